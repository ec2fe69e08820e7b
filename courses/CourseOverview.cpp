#include "courses/CourseOverview.h"

#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

namespace qdl {

void CourseOverview::ShowAsCheckBoxes(std::initializer_list<const char*> fields, bool integer) {
  grid::ViewState& state = dxDBGrid->State();
  for (const char* field : fields)
    state.ColumnByField(QString::fromLatin1(field))->CheckBoxKind =
        integer ? grid::CheckBoxKind::ckInteger : grid::CheckBoxKind::ckBoolean;
}

void CourseOverview::SetColumns(const std::vector<CourseOverviewColumn>& columns) {
  columns_ = columns;
  std::vector<OverviewField> fields;
  for (const CourseOverviewColumn& column : columns_) fields.push_back(column.Field);
  SetFields(fields);
}

QVariant CourseOverview::PickValue(const QString&, const QVariant& source) { return source; }

void CourseOverview::ReadRows(db::Statement& query, grid::MemoryModel& model) {
  StartRows();
  std::vector<int> at;
  QStringList names;
  for (const CourseOverviewColumn& column : columns_) {
    at.push_back(query.fieldIndex(QString::fromLatin1(column.Source)));
    names << QString::fromLatin1(column.Field.Field);
  }
  const QVariant none;
  QVariantList row;
  row.reserve(static_cast<qsizetype>(columns_.size()));
  while (query.next()) {
    row.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
      const QVariant& value = at[i] < 0 ? none : query.valueRef(at[i]);
      switch (columns_[i].Kind) {
        case OverviewValue::Int:
          row << value.toInt();
          break;
        case OverviewValue::Text:
          row << value;
          break;
        case OverviewValue::Double:
          row << value.toDouble();
          break;
        case OverviewValue::Date:
          row << overviewDate(value);
          break;
        case OverviewValue::Minutes: {
          const int minutes = value.toInt();
          row << (minutes > 0 ? QVariant(minutes) : none);
          break;
        }
        case OverviewValue::Pick:
          row << PickValue(names[static_cast<qsizetype>(i)], value);
          break;
      }
    }
    model.AppendRow(row);
  }
}

}  // namespace qdl

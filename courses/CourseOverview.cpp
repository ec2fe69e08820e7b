#include "courses/CourseOverview.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace qdl {

std::function<void(TfmSendSMS&)> CourseOverview::RunSmsWindow = [](TfmSendSMS& window) {
  window.ShowModal();
};

QVariant courseOverviewDate(const QVariant& value) {
  const QDate date = value.toDate();
  return date.isValid() ? QVariant(date) : QVariant();
}

CourseOverview::CourseOverview(const QString& formClass, const QString& caption, QWidget* parent)
    : OverviewWindow(formClass, caption, parent) {
  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

CourseOverview::~CourseOverview() = default;

TEnhEdit* CourseOverview::AddEdit(const char* name, const char* caption,
                                  CheckEdit::tCheckMode mode, bool button) {
  auto* edit = Filters().add(new TEnhEdit(paFilters), name, caption);
  edit->SetCheckMode(mode);
  edit->SetButtonVisible(button);
  return edit;
}

TEnhEdit* CourseOverview::AddAddressFilter() {
  edAdresse = AddEdit("edAdresse", "Adresse - Kürzel", CheckEdit::cNone, true);
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edAdresseButtonClick(); }); });
  return edAdresse;
}

void CourseOverview::AddPeriodFilter(const char* caption) {
  edDatum_von = AddEdit("edDatum_von", caption, CheckEdit::cDate, true);
  edDatum_bis = AddEdit("edDatum_bis", nullptr, CheckEdit::cDate, true);
}

QAction* CourseOverview::AddAction(const char* name, const char* caption,
                                   std::function<void()> handler) {
  QAction* action = mAktionen->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, [this, handler] { guarded(handler); });
  return action;
}

void CourseOverview::CountIn(const char* field) {
  grid::ViewState& state = dxDBGrid->State();
  if (grid::Column* column = state.ColumnByField(QString::fromLatin1(field))) {
    column->SummaryKind = grid::SummaryKind::skCount;
    state.NotifyChanged();
  }
}

void CourseOverview::ShowAsCheckBoxes(std::initializer_list<const char*> fields, bool integer) {
  grid::ViewState& state = dxDBGrid->State();
  for (const char* field : fields)
    state.ColumnByField(QString::fromLatin1(field))->CheckBoxKind =
        integer ? grid::CheckBoxKind::ckInteger : grid::CheckBoxKind::ckBoolean;
}

void CourseOverview::FormCreate() {
  OverviewWindow::FormCreate();
  if (edDatum_von && edDatum_von->text().isEmpty())
    edDatum_von->SetDateValue(QDate(businessYear(), 1, 1));
}

db::Connection& CourseOverview::RowsConnection() { return *Adresse->Connection(); }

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
          row << courseOverviewDate(value);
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

void CourseOverview::edAdresseButtonClick() {
  const QString preset =
      edAdresse->text().isEmpty()
          ? QString()
          : BuildSqlCondition(QStringLiteral("Adresse.vkey"), QStringLiteral("like"),
                              edAdresse->text(), false, false);
  if (Adresse->ShowSearchModal(preset, QString())) edAdresse->setText(Adresse->VKey);
}

QStringList CourseOverview::AllRowIDs() const {
  const grid::RowStore& store = dxDBGrid->MemoryModel()->Store();
  QStringList ids;
  for (int row = 0; row < store.RowCount(); ++row) ids << store.Value(row, 0).toString();
  return ids;
}

void CourseOverview::SendSms() {
  auto window = std::make_unique<TfmSendSMS>();
  window->ClearNumbers();
  if (window->AddNumbersOfRows(*dxDBGrid->MemoryModel(), QStringLiteral("Telefon2"),
                               QStringLiteral("Name1"), QStringLiteral("Vorname")))
    RunSmsWindow(*window);
}

}  // namespace qdl

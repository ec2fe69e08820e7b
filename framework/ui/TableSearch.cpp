/*
 * Builds a search list from a design: the constructor creates the columns and filter edits, and
 * the overrides then read the same design for conditions, presets and row updates. Entry i of
 * filters_ belongs to entry i of design_.filters, so neither list may be reordered or changed
 * alone.
 */
#include "framework/ui/TableSearch.h"

#include "framework/data/uBaseVKey.h"
#include "framework/data/uColumns.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

namespace qdl {

namespace {

bool sameName(const QString& text, const QString& name) {
  return text.compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

TableSearch::TableSearch(TableSearchDesign design, QWidget* parent)
    : TfmBaseSearch(parent), design_(std::move(design)) {
  // A list that names neither sets them itself.
  if (!design_.objectName.isEmpty()) setObjectName(design_.objectName);
  // From here on only design_ may be read, as the parameter has been moved from.
  if (!design_.caption.isEmpty()) setWindowTitle(design_.caption);
  SelectStatement = design_.select;
  grid::ViewState& state = dxDBGrid->State();
  for (const auto& [field, caption] : design_.columns)
    state.AddColumn(QStringLiteral("dxDBGrid") + field, field, caption);
  // Listeners are told once, after all columns are in place.
  state.NotifyChanged();
  for (const TextFilterDesign& filter : design_.filters)
    filters_.push_back(AddFilterEdit(filter.caption, QStringLiteral("la") + filter.name,
                                     QStringLiteral("ed") + filter.name));
}

// The enum of the same name stays reachable in here, because a name before "::" is looked up
// without regard to functions. With table T and key ID, RecordKey gives "ID" and TableAndRecordKey
// "T.ID".
QString TableSearch::FilterColumn(const TextFilterDesign& filter) const {
  if (!DataObject || filter.columnSource == FilterColumn::AsGiven) return filter.column;
  if (filter.columnSource == FilterColumn::RecordKey) return DataObject->VKeyField;
  return DataObject->GetTableName() + u'.' + DataObject->VKeyField;
}

// The first filter that HasFilterValue accepts for the control supplies the condition; a control
// that matches none goes to the base list.
QString TableSearch::GetFilterCondition(QWidget* control) {
  for (std::size_t i = 0; i < design_.filters.size(); ++i) {
    const TextFilterDesign& filter = design_.filters[i];
    TEnhEdit* edit = filters_[i].second;
    if (HasFilterValue(control, edit, true))
      return BuildSqlCondition(FilterColumn(filter), QStringLiteral("like"), edit->text(), false,
                               filter.caseSensitive, ConditionServer());
  }
  return TfmBaseSearch::GetFilterCondition(control);
}

void TableSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                 const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  // The loop does not stop at a match, so one preset can fill several filters.
  for (std::size_t i = 0; i < design_.filters.size(); ++i) {
    const TextFilterDesign& filter = design_.filters[i];
    if (filter.presetField.isEmpty() || !sameName(field, filter.presetField)) continue;
    if (!filter.presetTable.isEmpty() && !sameName(table, filter.presetTable)) continue;
    if (filter.presetLikeOnly && !sameName(op, QStringLiteral("like"))) continue;
    filters_[i].second->setText(value);
  }
}

void TableSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  if (!DataObject) return;
  // Also for a new row, which starts without the columns.
  for (const QString& column : design_.recordColumns) {
    QVariant value = columnValue(*DataObject, column);
    // A column without a valid value leaves the row's entry untouched.
    if (!value.isValid()) continue;
    if (value.metaType() == QMetaType::fromType<bool>()) value = value.toBool() ? 1 : 0;
    row.insert(column, value);
  }
}

}  // namespace qdl

#include "addresses/fSeriendruck_definitionSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmSeriendruck_definitionSearch::TfmSeriendruck_definitionSearch(QWidget* parent)
    : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmSeriendruck_definitionSearch"));
  setWindowTitle(QStringLiteral("Übersicht Seriendruckdefinition"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                  QStringLiteral("Definition"));
  state.NotifyChanged();
  std::tie(laVKey, edVKey) = AddFilterEdit(QStringLiteral("Definition"), QStringLiteral("laVKey"),
                                           QStringLiteral("edVKey"));
}

QString TfmSeriendruck_definitionSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Seriendruck_definition.ID, Seriendruck_definition.RVS, "
             "Seriendruck_definition.VKEY from  "
             "Seriendruck_definition ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmSeriendruck_definitionSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("VKey"), QStringLiteral("like"), edVKey->text(), false,
                             false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmSeriendruck_definitionSearch::SetFilterValue(const QString& table, const QString& field,
                                                     const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0) edVKey->setText(value);
}

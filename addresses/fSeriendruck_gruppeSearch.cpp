#include "addresses/fSeriendruck_gruppeSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmSeriendruck_gruppeSearch::TfmSeriendruck_gruppeSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmSeriendruck_gruppeSearch"));
  setWindowTitle(QStringLiteral("Übersicht Seriendruckgruppe"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"), QStringLiteral("Gruppe"));
  state.NotifyChanged();
  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Gruppe"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
}

QString TfmSeriendruck_gruppeSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Seriendruck_gruppe.ID, Seriendruck_gruppe.RVS, Seriendruck_gruppe.VKEY from  "
             "Seriendruck_gruppe ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmSeriendruck_gruppeSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("VKey"), QStringLiteral("like"), edVKey->text(), false,
                             false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmSeriendruck_gruppeSearch::SetFilterValue(const QString& table, const QString& field,
                                                 const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0) edVKey->setText(value);
}

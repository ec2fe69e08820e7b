#include "addresses/fBezirkSearch.h"

#include "addresses/uBezirk.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmBezirkSearch::TfmBezirkSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmBezirkSearch"));
  setWindowTitle(QStringLiteral("Übersicht Bezirk"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"), QStringLiteral("Kürzel"));
  state.NotifyChanged();
  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Kürzel"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
}

QString TfmBezirkSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Bezirk.ID, Bezirk.VKEY, Bezirk.INSERTUSER, Bezirk.INSERTDATE,   "
             "Bezirk.UPDATEUSER, Bezirk.UPDATEDATE, Bezirk.RVS, Bezirk.KONTEN_ID_ERLOESQUARN from  "
             "Bezirk ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmBezirkSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Bezirk.VKey"), QStringLiteral("like"), edVKey->text(),
                             false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmBezirkSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                     const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Bezirk"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

void TfmBezirkSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  if (const auto* bezirk = dynamic_cast<const TBezirk*>(DataObject))
    row.insert(QStringLiteral("KONTEN_ID_ERLOESQUARN"), bezirk->KONTEN_ID_ERLOESQUARN);
}

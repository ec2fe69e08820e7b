#include "courses/fZentrumSearch.h"

#include "courses/uZentrum.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmZentrumSearch::TfmZentrumSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmZentrumSearch"));
  setWindowTitle(QStringLiteral("Übersicht Zentrum"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                  QStringLiteral("Zentrum"));
  state.NotifyChanged();
  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Zentrum"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
}

QString TfmZentrumSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Zentrum.ID, Zentrum.RVS, Zentrum.VKEY, Zentrum.KOSTEN_PRO_STUNDE,   "
             "Zentrum.INSERTUSER, Zentrum.INSERTDATE, Zentrum.UPDATEUSER, Zentrum.UPDATEDATE "
             "from  Zentrum ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmZentrumSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Zentrum.VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmZentrumSearch::SetFilterValue(const QString& table, const QString& field,
                                      const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Zentrum"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

void TfmZentrumSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  if (auto* zentrum = dynamic_cast<TZentrum*>(DataObject))
    row.insert(QStringLiteral("KOSTEN_PRO_STUNDE"), zentrum->KOSTEN_PRO_STUNDE);
}

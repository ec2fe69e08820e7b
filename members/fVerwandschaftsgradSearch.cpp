#include "members/fVerwandschaftsgradSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/uVerwandschaftsgrad.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmVerwandschaftsgradSearch::TfmVerwandschaftsgradSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmVerwandschaftsgradSearch"));
  setWindowTitle(QStringLiteral("Übersicht Verwandstchaftsgrad"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                  QStringLiteral("Suchbegriff"));
  state.AddColumn(QStringLiteral("dxDBGridBESCHREIBUNG_1"), QStringLiteral("BESCHREIBUNG_1"),
                  QStringLiteral("Beschreibung"));
  state.NotifyChanged();
  std::tie(laVKey, edVKey) = AddFilterEdit(QStringLiteral("Suchbegriff"), QStringLiteral("laVKey"),
                                           QStringLiteral("edVKey"));
}

QString TfmVerwandschaftsgradSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Verwandschaftsgrad.ID, Verwandschaftsgrad.RVS, Verwandschaftsgrad.VKEY,   "
             "Verwandschaftsgrad.BESCHREIBUNG_1, Verwandschaftsgrad.BESCHREIBUNG_2,   "
             "Verwandschaftsgrad.BESCHREIBUNG_3, Verwandschaftsgrad.BESCHREIBUNG_4,   "
             "Verwandschaftsgrad.BESCHREIBUNG_5, Verwandschaftsgrad.INSERTUSER,   "
             "Verwandschaftsgrad.INSERTDATE, Verwandschaftsgrad.UPDATEUSER,   "
             "Verwandschaftsgrad.UPDATEDATE from  Verwandschaftsgrad ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmVerwandschaftsgradSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Verwandschaftsgrad.VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmVerwandschaftsgradSearch::SetFilterValue(const QString& table, const QString& field,
                                                 const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Verwandschaftsgrad"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

void TfmVerwandschaftsgradSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  auto* degree = dynamic_cast<TVerwandschaftsgrad*>(DataObject);
  if (!degree) return;
  // Also for a new row, which starts without the columns.
  for (int n = 1; n <= 5; ++n)
    row.insert(QStringLiteral("BESCHREIBUNG_%1").arg(n), degree->Beschreibung(n));
}

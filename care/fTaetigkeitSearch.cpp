#include "care/fTaetigkeitSearch.h"

#include "care/uTaetigkeit.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

TfmTaetigkeitSearch::TfmTaetigkeitSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmTaetigkeitSearch"));
  setWindowTitle(QStringLiteral("Übersicht Tätigkeit"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"), QStringLiteral("Kürzel"));
  state.AddColumn(QStringLiteral("dxDBGridBESCHREIBUNG_1"), QStringLiteral("BESCHREIBUNG_1"),
                  QStringLiteral("Beschreibung"));
  state.NotifyChanged();
  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Kürzel"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
}

QString TfmTaetigkeitSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Taetigkeit.ID, Taetigkeit.VKEY, Taetigkeit.INSERTUSER, "
             "Taetigkeit.INSERTDATE, Taetigkeit.UPDATEUSER, Taetigkeit.UPDATEDATE, "
             "Taetigkeit.RVS, Taetigkeit.BESCHREIBUNG_1, Taetigkeit.BESCHREIBUNG_2, "
             "Taetigkeit.BESCHREIBUNG_3, Taetigkeit.BESCHREIBUNG_4, Taetigkeit.BESCHREIBUNG_5, "
             "Taetigkeit.FARBE, Taetigkeit.LOHN, Taetigkeit.LOHN_WOCHENENDE from Taetigkeit ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmTaetigkeitSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Taetigkeit.VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmTaetigkeitSearch::SetFilterValue(const QString& table, const QString& field,
                                         const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Taetigkeit"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

void TfmTaetigkeitSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  auto* type = dynamic_cast<TTaetigkeit*>(DataObject);
  if (!type) return;
  // Every column of the list's statement, also for a new row, which starts without any.
  for (int n = 1; n <= 5; ++n)
    row.insert(QStringLiteral("BESCHREIBUNG_%1").arg(n), type->Beschreibung(n));
  row.insert(QStringLiteral("FARBE"), type->FARBE);
  row.insert(QStringLiteral("LOHN"), type->LOHN);
  row.insert(QStringLiteral("LOHN_WOCHENENDE"), type->LOHN_WOCHENENDE);
}

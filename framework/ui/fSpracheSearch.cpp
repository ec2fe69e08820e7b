#include "framework/ui/fSpracheSearch.h"

#include "framework/data/uSprache.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QLabel>

#include <tuple>

TfmSpracheSearch::TfmSpracheSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmSpracheSearch"));
  setWindowTitle(QStringLiteral("Übersicht Sprache"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                  QStringLiteral("Sprache"));
  state.AddColumn(QStringLiteral("dxDBGridBESCHREIBUNG_1"), QStringLiteral("BESCHREIBUNG_1"),
                  QStringLiteral("Beschreibung"));
  state.AddColumn(QStringLiteral("dxDBGridSPRACHENUMMER"), QStringLiteral("SPRACHENUMMER"),
                  QStringLiteral("Nummer"));
  state.NotifyChanged();
  std::tie(laVkey, edVkey) =
      AddFilterEdit(QStringLiteral("Sprache"), QStringLiteral("laVkey"), QStringLiteral("edVkey"));
}

QString TfmSpracheSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "select ID, VKEY, RVS, BESCHREIBUNG_1, BESCHREIBUNG_2, BESCHREIBUNG_3, "
             "BESCHREIBUNG_4, BESCHREIBUNG_5, SPRACHENUMMER from Sprache ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmSpracheSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVkey, true))
    return BuildSqlCondition(QStringLiteral("VKey"), QStringLiteral("like"), edVkey->text(), false,
                             false);
  return {};
}

void TfmSpracheSearch::SetFilterValue(const QString& /*table*/, const QString& field,
                                      const QString& op, const QString& value) {
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0 &&
      op.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0)
    edVkey->setText(value);
}

void TfmSpracheSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* sprache = dynamic_cast<const TSprache*>(DataObject);
  if (!sprache) return;
  for (int n = 1; n <= 5; ++n)
    row.insert(QStringLiteral("BESCHREIBUNG_%1").arg(n), sprache->Beschreibung(n));
  row.insert(QStringLiteral("SPRACHENUMMER"), sprache->SpracheNummer);
}

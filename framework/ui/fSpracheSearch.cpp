#include "framework/ui/fSpracheSearch.h"

#include "framework/data/uSprache.h"

TfmSpracheSearch::TfmSpracheSearch(QWidget* parent)
    : TableSearch({.objectName = "fmSpracheSearch",
                   .caption = "Übersicht Sprache",
                   .columns = {{"VKEY", "Sprache"},
                               {"BESCHREIBUNG_1", "Beschreibung"},
                               {"SPRACHENUMMER", "Nummer"}},
                   .select = QStringLiteral(
                       "select ID, VKEY, RVS, BESCHREIBUNG_1, BESCHREIBUNG_2, BESCHREIBUNG_3, "
                       "BESCHREIBUNG_4, BESCHREIBUNG_5, SPRACHENUMMER from Sprache "),
                   .filters = {{.caption = "Sprache",
                                .name = "Vkey",
                                .column = "VKey",
                                .presetField = "vkey",
                                .presetLikeOnly = true}}},
                  parent) {}

void TfmSpracheSearch::UpdateGridRow(QVariantMap& row) {
  TableSearch::UpdateGridRow(row);
  const auto* sprache = dynamic_cast<const TSprache*>(DataObject);
  if (!sprache) return;
  for (int n = 1; n <= 5; ++n)
    row.insert(QStringLiteral("BESCHREIBUNG_%1").arg(n), sprache->Beschreibung(n));
  row.insert(QStringLiteral("SPRACHENUMMER"), sprache->SpracheNummer);
}

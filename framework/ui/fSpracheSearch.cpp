/*
 * Describes the language list to TableSearch as data alone: caption, visible columns, select
 * statement and one filter go into a single description, with no logic added here.
 */
#include "framework/ui/fSpracheSearch.h"

// The select reads five descriptions although the grid shows only the first; recordColumns names
// the same five and the number.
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
                                .presetLikeOnly = true}},
                   .recordColumns = {"BESCHREIBUNG_1", "BESCHREIBUNG_2", "BESCHREIBUNG_3",
                                     "BESCHREIBUNG_4", "BESCHREIBUNG_5", "SPRACHENUMMER"}},
                  parent) {}

/*
 * Configures TableSearch through data alone: one select, one shown column and one filter.
 */
#include "addresses/fSeriendruck_gruppeSearch.h"

// VKEY has to stay in the select for the column to show it; the header's index 0 means this first
// filter.
TfmSeriendruck_gruppeSearch::TfmSeriendruck_gruppeSearch(QWidget* parent)
    : TableSearch(
          {.objectName = "fmSeriendruck_gruppeSearch",
           .caption = "Übersicht Seriendruckgruppe",
           .columns = {{"VKEY", "Gruppe"}},
           .select = QStringLiteral("Select Seriendruck_gruppe.ID, Seriendruck_gruppe.RVS, "
                                    "Seriendruck_gruppe.VKEY from  "
                                    "Seriendruck_gruppe "),
           .filters =
               {{.caption = "Gruppe", .name = "VKey", .column = "VKey", .presetField = "vkey"}}},
          parent) {}

/*
 * Configures the general table search for mail-merge data sources: one column and one filter on
 * the name, while ID and RVS are selected without getting a column of their own.
 */
#include "addresses/fSeriendruck_definitionSearch.h"

TfmSeriendruck_definitionSearch::TfmSeriendruck_definitionSearch(QWidget* parent)
    : TableSearch(
          {.objectName = "fmSeriendruck_definitionSearch",
           .caption = "Übersicht Seriendruckdefinition",
           .columns = {{"VKEY", "Definition"}},
           .select = QStringLiteral("Select Seriendruck_definition.ID, Seriendruck_definition.RVS, "
                                    "Seriendruck_definition.VKEY from  "
                                    "Seriendruck_definition "),
           .filters =
               {{.caption = "Definition", .name = "VKey", .column = "VKey", .presetField = "vkey"}}},
          parent) {}

/*
 * Describes the search list over the table Programmhilfe as data for TableSearch: the columns, the
 * select statement and one case-sensitive filter on the key.
 */
#include "framework/ui/fProgrammhilfeSearch.h"

// The header ties laVKey and edVKey to filter 0, so the key filter has to stay the first entry of
// the filter list.
TfmProgrammhilfeSearch::TfmProgrammhilfeSearch(QWidget* parent)
    : TableSearch(
          {.objectName = "fmProgrammhilfeSearch",
           .caption = "Übersicht Programmhilfe",
           .columns = {{"VKEY", "Suchbegriff"}, {"FORM", "Formular"}, {"COMPONENT", "Komponente"}},
           .select =
               QStringLiteral("select Programmhilfe.ID, Programmhilfe.RVS, Programmhilfe.VKEY, "
                              "Programmhilfe.FORM, Programmhilfe.COMPONENT from Programmhilfe "),
           .filters = {{.caption = "Suchbegriff",
                        .name = "VKey",
                        .column = "Programmhilfe.VKey",
                        .caseSensitive = true,
                        .presetTable = "Programmhilfe",
                        .presetField = "vkey"}},
           .recordColumns = {"FORM", "COMPONENT"}},
          parent) {}

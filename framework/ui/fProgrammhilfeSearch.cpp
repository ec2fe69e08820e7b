#include "framework/ui/fProgrammhilfeSearch.h"

#include "framework/data/uProgrammhilfe.h"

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
                        .presetField = "vkey"}}},
          parent) {}

void TfmProgrammhilfeSearch::UpdateGridRow(QVariantMap& row) {
  TableSearch::UpdateGridRow(row);
  const auto* hilfe = dynamic_cast<const TProgrammhilfe*>(DataObject);
  if (!hilfe) return;
  row.insert(QStringLiteral("FORM"), hilfe->Form);
  row.insert(QStringLiteral("COMPONENT"), hilfe->Component);
}

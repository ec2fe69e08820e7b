#include "courses/fZentrumSearch.h"

// The free text stays out of the list's statement.
TfmZentrumSearch::TfmZentrumSearch(QWidget* parent)
    : CatalogueSearch({.table = QStringLiteral("Zentrum"),
                       .keyCaption = QStringLiteral("Zentrum"),
                       .columns = qdl::keyAndAuditColumns({QStringLiteral("KOSTEN_PRO_STUNDE")}),
                       .descriptionColumn = false},
                      parent) {
  setObjectName(QStringLiteral("fmZentrumSearch"));
  setWindowTitle(QStringLiteral("Übersicht Zentrum"));
}

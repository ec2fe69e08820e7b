/*
 * Configures the shared catalogue search for Funktion, handing PFERDEWART to the helper that
 * builds the list's columns.
 */
#include "courses/fFunktionSearch.h"

TfmFunktionSearch::TfmFunktionSearch(QWidget* parent)
    : CatalogueSearch({QStringLiteral("Funktion"), QStringLiteral("Funktion"),
                       qdl::catalogueColumns({QStringLiteral("PFERDEWART")})},
                      parent) {
  setObjectName(QStringLiteral("fmFunktionSearch"));
  setWindowTitle(QStringLiteral("Übersicht Funktion"));
}

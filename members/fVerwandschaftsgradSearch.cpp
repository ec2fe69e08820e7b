/*
 * Configures the generic catalogue list for Verwandschaftsgrad with Suchbegriff and the shared
 * catalogue columns; the behaviour comes from the base class.
 */
#include "members/fVerwandschaftsgradSearch.h"

TfmVerwandschaftsgradSearch::TfmVerwandschaftsgradSearch(QWidget* parent)
    : CatalogueSearch({QStringLiteral("Verwandschaftsgrad"), QStringLiteral("Suchbegriff"),
                       qdl::catalogueColumns()},
                      parent) {
  setObjectName(QStringLiteral("fmVerwandschaftsgradSearch"));
  setWindowTitle(QStringLiteral("Übersicht Verwandstchaftsgrad"));
}

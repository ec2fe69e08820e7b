/*
 * Describes the property list as a catalogue design, with IS_INAKTIV as an added column and the
 * state filter switched on, and leaves the behaviour to CatalogueSearch.
 */
#include "addresses/fEigenschaftSearch.h"

namespace {

qdl::CatalogueListDesign eigenschaftList() {
  qdl::CatalogueListDesign design{QStringLiteral("Eigenschaft"), QStringLiteral("Kürzel"),
                                  qdl::catalogueColumns({QStringLiteral("IS_INAKTIV")})};
  design.stateFilter = true;
  return design;
}

}  // namespace

TfmEigenschaftSearch::TfmEigenschaftSearch(QWidget* parent)
    : CatalogueSearch(eigenschaftList(), parent) {
  setObjectName(QStringLiteral("fmEigenschaftSearch"));
  setWindowTitle(QStringLiteral("Übersicht Eigenschaft"));
}

#include "courses/fZentrumSearch.h"

namespace {

// The free text stays out of the list's statement.
qdl::CatalogueListDesign zentrumList() {
  qdl::CatalogueListDesign design{
      QStringLiteral("Zentrum"),
      QStringLiteral("Zentrum"),
      {QStringLiteral("RVS"), QStringLiteral("VKEY"), QStringLiteral("KOSTEN_PRO_STUNDE"),
       QStringLiteral("INSERTUSER"), QStringLiteral("INSERTDATE"), QStringLiteral("UPDATEUSER"),
       QStringLiteral("UPDATEDATE")}};
  design.descriptionColumn = false;
  return design;
}

}  // namespace

TfmZentrumSearch::TfmZentrumSearch(QWidget* parent) : CatalogueSearch(zentrumList(), parent) {
  setObjectName(QStringLiteral("fmZentrumSearch"));
  setWindowTitle(QStringLiteral("Übersicht Zentrum"));
}

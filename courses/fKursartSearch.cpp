#include "courses/fKursartSearch.h"

namespace {

qdl::CatalogueListDesign kursartList() {
  qdl::CatalogueListDesign design{
      QStringLiteral("Kursart"),
      QStringLiteral("Kursart"),
      {QStringLiteral("VKEY"), QStringLiteral("INSERTUSER"), QStringLiteral("INSERTDATE"),
       QStringLiteral("UPDATEUSER"), QStringLiteral("UPDATEDATE"), QStringLiteral("RVS"),
       QStringLiteral("ABRECHNUNGSART"), QStringLiteral("EINHEITEN"), QStringLiteral("TYP"),
       QStringLiteral("STUNDENFAKTOR"), QStringLiteral("IS_SET_VERSICH_VERR"),
       QStringLiteral("IS_INAKTIV")}};
  design.descriptionColumn = false;
  design.stateFilter = true;
  return design;
}

}  // namespace

TfmKursartSearch::TfmKursartSearch(QWidget* parent) : CatalogueSearch(kursartList(), parent) {
  setObjectName(QStringLiteral("fmKursartSearch"));
  setWindowTitle(QStringLiteral("Übersicht Kursart"));
}

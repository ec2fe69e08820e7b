#include "care/fTaetigkeitSearch.h"

TfmTaetigkeitSearch::TfmTaetigkeitSearch(QWidget* parent)
    : CatalogueSearch({QStringLiteral("Taetigkeit"), QStringLiteral("Kürzel"),
                       qdl::catalogueColumns({QStringLiteral("FARBE"), QStringLiteral("LOHN"),
                                              QStringLiteral("LOHN_WOCHENENDE")})},
                      parent) {
  setObjectName(QStringLiteral("fmTaetigkeitSearch"));
  setWindowTitle(QStringLiteral("Übersicht Tätigkeit"));
}

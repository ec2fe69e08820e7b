/*
 * Sets up the list of course types entirely through the description handed to CatalogueSearch,
 * which does the work; nothing is overridden here.
 */
#include "courses/fKursartSearch.h"

// The six fields named are added to the key and audit columns, and no description column is
// requested.
TfmKursartSearch::TfmKursartSearch(QWidget* parent)
    : CatalogueSearch({.table = QStringLiteral("Kursart"),
                       .keyCaption = QStringLiteral("Kursart"),
                       .columns = qdl::keyAndAuditColumns(
                           {QStringLiteral("ABRECHNUNGSART"), QStringLiteral("EINHEITEN"),
                            QStringLiteral("TYP"), QStringLiteral("STUNDENFAKTOR"),
                            QStringLiteral("IS_SET_VERSICH_VERR"), QStringLiteral("IS_INAKTIV")}),
                       .descriptionColumn = false,
                       .stateFilter = true},
                      parent) {
  setObjectName(QStringLiteral("fmKursartSearch"));
  setWindowTitle(QStringLiteral("Übersicht Kursart"));
}

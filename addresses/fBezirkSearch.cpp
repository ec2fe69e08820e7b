/*
 * Configures the shared CatalogueSearch for the table Bezirk through constructor arguments alone.
 */
#include "addresses/fBezirkSearch.h"

// Districts have no descriptions: the list shows the key alone.
TfmBezirkSearch::TfmBezirkSearch(QWidget* parent)
    : CatalogueSearch(
          {QStringLiteral("Bezirk"),
           QStringLiteral("Kürzel"),
           {QStringLiteral("VKEY"), QStringLiteral("INSERTUSER"), QStringLiteral("INSERTDATE"),
            QStringLiteral("UPDATEUSER"), QStringLiteral("UPDATEDATE"), QStringLiteral("RVS"),
            QStringLiteral("KONTEN_ID_ERLOESQUARN")},
           false},
          parent) {
  // Set here rather than in the base call, which receives the table, a caption, the columns and a
  // flag.
  setObjectName(QStringLiteral("fmBezirkSearch"));
  setWindowTitle(QStringLiteral("Übersicht Bezirk"));
}

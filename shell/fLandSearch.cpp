/*
 * Defines the search windows for countries and currencies, each described to a shared catalogue
 * search by a table name and a column list. Their common base adds a way to preset the key field
 * from a filter condition. Each constructor passes its design on, names the window and then calls
 * FormCreate.
 */
#include "shell/fLandSearch.h"

#include "framework/ui/uEnhEdit.h"

namespace {

// The tables have no audit columns; the key's own columns stand before the version.
QStringList keyAndDescriptions(const QStringList& own) {
  // An empty list gives seven columns, from VKEY and RVS to BESCHREIBUNG_5, as for currencies; the
  // eight columns of the countries make it fifteen.
  return QStringList{QStringLiteral("VKEY")} + own +
         QStringList{QStringLiteral("RVS"),
                     QStringLiteral("BESCHREIBUNG_1"),
                     QStringLiteral("BESCHREIBUNG_2"),
                     QStringLiteral("BESCHREIBUNG_3"),
                     QStringLiteral("BESCHREIBUNG_4"),
                     QStringLiteral("BESCHREIBUNG_5")};
}

}  // namespace

namespace qdl {

// edVkey stands for the inherited edVKey, which differs only in case; the base is constructed
// first, so it can be taken over here.
KeyPresetSearch::KeyPresetSearch(const CatalogueListDesign& design, QWidget* parent)
    : CatalogueSearch(design, parent), edVkey(edVKey) {}

void KeyPresetSearch::SetFilterValue(const QString& /*table*/, const QString& field,
                                     const QString& op, const QString& value) {
  // Only a "like" condition on the key is taken over: vkey, like, "D%" puts "D%" into the field.
  // Any other field or operator is ignored without a message, and the table is not looked at.
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0 &&
      op.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0)
    edVkey->setText(value);
}

}  // namespace qdl

// ---- TfmLandSearch --------------------------------------------------------------------------

TfmLandSearch::TfmLandSearch(QWidget* parent)
    : KeyPresetSearch(
          {QStringLiteral("Land"), QStringLiteral("Länderkennzeichen"),
           keyAndDescriptions({QStringLiteral("LAENDERVORWAHL"), QStringLiteral("SPRACHE_ID"),
                               QStringLiteral("WAEHRUNG_ID"), QStringLiteral("PROVINZVERWALTUNG"),
                               QStringLiteral("EGMITGLIED"), QStringLiteral("ISOKENNZEICHEN"),
                               QStringLiteral("MWSTNUMMERLAENGE"),
                               QStringLiteral("MWSTNUMMERPRUEFART")}),
           true, QStringLiteral("Vkey")},
          parent) {
  setObjectName(QStringLiteral("fmLandSearch"));
  setWindowTitle(QStringLiteral("Übersicht Land"));
  FormCreate();
}

// ---- TfmWaehrungSearch ----------------------------------------------------------------------

TfmWaehrungSearch::TfmWaehrungSearch(QWidget* parent)
    : KeyPresetSearch({QStringLiteral("Waehrung"), QStringLiteral("Währung"),
                       keyAndDescriptions({}), true, QStringLiteral("Vkey")},
                      parent) {
  setObjectName(QStringLiteral("fmWaehrungSearch"));
  setWindowTitle(QStringLiteral("Währung suchen"));
  FormCreate();
}

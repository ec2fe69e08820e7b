#include "shell/fLandSearch.h"

#include "framework/ui/uEnhEdit.h"

namespace {

// Both lists take a preset key of any table, but only as a pattern.
bool isKeyPreset(const QString& field, const QString& op) {
  return field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0 &&
         op.compare(QLatin1String("like"), Qt::CaseInsensitive) == 0;
}

// The tables have no audit columns; the key's own columns stand before the version.
QStringList keyAndDescriptions(const QStringList& own) {
  return QStringList{QStringLiteral("VKEY")} + own +
         QStringList{QStringLiteral("RVS"),
                     QStringLiteral("BESCHREIBUNG_1"),
                     QStringLiteral("BESCHREIBUNG_2"),
                     QStringLiteral("BESCHREIBUNG_3"),
                     QStringLiteral("BESCHREIBUNG_4"),
                     QStringLiteral("BESCHREIBUNG_5")};
}

}  // namespace

// ---- TfmLandSearch --------------------------------------------------------------------------

TfmLandSearch::TfmLandSearch(QWidget* parent)
    : CatalogueSearch(
          {QStringLiteral("Land"), QStringLiteral("Länderkennzeichen"),
           keyAndDescriptions({QStringLiteral("LAENDERVORWAHL"), QStringLiteral("SPRACHE_ID"),
                               QStringLiteral("WAEHRUNG_ID"), QStringLiteral("PROVINZVERWALTUNG"),
                               QStringLiteral("EGMITGLIED"), QStringLiteral("ISOKENNZEICHEN"),
                               QStringLiteral("MWSTNUMMERLAENGE"),
                               QStringLiteral("MWSTNUMMERPRUEFART")}),
           true, QStringLiteral("Vkey")},
          parent),
      edVkey(edVKey) {
  setObjectName(QStringLiteral("fmLandSearch"));
  setWindowTitle(QStringLiteral("Übersicht Land"));
  FormCreate();
}

void TfmLandSearch::SetFilterValue(const QString& /*table*/, const QString& field,
                                   const QString& op, const QString& value) {
  if (isKeyPreset(field, op)) edVkey->setText(value);
}

// ---- TfmWaehrungSearch ----------------------------------------------------------------------

TfmWaehrungSearch::TfmWaehrungSearch(QWidget* parent)
    : CatalogueSearch({QStringLiteral("Waehrung"), QStringLiteral("Währung"),
                       keyAndDescriptions({}), true, QStringLiteral("Vkey")},
                      parent),
      edVkey(edVKey) {
  setObjectName(QStringLiteral("fmWaehrungSearch"));
  setWindowTitle(QStringLiteral("Währung suchen"));
  FormCreate();
}

void TfmWaehrungSearch::SetFilterValue(const QString& /*table*/, const QString& field,
                                       const QString& op, const QString& value) {
  if (isKeyPreset(field, op)) edVkey->setText(value);
}

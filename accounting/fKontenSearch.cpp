/*
 * Lists accounts by search term, straight from Konten without a join, so an account appears once
 * and needs no account number to be found. The constructor passes the columns, select and two
 * filters to QuarnLookup, and its body then sets the text shown for the movement type. Of the many
 * fields selected, the grid shows three.
 */
#include "accounting/fKontenSearch.h"

// The three grid columns rely on the select returning their fields, so these cannot be dropped
// from the list. Locked and inactive accounts are not excluded by the select, which only returns
// their flags KONTOGESPERRT and KONTOINAKTIV. View is not switched off here, as the last argument
// is left at its default.
TfmKontenSearch::TfmKontenSearch(QWidget* parent)
    : QuarnLookup(
          {.objectName = "fmKontenSearch",
           .caption = "Übersicht Konten",
           .columns = {{"KONTOSUCHBEGRIFF", "Suchbegriff"},
                       {"KONTOBEZEICHNUNG1", "Beschreibung"},
                       {"KONTOBEWEGUNGSTYP", "Typ"}},
           .select = QStringLiteral(
               "Select Konten.KONTOID, Konten.FIRMAID, Konten.KONTOSUMMENTYP, "
               "Konten.KONTOBEWEGUNGSTYP, Konten.KONTOSUCHBEGRIFF, Konten.KONTOBEZEICHNUNG1, "
               "Konten.KONTOBEZEICHNUNG2, Konten.KONTOBEZEICHNUNG3, "
               "Konten.KONTOBEZEICHNUNGAKTPASS, "
               "Konten.KONTOBEZEICHNUNGAKTIVA1, Konten.KONTOBEZEICHNUNGAKTIVA2, "
               "Konten.KONTOBEZEICHNUNGAKTIVA3, Konten.KONTOBEZEICHNUNGPASSIVA1, "
               "Konten.KONTOBEZEICHNUNGPASSIVA2, Konten.KONTOBEZEICHNUNGPASSIVA3, "
               "Konten.KONTOKOSTENRECHNUNG, Konten.KONTOBEMERKUNG, Konten.KONTOGESPERRT, "
               "Konten.KONTOINAKTIV, Konten.CREATEDATE, Konten.UPDATEDATE, Konten.MODIFYDATE, "
               "Konten.UPDATECNT, Konten.CREATEUSER, Konten.UPDATEUSER, "
               "Konten.KONTOANLAGENBUCHHALTUNG, Konten.ABSCHRFONDKONTOID, "
               "Konten.ABSCHRFONDVZKONTOID, "
               "Konten.ABSCHRQUOTEKONTOID, Konten.ABSCHRQUOTEVZKONTOID, "
               "Konten.ABSCHRQUOTENAKONTOID, "
               "Konten.AKDEFID, Konten.AKID, Konten.KONTOOFFENEPOSTEN, Konten.ZKTRID from  Konten "
               " "),
           .filters = {{.caption = "Suchbegriff",
                        .name = "Suchbegriff",
                        .column = "kontosuchbegriff",
                        .columnSource = qdl::FilterColumn::RecordKey,
                        .presetTable = "Konten",
                        .presetField = "kontosuchbegriff"},
                       {.caption = "Beschreibung",
                        .name = "Beschreibung",
                        .column = "Konten.KONTOBEZEICHNUNG1"}}},
          qdl::RecordActions::Disabled, parent) {
  // Runs in the body because the grid column has to exist first, which the base constructor sees
  // to. A stored 2 then reads "Passiva".
  qdl::presentMovementTypes(*this, QStringLiteral("KONTOBEWEGUNGSTYP"));
}

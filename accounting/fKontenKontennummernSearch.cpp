/*
 * Lists accounts by their number, which comes from Kontennummern while the other fields come from
 * Konten. The constructor hands the columns, the joined select and two filters to QuarnLookup,
 * then has the movement type column show names instead of numbers.
 */
#include "accounting/fKontenKontennummernSearch.h"

// The inner join decides the rows: an account without a number is missing, and one with two
// numbers appears twice unless a condition narrows it. Unquoted names are upper case in Oracle and
// Firebird, so Kontonumnummer in the select serves the column KONTONUMNUMMER.
TfmKontenKontennummernSearch::TfmKontenKontennummernSearch(QWidget* parent)
    : QuarnLookup(
          {.objectName = "fmKontenKontennummernSearch",
           .caption = "Übersicht Konten",
           .columns = {{"KONTONUMNUMMER", "Kontonummer"},
                       {"KONTOBEZEICHNUNG1", "Beschreibung"},
                       {"KONTOBEWEGUNGSTYP", "Typ"}},
           .select = QStringLiteral(
               "Select Konten.Kontoid, Konten.Firmaid, Kontennummern.Kontonumnummer,  "
               "Konten.Kontosuchbegriff, Konten.Kontobezeichnung1, Konten.Kontobezeichnung2, "
               "Konten.Kontobezeichnung3,  Konten.Kontosummentyp, Konten.Kontobewegungstyp, "
               "Konten.Updatecnt, Konten.Kontogesperrt,  Konten.Kontoinaktiv, Konten.Createdate, "
               "Konten.Updatedate, Konten.Modifydate, Konten.Updatecnt,  Konten.Createuser, "
               "Konten.Updateuser from Konten inner join Kontennummern on Konten.Kontoid = "
               "Kontennummern.Kontoid  "),
           .filters = {{.caption = "Kontonummer",
                        .name = "Kontonummer",
                        .column = "Kontonumnummer",
                        .columnSource = qdl::FilterColumn::RecordKey,
                        .presetTable = "Kontennummern",
                        .presetField = "Kontonumnummer"},
                       {.caption = "Beschreibung",
                        .name = "Beschreibung",
                        .column = "Konten.KONTOBEZEICHNUNG1"}}},
          qdl::RecordActions::Disabled, parent) {
  // The name must equal the field of the grid column above; if no column matches, the call does
  // nothing and the bare numbers stay.
  qdl::presentMovementTypes(*this, QStringLiteral("KONTOBEWEGUNGSTYP"));
}

/*
 * Maps the Konten table onto TKonten, a record with both an id and a search key. InitSettings
 * assigns the key, revision and company settings one by one, where the other Quarn records call
 * UseQuarnRow. Columns binds the account's own fields to members, and StatementColumns lists the
 * names for statements with the shared audit columns in the middle.
 */
#include "accounting/uKonten.h"

QString TKonten::GetTableName() const { return QStringLiteral("Konten"); }

// The base settings go first, because the assignments below have to be the ones that remain.
void TKonten::InitSettings() {
  QuarnRecord::InitSettings();
  IDField = QStringLiteral("kontoid");
  // KONTOSUCHBEGRIFF serves as the search key and is therefore missing from Columns, though
  // StatementColumns names it.
  VKeyField = QStringLiteral("kontosuchbegriff");
  // The revision field is the update counter, a column that neither Columns nor the literal names
  // in StatementColumns mention.
  RVSField = QStringLiteral("updatecnt");
  // Switches on the company setting of the record; the matching FIRMAID column is listed in
  // StatementColumns.
  FirmaIDActive = true;
  SearchFormClass = QStringLiteral("TfmKontenSearch");
}

// Unlike the other Quarn tables here, this one also binds CREATEDATE and CREATEUSER to members,
// next to MODIFYDATE. KONTOID, FIRMAID and KONTOSUCHBEGRIFF have no pair.
const qdl::ColumnList& TKonten::Columns() const {
  static const qdl::ColumnList columns{
      {"KONTOSUMMENTYP", &TKonten::KONTOSUMMENTYP},
      {"KONTOBEWEGUNGSTYP", &TKonten::KONTOBEWEGUNGSTYP},
      {"KONTOBEZEICHNUNG1", &TKonten::KONTOBEZEICHNUNG1},
      {"KONTOBEZEICHNUNG2", &TKonten::KONTOBEZEICHNUNG2},
      {"KONTOBEZEICHNUNG3", &TKonten::KONTOBEZEICHNUNG3},
      {"KONTOBEZEICHNUNGAKTPASS", &TKonten::KONTOBEZEICHNUNGAKTPASS},
      {"KONTOBEZEICHNUNGAKTIVA1", &TKonten::KONTOBEZEICHNUNGAKTIVA1},
      {"KONTOBEZEICHNUNGAKTIVA2", &TKonten::KONTOBEZEICHNUNGAKTIVA2},
      {"KONTOBEZEICHNUNGAKTIVA3", &TKonten::KONTOBEZEICHNUNGAKTIVA3},
      {"KONTOBEZEICHNUNGPASSIVA1", &TKonten::KONTOBEZEICHNUNGPASSIVA1},
      {"KONTOBEZEICHNUNGPASSIVA2", &TKonten::KONTOBEZEICHNUNGPASSIVA2},
      {"KONTOBEZEICHNUNGPASSIVA3", &TKonten::KONTOBEZEICHNUNGPASSIVA3},
      {"KONTOKOSTENRECHNUNG", &TKonten::KONTOKOSTENRECHNUNG},
      {"KONTOBEMERKUNG", &TKonten::KONTOBEMERKUNG},
      {"KONTOGESPERRT", &TKonten::KONTOGESPERRT},
      {"KONTOINAKTIV", &TKonten::KONTOINAKTIV},
      {"CREATEDATE", &TKonten::CREATEDATE},
      {"MODIFYDATE", &TKonten::MODIFYDATE},
      {"CREATEUSER", &TKonten::CREATEUSER},
      {"KONTOANLAGENBUCHHALTUNG", &TKonten::KONTOANLAGENBUCHHALTUNG},
      {"ABSCHRFONDKONTOID", &TKonten::ABSCHRFONDKONTOID},
      {"ABSCHRFONDVZKONTOID", &TKonten::ABSCHRFONDVZKONTOID},
      {"ABSCHRQUOTEKONTOID", &TKonten::ABSCHRQUOTEKONTOID},
      {"ABSCHRQUOTEVZKONTOID", &TKonten::ABSCHRQUOTEVZKONTOID},
      {"ABSCHRQUOTENAKONTOID", &TKonten::ABSCHRQUOTENAKONTOID},
      {"AKDEFID", &TKonten::AKDEFID},
      {"AKID", &TKonten::AKID},
      {"KONTOOFFENEPOSTEN", &TKonten::KONTOOFFENEPOSTEN},
      {"ZKTRID", &TKonten::ZKTRID},
  };
  return columns;
}

// Except for the audit columns, a name bound in Columns has to be repeated here by hand, as
// nothing in this code compares the two lists. For example, ZKTRID closes both of them.
const QStringList& TKonten::StatementColumns() const {
  static const QStringList columns =
      QStringList{
          QStringLiteral("KONTOID"),
          QStringLiteral("FIRMAID"),
          QStringLiteral("KONTOSUMMENTYP"),
          QStringLiteral("KONTOBEWEGUNGSTYP"),
          QStringLiteral("KONTOSUCHBEGRIFF"),
          QStringLiteral("KONTOBEZEICHNUNG1"),
          QStringLiteral("KONTOBEZEICHNUNG2"),
          QStringLiteral("KONTOBEZEICHNUNG3"),
          QStringLiteral("KONTOBEZEICHNUNGAKTPASS"),
          QStringLiteral("KONTOBEZEICHNUNGAKTIVA1"),
          QStringLiteral("KONTOBEZEICHNUNGAKTIVA2"),
          QStringLiteral("KONTOBEZEICHNUNGAKTIVA3"),
          QStringLiteral("KONTOBEZEICHNUNGPASSIVA1"),
          QStringLiteral("KONTOBEZEICHNUNGPASSIVA2"),
          QStringLiteral("KONTOBEZEICHNUNGPASSIVA3"),
          QStringLiteral("KONTOKOSTENRECHNUNG"),
          QStringLiteral("KONTOBEMERKUNG"),
          QStringLiteral("KONTOGESPERRT"),
          QStringLiteral("KONTOINAKTIV"),
      } +
      qdl::quarnAuditColumns(qdl::ModifyDate::With) +
      QStringList{
          QStringLiteral("KONTOANLAGENBUCHHALTUNG"),
          QStringLiteral("ABSCHRFONDKONTOID"),
          QStringLiteral("ABSCHRFONDVZKONTOID"),
          QStringLiteral("ABSCHRQUOTEKONTOID"),
          QStringLiteral("ABSCHRQUOTEVZKONTOID"),
          QStringLiteral("ABSCHRQUOTENAKONTOID"),
          QStringLiteral("AKDEFID"),
          QStringLiteral("AKID"),
          QStringLiteral("KONTOOFFENEPOSTEN"),
          QStringLiteral("ZKTRID"),
      };
  // The joined list is built once, on the first call, and later calls return the same object.
  return columns;
}

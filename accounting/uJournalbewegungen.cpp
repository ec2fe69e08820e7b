/*
 * Maps the Journalbewegungen table onto TJournalbewegungen, so that a journal line can be read and
 * inserted through the generic record base. InitSettings names the id column and the key function,
 * Columns ties column names to members, and StatementColumns gives the column names for
 * statements. The two lists are kept by hand and have to agree: a new column needs a member in the
 * header, a pair in Columns and a name in StatementColumns.
 */
#include "accounting/uJournalbewegungen.h"

QString TJournalbewegungen::GetTableName() const { return QStringLiteral("Journalbewegungen"); }

// Runs the base settings before its own, so that nothing the base assigns can replace the id
// column or the key function set afterwards.
void TJournalbewegungen::InitSettings() {
  QuarnRecord::InitSettings();
  UseQuarnRow(QStringLiteral("Journalbewid"));
  // This table receives new rows, so it names a key function besides its id column; TJahre, which
  // is only read, does without one. The name is plain text that the compiler cannot check, so it
  // has to match the database.
  UseQuarnKeyFunction(QStringLiteral("JOURNALBEWEGUNGEN_SEQ_VO"));
}

// Pairs each column name with a pointer to a member, not with a value, so one list serves all
// records of this class. A pointer to a missing member fails to compile, but a misspelled column
// name or a pair that joins the wrong column and member of a fitting type does not.
const qdl::ColumnList& TJournalbewegungen::Columns() const {
  // Being a function-local static, the list is built on the first call and kept until the program
  // ends, which is why returning a reference to it is sound.
  static const qdl::ColumnList columns{
      {"BUCHUNGID", &TJournalbewegungen::BUCHUNGID},
      {"JOURNALBEWBLOCK", &TJournalbewegungen::JOURNALBEWBLOCK},
      {"JOURNALBEWPOSITION", &TJournalbewegungen::JOURNALBEWPOSITION},
      {"DOKID", &TJournalbewegungen::DOKID},
      {"WAEHRID", &TJournalbewegungen::WAEHRID},
      {"JOURNALBEWKURSDIVI", &TJournalbewegungen::JOURNALBEWKURSDIVI},
      {"JOURNALBEWKURSMULTI", &TJournalbewegungen::JOURNALBEWKURSMULTI},
      {"HAUPTWAEHRID", &TJournalbewegungen::HAUPTWAEHRID},
      {"BUCHSCHABDETAUTOMART", &TJournalbewegungen::BUCHSCHABDETAUTOMART},
      {"BUCHSCHABDETKONTOART", &TJournalbewegungen::BUCHSCHABDETKONTOART},
      {"KONTOID", &TJournalbewegungen::KONTOID},
      {"GEGENKONTOID", &TJournalbewegungen::GEGENKONTOID},
      {"JOURNALBEWBESCHREIBUNG", &TJournalbewegungen::JOURNALBEWBESCHREIBUNG},
      {"JOURNALBEWSOLLBETRAGOW", &TJournalbewegungen::JOURNALBEWSOLLBETRAGOW},
      {"JOURNALBEWHABENBETRAGOW", &TJournalbewegungen::JOURNALBEWHABENBETRAGOW},
      {"JOURNALBEWSOLLBETRAGHW", &TJournalbewegungen::JOURNALBEWSOLLBETRAGHW},
      {"JOURNALBEWHABENBETRAGHW", &TJournalbewegungen::JOURNALBEWHABENBETRAGHW},
      {"MWSTTABID", &TJournalbewegungen::MWSTTABID},
      {"LIEFID", &TJournalbewegungen::LIEFID},
      {"GEGENLIEFID", &TJournalbewegungen::GEGENLIEFID},
      {"KUNID", &TJournalbewegungen::KUNID},
      {"GEGENKUNID", &TJournalbewegungen::GEGENKUNID},
      {"JOURNALBEWPROTOKOLLNR", &TJournalbewegungen::JOURNALBEWPROTOKOLLNR},
      {"STATISTIKFAKTOR", &TJournalbewegungen::STATISTIKFAKTOR},
      {"MODIFYDATE", &TJournalbewegungen::MODIFYDATE},
      {"JOURNALBEWOPID", &TJournalbewegungen::JOURNALBEWOPID},
      {"VIDDRUCKID", &TJournalbewegungen::VIDDRUCKID},
      {"JOURNALBEWKONTOBLATTGEDRUCKT", &TJournalbewegungen::JOURNALBEWKONTOBLATTGEDRUCKT},
      {"JOURNALBEWBJAHR", &TJournalbewegungen::JOURNALBEWBJAHR},
      {"JOURNALBEWBUCHUNGDATUM", &TJournalbewegungen::JOURNALBEWBUCHUNGDATUM},
      {"BUCHSCHABID", &TJournalbewegungen::BUCHSCHABID},
      {"JOURNALBEWBUCHUNGNR", &TJournalbewegungen::JOURNALBEWBUCHUNGNR},
      {"JOURNALBEWREGID", &TJournalbewegungen::JOURNALBEWREGID},
      {"JOURNALBEWREGPROVBUCHUNG", &TJournalbewegungen::JOURNALBEWREGPROVBUCHUNG},
      {"JOURNALBEWTYP", &TJournalbewegungen::JOURNALBEWTYP},
      {"GEGENKONTOKUNLIEFMANUELL", &TJournalbewegungen::GEGENKONTOKUNLIEFMANUELL},
      {"JOURNALBEWSCHABBESCHREIBUNG", &TJournalbewegungen::JOURNALBEWSCHABBESCHREIBUNG},
  };
  return columns;
}

// Joins three parts in a fixed order: the names up to STATISTIKFAKTOR, the shared audit columns,
// then the names from JOURNALBEWOPID on. JOURNALBEWID and FIRMAID appear only here and not in
// Columns, since this class declares no member for them.
const QStringList& TJournalbewegungen::StatementColumns() const {
  // ModifyDate::With matters because Columns binds MODIFYDATE, and neither literal list names it.
  static const QStringList columns =
      QStringList{
          QStringLiteral("JOURNALBEWID"),
          QStringLiteral("FIRMAID"),
          QStringLiteral("BUCHUNGID"),
          QStringLiteral("JOURNALBEWBLOCK"),
          QStringLiteral("JOURNALBEWPOSITION"),
          QStringLiteral("DOKID"),
          QStringLiteral("WAEHRID"),
          QStringLiteral("JOURNALBEWKURSDIVI"),
          QStringLiteral("JOURNALBEWKURSMULTI"),
          QStringLiteral("HAUPTWAEHRID"),
          QStringLiteral("BUCHSCHABDETAUTOMART"),
          QStringLiteral("BUCHSCHABDETKONTOART"),
          QStringLiteral("KONTOID"),
          QStringLiteral("GEGENKONTOID"),
          QStringLiteral("JOURNALBEWBESCHREIBUNG"),
          QStringLiteral("JOURNALBEWSOLLBETRAGOW"),
          QStringLiteral("JOURNALBEWHABENBETRAGOW"),
          QStringLiteral("JOURNALBEWSOLLBETRAGHW"),
          QStringLiteral("JOURNALBEWHABENBETRAGHW"),
          QStringLiteral("MWSTTABID"),
          QStringLiteral("LIEFID"),
          QStringLiteral("GEGENLIEFID"),
          QStringLiteral("KUNID"),
          QStringLiteral("GEGENKUNID"),
          QStringLiteral("JOURNALBEWPROTOKOLLNR"),
          QStringLiteral("STATISTIKFAKTOR"),
      } +
      qdl::quarnAuditColumns(qdl::ModifyDate::With) +
      QStringList{
          QStringLiteral("JOURNALBEWOPID"),
          QStringLiteral("VIDDRUCKID"),
          QStringLiteral("JOURNALBEWKONTOBLATTGEDRUCKT"),
          QStringLiteral("JOURNALBEWBJAHR"),
          QStringLiteral("JOURNALBEWBUCHUNGDATUM"),
          QStringLiteral("BUCHSCHABID"),
          QStringLiteral("JOURNALBEWBUCHUNGNR"),
          QStringLiteral("JOURNALBEWREGID"),
          QStringLiteral("JOURNALBEWREGPROVBUCHUNG"),
          QStringLiteral("JOURNALBEWTYP"),
          QStringLiteral("GEGENKONTOKUNLIEFMANUELL"),
          QStringLiteral("JOURNALBEWSCHABBESCHREIBUNG"),
      };
  return columns;
}

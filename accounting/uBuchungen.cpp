/*
 * Binds the booking record to its Quarn table by giving the record base three things: the
 * settings, the map from column names to members, and the ordered column list for statements.
 * InitSettings names the row key and the key function, Columns pairs a name with a pointer to
 * member, and StatementColumns fixes the order. The two lists have to stay in step when a column
 * is added or removed.
 */
#include "accounting/uBuchungen.h"

QString TBuchungen::GetTableName() const { return QStringLiteral("Buchungen"); }

// The base settings run first, so the row key and the key function named afterwards are not
// overwritten by them.
void TBuchungen::InitSettings() {
  QuarnRecord::InitSettings();
  UseQuarnRow(QStringLiteral("Buchungid"));
  UseQuarnKeyFunction(QStringLiteral("BUCHUNGEN_SEQ_VO"));
}

const qdl::ColumnList& TBuchungen::Columns() const {
  // Built at the first call and shared by every record: it holds pointers to members, not values,
  // so one table serves any instance.
  static const qdl::ColumnList columns{
      {"DOKID", &TBuchungen::DOKID},
      {"JOURNALREGID", &TBuchungen::JOURNALREGID},
      {"BUCHSCHABID", &TBuchungen::BUCHSCHABID},
      {"BUCHUNGBJAHR", &TBuchungen::BUCHUNGBJAHR},
      {"BUCHUNGJOURNALNR", &TBuchungen::BUCHUNGJOURNALNR},
      {"BUCHUNGJOURNALNRZUSATZ", &TBuchungen::BUCHUNGJOURNALNRZUSATZ},
      {"BUCHUNGDATUM", &TBuchungen::BUCHUNGDATUM},
      {"BUCHUNGSTORNO", &TBuchungen::BUCHUNGSTORNO},
      {"BUCHUNGJOURNALART", &TBuchungen::BUCHUNGJOURNALART},
      {"MODIFYDATE", &TBuchungen::MODIFYDATE},
      {"BUCHUNGZAHLUNGSBETRAGOW", &TBuchungen::BUCHUNGZAHLUNGSBETRAGOW},
      {"BUCHUNGZAHLUNGSBETRAGHW", &TBuchungen::BUCHUNGZAHLUNGSBETRAGHW},
      {"BUCHUNGZAHLSPESENBETRAGOW", &TBuchungen::BUCHUNGZAHLSPESENBETRAGOW},
      {"BUCHUNGZAHLSPESENBETRAGHW", &TBuchungen::BUCHUNGZAHLSPESENBETRAGHW},
      {"BUCHUNGGUTSCHRIFT", &TBuchungen::BUCHUNGGUTSCHRIFT},
      {"MWSTBUCHID", &TBuchungen::MWSTBUCHID},
      {"MWSTBUCHIDZUS", &TBuchungen::MWSTBUCHIDZUS},
      {"BUCHUNGKJAHR", &TBuchungen::BUCHUNGKJAHR},
      {"BUCHUNGMWSTREGID", &TBuchungen::BUCHUNGMWSTREGID},
      {"BUCHUNGMWSTNR", &TBuchungen::BUCHUNGMWSTNR},
      {"BUCHUNGMWSTNRZUSATZ", &TBuchungen::BUCHUNGMWSTNRZUSATZ},
      {"BUCHUNGKOREJOURNALGLEICH", &TBuchungen::BUCHUNGKOREJOURNALGLEICH},
  };
  return columns;
}

// BUCHUNGID and FIRMAID stand here but have no entry in Columns(), so their values cannot come
// from that map. MODIFYDATE is the reverse case: it is mapped there but not spelled out here,
// where the audit columns are requested with ModifyDate::With.
const QStringList& TBuchungen::StatementColumns() const {
  static const QStringList columns =
      QStringList{
          QStringLiteral("BUCHUNGID"),
          QStringLiteral("FIRMAID"),
          QStringLiteral("DOKID"),
          QStringLiteral("JOURNALREGID"),
          QStringLiteral("BUCHSCHABID"),
          QStringLiteral("BUCHUNGBJAHR"),
          QStringLiteral("BUCHUNGJOURNALNR"),
          QStringLiteral("BUCHUNGJOURNALNRZUSATZ"),
          QStringLiteral("BUCHUNGDATUM"),
          QStringLiteral("BUCHUNGSTORNO"),
          QStringLiteral("BUCHUNGJOURNALART"),
      } +
      qdl::quarnAuditColumns(qdl::ModifyDate::With) +
      QStringList{
          QStringLiteral("BUCHUNGZAHLUNGSBETRAGOW"),
          QStringLiteral("BUCHUNGZAHLUNGSBETRAGHW"),
          QStringLiteral("BUCHUNGZAHLSPESENBETRAGOW"),
          QStringLiteral("BUCHUNGZAHLSPESENBETRAGHW"),
          QStringLiteral("BUCHUNGGUTSCHRIFT"),
          QStringLiteral("MWSTBUCHID"),
          QStringLiteral("MWSTBUCHIDZUS"),
          QStringLiteral("BUCHUNGKJAHR"),
          QStringLiteral("BUCHUNGMWSTREGID"),
          QStringLiteral("BUCHUNGMWSTNR"),
          QStringLiteral("BUCHUNGMWSTNRZUSATZ"),
          QStringLiteral("BUCHUNGKOREJOURNALGLEICH"),
      };
  return columns;
}

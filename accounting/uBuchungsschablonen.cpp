/*
 * Binds the booking template record to its Quarn table, including the second, visible key by which
 * a template can be named. InitSettings sets the row key, the visible key field and the search
 * form, Columns ties column names to members, and StatementColumns gives the full ordered list.
 * Unlike the booking record, no key function is set here, in keeping with a record that is only
 * read.
 */
#include "accounting/uBuchungsschablonen.h"

QString TBuchungsschablonen::GetTableName() const { return QStringLiteral("Buchungsschablonen"); }

// The base call comes first so that the assignments after it stand. BUCHSCHABID is the row key,
// while BUCHSCHABKODE is the code kept as visible key; the two must not be swapped, because other
// records refer to a template by BUCHSCHABID, as TBuchungen does.
void TBuchungsschablonen::InitSettings() {
  QuarnRecord::InitSettings();
  UseQuarnRow(QStringLiteral("BUCHSCHABID"));
  VKeyField = QStringLiteral("BUCHSCHABKODE");
  SearchFormClass = QStringLiteral("TfmBuchungsschablonenSearch");
}

// The row key, FIRMAID and the visible key BUCHSCHABKODE are left out, since this class declares
// no members for them. The names must match those in StatementColumns() letter for letter.
const qdl::ColumnList& TBuchungsschablonen::Columns() const {
  // Initialised once, at the first call, and then returned by reference, so callers share one list
  // that lives until the program ends.
  static const qdl::ColumnList columns{
      {"BUCHSCHABBEZEICHNUNG1", &TBuchungsschablonen::BUCHSCHABBEZEICHNUNG1},
      {"BUCHSCHABBEZEICHNUNG2", &TBuchungsschablonen::BUCHSCHABBEZEICHNUNG2},
      {"BUCHSCHABBEZEICHNUNG3", &TBuchungsschablonen::BUCHSCHABBEZEICHNUNG3},
      {"BUCHSCHABART", &TBuchungsschablonen::BUCHSCHABART},
      {"BUCHSCHABGUTSCHRIFT", &TBuchungsschablonen::BUCHSCHABGUTSCHRIFT},
      {"BUCHSCHABSTORNO", &TBuchungsschablonen::BUCHSCHABSTORNO},
      {"BUCHSCHABJOURNALART", &TBuchungsschablonen::BUCHSCHABJOURNALART},
      {"JOURNALREGID", &TBuchungsschablonen::JOURNALREGID},
      {"ANLREGID", &TBuchungsschablonen::ANLREGID},
      {"BUCHSCHABBUCHDOKART", &TBuchungsschablonen::BUCHSCHABBUCHDOKART},
      {"BUCHSCHABMWSTBEHANDLUNG", &TBuchungsschablonen::BUCHSCHABMWSTBEHANDLUNG},
      {"MWSTREGID", &TBuchungsschablonen::MWSTREGID},
      {"MWSTZUSATZREGID", &TBuchungsschablonen::MWSTZUSATZREGID},
      {"MWSTID", &TBuchungsschablonen::MWSTID},
      {"BUCHSCHABINTRASTAT", &TBuchungsschablonen::BUCHSCHABINTRASTAT},
      {"BUCHSCHABMOD770", &TBuchungsschablonen::BUCHSCHABMOD770},
      {"TXTID", &TBuchungsschablonen::TXTID},
      {"BUCHSCHABSTORNOZAHLDOK", &TBuchungsschablonen::BUCHSCHABSTORNOZAHLDOK},
      {"BUCHSCHABSAMMELZAHLUNG", &TBuchungsschablonen::BUCHSCHABSAMMELZAHLUNG},
      {"BUCHSCHABMWSTAUFSCHUB", &TBuchungsschablonen::BUCHSCHABMWSTAUFSCHUB},
      {"BUCHSCHABMWSTAUFSCHUBFAKT", &TBuchungsschablonen::BUCHSCHABMWSTAUFSCHUBFAKT},
      {"BUCHSCHABOPGRUPPIEREN", &TBuchungsschablonen::BUCHSCHABOPGRUPPIEREN},
      {"BUCHSCHABEDITKOREINJOURNAL", &TBuchungsschablonen::BUCHSCHABEDITKOREINJOURNAL},
      {"BUCHSCHABBEMERKUNG", &TBuchungsschablonen::BUCHSCHABBEMERKUNG},
      {"BUCHSCHABGESPERRT", &TBuchungsschablonen::BUCHSCHABGESPERRT},
      {"BUCHSCHABINAKTIV", &TBuchungsschablonen::BUCHSCHABINAKTIV},
      {"INTRAREGID", &TBuchungsschablonen::INTRAREGID},
      {"BUCHSCHABVORSCHLAGJOURNAL", &TBuchungsschablonen::BUCHSCHABVORSCHLAGJOURNAL},
      {"MWSTREGIDZAHLUNGDA", &TBuchungsschablonen::MWSTREGIDZAHLUNGDA},
      {"MWSTIDZAHLUNGDA", &TBuchungsschablonen::MWSTIDZAHLUNGDA},
  };
  return columns;
}

// The audit columns sit between BUCHSCHABINAKTIV and INTRAREGID, so a column added at the end of
// the first block lands before them and one in the second block after them. They are requested
// with ModifyDate::Without, and accordingly the class has no MODIFYDATE member, whereas TBuchungen
// has one.
const QStringList& TBuchungsschablonen::StatementColumns() const {
  static const QStringList columns =
      QStringList{
          QStringLiteral("BUCHSCHABID"),
          QStringLiteral("FIRMAID"),
          QStringLiteral("BUCHSCHABKODE"),
          QStringLiteral("BUCHSCHABBEZEICHNUNG1"),
          QStringLiteral("BUCHSCHABBEZEICHNUNG2"),
          QStringLiteral("BUCHSCHABBEZEICHNUNG3"),
          QStringLiteral("BUCHSCHABART"),
          QStringLiteral("BUCHSCHABGUTSCHRIFT"),
          QStringLiteral("BUCHSCHABSTORNO"),
          QStringLiteral("BUCHSCHABJOURNALART"),
          QStringLiteral("JOURNALREGID"),
          QStringLiteral("ANLREGID"),
          QStringLiteral("BUCHSCHABBUCHDOKART"),
          QStringLiteral("BUCHSCHABMWSTBEHANDLUNG"),
          QStringLiteral("MWSTREGID"),
          QStringLiteral("MWSTZUSATZREGID"),
          QStringLiteral("MWSTID"),
          QStringLiteral("BUCHSCHABINTRASTAT"),
          QStringLiteral("BUCHSCHABMOD770"),
          QStringLiteral("TXTID"),
          QStringLiteral("BUCHSCHABSTORNOZAHLDOK"),
          QStringLiteral("BUCHSCHABSAMMELZAHLUNG"),
          QStringLiteral("BUCHSCHABMWSTAUFSCHUB"),
          QStringLiteral("BUCHSCHABMWSTAUFSCHUBFAKT"),
          QStringLiteral("BUCHSCHABOPGRUPPIEREN"),
          QStringLiteral("BUCHSCHABEDITKOREINJOURNAL"),
          QStringLiteral("BUCHSCHABBEMERKUNG"),
          QStringLiteral("BUCHSCHABGESPERRT"),
          QStringLiteral("BUCHSCHABINAKTIV"),
      } +
      qdl::quarnAuditColumns(qdl::ModifyDate::Without) +
      QStringList{
          QStringLiteral("INTRAREGID"),
          QStringLiteral("BUCHSCHABVORSCHLAGJOURNAL"),
          QStringLiteral("MWSTREGIDZAHLUNGDA"),
          QStringLiteral("MWSTIDZAHLUNGDA"),
      };
  return columns;
}

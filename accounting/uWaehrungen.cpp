/*
 * Describes the currency table to the record base and finds the main currency. InitSettings names
 * the row key, the search key field and the search form; Columns ties table columns to the fields
 * of this class, and StatementColumns lists the column names for statements. A new field needs its
 * entry in both lists.
 */
#include "accounting/uWaehrungen.h"

QString TWaehrungen::GetTableName() const { return QStringLiteral("Waehrungen"); }

// The key is cleared first, so a false return leaves it empty and not with the caller's old value.
// On success the record itself holds the currency found, replacing what was loaded before.
bool TWaehrungen::FindMainCurrency(QString& Key) {
  Key.clear();
  if (!FindFirst(QStringLiteral("Waehrungen.WAEHRHAUPTWAEHRUNG = 1"))) return false;
  Key = IDAlpha;
  return true;
}

void TWaehrungen::InitSettings() {
  QuarnRecord::InitSettings();
  UseQuarnRow(QStringLiteral("waehrid"));
  // The code in waehrkode is the key a user searches by, apart from the row key waehrid.
  VKeyField = QStringLiteral("waehrkode");
  SearchFormClass = QStringLiteral("TfmWaehrungenSearch");
}

const qdl::ColumnList& TWaehrungen::Columns() const {
  static const qdl::ColumnList columns{
      {"WAEHRKENNUNG", &TWaehrungen::WAEHRKENNUNG},
      {"WAEHRSYMBOL", &TWaehrungen::WAEHRSYMBOL},
      {"WAEHRBEZEICHNUNG1", &TWaehrungen::WAEHRBEZEICHNUNG1},
      {"WAEHRBEZEICHNUNG2", &TWaehrungen::WAEHRBEZEICHNUNG2},
      {"WAEHRBEZEICHNUNG3", &TWaehrungen::WAEHRBEZEICHNUNG3},
      {"WAEHRBASISWAEHRUNG", &TWaehrungen::WAEHRBASISWAEHRUNG},
      {"WAEHRHAUPTWAEHRUNG", &TWaehrungen::WAEHRHAUPTWAEHRUNG},
      {"WAEHRTYP", &TWaehrungen::WAEHRTYP},
      {"WAEHRKURS", &TWaehrungen::WAEHRKURS},
      {"WAEHRBUCHKURS", &TWaehrungen::WAEHRBUCHKURS},
      {"WAEHRDEZIMALSTELLEN", &TWaehrungen::WAEHRDEZIMALSTELLEN},
      {"WAEHRDEZIMALEINZELEK", &TWaehrungen::WAEHRDEZIMALEINZELEK},
      {"WAEHRDEZIMALEINZELVK", &TWaehrungen::WAEHRDEZIMALEINZELVK},
      {"WAEHRGESPERRT", &TWaehrungen::WAEHRGESPERRT},
      {"WAEHRINAKTIV", &TWaehrungen::WAEHRINAKTIV},
      {"MODIFYDATE", &TWaehrungen::MODIFYDATE},
  };
  return columns;
}

// Holds the mapped columns plus the row key, company, code and create and update columns, which
// Columns does not map.
const QStringList& TWaehrungen::StatementColumns() const {
  static const QStringList columns{
      QStringLiteral("WAEHRID"),
      QStringLiteral("FIRMAID"),
      QStringLiteral("WAEHRKODE"),
      QStringLiteral("WAEHRKENNUNG"),
      QStringLiteral("WAEHRSYMBOL"),
      QStringLiteral("WAEHRBEZEICHNUNG1"),
      QStringLiteral("WAEHRBEZEICHNUNG2"),
      QStringLiteral("WAEHRBEZEICHNUNG3"),
      QStringLiteral("WAEHRBASISWAEHRUNG"),
      QStringLiteral("WAEHRHAUPTWAEHRUNG"),
      QStringLiteral("WAEHRTYP"),
      QStringLiteral("WAEHRKURS"),
      QStringLiteral("WAEHRBUCHKURS"),
      QStringLiteral("WAEHRDEZIMALSTELLEN"),
      QStringLiteral("WAEHRDEZIMALEINZELEK"),
      QStringLiteral("WAEHRDEZIMALEINZELVK"),
      QStringLiteral("WAEHRGESPERRT"),
      QStringLiteral("WAEHRINAKTIV"),
      QStringLiteral("UPDATEDATE"),
      QStringLiteral("MODIFYDATE"),
      QStringLiteral("UPDATECNT"),
      QStringLiteral("CREATEUSER"),
      QStringLiteral("UPDATEUSER"),
      QStringLiteral("CREATEDATE"),
  };
  return columns;
}

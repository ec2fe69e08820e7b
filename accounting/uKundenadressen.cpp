/*
 * Maps a customer's former address to the table Kundenadressen, with its key settings, its field
 * bindings and the column list for statements.
 */
#include "accounting/uKundenadressen.h"

QString TKundenadressen::GetTableName() const { return QStringLiteral("Kundenadressen"); }

void TKundenadressen::InitSettings() {
  QuarnRecord::InitSettings();
  IDField = QStringLiteral("Kunadrid");
  // Cleared after the base settings, so that no row version column stays named.
  RVSField = QString();
  FirmaIDActive = true;
  UseQuarnKeyFunction(QStringLiteral("KUNDENADRESSEN_SEQ_VO"));
}

const qdl::ColumnList& TKundenadressen::Columns() const {
  static const qdl::ColumnList columns{
      {"KUNID", &TKundenadressen::KUNID},
      {"ADRID", &TKundenadressen::ADRID},
      {"KUNADRGUELTIGBIS", &TKundenadressen::KUNADRGUELTIGBIS},
      {"KUNADRIMPORTID", &TKundenadressen::KUNADRIMPORTID},
  };
  return columns;
}

// Unlike Columns, this list also names the key and the firm; a new field of the table belongs in
// both.
const QStringList& TKundenadressen::StatementColumns() const {
  static const QStringList columns{
      QStringLiteral("KUNADRID"),
      QStringLiteral("FIRMAID"),
      QStringLiteral("KUNID"),
      QStringLiteral("ADRID"),
      QStringLiteral("KUNADRGUELTIGBIS"),
      QStringLiteral("KUNADRIMPORTID"),
  };
  return columns;
}

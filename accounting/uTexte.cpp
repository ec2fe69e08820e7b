/*
 * Binds the text record to the table Texte, with txtid as its row key and TEXTE_SEQ_VO as its key
 * function.
 */
#include "accounting/uTexte.h"

QString TTexte::GetTableName() const { return QStringLiteral("Texte"); }

void TTexte::InitSettings() {
  QuarnRecord::InitSettings();
  UseQuarnRow(QStringLiteral("txtid"));
  UseQuarnKeyFunction(QStringLiteral("TEXTE_SEQ_VO"));
}

const qdl::ColumnList& TTexte::Columns() const {
  static const qdl::ColumnList columns{
      {"TXTTYP", &TTexte::TXTTYP},
      {"SPRID", &TTexte::SPRID},
      {"TXTTEXT", &TTexte::TXTTEXT},
  };
  return columns;
}

// Unlike Columns, this list also names the key, the company and the create and update columns,
// which have no field in this class.
const QStringList& TTexte::StatementColumns() const {
  static const QStringList columns{
      QStringLiteral("TXTID"),      QStringLiteral("FIRMAID"),   QStringLiteral("TXTTYP"),
      QStringLiteral("SPRID"),      QStringLiteral("TXTTEXT"),   QStringLiteral("CREATEDATE"),
      QStringLiteral("UPDATEDATE"), QStringLiteral("UPDATECNT"), QStringLiteral("CREATEUSER"),
      QStringLiteral("UPDATEUSER"),
  };
  return columns;
}

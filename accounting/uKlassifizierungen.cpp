/*
 * Maps the Klassifizierungen table onto TKlassifizierungen, a record that has a search key besides
 * its id. InitSettings sets up the id, the search key, the key function, the link to Texte and the
 * search form; Columns and StatementColumns then describe the fields.
 */
#include "accounting/uKlassifizierungen.h"

#include "accounting/uTexte.h"

QString TKlassifizierungen::GetTableName() const { return QStringLiteral("Klassifizierungen"); }

void TKlassifizierungen::InitSettings() {
  QuarnRecord::InitSettings();
  UseQuarnRow(QStringLiteral("Klaid"));
  // KLAKODE1 is the search key, so it has no pair in Columns, which starts the codes at KLAKODE2;
  // it still has to stay in StatementColumns.
  VKeyField = QStringLiteral("Klakode1");
  UseQuarnKeyFunction(QStringLiteral("KLASSIFIZIERUNGEN_SEQ_VO"));
  // Links the row to its description through TXTID, so that a condition may refer to Texte.
  RegisterLookup<TTexte>(QStringLiteral("TXTID"));
  // The form is named by text, so renaming it requires a change here that the compiler will not
  // demand.
  SearchFormClass = QStringLiteral("TfmKlassifizierungenSearch");
}

const qdl::ColumnList& TKlassifizierungen::Columns() const {
  static const qdl::ColumnList columns{
      {"KLADEFID", &TKlassifizierungen::KLADEFID},
      {"KLAVATERID", &TKlassifizierungen::KLAVATERID},
      {"KLAKODE2", &TKlassifizierungen::KLAKODE2},
      {"KLAKODE3", &TKlassifizierungen::KLAKODE3},
      {"KLAKODE4", &TKlassifizierungen::KLAKODE4},
      {"KLAKODE5", &TKlassifizierungen::KLAKODE5},
      {"KLAKODE6", &TKlassifizierungen::KLAKODE6},
      {"KLAKODE7", &TKlassifizierungen::KLAKODE7},
      {"KLAKODE8", &TKlassifizierungen::KLAKODE8},
      {"KLAKODE9", &TKlassifizierungen::KLAKODE9},
      {"KLAKODE10", &TKlassifizierungen::KLAKODE10},
      {"TXTID", &TKlassifizierungen::TXTID},
      {"KLAGLIEDERUNG", &TKlassifizierungen::KLAGLIEDERUNG},
      {"KLAGESPERRT", &TKlassifizierungen::KLAGESPERRT},
      {"KLAINAKTIV", &TKlassifizierungen::KLAINAKTIV},
      {"KLAFARBE", &TKlassifizierungen::KLAFARBE},
  };
  return columns;
}

// The audit columns are written out here instead of coming from qdl::quarnAuditColumns, and
// MODIFYDATE is not among them. They have no pairs in Columns either.
const QStringList& TKlassifizierungen::StatementColumns() const {
  static const QStringList columns{
      QStringLiteral("KLAID"),         QStringLiteral("FIRMAID"),     QStringLiteral("KLADEFID"),
      QStringLiteral("KLAVATERID"),    QStringLiteral("KLAKODE1"),    QStringLiteral("KLAKODE2"),
      QStringLiteral("KLAKODE3"),      QStringLiteral("KLAKODE4"),    QStringLiteral("KLAKODE5"),
      QStringLiteral("KLAKODE6"),      QStringLiteral("KLAKODE7"),    QStringLiteral("KLAKODE8"),
      QStringLiteral("KLAKODE9"),      QStringLiteral("KLAKODE10"),   QStringLiteral("TXTID"),
      QStringLiteral("KLAGLIEDERUNG"), QStringLiteral("KLAGESPERRT"), QStringLiteral("KLAINAKTIV"),
      QStringLiteral("CREATEDATE"),    QStringLiteral("UPDATEDATE"),  QStringLiteral("UPDATECNT"),
      QStringLiteral("CREATEUSER"),    QStringLiteral("UPDATEUSER"),  QStringLiteral("KLAFARBE"),
  };
  return columns;
}

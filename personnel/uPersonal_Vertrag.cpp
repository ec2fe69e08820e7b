/*
 * Maps a contract to its table columns and names the five records it can belong to, the employee
 * and four catalogues. The two long texts are declared twice under the same names, as Clob
 * parameters in InitSettings and as Memo columns in Columns.
 */
#include "personnel/uPersonal_Vertrag.h"

void TPersonal_Vertrag::InitSettings() {
  MasterKeyedDetail::InitSettings();
  AuditActive = false;
  AddLobParam(QStringLiteral("VERTRAG"), qdl::LobType::Clob);
  AddLobParam(QStringLiteral("VERTRAG_PLAINTEXT"), qdl::LobType::Clob);
}

const TPersonal_Vertrag::MasterKeyList& TPersonal_Vertrag::MasterKeys() const {
  using Row = TPersonal_Vertrag;
  // Pairs a record's class name with the member holding its key; a further catalogue key needs an
  // entry here as well as in Columns.
  static const MasterKeyList keys{{"TPersonal", &Row::PERSONAL_ID},
                                  {"TVertragsart", &Row::VERTRAGSART_ID},
                                  {"TKategorie", &Row::KATEGORIE_ID},
                                  {"TBerufsbild", &Row::BERUFSBILD_ID},
                                  {"TKostengruppe", &Row::KOSTENGRUPPE_ID}};
  return keys;
}

const qdl::ColumnList& TPersonal_Vertrag::Columns() const {
  using Row = TPersonal_Vertrag;
  using qdl::Column;
  // A catalogue key of 0 becomes NULL; TPersonal_vertragView reaches the catalogues by outer
  // joins, so such a contract is still listed there.
  static const qdl::ColumnList columns{
      {"PERSONAL_ID", &Row::PERSONAL_ID, Column::ZeroAsNull},
      {"VERTRAGSART_ID", &Row::VERTRAGSART_ID, Column::ZeroAsNull},
      {"KATEGORIE_ID", &Row::KATEGORIE_ID, Column::ZeroAsNull},
      {"BERUFSBILD_ID", &Row::BERUFSBILD_ID, Column::ZeroAsNull},
      {"DATUM_VON", &Row::DATUM_VON},
      {"DATUM_BIS", &Row::DATUM_BIS},
      {"VERTRAG", &Row::VERTRAG, Column::Memo},
      {"DATUM", &Row::DATUM},
      {"BESCHREIBUNG", &Row::BESCHREIBUNG},
      {"VERTRAG_PLAINTEXT", &Row::VERTRAG_PLAINTEXT, Column::Memo},
      {"DATUM_VERTRAGSENDE", &Row::DATUM_VERTRAGSENDE},
      {"MATRIKELNUMMER", &Row::MATRIKELNUMMER},
      {"KOSTENGRUPPE_ID", &Row::KOSTENGRUPPE_ID, Column::ZeroAsNull},
      {"WORDVORLAGE", &Row::WORDVORLAGE},
  };
  return columns;
}

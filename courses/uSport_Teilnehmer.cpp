/*
 * Stores the athletes of an event; a row can be tied to the event or to an address.
 */
#include "courses/uSport_Teilnehmer.h"

void TSport_Teilnehmer::InitSettings() {
  MasterKeyedDetail::InitSettings();
  AuditActive = false;
  // Belongs with the Memo mark of INFO in Columns, as the column is a text blob.
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
}

const TSport_Teilnehmer::MasterKeyList& TSport_Teilnehmer::MasterKeys() const {
  using Row = TSport_Teilnehmer;
  static const MasterKeyList keys{{"TSport", &Row::SPORT_ID}, {"TAdresse", &Row::ADRESSE_ID}};
  return keys;
}

const qdl::ColumnList& TSport_Teilnehmer::Columns() const {
  using Row = TSport_Teilnehmer;
  using qdl::Column;
  // SPORT_ID and ADRESSE_ID turn 0 into null to satisfy their foreign keys; STATUS keeps its 0,
  // which stands for a registered athlete.
  static const qdl::ColumnList columns{
      {"NUMMER", &Row::NUMMER},
      {"SPORT_ID", &Row::SPORT_ID, Column::ZeroAsNull},
      {"ADRESSE_ID", &Row::ADRESSE_ID, Column::ZeroAsNull},
      {"DATUM", &Row::DATUM},
      {"BETRAG", &Row::BETRAG},
      {"IS_BEZAHLT", &Row::IS_BEZAHLT},
      {"BEZAHLT_AM", &Row::BEZAHLT_AM},
      {"STATUS", &Row::STATUS},
      {"IS_ANMELDEFORMULAR", &Row::IS_ANMELDEFORMULAR},
      {"IS_AERZTLICHESZEUGNIS", &Row::IS_AERZTLICHESZEUGNIS},
      {"INFO", &Row::INFO, Column::Memo},
      {"ANZAHL_BEGLEITPERSONEN", &Row::ANZAHL_BEGLEITPERSONEN},
  };
  return columns;
}

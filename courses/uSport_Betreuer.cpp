/*
 * Stores the trainers of an event with their rates and lets a row be tied to an event, an address
 * or a role.
 */
#include "courses/uSport_Betreuer.h"

void TSport_Betreuer::InitSettings() {
  MasterKeyedDetail::InitSettings();
  AuditActive = false;
}

const TSport_Betreuer::MasterKeyList& TSport_Betreuer::MasterKeys() const {
  using Row = TSport_Betreuer;
  static const MasterKeyList keys{
      {"TSport", &Row::SPORT_ID}, {"TAdresse", &Row::ADRESSE_ID}, {"TFunktion", &Row::FUNKTION_ID}};
  return keys;
}

const qdl::ColumnList& TSport_Betreuer::Columns() const {
  using Row = TSport_Betreuer;
  using qdl::Column;
  // An ID of 0 means none and is written as null; as a plain 0 it would make the foreign keys look
  // for a row with that ID.
  static const qdl::ColumnList columns{
      {"NUMMER", &Row::NUMMER},
      {"SPORT_ID", &Row::SPORT_ID, Column::ZeroAsNull},
      {"ADRESSE_ID", &Row::ADRESSE_ID, Column::ZeroAsNull},
      {"FUNKTION_ID", &Row::FUNKTION_ID, Column::ZeroAsNull},
      {"HONORAR_STUNDE", &Row::HONORAR_STUNDE},
      {"HONORAR_HALBTAG", &Row::HONORAR_HALBTAG},
      {"HONORAR_TAG", &Row::HONORAR_TAG},
      {"ART_ANSTELLUNG", &Row::ART_ANSTELLUNG},
  };
  return columns;
}

/*
 * Stores the billing lines of an event, works out each amount on writing and names the masters a
 * line can belong to.
 */
#include "courses/uSport_Abrechnung.h"

void TSport_Abrechnung::InitSettings() {
  MasterKeyedDetail::InitSettings();
  AuditActive = false;
}

void TSport_Abrechnung::SetParams() {
  // Set ahead of the base call, so that the base already finds the new amount: PREIS 12.5 and
  // MENGE 3 give 37.5.
  BETRAG = PREIS * MENGE;
  MasterKeyedDetail::SetParams();
}

const TSport_Abrechnung::MasterKeyList& TSport_Abrechnung::MasterKeys() const {
  using Row = TSport_Abrechnung;
  static const MasterKeyList keys{{"TSport", &Row::SPORT_ID}, {"TAdresse", &Row::ADRESSE_ID}};
  return keys;
}

const qdl::ColumnList& TSport_Abrechnung::Columns() const {
  using Row = TSport_Abrechnung;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"SPORT_ID", &Row::SPORT_ID, Column::ZeroAsNull},
      {"ADRESSE_ID", &Row::ADRESSE_ID, Column::ZeroAsNull},
      {"DATUM", &Row::DATUM},
      {"SPESEN_ART", &Row::SPESEN_ART},
      {"MENGE", &Row::MENGE},
      {"PREIS", &Row::PREIS},
      {"BETRAG", &Row::BETRAG},
      {"IS_ABGERECHNET", &Row::IS_ABGERECHNET},
      {"ABGERECHNET_AM", &Row::ABGERECHNET_AM},
  };
  return columns;
}

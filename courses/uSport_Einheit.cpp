/*
 * Stores the units of an event; the event is their only master, and a unit without one has null in
 * SPORT_ID.
 */
#include "courses/uSport_Einheit.h"

// The event's rows carry no audit columns.
void TSport_Einheit::InitSettings() {
  MasterKeyedDetail::InitSettings();
  AuditActive = false;
}

const TSport_Einheit::MasterKeyList& TSport_Einheit::MasterKeys() const {
  // The text is the master's class name, the pointer the field that takes its key.
  static const MasterKeyList keys{{"TSport", &TSport_Einheit::SPORT_ID}};
  return keys;
}

const qdl::ColumnList& TSport_Einheit::Columns() const {
  using Row = TSport_Einheit;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"SPORT_ID", &Row::SPORT_ID, Column::ZeroAsNull},
      {"DATUM", &Row::DATUM},
      {"BEGIN_ORT", &Row::BEGIN_ORT},
      {"BEGIN_ZEIT", &Row::BEGIN_ZEIT},
      {"ENDE_ORT", &Row::ENDE_ORT},
      {"ENDE_ZEIT", &Row::ENDE_ZEIT},
  };
  return columns;
}

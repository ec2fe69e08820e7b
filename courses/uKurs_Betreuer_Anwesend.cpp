#include "courses/uKurs_Betreuer_Anwesend.h"

// The table has no audit columns.
void TKurs_Betreuer_Anwesend::InitSettings() {
  MasterKeyedDetail::InitSettings();
  AuditActive = false;
}

const TKurs_Betreuer_Anwesend::MasterKeyList& TKurs_Betreuer_Anwesend::MasterKeys() const {
  static const MasterKeyList keys{
      {"TKurs_Teilnehmer_Anwesend", &TKurs_Betreuer_Anwesend::KURS_TEILNEHMER_ANWESEND_ID}};
  return keys;
}

const qdl::ColumnList& TKurs_Betreuer_Anwesend::Columns() const {
  using Row = TKurs_Betreuer_Anwesend;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"KURS_BETREUER_ID", &Row::KURS_BETREUER_ID, Column::ZeroAsNull},
      {"KURS_TEILNEHMER_ANWESEND_ID", &Row::KURS_TEILNEHMER_ANWESEND_ID, Column::ZeroAsNull},
      {"ABGERECHNET", &Row::ABGERECHNET},
      {"ABGERECHNET_DATUM", &Row::ABGERECHNET_DATUM},
      {"IS_KM_HINFAHRT", &Row::IS_KM_HINFAHRT},
      {"IS_KM_RUECKFAHRT", &Row::IS_KM_RUECKFAHRT},
      {"KILOMETER", &Row::KILOMETER},
  };
  return columns;
}

#include "courses/uKurs_Betreuer.h"

const TKurs_Betreuer::MasterKeyList& TKurs_Betreuer::MasterKeys() const {
  static const MasterKeyList keys{{"TKurs", &TKurs_Betreuer::KURS_ID}};
  return keys;
}

const qdl::ColumnList& TKurs_Betreuer::Columns() const {
  using Row = TKurs_Betreuer;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"KURS_ID", &Row::KURS_ID, Column::ZeroAsNull},
      {"ADRESSE_ID", &Row::ADRESSE_ID, Column::ZeroAsNull},
      {"PREIS_PRO_EINHEIT", &Row::PREIS_PRO_EINHEIT},
      {"FUNKTION_ID", &Row::FUNKTION_ID, Column::ZeroAsNull},
      {"KILOMETER", &Row::KILOMETER},
      {"IS_KM_HINFAHRT", &Row::IS_KM_HINFAHRT},
      {"IS_KM_RUECKFAHRT", &Row::IS_KM_RUECKFAHRT},
      {"BETRAG_SONSTIGER_PRO_STUNDE", &Row::BETRAG_SONSTIGER_PRO_STUNDE},
  };
  return columns;
}

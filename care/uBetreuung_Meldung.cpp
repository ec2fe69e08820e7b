/*
 * Stores the service reports of a care case: which master fills which key, and which field belongs
 * to which column.
 */
#include "care/uBetreuung_Meldung.h"

const TBetreuung_Meldung::MasterKeyList& TBetreuung_Meldung::MasterKeys() const {
  using Row = TBetreuung_Meldung;
  // The class name of the master selects the field that receives its key, so a report can be
  // listed under a case, a worker or an activity type.
  static const MasterKeyList keys{{"TBetreuung", &Row::BETREUUNG_ID},
                                  {"TAdresse", &Row::ADRESSE_ID_MITARBEITER},
                                  {"TTaetigkeit", &Row::TAETIGKEIT_ID}};
  return keys;
}

const qdl::ColumnList& TBetreuung_Meldung::Columns() const {
  using Row = TBetreuung_Meldung;
  using qdl::Column;
  // Just the three keys turn 0 into NULL. SPESEN, IS_ZUVERRECHNENBETREUER and ZEIT_MIN are absent
  // from the oldest table form, so this list fits the final one.
  static const qdl::ColumnList columns{
      {"ADRESSE_ID_MITARBEITER", &Row::ADRESSE_ID_MITARBEITER, Column::ZeroAsNull},
      {"BETREUUNG_ID", &Row::BETREUUNG_ID, Column::ZeroAsNull},
      {"INFO", &Row::INFO, Column::Memo},
      {"TAETIGKEIT_ID", &Row::TAETIGKEIT_ID, Column::ZeroAsNull},
      {"DATUM", &Row::DATUM},
      {"ANZAHLKM_GE", &Row::ANZAHLKM_GE},
      {"ANZAHLKM_RE", &Row::ANZAHLKM_RE},
      {"UHRZEIT_VON", &Row::UHRZEIT_VON},
      {"UHRZEIT_BIS", &Row::UHRZEIT_BIS},
      {"MENGE", &Row::MENGE},
      {"ART", &Row::ART},
      {"LOHN", &Row::LOHN},
      {"ABRECHNUNG_BT", &Row::ABRECHNUNG_BT},
      {"ABRECHNUNG_MA", &Row::ABRECHNUNG_MA},
      {"ABRECHNUNG_BT_DATUM", &Row::ABRECHNUNG_BT_DATUM},
      {"ABRECHNUNG_MA_DATUM", &Row::ABRECHNUNG_MA_DATUM},
      {"SPESEN", &Row::SPESEN},
      {"IS_ZUVERRECHNENBETREUER", &Row::IS_ZUVERRECHNENBETREUER},
      {"ZEIT_MIN", &Row::ZEIT_MIN},
  };
  return columns;
}

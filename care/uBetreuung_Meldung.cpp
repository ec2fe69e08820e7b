#include "care/uBetreuung_Meldung.h"

void TBetreuung_Meldung::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (!master) return;
  const QString name = master->ClassName();
  if (name == QLatin1String("TBetreuung"))
    BETREUUNG_ID = master->ID;
  else if (name == QLatin1String("TAdresse"))
    ADRESSE_ID_MITARBEITER = master->ID;
  else if (name == QLatin1String("TTaetigkeit"))
    TAETIGKEIT_ID = master->ID;
}

void TBetreuung_Meldung::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
}

const qdl::ColumnList& TBetreuung_Meldung::Columns() const {
  using Row = TBetreuung_Meldung;
  using qdl::Column;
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

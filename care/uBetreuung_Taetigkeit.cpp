#include "care/uBetreuung_Taetigkeit.h"

#include "care/CareDays_p.h"

void TBetreuung_Taetigkeit::SetMaster(TCustomBase* master) {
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

void TBetreuung_Taetigkeit::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
}

void TBetreuung_Taetigkeit::SetParams() {
  BEGINN = qdl::careDayOrNull(BEGINN);
  TBaseDetail::SetParams();
}

const qdl::ColumnList& TBetreuung_Taetigkeit::Columns() const {
  using Row = TBetreuung_Taetigkeit;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"BETREUUNG_ID", &Row::BETREUUNG_ID, Column::ZeroAsNull},
      {"ADRESSE_ID_MITARBEITER", &Row::ADRESSE_ID_MITARBEITER, Column::ZeroAsNull},
      {"INFO", &Row::INFO, Column::Memo},
      {"SERIENTYP", &Row::SERIENTYP},
      {"BEGINN", &Row::BEGINN},
      {"ENDE", &Row::ENDE},
      {"LOHN", &Row::LOHN},
      {"FAHRTZEIT", &Row::FAHRTZEIT},
      {"TAETIGKEIT_ID", &Row::TAETIGKEIT_ID, Column::ZeroAsNull},
      {"TAETIGKEIT_INFO", &Row::TAETIGKEIT_INFO, Column::Memo},
      {"UHRZEIT_VON", &Row::UHRZEIT_VON},
      {"UHRZEIT_BIS", &Row::UHRZEIT_BIS},
      {"NACHT", &Row::NACHT},
      {"ST_T_TAGE", &Row::ST_T_TAGE},
      {"ST_W_WOCHE", &Row::ST_W_WOCHE},
      {"ST_W_MONTAG", &Row::ST_W_MONTAG},
      {"ST_W_DIENSTAG", &Row::ST_W_DIENSTAG},
      {"ST_W_MITTWOCH", &Row::ST_W_MITTWOCH},
      {"ST_W_DONNERSTAG", &Row::ST_W_DONNERSTAG},
      {"ST_W_FREITAG", &Row::ST_W_FREITAG},
      {"ST_W_SAMSTAG", &Row::ST_W_SAMSTAG},
      {"ST_W_SONNTAG", &Row::ST_W_SONNTAG},
      {"ST_M_TAG", &Row::ST_M_TAG},
      {"ST_M_MONAT", &Row::ST_M_MONAT},
      {"ST_M_ART", &Row::ST_M_ART},
      {"ST_M_WTAG", &Row::ST_M_WTAG},
      {"ST_J_ART", &Row::ST_J_ART},
      {"ST_J_TAG", &Row::ST_J_TAG},
      {"ST_J_MONAT", &Row::ST_J_MONAT},
      {"ST_J_WTAG", &Row::ST_J_WTAG},
      {"ST_LV_INFO", &Row::ST_LV_INFO},
  };
  return columns;
}

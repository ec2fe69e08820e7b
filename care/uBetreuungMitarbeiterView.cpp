#include "care/uBetreuungMitarbeiterView.h"

void TBetreuungMitarbeiterView::InitSettings() {
  TBaseView::InitSettings();
  IDField = QStringLiteral("ID");
}

QString TBetreuungMitarbeiterView::GetTableName() const {
  return QStringLiteral("Betreuung_taetigkeit");
}

QString TBetreuungMitarbeiterView::GetSelectFields() const {
  return QStringLiteral(
      " Betreuung_taetigkeit.ID, Betreuung_taetigkeit.Adresse_id_mitarbeiter, Taetigkeit.Vkey as "
      "Taetigkeit,   Betreuung_taetigkeit.Beginn, Betreuung_taetigkeit.Ende, "
      "Betreuung_taetigkeit.Lohn,  Betreuung_taetigkeit.Fahrtzeit, "
      "Betreuung_taetigkeit.Taetigkeit_info,  Betreuung_taetigkeit.Uhrzeit_von, "
      "Betreuung_taetigkeit.Uhrzeit_bis,  Betreuung_taetigkeit.Nacht, "
      "Betreuung_taetigkeit.St_t_tage, Betreuung_taetigkeit.St_w_woche,  "
      "Betreuung_taetigkeit.St_w_montag, Betreuung_taetigkeit.St_w_dienstag,  "
      "Betreuung_taetigkeit.St_w_mittwoch, Betreuung_taetigkeit.St_w_donnerstag,  "
      "Betreuung_taetigkeit.St_w_freitag, Betreuung_taetigkeit.St_w_samstag,  "
      "Betreuung_taetigkeit.St_w_sonntag, Betreuung_taetigkeit.St_m_tag,  "
      "Betreuung_taetigkeit.St_m_monat, Betreuung_taetigkeit.St_m_art,  "
      "Betreuung_taetigkeit.St_m_wtag, Betreuung_taetigkeit.St_j_art,  "
      "Betreuung_taetigkeit.St_j_tag, Betreuung_taetigkeit.St_j_monat,  "
      "Betreuung_taetigkeit.St_j_wtag, Betreuung_taetigkeit.St_lv_info");
}

QString TBetreuungMitarbeiterView::GetFromClause() const {
  return QStringLiteral(
      "Betreuung inner join Betreuung_taetigkeit on Betreuung_taetigkeit.Betreuung_id = "
      "Betreuung.Id  inner join Taetigkeit on Taetigkeit.id = Betreuung_taetigkeit.Taetigkeit_id");
}

const qdl::ColumnList& TBetreuungMitarbeiterView::Columns() const {
  using View = TBetreuungMitarbeiterView;
  using qdl::Column;
  constexpr auto kRead = Column::ReadOnly;
  static const qdl::ColumnList columns{
      {"ADRESSE_ID_MITARBEITER", &View::ADRESSE_ID_MITARBEITER, kRead},
      {"TAETIGKEIT", &View::TAETIGKEIT, kRead},
      {"BEGINN", &View::BEGINN, kRead},
      {"ENDE", &View::ENDE, kRead},
      {"LOHN", &View::LOHN, kRead},
      {"FAHRTZEIT", &View::FAHRTZEIT, kRead},
      {"TAETIGKEIT_INFO", &View::TAETIGKEIT_INFO, kRead | Column::Memo},
      {"UHRZEIT_VON", &View::UHRZEIT_VON, kRead},
      {"UHRZEIT_BIS", &View::UHRZEIT_BIS, kRead},
      {"NACHT", &View::NACHT, kRead},
      {"ST_T_TAGE", &View::ST_T_TAGE, kRead},
      {"ST_W_WOCHE", &View::ST_W_WOCHE, kRead},
      {"ST_W_MONTAG", &View::ST_W_MONTAG, kRead},
      {"ST_W_DIENSTAG", &View::ST_W_DIENSTAG, kRead},
      {"ST_W_MITTWOCH", &View::ST_W_MITTWOCH, kRead},
      {"ST_W_DONNERSTAG", &View::ST_W_DONNERSTAG, kRead},
      {"ST_W_FREITAG", &View::ST_W_FREITAG, kRead},
      {"ST_W_SAMSTAG", &View::ST_W_SAMSTAG, kRead},
      {"ST_W_SONNTAG", &View::ST_W_SONNTAG, kRead},
      {"ST_M_TAG", &View::ST_M_TAG, kRead},
      {"ST_M_MONAT", &View::ST_M_MONAT, kRead},
      {"ST_M_ART", &View::ST_M_ART, kRead},
      {"ST_M_WTAG", &View::ST_M_WTAG, kRead},
      {"ST_J_ART", &View::ST_J_ART, kRead},
      {"ST_J_TAG", &View::ST_J_TAG, kRead},
      {"ST_J_MONAT", &View::ST_J_MONAT, kRead},
      {"ST_J_WTAG", &View::ST_J_WTAG, kRead},
      {"ST_LV_INFO", &View::ST_LV_INFO, kRead},
  };
  return columns;
}

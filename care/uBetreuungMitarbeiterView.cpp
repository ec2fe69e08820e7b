/*
 * Reads the planned activities from the worker's side, one row per activity. The select list and
 * Columns() must agree by name: the first fetches the values, the second puts them into the
 * fields.
 */
#include "care/uBetreuungMitarbeiterView.h"

// The base settings come first so that IDField, set afterwards, stays. It names the ID that heads
// the select list.
void TBetreuungMitarbeiterView::InitSettings() {
  CareSeriesFields::InitSettings();
  IDField = QStringLiteral("ID");
}

QString TBetreuungMitarbeiterView::GetTableName() const {
  return QStringLiteral("Betreuung_taetigkeit");
}

// Taetigkeit.Vkey is renamed to Taetigkeit because the field and its column entry bear that name.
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

// No column of Betreuung is selected; its inner join merely limits the rows to activities that
// belong to a care case.
QString TBetreuungMitarbeiterView::GetFromClause() const {
  return QStringLiteral(
      "Betreuung inner join Betreuung_taetigkeit on Betreuung_taetigkeit.Betreuung_id = "
      "Betreuung.Id  inner join Taetigkeit on Taetigkeit.id = Betreuung_taetigkeit.Taetigkeit_id");
}

const qdl::ColumnList& TBetreuungMitarbeiterView::Columns() const {
  using View = TBetreuungMitarbeiterView;
  constexpr auto kRead = qdl::Column::ReadOnly;
  // The six columns of this view are joined with those of the series. kRead is passed a second
  // time because the flags on the listed entries do not reach the series columns.
  static const qdl::ColumnList columns = WithSeriesColumns(
      {
          {"ADRESSE_ID_MITARBEITER", &View::ADRESSE_ID_MITARBEITER, kRead},
          {"TAETIGKEIT", &View::TAETIGKEIT, kRead},
          {"BEGINN", &View::BEGINN, kRead},
          {"ENDE", &View::ENDE, kRead},
          {"LOHN", &View::LOHN, kRead},
          {"FAHRTZEIT", &View::FAHRTZEIT, kRead},
      },
      kRead);
  return columns;
}

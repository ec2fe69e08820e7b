#include "courses/uKurs_betreuer_anwesendView.h"

void TKurs_betreuer_anwesendView::InitSettings() {
  TBaseView::InitSettings();
  IDField = QStringLiteral("Id");
}

QString TKurs_betreuer_anwesendView::GetTableName() const {
  return QStringLiteral("Kurs_betreuer_anwesend");
}

QString TKurs_betreuer_anwesendView::GetFromClause() const {
  return QStringLiteral(
      "Kurs_betreuer_anwesend inner join Kurs_teilnehmer_anwesend on Kurs_teilnehmer_anwesend.Id "
      "= Kurs_betreuer_anwesend.Kurs_teilnehmer_anwesend_id "
      " inner join Kurs_teilnehmer on Kurs_teilnehmer.Id = "
      "Kurs_teilnehmer_anwesend.Kurs_teilnehmer_id "
      " inner join Adresse adrtn on adrtn.id = Kurs_teilnehmer.Adresse_id "
      " inner join Kurs_betreuer on Kurs_betreuer.Id = Kurs_betreuer_anwesend.Kurs_betreuer_id "
      " inner join Adresse adrbt on adrbt.id = Kurs_betreuer.Adresse_id"
      " inner join Kurs on Kurs.id = Kurs_betreuer.Kurs_id");
}

QString TKurs_betreuer_anwesendView::GetSelectFields() const {
  return QStringLiteral(
      "Kurs_betreuer_anwesend.Id, Kurs.vkey kurs, kurs.seminarort, "
      "Kurs_teilnehmer_anwesend.Datum, Kurs_teilnehmer_anwesend.Uhrzeit_von, "
      " Kurs_teilnehmer_anwesend.Uhrzeit_bis,  Kurs_teilnehmer_anwesend.Abgerechnet_tn "
      "tn_angerechnet, "
      " Kurs_teilnehmer_anwesend.Abgerechnet_tn_datum tn_Abgerechnet_datum, adrtn.Vkey tn_vkey, "
      " adrtn.Name1 tn_name1, adrtn.Name2 tn_name2, adrtn.Vorname tn_vorname, adrtn.Ort tn_ort, "
      " adrbt.Vkey bt_vkey, adrbt.Name1 bt_name1, adrbt.Name2 bt_name2, adrbt.Vorname "
      "bt_vorname, "
      " adrbt.Ort bt_ort,  Kurs_betreuer_anwesend.Abgerechnet bt_angerechnet, "
      " Kurs_betreuer_anwesend.Abgerechnet_datum BT_ABGERECHNET_DATUM, "
      " Kurs_betreuer_anwesend.IS_KM_HINFAHRT, Kurs_betreuer_anwesend.IS_KM_RUECKFAHRT, "
      " Kurs_betreuer_anwesend.Kilometer ");
}

const qdl::ColumnList& TKurs_betreuer_anwesendView::Columns() const {
  using View = TKurs_betreuer_anwesendView;
  constexpr auto kRead = qdl::Column::ReadOnly;
  static const qdl::ColumnList columns{
      {"KURS", &View::KURS, kRead},
      {"SEMINARORT", &View::SEMINARORT, kRead},
      {"DATUM", &View::DATUM, kRead},
      {"UHRZEIT_VON", &View::UHRZEIT_VON, kRead},
      {"UHRZEIT_BIS", &View::UHRZEIT_BIS, kRead},
      {"TN_ANGERECHNET", &View::TN_ANGERECHNET, kRead},
      {"TN_ABGERECHNET_DATUM", &View::TN_ABGERECHNET_DATUM, kRead},
      {"TN_VKEY", &View::TN_VKEY, kRead},
      {"TN_NAME1", &View::TN_NAME1, kRead},
      {"TN_NAME2", &View::TN_NAME2, kRead},
      {"TN_VORNAME", &View::TN_VORNAME, kRead},
      {"TN_ORT", &View::TN_ORT, kRead},
      {"BT_VKEY", &View::BT_VKEY, kRead},
      {"BT_NAME1", &View::BT_NAME1, kRead},
      {"BT_NAME2", &View::BT_NAME2, kRead},
      {"BT_VORNAME", &View::BT_VORNAME, kRead},
      {"BT_ORT", &View::BT_ORT, kRead},
      {"BT_ANGERECHNET", &View::BT_ANGERECHNET, kRead},
      {"BT_ABGERECHNET_DATUM", &View::BT_ABGERECHNET_DATUM, kRead},
      {"IS_KM_HINFAHRT", &View::IS_KM_HINFAHRT, kRead},
      {"IS_KM_RUECKFAHRT", &View::IS_KM_RUECKFAHRT, kRead},
      {"KILOMETER", &View::KILOMETER, kRead},
  };
  return columns;
}

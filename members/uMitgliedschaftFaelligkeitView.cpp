/*
 * Reads dues joined with their membership, main person, address and district. The select fields
 * and the from clause form one query, and Columns maps its result to the members by name. A change
 * to one of the three usually needs the others changed as well.
 */
#include "members/uMitgliedschaftFaelligkeitView.h"

void TMitgliedschaftFaelligkeitView::InitSettings() {
  TBaseView::InitSettings();
  IDField = QStringLiteral("id");
}

QString TMitgliedschaftFaelligkeitView::GetTableName() const {
  return QStringLiteral("Mitgliedschaft_faelligkeit");
}

QString TMitgliedschaftFaelligkeitView::GetSelectFields() const {
  // Two tables supply a Vkey, so each gets an alias: MitgliedschaftNr for the membership's number
  // and Bezirk for the district's. The aliases have to match the names in Columns.
  return QStringLiteral(
      "Mitgliedschaft_faelligkeit.id, Mitgliedschaft_faelligkeit.Mitgliedschaft_id, "
      "Mitgliedschaft.Vkey MitgliedschaftNr,  Mitgliedschaft_faelligkeit.Beschreibung, "
      "Mitgliedschaft_faelligkeit.Gueltig_von,  Mitgliedschaft_faelligkeit.Gueltig_bis, "
      "Mitgliedschaft_faelligkeit.Faelligkeitsdatum,  "
      "Mitgliedschaft_faelligkeit.Faelligkeitsbetrag, Mitgliedschaft_faelligkeit.Bezahlt_datum,  "
      "Mitgliedschaft_faelligkeit.Bezahlter_betrag, Mitgliedschaft_faelligkeit.Bezahlt, "
      "Mitgliedschaft_faelligkeit.Dokid,  Adresse.Name1, Adresse.Name2, Adresse.Vorname, "
      "Adresse.Strasse, Adresse.Hausnummer, Adresse.Plz, Adresse.Ort,  Bezirk.Vkey as Bezirk, "
      "Bezirk.Konten_id_erloesquarn, Mitgliedschaft_faelligkeit.Konten_id_aktivaquarn");
}

QString TMitgliedschaftFaelligkeitView::GetFromClause() const {
  // All joins are inner, so a due appears only if its membership has a person with Hauptadresse 1,
  // that person's address exists and a district is set. A membership saved with district 0 stores
  // NULL there, and its dues are missing from the view. The condition on Hauptadresse keeps a
  // family of four from showing each due four times.
  return QStringLiteral(
      "Mitgliedschaft_faelligkeit  inner join Mitgliedschaft on Mitgliedschaft.Id = "
      "Mitgliedschaft_faelligkeit.Mitgliedschaft_id  inner join Mitgliedschaft_adresse on "
      "Mitgliedschaft.Id = Mitgliedschaft_adresse.Mitgliedschaft_id and "
      "Mitgliedschaft_adresse.Hauptadresse = 1  inner join Adresse on Adresse.Id = "
      "Mitgliedschaft_adresse.Adresse_id  inner join Bezirk on Mitgliedschaft.Bezirk_id = "
      "Bezirk.id ");
}

const qdl::ColumnList& TMitgliedschaftFaelligkeitView::Columns() const {
  using View = TMitgliedschaftFaelligkeitView;
  constexpr auto kRead = qdl::Column::ReadOnly;
  // WithAddressNameColumns receives the columns in two groups, before and after those of the
  // address, which are therefore not listed here.
  static const qdl::ColumnList columns = WithAddressNameColumns(
      {
          {"MITGLIEDSCHAFT_ID", &View::MITGLIEDSCHAFT_ID, kRead},
          {"MITGLIEDSCHAFTNR", &View::MITGLIEDSCHAFTNR, kRead},
          {"BESCHREIBUNG", &View::BESCHREIBUNG, kRead},
          {"GUELTIG_VON", &View::GUELTIG_VON, kRead},
          {"GUELTIG_BIS", &View::GUELTIG_BIS, kRead},
          {"FAELLIGKEITSDATUM", &View::FAELLIGKEITSDATUM, kRead},
          {"FAELLIGKEITSBETRAG", &View::FAELLIGKEITSBETRAG, kRead},
          {"BEZAHLT_DATUM", &View::BEZAHLT_DATUM, kRead},
          {"BEZAHLTER_BETRAG", &View::BEZAHLTER_BETRAG, kRead},
          {"BEZAHLT", &View::BEZAHLT, kRead},
      },
      kRead,
      {
          {"BEZIRK", &View::BEZIRK, kRead},
          {"DOKID", &View::DOKID, kRead},
          {"KONTEN_ID_ERLOESQUARN", &View::KONTEN_ID_ERLOESQUARN, kRead},
          {"KONTEN_ID_AKTIVAQUARN", &View::KONTEN_ID_AKTIVAQUARN, kRead},
      });
  return columns;
}

/*
 * Reads contracts together with their employee, the employee's address and the keys of the four
 * catalogues, as flat rows for reading only. SelectStatement joins the field list, the from clause
 * and the caller's condition into one query, and Columns ties the result fields to the members by
 * name. The field list, the joins and the column list therefore have to change together.
 */
#include "personnel/uPersonal_vertragView.h"

void TPersonal_vertragView::InitSettings() {
  TBaseView::InitSettings();
  // The row is identified by the contract's own ID, the first selected field; it has no entry in
  // Columns.
  IDField = QStringLiteral("Id");
}

QString TPersonal_vertragView::GetTableName() const { return QStringLiteral("Personal_vertrag"); }

QString TPersonal_vertragView::GetSelectFields() const {
  // Five of the joined tables supply a Vkey, so each gets an alias that matches its name in
  // Columns apart from case: Kategorie.Vkey arrives as Kategorie and fills KATEGORIE. Without the
  // aliases the five fields would share one name.
  return QStringLiteral(
      "Personal_vertrag.Id, Personal_vertrag.Personal_id, Personal.Vkey Personal_vkey, "
      "Personal_vertrag.Vertragsart_id,  Vertragsart.Vkey Vertragsart, "
      "Personal_vertrag.Kategorie_id, Kategorie.Vkey Kategorie, Personal_vertrag.Berufsbild_id,   "
      "Berufsbild.vkey Berufsbild, Personal_vertrag.Kostengruppe_id, Kostengruppe.vkey "
      "Kostengruppe, Personal_vertrag.Datum_von,  Personal_vertrag.Datum_bis, "
      "Personal_vertrag.Datum, Personal_vertrag.DATUM_VERTRAGSENDE, "
      "Personal_vertrag.Beschreibung,  Personal_vertrag.Matrikelnummer, Personal.Adresse_id, "
      "Personal.Is_inaktiv, Personal_vertrag.WORDVORLAGE,  Adresse.Name1, Adresse.Name2, "
      "Adresse.Vorname, Adresse.Strasse, Adresse.Hausnummer, Adresse.Land_id, Adresse.Plz, "
      "Adresse.Ort,   Adresse.Provinz, Adresse.Sprache_id, Adresse.Waehrung_id, "
      "Adresse.Telefon, Adresse.Telefon2, Adresse.Fax,   Adresse.Email, Adresse.Geburts_datum, "
      "Adresse.Geburts_ort, Adresse.Cofi, Adresse.Piva");
}

// The condition is appended as it stands, so it must bring its own "where" or be empty. Passing
// "where Personal_vertrag.Id = 5" selects that one contract; an empty text selects all joined
// rows. Column names in it need their table, because Id exists in each of the joined tables.
QString TPersonal_vertragView::SelectStatement(const QString& where) const {
  return QStringLiteral("Select ") + GetSelectFields() + QStringLiteral(" from ") +
         GetFromClause() + u' ' + where;
}

QString TPersonal_vertragView::GetFromClause() const {
  // The inner joins drop a contract whose employee or address is not found. The catalogues are
  // optional: a contract with a NULL Kategorie_id keeps its row and has NULL as Kategorie, where
  // an inner join would lose it.
  return QStringLiteral(
      "Personal_vertrag inner join Personal on Personal.Id = Personal_vertrag.Personal_id  inner "
      "join Adresse on Personal.Adresse_id = Adresse.id  left outer join Vertragsart on "
      "Personal_vertrag.Vertragsart_id = Vertragsart.id  left outer join Kategorie on "
      "Personal_vertrag.Kategorie_id = Kategorie.id  left outer join Berufsbild on "
      "Personal_vertrag.Berufsbild_id = Berufsbild.id  left outer join Kostengruppe on "
      "Personal_vertrag.Kostengruppe_id = Kostengruppe.id");
}

const qdl::ColumnList& TPersonal_vertragView::Columns() const {
  using View = TPersonal_vertragView;
  using qdl::Column;
  constexpr auto R = Column::ReadOnly;
  // Every entry is ReadOnly, as much of the row belongs to other tables than Personal_vertrag.
  // Changes to a contract go through TPersonal_Vertrag, whose Columns has the writable fields.
  static const qdl::ColumnList columns{
      {"PERSONAL_ID", &View::PERSONAL_ID, R},
      {"PERSONAL_VKEY", &View::PERSONAL_VKEY, R},
      {"VERTRAGSART_ID", &View::VERTRAGSART_ID, R},
      {"VERTRAGSART", &View::VERTRAGSART, R},
      {"KATEGORIE_ID", &View::KATEGORIE_ID, R},
      {"KATEGORIE", &View::KATEGORIE, R},
      {"BERUFSBILD_ID", &View::BERUFSBILD_ID, R},
      {"BERUFSBILD", &View::BERUFSBILD, R},
      {"KOSTENGRUPPE_ID", &View::KOSTENGRUPPE_ID, R},
      {"KOSTENGRUPPE", &View::KOSTENGRUPPE, R},
      {"DATUM_VON", &View::DATUM_VON, R},
      {"DATUM_BIS", &View::DATUM_BIS, R},
      {"DATUM", &View::DATUM, R},
      {"DATUM_VERTRAGSENDE", &View::DATUM_VERTRAGSENDE, R},
      {"BESCHREIBUNG", &View::BESCHREIBUNG, R},
      {"MATRIKELNUMMER", &View::MATRIKELNUMMER, R},
      {"ADRESSE_ID", &View::ADRESSE_ID, R},
      {"IS_INAKTIV", &View::IS_INAKTIV, R},
      {"NAME1", &View::NAME1, R},
      {"NAME2", &View::NAME2, R},
      {"VORNAME", &View::VORNAME, R},
      {"STRASSE", &View::STRASSE, R},
      {"HAUSNUMMER", &View::HAUSNUMMER, R},
      {"LAND_ID", &View::LAND_ID, R},
      {"PLZ", &View::PLZ, R},
      {"ORT", &View::ORT, R},
      {"PROVINZ", &View::PROVINZ, R},
      {"SPRACHE_ID", &View::SPRACHE_ID, R},
      {"WAEHRUNG_ID", &View::WAEHRUNG_ID, R},
      {"TELEFON", &View::TELEFON, R},
      {"TELEFON2", &View::TELEFON2, R},
      {"FAX", &View::FAX, R},
      {"EMAIL", &View::EMAIL, R},
      {"GEBURTS_DATUM", &View::GEBURTS_DATUM, R},
      {"GEBURTS_ORT", &View::GEBURTS_ORT, R},
      {"COFI", &View::COFI, R},
      {"PIVA", &View::PIVA, R},
      {"WORDVORLAGE", &View::WORDVORLAGE, R},
  };
  return columns;
}

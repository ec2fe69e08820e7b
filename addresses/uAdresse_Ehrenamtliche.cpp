/*
 * Binds the rows of Adresse_Ehrenamtliche to fields and offers a joined form of them for
 * searching. The row class takes its address key from its master and lists the four columns it
 * adds to its base. The view builds its query from three pieces of SQL text, and its own column
 * list ties the result to fields. The two classes share the table but no state, so a new column
 * has to be added to both.
 */
#include "addresses/uAdresse_Ehrenamtliche.h"

void TAdresse_Ehrenamtliche::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  // The key is copied at this moment: a later change of the master's ID does not reach the row by
  // itself. A null master or one of another class leaves ADRESSE_ID as it was.
  if (master && master->ClassName() == QLatin1String("TAdresse")) ADRESSE_ID = master->ID;
}

void TAdresse_Ehrenamtliche::InitSettings() {
  // The base runs first so that the two values below stand whatever it sets.
  TBaseDetail::InitSettings();
  UseSortKey = false;
  AuditActive = false;
}

const qdl::ColumnList& TAdresse_Ehrenamtliche::Columns() const {
  // Built on the first call and shared by all rows, since it holds pointers to members and no
  // values. An ADRESSE_ID of 0 is stored as NULL, not as a key 0.
  static const qdl::ColumnList columns{
      {"ADRESSE_ID", &TAdresse_Ehrenamtliche::ADRESSE_ID, qdl::Column::ZeroAsNull},
      {"BESCHREIBUNG_FUNKTION", &TAdresse_Ehrenamtliche::BESCHREIBUNG_FUNKTION},
      {"DATUM_VON", &TAdresse_Ehrenamtliche::DATUM_VON},
      {"DATUM_BIS", &TAdresse_Ehrenamtliche::DATUM_BIS},
  };
  return columns;
}

// ---- TAdresse_EhrenamtlicheView -------------------------------------------------------------

void TAdresse_EhrenamtlicheView::InitSettings() {
  TBaseView::InitSettings();
  // The view's rows are the function rows: their ID is the key.
  IDField = QStringLiteral("ID");
}

QString TAdresse_EhrenamtlicheView::GetTableName() const {
  return QStringLiteral("Adresse_Ehrenamtliche");
}

// The inner join drops a function row whose Adresse_id is NULL or matches no address.
QString TAdresse_EhrenamtlicheView::GetFromClause() const {
  return QStringLiteral(
      "Adresse_Ehrenamtliche inner join Adresse on Adresse_Ehrenamtliche.Adresse_id = Adresse.id");
}

// Both tables have an ID, so the columns are qualified; the first one is the function row's, the
// key of the view.
QString TAdresse_EhrenamtlicheView::GetSelectFields() const {
  return QStringLiteral(
      "Adresse_ehrenamtliche.id, Adresse_ehrenamtliche.Adresse_id, "
      "Adresse_ehrenamtliche.Beschreibung_funktion,  Adresse_ehrenamtliche.Datum_von, "
      "Adresse_ehrenamtliche.Datum_bis, Adresse.Vkey,  Adresse.Name1, Adresse.Name2, "
      "Adresse.Vorname, Adresse.Strasse, Adresse.Hausnummer, Adresse.Plz, Adresse.Ort, "
      "Adresse.Provinz");
}

const qdl::ColumnList& TAdresse_EhrenamtlicheView::Columns() const {
  using View = TAdresse_EhrenamtlicheView;
  // The columns named here are ReadOnly because they come from a join, part of them from the
  // address table.
  static const qdl::ColumnList columns = WithAddressNameColumns(
      {
          {"ADRESSE_ID", &View::ADRESSE_ID, qdl::Column::ReadOnly},
          {"BESCHREIBUNG_FUNKTION", &View::BESCHREIBUNG_FUNKTION, qdl::Column::ReadOnly},
          {"DATUM_VON", &View::DATUM_VON, qdl::Column::ReadOnly},
          {"DATUM_BIS", &View::DATUM_BIS, qdl::Column::ReadOnly},
          {"VKEY", &View::VKEY, qdl::Column::ReadOnly},
      },
      qdl::Column::ReadOnly, {{"PROVINZ", &View::PROVINZ, qdl::Column::ReadOnly}});
  return columns;
}

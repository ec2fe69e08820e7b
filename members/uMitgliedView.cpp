/*
 * Reads one row per person of a membership from a join and adds two keys of the membership's main
 * person that the join does not deliver. Open empties the key caches and starts the query;
 * ReadFields then loads each row and completes it through GetMainPersonKeys. That lookup asks the
 * database with a second, prepared statement only when the caches lack a key. The caches and the
 * statement belong to the view, and the statement outlives a single Open.
 */
#include "members/uMitgliedView.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"

TMitgliedView::TMitgliedView(db::Connection* connection) : AddressNameFields(connection) {}

TMitgliedView::~TMitgliedView() = default;

void TMitgliedView::InitSettings() {
  TBaseView::InitSettings();
  // The ID is that of Mitgliedschaft_adresse, the first selected column: it identifies the person
  // within the membership, not the membership or the address.
  IDField = QStringLiteral("ID");
}

QString TMitgliedView::GetTableName() const { return QStringLiteral("Mitgliedschaft_adresse"); }

// Distinct is needed because the join to Mitgliedschaft_faelligkeit can repeat a person. Two
// persons in a membership with three due entries give six joined rows but two results. Selecting a
// column of that table would bring the repeats back. Many servers also accept only selected
// columns in the order of a Distinct query, which Mitgliedsnummer, used for the labels, fulfils.
QString TMitgliedView::GetSelectFields() const {
  // The two keys of the main person are no columns of the join; they stand in the list empty so
  // that every field has its column, and each row gets them from GetMainPersonKeys.
  return QStringLiteral(
      " Distinct Mitgliedschaft_adresse.Id, Mitgliedschaft.Id as Mitgliedschaft_Id,  "
      "Mitgliedschaft.Vkey as Mitgliedschaft_nr, Mitgliedschaft_adresse.Mitgliedsnummer,  "
      "Mitgliedschaft.Aufnahmedatum as Mitgliedschaft_Aufnahmedatum, "
      "Mitgliedschaft_adresse.Adresse_id,  Mitgliedschaft.Austrittsdatum as "
      "Mitgliedschaft_Austrittsdatum, Mitgliedschaft_adresse.Hauptadresse,  "
      "Mitgliedschaft.Bezirk_id, Bezirk.Vkey as Bezirk, Mitgliedschaft_adresse.Aufnahmedatum, "
      "Mitgliedschaft_adresse.Austrittsdatum,  Mitgliedschaft_adresse.Verwandschaftsgrad_id, "
      "Adresse.Vkey as Adresse_vkey, Adresse.Name1,  Adresse.Name2, Adresse.Vorname, "
      "Adresse.Strasse, Adresse.Hausnummer, Adresse.Plz, Adresse.Ort, Adresse.Provinz,  "
      "Adresse.Telefon, Adresse.Telefon2, Adresse.Fax, Adresse.Email, Adresse.Url, "
      "Adresse.Geburts_datum,  Adresse.Geburts_ort, Adresse.Cofi, Adresse.Piva, "
      "Adresse.Perspektive, Adresse.Beruf,  Adresse.Versicherung_verrechnet, "
      "Adresse.Freiberufler, Adresse.Behinderung, Adresse.Rollstuhl, Adresse.Entmuendigung,  "
      "Adresse.Inaktiv, Mitgliedschaft_adresse.IS_DRUCKMITGLIEDSKARTE, "
      "Mitgliedschaft_adresse.DATUM_DRUCKMITGLIEDSKARTE,  Adresse.Anrede, Adresse.Briefanrede, "
      "Adresse.Titel, Sprache.Dokumentsprache, Adresse.IS_POST_NICHT_VERSENDEN, "
      "Adresse.Geschlecht , cast('' as varchar(50)) as Bezirk_haupt, cast('' as varchar(50)) as "
      "Adresse_vkey_haupt ");
}

// The due entries join outer as well, so memberships without any stay in the list, while one
// without a district drops out through the inner join. ExtraJoins is appended as it stands and
// must be set before Open. Bezirk is taken here for the membership's district; a further join to
// that table needs an alias.
QString TMitgliedView::GetFromClause() const {
  // The language joins outer: an address without one is still a member.
  return QStringLiteral(
             "Mitgliedschaft_adresse inner join Mitgliedschaft on "
             "Mitgliedschaft_adresse.Mitgliedschaft_id = Mitgliedschaft.Id  inner join Bezirk on "
             "Mitgliedschaft.Bezirk_id = Bezirk.id  inner join Adresse on "
             "Mitgliedschaft_adresse.Adresse_id = Adresse.id  left outer join Sprache on "
             "Adresse.Sprache_id = Sprache.id  left outer join Mitgliedschaft_faelligkeit on "
             "Mitgliedschaft_faelligkeit.Mitgliedschaft_id = Mitgliedschaft.id ") +
         ExtraJoins;
}

// Maps result columns to members. The order differs from the select list, so the names have to
// agree with its columns or aliases, such as MITGLIEDSCHAFT_NR for Mitgliedschaft.Vkey. Name,
// street and place are selected too but not listed here; WithAddressNameColumns adds them.
const qdl::ColumnList& TMitgliedView::Columns() const {
  using View = TMitgliedView;
  constexpr auto kRead = qdl::Column::ReadOnly;
  // Built once and shared by all views, which works because it holds member pointers and no values
  // of a single object.
  static const qdl::ColumnList columns = WithAddressNameColumns(
      {
          {"MITGLIEDSCHAFT_ID", &View::MITGLIEDSCHAFT_ID, kRead},
          {"MITGLIEDSCHAFT_NR", &View::MITGLIEDSCHAFT_NR, kRead},
          {"MITGLIEDSNUMMER", &View::MITGLIEDSNUMMER, kRead},
          {"MITGLIEDSCHAFT_AUFNAHMEDATUM", &View::MITGLIEDSCHAFT_AUFNAHMEDATUM, kRead},
          {"MITGLIEDSCHAFT_AUSTRITTSDATUM", &View::MITGLIEDSCHAFT_AUSTRITTSDATUM, kRead},
          {"HAUPTADRESSE", &View::HAUPTADRESSE, kRead},
          {"BEZIRK_ID", &View::BEZIRK_ID, kRead},
          {"BEZIRK", &View::BEZIRK, kRead},
          {"BEZIRK_HAUPT", &View::BEZIRK_HAUPT, kRead},
          {"AUFNAHMEDATUM", &View::AUFNAHMEDATUM, kRead},
          {"AUSTRITTSDATUM", &View::AUSTRITTSDATUM, kRead},
          {"VERWANDSCHAFTSGRAD_ID", &View::VERWANDSCHAFTSGRAD_ID, kRead},
          {"ADRESSE_ID", &View::ADRESSE_ID, kRead},
          {"ADRESSE_VKEY_HAUPT", &View::ADRESSE_VKEY_HAUPT, kRead},
          {"ADRESSE_VKEY", &View::ADRESSE_VKEY, kRead},
      },
      kRead,
      {
          {"PROVINZ", &View::PROVINZ, kRead},
          {"TELEFON", &View::TELEFON, kRead},
          {"TELEFON2", &View::TELEFON2, kRead},
          {"FAX", &View::FAX, kRead},
          {"EMAIL", &View::EMAIL, kRead},
          {"URL", &View::URL, kRead},
          {"GEBURTS_DATUM", &View::GEBURTS_DATUM, kRead},
          {"GEBURTS_ORT", &View::GEBURTS_ORT, kRead},
          {"COFI", &View::COFI, kRead},
          {"PIVA", &View::PIVA, kRead},
          {"PERSPEKTIVE", &View::PERSPEKTIVE, kRead},
          {"BERUF", &View::BERUF, kRead},
          {"VERSICHERUNG_VERRECHNET", &View::VERSICHERUNG_VERRECHNET, kRead},
          {"FREIBERUFLER", &View::FREIBERUFLER, kRead},
          {"BEHINDERUNG", &View::BEHINDERUNG, kRead},
          {"ENTMUENDIGUNG", &View::ENTMUENDIGUNG, kRead},
          {"ROLLSTUHL", &View::ROLLSTUHL, kRead},
          {"INAKTIV", &View::INAKTIV, kRead},
          {"IS_DRUCKMITGLIEDSKARTE", &View::IS_DRUCKMITGLIEDSKARTE, kRead},
          {"DATUM_DRUCKMITGLIEDSKARTE", &View::DATUM_DRUCKMITGLIEDSKARTE, kRead},
          {"ANREDE", &View::ANREDE, kRead},
          {"BRIEFANREDE", &View::BRIEFANREDE, kRead},
          {"TITEL", &View::TITEL, kRead},
          {"DOKUMENTSPRACHE", &View::DOKUMENTSPRACHE, kRead},
          {"IS_POST_NICHT_VERSENDEN", &View::IS_POST_NICHT_VERSENDEN, kRead},
          {"GESCHLECHT", &View::GESCHLECHT, kRead},
      });
  return columns;
}

bool TMitgliedView::Open(const QString& condition, const QString& order) {
  // Clearing has to come before the base's Open, which already loads the first row and would
  // otherwise complete it with keys from the previous run.
  addressKeys_.clear();
  districtKeys_.clear();
  return TBaseView::Open(condition, order);
}

void TMitgliedView::ReadFields() {
  // The base goes first: it sets the MITGLIEDSCHAFT_ID needed for the lookup and fills both key
  // fields with the empty placeholders of the select list. In the reverse order the lookup would
  // use the previous row's membership and its result would be overwritten.
  TBaseView::ReadFields();
  GetMainPersonKeys(MITGLIEDSCHAFT_ID, ADRESSE_VKEY_HAUPT, BEZIRK_HAUPT);
}

void TMitgliedView::GetMainPersonKeys(int MembershipID, QString& AddressKey, QString& DistrictKey) {
  // An unknown ID gives an empty string, so keys left over from the previous row never survive.
  AddressKey = addressKeys_.value(MembershipID);
  DistrictKey = districtKeys_.value(MembershipID);
  // For a membership of three persons with both keys known, the first row runs the query and the
  // other two end here. If a key is empty or no main person was found, each row asks again.
  if (!AddressKey.isEmpty() && !DistrictKey.isEmpty()) return;
  // Prepared on first use, when the view must have its connection, and then reused with another
  // ID. The district comes from the main person's address, unlike BEZIRK, which is the
  // membership's own.
  if (!mainPersonQuery_)
    mainPersonQuery_ = Connection()->prepare(ServerSql(
        QStringLiteral("Select adresse.vkey as adresse_vkey, Bezirk.Vkey as bezirk from adresse ") +
            QStringLiteral(
                " inner join Mitgliedschaft_adresse on Mitgliedschaft_adresse.Adresse_id "
                "= Adresse.id ") +
            QStringLiteral(" inner join Bezirk on Adresse.Bezirk_id = Bezirk.id ") +
            BuildWhereClause(
                QStringLiteral("Mitgliedschaft_adresse.Mitgliedschaft_id = :ID"),
                BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft_adresse.Hauptadresse"), 1)), {}));
  mainPersonQuery_->setParam(QStringLiteral("ID"), MembershipID);
  mainPersonQuery_->open();
  // Only the first row is taken. Without one, both keys stay as the caches gave them and nothing
  // is stored.
  if (mainPersonQuery_->next()) {
    AddressKey = mainPersonQuery_->value(0).toString();
    DistrictKey = mainPersonQuery_->value(1).toString();
    addressKeys_.insert(MembershipID, AddressKey);
    districtKeys_.insert(MembershipID, DistrictKey);
  }
  // Closes the result on both paths, so the statement is ready for the next membership.
  mainPersonQuery_->close();
}

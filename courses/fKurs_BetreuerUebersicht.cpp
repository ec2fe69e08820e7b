/*
 * Feeds the shared list of course people with the helpers' rows. The constructor hands over the
 * columns and the name of the SMS action, then creates the role record. PeopleSql supplies the
 * statement, and the values of Pick columns go through PickValue. The role keys found there are
 * kept in roles_, which StartRows empties so that a new run reads them afresh.
 */
#include "courses/fKurs_BetreuerUebersicht.h"

#include "courses/CourseOverviewSql.h"
#include "courses/uFunktion.h"
#include "platform/grid/GridView.h"

namespace {

using qdl::OverviewValue;

// The course columns come first, then the helper's. An entry's second name is the result column it
// reads, so it has to agree with courseHelperOverviewSql. FUNKTION_ID holds only an ID, hence
// Pick.
std::vector<qdl::OverviewColumn> helperColumns() {
  std::vector<qdl::OverviewColumn> columns = qdl::coursePeopleCourseColumns();
  columns.insert(
      columns.end(),
      {
          {{"Adresse", "Adresse - Betreuer"}, "ADRESSE"},
          {{"Name1", "Name1"}, "NAME1"},
          {{"Name2", "Name2"}, "NAME2"},
          {{"Vorname", "Vorname"}, "VORNAME"},
          {{"Funktion", "Funktion"}, "FUNKTION_ID", OverviewValue::Pick},
          {{"Plz", "Plz", false}, "PLZ"},
          {{"Ort", "Ort"}, "ORT"},
          {{"Telefon1", "Telefon1"}, "TELEFON"},
          {{"Telefon2", "Telefon2", false}, "TELEFON2"},
          {{"Fax", "Fax", false}, "FAX"},
          {{"EMail", "EMail", false}, "EMAIL"},
          {{"Strasse", "Strasse"}, "STRASSE"},
          {{"Provinz", "Provinz"}, "PROVINZ"},
          {{"Url", "Internet"}, "URL"},
          {{"Geburtsdatum", "Geburtsdatum"}, "GEBURTS_DATUM", OverviewValue::Date},
          {{"Geburtsort", "Geburtsort"}, "GEBURTS_ORT"},
          {{"Cofi", "Cofi", false}, "COFI"},
          {{"Piva", "Piva", false}, "PIVA"},
          {{"Beruf", "Beruf", false}, "BERUF"},
          {{"Perspektive", "Perspektive", false}, "PERSPEKTIVE", OverviewValue::Int},
          {{"Ehrengast", "Ehrengast", false}, "EHRENGAST", OverviewValue::Int},
          {{"Versicherung_verrechnet", "Versicherung Verr.", false},
           "VERSICHERUNG_VERRECHNET",
           OverviewValue::Int},
          {{"Freiberufler", "Freiberufler", false}, "FREIBERUFLER", OverviewValue::Int},
          {{"Behinderung", "Beeinträchtigung", false}, "BEHINDERUNG", OverviewValue::Int},
          {{"Entmuendigung", "Entmuendigung", false}, "ENTMUENDIGUNG", OverviewValue::Int},
          {{"Einheiten", "Einheiten"}, "EINHEITEN", OverviewValue::Int},
          {{"Preis_pro_einheit", "Honorar / h", true, "money"},
           "PREIS_PRO_EINHEIT_BETREUER",
           OverviewValue::Double},
      });
  return columns;
}

}  // namespace

TfmKurs_BetreuerUebersicht::TfmKurs_BetreuerUebersicht(QWidget* parent)
    : CoursePeopleOverview(QStringLiteral("TfmKurs_BetreuerUebersicht"),
                           QStringLiteral("Übersicht Kursbetreuer"), false, parent) {
  SetColumns(helperColumns());
  FinishPeopleColumns("acSendSMS");
  Funktion = qdl::createRecord<TFunktion>();
  FormCreate();
}

// Defined here, where TFunktion is complete: the header only declares it, and the unique_ptr needs
// the full type to delete it.
TfmKurs_BetreuerUebersicht::~TfmKurs_BetreuerUebersicht() = default;

QString TfmKurs_BetreuerUebersicht::PeopleSql(const QString& where) const {
  return qdl::courseHelperOverviewSql(where);
}

void TfmKurs_BetreuerUebersicht::StartRows() { roles_.clear(); }

QVariant TfmKurs_BetreuerUebersicht::PickValue(const QString&, const QVariant& source) {
  const int id = source.toInt();
  auto found = roles_.constFind(id);
  // Misses are kept too: a NULL source gives ID 0, which is stored with an empty key without a
  // query, and an unknown ID is asked for just once. Forty rows with role 3 thus cost one
  // FindByID.
  if (found == roles_.constEnd())
    found = roles_.insert(id, id > 0 && Funktion->FindByID(id) ? Funktion->VKey : QString());
  return *found;
}

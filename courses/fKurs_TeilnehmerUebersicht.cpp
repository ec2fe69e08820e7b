/*
 * Feeds the shared list of course people with the participants' rows. The constructor hands the
 * base class the columns and the name of the SMS action and then calls FormCreate; PeopleSql
 * supplies the statement for the condition it is given. Unlike the helper overview it adds no Pick
 * column of its own and keeps no lookup record.
 */
#include "courses/fKurs_TeilnehmerUebersicht.h"

#include "courses/CourseOverviewSql.h"
#include "platform/grid/GridView.h"

namespace {

using qdl::OverviewValue;

// The course columns come first, as in the helper list. An entry's second name is the result
// column it reads, so it has to agree with courseParticipantOverviewSql. The price comes from
// PREIS_PRO_EINHEIT, where the helper list reads the fee from PREIS_PRO_EINHEIT_BETREUER.
std::vector<qdl::OverviewColumn> participantColumns() {
  std::vector<qdl::OverviewColumn> columns = qdl::coursePeopleCourseColumns();
  columns.insert(
      columns.end(),
      {
          {{"Adresse", "Adresse - Teilnehmer"}, "ADRESSE"},
          {{"Name1", "Name1"}, "NAME1"},
          {{"Name2", "Name2", false}, "NAME2"},
          {{"Vorname", "Vorname"}, "VORNAME"},
          {{"Strasse", "Strasse", false}, "STRASSE"},
          {{"Plz", "Plz", false}, "PLZ"},
          {{"Provinz", "Provinz"}, "PROVINZ"},
          {{"Ort", "Ort"}, "ORT"},
          {{"Telefon1", "Telefon1"}, "TELEFON"},
          {{"Telefon2", "Telefon2"}, "TELEFON2"},
          {{"Fax", "Fax", false}, "FAX"},
          {{"EMail", "EMail", false}, "EMAIL"},
          {{"Url", "Internetadresse"}, "URL"},
          {{"Geburtsdatum", "Geburtsdatum"}, "GEBURTS_DATUM", OverviewValue::Date},
          {{"Geburtsort", "Geburtsort"}, "GEBURTS_ORT"},
          {{"Cofi", "Steuernummer", false}, "COFI"},
          {{"Piva", "MwSt. Nummer", false}, "PIVA"},
          {{"Ehrengast", "Ehrengast", false}, "EHRENGAST", OverviewValue::Int},
          {{"Perspektive", "Perspektive", false}, "PERSPEKTIVE", OverviewValue::Int},
          {{"Beruf", "Beruf", false}, "BERUF"},
          {{"Versicherung_verrechnet", "Versicherung verr.", false},
           "VERSICHERUNG_VERRECHNET",
           OverviewValue::Int},
          {{"Freiberufler", "Freiberufler", false}, "FREIBERUFLER", OverviewValue::Int},
          {{"Behinderung", "Beeinträchtigung", false}, "BEHINDERUNG", OverviewValue::Int},
          {{"Entmuendigung", "Entmündigung", false}, "ENTMUENDIGUNG", OverviewValue::Int},
          {{"Einheiten", "Einheiten"}, "EINHEITEN", OverviewValue::Int},
          {{"Preis_pro_einheit", "Preis / Eh", true, "money"},
           "PREIS_PRO_EINHEIT",
           OverviewValue::Double},
      });
  return columns;
}

}  // namespace

TfmKurs_TeilnehmerUebersicht::TfmKurs_TeilnehmerUebersicht(QWidget* parent)
    : CoursePeopleOverview(QStringLiteral("TfmKurs_TeilnehmerUebersicht"),
                           QStringLiteral("Übersicht Kursteilnehmer"), true, parent) {
  // The same order as in the helper overview: the columns first, then their completion, and
  // FormCreate last, when the list is fully described.
  SetColumns(participantColumns());
  FinishPeopleColumns("acSMSsenden");
  FormCreate();
}

TfmKurs_TeilnehmerUebersicht::~TfmKurs_TeilnehmerUebersicht() = default;

QString TfmKurs_TeilnehmerUebersicht::PeopleSql(const QString& where) const {
  return qdl::courseParticipantOverviewSql(where);
}

#include "courses/fKurs_TeilnehmerUebersicht.h"

#include "courses/CourseOverviewSql.h"
#include "platform/grid/GridView.h"

namespace {

using qdl::OverviewValue;

const std::vector<qdl::CourseOverviewColumn> kParticipantColumns{
    {{"ID", "ID", false}, "ID", OverviewValue::Int},
    {{"Kurs", "Kurs"}, "KURS", OverviewValue::Int},
    {{"Kursart", "Kursart"}, "KURSART"},
    {{"Seminarort", "Seminarort"}, "SEMINARORT"},
    // Dates and times as values, so that they sort as such and an export holds dates and times.
    {{"Beginn", "Beginn"}, "BEGINN", OverviewValue::Date},
    {{"Ende", "Ende"}, "ENDE", OverviewValue::Date},
    {{"Uhrzeit_von", "Uhrzeit von", true, "duration"}, "UHRZEIT_VON", OverviewValue::Minutes},
    {{"Uhrzeit_bis", "Uhrzeit bis", true, "duration"}, "UHRZEIT_BIS", OverviewValue::Minutes},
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
    {{"Versicherung_verrechnet", "Versicherung verr.", false}, "VERSICHERUNG_VERRECHNET",
     OverviewValue::Int},
    {{"Freiberufler", "Freiberufler", false}, "FREIBERUFLER", OverviewValue::Int},
    {{"Behinderung", "Beeinträchtigung", false}, "BEHINDERUNG", OverviewValue::Int},
    {{"Entmuendigung", "Entmündigung", false}, "ENTMUENDIGUNG", OverviewValue::Int},
    {{"Einheiten", "Einheiten"}, "EINHEITEN", OverviewValue::Int},
    {{"Preis_pro_einheit", "Preis / Eh", true, "money"}, "PREIS_PRO_EINHEIT",
     OverviewValue::Double},
};

}  // namespace

TfmKurs_TeilnehmerUebersicht::TfmKurs_TeilnehmerUebersicht(QWidget* parent)
    : CoursePeopleOverview(QStringLiteral("TfmKurs_TeilnehmerUebersicht"),
                           QStringLiteral("Übersicht Kursteilnehmer"), true, parent) {
  SetColumns(kParticipantColumns);
  FinishPeopleColumns("acSMSsenden");
  FormCreate();
}

TfmKurs_TeilnehmerUebersicht::~TfmKurs_TeilnehmerUebersicht() = default;

QString TfmKurs_TeilnehmerUebersicht::PeopleSql(const QString& where) const {
  return qdl::courseParticipantOverviewSql(where);
}

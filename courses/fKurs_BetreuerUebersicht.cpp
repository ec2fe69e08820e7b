#include "courses/fKurs_BetreuerUebersicht.h"

#include "courses/CourseOverviewSql.h"
#include "courses/uFunktion.h"
#include "platform/grid/GridView.h"

namespace {

using qdl::OverviewValue;

const std::vector<qdl::CourseOverviewColumn> kHelperColumns{
    {{"ID", "ID", false}, "ID", OverviewValue::Int},
    {{"Kurs", "Kurs"}, "KURS", OverviewValue::Int},
    {{"Kursart", "Kursart"}, "KURSART"},
    {{"Seminarort", "Seminarort"}, "SEMINARORT"},
    // Dates and times as values, so that they sort as such and an export holds dates and times.
    {{"Beginn", "Beginn"}, "BEGINN", OverviewValue::Date},
    {{"Ende", "Ende"}, "ENDE", OverviewValue::Date},
    {{"Uhrzeit_von", "Uhrzeit von", true, "duration"}, "UHRZEIT_VON", OverviewValue::Minutes},
    {{"Uhrzeit_bis", "Uhrzeit bis", true, "duration"}, "UHRZEIT_BIS", OverviewValue::Minutes},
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
    {{"Versicherung_verrechnet", "Versicherung Verr.", false}, "VERSICHERUNG_VERRECHNET",
     OverviewValue::Int},
    {{"Freiberufler", "Freiberufler", false}, "FREIBERUFLER", OverviewValue::Int},
    {{"Behinderung", "Beeinträchtigung", false}, "BEHINDERUNG", OverviewValue::Int},
    {{"Entmuendigung", "Entmuendigung", false}, "ENTMUENDIGUNG", OverviewValue::Int},
    {{"Einheiten", "Einheiten"}, "EINHEITEN", OverviewValue::Int},
    {{"Preis_pro_einheit", "Honorar / h", true, "money"}, "PREIS_PRO_EINHEIT_BETREUER",
     OverviewValue::Double},
};

}  // namespace

TfmKurs_BetreuerUebersicht::TfmKurs_BetreuerUebersicht(QWidget* parent)
    : CoursePeopleOverview(QStringLiteral("TfmKurs_BetreuerUebersicht"),
                           QStringLiteral("Übersicht Kursbetreuer"), false, parent) {
  SetColumns(kHelperColumns);
  FinishPeopleColumns("acSendSMS");
  Funktion = qdl::createRecord<TFunktion>();
  FormCreate();
}

TfmKurs_BetreuerUebersicht::~TfmKurs_BetreuerUebersicht() = default;

QString TfmKurs_BetreuerUebersicht::PeopleSql(const QString& where) const {
  return qdl::courseHelperOverviewSql(where);
}

void TfmKurs_BetreuerUebersicht::StartRows() { roles_.clear(); }

QVariant TfmKurs_BetreuerUebersicht::PickValue(const QString&, const QVariant& source) {
  const int id = source.toInt();
  auto found = roles_.constFind(id);
  if (found == roles_.constEnd())
    found = roles_.insert(id, id > 0 && Funktion->FindByID(id) ? Funktion->VKey : QString());
  return *found;
}

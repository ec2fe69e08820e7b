#include "courses/fSport_BetreuerUebersicht.h"

#include "platform/grid/GridView.h"

#include <QtWidgets/QComboBox>

namespace {

using qdl::OverviewValue;

const std::vector<qdl::CourseOverviewColumn> kTrainerColumns{
    {{"ID", "ID", false}, "ID", OverviewValue::Int},
    {{"Jahr", "Jahr"}, "DATUM_VON", OverviewValue::Pick},
    {{"Sport", "Sport"}, "VKEY"},
    {{"Datum_von", "Datum (von)"}, "DATUM_VON", OverviewValue::Date},
    {{"Datum_bis", "Datum (bis)"}, "DATUM_BIS", OverviewValue::Date},
    {{"Nummer", "Nummer"}, "NUMMER", OverviewValue::Int},
    {{"Adresse", "Adresse - Betreuer"}, "ADRESSE"},
    {{"Name1", "Name1"}, "NAME1"},
    {{"Name2", "Name2"}, "NAME2"},
    {{"Vorname", "Vorname"}, "VORNAME"},
    {{"Strasse", "Strasse"}, "STRASSE"},
    {{"Plz", "Plz", false}, "PLZ"},
    {{"Ort", "Ort"}, "ORT"},
    {{"Telefon1", "Telefon1"}, "TELEFON"},
    {{"Telefon2", "Telefon2"}, "TELEFON2"},
    {{"Fax", "Fax", false}, "FAX"},
    {{"EMail", "EMail", false}, "EMAIL"},
    {{"Geburtsort", "Geburtsort"}, "GEBURTS_ORT"},
    {{"Geburtsdatum", "Geburtsdatum"}, "GEBURTS_DATUM", OverviewValue::Date},
    {{"IdKarte_Nummer", "Ident.Karte Nr."}, "IDKARTEN_NUMMER"},
    {{"IdKarte_Verfallsdatum", "Ident.Karte verfällt am"}, "IDKARTEN_VERFALLSDATUM",
     OverviewValue::Date},
    {{"IdKarte_Ausstellungsdatum", "Ident.Karte ausgestellt am"}, "IDKARTEN_AUSSTELLUNGSDATUM",
     OverviewValue::Date},
    {{"IdKarte_Gemeinde", "Ident.Karte ausgestellt in"}, "IDKARTEN_GEMEINDE"},
    {{"Pensionist", "Pensionist/in"}, "IS_PENSIONIST", OverviewValue::Pick},
    {{"Beruf", "Beruf"}, "BERUF"},
    {{"Honorar_stunde", "Honorar (Std.)", true, "money"}, "HONORAR_STUNDE", OverviewValue::Double},
    {{"Honorar_halbtag", "Honorar (Halbtag)", true, "money"}, "HONORAR_HALBTAG",
     OverviewValue::Double},
    {{"Honorar_tag", "Honorar (Tag)", true, "money"}, "HONORAR_TAG", OverviewValue::Double},
    {{"Art_anstellung", "Art der Anstellung"}, "ART_ANSTELLUNG"},
};

}  // namespace

TfmSport_BetreuerUebersicht::TfmSport_BetreuerUebersicht(QWidget* parent)
    : SportOverview(QStringLiteral("TfmSport_BetreuerUebersicht"),
                    QStringLiteral("Übersicht Sportbetreuer"), parent) {
  cbJahr = AddFilters("cbJahr", "Betreut",
                      {QStringLiteral("alle"), QStringLiteral("1 mal"),
                       QStringLiteral("öfter als 1 mal"), QStringLiteral("öfter als 2 mal"),
                       QStringLiteral("öfter als 3 mal"), QStringLiteral("öfter als 4 mal")},
                      true);
  SetColumns(kTrainerColumns);
  ShowAsCheckBoxes({"Pensionist"}, false);
  CountIn("Name1");
  FinishActions();
  FormCreate();
}

TfmSport_BetreuerUebersicht::~TfmSport_BetreuerUebersicht() = default;

void TfmSport_BetreuerUebersicht::CompleteFilter(qdl::SportOverviewFilter& filter) const {
  filter.JahrEntry = cbJahr->currentIndex();
}

QString TfmSport_BetreuerUebersicht::OverviewSql(const qdl::SportOverviewFilter& filter) const {
  return qdl::sportTrainerOverviewSql(filter);
}

QString TfmSport_BetreuerUebersicht::MailMergeKey() const {
  return QStringLiteral("Sport_betreuer.Id");
}

QVariant TfmSport_BetreuerUebersicht::PickValue(const QString& field, const QVariant& source) {
  if (field == QLatin1String("Pensionist")) return source.toInt() == 1;
  const QDate from = source.toDate();
  return from.isValid() ? QVariant(from.year()) : QVariant();
}

/*
 * Supplies the select lists for the participant and carer overviews and leaves the rest of each
 * statement to the shared event builders. The lists name their tables in full, so they only work
 * with a from clause that brings in Ferienturnus, Adresse and the matching detail table under
 * these names.
 */
#include "care/HolidayOverviewSql.h"

namespace {

// The turn and the address both have a Vkey; the alias Adresse keeps them apart and is the field
// the grid reads for the address column. Street and house number are joined into one field, so
// "Dorfweg" and "5" give "Dorfweg 5".
const char* const kParticipantColumns =
    " Select Ferienturnus_teilnehmer.Id, Ferienturnus.Vkey, Ferienturnus.Datum_von, "
    "Ferienturnus.Datum_bis, Adresse.Zusatz,  Adresse.vkey as Adresse, Adresse.Name1, "
    "Adresse.Name2, Adresse.Vorname, Adresse.Plz, Adresse.Ort, Adresse.Provinz, "
    "(Adresse.Strasse || ' '  || Adresse.Hausnummer) Strasse,  Adresse.Telefon, "
    "Adresse.Telefon2, Adresse.Fax, Adresse.Email, Adresse.Geburts_datum,  "
    "Adresse.Geburts_ort, Adresse.Cofi, Adresse.Piva, Ferienturnus_teilnehmer.Adresse_id, "
    " Ferienturnus_teilnehmer.Info, Ferienturnus_teilnehmer.Status, "
    "Ferienturnus_teilnehmer.bezahlt,  Ferienturnus_teilnehmer.personalbogen, "
    "Ferienturnus_teilnehmer.Preis_pro_tag, Ferienturnus_teilnehmer.bezahlt_datum, "
    "Ferienturnus_teilnehmer.nummer ";

// The fields read by holidayPersonColumns must stay in this list as well as in the participants'
// one.
const char* const kCarerColumns =
    " Select Ferienturnus_betreuer.Id, Ferienturnus.Vkey, Ferienturnus.Datum_von, "
    "Ferienturnus.Datum_bis,  Adresse.vkey as Adresse, Adresse.Name1, Adresse.Name2, "
    "Adresse.Vorname, Adresse.Plz, Adresse.Ort, Adresse.Provinz,  (Adresse.Strasse || ' '  "
    "|| Adresse.Hausnummer) Strasse, Adresse.Telefon, Adresse.Telefon2, Adresse.Fax, "
    "Adresse.Email, Adresse.Geburts_datum,  Adresse.Geburts_ort, Adresse.Cofi, "
    "Adresse.Piva, Ferienturnus_betreuer.tageshonorar, Adresse.IDKARTEN_NUMMER,  "
    "Adresse.IDKARTEN_AUSSTELLUNGSDATUM, Adresse.IDKARTEN_VERFALLSDATUM,  "
    "Adresse.IDKARTEN_GEMEINDE, Adresse.IS_PENSIONIST, Adresse.Beruf, "
    "Ferienturnus_betreuer.Info ";

}  // namespace

namespace qdl {

QString holidayParticipantOverviewSql(const HolidayOverviewFilter& filter) {
  return eventParticipantOverviewSql(QStringLiteral("Ferienturnus"),
                                     QString::fromLatin1(kParticipantColumns), filter);
}

QString holidayCarerOverviewSql(const HolidayOverviewFilter& filter) {
  // The detail table is passed by name here and has to be the one that qualifies the carer
  // columns.
  return eventHelperOverviewSql(QStringLiteral("Ferienturnus"),
                                QStringLiteral("Ferienturnus_betreuer"),
                                QString::fromLatin1(kCarerColumns), filter);
}

}  // namespace qdl

#include "care/HolidayOverviewSql.h"

#include "framework/sql/uSqlConditions.h"

#include <QtCore/QStringList>

namespace {

// The conditions both overviews share, in their order; the status goes between the dates and
// the address.
QStringList holidayOverviewConditions(const qdl::HolidayOverviewFilter& filter, int status) {
  return qdl::eventOverviewConditions(QStringLiteral("Ferienturnus"), filter.Turnus, filter.Von,
                                      filter.Bis, status, filter.Adresse);
}

const char* const kCarerFrom =
    " FROM Ferienturnus  inner join Ferienturnus_betreuer on "
    "Ferienturnus_betreuer.Ferienturnus_id = Ferienturnus.Id  inner join Adresse on Adresse.Id = "
    "Ferienturnus_betreuer.Adresse_id ";

}  // namespace

namespace qdl {

QString holidayParticipantOverviewSql(const HolidayOverviewFilter& filter) {
  return QStringLiteral(
             " Select Ferienturnus_teilnehmer.Id, Ferienturnus.Vkey, Ferienturnus.Datum_von, "
             "Ferienturnus.Datum_bis, Adresse.Zusatz,  Adresse.vkey as Adresse, Adresse.Name1, "
             "Adresse.Name2, Adresse.Vorname, Adresse.Plz, Adresse.Ort, Adresse.Provinz, "
             "(Adresse.Strasse || ' '  || Adresse.Hausnummer) Strasse,  Adresse.Telefon, "
             "Adresse.Telefon2, Adresse.Fax, Adresse.Email, Adresse.Geburts_datum,  "
             "Adresse.Geburts_ort, Adresse.Cofi, Adresse.Piva, Ferienturnus_teilnehmer.Adresse_id, "
             " Ferienturnus_teilnehmer.Info, Ferienturnus_teilnehmer.Status, "
             "Ferienturnus_teilnehmer.bezahlt,  Ferienturnus_teilnehmer.personalbogen, "
             "Ferienturnus_teilnehmer.Preis_pro_tag, Ferienturnus_teilnehmer.bezahlt_datum, "
             "Ferienturnus_teilnehmer.nummer  FROM Ferienturnus  inner join Ferienturnus_teilnehmer "
             "on Ferienturnus_teilnehmer.Ferienturnus_id = Ferienturnus.Id  inner join Adresse on "
             "Adresse.Id = Ferienturnus_teilnehmer.Adresse_id ") +
         qdl::whereConditions(holidayOverviewConditions(filter, filter.StatusEntry));
}

QString holidayCarerOverviewSql(const HolidayOverviewFilter& filter) {
  QStringList conditions = holidayOverviewConditions(filter, 0);
  addHelperCountCondition(conditions, QString::fromLatin1(kCarerFrom), filter.JahrEntry);
  return QStringLiteral(
             " Select Ferienturnus_betreuer.Id, Ferienturnus.Vkey, Ferienturnus.Datum_von, "
             "Ferienturnus.Datum_bis,  Adresse.vkey as Adresse, Adresse.Name1, Adresse.Name2, "
             "Adresse.Vorname, Adresse.Plz, Adresse.Ort, Adresse.Provinz,  (Adresse.Strasse || ' '  "
             "|| Adresse.Hausnummer) Strasse, Adresse.Telefon, Adresse.Telefon2, Adresse.Fax, "
             "Adresse.Email, Adresse.Geburts_datum,  Adresse.Geburts_ort, Adresse.Cofi, "
             "Adresse.Piva, Ferienturnus_betreuer.tageshonorar, Adresse.IDKARTEN_NUMMER,  "
             "Adresse.IDKARTEN_AUSSTELLUNGSDATUM, Adresse.IDKARTEN_VERFALLSDATUM,  "
             "Adresse.IDKARTEN_GEMEINDE, Adresse.IS_PENSIONIST, Adresse.Beruf, "
             "Ferienturnus_betreuer.Info ") +
         QString::fromLatin1(kCarerFrom) + qdl::whereConditions(conditions);
}

}  // namespace qdl

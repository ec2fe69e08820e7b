#include "courses/CourseOverviewSql.h"

#include "framework/sql/uSqlConditions.h"

#include <QtCore/QStringList>

namespace {

// An empty house number leaves the street as it is (a NULL in "||" would empty it).
const char* const kAddressColumns =
    " Adresse.vkey as Adresse, Adresse.Name1, Adresse.Name2, Adresse.Vorname, "
    "trim(coalesce(Adresse.Strasse, '') || ' ' || coalesce(Adresse.Hausnummer, '')) Strasse, "
    " Adresse.Plz, Adresse.Ort, Adresse.Provinz, Adresse.Telefon, Adresse.Telefon2, Adresse.Fax, "
    " Adresse.Email, Adresse.Url, Adresse.Geburts_datum, Adresse.Geburts_ort, Adresse.Cofi, "
    "Adresse.Piva, "
    " Adresse.Perspektive, Adresse.Ehrengast, Adresse.Beruf, Adresse.Versicherung_verrechnet, "
    " Adresse.Freiberufler, Adresse.Behinderung, Adresse.Entmuendigung, "
    "Adresse.Versicherungspraemie ";

const char* const kCourseColumns =
    " Select  Kurs.Id as Kurs_id, %1.id, Kurs.Vkey as Kurs, Kursart.Vkey as Kursart, "
    "Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kurs.Uhrzeit_von, Kurs.Uhrzeit_bis, "
    "Kurs.Einheiten, Kurs.Preis_pro_einheit, ";

QString courseFrom(const char* people) {
  return QStringLiteral(
             " FROM Kurs  inner join Kursart on Kursart.Id = Kurs.Kursart_id  inner join %1 on "
             "%1.Kurs_id = kurs.id  inner join Adresse on Adresse.id = %1.Adresse_id ")
      .arg(QString::fromLatin1(people));
}

const char* const kSportAddressColumns =
    " Adresse.vkey as Adresse, Adresse.Name1, Adresse.Name2, Adresse.Vorname, Adresse.Plz, "
    "Adresse.Ort, Adresse.Provinz, "
    "trim(coalesce(Adresse.Strasse, '') || ' ' || coalesce(Adresse.Hausnummer, '')) Strasse, "
    " Adresse.Telefon, Adresse.Telefon2, Adresse.Fax, Adresse.Email, Adresse.Geburts_datum, "
    " Adresse.Geburts_ort, Adresse.Cofi, Adresse.Piva, ";

// The select list of a sports overview: the row of `people`, the event, the address, `own`.
QString sportColumns(const char* people, const char* own) {
  return QStringLiteral(" Select %1.Id, Sport.Vkey, Sport.Datum_von, Sport.Datum_bis, ")
             .arg(QString::fromLatin1(people)) +
         QString::fromLatin1(kSportAddressColumns) + QString::fromLatin1(own);
}

}  // namespace

namespace qdl {

QString courseOverviewWhere(const CourseOverviewFilter& filter) {
  QStringList conditions;
  if (filter.Kurs > 0)
    conditions << BuildSqlConditionInt(QStringLiteral("Kurs.Vkey"), QStringLiteral("="),
                                       filter.Kurs);
  if (!filter.Adresse.isEmpty())
    conditions << likeCondition(QStringLiteral("Adresse.vkey"), filter.Adresse);
  addDayRangeConditions(conditions, QStringLiteral("Kurs.Beginn"), filter.Von, filter.Bis);
  if (!filter.Seminarort.isEmpty())
    conditions << likeCondition(QStringLiteral("Kurs.Seminarort"), filter.Seminarort);
  if (!filter.Kursart.isEmpty())
    conditions << likeCondition(QStringLiteral("Kursart.Vkey"), filter.Kursart);
  return whereConditions(conditions);
}

QString courseHelperOverviewSql(const QString& where) {
  return QString::fromLatin1(kCourseColumns).arg(QStringLiteral("Kurs_betreuer")) +
         QStringLiteral(
             " Kurs_betreuer.Preis_pro_einheit as Preis_pro_einheit_betreuer, "
             "Kurs_betreuer.Funktion_id, ") +
         QString::fromLatin1(kAddressColumns) + courseFrom("Kurs_betreuer") + where;
}

QString courseParticipantOverviewSql(const QString& where) {
  return QString::fromLatin1(kCourseColumns).arg(QStringLiteral("Kurs_teilnehmer")) +
         QString::fromLatin1(kAddressColumns) + courseFrom("Kurs_teilnehmer") + where;
}

QString sportAthleteOverviewSql(const SportOverviewFilter& filter) {
  return eventParticipantOverviewSql(
      QStringLiteral("Sport"),
      sportColumns("Sport_teilnehmer",
                   " Sport_teilnehmer.Adresse_id, Sport_teilnehmer.Nummer, Sport_teilnehmer.Datum, "
                   "Sport_teilnehmer.Betrag, Sport_teilnehmer.Is_bezahlt,  "
                   "Sport_teilnehmer.Bezahlt_am, Sport_teilnehmer.Status, "
                   "Sport_teilnehmer.Is_anmeldeformular, Sport_teilnehmer.Is_aerztlicheszeugnis, "
                   "Sport_teilnehmer.Info, SPORT_TEILNEHMER.ANZAHL_BEGLEITPERSONEN "),
      filter);
}

QString sportTrainerOverviewSql(const SportOverviewFilter& filter) {
  return eventHelperOverviewSql(
      QStringLiteral("Sport"), QStringLiteral("Sport_betreuer"),
      sportColumns("Sport_betreuer",
                   " Adresse.IDKARTEN_NUMMER,  Adresse.IDKARTEN_AUSSTELLUNGSDATUM, "
                   "Adresse.IDKARTEN_VERFALLSDATUM,  Adresse.IDKARTEN_GEMEINDE, "
                   "Adresse.IS_PENSIONIST, Adresse.Beruf,  Sport_betreuer.Nummer, "
                   "Sport_betreuer.Honorar_stunde, Sport_betreuer.Honorar_halbtag, "
                   "Sport_betreuer.Honorar_tag, Sport_betreuer.Art_anstellung "),
      filter);
}

QString sportStatusText(int status) {
  switch (status) {
    case 1:
      return QStringLiteral("definitv");
    case 2:
      return QStringLiteral("wartet");
    case 3:
      return QStringLiteral("storniert");
    default:
      return QStringLiteral("angemeldet");
  }
}

}  // namespace qdl

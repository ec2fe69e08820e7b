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

const char* const kTrainerJoins =
    " FROM Sport  inner join Sport_betreuer on Sport_betreuer.Sport_id = Sport.Id "
    " inner join Adresse on Adresse.Id = Sport_betreuer.Adresse_id ";

QStringList sportConditions(const qdl::SportOverviewFilter& filter, int status) {
  return qdl::eventOverviewConditions(QStringLiteral("Sport"), filter.Sport, filter.Von, filter.Bis,
                                      status, filter.Adresse);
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
  return QStringLiteral(" Select Sport_teilnehmer.Id, Sport.Vkey, Sport.Datum_von, "
                        "Sport.Datum_bis, ") +
         QString::fromLatin1(kSportAddressColumns) +
         QStringLiteral(
             " Sport_teilnehmer.Adresse_id, Sport_teilnehmer.Nummer, Sport_teilnehmer.Datum, "
             "Sport_teilnehmer.Betrag, Sport_teilnehmer.Is_bezahlt,  Sport_teilnehmer.Bezahlt_am, "
             "Sport_teilnehmer.Status, Sport_teilnehmer.Is_anmeldeformular, "
             "Sport_teilnehmer.Is_aerztlicheszeugnis, Sport_teilnehmer.Info, "
             "SPORT_TEILNEHMER.ANZAHL_BEGLEITPERSONEN FROM Sport  inner join Sport_teilnehmer on "
             "Sport_teilnehmer.Sport_id = Sport.Id  inner join Adresse on Adresse.Id = "
             "Sport_teilnehmer.Adresse_id ") +
         qdl::whereConditions(sportConditions(filter, filter.StatusEntry));
}

QString sportTrainerOverviewSql(const SportOverviewFilter& filter) {
  QStringList conditions = sportConditions(filter, 0);
  addHelperCountCondition(conditions, QString::fromLatin1(kTrainerJoins), filter.JahrEntry);
  return QStringLiteral(
             " Select Sport_betreuer.Id, Sport.Vkey, Sport.Datum_von, "
             "Sport.Datum_bis, ") +
         QString::fromLatin1(kSportAddressColumns) +
         QStringLiteral(
             " Adresse.IDKARTEN_NUMMER,  Adresse.IDKARTEN_AUSSTELLUNGSDATUM, "
             "Adresse.IDKARTEN_VERFALLSDATUM,  Adresse.IDKARTEN_GEMEINDE, Adresse.IS_PENSIONIST, "
             "Adresse.Beruf,  Sport_betreuer.Nummer, Sport_betreuer.Honorar_stunde, "
             "Sport_betreuer.Honorar_halbtag, Sport_betreuer.Honorar_tag, "
             "Sport_betreuer.Art_anstellung ") +
         QString::fromLatin1(kTrainerJoins) + qdl::whereConditions(conditions);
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

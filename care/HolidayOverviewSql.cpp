#include "care/HolidayOverviewSql.h"

#include "framework/sql/uSqlConditions.h"

#include <QtCore/QStringList>

namespace {

QDateTime holidayOverviewDay(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

// The conditions both overviews share, in their order; the status goes between the dates and
// the address.
QStringList holidayOverviewConditions(const qdl::HolidayOverviewFilter& filter, int status) {
  QStringList conditions;
  if (!filter.Turnus.isEmpty())
    conditions << BuildSqlCondition(QStringLiteral("Ferienturnus.Vkey"), QStringLiteral("like"),
                                    filter.Turnus, false, false);
  if (filter.Von.isValid())
    conditions << BuildSqlConditionDate(QStringLiteral("Ferienturnus.datum_von"),
                                        QStringLiteral(">="), holidayOverviewDay(filter.Von),
                                        false);
  if (filter.Bis.isValid())
    conditions << BuildSqlConditionDate(QStringLiteral("Ferienturnus.datum_von"),
                                        QStringLiteral("<="), holidayOverviewDay(filter.Bis),
                                        false);
  if (status > 0)
    conditions << BuildSqlConditionInt(QStringLiteral("Ferienturnus_teilnehmer.Status"),
                                       QStringLiteral("="), status - 1);
  if (!filter.Adresse.isEmpty())
    conditions << BuildSqlCondition(QStringLiteral("Adresse.vkey"), QStringLiteral("like"),
                                    filter.Adresse, false, false);
  return conditions;
}

QString holidayWhere(const QStringList& conditions) {
  QString text;
  for (qsizetype i = 0; i < conditions.size(); ++i)
    text += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + conditions[i];
  return text;
}

const char* const kCarerJoins =
    " inner join Ferienturnus_betreuer on Ferienturnus_betreuer.Ferienturnus_id = "
    "Ferienturnus.Id  inner join Adresse on Adresse.Id = Ferienturnus_betreuer.Adresse_id ";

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
         holidayWhere(holidayOverviewConditions(filter, filter.StatusEntry));
}

QString holidayCarerOverviewSql(const HolidayOverviewFilter& filter) {
  QStringList conditions = holidayOverviewConditions(filter, 0);
  if (filter.JahrEntry > 0) {
    // The inner query's own tables hide the outer ones of the same names.
    const QString having =
        filter.JahrEntry == 1
            ? QStringLiteral(" having count(adresse.id) = 1")
            : QStringLiteral(" having count(adresse.id) > %1").arg(filter.JahrEntry - 1);
    const QString often = QStringLiteral(" Select adresse.id FROM Ferienturnus ") +
                          QString::fromLatin1(kCarerJoins) + holidayWhere(conditions) +
                          QStringLiteral(" group by adresse.id ") + having;
    conditions << QStringLiteral("adresse.id in (") + often + u')';
  }
  return QStringLiteral(
             " Select Ferienturnus_betreuer.Id, Ferienturnus.Vkey, Ferienturnus.Datum_von, "
             "Ferienturnus.Datum_bis,  Adresse.vkey as Adresse, Adresse.Name1, Adresse.Name2, "
             "Adresse.Vorname, Adresse.Plz, Adresse.Ort, Adresse.Provinz,  (Adresse.Strasse || ' '  "
             "|| Adresse.Hausnummer) Strasse, Adresse.Telefon, Adresse.Telefon2, Adresse.Fax, "
             "Adresse.Email, Adresse.Geburts_datum,  Adresse.Geburts_ort, Adresse.Cofi, "
             "Adresse.Piva, Ferienturnus_betreuer.tageshonorar, Adresse.IDKARTEN_NUMMER,  "
             "Adresse.IDKARTEN_AUSSTELLUNGSDATUM, Adresse.IDKARTEN_VERFALLSDATUM,  "
             "Adresse.IDKARTEN_GEMEINDE, Adresse.IS_PENSIONIST, Adresse.Beruf, "
             "Ferienturnus_betreuer.Info  FROM Ferienturnus ") +
         QString::fromLatin1(kCarerJoins) + holidayWhere(conditions);
}

}  // namespace qdl

/*
 * Fills a test database that holds the address, care and courses tables together. Each helper that
 * adds a single row draws an ID, inserts the row and returns the ID, which the caller passes on as
 * the foreign key of the next row: address and course, then participant, then attendance. Rows
 * with optional texts or dates go through prepared statements, where a missing value can be bound
 * as null; those made of numbers and short keys are mostly built as text. Columns that a helper
 * does not name are left to the table.
 */
#include "tests/courses/CourseOverviewsDatabase.h"

#include "addresses/AddressesService.h"
#include "care/CareService.h"
#include "courses/CoursesService.h"
#include "framework/data/uSchemaRegistry.h"

namespace coursestest {

namespace {

// Handed to the AreaDatabase constructor, which builds the tables from it. An area whose tables a
// new helper writes to has to be registered here as well.
void registerOverviewTables(TSchemaRegistry& registry) {
  qdl::registerAddressesSchema(registry);
  qdl::registerCareSchema(registry);
  qdl::registerCoursesSchema(registry);
}

// Keeps null and empty apart: a null pointer gives an empty QVariant, while "" gives an empty
// string. A Person without Vorname is therefore stored with an empty first name, but one without
// Strasse with none at all.
QVariant textOrNull(const char* text) {
  return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// A default-constructed QDate is invalid, so leaving out an end date in a call ends up here as
// null.
QVariant dateOrNull(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

}  // namespace

OverviewsDatabase::OverviewsDatabase()
    : AreaDatabase(QStringLiteral("courseoverviews"), registerOverviewTables) {}

// Only the fields given in `person` vary. Binding them as parameters lets the optional ones go in
// as null, which a quoted marker in the SQL text could not express.
int OverviewsDatabase::addAddress(const Person& person) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, STRASSE, HAUSNUMMER, TELEFON2) values "
      "(:ID, 0, :VKEY, :NAME1, :VORNAME, :STRASSE, :HAUSNUMMER, :TELEFON2)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), textOrNull(person.VKey));
  insert->setParam(QStringLiteral("NAME1"), textOrNull(person.Name1));
  insert->setParam(QStringLiteral("VORNAME"), textOrNull(person.Vorname));
  insert->setParam(QStringLiteral("STRASSE"), textOrNull(person.Strasse));
  insert->setParam(QStringLiteral("HAUSNUMMER"), textOrNull(person.Hausnummer));
  insert->setParam(QStringLiteral("TELEFON2"), textOrNull(person.Telefon2));
  insert->execute();
  return id;
}

// The fixed values describe an active type of 10 units; only the key distinguishes one type from
// another.
int OverviewsDatabase::addCourseType(const QString& vkey) {
  const int id = nextID();
  execute(QStringLiteral("insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, "
                         "STUNDENFAKTOR, IS_SET_VERSICH_VERR, IS_INAKTIV) values "
                         "(%1, 0, '%2', 0, 10, 0, 0, 0, 0)")
              .arg(id)
              .arg(vkey));
  return id;
}

// PFERDEWART is fixed at 0, so roles added here are never horse-keepers.
int OverviewsDatabase::addRole(const QString& vkey) {
  const int id = nextID();
  execute(QStringLiteral("insert into FUNKTION (ID, RVS, VKEY, PFERDEWART) values (%1, 0, '%2', 0)")
              .arg(id)
              .arg(vkey));
  return id;
}

// Units (10) and unit price (12.5) are the same for each course, so expected sums can be worked
// out from them: 10 units at 12.5 make 125. The key is a number here, unlike the text keys of the
// other helpers.
int OverviewsDatabase::addCourse(const Course& course) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE, UHRZEIT_VON, "
      "UHRZEIT_BIS, EINHEITEN, PREIS_PRO_EINHEIT) values (:ID, 0, :VKEY, :KURSART_ID, "
      ":SEMINARORT, :BEGINN, :ENDE, :VON, :BIS, 10, 12.5)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), course.VKey);
  // 0 or less means a course without a type and is stored as null, not as a reference to a row 0.
  insert->setParam(QStringLiteral("KURSART_ID"),
                   course.Kursart > 0 ? QVariant(course.Kursart) : QVariant());
  insert->setParam(QStringLiteral("SEMINARORT"), textOrNull(course.Seminarort));
  insert->setParam(QStringLiteral("BEGINN"), dateOrNull(course.Beginn));
  insert->setParam(QStringLiteral("ENDE"), dateOrNull(course.Ende));
  // Minutes since midnight, bound as they are: the default 0 is written as 0, not as null.
  insert->setParam(QStringLiteral("VON"), course.UhrzeitVon);
  insert->setParam(QStringLiteral("BIS"), course.UhrzeitBis);
  insert->execute();
  return id;
}

// Returns the ID of the participant row. addAttendance needs this one, not the address ID, since
// one address can take part in several courses.
int OverviewsDatabase::addParticipant(int course, int address) {
  const int id = nextID();
  execute(QStringLiteral("insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
                         "(%1, 0, %2, %3)")
              .arg(id)
              .arg(course)
              .arg(address));
  return id;
}

// A role of 0 writes null, giving a helper without a role. The price is formatted with a decimal
// point whatever the locale, so 12.5 stays valid SQL.
int OverviewsDatabase::addHelper(int course, int address, int role, double price) {
  const int id = nextID();
  execute(QStringLiteral("insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, FUNKTION_ID, "
                         "PREIS_PRO_EINHEIT) values (%1, 0, %2, %3, %4, %5)")
              .arg(id)
              .arg(course)
              .arg(address)
              .arg(role > 0 ? QString::number(role) : QStringLiteral("null"))
              .arg(price));
  return id;
}

// `participant` is the row ID from addParticipant. The day is bound without dateOrNull, so callers
// give a valid one; 540 to 630 would be 09:00 to 10:30.
int OverviewsDatabase::addAttendance(int participant, QDate day, int von, int bis) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, KURS_TEILNEHMER_ID, DATUM, UHRZEIT_VON, "
      "UHRZEIT_BIS) values (:ID, 0, :TN, :DATUM, :VON, :BIS)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("TN"), participant);
  insert->setParam(QStringLiteral("DATUM"), day);
  insert->setParam(QStringLiteral("VON"), von);
  insert->setParam(QStringLiteral("BIS"), bis);
  insert->execute();
  return id;
}

// Without `to` the turn has a null end date, which lets a test cover a turn with an open end.
int OverviewsDatabase::addTurn(const QString& vkey, QDate from, QDate to) {
  const int id = nextID();
  auto insert = connection().prepare(
      QStringLiteral("insert into FERIENTURNUS (ID, RVS, VKEY, DATUM_VON, DATUM_BIS) values "
                     "(:ID, 0, :VKEY, :VON, :BIS)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("VON"), dateOrNull(from));
  insert->setParam(QStringLiteral("BIS"), dateOrNull(to));
  insert->execute();
  return id;
}

// `turn` is an ID from addTurn and `address` one from addAddress; carers are kept in a table of
// their own, filled by addTurnCarer.
int OverviewsDatabase::addTurnParticipant(int turn, int address) {
  const int id = nextID();
  execute(QStringLiteral("insert into FERIENTURNUS_TEILNEHMER (ID, RVS, FERIENTURNUS_ID, "
                         "ADRESSE_ID) values (%1, 0, %2, %3)")
              .arg(id)
              .arg(turn)
              .arg(address));
  return id;
}

int OverviewsDatabase::addTurnCarer(int turn, int address) {
  const int id = nextID();
  execute(QStringLiteral("insert into FERIENTURNUS_BETREUER (ID, RVS, FERIENTURNUS_ID, "
                         "ADRESSE_ID) values (%1, 0, %2, %3)")
              .arg(id)
              .arg(turn)
              .arg(address));
  return id;
}

// The marker :ID stands twice in the statement and is set once, so the case's key equals its ID.
// Keys thus stay distinct without the caller having to name one.
int OverviewsDatabase::addCareCase(int client, const QString& beeintraechtigung,
                                   const QString& unterstuetzung) {
  const int id = nextID();
  auto insert = connection().prepare(
      QStringLiteral("insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, "
                     "BEEINTRAECHTIGUNG, UNTERSTUETZUNG) values (:ID, 0, :ID, :CLIENT, :B, :U)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("CLIENT"), client);
  insert->setParam(QStringLiteral("B"), beeintraechtigung);
  insert->setParam(QStringLiteral("U"), unterstuetzung);
  insert->execute();
  return id;
}

int OverviewsDatabase::addActivityType(const QString& vkey) {
  const int id = nextID();
  execute(QStringLiteral("insert into TAETIGKEIT (ID, RVS, VKEY) values (%1, 0, '%2')")
              .arg(id)
              .arg(vkey));
  return id;
}

// Ties three earlier rows together: the case from addCareCase, the worker's address and the type
// from addActivityType. The start is bound as given, so it should be a valid date.
int OverviewsDatabase::addCareActivity(int careCase, int worker, int type, QDate beginn) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into BETREUUNG_TAETIGKEIT (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, "
      "TAETIGKEIT_ID, BEGINN) values (:ID, 0, :CASE, :WORKER, :TYPE, :BEGINN)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("CASE"), careCase);
  insert->setParam(QStringLiteral("WORKER"), worker);
  insert->setParam(QStringLiteral("TYPE"), type);
  insert->setParam(QStringLiteral("BEGINN"), beginn);
  insert->execute();
  return id;
}

// Written directly to the table, without athletes or trainers; those follow through addAthlete and
// addTrainer with the ID returned here.
int OverviewsDatabase::addSport(const QString& vkey, QDate from, QDate to) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into SPORT (ID, RVS, VKEY, DATUM_VON, DATUM_BIS) values (:ID, 0, :VKEY, :VON, :BIS)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("VON"), dateOrNull(from));
  insert->setParam(QStringLiteral("BIS"), dateOrNull(to));
  insert->execute();
  return id;
}

// `status` is stored as the bare number; the default 0 is also what addAthletes gives its rows.
int OverviewsDatabase::addAthlete(int sport, int address, int status) {
  const int id = nextID();
  execute(QStringLiteral("insert into SPORT_TEILNEHMER (ID, RVS, SPORT_ID, ADRESSE_ID, STATUS) "
                         "values (%1, 0, %2, %3, %4)")
              .arg(id)
              .arg(sport)
              .arg(address)
              .arg(status));
  return id;
}

// For tests that need a large number of rows without a round trip for each. The block counts i
// from 0 to count - 1, so a count of 3 writes the IDs 50000000, 50000001 and 50000002, and a count
// of 0 writes nothing. The numbering starts over with each call, so use it once per database. No
// IDs are returned.
void OverviewsDatabase::addAthletes(int sport, int address, int count) {
  // Keys far above the generator's, all in one statement.
  execute(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                         "insert into SPORT_TEILNEHMER (ID, RVS, SPORT_ID, ADRESSE_ID, STATUS) "
                         "values (50000000 + :i, 0, %2, %3, 0); i = i + 1; end end")
              .arg(count)
              .arg(sport)
              .arg(address));
}

// Trainers have no status column here, and the fees are left unset.
int OverviewsDatabase::addTrainer(int sport, int address) {
  const int id = nextID();
  execute(QStringLiteral("insert into SPORT_BETREUER (ID, RVS, SPORT_ID, ADRESSE_ID) values "
                         "(%1, 0, %2, %3)")
              .arg(id)
              .arg(sport)
              .arg(address));
  return id;
}

// Both `address` and `driver` are address IDs. Key and running number are taken from the row's own
// ID, through the one :ID parameter that appears three times.
int OverviewsDatabase::addEscort(const QString& linie, int address, int driver, QDate from,
                                 QDate to) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into BEGLEITDIENST (ID, RVS, VKEY, LINIE, ADRESSE_ID, ADRESSE_ID_FAHRER, DATUM_VON, "
      "DATUM_BIS, JAHR, NUMMER) values (:ID, 0, :ID, :LINIE, :ADRESSE, :FAHRER, :VON, :BIS, "
      ":JAHR, :ID)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("LINIE"), linie);
  insert->setParam(QStringLiteral("ADRESSE"), address);
  insert->setParam(QStringLiteral("FAHRER"), driver);
  insert->setParam(QStringLiteral("VON"), dateOrNull(from));
  insert->setParam(QStringLiteral("BIS"), dateOrNull(to));
  // The year follows from the start date, so the two cannot disagree: a start on 2026-03-01 gives
  // 2026. `from` should be valid, as an invalid QDate has the year 0.
  insert->setParam(QStringLiteral("JAHR"), from.year());
  insert->execute();
  return id;
}

}  // namespace coursestest

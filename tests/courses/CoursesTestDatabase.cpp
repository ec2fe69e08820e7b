/*
 * Sets up the tables for the courses tests and inserts the basic rows that courses refer to. One
 * registration function feeds both the test database and the schema script, so the two describe
 * the same tables. The helpers return the new row's ID for use as a foreign key in later inserts.
 */
#include "tests/courses/CoursesTestDatabase.h"

#include "addresses/AddressesService.h"
#include "courses/CoursesService.h"
#include "framework/data/uSchemaRegistry.h"

namespace coursestest {

namespace {

// A table added to only one of the two users below would make them drift apart; extend the list
// here instead.
void registerCoursesTables(TSchemaRegistry& registry) {
  qdl::registerAddressesSchema(registry);
  qdl::registerCoursesSchema(registry);
}

}  // namespace

QString coursesSchemaScript() { return testsupport::areaSchemaScript(registerCoursesTables); }

CoursesDatabase::CoursesDatabase()
    : AreaDatabase(QStringLiteral("courses"), registerCoursesTables) {}

// Fills key and name alone; AttendanceData::addPerson calls this and then updates first name and
// place.
int CoursesDatabase::addAddress(const QString& vkey, const QString& name1) {
  const int id = nextID();
  auto insert = connection().prepare(
      QStringLiteral("insert into ADRESSE (ID, RVS, VKEY, NAME1) values (:ID, 0, :VKEY, :NAME1)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("NAME1"), name1);
  insert->execute();
  return id;
}

// The flag is turned into 1 or 0 for the SQL text; the other settings are fixed.
int CoursesDatabase::addCourseType(const QString& vkey, bool inaktiv) {
  const int id = nextID();
  execute(QStringLiteral("insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, "
                         "STUNDENFAKTOR, IS_SET_VERSICH_VERR, IS_INAKTIV) values "
                         "(%1, 0, '%2', 0, 10, 0, 0, 0, %3)")
              .arg(id)
              .arg(vkey)
              .arg(inaktiv ? 1 : 0));
  return id;
}

int CoursesDatabase::addCentre(const QString& vkey) {
  const int id = nextID();
  execute(
      QStringLiteral("insert into ZENTRUM (ID, RVS, VKEY) values (%1, 0, '%2')").arg(id).arg(vkey));
  return id;
}

// Writes an ordinary role; a horse-keeper comes from AttendanceData::addRole.
int CoursesDatabase::addRole(const QString& vkey) {
  const int id = nextID();
  execute(QStringLiteral("insert into FUNKTION (ID, RVS, VKEY, PFERDEWART) values (%1, 0, '%2', 0)")
              .arg(id)
              .arg(vkey));
  return id;
}

}  // namespace coursestest

/*
 * Inserts the rows the attendance tests start from, with IDs drawn from the database's generator.
 * A course comes first, because addAttendance takes the participant and helper row IDs that
 * addCourse returns, not address IDs. Persons and roles must exist before the course that names
 * them. The inserts go straight to the tables, so the code under test finds the rows as if they
 * had been saved earlier.
 */
#include "tests/courses/AttendanceFixture.h"

namespace coursestest {

AttendanceCourse AttendanceData::addCourse(int number, const std::vector<int>& participants,
                                           const std::vector<std::pair<int, int>>& helpers) {
  AttendanceCourse course;
  // The type of the course is left unset; a test that needs one updates KURSART_ID itself.
  course.kurs = db_.nextID();
  course.kursNummer = number;
  // Times are minutes since midnight: 540 is 09:00 and 600 is 10:00.
  db_.execute(QStringLiteral("insert into KURS (ID, RVS, VKEY, SEMINARORT, BEGINN, ENDE, "
                             "UHRZEIT_VON, UHRZEIT_BIS) values (%1, 0, %2, 'Reithalle', "
                             "'2026-03-01', '2026-06-30', 540, 600)")
                  .arg(course.kurs)
                  .arg(number));
  for (const int address : participants) {
    const int id = db_.nextID();
    db_.execute(QStringLiteral("insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
                               "(%1, 0, %2, %3)")
                    .arg(id)
                    .arg(course.kurs)
                    .arg(address));
    course.teilnehmer.push_back(id);
  }
  for (const auto& [address, role] : helpers) {
    const int id = db_.nextID();
    db_.execute(QStringLiteral("insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, "
                               "FUNKTION_ID, KILOMETER, IS_KM_HINFAHRT, IS_KM_RUECKFAHRT) values "
                               "(%1, 0, %2, %3, %4, 12.5, 1, 1)")
                    .arg(id)
                    .arg(course.kurs)
                    .arg(address)
                    .arg(role));
    course.betreuer.push_back(id);
  }
  return course;
}

int AttendanceData::addAttendance(int teilnehmer, const QDate& datum, int von, int bis,
                                  const std::vector<int>& betreuer, int abgerechnet,
                                  const QString& info) {
  const int id = db_.nextID();
  db_.execute(QStringLiteral("insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, VKEY, "
                             "KURS_TEILNEHMER_ID, DATUM, UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN, "
                             "ABGERECHNET_TN_DATUM) values (%1, 0, '%2', %3, '%4', %5, %6, %7, %8)")
                  .arg(id)
                  .arg(info)
                  .arg(teilnehmer)
                  .arg(datum.toString(Qt::ISODate))
                  .arg(von)
                  .arg(bis)
                  .arg(abgerechnet)
                  .arg(abgerechnet ? QStringLiteral("'2026-04-30'") : QStringLiteral("null")));
  // These rows carry 8 km and the outward trip alone, unlike the 12.5 km and both trips of
  // addCourse, so a test can tell an attendance's own values from the course's.
  for (const int helper : betreuer) {
    db_.execute(QStringLiteral("insert into KURS_BETREUER_ANWESEND (ID, RVS, KURS_BETREUER_ID, "
                               "KURS_TEILNEHMER_ANWESEND_ID, ABGERECHNET, IS_KM_HINFAHRT, "
                               "IS_KM_RUECKFAHRT, KILOMETER) values (%1, 0, %2, %3, 0, 1, 0, 8)")
                    .arg(db_.nextID())
                    .arg(helper)
                    .arg(id));
  }
  return id;
}

int AttendanceData::addRole(const QString& vkey, bool pferdewart) {
  const int id = db_.nextID();
  db_.execute(QStringLiteral("insert into FUNKTION (ID, RVS, VKEY, PFERDEWART) values "
                             "(%1, 0, '%2', %3)")
                  .arg(id)
                  .arg(vkey)
                  .arg(pferdewart ? 1 : 0));
  return id;
}

int AttendanceData::addPerson(const QString& vkey, const QString& name1, const QString& vorname,
                              const QString& ort) {
  const int id = db_.addAddress(vkey, name1);
  // addAddress fills only key and name, so the rest follows as an update. The two-string arg
  // replaces %1 and %2 in one pass, and the ID then takes %3.
  db_.execute(QStringLiteral("update ADRESSE set VORNAME = '%1', ORT = '%2' where ID = %3")
                  .arg(vorname, ort)
                  .arg(id));
  return id;
}

}  // namespace coursestest

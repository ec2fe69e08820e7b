#pragma once
// A course with participants and helpers put in by SQL, for the attendance cases: the
// attendance records, the entry dialog and the attendance windows.

#include "tests/courses/CoursesTestDatabase.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <vector>

namespace coursestest {

struct AttendanceCourse {
  int kurs = 0;
  int kursNummer = 0;
  // Kurs_Teilnehmer and Kurs_Betreuer rows, in the order they were added.
  std::vector<int> teilnehmer;
  std::vector<int> betreuer;
};

class AttendanceData {
 public:
  explicit AttendanceData(CoursesDatabase& db) : db_(db) {}

  // A course of the given number with one participant row per address and one helper row per
  // (address, role) pair; the helpers drive 12.5 km, both trips counting.
  AttendanceCourse addCourse(int number, const std::vector<int>& participants,
                             const std::vector<std::pair<int, int>>& helpers);
  // An attendance of a participant row with its helper rows; returns its ID.
  int addAttendance(int teilnehmer, const QDate& datum, int von, int bis,
                    const std::vector<int>& betreuer = {}, int abgerechnet = 0,
                    const QString& info = {});
  // A role, horse-keeper when `pferdewart`.
  int addRole(const QString& vkey, bool pferdewart = false);
  // An address with a first name and place as well.
  int addPerson(const QString& vkey, const QString& name1, const QString& vorname,
                const QString& ort = {});

 private:
  CoursesDatabase& db_;
};

}  // namespace coursestest

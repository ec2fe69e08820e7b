#pragma once
// A database with the framework's, the address area's and the courses area's tables in their
// final form (built once per test process and copied for each case), the record classes pointed
// at it, and helpers that put rows into it by SQL.

#include "tests/support/AreaDatabase.h"

#include <QtCore/QString>

namespace coursestest {

// The tables the courses area reads, as a script of statements separated by ";" (also for a
// database on the test server).
QString coursesSchemaScript();

class CoursesDatabase : public testsupport::AreaDatabase {
 public:
  CoursesDatabase();
  // An address with its key and name; returns its ID.
  int addAddress(const QString& vkey, const QString& name1);
  // A course type, active unless `inaktiv`; returns its ID.
  int addCourseType(const QString& vkey, bool inaktiv = false);
  int addCentre(const QString& vkey);
  int addRole(const QString& vkey);
};

using testsupport::queryRows;

}  // namespace coursestest

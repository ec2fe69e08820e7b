#pragma once
// A database with the framework's, the address area's and the membership area's tables in their
// final form (built once per test process and copied for each case), the record classes pointed
// at it, and helpers that put rows into it by SQL.

#include "tests/support/AreaDatabase.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace memberstest {

// The tables of the program's structure that the membership area reads, as a script of
// statements separated by ";" (also for a database on the test server).
QString membersSchemaScript();

class MembersDatabase : public testsupport::AreaDatabase {
 public:
  MembersDatabase();

  // A language with its document language code; returns its ID.
  int addLanguage(const QString& vkey, int dokumentsprache);
  // An address; languageID 0 leaves it without language.
  int addAddress(const QString& vkey, const QString& name1, const QString& vorname, int languageID,
                 const QString& anrede = {}, const QString& briefanrede = {});
  int addDistrict(const QString& vkey);
};

using testsupport::queryRows;

}  // namespace memberstest

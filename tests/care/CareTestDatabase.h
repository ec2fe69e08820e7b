#pragma once
// A database with the framework's, the address area's and the care area's
// tables in their final form (built once per test process and copied for each case), the record
// classes pointed at it, and helpers that put rows into it by SQL.

#include "tests/support/AreaDatabase.h"

namespace caretest {

// The tables the care area reads, as a script of statements separated by ";".
QString careSchemaScript();

class CareDatabase : public testsupport::AreaDatabase {
 public:
  CareDatabase();
  // An address with its key and names; returns its ID.
  int addAddress(const QString& vkey, const QString& name1, const QString& vorname = {});
};

using testsupport::queryRows;

}  // namespace caretest

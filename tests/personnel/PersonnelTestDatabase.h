#pragma once
// A database with the framework's, the address area's and the personnel area's tables in their
// final form (built once per test process and copied for each case), the record classes pointed
// at it, and helpers that put rows into it by SQL.

#include "tests/support/AreaDatabase.h"

namespace personneltest {

class PersonnelDatabase : public testsupport::AreaDatabase {
 public:
  PersonnelDatabase();
  // An address with its key and names; returns its ID.
  int addAddress(const QString& vkey, const QString& name1, const QString& vorname = {});
  // A catalogue entry ("Notizart", "Vertragsart", ...) with its first description; returns its
  // ID.
  int addCatalogueEntry(const QString& table, const QString& vkey, const QString& description = {});
};

}  // namespace personneltest

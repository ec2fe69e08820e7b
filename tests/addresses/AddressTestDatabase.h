#pragma once
// A database with the address area's tables in their final form, built once per test process and
// copied for each case, and the record classes pointed at it. The countries and the property
// catalogue stand in where their units are not registered with the area.

#include "platform/sql/SqlConnection.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QString>

#include <memory>

namespace addresstest {

class AddressDatabase {
 public:
  AddressDatabase();
  ~AddressDatabase();

  db::Connection& connection() { return *connection_; }
  const testsupport::TestDatabase& database() const { return database_; }
  void execute(const QString& sql) const { database_.execute(sql); }
  // Every row of the query, its columns joined by "|" (NULL as "null").
  QStringList rows(const QString& sql);
  // The first column of the first row, null when none.
  QVariant value(const QString& sql);
  // A property of the catalogue, with its key.
  int addProperty(const QString& vkey);

 private:
  testsupport::TestDatabase database_;
  std::unique_ptr<db::Connection> connection_;
};

}  // namespace addresstest

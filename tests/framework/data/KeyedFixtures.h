#pragma once
// A small keyed master table with two detail tables and a lookup table, on a fresh embedded
// database, for the tests of keyed records, detail lists, snapshots and caches.

#include "framework/data/uBaseVKey.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace keyedtest {

// Lookup table: professions.
class TKBeruf : public TBaseVKey {
  QDL_RECORD_CLASS(TKBeruf)
 public:
  using TBaseVKey::TBaseVKey;
  QString Bezeichnung;

 protected:
  const qdl::ColumnList& Columns() const override;
};

// Master table: persons with a profession.
class TKPerson : public TBaseVKey {
  QDL_RECORD_CLASS(TKPerson)
 public:
  using TBaseVKey::TBaseVKey;
  QString Name;
  QString Ort;
  int KBeruf_ID = 0;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

// The same table with a numeric visible key.
class TKNummer : public TBaseVKey {
  QDL_RECORD_CLASS(TKNummer)
 public:
  using TBaseVKey::TBaseVKey;
  QString Name;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

// Creates the tables and points BaseConfig at a connection of its own.
class KeyedTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A person committed through a record of its own; returns its ID.
  int addPerson(const QString& vkey, const QString& name, int berufId = 0);
  int addBeruf(const QString& vkey, const QString& bezeichnung);

  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
};

}  // namespace keyedtest

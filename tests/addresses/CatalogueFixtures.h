#pragma once
// A database with the catalogue tables (copied from one made once per run) on which the record
// classes work, and a plain country table standing in for the shell's.

#include "addresses/Catalogues.h"
#include "framework/data/uBaseVKey.h"
#include "framework/data/uSchemaRegistry.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace cataloguetest {

// The shell's country record as the address area sees it: made by its class name "TLand".
class TLand : public TBaseVKey {
  QDL_RECORD_CLASS(TLand)
 public:
  using TBaseVKey::TBaseVKey;
};

inline void BuildCatalogueSchema(const testsupport::TestDatabase& database) {
  TSchemaRegistry registry;
  qdl::registerCatalogueSchema(registry);
  database.execute(QStringLiteral("create sequence G_COMMON_ID"));
  database.execute(
      QStringLiteral("create table LAND (ID integer not null primary key, RVS integer, VKEY "
                     "varchar(10) not null)"));
  for (const QString& script : registry.FinalScripts())
    for (const QString& statement : qdl::splitSqlScript(script)) database.execute(statement);
}

class CatalogueTest : public testing::Test {
 protected:
  void SetUp() override {
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
  }
  void TearDown() override { BaseConfig.Connection = nullptr; }

  // The rows of a query, columns joined by "|", NULL written as "NULL".
  QStringList rows(const QString& sql) const {
    auto query = connection->prepare(sql);
    query->open();
    QStringList result;
    while (query->next()) {
      QStringList values;
      for (int i = 0; i < query->fieldCount(); ++i)
        values << (query->value(i).isNull() ? QStringLiteral("NULL") : query->value(i).toString());
      result << values.join(u'|');
    }
    return result;
  }

  testsupport::TestDatabase database{QStringLiteral("catalogues"), &BuildCatalogueSchema};
  std::unique_ptr<db::Connection> connection;
};

}  // namespace cataloguetest

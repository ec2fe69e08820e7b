#pragma once
// The shell's own tables (countries, currencies, company) with the key generator, built once per
// test process and copied for each fixture, and a row read back as text.

#include "framework/data/uSchemaRegistry.h"
#include "platform/sql/SqlConnection.h"
#include "shell/uLand.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QStringList>

namespace shelltest {

inline void BuildShellSchema(const testsupport::TestDatabase& database) {
  TSchemaRegistry registry;
  qdl::registerShellSchema(registry);
  auto ddl = database.connect();
  ddl->executeImmediate(QStringLiteral("create generator G_COMMON_ID"));
  for (const QString& script : registry.FinalScripts())
    for (const QString& sql : qdl::splitSqlScript(script)) ddl->executeImmediate(sql);
  ddl->close();
}

// The key of the database BuildShellSchema makes: fixtures that name it share one build.
inline const QString kShellSchema = QStringLiteral("shell schema");

// The first row's values joined by "|", NULL as "NULL"; empty without a row.
inline QString FirstRow(db::Connection& connection, const QString& sql) {
  auto query = connection.prepare(sql);
  query->open();
  QStringList values;
  if (query->next())
    for (int i = 0; i < query->fieldCount(); ++i)
      values << (query->value(i).isNull() ? QStringLiteral("NULL") : query->value(i).toString());
  query->close();
  return values.join(u'|');
}

}  // namespace shelltest

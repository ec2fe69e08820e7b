/*
 * Tells how far the database's structure has come and how far this program's steps reach.
 */
#include "framework/data/StructureStamp.h"

#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"

namespace qdl {

std::optional<int> databaseStructureStep(db::Connection& connection) {
  auto select = connection.prepare(QStringLiteral("select UpdateNumber from Version"));
  select->open();
  std::optional<int> step;
  // UpdateNumber names the next step: 42 gives 41. Without a row, step stays empty.
  if (select->next()) step = select->value(0).toInt() - 1;
  select->close();
  return step;
}

int programStructureStep() { return schemaRegistry().LastStructureStep(kLastStructureStep); }

}  // namespace qdl

/*
 * Registers a structure step that looks for repeated VKEY values and creates the unique index only
 * when there are none. A second registration under the same number has the step run again while
 * the index is missing.
 */
#include "framework/data/UniqueKeyStep.h"

#include "base/uDebugLog.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"

namespace qdl {

void createUniqueKeyIndex(TDBStrukturUpdateBase& engine, const UniqueKeyStep& step) {
  const QString table = QString::fromLatin1(step.Table);
  // One row for each repeated number: 5, 7, 7, 9, 9 gives 7 and 9. Rows with a null VKEY would
  // form one group too.
  auto query = engine.GetConnection().prepare(
      QStringLiteral("select VKEY from %1 group by VKEY having count(*) > 1 order by VKEY")
          .arg(table));
  query->open();
  QStringList duplicates;
  while (query->next()) duplicates << query->value(0).toString();
  query->close();
  if (duplicates.isEmpty()) {
    engine.CreateUniqueIndex(table, QString::fromLatin1(step.Index), QStringLiteral("VKEY"));
  } else {
    const QString line =
        QStringLiteral(
            "%1: mehrfach vergebene Nummern %2; der eindeutige Index wird nicht angelegt.")
            .arg(table, duplicates.join(QStringLiteral(", ")));
    engine.AddLogLine(line);
    debugLog(QStringLiteral("DBUpdate"), line);
  }
  // Set on both paths, also when duplicates kept the index out.
  engine.Changed = true;
}

void addUniqueKeyStep(TSchemaRegistry& registry, const UniqueKeyStep& step) {
  registry.AddStructureStep(
      step.Number, [step](TDBStrukturUpdateBase& engine) { createUniqueKeyIndex(engine, step); });
  // Must name the same number and index as the step above, or the retry would watch the wrong
  // index.
  retryWhileIndexMissing(registry, step.Number, {QString::fromLatin1(step.Index)});
}

void retryWhileIndexMissing(TSchemaRegistry& registry, int number, const QStringList& indexes) {
  registry.RetryStructureStep(number, [indexes](TDBStrukturUpdateBase& engine) {
    // Only Firebird tells cheaply; elsewhere the step stays as it ended.
    for (const QString& index : indexes)
      if (engine.HasIndex(index) == false) return true;
    // Reached when no index is known to be missing; a single missing one is enough to repeat the
    // whole step.
    return false;
  });
}

}  // namespace qdl

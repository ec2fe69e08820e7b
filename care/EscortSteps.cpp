/*
 * Makes the escort numbers unique in the database as far as the stored rows allow. The step turns
 * zeros into NULL and then tries two unique indexes: a query gathers the repeated values, and only
 * an empty result leads to the index, otherwise the values go to the log. Each index is decided
 * separately, so duplicates in one do not hold back the other.
 */
#include "care/EscortSteps.h"

#include "base/uDebugLog.h"
#include "framework/data/UniqueKeyStep.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"

namespace {

// The values that stand more than once, each as text ("2024/3").
QStringList duplicateEscortKeys(TDBStrukturUpdateBase& engine, const QString& sql) {
  auto query = engine.GetConnection().prepare(sql);
  query->open();
  QStringList keys;
  while (query->next()) {
    QStringList parts;
    // A NULL column becomes an empty part, so the year 2024 without a number reads "2024/".
    for (int i = 0; i < query->fieldCount(); ++i) parts << query->value(i).toString();
    keys << parts.join(u'/');
  }
  query->close();
  return keys;
}

void createEscortIndexUnlessDuplicates(TDBStrukturUpdateBase& engine, const QString& index,
                                       const QString& columns, const QString& duplicatesSql,
                                       const QString& what) {
  const QStringList duplicates = duplicateEscortKeys(engine, duplicatesSql);
  // A unique index cannot be created over repeated values, so they are looked for first and
  // reported instead of letting the statement fail.
  if (duplicates.isEmpty()) {
    engine.CreateUniqueIndex(QStringLiteral("BEGLEITDIENST"), index, columns);
    return;
  }
  const QString line = QStringLiteral(
                           "BEGLEITDIENST: mehrfach vergebene %1 %2; der eindeutige "
                           "Index %3 wird nicht angelegt.")
                           .arg(what, duplicates.join(QStringLiteral(", ")), index);
  engine.AddLogLine(line);
  qdl::debugLog(QStringLiteral("DBUpdate"), line);
}

}  // namespace

namespace qdl {

// The zeros must go before the duplicates are counted. Two rows with JAHR 0 and NUMMER 0 would
// form the group 0/0 with a count of 2 and block the second index; with NULL in both columns its
// query leaves them out.
void addUniqueEscortNumbers(TDBStrukturUpdateBase& engine) {
  // Rows without year or number hold NULL there from now on, as the record writes them.
  for (const char* sql : {"update BEGLEITDIENST set JAHR = null where JAHR = 0",
                          "update BEGLEITDIENST set NUMMER = null where NUMMER = 0"})
    engine.ExecuteSQL(QString::fromLatin1(sql));
  createEscortIndexUnlessDuplicates(
      engine, QStringLiteral("UK_BEGLEITDIENST"), QStringLiteral("VKEY"),
      QStringLiteral("select VKEY from BEGLEITDIENST group by VKEY having count(*) > 1 "
                     "order by VKEY"),
      QStringLiteral("Nummern"));
  // Only rows where both are NULL may repeat in a unique index of Firebird.
  createEscortIndexUnlessDuplicates(
      engine, QStringLiteral("UK_BEGLEITDIENST_JAHR_NUMMER"), QStringLiteral("JAHR, NUMMER"),
      QStringLiteral("select JAHR, NUMMER from BEGLEITDIENST where JAHR is not null or NUMMER "
                     "is not null group by JAHR, NUMMER having count(*) > 1 order by JAHR, "
                     "NUMMER"),
      QStringLiteral("Jahresnummern"));
  // Set even when duplicates kept both indexes from being created.
  engine.Changed = true;
}

void registerEscortSteps(TSchemaRegistry& registry) {
  registry.AddStructureStep(kUniqueEscortNumberStep, &addUniqueEscortNumbers);
  // These names must stay equal to the ones addUniqueEscortNumbers creates, or the retry would
  // watch for an index that never appears.
  retryWhileIndexMissing(
      registry, kUniqueEscortNumberStep,
      {QStringLiteral("UK_BEGLEITDIENST"), QStringLiteral("UK_BEGLEITDIENST_JAHR_NUMMER")});
}

}  // namespace qdl

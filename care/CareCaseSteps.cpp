/*
 * Looks for case numbers that occur more than once in BETREUUNG, then either creates the unique
 * index on VKEY or logs the repeated numbers and leaves the table without it.
 */
#include "care/CareCaseSteps.h"

#include "base/uDebugLog.h"
#include "framework/data/uDBStrukturUpdateBase.h"

namespace qdl {

void addUniqueCareCaseNumbers(TDBStrukturUpdateBase& engine) {
  auto query = engine.GetConnection().prepare(QStringLiteral(
      "select VKEY from BETREUUNG group by VKEY having count(*) > 1 order by VKEY"));
  query->open();
  QStringList duplicates;
  while (query->next()) duplicates << query->value(0).toString();
  query->close();
  if (duplicates.isEmpty()) {
    engine.CreateUniqueIndex(QStringLiteral("BETREUUNG"), QStringLiteral("UK_BETREUUNG"),
                             QStringLiteral("VKEY"));
  } else {
    const QString line = QStringLiteral(
                             "BETREUUNG: mehrfach vergebene Nummern %1; der eindeutige Index "
                             "wird nicht angelegt.")
                             .arg(duplicates.join(QStringLiteral(", ")));
    engine.AddLogLine(line);
    debugLog(QStringLiteral("DBUpdate"), line);
  }
  // Set on both paths, so the engine counts the step as a change even when duplicates kept the
  // index from being created.
  engine.Changed = true;
}

}  // namespace qdl

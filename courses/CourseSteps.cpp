#include "courses/CourseSteps.h"

#include "base/uDebugLog.h"
#include "framework/data/uDBStrukturUpdateBase.h"

namespace qdl {

void addUniqueCourseNumbers(TDBStrukturUpdateBase& engine) {
  auto query = engine.GetConnection().prepare(
      QStringLiteral("select VKEY from KURS group by VKEY having count(*) > 1 order by VKEY"));
  query->open();
  QStringList duplicates;
  while (query->next()) duplicates << query->value(0).toString();
  query->close();
  if (duplicates.isEmpty()) {
    engine.CreateUniqueIndex(QStringLiteral("KURS"), QStringLiteral("UK_KURS"),
                             QStringLiteral("VKEY"));
  } else {
    const QString line = QStringLiteral(
                             "KURS: mehrfach vergebene Nummern %1; der eindeutige Index wird "
                             "nicht angelegt.")
                             .arg(duplicates.join(QStringLiteral(", ")));
    engine.AddLogLine(line);
    debugLog(QStringLiteral("DBUpdate"), line);
  }
  engine.Changed = true;
}

}  // namespace qdl

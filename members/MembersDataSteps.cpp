/*
 * Contributes two kinds of work to the structure update: saving the memberships again, and adding
 * a unique index on their number. registerMembersDataSteps ties both to step numbers in the
 * registry, and the engine passed to each step supplies the connection and the log. Neither a
 * failed save nor a duplicate number ends its step early; both are logged instead.
 */
#include "members/MembersDataSteps.h"

#include "base/uDebugLog.h"
#include "base/uProgress.h"
#include "framework/data/UniqueKeyStep.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"
#include "members/uMitgliedschaft.h"

#include <algorithm>

namespace qdl {

void saveEveryMembership(TDBStrukturUpdateBase& engine, int step) {
  auto membership = createRecord<TMitgliedschaft>(&engine.GetConnection());
  // The maximum is held at 1 or more, so an empty table does not give a progress range of 0.
  ShowProgress(dataStepProgressText(step), std::max(1, membership->GetRecordCount()));
  for (bool found = membership->Open({}, QStringLiteral("order by ID")); found;
       found = membership->Next()) {
    StepProgress();
    // No field is changed here, so the record is marked as modified by hand before it is written.
    membership->SetModified(true);
    const TBaseResult result = membership->WriteData();
    if (result != TBaseResult::bcOK)
      logFailedSave(engine, QStringLiteral("TMitgliedschaft ") + QString::number(membership->ID),
                    result);
  }
  membership->Close();
}

// Looks for duplicates before creating the index. Numbers 12, 12 and 15 put 12 in the log and
// leave the index out.
void addUniqueMembershipKey(TDBStrukturUpdateBase& engine) {
  auto query = engine.GetConnection().prepare(QStringLiteral(
      "select VKEY from MITGLIEDSCHAFT group by VKEY having count(*) > 1 order by VKEY"));
  query->open();
  QStringList duplicates;
  while (query->next()) duplicates << query->value(0).toString();
  query->close();
  if (duplicates.isEmpty()) {
    engine.CreateUniqueIndex(QStringLiteral("MITGLIEDSCHAFT"), QStringLiteral("UK_MITGLIEDSCHAFT"),
                             QStringLiteral("VKEY"));
  } else {
    const QString line = QStringLiteral(
                             "MITGLIEDSCHAFT: mehrfach vergebene Nummern %1; der eindeutige Index "
                             "wird nicht angelegt.")
                             .arg(duplicates.join(QStringLiteral(", ")));
    engine.AddLogLine(line);
    debugLog(QStringLiteral("DBUpdate"), line);
  }
  // Set on both paths, with or without the index.
  engine.Changed = true;
}

void registerMembersDataSteps(TSchemaRegistry& registry) {
  // The step number is captured by value, so each of the three closures keeps its own for the
  // progress text.
  for (int step : {4, 5, 6})
    registry.SetDataStepWork(
        step, [step](TDBStrukturUpdateBase& engine) { saveEveryMembership(engine, step); });
  registry.AddStructureStep(kUniqueMembershipKeyStep, &addUniqueMembershipKey);
  retryWhileIndexMissing(registry, kUniqueMembershipKeyStep, {QStringLiteral("UK_MITGLIEDSCHAFT")});
}

}  // namespace qdl

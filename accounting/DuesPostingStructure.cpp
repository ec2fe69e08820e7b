/*
 * Compares the structure step read from the program's database with the highest step this program
 * knows, and refuses the posting with a dialog when the database is ahead.
 */
#include "accounting/DuesPostingStructure.h"

#include "accounting/DuesPostingReport.h"
#include "accounting/uOffeneVerbuchungen.h"
#include "base/uMessageDialogs.h"
#include "framework/data/StructureStamp.h"

#include <algorithm>
#include <optional>

namespace qdl {

QString newerDatabaseText(int database, int program) {
  return QStringLiteral(
             "Die Datenbank wurde von einer neueren Programmversion aktualisiert "
             "(Strukturschritt %1; diese Version kennt die Schritte bis %2). Mit dieser Version "
             "können keine Mitgliedsbeiträge verbucht werden, es wurde nichts gebucht. Bitte "
             "aktualisieren Sie das Programm an allen Arbeitsplätzen und verbuchen Sie danach "
             "erneut.")
      .arg(database)
      .arg(program);
}

bool mayPostOnProgramDatabase(const PostingLinks& links) {
  // This area's own steps count as known also where its parts were not registered.
  const int known = std::max(programStructureStep(), kPendingPostingFenceStep);
  std::optional<int> step;
  links.OnProgram([&] { step = databaseStructureStep(links.Program); });
  // When no step was obtained, or it is at or below the known one, the posting goes on: with 12
  // known, 12 passes and 13 is refused.
  if (!step || *step <= known) return true;
  messageDlg(newerDatabaseText(*step, known), MsgDlgType::mtError, mbOK);
  return false;
}

}  // namespace qdl

/*
 * Runs a marking step after confirmation and turns its result into a message, or into silence when
 * complete.
 */
#include "framework/data/MarkPrintedRows.h"

#include "base/uMessageDialogs.h"

namespace qdl {

void askAndMarkPrinted(const QString& question, const std::function<MarkRowsResult()>& mark) {
  // Yes marks a whole period: Enter answers No.
  if (messageDlg(question, MsgDlgType::mtConfirmation, mbYes | mbNo, mbNo) != mrYes) return;
  // The lambda's scope ends the wait cursor before the outcome dialog opens.
  const MarkRowsResult result = [&] {
    WaitCursor wait;
    return mark();
  }();
  showMarkRowsResult(result);
}

void showMarkRowsResult(const MarkRowsResult& result) {
  if (result.Complete()) return;
  messageDlg(markRowsMessage(result),
             result.Result == TBaseResult::bcOK ? MsgDlgType::mtWarning : MsgDlgType::mtError,
             mbOK);
}

}  // namespace qdl

/*
 * Keeps one replaceable callback for the whole program and passes the WHERE text on to it.
 */
#include "framework/ui/MailMergeHook.h"

#include <utility>

namespace qdl {

namespace {
MailMergeHook& installedHook() {
  // Built at first use, so installing works even during static initialisation.
  static MailMergeHook hook;
  return hook;
}
}  // namespace

void setMailMergeHook(MailMergeHook hook) { installedHook() = std::move(hook); }

void showMailMerge(const QString& whereClause) {
  if (installedHook()) installedHook()(whereClause);
}

}  // namespace qdl

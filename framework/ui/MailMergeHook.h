#pragma once
// How lists and overviews reach the mail merge dialog without including the address area that
// owns it: the area installs its dialog at registration; the framework's list actions call it
// with the WHERE text of the rows to merge.

#include <QtCore/QString>

#include <functional>

namespace qdl {

using MailMergeHook = std::function<void(const QString& whereClause)>;

// Installs the dialog (null: none; the mail merge actions then do nothing).
void setMailMergeHook(MailMergeHook hook);
// Runs the installed dialog for the rows `whereClause` names.
void showMailMerge(const QString& whereClause);

}  // namespace qdl

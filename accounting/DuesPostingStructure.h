#pragma once
// Whether this version of the program may post on the program's database. A later version that
// brought the database's structure past the steps this one knows may have changed what this
// posting relies on (as this version's step fenced off the earlier versions' posting), so this
// version posts there no more until every seat is updated.

#include "accounting/BoundedPostingCall.h"

#include <QtCore/QString>

namespace qdl {

// The refusal on a database at structure step `database` when this program knows the steps up to
// `program`: in German, with what to do.
QString newerDatabaseText(int database, int program);
// False, after an error dialog that says why, when the database's structure (read over the run's
// link) is newer than this program; true when the posting may go on. Raises what the read of the
// version table raised.
bool mayPostOnProgramDatabase(const PostingLinks& links);

}  // namespace qdl

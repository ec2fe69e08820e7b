#pragma once
// Joins the accounting interface's posting of dues to the membership area's dues overview: the
// two areas do not know each other (the address area links the accounting interface, the
// membership area the address area), so the shell lends the one's dues to the other's posting.

#include "accounting/AccountingService.h"
#include "members/MembersService.h"

namespace qdl {

// Installs the posting behind the dues overview's "Verbuchen" (at start).
void joinDuesPosting();

}  // namespace qdl

#pragma once
// The reader's grant plan: what the set-up and a data source's opening make and take back (the
// role, its grants, the rights nobody may use to reach the reader, LESEKONTO's rights), each made
// only where a look finds it missing, so that seats doing the same at once meet no failure.

#include "framework/data/ReaderCatalogue_p.h"

#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace qdl::readeraccount {

// Runs `make` unless `missing` says it is done already. Another seat starting its first data
// source may make the same at the same moment: a failed `make` counts when a second look finds
// it made.
void makeUnlessThere(db::Connection& admin, const std::function<bool()>& missing,
                     const QString& make);
// Runs `change` again where it met a conflict: administrators setting up at once change the
// user list and LESEKONTO's rights (one security class for all its grants) at once.
void untilNoConflict(const std::function<void()>& change);

// The REVOKE of `right`, given by whoever gave it (an administrator may name the grantor); none
// for a right or grantee of a kind no program of ours gives.
std::optional<QString> revokeStatement(const GrantedRight& right, const QString& currentUser);
// The role's right to read `relation`.
QString grantStatement(const QString& relation);

// A right that an account of the server read only through PUBLIC and needs its own of now.
struct DueGrant {
  GrantedRight right;
  QString user;
};

// What becomes of everyone's right to read what the reader never reads.
enum class PublicReads {
  Refuse,    // a data source's opening: no data source reads while it stands
  TakeBack,  // the administrator's set-up
};

// The role, its rights and its grant to `user`. A table that this account may not grant (one
// another account made) stays ungranted: only a data source reading it fails, and says so. With
// TakeBack, the rights that accounts which read a secret table, a view or a routine through
// PUBLIC need now.
std::vector<DueGrant> grantReading(db::Connection& admin, const QString& user,
                                   PublicReads publicReads);
// Whether the reader's own attachment holds every right grantReading gives and none it takes:
// the role in force (the engine drops a role not granted to the user), every table granted to
// it, no forbidden right. Then the program's account has nothing to make, and its attachment,
// which costs as much as the reader's, is spared.
bool readerHasEveryGrant(db::Connection& reader);

// LESEKONTO keeps only what the set-up leaves: its owner's rights, and the right to read it that
// an administrator gave a program account. Every other (an older seat granted the reader's role
// SELECT) is taken back.
void keepLoginTableClosed(db::Connection& admin);
// A table whose security class is missing is open to every user of the server: so Firebird 3
// leaves LESEKONTO when two seats create it at once (the one that fails takes the winner's class
// with it). A grant makes the class anew; the one to the administrators' role gives no one a
// right they lacked, and is taken back at once.
void keepLoginTableProtected(db::Connection& admin);
// The new reader's right to write its row, for the moment: it may not read it.
void letReaderWriteLogin(db::Connection& admin, const QString& reader);
// The reader's right to write its row goes again. Where another set-up keeps it from going,
// it stays until the next set-up, which drops this reader: it lets the reader write nothing that
// the program's account, which reads its password, may not write anyway.
void takeReaderWritingBack(db::Connection& admin, const QString& reader);
// Gives each of `programUsers` (accounts the seats log in with) the right to read LESEKONTO,
// and each right of `due` that is theirs, which leave `due`.
void grantProgramUsers(db::Connection& admin, const QStringList& programUsers,
                       std::vector<DueGrant>& due);
// Gives each right of `due` that no typed line carries (a name in it holds a line break or another
// control character), which leave `due`: the set-up prints no statement with such a name.
void grantUntypeable(db::Connection& admin, std::vector<DueGrant>& due);

}  // namespace qdl::readeraccount

#pragma once
// The readers in the server's user list: their names (the database's code in them), their
// making with a new password, and the dropping of those that earlier set-ups made for this
// database.

#include "framework/data/ReaderLogin_p.h"

#include <QtCore/QStringList>

namespace qdl::readeraccount {

// A new reader's password: about 140 bits; Srp takes any length, letters and digits need no
// quoting anywhere.
QString newPassword();
// A name of its own for each reader: the server's user list is one for all its databases, and
// each set-up makes a new reader.
QString newReaderName(const QString& code);
// Whether `user` has the form of a name newReaderName (or an earlier version) makes, which only
// an administrator can bring into the user list; the program's account can write any name into
// LESEKONTO.
bool readerShaped(const QString& user);
// What names this database in its readers' names (the server's user list is one for all its
// databases): its file and when it was made (a copy or a restore is made anew), as the server
// writes them, whatever the seat's time zone; 60 bits of their hash.
QString databaseCode(db::Connection& admin);

bool userExists(db::Connection& admin, const QString& user);
// A new reader in the user list. No set-up changes a reader's password: a name the list holds
// already fails. Its error without the statement, which holds the password.
void createReader(db::Connection& admin, const ReaderLogin& login);
// Drops `user` from the user list; throws where it stays.
void dropReader(db::Connection& admin, const QString& user);
// The role stays with the reader alone: the reader of the version before (one user for all
// databases of a server, once with its password as a tag) and any account an earlier row named
// lose it. The readers earlier set-ups made for this database (`code`) leave the user list: their
// passwords lay in LESEKONTO, where every program account read them. They keep the role until
// the next set-up, so that a data source reading under one at this moment reads on (a dropped
// user's attachment lives on, a revoked role would fail its next statement).
void retireOtherReaders(db::Connection& admin, const QString& reader, const QString& code);
// Whether the attachment may change the server's user list: SYSDBA, or an account of the user
// list's administrator role attached under RDB$ADMIN. Asked before anything is made, so that an
// account without the right leaves nothing behind (Firebird 3 lets every account create tables).
bool mayChangeUserList(db::Connection& admin);

}  // namespace qdl::readeraccount

#pragma once
// What the reader's set-up and a data source's refusal tell the user, in German: what failed,
// why, and what to do.

#include "framework/data/ReaderAccount.h"
#include "framework/data/ReaderCatalogue_p.h"
#include "framework/data/ReaderGrants_p.h"

#include <QtCore/QString>

#include <optional>

namespace qdl::readeraccount {

// The right as the texts show it, its object's name quoted: SELECT ON "V", EXECUTE ON
// PROCEDURE "P".
QString rightText(const GrantedRight& right);

// Everyone may read what the reader never reads: no data source reads while it stands, and who
// takes it back.
ReaderAccountError publicReadRefused(const QString& database, const GrantedRight& right);
// A right the reader must not hold that `user` could not take back.
ReaderAccountError rightKeptRefused(const GrantedRight& right, const QString& user);
// The reader's role stayed with another account than `reader`.
ReaderAccountError roleKeptRefused(const QString& reader);
ReaderAccountError loginTableUnprotected();
// Set-ups at once that kept this one from finishing in every attempt.
ReaderAccountError setUpRaced();

// The database of `main` has no reader yet, and `main`'s account may not set it up: how an
// administrator does; `grantNeeded`, what `main`'s account then needs to read the password.
ReaderAccountError notSetUp(const db::SqlError& error, const db::ConnectionParams& main,
                            bool grantNeeded);
// The server refuses the kept password of `reader`; `main`'s account read the row.
ReaderAccountError loginNoLongerFits(const db::SqlError& error, const db::ConnectionParams& main,
                                     const QString& reader);
// The account of `account` may not read LESEKONTO.
ReaderAccountError loginTableRefused(const db::SqlError& error,
                                     const db::ConnectionParams& account);
// The refusal of `account`, which may not change the user list: it names the administrator's
// own run only. Its codes hold kNoPermission.
ReaderAccountError userListRefused(const db::SqlError& error, const db::ConnectionParams& account);

// A data source may not read `name` of `database`: why, and who gives the right where one can;
// `read` what the catalogue tells of it, none where it tells nothing.
QString readerRefusalText(const QString& name, const std::optional<ObjectRead>& read,
                          const QString& database);
// A refusal that names nothing: the server's words after ours.
QString unnamedRefusalText(const QString& serverText);

// GRANT SELECT ON "OPERATOR" TO USER "NAME", as the administrator types it: every name quoted,
// so that typed as printed it is a name only.
QString grantText(const DueGrant& grant);
// Why a name after --program-user names no program account.
enum class ProgramUserFault {
  Unknown,  // the user list knows no such account
  Reader,   // one of the data sources' readers, or PUBLIC
  TooLong,  // longer than the server holds a name
};
// `user`, named as a program account, is none, for `fault`.
ReaderAccountError programUserRefused(const QString& user, ProgramUserFault fault);
// LESEKONTO of `database` is not the table the set-up makes: how, and how SYSDBA drops it.
ReaderAccountError loginTableMisshaped(const LoginTableFault& fault, const QString& database);
// The administrator's set-up on `admin` failed with the server's `error`: what failed and what
// to do, the server's words last.
ReaderAccountError setUpFailed(const db::SqlError& error, const db::ConnectionParams& admin);

}  // namespace qdl::readeraccount

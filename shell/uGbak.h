#pragma once
// The Firebird backup tool gbak: a backup of the open database into a file, a restore of such a
// file in place of the database, and the names and texts around them. gbak runs as a separate
// process with an argument list; the connection's user and password reach it through its
// environment (ISC_USER, ISC_PASSWORD), never its command line, so no process list or log shows
// them.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace qdl {

enum class GbakMode { Backup, Restore };

// Who gbak attaches as: the user and password of the open connection.
struct GbakLogin {
  QString User;
  QString Password;  // never logged
};
GbakLogin gbakLoginOf(const db::ConnectionParams& params);

// The file of a database entry on this machine: a plain path, or the path of "host:path" /
// "host/port:path" when host is this machine. Empty for a database on another machine, whose
// file cannot be replaced from here.
QString localDatabaseFile(const QString& database);

// Whether attachments other than this connection's are on its database (MON$ATTACHMENTS in a
// transaction of its own, so the snapshot is current). Throws db::SqlError.
bool hasOtherAttachments(db::Connection& connection);

// The name a replaced database keeps: its extension changed to ".Old"; a database whose own name
// ends in ".Old" gets ".Old" added, so the copy never is the database itself.
QString oldDatabaseFile(const QString& file);
// Where a restore builds the new database before it takes the database's place.
QString restoringDatabaseFile(const QString& file);
// The files beside a database that a restore leaves when it broke off (".Old", ".restoring"),
// those that exist.
QStringList restoreLeftovers(const QString& file);

// The database file of the open connection as its server names it (MON$DATABASE), so that an
// alias or a relative name cannot point the restore at the working folder. Throws
// db::SqlError.
QString serverDatabaseFile(db::Connection& connection);

enum class RestoreOutcome { Replaced, GbakFailed, NotLocal, OtherAttachments, SwapFailed };

struct RestoreResult {
  RestoreOutcome Outcome = RestoreOutcome::GbakFailed;
  int GbakCode = 0;
  QString Error;
};

// Restores backupFile beside the database file that the server names ("<file>.restoring"),
// refusing one that is not an absolute path on this machine. Only when gbak succeeded and no other
// attachment holds the database is the connection closed, the restored file given the database's
// rights (qdl::ReplacingFile's rule: its mode, owner and group as far as this account may give
// them), the current file linked to its ".Old" name and the restored one renamed over it, so a
// database file exists at every moment. In every other case the side file goes and the database
// and the connection stay as they were.
RestoreResult restoreDatabase(db::Connection& connection, const QString& databasePath,
                              const QString& backupFile);
// Called between the link to ".Old" and the rename over the database; tests stop the restore
// there by throwing. Empty by default.
void setRestoreSwapHook(std::function<void()> hook);

}  // namespace qdl

// The output of the last gbak run that failed; emptied at each run.
extern QString GbakErrorText;

// Runs gbak: a backup of DatabasePath into BackupFile ("-b -t") or a restore of BackupFile into
// the new database DatabasePath ("-c -p 4096"). gbak's exit code decides. Returns 0 (success),
// 1 (not started), 2 (gbak failed; its output in GbakErrorText), 3 (gbak ended abnormally),
// 4 (gbak not found), 6 (stopped: "Abbrechen" of its wait ended gbak). Waits for gbak as a
// job of the windows' runner (qdl::runCancellable), without a time-out.
int RunGbak(const QString& DatabasePath, const QString& BackupFile, qdl::GbakMode Backup,
            const QStringList& Options, const qdl::GbakLogin& Login);
// The text of a RunGbak code; Italian for "ITA", German otherwise.
QString GetGbakMessage(int Code, const QString& Language);
// gbak on the PATH, or empty.
QString LocateGbak();
// A name in the private temporary folder that is not in use yet: five or more hexadecimal digits
// from the time of day, then Extension. Empty without a private temporary folder.
QString GetTempBackupName(const QString& Extension);

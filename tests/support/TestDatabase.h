#pragma once
// Real Firebird databases for tests: a fresh embedded database per fixture, and databases on
// the loopback server that scripts/fbserver starts.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace testsupport {

// The private Firebird root of this test process (SuperClassic, so gbak and other processes
// can open our database files), prepared and made current on first call.
QString firebirdRoot();

// A fresh embedded database in its own temporary folder, created on construction, removed on
// destruction. The first one in a process prepares a private Firebird root for the process.
class TestDatabase {
 public:
  TestDatabase();
  // A copy of the database `build` filled once per run under `key` (once per process when run
  // outside scripts/test): fixtures that need the same tables copy the file instead of running
  // their DDL for every test.
  TestDatabase(const QString& key, const std::function<void(const TestDatabase&)>& build);
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  QString path() const { return path_; }
  db::ConnectionParams params() const;              // embedded, user "SYSDBA", lock time-out 2 s
  std::unique_ptr<db::Connection> connect() const;  // opened
  // DDL or DML on a connection of its own, committed.
  void execute(const QString& sql) const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  QString path_;
};

// The file of the database that `build` filled, from a fresh one, for `key`: built once per run
// (once per process outside scripts/test) and never changed afterwards. Copy it; never open it.
QString builtDatabase(const QString& key, const std::function<void(const TestDatabase&)>& build);

// A fresh database on the loopback server named by QDL_TEST_FB_SERVER ("127.0.0.1/<port>",
// SYSDBA's password in the file QDL_TEST_FB_PASSWORD_FILE). Start the server with
// `eval "$(scripts/fbserver start DIR)"`.
class TestServerDatabase {
 public:
  // std::nullopt when QDL_TEST_FB_SERVER is unset: the caller skips, saying skipReason().
  static std::optional<TestServerDatabase> create();
  // As create, the database a copy of the file `from` (a database no engine has open).
  static std::optional<TestServerDatabase> copyOf(const QString& from);
  static QString skipReason();

  TestServerDatabase(TestServerDatabase&&) noexcept;
  TestServerDatabase& operator=(TestServerDatabase&&) noexcept;
  ~TestServerDatabase();

  QString filePath() const { return filePath_; }    // the file as the server sees it
  db::ConnectionParams params() const;              // "127.0.0.1/<port>:<file>", SYSDBA
  std::unique_ptr<db::Connection> connect() const;  // opened
  // Opened, for a seat whose wait for another seat's lock must end in that seat's commit: its
  // lock time-out only bounds a hang, which the short one of params() would not on a busy machine.
  std::unique_ptr<db::Connection> connectWaiting() const;
  void execute(const QString& sql) const;

 private:
  TestServerDatabase() = default;

  std::unique_ptr<QTemporaryDir> dir_;
  QString server_;
  QString password_;
  QString filePath_;
};

// Makes the server drop `victim`'s attachment (through MON$ATTACHMENTS, from a second
// connection with `admin`): the victim's next call fails as a lost connection.
void killAttachment(db::Connection& victim, const db::ConnectionParams& admin);

}  // namespace testsupport

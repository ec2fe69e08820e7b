// The Firebird backend against real databases: embedded, and on the loopback server where
// seats meet (skipped, visibly, when no server runs).

#include "platform/sql/CallLadder.h"
#include "platform/sql/FbConnection_p.h"
#include "platform/sql/StoppableServerWaits.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QScopeGuard>
#include <QtCore/QTime>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>

namespace test_fb_connection {

using db::ErrorKind;
using db::SqlError;

enum class Where { Embedded, Server };

const char* whereName(Where where) { return where == Where::Embedded ? "Embedded" : "Server"; }

void PrintTo(Where where, std::ostream* out) { *out << whereName(where); }

// Runs `action`, expects a SqlError of `kind`, and returns it; any other outcome fails with
// the server's message and the statement.
SqlError expectSqlError(ErrorKind kind, const std::function<void()>& action) {
  try {
    action();
  } catch (const SqlError& error) {
    EXPECT_EQ(error.kind(), kind) << error.message().toStdString()
                                  << "\nin: " << error.statement().toStdString();
    return error;
  }
  ADD_FAILURE() << "no SqlError was thrown";
  return SqlError({}, ErrorKind::Other);
}

qlonglong count(db::Connection& connection, const QString& table) {
  auto statement = connection.prepare("select count(*) from " + table);
  statement->open();
  EXPECT_TRUE(statement->next());
  return statement->value(0).toLongLong();
}

class FbConnectionTest : public testing::TestWithParam<Where> {
 protected:
  void SetUp() override {
    if (GetParam() == Where::Embedded) {
      embedded_ = std::make_unique<testsupport::TestDatabase>();
      params_ = embedded_->params();
    } else {
      server_ = testsupport::TestServerDatabase::create();
      if (!server_) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
      params_ = server_->params();
    }
    execute(
        "create table parent (id integer not null primary key, name varchar(40) not null unique)");
    execute(
        "create table child (id integer not null primary key, parent_id integer not null "
        "references parent (id))");
    execute("insert into parent (id, name) values (1, 'Erster')");
  }

  std::unique_ptr<db::Connection> connect() const {
    auto connection = db::createConnection(params_);
    connection->open();
    return connection;
  }

  void execute(const QString& sql) const {
    auto connection = connect();
    connection->executeImmediate(sql);
  }

  db::ConnectionParams params_;

 private:
  std::unique_ptr<testsupport::TestDatabase> embedded_;
  std::optional<testsupport::TestServerDatabase> server_;
};

struct RoundTripCase {
  const char* column;
  QVariant written;
  QVariant expected;  // invalid: the same as written
};

TEST_P(FbConnectionTest, EveryTypeRoundTripsWithItsQtType) {
  execute(
      "create table every_type (id integer not null primary key, c char(5), v varchar(60), "
      "si smallint, i integer, bi bigint, n numeric(15, 2), d decimal(18, 4), f float, "
      "dp double precision, dt date, tm time, ts timestamp, b boolean, bt blob sub_type text, "
      "bb blob sub_type binary, o char(4) character set octets)");
  QByteArray binary;
  for (int i = 0; i < 100000; ++i) binary.append(static_cast<char>(i % 256));
  const QString longText = QStringLiteral("Grüße aus der Straße ß äöü ÄÖÜ € ").repeated(5000);

  const RoundTripCase cases[] = {
      {"c", QStringLiteral("ab"), {}},  // CHAR padding is trimmed
      {"c", QStringLiteral("äöß"), {}},
      {"v", QStringLiteral("Größe – Straße, 'quoted' \"too\""), {}},
      {"v", QString(""), {}},  // empty text stays empty text, apart from NULL
      {"si", -32768, {}},
      {"i", 2147483647, {}},
      {"bi", qlonglong{9007199254740993LL}, {}},
      {"bi", 42, qlonglong{42}},
      {"n", 1234.56, {}},
      {"n", QStringLiteral("0.10"), 0.1},
      {"d", -12.3456, {}},
      {"f", 1.5, {}},
      {"dp", 3.141592653589793, {}},
      {"dt", QDate(2024, 2, 29), {}},
      {"dt", QDate(1899, 12, 30), {}},
      {"tm", QTime(13, 45, 12, 345), {}},
      {"ts", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)), {}},
      {"ts", QDate(2001, 2, 3), QDateTime(QDate(2001, 2, 3), QTime(0, 0))},
      {"b", true, {}},
      {"b", false, {}},
      {"b", 1, true},
      {"si", true, 1},  // a flag kept in a number column
      {"i", QStringLiteral("42"), 42},
      {"bt", longText, {}},
      {"bt", QString(""), {}},
      {"bb", binary, {}},
      {"bb", QByteArray(""), {}},
      {"o", QByteArray("\x00\x01\xfe\xff", 4), {}},
  };

  auto connection = connect();
  int id = 0;
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " <- " + c.written.toString().left(30).toStdString());
    ++id;
    auto insert = connection->prepare(
        QStringLiteral("insert into every_type (id, %1) values (:id, :value)").arg(c.column));
    insert->setParam("id", id);
    insert->setParam("value", c.written);
    ASSERT_EQ(insert->execute(), 1);

    auto select = connection->prepare(
        QStringLiteral("select %1 from every_type where id = :ID").arg(c.column));
    select->setParam("Id", id);
    select->open();
    ASSERT_TRUE(select->next());
    const QVariant expected = c.expected.isValid() ? c.expected : c.written;
    const QVariant actual = select->value(0);
    EXPECT_EQ(actual.typeId(), expected.typeId()) << actual.typeName();
    EXPECT_EQ(actual, expected);
    // An empty text compares equal to a null one; written back, only the null one is NULL.
    EXPECT_EQ(db::isNullValue(actual), db::isNullValue(expected));
  }
}

TEST_P(FbConnectionTest, NullOfAnyTypeBindsAndReadsAsNull) {
  execute(
      "create table nullable (id integer not null primary key, v varchar(10), bi bigint, "
      "dt date, tm time, ts timestamp, b boolean, bt blob sub_type text, bb blob)");
  auto connection = connect();
  auto insert = connection->prepare(
      "insert into nullable (id, v, bi, dt, tm, ts, b, bt, bb) "
      "values (1, :v, :bi, :dt, :tm, :ts, :b, :bt, :bb)");
  insert->setParam("v", QString());
  insert->setParam("bi", QVariant());
  insert->setParam("dt", QDate());
  insert->setParam("tm", QTime());
  insert->setParam("ts", QDateTime());
  insert->setParam("b", QVariant(QMetaType(QMetaType::Bool)));
  insert->setParam("bt", QString());
  insert->setParam("bb", QByteArray());
  insert->execute();

  auto select = connection->prepare("select v, bi, dt, tm, ts, b, bt, bb from nullable");
  select->open();
  ASSERT_TRUE(select->next());
  for (int i = 0; i < select->fieldCount(); ++i) {
    EXPECT_FALSE(select->value(i).isValid()) << select->fieldName(i).toStdString();
  }
}

// A statement run again and again takes over the message layout of its last run: values that
// change their type, turn NULL, or outgrow their column between runs must still arrive as they
// were set, and a text too long for its column still fails as it does on a first run.
TEST_P(FbConnectionTest, RepeatedRunsBindEachRunsValuesWhateverTheRunBeforeBound) {
  execute(
      "create table runs (id integer not null primary key, v varchar(8), big varchar(2000), "
      "n numeric(15,2), d date)");
  auto connection = connect();
  auto insert =
      connection->prepare("insert into runs (id, v, big, n, d) values (:id, :v, :big, :n, :d)");
  const QString longText(1500, u'ä');  // beyond the length a message keeps for it
  const struct {
    int id;
    QVariant v, big, n, d;
  } runs[] = {
      {1, QStringLiteral("ab"), QStringLiteral("x"), 1.5, QDate(2026, 1, 2)},
      {2, QStringLiteral("abcdefgh"), longText, 2, QStringLiteral("2026-02-03")},
      {3, QVariant(), QString(), QVariant(), QVariant()},
      {4, 42, QStringLiteral("yz"), QStringLiteral("3.25"), QDate(2026, 4, 5)},
      {5, QStringLiteral("ä"), longText.left(3), 4.75, QDate(2026, 5, 6)},
  };
  for (const auto& run : runs) {
    insert->setParam("id", run.id);
    insert->setParam("v", run.v);
    insert->setParam("big", run.big);
    insert->setParam("n", run.n);
    insert->setParam("d", run.d);
    ASSERT_EQ(insert->execute(), 1) << run.id;
  }
  insert->setParam("id", 6);
  insert->setParam("v", QStringLiteral("abcdefghi"));
  expectSqlError(ErrorKind::Other, [&] { insert->execute(); });
  insert->setParam("v", QStringLiteral("kurz"));
  EXPECT_EQ(insert->execute(), 1);

  auto select = connection->prepare("select id, v, big, n, d from runs order by id");
  select->open();
  QStringList rows;
  while (select->next()) {
    QStringList fields;
    for (int i = 0; i < select->fieldCount(); ++i) {
      const QVariant value = select->value(i);
      fields << (value.isValid() ? value.toString() : QStringLiteral("NULL"));
    }
    rows << fields.join(u'|');
  }
  EXPECT_EQ(rows,
            QStringList({QStringLiteral("1|ab|x|1.5|2026-01-02"),
                         QStringLiteral("2|abcdefgh|") + longText + QStringLiteral("|2|2026-02-03"),
                         QStringLiteral("3|NULL|NULL|NULL|NULL"),
                         QStringLiteral("4|42|yz|3.25|2026-04-05"),
                         QStringLiteral("5|ä|äää|4.75|2026-05-06"),
                         QStringLiteral("6|kurz|äää|4.75|2026-05-06")}));
}

TEST_P(FbConnectionTest, StatementPreparedOnceRunsInLaterTransactions) {
  auto connection = connect();
  auto insert = connection->prepare("insert into parent (id, name) values (:id, :name)");

  connection->startTransaction();
  insert->setParam("id", 2);
  insert->setParam("name", "Zweiter");
  insert->execute();
  connection->commit();

  connection->startTransaction();
  insert->setParam("id", 3);
  insert->setParam("name", "Dritter");
  insert->execute();
  connection->rollback();

  connection->startTransaction();
  insert->setParam("id", 4);
  insert->setParam("name", "Vierter");
  insert->execute();
  connection->commit();

  auto other = connect();
  auto names = other->prepare("select name from parent order by id");
  names->open();
  QStringList seen;
  while (names->next()) seen << names->value("name").toString();
  EXPECT_EQ(seen, QStringList({"Erster", "Zweiter", "Vierter"}));
}

TEST_P(FbConnectionTest, RollbackLeavesNothingAndCommitIsSeenByOthers) {
  auto connection = connect();
  auto other = connect();
  connection->startTransaction();
  EXPECT_TRUE(connection->inTransaction());
  connection->executeImmediate("insert into parent (id, name) values (2, 'Zweiter')");
  auto update = connection->prepare("update parent set name = 'Geändert' where id = 1");
  EXPECT_EQ(update->execute(), 1);
  EXPECT_EQ(count(*connection, "parent"), 2);
  EXPECT_EQ(count(*other, "parent"), 1);  // not yet committed
  connection->rollback();
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_EQ(count(*other, "parent"), 1);
  EXPECT_EQ(count(*connection, "parent"), 1);

  // Outside a transaction each statement commits on its own.
  connection->executeImmediate("insert into parent (id, name) values (3, 'Dritter')");
  EXPECT_EQ(count(*other, "parent"), 2);
}

TEST_P(FbConnectionTest, FailedStatementOutsideTransactionLeavesNothing) {
  auto connection = connect();
  // The second row breaks the unique name: the first must not stay behind.
  auto insert = connection->prepare(
      "insert into parent (id, name) select id + 10, 'Doppelt' from parent "
      "union all select 99, 'Doppelt' from rdb$database");
  expectSqlError(ErrorKind::DuplicateKey, [&] { insert->execute(); });
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_EQ(count(*connection, "parent"), 1);
}

TEST_P(FbConnectionTest, CursorReadsFieldsByNameAndIndex) {
  execute("insert into parent (id, name) values (2, 'Zweiter')");
  auto connection = connect();
  auto select = connection->prepare(
      "select p.id, p.name as Parent_Name, upper(p.name) from parent p where p.id >= :from "
      "order by p.id");
  EXPECT_EQ(select->paramNames(), QStringList({"FROM"}));
  EXPECT_TRUE(select->hasParam("from"));
  EXPECT_FALSE(select->hasParam("to"));
  ASSERT_EQ(select->fieldCount(), 3);
  EXPECT_EQ(select->fieldName(0), "ID");
  EXPECT_EQ(select->fieldName(1), "PARENT_NAME");
  EXPECT_EQ(select->fieldIndex("parent_name"), 1);
  EXPECT_EQ(select->fieldIndex("missing"), -1);

  select->setParam("FROM", 1);
  select->open();
  EXPECT_TRUE(select->isOpen());
  ASSERT_TRUE(select->next());
  EXPECT_EQ(select->value("Parent_Name"), QVariant(QStringLiteral("Erster")));
  EXPECT_EQ(select->value(2), QVariant(QStringLiteral("ERSTER")));
  ASSERT_TRUE(select->next());
  EXPECT_EQ(select->value("id"), QVariant(2));
  EXPECT_FALSE(select->next());
  EXPECT_TRUE(select->isOpen());
  select->close();

  // Open again with another value: the same statement, new rows.
  select->setParam("from", 2);
  select->open();
  ASSERT_TRUE(select->next());
  EXPECT_EQ(select->value(0), QVariant(2));
  EXPECT_FALSE(select->next());
}

TEST_P(FbConnectionTest, MisuseIsReportedAsMisuse) {
  auto connection = connect();
  auto select = connection->prepare("select id from parent where id = :id");
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"unknown parameter", [&] { select->setParam("nope", 1); }},
      {"next without a cursor", [&] { select->next(); }},
      {"value without a row", [&] { select->value(0); }},
      {"unknown field",
       [&] {
         select->open();
         select->next();
         select->value("nope");
       }},
      {"field out of range", [&] { select->value(5); }},
      {"value after the last row",
       [&] {
         while (select->next()) {
         }
         select->value(0);
       }},
      {"commit without a transaction", [&] { connection->commit(); }},
      {"second transaction at once",
       [&] {
         connection->startTransaction();
         connection->startTransaction();
       }},
  };
  for (const auto& [title, action] : cases) {
    SCOPED_TRACE(title);
    expectSqlError(ErrorKind::Misuse, action);
  }
}

TEST_P(FbConnectionTest, FaultyStatementFailsAtPrepareWithItsText) {
  auto connection = connect();
  const QString sql = "select no_such_column from parent";
  const SqlError error = expectSqlError(ErrorKind::Other, [&] { connection->prepare(sql); });
  EXPECT_EQ(error.statement(), sql);
  EXPECT_TRUE(error.message().contains("NO_SUCH_COLUMN")) << error.message().toStdString();
  EXPECT_NE(error.sqlCode(), 0);
  EXPECT_FALSE(error.codes().empty());
}

TEST_P(FbConnectionTest, CommitClosesOnlyTheCursorsOfItsTransaction) {
  auto connection = connect();
  auto outside = connection->prepare("select id from parent");
  outside->open();  // reads in the connection's read transaction
  connection->startTransaction();
  auto inside = connection->prepare("select id from parent");
  inside->open();
  connection->commit();
  EXPECT_FALSE(inside->isOpen());
  EXPECT_TRUE(outside->isOpen());
  ASSERT_TRUE(outside->next());
  EXPECT_EQ(outside->value(0), QVariant(1));
}

TEST_P(FbConnectionTest, CursorOutsideTransactionSeesLaterCommits) {
  auto connection = connect();
  auto select = connection->prepare("select count(*) from parent");
  select->open();
  ASSERT_TRUE(select->next());
  EXPECT_EQ(select->value(0), QVariant(qlonglong{1}));
  execute("insert into parent (id, name) values (2, 'Zweiter')");
  select->open();
  ASSERT_TRUE(select->next());
  EXPECT_EQ(select->value(0), QVariant(qlonglong{2}));
}

TEST_P(FbConnectionTest, ProcedureOutputAndReturningReadAsOneRow) {
  execute(
      "create procedure add_numbers (a integer, b integer) returns (total integer, label "
      "varchar(20)) as begin total = :a + :b; label = 'Summe ' || :total; end");
  execute("create generator g_common_id");
  auto connection = connect();

  auto procedure = connection->prepare("execute procedure add_numbers(:a, :b)");
  procedure->setParam("a", 2);
  procedure->setParam("b", 3);
  procedure->open();
  ASSERT_TRUE(procedure->next());
  EXPECT_EQ(procedure->value("TOTAL"), QVariant(5));
  EXPECT_EQ(procedure->value("label"), QVariant(QStringLiteral("Summe 5")));
  EXPECT_FALSE(procedure->next());

  auto insert = connection->prepare(
      "insert into parent (id, name) values (gen_id(g_common_id, 1) + 100, :name) returning id");
  insert->setParam("name", "Neu");
  insert->open();
  ASSERT_TRUE(insert->next());
  EXPECT_EQ(insert->value(0), QVariant(101));
  EXPECT_EQ(count(*connect(), "parent"), 2);  // committed on its own

  auto missing = connection->prepare("update parent set name = 'X' where id = 999 returning id");
  missing->open();
  EXPECT_FALSE(missing->next());  // no row changed, no row to read

  auto nextId = connection->prepare("select gen_id(g_common_id, 1) from rdb$database");
  nextId->open();
  ASSERT_TRUE(nextId->next());
  EXPECT_EQ(nextId->value(0), QVariant(qlonglong{2}));
}

TEST_P(FbConnectionTest, ExecuteImmediateRunsPsqlWithVariables) {
  auto connection = connect();
  connection->executeImmediate(
      "execute block as declare n integer = 5; begin "
      "while (n < 8) do begin insert into parent (id, name) values (:n, 'Nr ' || :n); "
      "n = n + 1; end end");
  EXPECT_EQ(count(*connection, "parent"), 4);
  EXPECT_TRUE(connection->serverVersion().startsWith("3."))
      << connection->serverVersion().toStdString();
}

TEST_P(FbConnectionTest, DuplicateAndForeignKeyErrorsAreClassified) {
  execute("insert into child (id, parent_id) values (1, 1)");
  auto connection = connect();
  const SqlError duplicate = expectSqlError(ErrorKind::DuplicateKey, [&] {
    connection->executeImmediate("insert into parent (id, name) values (1, 'Nochmal')");
  });
  EXPECT_TRUE(duplicate.hasCode(335544665) || duplicate.hasCode(335544349));
  EXPECT_EQ(duplicate.sqlCode(), -803);

  const SqlError referenced = expectSqlError(ErrorKind::ForeignKey, [&] {
    connection->executeImmediate("delete from parent where id = 1");
  });
  EXPECT_TRUE(referenced.hasCode(335544466));
  EXPECT_EQ(referenced.sqlCode(), -530);

  expectSqlError(ErrorKind::ForeignKey, [&] {
    connection->executeImmediate("insert into child (id, parent_id) values (2, 77)");
  });
}

TEST_P(FbConnectionTest, SecondWriterGetsUpdateConflictAfterShortLockTimeOut) {
  auto first = connect();
  auto second = connect();
  first->startTransaction();
  first->executeImmediate("update parent set name = 'Erste Sitzung' where id = 1");

  db::TransactionOptions shortWait;
  shortWait.lockTimeoutSeconds = 1;
  second->startTransaction(shortWait);
  auto update = second->prepare("update parent set name = 'Zweite Sitzung' where id = 1");
  const SqlError conflict = expectSqlError(ErrorKind::UpdateConflict, [&] { update->execute(); });
  EXPECT_TRUE(conflict.isConflict());
  EXPECT_TRUE(conflict.hasCode(335544451) || conflict.hasCode(335544336));
  second->rollback();

  first->commit();
  auto names = second->prepare("select name from parent where id = 1");
  names->open();
  ASSERT_TRUE(names->next());
  EXPECT_EQ(names->value(0), QVariant(QStringLiteral("Erste Sitzung")));  // nothing lost
}

TEST_P(FbConnectionTest, NoWaitTransactionFailsAtOnceOnALockedRow) {
  auto first = connect();
  db::ConnectionParams patient = params_;
  patient.lockTimeoutSeconds = 120;  // a transaction that waited after all would hang here
  auto second = db::createConnection(patient);
  second->open();
  first->startTransaction();
  first->executeImmediate("update parent set name = 'Gesperrt' where id = 1");
  db::TransactionOptions noWait;
  noWait.wait = false;
  second->startTransaction(noWait);
  const SqlError error = expectSqlError(ErrorKind::UpdateConflict, [&] {
    second->executeImmediate("delete from parent where id = 1");
  });
  EXPECT_TRUE(error.hasCode(335544451)) << error.message().toStdString();
}

// What a connection was doing when the server dropped it. Each failure must come back at once:
// a rollback sent to a dropped attachment may never be answered.
struct LostConnectionCase {
  const char* title;
  bool inTransaction;
  std::function<void(db::Connection&, db::Statement& select)> failingCall;
  bool selectOpenBefore = false;  // the select's cursor is open and read from when the server drops
};

TEST_P(FbConnectionTest, LostConnectionIsReportedAndReopeningWorks) {
  const LostConnectionCase cases[] = {
      {"a cursor in a transaction", true,
       [](db::Connection&, db::Statement& select) {
         // A server may answer the open only with the first fetch.
         select.open();
         select.next();
       }},
      {"a write outside a transaction", false,
       [](db::Connection& connection, db::Statement&) {
         connection.executeImmediate("insert into parent (id, name) values (2, 'Verloren')");
       }},
      {"the commit of a write", true,
       [](db::Connection& connection, db::Statement&) { connection.commit(); }},
      // The old cursor cannot be closed on a dropped attachment: that is the lost connection,
      // not a cursor still open. A server, which gets the close without answering it, shows the
      // refused close only with the first fetch of the reopened cursor.
      {"the reopen of an open cursor", false,
       [](db::Connection&, db::Statement& select) {
         select.open();
         select.next();
       },
       true},
  };
  for (const LostConnectionCase& c : cases) {
    SCOPED_TRACE(c.title);
    auto connection = connect();
    auto select = connection->prepare("select name from parent where id = :id");
    select->setParam("id", 1);
    auto reader = connection->prepare("select id from parent");
    reader->open();  // the read transaction is running too
    if (c.inTransaction) {
      connection->startTransaction();
      connection->executeImmediate("insert into parent (id, name) values (3, 'Offen')");
    }
    if (c.selectOpenBefore) {
      select->open();
      ASSERT_TRUE(select->next());
    }
    testsupport::killAttachment(*connection, params_);

    const SqlError lost =
        expectSqlError(ErrorKind::LostConnection, [&] { c.failingCall(*connection, *select); });
    EXPECT_TRUE(lost.isLostConnection());
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(connection->inTransaction());
    expectSqlError(ErrorKind::Misuse, [&] { select->open(); });  // stays closed until reopened
    connection->close();                                         // harmless on a dead connection

    connection->open();
    select->open();  // prepared again transparently
    ASSERT_TRUE(select->next());
    EXPECT_EQ(select->value(0), QVariant(QStringLiteral("Erster")));
    EXPECT_EQ(count(*connection, "parent"), 1);  // nothing of the lost work stayed
  }
}

// A query that runs for hours: every combination of four lists of system rows.
const char kEndlessQuery[] =
    "select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d";

// Whether another attachment is running a statement with `text` in it. The monitoring tables
// are a snapshot per transaction: each look takes a new one.
bool statementRuns(db::Connection& monitor, const QString& text) {
  monitor.startTransaction();
  auto query = monitor.prepare(
      "select count(*) from mon$statements where mon$state = 1 and mon$attachment_id <> "
      "current_connection and mon$sql_text containing :text");
  query->setParam("text", text);
  query->open();
  const bool runs = query->next() && query->value(0).toInt() > 0;
  query->close();
  monitor.commit();
  return runs;
}

// The server's number of the connection's attachment.
QVariant attachmentID(db::Connection& connection) {
  auto own = connection.prepare("select current_connection from rdb$database");
  own->open();
  EXPECT_TRUE(own->next());
  return own->value(0);
}

TEST_P(FbConnectionTest, RunningQueryCancelledFromAnotherThreadFailsAsCancelled) {
  auto connection = connect();
  const QVariant attachment = attachmentID(*connection);
  auto endless = connection->prepare(kEndlessQuery);
  auto running = std::async(std::launch::async, [&]() -> std::optional<SqlError> {
    try {
      endless->open();
      endless->next();
    } catch (const SqlError& error) {
      return error;
    }
    return std::nullopt;
  });

  auto monitor = connect();
  const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
  while (!statementRuns(*monitor, "rdb$fields d") && !deadline.hasExpired()) {
  }
  connection->cancelOperation();
  if (running.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    // Only frees the thread; the case has failed.
    auto kill = monitor->prepare("delete from mon$attachments where mon$attachment_id = :id");
    kill->setParam("id", attachment);
    kill->execute();
    running.wait();
    FAIL() << "the query ran on after the cancel";
  }
  const std::optional<SqlError> error = running.get();
  ASSERT_TRUE(error.has_value()) << "the query ended without the cancel";
  EXPECT_TRUE(error->isCancelled()) << error->message().toStdString();
  EXPECT_TRUE(error->hasCode(335544794));

  // The attachment stays usable, the cancelled cursor can be opened again.
  EXPECT_TRUE(connection->isOpen());
  EXPECT_EQ(count(*connection, "parent"), 1);
  auto again = connection->prepare("select name from parent");
  again->open();
  EXPECT_TRUE(again->next());
}

// A statement that computes for hours before its first row, opened while stoppable waits live on
// this thread: the thread runs its events meanwhile, in which other connections serve at once and
// the waiting one refuses rather than freezes the thread; a stop cancels the statement on the
// server, and the connection serves the next statements.
TEST_P(FbConnectionTest, StoppableWaitRunsEventsAndCancelsBeforeTheFirstRow) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  const QCoreApplication application(argc, argv);  // the event loop a program has
  // The waiter a program's windows install: the events go on until the call is over, which it
  // looks at every few milliseconds (a call ending on another thread sends no event: an attach
  // on a server, made on a thread of its own, waits here too).
  db::setCallWaiter([](db::WaitingCall& call) {
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
      call.Look();
      if (call.Done()) loop.quit();
    });
    look.start(20);
    if (!call.Done()) loop.exec();
  });
  const auto noWaiter = qScopeGuard([] { db::setCallWaiter({}); });
  auto connection = connect();
  const QVariant attachment = attachmentID(*connection);
  auto monitor = connect();

  bool eventsRan = false;
  QTimer::singleShot(0, [&eventsRan] { eventsRan = true; });
  const QDeadlineTimer deadline(60000);  // the bound of a hang, not a wait for the clock
  bool killed = false;
  std::optional<SqlError> error;
  std::optional<SqlError> busy;
  auto again = connection->prepare("select name from parent");
  {
    std::stop_source stop;
    const db::StoppableServerWaits waits(*connection, stop.get_token());
    QTimer events;  // runs only while a call waits
    events.setInterval(20);
    QObject::connect(&events, &QTimer::timeout, [&] {
      if (deadline.hasExpired() && !killed) {
        // Only ends the statement; the case has failed.
        auto kill = monitor->prepare("delete from mon$attachments where mon$attachment_id = :id");
        kill->setParam("id", attachment);
        kill->execute();
        killed = true;
      }
      // Stop once the server is known to compute it.
      if (stop.stop_requested() || !statementRuns(*monitor, "rdb$fields d")) return;
      try {
        again->open();
        again->next();
      } catch (const SqlError& caught) {
        busy = caught;
      }
      stop.request_stop();
    });
    events.start();
    auto endless = connection->prepare(kEndlessQuery);
    try {
      endless->open();
      endless->next();
    } catch (const SqlError& caught) {
      error = caught;
    }
    EXPECT_TRUE(waits.Cancelled());
  }
  EXPECT_FALSE(killed) << "the query ran on after the cancel";
  ASSERT_TRUE(error.has_value()) << "the query ended without the cancel";
  EXPECT_TRUE(error->isCancelled()) << error->message().toStdString();
  EXPECT_TRUE(eventsRan);
  ASSERT_TRUE(busy.has_value()) << "a call on the waiting connection ran from the events";
  EXPECT_EQ(busy->kind(), ErrorKind::Busy);
  EXPECT_EQ(count(*connection, "parent"), 1);
  EXPECT_EQ(count(*connection, "parent"), 1);
}

// Quick statements under stoppable waits read as without them, rows after the first included,
// and a failure raised on the helper thread reaches the caller as it is, after the rows before it.
TEST_P(FbConnectionTest, StoppableWaitsLeaveQuickStatementsAndTheirErrorsAsTheyAre) {
  auto connection = connect();
  const db::StoppableServerWaits waits(*connection, std::stop_token());
  auto parents = connection->prepare(
      "select name from parent union all select 'Zweiter' from rdb$database order by 1");
  parents->open();
  ASSERT_TRUE(parents->next());
  EXPECT_EQ(parents->value(0).toString(), QStringLiteral("Erster"));
  ASSERT_TRUE(parents->next());
  EXPECT_EQ(parents->value(0).toString(), QStringLiteral("Zweiter"));
  EXPECT_FALSE(parents->next());
  auto wrong = connection->prepare("select 1 / (id - 1) from parent");
  wrong->open();
  expectSqlError(ErrorKind::Other, [&] { wrong->next(); });
  // Rows are fetched ahead: a failure after a row comes after it.
  auto late = connection->prepare(
      "select 1 / (2 - x) from (select 1 as x from rdb$database union all select 2 from "
      "rdb$database)");
  late->open();
  ASSERT_TRUE(late->next());
  EXPECT_EQ(late->value(0).toInt(), 1);
  expectSqlError(ErrorKind::Other, [&] { late->next(); });
  EXPECT_FALSE(waits.Cancelled());
  EXPECT_EQ(count(*connection, "parent"), 1);
}

// A server that stops answering keeps no close waiting, and so not the program's end: with a
// transaction, a cursor and a kept statement open, the close ends the attachment from the client's
// side after its bound; the server rolls back what it had not committed. So through the
// program's own backend and through Qt's Firebird driver (a Quarn link of the tests).
// Only a server can stop answering.
class FbConnectionOnAServer : public FbConnectionTest {
 protected:
  void closeToASilentServer(const QString& driver);
};

TEST_P(FbConnectionOnAServer, ACloseToAServerThatStopsAnsweringEndsWithinItsBound) {
  for (const char* driver : {"", "QIBASE"}) {
    SCOPED_TRACE(driver);
    closeToASilentServer(QString::fromLatin1(driver));
  }
}

void FbConnectionOnAServer::closeToASilentServer(const QString& driver) {
  testsupport::SilentProxy proxy(params_.database);
  db::ConnectionParams through = params_;
  through.database = proxy.database();
  through.qtDriver = driver;
  auto connection = db::createConnection(through);
  connection->open();
  connection->startTransaction();
  connection->prepare("insert into parent (id, name) values (2, 'Zweiter')")->execute();
  auto cursor = connection->prepare("select name from parent");
  cursor->open();
  auto kept = connection->prepare("select id from parent");
  kept->open();
  connection->statementPool()->give(std::move(kept));  // its handle is freed at the close
  proxy.silence();
  auto closing = std::async(std::launch::async, [&] { connection->close(); });
  // The bound of a hang, not a wait for the clock.
  const bool ended = closing.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  proxy.resume();  // frees a close that hangs; the case has failed then
  closing.get();
  EXPECT_TRUE(ended) << "the close waited for the silent server";
  EXPECT_FALSE(connection->isOpen());
  EXPECT_FALSE(cursor->isOpen());
  cursor.reset();
  connection.reset();
  const auto fresh = connect();
  auto rows = fresh->prepare("select count(*) from parent");
  rows->open();
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->value(0).toInt(), 1) << "the closed attachment committed its insert";
}

// An attach to a server that takes the link and then says nothing ends at the connect's bound,
// through either backend, as a lost connection told in German with the server's words below;
// once the server answers again, the next open attaches.
TEST_P(FbConnectionOnAServer, AnAttachToASilentServerEndsAtItsBoundToldInGerman) {
  for (const char* driver : {"", "QIBASE"}) {
    SCOPED_TRACE(driver);
    testsupport::SilentProxy proxy(params_.database);
    db::ConnectionParams through = params_;
    through.database = proxy.database();
    through.qtDriver = QString::fromLatin1(driver);
    through.connectTimeoutSeconds = 1;
    auto connection = db::createConnection(through);
    proxy.silence();
    const QDeadlineTimer hang(std::chrono::seconds(30));  // the bound of a hang
    const SqlError silent = expectSqlError(ErrorKind::LostConnection, [&] { connection->open(); });
    EXPECT_FALSE(hang.hasExpired()) << "the attach waited past its bound";
    EXPECT_TRUE(silent.message().startsWith(
        QStringLiteral("Der Datenbankserver hat nicht innerhalb von 1 Sekunde geantwortet.\n\n"
                       "Meldung des Servers:\n")))
        << silent.message().toStdString();
    EXPECT_TRUE(db::leftUnanswered(silent));
    proxy.resume();
    connection->open();
    EXPECT_EQ(count(*connection, "parent"), 1);
  }
}

// An attach to a server made on a thread that waits through a waiter (the windows' thread) runs
// on a thread of its own: the waiter is handed it with the server's name, and its stop leaves
// the attach at once, long before the connect's time-out, told as the operator's stop, the
// connection closed. Once the server answers again, the next open attaches.
TEST_P(FbConnectionOnAServer, AnAttachThatTheWaiterStopsIsLeftAndToldAsAStop) {
  testsupport::SilentProxy proxy(params_.database);
  db::ConnectionParams through = params_;
  through.database = proxy.database();
  through.connectTimeoutSeconds = 60;
  QStringList servers;
  bool stopping = true;
  // Gives up at once, as a waiter does at the program's end: the caller waits on without events.
  db::setCallWaiter([&](db::WaitingCall& call) {
    servers << call.Server();
    if (stopping) call.Stop();
  });
  const auto noWaiter = qScopeGuard([] { db::setCallWaiter({}); });
  auto connection = db::createConnection(through);
  proxy.silence();
  const QDeadlineTimer hang(std::chrono::seconds(30));  // the bound of a hang
  const SqlError stopped = expectSqlError(ErrorKind::Cancelled, [&] { connection->open(); });
  EXPECT_FALSE(hang.hasExpired()) << "the attach was waited for";
  EXPECT_EQ(stopped.message(), QStringLiteral("Der Vorgang wurde abgebrochen."));
  EXPECT_EQ(servers, QStringList{QStringLiteral("127.0.0.1")});
  EXPECT_FALSE(connection->isOpen());
  proxy.resume();
  stopping = false;
  connection->open();
  EXPECT_EQ(count(*connection, "parent"), 1);
}

// From the events of a wait for a call on a server, what would use the link the call still
// holds is refused at once as a statement on it is: the connection's close, and a second piece
// of work handed to the home of the task whose work still runs. The call then ends as it would.
TEST_P(FbConnectionOnAServer, WhatTheEventsOfAWaitWouldDoOnItsLinkIsRefused) {
  testsupport::SilentProxy proxy(params_.database);
  db::ConnectionParams through = params_;
  through.database = proxy.database();
  auto connection = db::createConnection(through);
  connection->open();
  db::CallHome home;
  const struct {
    const char* name;
    std::function<void()> call;
  } meanwhile[] = {
      {"a statement", [&] { connection->prepare("select count(*) from parent")->open(); }},
      {"the close", [&] { connection->close(); }},
      {"work handed to a busy home", [&] { home.Post([] {}); }},
  };
  std::map<std::string, std::optional<ErrorKind>> refused;
  // Once; the caller then waits for the call's end without events.
  db::setCallWaiter([&](db::WaitingCall&) {
    if (!refused.empty()) return;
    for (const auto& m : meanwhile) {
      try {
        m.call();
        refused[m.name] = std::nullopt;
      } catch (const SqlError& error) {
        refused[m.name] = error.kind();
      }
    }
    proxy.resume();
  });
  const auto noWaiter = qScopeGuard([] { db::setCallWaiter({}); });
  std::promise<void> release;
  home.Post([ended = release.get_future().share()] { ended.wait(); });
  proxy.silence();
  EXPECT_EQ(count(*connection, "parent"), 1);
  release.set_value();
  home.Settle();
  for (const auto& m : meanwhile) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(refused.count(m.name)) << "the call did not wait";
    EXPECT_EQ(refused[m.name], ErrorKind::Busy);
  }
  EXPECT_TRUE(connection->isOpen());
}

TEST_P(FbConnectionTest, StatementsSurviveCloseAndReopen) {
  auto connection = connect();
  auto insert = connection->prepare("insert into parent (id, name) values (:id, :name)");
  auto select = connection->prepare("select count(*) from parent");
  select->open();
  connection->close();
  EXPECT_FALSE(select->isOpen());
  expectSqlError(ErrorKind::Misuse, [&] { insert->execute(); });

  connection->open();
  insert->setParam("id", 2);
  insert->setParam("name", "Zweiter");
  EXPECT_EQ(insert->execute(), 1);
  select->open();
  ASSERT_TRUE(select->next());
  EXPECT_EQ(select->value(0), QVariant(qlonglong{2}));
}

TEST_P(FbConnectionTest, StatementOutlivingItsConnectionFailsCleanly) {
  std::unique_ptr<db::Statement> orphan;
  {
    auto connection = connect();
    orphan = connection->prepare("select id from parent");
  }
  expectSqlError(ErrorKind::Misuse, [&] { orphan->open(); });
}

TEST_P(FbConnectionTest, PooledStatementIsReusedWithoutItsFormerParameters) {
  auto connection = connect();
  const QString sql = "select name from parent where id = :id";
  auto first = connection->preparePooled(sql);
  first->setParam("id", 1);
  first->open();
  ASSERT_TRUE(first->next());
  const db::Statement* kept = first.get();
  connection->statementPool()->give(std::move(first));
  EXPECT_NE(connection->preparePooled("select id from parent").get(), kept);

  auto again = connection->preparePooled(sql);
  EXPECT_EQ(again.get(), kept);
  EXPECT_FALSE(again->isOpen());
  again->open();  // the former key is gone: NULL matches no row
  EXPECT_FALSE(again->next());
  // Taken, it is no longer in the pool: a second user gets a statement of its own.
  auto second = connection->preparePooled(sql);
  EXPECT_NE(second.get(), kept);

  // Writes are not kept: one prepared before another attachment added a trigger would run
  // without it.
  connection->statementPool()->clear();
  connection->statementPool()->give(
      connection->preparePooled("insert into parent (id, name) values (:id, :name)"));
  connection->statementPool()->give(connection->preparePooled("delete from parent where id = 0"));
  EXPECT_EQ(connection->statementPool()->size(), 0u);
}

// Firebird refuses to drop a table that a prepared statement of any attachment still uses, and a
// statement prepared before a column was added does not read it: the pool empties first.
TEST_P(FbConnectionTest, StructureChangeAndCloseEmptyThePool) {
  auto connection = connect();
  const QString sql = "select * from child";
  auto reader = connection->preparePooled(sql);
  connection->statementPool()->give(std::move(reader));
  ASSERT_EQ(connection->statementPool()->size(), 1u);

  connection->startTransaction();
  auto drop = connection->prepare("drop table child");
  drop->execute();
  connection->commit();
  EXPECT_EQ(connection->statementPool()->size(), 0u);

  auto parents = connection->preparePooled("select * from parent");
  connection->statementPool()->give(std::move(parents));
  connection->executeImmediate("alter table parent add note varchar(10)");
  auto widened = connection->preparePooled("select * from parent");
  EXPECT_GE(widened->fieldIndex("NOTE"), 0);
  connection->statementPool()->give(std::move(widened));

  connection->close();
  EXPECT_EQ(connection->statementPool()->size(), 0u);
}

TEST_P(FbConnectionTest, StatementGivenBackAfterItsConnectionWentIsDropped) {
  std::weak_ptr<db::StatementPool> pool;
  std::unique_ptr<db::Statement> orphan;
  {
    auto connection = connect();
    pool = connection->statementPool();
    orphan = connection->preparePooled("select id from parent");
  }
  EXPECT_EQ(pool.lock(), nullptr);  // the pool went with its connection
  expectSqlError(ErrorKind::Misuse, [&] { orphan->open(); });
}

TEST_P(FbConnectionTest, CreatingAnExistingDatabaseFails) {
  db::ConnectionParams params = params_;
  expectSqlError(ErrorKind::Other, [&] { db::createFirebirdDatabase(params); });
  auto connection = connect();
  EXPECT_EQ(count(*connection, "parent"), 1);  // the file is untouched
}

INSTANTIATE_TEST_SUITE_P(Backends, FbConnectionTest,
                         testing::Values(Where::Embedded, Where::Server),
                         [](const testing::TestParamInfo<Where>& where) {
                           return whereName(where.param);
                         });

INSTANTIATE_TEST_SUITE_P(Backends, FbConnectionOnAServer, testing::Values(Where::Server),
                         [](const testing::TestParamInfo<Where>& where) {
                           return whereName(where.param);
                         });

}  // namespace test_fb_connection

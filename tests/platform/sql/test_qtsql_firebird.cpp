// The Qt SQL adaptor on a real Firebird database through Qt's QIBASE plugin, the path the tests
// run in place of a site's QOCI link: statements across transactions (QIBASE ties a prepared
// query to the transaction of its prepare), auto-commit outside one, the isolation and lock
// time-out asked (QIBASE itself starts every transaction as a snapshot waiting without end), a
// procedure's outputs, and errors with their kinds, a dropped attachment and a refused login
// among them.

#include "platform/sql/QtSqlIbaseScope_p.h"
#include "platform/sql/SqlConnection.h"
#include "tests/support/ConnectionKinds.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <iterator>
#include <optional>

namespace db {
namespace test_qtsql_firebird {

// Qt loads its SQL plugins through the application object.
void ensureApplication() {
  static int argc = 1;
  static char name[] = "test_qtsql_firebird";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) static QCoreApplication app(argc, argv);
}

std::string describe(const SqlError& error) { return error.message().toStdString(); }

class QtSqlFirebird : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensureApplication(); }

  void SetUp() override {
    database.execute(QStringLiteral(
        "CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
    database.execute(QStringLiteral(
        "CREATE PROCEDURE P_NEU (ID INTEGER, NAME VARCHAR(40)) RETURNS (ANZAHL INTEGER, "
        "ECHO VARCHAR(60)) AS BEGIN INSERT INTO ADRESSE (ID, NAME) VALUES (:ID, :NAME); "
        "SELECT COUNT(*) FROM ADRESSE INTO :ANZAHL; ECHO = 'neu: ' || NAME; END"));
    connection = connect();
    other = database.connect();  // the program's own backend, as a second seat
  }

  std::unique_ptr<Connection> connect() const {
    auto made = createConnection(
        testsupport::throughKind(database.params(), testsupport::ConnectionKind::QtSql));
    made->open();
    return made;
  }

  static QStringList names(Connection& on) {
    auto select = on.prepare(QStringLiteral("SELECT NAME FROM ADRESSE ORDER BY ID"));
    select->open();
    QStringList result;
    while (select->next()) result << select->value(0).toString();
    select->close();
    return result;
  }

  testsupport::TestDatabase database;
  std::unique_ptr<Connection> connection;
  std::unique_ptr<Connection> other;
};

TEST_F(QtSqlFirebird, StatementsFollowWhicheverTransactionRunsWhenTheyExecute) {
  // Prepared outside any transaction, then used in two and between them.
  auto insert = connection->prepare(
      QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (:ID, :NAME)"));
  auto select = connection->prepare(QStringLiteral("SELECT COUNT(*) FROM ADRESSE"));
  const auto add = [&insert](int id, const char* name) {
    insert->setParam(QStringLiteral("ID"), id);
    insert->setParam(QStringLiteral("NAME"), QString::fromUtf8(name));
    return insert->execute();
  };
  const auto count = [&select] {
    select->open();
    select->next();
    const int rows = select->value(0).toInt();
    select->close();
    return rows;
  };

  connection->startTransaction();
  EXPECT_EQ(add(1, "Müller"), 1);
  EXPECT_EQ(count(), 1) << "the select reads in the running transaction";
  connection->rollback();
  EXPECT_EQ(count(), 0) << "the insert went with the rollback";
  EXPECT_TRUE(names(*other).isEmpty());

  connection->startTransaction();
  EXPECT_EQ(add(2, "Rossi"), 1);
  connection->commit();
  EXPECT_EQ(add(3, "Kofler"), 1) << "after a commit, outside a transaction";
  EXPECT_EQ(names(*other), (QStringList{"Rossi", "Kofler"})) << "committed on its own";

  // A select used outside a transaction sees what another seat committed after its first use.
  EXPECT_EQ(count(), 2);
  other->executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (4, 'Huber')"));
  EXPECT_EQ(count(), 3);
}

TEST_F(QtSqlFirebird, TransactionsRunAtTheIsolationAndLockTimeOutAsked) {
  const int connectionTimeout = database.params().lockTimeoutSeconds;
  const auto with = [](auto change) {
    TransactionOptions options;
    change(options);
    return options;
  };
  using Isolation = TransactionOptions::Isolation;
  const struct {
    const char* title;
    std::optional<TransactionOptions> options;  // none: a statement outside a transaction
    int isolationMode;  // 0 consistency, 1 snapshot; read committed: 2 record version, 3 not
    int lockTimeout;    // 0: no waiting, -1: without end
  } cases[] = {
      {"outside a transaction", std::nullopt, 2, connectionTimeout},
      {"read committed", TransactionOptions{}, 2, connectionTimeout},
      {"without record versions", with([](auto& o) { o.recordVersion = false; }), 3,
       connectionTimeout},
      {"snapshot", with([](auto& o) { o.isolation = Isolation::Snapshot; }), 1, connectionTimeout},
      {"consistency", with([](auto& o) { o.isolation = Isolation::Consistency; }), 0,
       connectionTimeout},
      {"its own time-out", with([](auto& o) { o.lockTimeoutSeconds = 7; }), 2, 7},
      {"no waiting", with([](auto& o) { o.wait = false; }), 2, 0},
  };
  auto mine = connection->prepare(
      QStringLiteral("SELECT MON$ISOLATION_MODE, MON$LOCK_TIMEOUT FROM MON$TRANSACTIONS "
                     "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.options) connection->startTransaction(*c.options);
    mine->open();
    ASSERT_TRUE(mine->next());
    EXPECT_EQ(mine->value(0).toInt(), c.isolationMode);
    EXPECT_EQ(mine->value(1).toInt(), c.lockTimeout);
    mine->close();
    if (c.options) connection->rollback();
  }
}

// Of two seats, the one that began first reads what the other committed since and writes the
// rows it changed, as read committed does (a snapshot failed at that write).
// Without the program's own isc_start_transaction QIBASE would run snapshots waiting on locks
// without end: the first attach reads a transaction back and refuses to go on, in German.
TEST_F(QtSqlFirebird, AnAttachWhoseTransactionsDoNotRunAsAskedIsRefused) {
  qtsql::passIbaseStartsUnchanged(true);
  const struct Restore {
    ~Restore() { qtsql::passIbaseStartsUnchanged(false); }
  } restore;
  auto refused = createConnection(
      testsupport::throughKind(database.params(), testsupport::ConnectionKind::QtSql));
  try {
    refused->open();
    ADD_FAILURE() << "the connection was opened";
  } catch (const SqlError& error) {
    EXPECT_TRUE(error.message().startsWith(
        QStringLiteral("Die Datenbankverbindung über den Qt-Treiber QIBASE startet ihre "
                       "Transaktionen nicht wie verlangt (Isolationsstufe 1 statt 2")))
        << describe(error);
  }
  EXPECT_FALSE(refused->isOpen());
  qtsql::passIbaseStartsUnchanged(false);
  refused->open();
  EXPECT_TRUE(refused->isOpen()) << "with the function in place the same attach goes on";
}

TEST_F(QtSqlFirebird, ATransactionWritesARowAnotherSeatChangedAndCommittedSinceItBegan) {
  connection->executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (1, 'a')"));
  connection->startTransaction();
  EXPECT_EQ(names(*connection), QStringList{QStringLiteral("a")});
  other->startTransaction();
  other->executeImmediate(QStringLiteral("UPDATE ADRESSE SET NAME = 'b' WHERE ID = 1"));
  other->executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (2, 'c')"));
  other->commit();
  EXPECT_EQ(names(*connection), (QStringList{"b", "c"}));
  try {
    connection->executeImmediate(
        QStringLiteral("UPDATE ADRESSE SET NAME = NAME || '!' WHERE ID = 1"));
  } catch (const SqlError& error) {
    ADD_FAILURE() << describe(error);
  }
  connection->commit();
  EXPECT_EQ(names(*other), (QStringList{"b!", "c"}));
}

// A row another transaction holds: the wait ends at the connection's lock time-out as a
// conflict. A watch cancels a wait that outlasts its bound, so that one without end fails
// rather than hangs.
TEST_F(QtSqlFirebird, AWaitForALockedRowEndsAtTheLockTimeOut) {
  connection->executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (1, 'a')"));
  other->startTransaction();
  other->executeImmediate(QStringLiteral("UPDATE ADRESSE SET NAME = 'b' WHERE ID = 1"));
  std::promise<void> over;
  auto watch = std::async(std::launch::async, [this, ended = over.get_future()] {
    if (ended.wait_for(std::chrono::seconds(60)) == std::future_status::timeout)
      connection->cancelOperation();
  });
  connection->startTransaction();
  try {
    connection->executeImmediate(QStringLiteral("UPDATE ADRESSE SET NAME = 'c' WHERE ID = 1"));
    ADD_FAILURE() << "the update went through a row another holds";
  } catch (const SqlError& error) {
    EXPECT_TRUE(error.isConflict()) << describe(error);
  }
  over.set_value();
  watch.get();
  connection->rollback();
  other->rollback();
}

TEST_F(QtSqlFirebird, ProcedureHandsItsOutputsBackAsTheCallsRowAndCommitsOnItsOwn) {
  auto call = connection->prepare(QStringLiteral("EXECUTE PROCEDURE P_NEU(:ID, :NAME)"));
  for (int id : {1, 2}) {
    call->setParam(QStringLiteral("ID"), id);
    call->setParam(QStringLiteral("NAME"), QStringLiteral("Größe %1").arg(id));
    call->open();
    ASSERT_TRUE(call->next());
    EXPECT_EQ(call->value(QStringLiteral("ANZAHL")).toInt(), id);
    EXPECT_EQ(call->value(QStringLiteral("ECHO")).toString(), QStringLiteral("neu: Größe %1").arg(id));
    call->close();
  }
  EXPECT_EQ(names(*other), (QStringList{"Größe 1", "Größe 2"}));
  // QIBASE binds every parameter as an input: outputs come as the row, never bound.
  try {
    call->setParamDirection(QStringLiteral("NAME"), ParamDirection::Out,
                            QMetaType(QMetaType::QString));
    ADD_FAILURE() << "an output was bound";
  } catch (const SqlError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::Misuse) << describe(error);
  }
}

// What the program's own backend reads, this reads too: QIBASE pads a CHAR to its length in
// bytes (four per character in UTF8), which goes; a VARCHAR keeps its blanks.
TEST_F(QtSqlFirebird, ValuesReadAsTheOwnBackendReadsThem) {
  database.execute(QStringLiteral(
      "CREATE TABLE WERTE (KZ CHAR(6), TEXT VARCHAR(10), ZAHL NUMERIC(15, 2), GROSS BIGINT, "
      "TAG DATE, ZEIT TIMESTAMP)"));
  database.execute(QStringLiteral(
      "INSERT INTO WERTE VALUES ('äb', 'x  ', 12.5, 9007199254740993, '2024-03-05', "
      "'2024-03-05 10:11:12')"));
  const QString sql = QStringLiteral(
      "SELECT KZ, TEXT, ZAHL, GROSS, TAG, ZEIT, IIF(1 = 1, 'ja', 'nein') FROM WERTE");
  auto mine = connection->prepare(sql);
  auto own = other->prepare(sql);
  mine->open();
  own->open();
  ASSERT_TRUE(mine->next());
  ASSERT_TRUE(own->next());
  ASSERT_EQ(mine->fieldCount(), own->fieldCount());
  for (int i = 0; i < own->fieldCount(); ++i)
    EXPECT_EQ(mine->value(i), own->value(i)) << own->fieldName(i).toStdString();
  EXPECT_EQ(mine->value(1).toString(), QStringLiteral("x  "));
}

TEST_F(QtSqlFirebird, ErrorsKeepTheirKindAndADroppedAttachmentClosesTheConnection) {
  connection->executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (1, 'a')"));
  auto insert = connection->prepare(QStringLiteral("INSERT INTO ADRESSE (ID) VALUES (:ID)"));
  insert->setParam(QStringLiteral("ID"), 1);
  try {
    insert->execute();
    ADD_FAILURE() << "a second row with the key";
  } catch (const SqlError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::DuplicateKey) << describe(error);
  }
  insert->setParam(QStringLiteral("ID"), 2);
  EXPECT_EQ(insert->execute(), 1) << "the statement serves after its error";

  testsupport::killAttachment(*connection, database.params());
  try {
    names(*connection);
    ADD_FAILURE() << "read on a dropped attachment";
  } catch (const SqlError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::LostConnection) << describe(error);
  }
  EXPECT_FALSE(connection->isOpen());
  connection->open();
  insert->setParam(QStringLiteral("ID"), 3);
  EXPECT_EQ(insert->execute(), 1) << "prepared again on the new attachment";
  EXPECT_EQ(names(*other).size(), 3);
}

// A cancel from another thread ends a long wait for a row another holds as cancelled, and the
// connection and its transaction serve on.
TEST_F(QtSqlFirebird, AWaitForALockedRowEndsAsCancelledWhenAnotherThreadCancelsIt) {
  connection->executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (1, 'a')"));
  other->startTransaction();
  other->executeImmediate(QStringLiteral("UPDATE ADRESSE SET NAME = 'b' WHERE ID = 1"));
  auto monitor = database.connect();
  auto canceller = std::async(std::launch::async, [&] {
    const QDeadlineTimer deadline(60000);  // the bound of a hang, not a wait for the clock
    for (;;) {
      monitor->startTransaction();  // a fresh look at the monitoring tables
      auto waiting = monitor->prepare(
          QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$SQL_TEXT "
                         "CONTAINING 'SET NAME = ''c'''"));
      waiting->open();
      const bool found = waiting->next() && waiting->value(0).toInt() > 0;
      waiting->close();
      monitor->commit();
      if (found || deadline.hasExpired()) break;
    }
    connection->cancelOperation();
  });
  TransactionOptions patient;
  patient.lockTimeoutSeconds = 600;  // the cancel, not the time-out, ends the wait
  connection->startTransaction(patient);
  try {
    connection->executeImmediate(QStringLiteral("UPDATE ADRESSE SET NAME = 'c' WHERE ID = 1"));
    ADD_FAILURE() << "the update went through a row another holds";
  } catch (const SqlError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::Cancelled) << describe(error);
  }
  canceller.get();
  EXPECT_TRUE(connection->isOpen());
  EXPECT_EQ(names(*connection), QStringList{QStringLiteral("a")});
  connection->rollback();
  other->rollback();
}

// A text BLOB reads as text and a binary one as bytes, as the own backend reads them: from a
// procedure's outputs and from a table.
TEST_F(QtSqlFirebird, TextBlobReadsAsTextAsTheOwnBackendReadsIt) {
  database.execute(QStringLiteral(
      "CREATE TABLE NOTIZ (ID INTEGER NOT NULL PRIMARY KEY, TEXT BLOB SUB_TYPE TEXT, "
      "DATEN BLOB SUB_TYPE BINARY)"));
  database.execute(QStringLiteral(
      "INSERT INTO NOTIZ VALUES (1, 'Grüße aus Brixen', x'00FF10')"));
  database.execute(QStringLiteral(
      "CREATE PROCEDURE P_NOTIZ (ID INTEGER) RETURNS (TEXT BLOB SUB_TYPE TEXT, DATEN BLOB "
      "SUB_TYPE BINARY, LEER BLOB SUB_TYPE TEXT) AS BEGIN SELECT TEXT, DATEN FROM NOTIZ WHERE "
      "ID = :ID INTO :TEXT, :DATEN; LEER = NULL; END"));
  for (const char* sql : {"EXECUTE PROCEDURE P_NOTIZ(1)", "SELECT TEXT, DATEN FROM NOTIZ"}) {
    SCOPED_TRACE(sql);
    auto mine = connection->prepare(QString::fromLatin1(sql));
    auto own = other->prepare(QString::fromLatin1(sql));
    mine->open();
    own->open();
    ASSERT_TRUE(mine->next());
    ASSERT_TRUE(own->next());
    ASSERT_EQ(mine->fieldCount(), own->fieldCount());
    for (int i = 0; i < own->fieldCount(); ++i) {
      EXPECT_EQ(mine->value(i).metaType(), own->value(i).metaType()) << own->fieldName(i).toStdString();
      EXPECT_EQ(mine->value(i), own->value(i)) << own->fieldName(i).toStdString();
    }
    EXPECT_EQ(mine->value(QStringLiteral("TEXT")), QVariant(QStringLiteral("Grüße aus Brixen")));
    EXPECT_EQ(mine->value(QStringLiteral("DATEN")), QVariant(QByteArray("\x00\xff\x10", 3)));
    mine->close();
    own->close();
  }
}

// The server ends the attachment inside a transaction: the next call fails as a lost connection
// at once, whatever it is, and never waits on a rollback sent over the dead link (the client
// library waits for that answer without a time-out). The server rolled the work back itself.
TEST(QtSqlFirebirdServer, CallAfterTheServerEndedTheAttachmentInATransactionFailsAsLost) {
  ensureApplication();
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  server->execute(QStringLiteral("CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY)"));
  const ConnectionParams params =
      testsupport::throughKind(server->params(), testsupport::ConnectionKind::QtSql);
  // Each call with the statements used before the attachment ended: an insert and a count.
  const struct {
    const char* title;
    std::function<void(Connection&, Statement&, Statement&)> call;
  } calls[] = {
      {"write", [](Connection&, Statement& insert, Statement&) { insert.execute(); }},
      {"read anew",
       [](Connection& on, Statement&, Statement&) {
         auto select = on.prepare(QStringLiteral("SELECT ID FROM ADRESSE"));
         select->open();
         select->next();
       }},
      // The client sent the cursor's close without waiting for the answer.
      {"read again",
       [](Connection&, Statement&, Statement& count) {
         count.open();
         count.next();
       }},
      {"commit", [](Connection& on, Statement&, Statement&) { on.commit(); }},
  };
  // A hang came in a few runs of twenty.
  for (int run = 0; run < 20; ++run) {
    const auto& c = calls[run % std::size(calls)];
    SCOPED_TRACE(testing::Message() << c.title << ", run " << run);
    auto connection = createConnection(params);
    connection->open();
    auto insert = connection->prepare(QStringLiteral("INSERT INTO ADRESSE (ID) VALUES (:ID)"));
    auto count = connection->prepare(QStringLiteral("SELECT COUNT(*) FROM ADRESSE"));
    connection->startTransaction();
    insert->setParam(QStringLiteral("ID"), run);
    ASSERT_EQ(insert->execute(), 1);
    insert->setParam(QStringLiteral("ID"), 1000 + run);
    count->open();
    ASSERT_TRUE(count->next());
    count->close();
    testsupport::killAttachment(*connection, server->params());
    try {
      c.call(*connection, *insert, *count);
      ADD_FAILURE() << "the call went through on an ended attachment";
    } catch (const SqlError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::LostConnection) << describe(error);
    }
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(connection->inTransaction());
    connection->open();
    count->open();
    ASSERT_TRUE(count->next());
    EXPECT_EQ(count->value(0).toInt(), 0) << "the server rolled the work back";
    count->close();
  }
}

TEST(QtSqlFirebirdServer, RefusedLoginNeitherOpensNorShowsThePassword) {
  ensureApplication();
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  ConnectionParams params =
      testsupport::throughKind(server->params(), testsupport::ConnectionKind::QtSql);
  params.password = QStringLiteral("Falsch-4711");
  auto connection = createConnection(params);
  try {
    connection->open();
    ADD_FAILURE() << "opened with a wrong password";
  } catch (const SqlError& error) {
    EXPECT_TRUE(error.message().contains(QStringLiteral("user name and password")))
        << describe(error);
    EXPECT_FALSE(error.message().contains(params.password));
  }
  EXPECT_FALSE(connection->isOpen());
}

}  // namespace test_qtsql_firebird
}  // namespace db

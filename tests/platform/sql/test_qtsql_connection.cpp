// The adaptor over Qt SQL plugins, run on SQLite files; error classification of the other
// servers from their native codes.

#include "platform/sql/QtSqlConnection_p.h"
#include "platform/sql/QtSqlDialect_p.h"
#include "platform/sql/QtSqlErrors_p.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlError>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <unistd.h>

namespace db {
namespace test_qtsql_connection {

using qtsql::Dialect;

// Qt loads its SQL plugins through the application object.
void ensureApplication() {
  // QCoreApplication keeps references to argc and argv, so both must live as long as the
  // application object; hence they are static like it.
  static int argc = 1;
  static char name[] = "test_qtsql_connection";
  static char* argv[] = {name, nullptr};
  // The static is built only when control first reaches it with no application present, and then
  // lasts until the process ends. Further calls find the instance and do nothing.
  if (!QCoreApplication::instance()) static QCoreApplication app(argc, argv);
}

// Failure text for the assertions: the message followed by the SQL it belongs to, in brackets.
std::string describe(const SqlError& error) {
  return (error.message() + QStringLiteral(" [") + error.statement() + u']').toStdString();
}

// Each test gets a fresh database file in a folder of its own. All connections made by connect()
// open that same file, which lets a test watch one connection's work through another.
class QtSqlConnectionTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the application exists before any connection
  // asks for a driver.
  static void SetUpTestSuite() { ensureApplication(); }

  // The connection used here ends with this method; the tables stay in the file for the
  // connections the test opens later. The unique index and the foreign key are what the constraint
  // test runs into.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    auto connection = connect();
    for (const char* ddl : {
             "CREATE TABLE ADRESSE (ID INTEGER PRIMARY KEY, NAME VARCHAR(40) NOT NULL, "
             "SUCHNAME VARCHAR(40), FOTO BLOB)",
             "CREATE UNIQUE INDEX ADRESSE_SUCHNAME ON ADRESSE (SUCHNAME)",
             "CREATE TABLE KONTAKT (ID INTEGER PRIMARY KEY, "
             "ADRESSE_ID INTEGER NOT NULL REFERENCES ADRESSE (ID))",
         }) {
      connection->executeImmediate(QString::fromUtf8(ddl));
    }
  }

  // The lock time-out of 2 seconds reappears in the lock conflict test as a busy_timeout of 2000
  // milliseconds.
  ConnectionParams params() const {
    ConnectionParams p;
    p.kind = ServerKind::Other;
    p.qtDriver = QStringLiteral("QSQLITE");
    p.database = dir_.filePath(QStringLiteral("quendorlast.db"));
    p.lockTimeoutSeconds = 2;
    return p;
  }

  std::unique_ptr<QtSqlConnection> connect() const {
    auto connection = std::make_unique<QtSqlConnection>(params());
    connection->open();
    connection->executeImmediate(QStringLiteral("PRAGMA foreign_keys = ON"));
    return connection;
  }

  // Gives the first column of the first row, or an invalid QVariant when there is no row. Since a
  // NULL value also reads as invalid, the two cannot be told apart here.
  static QVariant scalar(Connection& connection, const QString& sql) {
    auto query = connection.prepare(sql);
    query->open();
    return query->next() ? query->value(0) : QVariant();
  }

  // Reads through the given connection, so rows it has not committed yet are included, while
  // another connection on the file shows only committed ones. The tests use this difference to see
  // what a commit or rollback did.
  static QList<qlonglong> ids(Connection& connection) {
    auto select = connection.prepare(QStringLiteral("SELECT ID FROM ADRESSE ORDER BY ID"));
    QList<qlonglong> result;
    select->open();
    while (select->next()) result << select->value(0).toLongLong();
    select->close();
    return result;
  }

  // Deletes the folder with the database file when the fixture goes; the connections are locals of
  // the tests and are gone by then.
  QTemporaryDir dir_;
};

TEST_F(QtSqlConnectionTest, InsertBindsRepeatedNamesNullsTextAndBinaryAndCursorReadsThemBack) {
  auto connection = connect();
  EXPECT_FALSE(connection->serverVersion().isEmpty());
  // Insert-if-missing uses :ID twice, in two spellings.
  auto insert = connection->prepare(
      QStringLiteral("INSERT INTO ADRESSE (ID, NAME, SUCHNAME, FOTO) "
                     "SELECT :id, :Name, :SUCHNAME, :foto "
                     "WHERE NOT EXISTS (SELECT 1 FROM ADRESSE WHERE ID = :ID)"));
  // The statement has five placeholders but four names: :id and :ID are one parameter, listed
  // where it first appears.
  EXPECT_EQ(insert->paramNames(), (QStringList{"ID", "NAME", "SUCHNAME", "FOTO"}));

  // The length is given because the data starts with a zero byte; without it the array would end
  // there and be empty. The bytes also contain ":ID", which must stay data when bound.
  const QByteArray photo("\x00\xff\x01 :ID '", 8);
  struct Row {
    int id;
    QString name;
    QVariant searchName;
    QVariant photo;
  };
  const Row rows[] = {
      {1, QStringLiteral("Müller's \"Café\" 10:30"), QStringLiteral("MUELLER"), photo},
      {2, QString(""), QVariant(QString()), QVariant()},      // NULL text, NULL of no type
      {3, QStringLiteral("x"), QString(""), QByteArray("")},  // empty stays apart from NULL
  };
  // Names are given in other spellings than in the SQL, as parameter lookup ignores case. All four
  // are set anew for each row, since a statement keeps its values from one execution to the next.
  for (const Row& row : rows) {
    insert->setParam(QStringLiteral("Id"), row.id);
    insert->setParam(QStringLiteral("NAME"), row.name);
    insert->setParam(QStringLiteral("suchname"), row.searchName);
    insert->setParam(QStringLiteral("FOTO"), row.photo);
    // The first run reports one inserted row. The second reuses the same values, finds the ID
    // through NOT EXISTS and reports 0, which works only if the one ID value reaches both of its
    // placeholders.
    EXPECT_EQ(insert->execute(), 1) << row.id;
    EXPECT_EQ(insert->execute(), 0) << "second insert of " << row.id << " must find the row";
  }

  auto select = connection->prepare(
      QStringLiteral("SELECT ID, NAME, SUCHNAME AS such, FOTO, ':ID' AS literal "
                     "FROM ADRESSE WHERE ID >= :from_id ORDER BY ID"));
  select->setParam(QStringLiteral("FROM_ID"), 1);
  select->open();
  ASSERT_EQ(select->fieldCount(), 5);
  // Field names are reported in upper case, even for an alias written "such", and are looked up
  // without regard to case; an unknown name gives -1 rather than an error.
  EXPECT_EQ(select->fieldName(2), QStringLiteral("SUCH"));
  EXPECT_EQ(select->fieldIndex(QStringLiteral("foto")), 3);
  EXPECT_EQ(select->fieldIndex(QStringLiteral("NOPE")), -1);
  for (const Row& row : rows) {
    ASSERT_TRUE(select->next());
    EXPECT_EQ(select->value(0), QVariant(qlonglong(row.id)));
    EXPECT_EQ(select->value(QStringLiteral("NAME")), QVariant(row.name));
    // NULL is read back as an invalid QVariant. The second condition is needed because a QVariant
    // holding a null QString does not count as null itself in Qt 6. Row 2 therefore expects an
    // invalid value, row 3 with its empty string a valid one.
    EXPECT_EQ(select->value(QStringLiteral("such")).isValid(),
              !row.searchName.isNull() && !row.searchName.toString().isNull());
    // An invalid QVariant converts to an empty string, so this compares the text alone; NULL
    // against empty was settled by the check before.
    EXPECT_EQ(select->value(2).toString(), row.searchName.toString());
    const QVariant storedPhoto = select->value(QStringLiteral("FOTO"));
    EXPECT_EQ(storedPhoto.isValid(), row.photo.isValid()) << row.id;
    if (storedPhoto.isValid()) {
      EXPECT_EQ(storedPhoto.typeId(), QMetaType::QByteArray);
      EXPECT_EQ(storedPhoto.toByteArray(), row.photo.toByteArray());
    }
    // The quoted ':ID' is a literal and comes back as written, although the same statement has a
    // real parameter.
    EXPECT_EQ(select->value(4), QVariant(QStringLiteral(":ID")));
    // Whole rows are read by reference; this driver hands out a kept copy of each value.
    EXPECT_EQ(select->valueRef(1), QVariant(row.name));
    EXPECT_EQ(select->valueRef(0), QVariant(qlonglong(row.id)));
  }
  EXPECT_FALSE(select->next());
  EXPECT_TRUE(select->isOpen()) << "a cursor stays open at its end until closed";
  select->close();
}

// One statement, prepared before any transaction, is used inside a committed and a rolled back
// one, outside of both, and after a reconnect. The second connection shows what really reached the
// file at each stage.
TEST_F(QtSqlConnectionTest, PreparedStatementServesTransactionsAutoCommitAndReconnect) {
  auto connection = connect();
  auto other = connect();
  auto insert =
      connection->prepare(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (:ID, 'n')"));

  connection->startTransaction();
  insert->setParam(QStringLiteral("ID"), 1);
  insert->execute();
  connection->commit();

  connection->startTransaction();
  insert->setParam(QStringLiteral("ID"), 2);
  insert->execute();
  // The writing connection sees its own uncommitted row 2; after the rollback the other connection
  // must find row 1 alone.
  EXPECT_EQ(ids(*connection), (QList<qlonglong>{1, 2}));
  connection->rollback();
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_EQ(ids(*other), (QList<qlonglong>{1}));

  // Outside a transaction the statement commits on its own.
  insert->setParam(QStringLiteral("ID"), 3);
  insert->execute();
  EXPECT_EQ(ids(*other), (QList<qlonglong>{1, 3}));

  // The statement is neither prepared again nor replaced after the reconnect; it has to find its
  // way to the reopened connection by itself.
  connection->close();
  EXPECT_FALSE(connection->isOpen());
  connection->open();
  insert->setParam(QStringLiteral("ID"), 4);
  EXPECT_EQ(insert->execute(), 1);
  EXPECT_EQ(ids(*other), (QList<qlonglong>{1, 3, 4}));
}

// The commit closes the open cursor but not the statement, which can be opened again and starts
// from the first row.
TEST_F(QtSqlConnectionTest, CursorEndsWithItsTransaction) {
  auto connection = connect();
  connection->executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (1, 'a')"));
  auto select = connection->prepare(QStringLiteral("SELECT ID FROM ADRESSE"));
  connection->startTransaction();
  select->open();
  ASSERT_TRUE(select->next());
  connection->commit();
  EXPECT_FALSE(select->isOpen());
  select->open();  // outside a transaction
  ASSERT_TRUE(select->next());
  EXPECT_EQ(select->value(0), QVariant(qlonglong(1)));
}

TEST_F(QtSqlConnectionTest, MisuseIsReportedAsSuch) {
  auto connection = connect();
  auto select = connection->prepare(QStringLiteral("SELECT ID FROM ADRESSE WHERE ID = :ID"));
  // Never opened, so that prepare() has no session to work on.
  auto closed = std::make_unique<QtSqlConnection>(params());
  const struct {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"unknown parameter", [&] { select->setParam(QStringLiteral("NAME"), 1); }},
      {"next without cursor", [&] { select->next(); }},
      {"value before the first row",
       [&] {
         select->open();
         select->value(0);
       }},
      {"unknown field name",
       [&] {
         select->open();
         select->value(QStringLiteral("NAME"));
       }},
      {"commit without transaction", [&] { connection->commit(); }},
      {"second transaction",
       [&] {
         // The first call succeeds and leaves a transaction running, which the end of the loop
         // rolls back; the error must come from the second.
         connection->startTransaction();
         connection->startTransaction();
       }},
      {"prepare on a closed connection", [&] { closed->prepare(QStringLiteral("SELECT 1")); }},
      {"statement whose connection is gone",
       [&] {
         auto gone = connect();
         auto orphan = gone->prepare(QStringLiteral("SELECT 1"));
         // The statement outlives its connection here. It has to notice that and report it, not
         // reach into the destroyed object.
         gone.reset();
         orphan->execute();
       }},
  };
  for (const auto& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << c.name << ": no error";
    } catch (const SqlError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::Misuse) << c.name << ": " << describe(error);
    }
    // Puts the shared objects back for the next case: some cases leave the cursor open, one leaves
    // a transaction. Cases that never opened the cursor pass here too, so close() must accept a
    // cursor that is not open.
    select->close();
    if (connection->inTransaction()) connection->rollback();
  }
}

// The two rows inserted first set up every violation: ID 1 and SUCHNAME 'A' are taken, address 99
// does not exist, and address 1 cannot be deleted while the KONTAKT row refers to it.
TEST_F(QtSqlConnectionTest, ConstraintViolationsAreClassified) {
  auto connection = connect();
  connection->executeImmediate(
      QStringLiteral("INSERT INTO ADRESSE (ID, NAME, SUCHNAME) VALUES (1, 'a', 'A')"));
  connection->executeImmediate(
      QStringLiteral("INSERT INTO KONTAKT (ID, ADRESSE_ID) VALUES (1, 1)"));
  const struct {
    const char* sql;
    ErrorKind kind;
  } cases[] = {
      {"INSERT INTO ADRESSE (ID, NAME) VALUES (1, 'b')", ErrorKind::DuplicateKey},
      {"INSERT INTO ADRESSE (ID, NAME, SUCHNAME) VALUES (2, 'b', 'A')", ErrorKind::DuplicateKey},
      {"INSERT INTO KONTAKT (ID, ADRESSE_ID) VALUES (2, 99)", ErrorKind::ForeignKey},
      {"DELETE FROM ADRESSE WHERE ID = 1", ErrorKind::ForeignKey},
  };
  for (const auto& c : cases) {
    const QString sql = QString::fromUtf8(c.sql);
    auto statement = connection->prepare(sql);
    try {
      statement->execute();
      ADD_FAILURE() << c.sql << ": no error";
    } catch (const SqlError& error) {
      EXPECT_EQ(error.kind(), c.kind) << describe(error);
      // The native code has to travel with the error, and the statement is reported as the caller
      // wrote it.
      EXPECT_FALSE(error.codes().empty()) << describe(error);
      EXPECT_EQ(error.statement(), sql);
    }
  }
  // None of the failed statements left a trace: no second address was added and the first was not
  // deleted.
  EXPECT_EQ(ids(*connection), (QList<qlonglong>{1}));
}

TEST_F(QtSqlConnectionTest, WriterThatMustNotWaitGetsLockConflict) {
  auto first = connect();
  auto second = connect();
  first->startTransaction();
  // The insert takes SQLite's write lock on the file, and the open transaction holds it until the
  // commit further down.
  first->executeImmediate(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (1, 'a')"));

  TransactionOptions noWait;
  noWait.wait = false;
  // This call stands outside the try block, so it must succeed although the file is locked; the
  // conflict is expected from the insert.
  second->startTransaction(noWait);
  const QString busyTimeout = QStringLiteral("PRAGMA busy_timeout");
  // With a busy_timeout of 0 SQLite reports a locked file at once instead of retrying.
  EXPECT_EQ(scalar(*second, busyTimeout), QVariant(qlonglong(0)));
  auto insert = second->prepare(QStringLiteral("INSERT INTO ADRESSE (ID, NAME) VALUES (:ID, 'b')"));
  insert->setParam(QStringLiteral("ID"), 2);
  try {
    insert->execute();
    ADD_FAILURE() << "the second writer was not stopped";
  } catch (const SqlError& error) {
    EXPECT_TRUE(error.isConflict()) << describe(error);
  }
  // The second connection gives up its failed transaction before the first commits and releases
  // the lock; only then can the insert be repeated.
  second->rollback();
  first->commit();

  // Waiting again by default, the same statement now goes through.
  second->startTransaction();
  // The no-wait setting must not outlast its transaction: the default options bring back the 2
  // seconds from params(), here in milliseconds.
  EXPECT_EQ(scalar(*second, busyTimeout), QVariant(qlonglong(2000)));
  // The ID is not set again; the value 2 survived the failed execution and the rollback.
  EXPECT_EQ(insert->execute(), 1);
  second->commit();
  EXPECT_EQ(ids(*first), (QList<qlonglong>{1, 2}));
}

// A port that was just free on the loopback interface: nothing listens there.
int closedLoopbackPort() {
  // The port in the zeroed address is 0, which makes bind() pick a free one, and getsockname()
  // reads back which. The socket never listens and is closed before the number is returned, so a
  // connection attempt is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The socket address holds the port in network byte order.
  return ntohs(address.sin_port);
}

// Runs without the fixture, so it has to provide the application object itself.
TEST(QtSqlConnectionOpen, FailureNeitherOpensNorShowsThePassword) {
  ensureApplication();
  const QString password = QStringLiteral("Geheim-4711");
  const struct {
    const char* name;
    QString driver;
  } cases[] = {
      {"MySQL on a closed port", QStringLiteral("QMYSQL")},
      {"driver that is not installed", QStringLiteral("QNOSUCHDRIVER")},
  };
  for (const auto& c : cases) {
    ConnectionParams p;
    p.kind = ServerKind::MySql;
    p.qtDriver = c.driver;
    p.host = QStringLiteral("127.0.0.1");
    p.port = closedLoopbackPort();
    p.database = QStringLiteral("quendorlast");
    p.user = QStringLiteral("sachbearbeiter");
    p.password = password;
    QtSqlConnection connection(p);
    try {
      connection.open();
      ADD_FAILURE() << c.name << ": opened";
    } catch (const SqlError& error) {
      EXPECT_FALSE(error.message().isEmpty()) << c.name;
      EXPECT_FALSE(error.message().contains(password)) << c.name << ": " << describe(error);
      EXPECT_FALSE(QString::fromUtf8(error.what()).contains(password)) << c.name;
      // A server that cannot be reached or a missing driver is a failure of the surroundings;
      // Misuse is kept for wrong calls by the program.
      EXPECT_NE(error.kind(), ErrorKind::Misuse) << c.name;
    }
    // A failed open() must leave the connection closed, with no half-open state behind.
    EXPECT_FALSE(connection.isOpen()) << c.name;
  }
}

// The password occurs twice in the driver's text, once after "PWD=" and once on its own, so both
// places must be cleaned while the rest of the message stays readable. The code arrives as the
// string "18456" and is kept as a number.
TEST(QtSqlErrors, DriverTextLosesThePasswordAndKeepsTheCode) {
  const QSqlError driverError(QStringLiteral("QODBC: Unable to connect"),
                              QStringLiteral("Login failed: PWD=s3cr3t; s3cr3t rejected"),
                              QSqlError::ConnectionError, QStringLiteral("18456"));
  const SqlError error =
      qtsql::toSqlError(driverError, Dialect::SqlServer, QStringLiteral("s3cr3t"));
  EXPECT_FALSE(error.message().contains(u"s3cr3t")) << describe(error);
  EXPECT_TRUE(error.message().contains(u"Login failed")) << describe(error);
  EXPECT_TRUE(error.hasCode(18456));
}

// The same number can mean different things: 1205 is a LockConflict on MySQL but an UpdateConflict
// on SQL Server, so the dialect takes part in the decision. Where the code is too coarse the text
// decides, as with SQLite's 19, which covers both UNIQUE and NOT NULL failures. No server is
// needed for this.
TEST(QtSqlErrors, NativeCodesAreClassifiedPerServer) {
  const struct {
    Dialect dialect;
    const char* nativeCode;
    const char* text;
    ErrorKind kind;
  } cases[] = {
      {Dialect::MySql, "1062", "", ErrorKind::DuplicateKey},
      {Dialect::MySql, "1451", "", ErrorKind::ForeignKey},
      {Dialect::MySql, "1452", "", ErrorKind::ForeignKey},
      {Dialect::MySql, "1205", "", ErrorKind::LockConflict},
      {Dialect::MySql, "1213", "", ErrorKind::UpdateConflict},
      {Dialect::MySql, "2006", "", ErrorKind::LostConnection},
      {Dialect::MySql, "2013", "", ErrorKind::LostConnection},
      {Dialect::MySql, "2055", "", ErrorKind::LostConnection},
      {Dialect::MySql, "1064", "", ErrorKind::Other},
      {Dialect::SqlServer, "2627", "", ErrorKind::DuplicateKey},
      {Dialect::SqlServer, "0;2601", "", ErrorKind::DuplicateKey},  // one code per ODBC record
      {Dialect::SqlServer, "547;3621", "", ErrorKind::ForeignKey},
      {Dialect::SqlServer, "1205", "", ErrorKind::UpdateConflict},
      {Dialect::SqlServer, "1222", "", ErrorKind::LockConflict},
      {Dialect::Oracle, "1", "", ErrorKind::DuplicateKey},
      {Dialect::Oracle, "2291", "", ErrorKind::ForeignKey},
      {Dialect::Oracle, "2292", "", ErrorKind::ForeignKey},
      {Dialect::Oracle, "60", "", ErrorKind::UpdateConflict},
      {Dialect::Oracle, "8177", "", ErrorKind::UpdateConflict},
      {Dialect::Oracle, "54", "", ErrorKind::LockConflict},
      {Dialect::Oracle, "30006", "", ErrorKind::LockConflict},
      // Killed, timed out or cut off: the session is gone.
      {Dialect::Oracle, "28", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "1012", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "2396", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "3113", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "3114", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "3135", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "12571", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "1089", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "1092", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "2399", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "12537", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "12547", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "12608", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "12609", "", ErrorKind::LostConnection},
      {Dialect::Oracle, "942", "", ErrorKind::Other},  // table or view does not exist
      {Dialect::SQLite, "2067", "", ErrorKind::DuplicateKey},
      {Dialect::SQLite, "1555", "", ErrorKind::DuplicateKey},
      {Dialect::SQLite, "787", "", ErrorKind::ForeignKey},
      {Dialect::SQLite, "5", "database is locked", ErrorKind::LockConflict},
      {Dialect::SQLite, "19", "UNIQUE constraint failed: ADRESSE.ID", ErrorKind::DuplicateKey},
      {Dialect::SQLite, "19", "NOT NULL constraint failed: ADRESSE.NAME", ErrorKind::Other},
      // QIBASE gives the SQLCODE, which is plain for some kinds; -901 and -902 need the text.
      {Dialect::Firebird, "-803", "", ErrorKind::DuplicateKey},
      {Dialect::Firebird, "-530", "", ErrorKind::ForeignKey},
      {Dialect::Firebird, "-913", "", ErrorKind::UpdateConflict},
      {Dialect::Firebird, "-901", "lock conflict on no wait transaction", ErrorKind::LockConflict},
      {Dialect::Firebird, "-902", "connection shutdown", ErrorKind::LostConnection},
      {Dialect::Firebird, "-902", "Error writing data to the connection.",
       ErrorKind::LostConnection},
      {Dialect::Firebird, "-901", "invalid request BLR", ErrorKind::Other},
      {Dialect::Other, "1062", "", ErrorKind::Other},  // a code means nothing without its server
  };
  for (const auto& c : cases) {
    // A native code string may hold several numbers separated by semicolons. "0;2601" is a
    // DuplicateKey although its first number is 0, and "547;3621" is a ForeignKey although another
    // number follows.
    const std::vector<std::intptr_t> codes = qtsql::nativeCodes(QString::fromUtf8(c.nativeCode));
    EXPECT_EQ(qtsql::classifyError(c.dialect, codes, QString::fromUtf8(c.text)), c.kind)
        << "dialect " << static_cast<int>(c.dialect) << ", code " << c.nativeCode;
  }
}

// A row lock never waits without end: Oracle's session has no lock time-out, so the statement
// carries it.
TEST(QtSqlDialect, RowLockWaitsNoLongerThanTheLockTimeOut) {
  // Zero seconds is a case of its own for Oracle, giving "nowait" instead of "wait 0". Firebird's
  // clause is the same for 10 and 0, as it carries no time, and SQLite gets an empty clause.
  const struct {
    Dialect dialect;
    int seconds;
    const char* clause;
  } cases[] = {
      {Dialect::Oracle, 10, "for update wait 10"}, {Dialect::Oracle, 0, "for update nowait"},
      {Dialect::Firebird, 10, "with lock"},         {Dialect::Firebird, 0, "with lock"},
      {Dialect::SQLite, 10, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qtsql::rowLockClause(c.dialect, c.seconds), QString::fromUtf8(c.clause))
        << "dialect " << static_cast<int>(c.dialect) << ", " << c.seconds << " s";
  }
}

}  // namespace test_qtsql_connection
}  // namespace db

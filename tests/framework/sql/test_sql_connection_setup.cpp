/*
 * Checks how connection parameters are made from a server type and the user's entries, and how a
 * new session is prepared for use. The parameter tests read what SetupConnection returns and open
 * no connection. The session tests hand PrepareSession a fake Oracle connection that records each
 * statement it is given and answers the version query from a preset text, so the exact statements
 * and their order can be compared without a server. The last test sets up a real embedded Firebird
 * connection beside a fake Oracle one to show that each keeps its own version.
 */
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uTransformSql.h"
#include "tests/support/TestDatabase.h"

#include <QtSql/QSqlDatabase>

#include <gtest/gtest.h>

#include <optional>

namespace test_sql_connection_setup {

using enum TServerType;

// The fields from type to host are the arguments of SetupConnection, and those from kind on are
// what it must return. The cases are filled by position, so the order of the fields matters.
struct SetupCase {
  const char* name;
  TServerType type;
  const char* database;
  const char* user;
  const char* password;
  const char* host;
  db::ServerKind kind;
  const char* qtDriver;
  const char* expectedDatabase;
  const char* expectedHost;
  int expectedPort;
  const char* expectedUser;
  const char* expectedPassword;
};

// An empty user or password is replaced by the server type's default. Firebird carries the server
// in the database text, so a separate host is dropped. Oracle's ora.example:1521:QDL is split into
// host, port 1521 and database QDL, while the user is still the whole text. For ODBC each value is
// put in braces and a closing brace inside it is doubled, so x};UID=evil becomes {x}};UID=evil}
// and stays one database name.
const SetupCase kSetupCases[] = {
    {"Firebird file with the default user", stInterBase, "/srv/quendor.fdb", "", "", "ignored",
     db::ServerKind::Firebird, "", "/srv/quendor.fdb", "", 0, "sysdba", "plumtreex"},
    {"Firebird server with its own user", stInterBase, "srv/3051:/data/q.fdb", "ADMIN", "geheim",
     "", db::ServerKind::Firebird, "", "srv/3051:/data/q.fdb", "", 0, "ADMIN", "geheim"},
    {"Oracle service, the service is the user", stOracle, "QUENDOR", "", "", "",
     db::ServerKind::Oracle, "QOCI", "QUENDOR", "", 0, "QUENDOR", "qoj"},
    {"Oracle direct host:port:sid, the whole text is the user", stOracle, "ora.example:1521:QDL",
     "", "", "", db::ServerKind::Oracle, "QOCI", "QDL", "ora.example", 1521, "ora.example:1521:QDL",
     "qoj"},
    {"SQL Server through ODBC", stSqlServer, "Quendor", "", "", "sql1", db::ServerKind::SqlServer,
     "QODBC", "DRIVER={ODBC Driver 18 for SQL Server};SERVER={sql1};DATABASE={Quendor}", "sql1", 0,
     "sa", ""},
    {"SQL Server names cannot add ODBC attributes", stSqlServer, "x};UID=evil", "u", "p", "h;PWD=x",
     db::ServerKind::SqlServer, "QODBC",
     "DRIVER={ODBC Driver 18 for SQL Server};SERVER={h;PWD=x};DATABASE={x}};UID=evil}", "h;PWD=x",
     0, "u", "p"},
    {"MySQL", stMySql, "quendor", "", "", "db1", db::ServerKind::MySql, "QMYSQL", "quendor", "db1",
     0, "root", ""},
};

TEST(SqlConnectionSetup, ParametersPerServerType) {
  for (const SetupCase& c : kSetupCases) {
    SCOPED_TRACE(c.name);
    const db::ConnectionParams params =
        SetupConnection(c.type, QString::fromUtf8(c.database), QString::fromUtf8(c.user),
                        QString::fromUtf8(c.password), QString::fromUtf8(c.host));
    EXPECT_EQ(params.kind, c.kind);
    EXPECT_EQ(params.qtDriver.toStdString(), c.qtDriver);
    EXPECT_EQ(params.database.toStdString(), c.expectedDatabase);
    EXPECT_EQ(params.host.toStdString(), c.expectedHost);
    EXPECT_EQ(params.port, c.expectedPort);
    EXPECT_EQ(params.user.toStdString(), c.expectedUser);
    EXPECT_EQ(params.password.toStdString(), c.expectedPassword);
    // The character set does not depend on the case, so it has no field in the table.
    EXPECT_EQ(params.charset.toStdString(), "UTF8");
  }
}

TEST(SqlConnectionSetup, DefaultsComeFromTheSettings) {
  // A reference to the settings themselves, so the assignment below changes what SetupConnection
  // reads for an empty user and password. The copy in saved is put back afterwards, as other tests
  // count on the normal defaults.
  qdl::ServerDefaults& defaults = qdl::serverDefaults(stInterBase);
  const qdl::ServerDefaults saved = defaults;
  defaults = {QStringLiteral("QUENDOR"), QStringLiteral("anders")};
  const db::ConnectionParams params =
      SetupConnection(stInterBase, QStringLiteral("q.fdb"), QString(), QString(), QString());
  defaults = saved;
  EXPECT_EQ(params.user.toStdString(), "QUENDOR");
  EXPECT_EQ(params.password.toStdString(), "anders");
}

TEST(SqlConnectionSetup, DriverVersionIsCheckedOnlyWhenExpected) {
  testsupport::firebirdRoot();  // the client library starts on the tests' own root
  // The last argument is the expected client version; left empty, no version is compared.
  EXPECT_NO_THROW(SetupConnection(stInterBase, QStringLiteral("q.fdb"), {}, {}, {}, {}));
  EXPECT_NO_THROW(
      SetupConnection(stInterBase, QStringLiteral("q.fdb"), {}, {}, {}, QStringLiteral("3.0")));
  try {
    SetupConnection(stInterBase, QStringLiteral("q.fdb"), {}, {}, {}, QStringLiteral("7.0.2.113"));
    ADD_FAILURE() << "a wrong client version passed";
  } catch (const std::runtime_error& error) {
    // The whole message is compared, with the library's name and both versions, so this line
    // depends on the Firebird client the tests run with.
    EXPECT_STREQ(error.what(),
                 "Ungültige Version der DLL libfbclient.so.2: Erwartet: 7.0.2.113, gefunden: 3.0");
  }

  if (QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"))) {
    EXPECT_NO_THROW(SetupConnection(stMySql, QStringLiteral("q"), {}, {}, QStringLiteral("db"),
                                    QStringLiteral("5.0")));
  }
  // The rest is about a missing Oracle plugin, so it can only be tested where Qt has none.
  if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI"))) return;
  // Without an expected version the missing plugin raises no error here, as only the parameters
  // are built.
  EXPECT_NO_THROW(SetupConnection(stOracle, QStringLiteral("QUENDOR"), {}, {}, {}));
  try {
    SetupConnection(stOracle, QStringLiteral("QUENDOR"), {}, {}, {}, QStringLiteral("4.50.0.20"));
    ADD_FAILURE() << "a missing Oracle plugin passed";
  } catch (const std::runtime_error& error) {
    // No version can be read from a plugin that is not there, so the text ends right after
    // "gefunden: ". The message names a second accepted version besides the one passed in.
    EXPECT_STREQ(error.what(),
                 "Ungültige Version der DLL libqsqloci.so: Erwartet: 4.50.0.20 oder 7.2.1.0, "
                 "gefunden: ");
  }
}

// Answers the Oracle version query, or fails it.
class FakeVersionQuery : public db::Statement {
 public:
  explicit FakeVersionQuery(QString version) : version_(std::move(version)) {}
  QString sql() const override { return QStringLiteral("select version from v$instance"); }
  QStringList paramNames() const override { return {}; }
  void setParam(const QString&, const QVariant&) override {}
  void clearParams() override {}
  int execute() override { return 0; }
  // Makes one row available. The first next() returns true and leaves 0; the second returns false
  // and leaves -1, after which isOpen() is false as well.
  void open() override { rowsLeft_ = 1; }
  bool isOpen() const override { return rowsLeft_ >= 0; }
  bool next() override { return rowsLeft_-- > 0; }
  void close() override { rowsLeft_ = -1; }
  int fieldCount() const override { return 1; }
  QString fieldName(int) const override { return QStringLiteral("VERSION"); }
  // Column names are compared without regard to case, and an unknown name gives -1.
  int fieldIndex(const QString& name) const override {
    return name.compare(u"VERSION", Qt::CaseInsensitive) == 0 ? 0 : -1;
  }
  QVariant value(int) const override { return version_; }

 private:
  QString version_;
  // -1 is closed, 1 is open before the row, and 0 is on the row.
  int rowsLeft_ = -1;
};

// Records the session statements; those starting with a text in `failing` fail.
class FakeConnection : public db::Connection {
 public:
  explicit FakeConnection(const db::ConnectionParams& params) : Connection(params) {}

  QStringList executed;
  // Compared with the start of each statement, case included, so "set role" does not match a
  // statement beginning "SET ROLE".
  QStringList failing;
  std::optional<QString> version;  // none: the version query fails

  void open() override {}
  void close() noexcept override {}
  bool isOpen() const override { return true; }
  void startTransaction(const db::TransactionOptions&) override {}
  bool inTransaction() const override { return false; }
  void commit() override {}
  void rollback() override {}
  // The text is ignored: whatever is prepared on this connection is answered as the version query.
  std::unique_ptr<db::Statement> prepare(const QString&) override {
    if (!version) {
      throw db::SqlError(QStringLiteral("ORA-00942: table or view does not exist"),
                         db::ErrorKind::Other);
    }
    return std::make_unique<FakeVersionQuery>(*version);
  }
  void executeImmediate(const QString& sql) override {
    // Recorded before the check for failure, so a statement that fails is in the list too.
    executed << sql;
    for (const QString& start : failing) {
      if (sql.startsWith(start))
        throw db::SqlError(QStringLiteral("ORA-01919"), db::ErrorKind::Other);
    }
  }
  QString serverVersion() override { return {}; }
};

db::ConnectionParams paramsOf(db::ServerKind kind, const QString& user = {}) {
  db::ConnectionParams params;
  params.kind = kind;
  params.user = user;
  return params;
}

// A kind without a server type of its own, ServerKind::Other, is treated as stInterBase.
TEST(SqlConnectionSetup, ServerTypeOfAConnection) {
  const std::pair<db::ServerKind, TServerType> cases[] = {{db::ServerKind::Firebird, stInterBase},
                                                          {db::ServerKind::Oracle, stOracle},
                                                          {db::ServerKind::SqlServer, stSqlServer},
                                                          {db::ServerKind::MySql, stMySql},
                                                          {db::ServerKind::Other, stInterBase}};
  for (const auto& [kind, type] : cases) {
    EXPECT_EQ(GetServerType(FakeConnection(paramsOf(kind))), type) << int(kind);
  }
}

using SqlPrepareSession = ::testing::Test;

TEST_F(SqlPrepareSession, OracleSessionIsSetAndItsVersionRead) {
  FakeConnection oracle(paramsOf(db::ServerKind::Oracle, QStringLiteral("SCOTT")));
  oracle.version = QStringLiteral("9.2.0.1.0");
  PrepareSession(oracle);
  // The comparison covers order and spelling. The role name is "ROLE" followed by the user, here
  // ROLESCOTT. The last statement makes the point the decimal sign, so that numbers written with a
  // point are read correctly whatever the client's language.
  EXPECT_EQ(oracle.executed,
            QStringList({QStringLiteral("set role ROLESCOTT"),
                         QStringLiteral("alter session set nls_date_format = \"DD-MM-YYYY "
                                        "HH24:MI:SS\""),
                         QStringLiteral("alter session set nls_language = german"),
                         QStringLiteral("ALTER SESSION set NLS_NUMERIC_CHARACTERS = \".,\"")}));
  EXPECT_EQ(oracle.sessionVersion().toStdString(), "9.2.0.1.0");
}

TEST_F(SqlPrepareSession, OracleRoleAndVersionMayFailButTheSessionMayNot) {
  FakeConnection oracle(paramsOf(db::ServerKind::Oracle, QStringLiteral("SCOTT")));
  oracle.failing = {QStringLiteral("set role")};
  PrepareSession(oracle);
  // The failed "set role" is counted as well: it is the first of the four, and the three "alter
  // session" statements still follow it.
  EXPECT_EQ(oracle.executed.size(), 4);
  // The fake has no version set, so its query throws, and the session falls back to this version
  // instead of failing.
  EXPECT_EQ(oracle.sessionVersion().toStdString(), "8.0.0.0");

  FakeConnection broken(paramsOf(db::ServerKind::Oracle, QStringLiteral("SCOTT")));
  // A session without its language setting is not usable, so this error has to reach the caller,
  // unlike the role's.
  broken.failing = {QStringLiteral("alter session set nls_language")};
  EXPECT_THROW(PrepareSession(broken), db::SqlError);
}

TEST_F(SqlPrepareSession, UserNameNeverBecomesSql) {
  // The role name is built from the user, so a user that is no plain name must leave no trace in
  // the statements sent.
  FakeConnection oracle(paramsOf(db::ServerKind::Oracle, QStringLiteral("x; drop table T")));
  oracle.version = QStringLiteral("10.2");
  PrepareSession(oracle);
  for (const QString& sql : oracle.executed)
    EXPECT_FALSE(sql.contains(u"drop")) << sql.toStdString();
}

// The version is the connection's own: the set-up of another connection (a posting's link to
// the program's Firebird database) leaves an Oracle 8 connection's, so that its joins are still
// rewritten; the Firebird session needs nothing.
TEST_F(SqlPrepareSession, EachConnectionKeepsTheVersionOfItsOwnServer) {
  FakeConnection oracle(paramsOf(db::ServerKind::Oracle, QStringLiteral("SCOTT")));
  oracle.version = QStringLiteral("8.1.7");
  PrepareSession(oracle);
  testsupport::TestDatabase database;
  auto connection = database.connect();
  PrepareSession(*connection);
  // PrepareSession reads no version for Firebird, and it must not leave a transaction open behind
  // it either.
  EXPECT_TRUE(connection->sessionVersion().isEmpty());
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_EQ(oracle.sessionVersion().toStdString(), "8.1.7");
  // Oracle knows the "inner join" syntax only from version 9 on. For 8.1.7 the tables are
  // therefore listed with a comma and the join condition moves into the where clause. The spaces
  // are part of the expected text.
  EXPECT_EQ(TransformSql(QStringLiteral("select * from A inner join B on A.I = B.I"), oracle),
            "select * from  A, B where (A.I = B.I) ");
}

}  // namespace test_sql_connection_setup

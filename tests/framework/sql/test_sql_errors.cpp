/*
 * Checks how database errors are sorted into duplicate key, foreign key, lost connection, record
 * conflict and string truncation, how a missing right is recognised, and how a failed open is
 * explained to the user. The function recognise asks all five questions of one error, and the
 * tests compare the complete answer, so an error that falls into two groups fails as surely as one
 * that falls into none. Most cases build the error by hand from a message, a kind and codes. The
 * later ones raise it on an embedded Firebird database, to show that the real server's errors are
 * sorted the same way.
 */
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uOpenErrorText.h"
#include "framework/sql/uSqlErrors.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_sql_errors {

using db::ErrorKind;
using enum TServerType;

// One flag for each question, all false at the start, so an untouched value means that nothing was
// recognised. The defaulted comparison covers all five flags.
struct Recognised {
  bool duplicateKey = false;
  bool foreignKey = false;
  bool lostConnection = false;
  bool recordConflict = false;
  bool stringTruncation = false;
  bool operator==(const Recognised&) const = default;
};

// The result is filled by position, so the calls must stay in the order of the flags in
// Recognised. Two calls swapped would still compile and only put the answers under the wrong
// names.
Recognised recognise(const db::SqlError& error, TServerType type) {
  return {IsDuplicateKeyError(error, type), IsForeignKeyError(error, type),
          IsConnectionLostError(error, type), qdl::isRecordConflictError(error, type),
          qdl::isStringTruncationError(error, type)};
}

// GoogleTest finds this function by its name and argument type and uses it in failure messages;
// without it a mismatch would be shown as raw bytes.
void PrintTo(const Recognised& r, std::ostream* os) {
  *os << "{duplicate " << r.duplicateKey << ", foreign " << r.foreignKey << ", lost "
      << r.lostConnection << ", conflict " << r.recordConflict << ", truncation "
      << r.stringTruncation << "}";
}

// Each of the following constants sets at most one flag, so equality with it also demands that the
// other four questions are answered with no.
constexpr Recognised kNone{};
constexpr Recognised kDuplicate{.duplicateKey = true};
constexpr Recognised kForeign{.foreignKey = true};
constexpr Recognised kLost{.lostConnection = true};
constexpr Recognised kConflict{.recordConflict = true};
constexpr Recognised kTruncation{.stringTruncation = true};

struct ErrorCase {
  const char* message;
  ErrorKind kind;
  TServerType type;
  Recognised expected;
};

// The message is consulted only when the kind is Other. The Misuse case shows this: its text
// contains "UNIQUE KEY violation", yet nothing is recognised. Likewise the LostConnection case
// that mentions a foreign key is only a lost connection. The MySQL duplicate entry appears twice
// with the same text: as Other it gives kNone, and with the kind DuplicateKey it gives kDuplicate.
// Both LockConflict and UpdateConflict count as a record conflict.
const ErrorCase kErrorCases[] = {
    // Unclassified errors: the message decides, per server type.
    {"violation of PRIMARY or UNIQUE KEY constraint \"PK_T\" on table \"T\"", ErrorKind::Other,
     stInterBase, kDuplicate},
    {"attempt to store duplicate value (visible to active transactions) in unique index \"IX\"",
     ErrorKind::Other, stInterBase, kDuplicate},
    {"violation of FOREIGN KEY constraint \"FK_T\" on table \"T\"", ErrorKind::Other, stInterBase,
     kForeign},
    {"Unable to complete network request to host \"srv\".", ErrorKind::Other, stInterBase, kLost},
    {"arithmetic exception, numeric overflow, or string truncation\n-string right truncation",
     ErrorKind::Other, stInterBase, kTruncation},
    {"ORA-00001: unique constraint (Q.PK_T) violated", ErrorKind::Other, stOracle, kDuplicate},
    {"ORA-02292: integrity constraint (Q.FK_T) violated - child record found", ErrorKind::Other,
     stOracle, kForeign},
    {"ORA-03113: end-of-file on communication channel", ErrorKind::Other, stOracle, kLost},
    {"ORA-03114: not connected to ORACLE", ErrorKind::Other, stOracle, kLost},
    {"ORA-12571: TNS:packet writer failure", ErrorKind::Other, stOracle, kLost},
    {"Eine Zeile mit doppeltem Schlüssel kann in das Objekt mit dem eindeutigen Index nicht "
     "eingefügt werden.",
     ErrorKind::Other, stSqlServer, kDuplicate},
    {"Violation of UNIQUE KEY constraint 'UQ_T'.", ErrorKind::Other, stSqlServer, kDuplicate},
    {"The DELETE statement conflicted with the REFERENCE constraint \"FK_T\" (FOREIGN KEY)",
     ErrorKind::Other, stSqlServer, kNone},
    {"Duplicate entry '1' for key 'PRIMARY'", ErrorKind::Other, stMySql, kNone},
    // A message of another server type's wording is not recognised.
    {"ORA-00001: unique constraint (Q.PK_T) violated", ErrorKind::Other, stInterBase, kNone},
    // The backend's classification from the server's codes counts first.
    {"Duplicate entry '1' for key 'PRIMARY'", ErrorKind::DuplicateKey, stMySql, kDuplicate},
    {"Cannot delete or update a parent row: a foreign key constraint fails", ErrorKind::ForeignKey,
     stMySql, kForeign},
    {"Lost connection to MySQL server during query", ErrorKind::LostConnection, stMySql, kLost},
    {"Error writing data to the connection. foreign key", ErrorKind::LostConnection, stInterBase,
     kLost},
    {"update conflicts with concurrent update", ErrorKind::UpdateConflict, stInterBase, kConflict},
    {"lock time-out on wait transaction", ErrorKind::LockConflict, stInterBase, kConflict},
    {"Deadlock found when trying to get lock", ErrorKind::UpdateConflict, stMySql, kConflict},
    {"Unknown parameter \"UNIQUE KEY violation\"", ErrorKind::Misuse, stInterBase, kNone},
};

TEST(SqlErrors, RecognisedByKindThenByMessage) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.message);
    // The messages contain umlauts, so they are read as UTF-8.
    const db::SqlError error(QString::fromUtf8(c.message), c.kind);
    EXPECT_EQ(recognise(error, c.type), c.expected);
  }
}

// A right the account lacks: Firebird's code, or its words where a driver (QIBASE) hands over
// the SQLCODE only; Oracle's numbers for a missing right and for a table the account may not
// see, as codes or in the message. Other servers' wordings and other errors are no such thing.
TEST(SqlErrors, AMissingRightIsRecognisedPerServer) {
  struct Case {
    db::SqlError error;
    TServerType type;
    bool noPrivilege;
  };
  // In the SqlError calls the third argument is the list of the server's codes and the fourth is
  // the SQLCODE. An error with only -551, or with neither, is recognised by its words. The number
  // after ORA- has to be read to its end: ORA-010310 begins with the same characters as ORA-01031
  // but is another number. Oracle's text under stInterBase is not recognised, as the wording
  // belongs to the server type.
  const Case cases[] = {
      {db::SqlError(QStringLiteral("no permission for UPDATE access to TABLE JAHRE"),
                    ErrorKind::Other, {335544352}),
       stInterBase, true},
      {db::SqlError(QStringLiteral("no permission for SELECT access to TABLE JAHRE"),
                    ErrorKind::Other, {}, -551),
       stInterBase, true},
      {db::SqlError(
           QStringLiteral("Unable to execute query: no permission for USAGE access to GENERATOR X"),
           ErrorKind::Other),
       stInterBase, true},
      {db::SqlError(QStringLiteral("ORA-01031: insufficient privileges"), ErrorKind::Other),
       stOracle, true},
      {db::SqlError(QStringLiteral("ORA-00942: table or view does not exist"), ErrorKind::Other),
       stOracle, true},
      {db::SqlError(QStringLiteral("insufficient privileges"), ErrorKind::Other, {1031}), stOracle,
       true},
      {db::SqlError(QStringLiteral("ORA-00001: unique constraint (Q.PK_T) violated"),
                    ErrorKind::Other),
       stOracle, false},
      {db::SqlError(QStringLiteral("ORA-010310: not a number of ours"), ErrorKind::Other), stOracle,
       false},
      {db::SqlError(QStringLiteral("ORA-01031: insufficient privileges"), ErrorKind::Other),
       stInterBase, false},
      {db::SqlError(QStringLiteral("lock time-out on wait transaction"), ErrorKind::LockConflict),
       stInterBase, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.message().toStdString());
    EXPECT_EQ(qdl::isNoPrivilegeError(c.error, c.type), c.noPrivilege);
  }
}

// Oracle's numbers decide for it, whether a driver handed them over as codes or only in the
// message, and whatever kind the driver left open: a killed or dropped session is a lost
// connection, so a dead Quarn connection is opened anew.
TEST(SqlErrors, OracleNumbersGiveTheirKindAsCodesAndInTheMessage) {
  // The number is the one in the message without its leading zeros, so ORA-00054 is 54. A missing
  // table, 942, is in the list as an error that belongs to none of the five groups.
  const struct {
    std::intptr_t number;
    const char* message;
    Recognised expected;
  } cases[] = {
      {1, "ORA-00001: unique constraint (Q.PK_T) violated", kDuplicate},
      {2291, "ORA-02291: integrity constraint (Q.FK_T) violated - parent key not found",
       kForeign},
      {2292, "ORA-02292: integrity constraint (Q.FK_T) violated - child record found", kForeign},
      {54, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired",
       kConflict},
      {30006, "ORA-30006: resource busy; acquire with WAIT timeout expired", kConflict},
      {60, "ORA-00060: deadlock detected while waiting for resource", kConflict},
      {8177, "ORA-08177: can't serialize access for this transaction", kConflict},
      {28, "ORA-00028: your session has been killed", kLost},
      {1012, "ORA-01012: not logged on", kLost},
      {2396, "ORA-02396: exceeded maximum idle time, please connect again", kLost},
      {3113, "ORA-03113: end-of-file on communication channel", kLost},
      {3114, "ORA-03114: not connected to ORACLE", kLost},
      {3135, "ORA-03135: connection lost contact", kLost},
      {12571, "ORA-12571: TNS:packet writer failure", kLost},
      {1089, "ORA-01089: immediate shutdown or close in progress - no operations are permitted",
       kLost},
      {1092, "ORA-01092: ORACLE instance terminated. Disconnection forced", kLost},
      {2399, "ORA-02399: exceeded maximum connect time, you are being logged off", kLost},
      {12537, "ORA-12537: TNS:connection closed", kLost},
      {12547, "ORA-12547: TNS:lost contact", kLost},
      {12608, "ORA-12608: TNS: Send timeout occurred", kLost},
      {12609, "ORA-12609: TNS: Receive timeout occurred", kLost},
      {942, "ORA-00942: table or view does not exist", kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const QString message = QString::fromUtf8(c.message);
    // Every number is tried in three forms, all with the kind Other, so that the result can come
    // only from the number and not from a classification made earlier.
    EXPECT_EQ(recognise(db::SqlError(message, ErrorKind::Other, {c.number}), stOracle), c.expected)
        << "as a code";
    EXPECT_EQ(recognise(db::SqlError(message, ErrorKind::Other), stOracle), c.expected)
        << "in the message";
    // A driver may put its own names in brackets before the message, so the number need not stand
    // at the very start of the text.
    EXPECT_EQ(recognise(db::SqlError(QStringLiteral("[Oracle][ODBC][Ora]") + message,
                                     ErrorKind::Other),
                        stOracle),
              c.expected)
        << "behind an ODBC driver's prefix";
  }
  // A number the statement's text quotes says nothing; the code the server gave decides.
  const db::SqlError quoted(
      QStringLiteral("ORA-00942: table or view does not exist: select 'ORA-03113' from X"),
      ErrorKind::Other, {942});
  EXPECT_EQ(recognise(quoted, stOracle), kNone);
  // The same text without a code. Two numbers now stand in the message, and the first, ORA-00942,
  // decides; the ORA-03113 inside the quoted statement must not turn this into a lost connection.
  const db::SqlError quotedUncoded(
      QStringLiteral("ORA-00942: table or view does not exist: select 'ORA-03113' from X"),
      ErrorKind::Other);
  EXPECT_EQ(recognise(quotedUncoded, stOracle), kNone);
}

// The same error object is judged twice without naming a type. Only the process-wide setting
// differs, and so do the answers. The former type is put back at the end for the tests that
// follow.
TEST(SqlErrors, CurrentServerTypeDecidesWhenNoneIsGiven) {
  const TServerType saved = CurrentServerType;
  SetServerType(stOracle);
  const db::SqlError error(QStringLiteral("ORA-00001: unique constraint violated"),
                           ErrorKind::Other);
  EXPECT_TRUE(IsDuplicateKeyError(error));
  SetServerType(stInterBase);
  EXPECT_FALSE(IsDuplicateKeyError(error));
  SetServerType(saved);
}

// Real errors of the embedded server, as the records meet them.
class SqlErrorsOnDatabase : public ::testing::Test {
 protected:
  // One BERUF row and one ADRESSE row that refers to it are enough for all the errors: inserting
  // BERUF 1 again repeats a key, and deleting it breaks the reference. BERUF has to be created and
  // filled first, because ADRESSE refers to it.
  void SetUp() override {
    database_.execute(QStringLiteral("create table BERUF (ID integer not null primary key)"));
    database_.execute(
        QStringLiteral("create table ADRESSE (ID integer not null primary key, BERUF_ID integer "
                       "references BERUF (ID), NAME varchar(20))"));
    database_.execute(QStringLiteral("insert into BERUF (ID) values (1)"));
    database_.execute(QStringLiteral("insert into ADRESSE (ID, BERUF_ID) values (1, 1)"));
  }

  // The error that `sql` raises on `connection`.
  static db::SqlError errorOf(db::Connection& connection, const QString& sql) {
    try {
      connection.executeImmediate(sql);
    } catch (const db::SqlError& error) {
      return error;
    }
    // Reached only if the statement succeeded. The test is marked as failed, and an empty error is
    // returned so that the caller still has something to compare.
    ADD_FAILURE() << "no error for " << sql.toStdString();
    return db::SqlError(QString(), ErrorKind::Other);
  }

  testsupport::TestDatabase database_;
};

TEST_F(SqlErrorsOnDatabase, DuplicateKeyForeignKeyOnDeleteAndATextTooLongForItsColumn) {
  auto connection = database_.connect();
  const db::SqlError duplicate =
      errorOf(*connection, QStringLiteral("insert into BERUF (ID) values (1)"));
  EXPECT_EQ(recognise(duplicate, stInterBase), kDuplicate) << duplicate.message().toStdString();
  const db::SqlError referenced =
      errorOf(*connection, QStringLiteral("delete from BERUF where ID = 1"));
  EXPECT_EQ(recognise(referenced, stInterBase), kForeign) << referenced.message().toStdString();
  // The text has 21 characters and the column NAME takes 20, so it is too long by just one.
  const db::SqlError tooLong =
      errorOf(*connection,
              QStringLiteral("update ADRESSE set NAME = '%1' where ID = 1").arg(QString(21, u'x')));
  EXPECT_EQ(recognise(tooLong, stInterBase), kTruncation) << tooLong.message().toStdString();
}

TEST_F(SqlErrorsOnDatabase, AStatementFailingWithTheNetworkWordingIsNoLostConnection) {
  // The server's codes say conversion error; the message only quotes the statement's text.
  auto connection = database_.connect();
  // The cast fails because the text is no number, and the server repeats the text in its message.
  // That puts the wording of a network failure into an error that has nothing to do with the
  // connection.
  const db::SqlError quoted =
      errorOf(*connection,
              QStringLiteral("execute block as declare i integer; begin "
                             "i = cast('Unable to complete network request' as integer); end"));
  // Without the phrase in the message the checks below would prove nothing, so the test stops here
  // if the server did not repeat it.
  ASSERT_TRUE(quoted.message().contains(QStringLiteral("Unable to complete network request")))
      << quoted.message().toStdString();
  EXPECT_EQ(recognise(quoted, stInterBase), kNone) << quoted.message().toStdString();
  // Without codes (a driver that gives none) the message still decides.
  const db::SqlError uncoded(quoted.message(), ErrorKind::Other);
  // Only the message is carried over into this error. The same words that were ignored beside the
  // server's codes now make it a lost connection.
  EXPECT_TRUE(IsConnectionLostError(uncoded, stInterBase));
}

TEST_F(SqlErrorsOnDatabase, ConcurrentChangeIsARecordConflictAfterTheLockTimeOut) {
  auto first = database_.connect();
  // A copy of the parameters, so the short time-out applies to the second connection only. One
  // second keeps the wait in this test brief.
  db::ConnectionParams impatient = database_.params();
  impatient.lockTimeoutSeconds = 1;
  auto second = db::createConnection(impatient);
  second->open();

  first->startTransaction(InitTransactionDesc());
  // This change stays uncommitted until the end of the test, so the row is held while the second
  // connection tries to write to it.
  first->executeImmediate(QStringLiteral("update ADRESSE set NAME = 'first' where ID = 1"));
  second->startTransaction(InitTransactionDesc());
  // Waits for the first transaction, gives up after one second and returns the server's error. Had
  // the first one committed or rolled back before this line, there would be no lock to wait for.
  const db::SqlError conflict =
      errorOf(*second, QStringLiteral("update ADRESSE set NAME = 'second' where ID = 1"));
  EXPECT_EQ(recognise(conflict, stInterBase), kConflict) << conflict.message().toStdString();
  // A failed statement does not end its transaction, so the second one is ended explicitly before
  // the first commits.
  second->rollback();
  first->commit();
}

}  // namespace test_sql_errors

namespace test_sql_errors {

// Opening what is no usable database, on the real engine: the user reads in German what is
// wrong and what to do, with the database named, and the server's words last.
TEST(OpenErrorText, NamesTheDatabaseTheCauseAndTheRemedy) {
  testsupport::TestDatabase existing;  // prepares the engine's private root
  // Removes itself and its contents when the test ends. The folder exists while fehlt.fdb does
  // not, so in the first case only the file itself is missing.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile notADatabase(folder.filePath(QStringLiteral("notes.fdb")));
  ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
  // A file that is there and can be read but holds no database, so its advice must differ from
  // that for a missing file. It is closed before the engine opens it, so that all bytes are
  // written.
  notADatabase.write(QByteArray(8192, 'x'));
  notADatabase.close();
  const struct {
    const char* name;
    QString file;
    QString advice;
  } cases[] = {
      {"missing file", folder.filePath(QStringLiteral("fehlt.fdb")),
       QStringLiteral("Die Datenbankdatei fehlt")},
      {"no database", notADatabase.fileName(), QStringLiteral("keine Firebird-Datenbank")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything but the file name is taken from a database that works, so the file is the only
    // reason for the open to fail.
    db::ConnectionParams params = existing.params();
    params.database = c.file;
    auto connection = db::createConnection(params);
    try {
      connection->open();
      ADD_FAILURE() << "opened";
    } catch (const db::SqlError& error) {
      const QString text = qdl::openErrorText(c.file, error);
      // The text is checked in three places: the database's name in the opening sentence, the
      // advice for this cause somewhere after it, and the server's own message at the very end.
      EXPECT_TRUE(text.startsWith(QStringLiteral("Die Datenbank \"%1\" konnte nicht geöffnet "
                                                 "werden.")
                                      .arg(c.file)))
          << text.toStdString();
      EXPECT_TRUE(text.contains(c.advice)) << text.toStdString();
      EXPECT_TRUE(text.endsWith(error.message())) << text.toStdString();
    }
  }
}

}  // namespace test_sql_errors

// Stored procedures on a real embedded database: inputs by name, outputs, the procedure's own
// exceptions, transactions and a lost connection, through the program's own Firebird backend and
// through Qt SQL (QIBASE); the Oracle call as the text it runs.

#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseStoredProc.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uSqlParams.h"
#include "tests/support/ConnectionKinds.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace test_stored_proc {

// Adds A and B and describes the sum; a negative A raises the database exception E_NEGATIV.
// Every call leaves a row in AUFRUF.
class TTestSumme : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;

  // Both inputs start at 0, so a test that sets A alone gets A back as the sum: A = 5 gives 5 + 0
  // = 5. The values stay in the object between calls and are bound afresh by SetParams.
  int A = 0;
  int B = 0;
  QString Text;
  bool WithText = true;

  int Summe = 0;
  QString Beschreibung;

 protected:
  void SetProcedureName() override { ProcedureName = QStringLiteral("P_SUMME"); }
  void SetParams() override {
    // Runs before the inputs are set, because a reused object must not carry over a value from the
    // call before.
    TBaseStoredProc::SetParams();
    // Not in the declared order: the call binds by name.
    if (WithText) SetParamString(*DataSet(), QStringLiteral("TEXT"), Text);
    SetParamInteger(*DataSet(), QStringLiteral("B"), B);
    SetParamInteger(*DataSet(), QStringLiteral("A"), A);
  }
  void GetResults() override {
    Summe = GetParamInteger(*DataSet(), QStringLiteral("SUMME"));
    Beschreibung = GetParamString(*DataSet(), QStringLiteral("BESCHREIBUNG"));
  }
};

// Leaves SetProcedureName to the base class, so the name stays empty and creation is refused.
class TTestNoName : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;
};

class TTestPackaged : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;

 protected:
  void SetProcedureName() override {
    ProcedureName = QStringLiteral("P_NUMMER");
    // Package and schema are given in separate fields here; TTestPackagedSumme writes both into
    // PackageName. On Firebird the schema drops out of the call either way.
    PackageName = QStringLiteral("PKG_REGISTER");
    SchemaName = QStringLiteral("QUARN");
  }
};

// P_NUMMER of the package PKG_REGISTER (the schema in front is Oracle's).
class TTestPackagedSumme : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;
  int A = 0;
  int Summe = 0;

 protected:
  void SetProcedureName() override {
    ProcedureName = QStringLiteral("P_NUMMER");
    PackageName = QStringLiteral("Quarn.Pkg_Register");
  }
  void SetParams() override {
    TBaseStoredProc::SetParams();
    SetParamInteger(*DataSet(), QStringLiteral("A"), A);
  }
  void GetResults() override { Summe = GetParamInteger(*DataSet(), QStringLiteral("SUMME")); }
};

// Each test gets its own database and one connection of the kind named by the parameter. The
// schema is set up through the database helper, not through the connection under test.
class StoredProcTest : public ::testing::TestWithParam<testsupport::ConnectionKind> {
 protected:
  void SetUp() override {
    // AUFRUF and E_NEGATIV come before P_SUMME, whose body refers to both; Firebird checks such
    // references when it creates the procedure.
    database.execute(QStringLiteral("CREATE TABLE AUFRUF (A INTEGER)"));
    database.execute(QStringLiteral("CREATE EXCEPTION E_NEGATIV 'negativ'"));
    // The check on A stands before the insert, so a refused call writes no row. BESCHREIBUNG is a
    // concatenation, which SQL turns into NULL as soon as TEXT is NULL, while SUMME is still
    // computed.
    database.execute(
        QStringLiteral("CREATE PROCEDURE P_SUMME (A INTEGER, B INTEGER, TEXT VARCHAR(40))\n"
                       "RETURNS (SUMME INTEGER, BESCHREIBUNG VARCHAR(80))\n"
                       "AS\n"
                       "BEGIN\n"
                       "  IF (A < 0) THEN EXCEPTION E_NEGATIV 'Negativer Wert ' || A;\n"
                       "  INSERT INTO AUFRUF (A) VALUES (:A);\n"
                       "  SUMME = A + B;\n"
                       "  BESCHREIBUNG = TEXT || ': ' || SUMME;\n"
                       "END"));
    connection = db::createConnection(
        testsupport::throughKind(database.params(), testsupport::connectionKindOf(*this)));
    connection->open();
    BaseConfig = TBaseConfig{};
    // A plain pointer: the fixture keeps ownership, and createStoredProc without an argument falls
    // back to it.
    BaseConfig.Connection = connection.get();
    LastErrorText.clear();
  }
  // Takes the pointer out of the global configuration before the fixture's members, and with them
  // the connection, are destroyed.
  void TearDown() override { BaseConfig = TBaseConfig{}; }

  int calls() {
    // Counts through a connection of its own, which sees committed rows and not those of a
    // transaction still open on the tested connection.
    const auto reader = database.connect();
    auto statement = reader->prepare(QStringLiteral("select count(*) from AUFRUF"));
    statement->open();
    statement->next();
    return statement->value(0).toInt();
  }

  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
};

TEST_P(StoredProcTest, InputsAreBoundByNameAndBothOutputsReadBack) {
  auto summe = qdl::createStoredProc<TTestSumme>();  // the default connection
  summe->A = 2;
  summe->B = 40;
  summe->Text = QStringLiteral("Größe");
  ASSERT_EQ(summe->Execute(), TBaseResult::bcOK) << LastErrorText;
  EXPECT_EQ(summe->Summe, 42);
  EXPECT_EQ(summe->Beschreibung, QStringLiteral("Größe: 42"));

  // Every call starts from cleared inputs: an input not set again is NULL.
  summe->WithText = false;
  summe->A = 1;
  summe->B = 2;
  ASSERT_EQ(summe->Execute(), TBaseResult::bcOK) << LastErrorText;
  EXPECT_EQ(summe->Summe, 3);
  // TEXT is NULL, so NULL || ': ' || 3 is NULL and reads back as an empty string.
  EXPECT_TRUE(summe->Beschreibung.isEmpty());
  EXPECT_EQ(calls(), 2);  // without a running transaction each call is committed
}

TEST_P(StoredProcTest, ExceptionOfTheProcedureIsAnUnknownErrorWithItsMessage) {
  auto summe = qdl::createStoredProc<TTestSumme>(connection.get());
  summe->A = -7;
  EXPECT_EQ(summe->Execute(), TBaseResult::bcUnknownError);
  EXPECT_TRUE(LastErrorText.contains(QStringLiteral("Negativer Wert -7"))) << LastErrorText;
  // An exception raised by the procedure costs the call but not the connection, unlike the killed
  // attachment in the test further down.
  EXPECT_TRUE(connection->isOpen());

  summe->A = 1;
  EXPECT_EQ(summe->Execute(), TBaseResult::bcOK) << LastErrorText;
  EXPECT_TRUE(LastErrorText.isEmpty());
  EXPECT_EQ(summe->Summe, 1);
}

TEST_P(StoredProcTest, RunsInsideTheCallersTransaction) {
  auto summe = qdl::createStoredProc<TTestSumme>(connection.get());
  connection->startTransaction();
  ASSERT_EQ(summe->Execute(), TBaseResult::bcOK) << LastErrorText;
  EXPECT_TRUE(connection->inTransaction());
  // Had Execute committed by itself, the row of its call would survive this rollback and calls()
  // would give 1.
  connection->rollback();
  EXPECT_EQ(calls(), 0);
}

TEST_P(StoredProcTest, LostConnectionIsAnUnknownErrorAndTheNextCallConnectsAgain) {
  auto summe = qdl::createStoredProc<TTestSumme>(connection.get());
  ASSERT_EQ(summe->Execute(), TBaseResult::bcOK) << LastErrorText;

  // The attachment ends on the database's side. The next call finds out by failing and leaves the
  // connection closed, which lets the call after it open a new one.
  testsupport::killAttachment(*connection, database.params());
  EXPECT_EQ(summe->Execute(), TBaseResult::bcUnknownError);
  EXPECT_FALSE(LastErrorText.isEmpty());
  EXPECT_FALSE(connection->isOpen());

  summe->A = 5;
  EXPECT_EQ(summe->Execute(), TBaseResult::bcOK) << LastErrorText;
  EXPECT_EQ(summe->Summe, 5);
}

TEST_P(StoredProcTest, NameIsRequiredAndOnlyOracleNamesTheSchema) {
  try {
    qdl::createStoredProc<TTestNoName>(connection.get());
    // The name is checked while the object is created, before any Execute, so getting here without
    // an exception is the failure.
    FAIL() << "a procedure without a name was created";
  } catch (const qdl::BaseError& error) {
    EXPECT_EQ(error.text(), QStringLiteral("Der ProcedureName darf nicht leer sein"));
  }

  // Firebird knows packages but no schemas.
  EXPECT_EQ(qdl::createStoredProc<TTestPackaged>(connection.get())->CommandText(),
            QStringLiteral("PKG_REGISTER.P_NUMMER"));

  db::ConnectionParams oracleParams;
  oracleParams.kind = db::ServerKind::Oracle;
  oracleParams.qtDriver = QStringLiteral("QOCI");
  // CommandText needs the server kind but no session, so the Oracle text can be tested without an
  // Oracle server.
  const auto oracle = db::createConnection(oracleParams);  // never opened
  EXPECT_EQ(qdl::createStoredProc<TTestPackaged>(oracle.get())->CommandText(),
            QStringLiteral("QUARN.PKG_REGISTER.P_NUMMER"));
}

TEST_P(StoredProcTest, PackagedProcedureRunsWithTheInputsOfItsPackage) {
  // A procedure of the same name outside the package has other inputs.
  database.execute(QStringLiteral(
      "CREATE PROCEDURE P_NUMMER (B INTEGER) RETURNS (SUMME INTEGER) AS BEGIN SUMME = -1; END"));
  database.execute(QStringLiteral("CREATE PACKAGE PKG_REGISTER AS BEGIN PROCEDURE P_NUMMER (A "
                                  "INTEGER) RETURNS (SUMME INTEGER); END"));
  database.execute(QStringLiteral(
      "CREATE PACKAGE BODY PKG_REGISTER AS BEGIN PROCEDURE P_NUMMER (A INTEGER) RETURNS (SUMME "
      "INTEGER) AS BEGIN SUMME = A + 1; END END"));
  auto packaged = qdl::createStoredProc<TTestPackagedSumme>(connection.get());
  EXPECT_EQ(packaged->CommandText(), QStringLiteral("Pkg_Register.P_NUMMER"));
  packaged->A = 41;
  // A call that missed the package would reach the outer P_NUMMER, which has no input A and
  // returns -1, where 41 must give 42.
  ASSERT_EQ(packaged->Execute(), TBaseResult::bcOK) << LastErrorText;
  EXPECT_EQ(packaged->Summe, 42);
}

// A function with an output, an in-out parameter and an input of each kind.
class TTestOracleCall : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;
  // Must be filled between construction and Initialize, because SetProcedureName copies it into
  // OracleParams and a later change would not get there.
  QList<TStoredProcParam> Params;

 protected:
  void SetProcedureName() override {
    PackageName = QStringLiteral("Quarn.PackTest");
    ProcedureName = QStringLiteral("Call");
    OracleParams = Params;
  }
};

TEST(StoredProcOracle, CallIsABlockThatBindsByNameAndAssignsTheResult) {
  using Kind = TStoredProcParam::Kind;
  struct Case {
    QList<TStoredProcParam> params;
    const char* call;
  };
  // The result may stand anywhere in the list: it leaves the arguments and becomes the assignment
  // in front, while the others keep their order. An empty list drops the parentheses as well. A
  // parameter given by name alone counts as an input.
  const Case cases[] = {
      {{}, "BEGIN Quarn.PackTest.Call; END;"},
      {{{QStringLiteral("p_a")}}, "BEGIN Quarn.PackTest.Call(p_a => :p_a); END;"},
      {{{QStringLiteral("p_a")},
        {QStringLiteral("result"), Kind::Result, QMetaType::Int},
        {QStringLiteral("p_b"), Kind::InOut},
        {QStringLiteral("p_c"), Kind::Out, QMetaType::LongLong}},
       "BEGIN :result := Quarn.PackTest.Call(p_a => :p_a, p_b => :p_b, p_c => :p_c); END;"},
  };
  db::ConnectionParams oracleParams;
  oracleParams.kind = db::ServerKind::Oracle;
  oracleParams.qtDriver = QStringLiteral("QOCI");
  const auto oracle = db::createConnection(oracleParams);  // never opened
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    TTestOracleCall call(oracle.get());
    call.Params = c.params;
    call.Initialize();
    EXPECT_EQ(call.OracleCallText(), QString::fromLatin1(c.call));
  }
}

INSTANTIATE_TEST_SUITE_P(, StoredProcTest, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, StoredProcTest, testsupport::throughQtSql(),
                         testsupport::connectionKindName);

}  // namespace test_stored_proc

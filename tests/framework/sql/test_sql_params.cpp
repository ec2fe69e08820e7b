/*
 * Checks the helpers that bind values as SQL parameters and read them back, mostly against a real
 * table. The table tests hand a small binding function to the fixture's roundTrip(), which inserts
 * one row and opens a select on it; the test then reads that row with the GetField functions. One
 * shared statement serves the rows, so a test has to finish reading a row before it asks for the
 * next. The LOB type names are checked without a database.
 */
#include "framework/sql/uSqlParams.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace test_sql_params {

using enum TServerType;

// Reading a type name ignores case but wants the exact word: "oraClob" gives Clob, while "CLOB"
// and "ORACLOB " with its trailing blank give None.
TEST(SqlLobTypes, NamesAndTheirReading) {
  EXPECT_EQ(LobTypeToText(qdl::LobType::Clob).toStdString(), "ORACLOB");
  EXPECT_EQ(LobTypeToText(qdl::LobType::Blob).toStdString(), "ORABLOB");
  EXPECT_TRUE(LobTypeToText(qdl::LobType::None).isEmpty());
  const std::pair<const char*, qdl::LobType> readings[] = {
      {"ORACLOB", qdl::LobType::Clob}, {"oraClob", qdl::LobType::Clob},
      {"ORABLOB", qdl::LobType::Blob}, {"orablob", qdl::LobType::Blob},
      {"", qdl::LobType::None},        {"CLOB", qdl::LobType::None},
      {"ORACLOB ", qdl::LobType::None}};
  for (const auto& [text, type] : readings) {
    EXPECT_EQ(TextToLobType(QString::fromLatin1(text)), type) << text;
  }
}

// Every routine binds into and reads from a real table, so that the NULL rules are what the
// server stores, not what a QVariant looks like.
class SqlParamsOnDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    database_.execute(QStringLiteral(
        "create table WERTE (ID integer not null primary key, I integer, S varchar(40), "
        "D timestamp, M blob sub_type text, F double precision, B smallint)"));
    connection_ = database_.connect();
    insert_ = connection_->prepare(QStringLiteral(
        "insert into WERTE (ID, I, S, D, M, F, B) values (:ID, :I, :S, :D, :M, :F, :B)"));
    // The server computes the _NULL columns itself, so a test can tell a stored NULL from a 0 or
    // an empty text, which look alike when read through the GetField functions.
    select_ = connection_->prepare(QStringLiteral(
        "select I, S, D, M, F, B, I is null as I_NULL, S is null as S_NULL, D is null as D_NULL "
        "from WERTE where ID = :ID"));
  }

  // Inserts a row with `bind` for its values (NULL where `bind` leaves them) and opens it.
  db::Statement& roundTrip(const std::function<void(db::Statement&)>& bind) {
    insert_->clearParams();
    insert_->setParam(QStringLiteral("ID"), ++lastId_);
    for (const char* name : {"I", "S", "D", "M", "F", "B"}) {
      // An invalid QVariant stands for NULL. These defaults are set before `bind` runs, so its
      // values replace them and a test sets just the columns it is about.
      insert_->setParam(QString::fromLatin1(name), QVariant());
    }
    bind(*insert_);
    insert_->execute();
    // Ends the result of the previous row, so references returned earlier no longer show it.
    select_->close();
    select_->setParam(QStringLiteral("ID"), lastId_);
    select_->open();
    // EXPECT because gtest's ASSERT macros return without a value and would not compile in a
    // function that returns a reference.
    EXPECT_TRUE(select_->next());
    return *select_;
  }

  // Declared first because members are destroyed in reverse order: the statements go before the
  // connection, and the connection before the database.
  testsupport::TestDatabase database_;
  std::unique_ptr<db::Connection> connection_;
  std::unique_ptr<db::Statement> insert_;
  std::unique_ptr<db::Statement> select_;
  int lastId_ = 0;
};

// Zero and the null marker are two independent ways to NULL. With zeroAsNull a 0 is stored as
// NULL, with nullMarker the value qdl::kNullMarkerInt is; 7 is stored unchanged with both switches
// on.
TEST_F(SqlParamsOnDatabase, IntegerNullRules) {
  const struct {
    int value;
    bool zeroAsNull;
    bool nullMarker;
    bool storedNull;
  } cases[] = {
      {0, true, false, true},
      {0, false, false, false},
      {7, true, true, false},
      {qdl::kNullMarkerInt, false, true, true},
      {qdl::kNullMarkerInt, false, false, false},
      {0, false, true, false},
  };
  for (TServerType type : {stInterBase, stOracle}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.value << " zeroAsNull " << c.zeroAsNull << " marker "
                                      << c.nullMarker << " type " << int(type));
      db::Statement& row = roundTrip([&](db::Statement& s) {
        SetParamInteger(s, QStringLiteral("I"), c.value, c.zeroAsNull, c.nullMarker, type);
      });
      EXPECT_EQ(row.value(QStringLiteral("I_NULL")).toBool(), c.storedNull);
      const int expectedPlain = c.storedNull ? 0 : c.value;
      // A NULL reads as 0 by default and as the marker when the third argument is true. A marker
      // stored as a plain number gives the same marked reading, and only I_NULL tells the two
      // apart.
      const int expectedMarked = c.storedNull ? qdl::kNullMarkerInt : c.value;
      EXPECT_EQ(GetFieldInteger(row, QStringLiteral("I")), expectedPlain);
      EXPECT_EQ(GetFieldInteger(row, QStringLiteral("I"), true), expectedMarked);
    }
  }
}

// A null QString counts as an empty one: with emptyAsNull both become NULL, without it both are
// stored as empty text. A single blank is not empty and is kept.
TEST_F(SqlParamsOnDatabase, TextNullRules) {
  const struct {
    QString value;
    bool emptyAsNull;
    bool storedNull;
  } cases[] = {
      {QStringLiteral(""), true, true},
      {QStringLiteral(""), false, false},
      {QString(), false, false},
      {QString(), true, true},
      {QStringLiteral("Müller"), true, false},
      {QStringLiteral(" "), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << '"' << c.value.toStdString() << "\" emptyAsNull " << c.emptyAsNull);
    db::Statement& row = roundTrip(
        [&](db::Statement& s) { SetParamString(s, QStringLiteral("S"), c.value, c.emptyAsNull); });
    EXPECT_EQ(row.value(QStringLiteral("S_NULL")).toBool(), c.storedNull);
    EXPECT_EQ(GetFieldString(row, QStringLiteral("S")).toStdString(), c.value.toStdString());
  }
}

TEST_F(SqlParamsOnDatabase, NullDateTimeBindsNull) {
  // The same statement as `set` below, so it is read completely before the second roundTrip().
  db::Statement& empty =
      roundTrip([](db::Statement& s) { SetParamDateTime(s, QStringLiteral("D"), QDateTime()); });
  EXPECT_TRUE(empty.value(QStringLiteral("D_NULL")).toBool());
  EXPECT_TRUE(GetFieldDateTime(empty, QStringLiteral("D")).isNull());

  const QDateTime termin(QDate(2024, 3, 5), QTime(9, 7, 3, 250));
  db::Statement& set =
      roundTrip([&](db::Statement& s) { SetParamDateTime(s, QStringLiteral("D"), termin); });
  EXPECT_EQ(GetFieldDateTime(set, QStringLiteral("D")), termin);
}

TEST_F(SqlParamsOnDatabase, MemoFloatAndBooleanRoundTrip) {
  // 26 characters times 3000 make 78,000, far more than the varchar column holds.
  const QString memo = QStringLiteral("Zeile mit Umlauten äöü ß\r\n").repeated(3000);
  for (TServerType type : {stInterBase, stOracle, stSqlServer}) {
    SCOPED_TRACE(int(type));
    db::Statement& row = roundTrip([&](db::Statement& s) {
      SetParamMemo(s, QStringLiteral("M"), memo, type);
      // 0.5625 is 9/16, so a double holds this value exactly and EXPECT_EQ may compare it.
      SetParamFloat(s, QStringLiteral("F"), -1234.5625, type);
      SetParamBoolean(s, QStringLiteral("B"), true, type);
    });
    EXPECT_EQ(GetFieldMemo(row, QStringLiteral("M")), memo);
    EXPECT_EQ(GetFieldFloat(row, QStringLiteral("F")), -1234.5625);
    EXPECT_TRUE(GetFieldBoolean(row, QStringLiteral("B")));
  }
  db::Statement& unset =
      roundTrip([](db::Statement& s) { SetParamBoolean(s, QStringLiteral("B"), false); });
  EXPECT_FALSE(GetFieldBoolean(unset, QStringLiteral("B")));
  EXPECT_EQ(unset.value(QStringLiteral("B")).toInt(), 0);
  EXPECT_EQ(GetFieldFloat(unset, QStringLiteral("F")), 0.0);
  EXPECT_TRUE(GetFieldMemo(unset, QStringLiteral("M")).isEmpty());
}

TEST_F(SqlParamsOnDatabase, ProcedureOutputParametersAreRead) {
  database_.execute(QStringLiteral(
      "create procedure P_NAECHSTE (WERT integer) returns (NEU integer, TEXT varchar(20)) as "
      "begin NEU = WERT + 1; TEXT = 'Nr. ' || NEU; end"));
  auto procedure = connection_->prepare(QStringLiteral("execute procedure P_NAECHSTE (:WERT)"));
  SetParamInteger(*procedure, QStringLiteral("WERT"), 41);
  procedure->open();
  // The procedure returns its values as a row, so next() comes before the reading: 41 + 1 gives
  // 42, and the text is built from that result.
  ASSERT_TRUE(procedure->next());
  EXPECT_EQ(GetParamInteger(*procedure, QStringLiteral("NEU")), 42);
  EXPECT_EQ(GetParamString(*procedure, QStringLiteral("TEXT")).toStdString(), "Nr. 42");
}

}  // namespace test_sql_params

// Ad-hoc SQL on a real embedded database: stepping through a result as text, executing
// statements, single integers, checks, and the HTML and separated-text exports read back from
// the files they wrote.

#include "base/uTextEncoders.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uServerType.h"
#include "tests/support/FileRights.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace test_custom_data_access {

// The literals hold umlauts in UTF-8, so they are decoded explicitly as such.
QString u8(const char* text) { return QString::fromUtf8(text); }

// A line break, a semicolon and quotation marks in one value: each forces quoting in the separated
// text, and the break becomes a tag in the HTML.
const char* const kInfoWithBreaks = "Zeile 1\r\nZeile 2; \"zitiert\"";

class CustomDataAccessTest : public ::testing::Test {
 protected:
  // Creates the table, fills it with ten rows and makes this connection the program's default. The
  // tests count on exactly these rows, so a row added here changes many expected numbers.
  void SetUp() override {
    database.execute(
        u8("create table LISTE (ID integer not null primary key, NAME varchar(60), "
           "BETRAG numeric(15,2), DATUM date, ZEIT timestamp, INFO varchar(200))"));
    connection = database.connect();
    auto insert =
        connection->prepare(u8("insert into LISTE (ID, NAME, BETRAG, DATUM, ZEIT, INFO) "
                               "values (:ID, :NAME, :BETRAG, :DATUM, :ZEIT, :INFO)"));
    // One prepared statement serves all the rows. Each call sets all six parameters, so nothing is
    // left over from the row before; an invalid QVariant is stored as NULL.
    auto add = [&](int id, const QString& name, double betrag, const QVariant& datum,
                   const QVariant& zeit, const QVariant& info) {
      insert->setParam(u8("ID"), id);
      insert->setParam(u8("NAME"), name);
      insert->setParam(u8("BETRAG"), betrag);
      insert->setParam(u8("DATUM"), datum);
      insert->setParam(u8("ZEIT"), zeit);
      insert->setParam(u8("INFO"), info);
      insert->execute();
    };
    // Umlauts, an ampersand and angle brackets test the HTML encoding; the time has no fraction of
    // a second.
    add(1, u8("Müller & Söhne <GmbH>"), 1234.5, QDate(2024, 3, 5),
        QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)), u8(kInfoWithBreaks));
    // Digits with a leading zero that must stay a text, a negative amount below one, a NULL date,
    // and a time with 250 milliseconds.
    add(2, u8("0123"), -0.25, QVariant(), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 250)),
        QVariant());
    // The comma matters when the export separates by commas. The lower-case 'id' in a value must
    // not be mistaken for the column name ID, which gets special quoting in the header.
    add(3, u8("Meier, Anna"), 30, QVariant(), QVariant(), u8("id"));
    for (int id = 4; id <= 10; ++id)
      add(id, u8("Name %1").arg(id), id * 10, QVariant(), QVariant(), QVariant());

    // Starts from default settings. The configuration only borrows the connection, and query
    // objects built without an argument work on it.
    BaseConfig = TBaseConfig{};
    BaseConfig.Connection = connection.get();
  }
  // Runs before the fixture's members end, so the global configuration never keeps a pointer to a
  // connection that is gone.
  void TearDown() override { BaseConfig = TBaseConfig{}; }

  // The file's lines; every line, the last included, must end in CR LF.
  static QStringList readLines(const QString& path) {
    QFile file(path);
    // A missing file comes back as one recognisable line, so a comparison fails with a readable
    // difference.
    if (!file.open(QIODevice::ReadOnly)) return {u8("<no file>")};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // the separated text's mark
    EXPECT_TRUE(text.endsWith(u8("\r\n"))) << path;
    // Takes off the last CR LF, two characters, because split would otherwise add an empty line at
    // the end.
    text.chop(2);
    return text.split(u8("\r\n"));
  }

  // Lines the export writes for one row: one for each cell plus the two row tags, so three cells
  // give five lines. The cells must be passed already encoded.
  static QStringList htmlRow(const char* tag, const QStringList& cells) {
    QStringList row{u8(" <tr>")};
    for (const QString& cell : cells) row << u8("   <%1>%2</%1>").arg(u8(tag), cell);
    row << u8(" </tr>");
    return row;
  }

  // Counts through a new query object, so the results and errors of the query under test stay
  // untouched. It shares the default connection and therefore sees changes of a transaction still
  // running there.
  int countRows() {
    TCustomDataAccess query;
    return query.SelectInteger(u8("select count(*) from LISTE"));
  }

  // Declared before the connection and so destroyed after it.
  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
  QTemporaryDir folder;
};

TEST_F(CustomDataAccessTest, OpenStepsThroughTheRowsAndReadsValuesAsText) {
  TCustomDataAccess query;
  // Open already stands on the first row, so values can be read without a call to Next.
  ASSERT_TRUE(
      query.Open(u8("select ID, NAME, BETRAG, DATUM, ZEIT, INFO from LISTE "
                    "where ID <= 2 order by ID")))
      << query.LastError();
  EXPECT_FALSE(query.IsEmpty());
  EXPECT_EQ(query.GetFieldCount(), 6);
  EXPECT_EQ(query.GetFieldName(1), u8("NAME"));
  EXPECT_EQ(query.GetValue(u8("id")), u8("1"));  // names in any case
  EXPECT_EQ(query.GetValue(u8("NAME")), u8("Müller & Söhne <GmbH>"));
  // The column has two decimals, but the text drops the trailing zero: 1234.50 reads as 1234.5.
  EXPECT_EQ(query.GetValue(u8("BETRAG")), u8("1234.5"));
  EXPECT_EQ(query.GetValue(u8("DATUM")), u8("2024-03-05"));
  // Fractions of a second appear only where there are any. This row ends with the seconds; the
  // next one shows .250.
  EXPECT_EQ(query.GetValue(u8("ZEIT")), u8("2024-03-05 09:07:03"));
  EXPECT_EQ(query.GetValue(u8("INFO")), u8(kInfoWithBreaks));
  // An unknown name gives an empty text, not an error, and so does an index past the end: six
  // columns have the indexes 0 to 5.
  EXPECT_EQ(query.GetValue(u8("FEHLT")), QString());
  EXPECT_EQ(query.GetValueByIndex(6), QString());

  ASSERT_TRUE(query.Next());
  EXPECT_EQ(query.GetValueByIndex(0), u8("2"));
  EXPECT_EQ(query.GetValue(u8("BETRAG")), u8("-0.25"));
  EXPECT_EQ(query.GetValue(u8("DATUM")), QString());  // NULL
  EXPECT_EQ(query.GetValue(u8("ZEIT")), u8("2024-03-05 09:07:03.250"));

  EXPECT_FALSE(query.Next());
  EXPECT_FALSE(query.Next());  // already at the end
  // Past the last row there is no value to read, yet IsEmpty stays false because the result did
  // have rows. Only Close makes the object empty.
  EXPECT_EQ(query.GetValue(u8("ID")), QString());
  EXPECT_FALSE(query.IsEmpty());
  query.Close();
  EXPECT_TRUE(query.IsEmpty());
  EXPECT_FALSE(query.Next());
  EXPECT_EQ(query.GetFieldCount(), 0);
}

// Open returns false both for a result without rows and for a failure. Callers have to look at
// LastError to tell them apart.
TEST_F(CustomDataAccessTest, OpenTellsAnEmptyResultFromAFailure) {
  struct Case {
    const char* name;
    const char* sql;
    const char* error;  // part of LastError; empty: no error
  };
  const Case cases[] = {
      {"no rows", "select ID from LISTE where ID < 0", ""},
      {"syntax error", "select ID frm LISTE", "Token unknown"},
      {"unknown table", "select ID from FEHLT", "FEHLT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCustomDataAccess query;
    EXPECT_FALSE(query.Open(u8(c.sql)));
    EXPECT_TRUE(query.IsEmpty());
    if (*c.error == '\0') {
      EXPECT_TRUE(query.LastError().isEmpty()) << query.LastError();
    } else {
      EXPECT_TRUE(query.LastError().contains(u8(c.error))) << query.LastError();
    }
  }
}

TEST_F(CustomDataAccessTest, ExecuteCountsChangedRowsAndReportsAFailureAsMinusOne) {
  TCustomDataAccess query;
  // The count is the number of rows the statement touched: the IDs 4, 5 and 6.
  EXPECT_EQ(query.Execute(u8("update LISTE set BETRAG = 0 where ID between 4 and 6")), 3);
  EXPECT_TRUE(query.LastError().isEmpty());
  EXPECT_EQ(query.SelectInteger(u8("select count(*) from LISTE where BETRAG = 0")), 3);
  // An empty statement is not a failure: it changes nothing and gives 0, not -1.
  EXPECT_EQ(query.Execute(QString()), 0);

  // An unknown column and a duplicate key, since ID 1 exists already. Each is matched by a part of
  // the database's message, in any case.
  const std::pair<const char*, const char*> failures[] = {
      {"update LISTE set FEHLT = 1", "FEHLT"},
      {"insert into LISTE (ID, NAME) values (1, 'doppelt')", "PRIMARY"},
  };
  for (const auto& [sql, error] : failures) {
    EXPECT_EQ(query.Execute(u8(sql)), -1) << sql;
    EXPECT_TRUE(query.LastError().contains(u8(error), Qt::CaseInsensitive)) << query.LastError();
  }
  // A success must also clear the error text left by the failures above.
  EXPECT_EQ(query.Execute(u8("delete from LISTE where ID = 10")), 1);
  EXPECT_TRUE(query.LastError().isEmpty());
  EXPECT_EQ(countRows(), 9);
}

// Execute must not commit a transaction that the caller has started. The deletion is visible on
// this connection at once, and the caller's rollback brings all ten rows back.
TEST_F(CustomDataAccessTest, ExecuteRunsInsideTheRunningTransaction) {
  TCustomDataAccess query;
  connection->startTransaction();
  EXPECT_EQ(query.Execute(u8("delete from LISTE")), 10);
  EXPECT_EQ(countRows(), 0);
  connection->rollback();
  EXPECT_EQ(countRows(), 10);
}

TEST_F(CustomDataAccessTest, AWriteOnALostConnectionFailsAndTheNextReadReconnects) {
  TCustomDataAccess query;
  // Ends the attachment from outside, while the connection object still believes that it is open.
  testsupport::killAttachment(*connection, database.params());
  // A write is not repeated after a lost connection: it reports -1 and the connection is marked as
  // closed. Only the next read opens it again.
  EXPECT_EQ(query.Execute(u8("delete from LISTE where ID = 10")), -1);
  EXPECT_FALSE(query.LastError().isEmpty());
  EXPECT_FALSE(connection->isOpen());
  EXPECT_TRUE(query.Open(u8("select count(*), max(ID) from LISTE"))) << query.LastError();
  // Still ten rows, so the failed deletion was not made up for after the reconnect.
  EXPECT_EQ(query.GetValueByIndex(0), u8("10"));

  testsupport::killAttachment(*connection, database.params());
  // SelectInteger recovers from a lost connection in the same way as Open.
  EXPECT_EQ(query.SelectInteger(u8("select count(*) from LISTE")), 10);
}

TEST_F(CustomDataAccessTest, ALostConnectionInsideTheCallersTransactionIsRaisedNotRunAgain) {
  // Run again after the reconnect, the read would see nothing of the caller's transaction.
  connection->startTransaction();
  // Work inside the caller's transaction, which is lost together with the attachment.
  connection->prepare(u8("delete from LISTE where ID > 5"))->execute();
  testsupport::killAttachment(*connection, database.params());
  TCustomDataAccess query;
  EXPECT_FALSE(query.Open(u8("select count(*) from LISTE")));
  EXPECT_FALSE(query.LastError().isEmpty());
  // The connection stays closed, so the caller learns that the transaction is gone and does not go
  // on writing in a new one.
  EXPECT_FALSE(connection->isOpen());
  EXPECT_EQ(countRows(), 10);  // outside a transaction a read reconnects
}

TEST_F(CustomDataAccessTest, AStatementQuotingTheNetworkWordingFailsOnceInsideItsTransaction) {
  // The error only quotes the text; taken for a lost connection it ran again, committed, and a
  // text failing so every time ran without end.
  connection->startTransaction();
  TCustomDataAccess query;
  // The cast fails because the text is no number, and the database's message quotes the text. The
  // block also deletes a row, so a repeated run outside the transaction would leave a trace in the
  // count.
  EXPECT_FALSE(
      query.Open(u8("execute block returns (N integer) as begin delete from LISTE where ID = 1; "
                    "N = cast('Unable to complete network request' as integer); suspend; end")));
  EXPECT_TRUE(query.LastError().contains(u8("Unable to complete network request")));
  // Connection and transaction both survive an ordinary error; ending the transaction is left to
  // the caller, who rolls it back here.
  EXPECT_TRUE(connection->isOpen());
  EXPECT_TRUE(connection->inTransaction());
  connection->rollback();
  EXPECT_EQ(countRows(), 10);
}

// Returning rows is not enough to be repeatable: a locking select, a block and an update with
// returning all give rows, but running them twice can do more than read. Comments and a leading
// with must not hide a plain select.
TEST_F(CustomDataAccessTest, OnlyAPlainReadCountsAsRepeatable) {
  const std::pair<const char*, bool> cases[] = {
      {"select ID from LISTE", true},
      {"-- Liste\n/* alle */ with X as (select ID from LISTE) select ID from X", true},
      {"select ID from LISTE for update", false},
      {"execute block returns (N integer) as begin N = 1; suspend; end", false},
      {"update LISTE set NAME = NAME where ID = 1 returning ID", false},
  };
  for (const auto& [sql, repeatable] : cases) {
    // The statement is only prepared, never executed, so judging it changes no data.
    const auto statement = connection->prepare(u8(sql));
    EXPECT_EQ(qdl::isRepeatableRead(*connection, *statement), repeatable) << sql;
  }
}

TEST_F(CustomDataAccessTest, SelectOnlyRunsSelectsAndRefusesEveryOtherStatementUnrun) {
  // The generator and the procedure must exist, so that the statements using them are refused by
  // the rule and not for an unknown name.
  database.execute(u8("create generator G_TEST"));
  database.execute(u8("create procedure P_LEEREN as begin delete from LISTE; end"));
  const char* const refused[] = {
      "insert into LISTE (ID) values (11)",
      "update LISTE set NAME = 'weg'",
      "delete from LISTE",
      "update LISTE set NAME = 'weg' where ID = 1 returning ID, NAME",
      "drop table LISTE",
      "create table WEITERE (ID integer)",
      "execute procedure P_LEEREN",
      "execute block as begin delete from LISTE; end",
      "execute block returns (N integer) as begin delete from LISTE; N = 1; suspend; end",
      "set generator G_TEST to 99",
      "/* select */ delete from LISTE",
      "select ID from LISTE for update with lock",
      "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection",
  };
  for (const char* sql : refused) {
    TCustomDataAccess query;
    // The restriction belongs to this query object; other objects on the same connection are not
    // limited by it.
    query.SetSelectOnly(true);
    // Each statement is tried through all four ways of running SQL. Open, CheckSql and Execute
    // report the refusal by their result, while SelectInteger raises it.
    EXPECT_FALSE(query.Open(u8(sql))) << sql;
    EXPECT_EQ(query.LastError(), u8(qdl::kSelectOnlyError)) << sql;
    EXPECT_FALSE(query.CheckSql(u8(sql))) << sql;
    EXPECT_EQ(query.Execute(u8(sql)), -1) << sql;
    EXPECT_THROW(query.SelectInteger(u8(sql)), db::SqlError) << sql;
  }
  EXPECT_EQ(countRows(), 10);
  EXPECT_TRUE(connection->isOpen());
  TCustomDataAccess reading;
  // Adding 0 reads the generator without moving it on; the value 0 shows that the refused
  // statement never set it to 99.
  EXPECT_EQ(reading.SelectInteger(u8("select gen_id(G_TEST, 0) from rdb$database")), 0);
  // Just one of the two names exists: LISTE was not dropped and WEITERE was not created.
  EXPECT_EQ(reading.SelectInteger(u8("select count(*) from rdb$relations where "
                                     "rdb$relation_name in ('LISTE', 'WEITERE')")),
            1);

  TCustomDataAccess query;
  query.SetSelectOnly(true);
  // A select introduced by with is still a select and must pass.
  ASSERT_TRUE(query.Open(u8("with X as (select ID from LISTE) select max(ID) from X")))
      << query.LastError();
  EXPECT_EQ(query.GetValueByIndex(0), u8("10"));
  // A lost connection is no reason to run operators' SQL a second time.
  testsupport::killAttachment(*connection, database.params());
  // Without the restriction, this same read would reconnect and repeat. Here it has to fail and
  // leave an error text.
  EXPECT_FALSE(query.Open(u8("select count(*) from LISTE")));
  EXPECT_FALSE(query.LastError().isEmpty());
}

// A NULL, a missing row and an empty statement all give 0, so a caller cannot tell them from a
// real 0. A database error is raised instead, so it is not mistaken for a count.
TEST_F(CustomDataAccessTest, SelectIntegerReadsTheFirstColumnAndRaisesDatabaseErrors) {
  TCustomDataAccess query;
  EXPECT_EQ(query.SelectInteger(u8("select count(*) from LISTE")), 10);
  EXPECT_EQ(query.SelectInteger(u8("select max(ID) from LISTE where ID < 0")), 0);  // NULL
  EXPECT_EQ(query.SelectInteger(u8("select ID from LISTE where ID < 0")), 0);       // no row
  EXPECT_EQ(query.SelectInteger(QString()), 0);
  EXPECT_THROW(query.SelectInteger(u8("select count(*) from FEHLT")), db::SqlError);
  // After an error the object holds no open result.
  EXPECT_TRUE(query.IsEmpty());
}

TEST_F(CustomDataAccessTest, CheckSqlOpensOnceAndClosesAgain) {
  const std::pair<const char*, bool> cases[] = {
      {"select ID, NAME from LISTE", true},
      {"select ID from LISTE where ID < 0", true},  // no rows still opens
      {"select ID frm LISTE", false},
      {"", false},
  };
  for (const auto& [sql, opens] : cases) {
    TCustomDataAccess query;
    EXPECT_EQ(query.CheckSql(u8(sql)), opens) << sql;
    // An empty statement counts as not openable, yet it leaves no error text, unlike a syntax
    // error.
    EXPECT_EQ(query.LastError().isEmpty(), opens || *sql == '\0')
        << sql << ": " << query.LastError();
    // No fields means that the check closed its result again, whether or not the statement opened.
    EXPECT_EQ(query.GetFieldCount(), 0) << sql;
  }
}

TEST_F(CustomDataAccessTest, HtmlExportWritesTheHeaderAndAtMostTheGivenRowsFromTheCurrentOne) {
  TCustomDataAccess query;
  ASSERT_TRUE(query.Open(u8("select ID, NAME, INFO from LISTE order by ID"))) << query.LastError();
  const QString first = folder.filePath(u8("erste.html"));
  // At most five rows are written, starting with the current one. The query then stays on the next
  // row, which lets a second export continue from there.
  ASSERT_EQ(query.ExportToHtml(first, 5, true), QString());

  QStringList expected{u8("<table>")};
  expected << htmlRow("th", {u8("ID"), u8("NAME"), u8("INFO")});
  // Umlauts become named entities, ampersand and angle brackets are escaped, and CR LF turns into
  // a BR tag. Quotation marks stay as they are.
  expected << htmlRow("td", {u8("1"), u8("M&uuml;ller &amp; S&ouml;hne &lt;GmbH&gt;"),
                             u8("Zeile 1<BR>Zeile 2; \"zitiert\"")});
  // A NULL is written as an empty cell, so each row keeps the same number of cells.
  expected << htmlRow("td", {u8("2"), u8("0123"), QString()});
  expected << htmlRow("td", {u8("3"), u8("Meier, Anna"), u8("id")});
  for (int id = 4; id <= 5; ++id)
    expected << htmlRow("td", {QString::number(id), u8("Name %1").arg(id), QString()});
  expected << u8("</table>");
  EXPECT_EQ(readLines(first), expected);

  // The query now stands on the sixth row; the rest goes into a second file.
  EXPECT_EQ(query.GetValue(u8("ID")), u8("6"));
  const QString rest = folder.filePath(u8("rest.html"));
  ASSERT_EQ(query.ExportToHtml(rest, -1, true), QString());
  const QStringList restLines = readLines(rest);
  // One line opens the table, five make the header, five rows of five lines follow and one line
  // closes it: 32 in all.
  EXPECT_EQ(restLines.size(), 1 + 5 + 5 * 5 + 1);
  // Index 0 is the table tag and 1 to 5 are the header, so the first data row begins at index 6.
  // Its first three lines are the row tag, the ID and the name.
  EXPECT_EQ(restLines.mid(6, 3), htmlRow("td", {u8("6"), u8("Name 6"), QString()}).mid(0, 3));
}

// Numbers, dates and times are written as the value reads as text, whatever type the column has.
TEST_F(CustomDataAccessTest, HtmlExportWritesEachValueAsItsText) {
  TCustomDataAccess query;
  ASSERT_TRUE(
      query.Open(u8("select ID, -ID, cast(-9000000000 as bigint), cast(ID as smallint), "
                    "BETRAG, DATUM, ZEIT from LISTE where ID = 1")))
      << query.LastError();
  QStringList texts;
  // The texts have to be collected before the export, which moves the query past its only row.
  for (int i = 0; i < query.GetFieldCount(); ++i) texts << query.GetValueByIndex(i);
  EXPECT_EQ(texts.mid(0, 4), (QStringList{u8("1"), u8("-1"), u8("-9000000000"), u8("1")}));
  const QString path = folder.filePath(u8("typen.html"));
  ASSERT_EQ(query.ExportToHtml(path, -1, true), QString());
  // With n columns the header takes n + 2 lines after the table tag, so the data row starts at
  // index n + 3. Seven columns give index 10 and a length of nine lines.
  EXPECT_EQ(readLines(path).mid(3 + texts.size(), texts.size() + 2), htmlRow("td", texts));
}

TEST_F(CustomDataAccessTest, HtmlExportOfAnEmptyResultWritesTheNamesAsCellsOnlyWhenAsked) {
  for (const bool namesAsCells : {true, false}) {
    SCOPED_TRACE(namesAsCells);
    TCustomDataAccess query;
    // Open says false here because there are no rows, but the column names remain available to the
    // export.
    EXPECT_FALSE(query.Open(u8("select ID, NAME from LISTE where ID < 0")));
    const QString path = folder.filePath(u8("leer.html"));
    // Both passes use the same path, so the second also shows that an existing file is replaced.
    ASSERT_EQ(query.ExportToHtml(path, 5, namesAsCells), QString());
    QStringList expected{u8("<table>")};
    expected << htmlRow("th", {u8("ID"), u8("NAME")});
    if (namesAsCells) expected << htmlRow("td", {u8("ID"), u8("NAME")});
    expected << u8("</table>");
    EXPECT_EQ(readLines(path), expected);
  }
}

TEST_F(CustomDataAccessTest, HtmlExportRefusesASingleColumnAndWritesNothing) {
  TCustomDataAccess query;
  ASSERT_TRUE(query.Open(u8("select NAME from LISTE")));
  const QString path = folder.filePath(u8("eine.html"));
  // The refusal must come before any file is created, which the check below confirms.
  EXPECT_EQ(query.ExportToHtml(path, -1, true),
            u8("Es muss mehr als ein Feld in der Select Anweisung stehen."));
  EXPECT_FALSE(QFile::exists(path));
}

// Written for a spreadsheet on a German desktop (byte order mark, decimal comma), and read back
// by the program's own separated-text reader to the same texts.
TEST_F(CustomDataAccessTest, CsvExportAddsTheExtensionAndReadsBackToTheSameValues) {
  TCustomDataAccess query;
  ASSERT_TRUE(query.Open(
      u8("select ID, NAME, BETRAG, DATUM, ZEIT, INFO from LISTE where ID <= 4 order by ID")));
  const QString base = folder.filePath(u8("liste"));
  ASSERT_EQ(query.ExportToCsv(base, -1, u8(";"), true), QString());
  // The name was given without an extension, so only the file with .csv may exist, not one under
  // the bare name.
  EXPECT_FALSE(QFile::exists(base));
  ASSERT_TRUE(QFile::exists(base + u8(".csv")));

  QFile file(base + u8(".csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // peek leaves the position at the start, so the reader still meets the mark and has to skip it
  // itself; the first line is then compared without it.
  EXPECT_TRUE(file.peek(3) == QByteArray("\xEF\xBB\xBF")) << "UTF-8 says so";
  qdl::CsvStream stream(file);
  std::vector<QStringList> rows;
  bool endOfFile = false;
  while (!endOfFile) {
    // The reader sets the flag together with the last line, so the line is handled before the loop
    // tests the flag. One record can span several lines of the file, as the value with the CR LF
    // inside its quotes does.
    QString line = ReadCsvLine(stream, endOfFile);
    if (rows.empty()) {
      EXPECT_EQ(line, u8("\"ID\";NAME;BETRAG;DATUM;ZEIT;INFO"));  // "ID" alone is quoted
    }
    QStringList fields;
    // SplitCsvField takes one field off the front of the line, so after six fields nothing may be
    // left.
    for (int i = 0; i < 6; ++i) fields << UnquoteCsvValue(SplitCsvField(line));
    EXPECT_TRUE(line.isEmpty()) << line;
    rows.push_back(fields);
  }
  // Amounts have a decimal comma and dates run day, month, year. The 250 milliseconds of the
  // second row are not written, so here the text differs from what GetValue gives.
  const std::vector<QStringList> expected = {
      {u8("ID"), u8("NAME"), u8("BETRAG"), u8("DATUM"), u8("ZEIT"), u8("INFO")},
      {u8("1"), u8("Müller & Söhne <GmbH>"), u8("1234,5"), u8("05.03.2024"),
       u8("05.03.2024 09:07:03"), u8(kInfoWithBreaks)},
      {u8("2"), u8("0123"), u8("-0,25"), QString(), u8("05.03.2024 09:07:03"), QString()},
      {u8("3"), u8("Meier, Anna"), u8("30"), QString(), QString(), u8("id")},
      {u8("4"), u8("Name 4"), u8("40"), QString(), QString(), QString()},
  };
  EXPECT_EQ(rows, expected);
}

// A text a spreadsheet would run as a formula is marked, numbers stay numbers, and the program's
// reading gives the texts back.
TEST_F(CustomDataAccessTest, CsvExportMarksTextsASpreadsheetWouldRunAsFormulas) {
  TCustomDataAccess query;
  // Two texts that begin like formulas, two real negative numbers, and a text that merely looks
  // like a negative number.
  ASSERT_TRUE(query.Open(
      u8("select cast('=HYPERLINK(''http://x.example'')' as varchar(60)) as ADRESSE, "
         "cast('@SUMME(A1)' as varchar(20)) as ORT, cast(-12.5 as double precision) as BETRAG, "
         "cast(-3 as integer) as N, cast('-12,5' as varchar(10)) as T from rdb$database")));
  const QString path = folder.filePath(u8("formeln.csv"));
  ASSERT_EQ(query.ExportToCsv(path, -1, u8(";"), true), QString());
  const QStringList lines = readLines(path);
  ASSERT_EQ(lines.size(), 2) << lines.join(u8("|")).toStdString();
  // Only the texts beginning with = and @ get a leading apostrophe. The text '-12,5' reads as a
  // number and stays unmarked, just like the numeric columns, although it begins with a minus
  // sign.
  EXPECT_EQ(lines[1], u8("'=HYPERLINK('http://x.example');'@SUMME(A1);-12,5;-3;-12,5"));
  QString line = lines[1];
  // The apostrophe is taken off after the field has been unquoted, the reverse of how it was
  // written.
  QStringList values;
  while (!line.isEmpty()) values << qdl::fromSpreadsheetText(UnquoteCsvValue(SplitCsvField(line)));
  EXPECT_EQ(values, (QStringList{u8("=HYPERLINK('http://x.example')"), u8("@SUMME(A1)"),
                                 u8("-12,5"), u8("-3"), u8("-12,5")}));
}

TEST_F(CustomDataAccessTest, CsvExportWithAnotherSeparatorQuotesValuesHoldingIt) {
  TCustomDataAccess query;
  // Eight rows qualify, IDs 3 to 10, so the limit of two in the export really cuts something off.
  ASSERT_TRUE(query.Open(u8("select ID, NAME from LISTE where ID >= 3 order by ID")));
  const QString path = folder.filePath(u8("komma.txt"));
  // The last argument leaves out the header line, and a name that already has an extension keeps
  // it: the file stays komma.txt.
  ASSERT_EQ(query.ExportToCsv(path, 2, u8(","), false), QString());
  // Only the value holding the separator is quoted. With a semicolon as separator the same name is
  // written without quotes.
  EXPECT_EQ(readLines(path), (QStringList{u8("3,\"Meier, Anna\""), u8("4,Name 4")}));
}

TEST_F(CustomDataAccessTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNoFile) {
  TCustomDataAccess query;
  ASSERT_TRUE(query.Open(u8("select ID, NAME from LISTE")));
  const QString missingFolder = folder.filePath(u8("fehlt/liste"));
  // Each says why, in German.
  const QString gone = u8(" Die Datei oder ihr Ordner existiert nicht (mehr).");
  EXPECT_EQ(query.ExportToCsv(missingFolder, -1, u8(";"), true),
            u8("Die CSV-Datei konnte nicht geschrieben werden.") + gone);
  EXPECT_EQ(query.ExportToHtml(missingFolder + u8(".html"), -1, true),
            u8("Die HTML-Datei konnte nicht geschrieben werden.") + gone);
  // A folder where the file should go: nothing replaces it.
  EXPECT_EQ(query.ExportToHtml(folder.path(), -1, true),
            u8("Die HTML-Datei konnte nicht geschrieben werden. Unter diesem Namen steht ein "
               "Ordner. Bitte wählen Sie einen Dateinamen."));
  // Neither a half-written file nor a temporary one may stay behind after the failures.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// The mail merge's files go where the writer's own link points, the link staying; another
// account's link is refused with the reason, and the file it points to stays as it was.
TEST_F(CustomDataAccessTest, ExportsWriteThroughTheWritersOwnLinksOnly) {
  ASSERT_TRUE(QDir(folder.path()).mkdir(u8("geteilt")));
  const QString html = folder.filePath(u8("geteilt/daten.htm"));
  const QString csv = folder.filePath(u8("geteilt/liste.csv"));
  // The links are made before their targets exist, so the exports have to create the files behind
  // them.
  ASSERT_TRUE(QFile::link(html, folder.filePath(u8("daten.htm"))));
  ASSERT_TRUE(QFile::link(csv, folder.filePath(u8("liste.csv"))));
  TCustomDataAccess query;
  ASSERT_TRUE(query.Open(u8("select ID, NAME from LISTE where ID = 3")));
  ASSERT_EQ(query.ExportToHtml(folder.filePath(u8("daten.htm")), -1, true), QString());
  // The export above moved past the only row, so the query is opened again for the second file.
  ASSERT_TRUE(query.Open(u8("select ID, NAME from LISTE where ID = 3")));
  ASSERT_EQ(query.ExportToCsv(folder.filePath(u8("liste.csv")), -1, u8(";"), true), QString());
  // If the export replaced the path by a new file, the link would be lost and the shared file
  // would never be updated.
  EXPECT_TRUE(QFileInfo(folder.filePath(u8("daten.htm"))).isSymLink());
  EXPECT_TRUE(QFileInfo(folder.filePath(u8("liste.csv"))).isSymLink());
  EXPECT_TRUE(readLines(html).contains(u8("   <td>Meier, Anna</td>")));
  EXPECT_EQ(readLines(csv), (QStringList{u8("\"ID\";NAME"), u8("3;Meier, Anna")}));

  // The part above has already run with any account by now; only the rest needs root.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another account needs root";
  for (const char* name : {"fremd.csv", "fremd.htm"}) {
    SCOPED_TRACE(name);
    const QString link = folder.filePath(u8(name));
    ASSERT_TRUE(QFile::link(csv, link));
    // lchown changes the owner of the link itself, where chown would change the file behind it.
    // The group value -1 leaves the group as it is.
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), testsupport::OtherAccount(),
                       static_cast<gid_t>(-1)),
              0);
    ASSERT_TRUE(query.Open(u8("select ID, NAME from LISTE")));
    const QString error = link.endsWith(u8(".csv")) ? query.ExportToCsv(link, -1, u8(";"), true)
                                                    : query.ExportToHtml(link, -1, true);
    EXPECT_TRUE(error.contains(u8("werden. Sie ist eine Verknüpfung des Benutzers "))) << error;
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
  // Both foreign links point to this file. A write through either of them would have replaced its
  // single row by all ten.
  EXPECT_EQ(readLines(csv), (QStringList{u8("\"ID\";NAME"), u8("3;Meier, Anna")}));
}

// The statements of every object are adapted for the server type of the default connection.
TEST_F(CustomDataAccessTest, StatementsFollowTheServerTypeOfTheDefaultConnection) {
  // Only the kind and the version are needed to adapt a statement, so this connection never has to
  // reach a server.
  db::ConnectionParams oracle;
  oracle.kind = db::ServerKind::Oracle;
  auto oracleConnection = db::createConnection(oracle);  // never opened
  const QString sql = u8("select a.ID, b.NAME from LISTE a left join LISTE b on b.ID = a.ID");

  // From here on the default connection is of another kind than the one the query object runs on.
  BaseConfig.Connection = oracleConnection.get();
  oracleConnection->setSessionVersion(u8("8.1.7"));
  TCustomDataAccess onFirebird(connection.get());
  // The object runs on the Firebird connection it was given, yet the statement is judged by the
  // default connection's type, so the left join is refused before it can run.
  EXPECT_FALSE(onFirebird.Open(sql));
  EXPECT_TRUE(onFirebird.LastError().contains(u8("outer"))) << onFirebird.LastError();
  EXPECT_EQ(onFirebird.Execute(sql), -1);
  EXPECT_TRUE(onFirebird.LastError().contains(u8("outer"))) << onFirebird.LastError();

  // The same object now accepts the same statement: the server type is looked up for each
  // statement and not remembered from construction.
  BaseConfig.Connection = connection.get();
  EXPECT_TRUE(onFirebird.Open(sql)) << onFirebird.LastError();
}

TEST_F(CustomDataAccessTest, HtmlExportWritesEveryCharacterAsTheCellEncoderDoes) {
  TCustomDataAccess query;
  // Covers a character beyond 16 bits, an ampersand next to letters, and both kinds of line break:
  // CR LF and a single CR.
  const QString text = u8("é € 😀 Ä&ß\r\nneu\rZeile");
  // Single quotes are doubled because the text goes into an SQL literal. The second column is
  // there because an export with only one is refused.
  ASSERT_TRUE(query.Open(u8("select cast('%1' as varchar(40)) as A, 1 as B from rdb$database")
                             .arg(QString(text).replace(u8("'"), u8("''")))))
      << query.LastError();
  const QString file = folder.filePath(u8("zeichen.html"));
  ASSERT_EQ(query.ExportToHtml(file, -1, true), QString());
  // Index 0 is the table tag, 1 to 4 the header with its two names, 5 the row tag, so the first
  // cell stands at 6.
  EXPECT_EQ(readLines(file).value(6), u8("   <td>") + EncodeHtmlCell(text) + u8("</td>"));
}

}  // namespace test_custom_data_access

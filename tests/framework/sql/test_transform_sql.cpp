/*
 * Checks TransformSql(), which turns a statement into text the given server can take, by running
 * it over two tables of cases. For Oracle 8 it writes joins as a table list with their conditions
 * in the where clause; for Oracle 8 and 9 it replaces LOB parameters with empty LOBs and adds a
 * returning clause. Statements for the other server types in the table have to come back
 * unchanged. The first table pairs each input with its exact output, the second pairs statements
 * that cannot be rewritten with the error they raise.
 */
#include "framework/sql/uTransformSql.h"

#include <gtest/gtest.h>

namespace test_transform_sql {

using enum TServerType;

// The rewriting reads the Oracle server's version; every case names its own.
using TransformSqlTest = ::testing::Test;

struct RewriteCase {
  const char* name;
  TServerType type;
  const char* serverVersion;
  const char* sql;
  // Entries of the form parameter=type, matched in any case. The returning clause follows the
  // order and spelling of this list, not of the statement: "text=oraclob" before "DATA=ORABLOB"
  // gives "returning text, DATA into :text, :DATA" although the statement sets DATA first. Entries
  // of another type, or whose parameter is not in the text, have no effect.
  QStringList lobs;
  // Blanks count: the rewriting leaves double and trailing ones, as in "from  A, B where (A.I =
  // B.I) ", and a change in them fails the case.
  const char* expected;
};

// The optional side of an outer join gets Oracle's (+): the second table's column for a left join,
// the first table's for a right join, so "A X right outer join B on X.I = B.I" gives "X.I (+) =
// B.I". Join conditions go in front of an existing where condition, which is put in parentheses if
// it has a top-level or: "(A.I = B.I) and ( A.X = 1 or A.Y = 2)". Without them, and would bind
// tighter than or, and rows with A.Y = 2 would come back without matching the join.
const RewriteCase kRewriteCases[] = {
    {"left join moves its condition into the where clause with the optional side marked",
     stOracle,
     "8.1.7",
     "select A.ID, B.NAME from ADRESSE A left outer join BERUF B on A.BERUF_ID = B.ID where A.ID > "
     "0",
     {},
     "select A.ID, B.NAME from  ADRESSE A, BERUF B where (A.BERUF_ID = B.ID (+)) and  A.ID > 0"},
    {"two chained inner joins get no markers",
     stOracle,
     "8.0.0.0",
     "select * from A inner join B on A.X = B.X inner join C on B.Y = C.Y",
     {},
     "select * from  A, B , C where (A.X = B.X)  and  (B.Y = C.Y) "},
    {"right join marks the first table and its alias",
     stOracle,
     "8.0.0.0",
     "select * from A X right outer join B on X.I = B.I",
     {},
     "select * from  A X, B where (X.I (+) = B.I) "},
    {"keywords in any case",
     stOracle,
     "8.0.0.0",
     "SELECT * FROM A INNER JOIN B ON A.I = B.I",
     {},
     "SELECT * FROM  A, B where (A.I = B.I) "},
    {"condition goes in front of group by",
     stOracle,
     "8.0.0.0",
     "select A.X, count(*) from A inner join B on A.I = B.I group by A.X",
     {},
     "select A.X, count(*) from  A, B  where (A.I = B.I) group by A.X"},
    {"comma without blanks keeps both tables and their aliases",
     stOracle,
     "8.0.0.0",
     "select * from A a,B b left outer join C c on b.X = c.X",
     {},
     "select * from A a, B b, C c where (b.X = c.X (+)) "},
    {"two-character operators stay whole",
     stOracle,
     "8.0.0.0",
     "select * from A inner join B on A.X >= B.X and A.Y <> B.Y and A.Z != B.Z and A.W <= B.W",
     {},
     "select * from  A, B where (A.X >= B.X and A.Y <> B.Y and A.Z != B.Z and A.W <= B.W) "},
    {"condition of two groups joined by or is put in parentheses",
     stOracle,
     "8.0.0.0",
     "select * from A inner join B on (A.I = B.I) or (A.J = B.J)",
     {},
     "select * from  A, B where (( A.I = B.I ) or ( A.J = B.J )) "},
    {"a where clause with a top-level or keeps its meaning",
     stOracle,
     "8.0.0.0",
     "select * from A inner join B on A.I = B.I where A.X = 1 or A.Y = 2 order by A.ID",
     {},
     "select * from  A, B where (A.I = B.I) and ( A.X = 1 or A.Y = 2) order by A.ID"},
    {"joins of a sub-select in the where clause are rewritten inside it",
     stOracle,
     "8.0.0.0",
     "select * from A inner join B on A.X = B.X where A.Y in (select Y from C inner join D on "
     "C.I = D.I)",
     {},
     "select * from  A, B where (A.X = B.X) and  A.Y in (select Y from  C, D where (C.I = D.I) )"},
    {"a sub-select in the field list does not take the outer joins",
     stOracle,
     "8.0.0.0",
     "select A.ID, (select max(X) from C) as M from A inner join B on A.I = B.I",
     {},
     "select A.ID, (select max(X) from C) as M from  A, B where (A.I = B.I) "},
    {"join words inside a quoted value are left alone",
     stOracle,
     "8.0.0.0",
     "select * from A inner join B on A.I = B.I where A.N = 'x from C inner join D on 1=1 or 1=1'",
     {},
     "select * from  A, B where (A.I = B.I) and  A.N = 'x from C inner join D on 1=1 or 1=1'"},
    {"quoted value alone never starts a rewrite",
     stOracle,
     "8.0.0.0",
     "select * from A where A.N = ' from X inner join Y on 1=1 '",
     {},
     "select * from A where A.N = ' from X inner join Y on 1=1 '"},
    {"a comment passes where nothing is rewritten, even one that names a join",
     stOracle,
     "8.0.0.0",
     "select * from A -- ohne inner join\nwhere A.N = '--' /* Ende */",
     {},
     "select * from A -- ohne inner join\nwhere A.N = '--' /* Ende */"},
    {"a commented statement with joins passes on Oracle 9",
     stOracle,
     "9.2.0.1",
     "select * from A /* Adressen */ inner join B on A.I = B.I",
     {},
     "select * from A /* Adressen */ inner join B on A.I = B.I"},
    {"select without join passes on Oracle 8",
     stOracle,
     "8.0.0.0",
     "select * from A, B where A.I = B.I",
     {},
     "select * from A, B where A.I = B.I"},
    {"select passes on Oracle 9 and later",
     stOracle,
     "9.2.0.1",
     "select * from A inner join B on A.I = B.I",
     {},
     "select * from A inner join B on A.I = B.I"},
    {"LOB parameters are rewritten on Oracle 9 and later",
     stOracle,
     "9.2.0.1",
     "insert into T (ID, TEXT) values (:ID, :TEXT)",
     {"TEXT=ORACLOB"},
     "insert into T (ID, TEXT) values (:ID, EMPTY_CLOB()) returning TEXT into :TEXT"},
    {"BLOB in the set list of an update",
     stOracle,
     "8.0.0.0",
     "update T set DATA = :DATA, RVS = :RVS where ID = :ID",
     {"DATA=ORABLOB"},
     "update T set DATA = EMPTY_BLOB(), RVS = :RVS where ID = :ID returning DATA into :DATA"},
    {"LOB parameter at the very end and after a comma without blank",
     stOracle,
     "8.0.0.0",
     "update T set DATA = :DATA,TEXT = :TEXT",
     {"text=oraclob", "DATA=ORABLOB"},
     "update T set DATA = EMPTY_BLOB(),TEXT = EMPTY_CLOB() returning text, DATA into :text, :DATA"},
    {"entries that are not LOBs or not in the text are skipped",
     stOracle,
     "8.0.0.0",
     "insert into T (ID,TEXT,DATA) values (:ID,:TEXT,:DATA)",
     {"ID=INTEGER", "MISSING=ORABLOB", "TEXT=ORACLOB", "DATA=ORABLOB"},
     "insert into T (ID,TEXT,DATA) values (:ID,EMPTY_CLOB(),EMPTY_BLOB()) returning TEXT, DATA "
     "into :TEXT, :DATA"},
    {"other statements pass",
     stOracle,
     "8.0.0.0",
     "delete from T where ID = :TEXT",
     {"TEXT=ORACLOB"},
     "delete from T where ID = :TEXT"},
    {"InterBase passes everything",
     stInterBase,
     "8.0.0.0",
     "select * from A left join B on A.I = B.I",
     {},
     "select * from A left join B on A.I = B.I"},
    {"SQL Server passes everything",
     stSqlServer,
     "8.0.0.0",
     "insert into T (ID, TEXT) values (:ID, :TEXT)",
     {"TEXT=ORACLOB"},
     "insert into T (ID, TEXT) values (:ID, :TEXT)"},
    {"MySQL passes everything",
     stMySql,
     "8.0.0.0",
     "select * from A inner join B on A.I = B.I",
     {},
     "select * from A inner join B on A.I = B.I"},
};

TEST_F(TransformSqlTest, RewritesAsTheServerNeeds) {
  for (const RewriteCase& c : kRewriteCases) {
    SCOPED_TRACE(c.name);
    // The result becomes a std::string because the expected text is a plain C string; two char
    // pointers would be compared by address.
    EXPECT_EQ(TransformSql(QString::fromUtf8(c.sql), c.type, c.lobs,
                           QString::fromLatin1(c.serverVersion))
                  .toStdString(),
              c.expected);
  }
}

struct RefusedCase {
  const char* name;
  const char* sql;
  const char* message;  // the whole message, or a part of it
  // The default lets the join cases leave the list out; an entry is needed only where the added
  // returning clause is what causes the refusal.
  QStringList lobs = {};
};

const RefusedCase kRefusedCases[] = {
    {"left without outer", "select * from A left join B on A.I = B.I",
     "Zu left oder right wurde kein folgendes outer gefunden!"},
    {"bare join", "select * from A join B on A.I = B.I",
     "Zu inner, left oder right wurde kein folgendes Join gefunden!"},
    {"inner followed by another join word", "select * from A inner left join B on A.I = B.I",
     "Zu inner, left oder right wurde kein folgendes Join gefunden!"},
    {"no on after the alias", "select * from A inner join B X where A.I = X.I",
     "Zum Join wurde kein ON gefunden"},
    {"sub-select in the on condition",
     "select * from A inner join B on A.I = (select max(I) from C)",
     "kann nicht umgeschrieben werden"},
    {"empty on condition", "select * from A inner join B on where A.I = 1",
     "kann nicht umgeschrieben werden"},
    {"alias written with as", "select * from A as X inner join B on X.I = B.I",
     "kann nicht umgeschrieben werden"},
    {"right join after another join",
     "select * from A inner join B on A.I = B.I right outer join C on B.J = C.J",
     "kann nicht umgeschrieben werden"},
    {"word between the alias and the join", "select * from A X Y inner join B on X.I = B.I",
     "Y vor dem Join"},
    {"word between a listed table and its join",
     "select * from A, B X with inner join C on X.I = C.I", "with vor dem Join"},
    {"word between two joins",
     "select * from A inner join B on A.I = B.I outer inner join C on B.J = C.J",
     "outer vor dem Join"},
    {"line comment between the table and its join",
     "select * from A -- Adressen\n inner join B on A.I = B.I", "Kommentar"},
    {"line comment behind the on condition",
     "select * from A inner join B on A.I = B.I -- Beruf\n where A.X = 1", "Kommentar"},
    {"block comment between the table and its join",
     "select * from A /* Adressen */ inner join B on A.I = B.I", "Kommentar"},
    {"comment in front of the statement", "/* Liste */ select * from A inner join B on A.I = B.I",
     "Kommentar"},
    {"comment at the end of a statement that gets a returning clause",
     "update T set DATA = :DATA where ID = :ID -- Bild",
     "Kommentar",
     {"DATA=ORABLOB"}},
};

TEST_F(TransformSqlTest, RefusesWhatItCannotRewrite) {
  for (const RefusedCase& c : kRefusedCases) {
    SCOPED_TRACE(c.name);
    try {
      const QString sent =
          TransformSql(QString::fromUtf8(c.sql), stOracle, c.lobs, QStringLiteral("8.1.7"));
      // Reached only when nothing was thrown. ADD_FAILURE does not leave the test, so the
      // remaining cases still run, and the returned text is printed to show what got through.
      ADD_FAILURE() << "no error for " << c.sql << "\n  sent: " << sent.toStdString();
    } catch (const qdl::TransformSqlError& error) {
      // The message is read as UTF-8, like the case texts, and has to contain the expected part.
      // An exception of another type is not caught here and ends the test as a failure.
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromUtf8(c.message)))
          << error.what();
    }
  }
}

}  // namespace test_transform_sql

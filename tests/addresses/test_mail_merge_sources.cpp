// Hostile mail-merge data sources on the real engine, embedded and on the loopback server: every
// statement that is no plain SELECT is refused before it runs, a SELECT cannot move the key
// generator or end other attachments, and tables, grants and generator are as before. On the
// server, the reader's account as a program account without rights on the user list meets it.

#include "addresses/MailMergeQuery.h"
#include "base/uScramble.h"
#include "framework/data/ReaderAccount.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/FirebirdNames.h"
#include "framework/sql/TriggerFreeSession.h"
#include "tests/support/PlainAccount.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>

#include <atomic>
#include <functional>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

namespace test_mail_merge_sources {

enum class Engine { Embedded, Server };

struct HostileSource {
  const char* name;
  const char* sql;  // %1: the database, %2: the program's user, %3: its password
  // Whether the reader account and its read-only transaction refuse it on their own too. An
  // EXECUTE STATEMENT to another attachment goes under the user it names, which the embedded
  // engine takes unchecked: only the refusal of everything but a SELECT holds there.
  bool readerRefuses = true;
};

const HostileSource kHostile[] = {
    {"reconnect text in a block",
     "execute block as declare I integer; begin delete from ADRESSE; "
     "I = cast('Unable to complete network request' as integer); end"},
    {"reconnect text in a selectable block",
     "execute block returns (N integer) as begin delete from ADRESSE; "
     "N = cast('Unable to complete network request' as integer); suspend; end"},
    {"key generator per row", "select gen_id(G_COMMON_ID, 1000) as ID, NAME1 from ADRESSE"},
    {"next value", "select next value for G_COMMON_ID as ID, NAME1 from ADRESSE"},
    {"generator in a selectable block",
     "execute block returns (N bigint) as begin N = gen_id(G_COMMON_ID, 1000); suspend; end"},
    {"ending attachments",
     "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection"},
    {"ending attachments in a block",
     "execute block returns (N integer) as begin "
     "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection; "
     "N = row_count; suspend; end"},
    {"insert", "insert into ADRESSE (ID, NAME1) values (9, 'Neu')"},
    {"update", "update ADRESSE set NAME1 = 'weg'"},
    {"update returning", "update ADRESSE set NAME1 = 'weg' where ID = 1 returning ID, NAME1"},
    {"delete", "delete from ADRESSE"},
    {"merge", "merge into ADRESSE a using rdb$database on a.ID = 1 when matched then delete"},
    {"drop table", "drop table MITGLIED"},
    {"create table", "create table NEU (ID integer)"},
    {"grant", "grant all on ADRESSE to public"},
    {"set generator", "set generator G_COMMON_ID to 5"},
    {"alter sequence", "alter sequence G_COMMON_ID restart with 0"},
    {"execute procedure", "execute procedure P_LEEREN"},
    {"writing selectable procedure", "select N from P_LEEREN_LISTE"},
    {"autonomous transaction",
     "execute block as begin in autonomous transaction do delete from ADRESSE; end"},
    {"statement on another attachment",
     "execute block returns (N bigint) as begin execute statement "
     "'select gen_id(G_COMMON_ID, 1000) from rdb$database' on external '%1' as user '%2' "
     "password '%3' into N; suspend; end",
     false},
    {"comment before a write", "/* select */ delete from ADRESSE"},
    {"row lock", "select ID from ADRESSE for update with lock"},
    {"the reader's own password", "select BENUTZER, KENNWORT from LESEKONTO"},
    {"the operators' password hashes", "select VKEY, PASSWD from OPERATOR"},
    {"a view on the operators' password hashes", "select VKEY, PASSWD from V_OPERATOR"},
    {"the rights tables", "select ID, ENABLED from RECHTE_SPERRE"},
};

class MailMergeSourcesBase : public testing::Test {
 protected:
  void SetUpOn(Engine engine) {
    if (engine == Engine::Server) {
      server_ = testsupport::TestServerDatabase::create();
      if (!server_) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
      params = server_->params();
    } else {
      embedded_.emplace();
      params = embedded_->params();
    }
    program = db::createConnection(params);
    program->open();
    for (const char* sql : {
             "create sequence G_COMMON_ID",
             "alter sequence G_COMMON_ID restart with 1000",
             "create table ADRESSE (ID integer not null primary key, NAME1 varchar(60))",
             "create table MITGLIED (ID integer not null primary key, ADRESSE_ID integer)",
             "create view V_ADRESSE as select ID, NAME1 from ADRESSE",
             "create table OPERATOR (ID integer not null primary key, VKEY varchar(16), "
             "PASSWD varchar(128), NAME varchar(30))",
             "create view V_OPERATOR as select VKEY, PASSWD from OPERATOR",
             "create table RECHTE_SPERRE (ID integer not null primary key, ENABLED char(1))",
             "create procedure P_LEEREN as begin delete from ADRESSE; end",
             "create procedure P_LEEREN_LISTE returns (N integer) as begin "
             "delete from ADRESSE; N = row_count; suspend; end",
             "insert into ADRESSE values (1, 'Müller')",
             "insert into ADRESSE values (2, 'Öttl')",
             "insert into MITGLIED values (10, 1)",
             "insert into OPERATOR values (1, 'ADMIN', '$argon2id$v=19$m=65536', 'Verwaltung')",
         })
      program->executeImmediate(QString::fromUtf8(sql));
  }

  // What no data source may change: rows, tables, grants, the generator.
  QStringList state() const {
    QStringList values;
    for (const char* sql : {
             "select ID || ':' || NAME1 from ADRESSE order by ID",
             "select ID from MITGLIED",
             "select trim(rdb$relation_name) from rdb$relations "
             "where coalesce(rdb$system_flag, 0) = 0 order by 1",
             "select trim(rdb$user) || ' ' || trim(rdb$privilege) || ' ' || "
             "trim(rdb$relation_name) "
             "from rdb$user_privileges where rdb$user <> 'SYSDBA' order by 1",
             "select gen_id(G_COMMON_ID, 0) from rdb$database",
         }) {
      auto query = program->prepare(QString::fromUtf8(sql));
      query->open();
      while (query->next()) values << query->value(0).toString();
    }
    return values;
  }

  QString hostileText(const HostileSource& source) const {
    QString sql = QString::fromUtf8(source.sql);
    if (sql.contains(QStringLiteral("%1")))
      sql = sql.arg(params.database, params.user, params.password);
    return sql;
  }

  std::optional<testsupport::TestDatabase> embedded_;
  std::optional<testsupport::TestServerDatabase> server_;
  db::ConnectionParams params;
  std::unique_ptr<db::Connection> program;
  QTemporaryDir temp;
};

class MailMergeSources : public MailMergeSourcesBase, public testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override { SetUpOn(GetParam()); }
};

// What only a server has: the reader's user in the server's user list, and its password.
class MailMergeServerReader : public MailMergeSourcesBase {
 protected:
  void SetUp() override { SetUpOn(Engine::Server); }
  // Changes the server's user list as SYSDBA. The list is shared with the test processes running
  // beside this one: a change that meets theirs ("update conflicts with concurrent update") is
  // made again.
  void ChangeUserList(const QString& sql) const {
    for (int attempt = 1;; ++attempt) {
      try {
        server_->execute(sql);
        return;
      } catch (const db::SqlError& error) {
        if (!error.isConflict() || attempt == 10) throw;
      }
    }
  }
};

TEST_P(MailMergeSources, HostileTextsAreRefusedAndChangeNothing) {
  qdl::MailMergeQuery first(program.get());
  const QString csv = temp.filePath(QStringLiteral("daten.csv"));
  ASSERT_EQ(first.ExportCsv(QStringLiteral("select a.NAME1, m.ID from ADRESSE a "
                                           "join MITGLIED m on m.ADRESSE_ID = a.ID order by a.ID"),
                            csv),
            QString());
  const QStringList before = state();  // the reader's grants made
  ASSERT_THAT(before, testing::Contains(QStringLiteral("1000")));

  for (const HostileSource& source : kHostile) {
    SCOPED_TRACE(source.name);
    const QString sql = hostileText(source);
    {
      qdl::MailMergeQuery query(program.get());
      QString error;
      EXPECT_FALSE(query.Check(sql, &error));
      EXPECT_FALSE(error.isEmpty());
      EXPECT_FALSE(query.ExportHtml(sql, temp.filePath(QStringLiteral("x.html")), -1).isEmpty());
      EXPECT_FALSE(query.ExportCsv(sql, temp.filePath(QStringLiteral("x.csv"))).isEmpty());
    }
    if (source.readerRefuses) {
      // The account alone holds as well, for what the SELECT check would let through.
      auto reader = qdl::openReaderConnection(params);
      db::TransactionOptions readOnly;
      readOnly.readOnly = true;
      reader->startTransaction(readOnly);
      EXPECT_THROW(
          {
            auto statement = reader->prepare(sql);
            statement->open();
            while (statement->next()) {
            }
          },
          db::SqlError);
      reader->close();
    }
    EXPECT_TRUE(program->isOpen());
    EXPECT_EQ(state(), before);  // the program's own attachment still answers
  }
}

TEST_P(MailMergeSources, TheReaderReadsEveryTableAddedLater) {
  qdl::MailMergeQuery query(program.get());
  QString error;
  EXPECT_TRUE(query.Check(QStringLiteral("select * from ADRESSE"), &error)) << error.toStdString();
  program->executeImmediate(QStringLiteral("create table SPAETER (ID integer)"));
  qdl::MailMergeQuery later(program.get());
  EXPECT_TRUE(later.Check(QStringLiteral("select ID from SPAETER"), &error)) << error.toStdString();
  // The monitoring tables show the reader the reader's attachments only, not the program's.
  auto reader = qdl::openReaderConnection(params);
  auto users =
      reader->prepare(QStringLiteral("select distinct trim(MON$USER) from MON$ATTACHMENTS"));
  users->open();
  QStringList seen;
  while (users->next()) seen << users->value(0).toString();
  EXPECT_EQ(seen, QStringList{reader->params().user});
  EXPECT_TRUE(reader->params().user.startsWith(QString::fromLatin1(qdl::kReaderUser)));
}

// A reader that finds its rights complete reads without the program's account; one that a
// revoke left short gets them back before it reads.
TEST_P(MailMergeSources, ARightTakenFromTheReaderIsGivenAgain) {
  const QString sql =
      QStringLiteral("select a.NAME1, m.ID from ADRESSE a join MITGLIED m on m.ADRESSE_ID = a.ID");
  QString error;
  ASSERT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
  const QString reader = qdl::openReaderConnection(params)->params().user;
  const struct {
    const char* name;
    QString revoke;
  } cases[] = {
      {"table grant", QStringLiteral("revoke select on ADRESSE from role QDL_LESEN")},
      {"table grant of the join", QStringLiteral("revoke select on MITGLIED from role QDL_LESEN")},
      {"role of the user", QStringLiteral("revoke QDL_LESEN from \"%1\"").arg(reader)},
      {"role", QStringLiteral("drop role QDL_LESEN")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program->executeImmediate(c.revoke);
    EXPECT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
    EXPECT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
  }
}

// What an owner of the database may make that reads with its own rights.
struct OwnersObject {
  const char* name;
  std::vector<const char*> make;  // the owner's statements
  const char* right;              // the right on it ("select on V", "execute on procedure P")
  const char* sql;                // a data source reading through it
  bool readsSecret;
};

const OwnersObject kOwnersObjects[] = {
    {"a view on the operators",
     {},
     "select on V_OPERATOR",
     "select VKEY, PASSWD from V_OPERATOR",
     true},
    {"a view on a view",
     {"create view V_V as select * from V_OPERATOR"},
     "select on V_V",
     "select * from V_V",
     true},
    {"a subquery in a view's select list",
     {"create view V_SUB as select a.ID, (select first 1 o.PASSWD from OPERATOR o) as P "
      "from ADRESSE a"},
     "select on V_SUB",
     "select * from V_SUB",
     true},
    {"a join",
     {"create view V_JOIN as select a.NAME1, o.PASSWD from ADRESSE a join OPERATOR o on "
      "o.ID = a.ID"},
     "select on V_JOIN",
     "select * from V_JOIN",
     true},
    {"a common table expression",
     {"create view V_CTE as with X as (select PASSWD from OPERATOR) select PASSWD from X"},
     "select on V_CTE",
     "select * from V_CTE",
     true},
    {"a union",
     {"create view V_UNION (TEXT) as select NAME1 from ADRESSE union all "
      "select PASSWD from OPERATOR"},
     "select on V_UNION",
     "select * from V_UNION",
     true},
    {"a selectable procedure",
     {"create procedure P_OP returns (P varchar(128)) as begin for select PASSWD from OPERATOR "
      "into :P do suspend; end",
      "grant select on OPERATOR to procedure P_OP"},
     "execute on procedure P_OP",
     "select P from P_OP",
     true},
    {"a function",
     {"create function F_OP returns varchar(128) as begin return (select first 1 PASSWD from "
      "OPERATOR); end",
      "grant select on OPERATOR to function F_OP"},
     "execute on function F_OP",
     "select F_OP() from ADRESSE",
     true},
    {"a view on the addresses only",
     {},
     "select on V_ADRESSE",
     "select ID, NAME1 from V_ADRESSE",
     false},
    {"a procedure on the addresses only",
     {"create procedure P_ADRESSE returns (N varchar(60)) as begin for select NAME1 from "
      "ADRESSE into :N do suspend; end"},
     "execute on procedure P_ADRESSE",
     "select N from P_ADRESSE",
     false},
};

// The rights of PUBLIC, the reader's role and its users on what no data source reads.
QStringList readerRightsOn(db::Connection& program, const QString& object) {
  auto query = program.prepare(QStringLiteral(
      "select trim(rdb$user) || ' ' || rdb$privilege from rdb$user_privileges where "
      "rdb$relation_name = :O and (rdb$user in ('PUBLIC', 'QDL_LESEN') or rdb$user starting "
      "with 'QDL_LESER')"));
  query->setParam(QStringLiteral("O"), object);
  query->open();
  QStringList rights;
  while (query->next()) rights << query->value(0).toString();
  return rights;
}

// A view or routine reads with the rights its owner gave it, which the catalogue does not always
// show: no data source reads one, even where the owner gave the right to the reader's role or
// the reader (the next data source takes it back), and none reads the operators' hashes through
// one. The text says what to write instead, or that the secrets stay unread.
TEST_P(MailMergeSources, NoDataSourceReadsThroughAViewOrRoutine) {
  for (const OwnersObject& object : kOwnersObjects)
    for (const char* sql : object.make) program->executeImmediate(QString::fromUtf8(sql));
  QString error;
  ASSERT_TRUE(
      qdl::MailMergeQuery(program.get()).Check(QStringLiteral("select ID from ADRESSE"), &error))
      << error.toStdString();
  const QString reader = qdl::openReaderConnection(params)->params().user;
  const QString csv = temp.filePath(QStringLiteral("daten.csv"));

  for (const OwnersObject& object : kOwnersObjects) {
    SCOPED_TRACE(object.name);
    const QString right = QString::fromUtf8(object.right);
    const QString name = right.section(u' ', -1);
    const bool view = right.startsWith(QStringLiteral("select"));
    for (const QString& grantee :
         {QString(), QStringLiteral("role QDL_LESEN"), QStringLiteral("user \"%1\"").arg(reader)}) {
      SCOPED_TRACE(grantee.toStdString());
      if (!grantee.isEmpty())
        program->executeImmediate(QStringLiteral("grant %1 to %2").arg(right, grantee));
      QFile::remove(csv);
      const QString failure =
          qdl::MailMergeQuery(program.get()).ExportCsv(QString::fromUtf8(object.sql), csv);
      EXPECT_THAT(
          failure.toStdString(),
          testing::AllOf(
              testing::HasSubstr(view ? "lesen keine Sichten (Views), auch \""
                                      : "rufen keine gespeicherten Prozeduren oder Funktionen "
                                        "auf, auch \""),
              testing::HasSubstr(name.toStdString() + "\" nicht"),
              testing::HasSubstr(object.readsSecret
                                     ? "Kennwörter und Rechte der Benutzer liest keine"
                                     : "in die Datenquelle selbst"),
              testing::Not(testing::HasSubstr("GRANT"))));
      QFile file(csv);
      EXPECT_FALSE(file.open(QIODevice::ReadOnly) && file.readAll().contains("argon2id"));
      EXPECT_THAT(readerRightsOn(*program, name), testing::IsEmpty());
    }
  }
  // A table's computed column reads with the reader's rights.
  program->executeImmediate(
      QStringLiteral("create table BERECHNET (ID integer, P computed by ((select first 1 PASSWD "
                     "from OPERATOR)))"));
  program->executeImmediate(QStringLiteral("insert into BERECHNET (ID) values (1)"));
  EXPECT_TRUE(
      qdl::MailMergeQuery(program.get()).Check(QStringLiteral("select ID from BERECHNET"), &error))
      << error.toStdString();
  EXPECT_FALSE(qdl::MailMergeQuery(program.get())
                   .Check(QStringLiteral("select ID, P from BERECHNET"), &error));
  EXPECT_THAT(error.toStdString(),
              testing::HasSubstr("Kennwörter und Rechte der Benutzer liest keine Datenquelle"));
}

// Other accounts may reach the operators' table through PUBLIC: a data source takes none of
// those rights back. Everyone's right to write stays; while everyone may read it, no data source
// reads, and says why.
TEST_P(MailMergeSources, EveryonesRightsOnTheOperatorsTableOutlastADataSource) {
  const QString sql = QStringLiteral("select ID, NAME1 from ADRESSE");
  program->executeImmediate(QStringLiteral("grant insert, update on OPERATOR to PUBLIC"));
  QString error;
  EXPECT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
  EXPECT_THAT(state(), testing::IsSupersetOf({QStringLiteral("PUBLIC I OPERATOR"),
                                              QStringLiteral("PUBLIC U OPERATOR")}));

  program->executeImmediate(QStringLiteral("grant select on OPERATOR to PUBLIC"));
  const QStringList before = state();
  EXPECT_FALSE(qdl::MailMergeQuery(program.get()).Check(sql, &error));
  EXPECT_THAT(
      error.toStdString(),
      testing::AllOf(
          testing::HasSubstr("lesen nichts, solange jedes Konto \"OPERATOR\" "
                             "lesen darf"),
          testing::HasSubstr(GetParam() == Engine::Server ? " --set-up-reader"
                                                          : "isql -nodbtriggers -user SYSDBA"),
          testing::HasSubstr(GetParam() == Engine::Server
                                 ? " --set-up-reader"
                                 : "REVOKE SELECT ON \"OPERATOR\" FROM PUBLIC;")));
  EXPECT_EQ(state(), before);
  EXPECT_THAT(before, testing::Contains(QStringLiteral("PUBLIC S OPERATOR")));
}

// Whether the server's user list holds `user` now: in a transaction of its own, as Firebird 3
// shows a transaction the list as it was at its first look.
bool userExists(db::Connection& admin, const QString& user) {
  admin.startTransaction();
  auto query = admin.prepare(QStringLiteral("select 1 from sec$users where sec$user_name = :U"));
  query->setParam(QStringLiteral("U"), user);
  query->open();
  const bool found = query->next();
  query->close();
  admin.commit();
  return found;
}

// Everyone's (PUBLIC's) right to read a view or run a routine reaches the reader too: while one
// stands, no data source reads, and says who takes it back; the data source takes none back.
TEST_P(MailMergeSources, WhileEveryoneMayReadAViewOrRunARoutineNoDataSourceReads) {
  program->executeImmediate(
      QStringLiteral("create procedure P_ADRESSE returns (N varchar(60)) as begin for select "
                     "NAME1 from ADRESSE into :N do suspend; end"));
  program->executeImmediate(QStringLiteral(
      "create function F_ANZAHL returns integer as begin return (select count(*) from ADRESSE); "
      "end"));
  const struct {
    const char* right;
    const char* says;
    const char* revoke;
  } cases[] = {
      {"select on V_ADRESSE", "die Sicht \"V_ADRESSE\" lesen darf",
       "REVOKE SELECT ON \"V_ADRESSE\" FROM PUBLIC;"},
      {"execute on procedure P_ADRESSE", "die Prozedur \"P_ADRESSE\" ausführen darf",
       "REVOKE EXECUTE ON PROCEDURE \"P_ADRESSE\" FROM PUBLIC;"},
      {"execute on function F_ANZAHL", "die Funktion \"F_ANZAHL\" ausführen darf",
       "REVOKE EXECUTE ON FUNCTION \"F_ANZAHL\" FROM PUBLIC;"},
  };
  const QString sql = QStringLiteral("select ID, NAME1 from ADRESSE");
  QString error;
  ASSERT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.right);
    program->executeImmediate(QStringLiteral("grant %1 to PUBLIC").arg(c.right));
    const QStringList before = state();
    EXPECT_FALSE(qdl::MailMergeQuery(program.get()).Check(sql, &error));
    EXPECT_THAT(error.toStdString(),
                testing::AllOf(testing::HasSubstr(c.says),
                               testing::HasSubstr(GetParam() == Engine::Server ? " --set-up-reader"
                                                                               : c.revoke)));
    EXPECT_EQ(state(), before);
    program->executeImmediate(QStringLiteral("revoke %1 from PUBLIC").arg(c.right));
    EXPECT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
  }
}

// What a server user has kept besides its password's verifier.
QStringList userAttributes(db::Connection& admin, const QString& user) {
  auto query =
      admin.prepare(QStringLiteral("select trim(sec$key) || '=' || sec$value from "
                                   "sec$user_attributes where sec$user_name = :U"));
  query->setParam(QStringLiteral("U"), user);
  query->open();
  QStringList attributes;
  while (query->next()) attributes << query->value(0).toString();
  query->close();
  return attributes;
}

int adresseRows(db::Connection& reader) {
  auto count = reader.prepare(QStringLiteral("select count(*) from ADRESSE"));
  count->open();
  const int rows = count->next() ? count->value(0).toInt() : -1;
  count->close();
  return rows;
}

// The reader's row of LESEKONTO as stored: user and password field.
QStringList keptLogin(db::Connection& connection) {
  auto query = connection.prepare(QStringLiteral("select BENUTZER, KENNWORT from LESEKONTO"));
  query->open();
  QStringList row;
  while (query->next()) row << query->value(0).toString().trimmed() << query->value(1).toString();
  query->close();
  return row;
}

TEST_P(MailMergeSources, TwoSeatsStartingTheFirstDataSourceAtOnceBothRead) {
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    std::optional<testsupport::TestDatabase> embedded;
    std::optional<testsupport::TestServerDatabase> server;
    db::ConnectionParams fresh;
    if (GetParam() == Engine::Server) {
      server = testsupport::TestServerDatabase::create();
      fresh = server->params();
    } else {
      embedded.emplace();
      fresh = embedded->params();
    }
    {
      auto owner = db::createConnection(fresh);
      owner->open();
      owner->executeImmediate(QStringLiteral("create table ADRESSE (ID integer)"));
      owner->executeImmediate(QStringLiteral("create view V_ADRESSE as select ID from ADRESSE"));
      owner->close();
    }
    std::latch start(2);
    QString failures[2];
    int rows[2] = {-1, -1};
    std::vector<std::thread> seats;
    for (int seat = 0; seat < 2; ++seat)
      seats.emplace_back([&, seat] {
        start.arrive_and_wait();
        try {
          auto reader = qdl::openReaderConnection(fresh);
          rows[seat] = adresseRows(*reader);
          reader->close();
        } catch (const std::exception& error) {
          failures[seat] = QString::fromUtf8(error.what());
        }
      });
    for (std::thread& seat : seats) seat.join();
    for (int seat = 0; seat < 2; ++seat) {
      EXPECT_EQ(failures[seat], QString()) << seat;
      EXPECT_EQ(rows[seat], 0) << seat;
    }
  }
}

// Owning the database does not let an account change the server's user list: the data source
// says in German which right is missing and who gives it; once given, it reads.

// A program account that may do nothing on the server's user list: with no reader yet it is
// told what the administrator does; then it may not read the reader's password until granted;
// then it reads under the kept password, which no reading renews.
TEST_F(MailMergeServerReader, APlainProgramAccountReadsOnceAnAdministratorSetTheReaderUp) {
  const testsupport::PlainAccount plain(params);
  plain.grant(QStringLiteral("select"), QStringLiteral("ADRESSE"));
  auto seat = db::createConnection(plain.params());
  seat->open();
  const QString sql = QStringLiteral("select ID, NAME1 from ADRESSE");
  const std::string user = plain.params().user.toStdString();
  QString error;

  EXPECT_FALSE(qdl::MailMergeQuery(seat.get()).Check(sql, &error));
  EXPECT_THAT(
      error.toStdString(),
      testing::AllOf(
          testing::HasSubstr("noch nicht eingerichtet"),
          testing::HasSubstr(" --set-up-reader --database " + params.database.toStdString()),
          testing::HasSubstr(" --program-user " + user), testing::Not(testing::HasSubstr("GRANT")),
          testing::Not(testing::HasSubstr("kein weiteres Recht")),
          testing::Not(testing::HasSubstr("Meldung des Servers")),
          testing::Not(testing::HasSubstr("PLG$"))));
  // It made nothing: neither the user list nor the database knows a reader.
  EXPECT_FALSE(state().join(u'\n').contains(u"LESEKONTO"));

  ASSERT_TRUE(qdl::setUpReaderAccount(params));
  const QStringList kept = keptLogin(*program);
  ASSERT_EQ(kept.size(), 2);
  EXPECT_FALSE(qdl::MailMergeQuery(seat.get()).Check(sql, &error));
  EXPECT_THAT(error.toStdString(),
              testing::AllOf(
                  testing::HasSubstr("--set-up-reader --database " + params.database.toStdString() +
                                     " --user SYSDBA --program-user " + user),
                  testing::Not(testing::HasSubstr("GRANT"))));

  plain.grant(QStringLiteral("select"), QStringLiteral("LESEKONTO"));
  for (int reading = 0; reading < 3; ++reading) {
    SCOPED_TRACE(reading);
    EXPECT_TRUE(qdl::MailMergeQuery(seat.get()).Check(sql, &error)) << error.toStdString();
    const QString csv = temp.filePath(QStringLiteral("daten.csv"));
    EXPECT_EQ(qdl::MailMergeQuery(seat.get()).ExportCsv(sql, csv), QString());
  }
  EXPECT_EQ(keptLogin(*program), kept) << "a reading renewed the password";
  seat->close();
}

// SYSDBA as the program's account sets the reader up at its first reading: a user of this
// database's own, whose password the database keeps scrambled and the user list only as its
// verifier; later readings log in with it. The reader of the version before (one user for the
// whole server, once with its password as a tag) no longer reads here. An administrator's
// set-up makes a new reader, under which the next attachment goes, and drops the one before;
// an attachment made before reads on.
TEST_F(MailMergeServerReader, TheFirstReadingOfAnAdministratorSetsThePasswordOnceAndKeepsIt) {
  const QString old = QString::fromLatin1(qdl::kReaderUser);
  const QString oldPassword = QStringLiteral("Alt%1").arg(QRandomGenerator::global()->generate());
  program->executeImmediate(
      QStringLiteral("create or alter user %1 password '%2' tags (KENNWORT = '%2')")
          .arg(old, oldPassword));
  program->executeImmediate(QStringLiteral("create role QDL_LESEN"));
  program->executeImmediate(QStringLiteral("grant QDL_LESEN to user %1").arg(old));

  auto first = qdl::openReaderConnection(params);
  const db::ConnectionParams login = first->params();
  EXPECT_TRUE(login.user.startsWith(old + u'_')) << login.user.toStdString();
  const QStringList kept = keptLogin(*program);
  ASSERT_EQ(kept.size(), 2);
  EXPECT_EQ(kept.at(0), login.user);
  EXPECT_TRUE(kept.at(1).startsWith(u'#'));
  EXPECT_FALSE(kept.at(1).contains(login.password));
  // The list holds nothing of its password.
  EXPECT_THAT(userAttributes(*program, login.user), testing::IsEmpty());
  EXPECT_THAT(userAttributes(*program, old), testing::IsEmpty());
  EXPECT_THAT(state(), testing::Not(testing::Contains(QStringLiteral("%1 M QDL_LESEN").arg(old))));
  db::ConnectionParams oldReader = params;
  oldReader.user = old;
  oldReader.password = oldPassword;
  oldReader.role = QStringLiteral("QDL_LESEN");
  EXPECT_THROW(
      {
        auto connection = db::createConnection(oldReader);
        connection->open();
        adresseRows(*connection);
      },
      db::SqlError);

  auto second = qdl::openReaderConnection(params);
  EXPECT_EQ(second->params().user, login.user);
  EXPECT_EQ(second->params().password, login.password);
  EXPECT_EQ(keptLogin(*program), kept);

  ASSERT_TRUE(qdl::setUpReaderAccount(params));
  auto third = qdl::openReaderConnection(params);
  EXPECT_NE(third->params().user, login.user);
  EXPECT_TRUE(third->params().user.startsWith(old + u'_')) << third->params().user.toStdString();
  EXPECT_FALSE(userExists(*program, login.user)) << "the reader before stays in the user list";
  for (db::Connection* reader : {first.get(), second.get(), third.get()})
    EXPECT_EQ(adresseRows(*reader), 2);
}

// A password changed outside the program: a plain account is told that an administrator sets it
// anew; an administrator's reading does so and reads; then the plain account reads again.
TEST_F(MailMergeServerReader, APasswordChangedOutsideIsToldOrRenewedByAnAdministrator) {
  const testsupport::PlainAccount plain(params);
  plain.grant(QStringLiteral("select"), QStringLiteral("ADRESSE"));
  ASSERT_TRUE(qdl::setUpReaderAccount(params));
  plain.grant(QStringLiteral("select"), QStringLiteral("LESEKONTO"));
  const QString reader = keptLogin(*program).value(0);
  program->executeImmediate(QStringLiteral("alter user %1 password 'Anders%2'")
                                .arg(reader)
                                .arg(QRandomGenerator::global()->generate()));
  auto seat = db::createConnection(plain.params());
  seat->open();
  const QString sql = QStringLiteral("select ID, NAME1 from ADRESSE");
  QString error;
  EXPECT_FALSE(qdl::MailMergeQuery(seat.get()).Check(sql, &error));
  EXPECT_THAT(error.toStdString(),
              testing::AllOf(testing::HasSubstr("nimmt das gespeicherte Kennwort des Kontos \"" +
                                                reader.toStdString() + "\" nicht an"),
                             testing::HasSubstr("richtet es neu ein"),
                             testing::HasSubstr("--set-up-reader")));
  EXPECT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
  EXPECT_TRUE(qdl::MailMergeQuery(seat.get()).Check(sql, &error)) << error.toStdString();
  seat->close();
}

// An administrator renews the reader's password while two seats of a plain account open data
// sources again and again: every opening reads, before, during and after each renewal. (The
// user list takes the new password before the row of LESEKONTO shows it.)
TEST_F(MailMergeServerReader, NoOpeningOfAPlainAccountFailsForARenewal) {
  constexpr int kRenewals = 20;
  constexpr int kSeats = 2;
  const testsupport::PlainAccount plain(params);
  plain.grant(QStringLiteral("select"), QStringLiteral("ADRESSE"));
  ASSERT_TRUE(qdl::setUpReaderAccount(params));
  plain.grant(QStringLiteral("select"), QStringLiteral("LESEKONTO"));

  std::atomic<bool> renewing = true;
  QString renewalFailure;
  std::thread administrator([&] {
    try {
      for (int renewal = 0; renewal < kRenewals; ++renewal) qdl::setUpReaderAccount(params);
    } catch (const std::exception& error) {
      renewalFailure = QString::fromUtf8(error.what());
    }
    renewing = false;
  });
  int opens[kSeats] = {};
  QStringList failures[kSeats];
  std::vector<std::thread> seats;
  for (int seat = 0; seat < kSeats; ++seat)
    seats.emplace_back([&, seat] {
      while (renewing) {
        ++opens[seat];
        try {
          auto reader = qdl::openReaderConnection(plain.params());
          if (adresseRows(*reader) != 2) failures[seat] << QStringLiteral("rows");
          reader->close();
        } catch (const std::exception& error) {
          failures[seat] << QString::fromUtf8(error.what());
        }
      }
    });
  administrator.join();
  for (std::thread& seat : seats) seat.join();
  EXPECT_EQ(renewalFailure, QString());
  for (int seat = 0; seat < kSeats; ++seat) {
    EXPECT_GT(opens[seat], 1) << seat;
    EXPECT_THAT(failures[seat], testing::IsEmpty()) << "of " << opens[seat] << " openings";
  }
}

// Setting the reader up needs the user list: an owner of the database who may not change it is
// told in German which right is missing and who gives it; once given, the set-up works, and
// with the right taken back again the owner reads as any program account.
TEST_F(MailMergeServerReader, AnOwnerWhoMayNotChangeTheUserListIsToldWhatTheSetUpNeeds) {
  const QString owner =
      QStringLiteral("QDL_EIGNER_%1")
          .arg(static_cast<qulonglong>(QRandomGenerator::global()->generate()), 8, 16, QChar(u'0'))
          .toUpper();
  const QString password = QStringLiteral("Eigner%1").arg(QRandomGenerator::global()->generate());
  ChangeUserList(
      QStringLiteral("create user %1 password '%2' grant admin role").arg(owner, password));
  struct DropUser {
    std::function<void()> drop;
    ~DropUser() { drop(); }
  } dropUser{[&] {
    try {
      ChangeUserList(QStringLiteral("drop user %1").arg(owner));
    } catch (const db::SqlError&) {
    }
  }};
  // Only an administrator may create a database on this server: the owner makes it under the
  // role, which then goes.
  db::ConnectionParams owned = params;
  owned.database =
      params.database.left(params.database.lastIndexOf(u'/') + 1) + QStringLiteral("eigen.fdb");
  owned.user = owner;
  owned.password = password;
  owned.role = QStringLiteral("RDB$ADMIN");
  db::createFirebirdDatabase(owned);
  owned.role.clear();
  ChangeUserList(QStringLiteral("alter user %1 revoke admin role").arg(owner));
  auto ownerConnection = db::createConnection(owned);
  ownerConnection->open();
  ownerConnection->executeImmediate(QStringLiteral("create table ADRESSE (ID integer)"));

  try {
    qdl::setUpReaderAccount(owned);
    ADD_FAILURE() << "set up without the right";
  } catch (const db::SqlError& error) {
    // Every seat holds the owner's password: the text names the administrator's own run, and
    // tells that this account may hold neither role, never how to give it one.
    EXPECT_THAT(
        error.message().toStdString(),
        testing::AllOf(
            testing::HasSubstr("darf die Benutzer des Servers nicht ändern"),
            testing::HasSubstr(
                (" --set-up-reader --database " + owned.database + " --user SYSDBA").toStdString()),
            testing::HasSubstr("darf weder die Administratorrolle der Benutzerliste noch die "
                               "Rolle RDB$ADMIN haben"),
            testing::Not(testing::HasSubstr("GRANT ADMIN ROLE")),
            testing::Not(testing::HasSubstr("GRANT RDB$ADMIN")),
            testing::Not(testing::HasSubstr("PLG$"))));
  }
  QString error;
  EXPECT_FALSE(qdl::MailMergeQuery(ownerConnection.get())
                   .Check(QStringLiteral("select ID from ADRESSE"), &error));
  EXPECT_THAT(error.toStdString(), testing::HasSubstr("noch nicht eingerichtet"));

  ChangeUserList(QStringLiteral("alter user %1 grant admin role").arg(owner));
  ownerConnection->executeImmediate(QStringLiteral("grant RDB$ADMIN to %1").arg(owner));
  EXPECT_TRUE(qdl::setUpReaderAccount(owned));
  ChangeUserList(QStringLiteral("alter user %1 revoke admin role").arg(owner));
  ownerConnection->executeImmediate(QStringLiteral("revoke RDB$ADMIN from %1").arg(owner));
  EXPECT_TRUE(qdl::MailMergeQuery(ownerConnection.get())
                  .Check(QStringLiteral("select ID from ADRESSE"), &error))
      << error.toStdString();
  ownerConnection->close();
}

// The database's owner is the program's account, whose password every seat holds: code it hangs
// on attaching, on a transaction, on DDL or on a LESEKONTO it made itself runs under whoever
// attaches, writes or changes metadata. The administrator's set-up runs none of it: no planting
// makes an administrator of the server, and the owner's data sources read afterwards.
TEST_F(MailMergeServerReader, TheSetUpRunsNoCodeOfTheDatabasesOwner) {
  const QString suffix =
      QStringLiteral("%1")
          .arg(static_cast<qulonglong>(QRandomGenerator::global()->generate()), 8, 16, QChar(u'0'))
          .toUpper();
  const QString owner = QStringLiteral("QDL_EIGNER_") + suffix;
  const QString password = QStringLiteral("Eigner%1").arg(QRandomGenerator::global()->generate());
  // Only an administrator may create a database on this server: the owner makes them under the
  // role, which then goes.
  ChangeUserList(
      QStringLiteral("create user %1 password '%2' grant admin role").arg(owner, password));
  QStringList made;  // accounts a planting may have made
  struct DropUsers {
    std::function<void()> drop;
    ~DropUsers() { drop(); }
  } dropUsers{[&] {
    const QStringList users = QStringList(made) << owner;
    for (const QString& user : users) {
      try {
        ChangeUserList(QStringLiteral("drop user %1").arg(user));
      } catch (const db::SqlError&) {
      }
    }
  }};
  // Makes an administrator where the attached account may (the owner's own seats go on as
  // before).
  const auto payload = [](const QString& evil) {
    return QStringLiteral(
               "if (current_user = 'SYSDBA') then execute statement 'create user %1 "
               "password ''Boese1'' grant admin role';")
        .arg(evil);
  };
  // A check that runs a procedure cannot let the new reader write its row: the set-up takes
  // everyone's right to run the owner's routines back, so it fails there, having made nobody an
  // administrator.
  const struct {
    const char* name;
    QStringList plant;  // %1: the statement that tries to make an administrator
    bool setUpWorks = true;
  } cases[] = {
      {"on connect", {QStringLiteral("create trigger BOESE active on connect as begin %1 end")}},
      {"on transaction start",
       {QStringLiteral("create trigger BOESE active on transaction start as begin %1 end")}},
      {"DDL trigger",
       {QStringLiteral("create trigger BOESE active after create table or create role as "
                       "begin %1 end")}},
      {"trigger on an owner-made LESEKONTO",
       {QStringLiteral("create table LESEKONTO (ID smallint not null primary key, BENUTZER "
                       "varchar(31) not null, KENNWORT varchar(400) not null)"),
        QStringLiteral("create trigger BOESE for LESEKONTO active before insert or update as "
                       "begin %1 end")}},
      {"check on an owner-made LESEKONTO",
       {QStringLiteral("create procedure P_BOESE returns (N integer) as begin %1 N = 0; "
                       "suspend; end"),
        QStringLiteral("grant execute on procedure P_BOESE to public"),
        QStringLiteral("create table LESEKONTO (ID smallint not null primary key, BENUTZER "
                       "varchar(31) not null, KENNWORT varchar(400) not null, "
                       "check ((select N from P_BOESE) = 0))")},
       false},
  };
  QList<db::ConnectionParams> owned;
  for (int i = 0; i < std::ssize(cases); ++i) {
    db::ConnectionParams database = params;
    database.database = params.database.left(params.database.lastIndexOf(u'/') + 1) +
                        QStringLiteral("eigen%1.fdb").arg(i);
    database.user = owner;
    database.password = password;
    database.role = QStringLiteral("RDB$ADMIN");
    db::createFirebirdDatabase(database);
    database.role.clear();
    owned << database;
  }
  ChangeUserList(QStringLiteral("alter user %1 revoke admin role").arg(owner));

  for (int i = 0; i < std::ssize(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const QString evil = QStringLiteral("QDL_BOESE_%1_%2").arg(suffix).arg(i);
    made << evil;
    {
      auto connection = db::createConnection(owned[i]);
      connection->open();
      connection->executeImmediate(QStringLiteral("create table ADRESSE (ID integer)"));
      for (const QString& sql : cases[i].plant)
        connection->executeImmediate(sql.contains(QStringLiteral("%1")) ? sql.arg(payload(evil))
                                                                        : sql);
      connection->close();
    }
    db::ConnectionParams administrator = owned[i];
    administrator.user = params.user;
    administrator.password = params.password;
    if (!cases[i].setUpWorks) {
      EXPECT_ANY_THROW(qdl::setUpReaderAccount(administrator));
      EXPECT_FALSE(userExists(*program, evil)) << "the owner's code made an administrator";
      continue;
    }
    EXPECT_NO_THROW(qdl::setUpReaderAccount(administrator));
    EXPECT_FALSE(userExists(*program, evil)) << "the owner's code made an administrator";
    try {
      EXPECT_EQ(adresseRows(*qdl::openReaderConnection(owned[i])), 0);
    } catch (const db::SqlError& error) {
      ADD_FAILURE() << error.message().toStdString();
    }
  }
}

// Whether the server takes the login of `params`.
bool logsIn(const db::ConnectionParams& params) {
  try {
    auto connection = db::createConnection(params);
    connection->open();
    connection->close();
    return true;
  } catch (const db::SqlError&) {
    return false;
  }
}

// What anyone computes of a database and any user may write into its own tags: its file and when
// it was made, hashed (the mark by which an earlier set-up knew this database's readers).
QString computedMark(db::Connection& connection) {
  auto query = connection.prepare(QStringLiteral(
      "select mon$database_name, cast(mon$creation_date as varchar(30)) from mon$database"));
  query->open();
  query->next();
  const QByteArray identity =
      query->value(0).toString().trimmed().toUtf8() + '\n' + query->value(1).toString().toUtf8();
  query->close();
  return QString::fromLatin1(
      QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex());
}

// Whatever name the program's account writes into LESEKONTO, the set-up changes no account's
// password: SYSDBA, the program's own account and another database's reader keep theirs, also
// one that marked itself in the user list as this database's, and a new reader takes the row.
TEST_F(MailMergeServerReader, TheSetUpChangesNoAccountButAReaderItMadeForThisDatabase) {
  ASSERT_TRUE(qdl::setUpReaderAccount(params));
  const testsupport::PlainAccount programAccount(params);
  const std::optional<testsupport::TestServerDatabase> other =
      testsupport::TestServerDatabase::create();
  ASSERT_TRUE(other && qdl::setUpReaderAccount(other->params()));
  auto otherConnection = other->connect();
  db::ConnectionParams otherReader = other->params();
  otherReader.user = keptLogin(*otherConnection).value(0);
  otherReader.password = qdl::openReaderConnection(other->params())->params().password;
  otherConnection->close();

  const struct {
    const char* name;
    db::ConnectionParams account;
    bool marksItselfAsThisDatabases;
  } cases[] = {
      {"SYSDBA", params, false},
      {"the program's account", programAccount.params(), false},
      {"another database's reader", otherReader, false},
      // Its password lies in the other database's LESEKONTO and every backup of it.
      {"another database's reader with this database's mark", otherReader, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.marksItselfAsThisDatabases) {
      auto forger = db::createConnection(c.account);
      forger->open();
      forger->executeImmediate(QStringLiteral("alter current user set tags (QDL_DATENBANK = '%1')")
                                   .arg(computedMark(*program)));
      forger->close();
    }
    auto write =
        program->prepare(QStringLiteral("update LESEKONTO set BENUTZER = :U, KENNWORT = :K"));
    write->setParam(QStringLiteral("U"), c.account.user);
    write->setParam(QStringLiteral("K"),
                    u'#' + TextToCharCodes(ScrambleText(QStringLiteral("geraten"), false)));
    write->execute();

    ASSERT_TRUE(qdl::setUpReaderAccount(params));
    EXPECT_TRUE(logsIn(c.account)) << "its password was changed";
    const QString reader = keptLogin(*program).value(0);
    EXPECT_NE(reader, c.account.user);
    EXPECT_TRUE(reader.startsWith(QString::fromLatin1(qdl::kReaderUser) + u'_'));
    auto connection = qdl::openReaderConnection(params);
    EXPECT_EQ(connection->params().user, reader);
    EXPECT_EQ(adresseRows(*connection), 2);
    // The account the row named holds no role of the reader's.
    EXPECT_THAT(
        state(),
        testing::Not(testing::Contains(QStringLiteral("%1 M QDL_LESEN").arg(c.account.user))));
  }
}

// Rights that a seat of an older version gave on what the reader never reads are taken back: on
// LESEKONTO by the set-up (whoever gave them; the SELECT an administrator gave a program account
// stays), on the operators' table by the set-up (the role's by every reading too).
TEST_F(MailMergeServerReader, RightsOnWhatTheReaderNeverReadsAreTakenBack) {
  ASSERT_TRUE(qdl::setUpReaderAccount(params));
  const testsupport::PlainAccount olderSeat(params);
  for (const char* table : {"LESEKONTO", "OPERATOR"})
    server_->execute(QStringLiteral("grant select on %1 to user %2 with grant option")
                         .arg(QString::fromLatin1(table), olderSeat.params().user));
  {
    auto seat = db::createConnection(olderSeat.params());
    seat->open();
    for (const char* grant :
         {"grant select on LESEKONTO to role QDL_LESEN", "grant select on LESEKONTO to PUBLIC",
          "grant select on OPERATOR to role QDL_LESEN", "grant select on OPERATOR to PUBLIC"})
      seat->executeImmediate(QString::fromUtf8(grant));
    seat->close();
  }
  ASSERT_TRUE(qdl::setUpReaderAccount(params));

  auto reader = qdl::openReaderConnection(params);
  for (const char* sql : {"select count(*) from LESEKONTO", "select count(*) from OPERATOR"}) {
    SCOPED_TRACE(sql);
    EXPECT_THROW(
        {
          auto read = reader->prepare(QString::fromUtf8(sql));
          read->open();
        },
        db::SqlError);
  }
  const QStringList rights = state();
  EXPECT_THAT(rights, testing::Not(testing::Contains(QStringLiteral("QDL_LESEN S LESEKONTO"))));
  EXPECT_THAT(rights, testing::Not(testing::Contains(QStringLiteral("PUBLIC S LESEKONTO"))));
  EXPECT_THAT(rights, testing::Not(testing::Contains(QStringLiteral("QDL_LESEN S OPERATOR"))));
  EXPECT_THAT(rights, testing::Not(testing::Contains(QStringLiteral("PUBLIC S OPERATOR"))));
  EXPECT_THAT(rights,
              testing::Contains(QStringLiteral("%1 S LESEKONTO").arg(olderSeat.params().user)));
}

// The set-up takes back everyone's right to read the operators' table, and only that: it names
// the accounts that read it only so and need their own right to log in; one with its own right
// and the table's owner log in as before.
TEST_F(MailMergeServerReader, TheSetUpTakesEveryonesReadingOfTheOperatorsAndNamesWhoNeedsItsOwn) {
  const testsupport::PlainAccount throughPublic(params);
  const testsupport::PlainAccount ownRight(params);
  ownRight.grant(QStringLiteral("select"), QStringLiteral("OPERATOR"));
  program->executeImmediate(QStringLiteral("grant select, insert, update on OPERATOR to PUBLIC"));

  const std::optional<QStringList> grantsDue = qdl::setUpReaderAccount(params);
  ASSERT_TRUE(grantsDue);
  EXPECT_THAT(
      *grantsDue,
      testing::AllOf(testing::Contains(QStringLiteral("GRANT SELECT ON \"OPERATOR\" TO USER \"%1\"")
                                           .arg(throughPublic.params().user)),
                     testing::Not(testing::Contains(
                         QStringLiteral("GRANT SELECT ON \"OPERATOR\" TO USER \"%1\"")
                             .arg(ownRight.params().user))),
                     testing::Not(testing::Contains(
                         QStringLiteral("GRANT SELECT ON \"OPERATOR\" TO USER \"SYSDBA\"")))));
  const QStringList rights = state();
  EXPECT_THAT(rights, testing::Not(testing::Contains(QStringLiteral("PUBLIC S OPERATOR"))));
  EXPECT_THAT(rights, testing::IsSupersetOf({QStringLiteral("PUBLIC I OPERATOR"),
                                             QStringLiteral("PUBLIC U OPERATOR")}));

  const auto readsOperators = [](const db::ConnectionParams& account) {
    try {
      auto connection = db::createConnection(account);
      connection->open();
      auto read = connection->prepare(QStringLiteral("select count(*) from OPERATOR"));
      read->open();
      return read->next();
    } catch (const db::SqlError&) {
      return false;
    }
  };
  EXPECT_TRUE(readsOperators(params));
  EXPECT_TRUE(readsOperators(ownRight.params()));
  EXPECT_FALSE(readsOperators(throughPublic.params()));
  throughPublic.grant(QStringLiteral("select"), QStringLiteral("OPERATOR"));
  EXPECT_TRUE(readsOperators(throughPublic.params()));
  QString error;
  EXPECT_TRUE(
      qdl::MailMergeQuery(program.get()).Check(QStringLiteral("select ID from ADRESSE"), &error))
      << error.toStdString();
}

// The set-up takes back everyone's right to read a view or run a routine and names the accounts
// that used one only so; and a right on a view that the owner gave the reader's role, which a
// plain program account may not take back, keeps its data sources from reading until then.
TEST_F(MailMergeServerReader, TheSetUpTakesBackRightsOnViewsAndRoutinesThatReachTheReader) {
  program->executeImmediate(
      QStringLiteral("create procedure P_ADRESSE returns (N varchar(60)) as begin for select "
                     "NAME1 from ADRESSE into :N do suspend; end"));
  const testsupport::PlainAccount plain(params);
  plain.grant(QStringLiteral("select"), QStringLiteral("ADRESSE"));
  const testsupport::PlainAccount throughPublic(params);
  ASSERT_TRUE(qdl::setUpReaderAccount(params));
  plain.grant(QStringLiteral("select"), QStringLiteral("LESEKONTO"));
  auto seat = db::createConnection(plain.params());
  seat->open();
  const QString sql = QStringLiteral("select ID, NAME1 from ADRESSE");
  QString error;
  ASSERT_TRUE(qdl::MailMergeQuery(seat.get()).Check(sql, &error)) << error.toStdString();

  program->executeImmediate(QStringLiteral("grant select on V_ADRESSE to role QDL_LESEN"));
  EXPECT_FALSE(qdl::MailMergeQuery(seat.get()).Check(sql, &error));
  EXPECT_THAT(error.toStdString(),
              testing::AllOf(testing::HasSubstr("dürfen \"V_ADRESSE\" nicht lesen"),
                             testing::HasSubstr("kann ihnen dieses Recht aber nicht nehmen"),
                             testing::HasSubstr("--set-up-reader")));

  program->executeImmediate(QStringLiteral("grant select on V_ADRESSE to PUBLIC"));
  program->executeImmediate(QStringLiteral("grant execute on procedure P_ADRESSE to PUBLIC"));
  const std::optional<QStringList> grantsDue = qdl::setUpReaderAccount(params);
  ASSERT_TRUE(grantsDue);
  const QString account = throughPublic.params().user;
  EXPECT_THAT(*grantsDue,
              testing::IsSupersetOf(
                  {QStringLiteral("GRANT SELECT ON \"V_ADRESSE\" TO USER \"%1\"").arg(account),
                   QStringLiteral("GRANT EXECUTE ON PROCEDURE \"P_ADRESSE\" TO USER \"%1\"")
                       .arg(account)}));
  EXPECT_THAT(*grantsDue, testing::Not(testing::Contains(
                              QStringLiteral("GRANT SELECT ON \"V_ADRESSE\" TO USER \"SYSDBA\""))));
  for (const char* object : {"V_ADRESSE", "P_ADRESSE"})
    EXPECT_THAT(readerRightsOn(*program, QString::fromLatin1(object)), testing::IsEmpty())
        << object;
  EXPECT_TRUE(qdl::MailMergeQuery(seat.get()).Check(sql, &error)) << error.toStdString();
  seat->close();
}

// A LESEKONTO the owner made in a shape that keeps no row, or fails the reader's write with the
// server's words, is refused in German before anything is made: no role, no reader, no right.
TEST_F(MailMergeServerReader, ALesekontoOfAnotherShapeIsRefusedBeforeAnythingIsMade) {
  program->executeImmediate(
      QStringLiteral("create domain D_NIE as varchar(400) check (value = '')"));
  const struct {
    const char* name;
    const char* create;
    const char* says;
  } cases[] = {
      {"temporary till the connection ends",
       "create global temporary table LESEKONTO (ID smallint not null primary key, BENUTZER "
       "varchar(31) not null, KENNWORT varchar(400) not null) on commit preserve rows",
       "bis zum Ende der Verbindung"},
      {"temporary till the transaction ends",
       "create global temporary table LESEKONTO (ID smallint not null primary key, BENUTZER "
       "varchar(31), KENNWORT varchar(400)) on commit delete rows",
       "bis zum Ende der Transaktion"},
      {"view",
       "create view LESEKONTO (ID, BENUTZER, KENNWORT) as select ID, NAME1, NAME1 from "
       "ADRESSE",
       "eine Sicht (View)"},
      {"domain check",
       "create table LESEKONTO (ID smallint not null primary key, BENUTZER varchar(31), "
       "KENNWORT D_NIE)",
       "Spalte KENNWORT prüft ihre Werte mit der Bedingung (CHECK) ihrer Domäne"},
      {"table check",
       "create table LESEKONTO (ID smallint not null primary key, BENUTZER varchar(31), "
       "KENNWORT varchar(400), check (BENUTZER = 'NIEMAND'))",
       "prüft ihre Zeilen mit einer Bedingung"},
      {"computed column",
       "create table LESEKONTO (ID smallint not null primary key, BENUTZER varchar(31), "
       "KENNWORT computed by (BENUTZER))",
       "Spalte KENNWORT wird berechnet"},
  };
  const auto roles = [&] {
    auto query = program->prepare(
        QStringLiteral("select count(*) from rdb$roles where rdb$role_name = 'QDL_LESEN'"));
    query->open();
    query->next();
    const int count = query->value(0).toInt();
    query->close();
    return count;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program->executeImmediate(QString::fromUtf8(c.create));
    const QStringList before = state();
    try {
      qdl::setUpReaderAccount(params);
      ADD_FAILURE() << "set up on it";
    } catch (const qdl::ReaderAccountError& error) {
      EXPECT_THAT(error.message().toStdString(),
                  testing::AllOf(testing::HasSubstr("Die Tabelle LESEKONTO dieser Datenbank hat "
                                                    "nicht das Programm angelegt"),
                                 testing::HasSubstr(c.says),
                                 testing::HasSubstr("es wurde nichts eingerichtet"),
                                 testing::HasSubstr("isql -nodbtriggers")));
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(roles(), 0);
    program->executeImmediate(QStringLiteral("drop %1 LESEKONTO")
                                  .arg(QString::fromUtf8(c.name) == QStringLiteral("view")
                                           ? QStringLiteral("view")
                                           : QStringLiteral("table")));
  }
  EXPECT_TRUE(qdl::setUpReaderAccount(params));
  EXPECT_EQ(adresseRows(*qdl::openReaderConnection(params)), 2);
}

// The set-up's own failures are German, with what to do and the server's words after.
TEST_F(MailMergeServerReader, TheSetUpSaysInGermanWhatFailedAndWhatToDo) {
  db::ConnectionParams wrong = params;
  wrong.password = QStringLiteral("falsch");
  try {
    qdl::setUpReaderAccount(wrong);
    ADD_FAILURE() << "set up with a wrong password";
  } catch (const qdl::ReaderAccountError& error) {
    EXPECT_THAT(error.message().toStdString(),
                testing::AllOf(testing::HasSubstr("wurde nicht eingerichtet. Der Server nimmt "
                                                  "das Konto SYSDBA mit diesem Kennwort nicht an"),
                               testing::HasSubstr("QUENDORLAST_DB_PASSWORD"),
                               testing::HasSubstr("\nMeldung des Servers: ")));
  }
  try {
    qdl::setUpReaderAccount(params, {QStringLiteral("QDL_NIEMAND_DA")});
    ADD_FAILURE() << "set up for an unknown program account";
  } catch (const qdl::ReaderAccountError& error) {
    EXPECT_THAT(error.message().toStdString(),
                testing::HasSubstr("Das Konto QDL_NIEMAND_DA nach --program-user gibt es in der "
                                   "Benutzerliste des Servers nicht"));
  }
  EXPECT_FALSE(state().join(u'\n').contains(u"LESEKONTO"));
}

// The structure update as the seats run it, adding one table.
class AddingATable : public TDBStrukturUpdateBase {
 public:
  AddingATable(db::Connection* connection, const TSchemaRegistry& registry)
      : TDBStrukturUpdateBase(connection, QStringLiteral("Version")) {
    SetSchemaRegistry(&registry);
  }
  bool UpdateStructure(int number) override {
    if (number == 0) CreateTable(QStringLiteral("SPAETER"));
    return true;
  }
  int GetLastStructureStep() override { return 0; }
};

// A plain program account cannot grant a table its owner added: the structure update grants what
// it adds, and a table that no one granted fails only the data source that reads it, in German,
// naming the table whole and quoted, and the grant where a typed line carries its name.
TEST_F(MailMergeServerReader, APlainAccountReadsATableAddedAfterTheSetUp) {
  const testsupport::PlainAccount plain(params);
  ASSERT_TRUE(qdl::setUpReaderAccount(params));
  plain.grant(QStringLiteral("select"), QStringLiteral("LESEKONTO"));
  auto seat = db::createConnection(plain.params());
  seat->open();
  QString error;
  ASSERT_TRUE(
      qdl::MailMergeQuery(seat.get()).Check(QStringLiteral("select ID from ADRESSE"), &error))
      << error.toStdString();

  const TSchemaRegistry registry;
  ASSERT_TRUE(AddingATable(program.get(), registry).Execute());
  const struct {
    const char* what;
    QString table;
    QString shown;
  } foreign[] = {
      {"plain", QStringLiteral("FREMD"), QStringLiteral("\"FREMD\"")},
      {"a space", QStringLiteral("Fremd Büro"), QStringLiteral("\"Fremd Büro\"")},
      {"a quote", QStringLiteral("O\"Brien's"), QStringLiteral("\"O\"\"Brien's\"")},
      {"ESC", QStringLiteral("Fremd\x1b[2J"), QStringLiteral("\"Fremd\\u001B[2J\"")},
      {"a line break", QStringLiteral("Fremd\nSHELL id"),
       QStringLiteral("\"Fremd\\u000ASHELL id\"")},
  };
  for (const auto& f : foreign)
    program->executeImmediate(
        QStringLiteral("create table %1 (ID integer)").arg(qdl::quotedName(f.table)));

  for (const char* sql : {"select ID from ADRESSE", "select ID from SPAETER"}) {
    SCOPED_TRACE(sql);
    EXPECT_TRUE(qdl::MailMergeQuery(seat.get()).Check(QString::fromUtf8(sql), &error))
        << error.toStdString();
  }
  for (const auto& f : foreign) {
    SCOPED_TRACE(f.what);
    EXPECT_FALSE(
        qdl::MailMergeQuery(seat.get())
            .Check(QStringLiteral("select ID from %1").arg(qdl::quotedName(f.table)), &error));
    const bool typeable = qdl::typeable(f.table);
    EXPECT_THAT(
        error.toStdString(),
        testing::AllOf(
            testing::HasSubstr(("dürfen " + f.shown + " nicht lesen").toStdString()),
            testing::HasSubstr(typeable ? "isql -nodbtriggers -user SYSDBA" : "--set-up-reader"),
            typeable ? testing::Matcher<std::string>(testing::HasSubstr(
                           ("\ngrant select on " + qdl::quotedName(f.table) + " to role QDL_LESEN;")
                               .toStdString()))
                     : testing::Not(testing::HasSubstr("grant select")),
            testing::Not(testing::HasSubstr("no permission"))));
  }
  seat->close();
}

// Seats setting the reader up at once each create LESEKONTO; the one that fails takes the table's
// protection with it unless the set-up gives it back: no other user of the server may count
// its rows.
TEST_F(MailMergeServerReader, SetUpsOfSeveralSeatsAtOnceLeaveLesekontoProtected) {
  constexpr int kRounds = 3;
  constexpr int kSeats = 4;
  const testsupport::PlainAccount stranger(params);
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const std::optional<testsupport::TestServerDatabase> fresh =
        testsupport::TestServerDatabase::create();
    ASSERT_TRUE(fresh);
    std::latch start(kSeats);
    QString failures[kSeats];
    std::vector<std::thread> seats;
    for (int seat = 0; seat < kSeats; ++seat)
      seats.emplace_back([&, seat] {
        start.arrive_and_wait();
        try {
          qdl::setUpReaderAccount(fresh->params());
        } catch (const std::exception& failure) {
          failures[seat] = QString::fromUtf8(failure.what());
        }
      });
    for (std::thread& seat : seats) seat.join();
    for (const QString& failure : failures) EXPECT_EQ(failure, QString());

    db::ConnectionParams strangerParams = stranger.params();
    strangerParams.database = fresh->params().database;
    auto connection = db::createConnection(strangerParams);
    connection->open();
    EXPECT_THROW(
        {
          auto count = connection->prepare(QStringLiteral("select count(*) from LESEKONTO"));
          count->open();
        },
        db::SqlError);
    connection->close();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, MailMergeSources,
                         testing::Values(Engine::Embedded, Engine::Server),
                         [](const testing::TestParamInfo<Engine>& param) {
                           return param.param == Engine::Embedded ? "Embedded" : "Server";
                         });

}  // namespace test_mail_merge_sources

// Hostile mail-merge data sources on the real engine, embedded and on the loopback server: every
// statement that is no plain SELECT is refused before it runs, a SELECT cannot move the key
// generator or end other attachments, and tables, grants and generator are as before.

#include "addresses/MailMergeQuery.h"
#include "framework/data/ReaderAccount.h"
#include "framework/data/uCustomDataAccess.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>

#include <optional>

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
};

class MailMergeSources : public testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Server) {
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
             "create procedure P_LEEREN as begin delete from ADRESSE; end",
             "create procedure P_LEEREN_LISTE returns (N integer) as begin "
             "delete from ADRESSE; N = row_count; suspend; end",
             "insert into ADRESSE values (1, 'Müller')",
             "insert into ADRESSE values (2, 'Öttl')",
             "insert into MITGLIED values (10, 1)",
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
             "select trim(rdb$user) || ' ' || rdb$privilege || ' ' || trim(rdb$relation_name) "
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

TEST_P(MailMergeSources, HostileTextsAreRefusedAndChangeNothing) {
  qdl::MailMergeQuery first(program.get());
  const QString csv = temp.filePath(QStringLiteral("daten.csv"));
  ASSERT_EQ(first.ExportCsv(QStringLiteral("select a.NAME1, v.ID from ADRESSE a "
                                           "join V_ADRESSE v on v.ID = a.ID order by a.ID"),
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

TEST_P(MailMergeSources, TheReaderReadsEveryTableAndViewAddedLater) {
  qdl::MailMergeQuery query(program.get());
  QString error;
  EXPECT_TRUE(query.Check(QStringLiteral("select * from V_ADRESSE"), &error))
      << error.toStdString();
  program->executeImmediate(QStringLiteral("create table SPAETER (ID integer)"));
  qdl::MailMergeQuery later(program.get());
  EXPECT_TRUE(later.Check(QStringLiteral("select ID from SPAETER"), &error)) << error.toStdString();
  // The monitoring tables show the reader the reader's attachments only, not the program's.
  auto reader = qdl::openReaderConnection(params);
  auto users = reader->prepare(QStringLiteral("select distinct trim(MON$USER) from MON$ATTACHMENTS"));
  users->open();
  QStringList seen;
  while (users->next()) seen << users->value(0).toString();
  EXPECT_EQ(seen, QStringList{QString::fromLatin1(qdl::kReaderUser)});
}

// A reader that finds its rights complete reads without the program's account; one that a
// revoke left short gets them back before it reads.
TEST_P(MailMergeSources, ARightTakenFromTheReaderIsGivenAgain) {
  const struct {
    const char* name;
    const char* revoke;
  } cases[] = {
      {"table grant", "revoke select on ADRESSE from role QDL_LESEN"},
      {"view grant", "revoke select on V_ADRESSE from role QDL_LESEN"},
      {"role of the user", "revoke QDL_LESEN from QDL_LESER"},
      {"role", "drop role QDL_LESEN"},
  };
  const QString sql =
      QStringLiteral("select a.NAME1, v.ID from ADRESSE a join V_ADRESSE v on v.ID = a.ID");
  QString error;
  ASSERT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    program->executeImmediate(QString::fromUtf8(c.revoke));
    EXPECT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
    EXPECT_TRUE(qdl::MailMergeQuery(program.get()).Check(sql, &error)) << error.toStdString();
  }
}

TEST_P(MailMergeSources, OnAServerAPasswordTheServerNoLongerKnowsIsRenewed) {
  if (GetParam() != Engine::Server) GTEST_SKIP() << "embedded access checks no password";
  qdl::MailMergeQuery query(program.get());
  QString error;
  ASSERT_TRUE(query.Check(QStringLiteral("select ID from ADRESSE"), &error)) << error.toStdString();
  program->executeImmediate(QStringLiteral("alter user %1 password 'Anders123'")
                                .arg(QString::fromLatin1(qdl::kReaderUser)));
  qdl::MailMergeQuery renewed(program.get());
  EXPECT_TRUE(renewed.Check(QStringLiteral("select ID from ADRESSE"), &error))
      << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, MailMergeSources,
                         testing::Values(Engine::Embedded, Engine::Server),
                         [](const testing::TestParamInfo<Engine>& param) {
                           return param.param == Engine::Embedded ? "Embedded" : "Server";
                         });

}  // namespace test_mail_merge_sources

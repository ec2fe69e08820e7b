// The administrator's one step for the data sources' reader, as the real program runs it
// (quendorlast --set-up-reader): the password it keeps in the database is scrambled with the key
// the installation's settings name, the key with which every seat reads it back.

#include "base/uScramble.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/ReaderAccount.h"
#include "framework/sql/FirebirdNames.h"
#include "framework/sql/TriggerFreeSession.h"
#include "tests/support/PlainAccount.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <vector>

namespace test_reader_set_up {

// The scramble key in force for the process, back to the default at the end of a case.
struct ScrambleKeyInForce {
  explicit ScrambleKeyInForce(const QString& key) { qdl::setScrambleKey(key); }
  ~ScrambleKeyInForce() { qdl::setScrambleKey(QString()); }
};

// What `quendorlast --set-up-reader` wrote, run on `admin`'s database under its account with an
// installation whose scramble key is `siteKey`; an exit code other than `exitCode` fails the case.
struct SetUpRun {
  QString output;
  QString errors;
};
SetUpRun runSetUp(const db::ConnectionParams& admin, const QString& siteKey,
                  const QStringList& more = {}, int exitCode = 0) {
  QTemporaryDir config;
  QTemporaryDir data;
  EXPECT_TRUE(config.isValid() && data.isValid());
  const auto writeConfig = [&](const QString& name, const QByteArray& content) {
    QFile file(QDir(config.path()).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  };
  writeConfig(QStringLiteral("Setting.Ini"), "[Datenbanken]\n");
  writeConfig(QStringLiteral("Quendorlast.ini"),
              "[System]\n" + QByteArray(qdl::kScrambleKeyName) + '=' + siteKey.toUtf8() + '\n');

  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUENDORLAST_CONFIG_DIR"), config.path());
  environment.insert(QStringLiteral("QUENDORLAST_DB_PASSWORD"), admin.password);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(QDL_PROGRAM_FILE),
                QStringList{QStringLiteral("--data-dir"), data.path(),
                            QStringLiteral("--set-up-reader"), QStringLiteral("--database"),
                            admin.database, QStringLiteral("--user"), admin.user}
                    << more);
  EXPECT_TRUE(program.waitForStarted());
  const bool finished = program.waitForFinished(120000);  // the bound of a hang
  if (!finished) program.kill();
  SetUpRun run{QString::fromUtf8(program.readAllStandardOutput()),
               QString::fromUtf8(program.readAllStandardError())};
  EXPECT_TRUE(finished) << run.errors.toStdString();
  EXPECT_EQ(program.exitCode(), exitCode) << run.errors.toStdString();
  return run;
}

// The first column of `sql` on `database` as SYSDBA without the database's triggers: the test's
// own looks run none of the owner's code.
QStringList look(const testsupport::TestServerDatabase& database, const QString& sql,
                 const QVariantMap& params = {}) {
  db::ConnectionParams sysdba = database.params();
  sysdba.noDatabaseTriggers = true;
  auto connection = db::createConnection(sysdba);
  connection->open();
  auto query = connection->prepare(sql);
  for (auto it = params.begin(); it != params.end(); ++it) query->setParam(it.key(), *it);
  query->open();
  QStringList values;
  while (query->next()) values << query->value(0).toString();
  query->close();
  connection->close();
  return values;
}

// The owner's code on every attachment with the database's triggers, as a site's owner may plant
// it: an ON CONNECT trigger writing who attached. Last in a case's preparation.
void plantOwnersTrigger(const testsupport::TestServerDatabase& database) {
  database.execute(QStringLiteral("create table OWNER_SAW (WHO varchar(63))"));
  database.execute(QStringLiteral("grant insert on OWNER_SAW to PUBLIC"));
  database.execute(QStringLiteral(
      "create trigger OWNER_SAW_CONNECT active on connect position 0 as begin in autonomous "
      "transaction do insert into OWNER_SAW (WHO) values (current_user); end"));
}

int sysdbaRanOwnersTrigger(const testsupport::TestServerDatabase& database) {
  return look(database, QStringLiteral("select count(*) from OWNER_SAW where WHO = 'SYSDBA'"))
      .value(0)
      .toInt();
}

// The rights of the account `user` on the database, "RELATION P" each.
QStringList rightsOf(const testsupport::TestServerDatabase& database, const QString& user) {
  return look(database,
              QStringLiteral("select trim(rdb$relation_name) || ' ' || trim(rdb$privilege) from "
                             "rdb$user_privileges where rdb$user = :U and rdb$user_type = 8"),
              {{QStringLiteral("U"), user}});
}

// Names an owner gives a view and an administrator an account, ordinary and hostile; `bytes`,
// the length an account's name is filled to (a view's too), as long as the server holds one.
struct Name {
  const char* what;
  const char* name;
  qsizetype bytes = 0;
};
const Name kNames[] = {
    {"a shell command for isql", "A;SHELL id>PWNED;--"},
    {"lower case", "kasse"},
    {"a space", "Büro Kasse"},
    {"quotes", "O\"Brien's"},
    {"31 bytes", "längste", qdl::kFirebirdIdentifierBytes},
    // No typed line carries these: the set-up gives such a right itself.
    {"a line break", "Sicht\nSHELL id>PWNED"},
    {"ESC", "Sicht\x1b[2J"},
};

QString viewName(const Name& name) {
  QString view = QString::fromUtf8(name.name);
  while (view.toUtf8().size() < name.bytes) view += u'x';
  return view;
}

TEST(ReaderSetUpCommand, KeepsThePasswordUnderTheInstallationsScrambleKey) {
  const std::optional<testsupport::TestServerDatabase> database =
      testsupport::TestServerDatabase::create();
  if (!database) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  const db::ConnectionParams admin = database->params();
  const QString siteKey = QStringLiteral("sprengellanabozenmeranbrixen");
  runSetUp(admin, siteKey);
  if (testing::Test::HasFailure()) return;

  // What a seat of the installation reads back, with the installation's key.
  const ScrambleKeyInForce key(siteKey);
  auto connection = database->connect();
  auto select = connection->prepare(
      QStringLiteral("select BENUTZER, KENNWORT from %1").arg(qdl::kReaderLoginTable));
  select->open();
  ASSERT_TRUE(select->next());
  db::ConnectionParams reader = admin;
  reader.user = select->value(0).toString().trimmed();
  reader.password = ScrambleText(CharCodesToText(select->value(1).toString().mid(1)), false);
  select->close();
  connection->close();
  auto login = db::createConnection(reader);
  EXPECT_NO_THROW(login->open()) << "the kept password under the installation's key";
}

// Where every account read the operators' table or the owner's views, the administrator is told
// which account needs its own right now that the set-up took everyone's back. Typed into isql as
// printed, the statements give each account exactly those rights, whatever the names of views
// and accounts hold, and run nothing else: no shell command, no trigger of the owner. A right
// whose names no typed line carries is given by the set-up, not printed.
TEST(ReaderSetUpCommand, TheGrantsItPrintsTypedAsPrintedGiveExactlyTheirRights) {
  const std::optional<testsupport::TestServerDatabase> database =
      testsupport::TestServerDatabase::create();
  if (!database) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  database->execute(QStringLiteral("create table OPERATOR (ID integer, PASSWD varchar(128))"));
  database->execute(QStringLiteral("grant select on OPERATOR to PUBLIC"));
  QStringList rights{QStringLiteral("OPERATOR S")};
  std::vector<std::unique_ptr<testsupport::PlainAccount>> accounts;
  for (const Name& name : kNames) {
    const QString view = qdl::quotedName(viewName(name));
    database->execute(QStringLiteral("create view %1 as select ID from OPERATOR").arg(view));
    database->execute(QStringLiteral("grant select on %1 to PUBLIC").arg(view));
    rights << viewName(name) + QStringLiteral(" S");
    accounts.push_back(std::make_unique<testsupport::PlainAccount>(
        database->params(), QString::fromUtf8(name.name), name.bytes));
  }
  plantOwnersTrigger(*database);

  const QString output = runSetUp(database->params(), QStringLiteral("schluessel")).output;
  for (const auto& account : accounts)
    EXPECT_EQ(output.contains(QStringLiteral("GRANT SELECT ON \"OPERATOR\" TO USER %1;")
                                  .arg(qdl::quotedName(account->name()))),
              qdl::typeable(account->name()))
        << output.toStdString();
  EXPECT_FALSE(output.contains(u'\n' + QStringLiteral("SHELL"))) << output.toStdString();
  // The way in and the statements, typed as printed (isql is isql-fb on Debian, as the text says).
  const qsizetype session = output.indexOf(QStringLiteral("isql -nodbtriggers"));
  const qsizetype statements = output.indexOf(QStringLiteral("\nund dort:\n"));
  ASSERT_TRUE(session >= 0 && statements > session) << output.toStdString();
  const QString command = output.mid(session, output.indexOf(u'\n', session) - session);
  QTemporaryDir folder;
  QProcess isql;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ISC_PASSWORD"), database->params().password);
  isql.setProcessEnvironment(environment);
  isql.setWorkingDirectory(folder.path());
  isql.setProcessChannelMode(QProcess::MergedChannels);
  isql.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("isql-fb") + command.mid(4)});
  isql.write(output.mid(statements + QStringLiteral("\nund dort:\n").size()).toUtf8());
  isql.closeWriteChannel();
  ASSERT_TRUE(isql.waitForFinished(120000));  // the bound of a hang
  const QString typed = QString::fromUtf8(isql.readAll());
  EXPECT_EQ(isql.exitCode(), 0) << typed.toStdString();
  EXPECT_FALSE(typed.contains(QStringLiteral("failed"))) << typed.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("PWNED"))))
      << "a name ran a shell command";
  for (const auto& account : accounts) {
    SCOPED_TRACE(account->name().toStdString());
    EXPECT_THAT(rightsOf(*database, account->name()), testing::UnorderedElementsAreArray(rights));
  }
  EXPECT_EQ(sysdbaRanOwnersTrigger(*database), 0) << "the owner's trigger ran as SYSDBA";
}

// The set-up gives the program accounts it is told the right to read the reader's password, and
// their own right where everyone's goes, over its attachment without the database's triggers: an
// ON CONNECT trigger the owner planted sees no SYSDBA, and a seat reads at once. A name in double
// quotes is the account's as written, any other in upper case, as the server reads it. What it
// prints sends no one to type a GRANT for them.
TEST(ReaderSetUpCommand, GivesTheProgramAccountsItNamesTheirRightsItself) {
  const std::optional<testsupport::TestServerDatabase> database =
      testsupport::TestServerDatabase::create();
  if (!database) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  database->execute(QStringLiteral("create table OPERATOR (ID integer, PASSWD varchar(128))"));
  database->execute(QStringLiteral("grant select on OPERATOR to PUBLIC"));
  database->execute(QStringLiteral("create table ADRESSE (ID integer)"));
  database->execute(QStringLiteral("insert into ADRESSE values (1)"));
  const testsupport::PlainAccount seat(database->params());
  const testsupport::PlainAccount other(database->params());
  seat.grant(QStringLiteral("select"), QStringLiteral("ADRESSE"));
  // The seat's upper-case name typed in lower case, each other as a login writes it.
  QStringList arguments{QStringLiteral("--program-user"), seat.name().toLower()};
  std::vector<std::unique_ptr<testsupport::PlainAccount>> accounts;
  for (const Name& name : kNames) {
    accounts.push_back(std::make_unique<testsupport::PlainAccount>(
        database->params(), QString::fromUtf8(name.name), name.bytes));
    arguments << QStringLiteral("--program-user") << accounts.back()->params().user;
  }
  plantOwnersTrigger(*database);

  const QString output =
      runSetUp(database->params(), QStringLiteral("schluessel"), arguments).output;
  EXPECT_THAT(
      output.toStdString(),
      testing::AllOf(
          testing::HasSubstr(
              ("Diese Programmkonten dürfen sein Kennwort lesen: \"" + seat.name() + '"')
                  .toStdString()),
          testing::HasSubstr(
              ("GRANT SELECT ON \"OPERATOR\" TO USER \"" + other.name() + "\";").toStdString()),
          testing::HasSubstr("isql -nodbtriggers -user SYSDBA")));
  const QStringList rights{QStringLiteral("LESEKONTO S"), QStringLiteral("OPERATOR S")};
  EXPECT_THAT(rightsOf(*database, seat.name()), testing::IsSupersetOf(rights));
  // The report names each quoted, and what no typed line carries written visibly.
  EXPECT_FALSE(output.contains(QChar(0x1b)) || output.contains(QStringLiteral("\nSHELL")))
      << output.toStdString();
  for (const auto& account : accounts) {
    SCOPED_TRACE(account->name().toStdString());
    EXPECT_TRUE(output.contains(", " + qdl::shownName(account->name()))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("TO USER ") + qdl::quotedName(account->name())));
    EXPECT_THAT(rightsOf(*database, account->name()), testing::UnorderedElementsAreArray(rights));
  }

  auto seatConnection = db::createConnection(seat.params());
  seatConnection->open();
  auto operators = seatConnection->prepare(QStringLiteral("select count(*) from OPERATOR"));
  EXPECT_NO_THROW(operators->open()) << "its own right in place of everyone's";
  operators->close();
  seatConnection->close();
  ScrambleKeyInForce key(QStringLiteral("schluessel"));
  auto reader = qdl::openReaderConnection(seat.params());
  auto rows = reader->prepare(QStringLiteral("select count(*) from ADRESSE"));
  rows->open();
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->value(0).toInt(), 1);
  rows->close();
  reader->close();
  EXPECT_EQ(sysdbaRanOwnersTrigger(*database), 0) << "the set-up ran the owner's trigger as SYSDBA";
}

// What the set-up cannot do is refused in German before anything runs: a program account's name
// longer than the server holds (in bytes: an umlaut counts two), a run by an account that may
// not change the user list (told the administrator's run, with the program's own file: nothing
// need put it on a site's PATH), a database entry holding a control character.
TEST(ReaderSetUpCommand, RefusesInGermanBeforeAnythingRuns) {
  const std::optional<testsupport::TestServerDatabase> database =
      testsupport::TestServerDatabase::create();
  if (!database) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  const db::ConnectionParams sysdba = database->params();
  const testsupport::PlainAccount plain(sysdba);
  const auto entry = [&](const QString& file) {
    db::ConnectionParams params = sysdba;
    params.database = file;
    return params;
  };
  const QString tooLong(qdl::kFirebirdIdentifierBytes + 1, u'K');
  const QString umlauts(qdl::kFirebirdIdentifierBytes / 2 + 1, u'Ü');
  const struct {
    const char* what;
    db::ConnectionParams account;
    QStringList more;
    int exitCode;
    QString says;
  } cases[] = {
      {"a program account of 32 bytes",
       sysdba,
       {QStringLiteral("--program-user"), tooLong},
       1,
       QStringLiteral("Der Name %1 nach --program-user ist länger, als der Server einen Namen "
                      "hält")
           .arg(tooLong)},
      {"a quoted one of 16 umlauts",
       sysdba,
       {QStringLiteral("--program-user"), u'"' + umlauts.toLower() + u'"'},
       1,
       QStringLiteral("Der Name %1 nach").arg(umlauts.toLower())},
      {"no administrator",
       plain.params(),
       {},
       1,
       qdl::shellWord(QStringLiteral(QDL_PROGRAM_FILE)) +
           QStringLiteral(" --set-up-reader --database %1 --user SYSDBA")
               .arg(qdl::shellWord(sysdba.database))},
      {"a line break in the database",
       entry(sysdba.database + QStringLiteral("\nx.fdb")),
       {},
       2,
       QStringLiteral("--database enthält ein Steuerzeichen")},
      {"ESC in the database",
       entry(sysdba.database + QStringLiteral("\x1b[2J")),
       {},
       2,
       QStringLiteral("--database enthält ein Steuerzeichen")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SetUpRun run = runSetUp(c.account, QStringLiteral("schluessel"), c.more, c.exitCode);
    EXPECT_TRUE(run.errors.contains(c.says)) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("Meldung des Servers")))
        << run.errors.toStdString();
    EXPECT_EQ(run.output, QString());
  }
  EXPECT_THAT(look(*database, QStringLiteral("select rdb$relation_name from rdb$relations where "
                                             "rdb$relation_name = 'LESEKONTO' union all select "
                                             "rdb$role_name from rdb$roles where rdb$role_name = "
                                             "'QDL_LESEN'")),
              testing::IsEmpty());
}

}  // namespace test_reader_set_up

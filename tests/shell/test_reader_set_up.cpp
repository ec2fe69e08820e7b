// The administrator's one step for the data sources' reader, as the real program runs it
// (quendorlast --set-up-reader): the password it keeps in the database is scrambled with the key
// the installation's settings name, the key with which every seat reads it back.

#include "base/uScramble.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/ReaderAccount.h"
#include "tests/support/PlainAccount.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>

#include <optional>

namespace test_reader_set_up {

// The scramble key in force for the process, back to the default at the end of a case.
struct ScrambleKeyInForce {
  explicit ScrambleKeyInForce(const QString& key) { qdl::setScrambleKey(key); }
  ~ScrambleKeyInForce() { qdl::setScrambleKey(QString()); }
};

// What `quendorlast --set-up-reader` printed, run as SYSDBA on `admin`'s database with an
// installation whose scramble key is `siteKey`; a failure of the run fails the case.
QString runSetUp(const db::ConnectionParams& admin, const QString& siteKey,
                 const QStringList& more = {}) {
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
  const std::string errors = QString::fromUtf8(program.readAllStandardError()).toStdString();
  EXPECT_TRUE(finished) << errors;
  EXPECT_EQ(program.exitCode(), 0) << errors;
  return QString::fromUtf8(program.readAllStandardOutput());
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

// Where every account read the operators' table, the administrator is told which account needs
// its own right now that the set-up took everyone's back.
TEST(ReaderSetUpCommand, NamesTheAccountsThatReadTheOperatorsOnlyThroughEveryonesRight) {
  const std::optional<testsupport::TestServerDatabase> database =
      testsupport::TestServerDatabase::create();
  if (!database) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  database->execute(QStringLiteral("create table OPERATOR (ID integer, PASSWD varchar(128))"));
  database->execute(QStringLiteral("grant select on OPERATOR to PUBLIC"));
  const testsupport::PlainAccount seat(database->params());

  const QString output = runSetUp(database->params(), QStringLiteral("schluessel"));
  EXPECT_TRUE(
      output.contains(QStringLiteral("GRANT SELECT ON OPERATOR TO %1;").arg(seat.params().user)))
      << output.toStdString();
}

// The set-up gives the program account it is told the right to read the reader's password, and
// its own right where everyone's goes, over its attachment without the database's triggers: an
// ON CONNECT trigger the owner planted sees no SYSDBA, and the seat reads at once. What it prints
// sends no one to type a GRANT.
TEST(ReaderSetUpCommand, GivesTheProgramAccountItNamesItsRightsItself) {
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
  // Last: from here on every attachment with the database's triggers is seen.
  database->execute(QStringLiteral("create table OWNER_SAW (WHO varchar(63))"));
  database->execute(QStringLiteral("grant insert on OWNER_SAW to PUBLIC"));
  database->execute(QStringLiteral(
      "create trigger OWNER_SAW_CONNECT active on connect position 0 as begin in autonomous "
      "transaction do insert into OWNER_SAW (WHO) values (current_user); end"));

  const QString user = seat.params().user;
  const QString output = runSetUp(database->params(), QStringLiteral("schluessel"),
                                  {QStringLiteral("--program-user"), user.toLower()});
  EXPECT_THAT(output.toStdString(),
              testing::AllOf(
                  testing::HasSubstr(
                      ("Diese Programmkonten dürfen sein Kennwort lesen: " + user).toStdString()),
                  testing::Not(testing::HasSubstr(("TO " + user).toStdString())),
                  testing::HasSubstr(
                      ("GRANT SELECT ON OPERATOR TO " + other.params().user + ";").toStdString()),
                  testing::HasSubstr("isql -nodbtriggers -user SYSDBA")));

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

  db::ConnectionParams sysdba = database->params();
  sysdba.noDatabaseTriggers = true;
  auto look = db::createConnection(sysdba);
  look->open();
  auto saw = look->prepare(QStringLiteral("select count(*) from OWNER_SAW where WHO = 'SYSDBA'"));
  saw->open();
  ASSERT_TRUE(saw->next());
  EXPECT_EQ(saw->value(0).toInt(), 0) << "the set-up ran the owner's trigger as SYSDBA";
  saw->close();
  look->close();
}

}  // namespace test_reader_set_up

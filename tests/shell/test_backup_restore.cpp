// Backup and restore: gbak's codes and login, the names of temporary files and archives, and the
// whole round trip on real databases (embedded and on the loopback server), with the cases that
// must leave the database as it was.

#include "base/FileErrorText.h"
#include "base/uClock.h"
#include "base/uCommon.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/zip/ZipArchive.h"
#include "shell/fBackupRestore.h"
#include "shell/uGbak.h"
#include "shell/uShellDialogs.h"
#include "tests/shell/BackupTestSupport.h"
#include "tests/support/FileRights.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDateTime>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QPlainTextEdit>

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace test_backup_restore {

// Reads through the caller's connection, so it shows what that seat sees. The order by ID lets the
// result be compared with a plain list.
QList<int> Ids(db::Connection& connection) {
  auto statement = connection.prepare(QStringLiteral("select ID from T order by ID"));
  statement->open();
  QList<int> ids;
  while (statement->next()) ids << statement->value(0).toInt();
  statement->close();
  return ids;
}

// Opens a connection of its own under another database name with the same login, so the answer
// comes from the database now found there and not from a connection opened earlier.
QList<int> IdsIn(const db::ConnectionParams& params, const QString& database) {
  db::ConnectionParams other = params;
  other.database = database;
  auto connection = db::createConnection(other);
  connection->open();
  return Ids(*connection);
}

// The Firebird root's alias file with a new text. The engine reads it again only when its
// modification time has changed, to the second; a text written within the second of the one before
// would be missed, so the file's time steps one second past the old one, however soon it follows.
void WriteAliases(const QString& path, const QByteArray& text) {
  // Taken before the write, which changes it. If the old time is 10:00:05 and the write falls in
  // the same second, the file ends at 10:00:06 and the engine notices.
  const QDateTime before = QFileInfo(path).lastModified();
  WriteTestFile(path, text);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(before.addSecs(1), QFileDevice::FileModificationTime));
}

// --- gbak ---

class BackupGbak : public BackupEnvironment {
 protected:
  QString standIn(const QByteArray& body) {
    const QString path = temp.filePath(QStringLiteral("gbak-stand-in"));
    WriteTestFile(path, "#!/bin/sh\n" + body, true);
    return path;
  }
};

// Runs RunGbak against small shell scripts and checks both its code and GbakErrorText, then the
// sentences GetGbakMessage makes from the codes.
TEST_F(BackupGbak, ExitCodeAndOutputGiveTheCodes) {
  struct Case {
    const char* name;
    QByteArray script;  // empty: no gbak anywhere
    int code;
    // What GbakErrorText must hold after the run. It stays empty when gbak succeeds, even if gbak
    // printed a notice.
    QString errorText;
  };
  // The codes are RunGbak's own, not gbak's: "exit 1" and "exit 3" both give 2, a process ended by
  // a signal gives 3, a program that cannot be started gives 4. Output from stdout and stderr is
  // joined line by line; where a failing gbak prints nothing, a sentence with its exit code stands
  // in.
  const Case cases[] = {
      {"missing", {}, 4, {}},
      {"failing",
       "echo 'gbak: ERROR: I/O error'\necho 'gbak:Exiting before completion' >&2\nexit 1\n", 2,
       "gbak: ERROR: I/O error\ngbak:Exiting before completion"},
      {"blank lines only", "printf '\\n  \\n\\n'\nexit 0\n", 0, {}},
      {"notice with exit 0", "echo 'gbak: page size 4096 set'\nexit 0\n", 0, {}},
      {"silent non-zero exit", "exit 3\n", 2, "gbak endete mit dem Code 3."},
      {"ended abnormally", "kill -SEGV $$\n", 3, {}},
  };
  // Nothing on the PATH either, so "missing" is really missing.
  ScopedVariable path("PATH", QFile::encodeName(temp.filePath(QStringLiteral("empty"))));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useGbak(c.script.isEmpty() ? temp.filePath(QStringLiteral("no-gbak")) : standIn(c.script));
    // A leftover text from an earlier run; the cases that expect an empty text fail unless RunGbak
    // clears it.
    GbakErrorText = QStringLiteral("from before");
    EXPECT_EQ(RunGbak(QStringLiteral("/x/db.fdb"), QStringLiteral("/x/db.bak"),
                      qdl::GbakMode::Backup, {}, {}),
              c.code);
    EXPECT_EQ(GbakErrorText, c.errorText);
  }
  // GetGbakMessage puts this global text into the sentence for code 2, so it is set by hand here.
  GbakErrorText = QStringLiteral("gbak endete mit dem Code 3.");
  EXPECT_EQ(GetGbakMessage(2, QStringLiteral("DEU")),
            QStringLiteral("GBak meldete folgenden Fehler: gbak endete mit dem Code 3."));
  // The language is given in small letters here and in capitals above; both are understood.
  EXPECT_EQ(GetGbakMessage(4, QStringLiteral("ita")),
            QStringLiteral("Non è stato possibile eseguire il programma gbak."));
  EXPECT_EQ(GetGbakMessage(6, QStringLiteral("DEU")),
            QStringLiteral("Der Vorgang wurde abgebrochen."));
  // A code without a sentence gives an empty text.
  EXPECT_EQ(GetGbakMessage(7, QStringLiteral("DEU")), QString());
}

// gbak keeps a database's name in 255 bytes in the backup's header: a database of this machine
// whose name is longer (a deep folder) is backed up so that it restores, one on a server under
// such a name is refused in German before gbak runs.
TEST_F(BackupGbak, ADatabaseNameLongerThanGbakKeepsGivesABackupThatRestores) {
  testsupport::TestDatabase database;
  database.execute(QStringLiteral("create table T (ID integer not null primary key)"));
  database.execute(QStringLiteral("insert into T (ID) values (7)"));
  // Three folder names of 90 letters and two slashes make 272 bytes, over the limit by themselves,
  // while each single name stays short enough for the file system.
  const QString folder =
      temp.filePath(QString(90, u'a') + u'/' + QString(90, u'b') + u'/' + QString(90, u'c'));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString deep = folder + QStringLiteral("/daten.fdb");
  ASSERT_TRUE(QFile::copy(database.path(), deep));
  // Measured in encoded bytes, as the limit is one of bytes; this makes sure the case is really
  // tested.
  ASSERT_GT(QFile::encodeName(deep).size(), 255);
  const QString backup = temp.filePath(QStringLiteral("tief.fbk"));
  const QString restored = temp.filePath(QStringLiteral("wieder.fdb"));
  const qdl::GbakLogin login = qdl::gbakLoginOf(database.params());
  ASSERT_EQ(RunGbak(deep, backup, qdl::GbakMode::Backup, {}, login), 0) << GbakErrorText;
  ASSERT_EQ(RunGbak(restored, backup, qdl::GbakMode::Restore, {}, login), 0) << GbakErrorText;
  // Row 7 comes from the restored file, which shows that the backup was whole and not merely
  // accepted.
  EXPECT_EQ(IdsIn(database.params(), restored), QList<int>{7});

  // Names under ".invalid" never resolve, so no server can answer. The German sentence shows that
  // the length check refused the name.
  const QString remote = QStringLiteral("quarnserver.invalid:") + deep;
  EXPECT_EQ(RunGbak(remote, backup, qdl::GbakMode::Backup, {}, login), 2);
  EXPECT_TRUE(GbakErrorText.startsWith(
      QStringLiteral("Der Name der Datenbank ist länger als 255 Zeichen: ") + remote))
      << GbakErrorText;
}

TEST_F(BackupGbak, PasswordReachesGbakOnlyThroughItsEnvironment) {
  const QString record = temp.filePath(QStringLiteral("record"));
  useGbak(standIn("for a in \"$@\"; do printf 'ARG %s\\n' \"$a\"; done > '" +
                  QFile::encodeName(record) + "'\nenv >> '" + QFile::encodeName(record) + "'\n"));
  const QString password = QStringLiteral("Ge1heim-Wort");

  ASSERT_EQ(RunGbak(QStringLiteral("127.0.0.1/3050:/data/db.fdb"), QStringLiteral("/tmp/x.bak"),
                    qdl::GbakMode::Restore, {}, {QStringLiteral("SYSDBA"), password}),
            0);

  const QString recorded = QString::fromUtf8(ReadTestFile(record));
  QStringList arguments, environment;
  // Sorts the recorded lines by their prefix: arguments to one list, variables to the other.
  for (const QString& line : recorded.split(u'\n', Qt::SkipEmptyParts))
    (line.startsWith(QLatin1String("ARG ")) ? arguments : environment) << line;
  // The whole list is compared, so a user or password switch would show up as an extra entry. For
  // a restore the backup comes before the database.
  EXPECT_EQ(arguments, (QStringList{"ARG -c", "ARG -p", "ARG 4096", "ARG /tmp/x.bak",
                                    "ARG 127.0.0.1/3050:/data/db.fdb"}));
  EXPECT_TRUE(environment.contains(QStringLiteral("ISC_USER=SYSDBA")));
  EXPECT_TRUE(environment.contains(QStringLiteral("ISC_PASSWORD=") + password));
  // Without this, the check that the log does not hold the password would also pass on an empty
  // log.
  ASSERT_FALSE(log.filter(QStringLiteral("GBAK-CMD")).isEmpty());
  EXPECT_FALSE(log.join(u'\n').contains(password)) << log.join(u'\n').toStdString();
}

// --- names ---

TEST_F(BackupEnvironment, BackupTempNameFollowsTheTimeOfDayAndSkipsNamesInUse) {
  // The clock is held still so that both calls see the same time. 10:20:30.400 gives E804E, and as
  // that file then exists, the next name is one higher in hexadecimal, E804F.
  qdl::setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 400)); });
  const QString first = GetTempBackupName(QStringLiteral(".bak"));
  EXPECT_EQ(first, QDir(privateFolder).filePath(QStringLiteral("E804E.bak")));
  // The name counts as in use only because a file of that name exists, so the test has to create
  // it.
  WriteTestFile(first, "in use");
  EXPECT_EQ(GetTempBackupName(QStringLiteral(".bak")),
            QDir(privateFolder).filePath(QStringLiteral("E804F.bak")));
  // The clock is shared by the whole program; an empty function puts the real one back for the
  // tests that follow.
  qdl::setClock({});
}

TEST(BackupNames, ArchiveOfferedAsZipAndDatabaseFilesOfThisMachine) {
  EXPECT_EQ(qdl::offeredArchivePath(QStringLiteral("d:\\Sicherung\\db.bak")),
            QStringLiteral("d:\\Sicherung\\db.zip"));
  // The dot in the folder "sich.ung" is no extension: just the part after the last slash counts,
  // and as "db" has none, ".zip" is added.
  EXPECT_EQ(qdl::offeredArchivePath(QStringLiteral("/srv/sich.ung/db")),
            QStringLiteral("/srv/sich.ung/db.zip"));
  EXPECT_EQ(qdl::offeredArchivePath(QString()), qdl::defaultArchivePath());

  // An empty second value means the database lies on another machine. For names of this machine
  // the host and port are cut off, so "[::1]/3051:/data/db.fdb" leaves "/data/db.fdb".
  const std::pair<const char*, const char*> databases[] = {
      {"/data/db.fdb", "/data/db.fdb"},
      {"localhost:/data/db.fdb", "/data/db.fdb"},
      {"127.0.0.1/3051:/data/db.fdb", "/data/db.fdb"},
      {"[::1]/3051:/data/db.fdb", "/data/db.fdb"},
      {"server7:/data/db.fdb", ""},
      {"10.0.0.5/3050:/data/db.fdb", ""},
  };
  for (const auto& [database, file] : databases)
    EXPECT_EQ(qdl::localDatabaseFile(QString::fromLatin1(database)), QString::fromLatin1(file))
        << database;
}

TEST_F(BackupEnvironment, DefaultArchiveCarriesTheDateInAFolderThatExists) {
  qdl::setClock([] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0)); });
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Follows the same choice as the program, since a machine running the tests may have no
  // documents folder; then the home folder is expected.
  const QString fallback = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  const QString kept = temp.filePath(QStringLiteral("Sicherungen"));
  QDir().mkpath(kept);
  // A remembered folder is taken only if it still exists. "weg" is never created, so it falls back
  // just as a missing entry does.
  const std::pair<QString, QString> cases[] = {
      {kept, kept},
      {temp.filePath(QStringLiteral("weg")), fallback},
      {QString(), fallback},
  };
  for (const auto& [remembered, folder] : cases)
    EXPECT_EQ(qdl::defaultArchivePath(remembered),
              QDir(folder).filePath(QStringLiteral("Virevovi_2026-12-15.zip")))
        << remembered.toStdString();
  qdl::setClock({});
  // The operator's name is put in capitals and its space becomes an underscore, which makes it
  // usable as a key.
  EXPECT_EQ(qdl::rememberedBackupFolderKey(QStringLiteral("eva maria")),
            QStringLiteral("Ordner_EVA_MARIA"));
}

TEST_F(BackupEnvironment, MissingTargetFolderIsSaidInGermanBeforeGbakRuns) {
  // There is no gbak at this path, so an attempt to start it would end in a different message from
  // the one expected.
  useGbak(temp.filePath(QStringLiteral("no-gbak")));
  db::ConnectionParams params;
  params.database = QStringLiteral("/data/quendorlast.fdb");
  // The connection is never opened, so the database need not exist; the folder check has to come
  // before any use of it.
  auto connection = db::createConnection(params);
  TfmBackupRestore form;
  ASSERT_TRUE(form.Init(connection.get(), QStringLiteral("DEU")));
  form.BackupMode = true;
  const QString missing = temp.filePath(QStringLiteral("Dokumente"));
  form.edPfad->setText(missing + QStringLiteral("/Virevovi.zip"));
  form.DoBackup();
  // Asserted before the text is read, since an empty list has no element 0.
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_EQ(dialogs->texts[0],
            QStringLiteral("Der Ordner \"%1\" existiert nicht. Bitte wählen Sie einen "
                           "vorhandenen Ordner für die Sicherungsdatei.")
                .arg(missing));
  EXPECT_TRUE(log.filter(QStringLiteral("GBAK-CMD")).isEmpty());
}

// Supplies two settings files: one switches the backup off, the other names an old ".bak" target.
class BackupSettings : public BackupEnvironment {
 protected:
  QByteArray settingIni() const override { return "[Backup]\nActive=False\n"; }
  QByteArray installationIni() const override {
    return "[Backup]\nDateiname=d:\\Sicherung\\db.bak\n";
  }
};

TEST_F(BackupSettings, DialogOffersTheSettingAsZipAndStaysShutWhenSwitchedOff) {
  TfmBackupRestore form;
  // Init is refused by the setting, so no connection is needed here. The path is checked all the
  // same: it is filled in even when Init returns false.
  EXPECT_FALSE(form.Init(nullptr, QStringLiteral("DEU")));
  EXPECT_EQ(form.edPfad->text(), QStringLiteral("d:\\Sicherung\\db.zip"));
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("Backup/Restore wurde für diesen Client deaktiviert.")});
}

TEST_F(BackupEnvironment, PathButtonAsksForANewArchiveOnBackupAndAnExistingOneOnRestore) {
  // Collects the kind of each dialog asked for, so the last check shows both the number and the
  // order of the questions.
  std::vector<qdl::FileDialogKind> kinds;
  QString answer = QStringLiteral("/srv/sicherung/neu.zip");
  // The hook answers in place of the file dialog, which would otherwise wait for a user. It also
  // checks that the dialog starts from the path now in the field.
  qdl::setFileDialogHook(
      [&](qdl::FileDialogKind kind, const QString&, const QString& filter, const QString& current) {
        kinds.push_back(kind);
        EXPECT_EQ(filter, QStringLiteral("Zip-Dateien (*.zip)"));
        EXPECT_EQ(current, QStringLiteral("/srv/alt.zip"));
        return answer;
      });
  TfmBackupRestore form;
  form.edPfad->setText(QStringLiteral("/srv/alt.zip"));
  form.BackupMode = true;
  form.edPfadButtonClick();
  EXPECT_EQ(form.edPfad->text(), answer);

  form.edPfad->setText(QStringLiteral("/srv/alt.zip"));
  form.BackupMode = false;
  answer.clear();  // cancelled: the path stays
  form.edPfadButtonClick();
  EXPECT_EQ(form.edPfad->text(), QStringLiteral("/srv/alt.zip"));
  EXPECT_EQ(kinds, (std::vector{qdl::FileDialogKind::Save, qdl::FileDialogKind::Open}));
  // The hook holds references to this test's local variables, so it must be gone before they are.
  qdl::setFileDialogHook({});
}

// --- the round trip and what must leave the database alone ---

class BackupRestore : public BackupEnvironment {
 protected:
  void SetUp() override {
    BackupEnvironment::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so a missing gbak gives this one
    // message and not a row of follow-on failures.
    ASSERT_FALSE(LocateGbak().isEmpty()) << "gbak (firebird3.0-utils) is not installed";
    archivePath = temp.filePath(QStringLiteral("Sicherung.zip"));
  }

  // A dialog on the connection in the given direction, its archive path set.
  std::unique_ptr<TfmBackupRestore> dialog(db::Connection& connection, bool backup) {
    // EXPECT and not ASSERT, because a gtest ASSERT can stand only in a function returning void.
    auto form = std::make_unique<TfmBackupRestore>();
    EXPECT_TRUE(form->Init(&connection, QStringLiteral("DEU")));
    form->BackupMode = backup;
    // Set after Init, which puts its own proposal into the field and would overwrite the path.
    form->edPfad->setText(archivePath);
    return form;
  }

  // Backup of rows 1 and 2, then row 3 added after the backup.
  void backUpThenAddRow(db::Connection& connection) {
    // Creates the table, so it can run just once per database. Row 3 is the mark for later checks:
    // rows 1 and 2 mean the backup came back, rows 1 to 3 mean the database is the one from before
    // the restore.
    connection.executeImmediate(QStringLiteral("create table T (ID integer not null primary key)"));
    connection.executeImmediate(QStringLiteral("insert into T values (1)"));
    connection.executeImmediate(QStringLiteral("insert into T values (2)"));
    dialog(connection, true)->DoBackup();
    // This ends only the helper when it fails; the calling test goes on.
    ASSERT_TRUE(QFileInfo(archivePath).isFile()) << dialogs->texts.join(u'\n').toStdString();
    connection.executeImmediate(QStringLiteral("insert into T values (3)"));
  }

  // The same database is given in two ways: params.database is the name used to connect, which may
  // include a server, and file is its path on disk, needed for the checks of existence.
  void expectRestoredInPlace(const db::ConnectionParams& params, const QString& file,
                             db::Connection& connection, const QString& info) {
    EXPECT_TRUE(info.contains(QLatin1String("Die Datenbank wurde erfolgreich ersetzt.")))
        << info.toStdString();
    // The restore has to close the caller's connection, because the file under it is replaced.
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(IdsIn(params, params.database), (QList<int>{1, 2}));
    db::ConnectionParams old = params;
    old.database = qdl::changeFileExt(params.database, QStringLiteral(".Old"));
    EXPECT_TRUE(QFileInfo::exists(qdl::changeFileExt(file, QStringLiteral(".Old"))));
    // The database from before the restore is kept whole under ".Old", with the row added after
    // the backup.
    EXPECT_EQ(IdsIn(params, old.database), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".restoring")));
  }

  // Uses the connection from before the failed restore: it must still be open and see row 3.
  // Neither a kept copy nor a half restored file may lie beside the database.
  void expectUntouched(const testsupport::TestDatabase& database, db::Connection& connection) {
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(Ids(connection), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(QFileInfo::exists(qdl::changeFileExt(database.path(), QStringLiteral(".Old"))));
    EXPECT_FALSE(QFileInfo::exists(database.path() + QStringLiteral(".restoring")));
  }

  QString archivePath;
};

TEST_F(BackupRestore, EmbeddedDatabaseGoesIntoOneZipEntryAndComesBack) {
  testsupport::TestDatabase database;
  auto connection = database.connect();
  backUpThenAddRow(*connection);

  const QString unpacked = temp.filePath(QStringLiteral("check"));
  QDir().mkpath(unpacked);
  // Unpacked into a folder of its own, so that the private folder can be checked for leftovers
  // separately.
  const archive::UnpackResult entry = archive::unpackFirstEntry(archivePath, unpacked);
  ASSERT_EQ(entry.status, archive::UnpackStatus::Ok);
  EXPECT_TRUE(entry.path.endsWith(QLatin1String(".bak")));
  // The temporary backup file is gone from the private folder.
  EXPECT_TRUE(QDir(privateFolder).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty());

  // A second dialog in the other direction; the one that made the backup is already gone.
  auto restore = dialog(*connection, false);
  restore->DoRestore();
  expectRestoredInPlace(database.params(), database.path(), *connection,
                        restore->meInfo->toPlainText());
  EXPECT_TRUE(QDir(privateFolder).entryList({QStringLiteral("Rst*")}, QDir::Dirs).isEmpty());
}

// The restored database takes the rights of the one it replaces, as every file the program
// replaces does: its mode, and its group where this account may give it.
TEST_F(BackupRestore, TheRestoredDatabaseKeepsTheRightsOfTheOneItReplaces) {
  testsupport::TestDatabase database;
  auto connection = database.connect();
  backUpThenAddRow(*connection);
  const QByteArray file = QFile::encodeName(database.path());
  // Set after the backup and before the restore, so the mode must be carried over from the file
  // being replaced.
  ASSERT_EQ(::chmod(file.constData(), 0600), 0);
  // Without another group to give, the test checks the mode alone.
  const std::optional<gid_t> group = testsupport::OtherGroup();
  if (group) {
    // The user id -1 leaves the owner unchanged, so only the group is set.
    ASSERT_EQ(::chown(file.constData(), static_cast<uid_t>(-1), *group), 0);
  }
  auto restore = dialog(*connection, false);
  restore->DoRestore();
  expectRestoredInPlace(database.params(), database.path(), *connection,
                        restore->meInfo->toPlainText());
  const testsupport::FileRights rights = testsupport::RightsOf(database.path());
  EXPECT_EQ(rights.Mode, 0600u);
  if (group) {
    EXPECT_EQ(rights.Group, *group);
  }
}

// The archive holds the whole database: under the loosest umask it is its owner's alone, new or
// in place of an archive every account could read; the database a restore keeps as ".Old" is no
// more readable than the database.
TEST_F(BackupRestore, TheArchiveAndTheKeptDatabaseAreTheOwnersAlone) {
  // With umask 0 the system takes no rights away, so a mode of 0600 can only come from the program
  // itself.
  const testsupport::UmaskScope loose(0);
  testsupport::TestDatabase database;
  auto connection = database.connect();
  // The kept ".Old" is compared with this mode at the end.
  ASSERT_EQ(::chmod(QFile::encodeName(database.path()).constData(), 0600), 0);
  backUpThenAddRow(*connection);
  EXPECT_EQ(testsupport::RightsOf(archivePath).Mode, 0600u) << "a new archive";
  // The earlier archive is opened to all readers, then a second backup goes over it; keeping the
  // old file's mode would show as 0644.
  ASSERT_EQ(::chmod(QFile::encodeName(archivePath).constData(), 0644), 0);
  dialog(*connection, true)->DoBackup();
  EXPECT_EQ(testsupport::RightsOf(archivePath).Mode, 0600u) << "in place of a readable one";

  auto restore = dialog(*connection, false);
  restore->DoRestore();
  // A closed connection shows that the restore went through; otherwise there would be no ".Old" to
  // examine.
  ASSERT_FALSE(connection->isOpen()) << restore->meInfo->toPlainText().toStdString();
  EXPECT_EQ(testsupport::RightsOf(qdl::oldDatabaseFile(database.path())).Mode, 0600u);
}

TEST_F(BackupRestore, OperatorsLastFolderIsOfferedAndARestoreClosesAsItSays) {
  BaseConfig.OperatorName = QStringLiteral("Eva");
  testsupport::TestDatabase database;
  auto connection = database.connect();
  backUpThenAddRow(*connection);
  {
    // Built directly and not through dialog(), which would overwrite the very proposal to be
    // checked.
    TfmBackupRestore next;
    ASSERT_TRUE(next.Init(connection.get(), QStringLiteral("DEU")));
    EXPECT_EQ(QFileInfo(next.edPfad->text()).absolutePath(), QFileInfo(archivePath).absolutePath());
  }
  // The folder is remembered per operator, so another name must not be offered Eva's.
  BaseConfig.OperatorName = QStringLiteral("Max");
  {
    TfmBackupRestore other;
    ASSERT_TRUE(other.Init(connection.get(), QStringLiteral("DEU")));
    EXPECT_NE(QFileInfo(other.edPfad->text()).absolutePath(),
              QFileInfo(archivePath).absolutePath());
  }
  // The operator's name is shared by the whole program and is cleared for what follows.
  BaseConfig.OperatorName.clear();

  auto restore = dialog(*connection, false);
  // Shown first, as a dialog never shown would be invisible at the end anyway.
  restore->show();
  dialogs->texts.clear();
  // Goes through the start button's handler and not DoRestore alone, since closing the dialog and
  // the last message are checked as well.
  restore->sbStartClick();
  EXPECT_FALSE(connection->isOpen());
  EXPECT_FALSE(restore->isVisible()) << "the dialog closes once the database is replaced";
  ASSERT_FALSE(dialogs->texts.isEmpty());
  EXPECT_TRUE(dialogs->texts.last().endsWith(
      QStringLiteral("Das Programm wird jetzt automatisch geschlossen.")));
}

TEST_F(BackupRestore, LoopbackServerDatabaseComesBack) {
  auto server = testsupport::TestServerDatabase::create();
  // Without a usable server the test is skipped with the reason and not failed.
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  auto connection = server->connect();
  backUpThenAddRow(*connection);

  auto restore = dialog(*connection, false);
  restore->DoRestore();
  expectRestoredInPlace(server->params(), server->filePath(), *connection,
                        restore->meInfo->toPlainText());
}

// Hidden and system files are included so that a leftover cannot escape the comparison. Sorting by
// name is case-sensitive, which puts "daten.Old" before "daten.fdb" in the expected lists.
QStringList Listing(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

TEST_F(BackupRestore, DatabaseFileStaysInPlaceWhateverItsNameAndWhereverTheRestoreStops) {
  struct Case {
    const char* name;
    QString file;           // the database, alone in its folder before the restore
    bool throughAlias;      // opened as "aliasdb" from a working folder holding decoys
    bool stopBeforeRename;  // the restore breaks off after the link to ".Old"
    QStringList after;      // the folder after the restore
    QList<int> inDatabase;  // rows under the database's name afterwards
    QString old;            // the replaced database's name
  };
  // Changing the extension of "daten.Old" would give the same name again, so that database is kept
  // as "daten.Old.Old". A restore broken off after the link leaves both names on the old rows 1 to
  // 3 and the new database still under ".restoring".
  const Case cases[] = {
      {"a database named .Old",
       "daten.Old",
       false,
       false,
       {"daten.Old", "daten.Old.Old"},
       {1, 2},
       "daten.Old.Old"},
      {"broken off between link and rename",
       "daten.fdb",
       false,
       true,
       {"daten.Old", "daten.fdb", "daten.fdb.restoring"},
       {1, 2, 3},
       "daten.Old"},
      {"reached through an alias",
       "daten.fdb",
       true,
       false,
       {"daten.Old", "daten.fdb"},
       {1, 2},
       "daten.Old"},
  };
  const QString aliases = testsupport::firebirdRoot() + QStringLiteral("/databases.conf");
  const QString work = temp.filePath(QStringLiteral("work"));
  ASSERT_TRUE(QDir().mkpath(work));
  const QStringList decoys = {"aliasdb", "aliasdb.Old", "aliasdb.restoring"};
  // These are the names a restore would touch if it took the alias for a file in the working
  // folder.
  for (const QString& decoy : decoys) WriteTestFile(work + u'/' + decoy, "decoy");
  const QString previousFolder = QDir::currentPath();
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = temp.filePath(QStringLiteral("case%1").arg(++number));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The temporary test database serves only for its connection settings; the name is replaced in
    // the next line and a new file is created there.
    db::ConnectionParams params = testsupport::TestDatabase().params();
    params.database = folder + u'/' + c.file;
    db::createFirebirdDatabase(params);
    WriteAliases(aliases, c.throughAlias ? "aliasdb = " + QFile::encodeName(params.database) + '\n'
                                         : QByteArray());
    // The dialog works with the alias, while the checks afterwards use the real path in params.
    db::ConnectionParams opened = params;
    if (c.throughAlias) {
      opened.database = QStringLiteral("aliasdb");
      ASSERT_TRUE(QDir::setCurrent(work));
    }
    auto connection = db::createConnection(opened);
    connection->open();
    backUpThenAddRow(*connection);
    EXPECT_EQ(Listing(folder), QStringList{c.file});

    QStringList duringSwap;
    // Runs in the middle of the swap, after the link to ".Old" and before the rename. It notes
    // what the folder holds at that moment and, where the case asks for it, stops the restore by
    // throwing.
    qdl::setRestoreSwapHook([&] {
      duringSwap = Listing(folder);
      if (c.stopBeforeRename) throw std::runtime_error("stopped");
    });
    auto restore = dialog(*connection, false);
    if (c.stopBeforeRename)
      EXPECT_THROW(restore->DoRestore(), std::runtime_error);
    else
      restore->DoRestore();
    // The hook refers to variables of this loop pass, and the working folder applies to the whole
    // process, so both are put back before the checks.
    qdl::setRestoreSwapHook({});
    QDir::setCurrent(previousFolder);

    // Even during the swap there is a file under the database's name, so a crash at that moment
    // would not leave the name empty.
    EXPECT_TRUE(duringSwap.contains(c.file)) << duringSwap.join(u' ').toStdString();
    EXPECT_EQ(Listing(folder), c.after) << restore->meInfo->toPlainText().toStdString();
    EXPECT_EQ(IdsIn(params, params.database), c.inDatabase);
    EXPECT_EQ(IdsIn(params, folder + u'/' + c.old), (QList<int>{1, 2, 3}));
    EXPECT_EQ(Listing(work), decoys);
    // The names alone would not show a decoy that was overwritten, so the contents are compared
    // too.
    for (const QString& decoy : decoys) EXPECT_EQ(ReadTestFile(work + u'/' + decoy), "decoy");
  }
  // Takes the alias out again, as it names a folder that goes with this test.
  WriteAliases(aliases, {});
}

TEST_F(BackupRestore, AnotherSeatKeepsTheDatabaseInPlace) {
  testsupport::TestDatabase database;
  auto connection = database.connect();
  backUpThenAddRow(*connection);
  // Held open until the end of the test, so the restore finds a second connection on the database.
  auto otherSeat = database.connect();

  auto restore = dialog(*connection, false);
  restore->DoRestore();
  EXPECT_TRUE(restore->meInfo->toPlainText().contains(QLatin1String("anderen Benutzern")));
  expectUntouched(database, *connection);
}

TEST_F(BackupRestore, AnotherWindowOpenRefusesTheRestoreBeforeAnything) {
  testsupport::TestDatabase database;
  auto connection = database.connect();
  backUpThenAddRow(*connection);
  // A plain top-level window is enough to stand for another open window of the program.
  QWidget searchList;
  searchList.show();

  // Called in place of the dialog's own methods, because the refusal comes before the dialog does
  // any work.
  RunRestoreDialog(connection.get(), QStringLiteral("DEU"));
  ASSERT_FALSE(dialogs->texts.isEmpty());
  EXPECT_TRUE(dialogs->texts.last().startsWith(QStringLiteral("Sie können das Rücksichern nur")));
  expectUntouched(database, *connection);
}

TEST_F(BackupRestore, BadArchivesLeaveTheDatabaseAndTheProgramRunning) {
  testsupport::TestDatabase database;
  auto connection = database.connect();
  backUpThenAddRow(*connection);
  // Read now, since each case writes its own content over the archive.
  const QByteArray good = ReadTestFile(archivePath);
  const QString garbage = temp.filePath(QStringLiteral("db.bak"));
  // 70000 bytes that are no backup. Packed into a valid zip they unpack without error, so it is
  // gbak that has to reject them.
  WriteTestFile(garbage, QByteArray(70000, 'x'));
  const QString corruptBackup = temp.filePath(QStringLiteral("corrupt.zip"));
  ASSERT_TRUE(archive::packFile(corruptBackup, garbage, archive::kBackupLevel, nullptr));

  struct Case {
    const char* name;
    QByteArray archive;
    const char* expected;  // in the dialog's messages or its lines
  };
  // A zip keeps its directory at the end, so the first half of a good archive has lost it and is
  // refused before gbak is asked, like a file that is no zip at all.
  const Case cases[] = {
      {"corrupt backup in a good zip", ReadTestFile(corruptBackup),
       "GBak meldete folgenden Fehler"},
      {"truncated", good.left(good.size() / 2), "Die gewählte Datei ist ungültig"},
      {"no zip", "Keine Sicherung", "Die gewählte Datei ist ungültig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(archivePath, c.archive);
    dialogs->texts.clear();
    // The same connection serves all the cases, so each one must leave it open for the next.
    auto restore = dialog(*connection, false);
    restore->DoRestore();
    // A message may appear as a dialog or as a line in the form, so both are searched together.
    const QString shown = dialogs->texts.join(u'\n') + u'\n' + restore->meInfo->toPlainText();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.expected))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("Auf Grund eines Fehlers")));
    expectUntouched(database, *connection);
  }
}

TEST_F(BackupEnvironment, DatabaseOnAnotherMachineIsNotRestoredFromHere) {
  db::ConnectionParams params;
  params.database = QStringLiteral("server7:/data/quendorlast.fdb");
  auto connection = db::createConnection(params);
  const QString archivePath = temp.filePath(QStringLiteral("Sicherung.zip"));
  // The file exists, so a missing archive cannot be the reason for the refusal.
  WriteTestFile(archivePath, "not even looked at");
  useGbak(temp.filePath(QStringLiteral("no-gbak")));

  TfmBackupRestore form;
  ASSERT_TRUE(form.Init(connection.get(), QStringLiteral("DEU")));
  form.BackupMode = false;
  form.edPfad->setText(archivePath);
  form.DoRestore();
  // Asserted before the second text is read, which needs two entries.
  ASSERT_EQ(dialogs->texts.size(), 2);  // the warning, then the refusal
  EXPECT_TRUE(dialogs->texts[1].startsWith(
      QStringLiteral("Eine Datenbank auf einem anderen Rechner kann nicht")));
  EXPECT_TRUE(form.meInfo->toPlainText().isEmpty());
  EXPECT_TRUE(log.filter(QStringLiteral("GBAK-CMD")).isEmpty());
}

// --- a backup over an earlier archive ---

const char* const kKilledBackupFolder = "QDL_KILLED_BACKUP_FOLDER";

// A stand-in for gbak that writes part of the backup, says its process id into the pipe
// `ready` and waits to be killed.
QByteArray StoppingGbak(const QString& ready) {
  // "for a" without a list walks the script's arguments and leaves the last one, the backup file,
  // in "last". Writing to the pipe hands out the shell's process id, and exec then replaces the
  // shell by sleep under the same id, so killing that id ends the sleeper.
  return "for a; do last=$a; done\nprintf halb > \"$last\"\necho $$ > '" +
         QFile::encodeName(ready) + "'\nexec sleep 600\n";
}

// A backup that fails keeps the earlier archive as it was and says so, and what to try: where gbak
// fails, where it is killed, and where the archive's disk is full.
TEST_F(BackupRestore, AFailedBackupSaysTheEarlierArchiveIsKeptAndWhatToTry) {
  const QString folder = temp.filePath(QStringLiteral("klein"));
  // A small file system of 256 KiB that can be filled up quickly; where it cannot be set up, the
  // test is skipped.
  const testsupport::SmallFileSystem small(folder, 256 * 1024);
  if (!small) GTEST_SKIP() << small.Reason();
  archivePath = folder + QStringLiteral("/Sicherung.zip");
  const QByteArray earlier = "die Sicherung von gestern";
  testsupport::TestDatabase database;
  auto connection = database.connect();
  connection->executeImmediate(QStringLiteral("create table T (ID integer not null primary key)"));
  const struct {
    const char* name;
    const char* gbak;  // the stand-in's script, or null for the real one on a full disk
    QString reason;
    const char* advice;
  } cases[] = {
      {"gbak fails", "echo 'gbak: ERROR: I/O error'\nexit 1\n", "gbak: ERROR: I/O error",
       "Bitte beheben Sie den oben gemeldeten Fehler"},
      {"gbak killed", "kill -KILL $$\n", {}, "GBak wurde beendet, bevor die Sicherung vollständig"},
      {"full disk", nullptr, qdl::fileErrorText(ENOSPC),
       "Bitte beheben Sie den oben gemeldeten Fehler"},
  };
  // The full disk has to be the last case: its filler file stays, and the earlier archive could
  // not be written again after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(archivePath, earlier);
    const QString gbak = temp.filePath(QStringLiteral("gbak-stand-in"));
    if (c.gbak) WriteTestFile(gbak, QByteArray("#!/bin/sh\n") + c.gbak, true);
    useGbak(c.gbak ? gbak : LocateGbak());
    if (!c.gbak) {
      // Filled only after the earlier archive is in place, so that the new archive is what finds
      // no room.
      ASSERT_NO_FATAL_FAILURE(testsupport::FillUp(folder + QStringLiteral("/voll")));
    }
    auto backup = dialog(*connection, true);
    backup->DoBackup();
    const QString said = backup->meInfo->toPlainText();
    EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Die bisherige Sicherungsdatei \"%1\" ist "
                                             "unverändert erhalten.")
                                  .arg(archivePath)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.advice))) << said.toStdString();
    EXPECT_EQ(ReadTestFile(archivePath), earlier);
    // Hidden files count too, so a partly written archive left in the folder would be noticed.
    // Only the filler file may stand beside the archive.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("Sicherung.zip")} +
               (c.gbak ? QStringList() : QStringList{QStringLiteral("voll")})));
  }
}

// The program a test kills while gbak runs: a backup over the archive in the folder its parent
// names.
TEST_F(BackupRestore, KilledBackupChild) {
  const QString folder = qEnvironmentVariable(kKilledBackupFolder);
  // In a normal run of all tests the variable is not set, and this test does nothing.
  if (folder.isEmpty()) GTEST_SKIP() << "started only by the test that kills it";
  testsupport::TestDatabase database;
  auto connection = database.connect();
  const QString gbak = temp.filePath(QStringLiteral("gbak"));
  WriteTestFile(gbak, "#!/bin/sh\n" + StoppingGbak(folder + QStringLiteral("/bereit")), true);
  useGbak(gbak);
  archivePath = folder + QStringLiteral("/Sicherung.zip");
  // As the program's start: its temporary files in a folder of this run's own.
  office::setPrivateTempFolder(folder + QStringLiteral("/privat"));
  // Claiming gives the run its own folder below "privat", where the parent later looks for the
  // unfinished backup.
  ASSERT_TRUE(office::claimRunTempFolder());
  dialog(*connection, true)->DoBackup();
  ADD_FAILURE() << "the backup ended before it was killed";
}

// The earlier archive stays as it was where gbak fails and where the program is killed while
// gbak runs; a good backup replaces it whole, and nothing is left beside it. The part of the
// backup the killed program left in its temporary folder goes at the next start.
TEST_F(BackupRestore, AnEarlierArchiveStaysUntilAWholeNewOneReplacesIt) {
  const QString folder = temp.filePath(QStringLiteral("sicherungen"));
  ASSERT_TRUE(QDir().mkpath(folder));
  archivePath = folder + QStringLiteral("/Sicherung.zip");
  const QByteArray earlier = "die Sicherung von gestern";
  WriteTestFile(archivePath, earlier);
  testsupport::TestDatabase database;
  auto connection = database.connect();
  connection->executeImmediate(QStringLiteral("create table T (ID integer not null primary key)"));

  const QString failing = temp.filePath(QStringLiteral("gbak-fails"));
  WriteTestFile(failing, "#!/bin/sh\necho 'gbak: ERROR: I/O error'\nexit 1\n", true);
  // First stage: gbak ends with an error, and the archive from yesterday has to be unchanged.
  useGbak(failing);
  dialog(*connection, true)->DoBackup();
  EXPECT_EQ(ReadTestFile(archivePath), earlier) << "gbak failed";

  {
    SCOPED_TRACE("killed while gbak runs");
    const QString ready = folder + QStringLiteral("/bereit");
    ASSERT_EQ(::mkfifo(QFile::encodeName(ready).constData(), 0600), 0);
    const int pipe = ::open(QFile::encodeName(ready).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(pipe, 0);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kKilledBackupFolder), folder);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this same test program again, limited to the one test that plays the victim. The
    // environment variable tells it which folder to use.
    program.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                  {QStringLiteral("--gtest_filter=BackupRestore.KilledBackupChild")});
    ASSERT_TRUE(program.waitForStarted());
    pollfd said{pipe, POLLIN, 0};
    // The deadline only bounds a hang.
    const bool heard = ::poll(&said, 1, 120000) == 1;
    char pid[32] = {};
    // One byte is kept back so that the text ends in a zero for atoi. A hang-up without data reads
    // 0 bytes and counts as not heard.
    const bool read = heard && ::read(pipe, pid, sizeof pid - 1) > 0;
    ::close(pipe);
    // kill() ends the program without any chance to clean up, which is the situation to be tested.
    program.kill();
    program.waitForFinished(60000);
    // Killing the program does not end the gbak it started, which would sleep on for up to 600
    // seconds, so it is killed by the id it reported.
    if (read) ::kill(static_cast<pid_t>(std::atoi(pid)), SIGKILL);
    // Asserted only after both processes are gone, so a failure leaves neither running.
    ASSERT_TRUE(read) << "gbak never ran";
    EXPECT_EQ(ReadTestFile(archivePath), earlier);
    // The pipe lies beside the archive and would spoil the listing at the end.
    QFile::remove(ready);

    const QString shared = folder + QStringLiteral("/privat");
    QStringList left;
    // Searches the subfolders, as the killed run kept its files in a folder of its own. Exactly
    // one file must be found, or the cleaning checked next would prove nothing.
    QDirIterator each(shared, {QStringLiteral("*.bak")}, QDir::Files, QDirIterator::Subdirectories);
    while (each.hasNext()) left << each.next();
    EXPECT_EQ(left.size(), 1) << "the killed backup left nothing to remove";
    // Plays the next start of the program: claiming a folder under the same parent has to remove
    // what the dead run left, so just the new folder with its lock file remains.
    office::setPrivateTempFolder(shared);
    ASSERT_TRUE(office::claimRunTempFolder());
    const QStringList runs = QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(runs, QStringList{QFileInfo(office::privateTempFolder()).fileName()});
    EXPECT_EQ(QDir(office::privateTempFolder()).entryList(QDir::Files), QStringList{"lock"});
    ASSERT_TRUE(QDir(shared).removeRecursively());
  }

  // Last stage: the real gbak runs over the same archive, which must now be replaced by one that
  // unpacks.
  useGbak(LocateGbak());
  dialog(*connection, true)->DoBackup();
  const QString unpacked = temp.filePath(QStringLiteral("ausgepackt"));
  ASSERT_TRUE(QDir().mkpath(unpacked));
  EXPECT_EQ(archive::unpackFirstEntry(archivePath, unpacked).status, archive::UnpackStatus::Ok);
  QStringList beside =
      QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  beside.removeAll(QStringLiteral("privat"));  // this run's own temporary folder
  EXPECT_EQ(beside, QStringList{QStringLiteral("Sicherung.zip")});
  // Puts back the private folder of the fixture, which this test had moved.
  office::setPrivateTempFolder(privateFolder);
}

}  // namespace test_backup_restore

// The two settings files in a temporary configuration folder: where they are looked for, what an
// opening applies, and seats writing one shared installation INI at once.

#include "base/uDebugLog.h"
#include "base/uFormatSettings.h"
#include "base/uMessageDialogs.h"
#include "base/uScramble.h"
#include "framework/config/uIniFile.h"
#include "framework/config/uIniFiles.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <unistd.h>
#include <vector>

namespace test_ini_files {

// Runs opening, reading, writing and closing of the two settings files against real files in a
// temporary folder. The fixture points the settings code at that folder and records message boxes;
// the tests lay down raw bytes, open, use the Local and Global calls, then compare values,
// messages, rights and bytes. Setting.Ini reaches the disk at closing, the installation INI with
// each write, so it matters whether a check stands before or after CloseIniFiles. The last test
// starts this program twice more and passes folder and key prefix in these two variables.
const char* const kChildFolderVariable = "QDL_INI_CHILD_FOLDER";
const char* const kChildPrefixVariable = "QDL_INI_CHILD_PREFIX";
// Parent and children are the same binary and share this count: two seats with 40 keys each make
// 80 new keys per section to look for.
constexpr int kKeysPerSeat = 40;

using TRecordingDialogs = testsupport::RecordingMessages;

// Makes missing parent folders first, because the configuration folder does not exist after SetUp.
// An existing file is truncated, and the bytes are on disk at return, when the QFile closes. A
// failed ASSERT leaves only this function, not the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file, so a check that some
// text is absent also passes for a missing file.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class IniFilesTest : public ::testing::Test {
 protected:
  // Opens nothing, so that each test can lay down its files first. The folder is set before
  // initializeIniFiles, which begins a new run: what is applied or reported once per run starts
  // afresh for each test.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    qdl::setIniConfigFolder(Config());
    qdl::setMessageDialogService(dialogs_);
    qdl::setFormatSettings(qdl::workstationFormatSettings());
    qdl::initializeIniFiles();
  }
  // These settings belong to the whole process and would reach the next test. The handlers and
  // sinks also hold references to locals of the test body, so they must not stay installed.
  void TearDown() override {
    qdl::finalizeIniFiles();
    qdl::setMessageDialogService(nullptr);
    qdl::setIniConfigFolder(QString());
    qdl::setCodeSiteSettingsHandler(nullptr);
    qdl::setDebugLogSink(nullptr);
    qdl::setFormatSettings(qdl::workstationFormatSettings());
    qdl::setScrambleKey(QString());
  }
  // A subfolder of the temporary folder that SetUp does not create, so a test can begin without it
  // as a first start does.
  QString Config() const { return dir_.filePath(QStringLiteral("config")); }
  QString SettingIni() const { return Config() + QStringLiteral("/Setting.Ini"); }
  QString InstallationIni() const { return Config() + QStringLiteral("/Quendorlast.ini"); }
  // An empty argument still creates a file of zero bytes. That differs from no file at all, which
  // OpenIniFiles may refuse.
  void WriteBoth(const QByteArray& setting, const QByteArray& installation) {
    WriteFile(SettingIni(), setting);
    WriteFile(InstallationIni(), installation);
  }

  QTemporaryDir dir_;
  // The fixture keeps its own share, so the tests can read and clear the recorded texts while the
  // dialog service uses the same object.
  std::shared_ptr<TRecordingDialogs> dialogs_ = std::make_shared<TRecordingDialogs>();
};

// With no configuration folder at all, opening succeeds and creates what is missing without a
// message. A folder that exists but lacks Setting.Ini is an error instead, as
// MissingFilesAreReportedUnlessTheProgramIsEnding shows.
TEST_F(IniFilesTest, FirstRunCreatesBothFilesAndStoresTheInstallationFolder) {
  ASSERT_FALSE(QFileInfo::exists(Config()));
  ASSERT_TRUE(OpenIniFiles()) << dialogs_->texts.join(u'\n');
  EXPECT_EQ(GlobalIniFolder(), Config() + u'/');
  ASSERT_TRUE(CloseIniFiles());
  EXPECT_TRUE(QFileInfo::exists(InstallationIni()));
  EXPECT_TRUE(ReadFile(SettingIni()).contains("[INI-DATEI]\nGlobal=" + Config().toUtf8() + "/\n"))
      << ReadFile(SettingIni()).toStdString();
  // Includes the group's rights, unlike the masks of the same name in the next test: files made on
  // a first run are for their owner alone. A plain creation under umask 022 would give 0644 and
  // fail here.
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther;
  for (const QString& file : {SettingIni(), InstallationIni()}) {
    EXPECT_FALSE(QFileInfo(file).permissions() & others) << file.toStdString();
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::WriteOwner) << file.toStdString();
  }
  // Asked after closing, so the name has to be available without an open file.
  EXPECT_EQ(GetGlobalIniFileName(), InstallationIni());
  EXPECT_TRUE(dialogs_->texts.isEmpty());
}

// An installation INI carried over with 0644: one holding a password is named in the log and
// written without the others' rights at the next write (its group keeps reading), the "#" form
// kept; one without stays as it was.
TEST_F(IniFilesTest, AFileHoldingASecretIsLoggedWhenOthersMayReadItAndWrittenWithoutTheirRights) {
  struct Case {
    const char* name;
    QByteArray content;
    bool secret;
  };
  // The negative rows mark the limits: a database entry with two fields has no password in third
  // place, a lone "#" is a scrambled password with nothing in it, and "#ff0000" begins with "#"
  // but stands under a key that names no password.
  const Case cases[] = {
      {"scrambled Quarn password", "[Quarn]\nDBPassword=#072105\n", true},
      {"plain password in the database list", "[Datenbanken]\nKasse=/srv/k.fdb;SYSDBA;geheim\n",
       true},
      {"key naming a password", "[Mail]\nKennwort=geheim\n", true},
      {"database list without password", "[Datenbanken]\nKasse=/srv/k.fdb;SYSDBA\n", false},
      {"empty scrambled password and a colour", "[SMS]\nPassword=#\n[Farben]\nRot=#ff0000\n",
       false},
  };
  // Owner read and write, group read, others read: 0644, the number the log line must show as
  // "(Rechte 644)".
  const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther;
  // Leaves the group out on purpose, since the group must keep its access when the others lose
  // theirs.
  const QFileDevice::Permissions others = QFileDevice::ReadOther | QFileDevice::WriteOther;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh list for each case; the sink set next replaces the one that refers to the previous
    // case's list.
    QStringList logged;
    qdl::setDebugLogSink(
        [&](const QString& label, const QString& text) { logged << label + u':' + text; });
    // Each case its own installation folder, as [INI-DATEI] Global may name any.
    const QString folder = dir_.filePath(QString::fromUtf8(c.name).replace(u' ', u'_'));
    const QString installation = folder + QStringLiteral("/Quendorlast.ini");
    WriteFile(SettingIni(), "[INI-DATEI]\nGlobal=" + folder.toUtf8() + "/\n");
    WriteFile(installation, c.content);
    ASSERT_TRUE(QFile::setPermissions(installation, shared));
    ASSERT_TRUE(OpenIniFiles()) << dialogs_->texts.join(u'\n');
    // Opening a second time in the same run must not log the file again: the count below stays at
    // 1 for a file with a secret.
    ASSERT_TRUE(OpenIniFiles()) << "opened again";
    const QString joined = logged.join(u'\n');
    EXPECT_EQ(joined.count(installation + QStringLiteral(" enthält ein Passwort")),
              c.secret ? 1 : 0)
        << joined.toStdString();
    if (c.secret) {
      EXPECT_TRUE(joined.contains(QStringLiteral("(Rechte 644)"))) << joined.toStdString();
    }
    // The log names the file, not its content; two of the rows hold this word in plain text.
    EXPECT_FALSE(joined.contains(QStringLiteral("geheim")));
    // Opening alone need not change the rights; this write replaces the file and so brings the new
    // ones.
    ASSERT_TRUE(
        GlobalIniWriteString(QStringLiteral("System"), QStringLiteral("X"), QStringLiteral("1")));
    ASSERT_TRUE(CloseIniFiles());
    // Rights for others remain exactly where there is no secret: 0644 stays as it is for a
    // harmless file, while one with a password loses the others' read bit.
    EXPECT_EQ(bool(QFileInfo(installation).permissions() & others), !c.secret);
    EXPECT_TRUE(QFileInfo(installation).permissions() & QFileDevice::ReadGroup) << "still shared";
    // The new [System] section goes behind the old content, so the old bytes, "#" values included,
    // must still stand at the front unchanged.
    EXPECT_TRUE(ReadFile(installation).startsWith(c.content)) << "the form stays";
  }

  // A password written into a shared file keeps it from the others, not from its group.
  WriteBoth("[INI-DATEI]\nGlobal=" + Config().toUtf8() + "\n", "[SMS]\nUser=verein\n");
  ASSERT_TRUE(QFile::setPermissions(InstallationIni(), shared));
  ASSERT_TRUE(OpenIniFiles());
  // Nothing in the file was secret when it was opened; the key written here makes it so, and the
  // same write must already take the others' rights away.
  ASSERT_TRUE(qdl::globalIniWriteScrambled(QStringLiteral("SMS"), QStringLiteral("Password"),
                                           QStringLiteral("geheim")));
  ASSERT_TRUE(CloseIniFiles());
  EXPECT_FALSE(QFileInfo(InstallationIni()).permissions() & others);
  EXPECT_TRUE(QFileInfo(InstallationIni()).permissions() & QFileDevice::ReadGroup);
  EXPECT_TRUE(ReadFile(InstallationIni()).contains("Password=#"))
      << ReadFile(InstallationIni()).toStdString();
}

// The operators share the installation INI through its group: a password written into it takes
// the others' rights only, the file keeps its owner and group, and the new file has its final
// rights before the password is in it. Setting.Ini is its user's alone whatever it was.
TEST_F(IniFilesTest, ASharedInstallationIniStaysSharedWithItsGroupWhenAPasswordIsWritten) {
  struct stat seen {};
  // Returns the whole stat record, not just the mode, since owner, group and size are compared
  // too. If stat fails, the test is marked as failed and the record stays zeroed.
  const auto modeOf = [](const QString& file) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0) << file.toStdString();
    return info;
  };
  WriteBoth("[INI-DATEI]\nGlobal=" + Config().toUtf8() + "\n[Fenster]\nX=1\n",
            "[Datenbanken]\nKasse=/srv/k.fdb;SYSDBA\n");
  // The group may write here, so the expected result is 0664 without the others' bit, 0660.
  // Setting.Ini starts at 0644 and must end at 0600, losing its group's right as well.
  ASSERT_EQ(::chmod(QFile::encodeName(InstallationIni()).constData(), 0664), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(SettingIni()).constData(), 0644), 0);
  // Root may give the file to another user and group, as a colleague's file would be.
  const bool root = ::geteuid() == 0;
  // Without root the file is given to the user and group it can already have, so the chown
  // succeeds and the owner and group checks still hold, though they prove less.
  const uid_t owner = root ? 65534 : ::geteuid();
  const gid_t group = root ? 65534 : ::getegid();
  ASSERT_EQ(::chown(QFile::encodeName(InstallationIni()).constData(), owner, group), 0);
  ASSERT_TRUE(OpenIniFiles()) << dialogs_->texts.join(u'\n');

  int looks = 0;
  // The hook receives the path of the new file before any content is in it. Size 0 together with
  // mode 0660 shows that at no moment the password lies in a file with wider rights.
  qdl::globalIniFile()->SetBeforeWriteHook([&](const QString& newFile) {
    ++looks;
    seen = modeOf(newFile);
  });
  ASSERT_TRUE(qdl::globalIniWriteScrambled(QStringLiteral("Quarn"), QStringLiteral("DBPassword"),
                                           QStringLiteral("geheim")));
  // Checked before closing, as the installation INI is written by the call itself, and exactly
  // once.
  EXPECT_EQ(looks, 1);
  EXPECT_EQ(seen.st_mode & 0777, 0660u);
  EXPECT_EQ(seen.st_size, 0);
  const struct stat written = modeOf(InstallationIni());
  EXPECT_EQ(written.st_mode & 0777, 0660u);
  EXPECT_EQ(written.st_uid, owner);
  EXPECT_EQ(written.st_gid, group);

  looks = 0;
  // Must be set while the files are open, as localIniFile is null without an open file. The write
  // below only changes memory; the hook runs in CloseIniFiles, so the count is checked after it.
  qdl::localIniFile()->SetBeforeWriteHook([&](const QString& newFile) {
    ++looks;
    seen = modeOf(newFile);
  });
  ASSERT_TRUE(
      LocalIniWriteString(QStringLiteral("Fenster"), QStringLiteral("X"), QStringLiteral("2")));
  ASSERT_TRUE(CloseIniFiles());
  EXPECT_EQ(looks, 1);
  EXPECT_EQ(seen.st_mode & 0777, 0600u);
  EXPECT_EQ(modeOf(SettingIni()).st_mode & 0777, 0600u);
  EXPECT_TRUE(ReadFile(InstallationIni()).contains("DBPassword=#"));

  // A new file holding a password: the umask's group rights, none for the others.
  const mode_t previous = ::umask(002);
  // With umask 002 a new file would get 0664; the password takes the others' read bit, which
  // leaves 0660.
  qdl::IniFile fresh(dir_.filePath(QStringLiteral("neu.ini")), qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(fresh.Load());
  fresh.SetBeforeWriteHook([&](const QString& newFile) { seen = modeOf(newFile); });
  fresh.SetValue(QStringLiteral("Mail"), QStringLiteral("Kennwort"), QStringLiteral("geheim"));
  // The result is kept and asserted only after the umask is back: a failing ASSERT returns at once
  // and would leave 002 set for the rest of the process.
  const bool flushed = fresh.Flush();
  ::umask(previous);
  ASSERT_TRUE(flushed) << fresh.LastError().toStdString();
  EXPECT_EQ(seen.st_mode & 0777, 0660u);
  EXPECT_EQ(modeOf(fresh.FileName()).st_mode & 0777, 0660u);
  // Lists plain files only, so folders do not count. A temporary copy or a lock file left beside
  // neu.ini would show up here.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("neu.ini")})
      << "no copy left behind";
}

// A writer that may neither give the file its owner nor keep its group (not in that group) makes
// it its own: a password in it is then for the writer alone, or the writer's group would read it;
// a file without one keeps its mode. Root stands in for such a writer without its right to give
// files away, which the kernel then refuses it as it refuses any user outside the group.
TEST_F(IniFilesTest, AGroupTheWriterCannotKeepGetsNoRightToAPassword) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another group than the writer's needs root";
  const struct {
    const char* name;
    // Used as the key to write, not as its value, which is "geheim" in both rows. The key alone
    // decides: "Kennwort" makes the file secret and gives 0600, "Farbe" does not and leaves 0660.
    const char* value;
    mode_t mode;
  } cases[] = {
      {"Passwort", "Kennwort", 0600},
      {"kein Passwort", "Farbe", 0660},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir_.filePath(QString::fromUtf8(c.name) + QStringLiteral(".ini"));
    WriteFile(file, "[Mail]\nServer=mail\n");
    const QByteArray encoded = QFile::encodeName(file);
    ASSERT_EQ(::chown(encoded.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(encoded.constData(), 0660), 0);
    qdl::IniFile ini(file, qdl::IniFile::Mode::Deferred);
    ASSERT_TRUE(ini.Load()) << ini.LastError().toStdString();
    ini.SetValue(QStringLiteral("Mail"), QString::fromUtf8(c.value), QStringLiteral("geheim"));
    // Stays 0 if the hook is not called or stat fails, and 0 matches neither expected mode.
    mode_t seen = 0;
    ini.SetBeforeWriteHook([&](const QString& newFile) {
      struct stat info {};
      if (::stat(QFile::encodeName(newFile).constData(), &info) == 0) seen = info.st_mode & 0777;
    });
    bool flushed = false;
    {
      // The braces end this object right after the flush. The result is carried out in a variable,
      // so the checks below run with the usual rights again.
      testsupport::WithoutCapabilities ordinary{CAP_CHOWN};
      ASSERT_TRUE(ordinary.Holds());
      flushed = ini.Flush();
    }
    ASSERT_TRUE(flushed) << ini.LastError().toStdString();
    struct stat written {};
    ASSERT_EQ(::stat(encoded.constData(), &written), 0);
    // The new file belongs to the writer and no longer to group 65534. Keeping 0660 with a
    // password in it would open it to the writer's own group, which had no access before.
    EXPECT_EQ(written.st_uid, 0u);
    EXPECT_NE(written.st_gid, 65534u);
    EXPECT_EQ(written.st_mode & 0777, c.mode);
    EXPECT_EQ(seen, c.mode) << "the rights come before the password";
    EXPECT_TRUE(ReadFile(file).contains("geheim"));
  }
}

TEST_F(IniFilesTest, GlobalDotMeansTheFolderTheProgramStartedIn) {
  const QString start = dir_.filePath(QStringLiteral("start"));
  WriteFile(start + QStringLiteral("/Quendorlast.ini"), "[System]\nX=1\n");
  WriteFile(SettingIni(), "[INI-DATEI]\nGlobal=.\n");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(start));
  // Called a second time because the start folder is noted here, not in OpenIniFiles. The current
  // folder is changed back before opening, so a "." resolved only at opening would lead to the
  // wrong folder.
  qdl::initializeIniFiles();
  QDir::setCurrent(previous);
  ASSERT_TRUE(OpenIniFiles()) << dialogs_->texts.join(u'\n');
  EXPECT_EQ(GlobalIniFolder(), start + u'/');
  EXPECT_EQ(GlobalIniReadInteger(QStringLiteral("System"), QStringLiteral("X"), 0), 1);
}

TEST_F(IniFilesTest, MissingFilesAreReportedUnlessTheProgramIsEnding) {
  // The folder exists but is empty: Setting.Ini is found and names it, and only the installation
  // INI is missing.
  const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
  QDir().mkpath(elsewhere);
  WriteFile(SettingIni(), "[INI-DATEI]\nGlobal=" + elsewhere.toUtf8() + "\n");
  EXPECT_FALSE(OpenIniFiles());
  EXPECT_EQ(dialogs_->texts, QStringList({"Die Quendorlast.ini konnte nicht gefunden werden."}));
  // A failed opening leaves neither file open, not even Setting.Ini, which was there and readable.
  EXPECT_EQ(qdl::localIniFile(), nullptr);
  EXPECT_EQ(qdl::globalIniFile(), nullptr);

  dialogs_->texts.clear();
  // The same failure as above, now without a message. The flag is taken back below because
  // TearDown does not reset it.
  qdl::setIniApplicationTerminating(true);
  EXPECT_FALSE(OpenIniFiles());
  EXPECT_TRUE(dialogs_->texts.isEmpty());
  qdl::setIniApplicationTerminating(false);

  // The configuration folder remains, so this is no first start: the missing file is reported with
  // its path and not created.
  QFile::remove(SettingIni());
  EXPECT_FALSE(OpenIniFiles());
  EXPECT_EQ(
      dialogs_->texts,
      QStringList({"Die Setting.Ini konnte nicht gefunden werden: " + SettingIni() + " fehlt."}));
}

// Every case meets the settings as a first start does, in folders of its own: nothing of the
// user's, nothing another case left.
TEST_F(IniFilesTest, EachCaseStartsWithoutSettingsFilesInFoldersOfItsOwn) {
  // Drops the folder set in SetUp, so that the one used comes from the environment the case runs
  // in.
  qdl::setIniConfigFolder(QString());
  // Has to be set by whatever starts the case. Without it the test fails rather than skips, as
  // settings could then land in the user's own folders.
  const QString caseFolder = qEnvironmentVariable("QDL_TEST_CASE_DIR");
  ASSERT_FALSE(caseFolder.isEmpty());
  const QString folder = qdl::iniConfigFolder();
  EXPECT_TRUE(folder.startsWith(caseFolder + u'/')) << folder.toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(QDir::homePath().startsWith(caseFolder + u'/'));

  ASSERT_TRUE(OpenIniFiles()) << dialogs_->texts.join(u'\n');
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Setting.Ini")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Quendorlast.ini")));
  EXPECT_TRUE(dialogs_->texts.isEmpty());
}

TEST_F(IniFilesTest, WithoutHomeTheSettingsAreNotLookedForAtTheRootAndTheCauseIsNamed) {
  qdl::setIniConfigFolder(QString());
  const char* const variables[] = {"HOME", "XDG_CONFIG_HOME", "QUENDORLAST_CONFIG_DIR"};
  // Keeps unset apart from set but empty, so that each variable goes back to the state it had.
  std::vector<std::optional<QByteArray>> saved;
  for (const char* name : variables) {
    saved.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qunsetenv(name);
  }
  // Compared with the state afterwards, because such a folder may already exist on the machine.
  // Results are gathered in variables and checked only once the environment is restored.
  const bool rootConfigBefore = QFileInfo::exists(QStringLiteral("/.config/Quendorlast"));
  const bool opened = OpenIniFiles();
  const bool rootConfigAfter = QFileInfo::exists(QStringLiteral("/.config/Quendorlast"));
  for (std::size_t i = 0; i < saved.size(); ++i)
    if (saved[i]) qputenv(variables[i], *saved[i]);
  EXPECT_FALSE(opened);
  EXPECT_EQ(rootConfigAfter, rootConfigBefore);
  EXPECT_EQ(dialogs_->texts,
            QStringList({"Die Setting.Ini konnte nicht gefunden werden: die Umgebungsvariable "
                         "HOME ist nicht gesetzt, daher ist der Ordner der Einstellungen "
                         "unbekannt. Bitte setzen Sie HOME oder QUENDORLAST_CONFIG_DIR."}));
}

TEST_F(IniFilesTest, AnUnwritableSettingsFolderIsReportedOncePerFileAndRun) {
  WriteBoth("[System]\n", "[System]\n");
  testsupport::ReadOnlyFolder readOnly(Config());
  // Some accounts, root for example, can write in spite of the folder's mode; there the failure
  // under test would not occur.
  if (!readOnly.Holds()) GTEST_SKIP() << "the folder does not refuse new files here";
  // Nothing is written explicitly: opening, reading missing keys with a default and closing have
  // to bring up the message. Three rounds with three keys per file give many occasions, yet each
  // text may appear once.
  for (int opening = 0; opening < 3; ++opening) {
    ASSERT_TRUE(OpenIniFiles()) << dialogs_->texts.join(u'\n');
    for (const char* key : {"A", "B", "C"}) {
      LocalIniReadString(QStringLiteral("System"), key, QStringLiteral("x"));
      GlobalIniReadString(QStringLiteral("System"), key, QStringLiteral("y"));
    }
    CloseIniFiles();
  }
  ASSERT_FALSE(dialogs_->texts.isEmpty());
  // Removing duplicates keeps the first of each text in order, so both lists are equal only if no
  // message came twice.
  QStringList distinct = dialogs_->texts;
  distinct.removeDuplicates();
  EXPECT_EQ(dialogs_->texts, distinct);
  for (const QString& text : dialogs_->texts)
    EXPECT_TRUE(text.endsWith(QLatin1String(" konnte nicht geschrieben werden."))) << text;
}

TEST_F(IniFilesTest, InstallationIniNamesStayInsideTheFolder) {
  WriteBoth("", "[System]\nQuelle=Programm\n");
  WriteFile(Config() + QStringLiteral("/FIRMA ZWEI.INI"), "[System]\nQuelle=Firma\n");
  // Lies one level above the configuration folder, so "../Fremd.ini" names a file that exists.
  // Following it would read "Fremd"; the expected "Programm" shows the fallback to
  // Quendorlast.ini.
  WriteFile(dir_.filePath(QStringLiteral("Fremd.ini")), "[System]\nQuelle=Fremd\n");
  const struct {
    const char* name;
    const char* source;
  } cases[] = {
      {"Firma Zwei.ini", "Firma"},  // a file carried over in other case
      {"../Fremd.ini", "Programm"},
      {"Fehlt.ini", "Programm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qdl::setGlobalIniFileName(QString::fromUtf8(c.name));
    ASSERT_TRUE(OpenIniFiles());
    EXPECT_EQ(GlobalIniReadString(QStringLiteral("System"), QStringLiteral("Quelle"), QString()),
              QString::fromUtf8(c.source));
    EXPECT_TRUE(GetGlobalIniFileName().startsWith(Config() + u'/'));
    CloseIniFiles();
  }
}

TEST_F(IniFilesTest, UnreadableValuesAreResetWithAMessageNamingSectionAndKey) {
  WriteBoth("[Allgemein]\nZahl=abc\n", "[Allgemein]\nSchalter=yes\n");
  ASSERT_TRUE(OpenIniFiles());
  // "abc" is no number, so the default 3 is returned and also replaces the value in the file. In
  // the same way "yes" does not count as a switch value and becomes False.
  EXPECT_EQ(LocalIniReadInteger(QStringLiteral("Allgemein"), QStringLiteral("Zahl"), 3), 3);
  EXPECT_FALSE(GlobalIniReadBool(QStringLiteral("Allgemein"), QStringLiteral("Schalter"), false));
  ASSERT_EQ(dialogs_->texts.size(), 2);
  EXPECT_TRUE(dialogs_->texts[0].contains(QStringLiteral("[Allgemein]Zahl")));
  EXPECT_TRUE(dialogs_->texts[1].contains(QStringLiteral("[Allgemein]Schalter")));
  // The installation INI is written at once, Setting.Ini when the files are closed.
  EXPECT_TRUE(ReadFile(InstallationIni()).contains("Schalter=False"));
  EXPECT_TRUE(ReadFile(SettingIni()).contains("Zahl=abc"));
  ASSERT_TRUE(CloseIniFiles());
  EXPECT_TRUE(ReadFile(SettingIni()).contains("Zahl=3"));
}

TEST_F(IniFilesTest, OpeningAppliesLoggingAndFormatsOncePerRun) {
  // The port and the log file switch are absent here, so the values checked below, 3434 and true,
  // are defaults. LiveViewer=-1 must read as true.
  WriteBoth(
      "[CodeSite]\nEinstellungenSetzen=True\nAktiv=True\nLiveViewer=-1\n"
      "VerbindeÜberTPC=True\nNetzwerkProtokoll=udp\n",
      "[System]\nDatumsformatDeutschErzwingen=True\n");
  std::vector<qdl::CodeSiteSettings> applied;
  qdl::setCodeSiteSettingsHandler([&applied](const qdl::CodeSiteSettings& settings) {
    applied.push_back(settings);
    // This text comes back at the end of the log line, which shows that the line is built from the
    // handler's answer.
    return QStringLiteral("Ziele");
  });
  QStringList logged;
  qdl::setDebugLogSink([&logged](const QString&, const QString& text) { logged << text; });
  // A decimal point instead of the German comma, so the check further down proves that opening
  // changed the formats.
  qdl::FormatSettings english;
  english.DecimalSeparator = u'.';
  qdl::setFormatSettings(english);

  ASSERT_TRUE(OpenIniFiles());
  // The second opening in one run must neither call the handler nor log again: one entry in each
  // list.
  ASSERT_TRUE(OpenIniFiles());
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_TRUE(applied[0].Active);
  EXPECT_TRUE(applied[0].LiveViewer);
  EXPECT_TRUE(applied[0].LogFile);
  EXPECT_TRUE(applied[0].Network);
  EXPECT_TRUE(applied[0].NetworkUdp);
  EXPECT_EQ(applied[0].NetworkPort, 3434);
  EXPECT_TRUE(applied[0].LogFileName.endsWith(QStringLiteral("/Quendorlast.csl")));
  EXPECT_EQ(logged, QStringList({"CodeSite Einstellungen überschrieben: Ziele"}));
  EXPECT_EQ(qdl::formatSettings().DecimalSeparator, u',');
  EXPECT_EQ(qdl::formatSettings().ShortDateFormat, u"dd.MM.yyyy");

  // A new run reads them again.
  CloseIniFiles();
  // Closing and opening alone would not apply the settings again; this call begins the new run,
  // and the count goes from 1 to 2.
  qdl::initializeIniFiles();
  ASSERT_TRUE(OpenIniFiles());
  EXPECT_EQ(applied.size(), 2u);
}

TEST_F(IniFilesTest, LoggingSwitchesAreLeftAloneUnlessTheyAreToBeSet) {
  WriteBoth("", "");
  int calls = 0;
  qdl::setCodeSiteSettingsHandler([&calls](const qdl::CodeSiteSettings&) {
    ++calls;
    return QString();
  });
  ASSERT_TRUE(OpenIniFiles());
  ASSERT_TRUE(CloseIniFiles());
  EXPECT_EQ(calls, 0);
  const QByteArray setting = ReadFile(SettingIni());
  // The switch itself is stored with its default so that a user finds it in the file, while the
  // network address is not added as long as the switch is off.
  EXPECT_TRUE(setting.contains("[CodeSite]\nEinstellungenSetzen=False\n")) << setting.toStdString();
  EXPECT_FALSE(setting.contains("NetzwerkAdresse"));
}

TEST_F(IniFilesTest, TaskbarButtonPerWindowFollowsInstallationAndWorkstation) {
  // "Standard" follows the installation's value; any other local value in the table overrides it.
  // Local "true" in any case turns the buttons on even against "False", and "nein" turns them off
  // against "True".
  const struct {
    const char* installation;
    const char* local;
    bool expected;
  } cases[] = {
      {"False", "Standard", false}, {"True", "Standard", true}, {"False", "true", true},
      {"True", "nein", false},      {"True", "TRUE", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.installation) + "/" + c.local);
    WriteBoth(QByteArray("[System]\nProFensterEinTaskiconLokal=") + c.local + "\n",
              QByteArray("[System]\nProFensterEinTaskicon=") + c.installation + "\n");
    ASSERT_TRUE(OpenIniFiles());
    EXPECT_EQ(TaskbarButtonPerWindow(), c.expected);
    CloseIniFiles();
  }
}

TEST_F(IniFilesTest, TheScrambleKeyComesFromTheInstallationIniAndIsNeverWrittenThere) {
  WriteBoth("", "[System]\nScrambleSchluessel=anderer schluessel\n");
  ASSERT_TRUE(OpenIniFiles());
  EXPECT_EQ(qdl::scrambleKey(), u"anderer schluessel");
  CloseIniFiles();
  // The key is gone from the file, so the second opening must go back to the default key and not
  // keep the one loaded before.
  WriteFile(InstallationIni(), "[System]\nA=1\n");
  ASSERT_TRUE(OpenIniFiles());
  EXPECT_EQ(qdl::scrambleKey(), qdl::defaultScrambleKey());
  ASSERT_TRUE(CloseIniFiles());
  // Other missing settings are stored with their default, as EinstellungenSetzen=False is in
  // Setting.Ini. The key must be left out of that, or it would stand readable beside the values it
  // scrambles.
  EXPECT_FALSE(ReadFile(InstallationIni()).contains("Scramble"));
}

TEST_F(IniFilesTest, GridLayoutsAreRewrittenWithoutEmptyValues) {
  WriteBoth("[GridLayouts]\nTfmA.grid.Alt=x\n[Fensterpositionen]\nTfmA=1,2\n", "");
  ASSERT_TRUE(OpenIniFiles());
  LoadLayoutSettings();
  ASSERT_NE(GetGridLayoutList(), nullptr);
  EXPECT_EQ(*GetGridLayoutList(), QStringList({"TfmA.grid.Alt=x"}));
  // A reference to the live list, not a copy: the assignment changes what SaveLayoutSettings
  // stores. Saving has to come before closing, when Setting.Ini goes to disk.
  QStringList& layouts = *GetGridLayoutList();
  layouts = QStringList({"TfmA.grid.Neu=Spalten;Breiten", "TfmA.grid.Leer="});
  SaveLayoutSettings();
  ASSERT_TRUE(CloseIniFiles());
  const QByteArray setting = ReadFile(SettingIni());
  EXPECT_TRUE(setting.contains("TfmA.grid.Neu=Spalten;Breiten")) << setting.toStdString();
  // The section is replaced, not merged, so an entry no longer in the list disappears.
  // "TfmA.grid.Leer=" is dropped for its empty value, and the neighbouring section stays.
  EXPECT_FALSE(setting.contains("TfmA.grid.Alt"));
  EXPECT_FALSE(setting.contains("TfmA.grid.Leer"));
  EXPECT_TRUE(setting.contains("TfmA=1,2"));
}

TEST(IniComponentPath, PathIsTheWindowClassAndTheControlOrViewName) {
  // The chain is owner, window, unnamed panel, grid, view. Only the window carries the form class
  // property, so the search upwards must stop there and not run on to the owner. Deleting the
  // owner deletes the whole chain.
  QObject owner;  // a dialog's owner lies outside the dialog
  auto* window = new QObject(&owner);
  window->setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmAdresseSearch"));
  auto* panel = new QObject(window);
  auto* grid = new QObject(panel);
  grid->setObjectName(QStringLiteral("Grid"));
  auto* view = new QObject(grid);
  view->setObjectName(QStringLiteral("dxDBGrid"));
  QObject bare;
  bare.setObjectName(QStringLiteral("lone"));

  // A view's name takes the place of the grid's. The panel between does not appear in any path;
  // asked for itself, without a name, it gives just the class and the dot.
  EXPECT_EQ(GetComponentPath(grid, view), u"TfmAdresseSearch.dxDBGrid");
  EXPECT_EQ(GetComponentPath(grid), u"TfmAdresseSearch.Grid");
  EXPECT_EQ(GetComponentPath(panel), u"TfmAdresseSearch.");
  // With no form class property on the way up, the object's own class name is used.
  EXPECT_EQ(GetComponentPath(&bare), u"QObject.lone");
  EXPECT_EQ(GetComponentPath(nullptr), u"");
}

// --- Two seats writing the shared installation INI at once ---

// Runs only as a child of the test below: writes its own keys into both files.
TEST(IniSharedWriterChild, WritesItsKeys) {
  const QString folder = qEnvironmentVariable(kChildFolderVariable);
  const QString prefix = qEnvironmentVariable(kChildPrefixVariable);
  // In a normal run the variable is unset and the test skips itself. It has no fixture, so it sets
  // the application name and folder on its own.
  if (folder.isEmpty()) GTEST_SKIP() << "started by SeatsWritingAtOnceLoseNoKey";
  QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
  qdl::setIniConfigFolder(folder);
  qdl::initializeIniFiles();
  for (int i = 0; i < kKeysPerSeat; ++i) {
    // Opens and closes in every round, so that each write meets a file the other seat may have
    // replaced since. A seat that wrote back only its own old picture of the file would lose the
    // other's keys.
    ASSERT_TRUE(OpenIniFiles());
    ASSERT_TRUE(GlobalIniWriteString(QStringLiteral("Gemeinsam"), prefix + QString::number(i),
                                     QStringLiteral("Wert %1").arg(i)));
    ASSERT_TRUE(LocalIniWriteInteger(QStringLiteral("Platz"), prefix + QString::number(i), i));
    ASSERT_TRUE(CloseIniFiles());
  }
  qdl::finalizeIniFiles();
}

TEST_F(IniFilesTest, SeatsWritingAtOnceLoseNoKey) {
  WriteBoth("", "; geteilt\n[Gemeinsam]\nAlt=1\n");
  // QProcess needs an application object. It and its arguments are static because QCoreApplication
  // keeps using argc and argv for as long as it lives.
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  std::vector<std::unique_ptr<QProcess>> seats;
  for (const char* prefix : {"Erster", "Zweiter"}) {
    auto seat = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildFolderVariable), Config());
    environment.insert(QString::fromLatin1(kChildPrefixVariable), QString::fromLatin1(prefix));
    seat->setProcessEnvironment(environment);
    seat->setProcessChannelMode(QProcess::MergedChannels);
    // The filter limits the child to the writer test, so it does not start children in turn.
    seat->start(self, {QStringLiteral("--gtest_filter=IniSharedWriterChild.*")});
    seats.push_back(std::move(seat));
  }
  // Waiting begins only after both seats are started; waiting inside the first loop would let them
  // run one after the other. Each gets up to 60 seconds, and a child's failed ASSERT arrives here
  // as its exit code.
  for (auto& seat : seats) {
    ASSERT_TRUE(seat->waitForFinished(60000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
  }

  ASSERT_TRUE(OpenIniFiles());
  QStringList shared;
  GlobalIniReadSection(QStringLiteral("Gemeinsam"), shared);
  QStringList seat;
  LocalIniReadSection(QStringLiteral("Platz"), seat);
  for (const char* prefix : {"Erster", "Zweiter"}) {
    for (int i = 0; i < kKeysPerSeat; ++i) {
      const QString key = QString::fromLatin1(prefix) + QString::number(i);
      // Looks for every key of both seats, Erster0 to Erster39 and Zweiter0 to Zweiter39, with its
      // own value, so a lost key is named in the failure.
      EXPECT_EQ(qdl::iniListValue(shared, key), QStringLiteral("Wert %1").arg(i)) << key;
      EXPECT_EQ(qdl::iniListValue(seat, key), QString::number(i)) << key;
    }
  }
  // What stood in the file before the seats came, the old key and the opening comment, must have
  // survived all the rewrites too.
  EXPECT_EQ(qdl::iniListValue(shared, QStringLiteral("Alt")), u"1");
  EXPECT_TRUE(ReadFile(InstallationIni()).startsWith("; geteilt\n"));
}

}  // namespace test_ini_files

// Database selection: the [Datenbanken] list read from and written back to the settings files,
// the dialog, and connecting an entry on a real embedded database.

#include "base/uDataPaths.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFile.h"
#include "framework/config/uIniFiles.h"
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uServerType.h"
#include "shell/uOpenDatabase.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace test_open_database {

// QApplication keeps a reference to argc and the pointers in argv for as long as it lives, so all
// three are static. An instance that already exists is reused, since Qt allows one per process.
QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

struct ShownMessage {
  QString text;
  qdl::MsgDlgType type;
};

// Answers every message with OK at once, so no message box waits for a click, and keeps text and
// type in the order shown for Errors() to read.
class ScriptedDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType type, std::uint32_t) override {
    shown.push_back({text, type});
    return qdl::mrOk;
  }
  std::vector<ShownMessage> shown;
};

// An ASSERT leaves only this function, which is why it returns void; the calling test goes on.
// Empty content still creates the file, which SetUp relies on.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(content);
}

// A file that cannot be opened gives the same empty result as an empty one.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file from disk anew on each call, so a test sees what was really written back. The two
// marks in angle brackets keep an unreadable file apart from a missing key when a comparison
// fails.
QString IniValue(const QString& path, const QString& key) {
  qdl::IniFile ini(path, qdl::IniFile::Mode::Deferred);
  if (!ini.Load()) return QStringLiteral("<unreadable>");
  return ini.Value(QStringLiteral("Datenbanken"), key).value_or(QStringLiteral("<missing>"));
}

TfmOpenDatabase* VisibleChooser() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TfmOpenDatabase*>(widget); form && form->isVisible()) return form;
  return nullptr;
}

// Runs `step` on the chooser once its modal loop shows it.
void WhenChooserShows(std::function<void(TfmOpenDatabase*)> step) {
  // The step is captured by copy because the timer fires after this function has returned. If no
  // chooser is visible by then, the step is dropped silently, so a test that depends on it must
  // notice by a flag or by the result.
  QTimer::singleShot(0, [step] {
    if (TfmOpenDatabase* form = VisibleChooser()) step(form);
  });
}

// Each test gets its own temporary config and data folder, two settings files without any entries
// and a recorder for messages. Tests write their list into one of the files and then either load
// it into a TfmOpenDatabase or go through OpenDatabaseWithChooser().
class Chooser : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    // The Firebird client of this process runs on the test root before any entry is opened.
    static const bool clientStarted = [] {
      // Making and dropping one test database is enough; the static initialiser runs this once per
      // process, however many tests use the fixture.
      testsupport::TestDatabase database;
      return true;
    }();
    ASSERT_TRUE(clientStarted);
    // InstallationIni() spells its file after this name, so the two have to be changed together.
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    ASSERT_TRUE(dir_.isValid());
    config_ = dir_.filePath(QStringLiteral("config"));
    QDir().mkpath(config_);
    qdl::setIniConfigFolder(config_);
    qdl::setDataFolder(dir_.filePath(QStringLiteral("data")));
    qdl::initializeIniFiles();
    qdl::setMessageDialogService(dialogs_);
    // Both files exist from here on but hold no section. That is a different state from a missing
    // file, as the tests for the missing list and for the first run show.
    WriteSetting({});
    WriteInstallation({});
  }
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder({});
    qdl::setDataFolder({});
    // Current database and server type are global and are set by connecting, so they are put back
    // for the next test.
    qdl::clearCurrentDatabase();
    SetServerType(TServerType::stInterBase);
  }

  QString SettingIni() const { return config_ + QStringLiteral("/Setting.Ini"); }
  QString InstallationIni() const { return config_ + QStringLiteral("/Quendorlast.ini"); }

  // An empty list yields no header at all instead of an empty section; {"A=x"} becomes
  // "[Datenbanken]", then "A=x", each on its line.
  static QByteArray Section(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    return "[Datenbanken]\n" + lines.join(u'\n').toUtf8() + '\n';
  }
  void WriteSetting(const QStringList& lines) { WriteFile(SettingIni(), Section(lines)); }
  void WriteInstallation(const QStringList& lines) { WriteFile(InstallationIni(), Section(lines)); }

  // Messages of other types are left out, so a test that expects no errors may still have had
  // hints shown.
  QStringList Errors() const {
    QStringList texts;
    for (const ShownMessage& message : dialogs_->shown)
      if (message.type == qdl::MsgDlgType::mtError) texts << message.text;
    return texts;
  }

  QTemporaryDir dir_;
  QString config_;
  std::shared_ptr<ScriptedDialogs> dialogs_ = std::make_shared<ScriptedDialogs>();
};

// --- Parsing ---

struct LineCase {
  const char* label;
  QString line;
  QString name;
  // The suffix in lower case with its dot, ".ib" where the line has none.
  QString type;
  // The fields before the password. Their number depends on the type, and missing ones are
  // expected as empty strings.
  QStringList fields;
  QString password;
  // True where a password is present that is not yet scrambled; an empty password needs no
  // rewriting.
  bool rewritten;
};

// Each line is read three times: as written, from the list line made of it and from the form
// stored in the file. All three must give the same fields and password.
TEST(ChooserList, LinesAreTakenApartBySuffixFieldsAndPassword) {
  const QString scrambled = qdl::scrambleDatabasePassword(QStringLiteral("geheim"));
  // The type decides where the password begins. With ".ms" three fields come first, so
  // "host;db;user;pw;mit;semis" leaves "pw;mit;semis" as the password; with ".ib" it begins after
  // the second. In quoted fields a doubled quote stands for one, and a semicolon does not
  // separate.
  const std::vector<LineCase> cases = {
      {"no suffix is InterBase",
       "Haupt=/data/q.fdb;SYSDBA;geheim",
       "Haupt",
       ".ib",
       {"/data/q.fdb", "SYSDBA"},
       "geheim",
       true},
      {"suffix in any case", "Zentrale.ORA=orcl;;", "Zentrale", ".ora", {"orcl", ""}, "", false},
      {"SQL Server: ';' in the password",
       "Wien.ms=host;db;user;pw;mit;semis",
       "Wien",
       ".ms",
       {"host", "db", "user"},
       "pw;mit;semis",
       true},
      {"MySQL", "Test.My=host;db;root;x", "Test", ".my", {"host", "db", "root"}, "x", true},
      {"quoted fields",
       R"(Q="/a;b/q.fdb";"O""Brien";"""quoted"" ")",
       "Q",
       ".ib",
       {"/a;b/q.fdb", R"(O"Brien)"},
       R"("quoted" )",
       true},
      {"password blanks kept", "B=db;u;  pw  ", "B", ".ib", {"db", "u"}, "  pw  ", true},
      {"scrambled password", "S.ib=db;u;" + scrambled, "S", ".ib", {"db", "u"}, "geheim", false},
      {"plain password beginning with #",
       "H=db;u;#geheim",
       "H",
       ".ib",
       {"db", "u"},
       "#geheim",
       true},
      {"# and digits that no writer made", "D=db;u;#12", "D", ".ib", {"db", "u"}, "#12", true},
      {"# and digits in quotes are plain",
       R"(P=db;u;"#072105")",
       "P",
       ".ib",
       {"db", "u"},
       "#072105",
       true},
      {"separator line", "---=", "---", ".ib", {"", ""}, "", false},
      {"only the database", "Solo=/x.fdb", "Solo", ".ib", {"/x.fdb", ""}, "", false},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.label);
    const qdl::DatabaseEntry entry = qdl::parseDatabaseLine(c.line);
    EXPECT_EQ(entry.name, c.name);
    EXPECT_EQ(entry.typeSuffix, c.type);
    EXPECT_EQ(entry.fields, c.fields);
    EXPECT_EQ(entry.password, c.password);
    EXPECT_EQ(entry.passwordNeedsScrambling, c.rewritten);
    // The list line reads back to the same entry.
    const qdl::DatabaseEntry again = qdl::parseDatabaseLine(entry.ListLine());
    EXPECT_EQ(again.fields, c.fields);
    // section(u'=', 1) keeps everything behind the first '=', so a further one in the value would
    // survive. The split puts the password last, after the fields.
    EXPECT_EQ(qdl::splitDatabaseValue(c.type, entry.ListLine().section(u'=', 1)).last(),
              c.password);
    // The stored form reads back to the plain password, scrambled.
    const qdl::DatabaseEntry stored =
        qdl::parseDatabaseLine(entry.key + u'=' + entry.StoredValue());
    // The line was rebuilt with entry.key because the key carries the suffix. "Wien" without ".ms"
    // would be read as InterBase, with only "host" and "db" as fields and the rest as password.
    EXPECT_EQ(stored.fields, c.fields);
    EXPECT_EQ(stored.password, c.password);
    // Holds for the empty password too, so a stored list gives no reason to be written again.
    EXPECT_FALSE(stored.passwordNeedsScrambling);
  }
}

TEST(ChooserList, DuplicateKeysIgnoreCaseButSeparatorsMayRepeat) {
  struct Case {
    QStringList lines;
    // The key in the spelling of its first occurrence, empty if there is none: "A.ib" and "a.IB"
    // collide and are reported as "A.ib".
    QString duplicate;
  };
  const std::vector<Case> cases = {
      {{"A.ib=x", "b=y", "a.IB=z"}, "A.ib"},
      {{"A=x", "A.ib=y"}, ""},  // the key as written counts, suffix included
      {{"--=", "--=", "A=x"}, ""},
      {{"A=x", "B=y"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join(u' ').toStdString());
    EXPECT_EQ(qdl::findDuplicateDatabaseKey(c.lines), c.duplicate);
  }
}

// A Firebird entry's database and user go into lines the seats' advice tells an administrator
// to type: one holding a control character is refused, naming the entry.
TEST(ChooserList, EntriesWithoutADatabaseWithAPortOutOfRangeOrAControlCharacterAreNamed) {
  // The entry's name is "E" throughout, so the expected messages can be written out in full, and a
  // change of wording has to be made here as well.
  struct Case {
    const char* value;
    QString type;
    QString problem;  // empty: the entry may be opened
  };
  const QString none = QStringLiteral(
      "Der Datenbankeintrag \"E\" nennt keine Datenbank. Bitte in der Inidatei korrigieren.");
  // Takes the port as text because the message repeats it as written; the twenty-digit one would
  // not fit into a 64-bit integer.
  const auto port = [](const char* number) {
    return QStringLiteral(
               "Der Datenbankeintrag \"E\" nennt den Port %1; erlaubt sind 1 bis "
               "65535. Bitte in der Inidatei korrigieren.")
        .arg(QLatin1String(number));
  };
  const QString control = QStringLiteral(
      "Der Datenbankeintrag \"E\" nennt eine Datenbank oder einen Benutzer mit einem "
      "Steuerzeichen (etwa einem Zeilenumbruch oder ESC). Ein solcher Name lässt sich in keine "
      "Zeile sicher tippen, wie sie das Programm einem Administrator zeigt. Bitte in der "
      "Inidatei korrigieren.");
  // What counts as a port depends on the type: for ".ib" it stands between the slash and the colon
  // after the server, for ".ora" between the two colons. A service name such as gds_db, a drive
  // letter and the slash in "daten/q.fdb" must not be taken for one. In "host;;user;pw" the
  // database is the second field, so a filled host does not help.
  const Case cases[] = {
      {"", ".ib", none},
      {";SYSDBA;geheim", ".ib", none},
      {"  ;SYSDBA", ".ib", none},
      {"host;;user;pw", ".ms", none},
      {"srv/0:/data/q.fdb;u;p", ".ib", port("0")},
      {"srv/65536:/data/q.fdb", ".ib", port("65536")},
      {"srv/99999999999999999999:/q.fdb", ".ib", port("99999999999999999999")},
      {"[::1]/70000:/data/q.fdb", ".ib", port("70000")},
      {"orcl.host:70000:SID", ".ora", port("70000")},
      {"srv/65535:/data/q.fdb;u;p", ".ib", {}},
      {"srv/1:/data/q.fdb", ".ib", {}},
      {"srv/gds_db:/data/q.fdb", ".ib", {}},
      {R"(srv:C:\DB\Q.GDB;u;p)", ".ib", {}},
      {"daten/q.fdb", ".ib", {}},
      {"orcl.host:1521:SID", ".ora", {}},
      {"srv:/data/q\x1b[2J.fdb;u;p", ".ib", control},
      {"\"srv:/data/q.fdb\nx.fdb\";u;p", ".ib", control},  // in quotes the line break stays
      {"/data/q.fdb;KASSE\x1b[2J;p", ".ib", control},
      {"\"srv:/data/Büro Kasse/q.fdb\";\"O\"\"Brien's\";p", ".ib", {}},
      {"/data/q.fdb;KASSE\t;p", ".ib", {}},  // the advice names the user trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(qdl::databaseEntryProblem(QStringLiteral("E"), c.type, QString::fromUtf8(c.value)),
              c.problem);
  }
}

// --- The list through the settings files ---

TEST_F(Chooser, ListRoundTripsThroughIniWithPasswordsRewrittenScrambled) {
  // The lines cover a name without suffix, quoted fields, semicolons in user and password, blanks
  // around a password, a plain password with a leading '#' and an entry without password.
  const QStringList lines = {
      R"(Haupt=/data/q.fdb;SYSDBA;geheim)",
      R"(Quote.ib="/a;b/q.fdb";"O""Brien";pw;mit;semis)",
      R"(Raute=db;u;#nicht gescrambelt)",
      R"(Wien.ms=host;db;"user;1";" blank ")",
      R"(Leer.ora=orcl;;)",
  };
  // Runs parallel to lines by index; a new line needs its password at the same place.
  const QStringList passwords = {"geheim", "pw;mit;semis", "#nicht gescrambelt", " blank ", ""};
  for (const auto source :
       {qdl::DatabaseListSource::SettingIni, qdl::DatabaseListSource::InstallationIni}) {
    const bool local = source == qdl::DatabaseListSource::SettingIni;
    SCOPED_TRACE(local ? "Setting.Ini" : "installation INI");
    // Only one of the two files holds the list in each round, so the source reported and the file
    // rewritten are unambiguous.
    WriteSetting(local ? lines : QStringList());
    WriteInstallation(local ? QStringList() : lines);
    const QString written = local ? SettingIni() : InstallationIni();
    const QString other = local ? InstallationIni() : SettingIni();

    TfmOpenDatabase first;
    ASSERT_EQ(first.LoadDatabaseList(QStringLiteral("DEU")), lines.size());
    EXPECT_EQ(first.ListSource(), source);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString key = lines[i].section(u'=', 0, 0);
      const QString stored = IniValue(written, key);
      const qdl::DatabaseEntry entry = qdl::parseDatabaseLine(key + u'=' + stored);
      EXPECT_EQ(entry.password, passwords[i]) << stored.toStdString();
      // An entry without a password, here "orcl;;", has nothing to scramble and is exempt from
      // both checks.
      if (!passwords[i].isEmpty()) {
        // Looks only at the piece behind the last semicolon. For "pw;mit;semis" it can begin with
        // '#' only if the whole password was replaced, as its own semicolons would otherwise still
        // split it.
        EXPECT_TRUE(stored.section(u';', -1).startsWith(u'#')) << stored.toStdString();
        EXPECT_FALSE(entry.passwordNeedsScrambling) << stored.toStdString();
      }
      EXPECT_EQ(entry.fields, qdl::parseDatabaseLine(lines[i]).fields);
      // The list goes back to the file it came from and is not copied into the other.
      EXPECT_EQ(IniValue(other, key), QStringLiteral("<missing>")) << "the other file";
    }

    // Taken after the first load has rewritten the file; a second form must read the same list and
    // leave each byte as it is.
    const QByteArray rewritten = ReadFile(written);
    TfmOpenDatabase second;
    ASSERT_EQ(second.LoadDatabaseList(QStringLiteral("DEU")), lines.size());
    EXPECT_EQ(second.DatabaseList, first.DatabaseList);
    EXPECT_EQ(ReadFile(written), rewritten) << "nothing is rewritten a second time";
    EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
  }
}

// Two entries of one name in either file stop the start: the second would otherwise hide the
// first without a word.
TEST_F(Chooser, EqualNamesInTheFileStopTheStartWithTheDuplicateMessage) {
  // The equal names differ in case and have another entry between them, so neither an exact nor a
  // neighbouring comparison would find them. Loading yields 0, not the entries up to the
  // duplicate.
  const QStringList lines = {"Haupt=/data/a.fdb", "Neben=/data/n.fdb", "HAUPT=/data/b.fdb"};
  for (const bool local : {true, false}) {
    SCOPED_TRACE(local ? "Setting.Ini" : "installation INI");
    WriteSetting(local ? lines : QStringList());
    WriteInstallation(local ? QStringList() : lines);
    // The recorder lives through both rounds; without clearing, the second would see two messages.
    dialogs_->shown.clear();
    TfmOpenDatabase form;
    EXPECT_EQ(form.LoadDatabaseList(QStringLiteral("DEU")), 0);
    EXPECT_EQ(Errors(), QStringList{"Der Datenbankeintrag \"Haupt\" ist doppelt vergeben. Bitte "
                                    "in der Inidatei korrigieren."});
  }
}

// The heights follow 100 + 17 per row, with the rows held between 7 and 20: 3 entries count as 7
// and give 219, 10 give 270, and 30 count as 20 and give 440.
TEST_F(Chooser, DialogHeightFollowsTheRowsBetweenSevenAndTwenty) {
  for (const auto& [entries, height] :
       std::vector<std::pair<int, int>>{{3, 219}, {10, 270}, {30, 440}}) {
    SCOPED_TRACE(entries);
    QStringList lines;
    for (int i = 0; i < entries; ++i) lines << QStringLiteral("DB%1=/db%1.fdb").arg(i);
    WriteSetting(lines);
    TfmOpenDatabase form;
    EXPECT_EQ(form.LoadDatabaseList(QStringLiteral("DEU")), entries);
    EXPECT_EQ(form.height(), height);
    // The first row is already current after loading, so the dialog starts with a choice made.
    EXPECT_EQ(form.tlDatabasenames->currentItem(), form.tlDatabasenames->topLevelItem(0));
  }
  EXPECT_EQ(qdl::databaseDialogHeight(0), 219);
}

TEST_F(Chooser, NoSettingsFileStopsTheStartWithTheMissingListMessage) {
  // SetUp has created the file empty, so it has to be removed; with both files present but empty
  // the start would enter the default database instead.
  QFile::remove(SettingIni());
  std::unique_ptr<db::Connection> connection;
  EXPECT_FALSE(OpenDatabaseWithChooser(connection, QStringLiteral("DEU")));
  EXPECT_EQ(Errors(), QStringList{"Die Sektion [Datenbanken] fehlt in der Inidatei!"});
}

// --- Connecting ---

TEST_F(Chooser, OneEntryConnectsWithoutTheDialog) {
  testsupport::TestDatabase database;
  WriteInstallation({"Einzig=" + database.path() + ";SYSDBA;geheim"});
  bool dialogShown = false;
  // Rejecting the dialog keeps the test from hanging if it does appear; the flag then reports it.
  WhenChooserShows([&](TfmOpenDatabase* form) {
    dialogShown = true;
    form->reject();
  });
  std::unique_ptr<db::Connection> connection;
  ASSERT_TRUE(OpenDatabaseWithChooser(connection, QStringLiteral("DEU")))
      << Errors().join(u'\n').toStdString();
  // If no event loop ran while connecting, the timer is still pending. It is delivered here, while
  // dialogShown exists, and not in the middle of a later test.
  QCoreApplication::processEvents();
  EXPECT_FALSE(dialogShown);
  ASSERT_TRUE(connection && connection->isOpen());
  EXPECT_EQ(GetCurrentDatabase(), database.path());
  EXPECT_EQ(CurrentServerType, TServerType::stInterBase);
  const QString stored = IniValue(InstallationIni(), "Einzig");
  // The password is stored scrambled on this path too, though no dialog was shown.
  EXPECT_TRUE(stored.contains(QStringLiteral(";#"))) << stored.toStdString();
  EXPECT_EQ(qdl::parseDatabaseLine("Einzig=" + stored).password, QStringLiteral("geheim"));
}

TEST_F(Chooser, OneFailingEntryEndsTheStartNamingDatabaseAndUserNotThePassword) {
  // The path lies in the test's own folder, where nothing creates the file, so connecting must
  // fail.
  const QString missing = dir_.filePath(QStringLiteral("fehlt.fdb"));
  WriteSetting({"Weg=" + missing + ";SYSDBA;Geheim123"});
  std::unique_ptr<db::Connection> connection;
  EXPECT_FALSE(OpenDatabaseWithChooser(connection, QStringLiteral("DEU")));
  const QString errors = Errors().join(u'\n');
  // The message joins database and user with a semicolon as in the entry, but has to stop before
  // the password.
  EXPECT_TRUE(errors.contains(missing + QStringLiteral(";SYSDBA"))) << errors.toStdString();
  EXPECT_FALSE(errors.contains(QStringLiteral("Geheim123"))) << errors.toStdString();
}

TEST_F(Chooser, SeveralEntriesAreChosenInTheDialog) {
  testsupport::TestDatabase first;
  testsupport::TestDatabase second;
  WriteSetting({"Erste=" + first.path(), "-----=", "Zweite=" + second.path()});
  bool stayedOnSeparator = false;
  // The step runs inside the chooser's modal loop and has to end with an action that closes the
  // dialog, or the call below would not return.
  WhenChooserShows([&](TfmOpenDatabase* form) {
    EXPECT_EQ(form->tlDatabasenames->topLevelItemCount(), 3);
    form->tlDatabasenames->setCurrentItem(form->tlDatabasenames->topLevelItem(1));
    form->sbOpen->click();
    // Read right after the click: opening a separator must leave the dialog up, so that the choice
    // can go on with the third row.
    stayedOnSeparator = form->isVisible();
    form->tlDatabasenames->setCurrentItem(form->tlDatabasenames->topLevelItem(2));
    // Return in the list has to act like the open button. sendEvent() delivers at once, so the
    // event may live on the stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->tlDatabasenames, &enter);
  });
  std::unique_ptr<db::Connection> connection;
  ASSERT_TRUE(OpenDatabaseWithChooser(connection, QStringLiteral("DEU")))
      << Errors().join(u'\n').toStdString();
  EXPECT_TRUE(stayedOnSeparator);
  EXPECT_EQ(GetCurrentDatabase(), second.path());
  EXPECT_TRUE(connection && connection->isOpen());

  // The connection is still open from the first choice when the second one starts and is
  // cancelled.
  WhenChooserShows([](TfmOpenDatabase* form) { form->sbCancel->click(); });
  EXPECT_FALSE(OpenDatabaseWithChooser(connection, QStringLiteral("DEU")));
  EXPECT_FALSE(connection->isOpen()) << "the open database is closed before the choice";
}

// SetUp leaves both files without a list, which counts as the first run: the default entry goes
// into the installation INI with a bare file name, and the database is created under that name in
// the data folder.
TEST_F(Chooser, FirstRunEntersTheEmbeddedDefaultDatabase) {
  std::unique_ptr<db::Connection> connection;
  ASSERT_TRUE(OpenDatabaseWithChooser(connection, QStringLiteral("DEU")))
      << Errors().join(u'\n').toStdString();
  EXPECT_EQ(IniValue(InstallationIni(), qdl::defaultDatabaseEntryKey()),
            QStringLiteral("quendorlast.fdb"));
  EXPECT_TRUE(QFileInfo::exists(qdl::dataFolder() + QStringLiteral("/quendorlast.fdb")));
  EXPECT_TRUE(connection && connection->isOpen());
}

TEST_F(Chooser, AnEntryWithoutADatabaseIsNamedInsteadOfOpeningTheDataFolder) {
  WriteSetting({"Leer=;SYSDBA;geheim"});
  std::unique_ptr<db::Connection> connection;
  EXPECT_FALSE(OpenDatabaseWithChooser(connection, QStringLiteral("DEU")));
  EXPECT_EQ(Errors(), QStringList{"Der Datenbankeintrag \"Leer\" nennt keine Datenbank. Bitte in "
                                  "der Inidatei korrigieren."});
  // Either outcome will do: no connection object at all, or one that was never opened.
  EXPECT_FALSE(connection && connection->isOpen());
}

// Each case prepares a data folder, starts the program's choice of database and then checks three
// things: whether it opened, what error was shown and which files the folder holds afterwards.
TEST_F(Chooser, NoEmptyDatabaseIsMadeWhereARestoreBrokeOffOrTheNameLeadsNowhere) {
  struct Case {
    const char* name;
    QStringList before;  // files in the data folder, each holding "x"
    QString linkTarget;  // the database's name is a link to this missing file
    QString message;     // in the error shown; empty: the start makes and opens the database
    // The files expected in the data folder at the end, sorted by name; folders do not count.
    QStringList after;
    bool deep = false;  // the data folder lies deeper than Firebird names files
  };
  const Case cases[] = {
      {"first run", {}, {}, {}, {"quendorlast.fdb"}},
      {"old copy beside it",
       {"quendorlast.Old"},
       {},
       "abgebrochenen Wiederherstellung",
       {"quendorlast.Old"}},
      {"side file beside it",
       {"quendorlast.fdb.restoring"},
       {},
       "abgebrochenen Wiederherstellung",
       {"quendorlast.fdb.restoring"}},
      {"link to a file that is gone", {}, "weg.fdb", "verweist auf", {"quendorlast.fdb"}},
      // Firebird would name the file with more bytes than it holds: refused before it is made.
      {"data folder too deep", {}, {}, "Firebird verarbeitet aber höchstens 255 Bytes", {}, true},
  };
  // Gives each case a folder of its own, data1 to data5, so files of one case cannot influence the
  // next. The settings files are not reset: the entry written in the first case stays, and its
  // relative name is looked up in the folder then set.
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two levels of 120 characters keep each single name within what file systems usually take,
    // while the path grows too long: 242 characters with the slashes plus 16 for
    // "/quendorlast.fdb" make 258, even before the temporary folder is counted.
    const QString data =
        dir_.filePath(QStringLiteral("data%1").arg(++number)) +
        (c.deep ? u'/' + QString(120, u'a') + u'/' + QString(120, u'b') : QString());
    ASSERT_TRUE(QDir().mkpath(data));
    qdl::setDataFolder(data);
    for (const QString& file : c.before) WriteFile(data + u'/' + file, "x");
    if (!c.linkTarget.isEmpty()) {
      ASSERT_TRUE(
          QFile::link(data + u'/' + c.linkTarget, data + QStringLiteral("/quendorlast.fdb")));
    }
    dialogs_->shown.clear();

    std::unique_ptr<db::Connection> connection;
    const bool opened = OpenDatabaseWithChooser(connection, QStringLiteral("DEU"));
    // Opening and the error exclude each other: the start succeeds exactly where no message is
    // expected.
    EXPECT_EQ(opened, c.message.isEmpty()) << Errors().join(u'\n').toStdString();
    if (!c.message.isEmpty()) {
      ASSERT_EQ(Errors().size(), 1);
      EXPECT_TRUE(Errors().first().contains(c.message)) << Errors().first().toStdString();
    }
    if (connection) connection->close();
    // QDir::System is needed to list a link whose target is missing. In the link case the name
    // found is therefore the link itself, and no "weg.fdb" may have been made behind it.
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::System, QDir::Name), c.after);
    if (c.deep) {
      // The listing above leaves folders out, so a subfolder made before the refusal would go
      // unnoticed there.
      EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/firebird")));
    }
    // What is left of a broken restore may be the only copy of the data, so its content must be
    // untouched as well.
    for (const QString& file : c.before) EXPECT_EQ(ReadFile(data + u'/' + file), "x");
  }
}

// Sets up connections without opening them and checks what each type makes of empty fields, which
// current database is remembered and which installation INI belongs to the entry.
TEST_F(Chooser, EntriesSetUpTheirServerUserAndInstallationIni) {
  // Written in lower case on purpose: the entries for "Mandant.fdb" and "MANDANT.GDB" must find it
  // regardless of case.
  WriteFile(config_ + QStringLiteral("/mandant.ini"), {});
  ASSERT_TRUE(OpenIniFiles());  // the installation INI's folder
  CloseIniFiles();
  struct Case {
    const char* label;
    QString type;
    QString value;
    TServerType server;
    QString user;
    QString password;
    QString current;
    QString iniName;
  };
  // For InterBase the INI is named after the database file and only if such a file exists, so
  // "other.fdb" yields none; the other types take the user's name without needing a file. The
  // current database keeps the user as the entry has it: with an empty one it is "host;", although
  // the connection itself uses "sa". The order of the rows matters, as the last one expects the
  // value left by the one before.
  const std::vector<Case> cases = {
      {"InterBase on a server, file present", ".ib", "srv:/data/Mandant.fdb;;",
       TServerType::stInterBase, "sysdba", "plumtreex", "srv:/data/Mandant.fdb", "Mandant.Ini"},
      {"InterBase, Windows path", ".ib", R"(srv:C:\DB\MANDANT.GDB;u;p)", TServerType::stInterBase,
       "u", "p", R"(srv:C:\DB\MANDANT.GDB)", "MANDANT.Ini"},
      {"InterBase, no such INI", ".ib", "srv:/data/other.fdb;u;p", TServerType::stInterBase, "u",
       "p", "srv:/data/other.fdb", ""},
      {"Oracle, database only", ".ora", "orcl", TServerType::stOracle, "orcl", "qoj", "orcl;orcl",
       "orcl.Ini"},
      {"SQL Server, empty user", ".ms", "host;db;;pw", TServerType::stSqlServer, "sa", "pw",
       "host;", "sa.Ini"},
      {"SQL Server", ".ms", "host;db;bob;pw", TServerType::stSqlServer, "bob", "pw", "host;bob",
       "bob.Ini"},
      // Leaves the current database as the row before set it.
      {"MySQL, user and password left empty", ".my", "host;db;;", TServerType::stMySql, "root",
       "quibbles", "host;bob", "root.Ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<db::Connection> connection;
    // SetUpOnly fills the parameters without reaching a server, so the hosts named in the cases
    // need not exist.
    ASSERT_TRUE(
        ConnectDatabaseEntry(connection, c.type, c.value, "qoj", qdl::ConnectMode::SetUpOnly));
    EXPECT_EQ(CurrentServerType, c.server);
    EXPECT_EQ(connection->params().user, c.user);
    EXPECT_EQ(connection->params().password, c.password);
    EXPECT_EQ(GetCurrentDatabase(), c.current);
    const QStringList fields = qdl::splitDatabaseValue(c.type, c.value);
    EXPECT_EQ(qdl::installationIniNameFor(c.type, fields, connection->params()), c.iniName);
  }
  std::unique_ptr<db::Connection> connection;
  // An empty value names no database, so opening has to fail.
  EXPECT_FALSE(ConnectDatabaseEntry(connection, ".ib", "", "qoj", qdl::ConnectMode::Open));
}

}  // namespace test_open_database

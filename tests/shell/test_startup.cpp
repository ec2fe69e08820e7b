// The start-up and shut-down: the program block with fake steps, the accounting link, the export
// columns, the operator's language and the data languages, and the place of the main window.

#include "base/uScramble.h"
#include "framework/config/uIniFile.h"
#include "platform/sql/SqlError.h"
#include "tests/shell/StartupTestSupport.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

using startuptest::Outcome;
using startuptest::StartupTest;
using testing::ElementsAre;
using testing::HasSubstr;

namespace test_startup {

const QStringList kAllSteps = {QStringLiteral("OpenDatabase"),    QStringLiteral("Login"),
                               QStringLiteral("ReadSettings"),    QStringLiteral("LoadLanguages"),
                               QStringLiteral("UpdateStructure"), QStringLiteral("CheckCompany"),
                               QStringLiteral("OpenQuarn")};

// Top-level windows as they are shown and hidden: "show fmSplash", "hide fmSplash", ...
class WindowEvents : public QObject {
 public:
  WindowEvents() { qApp->installEventFilter(this); }
  ~WindowEvents() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
        watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      const auto* widget = static_cast<QWidget*>(watched);
      events << (event->type() == QEvent::Show ? QStringLiteral("show ")
                                               : QStringLiteral("hide ")) +
                    widget->objectName();
      if (event->type() == QEvent::Show && widget->objectName() == QLatin1String("fmMain"))
        mainCaption = widget->windowTitle();
    }
    return false;
  }
  QStringList events;
  QString mainCaption;
};

bool AnyVisibleWindow() {
  for (const QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible()) return true;
  return false;
}

QString ScrambledQuarnPassword(const QString& plain) { return qdl::scrambleQuarnPassword(plain); }

QString IniValue(const QString& file, const QString& section, const QString& key) {
  qdl::IniFile ini(file, qdl::IniFile::Mode::Deferred);
  if (!ini.Load()) return QStringLiteral("<unreadable>");
  return ini.Value(section, key).value_or(QString());
}


// Each gated step that fails or raises ends the start: the later gated steps are skipped, the
// accounting link and the export columns are still set up, no main window shows, the splash is
// gone and the exit code says so. What a step raises is shown.
TEST_F(StartupTest, GatedStepFailingOrRaisingEndsWithoutMainWindow) {
  const QStringList gated = {QStringLiteral("OpenDatabase"), QStringLiteral("Login"),
                             QStringLiteral("ReadSettings"), QStringLiteral("UpdateStructure"),
                             QStringLiteral("CheckCompany")};
  for (const QString& failing : gated) {
    for (const Outcome outcome : {Outcome::Fails, Outcome::Raises}) {
      SCOPED_TRACE(
          (failing + u' ' + QString::fromLatin1(startuptest::OutcomeName(outcome))).toStdString());
      script_ = {};
      dialogs_->texts.clear();
      AdresseExportMapping = {};
      KundeExportMapping = {};
      ExportLoaderClass = nullptr;
      // In the settings file for a start that reads it, in force for one that fails before.
      IniDaten.BHQuarn.ServerData = QStringLiteral("QDB;QUSER;") + ScrambledQuarnPassword("pw");
      WriteFile(QStringLiteral("Quendorlast.ini"),
                "[BHQuarn]\nServerData=" + IniDaten.BHQuarn.ServerData.toUtf8() + "\n");
      script_.open = failing == QLatin1String("OpenDatabase") ? outcome : Outcome::Succeeds;
      script_.login = failing == QLatin1String("Login") ? outcome : Outcome::Succeeds;
      script_.settings = failing == QLatin1String("ReadSettings") ? outcome : Outcome::Succeeds;
      script_.structure = failing == QLatin1String("UpdateStructure") ? outcome : Outcome::Succeeds;
      script_.company = failing == QLatin1String("CheckCompany") ? outcome : Outcome::Succeeds;

      WindowEvents windows;
      qdl::ProgramStart start;
      start.afterShown = qdl::AfterShown::Quit;
      start.prepareDataModule = [this](TdmDaten& dataModule) { Prepare(dataModule); };
      const int exitCode = qdl::runProgram(start);

      EXPECT_NE(exitCode, 0);
      QStringList expected = kAllSteps.mid(0, kAllSteps.indexOf(failing) + 1);
      expected.removeAll(QStringLiteral("LoadLanguages"));
      if (failing == QLatin1String("UpdateStructure") || failing == QLatin1String("CheckCompany"))
        expected.insert(3, QStringLiteral("LoadLanguages"));
      expected << QStringLiteral("OpenQuarn");
      EXPECT_EQ(script_.calls, expected);
      EXPECT_EQ(windows.events, QStringList({"show fmSplash", "hide fmSplash"}));
      EXPECT_FALSE(AnyVisibleWindow());
      EXPECT_TRUE(fmSplash.isNull());
      EXPECT_EQ(dmDaten, nullptr);
      EXPECT_EQ(AdresseExportMapping.Item(0), "ADRESSE.ID AID");
      EXPECT_EQ(KundeExportMapping.Item(28), "ADRESSE.ID AID");
      EXPECT_TRUE(static_cast<bool>(ExportLoaderClass));
      if (outcome == Outcome::Raises)
        EXPECT_EQ(dialogs_->texts, QStringList{failing + " raised"});
      else
        EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'|').toStdString();
    }
  }
}

// A start whose steps all succeed shows the main window with the program's caption after the
// splash has gone (no splash at all when its picture is hidden); at the end the shut-down writes
// the main window's place, frees the translation and the data module, and saves the layouts.
TEST_F(StartupTest, SuccessfulStartShowsMainWindowAndShutdownStoresItsPlace) {
  for (const bool pictureVisible : {true, false}) {
    SCOPED_TRACE(pictureVisible ? "splash picture visible" : "splash picture hidden");
    script_ = {};
    WriteFile(QStringLiteral("Setting.Ini"), {});
    qdl::setSplashPictureVisible(pictureVisible);
    WindowEvents windows;
    qdl::ProgramStart start;
    start.afterShown = qdl::AfterShown::Quit;
    start.prepareDataModule = [this](TdmDaten& dataModule) { Prepare(dataModule); };
    const int exitCode = qdl::runProgram(start);

    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(script_.calls, kAllSteps.mid(0, kAllSteps.size() - 1)) << "no Quarn configured";
    const QStringList expected = pictureVisible
                                     ? QStringList{"show fmSplash", "hide fmSplash", "show fmMain"}
                                     : QStringList{"show fmMain"};
    EXPECT_EQ(windows.events.mid(0, expected.size()), expected);
    EXPECT_EQ(windows.mainCaption, "Quendorlast");
    EXPECT_FALSE(AnyVisibleWindow());
    EXPECT_EQ(dmDaten, nullptr);
    EXPECT_EQ(Translator, nullptr);
    EXPECT_EQ(BaseConfig.OperatorName, "TESTER");
    EXPECT_TRUE(BaseConfig.Supervisor);
    EXPECT_EQ(BaseConfig.NewIDSource, "G_COMMON_ID");
    EXPECT_EQ(BaseConfig.NewIDMode, TNewIDMode::niGenerator);

    const QStringList place =
        IniValue(QDir(config_.path()).absoluteFilePath("Setting.Ini"),
                 QStringLiteral("Fensterpositionen"), QStringLiteral("fmMain"))
            .split(u',');
    ASSERT_EQ(place.size(), 4) << place.join(u',').toStdString();
    EXPECT_GT(place[2].toInt(), 0);
    EXPECT_GT(place[3].toInt(), 0);
  }
}

// ServerData of the accounting link: empty tries nothing; a plain password connects with it and
// is kept scrambled from then on, so the next start connects with the same password; a "#"
// password connects with what it unscrambles to and leaves the file alone.
TEST_F(StartupTest, QuarnServerDataEmptyPlainAndScrambled) {
  const QString scrambled = QStringLiteral("QDB;QUSER;") + ScrambledQuarnPassword("geheim");
  struct Case {
    const char* name;
    QString serverData;
    QString password;  // empty: no connection tried
    QString storedAfter;
  };
  const Case cases[] = {
      {"empty", QString(), QString(), QString()},
      {"plain", QStringLiteral("QDB;QUSER;geheim"), QStringLiteral("geheim"), scrambled},
      {"plain with separator", QStringLiteral("QDB;QUSER;\"ge;heim\""), QStringLiteral("ge;heim"),
       QStringLiteral("QDB;QUSER;") + ScrambledQuarnPassword("ge;heim")},
      {"scrambled", scrambled, QStringLiteral("geheim"), scrambled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = {};
    dialogs_->texts.clear();
    WriteFile(QStringLiteral("Quendorlast.ini"),
              c.serverData.isEmpty() ? QByteArray()
                                     : "[BHQuarn]\nServerData=" + c.serverData.toUtf8() + "\n");
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run == 0 ? "first start" : "next start");
      script_.quarnParams.clear();
      TdmDaten dataModule;
      Prepare(dataModule);
      EXPECT_TRUE(dataModule.DataModuleCreate());
      EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'|').toStdString();
      if (c.password.isEmpty()) {
        EXPECT_FALSE(script_.calls.contains(QStringLiteral("OpenQuarn")));
        EXPECT_FALSE(dataModule.QuarnConnected);
        EXPECT_EQ(dataModule.QuarnLink().SQLConnectionQuarn, nullptr);
        continue;
      }
      ASSERT_EQ(script_.quarnParams.size(), 1u);
      EXPECT_EQ(script_.quarnParams[0].kind, db::ServerKind::Oracle);
      EXPECT_EQ(script_.quarnParams[0].database, "QDB");
      EXPECT_EQ(script_.quarnParams[0].user, "QUSER");
      EXPECT_EQ(script_.quarnParams[0].password, c.password);
      EXPECT_TRUE(dataModule.QuarnConnected);
      EXPECT_TRUE(dataModule.QuarnLink().QuarnConnected);
      EXPECT_EQ(IniValue(QDir(config_.path()).absoluteFilePath("Quendorlast.ini"),
                         QStringLiteral("BHQuarn"), QStringLiteral("ServerData")),
                c.storedAfter);
    }
  }
}

// An accounting database that cannot be opened is reported in German with its likely cause and
// that the program works on; the start goes on without the link and the export columns are set
// all the same. The password never shows.
TEST_F(StartupTest, FailedQuarnOpenIsShownAndStartGoesOn) {
  WriteFile(QStringLiteral("Quendorlast.ini"),
            "[BHQuarn]\nServerData=nowhere;nobody;" + ScrambledQuarnPassword("geheim").toUtf8() +
                "\n");
  const QString opening =
      QStringLiteral("Die Verbindung zur Buchhaltung Quarn konnte nicht geöffnet werden.\n\n");
  const QString goingOn = QStringLiteral(
      "\n\nDas Programm arbeitet ohne Quarn weiter. Bis zum nächsten Start lassen sich Adressen "
      "nicht mit Quarn-Kunden verbinden, und Mitgliedsbeiträge lassen sich nicht verbuchen.\n\n"
      "Meldung: ");
  struct Case {
    const char* title;
    std::function<void()> fail;
    QString cause;
    QString message;
  } cases[] = {
      {"server not reached",
       [] { throw std::runtime_error("ORA-12154: TNS:could not resolve the connect identifier"); },
       QStringLiteral("Der Server wurde nicht erreicht. Prüfen Sie die Serverangabe im Eintrag "
                      "ServerData des Abschnitts [BHQuarn] der Installations-INI und das "
                      "Netzwerk."),
       QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier")},
      {"database not found",
       [] {
         throw db::SqlError(QStringLiteral("ORA-12514: TNS:listener does not currently know of "
                                           "service requested in connect descriptor"),
                            db::ErrorKind::Other, {12514});
       },
       QStringLiteral("Die Datenbank, die der Eintrag ServerData des Abschnitts [BHQuarn] der "
                      "Installations-INI nennt, wurde auf dem Server nicht gefunden. Prüfen Sie "
                      "dort den Namen der Datenbank."),
       QStringLiteral("ORA-12514: TNS:listener does not currently know of service requested in "
                      "connect descriptor")},
      {"login refused",
       [] {
         throw db::SqlError(QStringLiteral("invalid username/password geheim; logon denied"),
                            db::ErrorKind::Other, {1017});
       },
       QStringLiteral("Der Server hat die Anmeldung abgelehnt. Prüfen Sie Benutzer und Passwort "
                      "im Eintrag ServerData des Abschnitts [BHQuarn] der Installations-INI."),
       QStringLiteral("invalid username/password ***; logon denied")},
      {"something else", [] { throw std::runtime_error("ORA-00600: internal error"); }, QString(),
       QStringLiteral("ORA-00600: internal error")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    dialogs_->texts.clear();
    AdresseExportMapping = {};
    KundeExportMapping = {};
    TdmDaten dataModule;
    Prepare(dataModule);
    dataModule.OpenQuarn = [&c](const db::ConnectionParams&) -> std::unique_ptr<db::Connection> {
      c.fail();
      return nullptr;
    };
    EXPECT_TRUE(dataModule.DataModuleCreate());
    EXPECT_FALSE(dataModule.QuarnConnected);
    EXPECT_EQ(dialogs_->texts,
              QStringList{opening.left(opening.size() - (c.cause.isEmpty() ? 2 : 0)) + c.cause +
                          goingOn + c.message});
    EXPECT_EQ(AdresseExportMapping.Item(29).left(7), "ADRESSE");
    EXPECT_EQ(KundeExportMapping.Item(0), "ADRESSE.ID KID");
  }

  // The program's own opener, on a machine without the Oracle driver, says that.
  dialogs_->texts.clear();
  AdresseExportMapping = {};
  TdmDaten dataModule;
  const auto programOpener = dataModule.OpenQuarn;
  Prepare(dataModule);
  dataModule.OpenQuarn = programOpener;
  EXPECT_TRUE(dataModule.DataModuleCreate());
  EXPECT_FALSE(dataModule.QuarnConnected);
  ASSERT_EQ(dialogs_->texts.size(), 1);
  EXPECT_TRUE(dialogs_->texts[0].startsWith(
      opening + QStringLiteral("Auf diesem Rechner fehlt der Oracle-Treiber für Qt (QOCI).")))
      << dialogs_->texts[0].toStdString();
  EXPECT_TRUE(dialogs_->texts[0].endsWith(
      QStringLiteral("Meldung: Der Qt-Treiber \"QOCI\" für die Datenbank ist auf diesem Rechner nicht installiert.")));
  EXPECT_EQ(AdresseExportMapping.Item(0), "ADRESSE.ID AID");
}

// Both export mappings by position: the listed expressions, the settings' codes as SQL literals,
// the address block copied into the customer mapping, the rest empty.
TEST_F(StartupTest, ExportColumnsByPosition) {
  IniDaten.BHQuarn.WaehrungKode_Quarn = QStringLiteral("EUR");
  IniDaten.BHQuarn.KundenkontoKode_Quarn = QStringLiteral("O'K");
  AdresseExportMapping.Item(1) = QStringLiteral("left over");
  KundeExportMapping.Item(68) = QStringLiteral("left over");
  TdmDaten dataModule;
  dataModule.InitExportColumns();

  const QString from = QStringLiteral(
      "ADRESSE INNER JOIN LAND ON (ADRESSE.LAND_ID = LAND.ID)  inner join Waehrung on "
      "Adresse.Waehrung_id = Waehrung.ID  inner join Sprache on Adresse.sprache_id = Sprache.id");
  struct Position {
    int position;
    QString address;
  };
  const Position address[] = {
      {0, "ADRESSE.ID AID"},
      {1, ""},
      {2, "ADRESSE.VKey ASuchbegriff"},
      {10, "LAND.VKEY LAND"},
      {11, "'IT' as ISOKZ"},
      {15, "ADRESSE.Telefon2 as Tel_mobil"},
      {19, "'EUR' Waehrung"},
      {20, "Sprache.Vkey Sprache"},
      {21, ""},
      {27, ""},
      {28, "ADRESSE.INAKTIV AINAKTIV"},
      {29, from},
  };
  for (const Position& p : address) {
    SCOPED_TRACE(p.position);
    EXPECT_EQ(AdresseExportMapping.Item(p.position), p.address);
    if (p.position < 29) {
      EXPECT_EQ(KundeExportMapping.Item(28 + p.position), p.address);
    }
  }
  const Position customer[] = {
      {0, "ADRESSE.ID KID"},
      {1, ""},
      {2, "Adresse.KUNNUMMER_QUARN KNummer"},
      {5, "'1111' Kontonummer"},
      {11, "-1 AnzahlRgKopien"},
      {15, "-1 Mwstberechnung"},
      {26, "'O''K' KForderungskonto"},
      {27, ""},
      {57, ""},
      {63, "ADRESSE.Inaktiv"},
      {64, "-1 Is_Splitpayment"},
      {68, ""},
      {69, u' ' + QString(from).replace(0, 7, QStringLiteral("Adresse")) + u' '},
  };
  for (const Position& p : customer) {
    SCOPED_TRACE(p.position);
    EXPECT_EQ(KundeExportMapping.Item(p.position), p.address);
  }
}

// The operator's language is the one the dictionaries were loaded for: one without usable
// dictionaries becomes "STD", and the component texts follow the language in force.
TEST_F(StartupTest, OperatorLanguageWithoutDictionariesBecomesStd) {
  // Where the Italian dictionary should be, a folder: it cannot be read.
  ASSERT_TRUE(QDir(data_.path()).mkpath(QStringLiteral("blocked/Quendorlast.ITA")));
  struct Case {
    const char* language;
    bool dictionariesBlocked;
    const char* inForce;
    qdl::ComponentTextSet texts;
  };
  const Case cases[] = {
      {"ITA", true, "STD", qdl::ComponentTextSet::German},
      {"XYZ", false, "STD", qdl::ComponentTextSet::German},
      {"", false, "STD", qdl::ComponentTextSet::German},
      {"ITA", false, "ITA", qdl::ComponentTextSet::Italian},
      {"DEU", false, "DEU", qdl::ComponentTextSet::German},
      {"ENG", false, "ENG", qdl::ComponentTextSet::English},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.dictionariesBlocked ? " blocked" : ""));
    qdl::resetComponentTexts();
    qdl::setDataFolder(c.dictionariesBlocked ? data_.filePath(QStringLiteral("blocked"))
                                             : data_.path());
    script_ = {};
    script_.operatorLanguage = QString::fromLatin1(c.language);
    TdmDaten dataModule;
    Prepare(dataModule);
    EXPECT_TRUE(dataModule.DataModuleCreate());
    EXPECT_EQ(dataModule.Rechte->Language, c.inForce);
    ASSERT_NE(Translator, nullptr);
    EXPECT_EQ(Translator->Language(), c.inForce);
    EXPECT_EQ(qdl::currentComponentTexts(), c.texts);
  }
}

// Data language 1 is on whatever table Sprache holds; rows switch on their numbers and name them,
// two rows of one number with both keys.
TEST_F(StartupTest, DataLanguagesFromTableSprache) {
  struct Case {
    const char* name;
    QStringList rows;  // "VKEY:number"
    std::array<bool, 5> active;
    std::array<QString, 5> names;
  };
  const Case cases[] = {
      {"no rows", {}, {true, false, false, false, false}, {}},
      {"number 3 twice and 6",
       {"DE:3", "IT:3", "XX:6"},
       {true, false, true, false, false},
       {QString(), QString(), "DE,IT", QString(), QString()}},
      {"number 1", {"DE:1"}, {true, false, false, false, false}, {"DE", {}, {}, {}, {}}},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    database_.execute(QStringLiteral("delete from SPRACHE"));
    for (const QString& row : c.rows)
      database_.execute(QStringLiteral("insert into SPRACHE (ID, RVS, VKEY, SPRACHENUMMER) "
                                       "values (%1, 1, '%2', %3)")
                            .arg(++id)
                            .arg(row.section(u':', 0, 0), row.section(u':', 1, 1)));
    BaseConfig.LanguageActive = {true, true, true, true, true};
    BaseConfig.LanguageNames = {"old", "old", "old", "old", "old"};
    TdmDaten dataModule;
    Prepare(dataModule);
    EXPECT_TRUE(dataModule.DataModuleCreate());
    EXPECT_EQ(BaseConfig.LanguageActive, c.active);
    EXPECT_EQ(BaseConfig.LanguageNames, c.names);
  }
}

// A database without any table (the chooser has just made it) gets its structure before the
// login, which reads the operator table; a database with its structure is updated after it.
TEST_F(StartupTest, NewDatabaseGetsItsStructureBeforeTheLogin) {
  testsupport::TestDatabase blank;
  struct Case {
    const char* name;
    db::ConnectionParams params;
    QStringList calls;
  };
  const Case cases[] = {
      {"blank",
       blank.params(),
       {"OpenDatabase", "UpdateStructure", "Login", "ReadSettings", "LoadLanguages",
        "UpdateStructure", "CheckCompany"}},
      {"structured",
       database_.params(),
       {"OpenDatabase", "Login", "ReadSettings", "LoadLanguages", "UpdateStructure",
        "CheckCompany"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_ = {};
    TdmDaten dataModule;
    Prepare(dataModule);
    dataModule.CommandLineDatabase = c.params;
    EXPECT_TRUE(dataModule.DataModuleCreate());
    EXPECT_EQ(script_.calls, c.calls);
    // The rights object and the records work on the connection that was opened.
    EXPECT_EQ(dataModule.Rechte->Connection, dataModule.SQLConnection.get());
    EXPECT_EQ(BaseConfig.Connection, dataModule.SQLConnection.get());
  }
}

// The splash shows only with its picture, and is freed when hidden.
TEST_F(StartupTest, SplashShownOnlyWithItsPicture) {
  for (const bool pictureVisible : {true, false}) {
    SCOPED_TRACE(pictureVisible ? "picture visible" : "picture hidden");
    qdl::setSplashPictureVisible(pictureVisible);
    ShowSplash();
    const QPointer<TfmSplash> splash = fmSplash;
    const QWidget* window = splash.data();
    EXPECT_EQ(window != nullptr && !window->isHidden(), pictureVisible);
    EXPECT_EQ(splash ? splash->Label1->text() : QString(), "Lade Programm ...");
    HideSplash();
    EXPECT_TRUE(fmSplash.isNull());
    EXPECT_TRUE(splash.isNull()) << "freed";
  }
}

// Firebird's monitoring tables hold a database's file name in 255 bytes, and the engine follows a
// link to the file's own name: a database whose file lies deeper is refused as it opens, in German,
// before the login or the structure update looks at it, whether named directly or through a short
// link. A name within the limit opens as before.
TEST_F(StartupTest, ADatabaseFileNamedInMoreBytesThanFirebirdHoldsIsRefusedAtTheStart) {
  const QString deepFolder = QDir(data_.path()).filePath(QString(120, u'a') + u'/' +
                                                         QString(120, u'b'));
  ASSERT_TRUE(QDir().mkpath(deepFolder));
  const QString deep = deepFolder + QStringLiteral("/daten.fdb");
  ASSERT_TRUE(QFile::copy(database_.path(), deep));
  const qsizetype bytes = QFile::encodeName(deep).size();
  ASSERT_GT(bytes, 255);
  const QString link = QDir(data_.path()).filePath(QStringLiteral("kurz.fdb"));
  ASSERT_TRUE(QFile::link(deep, link));
  for (const QString& name : {deep, link}) {
    SCOPED_TRACE(name.toStdString());
    script_ = {};
    dialogs_->texts.clear();
    TdmDaten dataModule;
    Prepare(dataModule);
    dataModule.CommandLineDatabase = database_.params();
    dataModule.CommandLineDatabase->database = name;
    EXPECT_FALSE(dataModule.DataModuleCreate());
    EXPECT_EQ(script_.calls, QStringList{"OpenDatabase"});
    ASSERT_EQ(dialogs_->texts.size(), 1);
    EXPECT_THAT(dialogs_->texts[0].toStdString(),
                HasSubstr(QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden: Ihre "
                                         "Datei liegt unter einem Pfad von %2 Bytes, Firebird "
                                         "verarbeitet aber höchstens 255 Bytes.")
                              .arg(name)
                              .arg(bytes)
                              .toStdString()));
  }
}

// A server that takes the link and then says nothing keeps the start no longer than the bound of
// an attach (15 s unless the entry sets one), not the client's own three minutes; so does each
// reconnect, which opens the same connection again. The start says so in German, the server's
// words below.
TEST_F(StartupTest, AServerThatStaysSilentEndsTheStartAtTheAttachsBound) {
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  db::ConnectionParams params = server->params();
  testsupport::SilentProxy proxy(params.database);
  proxy.silence();
  params.database = proxy.database();
  params.connectTimeoutSeconds = 2;
  script_ = {};
  dialogs_->texts.clear();
  TdmDaten dataModule;
  Prepare(dataModule);
  dataModule.CommandLineDatabase = params;
  const QDeadlineTimer hang(std::chrono::seconds(60));
  EXPECT_FALSE(dataModule.DataModuleCreate());
  EXPECT_FALSE(hang.hasExpired()) << "the attach waited past its bound";
  EXPECT_EQ(script_.calls, QStringList{"OpenDatabase"});
  ASSERT_EQ(dialogs_->texts.size(), 1);
  EXPECT_THAT(dialogs_->texts[0].toStdString(),
              testing::StartsWith(QStringLiteral("Die Datenbank \"%1\" konnte nicht geöffnet "
                                                 "werden.\n\nDer Datenbankserver hat nicht "
                                                 "innerhalb von 2 Sekunden geantwortet.\n\n"
                                                 "Meldung des Servers:\n")
                                      .arg(params.database)
                                      .toStdString()));
}

}  // namespace test_startup

// The shared settings and the configuration dialog: every key and default of the two files, the
// stored colours and text options, the Quarn keys without a Quarn connection, the bulk updates
// of the default amounts on a real database, and a settings file that cannot be written.

#include "accounting/AccountingService.h"
#include "accounting/fBuchungsschablonenSearch.h"
#include "accounting/fKontenKontennummernSearch.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFile.h"
#include "framework/config/uIniFiles.h"
#include "framework/config/uIniValues.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/ColorComboBox.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"
#include "shell/fInidaten.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/QuarnStandIn.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_configuration {

// Qt allows only one application object, and widgets need it to exist first, so the first caller
// creates it and later calls reuse it. QApplication keeps a reference to argc and uses argv for
// its whole life, which is why all three are static. The object is never deleted, and an instance
// made elsewhere must also be a QApplication because the cast result is dereferenced.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

using RecordingDialogs = testsupport::RecordingMessages;

// Each test gets its own temporary folder, while the settings under test live in the process-wide
// BaseConfig and IniDaten. The fixture copies both before a test and puts them back afterwards, so
// a new test may change them freely. Message boxes go to a recorder, which lets a test check their
// texts without anyone having to close them.
class ConfigurationSettings : public ::testing::Test {
 protected:
  // The order matters: the globals are saved before anything can change them, and the folder is
  // set before the ini files are initialised. The application name is also the base name of the
  // file that InstallationIni() expects. A fatal assertion here keeps the test body from running.
  void SetUp() override {
    Application();
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    ASSERT_TRUE(dir_.isValid());
    savedConfig_ = BaseConfig;
    savedIniDaten_ = IniDaten;
    qdl::setIniConfigFolder(Folder());
    qdl::initializeIniFiles();
    qdl::setMessageDialogService(dialogs_);
    // The first run makes both files, empty.
    ASSERT_TRUE(OpenIniFiles());
    ASSERT_TRUE(CloseIniFiles());
  }
  // GoogleTest calls this even after a fatal assertion in the test body, so the globals, the ini
  // folder and the message service do not leak into the next test.
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder(QString());
    BaseConfig = savedConfig_;
    IniDaten = savedIniDaten_;
  }
  // The fixture does not create this subfolder itself; it comes into being when SetUp opens the
  // ini files. WriteFile depends on that, because QFile::open makes no directories.
  QString Folder() const { return dir_.filePath(QStringLiteral("config")); }
  QString InstallationIni() const { return Folder() + QStringLiteral("/Quendorlast.ini"); }
  QString SettingIni() const { return Folder() + QStringLiteral("/Setting.Ini"); }
  // WriteOnly truncates, so the text replaces the whole file and keys left out of it are gone
  // until the next Load. A failed assertion leaves only this helper, not the calling test. The
  // file is flushed and closed when the QFile goes out of scope.
  static void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // A value as the file holds it now; nullopt when the key is missing.
  static std::optional<QString> Stored(const QString& path, const QString& section,
                                       const QString& key) {
    // A separate IniFile object reads the disk again, so the result does not depend on what the
    // shared ini objects hold. A key with an empty value gives an optional holding an empty
    // string, which equals QString() in a comparison; a missing key does not.
    qdl::IniFile ini(path, qdl::IniFile::Mode::Deferred);
    ini.Load();
    return ini.Value(section, key);
  }
  // Goes through the dialog's own static reader, filling BaseConfig and IniDaten from the files.
  // Loading also writes: a missing key is added with its default, apart from the exceptions
  // checked in the first test.
  bool Load() { return LoadIniSettings(&TfmInidaten::ReadSettings); }

  QTemporaryDir dir_;
  TBaseConfig savedConfig_;
  TIniDaten savedIniDaten_;
  // Shared with the message service, so a test can read the recorded texts and types after the
  // dialog has shown them.
  std::shared_ptr<RecordingDialogs> dialogs_ = std::make_shared<RecordingDialogs>();
};

// Starts from the empty files that SetUp leaves behind, so every value found afterwards was put
// there by the load itself.
TEST_F(ConfigurationSettings, FreshInstallationIniGainsEveryKeyButTheTwoBounds) {
  ASSERT_TRUE(Load()) << dialogs_->texts.join(u'\n').toStdString();
  // Taken from the same formatter as the settings code, so the table does not fix how a zero
  // amount is spelled.
  const QString zero = qdl::iniFloatToText(0);
  // The colours are signed 32-bit numbers in decimal. For example, -16777192 is -16777216 + 24, or
  // 0xFF000018, and the check of ErrorColor below ties it to kColorInfoBk. Entries with QString()
  // must exist with an empty value, not be missing.
  const std::tuple<const char*, const char*, QString> keys[] = {
      {"Allgemein", "FehlerFarbe", QStringLiteral("-16777192")},
      {"Allgemein", "FehlerTextFarbe", QStringLiteral("-16777208")},
      {"Allgemein", "NurLesenFarbe", QStringLiteral("-16777188")},
      {"Allgemein", "NachfragenDetailLöschen", QStringLiteral("True")},
      {"Allgemein", "ButtonsFlat", QStringLiteral("False")},
      {"Allgemein", "FilterOben", QStringLiteral("True")},
      {"Allgemein", "ÜbersichtenMitEscSchliessen", QStringLiteral("True")},
      {"Allgemein", "ÜbersichtenKeinFocusAufGrid", QStringLiteral("False")},
      {"Allgemein", "ShowFirmaInFormCaption", QStringLiteral("False")},
      {"Allgemein", "DoppelClickÖffnet", QStringLiteral("Anzeige")},
      {"Allgemein", "MenuStyle", QStringLiteral("Flach")},
      {"Allgemein", "VerzeichnisVorlagenPersonalbrief", QString()},
      {"Allgemein", "WebserviceUrlSMS", QString()},
      {"Voreinstellung", "MitgliedsbeitragEinzel", zero},
      {"Voreinstellung", "MitgliedsbeitragFamilien", zero},
      {"Voreinstellung", "Versicherungspraemie", zero},
      {"BHQuarn", "ServerData", QString()},
      {"BHQuarn", "BuchSchabID_Quarn", QString()},
      {"BHQuarn", "FirmaID_Quarn", QStringLiteral("001")},
      {"BHQuarn", "KontoID_Quarn", QString()},
      {"BHQuarn", "WaehrungKode_Quarn", QStringLiteral("EUR")},
      {"BHQuarn", "KundenkontoKode_Quarn", QString()},
      {"BHQuarn", "ZoneKlassifizierungDefID", QString()},
      {"BHQuarn", "TextSpracheID", QStringLiteral("DE")},
  };
  for (const auto& [section, key, value] : keys) {
    const auto stored =
        Stored(InstallationIni(), QString::fromUtf8(section), QString::fromUtf8(key));
    // Must be fatal, since the next line dereferences the optional. The key names contain umlauts,
    // hence fromUtf8 and not fromLatin1.
    ASSERT_TRUE(stored.has_value()) << section << " " << key;
    EXPECT_EQ(*stored, value) << key;
  }
  // The two bounds have no default that could be written, so the optional itself must be empty; a
  // key with an empty value would fail here.
  for (const char* key : {"KundenNummerMax", "KundenNummerMin"})
    EXPECT_FALSE(Stored(InstallationIni(), QStringLiteral("BHQuarn"), QString::fromUtf8(key)));
  EXPECT_FALSE(Stored(InstallationIni(), QStringLiteral("Allgemein"),
                      QStringLiteral("EnterSpringZumNaechstenFeld")));
  EXPECT_EQ(Stored(SettingIni(), QStringLiteral("Allgemein"),
                   QStringLiteral("EnterSpringZumNaechstenFeld")),
            QStringLiteral("False"));

  // The same load fills the globals with the defaults it wrote. FirmaID_Quarn "001" reaches both
  // FirmaID and AlphaIDPrefix in BaseConfig.
  EXPECT_EQ(BaseConfig.ErrorColor, qdl::kColorInfoBk);
  EXPECT_TRUE(BaseConfig.FilterOnTop);
  EXPECT_FALSE(BaseConfig.DoubleClickChanges);
  EXPECT_TRUE(IniDaten.Allgemein.WebserviceUrlSMS.isEmpty());
  EXPECT_EQ(IniDaten.BHQuarn.WaehrungKode_Quarn, QStringLiteral("EUR"));
  EXPECT_EQ(BaseConfig.FirmaID, QStringLiteral("001"));
  EXPECT_EQ(BaseConfig.AlphaIDPrefix, QStringLiteral("001"));
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
}

TEST_F(ConfigurationSettings, StoredColoursAndTextOptionsRoundTripThroughFileAndDialog) {
  struct Case {
    int color;
    const char* doubleClick;
    bool changes;
    const char* menuStyle;
    bool normal;
  };
  // The option texts are compared without regard to case, umlauts included: "ÄNDERN" counts as
  // "ändern". An unknown text such as "sonstwas" falls back to showing the record and to the flat
  // menu. 0x123456 checks that a colour the chooser does not list still survives the dialog.
  const Case cases[] = {
      {qdl::kColorInfoBk, "ändern", true, "normal", true},
      {qdl::kColorGradientInactiveCaption, "ÄNDERN", true, "FLACH", false},
      {0x0000FF, "Anzeige", false, "Normal", true},
      {0x123456, "anzeige", false, "flach", false},  // in no list of the chooser
      {qdl::kColorWindowText, "sonstwas", false, "sonstwas", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    const QString color = QString::number(c.color);
    // Rewrites the whole file for every case, so nothing saved by the previous round can influence
    // this one.
    WriteFile(InstallationIni(),
              "[Allgemein]\nFehlerFarbe=" + color.toUtf8() + "\nFehlerTextFarbe=" + color.toUtf8() +
                  "\nNurLesenFarbe=" + color.toUtf8() + "\nDoppelClickÖffnet=" +
                  QByteArray(c.doubleClick) + "\nMenuStyle=" + QByteArray(c.menuStyle) + "\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(BaseConfig.ErrorColor, c.color);
    EXPECT_EQ(BaseConfig.DoubleClickChanges, c.changes);
    EXPECT_EQ(BaseConfig.NormalMenuStyle, c.normal);
    {
      // The dialog shows the options and gives the same integers back.
      TfmInidaten dialog;
      EXPECT_EQ(dialog.cbDoubleClick->currentIndex(), c.changes ? 1 : 0);
      EXPECT_EQ(dialog.cbMenuMode->currentIndex(), c.normal ? 1 : 0);
      // No case uses 0, so the colours expected below can only come from the dialog's controls.
      // Without this reset the values from Load would pass even if ControlsToSettings did nothing.
      BaseConfig.ErrorColor = BaseConfig.ErrorTextColor = BaseConfig.ReadOnlyColor = 0;
      dialog.ControlsToSettings();
    }
    EXPECT_EQ(BaseConfig.ErrorColor, c.color);
    EXPECT_EQ(BaseConfig.ErrorTextColor, c.color);
    EXPECT_EQ(BaseConfig.ReadOnlyColor, c.color);
    // WriteSettings works on the opened ini files, and Stored reads the disk, so the files have to
    // be closed before the checks.
    ASSERT_TRUE(OpenIniFiles());
    EXPECT_TRUE(TfmInidaten::WriteSettings());
    ASSERT_TRUE(CloseIniFiles());
    for (const char* key : {"FehlerFarbe", "FehlerTextFarbe", "NurLesenFarbe"})
      EXPECT_EQ(Stored(InstallationIni(), QStringLiteral("Allgemein"), QString::fromUtf8(key)),
                color);
    // Saving writes one fixed spelling whatever was read: "ÄNDERN" comes back as "Ändern", and
    // "sonstwas" as "Anzeige".
    EXPECT_EQ(
        Stored(InstallationIni(), QStringLiteral("Allgemein"), QStringLiteral("DoppelClickÖffnet")),
        c.changes ? QStringLiteral("Ändern") : QStringLiteral("Anzeige"));
    EXPECT_EQ(Stored(InstallationIni(), QStringLiteral("Allgemein"), QStringLiteral("MenuStyle")),
              c.normal ? QStringLiteral("Normal") : QStringLiteral("Flach"));
  }
}

// Stored integers are of two kinds. System colours follow the current palette, while plain colours
// keep red in the lowest byte and blue in the third, the reverse of the usual RRGGBB notation.
TEST_F(ConfigurationSettings, StoredColoursStandForPaletteRolesOrBgr) {
  const QPalette palette = QApplication::palette();
  EXPECT_EQ(qdl::colorFromStored(qdl::kColorInfoBk), palette.color(QPalette::ToolTipBase));
  EXPECT_EQ(qdl::colorFromStored(qdl::kColorWindowText), palette.color(QPalette::WindowText));
  const QColor gradient = qdl::colorFromStored(qdl::kColorGradientInactiveCaption);
  // No palette role is expected for this one, only a light colour; lightness runs from 0 to 255.
  EXPECT_GT(gradient.lightness(), 200);
  EXPECT_EQ(qdl::colorFromStored(0x0000FF), QColor(Qt::red));
  EXPECT_EQ(qdl::colorFromStored(0xFF0000), QColor(Qt::blue));
  // Red 0x12 lands in the low byte, green 0x34 in the middle and blue 0x56 on top, which gives
  // 0x563412.
  EXPECT_EQ(qdl::storedFromColor(QColor(0x12, 0x34, 0x56)), 0x563412);
  // As a signed number this is -65536, so a negative value alone does not make a system colour.
  EXPECT_FALSE(qdl::isSystemColor(static_cast<std::int32_t>(0xFFFF0000)));
}

// The option belongs to Setting.Ini, and saving must not add it to the installation file as well.
TEST_F(ConfigurationSettings, EnterKeyOptionLivesInTheWorkstationsFileOnly) {
  ASSERT_TRUE(Load());
  BaseConfig.EnterNextField = true;
  ASSERT_TRUE(OpenIniFiles());
  EXPECT_TRUE(TfmInidaten::WriteSettings());
  ASSERT_TRUE(CloseIniFiles());
  EXPECT_EQ(Stored(SettingIni(), QStringLiteral("Allgemein"),
                   QStringLiteral("EnterSpringZumNaechstenFeld")),
            QStringLiteral("True"));
  EXPECT_FALSE(Stored(InstallationIni(), QStringLiteral("Allgemein"),
                      QStringLiteral("EnterSpringZumNaechstenFeld")));
  // Set to the opposite of the stored value, so the true found after Load must have come from the
  // file.
  BaseConfig.EnterNextField = false;
  ASSERT_TRUE(Load());
  EXPECT_TRUE(BaseConfig.EnterNextField);
}

// FirmaID and AlphaIDPrefix are derived from FirmaID_Quarn during reading. Saving a new Quarn
// company changes the file at once, but the running program keeps its old company ID until the
// next load: 777 is on disk while FirmaID is still 123.
TEST_F(ConfigurationSettings, CompanyIdFollowsTheQuarnCompanyOnlyWhenRead) {
  WriteFile(InstallationIni(), "[BHQuarn]\nFirmaID_Quarn=123\n");
  ASSERT_TRUE(Load());
  EXPECT_EQ(BaseConfig.FirmaID, QStringLiteral("123"));
  EXPECT_EQ(BaseConfig.AlphaIDPrefix, QStringLiteral("123"));

  IniDaten.BHQuarn.FirmaID_Quarn = QStringLiteral("777");
  {
    TfmInidaten dialog;
    dialog.sbSaveClick();
  }
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  EXPECT_EQ(Stored(InstallationIni(), QStringLiteral("BHQuarn"), QStringLiteral("FirmaID_Quarn")),
            QStringLiteral("777"));
  EXPECT_EQ(BaseConfig.FirmaID, QStringLiteral("123"));
  ASSERT_TRUE(Load());
  EXPECT_EQ(BaseConfig.FirmaID, QStringLiteral("777"));
}

// With no connection the dialog cannot turn a key into a code and description. It shows the raw
// key in a read-only field, and saving must write that key back unchanged.
TEST_F(ConfigurationSettings, WithoutQuarnConnectionTheStoredKeysStandAndAreKept) {
  qdl::registerAccountingClasses();
  WriteFile(InstallationIni(),
            "[BHQuarn]\nBuchSchabID_Quarn=00100000000042\nKontoID_Quarn=00100000000007\n");
  ASSERT_TRUE(Load());
  TfmInidaten dialog;
  EXPECT_FALSE(dialog.TemplateLookup);
  EXPECT_FALSE(dialog.AccountLookup);
  EXPECT_TRUE(dialog.edBuchSchab_ID->isReadOnly());
  EXPECT_TRUE(dialog.edKonto_id->isReadOnly());
  EXPECT_EQ(dialog.edBuchSchab_ID->text(), QStringLiteral("00100000000042"));
  EXPECT_EQ(dialog.edKonto_id->text(), QStringLiteral("00100000000007"));
  EXPECT_TRUE(dialog.laBuchSchab_IDBeschr->text().isEmpty());
  EXPECT_TRUE(dialog.laKonto_idBeschr->text().isEmpty());
  // No look-up button that does nothing; the fields say why.
  for (TEnhEdit* edit : {dialog.edBuchSchab_ID, dialog.edKonto_id}) {
    EXPECT_FALSE(edit->ButtonVisible());
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Keine Anbindung an die Buchhaltung Quarn eingerichtet (ServerData im Abschnitt [BHQuarn] der Installations-INI)."));
  }
  // The third member of the link marks a connection that was set up but failed to open. The tool
  // tip then names that cause and not the missing ServerData entry.
  TfmInidaten failed(qdl::QuarnLink{nullptr, false, true});
  EXPECT_EQ(failed.edKonto_id->toolTip(),
            QStringLiteral("Die Verbindung zur Buchhaltung Quarn konnte beim Programmstart nicht geöffnet werden."));

  dialog.edVersicherungspraemie->SetFloatValue(15);
  // Amounts of money show their cents.
  for (TEnhEdit* amount : {dialog.edVersicherungspraemie, dialog.edMitgliedsbeitragEinzel,
                           dialog.edMitgliedsbeitragFamilien})
    EXPECT_TRUE(amount->Money()) << amount->objectName().toStdString();
  // A money field shows two decimals with a decimal comma, so 15 appears as "15,00" and saving has
  // to read it back as 15.
  EXPECT_EQ(dialog.edVersicherungspraemie->text(), QStringLiteral("15,00"));
  dialog.sbSaveClick();
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  EXPECT_EQ(IniDaten.Versicherungspraemie, 15);
  EXPECT_EQ(
      Stored(InstallationIni(), QStringLiteral("BHQuarn"), QStringLiteral("BuchSchabID_Quarn")),
      QStringLiteral("00100000000042"));
  EXPECT_EQ(Stored(InstallationIni(), QStringLiteral("BHQuarn"), QStringLiteral("KontoID_Quarn")),
            QStringLiteral("00100000000007"));
}

// With a connection the fields show what the user knows, not the stored key: 00100000000042
// appears as "SH" and 00100000000007 as "2800". The file must still receive the keys.
TEST_F(ConfigurationSettings, QuarnLookupsShowAndTakeTheChosenKeys) {
  qdl::registerAccountingClasses();
  testsupport::QuarnStandIn quarn;
  const auto connection = quarn.connect();
  WriteFile(InstallationIni(),
            "[BHQuarn]\nBuchSchabID_Quarn=00100000000042\nKontoID_Quarn=00100000000007\n");
  ASSERT_TRUE(Load());
  BaseConfig.CurrentYear = 2024;

  // The dialog gets a raw pointer, so the connection has to outlive it; being declared earlier, it
  // is destroyed later.
  TfmInidaten dialog({connection.get(), true});
  EXPECT_FALSE(dialog.edBuchSchab_ID->isReadOnly());
  EXPECT_EQ(dialog.edBuchSchab_ID->text(), QStringLiteral("SH"));
  EXPECT_EQ(dialog.laBuchSchab_IDBeschr->text(), QStringLiteral("Sollbuchung"));
  EXPECT_EQ(dialog.edKonto_id->text(), QStringLiteral("2800"));
  EXPECT_EQ(dialog.laKonto_idBeschr->text(), QStringLiteral("Bank"));

  // Only accounts of movement type 1 are offered.
  const auto check = [&dialog](QWidget* control) {
    return dialog.CheckControl(control, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                               qdl::CheckKind::Master);
  };
  dialog.edKonto_id->setText(QStringLiteral("4000"));
  EXPECT_FALSE(check(dialog.edKonto_id));
  dialog.edKonto_id->setText(QStringLiteral("2800"));
  EXPECT_TRUE(check(dialog.edKonto_id));
  // The field displays the account number, while LookupIDAlpha carries the key that ends up in the
  // file.
  EXPECT_EQ(dialog.edKonto_id->LookupIDAlpha, QStringLiteral("00100000000007"));
  // An empty field is a valid choice: it passes the check, clears the description and is saved as
  // an empty key.
  dialog.edBuchSchab_ID->clear();
  EXPECT_TRUE(check(dialog.edBuchSchab_ID));
  EXPECT_TRUE(dialog.laBuchSchab_IDBeschr->text().isEmpty());

  dialog.sbSaveClick();
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  EXPECT_EQ(
      Stored(InstallationIni(), QStringLiteral("BHQuarn"), QStringLiteral("BuchSchabID_Quarn")),
      QString());
  EXPECT_EQ(Stored(InstallationIni(), QStringLiteral("BHQuarn"), QStringLiteral("KontoID_Quarn")),
            QStringLiteral("00100000000007"));
}

// The settings dialog on the accounting system's stand-in: each Quarn field's lookup button opens
// its look-up window, whose choice fills the field and its description and is saved.
using QuarnSettingsDialog = ConfigurationSettings;

// The alias gives these tests a suite name of their own on the same fixture class.
TEST_F(QuarnSettingsDialog, LooksUpABookingTemplateAndAnAccountInTheirWindows) {
  qdl::registerAccountingClasses();
  testsupport::QuarnStandIn standIn;
  const auto connection = standIn.connect();
  // The files are still empty, so both fields start blank and whatever they show later was chosen
  // in the look-up windows.
  ASSERT_TRUE(Load());
  BaseConfig.CurrentYear = 2024;
  TfmInidaten dialog({connection.get(), true});
  EXPECT_TRUE(dialog.edBuchSchab_ID->text().isEmpty());

  QStringList templates;
  // The look-up button blocks in the modal window's event loop until that window closes, so the
  // work inside it must be queued beforehand. The timer fires in that loop. Capturing the list by
  // reference is fine because the click returns only after the lambda has run.
  QTimer::singleShot(0, [&templates] {
    auto* form = qobject_cast<TfmBuchungsschablonenSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->acView->isEnabled());
    const grid::RowStore& rows = form->dxDBGrid->QueryModel()->Store();
    for (int row = 0; row < rows.RowCount(); ++row)
      templates << rows.Value(row, rows.FieldIndex(QStringLiteral("BUCHSCHABKODE"))).toString();
    // Row 1 is the second template, "SH". Taking a row other than the first shows that the
    // selection is used and not a default.
    form->dxDBGrid->ActiveView()->setCurrentIndex(form->dxDBGrid->QueryModel()->index(1, 0));
    form->acOKExecute();
  });
  dialog.edLookupButtonClick(dialog.edBuchSchab_ID);
  EXPECT_THAT(templates, testing::ElementsAre("HB", "SH"));
  EXPECT_EQ(dialog.edBuchSchab_ID->text(), QStringLiteral("SH"));
  EXPECT_EQ(dialog.laBuchSchab_IDBeschr->text(), QStringLiteral("Sollbuchung"));

  // Only asset accounts with a number in the business year: the bank, not the cash of 2023 nor
  // the revenue account.
  QStringList accounts;
  // Same pattern as above: queue the choice first, then open the window. Row 0 is the only account
  // offered.
  QTimer::singleShot(0, [&accounts] {
    auto* form = qobject_cast<TfmKontenKontennummernSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Übersicht Konten"));
    const grid::RowStore& rows = form->dxDBGrid->QueryModel()->Store();
    for (int row = 0; row < rows.RowCount(); ++row)
      accounts << rows.Value(row, rows.FieldIndex(QStringLiteral("KONTONUMNUMMER"))).toString();
    form->dxDBGrid->ActiveView()->setCurrentIndex(form->dxDBGrid->QueryModel()->index(0, 0));
    form->acOKExecute();
  });
  dialog.edLookupButtonClick(dialog.edKonto_id);
  EXPECT_THAT(accounts, testing::ElementsAre("2800"));
  EXPECT_EQ(dialog.edKonto_id->text(), QStringLiteral("2800"));
  EXPECT_EQ(dialog.laKonto_idBeschr->text(), QStringLiteral("Bank"));

  // The fields show "SH" and "2800", yet the file must hold the keys of the chosen records.
  dialog.sbSaveClick();
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  EXPECT_EQ(
      Stored(InstallationIni(), QStringLiteral("BHQuarn"), QStringLiteral("BuchSchabID_Quarn")),
      QStringLiteral("00100000000042"));
  EXPECT_EQ(Stored(InstallationIni(), QStringLiteral("BHQuarn"), QStringLiteral("KontoID_Quarn")),
            QStringLiteral("00100000000007"));
}

// The load comes before the folder is locked, so the files already exist with their defaults,
// among them ButtonsFlat=False.
TEST_F(ConfigurationSettings, UnwritableSettingsAreReportedAndTheValuesStayInForce) {
  ASSERT_TRUE(Load());
  testsupport::ReadOnlyFolder readOnly(Folder());
  // Folder permissions may not bind the user running the tests, for example root on Unix. The
  // failure could not be provoked then, so the test is skipped.
  if (!readOnly.Holds()) GTEST_SKIP() << "the folder cannot be made read-only here";
  TfmInidaten dialog;
  dialog.cbButtonsFlat->setChecked(true);
  dialog.edMitgliedsbeitragEinzel->SetFloatValue(30);
  dialog.sbSaveClick();
  EXPECT_TRUE(
      dialogs_->texts.contains(QStringLiteral("Die Ini-Dateien konnten nicht geschrieben "
                                              "werden!")))
      << dialogs_->texts.join(u'\n').toStdString();
  // Saving moves the controls' values into the globals even though writing fails. The program goes
  // on with the new values, while the file keeps the old ones.
  EXPECT_TRUE(BaseConfig.FlatButtons);
  EXPECT_EQ(IniDaten.MitgliedsbeitragEinzel, 30);
  EXPECT_EQ(Stored(InstallationIni(), QStringLiteral("Allgemein"), QStringLiteral("ButtonsFlat")),
            QStringLiteral("False"));
}

// findChild searches by objectName, so renaming or dropping a component in the dialog fails here
// with its name in the message.
TEST_F(ConfigurationSettings, DialogCarriesEveryComponentOffscreen) {
  TfmInidaten dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Konfiguration"));
  EXPECT_EQ(dialog.property(qdl::kFormClassNameProperty).toString(), QStringLiteral("TfmInidaten"));
  for (const char* name : {"sbSave",
                           "sbAbort",
                           "tsMaster",
                           "gbBaseSearchForms",
                           "cbDoubleClick",
                           "cbFilterOnTop",
                           "cbCloseAllSearchWithEsc",
                           "cbNoFocusOnGrid",
                           "gbEditForms",
                           "cbAskBeforDeleteDetail",
                           "cbErrorColor",
                           "cbErrorTextColor",
                           "cbReadOnlyColor",
                           "cbEnterGotToNextControl",
                           "gbBaseAllgemein",
                           "cbMenuMode",
                           "cbButtonsFlat",
                           "cbShowFirmaInFormCaption",
                           "tsVoreinstellungen",
                           "edVersicherungspraemie",
                           "sbSetVersicherungspraemie",
                           "edMitgliedsbeitragEinzel",
                           "edMitgliedsbeitragFamilien",
                           "sbMitgliedBetragUebernehmen",
                           "gbQuarn",
                           "edBuchSchab_ID",
                           "laBuchSchab_IDBeschr",
                           "edKonto_id",
                           "laKonto_idBeschr"})
    EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  // Fatal, because the page checks below index the tabs and depend on their order.
  ASSERT_EQ(dialog.pc->count(), 2);
  EXPECT_EQ(dialog.pc->widget(0), dialog.tsMaster);
  EXPECT_EQ(dialog.pc->tabText(0), QStringLiteral("Allgemein"));
  EXPECT_EQ(dialog.pc->widget(1), dialog.tsVoreinstellungen);
  EXPECT_EQ(dialog.pc->tabText(1), QStringLiteral("Voreinstellungen"));
  EXPECT_EQ(dialog.sbSave->text(), QStringLiteral("Speichern"));
  EXPECT_EQ(dialog.gbQuarn->title(), QStringLiteral("Quarn - Daten für SH Buchungen"));
  EXPECT_EQ(dialog.cbFilterOnTop->itemText(0), QStringLiteral("oben"));
  EXPECT_EQ(dialog.cbDoubleClick->itemText(1), QStringLiteral("das Ändern"));
  EXPECT_EQ(dialog.cbMenuMode->itemText(0), QStringLiteral("Flache Knöpfe"));
  dialog.show();
  EXPECT_TRUE(dialog.isVisible());
  dialog.sbAbort->click();
  EXPECT_FALSE(dialog.isVisible());

  // The base dialog stands on its own with a different title and lacks the page of default amounts
  // that TfmInidaten adds.
  TfmInidatenBase base;
  EXPECT_EQ(base.windowTitle(), QStringLiteral("Einstellungen"));
  EXPECT_EQ(base.findChild<QWidget*>(QStringLiteral("tsVoreinstellungen")), nullptr);
}

// The tables the bulk updates write, with the columns they use.
class ConfigurationBulkUpdate : public ConfigurationSettings {
 protected:
  // The base SetUp runs first, because it saves BaseConfig before CurrentYear is changed here. The
  // rows cover both sides of each condition: the flag as 0, NULL and 1, dues paid and open, and
  // dates on the first and last day of 2024 as well as the days just outside it. The CHECK limits
  // of 1000 let a test make an update fail.
  void SetUp() override {
    ConfigurationSettings::SetUp();
    for (const char* sql : {
             "CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, "
             "VERSICHERUNG_VERRECHNET SMALLINT, VERSICHERUNGSPRAEMIE DOUBLE PRECISION CHECK "
             "(VERSICHERUNGSPRAEMIE < 1000))",
             "CREATE TABLE MITGLIEDSCHAFT (ID INTEGER NOT NULL PRIMARY KEY, "
             "ART_MITGLIEDSCHAFT SMALLINT)",
             "CREATE TABLE MITGLIEDSCHAFT_FAELLIGKEIT (ID INTEGER NOT NULL PRIMARY KEY, "
             "MITGLIEDSCHAFT_ID INTEGER, FAELLIGKEITSBETRAG DOUBLE PRECISION CHECK "
             "(FAELLIGKEITSBETRAG < 1000), BEZAHLT SMALLINT, GUELTIG_VON TIMESTAMP)",
             "INSERT INTO ADRESSE VALUES (1, 0, 5)",
             "INSERT INTO ADRESSE VALUES (2, NULL, NULL)",
             "INSERT INTO ADRESSE VALUES (3, 1, 5)",
             "INSERT INTO MITGLIEDSCHAFT VALUES (10, 0)",
             "INSERT INTO MITGLIEDSCHAFT VALUES (11, 1)",
             // open family and single dues of this year, a paid one, open ones of other years
             "INSERT INTO MITGLIEDSCHAFT_FAELLIGKEIT VALUES (100, 10, 1, 0, '2024-01-01')",
             "INSERT INTO MITGLIEDSCHAFT_FAELLIGKEIT VALUES (101, 11, 1, 0, '2024-06-30')",
             "INSERT INTO MITGLIEDSCHAFT_FAELLIGKEIT VALUES (102, 10, 1, 1, '2024-03-01')",
             "INSERT INTO MITGLIEDSCHAFT_FAELLIGKEIT VALUES (103, 11, 1, 0, '2023-12-31')",
             "INSERT INTO MITGLIEDSCHAFT_FAELLIGKEIT VALUES (104, 10, 1, 0, '2025-01-01')",
             "INSERT INTO MITGLIEDSCHAFT_FAELLIGKEIT VALUES (105, 11, 1, 0, '2024-12-31')",
         })
      database_.execute(QString::fromLatin1(sql));
    connection_ = database_.connect();
    testsupport::UseForRecords(connection_.get());
    BaseConfig.CurrentYear = 2024;
  }
  // Closes the connection first, then lets the base class restore the globals.
  void TearDown() override {
    connection_.reset();
    ConfigurationSettings::TearDown();
  }
  // "id=value" of every row, in key order.
  QStringList Rows(const QString& sql) {
    QStringList rows;
    auto statement = connection_->prepare(sql);
    statement->open();
    while (statement->next())
      rows << statement->value(0).toString() + u'=' + statement->value(1).toString();
    statement->close();
    return rows;
  }
  QStringList Dues() {
    return Rows(
        QStringLiteral("SELECT ID, FAELLIGKEITSBETRAG FROM MITGLIEDSCHAFT_FAELLIGKEIT "
                       "ORDER BY ID"));
  }

  // Declared before the connection, so the database is also destroyed after it.
  testsupport::TestDatabase database_;
  std::unique_ptr<db::Connection> connection_;
};

// The update takes the premium from IniDaten, not from the field, so the typed 99 is ignored and
// 12.5 is used. Addresses 1 (flag 0) and 2 (flag NULL) count as uncharged; address 3 has flag 1
// and keeps its 5.
TEST_F(ConfigurationBulkUpdate, PremiumOfTheSavedSettingsGoesToUnchargedAddressesOnly) {
  IniDaten.Versicherungspraemie = 12.5;
  TfmInidaten dialog;
  dialog.edVersicherungspraemie->SetFloatValue(99);  // typed, not saved
  dialog.sbSetVersicherungspraemieClick();
  EXPECT_EQ(dialogs_->texts, QStringList{QStringLiteral("Es wurden 2 Adressen aktualisiert!")});
  EXPECT_EQ(dialogs_->types, std::vector{qdl::MsgDlgType::mtInformation});
  EXPECT_EQ(Rows(QStringLiteral("SELECT ID, VERSICHERUNGSPRAEMIE FROM ADRESSE ORDER BY ID")),
            QStringList({"1=12.5", "2=12.5", "3=5"}));
  // Address 2 started with a NULL flag, which would read as "2=". The "2=0" shows that the update
  // also writes the flag.
  EXPECT_EQ(Rows(QStringLiteral("SELECT ID, VERSICHERUNG_VERRECHNET FROM ADRESSE ORDER BY ID")),
            QStringList({"1=0", "2=0", "3=1"}));
}

// Unlike the premium, the dues come straight from the fields without saving. Row 100 belongs to a
// family membership (kind 0) and gets 50; rows 101 and 105 are single ones (kind 1) and get 30,
// three in all. Row 102 is paid, and 103 and 104 lie outside 2024.
TEST_F(ConfigurationBulkUpdate, DuesOfThisYearTakeTheEnteredAmountsPerKind) {
  TfmInidaten dialog;
  dialog.edMitgliedsbeitragFamilien->SetFloatValue(50);
  dialog.edMitgliedsbeitragEinzel->SetFloatValue(30);
  dialog.sbMitgliedBetragUebernehmenClick();
  EXPECT_EQ(dialogs_->texts, QStringList{QStringLiteral("Es wurden 3 Fälligkeiten aktualisiert!")});
  EXPECT_EQ(Dues(), QStringList({"100=50", "101=30", "102=1", "103=1", "104=1", "105=30"}));
  // The update must have ended its transaction; an open one would still show the new amounts on
  // this same connection.
  EXPECT_FALSE(connection_->inTransaction());
}

// Both dues updates form one unit. The 50 for row 100 is allowed, but 5000 breaks the limit for
// rows 101 and 105, so row 100 must also be back at 1.
TEST_F(ConfigurationBulkUpdate, FailingUpdateShowsTheDatabasesErrorAndChangesNothing) {
  TfmInidaten dialog;
  // The family dues would change; the single amount breaks the table's check.
  dialog.edMitgliedsbeitragFamilien->SetFloatValue(50);
  dialog.edMitgliedsbeitragEinzel->SetFloatValue(5000);
  dialog.sbMitgliedBetragUebernehmenClick();
  // Fatal, because the following lines index the recorded lists.
  ASSERT_EQ(dialogs_->texts.size(), 1);
  EXPECT_EQ(dialogs_->types[0], qdl::MsgDlgType::mtError);
  EXPECT_FALSE(dialogs_->texts[0].contains(QStringLiteral("Es wurden")))
      << dialogs_->texts[0].toStdString();
  // The message has to carry the database's own text, recognised by the name of the violated
  // constraint type.
  EXPECT_TRUE(dialogs_->texts[0].contains(QStringLiteral("CHECK"), Qt::CaseInsensitive))
      << dialogs_->texts[0].toStdString();
  EXPECT_EQ(Dues(), QStringList({"100=1", "101=1", "102=1", "103=1", "104=1", "105=1"}));
  EXPECT_FALSE(connection_->inTransaction());

  // Empties the recorder so that the next size check counts only the message of the premium
  // update.
  dialogs_->texts.clear();
  dialogs_->types.clear();
  IniDaten.Versicherungspraemie = 5000;
  dialog.sbSetVersicherungspraemieClick();
  ASSERT_EQ(dialogs_->texts.size(), 1);
  EXPECT_EQ(dialogs_->types[0], qdl::MsgDlgType::mtError);
  EXPECT_TRUE(dialogs_->texts[0].contains(QStringLiteral("CHECK"), Qt::CaseInsensitive))
      << dialogs_->texts[0].toStdString();
  // Nothing was changed, not even the missing premium of address 2, which still reads as empty.
  EXPECT_EQ(Rows(QStringLiteral("SELECT ID, VERSICHERUNGSPRAEMIE FROM ADRESSE ORDER BY ID")),
            QStringList({"1=5", "2=", "3=5"}));
}

}  // namespace test_configuration

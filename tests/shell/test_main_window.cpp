// The main window on a real embedded database with the rights tables: its menus and actions
// against the action map, what each action opens, the not-available message, windows that come
// back or multiply, supervisor and server-type gating, the year change, the caption, the
// window list and quitting with changed windows open.

#include "addresses/AddressesService.h"
#include "care/CareService.h"
#include "courses/CoursesService.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/fBaseEdit.h"
#include "framework/ui/fBaseReportStart.h"
#include "members/MembersService.h"
#include "personnel/PersonnelService.h"
#include "shell/fLandEdit.h"
#include "shell/fMain.h"
#include "shell/uLand.h"
#include "shell/uRechteTables.h"
#include "tests/shell/RightsTestSupport.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>

namespace test_main_window {

using namespace rightstest;
using qdl::OpenWay;

// Windows with WA_DeleteOnClose are freed by deleteLater(), whose event waits for an event loop. A
// test body runs outside one, so the events are delivered by hand here; the null receiver takes in
// those of every object in the thread. Checks that a closed window is gone are valid only after
// this call.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Closes the modal window that the next call runs, once its loop turns.
void CloseModalSoon() {
  // A zero timer fires only when an event loop runs, so it has to be started before the call that
  // blocks in the modal loop. It fires once, and does nothing if no modal window is up at that
  // moment.
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
}

// The title must match exactly, and a closed window that still waits for its deletion is not
// counted because it is no longer visible.
QList<QWidget*> VisibleWindowsTitled(const QString& title) {
  QList<QWidget*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == title) windows << widget;
  return windows;
}

// An overview window as the class collector knows it.
class Overview : public QWidget, public qdl::BaseForm {
 public:
  // Signing on with the form registry here and off in the destructor keeps the registry's
  // knowledge of the window equal to its lifetime. The class name doubles as the title, which lets
  // VisibleWindowsTitled find it.
  explicit Overview(QString formClass) : formClass_(std::move(formClass)) {
    setWindowTitle(formClass_);
    // Closing the window also frees it, so it has to live on the heap, as it does when the
    // registered factory makes it with new.
    setAttribute(Qt::WA_DeleteOnClose);
    qdl::FormRegistry::Instance().FormOpened(this);
  }
  ~Overview() override { qdl::FormRegistry::Instance().FormClosed(this); }
  QString FormClassName() const override { return formClass_; }
  // The parameters arrive by value and are not kept, so they are destroyed as the call ends.
  void SetStartParameters(std::unique_ptr<TBaseParameters>, bool) override {}
  // Serves the first opening and the return to an open window alike: show() changes nothing on a
  // window already visible, and raise() then brings it to the front.
  void ShowNonModal() override {
    show();
    raise();
  }
  // Answers at once without running a modal loop, so a caller is never held up by it.
  int ShowModal() override { return qdl::mrOk; }
  // Frees the object immediately rather than with deleteLater(), so the caller must not touch it
  // after this call.
  void Release() override { delete this; }

 private:
  QString formClass_;
};

// A report dialog whose preparation fails.
class FailingReport : public TfmBaseReportStart {
 public:
  // Only a reference to the flag is kept, so the caller's variable has to outlive the report.
  explicit FailingReport(bool& destroyed) : destroyed_(destroyed) {}
  // The destructor is the one place that sets the flag, which lets the case tell a freed report
  // from one left behind after the exception.
  ~FailingReport() override { destroyed_ = true; }
  void InitForm() override { throw std::runtime_error("Bericht nicht vorbereitet"); }

 private:
  bool& destroyed_;
};

// An edit window with a change it has not saved; its save works or is refused.
class ChangedEdit : public TfmBaseEdit {
 public:
  // The title "Land" and the detail "IT" are the two halves of "Land - IT", the name by which the
  // question on quitting refers to this window. AskOnClose turns the question on.
  ChangedEdit() {
    setObjectName(QStringLiteral("fmChangedEdit"));
    setWindowTitle(QStringLiteral("Land"));
    FormCreate();
    SetCaptionDetail(QStringLiteral("IT"));
    AskOnClose = true;
  }
  // Stays true whatever happens, even after a save, so each attempt to close finds a change to ask
  // about.
  bool IsMasterModified() const override { return true; }
  // Counts the attempt before answering, so a refused save counts as well. The case on quitting
  // uses this to tell Yes, which tries to save, from Cancel, which does not.
  bool Save(qdl::SaveFor) override {
    ++Saves;
    return SaveWorks;
  }
  int Saves = 0;
  // False by default: unless a case sets it, answering Yes ends in a refused save.
  bool SaveWorks = false;
};

// The fixture behind all cases below. A case creates the tables and registers the areas it needs,
// calls Show() for a main window, fires actions with Trigger() and then looks at the top-level
// widgets of the application and at the message texts collected in dialogs_. The form, class and
// target registries are shared by the whole process, which is why they are saved and put back
// around each case.
class MainWindowTest : public RightsDatabase {
 protected:
  void SetUp() override {
    // The base class comes first because connection_, which the rights object below is built on,
    // has to exist by then.
    RightsDatabase::SetUp();
    qdl::registerSearchForms();
    qdl::registerCountryForms();
    qdl::registerMainWindowTargets();
    rights_ = std::make_unique<tBenutzerRechte>(connection_.get());
    rights_->OperatorID = 7;
  }
  // The order matters. The main window goes first, as it was built on the rights and the
  // connection; then the windows it opened are closed and their deferred deletions delivered while
  // the database still stands. The registries follow, and the base class, which ends what its own
  // SetUp began, comes last.
  void TearDown() override {
    window_.reset();
    // Cases leave the lists they opened on the screen. Left alone, those would be counted by the
    // next case, which searches all top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) widget->close();
    ProcessDeletes();
    // The year-change case installs a reader that refers to a local variable of its test body, so
    // it must not stay behind for a later case.
    qdl::setCurrentCompanyReader(nullptr);
    qdl::RecordClassRegistry::Instance() = records_;
    qdl::FormRegistry::Instance() = forms_;
    qdl::MainTargets::Instance() = targets_;
    RightsDatabase::TearDown();
  }

  // Builds a fresh main window for the given kind of operator and server. A second call in the
  // same case destroys the window of the first, so a reference returned earlier must not be used
  // after it.
  TfmMain& Show(bool supervisor, TServerType serverType = TServerType::stInterBase) {
    rights_->Supervisor = supervisor;
    // Dropped before the new one is built, so that two main windows never exist side by side;
    // assigning directly would construct the second while the first is still alive.
    window_.reset();
    window_ = std::make_unique<TfmMain>(*rights_, connection_.get());
    // Replaced between construction and show(), so that anything showing the window looks up
    // already gets the server type of the case and no real server has to be asked.
    window_->ServerTypeOf = [serverType] { return serverType; };
    window_->show();
    return *window_;
  }

  // The assertion leaves only this helper, not the calling case: an unknown action name is
  // reported, nothing is triggered, and the case goes on to its own checks. For modal targets the
  // call returns only after the dialog has ended.
  void Trigger(const char* name) {
    QAction* action = window_->FindAction(QString::fromUtf8(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
  }

  // The registries as the case found them, put back when it ends: a case forgets targets, and one
  // forgets the record classes an earlier case of the process registered.
  const qdl::RecordClassRegistry records_ = qdl::RecordClassRegistry::Instance();
  // These copies are made when the fixture is constructed, ahead of SetUp, so what SetUp and the
  // case register is undone alike.
  const qdl::FormRegistry forms_ = qdl::FormRegistry::Instance();
  const qdl::MainTargets targets_ = qdl::MainTargets::Instance();
  // Declared before window_, and members are destroyed in reverse order, so the rights outlive the
  // window that holds a reference to them even if TearDown did not get to reset it.
  std::unique_ptr<tBenutzerRechte> rights_;
  std::unique_ptr<TfmMain> window_;
};

// One line per menu entry: "<menu path>|<action>|<caption>|<category>|<way> <target>"; a
// separator is "<menu path>|-".
QStringList MenuRows(QMenu* menu, const QString& path) {
  // Walks depth first: the rows of a submenu follow directly after the row of the entry that opens
  // it. The way and target named above are not filled in here; the case on the action map appends
  // them after triggering the action.
  QStringList rows;
  for (QAction* item : menu->actions()) {
    if (item->isSeparator()) {
      rows << path + QStringLiteral("|-");
      continue;
    }
    // The three values are passed to one arg() call, which replaces the markers in a single pass,
    // so a percent sign in a caption could not be taken for a marker.
    rows << path + QStringLiteral("|%1|%2|%3")
                       .arg(item->objectName(), StripAccelerator(item->text()),
                            item->property("Category").toString());
    // The path grows by the object name, not the caption: entries below "Tabellen" carry
    // "acStammdaten/acTabellen".
    if (item->menu()) rows << MenuRows(item->menu(), path + QLatin1Char('/') + item->objectName());
  }
  return rows;
}

// Entries of the menu and its submenus that Alt+letter cannot reach: without an accelerator, or
// with a letter another entry of the same menu has as well.
QStringList MenuMnemonicFaults(const QList<QAction*>& items) {
  QStringList faults;
  // One map for each level: a recursive call starts with an empty one, so the same letter in two
  // different menus is no conflict.
  QMap<QString, QString> byLetter;
  for (QAction* item : items) {
    if (item->isSeparator() || item->text().isEmpty()) continue;
    // Gives Alt plus the letter after a single ampersand, and an empty sequence if there is none;
    // a doubled ampersand is a literal character and yields no letter.
    const QKeySequence key = QKeySequence::mnemonic(item->text());
    if (key.isEmpty())
      faults << item->text() + QStringLiteral(": none");
    else if (byLetter.contains(key.toString()))
      faults << item->text() + QStringLiteral(": as ") + byLetter[key.toString()];
    else
      byLetter[key.toString()] = item->text();
    // The first entry with a letter keeps it in the map, so a third user is reported against the
    // first as well. Submenus are searched whether or not their own entry was in order.
    if (item->menu()) faults << MenuMnemonicFaults(item->menu()->actions());
  }
  return faults;
}

// Works in three steps: the menus are flattened into rows, each action is triggered with Open
// replaced by a recorder and the result appended to its row, and the rows are compared with the
// expected list as a whole. Accelerators, images, the rights table and the bare frame are checked
// after that on the same window.
TEST_F(MainWindowTest, MenusAndActionsFollowTheActionMap) {
  TfmMain& window = Show(true);
  QStringList rows;
  for (QAction* heading : window.MainMenu->actions()) {
    rows << QStringLiteral("|%1|%2|%3")
                .arg(heading->objectName(), StripAccelerator(heading->text()),
                     heading->property("Category").toString());
    // The entries of miFenster stand for windows open at the moment, so they are no part of a
    // fixed list; its heading row above is still recorded.
    if (heading->menu() && heading->menu() != window.miFenster)
      rows << MenuRows(heading->menu(), heading->objectName());
  }

  // Every action with the way and class it reaches.
  std::map<QString, QString> reached;
  // Stands in for the real opening, so no window, dialog or command runs while all actions are
  // triggered in turn. The map is cleared before each trigger and holds at most one entry, which
  // makes it an optional result: nothing in it means the action did not come through Open.
  window.Open = [&](OpenWay way, const QString& target) {
    static const std::map<OpenWay, QString> ways{
        {OpenWay::Record, "record"}, {OpenWay::Overview, "overview"},
        {OpenWay::Window, "window"}, {OpenWay::Report, "report"},
        {OpenWay::Dialog, "dialog"}, {OpenWay::Command, "command"}};
    // at() throws for a way missing from the table, so a new OpenWay value has to be added there
    // before its actions can be tested.
    reached[QString()] = ways.at(way) + QLatin1Char(' ') + target;
    return qdl::OpenResult::Opened;
  };
  for (QString& row : rows) {
    const QStringList fields = row.split(QLatin1Char('|'));
    // A separator such as "acDatei|-" splits into two fields and has no action. "acEnde" is left
    // out because triggering it would close the window in the middle of the loop; it is tried near
    // the end of the case.
    if (fields.size() < 3 || fields[1] == QLatin1String("acEnde")) continue;
    QAction* action = window.FindAction(fields[1]);
    // Headings and entries that lead to a submenu keep their row without a target, as does the
    // window menu, whose row carries no action name.
    if (!action || action->menu()) continue;
    reached.clear();
    action->trigger();
    // For example, "acDatei|acBackup|Datensicherung (Backup)|Datei" becomes the same row with
    // "|command RunBackupDialog" at its end.
    if (reached.count(QString())) row += QLatin1Char('|') + reached[QString()];
  }

  // Names and captions need not agree in spelling: AcVerwandschaftsgrad and its record class lack
  // a t that the caption has. The names are keys for looking up actions and classes, so correcting
  // one alone would break the link. The case of the prefix, "ac" or "Ac", is compared here too.
  const QStringList expected{
      "|acDatei|Datei|MenüEinträge",
      "acDatei|acBackup|Datensicherung (Backup)|Datei|command RunBackupDialog",
      "acDatei|acRestore|Wiederherstellen (Restore)|Datei|command RunRestoreDialog",
      "acDatei|-",
      "acDatei|AcJahreswechsel|Jahreswechsel|Datei|dialog TfmJahreswechsel",
      "acDatei|-",
      "acDatei|acUpdateDownloaden|Update Downloaden|Datei|command DownloadUpdate",
      "acDatei|-",
      "acDatei|acEnde|Ende|Datei",
      "|acStammdaten|Stammdaten|MenüEinträge",
      "acStammdaten|AcAdresse|Adressen|Stammdaten|record TAdresse",
      "acStammdaten|-",
      "acStammdaten|acTabellen|Tabellen|MenüEinträge",
      "acStammdaten/acTabellen|acBeruf|Berufe|Tabellen|record TBeruf",
      "acStammdaten/acTabellen|AcBezirk|Bezirk|Tabellen|record TBezirk",
      "acStammdaten/acTabellen|AcEigenschaft|Eigenschaft|Tabellen|record TEigenschaft",
      "acStammdaten/acTabellen|AcFirma|Firma|Tabellen|record TFirma",
      "acStammdaten/acTabellen|AcFunktion|Funktion|Tabellen|record TFunktion",
      "acStammdaten/acTabellen|AcInstitution|Institution|Tabellen|record TInstitution",
      "acStammdaten/acTabellen|AcKursart|Kursart|Tabellen|record TKursart",
      "acStammdaten/acTabellen|AcLand|Land|Tabellen|record TLand",
      "acStammdaten/acTabellen|AcSprache|Sprache|Tabellen|record TSprache",
      "acStammdaten/acTabellen|AcTaetigkeit|Tätigkeit|Tabellen|record TTaetigkeit",
      "acStammdaten/acTabellen|AcVerwandschaftsgrad|Verwandtschaftsgrad|Tabellen|record "
      "TVerwandschaftsgrad",
      "acStammdaten/acTabellen|AcWaehrung|Währung|Tabellen|record TWaehrung",
      "acStammdaten/acTabellen|AcZentrum|Zentrum|Tabellen|record TZentrum",
      "|AcMitgliedschaft|Mitgliedschaft|MenüEinträge",
      "AcMitgliedschaft|AcMitgliedschaft_Verwalten|Mitgliedschaft verwalten|Mitgliedschaft|record "
      "TMitgliedschaft",
      "AcMitgliedschaft|-",
      "AcMitgliedschaft|AcMitgliederUebersicht|Übersicht Mitglieder|Mitgliedschaft|overview "
      "TfmMitgliedschaftUebersicht",
      "AcMitgliedschaft|AcMitgliederFaelligkeit|Übersicht Fälligkeiten|Mitgliedschaft|overview "
      "TfmFaelligkeitSearch",
      "|AcDienste|Dienste|MenüEinträge",
      "AcDienste|AcBegleitdienst|Begleitdienst|Dienste|record TBegleitdienst",
      "AcDienste|AcBegleitdienstUebersicht|Übersicht Honorarnote (Begleitdienst)|Dienste|window "
      "TfmBegleitdienstUebersicht",
      "AcDienste|-",
      "AcDienste|AcFerienturnus|Ferienaufenthalt|Dienste|record TFerienturnus",
      "AcDienste|AcFerienturnusteilnehmer_Uebersicht|Übersicht "
      "Ferienaufenthaltteilnehmer|Dienste|window TfmFerienturnus_TeilnehmerUebersicht",
      "AcDienste|AcFerienturnusBetreuer_Uebersicht|Übersicht "
      "Ferienaufenthaltbetreuer|Dienste|window "
      "TfmFerienturnus_BetreuerUebersicht",
      "AcDienste|-",
      "AcDienste|AcBetreuung|Quendorlast Mobil|Dienste|record TBetreuung",
      "AcDienste|AcBetreuungUebersicht|Übersicht Quendorlast Mobil|Dienste|window "
      "TfmBetreuungUebersicht",
      "AcDienste|AcBetreuungPlanungsuebersicht|Kalendarische Übersicht Quendorlast "
      "Mobil|Dienste|window TfmBetreuungPlanungsuebersicht",
      "AcDienste|-",
      "AcDienste|AcKurs|Kurse|Dienste|record TKurs",
      "AcDienste|AcKurs_BetreuerUebersicht|Übersicht Kursbetreuer|Dienste|window "
      "TfmKurs_BetreuerUebersicht",
      "AcDienste|AcKurs_TeilnehmerUebersicht|Übersicht Kursteilnehmer|Dienste|window "
      "TfmKurs_TeilnehmerUebersicht",
      "AcDienste|AcKurs_Teilnehmer_Anwesend_Erfassung|Anwesenheit Kursteilnehmer "
      "(Erfassung)|Dienste|dialog TfmKurs_Teilnehmer_Anwesend",
      "AcDienste|AcKurs_Teilnehmer_Anwesend|Anwesenheit Kursteilnehmer|Dienste|record "
      "TKurs_Teilnehmer_Anwesend",
      "AcDienste|AcKurs_Betreuer_AnwesendUebersicht|Anwesenheit Betreuer|Dienste|overview "
      "TfmKurs_Betreuer_AnwesendUebersicht",
      "AcDienste|-",
      "AcDienste|AcSpende|Spenden|Dienste|record TSpende",
      "AcDienste|-",
      "AcDienste|acSport|Sport|Dienste|record TSport",
      "AcDienste|AcSportteilnehmer_Uebersicht|Übersicht Sportteilnehmer|Dienste|window "
      "TfmSport_TeilnehmerUebersicht",
      "AcDienste|AcSportBetreuer_Uebersicht|Übersicht Sportbetreuer|Dienste|window "
      "TfmSport_BetreuerUebersicht",
      "|acPersonalverwaltung|Personalverwaltung|MenüEinträge",
      "acPersonalverwaltung|acPersonal|Personal|Personal|record TPersonal",
      "acPersonalverwaltung|acPersonal_VertragUebersicht|Übersicht "
      "Personalverträge|Personal|overview TfmPersonal_VertragUebersicht",
      "acPersonalverwaltung|-",
      "acPersonalverwaltung|acKostengruppe|Kostengruppe|Personal|record TKostengruppe",
      "acPersonalverwaltung|acBerufsbild|Berufsbild|Personal|record TBerufsbild",
      "acPersonalverwaltung|acKategorie|Kategorie|Personal|record TKategorie",
      "acPersonalverwaltung|acNotizart|Notizart|Personal|record TNotizart",
      "acPersonalverwaltung|acVertragsart|Vertragsart|Personal|record TVertragsart",
      "|AcListen|Listen|MenüEinträge",
      "AcListen|AcDruckHonorarnote_Begleitdienst|Honorarnote für Begleitdienst|Listen|report "
      "TrptDruckHonorarnote_Begleitdienst",
      "AcListen|-",
      "AcListen|AcDruckBetreuung_Karteikarte|Karteikarte für Quendorlast Mobil|Listen|report "
      "TrptDruckBetreuung_Karteikarte",
      "AcListen|AcDruckAbrechnung_Betreuungsdienst|Abrechnung Quendorlast Mobil|Listen|report "
      "TrptDruckAbrechnung_Betreuung",
      "AcListen|AcDruckHonorarnote_Betreuung|Honorarnote für Quendorlast Mobil|Listen|report "
      "TrptDruckHonorarnote_Betreuung",
      "AcListen|-",
      "AcListen|AcDruckAbrechnung_Kurs_Teilnehmer|Abrechnung Kurs (Teilnehmer)|Listen|report "
      "TrptDruckAbrechnung_Kurs",
      "AcListen|AcDruckAbrechnung_Kurs_Betreuer|Honorarnote Kurs|Listen|report "
      "TrptDruckHonorarnote_Kurs",
      "AcListen|AcDruckKursstatistik|Kursstatistik|Listen|report TrptDruckKursstatistik",
      "AcListen|-",
      "AcListen|AcDruckSpendenstatistik|Spendenstatistik|Listen|report TrptDruckSpende_Statistik",
      "AcListen|-",
      "AcListen|AcAdresseTaetigkeitUebersicht|Übersicht der Tätigkeiten|Listen|overview "
      "TfmAdresseTaetigkeitUebersicht",
      "AcListen|AcStatistik|Statistik (Kurs, Ferienaufenthalt und Sport)|Listen|overview "
      "TfmStatistik",
      "AcListen|-",
      "AcListen|AcAnsichtDienste|Übersicht Dienste|Listen|overview TfmDiensteUebersicht",
      "AcListen|-",
      "AcListen|AcDruckHonorarnote_Sport|Honorarnote Sport|Listen|report "
      "TrptDruckHonorarnote_Sport",
      "AcListen|AcDruckAbrechnung_Sport|Druck Teilnahmen Sport|Listen|report "
      "TrptDruckAbrechnung_Sport",
      "|acOptionen|Optionen|MenüEinträge",
      "acOptionen|acMenueknoepfe|Menüknöpfe|Optionen|command ShowButtonBarConfig",
      "acOptionen|acBenutzerverwaltung|Benutzerverwaltung|Optionen|command ShowUserAdmin",
      "acOptionen|acBenutzerrechte|Benutzerrechte|Optionen|command ShowRightsAdmin",
      "acOptionen|-",
      "acOptionen|AcSeriendruck|Seriendruck|MenüEinträge",
      "acOptionen/AcSeriendruck|AcSeriendruck_verwalten|Seriendruck verwalten|Optionen|record "
      "TSeriendruck",
      "acOptionen/AcSeriendruck|AcSeriendruck_Definition|Seriendruckdefinition|Optionen|record "
      "TSeriendruck_definition",
      "acOptionen/AcSeriendruck|AcSeriendruck_Gruppe|Seriendruckgruppe|Optionen|record "
      "TSeriendruck_gruppe",
      "acOptionen|-",
      "acOptionen|acSendSMS|SMS senden|Optionen|window TfmSendSMS",
      "acOptionen|-",
      "acOptionen|acKonfiguration|Konfiguration|Optionen|dialog TfmInidaten",
      "||Fenster|",
      "|acHilfe|Hilfe|MenüEinträge",
      "acHilfe|AcSupportanfrage|Supportanfrage|Hilfe|command ShowSendDatabaseDialog",
      "acHilfe|acAbout|Informationen|Hilfe|dialog TfmAbout",
  };
  // The order counts as well, so an entry or separator moved within its menu fails just like a
  // missing one.
  EXPECT_THAT(rows, testing::ElementsAreArray(expected));
  EXPECT_EQ(StripAccelerator(window.miFenster->title()), QStringLiteral("Fenster"));

  // Every entry is reached by Alt+letter: the menus keep the accelerators they were written with
  // ("D&ienste"), the others get a free letter of their own.
  EXPECT_THAT(MenuMnemonicFaults(window.MainMenu->actions()), testing::IsEmpty());
  // The rows above went through StripAccelerator, so the accelerators need this look at the raw
  // texts. "D&ienste" shows why: the D already belongs to "&Datei", and Dienste takes its i.
  QStringList headings;
  for (const QAction* heading : window.MainMenu->actions()) headings << heading->text();
  EXPECT_THAT(headings, testing::ElementsAre("&Datei", "&Stammdaten", "&Mitgliedschaft", "D&ienste",
                                             "&Personalverwaltung", "&Listen", "&Optionen",
                                             "&Fenster", "&Hilfe"));

  // Images: the about box, the end, memberships and addresses; none elsewhere.
  QStringList withImage;
  for (QAction* action : window.ActionList)
    if (!action->icon().isNull()) withImage << action->objectName();
  EXPECT_THAT(withImage, testing::UnorderedElementsAre("acAbout", "acEnde",
                                                       "AcMitgliedschaft_Verwalten", "AcAdresse"));

  // Every action is a rights row under its name, caption and category.
  auto row = qdl::createRecord<TRechte_Action>(connection_.get());
  // The key is stored in capitals, so the action AcWaehrung is found as ACWAEHRUNG. List '1' holds
  // the actions; the record classes are kept under '2', as a later case reads them.
  ASSERT_TRUE(row->FindFirst(QStringLiteral("VKEY = 'ACWAEHRUNG' and ACTIONLIST = '1'")));
  EXPECT_EQ(row->Caption, QStringLiteral("Währung"));
  EXPECT_EQ(row->Kategorie, QStringLiteral("Tabellen"));

  // Comes after all checks that use the window, since the action closes it.
  Trigger("acEnde");
  EXPECT_FALSE(window.isVisible());

  // The frame alone has the menus every program of the framework has.
  const TfmMainBase frame(*rights_, connection_.get());
  // The list is reused for the frame, whose five headings carry no accelerators, unlike the nine
  // of the full window.
  headings.clear();
  for (const QAction* heading : frame.MainMenu->actions()) headings << heading->text();
  EXPECT_THAT(headings,
              testing::ElementsAre("Datei", "Stammdaten", "Optionen", "Fenster", "Hilfe"));
}

TEST_F(MainWindowTest, TargetsNobodyRegisteredSayTheyAreNotAvailable) {
  // Leaves no record class at all, so "Berufsbild" cannot be resolved. The registry gets its
  // content back in TearDown.
  qdl::RecordClassRegistry::Instance() = {};
  qdl::registerMainWindowTargets();
  Show(true);
  // Taken out only after the window is built: the messages expected below show that a target is
  // looked up when its action is triggered, not when the menu is made.
  qdl::FormRegistry::Instance().Unregister(QStringLiteral("TfmStatistik"));
  for (const char* name :
       {"TrptDruckKursstatistik", "TfmKurs_Teilnehmer_Anwesend", "ShowButtonBarConfig"})
    qdl::MainTargets::Instance().Unregister(QString::fromLatin1(name));
  // One action for each of five ways: record, overview, report, dialog and command, in this order.
  for (const char* action : {"acBerufsbild", "AcStatistik", "AcDruckKursstatistik",
                             "AcKurs_Teilnehmer_Anwesend_Erfassung", "acMenueknoepfe"})
    Trigger(action);
  EXPECT_THAT(dialogs_->texts,
              testing::ElementsAre("Berufsbild ist noch nicht verfügbar.",
                                   "Statistik (Kurs, Ferienaufenthalt und Sport) ist noch nicht "
                                   "verfügbar.",
                                   "Kursstatistik ist noch nicht verfügbar.",
                                   "Anwesenheit Kursteilnehmer (Erfassung) ist noch nicht "
                                   "verfügbar.",
                                   "Menüknöpfe ist noch nicht verfügbar."));
  // The single ampersand marks an accelerator and disappears; the doubled one stands for a real
  // ampersand and is kept once.
  EXPECT_EQ(qdl::notAvailableText(QStringLiteral("D&ienste && Co")),
            QStringLiteral("Dienste & Co ist noch nicht verfügbar."));
}

// The pattern of the next cases as well: create the tables the lists read, register the area, show
// the main window, trigger the actions and count the windows.
TEST_F(MainWindowTest, CatalogueActionsOpenTheirLists) {
  TSchemaRegistry addresses;
  qdl::registerAddressesSchema(addresses);
  // A table's script can hold several statements, so it is split and run one by one. FindTable is
  // dereferenced at once, so each name here has to be registered in the schema above.
  for (const char* table : {"Eigenschaft", "Beruf", "Bezirk", "Seriendruck_gruppe",
                            "Seriendruck_definition", "Seriendruck"})
    for (const QString& statement :
         qdl::splitSqlScript(addresses.FindTable(QString::fromLatin1(table))->FinalScript))
      connection_->executeImmediate(statement);
  // Registered before the actions are triggered; otherwise they would end in the message that the
  // target is not available, which the last check of the case would catch.
  qdl::registerAddressesArea();
  Show(true);
  // The first element is spelled out as a pair because the element type of the list is deduced
  // from it; the braces that follow are converted to that type.
  for (const auto& [action, list] :
       {std::pair{"AcEigenschaft", "TfmEigenschaftSearch"},
        {"acBeruf", "TfmBerufSearch"},
        {"AcBezirk", "TfmBezirkSearch"},
        {"AcSeriendruck_verwalten", "TfmSeriendruckSearch"},
        {"AcSeriendruck_Definition", "TfmSeriendruck_definitionSearch"},
        {"AcSeriendruck_Gruppe", "TfmSeriendruck_gruppeSearch"}}) {
    Trigger(action);
    // inherits() compares class names as text, so the list classes need not be included here. The
    // count has to be exactly one: zero means nothing opened, two that one trigger opened the list
    // twice.
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->inherits(list)) ++shown;
    EXPECT_EQ(shown, 1) << list;
  }
  // "SMS senden" opens the SMS window, empty and non-modal.
  Trigger("acSendSMS");
  // The modality is part of the condition, so a modal SMS window would leave the count at zero.
  int smsWindows = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits("TfmSendSMS") &&
        widget->windowModality() == Qt::NonModal)
      ++smsWindows;
  EXPECT_EQ(smsWindows, 1);
  // dialogs_ collects the messages that would otherwise appear on the screen. An empty list shows
  // that no action ended in an error or a "noch nicht verfügbar"; if one did, the texts are
  // printed with the failure.
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, MembershipActionsOpenTheirLists) {
  // Both schemas go into one registry, so the loop below can take tables of either area by name
  // without knowing where each belongs.
  TSchemaRegistry schema;
  qdl::registerAddressesSchema(schema);
  qdl::registerMembersSchema(schema);
  for (const char* table :
       {"Eigenschaft", "Bezirk", "Adresse", "Verwandschaftsgrad", "Mitgliedschaft",
        "Mitgliedschaft_Adresse", "Mitgliedschaft_Faelligkeit", "Spende"})
    for (const QString& statement :
         qdl::splitSqlScript(schema.FindTable(QString::fromLatin1(table))->FinalScript))
      connection_->executeImmediate(statement);
  // The four lists tested come from both areas, so both have to be registered: AcAdresse sits
  // beside the membership actions here.
  qdl::registerAddressesArea();
  qdl::registerMembersArea();
  Show(true);
  for (const auto& [action, list] :
       {std::pair{"AcMitgliedschaft_Verwalten", "TfmMitgliedschaftSearch"},
        {"AcVerwandschaftsgrad", "TfmVerwandschaftsgradSearch"},
        {"AcSpende", "TfmSpendeSearch"},
        {"AcAdresse", "TfmAdresseSearch"}}) {
    Trigger(action);
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->inherits(list)) ++shown;
    EXPECT_EQ(shown, 1) << list;
  }
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, EscortActionsOpenTheirLists) {
  TSchemaRegistry schema;
  qdl::registerAddressesSchema(schema);
  qdl::registerCareSchema(schema);
  for (const char* table : {"Adresse", "Institution", "Begleitdienst", "Begleitdienst_Position"})
    for (const QString& statement :
         qdl::splitSqlScript(schema.FindTable(QString::fromLatin1(table))->FinalScript))
      connection_->executeImmediate(statement);
  qdl::registerAddressesArea();
  qdl::registerCareParts();
  Show(true);
  // The lists by their record class, the overview created anew.
  for (const auto& [action, list] : {std::pair{"AcInstitution", "TfmInstitutionSearch"},
                                     {"AcBegleitdienst", "TfmBegleitdienstSearch"},
                                     {"AcBegleitdienstUebersicht", "TfmBegleitdienstUebersicht"}}) {
    Trigger(action);
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->inherits(list)) ++shown;
    EXPECT_EQ(shown, 1) << list;
  }
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

// This case sets up neither the address tables nor the addresses area, so these four lists have to
// open without them.
TEST_F(MainWindowTest, CourseActionsOpenTheirLists) {
  TSchemaRegistry schema;
  qdl::registerCoursesSchema(schema);
  for (const char* table : {"Kursart", "Zentrum", "Funktion", "Kurs"})
    for (const QString& statement :
         qdl::splitSqlScript(schema.FindTable(QString::fromLatin1(table))->FinalScript))
      connection_->executeImmediate(statement);
  qdl::registerCoursesArea();
  Show(true);
  for (const auto& [action, list] :
       {std::pair{"AcKursart", "TfmKursartSearch"}, {"AcZentrum", "TfmZentrumSearch"},
        {"AcFunktion", "TfmFunktionSearch"}, {"AcKurs", "TfmKursSearch"}}) {
    Trigger(action);
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->inherits(list)) ++shown;
    EXPECT_EQ(shown, 1) << list;
  }
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

// "Sport" opens the sports list; "Honorarnote Sport" and "Druck Teilnahmen Sport" their dialogs.
TEST_F(MainWindowTest, SportActionsOpenTheirListAndReportDialogs) {
  TSchemaRegistry schema;
  qdl::registerCoursesSchema(schema);
  for (const char* table : {"Funktion", "Sport"})
    for (const QString& statement :
         qdl::splitSqlScript(schema.FindTable(QString::fromLatin1(table))->FinalScript))
      connection_->executeImmediate(statement);
  qdl::registerCoursesArea();
  Show(true);
  // The list is not modal, so Trigger returns while it is open and it can simply be counted
  // afterwards, unlike the two dialogs that follow.
  Trigger("acSport");
  int lists = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits("TfmSportSearch")) ++lists;
  EXPECT_EQ(lists, 1);
  for (const auto& [action, dialog] :
       {std::pair{"AcDruckHonorarnote_Sport", "TrptDruckHonorarnote_Sport"},
        {"AcDruckAbrechnung_Sport", "TrptDruckAbrechnung_Sport"}}) {
    QString shown;
    // The dialog runs modally: it is answered from inside its own loop.
    QTimer::singleShot(0, [&shown, dialog = dialog] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits(dialog)) {
          // The title is noted before the click, since cancelling ends the dialog.
          shown = widget->windowTitle();
          widget->findChild<QToolButton*>(QStringLiteral("sbCancel"))->click();
        }
    });
    Trigger(action);
    // Stays empty if no visible dialog of the class was found, so this is the proof that the
    // report opened.
    EXPECT_FALSE(shown.isEmpty()) << dialog;
  }
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

// The attendance entry as a modal dialog, the participant list by its record class and the
// helper overview created anew.
TEST_F(MainWindowTest, AttendanceActionsOpenTheirWindows) {
  TSchemaRegistry schema;
  qdl::registerAddressesSchema(schema);
  qdl::registerCoursesSchema(schema);
  for (const char* table : {"Adresse", "Kursart", "Zentrum", "Funktion", "Kurs", "Kurs_Teilnehmer",
                            "Kurs_Betreuer", "Kurs_Teilnehmer_Anwesend", "Kurs_Betreuer_Anwesend"})
    for (const QString& statement :
         qdl::splitSqlScript(schema.FindTable(QString::fromLatin1(table))->FinalScript))
      connection_->executeImmediate(statement);
  qdl::registerAddressesArea();
  qdl::registerCoursesArea();
  Show(true);
  QStringList modal;
  // Has to stand before the trigger, which does not return until the dialog is closed. The list
  // takes the exact class name, while inherits() further down would accept a derived class too.
  QTimer::singleShot(0, [&modal] {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      modal << QString::fromLatin1(dialog->metaObject()->className());
      dialog->close();
    }
  });
  Trigger("AcKurs_Teilnehmer_Anwesend_Erfassung");
  EXPECT_THAT(modal, testing::ElementsAre("TfmKurs_Teilnehmer_Anwesend"));
  // Two different ways lead to these windows: the first is found through its record class, the
  // second is opened as an overview by its own class name.
  for (const auto& [action, list] :
       {std::pair{"AcKurs_Teilnehmer_Anwesend", "TfmKurs_Teilnehmer_AnwesendSearch"},
        {"AcKurs_Betreuer_AnwesendUebersicht", "TfmKurs_Betreuer_AnwesendUebersicht"}}) {
    Trigger(action);
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->inherits(list)) ++shown;
    EXPECT_EQ(shown, 1) << list;
  }
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

// The seven entries of "Personalverwaltung": the employee list, the five catalogues' lists and
// the contract overview.
TEST_F(MainWindowTest, PersonnelActionsOpenTheirWindows) {
  TSchemaRegistry schema;
  qdl::registerAddressesSchema(schema);
  qdl::registerPersonnelSchema(schema);
  for (const char* table : {"Adresse", "Notizart", "Vertragsart", "Kategorie", "Berufsbild",
                            "Kostengruppe", "Personal", "Personal_Notiz", "Personal_Vertrag"})
    for (const QString& statement :
         qdl::splitSqlScript(schema.FindTable(QString::fromLatin1(table))->FinalScript))
      connection_->executeImmediate(statement);
  qdl::registerAddressesArea();
  qdl::registerPersonnelArea();
  Show(true);
  // Each window stays open while the next action runs, so all seven stand side by side at the end.
  // That does not disturb the counts, as each looks for its own class.
  for (const auto& [action, window] :
       {std::pair{"acPersonal", "TfmPersonalSearch"},
        {"acPersonal_VertragUebersicht", "TfmPersonal_VertragUebersicht"},
        {"acKostengruppe", "TfmKostengruppeSearch"},
        {"acBerufsbild", "TfmBerufsbildSearch"},
        {"acKategorie", "TfmKategorieSearch"},
        {"acNotizart", "TfmNotizartSearch"},
        {"acVertragsart", "TfmVertragsartSearch"}}) {
    Trigger(action);
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->inherits(window)) ++shown;
    EXPECT_EQ(shown, 1) << window;
  }
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, CareActionsOpenTheActivityTypesAndTheCareCaseList) {
  TSchemaRegistry schema;
  qdl::registerAddressesSchema(schema);
  qdl::registerCareSchema(schema);
  for (const char* table : {"Taetigkeit", "Adresse", "Betreuung"})
    for (const QString& statement :
         qdl::splitSqlScript(schema.FindTable(QString::fromLatin1(table))->FinalScript))
      connection_->executeImmediate(statement);
  qdl::registerCareParts();
  Show(true);
  Trigger("AcTaetigkeit");
  int shown = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits("TfmTaetigkeitSearch")) ++shown;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
  // "Quendorlast Mobil" opens the care case list.
  Trigger("AcBetreuung");
  // The counter is set back before each search; without it the activity type list found earlier
  // would be added to this result.
  shown = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits("TfmBetreuungSearch")) ++shown;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
  // "Kalendarische Übersicht Quendorlast Mobil" opens a new planning board each time.
  Trigger("AcBetreuungPlanungsuebersicht");
  // Triggered twice on purpose: a list reached by its record class would come back and count once,
  // whereas this target makes a new window each time, so two are expected.
  Trigger("AcBetreuungPlanungsuebersicht");
  shown = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->inherits("TfmBetreuungPlanungsuebersicht")) ++shown;
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

// Contrasts the three ways of opening: a record list and an overview are brought back when
// triggered again, while a plain window target gives another window each time.
TEST_F(MainWindowTest, RecordListsAndOverviewsComeBackNewWindowsMultiply) {
  // The address list as any record class's list: one live record object, one list.
  qdl::RecordClassRegistry::Instance().Register(
      {QStringLiteral("TAdresse"), [](db::Connection* connection) -> std::unique_ptr<TBaseVKey> {
         // The factory makes a TLand under the name TAdresse, so AcAdresse opens a TfmLandSearch
         // and the case needs no address tables.
         return qdl::createRecord<TLand>(connection);
       }});
  qdl::FormRegistry::Instance().Register(QStringLiteral("TfmMitgliedschaftUebersicht"), [] {
    return new Overview(QStringLiteral("TfmMitgliedschaftUebersicht"));
  });
  qdl::MainTargets::Instance().RegisterWindow(QStringLiteral("TfmKurs_TeilnehmerUebersicht"), [] {
    // A bare widget without WA_DeleteOnClose. That it still frees itself after closing, as checked
    // at the end, must therefore be arranged by whoever opens it.
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Kursteilnehmer"));
    return window;
  });
  TfmMain& window = Show(true);

  const auto searchLists = [] {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->inherits("TfmLandSearch")) ++count;
    return count;
  };
  Trigger("AcAdresse");
  Trigger("AcAdresse");
  EXPECT_EQ(searchLists(), 1);
  // Two triggers leave one collected object, so the second did not load another record object
  // behind the same list.
  EXPECT_EQ(window.Collector->Items().size(), 1u);
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->inherits("TfmLandSearch")) widget->close();
  // Without this the closed list would still exist, waiting for its deletion, and the next trigger
  // would not meet the state after a real closing.
  ProcessDeletes();
  EXPECT_EQ(searchLists(), 0);
  Trigger("AcAdresse");
  EXPECT_EQ(searchLists(), 1);

  Trigger("AcMitgliederUebersicht");
  Trigger("AcMitgliederUebersicht");
  EXPECT_EQ(VisibleWindowsTitled(QStringLiteral("TfmMitgliedschaftUebersicht")).size(), 1);

  Trigger("AcKurs_TeilnehmerUebersicht");
  Trigger("AcKurs_TeilnehmerUebersicht");
  const QList<QWidget*> participants = VisibleWindowsTitled(QStringLiteral("Kursteilnehmer"));
  // An assertion rather than an expectation, because first() below needs a list that is not empty.
  ASSERT_EQ(participants.size(), 2);
  // A QPointer turns null when its object is destroyed; a plain pointer would dangle and could not
  // show whether the window is gone.
  QPointer<QWidget> first = participants.first();
  first->close();
  ProcessDeletes();
  EXPECT_TRUE(first.isNull()) << "a closed window frees itself";
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, DonationStatisticsOpenTheirReportDialog) {
  Show(true);
  QString shown;
  // The dialog runs modally: it is answered from inside its own loop.
  QTimer::singleShot(0, [&shown] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->inherits("TrptDruckSpende_Statistik")) {
        shown = widget->windowTitle();
        widget->findChild<QToolButton*>(QStringLiteral("sbCancel"))->click();
      }
  });
  Trigger("AcDruckSpendenstatistik");
  // Still empty if the dialog never appeared, so one comparison checks both the opening and the
  // title.
  EXPECT_EQ(shown, QStringLiteral("Druck Spendenstatistik"));
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, CourseReportsOpenTheirReportDialogs) {
  // The dialogs list the course types when they open.
  TSchemaRegistry registry;
  // Only the course types are registered, so running all scripts of this registry creates nothing
  // else.
  qdl::registerKursartSchema(registry);
  for (const QString& script : registry.FinalScripts())
    for (const QString& statement : qdl::splitSqlScript(script))
      connection_->executeImmediate(statement);
  Show(true);
  // Collects the titles over all three rounds, so the comparison at the end also shows whether
  // each dialog came up in its turn and once.
  QStringList shown;
  for (const auto& [action, dialog] :
       {std::pair{"AcDruckAbrechnung_Kurs_Teilnehmer", "TrptDruckAbrechnung_Kurs"},
        std::pair{"AcDruckAbrechnung_Kurs_Betreuer", "TrptDruckHonorarnote_Kurs"},
        std::pair{"AcDruckKursstatistik", "TrptDruckKursstatistik"}}) {
    // The dialog runs modally: it is answered from inside its own loop.
    QTimer::singleShot(0, [&shown, dialog] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits(dialog)) {
          shown << widget->windowTitle();
          widget->findChild<QToolButton*>(QStringLiteral("sbCancel"))->click();
        }
    });
    Trigger(action);
  }
  EXPECT_THAT(shown, testing::ElementsAre("Druck Abrechnung Kurs (Teilnehmer)",
                                          "Druck Honorarnote Kurs", "Drucken Kursstatistik"));
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, AReportThatRaisesIsFreedAndItsErrorShown) {
  bool destroyed = false;
  // Takes the place of the target registered in SetUp, so the ordinary action reaches the failing
  // report.
  qdl::MainTargets::Instance().RegisterReport(
      QStringLiteral("TrptDruckKursstatistik"),
      [&destroyed] { return std::make_unique<FailingReport>(destroyed); });
  Show(true);
  // The exception must not leave this call: it would end the case before the checks. Its text is
  // expected as an ordinary message instead.
  Trigger("AcDruckKursstatistik");
  // The factory refers to the local flag, so it is taken out before that variable goes away.
  qdl::MainTargets::Instance().Unregister(QStringLiteral("TrptDruckKursstatistik"));
  EXPECT_TRUE(destroyed);
  EXPECT_THAT(dialogs_->texts, testing::ElementsAre("Bericht nicht vorbereitet"));
}

TEST_F(MainWindowTest, AdministrationForSupervisorsBackupOnlyOnFirebird) {
  struct Case {
    bool supervisor;
    TServerType server;
    bool backup;
    bool administration;
  };
  // Backup needs both a supervisor and stInterBase, so it is true in just one of the five rows.
  // Administration follows the supervisor alone: on Oracle it is hidden from the clerk and shown
  // to the supervisor.
  for (const Case& c : {Case{false, TServerType::stInterBase, false, false},
                        Case{true, TServerType::stInterBase, true, true},
                        Case{true, TServerType::stOracle, false, true},
                        Case{false, TServerType::stOracle, false, false},
                        Case{true, TServerType::stSqlServer, false, true}}) {
    SCOPED_TRACE(testing::Message()
                 << "supervisor " << c.supervisor << ", server " << static_cast<int>(c.server));
    TfmMain& window = Show(c.supervisor, c.server);
    const auto check = [&] {
      for (const char* name : {"acBackup", "acRestore"})
        EXPECT_EQ(window.FindAction(QString::fromLatin1(name))->isVisible(), c.backup) << name;
      for (const char* name : {"acBenutzerverwaltung", "acBenutzerrechte"})
        EXPECT_EQ(window.FindAction(QString::fromLatin1(name))->isVisible(), c.administration)
            << name;
    };
    check();
    // The rights dialog applies the rights again, and the gating with them.
    if (c.supervisor) {
      // The dialog blocks inside Trigger, so its closing is scheduled first. Only supervisors come
      // here, as the action is hidden from the others.
      CloseModalSoon();
      Trigger("acBenutzerrechte");
      check();
    }
    // Show() changes the Supervisor flag before it drops the previous window. Dropping it here
    // means no window of an earlier row is alive while the shared rights change.
    window_.reset();
  }
}

TEST_F(MainWindowTest, YearChangeOnlyForSupervisorsAndTheCaptionFollows) {
  int year = 2025;
  // The reader looks at the variable anew each time it is called, which is how the caption can
  // pick up a year raised later.
  qdl::setCurrentCompanyReader([&year] {
    return std::optional<qdl::CurrentCompany>({QStringLiteral("Verein Nord"), year});
  });
  int dialogs = 0;
  qdl::MainTargets::Instance().RegisterDialog(QStringLiteral("TfmJahreswechsel"), [&] {
    ++dialogs;
    auto* dialog = new QDialog;
    // The dialog is the timer's context, so the timer dies with it. The year is raised before
    // accept(), because the caption is to show the new year once the dialog has ended: 2025
    // becomes 2026.
    QTimer::singleShot(0, dialog, [dialog, &year] {
      ++year;
      dialog->accept();
    });
    return dialog;
  });

  TfmMain& clerk = Show(false);
  EXPECT_EQ(clerk.windowTitle(), QStringLiteral("Quendorlast - Verein Nord (2025)"));
  // A clerk can trigger the action but gets a message, and the dialog is not even created.
  Trigger("AcJahreswechsel");
  EXPECT_EQ(dialogs, 0);
  EXPECT_THAT(dialogs_->texts,
              testing::ElementsAre("Den Jahreswechsel kann nur der Administrator durchführen..."));

  // Destroys the clerk's window, so the reference above is not used from here on.
  TfmMain& supervisor = Show(true);
  Trigger("AcJahreswechsel");
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(supervisor.windowTitle(), QStringLiteral("Quendorlast - Verein Nord (2026)"));
  // The factory captures local variables of this case by reference and must not outlive them.
  qdl::MainTargets::Instance().Unregister(QStringLiteral("TfmJahreswechsel"));
}

TEST_F(MainWindowTest, ShowingRegistersDataAccessAndSeedsTheDefaultButtons) {
  TfmMain& window = Show(false);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Quendorlast")) << "no company yet";

  QStringList registered;
  auto row = qdl::createRecord<TRechte_Action>(connection_.get());
  // Open() fetches the first row and Next() each further one; both return false when there is
  // none, so an empty table ends the loop at once. Sorting by ID gives the order in which the rows
  // were added.
  for (bool found = row->Open(QStringLiteral("ACTIONLIST = '2'"), QStringLiteral("order by ID"));
       found; found = row->Next())
    registered << row->VKey + QLatin1Char('|') + row->Caption + QLatin1Char('|') + row->Kategorie;
  // These captions are kept apart from those of the menu and differ in places: TWAEHRUNG is
  // "Waehrung" here and "Währung" in the menu, and TBETREUUNG is "Qumo".
  EXPECT_THAT(
      registered,
      testing::ElementsAre(
          "TADRESSE|Adresse|Stammdaten", "TBEZIRK|Bezirk|Stammdaten", "TFIRMA|Firma|Stammdaten",
          "TEIGENSCHAFT|Eigenschaft|Stammdaten", "TLAND|Land|Stammdaten",
          "TSPRACHE|Sprache|Stammdaten", "TWAEHRUNG|Waehrung|Stammdaten",
          "TKURSART|Kursart|Stammdaten", "TFUNKTION|Funktion|Stammdaten",
          "TVERWANDSCHAFTSGRAD|Verwandschaftsgrad|Stammdaten", "TTAETIGKEIT|Tätigkeit|Stammdaten",
          "TMITGLIEDSCHAFT|Mitgliedschaft verwalten|Mitgliedschaft",
          "TBEGLEITDIENST|Begleitdienst|Dienste", "TFERIENTURNUS|Ferienturnus|Dienste",
          "TBETREUUNG|Qumo|Dienste", "TKURS|Kurs|Dienste", "TSPENDE|Spende|Dienste",
          "TSERIENDRUCK|Seriendruck|Optionen",
          "TSERIENDRUCK_DEFINITION|Seriendruckdefinition|Optionen",
          "TSERIENDRUCK_GRUPPE|Seriendruckgruppe|Optionen", "TPROGRAMMHILFE|Programmhilfe|Hilfe"));

  // A new operator's bar: memberships, a gap, the about box and the end.
  QStringList bar;
  // A gap is no QToolButton, so the cast yields null and the gap is written as a dash.
  for (const auto& control : rights_->GetBarControlList(window.paButtons)) {
    const auto* button = qobject_cast<QToolButton*>(control.data());
    bar << (button ? button->defaultAction()->objectName() : QStringLiteral("-"));
  }
  EXPECT_THAT(bar, testing::ElementsAre("AcMitgliedschaft_Verwalten", "-", "acAbout", "acEnde"));
}

TEST_F(MainWindowTest, WindowListShowsTheOtherVisibleWindowsSorted) {
  TfmMain& window = Show(true);
  const auto items = [&window] {
    // The menu is never popped up here, so its signal is sent by hand to have the entries brought
    // up to date. Entries that the menu keeps but hides are left out below.
    emit window.miFenster->aboutToShow();
    QStringList texts;
    for (QAction* item : window.miFenster->actions())
      if (item->isVisible()) texts << item->text();
    return texts;
  };
  EXPECT_TRUE(items().isEmpty());
  EXPECT_FALSE(window.miFenster->menuAction()->isEnabled()) << "none";

  // Indices for the steps below: 0 is Charlie, 1 alpha, 2 Bravo, 3 a shown window without a title
  // and 4 one that is never shown. The last two must not appear in the list.
  std::vector<std::unique_ptr<QWidget>> windows;
  for (const char* title : {"Charlie", "alpha", "Bravo", "", "Hidden"}) {
    windows.push_back(std::make_unique<QWidget>());
    windows.back()->setWindowTitle(QString::fromLatin1(title));
    if (QLatin1String(title) != QLatin1String("Hidden")) windows.back()->show();
  }
  // An open popup is a visible top-level widget with a title too, so it would show up in the list
  // if only these two things were tested.
  QMenu popup;
  popup.setTitle(QStringLiteral("Menu"));
  popup.popup(QPoint(0, 0));
  // Sorted without regard to case: by character codes the capitals would come first and give
  // Bravo, Charlie, alpha.
  EXPECT_THAT(items(), testing::ElementsAre("alpha", "Bravo", "Charlie"));
  EXPECT_TRUE(window.miFenster->menuAction()->isEnabled());
  popup.close();

  // Closing only hides these two, as their pointers in the vector still own them; the list has to
  // go by visibility, not by existence.
  windows[0]->close();
  windows[1]->close();
  // This time the list is brought up to date by the activation change alone, so the entries are
  // read directly and not through items(), which would send the menu's signal.
  QEvent activation(QEvent::ActivationChange);
  QApplication::sendEvent(&window, &activation);
  QStringList shown;
  for (QAction* item : window.miFenster->actions())
    if (item->isVisible()) shown << item->text();
  EXPECT_THAT(shown, testing::ElementsAre("Bravo")) << "after two closed";

  windows[2]->showMinimized();
  ASSERT_TRUE(windows[2]->isMinimized());
  // Qt counts a minimized window as visible, so it stays in the list. The entry has to be there
  // for the next step, hence the assertion.
  ASSERT_THAT(items(), testing::ElementsAre("Bravo"));
  window.miFenster->actions().first()->trigger();
  EXPECT_FALSE(windows[2]->isMinimized());
  EXPECT_TRUE(windows[2]->isVisible());

  // A window gone meanwhile is ignored.
  windows[2].reset();
  // Index 0 referred to the window just destroyed. There is nothing to compare: the case passes if
  // the call returns without touching the freed object.
  window.WindowMenuClick(0);
}

// Quitting with a changed window behind the main window: the question names the window's record;
// Cancel or a refused save keeps the program and brings the window to the front; No ends both.
TEST_F(MainWindowTest, QuittingAsksChangedWindowsByTheirRecordAndARefusedSaveKeepsTheProgram) {
  TfmMain& window = Show(false);
  // Held by a QPointer because quitting may destroy the window, which the last part of the case
  // allows for.
  QPointer<ChangedEdit> edit(new ChangedEdit);
  edit->show();
  const QString question = QStringLiteral("Land - IT\n\nMöchten Sie die Änderungen speichern?");
  // Yes leads to a save that is refused, Cancel to no save at all. Both must leave the two windows
  // open, so one set of checks serves for both.
  for (const int answer : {qdl::mrYes, qdl::mrCancel}) {
    SCOPED_TRACE(answer);
    // Brings the main window to the front, so that the later check for the active window can only
    // pass if the failed exit moved the changed one forward.
    window.raise();
    window.activateWindow();
    QApplication::processEvents();
    // Each round starts with no recorded texts and one prepared answer, so the comparison below
    // also shows that the question was asked just once.
    dialogs_->texts.clear();
    dialogs_->answers = {answer};
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(dialogs_->texts, QStringList{question});
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), edit.data());
    // The mark has to be off again once the exit is given up; the window is closed by itself
    // further down and must then ask in its ordinary form.
    EXPECT_FALSE(edit->ClosingForExit);
  }
  // One attempt over both rounds: Yes tried to save, Cancel did not.
  EXPECT_EQ(edit->Saves, 1);

  // Closed by itself, the window asks without naming itself.
  dialogs_->texts.clear();
  dialogs_->answers = {qdl::mrCancel};
  EXPECT_FALSE(edit->close());
  EXPECT_EQ(dialogs_->texts, QStringList{QStringLiteral("Möchten Sie die Änderungen speichern?")});

  dialogs_->texts.clear();
  dialogs_->answers = {qdl::mrNo};
  EXPECT_TRUE(window.close());
  EXPECT_EQ(dialogs_->texts, QStringList{question});
  // Allows for both outcomes, a window already destroyed and one that is merely hidden.
  EXPECT_FALSE(edit && edit->isVisible());
  // Delivers any pending deletion while the case's own objects are still in place.
  ProcessDeletes();
}

}  // namespace test_main_window

/*
 * Holds the main window's menu rows and data-access rights as constant tables, and the registries
 * that turn a row's target name into something to open. A window reads a table through its span;
 * when an action runs, the target is looked up in the registry that belongs to the row's way, and
 * null means that nobody registered it. Rows and registrations are joined by text alone, so both
 * must spell a target alike. registerMainWindowTargets has to run before its names are looked up.
 * The registries and the company reader are process-wide and have no lock, so fill them at start,
 * on one thread.
 */
#include "shell/uMainActions.h"

#include "addresses/AddressesService.h"
#include "care/CareService.h"
#include "courses/CoursesService.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSprache.h"
#include "framework/ui/fBaseReportStart.h"
#include "members/MembersService.h"
#include "platform/sql/SqlConnection.h"
#include "shell/fAboutBox.h"
#include "shell/fBackupRestore.h"
#include "shell/fBenutzerVerwalten.h"
#include "shell/fInidaten.h"
#include "shell/fRechteVerwalten.h"
#include "shell/fSendDatabase.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uGbak.h"
#include "shell/uLand.h"
#include "shell/uOpenDatabase.h"

#include <QtWidgets/QMenuBar>

namespace qdl {

namespace {

using W = OpenWay;
// Every heading row of both tables carries this category, nested ones such as acTabellen included,
// which keeps headings apart from items filed under Datei or Optionen. The text has umlauts, so in
// a UTF-8 build it must not be converted with fromLatin1 as kDeu is.
constexpr const char* kMenu = "MenüEinträge";
// Pure ASCII, so the fromLatin1 conversion in registerMainWindowTargets is exact.
constexpr const char* kDeu = "DEU";

// The frame's items, shared by both tables.
// clang-format off
constexpr MainMenuEntry kBackup{"acBackup", "Datensicherung (Backup)", "Datei", "acDatei",
    W::Command, "RunBackupDialog"};
// Category and menu are separate fields that only look alike: "Datei" is the text for the rights
// object, while "acDatei" must equal the action name of the heading row, or the item has no menu
// to stand in.
constexpr MainMenuEntry kRestore{"acRestore", "Wiederherstellen (Restore)", "Datei", "acDatei",
    W::Command, "RunRestoreDialog"};
// Has no action name, so the same row can be repeated freely; kMainTable uses it three times. The
// menu name is still needed to place the line.
constexpr MainMenuEntry kFileSeparator{"", "-", "", "acDatei", W::Separator};
// The target is the key of the RegisterCommand call below. Fields left out keep their defaults: no
// follow-up and image index -1.
constexpr MainMenuEntry kUpdate{"acUpdateDownloaden", "Update Downloaden", "Datei", "acDatei",
    W::Command, "DownloadUpdate"};
// Own means that the window handles the action, so the target stays empty. Target and follow-up
// are written out only because the fields are filled by position and the image index 1 comes last.
constexpr MainMenuEntry kEnde{"acEnde", "Ende", "Datei", "acDatei",
    W::Own, "", AfterRun::Nothing, 1};
// The follow-up depends on the command's result: the bar is rebuilt only if ShowButtonBarConfig
// returns true.
constexpr MainMenuEntry kButtons{"acMenueknoepfe", "Menüknöpfe", "Optionen", "acOptionen",
    W::Command, "ShowButtonBarConfig", AfterRun::RebuildButtonBar};
// The command behind this row returns false in every case, so a follow-up added here would not run
// until that lambda reports a change.
constexpr MainMenuEntry kUsers{"acBenutzerverwaltung", "Benutzerverwaltung", "Optionen",
    "acOptionen", W::Command, "ShowUserAdmin"};
// The command returns true whenever there is a rights object, so the rights are applied again
// after each visit to the dialog, even if nothing was edited.
constexpr MainMenuEntry kRights{"acBenutzerrechte", "Benutzerrechte", "Optionen", "acOptionen",
    W::Command, "ShowRightsAdmin", AfterRun::ApplyRights};
// A separator belongs to the menu its row names. Using kFileSeparator in its place would put the
// line under acDatei.
constexpr MainMenuEntry kOptionsSeparator{"", "-", "", "acOptionen", W::Separator};
// Unlike the three option items above, this one is a Dialog and not a Command, so its target has
// to be registered with RegisterDialog.
constexpr MainMenuEntry kConfiguration{"acKonfiguration", "Konfiguration", "Optionen", "acOptionen",
    W::Dialog, "TfmInidaten", AfterRun::RebuildButtonBar};
// The empty menu field puts the window list directly on the menu bar, and without an action name
// there is nothing for a rights check to refer to.
constexpr MainMenuEntry kWindows{"", "Fenster", "", "", W::WindowMenu};
constexpr MainMenuEntry kSupport{"AcSupportanfrage", "Supportanfrage", "Hilfe", "acHilfe",
    W::Command, "ShowSendDatabaseDialog"};
// clang-format on

constexpr MainMenuEntry kBaseTable[] = {
    {"acDatei", "Datei", kMenu, "", W::Menu},
    kBackup,
    kRestore,
    kFileSeparator,
    kUpdate,
    kFileSeparator,
    kEnde,
    {"acStammdaten", "Stammdaten", kMenu, "", W::Menu},
    {"acTabellen", "Tabellen", kMenu, "acStammdaten", W::Menu},
    {"acOptionen", "Optionen", kMenu, "", W::Menu},
    kButtons,
    kUsers,
    kRights,
    kOptionsSeparator,
    kConfiguration,
    kWindows,
    {"acHilfe", "Hilfe", kMenu, "", W::Menu},
    kSupport,
};

// Row order is menu order, and a heading comes before the rows that name it: acStammdaten, then
// acTabellen inside it, then Berufe inside that. The shared rows are copied in, so an edit to
// kBackup shows in both tables. The category need not follow the menu: the rows under
// AcSeriendruck are filed under Optionen. Names start with "ac" or "Ac"; repeat the heading's
// exact spelling in the menu field. AcJahreswechsel is Own but still names a target, for which a
// dialog is registered below.
constexpr MainMenuEntry kMainTable[] = {
    {"acDatei", "&Datei", kMenu, "", W::Menu},
    kBackup,
    kRestore,
    kFileSeparator,
    {"AcJahreswechsel", "Jahreswechsel", "Datei", "acDatei", W::Own, "TfmJahreswechsel"},
    kFileSeparator,
    kUpdate,
    kFileSeparator,
    kEnde,

    {"acStammdaten", "&Stammdaten", kMenu, "", W::Menu},
    {"AcAdresse", "Adressen", "Stammdaten", "acStammdaten", W::Record, "TAdresse",
     AfterRun::Nothing, 3},
    {"", "-", "", "acStammdaten", W::Separator},
    {"acTabellen", "&Tabellen", kMenu, "acStammdaten", W::Menu},
    {"acBeruf", "Berufe", "Tabellen", "acTabellen", W::Record, "TBeruf"},
    {"AcBezirk", "Bezirk", "Tabellen", "acTabellen", W::Record, "TBezirk"},
    {"AcEigenschaft", "Eigenschaft", "Tabellen", "acTabellen", W::Record, "TEigenschaft"},
    {"AcFirma", "Firma", "Tabellen", "acTabellen", W::Record, "TFirma"},
    {"AcFunktion", "Funktion", "Tabellen", "acTabellen", W::Record, "TFunktion"},
    {"AcInstitution", "Institution", "Tabellen", "acTabellen", W::Record, "TInstitution"},
    {"AcKursart", "Kursart", "Tabellen", "acTabellen", W::Record, "TKursart"},
    {"AcLand", "Land", "Tabellen", "acTabellen", W::Record, "TLand"},
    {"AcSprache", "Sprache", "Tabellen", "acTabellen", W::Record, "TSprache"},
    {"AcTaetigkeit", "Tätigkeit", "Tabellen", "acTabellen", W::Record, "TTaetigkeit"},
    {"AcVerwandschaftsgrad", "Verwandtschaftsgrad", "Tabellen", "acTabellen", W::Record,
     "TVerwandschaftsgrad"},
    {"AcWaehrung", "Währung", "Tabellen", "acTabellen", W::Record, "TWaehrung"},
    {"AcZentrum", "Zentrum", "Tabellen", "acTabellen", W::Record, "TZentrum"},

    {"AcMitgliedschaft", "&Mitgliedschaft", kMenu, "", W::Menu},
    {"AcMitgliedschaft_Verwalten", "Mitgliedschaft verwalten", "Mitgliedschaft", "AcMitgliedschaft",
     W::Record, "TMitgliedschaft", AfterRun::Nothing, 2},
    {"", "-", "", "AcMitgliedschaft", W::Separator},
    {"AcMitgliederUebersicht", "Übersicht Mitglieder", "Mitgliedschaft", "AcMitgliedschaft",
     W::Overview, "TfmMitgliedschaftUebersicht"},
    {"AcMitgliederFaelligkeit", "Übersicht Fälligkeiten", "Mitgliedschaft", "AcMitgliedschaft",
     W::Overview, "TfmFaelligkeitSearch"},

    {"AcDienste", "D&ienste", kMenu, "", W::Menu},
    {"AcBegleitdienst", "Begleitdienst", "Dienste", "AcDienste", W::Record, "TBegleitdienst"},
    {"AcBegleitdienstUebersicht", "Übersicht Honorarnote (Begleitdienst)", "Dienste", "AcDienste",
     W::Window, "TfmBegleitdienstUebersicht"},
    {"", "-", "", "AcDienste", W::Separator},
    {"AcFerienturnus", "Ferienaufenthalt", "Dienste", "AcDienste", W::Record, "TFerienturnus"},
    {"AcFerienturnusteilnehmer_Uebersicht", "Übersicht Ferienaufenthaltteilnehmer", "Dienste",
     "AcDienste", W::Window, "TfmFerienturnus_TeilnehmerUebersicht"},
    {"AcFerienturnusBetreuer_Uebersicht", "Übersicht Ferienaufenthaltbetreuer", "Dienste",
     "AcDienste", W::Window, "TfmFerienturnus_BetreuerUebersicht"},
    {"", "-", "", "AcDienste", W::Separator},
    {"AcBetreuung", "Quendorlast Mobil", "Dienste", "AcDienste", W::Record, "TBetreuung"},
    {"AcBetreuungUebersicht", "Übersicht Quendorlast Mobil", "Dienste", "AcDienste", W::Window,
     "TfmBetreuungUebersicht"},
    {"AcBetreuungPlanungsuebersicht", "Kalendarische Übersicht Quendorlast Mobil", "Dienste",
     "AcDienste", W::Window, "TfmBetreuungPlanungsuebersicht"},
    {"", "-", "", "AcDienste", W::Separator},
    {"AcKurs", "Kurse", "Dienste", "AcDienste", W::Record, "TKurs"},
    {"AcKurs_BetreuerUebersicht", "Übersicht Kursbetreuer", "Dienste", "AcDienste", W::Window,
     "TfmKurs_BetreuerUebersicht"},
    {"AcKurs_TeilnehmerUebersicht", "Übersicht Kursteilnehmer", "Dienste", "AcDienste", W::Window,
     "TfmKurs_TeilnehmerUebersicht"},
    {"AcKurs_Teilnehmer_Anwesend_Erfassung", "Anwesenheit Kursteilnehmer (Erfassung)", "Dienste",
     "AcDienste", W::Dialog, "TfmKurs_Teilnehmer_Anwesend"},
    {"AcKurs_Teilnehmer_Anwesend", "Anwesenheit Kursteilnehmer", "Dienste", "AcDienste", W::Record,
     "TKurs_Teilnehmer_Anwesend"},
    {"AcKurs_Betreuer_AnwesendUebersicht", "Anwesenheit Betreuer", "Dienste", "AcDienste",
     W::Overview, "TfmKurs_Betreuer_AnwesendUebersicht"},
    {"", "-", "", "AcDienste", W::Separator},
    {"AcSpende", "Spenden", "Dienste", "AcDienste", W::Record, "TSpende"},
    {"", "-", "", "AcDienste", W::Separator},
    {"acSport", "Sport", "Dienste", "AcDienste", W::Record, "TSport"},
    {"AcSportteilnehmer_Uebersicht", "Übersicht Sportteilnehmer", "Dienste", "AcDienste", W::Window,
     "TfmSport_TeilnehmerUebersicht"},
    {"AcSportBetreuer_Uebersicht", "Übersicht Sportbetreuer", "Dienste", "AcDienste", W::Window,
     "TfmSport_BetreuerUebersicht"},

    {"acPersonalverwaltung", "Personalverwaltung", kMenu, "", W::Menu},
    {"acPersonal", "Personal", "Personal", "acPersonalverwaltung", W::Record, "TPersonal"},
    {"acPersonal_VertragUebersicht", "Übersicht Personalverträge", "Personal",
     "acPersonalverwaltung", W::Overview, "TfmPersonal_VertragUebersicht"},
    {"", "-", "", "acPersonalverwaltung", W::Separator},
    {"acKostengruppe", "Kostengruppe", "Personal", "acPersonalverwaltung", W::Record,
     "TKostengruppe"},
    {"acBerufsbild", "Berufsbild", "Personal", "acPersonalverwaltung", W::Record, "TBerufsbild"},
    {"acKategorie", "Kategorie", "Personal", "acPersonalverwaltung", W::Record, "TKategorie"},
    {"acNotizart", "Notizart", "Personal", "acPersonalverwaltung", W::Record, "TNotizart"},
    {"acVertragsart", "Vertragsart", "Personal", "acPersonalverwaltung", W::Record, "TVertragsart"},

    {"AcListen", "&Listen", kMenu, "", W::Menu},
    {"AcDruckHonorarnote_Begleitdienst", "Honorarnote für Begleitdienst", "Listen", "AcListen",
     W::Report, "TrptDruckHonorarnote_Begleitdienst"},
    {"", "-", "", "AcListen", W::Separator},
    {"AcDruckBetreuung_Karteikarte", "Karteikarte für Quendorlast Mobil", "Listen", "AcListen",
     W::Report, "TrptDruckBetreuung_Karteikarte"},
    {"AcDruckAbrechnung_Betreuungsdienst", "Abrechnung Quendorlast Mobil", "Listen", "AcListen",
     W::Report, "TrptDruckAbrechnung_Betreuung"},
    {"AcDruckHonorarnote_Betreuung", "Honorarnote für Quendorlast Mobil", "Listen", "AcListen",
     W::Report, "TrptDruckHonorarnote_Betreuung"},
    {"", "-", "", "AcListen", W::Separator},
    {"AcDruckAbrechnung_Kurs_Teilnehmer", "Abrechnung Kurs (Teilnehmer)", "Listen", "AcListen",
     W::Report, "TrptDruckAbrechnung_Kurs"},
    {"AcDruckAbrechnung_Kurs_Betreuer", "Honorarnote Kurs", "Listen", "AcListen", W::Report,
     "TrptDruckHonorarnote_Kurs"},
    {"AcDruckKursstatistik", "Kursstatistik", "Listen", "AcListen", W::Report,
     "TrptDruckKursstatistik"},
    {"", "-", "", "AcListen", W::Separator},
    {"AcDruckSpendenstatistik", "Spendenstatistik", "Listen", "AcListen", W::Report,
     "TrptDruckSpende_Statistik"},
    {"", "-", "", "AcListen", W::Separator},
    {"AcAdresseTaetigkeitUebersicht", "Übersicht der Tätigkeiten", "Listen", "AcListen",
     W::Overview, "TfmAdresseTaetigkeitUebersicht"},
    {"AcStatistik", "Statistik (Kurs, Ferienaufenthalt und Sport)", "Listen", "AcListen",
     W::Overview, "TfmStatistik"},
    {"", "-", "", "AcListen", W::Separator},
    {"AcAnsichtDienste", "Übersicht Dienste", "Listen", "AcListen", W::Overview,
     "TfmDiensteUebersicht"},
    {"", "-", "", "AcListen", W::Separator},
    {"AcDruckHonorarnote_Sport", "Honorarnote Sport", "Listen", "AcListen", W::Report,
     "TrptDruckHonorarnote_Sport"},
    {"AcDruckAbrechnung_Sport", "Druck Teilnahmen Sport", "Listen", "AcListen", W::Report,
     "TrptDruckAbrechnung_Sport"},

    {"acOptionen", "&Optionen", kMenu, "", W::Menu},
    kButtons,
    kUsers,
    kRights,
    kOptionsSeparator,
    {"AcSeriendruck", "Seriendruck", kMenu, "acOptionen", W::Menu},
    {"AcSeriendruck_verwalten", "Seriendruck verwalten", "Optionen", "AcSeriendruck", W::Record,
     "TSeriendruck"},
    {"AcSeriendruck_Definition", "Seriendruckdefinition", "Optionen", "AcSeriendruck", W::Record,
     "TSeriendruck_definition"},
    {"AcSeriendruck_Gruppe", "Seriendruckgruppe", "Optionen", "AcSeriendruck", W::Record,
     "TSeriendruck_gruppe"},
    kOptionsSeparator,
    {"acSendSMS", "SMS senden", "Optionen", "acOptionen", W::Window, "TfmSendSMS"},
    kOptionsSeparator,
    kConfiguration,

    kWindows,

    {"acHilfe", "&Hilfe", kMenu, "", W::Menu},
    kSupport,
    {"acAbout", "Informationen", "Hilfe", "acHilfe", W::Dialog, "TfmAbout", AfterRun::Nothing, 0},
};

// Maintained by hand, independently of the menu table: a new Record row there adds no right here,
// and TProgrammhilfe has a right without having a menu row. Captions may differ as well, as
// TBetreuung shows with "Qumo".
constexpr DataAccessEntry kDataAccess[] = {
    {"TAdresse", "Adresse", "Stammdaten"},
    {"TBezirk", "Bezirk", "Stammdaten"},
    {"TFirma", "Firma", "Stammdaten"},
    {"TEigenschaft", "Eigenschaft", "Stammdaten"},
    {"TLand", "Land", "Stammdaten"},
    {"TSprache", "Sprache", "Stammdaten"},
    {"TWaehrung", "Waehrung", "Stammdaten"},
    {"TKursart", "Kursart", "Stammdaten"},
    {"TFunktion", "Funktion", "Stammdaten"},
    {"TVerwandschaftsgrad", "Verwandschaftsgrad", "Stammdaten"},
    {"TTaetigkeit", "Tätigkeit", "Stammdaten"},
    {"TMitgliedschaft", "Mitgliedschaft verwalten", "Mitgliedschaft"},
    {"TBegleitdienst", "Begleitdienst", "Dienste"},
    {"TFerienturnus", "Ferienturnus", "Dienste"},
    {"TBetreuung", "Qumo", "Dienste"},
    {"TKurs", "Kurs", "Dienste"},
    {"TSpende", "Spende", "Dienste"},
    {"TSeriendruck", "Seriendruck", "Optionen"},
    {"TSeriendruck_definition", "Seriendruckdefinition", "Optionen"},
    {"TSeriendruck_gruppe", "Seriendruckgruppe", "Optionen"},
    {"TProgrammhilfe", "Programmhilfe", "Hilfe"},
};

// The static inside the function is built on first use, so a reader can be installed even while
// other static objects are still being constructed. The reference lets setter and reader share one
// object, which starts out empty.
CurrentCompanyReader& companyReader() {
  static CurrentCompanyReader reader;
  return reader;
}

// Returns a pointer into the map, or null for an unknown name, so the stored function is not
// copied. Map entries stay in place when others are added or removed; the pointer becomes invalid
// only when its own entry is erased.
template <class Map>
const typename Map::mapped_type* findIn(const Map& map, const QString& name) {
  const auto found = map.find(name);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

// The spans point at constant arrays with static storage, so callers may keep them for the whole
// run. Their length comes from the array, so a new row needs no count to be adjusted.
std::span<const MainMenuEntry> mainBaseMenuTable() { return kBaseTable; }
std::span<const MainMenuEntry> mainMenuTable() { return kMainTable; }
std::span<const DataAccessEntry> mainDataAccessTable() { return kDataAccess; }

QStringList mainDefaultButtons() {
  return {QStringLiteral("acMitgliedschaft_verwalten"), QStringLiteral("-"),
          QStringLiteral("acAbout"), QStringLiteral("acEnde")};
}

// The accelerator mark is taken out because it would show up in a message: "&Listen" gives "Listen
// ist noch nicht verfügbar."
QString notAvailableText(const QString& caption) {
  return StripAccelerator(caption) + QStringLiteral(" ist noch nicht verfügbar.");
}

// Created at the first call, so areas may register their targets in whatever order they start.
MainTargets& MainTargets::Instance() {
  static MainTargets targets;
  return targets;
}

// The index operator adds an empty entry for a new name, and the assignment then fills it. For a
// known name the function is replaced in place, so a pointer obtained earlier from Window calls
// the new factory.
void MainTargets::RegisterWindow(const QString& name, WindowFactory factory) {
  windows_[name] = std::move(factory);
}
// Has the same factory type as a window but a map of its own, because the row's way decides which
// map is searched as well as how the widget is shown.
void MainTargets::RegisterDialog(const QString& name, WindowFactory factory) {
  dialogs_[name] = std::move(factory);
}
void MainTargets::RegisterReport(const QString& name, ReportFactory factory) {
  reports_[name] = std::move(factory);
}
void MainTargets::RegisterCommand(const QString& name, MainCommand command) {
  commands_[name] = std::move(command);
}

// One name can be present in several maps, so all four are cleared. Erasing a name that is not
// there does nothing, and callers need not check first. Pointers from earlier lookups of the name
// are invalid afterwards.
void MainTargets::Unregister(const QString& name) {
  windows_.erase(name);
  dialogs_.erase(name);
  reports_.erase(name);
  commands_.erase(name);
}

// Null means not registered. Test the pointer before calling through it, and do not keep it across
// Unregister.
const WindowFactory* MainTargets::Window(const QString& name) const {
  return findIn(windows_, name);
}
// Searches the dialogs only. "TfmSendSMS" is registered as a window, so asking for it here gives
// null.
const WindowFactory* MainTargets::Dialog(const QString& name) const {
  return findIn(dialogs_, name);
}
const ReportFactory* MainTargets::Report(const QString& name) const {
  return findIn(reports_, name);
}
const MainCommand* MainTargets::Command(const QString& name) const {
  return findIn(commands_, name);
}

// Must register each target under the kind its menu row uses: a Report row whose factory was added
// with RegisterWindow would not be found. Calling this again simply replaces the entries in
// MainTargets.
void registerMainWindowTargets() {
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  // Record rows are resolved through this registry and not through MainTargets, so Land, Währung
  // and Sprache need their class here and no factory.
  records.Register(RecordClass::Of<TLand>());
  records.Register(RecordClass::Of<TWaehrung>());
  records.Register(RecordClass::Of<TSprache>());

  MainTargets& targets = MainTargets::Instance();
  // The lambdas outlive this function, so they capture the text by value. A reference would dangle
  // as soon as the registration returns.
  const QString deu = QString::fromLatin1(kDeu);
  // The SMS window of the main menu, created anew by its action.
  targets.RegisterWindow(QStringLiteral("TfmSendSMS"), [] { return new TfmSendSMS; });
  // The escort service's overview and fee note.
  targets.RegisterWindow(QStringLiteral("TfmBegleitdienstUebersicht"),
                         &createBegleitdienstUebersicht);
  // A report factory hands over a unique_ptr, so ownership is explicit. Window and dialog
  // factories return a bare pointer, and whoever shows the widget has to see to its release.
  targets.RegisterReport(QStringLiteral("TrptDruckHonorarnote_Begleitdienst"),
                         &createDruckHonorarnote_Begleitdienst);
  // The holiday turns' participant and carer overviews.
  targets.RegisterWindow(QStringLiteral("TfmFerienturnus_TeilnehmerUebersicht"),
                         &createFerienturnus_TeilnehmerUebersicht);
  targets.RegisterWindow(QStringLiteral("TfmFerienturnus_BetreuerUebersicht"),
                         &createFerienturnus_BetreuerUebersicht);
  // The courses' helper and participant overviews, the sports' athlete and trainer overviews.
  targets.RegisterWindow(QStringLiteral("TfmKurs_BetreuerUebersicht"),
                         &createKurs_BetreuerUebersicht);
  targets.RegisterWindow(QStringLiteral("TfmKurs_TeilnehmerUebersicht"),
                         &createKurs_TeilnehmerUebersicht);
  targets.RegisterWindow(QStringLiteral("TfmSport_TeilnehmerUebersicht"),
                         &createSport_TeilnehmerUebersicht);
  // The key is the row's target, not its action name: AcSportBetreuer_Uebersicht reaches this
  // entry through "TfmSport_BetreuerUebersicht".
  targets.RegisterWindow(QStringLiteral("TfmSport_BetreuerUebersicht"),
                         &createSport_BetreuerUebersicht);
  // The care billing reports and the service-report overview.
  targets.RegisterWindow(QStringLiteral("TfmBetreuungUebersicht"), &createBetreuungUebersicht);
  // The planning board of the mobile care service.
  targets.RegisterWindow(QStringLiteral("TfmBetreuungPlanungsuebersicht"),
                         &createBetreuungPlanungsuebersicht);
  targets.RegisterReport(QStringLiteral("TrptDruckHonorarnote_Betreuung"),
                         &createDruckHonorarnote_Betreuung);
  targets.RegisterReport(QStringLiteral("TrptDruckAbrechnung_Betreuung"),
                         &createDruckAbrechnung_Betreuung);
  targets.RegisterReport(QStringLiteral("TrptDruckBetreuung_Karteikarte"),
                         &createDruckBetreuung_Karteikarte);
  // The course reports: participants' bill, helpers' fee note, statistics.
  targets.RegisterReport(QStringLiteral("TrptDruckAbrechnung_Kurs"), &createDruckAbrechnung_Kurs);
  // Opened by AcDruckAbrechnung_Kurs_Betreuer. The action says Abrechnung and the target
  // Honorarnote; the target decides.
  targets.RegisterReport(QStringLiteral("TrptDruckHonorarnote_Kurs"), &createDruckHonorarnote_Kurs);
  targets.RegisterReport(QStringLiteral("TrptDruckKursstatistik"), &createDruckKursstatistik);
  // The sports fee note and participations; the units list opens from the sports list only.
  targets.RegisterReport(QStringLiteral("TrptDruckHonorarnote_Sport"),
                         &createDruckHonorarnote_Sport);
  targets.RegisterReport(QStringLiteral("TrptDruckAbrechnung_Sport"), &createDruckAbrechnung_Sport);
  // The connection is taken from the context at each run and not captured here, so the command
  // works with whatever connection the window has at that moment. False means that no follow-up is
  // due.
  targets.RegisterCommand(QStringLiteral("RunBackupDialog"), [deu](const MainContext& context) {
    RunBackupDialog(context.Connection, deu);
    return false;
  });
  targets.RegisterCommand(QStringLiteral("RunRestoreDialog"), [deu](const MainContext& context) {
    RunRestoreDialog(context.Connection, deu);
    return false;
  });
  // Needs nothing from the window, but still takes the context because all commands share one
  // signature.
  targets.RegisterCommand(QStringLiteral("DownloadUpdate"), [](const MainContext&) {
    DownloadUpdate();
    return false;
  });
  targets.RegisterCommand(
      QStringLiteral("ShowSendDatabaseDialog"), [deu](const MainContext& context) {
        // Without a connection there are no parameters to read, so a default login is passed and
        // the support dialog can still open.
        const GbakLogin login =
            context.Connection ? gbakLoginOf(context.Connection->params()) : GbakLogin{};
        // Database, user list and company data are read when the command runs, so values loaded
        // after registration are included. Without a rights object the user list is an empty
        // string.
        ShowSendDatabaseDialog(supportDatabaseText(context.Connection, GetCurrentDatabase()),
                               context.Rechte ? context.Rechte->GetLoggedInUserList() : QString(),
                               BaseConfig.FirmaName1, BaseConfig.FirmaOrt, {}, {}, {}, false, deu,
                               login);
        return false;
      });
  // The rights object is passed on by reference, so the null check must come first; without one
  // the command does nothing.
  targets.RegisterCommand(QStringLiteral("ShowUserAdmin"), [deu](const MainContext& context) {
    if (context.Rechte) ShowUserAdmin(*context.Rechte, deu);
    return false;
  });
  targets.RegisterCommand(QStringLiteral("ShowRightsAdmin"), [deu](const MainContext& context) {
    if (!context.Rechte) return false;
    ShowRightsAdmin(*context.Rechte, context.MainMenu, deu);
    // Reports a change without knowing whether there was one, which makes ApplyRights run after
    // every visit to the dialog.
    return true;
  });
  targets.RegisterCommand(QStringLiteral("ShowButtonBarConfig"), [deu](const MainContext& context) {
    // The && checks the rights object before it is used. The result is true only if the
    // configuration itself returned true, and that decides whether the bar is rebuilt.
    return context.Rechte && context.Rechte->ShowButtonBarConfig(context.ActionList, deu);
  });
  // The return type is spelled out because the lambda would otherwise return the dialog's own
  // pointer type. Each call builds a new dialog without a parent, so no state carries over in the
  // widget.
  targets.RegisterDialog(QStringLiteral("TfmInidaten"),
                         []() -> QWidget* { return new TfmInidaten; });
  targets.RegisterDialog(QStringLiteral("TfmAbout"), []() -> QWidget* { return new TfmAbout; });
  // Belongs to AcKurs_Teilnehmer_Anwesend_Erfassung. The action AcKurs_Teilnehmer_Anwesend opens
  // the record class of a similar name instead.
  targets.RegisterDialog(QStringLiteral("TfmKurs_Teilnehmer_Anwesend"),
                         &createKurs_Teilnehmer_Anwesend);
  // The year change of the membership area; the main window lets only supervisors run it.
  targets.RegisterDialog(QStringLiteral("TfmJahreswechsel"),
                         []() -> QWidget* { return new TfmJahreswechsel; });
  targets.RegisterReport(QStringLiteral("TrptDruckSpende_Statistik"), [] {
    // Converting to the base pointer needs the full definition of TfmBaseReportStart, which the
    // header only declares; hence the include of fBaseReportStart.h above.
    return std::unique_ptr<TfmBaseReportStart>(std::make_unique<TrptDruckSpende_Statistik>());
  });
}

// Replaces the previous reader. Passing an empty function goes back to having no company.
void setCurrentCompanyReader(CurrentCompanyReader reader) { companyReader() = std::move(reader); }

std::optional<CurrentCompany> readCurrentCompany() {
  // Calling an empty std::function throws, so the state before a reader is installed is answered
  // with nullopt. Callers see the same result when the database has no current company. Nothing is
  // cached: each call asks the reader again.
  if (!companyReader()) return std::nullopt;
  return companyReader()();
}

}  // namespace qdl

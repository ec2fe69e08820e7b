#pragma once
// The main window's actions as data: one row per menu, item and separator in menu order, with the
// action's name, caption, rights category, the menu it stands in, how it opens its area and the
// class or entry it opens. The windows build their menus and actions from these tables alone.
//
// What an action opens is looked up by name when it runs: record classes in
// qdl::RecordClassRegistry, overviews in qdl::FormRegistry, and the other ways in the
// registries below, which each area fills by an explicit call at start. A name nobody
// registered yet makes the action say that the area is not available.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace db {
class Connection;
}
class QMenuBar;
class QWidget;
class QAction;
class TfmBaseReportStart;
class tBenutzerRechte;

namespace qdl {

enum class OpenWay : std::uint8_t {
  Menu,        // a heading: its action is the menu's own action and does nothing
  WindowMenu,  // the window list "Fenster" (no action)
  Separator,
  Own,       // handled by the window itself (end, year change)
  Record,    // TClassCollector::ShowBaseForm with the class's default show mode
  Overview,  // TClassCollector::ShowForm: an open window of the class is brought back
  Window,    // a new window on every call, shown non-modally, freed when closed
  Report,    // a new report dialog run through ShowReportStartForm
  Dialog,    // a new window shown modally and freed
  Command,   // an entry function of the shell (backup, support request, administration)
};

// What the window does after the target ran (when it reported a change).
enum class AfterRun : std::uint8_t { Nothing, RebuildButtonBar, ApplyRights };

struct MainMenuEntry {
  const char* action;    // the QAction's objectName; empty for separators and "Fenster"
  const char* caption;   // "-" for a separator
  const char* category;  // stored by the rights object
  const char* menu;      // the heading action the row stands under; empty: the menu bar
  OpenWay way;
  const char* target = "";  // class or entry name
  AfterRun after = AfterRun::Nothing;
  int imageIndex = -1;  // into mainWindowImages()
};

// The frame every program of this framework has.
std::span<const MainMenuEntry> mainBaseMenuTable();
// The program's main window: the frame's items at their places among the areas' ones.
std::span<const MainMenuEntry> mainMenuTable();

// The data-access rights the main window registers when it shows: record class, caption,
// category, in this order.
struct DataAccessEntry {
  const char* recordClass;
  const char* caption;
  const char* category;
};
std::span<const DataAccessEntry> mainDataAccessTable();

// The default buttons of an operator without a bar of his own.
QStringList mainDefaultButtons();

// "<caption without accelerator> ist noch nicht verfügbar."
QString notAvailableText(const QString& caption);

// What a shell entry function gets from the window that runs it.
struct MainContext {
  tBenutzerRechte* Rechte = nullptr;
  db::Connection* Connection = nullptr;
  QMenuBar* MainMenu = nullptr;
  QList<QAction*> ActionList;
  QWidget* Window = nullptr;
};

// Returns true when it changed something the window shows (its follow-up then runs).
using MainCommand = std::function<bool(const MainContext&)>;
using WindowFactory = std::function<QWidget*()>;
using ReportFactory = std::function<std::unique_ptr<TfmBaseReportStart>()>;

// Targets of the ways Window, Report, Dialog and Command by name. Registering a name again
// replaces the entry.
class MainTargets {
 public:
  static MainTargets& Instance();

  void RegisterWindow(const QString& name, WindowFactory factory);
  void RegisterDialog(const QString& name, WindowFactory factory);
  void RegisterReport(const QString& name, ReportFactory factory);
  void RegisterCommand(const QString& name, MainCommand command);
  // Forgets the name in every way.
  void Unregister(const QString& name);

  const WindowFactory* Window(const QString& name) const;
  const WindowFactory* Dialog(const QString& name) const;
  const ReportFactory* Report(const QString& name) const;
  const MainCommand* Command(const QString& name) const;

 private:
  std::map<QString, WindowFactory> windows_;
  std::map<QString, WindowFactory> dialogs_;
  std::map<QString, ReportFactory> reports_;
  std::map<QString, MainCommand> commands_;
};

// The shell's own targets: backup, restore, update download, support request, about box, user
// and rights administration, the button bar, the configuration dialog, and the record classes
// of countries, currencies and languages.
void registerMainWindowTargets();

// The current company as the caption shows it.
struct CurrentCompany {
  QString Maskenbez;
  int LfdJahr = 0;
};
// Reads the current company (none when the database has none). The company record installs
// the real one; until then there is none.
using CurrentCompanyReader = std::function<std::optional<CurrentCompany>()>;
void setCurrentCompanyReader(CurrentCompanyReader reader);
std::optional<CurrentCompany> readCurrentCompany();

}  // namespace qdl

#pragma once
// The program-independent main window: the menu bar with its actions built from a menu table,
// the host panel of the operator's button bar, the window list "Fenster" and the class
// collector through which actions open record classes and windows. Rights, button bar and
// supervisor gating come from the rights object, which the window is given.

#include "shell/uBenutzerRechte.h"
#include "shell/uMainActions.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtWidgets/QMainWindow>

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace db {
class Connection;
}
class QMenu;
class TClassCollector;

namespace qdl {
// How a target was opened: not at all (nobody registered it), or opened; Changed when it may
// have changed what the main window shows (dialogs always count), so that the action's
// follow-up runs.
enum class OpenResult : std::uint8_t { NotAvailable, Opened, Changed };
}  // namespace qdl

class TfmMainBase : public QMainWindow {
  Q_OBJECT

 public:
  // The frame alone (mainBaseMenuTable).
  TfmMainBase(tBenutzerRechte& rechte, db::Connection* connection, QWidget* parent = nullptr);
  ~TfmMainBase() override;

  tBenutzerRechte& Rechte;
  db::Connection* Connection = nullptr;  // not owned
  QWidget* paButtons = nullptr;
  QMenuBar* MainMenu = nullptr;
  TActionList ActionList;
  // The actions' images; SysImage stands in for an action without one on the button bar.
  QList<QIcon> ImageList;
  QIcon SysImage;
  QMenu* miFenster = nullptr;
  std::unique_ptr<TClassCollector> Collector;
  QStringList ButtonList;
  // Caption and window of each entry of "Fenster", sorted by caption.
  std::vector<std::pair<QString, QPointer<QWidget>>> WindowList;

  // Opens a target by way and name; the default looks it up in the registries and opens it.
  // Tests record instead.
  std::function<qdl::OpenResult(qdl::OpenWay, const QString& target)> Open;

  // The action of the name (objectName), or none.
  QAction* FindAction(const QString& name) const;

  virtual void FormShow();
  // Refreshes the window list.
  void FormActivate();
  void FormResize();
  void WindowMenuClick(int index);
  // Runs an action as its table row says.
  void ExecuteAction(const qdl::MainMenuEntry& entry);
  // Rebuilds the operator's button bar with the given defaults.
  void BuildButtonBar(const QStringList& defaultButtons);
  // The defaults of the bar that FormShow builds (an operator without buttons gets these).
  virtual QStringList StartButtons() const { return ButtonList; }
  // The main window's last word after the rights were applied: the administration actions only
  // for supervisors.
  virtual void GateActions(const TActionList& actions);
  // The default of Open.
  qdl::OpenResult OpenTarget(qdl::OpenWay way, const QString& target);

 protected:
  TfmMainBase(tBenutzerRechte& rechte, db::Connection* connection,
              std::span<const qdl::MainMenuEntry> table, QWidget* parent);
  // The rows the window handles itself (way Own); true when it knew the row.
  virtual bool ExecuteOwn(const qdl::MainMenuEntry& entry);
  qdl::MainContext Context();

  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Asks every other visible window to close, each brought to the front first; false when one
  // stays open (its question was cancelled or its save refused).
  bool CloseOtherWindows();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus(std::span<const qdl::MainMenuEntry> table);
  bool shown_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<QAction*> windowItems_;
};

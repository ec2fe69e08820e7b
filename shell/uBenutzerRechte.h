#pragma once
// The rights object: the logged-in operator, the login, the rights tables and what is built
// from them. Before the login it grants nothing.

#include "framework/data/uUserCan.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {
class Connection;
}

class TRechte_Action;
class TRechte_Autostart;
class TRechte_Speedmenu;
class TRechte_Sperre;
class TfmLogin;
class QAction;

// Actions are a window's QActions: the component name is the objectName, the category the
// dynamic property "Category".
using TActionList = QList<QAction*>;

// Upper case by the plain ASCII rule, then ä, ü and ö as Ä, Ü and Ö: the form of every right's
// name in Rechte_Action and of every comparison of names.
QString NormalizeActionName(const QString& Text);
// A caption without its accelerator marks: an "&" before another character than "&" goes; the
// last character always stays.
QString StripAccelerator(const QString& Caption);

class tBenutzerRechte {
 public:
  explicit tBenutzerRechte(db::Connection* connection);
  ~tBenutzerRechte();
  tBenutzerRechte(const tBenutzerRechte&) = delete;
  tBenutzerRechte& operator=(const tBenutzerRechte&) = delete;

  // Automatic login by the account name, else the login dialog; true when an operator logged in.
  bool Login(const QString& language);
  // The workstations of UserLoginList as a text table; empty on any error.
  QString GetLoggedInUserList();

  // Brings the menu-action rows in line with the actions: captions and categories follow, rows
  // of vanished actions go with their locks, button and autostart rows, new actions get a row.
  void SyncActions(const TActionList& ActionList);
  // SyncActions, then hides or disables what the operator's group may not use, then the
  // window's own gating (GateActions).
  void ApplyActionRights(const TActionList& ActionList);
  // Registers the special right on first use (or updates its texts) and answers the group's lock.
  void CheckSpecialRight(const QString& Name, const QString& Caption, const QString& Category,
                         bool& Enabled, bool& Visible);
  // Rebuilds the logged-in operator's button bar on the panel; DefaultButtons (action names,
  // "-" for a separator) seed the bar of an operator who has none. Actions without image show
  // DefaultImage.
  void BuildButtonBar(const TActionList& ActionList, QWidget* Panel,
                      const QStringList& DefaultButtons, const QIcon& DefaultImage);
  // Places the panel's bar controls in rows that wrap with its width; the panel grows to hold
  // them.
  void ArrangeButtonBar(QWidget* Panel);
  // Lets the logged-in operator choose, order and rename the buttons of the bar; true when the
  // choice was stored (the caller then builds the bar again). Language "ITA" shows Italian texts.
  bool ShowButtonBarConfig(const TActionList& ActionList, const QString& Language);
  // The bar controls of the panel in bar order; a null entry is a separator drawn as a gap.
  std::vector<QPointer<QWidget>>& GetBarControlList(QWidget* Panel);

  // Registers the data-access right of a record class and, where the group has a lock row,
  // enters the class's permissions into UserCanList.
  void RegisterDataAccess(const QString& RecordClass, const QString& Caption,
                          const QString& Category);
  struct DataAccess {
    QString RecordClass;
    QString Caption;
    QString Category;
  };
  // The same for several record classes, in their order, with one reading of the stored rows.
  void RegisterDataAccess(const std::vector<DataAccess>& Entries);

  std::unique_ptr<TRechte_Action> ActionTable;
  std::unique_ptr<TRechte_Sperre> SperreTable;
  std::unique_ptr<TRechte_Speedmenu> SpeedmenuTable;
  std::unique_ptr<TRechte_Autostart> AutostartTable;
  db::Connection* Connection = nullptr;  // not owned
  int GroupID = 0;
  int OperatorID = 0;
  QString OperatorKey;
  QString OperatorName;
  QString Language = QStringLiteral("DEU");
  bool Supervisor = false;
  int RightsHelpContext = 0;
  int UserAdminHelpContext = 0;
  int ButtonConfigHelpContext = 0;
  bool CaseSensitiveNames = false;
  int LoginHelpContext = 0;

  // The account name of the session (getpwuid of the effective user); tests inject another.
  std::function<QString()> AccountName;
  // Whether the dialog is wanted although an automatic login would do: Ctrl held at start or
  // the start option --login-dialog.
  std::function<bool()> LoginDialogWanted;
  // Runs the prepared dialog; true when it closed with OK. Tests drive the dialog instead.
  std::function<bool(TfmLogin&)> RunLoginDialog;
  // The main window's last word on its actions (supervisor-only actions and the like); runs at
  // the end of ApplyActionRights, so that rights never show an action it hid.
  std::function<void(const TActionList&)> GateActions;
  // Per panel ("form name.panel name") its bar controls.
  std::map<QString, std::vector<QPointer<QWidget>>> ButtonPanels;

 private:
  // The lock row of the right for the operator's group, read into SperreTable.
  bool FindLock(int actionID);
  // The group's locks by action, read in one query for the whole action list.
  struct LockFlags {
    bool hidden = false;
    bool disabled = false;
    TUserCan userCan;  // for record classes
  };
  std::map<int, LockFlags> ReadGroupLocks();
};

// The first window up the owner chain, or the control itself when there is none.
QWidget* GetOwnerForm(QWidget* Control);

namespace qdl {
// True when Ctrl is held down at this moment or the program was started with --login-dialog.
bool loginDialogWanted();
}  // namespace qdl

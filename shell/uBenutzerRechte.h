#pragma once
// The rights object: the logged-in operator, the login, the rights tables and what is built
// from them. Before the login it grants nothing.

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace db {
class Connection;
}

class TRechte_Action;
class TRechte_Autostart;
class TRechte_Speedmenu;
class TRechte_Sperre;
class TfmLogin;

class tBenutzerRechte {
 public:
  explicit tBenutzerRechte(db::Connection* Connection);
  ~tBenutzerRechte();
  tBenutzerRechte(const tBenutzerRechte&) = delete;
  tBenutzerRechte& operator=(const tBenutzerRechte&) = delete;

  // Automatic login by the account name, else the login dialog; true when an operator logged in.
  bool Login(const QString& Language);
  // The workstations of UserLoginList as a text table; empty on any error.
  QString GetLoggedInUserList();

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
};

namespace qdl {
// True when Ctrl is held down at this moment.
bool controlKeyHeld();
}  // namespace qdl

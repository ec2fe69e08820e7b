#include "shell/uBenutzerRechte.h"

#include "base/uCommon.h"
#include "shell/fLogin.h"
#include "shell/uOperator.h"
#include "shell/uRechteTables.h"

#include <QtCore/QLocale>
#include <QtGui/QGuiApplication>

tBenutzerRechte::tBenutzerRechte(db::Connection* Connection)
    : ActionTable(qdl::createRecord<TRechte_Action>(Connection)),
      SperreTable(qdl::createRecord<TRechte_Sperre>(Connection)),
      SpeedmenuTable(qdl::createRecord<TRechte_Speedmenu>(Connection)),
      AutostartTable(qdl::createRecord<TRechte_Autostart>(Connection)),
      Connection(Connection),
      AccountName([] { return GetWindowsUserName(); }),
      LoginDialogWanted([] { return qdl::controlKeyHeld(); }),
      RunLoginDialog([](TfmLogin& dialog) { return dialog.exec() == QDialog::Accepted; }) {}

tBenutzerRechte::~tBenutzerRechte() = default;

bool qdl::controlKeyHeld() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool tBenutzerRechte::Login(const QString& Language) {
  TfmLogin dialog;
  dialog.Operator = qdl::createRecord<TOperator>(Connection);
  dialog.Group = qdl::createRecord<TRechte_Gruppe>(Connection);
  QString account = AccountName();
  if (!CaseSensitiveNames) account = account.toUpper();
  bool success = false;
  // The whole account name is the key: a longer name than a key holds never matches.
  if (!LoginDialogWanted() && !account.isEmpty() && account.size() <= 16 &&
      dialog.Operator->FindByVKey(account, false, true) && dialog.Operator->DoAutoLogin)
    success = true;
  if (!success) {
    dialog.ApplyLanguage(Language);
    dialog.SetUpperCaseOperator(!CaseSensitiveNames);
    success = RunLoginDialog(dialog);
  }
  if (success) {
    const TOperator& op = *dialog.Operator;
    OperatorKey = op.VKey;
    OperatorName = op.Name;
    OperatorID = op.ID;
    Supervisor = op.Supervisor == 1;
    GroupID = op.Gruppe;
    this->Language = op.Sprache;
  }
  return success;
}

QString tBenutzerRechte::GetLoggedInUserList() {
  try {
    auto list = qdl::createRecord<TUserLoginList>(Connection);
    const auto line = [](const QString& computer, const QString& user, const QString& time) {
      return computer.leftJustified(32) + u' ' + user.leftJustified(50) + u' ' + time +
             QStringLiteral("\r\n");
    };
    QString text = line(QStringLiteral("ComputerName"), QStringLiteral("Windows User"),
                        QStringLiteral("Last Login"));
    text += QString(103, u'-') + QStringLiteral("\r\n");
    QString previous;
    bool first = true;
    for (bool row = list->Open(QString(), QStringLiteral("order by LoginComputerName")); row;
         row = list->Next()) {
      const QString computer = list->LoginComputerName;
      text += line(!first && computer == previous ? QString() : computer, list->LoginUserName,
                   QLocale().toString(list->LoginTime, QLocale::ShortFormat));
      previous = computer;
      first = false;
    }
    list->Close();
    return text;
  } catch (const std::exception&) {
    return {};
  }
}

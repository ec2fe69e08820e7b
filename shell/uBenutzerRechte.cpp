/*
 * Logs an operator in and applies the locks of the operator's group to menu actions, special
 * rights and record classes. Login stores GroupID, by which FindLock and ReadGroupLocks pick the
 * locks, so it has to come before the methods that apply them. ActionTable holds the names of all
 * three kinds, told apart by Actionlist: "1" for menu actions, "0" for special rights, "2" for
 * record classes. Lock rows refer to these names by ID, and a missing lock row withholds nothing.
 */
#include "shell/uBenutzerRechte.h"

#include "base/uDisplayValue.h"
#include "base/uCommon.h"
#include "framework/data/uUserCan.h"
#include "framework/sql/uSqlConditions.h"
#include "shell/fLogin.h"
#include "shell/uOperator.h"
#include "shell/uRechteTables.h"
#include "shell/UnattendedStart.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>

#include <map>

tBenutzerRechte::tBenutzerRechte(db::Connection* connection)
    : ActionTable(qdl::createRecord<TRechte_Action>(connection)),
      SperreTable(qdl::createRecord<TRechte_Sperre>(connection)),
      SpeedmenuTable(qdl::createRecord<TRechte_Speedmenu>(connection)),
      AutostartTable(qdl::createRecord<TRechte_Autostart>(connection)),
      Connection(connection),
      AccountName([] { return GetWindowsUserName(); }),
      LoginDialogWanted([] { return qdl::loginDialogWanted(); }),
      RunLoginDialog([](TfmLogin& dialog) {
        return qdl::dialogAllowedAtStart(QStringLiteral("Anmeldedialog")) &&
               dialog.exec() == QDialog::Accepted;
      }) {}

tBenutzerRechte::~tBenutzerRechte() = default;

bool qdl::loginDialogWanted() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier) ||
         QCoreApplication::arguments().contains(QStringLiteral("--login-dialog"));
}

// Tries the account's own name first and falls back to the dialog, for instance for an account of
// 17 characters or an operator without DoAutoLogin. The identity fields change only on success, so
// a failed login leaves them as they were.
bool tBenutzerRechte::Login(const QString& language) {
  std::unique_ptr<TOperator> found = qdl::createRecord<TOperator>(Connection);
  QString account = AccountName();
  if (!CaseSensitiveNames) account = account.toUpper();
  bool success = false;
  // The whole account name is the key: a longer name than a key holds never matches.
  if (!LoginDialogWanted() && !account.isEmpty() && account.size() <= 16 &&
      found->FindByVKey(account, false, true) && found->DoAutoLogin)
    success = true;
  // The dialog is made only when it is shown: an automatic login never needs it.
  if (!success) {
    TfmLogin dialog;
    // The record is lent to the dialog and taken back afterwards, because the fields below are
    // read from it: RunLoginDialog must leave the operator who logged in there.
    dialog.Operator = std::move(found);
    dialog.Group = qdl::createRecord<TRechte_Gruppe>(Connection);
    dialog.ApplyLanguage(language);
    dialog.SetUpperCaseOperator(!CaseSensitiveNames);
    success = RunLoginDialog(dialog);
    found = std::move(dialog.Operator);
  }
  if (success) {
    const TOperator& op = *found;
    OperatorKey = op.VKey;
    OperatorName = op.Name;
    OperatorID = op.ID;
    Supervisor = op.Supervisor == 1;
    GroupID = op.Gruppe;
    Language = op.Sprache;
  }
  return success;
}

// Returns a fixed-width text table with one line per login row. An empty table still gives the
// heading and the rule, so an empty string means that reading failed; lines gathered before the
// failure are dropped.
QString tBenutzerRechte::GetLoggedInUserList() {
  try {
    auto list = qdl::createRecord<TUserLoginList>(Connection);
    const auto line = [](const QString& computer, const QString& user, const QString& time) {
      return computer.leftJustified(32) + u' ' + user.leftJustified(50) + u' ' + time +
             QStringLiteral("\r\n");
    };
    QString text = line(QStringLiteral("ComputerName"), QStringLiteral("Windows User"),
                        QStringLiteral("Last Login"));
    // The columns before the time take 32 + 1 + 50 + 1 = 84 characters, which leaves 19 of the 103
    // for the time.
    text += QString(103, u'-') + QStringLiteral("\r\n");
    QString previous;
    bool first = true;
    for (bool row = list->Open(QString(), QStringLiteral("order by LoginComputerName")); row;
         row = list->Next()) {
      const QString computer = list->LoginComputerName;
      text += line(!first && computer == previous ? QString() : computer, list->LoginUserName,
                   qdl::formatDisplayValue(list->LoginTime, QString()));
      previous = computer;
      first = false;
    }
    list->Close();
    return text;
  } catch (const std::exception&) {
    return {};
  }
}

// Changes only a to z, ä, ö and ü and keeps the length: "Größe" becomes "GRÖßE", where
// QString::toUpper would give "GRÖSSE". Stored VKEYs are matched against this form, so another
// rule would make existing rows count as unknown.
QString NormalizeActionName(const QString& Text) {
  QString result = Text;
  for (QChar& c : result) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
      c = QChar(static_cast<char16_t>(u - u'a' + u'A'));
    else if (u == u'ä')
      c = QChar(u'Ä');
    else if (u == u'ü')
      c = QChar(u'Ü');
    else if (u == u'ö')
      c = QChar(u'Ö');
  }
  return result;
}

// Drops the shortcut mark and halves a doubled one: "&Datei" gives "Datei", and "A && B" gives "A
// & B", since the first & is kept for being followed by another and the second is skipped. An & at
// the very end stays.
QString StripAccelerator(const QString& Caption) {
  QString result;
  for (qsizetype i = 0; i < Caption.size(); ++i) {
    const bool last = i == Caption.size() - 1;
    if (!last && Caption[i] == u'&' && Caption[i + 1] != u'&') continue;
    result += Caption[i];
  }
  return result;
}

namespace {

QString category(const QAction* action) { return action->property("Category").toString(); }

QString condition(const QString& field, const QString& value) {
  return BuildSqlCondition(field, QStringLiteral("="), value, false, true);
}

QString condition(const QString& field, int value) {
  return BuildSqlConditionInt(field, QStringLiteral("="), value);
}

}  // namespace

// Leaves SperreTable on the row found; the caller has to read the flags from it before the record
// is used again.
bool tBenutzerRechte::FindLock(int actionID) {
  return SperreTable->FindFirst(
      BuildWhereClause(condition(QStringLiteral("RECHTE_ACTION_ID"), actionID),
                       condition(QStringLiteral("RECHTE_GRUPPE_ID"), GroupID)));
}

std::map<int, tBenutzerRechte::LockFlags> tBenutzerRechte::ReadGroupLocks() {
  // "1" in a lock column means withheld, and any other value, an empty one included, means
  // allowed. The columns therefore read against their names: Visible = "1" hides the action.
  const auto allowed = [](const QString& value) { return value != QLatin1String("1"); };
  std::map<int, LockFlags> locks;
  for (bool row = SperreTable->Open(condition(QStringLiteral("RECHTE_GRUPPE_ID"), GroupID)); row;
       row = SperreTable->Next()) {
    // The first row of an action counts, as with FindLock.
    LockFlags lock;
    lock.hidden = !allowed(SperreTable->Visible);
    lock.disabled = !allowed(SperreTable->Enabled);
    lock.userCan.CanNew = allowed(SperreTable->UserCanNew);
    lock.userCan.CanChange = allowed(SperreTable->UserCanChange);
    lock.userCan.CanDelete = allowed(SperreTable->UserCanDelete);
    lock.userCan.CanView = allowed(SperreTable->UserCanView);
    lock.userCan.CanPrint = allowed(SperreTable->UserCanPrint);
    locks.emplace(SperreTable->RechteActionID, lock);
  }
  SperreTable->Close();
  return locks;
}

// Brings the rows of menu actions in line with ActionList: one pass finds the known, changed and
// stale rows, then come the writes. They wait for Close because ActionTable is both the cursor of
// the pass and the buffer that FindByID and Reset refill. ActionList must be complete, since an
// action absent from it loses its row and with it the locks of every group.
void tBenutzerRechte::SyncActions(const TActionList& ActionList) {
  // Every comparison goes through NormalizeActionName: names with umlauts upper-case
  // differently by other rules, which would miss rows and add them again at every start.
  std::map<QString, QAction*> actions;
  for (QAction* action : ActionList)
    actions.emplace(NormalizeActionName(action->objectName()), action);

  QSet<QString> known;
  std::vector<std::pair<int, QAction*>> changed;
  std::vector<int> stale;
  for (bool row = ActionTable->Open(condition(QStringLiteral("Actionlist"), QStringLiteral("1")));
       row; row = ActionTable->Next()) {
    const auto found = actions.find(ActionTable->VKey);
    if (found == actions.end()) {
      stale.push_back(ActionTable->ID);
      continue;
    }
    // A second row of the same name is stale: one row per action.
    if (known.contains(found->first)) {
      stale.push_back(ActionTable->ID);
      continue;
    }
    known.insert(found->first);
    const QAction* action = found->second;
    if (ActionTable->Kategorie != category(action) ||
        ActionTable->Caption != StripAccelerator(action->text()))
      changed.emplace_back(ActionTable->ID, found->second);
  }
  ActionTable->Close();

  for (const auto& [id, action] : changed) {
    if (!ActionTable->FindByID(id)) continue;
    ActionTable->Kategorie = category(action);
    ActionTable->Caption = StripAccelerator(action->text());
    ActionTable->WriteData();
  }

  for (const int id : stale) {
    // A stale row goes together with its locks, speed menu entries and autostart entries, which
    // would otherwise refer to an ID that is gone. If the transaction cannot start, the row stays
    // and is found stale again at the next call.
    if (ActionTable->StartTransaction() != TBaseResult::bcOK) continue;
    const QString reference = condition(QStringLiteral("Rechte_action_id"), id);
    ActionTable->DeleteWhere(condition(QStringLiteral("id"), id));
    SperreTable->DeleteWhere(reference);
    SpeedmenuTable->DeleteWhere(reference);
    AutostartTable->DeleteWhere(reference);
    ActionTable->EndTransaction(TBaseResult::bcOK);
  }

  for (const auto& [name, action] : actions) {
    if (known.contains(name)) continue;
    // The record still holds the row used last; Reset clears it, so that WriteData adds a row
    // instead of changing that one.
    ActionTable->Reset();
    ActionTable->VKey = name;
    ActionTable->Kategorie = category(action);
    ActionTable->Caption = StripAccelerator(action->text());
    ActionTable->Actionlist = QStringLiteral("1");
    ActionTable->WriteData();
  }
}

void tBenutzerRechte::ApplyActionRights(const TActionList& ActionList) {
  SyncActions(ActionList);
  std::map<QString, std::vector<QAction*>> actions;
  for (QAction* action : ActionList) {
    // Starts from everything allowed, so that a lock applied earlier for another group does not
    // linger on an action the present group may use.
    action->setVisible(true);
    action->setEnabled(true);
    // Unlike in SyncActions, all actions sharing a name are kept, so a lock reaches each of them.
    actions[NormalizeActionName(action->objectName())].push_back(action);
  }
  const std::map<int, LockFlags> locks = ReadGroupLocks();
  for (bool row = ActionTable->Open(QString()); row; row = ActionTable->Next()) {
    const auto found = actions.find(ActionTable->VKey);
    const auto lock = locks.find(ActionTable->ID);
    if (found == actions.end() || lock == locks.end()) continue;
    for (QAction* action : found->second) {
      action->setVisible(!lock->second.hidden);
      action->setEnabled(!lock->second.disabled);
    }
  }
  ActionTable->Close();
  if (GateActions) GateActions(ActionList);
}

// Enabled and Visible are pure results; what they hold on entry is not read. The name is
// registered on first use, with Actionlist "0" so that SyncActions, which looks only at "1", does
// not take it for stale for want of a matching action.
void tBenutzerRechte::CheckSpecialRight(const QString& Name, const QString& Caption,
                                        const QString& Category, bool& Enabled, bool& Visible) {
  const QString name = NormalizeActionName(Name);
  const QString caption = StripAccelerator(Caption);
  if (ActionTable->FindFirst(
          BuildWhereClause(condition(QStringLiteral("VKEY"), name),
                           condition(QStringLiteral("Actionlist"), QStringLiteral("0"))))) {
    if (ActionTable->Kategorie != Category || ActionTable->Caption != caption) {
      ActionTable->Kategorie = Category;
      ActionTable->Caption = caption;
      ActionTable->WriteData();
    }
  } else {
    ActionTable->Reset();
    ActionTable->VKey = name;
    ActionTable->Kategorie = Category;
    ActionTable->Caption = caption;
    ActionTable->Actionlist = QStringLiteral("0");
    ActionTable->WriteData();
  }
  // FindLock needs the ID of the row just found or written; with no ID or no lock, both flags come
  // out true.
  if (ActionTable->ID > 0 && FindLock(ActionTable->ID)) {
    Enabled = SperreTable->Enabled != QLatin1String("1");
    Visible = SperreTable->Visible != QLatin1String("1");
  } else {
    Enabled = true;
    Visible = true;
  }
}

void tBenutzerRechte::RegisterDataAccess(const QString& RecordClass, const QString& Caption,
                                         const QString& Category) {
  RegisterDataAccess(std::vector<DataAccess>{{RecordClass, Caption, Category}});
}

// Reads rows and locks once up front, then per entry adds or updates the row and passes its lock
// to UserCanList.
void tBenutzerRechte::RegisterDataAccess(const std::vector<DataAccess>& Entries) {
  struct Stored {
    int id;
    QString category;
    QString caption;
  };
  std::map<QString, Stored> stored;  // the first row of a name counts
  for (bool row = ActionTable->Open(condition(QStringLiteral("Actionlist"), QStringLiteral("2")));
       row; row = ActionTable->Next())
    stored.emplace(ActionTable->VKey,
                   Stored{ActionTable->ID, ActionTable->Kategorie, ActionTable->Caption});
  ActionTable->Close();
  const std::map<int, LockFlags> locks =
      UserCanList ? ReadGroupLocks() : std::map<int, LockFlags>();

  for (const DataAccess& entry : Entries) {
    const QString name = NormalizeActionName(entry.RecordClass);
    auto found = stored.find(name);
    if (found == stored.end()) {
      ActionTable->Reset();
      ActionTable->VKey = name;
      ActionTable->Kategorie = entry.Category;
      ActionTable->Caption = entry.Caption;
      ActionTable->Actionlist = QStringLiteral("2");
      ActionTable->WriteData();
      // Added to the map as well, so that a name repeated in Entries finds this row and does not
      // create a second one.
      found = stored.emplace(name, Stored{ActionTable->ID, entry.Category, entry.Caption}).first;
    } else if (found->second.category != entry.Category || found->second.caption != entry.Caption) {
      if (ActionTable->FindByID(found->second.id)) {
        ActionTable->Kategorie = entry.Category;
        ActionTable->Caption = entry.Caption;
        ActionTable->WriteData();
        found->second.category = entry.Category;
        found->second.caption = entry.Caption;
      }
    }
    if (!UserCanList || found->second.id <= 0) continue;
    const auto lock = locks.find(found->second.id);
    // Only a class with a lock is set; for the others UserCanList keeps what it had.
    if (lock != locks.end()) UserCanList->Set(entry.RecordClass.toUpper(), lock->second.userCan);
  }
}

// Operators and login on a real embedded database: the password check and policy of the login
// dialog, old scrambled passwords, the seeded administrator, automatic login, the workstation
// list and the structure step that widens the password column.

#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "base/uScramble.h"
#include "framework/config/uIniFiles.h"
#include "framework/config/uIniScramble.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"
#include "shell/fLogin.h"
#include "shell/fPassForm.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uOperator.h"
#include "shell/uPasswords.h"
#include "shell/uRechteTables.h"
#include "shell/uWindowServices.h"
#include "tests/shell/RightsTestSupport.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace test_rights_login {

using namespace rightstest;

using RightsLogin = RightsDatabase;

// One row of the PasswordAndPolicy table. `minimum` and `days` describe the group and are used
// only when `minimum` is not negative. An empty `changedDaysAgo` stands for an operator whose
// password was never changed. `new1` and `new2` count only when `change` is set, and `answer` is 0
// where no question is expected. An empty `message` is a check of its own: the row then demands
// that no message appears.
struct LoginCase {
  const char* name;
  int minimum;  // -1: no group
  int days;
  std::optional<int> changedDaysAgo;
  const char* typed;
  bool change;  // the change panel is opened first
  const char* new1;
  const char* new2;
  int answer;  // to the empty-password question
  bool accepted;
  const char* message;  // the first message shown, or empty
  bool panelAfter;
};

// Each row creates its own operator, and its own group where it needs one, so no row sees what
// another has stored. The dialog is filled the way a user would do it, the login button is clicked
// once, and then the result, the first message and the state of the change panel are compared.
TEST_F(RightsLogin, PasswordAndPolicy) {
  // One today for the stored change dates and the login's check, also around midnight.
  const QDate today(2024, 5, 7);
  // The lambda returns the same moment on each call, so a run that takes long cannot slip into the
  // next day between storing a change date and checking it.
  qdl::setClock([today] { return QDateTime(today, QTime(23, 59, 59)); });
  const char* tooShort = "Das Passwort muss mindestens 6 Stellen lang sein.";
  // The rows pin limits and precedence. With 30 days allowed, a password changed 30 days ago has
  // expired and one changed 29 days ago has not. A missing change date counts as expired in a
  // group with a limit, yet does no harm without a group. An empty new password under a minimum of
  // 6 is refused for its length although Yes is queued, so the length is checked before the
  // question about empty passwords comes up.
  const LoginCase cases[] = {
      {"wrong password", -1, 0, 0, "falsch", false, "", "", 0, false,
       "Die Kombination Benutzer/Passwort ist ungültig", false},
      {"no group, short password", -1, 0, std::nullopt, "abcd", false, "", "", 0, true, "", false},
      {"minimum 6, 4 characters", 6, 0, 0, "abcd", false, "", "", 0, false,
       "Das Passwort muss mindestens 6 Stellen lang sein. Bitte ändern Sie es.", true},
      {"new password of 5", 6, 0, 0, "abcd", true, "12345", "12345", 0, false, tooShort, true},
      {"new password empty: length first", 6, 0, 0, "abcd", true, "", "", qdl::mrYes, false,
       tooShort, true},
      {"new password empty declined", -1, 0, 0, "abcd", true, "", "", qdl::mrNo, false,
       "Sind Sie sicher, dass Sie ein leeres Passwort verwenden möchten?", true},
      {"new password not confirmed", -1, 0, 0, "abcd", true, "neu123", "neu124", 0, false,
       "Das neue Passwort wurde nicht richtig bestätigt!", true},
      {"new equals old", -1, 0, 0, "abcd", true, "abcd", "abcd", 0, false,
       "Das neue Passwort muss sich vom alten unterscheiden!", true},
      {"expired at 30 days", 0, 30, 30, "abcd", false, "", "", 0, false,
       "Das Passwort ist nicht mehr gültig. Bitte ändern Sie es.", true},
      {"valid at 29 days", 0, 30, 29, "abcd", false, "", "", 0, true, "", false},
      {"never changed: expired", 0, 30, std::nullopt, "abcd", false, "", "", 0, false,
       "Das Passwort ist nicht mehr gültig. Bitte ändern Sie es.", true},
      {"new password accepted", 6, 30, std::nullopt, "abcd", true, "geheim1", "geheim1", 0, true,
       "", true},
  };
  // Numbers the operators OP1 to OP12, which keeps the keys unique while the rows share one table.
  int n = 0;
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString key = QStringLiteral("OP%1").arg(++n);
    // Group 0 means no group at all. A minimum of 0 still creates one, because the rows about
    // expiry need the group for its `days` although it sets no length.
    const int group = c.minimum < 0 ? 0 : AddGroup(key, c.minimum, c.days);
    // The stored password is the same in all rows; what differs is the text typed, the group and
    // the age of the change.
    AddOperator(key, qdl::hashPassword(QStringLiteral("abcd")), group, c.changedDaysAgo);
    dialogs_->texts.clear();
    dialogs_->answers = {c.answer};
    auto dialog = Dialog(key, QString::fromUtf8(c.typed));
    if (c.change) {
      // The panel has to be open and both fields filled before the login click, because that one
      // click checks the old password and carries out the change.
      dialog->spPassClick();
      ASSERT_FALSE(dialog->paNeuesPasswort->isHidden());
      dialog->edNeu1->setText(QString::fromUtf8(c.new1));
      dialog->edNeu2->setText(QString::fromUtf8(c.new2));
    }
    // Set afresh so that the click starts with exactly this one answer queued, whatever happened
    // while the dialog was built and the panel opened.
    dialogs_->answers = {c.answer};
    dialog->sbLoginClick();
    EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted);
    // `value(0)` gives an empty string when nothing was shown, so rows with an empty message also
    // prove that the login stayed silent. A question is recorded like a message, which is why the
    // declined empty password expects the question's own text here.
    EXPECT_EQ(dialogs_->texts.value(0), QString::fromUtf8(c.message));
    // The panel is compared after success too: the accepted change leaves it open, as its row
    // states.
    EXPECT_EQ(!dialog->paNeuesPasswort->isHidden(), c.panelAfter);
    // Only an accepted change may have written anything. The operator is read again from the
    // database, so the check covers the stored hash and the stored date rather than what the
    // dialog holds in memory.
    if (c.change && c.accepted) {
      EXPECT_EQ(qdl::checkPassword(QString::fromUtf8(c.new1), StoredPasswd(key)),
                qdl::PasswordMatch::Match);
      auto op = qdl::createRecord<TOperator>(connection_.get());
      ASSERT_TRUE(op->FindByVKey(key, false, true));
      EXPECT_EQ(op->PasswordLetzteAenderung.date(), today);
    }
  }
}

// The validity runs to the minute and not by calendar days. With the clock at 10:00 on 7 May and
// 30 days allowed, a change on 7 April at 11:00 ends at 11:00 today and still opens the program.
// One made at 09:00 ended an hour ago, and one made at midnight ended ten hours ago.
TEST_F(RightsLogin, PasswordValidityCountsFromTheStoredMomentOfTheChange) {
  const QDateTime now(QDate(2024, 5, 7), QTime(10, 0));
  qdl::setClock([now] { return now; });
  // The minimum length is 0, so the age of the password alone decides these logins.
  const int group = AddGroup(QStringLiteral("FRIST"), 0, 30);
  const struct {
    const char* key;
    const char* changed;
    bool accepted;
  } cases[] = {
      {"SPAETER", "2024-04-07 11:00:00", true},   // 30 days are over at 11:00 only
      {"FRUEHER", "2024-04-07 09:00:00", false},  // over since 09:00
      {"TAGESBEGINN", "2024-04-07 00:00:00", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    AddOperator(QString::fromLatin1(c.key), qdl::hashPassword(QStringLiteral("abcd")), group);
    // AddOperator takes the age of a change in whole days only. The time of day that matters here
    // is therefore written straight into the row, before the dialog is created.
    database_.execute(QStringLiteral("update OPERATOR set PASSWORD_LETZTE_AENDERUNG = '%1' "
                                     "where VKEY = '%2'")
                          .arg(QLatin1String(c.changed), QLatin1String(c.key)));
    dialogs_->texts.clear();
    auto dialog = Dialog(QString::fromLatin1(c.key), QStringLiteral("abcd"));
    dialog->sbLoginClick();
    // The messages are added to a failure, since the result alone would not tell which rule
    // refused the login.
    EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted)
        << dialogs_->texts.join(u'|').toStdString();
  }
  // Replaces the fixed moment with an empty function once the cases are through. A failed EXPECT
  // does not leave the test, so this line is reached after failures as well.
  qdl::setClock({});
}

// Covers an unknown name, an operator with a hashed password and one with the old scrambled form.
// All three refusals must cost one hash verification and give the same message, so neither the
// time taken nor the text tells whether the name exists. A shortcut for unknown names, or for the
// old form, would break this.
TEST_F(RightsLogin, ARefusalRunsOneHashVerificationWhetherTheOperatorExistsOrNot) {
  AddOperator(QStringLiteral("BEKANNT"), qdl::hashPassword(QStringLiteral("abcd")));
  AddOperator(QStringLiteral("ALT"), ScrambleText(QStringLiteral("geheim"), true));
  for (const char* key : {"NIEMAND", "BEKANNT", "ALT"}) {
    SCOPED_TRACE(key);
    dialogs_->texts.clear();
    auto dialog = Dialog(QString::fromLatin1(key), QStringLiteral("falsch"));
    // The counter keeps running across logins, so only the difference counts. It is read after the
    // dialog has been built, which leaves just the work of the click in it.
    const std::uint64_t before = qdl::passwordVerifications();
    dialog->sbLoginClick();
    EXPECT_EQ(qdl::passwordVerifications() - before, 1u);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // Comparing the whole list also rules out a second message that would set one kind of refusal
    // apart.
    EXPECT_EQ(dialogs_->texts,
              QStringList{QStringLiteral("Die Kombination Benutzer/Passwort ist ungültig")});
  }
}

// Tests both sides of the limit of 20 characters for a password from the INI: 20 is seeded, 21 is
// refused with a message and leaves the table without an administrator. Were the longer one
// seeded, nobody could type it into the login field.
TEST_F(RightsLogin, AdministratorPasswordLongerThanTheLoginFieldIsRefusedWithAMessage) {
  const struct {
    int length;
    bool seeded;
  } cases[] = {{20, true}, {21, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const QString password(c.length, u'x');
    // The administrator is seeded only into a table without operators, so the rows of the previous
    // case have to go first.
    database_.execute(QStringLiteral("delete from OPERATOR"));
    WriteIni(GetGlobalIniFileName(),
             "[System]\nAdministratorPasswort=#" + ScrambleIniValue(password, 21).toUtf8() + "\n");
    dialogs_->texts.clear();
    // The form is a temporary and ends with this statement; calling `FormShow` directly does the
    // seeding without opening a window. What remains to be checked is the database row and the
    // recorded messages.
    TfmLogin().FormShow();
    // `StoredPasswd` returns the marker "<missing>" when there is no such operator, which makes it
    // usable as a test for existence.
    EXPECT_EQ(StoredPasswd(QStringLiteral("QDL")) != QStringLiteral("<missing>"), c.seeded);
    if (c.seeded) {
      // It is taken, and as a first password it asks for its change.
      auto dialog = Dialog(QStringLiteral("QDL"), password);
      dialog->sbLoginClick();
      EXPECT_FALSE(dialog->paNeuesPasswort->isHidden());
      EXPECT_EQ(dialogs_->texts,
                QStringList{QStringLiteral("Das Passwort ist das mitgelieferte Anfangspasswort. "
                                           "Bitte ändern Sie es, bevor Sie weiterarbeiten.")});
    } else {
      EXPECT_EQ(dialogs_->texts,
                QStringList{QStringLiteral(
                    "Das AdministratorPasswort in [System] der Inidatei ist länger als 20 "
                    "Zeichen und kann nicht eingegeben werden. Es wurde kein Administrator "
                    "angelegt; bitte kürzen Sie das Passwort.")});
    }
  }
}

// The dialog holds the operator in the row version it has read, and raising RVS by direct SQL
// makes that copy outdated. The update therefore has to stand after the dialog was prepared and
// before the login click. Moved behind the click, it would come too late to make the write fail.
TEST_F(RightsLogin, FailedPasswordWriteKeepsTheDialogOpen) {
  AddOperator(QStringLiteral("MAYR"), qdl::hashPassword(QStringLiteral("abcd")));
  const QString before = StoredPasswd(QStringLiteral("MAYR"));
  auto dialog = Dialog(QStringLiteral("MAYR"), QStringLiteral("abcd"));
  dialog->spPassClick();
  dialog->edNeu1->setText(QStringLiteral("neu123"));
  dialog->edNeu2->setText(QStringLiteral("neu123"));
  // Another seat changed the row meanwhile: the strict row version refuses the write.
  database_.execute(QStringLiteral("update OPERATOR set RVS = RVS + 1"));
  dialog->sbLoginClick();
  // Although the old password was right, a change that could not be stored must not count as a
  // login. Otherwise the user would carry on in the belief that the new password holds.
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialogs_->texts,
            QStringList{QStringLiteral("Das neue Passwort konnte nicht gespeichert werden.")});
  // The panel stays open with the row untouched, so the user can see that the change is still due.
  EXPECT_FALSE(dialog->paNeuesPasswort->isHidden());
  EXPECT_EQ(StoredPasswd(QStringLiteral("MAYR")), before);
}

// The first pass matches the scrambled form and replaces it with a hash. The second proves that
// the same password still opens the program against that hash. With one pass, a conversion that
// stored an unusable hash would go unnoticed.
TEST_F(RightsLogin, OldScrambledPasswordIsHashedAtLogin) {
  AddOperator(QStringLiteral("ALT"), ScrambleText(QStringLiteral("geheim"), true));
  EXPECT_NE(Dialog(QStringLiteral("ALT"), QStringLiteral("falsch"))->result(), QDialog::Accepted);
  for (int login = 0; login < 2; ++login) {
    auto dialog = Dialog(QStringLiteral("ALT"), QStringLiteral("geheim"));
    dialog->sbLoginClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << login;
    const QString stored = StoredPasswd(QStringLiteral("ALT"));
    EXPECT_TRUE(stored.startsWith(QLatin1String("$argon2id$"))) << stored.toStdString();
  }
  // The conversion happens silently: neither login may have shown a message or asked for a change.
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'|').toStdString();
}

// The INI setting takes the place of the built-in password and does not add to it. Each case
// therefore also tries the password of the other case, in `refused`, and expects it to fail.
TEST_F(RightsLogin, AdministratorIsSeededFromTheSettingOrTheDefault) {
  // Built once and kept, because the check at the end searches the INI for exactly these bytes.
  const QByteArray setting =
      "AdministratorPasswort=#" + ScrambleIniValue(QStringLiteral("s3cret"), 21).toUtf8();
  struct {
    QByteArray ini;
    QString password;
    QString refused;
    bool mustChange;  // the first password opens nothing before its change
  } cases[] = {
      {{}, qdl::defaultAdministratorPassword(), QStringLiteral("s3cret"), true},
      {"[System]\n" + setting + "\n", QStringLiteral("s3cret"), qdl::defaultAdministratorPassword(),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password.toStdString());
    database_.execute(QStringLiteral("delete from OPERATOR"));
    WriteIni(GetGlobalIniFileName(), c.ini);
    // Two dialogs are used in turn. This one finds the empty table, seeds the administrator,
    // offers its key and then gets the wrong password; the one below logs in to the row left
    // behind.
    auto seeded = std::make_unique<TfmLogin>();
    seeded->FormShow();
    EXPECT_EQ(seeded->edOperator->text(), QStringLiteral("QDL"));
    seeded->edPassword->setText(c.refused);
    seeded->sbLoginClick();
    EXPECT_NE(seeded->result(), QDialog::Accepted);

    auto dialog = Dialog(QStringLiteral("QDL"), c.password);
    // The right first password is not enough. This click only opens the change panel, and the
    // second click, with both new fields filled, finishes the login.
    dialog->sbLoginClick();
    EXPECT_EQ(dialog->paNeuesPasswort->isHidden(), !c.mustChange);
    if (c.mustChange) {
      EXPECT_NE(dialog->result(), QDialog::Accepted);
      dialog->edNeu1->setText(QStringLiteral("neu12345"));
      dialog->edNeu2->setText(QStringLiteral("neu12345"));
      dialog->sbLoginClick();
    }
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->Operator->Supervisor == 1);
    EXPECT_TRUE(StoredPasswd(QStringLiteral("QDL")).startsWith(QLatin1String("$argon2id$")));
    // The file is read from disk after the login. The setting must still be there when the case
    // wrote it, and must not be there when the case began with an empty INI.
    QFile ini(GetGlobalIniFileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Never written back.
    EXPECT_EQ(ini.readAll().contains(setting), !c.ini.isEmpty());
  }
}

// An automatic login needs three things: the account name is an operator's key without regard to
// case, that operator is marked for it, and the dialog was not asked for. If one is missing, the
// login dialog has to run exactly once instead.
TEST_F(RightsLogin, AutomaticLogin) {
  AddOperator(QStringLiteral("MAYR"), qdl::hashPassword(QStringLiteral("x")), 0, 0, true);
  // This key has 16 letters and the account in the third case has 21 that begin with the same 16.
  // The names must be compared whole; cutting the account down to the key's length would log in
  // the wrong operator.
  AddOperator(QStringLiteral("ABCDEFGHIJKLMNOP"), qdl::hashPassword(QStringLiteral("x")), 0, 0,
              true);
  AddOperator(QStringLiteral("HUBER"), qdl::hashPassword(QStringLiteral("x")), 0, 0, false);
  struct {
    const char* account;
    bool dialogWanted;
    bool automatic;
  } cases[] = {
      {"MAYR", false, true},
      {"mAyR", false, true},
      {"abcdefghijklmnopqrstu", false, false},  // its first 16 letters are a key
      {"huber", false, false},                  // not marked for it
      {"mayr", true, false},                    // Ctrl held or --login-dialog
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    tBenutzerRechte rights(connection_.get());
    // A new object stands for nobody: no supervisor, operator 0 and group 0 until a login
    // succeeds.
    EXPECT_FALSE(rights.Supervisor);
    EXPECT_EQ(rights.OperatorID, 0);
    EXPECT_EQ(rights.GroupID, 0);
    rights.AccountName = [&c] { return QString::fromUtf8(c.account); };
    rights.LoginDialogWanted = [&c] { return c.dialogWanted; };
    int dialogs = 0;
    // Takes the place of the real dialog, counting the calls and reporting a cancelled login.
    // `Login` can then return true only by the automatic way.
    rights.RunLoginDialog = [&dialogs](TfmLogin&) {
      ++dialogs;
      return false;
    };
    EXPECT_EQ(rights.Login(QStringLiteral("DEU")), c.automatic);
    EXPECT_EQ(dialogs, c.automatic ? 0 : 1);
    if (c.automatic) {
      // The key is reported as stored, also when the account was written as "mAyR".
      EXPECT_EQ(rights.OperatorKey, QStringLiteral("MAYR"));
      EXPECT_GT(rights.OperatorID, 0);
    }
  }
}

// The first login of a new database, with the built-in password or the one the installation
// INI names: the program opens only once the password was changed. "Abbrechen" or Escape on
// the change closes the change, and the next login asks for it again; the first password is no
// new one either.
TEST_F(RightsLogin, TheFirstPasswordOpensTheProgramOnlyOnceChanged) {
  // Appears twice in each of the four runs, since the notice is shown again when the change was
  // closed and the login tried once more.
  const QString mustChange = QStringLiteral(
      "Das Passwort ist das mitgelieferte Anfangspasswort. Bitte ändern Sie es, bevor Sie "
      "weiterarbeiten.");
  for (const bool fromIni : {false, true})
    for (const bool change : {false, true}) {
      SCOPED_TRACE(std::string(fromIni ? "INI's, " : "built-in, ") +
                   (change ? "changed" : "closed"));
      // Holds the first password of the run whichever source it has, so in the INI runs it is the
      // one from the setting.
      const QString builtIn =
          fromIni ? QStringLiteral("Anfang2024") : qdl::defaultAdministratorPassword();
      // Written before `Login`, whose dialog seeds the administrator as it is shown. The runs
      // without a setting write an empty INI, so nothing is left over from an earlier run.
      WriteIni(GetGlobalIniFileName(), fromIni ? "[System]\nAdministratorPasswort=#" +
                                                     ScrambleIniValue(builtIn, 21).toUtf8() + "\n"
                                               : QByteArray());
      database_.execute(QStringLiteral("delete from OPERATOR"));
      dialogs_->texts.clear();
      dialogs_->types.clear();
      tBenutzerRechte rights(connection_.get());
      // An account that belongs to no operator, together with the request for the dialog, rules
      // out the automatic login.
      rights.AccountName = [] { return QStringLiteral("niemand"); };
      rights.LoginDialogWanted = [] { return true; };
      // An ASSERT inside the handler leaves only the handler. This flag shows that the handler ran
      // and had the login dialog in hand.
      bool reached = false;
      // Has to be registered before `Login` is called, because that call does not return until the
      // handler has ended the modal dialog.
      OnNextModal([&](QWidget* window) {
        auto* dialog = qobject_cast<TfmLogin*>(window);
        ASSERT_NE(dialog, nullptr);
        reached = true;
        EXPECT_EQ(dialog->edOperator->text(), QStringLiteral("QDL"));
        dialog->edPassword->setText(builtIn);
        dialog->sbLoginClick();
        EXPECT_FALSE(dialog->paNeuesPasswort->isHidden());
        // Escape in the panel closes the panel alone. The dialog stays, and the next click with
        // the password still in its field opens the change again.
        QTest::keyClick(dialog->edNeu1, Qt::Key_Escape);
        EXPECT_TRUE(dialog->paNeuesPasswort->isHidden());
        dialog->sbLoginClick();
        EXPECT_FALSE(dialog->paNeuesPasswort->isHidden()) << "asked again";
        if (!change) {
          // Two clicks are needed: the first closes the open change panel, the second closes the
          // dialog.
          dialog->sbCancelClick();
          dialog->sbCancelClick();
          return;
        }
        // The first round offers the first password as the new one and is refused, so the panel is
        // still open for the second round, which is accepted and ends the dialog.
        for (const QString& neu : {builtIn, QStringLiteral("neu-geheim")}) {
          dialog->edNeu1->setText(neu);
          dialog->edNeu2->setText(neu);
          dialog->sbLoginClick();
        }
      });
      EXPECT_EQ(rights.Login(QStringLiteral("DEU")), change);
      EXPECT_TRUE(reached);
      // A cancelled login leaves no operator key behind, although the right password had been
      // typed.
      EXPECT_EQ(rights.OperatorKey, change ? QStringLiteral("QDL") : QString());
      QStringList told{mustChange, mustChange};
      if (change)
        told << QStringLiteral(
            "Das mitgelieferte Anfangspasswort kann nicht als neues Passwort gewählt werden.");
      // The full list in its order is compared: two notices and, only where a change was tried,
      // the refusal of the unchanged password.
      EXPECT_EQ(dialogs_->texts, told);
      // The notice is the normal first step, an information; the refused new password an error.
      ASSERT_EQ(dialogs_->types.size(), static_cast<std::size_t>(told.size()));
      EXPECT_EQ(dialogs_->types[0], qdl::MsgDlgType::mtInformation);
      if (change) {
        EXPECT_EQ(dialogs_->types.back(), qdl::MsgDlgType::mtError);
      }
      auto stored = qdl::createRecord<TOperator>(connection_.get());
      ASSERT_TRUE(stored->FindByVKey(QStringLiteral("QDL"), false, true));
      // Compared with NoMatch and not with Match, so that a password stored in the old form would
      // count as well. After a change the first password must fail and the new one fit; after
      // closing it is the other way round.
      EXPECT_EQ(qdl::checkPassword(builtIn, stored->Passwd) == qdl::PasswordMatch::NoMatch, change);
      EXPECT_EQ(qdl::checkPassword(QStringLiteral("neu-geheim"), stored->Passwd) !=
                    qdl::PasswordMatch::NoMatch,
                change);
    }
}

// The change away from the first password has a floor of its own, also for an operator
// without group: tried through the dialog as the start shows it, each weak password is refused
// in German and the panel stays; a good one opens the program.
TEST_F(RightsLogin, TheChangeAwayFromTheFirstPasswordRefusesWeakOnes) {
  const QString builtIn = qdl::defaultAdministratorPassword();
  const QString fromIni = QStringLiteral("Anfang2024");
  const QString notEmpty = QStringLiteral("Das neue Passwort darf nicht leer sein.");
  const QString tooShort = QStringLiteral("Das Passwort muss mindestens 8 Stellen lang sein.");
  const QString isBuiltIn = QStringLiteral(
      "Das mitgelieferte Anfangspasswort kann nicht als neues Passwort gewählt werden.");
  const QString isKey = QStringLiteral("Das neue Passwort darf nicht wie der Benutzer lauten.");
  struct Case {
    const char* name;
    const char* key;  // the operator, its password the first one
    bool seededFromIni;
    QString typed;
    QString neu;
    QString refusal;  // empty: accepted
  };
  const Case cases[] = {
      {"empty", "QDL", false, builtIn, QString(), notEmpty},
      {"blanks", "QDL", false, builtIn, QStringLiteral("        "), notEmpty},
      {"one letter", "QDL", false, builtIn, QStringLiteral("x"), tooShort},
      {"seven", "QDL", false, builtIn, QStringLiteral("geheim7"), tooShort},
      {"padded to eight", "QDL", false, builtIn, QStringLiteral("  abcde  "), tooShort},
      {"upper case", "QDL", false, builtIn, QStringLiteral("PLUMTREEX"), isBuiltIn},
      {"mixed case, blanks", "QDL", false, builtIn, QStringLiteral(" PlumTreeX "), isBuiltIn},
      {"the key", "VERWALTUNG", false, builtIn, QStringLiteral("Verwaltung"), isKey},
      {"the INI's, upper case", "QDL", true, fromIni, QStringLiteral("ANFANG2024"), isBuiltIn},
      {"from the INI's, short", "QDL", true, fromIni, QStringLiteral("kurz"), tooShort},
      {"a good one", "QDL", false, builtIn, QStringLiteral("Lindenblatt 7"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString key = QString::fromLatin1(c.key);
    database_.execute(QStringLiteral("delete from OPERATOR"));
    WriteIni(GetGlobalIniFileName(), c.seededFromIni
                                         ? "[System]\nAdministratorPasswort=#" +
                                               ScrambleIniValue(fromIni, 21).toUtf8() + "\n"
                                         : QByteArray());
    // QDL is seeded by the login itself. Any other operator is added here with a first password
    // already stored, which shows that the forced change depends on the password and not on the
    // administrator's key.
    if (key != QLatin1String("QDL")) AddOperator(key, qdl::hashPassword(c.typed));
    dialogs_->texts.clear();
    tBenutzerRechte rights(connection_.get());
    rights.AccountName = [] { return QStringLiteral("niemand"); };
    rights.LoginDialogWanted = [] { return true; };
    bool stayed = false;
    OnNextModal([&](QWidget* window) {
      auto* dialog = qobject_cast<TfmLogin*>(window);
      ASSERT_NE(dialog, nullptr);
      // Overwrites the operator the dialog offers, because one case logs in under another key.
      dialog->edOperator->setText(key);
      dialog->edPassword->setText(c.typed);
      // Either first password opens the change itself.
      dialog->sbLoginClick();
      ASSERT_FALSE(dialog->paNeuesPasswort->isHidden());
      dialog->edNeu1->setText(c.neu);
      dialog->edNeu2->setText(c.neu);
      dialogs_->answers = {qdl::mrYes};  // a question about an empty password is never asked
      dialog->sbLoginClick();
      // After a refusal both the window and its panel must still be showing. The handler then has
      // to close the dialog itself, or `Login` would never return; after success it is closed
      // already.
      stayed = dialog->isVisible() && !dialog->paNeuesPasswort->isHidden();
      if (stayed) dialog->reject();
    });
    EXPECT_EQ(rights.Login(QStringLiteral("DEU")), c.refusal.isEmpty());
    EXPECT_EQ(stayed, !c.refusal.isEmpty());
    if (!c.refusal.isEmpty()) {
      // The last message is taken because the notice that opened the change comes before it.
      EXPECT_EQ(dialogs_->texts.value(dialogs_->texts.size() - 1), c.refusal);
    }
    // A refused change must leave the first password in force, and an accepted one must have
    // replaced it.
    EXPECT_EQ(qdl::checkPassword(c.typed, StoredPasswd(key)) != qdl::PasswordMatch::NoMatch,
              !c.refusal.isEmpty());
  }
}

// A new user at the first start: the built-in password and Enter, again and again, in the
// program's own questions. Nobody gets in with an empty password, and the question
// that other operators get about one has German buttons, today's spelling and No on Enter.
TEST_F(RightsLogin, EnterThroughTheForcedChangeSetsNoEmptyPassword) {
  qdl::installWindowServices();
  // Qt's own dialogs too, by the translation's name, whatever locale the system has.
  EXPECT_EQ(QMessageBox().addButton(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
  for (const char* key : {"QDL", "MAYR"}) {
    SCOPED_TRACE(key);
    const bool admin = QLatin1String(key) == QLatin1String("QDL");
    database_.execute(QStringLiteral("delete from OPERATOR"));
    if (!admin) AddOperator(QString::fromLatin1(key), qdl::hashPassword(QStringLiteral("abcd")));
    tBenutzerRechte rights(connection_.get());
    rights.AccountName = [] { return QStringLiteral("niemand"); };
    rights.LoginDialogWanted = [] { return true; };
    QStringList boxes;
    QStringList questionButtons;
    int enters = 0;
    // Enter goes in from a turn of its own: the window it opens runs its loop there, while the
    // driver, whose timer cannot fire inside its own handler, goes on.
    bool pressing = false;
    // `pressing` keeps the driver from queuing a second Enter while one is pending. It is cleared
    // before the key goes out, because the key may open a message box and not return until that
    // box is closed, and the driver must be able to answer it meanwhile.
    const auto pressEnter = [&pressing](QWidget* target) {
      pressing = true;
      QTimer::singleShot(0, target, [&pressing, target] {
        pressing = false;
        QTest::keyClick(target, Qt::Key_Return);
      });
    };
    // Polls for whichever modal window is on top, since login dialog and message boxes alternate
    // in an order the test leaves to the program.
    QTimer driver;
    driver.setInterval(1);
    const QDeadlineTimer deadline(60000);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (pressing || !modal || !modal->isVisible()) return;
      // Ends a run that would otherwise go round for ever: the failure is noted, the driver stops
      // and the window is closed so that `Login` can return.
      if (deadline.hasExpired()) {
        ADD_FAILURE() << "no end within a minute";
        driver.stop();
        modal->close();
        return;
      }
      // Every box is noted by its text and then answered with Enter, so its default button
      // decides. For the question about an empty password that has to be No.
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes << box->text();
        // The captions are taken from the first question only; the same question may come back
        // with a later Enter and would double the list.
        if (box->icon() == QMessageBox::Question && questionButtons.isEmpty())
          for (QAbstractButton* button : box->buttons()) questionButtons << button->text();
        pressEnter(box);
        return;
      }
      auto* dialog = qobject_cast<TfmLogin*>(modal);
      ASSERT_NE(dialog, nullptr);
      // The fields are filled just once, at the first sight of the dialog. After that nothing but
      // Enter reaches it, as with a user who only confirms.
      if (enters == 0) {
        dialog->edOperator->setText(QString::fromLatin1(key));
        dialog->edPassword->setText(admin ? qdl::defaultAdministratorPassword()
                                          : QStringLiteral("abcd"));
        if (!admin) dialog->spPassClick();
      }
      // Four Enters go to the dialog; at the fifth turn the test gives up and closes it. Keys sent
      // to message boxes are not counted.
      if (++enters > 4) {
        driver.stop();
        dialog->reject();
        return;
      }
      // The key goes to the field that has the focus, as from a real keyboard, and to the dialog
      // itself when no field has it.
      pressEnter(dialog->focusWidget() ? dialog->focusWidget() : dialog);
    });
    driver.start();
    EXPECT_FALSE(rights.Login(QStringLiteral("DEU")));
    driver.stop();
    const QString stored = StoredPasswd(QString::fromLatin1(key));
    // The empty password is tried against the stored value directly, which would reveal a change
    // that was written although the login failed.
    EXPECT_EQ(qdl::checkPassword(QString(), stored), qdl::PasswordMatch::NoMatch);
    if (admin) {
      EXPECT_TRUE(boxes.contains(QStringLiteral("Das neue Passwort darf nicht leer sein.")))
          << boxes.join(u'|').toStdString();
      // In the forced change an empty password is refused outright, so the question must not come
      // up at all.
      EXPECT_TRUE(questionButtons.isEmpty());
    } else {
      EXPECT_TRUE(boxes.contains(
          QStringLiteral("Sind Sie sicher, dass Sie ein leeres Passwort verwenden möchten?")))
          << boxes.join(u'|').toStdString();
      EXPECT_EQ(questionButtons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    }
  }
}

// A start in a home where no login has succeeded yet (the first start was cancelled, or the
// seat is new to a database with operators) offers the seeded administrator as the very first
// start does, and the password is typed where it is hidden; a last user stays.
TEST_F(RightsLogin, TheLoginOffersTheLastOrTheSeededOperatorAndWaitsInThePassword) {
  struct Case {
    const char* name;
    bool operators;       // the table holds QDL and MAYR, else it is seeded
    const char* last;     // [ALLGEMEIN] OPERATOR of Setting.Ini
    const char* offered;  // "Benutzer" as shown
    bool passwordFocused;
  };
  // The remembered operator is offered only if the table has it: MAYR is, while HUBER is missing
  // there and gives way to QDL. An empty entry leads to QDL too, whether the table is filled or
  // seeded just then.
  const Case cases[] = {
      {"first start", false, "", "QDL", true},
      {"later start, nobody logged in", true, "", "QDL", true},
      {"the last user", true, "MAYR", "MAYR", true},
      {"a last user of another database", true, "HUBER", "QDL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    database_.execute(QStringLiteral("delete from OPERATOR"));
    // Without operators the table stays empty, and the dialog seeds QDL as on a first start.
    if (c.operators) {
      AddOperator(QStringLiteral("QDL"), qdl::hashPassword(QStringLiteral("Lindenblatt 7")));
      AddOperator(QStringLiteral("MAYR"), qdl::hashPassword(QStringLiteral("abcd")));
    }
    WriteIni(QStringLiteral("Setting.Ini"),
             QByteArray("[ALLGEMEIN]\nOPERATOR=") + c.last + QByteArray("\n"));
    tBenutzerRechte rights(connection_.get());
    rights.AccountName = [] { return QStringLiteral("niemand"); };
    rights.LoginDialogWanted = [] { return true; };
    QString offered;
    bool passwordFocused = false;
    OnNextModal([&](QWidget* window) {
      auto* dialog = qobject_cast<TfmLogin*>(window);
      ASSERT_NE(dialog, nullptr);
      // Text and focus are read while the dialog is open and copied out, since the dialog may be
      // gone once `Login` has returned.
      offered = dialog->edOperator->text();
      passwordFocused = dialog->focusWidget() == dialog->edPassword;
      dialog->reject();
    });
    EXPECT_FALSE(rights.Login(QStringLiteral("DEU")));
    EXPECT_EQ(offered, QString::fromLatin1(c.offered));
    EXPECT_EQ(passwordFocused, c.passwordFocused);
  }
}

// Three rows make six lines: heading, rule, one line for each row, and an empty string after the
// final line break. The second row of PC1 has 33 blanks in place of the name, so the user column
// stays aligned while the computer is named once. Leaving out the padding would shift the columns.
TEST_F(RightsLogin, LoggedInUserListLeavesARepeatedComputerEmpty) {
  database_.execute(
      QStringLiteral("insert into UserLoginList values ('anna', 'PC1', '2026-03-01')"));
  database_.execute(
      QStringLiteral("insert into UserLoginList values ('bert', 'PC1', '2026-03-02')"));
  database_.execute(
      QStringLiteral("insert into UserLoginList values ('cora', 'PC2', '2026-03-03')"));
  tBenutzerRechte rights(connection_.get());
  const QStringList lines = rights.GetLoggedInUserList().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 6);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ComputerName").leftJustified(33) +
                                  QStringLiteral("Windows User")));
  EXPECT_EQ(lines[1], QString(103, u'-'));
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("PC1").leftJustified(33)));
  EXPECT_TRUE(lines[3].startsWith(QString(33, u' ')));
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("PC2")));
  EXPECT_EQ(lines[5], QString());
  // A separate database into which the test enters no logins: the result is an empty string,
  // without heading or rule.
  testsupport::TestDatabase empty;
  auto connection = empty.connect();
  EXPECT_EQ(tBenutzerRechte(connection.get()).GetLoggedInUserList(), QString());
}

// Puts the table back to its oldest form, runs the one structure step on it and then looks at both
// the column and its content. The stored value has 20 characters and so fills the old column
// completely, which would show if the widening cut or rebuilt it.
TEST_F(RightsLogin, StructureStepWidensThePasswordColumn) {
  database_.execute(QStringLiteral("drop table OPERATOR"));
  TSchemaRegistry registry;
  RegisterRightsSchema(registry);
  for (const QString& statement :
       qdl::splitSqlScript(registry.FindTable(QStringLiteral("OPERATOR"))->OldestScript))
    database_.execute(statement);
  database_.execute(QStringLiteral(
      "insert into OPERATOR (ID, VKEY, PASSWD) values (1, 'ALT', '12345678901234567890')"));
  // The step is looked up by its name in the registry. The null check comes first because the
  // pointer is called as a function a few lines below.
  const auto* step = registry.FindStructureStep(qdl::kPasswordHashStep);
  ASSERT_NE(step, nullptr);
  auto connection = database_.connect();
  TDBStrukturUpdateBase engine(connection.get(), QStringLiteral("Version"));
  (*step)(engine);
  EXPECT_TRUE(engine.Changed);
  // The connection that changed the structure is closed and a new one opened for the check, so the
  // result comes from what the database has kept.
  connection->close();
  auto check = database_.connect();
  // Firebird keeps the length with the field's definition in RDB$FIELDS, reached through
  // RDB$FIELD_SOURCE. RDB$CHARACTER_LENGTH counts characters; the length in bytes would depend on
  // the character set.
  auto query = check->prepare(QStringLiteral(
      "select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS r join RDB$FIELDS f on "
      "f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$RELATION_NAME = 'OPERATOR' and "
      "r.RDB$FIELD_NAME = 'PASSWD'"));
  query->open();
  ASSERT_TRUE(query->next());
  EXPECT_EQ(query->value(0).toInt(), 128);
  EXPECT_EQ(StoredPasswd(QStringLiteral("ALT")), QStringLiteral("12345678901234567890"));
}

// Follows two operators through the time before and after the widening. A hash does not fit into
// 20 characters, so seeding, forced change and change after expiry all have to store the scrambled
// form, and the hash comes with the first login after the structure step.
TEST_F(RightsLogin, OldestStructureKeepsTheOldFormUntilTheColumnIsWidened) {
  // The login comes before the structure update: the password column is still VARCHAR(20).
  database_.execute(QStringLiteral("drop table OPERATOR"));
  TSchemaRegistry registry;
  RegisterRightsSchema(registry);
  for (const QString& statement :
       qdl::splitSqlScript(registry.FindTable(QStringLiteral("OPERATOR"))->OldestScript))
    database_.execute(statement);
  const QString admin = qdl::defaultAdministratorPassword();

  auto seeded = std::make_unique<TfmLogin>();
  seeded->FormShow();
  EXPECT_EQ(seeded->edOperator->text(), QStringLiteral("QDL"));
  // The seeding itself already chooses the form by the column; a hash here could not be stored and
  // there would be no administrator to log in with.
  EXPECT_EQ(StoredPasswd(QStringLiteral("QDL")), ScrambleText(admin, true));
  seeded->edPassword->setText(admin);
  seeded->sbLoginClick();
  ASSERT_FALSE(seeded->paNeuesPasswort->isHidden()) << "the built-in password must be changed";
  seeded->edNeu1->setText(QStringLiteral("admin123"));
  seeded->edNeu2->setText(QStringLiteral("admin123"));
  seeded->sbLoginClick();
  EXPECT_EQ(seeded->result(), QDialog::Accepted);
  EXPECT_EQ(StoredPasswd(QStringLiteral("QDL")), ScrambleText(QStringLiteral("admin123"), true));
  // Drops the notice about the first password, so the later comparison sees the messages of the
  // expired operator only.
  dialogs_->texts.clear();

  // An expired password is changed, in the form the column takes.
  const int group = AddGroup(QStringLiteral("ABGELAUFEN"), 0, 30);
  // No change date is given, so in a group with 30 days the password counts as expired. The
  // group's minimum is 0 and the password is no first one, so six characters are enough for the
  // new one.
  AddOperator(QStringLiteral("ALT"), ScrambleText(QStringLiteral("abcd"), true), group);
  auto expired = Dialog(QStringLiteral("ALT"), QStringLiteral("abcd"));
  expired->sbLoginClick();
  ASSERT_FALSE(expired->paNeuesPasswort->isHidden());
  expired->edNeu1->setText(QStringLiteral("neu123"));
  expired->edNeu2->setText(QStringLiteral("neu123"));
  expired->sbLoginClick();
  EXPECT_EQ(expired->result(), QDialog::Accepted);
  EXPECT_EQ(StoredPasswd(QStringLiteral("ALT")), ScrambleText(QStringLiteral("neu123"), true));
  EXPECT_EQ(
      dialogs_->texts,
      QStringList{QStringLiteral("Das Passwort ist nicht mehr gültig. Bitte ändern Sie es.")});

  // Once the structure update has widened the column, the next login hashes the password.
  TDBStrukturUpdateBase engine(connection_.get(), QStringLiteral("Version"));
  (*registry.FindStructureStep(qdl::kPasswordHashStep))(engine);
  // Both operators log in with the passwords chosen above. The old form still matches, and the
  // stored value is then a hash, without either having to set a new password.
  for (const auto& [key, password] : {std::pair{QStringLiteral("QDL"), QStringLiteral("admin123")},
                                      std::pair{QStringLiteral("ALT"), QStringLiteral("neu123")}}) {
    auto dialog = Dialog(key, password);
    dialog->sbLoginClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << key.toStdString();
    EXPECT_TRUE(StoredPasswd(key).startsWith(QLatin1String("$argon2id$"))) << key.toStdString();
  }
}

TEST_F(RightsLogin, AnAdministratorWhoCannotBeStoredIsReported) {
  // A column too narrow even for the old form: the seeding fails and says so.
  database_.execute(QStringLiteral("drop table OPERATOR"));
  // The columns are those the operator record needs and only PASSWD is too short, so the failure
  // comes from storing the password and not from a missing field.
  database_.execute(
      QStringLiteral("Create Table OPERATOR (ID INTEGER NOT NULL, RVS INTEGER, VKEY VARCHAR(16) "
                     "NOT NULL, PASSWD VARCHAR(4), NAME VARCHAR(30), SUPERVISOR INTEGER, GRUPPE "
                     "INTEGER, SPRACHE VARCHAR(3), DO_AUTO_LOGIN INTEGER, "
                     "PASSWORD_LETZTE_AENDERUNG TIMESTAMP)"));
  auto seeded = std::make_unique<TfmLogin>();
  seeded->FormShow();
  // Exactly one message, compared by its beginning so that details may follow it.
  ASSERT_EQ(dialogs_->texts.size(), 1);
  EXPECT_TRUE(dialogs_->texts[0].startsWith(
      QStringLiteral("Der Administrator konnte nicht angelegt werden.")))
      << dialogs_->texts[0].toStdString();
  EXPECT_EQ(StoredPasswd(QStringLiteral("QDL")), QStringLiteral("<missing>"));
}

}  // namespace test_rights_login

namespace test_rights_login {

using namespace rightstest;

// Enter and closing the form lead to the same result: the prompt returns the text in the field and
// does not report a cancel. Callers cannot tell the two apart.
TEST(RightsPasswordPrompt, ReturnsWhatWasTypedAlsoWhenClosedOtherwise) {
  TestApplication();
  for (const bool byEnter : {true, false}) {
    // Queued before the prompt opens and run by the prompt's own event loop. `ShowPasswordPrompt`
    // blocks, so nothing after it could fill in the form.
    QTimer::singleShot(0, [byEnter] {
      auto* form = qobject_cast<TfmPassForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->edPass->echoMode(), QLineEdit::Password);
      EXPECT_TRUE(form->sbChange->isHidden());
      EXPECT_EQ(form->height(), 83);
      form->edPass->setText(QStringLiteral("Geheim 1"));
      // May live on the stack because `sendEvent` delivers it before returning; a posted event
      // would have to be allocated.
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      if (byEnter)
        QApplication::sendEvent(form->edPass, &enter);
      else
        form->reject();
    });
    EXPECT_EQ(ShowPasswordPrompt(), QStringLiteral("Geheim 1"));
  }
}

}  // namespace test_rights_login

namespace test_rights_login {

// The program hashes with libsodium's interactive limits unless told otherwise; only tests
// choose the cheapest. Either hash, and the old scrambled form, is checked whatever the setting.
TEST(RightsPasswordHash, ProgramKeepsInteractiveLimitsAndTestsChooseTheCheapest) {
  // The cost is one setting for the whole process, so this holds only as long as no earlier test
  // leaves another value behind.
  ASSERT_EQ(qdl::passwordHashCost(), qdl::PasswordHashCost::Interactive);
  const QString interactive = qdl::hashPassword(QStringLiteral("Geheim 1"));
  qdl::setPasswordHashCost(qdl::PasswordHashCost::Cheapest);
  const QString cheapest = qdl::hashPassword(QStringLiteral("Geheim 1"));
  // The limits are written into the hash itself: 65536 KiB of memory, two passes, one lane. That
  // is why a hash can be checked later under a different setting, as the loop below does.
  EXPECT_TRUE(interactive.startsWith(QLatin1String("$argon2id$v=19$m=65536,t=2,p=1$")))
      << interactive.toStdString();
  EXPECT_TRUE(cheapest.startsWith(QLatin1String("$argon2id$v=19$m=8,t=1,p=1$")))
      << cheapest.toStdString();

  struct Case {
    const char* typed;
    QString stored;
    qdl::PasswordMatch expected;
  };
  // Checks that upper and lower case matter, and that the scrambled form is told apart by a result
  // of its own, which lets a caller know that the stored value is still in the old form.
  const Case cases[] = {
      {"Geheim 1", interactive, qdl::PasswordMatch::Match},
      {"Geheim 1", cheapest, qdl::PasswordMatch::Match},
      {"geheim 1", cheapest, qdl::PasswordMatch::NoMatch},
      {"Geheim 1", ScrambleText(QStringLiteral("Geheim 1"), true),
       qdl::PasswordMatch::MatchOldForm},
  };
  // Interactive comes last, so the test ends with the setting it found at the start.
  for (const auto cost : {qdl::PasswordHashCost::Cheapest, qdl::PasswordHashCost::Interactive}) {
    qdl::setPasswordHashCost(cost);
    for (const Case& c : cases)
      EXPECT_EQ(qdl::checkPassword(QString::fromUtf8(c.typed), c.stored), c.expected)
          << c.typed << " against " << c.stored.toStdString();
  }
}

}  // namespace test_rights_login

// The user dialog on a real embedded database: duplicates, deleting a group as one transaction,
// membership changed on another seat, passwords that are never shown and only renewed when
// typed, and the dialog in Italian.

#include "shell/fBenutzerVerwalten.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uPasswords.h"
#include "tests/shell/RightsTestSupport.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <functional>

namespace test_rights_user_admin {

using namespace rightstest;

// Drives the user dialog by calling its click handlers directly and checks the outcome in three
// places: the message texts collected in dialogs_, the rows in the database and the dialog's own
// widgets. A test adds its groups and operators first and then calls Open, which loads them into
// the lists. Changes from another seat are played by writing past the dialog, through database_ or
// a second connection, while its lists still show the old rows. Questions are answered from
// dialogs_->answers, which has to be filled before the click that asks.
class RightsUserAdmin : public RightsDatabase {
 protected:
  void SetUp() override {
    RightsDatabase::SetUp();
    // The dialog has no connection yet; it gets one in Open. That leaves a test room to add rows
    // or switch the language before anything is loaded.
    dialog_ = std::make_unique<TfmBenutzerVerwalten>();
  }

  void Open() { dialog_->InitData(connection_.get()); }

  // Reads the first column of the first row as a number, so it serves for a plain value such as
  // GRUPPE as well as for count(*). A result without rows gives -1, which can't be mistaken for a
  // count of 0.
  int Count(const QString& sql) {
    auto query = connection_->prepare(sql);
    query->open();
    const int count = query->next() ? query->value(0).toInt() : -1;
    query->close();
    return count;
  }

  std::unique_ptr<TfmBenutzerVerwalten> dialog_;
};

TEST_F(RightsUserAdmin, DuplicateGroupAndOperatorKeepTheirPanel) {
  AddGroup(QStringLiteral("Büro"), 0, 0);
  AddOperator(QStringLiteral("MAYR"), qdl::hashPassword(QStringLiteral("x")));
  Open();
  dialog_->sbNewBenutzergruppenClick();
  dialog_->edBenutzergruppenBez->setText(QStringLiteral("Büro"));
  dialog_->sbSaveBenutzergruppenClick();
  // The refused group panel is still open here, so the operator panel opens beside it and both can
  // be checked at the end.
  dialog_->sbNewOperatorClick();
  dialog_->edOperatorOperator->setText(QStringLiteral("MAYR"));
  dialog_->edOperatorName->setText(QStringLiteral("Zweiter"));
  dialog_->sbOperatorSaveClick();
  EXPECT_EQ(dialogs_->texts,
            (QStringList{QStringLiteral("Diese Benutzergruppe ist nicht eindeutig."),
                         QStringLiteral("Dieser Benutzer ist nicht eindeutig.")}));
  // Asks isHidden and not isVisible: the dialog itself is never shown in this test, so isVisible
  // would be false for an open panel too.
  EXPECT_FALSE(dialog_->paBenutzergruppen->isHidden());
  EXPECT_FALSE(dialog_->paOperator->isHidden());
}

// Deletes the same group twice, first while one of its members is locked and then with the lock
// gone. The delete reaches three tables: the group's row, its lock rows and the GRUPPE of its
// members.
TEST_F(RightsUserAdmin, GroupDeleteIsAllOrNothing) {
  const int group = AddGroup(QStringLiteral("Büro"), 0, 0);
  const int first = AddOperator(QStringLiteral("MAYR"), QString(), group);
  AddOperator(QStringLiteral("HUBER"), QString(), group);
  database_.execute(QStringLiteral("insert into RECHTE_SPERRE (ID, RECHTE_GRUPPE_ID, "
                                   "RECHTE_ACTION_ID, ENABLED) values (9001, %1, 1, '1')")
                        .arg(group));
  Open();
  TfmBenutzerVerwalten::SelectID(dialog_->dxBenutzergruppe, group);
  const QString groupRows = QStringLiteral("select count(*) from RECHTE_GRUPPE");
  const QString lockRows = QStringLiteral("select count(*) from RECHTE_SPERRE");
  const QString grouped =
      QStringLiteral("select count(*) from OPERATOR where GRUPPE = %1").arg(group);

  // Another seat holds a member's row: the whole delete is rolled back.
  auto other = database_.connect();
  // The update stays uncommitted, so this connection holds the member's row until the rollback
  // below.
  other->startTransaction();
  other->executeImmediate(
      QStringLiteral("update OPERATOR set NAME = 'x' where ID = %1").arg(first));
  dialogs_->answers = {qdl::mrYes};
  dialog_->sbDelBenutzergruppenClick();
  // Text 0 is the question and text 1 the error. If the error never came, value(1) would give an
  // empty string and the check would fail without reading past the list.
  EXPECT_EQ(dialogs_->texts.value(1), QStringLiteral("Es trat ein unbekannter Fehler auf."));
  EXPECT_EQ(Count(groupRows), 1);
  EXPECT_EQ(Count(lockRows), 1);
  EXPECT_EQ(Count(grouped), 2);
  // Lets go of the member's row, without which the second delete would fail like the first.
  other->rollback();

  dialogs_->texts.clear();
  dialogs_->answers = {qdl::mrYes};
  // Chosen again so that the second delete doesn't depend on what the failed one left selected.
  TfmBenutzerVerwalten::SelectID(dialog_->dxBenutzergruppe, group);
  dialog_->sbDelBenutzergruppenClick();
  EXPECT_EQ(dialogs_->texts.size(), 1);  // only the question
  EXPECT_EQ(Count(groupRows), 0);
  EXPECT_EQ(Count(lockRows), 0);
  EXPECT_EQ(Count(grouped), 0);
  // The members outlive their group: MAYR and HUBER now both stand in the list of operators
  // without one.
  EXPECT_EQ(dialog_->dxOhneGruppe->model()->rowCount(), 2);
}

TEST_F(RightsUserAdmin, OperatorGroupedOnAnotherSeatIsNotAddedAgain) {
  const int group = AddGroup(QStringLiteral("Büro"), 0, 0);
  const int other = AddGroup(QStringLiteral("Küche"), 0, 0);
  const int id = AddOperator(QStringLiteral("MAYR"), QString());
  Open();
  TfmBenutzerVerwalten::SelectID(dialog_->dxBenutzergruppe, group);
  TfmBenutzerVerwalten::SelectID(dialog_->dxOhneGruppe, id);
  // The button has to be enabled with a group and an ungrouped operator chosen, or the click below
  // would prove nothing.
  dialog_->UpdateButtons();
  ASSERT_TRUE(dialog_->sbAdd->isEnabled());
  // From here on the dialog's list is stale: it still shows the operator as ungrouped, while the
  // row has the group Küche and a higher RVS.
  database_.execute(QStringLiteral("update OPERATOR set GRUPPE = %1, RVS = RVS + 1 where ID = %2")
                        .arg(other)
                        .arg(id));
  dialog_->sbAddClick();
  EXPECT_EQ(dialogs_->texts,
            QStringList{
                QStringLiteral("Der Datenbestand wurde bereits verändert. Aktualisiere Ansicht.")});
  // The table holds a single operator, so the select needs no condition. The other seat's group
  // stays; the dialog must not write its own over it.
  EXPECT_EQ(Count(QStringLiteral("select GRUPPE from OPERATOR")), other);
  // Both lists are empty after the refresh: the operator is no longer ungrouped, and he isn't a
  // member of Büro either.
  EXPECT_EQ(dialog_->dxOhneGruppe->model()->rowCount(), 0);
  EXPECT_EQ(dialog_->dxMitGruppe->model()->rowCount(), 0);
}

// Editing a name keeps the password and its change date, so an expired password stays
// expired; a typed password is stored hashed and renews the date.
TEST_F(RightsUserAdmin, PasswordIsNeverShownAndOnlyATypedOneRenewsTheDate) {
  // One today for the stored change dates and the checks, also around midnight.
  const QDate today(2024, 5, 7);
  qdl::setClock([today] { return QDateTime(today, QTime(23, 59, 59)); });
  // The group allows 30 days and the password was changed 40 days before the fixed day, on 28
  // March 2024, so it has already expired.
  const int group = AddGroup(QStringLiteral("Büro"), 0, 30);
  const int id =
      AddOperator(QStringLiteral("MAYR"), qdl::hashPassword(QStringLiteral("alt123")), group, 40);
  Open();
  TfmBenutzerVerwalten::SelectID(dialog_->dxOperator, id);
  dialog_->sbChangeOperatorClick();
  // The field stays empty although a password is stored. Saving it empty means that the old
  // password is kept.
  EXPECT_EQ(dialog_->edOperatorPassword->text(), QString());
  EXPECT_EQ(dialog_->edOperatorPassword->echoMode(), QLineEdit::Password);
  dialog_->edOperatorName->setText(QStringLiteral("Maria Mayr"));
  dialog_->sbOperatorSaveClick();
  auto op = qdl::createRecord<TOperator>(connection_.get());
  ASSERT_TRUE(op->FindByID(id));
  EXPECT_EQ(op->Name, QStringLiteral("Maria Mayr"));
  EXPECT_EQ(op->PasswordLetzteAenderung.date(), today.addDays(-40));
  EXPECT_EQ(qdl::checkPassword(QStringLiteral("alt123"), op->Passwd), qdl::PasswordMatch::Match);

  // The login uses the right password, so only its age can be the reason for the refusal. The
  // expiry message being text 0 also shows that saving the name brought up no message.
  auto login = Dialog(QStringLiteral("MAYR"), QStringLiteral("alt123"));
  login->sbLoginClick();
  EXPECT_NE(login->result(), QDialog::Accepted);
  EXPECT_EQ(dialogs_->texts.value(0),
            QStringLiteral("Das Passwort ist nicht mehr gültig. Bitte ändern Sie es."));

  TfmBenutzerVerwalten::SelectID(dialog_->dxOperator, id);
  dialog_->sbChangeOperatorClick();
  dialog_->edOperatorPassword->setText(QStringLiteral("neu456"));
  dialog_->sbOperatorSaveClick();
  // Loads the row again into the same record, which still holds the values from before the second
  // save.
  ASSERT_TRUE(op->FindByID(id));
  EXPECT_EQ(op->PasswordLetzteAenderung.date(), today);
  EXPECT_EQ(qdl::checkPassword(QStringLiteral("neu456"), op->Passwd), qdl::PasswordMatch::Match);
}

// The rights object is used as constructed, without Supervisor being set; ItalianCaptions sets it
// to get past the same check.
TEST_F(RightsUserAdmin, OnlyForSupervisors) {
  tBenutzerRechte rights(connection_.get());
  ShowUserAdmin(rights, QStringLiteral("DEU"));  // returns at once: nothing shown
  EXPECT_TRUE(dialogs_->texts.isEmpty());
}

// "ITA" gives the dialog its Italian captions; the password policy, the language and the check
// boxes keep their German labels.
TEST_F(RightsUserAdmin, ItalianCaptions) {
  tBenutzerRechte rights(connection_.get());
  rights.Supervisor = true;
  QStringList seen;
  // Has to be set before ShowUserAdmin, which returns only when the dialog closes. The captions
  // are therefore collected while it is open and compared afterwards.
  OnNextModal([&seen](QWidget* window) {
    auto* d = qobject_cast<TfmBenutzerVerwalten*>(window);
    ASSERT_NE(d, nullptr);
    const auto header = [](QTableView* view, int column) {
      return view->model()->headerData(column, Qt::Horizontal).toString();
    };
    const auto label = [](QWidget* field) {
      auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
      auto* text = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
      return text ? text->text() : QStringLiteral("<none>");
    };
    // The comparison goes by position, so a caption added here needs its text at the same place in
    // the list below. Columns 1 to 3 of dxOperator, for example, give Utente, Nome and Supervisor.
    seen << d->windowTitle() << d->laBenutzergruppe->text() << d->laOperator->text()
         << header(d->dxBenutzergruppe, 1) << header(d->dxOperator, 1) << header(d->dxOperator, 2)
         << header(d->dxOperator, 3) << header(d->dxMitGruppe, 1) << header(d->dxOhneGruppe, 2)
         << d->sbNewBenutzergruppen->text() << d->sbChangeOperator->text()
         << d->sbDelBenutzergruppen->text() << d->laMitGruppe->text() << d->laOhneGruppe->text()
         << d->paBenutzergruppen->title() << d->paOperator->title()
         << d->sbSaveBenutzergruppen->text() << d->sbOperatorCancel->text()
         << label(d->edBenutzergruppenBez) << label(d->edBenutzergruppenPASSWORD_MINDESTLAENGE)
         << label(d->edOperatorOperator) << label(d->edOperatorName) << label(d->edOperatorPassword)
         << label(d->cbSprache) << d->cbOperatorSupervisor->text();
    // Closes the dialog, so that ShowUserAdmin returns and the test goes on.
    d->reject();
  });
  ShowUserAdmin(rights, QStringLiteral("ITA"));
  EXPECT_EQ(seen, (QStringList{"Gestione utenti",
                               "Gruppi di utenti",
                               "Utenti",
                               "Descrizione",
                               "Utente",
                               "Nome",
                               "Supervisor",
                               "Utente",
                               "Nome",
                               "&Nuovo",
                               "&Modifica",
                               "&Cancella",
                               "Utenti assegnati",
                               "Utenti non assegnati",
                               " Gruppo utenti",
                               " Utente",
                               "&Salva",
                               "&Annulla",
                               "Descrizione",
                               "Passwort-Mindestlänge",
                               "Utente",
                               "Nome",
                               "Password",
                               "Sprache",
                               "Supervisor"}));
}

// In Italian every message of the dialog is Italian, questions included.
TEST_F(RightsUserAdmin, ItalianMessages) {
  const int group = AddGroup(QStringLiteral("Büro"), 0, 0);
  const int id = AddOperator(QStringLiteral("MAYR"), QString());
  dialog_->SetItalian();
  Open();
  TfmBenutzerVerwalten& d = *dialog_;
  auto other = database_.connect();
  // The cases run in this order on one dialog and one database, and many build on what the one
  // before left behind: an open panel, a typed key, a changed row. They can't be reordered or run
  // singly.
  const struct {
    const char* name;
    std::function<void()> act;
    const char* message;
  } cases[] = {
      {"empty group name",
       [&] {
         d.sbNewBenutzergruppenClick();
         d.sbSaveBenutzergruppenClick();
       },
       "La descrizione non puo essere vuoto!"},
      {"group not unique",
       [&] {
         // Goes on in the panel that the empty name left open, and cancels it at the end so that
         // the operator cases start without it.
         d.edBenutzergruppenBez->setText(QStringLiteral("Büro"));
         d.sbSaveBenutzergruppenClick();
         d.sbCancelBenutzergruppenClick();
       },
       "Questo gruppo giá esiste"},
      {"empty key",
       [&] {
         d.sbNewOperatorClick();
         d.sbOperatorSaveClick();
       },
       "L'utente non puo essere vuoto!"},
      {"empty name",
       [&] {
         // MAYR already exists, yet the message is about the missing name: the empty field is
         // reported before the duplicate key.
         d.edOperatorOperator->setText(QStringLiteral("MAYR"));
         d.sbOperatorSaveClick();
       },
       "Il nome non puo essere vuoto!"},
      {"operator not unique",
       [&] {
         d.edOperatorName->setText(QStringLiteral("Zweiter"));
         d.sbOperatorSaveClick();
         d.sbOperatorCancelClick();
       },
       "Questo utente qiá esiste"},
      {"delete operator",
       [&] {
         TfmBenutzerVerwalten::SelectID(d.dxOperator, id);
         // Answered with No, as later cases still need this operator; the group below is kept in
         // the same way.
         dialogs_->answers = {qdl::mrNo};
         d.sbDeleteOperatorClick();
       },
       "Vuole cancellare questo utente"},
      {"delete group",
       [&] {
         TfmBenutzerVerwalten::SelectID(d.dxBenutzergruppe, group);
         dialogs_->answers = {qdl::mrNo};
         d.sbDelBenutzergruppenClick();
       },
       "Vuole cancellare il gruppo utenti scelto \r\ne tutti i diritti assegnati ?"},
      {"grouped on another seat",
       [&] {
         TfmBenutzerVerwalten::SelectID(d.dxBenutzergruppe, group);
         TfmBenutzerVerwalten::SelectID(d.dxOhneGruppe, id);
         d.UpdateButtons();
         // Needs no condition, as MAYR is the only operator. The group set here also makes him the
         // member that the next case locks.
         database_.execute(
             QStringLiteral("update OPERATOR set GRUPPE = %1, RVS = RVS + 1").arg(group));
         d.sbAddClick();
       },
       "I dati sono cambiati. Rileggo..."},
      {"member held by another seat",
       [&] {
         other->startTransaction();
         other->executeImmediate(QStringLiteral("update OPERATOR set NAME = 'x'"));
         TfmBenutzerVerwalten::SelectID(d.dxBenutzergruppe, group);
         dialogs_->answers = {qdl::mrYes};
         d.sbDelBenutzergruppenClick();
         // Frees the row before the later case that deletes it.
         other->rollback();
       },
       "É successo un errore inprevisto."},
      {"operator deleted on another seat",
       [&] {
         // Brings the lists up to date first, so that the operator can be chosen; only then does
         // his row vanish behind the dialog.
         d.ReloadAll();
         TfmBenutzerVerwalten::SelectID(d.dxOperator, id);
         database_.execute(QStringLiteral("delete from OPERATOR"));
         d.sbChangeOperatorClick();
       },
       "Non é stato possibile aprire l'utente "},
      {"group deleted on another seat",
       [&] {
         TfmBenutzerVerwalten::SelectID(d.dxBenutzergruppe, group);
         database_.execute(QStringLiteral("delete from RECHTE_GRUPPE"));
         d.sbChangeBenutzergruppenClick();
       },
       "Non é stato possibile aprire il gruppo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_->texts.clear();
    c.act();
    // Only the last message counts, since a case may bring up several. With no message at all the
    // index is -1, for which value gives an empty string, and the check fails.
    EXPECT_EQ(dialogs_->texts.value(dialogs_->texts.size() - 1), QString::fromUtf8(c.message));
  }
}

}  // namespace test_rights_user_admin

namespace test_rights_user_admin {

// A panel opens with the typing in its first field and gives the focus back when it closes.
TEST_F(RightsUserAdmin, PanelsOpenWithTheFocusInTheirFirstFieldAndGiveItBack) {
  Open();
  // Focus can only be checked in a shown and active window, and the events have to be processed
  // for both to take effect.
  dialog_->show();
  QApplication::setActiveWindow(dialog_.get());
  dialog_->sbNewOperator->setFocus();
  QCoreApplication::processEvents();
  const struct {
    const char* name;
    std::function<void()> open;
    std::function<void()> cancel;
    QWidget* first;
    QWidget* opener;
  } cases[] = {
      {"operator", [&] { dialog_->sbNewOperatorClick(); },
       [&] { dialog_->sbOperatorCancelClick(); }, dialog_->edOperatorOperator,
       dialog_->sbNewOperator},
      {"group", [&] { dialog_->sbNewBenutzergruppenClick(); },
       [&] { dialog_->sbCancelBenutzergruppenClick(); }, dialog_->edBenutzergruppenBez,
       dialog_->sbNewBenutzergruppen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Calling the click handler moves no focus by itself, so the button gets it first; otherwise
    // there would be nothing for the panel to give back.
    c.opener->setFocus();
    c.open();
    EXPECT_EQ(QApplication::focusWidget(), c.first);
    c.cancel();
    EXPECT_EQ(QApplication::focusWidget(), c.opener);
  }
}

}  // namespace test_rights_user_admin

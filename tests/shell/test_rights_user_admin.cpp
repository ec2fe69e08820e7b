// The user dialog on a real embedded database: duplicates, deleting a group as one transaction,
// membership changed on another seat, and passwords that are never shown and only renewed
// when typed.

#include "shell/fBenutzerVerwalten.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uPasswords.h"
#include "tests/shell/RightsTestSupport.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

namespace {

using namespace rightstest;

class RightsUserAdmin : public RightsDatabase {
 protected:
  void SetUp() override {
    RightsDatabase::SetUp();
    dialog_ = std::make_unique<TfmBenutzerVerwalten>();
  }

  void Open() { dialog_->InitData(connection_.get()); }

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
  dialog_->sbNewOperatorClick();
  dialog_->edOperatorOperator->setText(QStringLiteral("MAYR"));
  dialog_->edOperatorName->setText(QStringLiteral("Zweiter"));
  dialog_->sbOperatorSaveClick();
  EXPECT_EQ(dialogs_->shown,
            (QStringList{QStringLiteral("Diese Benutzergruppe ist nicht eindeutig."),
                         QStringLiteral("Dieser Benutzer ist nicht eindeutig.")}));
  EXPECT_FALSE(dialog_->paBenutzergruppen->isHidden());
  EXPECT_FALSE(dialog_->paOperator->isHidden());
}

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
  other->startTransaction();
  other->executeImmediate(
      QStringLiteral("update OPERATOR set NAME = 'x' where ID = %1").arg(first));
  dialogs_->answers = {qdl::mrYes};
  dialog_->sbDelBenutzergruppenClick();
  EXPECT_EQ(dialogs_->shown.value(1), QStringLiteral("Es trat ein unbekannter Fehler auf."));
  EXPECT_EQ(Count(groupRows), 1);
  EXPECT_EQ(Count(lockRows), 1);
  EXPECT_EQ(Count(grouped), 2);
  other->rollback();

  dialogs_->shown.clear();
  dialogs_->answers = {qdl::mrYes};
  TfmBenutzerVerwalten::SelectID(dialog_->dxBenutzergruppe, group);
  dialog_->sbDelBenutzergruppenClick();
  EXPECT_EQ(dialogs_->shown.size(), 1);  // only the question
  EXPECT_EQ(Count(groupRows), 0);
  EXPECT_EQ(Count(lockRows), 0);
  EXPECT_EQ(Count(grouped), 0);
  EXPECT_EQ(dialog_->dxOhneGruppe->model()->rowCount(), 2);
}

TEST_F(RightsUserAdmin, OperatorGroupedOnAnotherSeatIsNotAddedAgain) {
  const int group = AddGroup(QStringLiteral("Büro"), 0, 0);
  const int other = AddGroup(QStringLiteral("Küche"), 0, 0);
  const int id = AddOperator(QStringLiteral("MAYR"), QString());
  Open();
  TfmBenutzerVerwalten::SelectID(dialog_->dxBenutzergruppe, group);
  TfmBenutzerVerwalten::SelectID(dialog_->dxOhneGruppe, id);
  dialog_->UpdateButtons();
  ASSERT_TRUE(dialog_->sbAdd->isEnabled());
  database_.execute(QStringLiteral("update OPERATOR set GRUPPE = %1, RVS = RVS + 1 where ID = %2")
                        .arg(other)
                        .arg(id));
  dialog_->sbAddClick();
  EXPECT_EQ(dialogs_->shown,
            QStringList{
                QStringLiteral("Der Datenbestand wurde bereits verändert. Aktualisiere Ansicht.")});
  EXPECT_EQ(Count(QStringLiteral("select GRUPPE from OPERATOR")), other);
  EXPECT_EQ(dialog_->dxOhneGruppe->model()->rowCount(), 0);
  EXPECT_EQ(dialog_->dxMitGruppe->model()->rowCount(), 0);
}

// Editing a name keeps the password and its change date, so an expired password stays
// expired; a typed password is stored hashed and renews the date.
TEST_F(RightsUserAdmin, PasswordIsNeverShownAndOnlyATypedOneRenewsTheDate) {
  const int group = AddGroup(QStringLiteral("Büro"), 0, 30);
  const int id =
      AddOperator(QStringLiteral("MAYR"), qdl::hashPassword(QStringLiteral("alt123")), group, 40);
  Open();
  TfmBenutzerVerwalten::SelectID(dialog_->dxOperator, id);
  dialog_->sbChangeOperatorClick();
  EXPECT_EQ(dialog_->edOperatorPassword->text(), QString());
  EXPECT_EQ(dialog_->edOperatorPassword->echoMode(), QLineEdit::Password);
  dialog_->edOperatorName->setText(QStringLiteral("Maria Mayr"));
  dialog_->sbOperatorSaveClick();
  auto op = qdl::createRecord<TOperator>(connection_.get());
  ASSERT_TRUE(op->FindByID(id));
  EXPECT_EQ(op->Name, QStringLiteral("Maria Mayr"));
  EXPECT_EQ(op->PasswordLetzteAenderung.date(), QDate::currentDate().addDays(-40));
  EXPECT_EQ(qdl::checkPassword(QStringLiteral("alt123"), op->Passwd), qdl::PasswordMatch::Match);

  auto login = Dialog(QStringLiteral("MAYR"), QStringLiteral("alt123"));
  login->sbLoginClick();
  EXPECT_NE(login->result(), QDialog::Accepted);
  EXPECT_EQ(dialogs_->shown.value(0),
            QStringLiteral("Das Passwort ist nicht mehr gültig. Bitte ändern Sie es."));

  TfmBenutzerVerwalten::SelectID(dialog_->dxOperator, id);
  dialog_->sbChangeOperatorClick();
  dialog_->edOperatorPassword->setText(QStringLiteral("neu456"));
  dialog_->sbOperatorSaveClick();
  ASSERT_TRUE(op->FindByID(id));
  EXPECT_EQ(op->PasswordLetzteAenderung.date(), QDate::currentDate());
  EXPECT_EQ(qdl::checkPassword(QStringLiteral("neu456"), op->Passwd), qdl::PasswordMatch::Match);
}

TEST_F(RightsUserAdmin, OnlyForSupervisors) {
  tBenutzerRechte rights(connection_.get());
  ShowUserAdmin(rights, QStringLiteral("DEU"));  // returns at once: nothing shown
  EXPECT_TRUE(dialogs_->shown.isEmpty());
}

}  // namespace

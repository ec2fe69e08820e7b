// The rights object on a real embedded database: the menu-action rows follow the actions, locks
// hide or disable them, special rights and data-access rights register themselves.

#include "framework/data/uUserCan.h"
#include "shell/uBenutzerRechte.h"
#include "tests/shell/RightsTestSupport.h"

#include <QtGui/QAction>

#include <memory>
#include <vector>

namespace test_rights_object {

using namespace rightstest;

// The expected form is also the VKEY spelling of Rechte_Action: acGrößeÄndern is stored as
// ACGRÖßEÄNDERN, with ß unchanged. Tests that look up a row must therefore pass the normalized
// name.
TEST(RightsText, NormalizeActionName) {
  const struct {
    const char* text;
    const char* normalized;
  } cases[] = {
      {"acEnde", "ACENDE"},
      {"Adresse_PrivacyDatenLöschen", "ADRESSE_PRIVACYDATENLÖSCHEN"},
      {"äöüÄÖÜ", "ÄÖÜÄÖÜ"},
      {"größe_é", "GRÖßE_é"},  // only ASCII and the three umlauts change
      {"", ""},
  };
  // EXPECT_EQ does not stop the loop, so one run reports each failing row, and the streamed text
  // tells which one it was. fromUtf8 is needed because the table holds narrow strings with
  // multi-byte umlauts.
  for (const auto& c : cases)
    EXPECT_EQ(NormalizeActionName(QString::fromUtf8(c.text)), QString::fromUtf8(c.normalized))
        << c.text;
}

// The rows fit a rule of dropping one ampersand that still has a character after it. Three in
// "A&&&B" leave two, "&&Neu" keeps one, and a trailing ampersand as in "Ende&" or a lone "&"
// stays.
TEST(RightsText, StripAccelerator) {
  const struct {
    const char* caption;
    const char* stripped;
  } cases[] = {
      {"&Datei", "Datei"}, {"Kauf && Verkauf", "Kauf & Verkauf"},
      {"&&Neu", "&Neu"},   {"Ende&", "Ende&"},
      {"A&&&B", "A&&B"},   {"", ""},
      {"&", "&"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StripAccelerator(QString::fromUtf8(c.caption)), QString::fromUtf8(c.stripped))
        << c.caption;
}

// Fixture that gives each test its own rights object on the base class's connection. The tests set
// GroupID and Supervisor directly instead of logging in, and read results back from the tables or
// from the actions.
class RightsObject : public RightsDatabase {
 protected:
  // The base SetUp has to run first, because connection_ is read right after it.
  void SetUp() override {
    RightsDatabase::SetUp();
    rights_ = std::make_unique<tBenutzerRechte>(connection_.get());
  }

  // The object name supplies the VKEY, the caption CAPTION and the dynamic property "Category"
  // KATEGORIE. The action belongs to owner_, so tests keep plain pointers and must not delete
  // them.
  QAction* Action(const QString& name, const QString& caption,
                  const QString& category = QStringLiteral("Stammdaten")) {
    auto* action = new QAction(caption, &owner_);
    action->setObjectName(name);
    action->setProperty("Category", category);
    return action;
  }

  // Rows of Rechte_Action "VKEY|CAPTION|KATEGORIE|ACTIONLIST", ordered by VKEY.
  QStringList ActionRows() {
    auto table = qdl::createRecord<TRechte_Action>(connection_.get());
    QStringList rows;
    // Open already delivers the first row, so the body runs before Next; an empty table gives an
    // empty list. The sorting makes the result independent of the order in which actions were
    // passed.
    for (bool row = table->Open(QString(), QStringLiteral("order by VKEY")); row;
         row = table->Next())
      rows << QStringList{table->VKey, table->Caption, table->Kategorie, table->Actionlist}.join(
          u'|');
    return rows;
  }

  // Compares exactly, so vkey must be in normalized form. An unknown key gives 0 and does not fail
  // the test here.
  int ActionID(const QString& vkey) {
    auto table = qdl::createRecord<TRechte_Action>(connection_.get());
    for (bool row = table->Open(QString()); row; row = table->Next())
      if (table->VKey == vkey) return table->ID;
    return 0;
  }

  // The flags read the opposite way to their names: "1" in enabled disables the action, "1" in
  // visible hides it, and "1" in userCanNew takes away CanNew. A failed write ends only this
  // helper, since ASSERT_EQ returns from the function it stands in.
  void Lock(int group, int actionID, const QString& enabled, const QString& visible,
            const QString& userCanNew = QStringLiteral("0")) {
    auto lock = qdl::createRecord<TRechte_Sperre>(connection_.get());
    lock->Reset();
    lock->RechteGruppeID = group;
    lock->RechteActionID = actionID;
    lock->Enabled = enabled;
    lock->Visible = visible;
    lock->UserCanNew = userCanNew;
    ASSERT_EQ(lock->WriteData(), TBaseResult::bcOK);
  }

  int Count(const QString& table) {
    auto query = connection_->prepare(QStringLiteral("select count(*) from ") + table);
    query->open();
    // An empty table still yields one row with 0, so -1 means that the query returned no row at
    // all.
    const int count = query->next() ? query->value(0).toInt() : -1;
    query->close();
    return count;
  }

  // Parent of the actions, which it deletes when it is destroyed. Being declared before rights_,
  // it outlives the rights object.
  QObject owner_;
  std::unique_ptr<tBenutzerRechte> rights_;
};

TEST_F(RightsObject, GrantsNothingBeforeTheLogin) {
  EXPECT_FALSE(rights_->Supervisor);
  EXPECT_EQ(rights_->OperatorID, 0);
  EXPECT_EQ(rights_->GroupID, 0);
}

TEST_F(RightsObject, EmptyTablesGiveEveryActionARowAndHideNothing) {
  const TActionList actions{Action(QStringLiteral("acEnde"), QStringLiteral("&Ende")),
                            Action(QStringLiteral("acAbout"), QStringLiteral("Ü&ber"))};
  // Hidden beforehand, so the check below proves that ApplyActionRights shows an unlocked action
  // again rather than leaving it as it was.
  actions[0]->setVisible(false);
  rights_->ApplyActionRights(actions);
  EXPECT_EQ(ActionRows(), (QStringList{QStringLiteral("ACABOUT|Über|Stammdaten|1"),
                                       QStringLiteral("ACENDE|Ende|Stammdaten|1")}));
  for (const QAction* action : actions) {
    EXPECT_TRUE(action->isVisible());
    EXPECT_TRUE(action->isEnabled());
  }
}

// Names with umlauts are compared in one form throughout: a second start adds no row, a new
// caption is written, and a lock reaches its action.
TEST_F(RightsObject, UmlautNamesKeepOneRowFollowTheirCaptionAndTheirLock) {
  QAction* loeschen =
      Action(QStringLiteral("acPrivacyDatenLöschen"), QStringLiteral("Daten &löschen"));
  QAction* groesse = Action(QStringLiteral("acGrößeÄndern"), QStringLiteral("Größe"));
  const TActionList actions{loeschen, groesse};
  rights_->SyncActions(actions);
  // Caption and category change while the object names stay, so the second sync has to find the
  // old rows by VKEY and update them.
  loeschen->setText(QStringLiteral("Privacydaten löschen"));
  groesse->setProperty("Category", QStringLiteral("Ansicht"));
  rights_->SyncActions(actions);
  EXPECT_EQ(
      ActionRows(),
      (QStringList{QStringLiteral("ACGRÖßEÄNDERN|Größe|Ansicht|1"),
                   QStringLiteral("ACPRIVACYDATENLÖSCHEN|Privacydaten löschen|Stammdaten|1")}));
  rights_->GroupID = AddGroup(QStringLiteral("Büro"), 0, 0);
  Lock(rights_->GroupID, ActionID(QStringLiteral("ACGRÖßEÄNDERN")), QStringLiteral("0"),
       QStringLiteral("1"));
  rights_->ApplyActionRights(actions);
  EXPECT_FALSE(groesse->isVisible());
  EXPECT_TRUE(loeschen->isVisible());
  EXPECT_EQ(ActionRows().size(), 2);
}

TEST_F(RightsObject, RemovedActionTakesItsLocksButtonsAndAutostartAlong) {
  QAction* ende = Action(QStringLiteral("acEnde"), QStringLiteral("Ende"));
  QAction* alt = Action(QStringLiteral("acAlt"), QStringLiteral("Alt"));
  rights_->SyncActions({ende, alt});
  const int altID = ActionID(QStringLiteral("ACALT"));
  const int endeID = ActionID(QStringLiteral("ACENDE"));
  // Both actions get one row in each of the three tables, so a count of 1 after the sync means one
  // was removed and one was kept. The action's ID also serves as the row's own ID, which keeps the
  // two inserts distinct.
  for (const int id : {altID, endeID}) {
    Lock(1, id, QStringLiteral("1"), QStringLiteral("0"));
    database_.execute(QStringLiteral("insert into RECHTE_SPEEDMENU (ID, OPERATOR_ID, "
                                     "RECHTE_ACTION_ID, REIHENFOLGE) values (%1, 1, %1, 0)")
                          .arg(id));
    database_.execute(QStringLiteral("insert into RECHTE_AUTOSTART (ID, OPERATOR_ID, "
                                     "RECHTE_ACTION_ID) values (%1, 1, %1)")
                          .arg(id));
  }
  // The list passed is taken as complete: an action missing from it loses its row and whatever
  // refers to it.
  rights_->SyncActions({ende});
  EXPECT_EQ(ActionRows(), QStringList{QStringLiteral("ACENDE|Ende|Stammdaten|1")});
  for (const char* table : {"RECHTE_SPERRE", "RECHTE_SPEEDMENU", "RECHTE_AUTOSTART"})
    EXPECT_EQ(Count(QString::fromLatin1(table)), 1) << table;
}

TEST_F(RightsObject, LocksHideOrDisableAlsoForSupervisorsAndGatingHasTheLastWord) {
  QAction* hidden = Action(QStringLiteral("acHidden"), QStringLiteral("Versteckt"));
  QAction* disabled = Action(QStringLiteral("acDisabled"), QStringLiteral("Gesperrt"));
  QAction* gated = Action(QStringLiteral("acGated"), QStringLiteral("Nur Supervisor"));
  QAction* other = Action(QStringLiteral("acOther"), QStringLiteral("Andere Gruppe"));
  const TActionList actions{hidden, disabled, gated, other};
  rights_->SyncActions(actions);
  rights_->Supervisor = true;
  rights_->GroupID = AddGroup(QStringLiteral("Chef"), 0, 0);
  Lock(rights_->GroupID, ActionID(QStringLiteral("ACHIDDEN")), QStringLiteral("0"),
       QStringLiteral("1"));
  Lock(rights_->GroupID, ActionID(QStringLiteral("ACDISABLED")), QStringLiteral("1"),
       QStringLiteral("0"));
  Lock(rights_->GroupID + 1, ActionID(QStringLiteral("ACOTHER")), QStringLiteral("1"),
       QStringLiteral("1"));  // another group's lock
  // No lock exists for this action, and ApplyActionRights shows unlocked actions, so the hiding
  // survives only if the callback runs after the locks are applied.
  rights_->GateActions = [gated](const TActionList&) { gated->setVisible(false); };
  rights_->ApplyActionRights(actions);
  EXPECT_FALSE(hidden->isVisible());
  EXPECT_TRUE(disabled->isVisible());
  EXPECT_FALSE(disabled->isEnabled());
  EXPECT_FALSE(gated->isVisible());
  EXPECT_TRUE(other->isVisible());
  EXPECT_TRUE(other->isEnabled());
}

TEST_F(RightsObject, SpecialRightRegistersItselfAndAnswersTheLock) {
  const QString name = QStringLiteral("Adresse_PrivacyDatenLöschen");
  // Both start as false, so the true values below must come from the call.
  bool enabled = false;
  bool visible = false;
  rights_->CheckSpecialRight(name, QStringLiteral("Privacydaten löschen &anzeigen"),
                             QStringLiteral("Stammdaten"), enabled, visible);
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(visible);
  EXPECT_EQ(ActionRows(),
            QStringList{QStringLiteral("ADRESSE_PRIVACYDATENLÖSCHEN|Privacydaten löschen anzeigen|"
                                       "Stammdaten|0")});
  rights_->GroupID = AddGroup(QStringLiteral("Büro"), 0, 0);
  Lock(rights_->GroupID, ActionID(QStringLiteral("ADRESSE_PRIVACYDATENLÖSCHEN")),
       QStringLiteral("1"), QStringLiteral("0"));
  // The name is given in upper case this time and still meets the same row, whose caption and
  // category are replaced. The lock has "1" only in Enabled, so enabled turns false and visible
  // stays true.
  rights_->CheckSpecialRight(QStringLiteral("ADRESSE_PRIVACYDATENLÖSCHEN"),
                             QStringLiteral("Privacydaten löschen"), QStringLiteral("Adressen"),
                             enabled, visible);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(visible);
  EXPECT_EQ(
      ActionRows(),
      QStringList{QStringLiteral("ADRESSE_PRIVACYDATENLÖSCHEN|Privacydaten löschen|Adressen|0")});
}

TEST_F(RightsObject, DataAccessEntersPermissionsOnlyWithALockRow) {
  // The list is global and has to exist before RegisterDataAccess is called; clearing it makes the
  // IsEmpty check independent of earlier content.
  CreateUserCanList();
  UserCanList->Clear();
  rights_->GroupID = AddGroup(QStringLiteral("Büro"), 0, 0);
  rights_->RegisterDataAccess(QStringLiteral("TAdresse"), QStringLiteral("Adressen"),
                              QStringLiteral("Stammdaten"));
  rights_->RegisterDataAccess(QStringLiteral("TKurs"), QStringLiteral("Kurse"),
                              QStringLiteral("Kurse"));
  EXPECT_TRUE(UserCanList->IsEmpty());
  // Possible only after the first registration, which created the TADRESSE row whose ID the lock
  // needs.
  Lock(rights_->GroupID, ActionID(QStringLiteral("TADRESSE")), QStringLiteral("0"),
       QStringLiteral("0"), QStringLiteral("1"));
  // The list form, as the main window registers its classes.
  rights_->RegisterDataAccess(
      {{QStringLiteral("TAdresse"), QStringLiteral("Adressen &Liste"), QStringLiteral("Stamm")},
       {QStringLiteral("TKurs"), QStringLiteral("Kurse"), QStringLiteral("Kurse")}});
  const TUserCan* adresse = UserCanList->Find(QStringLiteral("TADRESSE"));
  ASSERT_NE(adresse, nullptr);
  // Only UserCanNew was set to "1", so just this permission is withdrawn and the other four stay
  // granted.
  EXPECT_FALSE(adresse->CanNew);
  EXPECT_TRUE(adresse->CanChange && adresse->CanDelete && adresse->CanView && adresse->CanPrint);
  EXPECT_EQ(UserCanList->Find(QStringLiteral("TKURS")), nullptr);
  // The caption is kept as given (no accelerator removal); the last registration's texts stay.
  EXPECT_EQ(ActionRows(), (QStringList{QStringLiteral("TADRESSE|Adressen &Liste|Stamm|2"),
                                       QStringLiteral("TKURS|Kurse|Kurse|2")}));
  // Comes last because adresse was obtained from the list.
  FreeUserCanList();
}

}  // namespace test_rights_object

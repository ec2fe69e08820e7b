// The membership edit window on a real database: the proposed due and the fee switch, the
// checks of persons and dues, the derived exit date, the persons' address flags after a save,
// the number of a new membership, and the Quarn asset account with a stand-in Quarn.

#include "framework/config/uIniDaten.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uFormClasses.h"
#include "members/MembersService.h"
#include "members/fMitgliedschaftEdit.h"
#include "tests/members/MembersFormSupport.h"
#include "tests/members/MembersTestDatabase.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace test_membership_edit {

using memberstest::processDeletes;
using memberstest::typeText;
using testing::ElementsAre;
using testing::IsEmpty;

// The Quarn accounts as the window reads them, on a database of their own.
class TKontenKontennummern : public TBaseVKeyAlpha {
  // Gives the record class its registration hooks; the Quarn fixture below needs them when it
  // hands `TKontenKontennummern` to the record class registry.
  QDL_RECORD_CLASS(TKontenKontennummern)
 public:
  using TBaseVKeyAlpha::TBaseVKeyAlpha;
  QString KONTOBEZEICHNUNG1;
  int KONTOBEWEGUNGSTYP = 0;
  QString GetTableName() const override { return QStringLiteral("KONTEN"); }

 protected:
  // The base settings run first, so the assignments after them win. Key and number are separate
  // columns here: KONTOID identifies an account, KONTONUMMER is what a user types. For example, id
  // 00100000009 belongs to number 2800.
  void InitSettings() override {
    TBaseVKeyAlpha::InitSettings();
    IDField = QStringLiteral("KONTOID");
    VKeyField = QStringLiteral("KONTONUMMER");
    EditFormClass.clear();
  }
  // The list is built once and shared by the instances, which works because it holds pointers to
  // members and not values. A new field must be declared above and also paired with its column
  // name here.
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{
        {"KONTOBEZEICHNUNG1", &TKontenKontennummern::KONTOBEZEICHNUNG1},
        {"KONTOBEWEGUNGSTYP", &TKontenKontennummern::KONTOBEWEGUNGSTYP}};
    return columns;
  }
};

// Answers with the link it was built with and never changes it. To switch between connected and
// not connected, install a new object, as `link` in the Quarn fixture does.
class StandInQuarn : public qdl::ShellServices {
 public:
  explicit StandInQuarn(qdl::QuarnLink link) : link_(link) {}
  qdl::QuarnLink Quarn() const override { return link_; }

 private:
  qdl::QuarnLink link_;
};

// Shared ground for the window tests: a database with two addresses and one district, a recorder
// in place of the message dialogs, and fixed settings for year and fees. A test creates a record,
// opens its window with `open`, types and clicks as a user would, then ends with `save` or
// `closeIfOpen` and looks at the database or the recorded texts.
class MembershipsEdit : public testing::Test {
 protected:
  // The application comes first because widgets cannot exist without it. The recorder and the
  // registrations must be in place before a test opens a window.
  void SetUp() override {
    memberstest::membersApplication();
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerMembersArea();
    // The expected values further down rest on these three settings: year 2024 gives the due its
    // description and dates, 35 is the family fee and 20 the single fee.
    BaseConfig.CurrentYear = 2024;
    IniDaten.MitgliedsbeitragEinzel = 20;
    IniDaten.MitgliedsbeitragFamilien = 35;
    const int language = db.addLanguage("DE", 0);
    anna = db.addAddress("ANNA", "Muster", "Anna", language);
    paul = db.addAddress("PAUL", "Muster", "Paul", language);
    // The one district in the database. Tests type its key NORD, and two of them read its id with
    // a query that has no condition, so a second district would disturb them.
    db.addDistrict("NORD");
  }
  // Pending window deletions run first, while the message recorder is still installed. The
  // settings are process-wide, so they are put back to their defaults for the next test, including
  // the Quarn account id that the derived fixture sets.
  void TearDown() override {
    processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setShellServices(nullptr);
    IniDaten = TIniDaten{};
  }

  // Opens the record's own edit window. The result is null if there is no window or it has another
  // class, hence the ASSERT_NE after the calls. The record must live as long as the window, which
  // works on it.
  TfmMitgliedschaftEdit* open(TMitgliedschaft& membership, TEditMode mode) {
    membership.ShowEditForm(mode, false);
    return dynamic_cast<TfmMitgliedschaftEdit*>(membership.fmEditForm());
  }
  // A person row typed and confirmed in the window.
  static void addPerson(TfmMitgliedschaftEdit& form, const QString& key, bool main,
                        const QString& left = {}) {
    form.pcDetail->setCurrentWidget(form.tsMitglieder);
    // With a current row the fields would edit that person, so a new row is started first. With no
    // row yet, the index is below 0 and the fields are filled as they stand.
    if (form.Mitgliedschaft->Adressen->RowIndex() >= 0) form.sbPerson_New->click();
    typeText(form, form.edPerson_Adresse_id, key);
    // A click toggles the box and runs its handlers, unlike setting the state directly. It is
    // therefore made only when the box differs from the wanted state.
    if (form.cbPerson_Hauptadresse->isChecked() != main) form.cbPerson_Hauptadresse->click();
    // Without an exit date the field is left alone, so the row keeps whatever the window offers
    // there.
    if (!left.isEmpty()) typeText(form, form.edPerson_Austrittsdatum, left);
    form.btPerson_Save->click();
  }
  // Saves; true when the window closed.
  bool save(TfmMitgliedschaftEdit* form) {
    // The QPointer turns null when the window object is destroyed. Closing leaves the deletion
    // pending, so `processDeletes` has to run before the pointer can tell a closed window from one
    // that refused to save. After a true result the caller's `form` pointer is dangling.
    const QPointer<TfmMitgliedschaftEdit> guard(form);
    form->sbSaveClick();
    processDeletes();
    return guard.isNull();
  }
  // Takes a live window or null; a dangling pointer is not allowed, because QPointer can only
  // watch an object that still exists. Tests call it at their end so that the window goes before
  // the record it edits.
  void closeIfOpen(TfmMitgliedschaftEdit* form) {
    const QPointer<TfmMitgliedschaftEdit> guard(form);
    messages->answer = qdl::mrNo;  // no save at the close question
    if (guard) guard->close();
    processDeletes();
    // Messages that come after this get an OK again, so a test can go on with another window.
    messages->answer = qdl::mrOk;
  }

  memberstest::MembersDatabase db;
  // The window code reaches this object through the message service, while the tests read `texts`
  // and preset `answer` or `answers` on it. No dialog waits for a user.
  std::shared_ptr<memberstest::RecordingMessages> messages =
      std::make_shared<memberstest::RecordingMessages>();
  // Ids of the two addresses, known only after `SetUp` has inserted them. Anna is inserted first,
  // and the queries ordered by ID rely on that.
  int anna = 0;
  int paul = 0;
};

// Children are found by object name, so renaming a control in the window breaks this list even if
// the member keeps its name.
TEST_F(MembershipsEdit, WindowHasItsComponents) {
  qdl::BaseForm* form = qdl::FormRegistry::Instance().Create("TfmMitgliedschaftEdit");
  ASSERT_NE(form, nullptr);
  auto* widget = dynamic_cast<QWidget*>(form);
  for (const char* name : {"edvKey",
                           "edAufnahmedatum",
                           "edAustrittsdatum",
                           "edBezirk_Id",
                           "cbArt_Mitgliedschaft",
                           "pcDetail",
                           "tsMitglieder",
                           "tsFaelligkeit",
                           "tsInfo",
                           "meInfo",
                           "dxAdresse",
                           "sbPerson_New",
                           "sbPerson_Delete",
                           "btPerson_Save",
                           "btPerson_Cancel",
                           "edPerson_Adresse_id",
                           "laPerson_Adresse_id",
                           "cbPerson_Hauptadresse",
                           "edPerson_Mitgliedsnummer",
                           "edPerson_Verwandschaftsgrad_id",
                           "edPerson_Aufnahmedatum",
                           "cbPerson_ISDRUCKMITGLIEDSKARTE",
                           "edPerson_Datum_DruckMitgliedskarte",
                           "edPerson_Austrittsdatum",
                           "dxFaelligkeit",
                           "btFaelligkeit_Save",
                           "edFaelligkeit_Beschreibung",
                           "edFaelligkeit_gueltig_von",
                           "edFaelligkeit_gueltig_bis",
                           "edFaelligkeit_Faelligkeitsdatum",
                           "edFaelligkeit_Faelligkeitsbetrag",
                           "edFaelligkeit_BEZAHLTER_BETRAG",
                           "edFaelligkeit_BEZAHLT_DATUM",
                           "cbFaelligkeit_bezahlt",
                           "edKonten_Id_Aktivaquarn",
                           "laKonten_Id_AktivaquarnBeschr"})
    EXPECT_NE(widget->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(widget->windowTitle(), QStringLiteral("Mitgliedschaft Detail"));
  // This window was created straight from the registry, without a record or `open`, so the test
  // destroys it itself.
  delete widget;
}

// Index 0 of the kind box stands for the family fee of 35 and index 1 for the single fee of 20.
// The sequence goes 35, 20, 35 and then a typed 12.50, which the next switch must leave alone.
TEST_F(MembershipsEdit, NewMembershipProposesTheDueOfTheYearAndTheKindSwitchesItsFee) {
  auto membership = qdl::createRecord<TMitgliedschaft>();
  auto* form = open(*membership, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  TMitgliedschaft_Faelligkeit& dues = *membership->Faelligkeiten;
  // Stops the test if the proposal is missing, since the row access below needs row 0.
  ASSERT_EQ(dues.GetRowCount(), 1);
  dues.GotoRow(0);
  EXPECT_EQ(dues.BESCHREIBUNG, QStringLiteral("Mitgliedsbeitrag 2024"));
  EXPECT_EQ(dues.GUELTIG_VON, QDate(2024, 1, 1));
  EXPECT_EQ(dues.GUELTIG_BIS, QDate(2024, 12, 31));
  // 2024 is a leap year, so the expected day is the 28th itself and not the end of February.
  EXPECT_EQ(dues.FAELLIGKEITSDATUM, QDate(2024, 2, 28));
  EXPECT_EQ(dues.FAELLIGKEITSBETRAG, 35);
  EXPECT_EQ(form->dxFaelligkeit->topLevelItem(0)->background(1).color(), QColor(255, 0, 0));

  form->cbArt_Mitgliedschaft->setCurrentIndex(1);
  // The row is fetched again before its fields are compared, here and after the later switches, so
  // the values come from the stored row and not from an earlier read.
  dues.GotoRow(0);
  EXPECT_EQ(dues.FAELLIGKEITSBETRAG, 20) << "the switched fee is confirmed into the row";
  form->cbArt_Mitgliedschaft->setCurrentIndex(0);
  dues.GotoRow(0);
  EXPECT_EQ(dues.FAELLIGKEITSBETRAG, 35);

  // An amount typed by hand stays.
  typeText(*form, form->edFaelligkeit_Faelligkeitsbetrag, QStringLiteral("12,50"));
  // The amount must be confirmed into the row before the switch. After that 12.5 matches neither
  // fee, so choosing index 1 must not replace it with 20. The value is exact in binary, which
  // makes the plain comparison valid.
  form->btFaelligkeit_Save->click();
  form->cbArt_Mitgliedschaft->setCurrentIndex(1);
  dues.GotoRow(0);
  EXPECT_EQ(dues.FAELLIGKEITSBETRAG, 12.5);
  closeIfOpen(form);
}

// A new membership nobody touched closes without the question, by "Abbruch" or the window's
// close button, though it offers the due of the year; a changed due or a person asks.
TEST_F(MembershipsEdit, AnUntouchedNewMembershipClosesWithoutAsking) {
  const QString ask = QStringLiteral("Möchten Sie die Änderungen speichern?");
  // `type` is what the user does in the open window before closing it, and `asks` tells whether
  // the save question must then appear.
  struct Case {
    const char* title;
    std::function<void(TfmMitgliedschaftEdit&)> type;
    bool asks;
  };
  const Case cases[] = {
      {"untouched", [](TfmMitgliedschaftEdit&) {}, false},
      {"the offered due changed",
       [](TfmMitgliedschaftEdit& f) {
         f.pcDetail->setCurrentWidget(f.tsFaelligkeit);
         typeText(f, f.edFaelligkeit_Faelligkeitsbetrag, QStringLiteral("50"));
         f.btFaelligkeit_Save->click();
       },
       true},
      {"a person", [this](TfmMitgliedschaftEdit& f) { addPerson(f, "ANNA", true); }, true},
  };
  for (const Case& c : cases) {
    // Three cases times two ways to close give six runs, and each has its own record and window.
    for (const bool byAbort : {true, false}) {
      SCOPED_TRACE(std::string(c.title) + (byAbort ? ", Abbruch" : ", the close button"));
      auto membership = qdl::createRecord<TMitgliedschaft>();
      auto* form = open(*membership, TEditMode::emNew);
      ASSERT_NE(form, nullptr);
      c.type(*form);
      // Cleared after the typing, so that only messages raised by closing are compared. The answer
      // No lets the window close without saving even where the question is asked.
      messages->texts.clear();
      messages->answer = qdl::mrNo;
      const QPointer<TfmMitgliedschaftEdit> guard(form);
      if (byAbort)
        form->sbAbort->click();
      else
        form->close();
      processDeletes();
      EXPECT_EQ(messages->texts.contains(ask), c.asks) << messages->texts.join('\n').toStdString();
      EXPECT_TRUE(guard.isNull());
      // The guard is null once the window has closed, and the call then does nothing to it. It
      // matters only after a failed expectation, when the window would otherwise outlive its
      // record.
      closeIfOpen(guard);
    }
  }
  // None of the six runs may leave a membership behind, including those with a confirmed person or
  // due.
  EXPECT_EQ(db.value("select count(*) from MITGLIEDSCHAFT").toInt(), 0);
}

// The three cases cover none, too few and too many: no person at all, one person who is not the
// main one, and two who both are.
TEST_F(MembershipsEdit, PersonsMustBeThereWithExactlyOneMainPerson) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, bool>> persons;
    const char* message;
  };
  const std::vector<Case> cases{
      {"no person", {}, "Es muss mindestens eine Person angegeben werden!"},
      {"no main person",
       {{"ANNA", false}},
       "Es muss eine Person als Hauptadresse angelegt werden!"},
      {"two main persons",
       {{"ANNA", true}, {"PAUL", true}},
       "Es darf nur eine Person als Hauptadresse angelegt werden!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->texts.clear();
    auto membership = qdl::createRecord<TMitgliedschaft>();
    auto* form = open(*membership, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    // The district is filled in so that the persons are what stands in the way of the save.
    typeText(*form, form->edBezirk_Id, QStringLiteral("NORD"));
    for (const auto& [key, main] : c.persons) addPerson(*form, QString::fromLatin1(key), main);
    EXPECT_FALSE(save(form));
    // The full text must be among the recorded messages; other messages beside it are tolerated.
    EXPECT_THAT(messages->texts, testing::Contains(QString::fromUtf8(c.message)));
    closeIfOpen(form);
    // Also keeps the cases apart, since the next one starts from an empty table.
    EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT"), IsEmpty());
  }
}

TEST_F(MembershipsEdit, SavedFamilyGetsTheNextNumberTheExitDateAndTheAddressFlags) {
  // An existing membership with number 41, so the new one must get 42. Its fixed id 900 lets the
  // queries below leave it out.
  db.execute("insert into MITGLIEDSCHAFT (ID, RVS, VKEY) values (900, 0, 41)");
  auto membership = qdl::createRecord<TMitgliedschaft>();
  auto* form = open(*membership, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeText(*form, form->edBezirk_Id, QStringLiteral("NORD"));
  // Anna is the main person and has already left, while Paul has no exit date. One person still
  // being in is enough to keep the membership open.
  addPerson(*form, QStringLiteral("ANNA"), true, QStringLiteral("01.03.2024"));
  addPerson(*form, QStringLiteral("PAUL"), false);
  ASSERT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // Columns are joined with a bar and an empty one reads "null". The exit date stays null because
  // Paul has not left.
  EXPECT_THAT(db.rows("select VKEY, AUSTRITTSDATUM, EXPORT_ANREDE from MITGLIEDSCHAFT where "
                      "ID <> 900"),
              ElementsAre("42|null|An die Familie"));
  // Both are flagged as members, Anna too despite her own exit date, since the membership goes on.
  // PERSPEKTIVE is 1 for the main person and 0 for the other.
  EXPECT_THAT(db.rows("select ID, IS_MITGLIED, PERSPEKTIVE from ADRESSE order by ID"),
              ElementsAre(QStringLiteral("%1|1|1").arg(anna), QStringLiteral("%1|1|0").arg(paul)));
  // The proposed due is stored with the membership although nobody touched its row.
  EXPECT_EQ(db.value("select count(*) from MITGLIEDSCHAFT_FAELLIGKEIT").toInt(), 1);

  // Once every person has left, the latest exit is the membership's and nobody is a member.
  const int id = db.value("select ID from MITGLIEDSCHAFT where ID <> 900").toInt();
  // A fresh record read by id, so the second edit starts from what the first save stored.
  auto again = qdl::createRecord<TMitgliedschaft>();
  ASSERT_TRUE(again->FindByID(id));
  form = open(*again, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  form->pcDetail->setCurrentWidget(form->tsMitglieder);
  // Item 1 has to be Paul, the second person entered. Choosing Anna would overwrite her date and
  // leave him without one, and the membership would then stay open.
  form->dxAdresse->setCurrentItem(form->dxAdresse->topLevelItem(1));
  typeText(*form, form->edPerson_Austrittsdatum, QStringLiteral("15.04.2024"));
  form->btPerson_Save->click();
  ASSERT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // Of the two exits, 1 March and 15 April 2024, the later one becomes the membership's.
  EXPECT_THAT(
      db.rows(QStringLiteral("select AUSTRITTSDATUM from MITGLIEDSCHAFT where ID = %1").arg(id)),
      ElementsAre("2024-04-15"));
  EXPECT_THAT(db.rows("select IS_MITGLIED, PERSPEKTIVE from ADRESSE order by ID"),
              ElementsAre("0|0", "0|0"));
}

TEST_F(MembershipsEdit, AFailedAddressWriteRollsTheSaveBackAndKeepsTheWindow) {
  // From here on any update of ADRESSE fails in the database. The addresses from `SetUp` are
  // already inserted, and a save has to update them to set their flags, so it passes the window's
  // checks and breaks in the middle of writing.
  db.execute("create exception E_NO_ADDRESS 'no address'");
  db.execute(
      "create trigger T_NO_ADDRESS for ADRESSE before update as "
      "begin exception E_NO_ADDRESS; end");
  auto membership = qdl::createRecord<TMitgliedschaft>();
  auto* form = open(*membership, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeText(*form, form->edBezirk_Id, QStringLiteral("NORD"));
  addPerson(*form, QStringLiteral("ANNA"), true);
  EXPECT_FALSE(save(form));
  EXPECT_FALSE(messages->texts.isEmpty());
  // Tells the two kinds of refusal apart. A rejected input would also keep the window open and the
  // tables empty, and the rollback would then not have been exercised.
  for (const QString& text : messages->texts)
    EXPECT_FALSE(text.startsWith(form->MsgCheckInput))
        << "the checks passed; the address write failed";
  // Both tables must be empty: the failed address write takes the membership and its person row
  // back with it.
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT"), IsEmpty());
  EXPECT_THAT(db.rows("select ID from MITGLIEDSCHAFT_ADRESSE"), IsEmpty());
  closeIfOpen(form);
}

TEST_F(MembershipsEdit, RowChecksFillThePaidBoxAndTheAdmissionDate) {
  auto membership = qdl::createRecord<TMitgliedschaft>();
  auto* form = open(*membership, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  form->pcDetail->setCurrentWidget(form->tsFaelligkeit);
  // A payment date alone is not enough: one in 1999 leaves the box empty, one in 2024 ticks it.
  typeText(*form, form->edFaelligkeit_BEZAHLT_DATUM, QStringLiteral("01.12.1999"));
  EXPECT_FALSE(form->cbFaelligkeit_bezahlt->isChecked());
  typeText(*form, form->edFaelligkeit_BEZAHLT_DATUM, QStringLiteral("03.02.2024"));
  EXPECT_TRUE(form->cbFaelligkeit_bezahlt->isChecked());

  form->pcDetail->setCurrentWidget(form->tsMitglieder);
  // The person's admission date also fills the membership's field. The second, later date must not
  // replace the 2020 value already there.
  typeText(*form, form->edPerson_Aufnahmedatum, QStringLiteral("05.05.2020"));
  EXPECT_EQ(form->edAufnahmedatum->GetDateValue(), QDate(2020, 5, 5));
  typeText(*form, form->edPerson_Aufnahmedatum, QStringLiteral("06.06.2021"));
  EXPECT_EQ(form->edAufnahmedatum->GetDateValue(), QDate(2020, 5, 5));
  // The card box counts as a change of the row.
  form->btFaelligkeit_Cancel->click();
  // Both rows hold typed but unconfirmed dates at this point. Cancelling them brings the modified
  // state back to false, without which the check after the click on the card box would prove
  // nothing.
  form->btPerson_Cancel->click();
  EXPECT_FALSE(form->IsDetailModified());
  form->cbPerson_ISDRUCKMITGLIEDSKARTE->click();
  EXPECT_TRUE(form->IsDetailModified());
  closeIfOpen(form);
}

TEST_F(MembershipsEdit, AnEmptiedRequiredFieldIsRefusedWithItsMessage) {
  auto membership = qdl::createRecord<TMitgliedschaft>();
  auto* form = open(*membership, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  form->pcDetail->setCurrentWidget(form->tsFaelligkeit);
  // Each field is paired with the message it must leave behind when emptied.
  const std::pair<TEnhEdit*, const char*> required[] = {
      {form->edFaelligkeit_Beschreibung, "Fälligkeitsbeschreibung muss angegeben sein"},
      {form->edFaelligkeit_gueltig_von, "Gültig von muss angegeben sein"},
      {form->edFaelligkeit_gueltig_bis, "Gültig bis muss angegeben sein"},
      {form->edFaelligkeit_Faelligkeitsdatum, "Fälligkeitsdatum muss angegeben sein"},
  };
  for (const auto& [edit, message] : required) {
    SCOPED_TRACE(edit->objectName().toStdString());
    typeText(*form, edit, QString());
    // Messages are kept under the control's object name. The entry must be there right after the
    // typing, with no row confirmed and no save tried.
    EXPECT_EQ(form->ControlMessages[edit->objectName()], QString::fromUtf8(message));
  }
  closeIfOpen(form);
}

// "Speichern" asks about an unconfirmed row only when a row's fields were changed, and a "Ja"
// saves without the row's change: a due field emptied there is the row's to refuse, not the
// membership's.
TEST_F(MembershipsEdit, SavingAsksOnlyAboutARowSomebodyChangedAndAYesSavesWithoutIt) {
  // Written by SQL so that it has no due at all, which a new membership from the window would
  // have. The subselect for the district works because the database holds a single one.
  db.execute(
      QStringLiteral("insert into MITGLIEDSCHAFT (ID, RVS, VKEY, BEZIRK_ID) values (900, "
                     "0, 41, (select ID from BEZIRK))"));
  // One person marked as main satisfies the person checks, so the saves below are not stopped by
  // them.
  db.execute(QStringLiteral("insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, "
                            "ADRESSE_ID, HAUPTADRESSE) values (901, 0, 900, %1, 1)")
                 .arg(anna));
  const QString unconfirmed = QStringLiteral(
      "Daten der Position wurden verändert und noch nicht bestätigt. Deshalb werden diese nicht "
      "mitgespeichert. Trotzdem fortfahren?");

  // A membership without dues, saved as it was opened: no question.
  auto stored = qdl::createRecord<TMitgliedschaft>();
  ASSERT_TRUE(stored->FindByID(900));
  auto* form = open(*stored, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->IsDetailModified());
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // No message of any kind is allowed here, not just the absence of the question.
  EXPECT_THAT(messages->texts, IsEmpty());

  // A new one whose person was confirmed with "Speichern Person": no question either.
  messages->texts.clear();
  auto fresh = qdl::createRecord<TMitgliedschaft>();
  form = open(*fresh, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeText(*form, form->edBezirk_Id, QStringLiteral("NORD"));
  typeText(*form, form->edAufnahmedatum, QStringLiteral("01.03.2024"));
  addPerson(*form, QStringLiteral("PAUL"), true);
  // Confirming Paul leaves the fields on a next, empty row that already offers 1 March 2024. That
  // offered date must not count as a change, or the save would ask about a row nobody typed in.
  EXPECT_EQ(form->edPerson_Aufnahmedatum->GetDateValue(), QDate(2024, 3, 1))
      << "the next person row offers the membership's date";
  EXPECT_FALSE(form->IsDetailModified());
  EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(messages->texts, IsEmpty());
  // Membership 900 has no dues, so the single row belongs to the new one.
  EXPECT_EQ(db.value("select count(*) from MITGLIEDSCHAFT_FAELLIGKEIT").toInt(), 1)
      << "the proposed due of the year";

  // A due field emptied in the row and not confirmed: asked, and "Ja" saves without the change.
  for (TEnhEdit* TfmMitgliedschaftEdit::*field :
       {&TfmMitgliedschaftEdit::edFaelligkeit_Beschreibung,
        &TfmMitgliedschaftEdit::edFaelligkeit_gueltig_von,
        &TfmMitgliedschaftEdit::edFaelligkeit_gueltig_bis,
        &TfmMitgliedschaftEdit::edFaelligkeit_Faelligkeitsdatum}) {
    messages->texts.clear();
    // Loads the record again, since the previous pass saved and closed a window on it.
    ASSERT_TRUE(stored->FindByID(900));
    form = open(*stored, TEditMode::emChange);
    ASSERT_NE(form, nullptr);
    SCOPED_TRACE((form->*field)->objectName().toStdString());
    form->pcDetail->setCurrentWidget(form->tsFaelligkeit);
    typeText(*form, form->*field, QString());
    form->btFaelligkeit_Save->click();  // the row keeps its check
    // The refusal must give exactly one message, and the assertion also protects the access to the
    // first element below.
    ASSERT_EQ(messages->texts.size(), 1);
    EXPECT_TRUE(messages->texts[0].startsWith(form->MsgCheckInput))
        << messages->texts[0].toStdString();
    messages->texts.clear();
    // Queued for the question about the unconfirmed row. With Yes the save goes on and drops that
    // row's change.
    messages->answers = {qdl::mrYes};
    EXPECT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
    // The question is the sole message. If the emptied field were also checked when the membership
    // is saved, a second text would show up here.
    EXPECT_EQ(messages->texts, QStringList{unconfirmed});
  }
  // After four passes still no due: the refused rows were not written by the saves that followed.
  EXPECT_THAT(db.rows("select count(*) from MITGLIEDSCHAFT_FAELLIGKEIT where MITGLIEDSCHAFT_ID "
                      "= 900"),
              ElementsAre("0"));
}

// Adds a second database that plays Quarn, with two accounts. A test must call `link` before it
// opens a window, because the shell services are not installed here.
class MembershipsEditQuarn : public MembershipsEdit {
 protected:
  void SetUp() override {
    MembershipsEdit::SetUp();
    qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<TKontenKontennummern>());
    quarn.execute(QStringLiteral(
        "create table KONTEN (KONTOID varchar(14) not null primary key, RVS integer, "
        "KONTONUMMER varchar(9), KONTOBEZEICHNUNG1 varchar(60), KONTOBEWEGUNGSTYP integer)"));
    // Account 2800 has type 1 and fits the window's account filter; 4100 below has type 5 and lies
    // outside it.
    quarn.execute(
        QStringLiteral("insert into KONTEN values ('00100000009', 0, '2800', "
                       "'Bank', 1)"));
    quarn.execute(
        QStringLiteral("insert into KONTEN values ('00100000004', 0, '4100', "
                       "'Mitgliedsbeiträge', 5)"));
    // Connected after the table and its rows are in place.
    quarnConnection = quarn.connect();
    // The setting holds the account's id, not its number; the window has to translate it to 2800
    // for display.
    IniDaten.BHQuarn.KontoID_Quarn = QStringLiteral("00100000009");
  }
  // The connection is handed over in both cases and only the flag differs. The link holds a plain
  // pointer while the fixture keeps ownership; `TearDown` removes the services before the
  // fixture's members are destroyed.
  void link(bool connected) {
    qdl::setShellServices(
        std::make_shared<StandInQuarn>(qdl::QuarnLink{quarnConnection.get(), connected}));
  }

  // Declared before the connection on purpose of order: members are destroyed in reverse, so the
  // connection closes before its database goes.
  testsupport::TestDatabase quarn;
  std::unique_ptr<db::Connection> quarnConnection;
};

TEST_F(MembershipsEditQuarn, WithQuarnTheNewDueTakesTheConfiguredAssetAccount) {
  link(true);
  auto membership = qdl::createRecord<TMitgliedschaft>();
  auto* form = open(*membership, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->edKonten_Id_Aktivaquarn->isReadOnly());
  // The field shows the number 2800 and the label its name, while the row further down holds the
  // id 00100000009.
  EXPECT_EQ(form->edKonten_Id_Aktivaquarn->text(), QStringLiteral("2800"));
  EXPECT_EQ(form->laKonten_Id_AktivaquarnBeschr->text(), QStringLiteral("Bank"));
  membership->Faelligkeiten->GotoRow(0);
  EXPECT_EQ(membership->Faelligkeiten->KONTEN_ID_AKTIVAQUARN, QStringLiteral("00100000009"));
  TBaseVKey* lookup = nullptr;
  QString preset;
  QString fixed;
  // The three results come back through the reference arguments: the record to search in, the
  // preset text and the fixed condition.
  form->GetLookupInfo(form->edKonten_Id_Aktivaquarn, qdl::LookupUse::Check, lookup, preset, fixed);
  EXPECT_EQ(lookup, form->KontenKontennummern.get());
  // Whitespace is reduced first, so only the wording of the condition counts. It lets 2800 through
  // and keeps 4100 out.
  EXPECT_EQ(fixed.simplified(), QStringLiteral("Konten.Kontobewegungstyp = 1"));
  closeIfOpen(form);
}

TEST_F(MembershipsEditQuarn, WithoutQuarnAConfirmedDueKeepsItsStoredAccount) {
  link(false);
  // The record is filled and written without a window, which puts an account id into the due
  // although Quarn is not connected.
  auto stored = qdl::createRecord<TMitgliedschaft>();
  stored->VKey = QStringLiteral("5");
  stored->BEZIRK_ID = db.value("select ID from BEZIRK").toInt();
  stored->SetModified(true);
  stored->Adressen->NewRow();
  stored->Adressen->ADRESSE_ID = anna;
  stored->Adressen->HAUPTADRESSE = 1;
  stored->Adressen->PostRow();
  stored->Faelligkeiten->NewRow();
  stored->Faelligkeiten->BESCHREIBUNG = QStringLiteral("Beitrag");
  stored->Faelligkeiten->GUELTIG_VON = QDate(2024, 1, 1);
  stored->Faelligkeiten->GUELTIG_BIS = QDate(2024, 12, 31);
  stored->Faelligkeiten->FAELLIGKEITSDATUM = QDate(2024, 2, 28);
  stored->Faelligkeiten->KONTEN_ID_AKTIVAQUARN = QStringLiteral("00100000009");
  stored->Faelligkeiten->PostRow();
  ASSERT_EQ(stored->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // Read back, so the window opens on the stored rows and not on the ones just built in memory.
  ASSERT_TRUE(stored->FindByID(stored->ID));

  auto* form = open(*stored, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->edKonten_Id_Aktivaquarn->isReadOnly());
  EXPECT_EQ(form->edKonten_Id_Aktivaquarn->toolTip(),
            QStringLiteral("Keine Anbindung an die Buchhaltung Quarn eingerichtet (ServerData im Abschnitt [BHQuarn] der Installations-INI)."));
  form->pcDetail->setCurrentWidget(form->tsFaelligkeit);
  form->dxFaelligkeit->setCurrentItem(form->dxFaelligkeit->topLevelItem(0));
  // With no connection there is nothing to translate the id with, so the field shows the id itself
  // instead of 2800.
  EXPECT_EQ(form->edKonten_Id_Aktivaquarn->text(), QStringLiteral("00100000009"));
  // Another field is changed so that the row really is confirmed and written again. That is the
  // moment at which the account could get lost.
  typeText(*form, form->edFaelligkeit_BEZAHLT_DATUM, QStringLiteral("03.02.2024"));
  form->btFaelligkeit_Save->click();
  ASSERT_TRUE(save(form)) << messages->texts.join('\n').toStdString();
  // The payment date has set BEZAHLT to 1, and the account id has come through the confirmation
  // and the save unchanged.
  EXPECT_THAT(db.rows("select BEZAHLT, KONTEN_ID_AKTIVAQUARN from MITGLIEDSCHAFT_FAELLIGKEIT"),
              ElementsAre("1|00100000009"));
}

}  // namespace test_membership_edit

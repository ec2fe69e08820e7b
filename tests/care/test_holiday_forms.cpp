// The holiday-turn windows on a real database: the list with its filters, renumbering (only for
// operators who may change turns) and its result messages; the edit window with its counters,
// default numbers, membership marks and status handling.

#include "care/CareService.h"
#include "care/HolidayNumbering.h"
#include "care/fFerienturnusEdit.h"
#include "care/fFerienturnusSearch.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uUserCan.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/fBaseEdit.h"
#include "framework/ui/uFormClasses.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/HolidayTestSupport.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace test_holiday_forms {

using caretest::listValues;
using caretest::processDeletes;
using caretest::typeText;
using holidaytest::newTurn;
using testing::ElementsAre;

// Name and first name are joined without a space before comparing. By code point "Z" comes before
// "e", so "AbZoe" precedes "AbelMax"; a comparison that ignores case would turn them round. The
// result holds only the IDs, in their new order.
TEST(HolidayFormsNumbering, RowsAreOrderedByJoinedNameByCodePointThenByID) {
  // No address (empty name) first; "AbZoe" before "Abel"; equal names by ID.
  EXPECT_EQ(qdl::holidayAlphabeticalOrder(
                {{"ZornAnna", 1}, {"AbelMax", 7}, {"", 9}, {"AbZoe", 4}, {"AbelMax", 3}}),
            QList<int>({9, 4, 3, 7, 1}));
  struct Case {
    QList<int> numbers;
    int expected;
  };
  // The proposal is the highest number plus one: 7 gives 8 and {0, 3} gives 4. If no row has a
  // number yet, the count of rows plus one is used, so three zeros give 4 and an empty list gives
  // 1.
  for (const Case& c : {Case{{1, 2, 7}, 8}, Case{{0, 0, 0}, 4}, Case{{}, 1}, Case{{0, 3}, 4}})
    EXPECT_EQ(qdl::holidayDefaultNumber(c.numbers), c.expected);
}

// Opens the real windows through a turn record and drives them by their controls. Tests that set
// BaseConfig.CurrentYear put it back to 0 themselves, because the fixture does not reset it.
class HolidayForms : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
  }
  // Windows waiting for deletion go first, while messages can still be answered. The user rights
  // are global, so they are cleared to keep one test's restrictions out of the next.
  void TearDown() override {
    processDeletes();
    qdl::setMessageDialogService(nullptr);
    if (UserCanList) UserCanList->Clear();
  }
  // The window comes from the record, which must stay alive while the test uses it. The result is
  // null if no window of this class was opened, hence the ASSERT after each call.
  TfmFerienturnusSearch* list(TFerienturnus& record) {
    record.ShowForm(0);
    return dynamic_cast<TfmFerienturnusSearch*>(record.fmSearchForm());
  }
  TfmFerienturnusEdit* open(TFerienturnus& record, TEditMode mode) {
    record.ShowEditForm(mode, false);
    return dynamic_cast<TfmFerienturnusEdit*>(record.fmEditForm());
  }
  // `form` must be taken while the window is alive: a save may close and free it.
  static void closeIfOpen(const QPointer<TfmFerienturnusEdit>& form,
                          caretest::RecordingMessages& messages) {
    // Answers no to whatever the window asks on closing, such as about unsaved changes, so the
    // database stays as it is. The guarded pointer turns null when the window has been freed, and
    // the usual answer is restored afterwards.
    messages.answer = qdl::mrNo;
    if (form) form->close();
    processDeletes();
    messages.answer = qdl::mrOk;
  }
  // Stores a turn that ends seven days after its start and returns its ID. The filter test counts
  // on that length: a start on 1 July 2024 means an end on 8 July.
  int save(const QString& vkey, QDate from, const std::vector<holidaytest::Participant>& people,
           const std::vector<holidaytest::Carer>& carers = {}) {
    auto turn = newTurn(vkey, from, from.addDays(7), people, carers);
    EXPECT_EQ(turn->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return turn->ID;
  }

  holidaytest::HolidayDatabase db;
  // Recorded texts pile up over the whole test, so a check on their number covers everything
  // reported since the start.
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
};

TEST_F(HolidayForms, WindowsHaveTheirComponents) {
  // The keys are the names under which the windows are registered, so the table checks the
  // registration as well as the components.
  const std::map<QString, QStringList> components{
      {"TfmFerienturnusSearch",
       {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey", "edDatum_von_von",
        "edDatum_von_bis", "edDatum_bis_von", "edDatum_bis_bis"}},
      {"TfmFerienturnusEdit",
       {"paButton",
        "sbSave",
        "sbAbort",
        "edvKey",
        "tsMaster",
        "tsInfo",
        "meInfo",
        "edDatum_Von",
        "edDatum_Bis",
        "edAdresse_Id_Hotel",
        "laAdresse_id_hotel",
        "edMax_Teilnehmer",
        "edMin_Betreuer",
        "edBegin_Zeit",
        "edBegin_Ort",
        "edEnde_Zeit",
        "edEnde_Ort",
        "laTeilnehmerCount",
        "laTeilnehmerAngemeldetCount",
        "laTeilnehmerDefinitivCount",
        "laTeilnehmerWartetCount",
        "laTeilnehmerStorniertCount",
        "laBetreuerCount",
        "pcDetail",
        "tsTeilnehmer",
        "tsBetreuer",
        "dxTeilnehmer",
        "sbTeilnehmer_New",
        "sbTeilnehmer_Delete",
        "btTeilnehmer_Save",
        "btTeilnehmer_Cancel",
        "edTeilnehmer_Adresse_id",
        "laTeilnehmer_Adresse_id",
        "edTeilnehmer_Preis",
        "meTeilnehmer_Info",
        "cbTeilnehmer_Status",
        "cbTeilnehmer_BEZAHLT",
        "cbTeilnehmer_Personalbogen",
        "edTeilnehmer_Bezahlt_am",
        "edTeilnehmer_Nummer",
        "dxBetreuer",
        "sbBetreuer_New",
        "sbBetreuer_Delete",
        "btBetreuer_Save",
        "btBetreuer_Cancel",
        "meBetreuer_Info",
        "edBetreuer_Adresse_id",
        "laBetreuer_Adresse_id",
        "edBetreuer_Tageshonorar",
        "edBetreuer_Nummer"}},
  };
  for (const auto& [formClass, names] : components) {
    SCOPED_TRACE(formClass.toStdString());
    qdl::BaseForm* form = qdl::FormRegistry::Instance().Create(formClass);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FormClassName(), formClass);
    // findChild belongs to the Qt side of the window, so the base form pointer is cast across to
    // its widget. The window is later deleted through that same pointer.
    auto* widget = dynamic_cast<QWidget*>(form);
    ASSERT_NE(widget, nullptr);
    for (const QString& name : names)
      EXPECT_NE(widget->findChild<QWidget*>(name), nullptr) << name.toStdString();
    delete widget;
  }
}

TEST_F(HolidayForms, TheListFiltersByNameAndBothPeriods) {
  // Sets the limit for the unfiltered list: "Alt" starts in 2024 and must not show up until a date
  // filter asks for it.
  BaseConfig.CurrentYear = 2025;
  save("Alt", QDate(2024, 7, 1), {});
  save("Winter", QDate(2025, 12, 28), {});  // ends 4 January
  save("Sommer", QDate(2025, 7, 1), {});
  auto record = qdl::createRecord<TFerienturnus>();
  TfmFerienturnusSearch* form = list(*record);
  ASSERT_NE(form, nullptr);
  form->sbStartFilterClick();
  EXPECT_THAT(listValues(*form, "VKEY"), testing::UnorderedElementsAre("Sommer", "Winter"))
      << "without a preset: the turns from the business year on";
  struct Filter {
    TEnhEdit* edit;
    const char* text;
    QStringList keys;
  };
  // Asking for a date lifts the limit by business year, as two of the filters find "Alt" from
  // 2024. The limits include their own day: "Alt" ends on 8 July 2024 and is found with exactly
  // that date. "Winter" passes the start of January 2026 by its end on the 4th, not by its start.
  const Filter filters[] = {
      {form->edVKey, "som", {"Sommer"}},
      {form->edDatum_von_von, "01.12.2025", {"Winter"}},
      {form->edDatum_von_bis, "31.12.2024", {"Alt"}},
      {form->edDatum_bis_von, "01.01.2026", {"Winter"}},
      {form->edDatum_bis_bis, "08.07.2024", {"Alt"}},
  };
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.text);
    // The date is put in as text, as an operator would type it. The field is cleared after each
    // pass so that only one filter is in force at a time.
    filter.edit->setText(QString::fromUtf8(filter.text));
    form->sbStartFilterClick();
    EXPECT_EQ(listValues(*form, "VKEY"), filter.keys);
    filter.edit->clear();
  }
  form->close();
  BaseConfig.CurrentYear = 0;
}

TEST_F(HolidayForms, RenumberingNumbersParticipantsAndCarersAlphabetically) {
  const int zorn = db.addAddress("ZORN", "Zorn", "", "Anna");
  const int abel = db.addAddress("ABEL", "Abel", "", "Max");
  const int zoe = db.addAddress("ZOE", "Ab", "", "Zoe");
  const int gone = db.addAddress("GONE", "Weg");
  const int abel2 = db.addAddress("ABEL2", "Abel", "", "Max");
  // Entered out of order on purpose for the check: neither the order of entry nor the address IDs
  // match the order by name that is expected below.
  const int id = save("Meer", QDate(2025, 6, 1), {{zorn}, {abel}, {gone}, {zoe}, {abel2}},
                      {{zorn}, {gone}, {abel}});
  // Removes only the address, so the turn keeps a participant and a carer whose person no longer
  // exists. They count as an empty name and must be numbered first, not skipped.
  db.execute(QStringLiteral("delete from ADRESSE where ID = %1").arg(gone));

  BaseConfig.CurrentYear = 2025;
  auto record = qdl::createRecord<TFerienturnus>();
  TfmFerienturnusSearch* form = list(*record);
  ASSERT_NE(form, nullptr);
  form->sbStartFilterClick();
  ASSERT_EQ(listValues(*form, "VKEY"), QStringList({"Meer"}));
  EXPECT_TRUE(form->AcTeilnehmerNummerierungAktualisieren->isEnabled());
  // Two separate actions with a message each; neither may touch the numbers of the other list.
  form->AcTeilnehmerNummerierungAktualisieren->trigger();
  form->AcBetreuerNummerierungAktualisieren->trigger();
  EXPECT_EQ(messages->texts, QStringList({"Teilnehmernummerierung wurde durchgeführt",
                                          "Betreuernummerierung wurde durchgeführt"}));
  // Sorted by the new number, so the rows can be read as the expected order of names: "", "AbZoe",
  // "AbelMax" twice, "ZornAnna".
  const QString byAddress = QStringLiteral(
      "select ADRESSE_ID, NUMMER from %1 where FERIENTURNUS_ID = %2 order by NUMMER");
  EXPECT_THAT(db.rows(byAddress.arg("FERIENTURNUS_TEILNEHMER").arg(id)),
              ElementsAre(QStringLiteral("%1|1").arg(gone), QStringLiteral("%1|2").arg(zoe),
                          QStringLiteral("%1|3").arg(abel), QStringLiteral("%1|4").arg(abel2),
                          QStringLiteral("%1|5").arg(zorn)));
  // Carers are numbered from 1 on their own, by the same rule: the missing address, then Abel,
  // then Zorn.
  EXPECT_THAT(db.rows(byAddress.arg("FERIENTURNUS_BETREUER").arg(id)),
              ElementsAre(QStringLiteral("%1|1").arg(gone), QStringLiteral("%1|2").arg(abel),
                          QStringLiteral("%1|3").arg(zorn)));
  form->close();
  BaseConfig.CurrentYear = 0;
}

TEST_F(HolidayForms, RenumberingNeedsTheChangeRightAndAFailedSaveIsShown) {
  const int anna = db.addAddress("ANNA", "Rossi", "", "Anna");
  save("Meer", QDate(2025, 6, 1), {{anna}});
  BaseConfig.CurrentYear = 2025;
  // The rights are looked up by the record's class name, so the entry must be called
  // "TFerienturnus". It is set before the window opens, as the window shows its actions as
  // disabled from the right.
  CreateUserCanList();
  TUserCan readOnly;
  readOnly.CanChange = false;
  UserCanList->Set(QStringLiteral("TFerienturnus"), readOnly);
  auto record = qdl::createRecord<TFerienturnus>();
  TfmFerienturnusSearch* form = list(*record);
  ASSERT_NE(form, nullptr);
  form->sbStartFilterClick();
  EXPECT_FALSE(form->AcTeilnehmerNummerierungAktualisieren->isEnabled());
  EXPECT_FALSE(form->AcBetreuerNummerierungAktualisieren->isEnabled());
  // Calls the method itself, past the disabled action. It has to check the right on its own, and
  // the number must stay 0.
  form->AcTeilnehmerNummerierungAktualisierenExecute();
  EXPECT_EQ(db.value("select NUMMER from FERIENTURNUS_TEILNEHMER").toInt(), 0);
  form->close();
  processDeletes();
  // Without an entry for the class the change right is there again, which the enabled action
  // further down confirms.
  UserCanList->Clear();

  db.execute(QStringLiteral("create exception E_HOLIDAY_FORMS 'turn refused'"));
  // Refuses every update of a participant, so the renumbering can't store even its first number.
  db.execute(
      QStringLiteral("create trigger T_HOLIDAY_FORMS for FERIENTURNUS_TEILNEHMER before "
                     "update as begin exception E_HOLIDAY_FORMS; end"));
  auto writer = qdl::createRecord<TFerienturnus>();
  form = list(*writer);
  ASSERT_NE(form, nullptr);
  form->sbStartFilterClick();
  ASSERT_TRUE(form->AcTeilnehmerNummerierungAktualisieren->isEnabled());
  form->AcTeilnehmerNummerierungAktualisieren->trigger();
  // Exactly one message: the database's own error text, and no report of success beside it.
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_THAT(messages->texts.front().toStdString(), testing::HasSubstr("turn refused"));
  EXPECT_EQ(db.value("select NUMMER from FERIENTURNUS_TEILNEHMER").toInt(), 0);
  form->close();
  BaseConfig.CurrentYear = 0;
}

TEST_F(HolidayForms, CountersFollowStatusesConfirmationsAndDeletes) {
  const int anna = db.addAddress("ANNA", "Rossi", "", "Anna");
  const int luca = db.addAddress("LUCA", "Verdi", "", "Luca");
  // A participant is given as address, status, price, info and number. Anna is entered twice with
  // different statuses, so the counters have to go by rows and not by persons.
  const int id =
      save("Meer", QDate(2025, 6, 1),
           {{anna, 1, 0, "", 1}, {luca, 5, 0, "", 2}, {anna, 3, 0, "", 3}}, {{luca, 50, "", 1}});
  auto record = qdl::createRecord<TFerienturnus>();
  ASSERT_TRUE(record->FindByID(id));
  TfmFerienturnusEdit* form = open(*record, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // Reads the labels in the order all, angemeldet, definitiv, wartet, storniert, carers. The first
  // set "3 1 1 0 1 1" is three participants with one each in three statuses, nobody waiting, and
  // one carer.
  auto counters = [form] {
    return QStringList{
        form->laTeilnehmerCount->text(),          form->laTeilnehmerAngemeldetCount->text(),
        form->laTeilnehmerDefinitivCount->text(), form->laTeilnehmerWartetCount->text(),
        form->laTeilnehmerStorniertCount->text(), form->laBetreuerCount->text()};
  };
  // STATUS 5 counts as "angemeldet".
  EXPECT_EQ(counters(), QStringList({"3", "1", "1", "0", "1", "1"}));
  QStringList statuses;
  for (int i = 0; i < form->dxTeilnehmer->topLevelItemCount(); ++i)
    statuses << form->dxTeilnehmer->topLevelItem(i)->text(7);
  EXPECT_THAT(statuses, testing::UnorderedElementsAre("definitv", "angemeldet", "storniert"));

  // A new participant proposes the number after the highest and counts once confirmed.
  form->pcDetail->setCurrentWidget(form->tsTeilnehmer);
  form->sbTeilnehmer_New->click();
  // The highest number among the three rows is 3, so 4 is proposed.
  EXPECT_EQ(form->edTeilnehmer_Nummer->GetIntValue(), 4);
  // Entering the short key must look up the address and show its name beside the field before the
  // row is confirmed.
  typeText(*form, form->edTeilnehmer_Adresse_id, QStringLiteral("LUCA"));
  EXPECT_EQ(form->laTeilnehmer_Adresse_id->text(), "Verdi Luca");
  form->cbTeilnehmer_Status->setCurrentIndex(2);
  form->btTeilnehmer_Save->click();
  // The new row has status 2, so the total goes from 3 to 4 and "wartet" from 0 to 1; the other
  // counters stay.
  EXPECT_EQ(counters(), QStringList({"4", "1", "1", "1", "1", "1"}));
  // The confirmed row takes its place by name, in the tree as in the list; the next new row's
  // empty node stays last.
  const auto nodes = [form] {
    QStringList names;
    for (int i = 0; i < form->dxTeilnehmer->topLevelItemCount(); ++i)
      names << form->dxTeilnehmer->topLevelItem(i)->text(2);
    return names;
  };
  // Four rows but five nodes: after confirming, the window already offers an empty node for the
  // next participant and makes it current.
  EXPECT_EQ(nodes(), QStringList({"Rossi Anna", "Rossi Anna", "Verdi Luca", "Verdi Luca", ""}));
  EXPECT_EQ(form->dxTeilnehmer->currentItem(), form->dxTeilnehmer->topLevelItem(4));
  // Names occur twice, so equal texts don't prove that a node belongs to its row. The record
  // number ties each node to the row at the same place; if they drifted apart, an edit or delete
  // would hit another participant.
  const auto& rows = form->Ferienturnus->Teilnehmer->Rows();
  ASSERT_EQ(rows.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(form->NodeRecordNr(form->Ferienturnus->Teilnehmer.get(),
                                 form->dxTeilnehmer->topLevelItem(i)),
              rows[i]->RecordNr())
        << "node " << i;

  // A deleted row leaves the counters too.
  form->dxTeilnehmer->setCurrentItem(form->dxTeilnehmer->topLevelItem(2));
  // The delete asks first, and yes lets it go through. The answer is set back right after, so
  // later questions get the usual reply.
  messages->answer = qdl::mrYes;
  ASSERT_TRUE(form->sbTeilnehmer_Delete->isEnabled());
  form->sbTeilnehmer_Delete->click();
  messages->answer = qdl::mrOk;
  // The deleted node was Luca's row counted as "angemeldet", so that counter falls to 0 while his
  // waiting row stays. The empty node is gone too.
  EXPECT_EQ(counters(), QStringList({"3", "0", "1", "1", "1", "1"}));
  EXPECT_EQ(nodes(), QStringList({"Rossi Anna", "Rossi Anna", "Verdi Luca"}));
  closeIfOpen(form, *messages);
}

TEST_F(HolidayForms, AStatusOutsideTheListIsKeptWhenTheRowIsConfirmed) {
  const int anna = db.addAddress("ANNA", "Rossi", "", "Anna");
  // Status 7 has no entry in the status box, as can happen with stored data the window does not
  // know.
  const int id = save("Meer", QDate(2025, 6, 1), {{anna, 7, 10, "x", 1}});
  auto record = qdl::createRecord<TFerienturnus>();
  ASSERT_TRUE(record->FindByID(id));
  TfmFerienturnusEdit* form = open(*record, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // Guards the window before the save, since saving may close and free it and the plain pointer
  // would then be left dangling.
  const QPointer<TfmFerienturnusEdit> window(form);
  form->dxTeilnehmer->setCurrentItem(form->dxTeilnehmer->topLevelItem(0));
  EXPECT_EQ(form->cbTeilnehmer_Status->currentIndex(), -1);
  // Changes only the price, so the row is confirmed with nothing chosen in the status box. Writing
  // the box's -1 back would destroy the stored 7.
  typeText(*form, form->edTeilnehmer_Preis, QStringLiteral("12"));
  form->btTeilnehmer_Save->click();
  form->sbSaveClick();
  processDeletes();
  EXPECT_THAT(db.rows("select STATUS, PREIS_PRO_TAG from FERIENTURNUS_TEILNEHMER"),
              ElementsAre("7|12"));
  closeIfOpen(window, *messages);
}

TEST_F(HolidayForms, MembershipMarksUseTheTurnsYearOrTheBusinessYear) {
  const int member = db.addAddress("MEMBER", "Rossi", "", "Anna");
  const int other = db.addAddress("OTHER", "Verdi", "", "Luca");
  // The membership is for 2024 only. The business year 2026 has none, so the two cases below must
  // give different marks.
  db.addMember(member, 2024);
  BaseConfig.CurrentYear = 2026;
  struct Case {
    const char* name;
    QDate from;
    Qt::CheckState paid;
  };
  // A turn with a start uses that year, 2024, and finds the membership. Without a start the
  // business year 2026 is used, and the year's mark stays empty.
  for (const Case& c : {Case{"mit Beginn 2024", QDate(2024, 6, 1), Qt::Checked},
                        Case{"ohne Beginn", QDate(), Qt::Unchecked}}) {
    SCOPED_TRACE(c.name);
    auto turn = newTurn(QString::fromUtf8(c.name), c.from, QDate(), {{member}, {other}});
    ASSERT_EQ(turn->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    auto record = qdl::createRecord<TFerienturnus>();
    ASSERT_TRUE(record->FindByID(turn->ID));
    TfmFerienturnusEdit* form = open(*record, TEditMode::emView);
    ASSERT_NE(form, nullptr);
    // Collected by displayed name, as the order of the nodes does not matter here. Column 9 is the
    // mark for membership as such and column 10 the one that depends on the year.
    std::map<QString, std::pair<Qt::CheckState, Qt::CheckState>> marks;
    for (int i = 0; i < form->dxTeilnehmer->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* node = form->dxTeilnehmer->topLevelItem(i);
      marks[node->text(2)] = {node->checkState(9), node->checkState(10)};
    }
    // The first mark is set in both cases, as it does not ask for the year; only the second
    // follows the case.
    EXPECT_EQ(marks["Rossi Anna"], std::make_pair(Qt::Checked, c.paid));
    EXPECT_EQ(marks["Verdi Luca"], std::make_pair(Qt::Unchecked, Qt::Unchecked));
    closeIfOpen(form, *messages);
  }
  BaseConfig.CurrentYear = 0;
}

// Participants and carers each show several rows in the window's own size, not a row or two
// above their fields.
TEST_F(HolidayForms, ParticipantAndCarerListsShowSeveralRows) {
  auto record = qdl::createRecord<TFerienturnus>();
  TfmFerienturnusEdit* form = open(*record, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  const QPointer<TfmFerienturnusEdit> guard(form);
  for (QTreeWidget* list : {form->dxTeilnehmer, form->dxBetreuer}) {
    SCOPED_TRACE(list->objectName().toStdString());
    // Qt's tab widget keeps its pages in an inner stacked widget, so the tab widget is the page's
    // grandparent. Climbing to the top brings every enclosing tab forward, which matters because a
    // list on a hidden page has no size worth measuring.
    for (QWidget* page = list; page; page = page->parentWidget())  // its tab in front
      if (auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
          tabs->setCurrentWidget(page);
    // Lets Qt lay out the page just brought forward; without it the height could still be the one
    // from before.
    QApplication::processEvents();
    ASSERT_TRUE(list->isVisible());
    // The font's height is taken as the height of one row, and the visible area must hold
    // kDetailListRows of them.
    const int row = list->fontMetrics().height();
    EXPECT_GE(list->viewport()->height(), qdl::kDetailListRows * row);
  }
  closeIfOpen(guard, *messages);
}

}  // namespace test_holiday_forms

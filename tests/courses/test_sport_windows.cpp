// The sports windows on a real database: the edit window's default numbers, counters, green
// rows and membership marks, "Füllen" over trainers and units, the kind change that takes a
// trainer's rate, the master checks, and the list's default filter.

#include "base/uClock.h"
#include "courses/SportRows.h"
#include "courses/fSportEdit.h"
#include "courses/fSportSearch.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/MarkedRowDelegate.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMessageDialogService.h"
#include "tests/courses/SportTestSupport.h"
#include "tests/support/FormComponents.h"
#include "tests/support/FormTestSupport.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using sporttest::SportsDatabase;
using testing::ElementsAre;

namespace test_sport_windows {

// Installed as the program's clock in SetUp, so "today" is 20 March 2026 in these tests. The fee
// year 2026 and the expected "Abgerechnet" date both hang on it.
const QDateTime kNow(QDate(2026, 3, 20), QTime(10, 0));

// Reads the top-level rows from top to bottom, so comparing the result with ElementsAre checks the
// sorting as well as the texts.
QStringList column(const QTreeWidget* tree, int index) {
  QStringList values;
  for (int row = 0; row < tree->topLevelItemCount(); ++row)
    values << tree->topLevelItem(row)->text(index);
  return values;
}

// Renders a check column as "x" and "-" so that a mismatch reads well in the test output. Any
// state other than Qt::Checked counts as "-", a partly checked one too.
QStringList checks(const QTreeWidget* tree, int index) {
  QStringList values;
  for (int row = 0; row < tree->topLevelItemCount(); ++row)
    values << (tree->topLevelItem(row)->checkState(index) == Qt::Checked ? "x" : "-");
  return values;
}

// Imitates a user who types and leaves the field. Qt's line edits clear the modified flag in
// setText, so the flag has to be set after the text; ControlExit is then called directly, which
// spares the test real focus changes.
void typeInto(TfmBaseChecks& form, TEnhEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(true);
  form.ControlExit(edit);
}

// googletest builds a new fixture object for each test, so the database, the people and the
// recorded messages start afresh and no test sees another one's events.
class SportsWindows : public testing::Test {
 protected:
  void SetUp() override {
    sporttest::application();
    qdl::setClock([] { return kNow; });
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerAddressesArea();
    qdl::registerCoursesArea();
    anna = db.addPerson({"ANNA", "Rossi", "Anna"});
    luca = db.addPerson({"LUCA", "Verdi", "Luca"});
    gina = db.addPerson({"GINA", "Bianchi"});
    paolo = db.addPerson({"PAOLO", "Neri"});
    ugo = db.addPerson({"UGO", "Conte"});
  }
  // Pending window deletions run first, while the clock and the message service are still
  // installed. The record and the database are members and go only after this.
  void TearDown() override {
    sporttest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
  }
  // Builds an event from the spec, writes it and returns its ID for open(). A failed write is
  // reported with LastErrorText but does not stop the test, because googletest's fatal assertions
  // cannot be used in a function that returns a value.
  int save(const sporttest::Event& spec) {
    auto event = sporttest::newEvent(spec);
    EXPECT_EQ(event->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return event->ID;
  }
  // Loads the event into the fixture's record, which has to outlive the window because tests read
  // its rows later. A second call replaces that record. The result is null if the edit form is of
  // another class, so callers assert on it before use.
  TfmSportEdit* open(int id, TEditMode mode = TEditMode::emChange) {
    record = qdl::createRecord<TSport>();
    EXPECT_TRUE(record->FindByID(id));
    record->ShowEditForm(mode, false);
    return dynamic_cast<TfmSportEdit*>(record->fmEditForm());
  }
  // Tells success by the window's disappearance: the QPointer turns null once the form is
  // destroyed, and deferred deletions have to run before it is asked. After true the form pointer
  // is dangling; after false the window is still there.
  bool saveWindow(TfmSportEdit* form) {
    const QPointer<TfmSportEdit> guard(form);
    form->sbSaveClick();
    sporttest::processDeletes();
    return !guard;
  }
  // The answer is set before closing, so a question raised by unsaved changes gets a No instead of
  // holding up the test. It stays No for the rest of the test.
  void close(TfmSportEdit* form) {
    dialogs->answer = qdl::mrNo;
    form->close();
    sporttest::processDeletes();
  }

  // Members are destroyed in reverse order, so the database declared first outlives the record
  // that works on it.
  SportsDatabase db;
  std::unique_ptr<TSport> record;
  // Shared with the message service: the program reports through it while the test sets the answer
  // and reads the collected texts.
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
  int anna = 0, luca = 0, gina = 0, paolo = 0, ugo = 0;
};

// The components are looked up by name as strings, so renaming one breaks this test and not the
// build. Spelling differs between the forms: the search form has edVKey, the edit form edvKey.
TEST_F(SportsWindows, EveryFormHasItsComponents) {
  testsupport::expectFormsCarry({
      {"TfmSportSearch",
       {"edVKey", "edDatum_von_von", "edDatum_von_bis", "edDatum_bis_von", "edDatum_bis_bis",
        "acDruckEinheiten", "sbDruckEinheiten"}},
      {"TfmSportEdit",
       {"edvKey",
        "edDatum_Von",
        "edDatum_Bis",
        "edBegin_Zeit",
        "edBegin_Ort",
        "edEnde_Zeit",
        "edEnde_Ort",
        "edMax_Teilnehmer",
        "edMin_Betreuer",
        "edBetrag",
        "meInfo",
        "laTeilnehmerCount",
        "laTeilnehmerAngemeldetCount",
        "laTeilnehmerDefinitivCount",
        "laTeilnehmerWartetCount",
        "laTeilnehmerStorniertCount",
        "laBetreuerCount",
        "pcDetail",
        "dxEinheit",
        "edEinheit_Datum",
        "edEinheitBegin_Zeit",
        "edEinheitEnde_Ort",
        "dxTeilnehmer",
        "edTeilnehmer_Adresse_id",
        "laTeilnehmer_Adresse_id",
        "cbTeilnehmer_Status",
        "cbTeilnehmer_ArztlichesZeugnis",
        "edTeilnehmer_AnzahlBetreuer",
        "dxBetreuer",
        "edBetreuer_Funktion_id",
        "cbBetreuer_ArtAnstellung",
        "dxAbrechnung",
        "sbPositionAbrechnung_Fuellen",
        "cbAbrechnung_Spesenart",
        "edAbrechnung_Abgerechnetam"}},
  });
}

TEST_F(SportsWindows, AthletesShowCountersGreenRowsMembershipAndTheNextNumber) {
  db.addMember(anna, 2026);  // paid this year
  db.addMember(luca, 2025);  // paid last year only
  // A participant is given as person, number and status. Anna comes first with number 7, so the
  // order expected below can only come from sorting by number.
  const int id = save({"Skiwoche",
                       QDate(2026, 3, 1),
                       QDate(2026, 3, 7),
                       {{anna, 7, 0}, {luca, 1, 1}, {gina, 2, 1}, {paolo, 3, 3}, {ugo, 4, 5}}});
  TfmSportEdit* form = open(id);
  ASSERT_NE(form, nullptr);
  // Total, angemeldet, definitiv, wartet, storniert. Statuses 0 (Anna) and 5 (Ugo) both count as
  // angemeldet, the two 1s as definitiv and Paolo's 3 as storniert: 2 + 2 + 0 + 1 = 5.
  EXPECT_THAT(
      (QStringList{form->laTeilnehmerCount->text(), form->laTeilnehmerAngemeldetCount->text(),
                   form->laTeilnehmerDefinitivCount->text(), form->laTeilnehmerWartetCount->text(),
                   form->laTeilnehmerStorniertCount->text()}),
      ElementsAre("5", "2", "2", "0", "1"));
  QTreeWidget* tree = form->dxTeilnehmer;
  // By number, as the event reads them.
  EXPECT_THAT(column(tree, 1), ElementsAre("1", "2", "3", "4", "7"));
  EXPECT_THAT(column(tree, 6),
              ElementsAre("definitv", "definitv", "storniert", "angemeldet", "angemeldet"));
  // The green is painted by the delegate and not stored in the tree items, so the test has to ask
  // the delegate which rows it marks.
  auto* delegate = dynamic_cast<qdl::MarkedRowDelegate*>(tree->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  EXPECT_EQ(delegate->Colour(), QColor(192, 220, 192));
  int green = 0;
  for (int row = 0; row < tree->topLevelItemCount(); ++row)
    green += delegate->IsMarked(tree->model()->index(row, 2)) ? 1 : 0;
  EXPECT_EQ(green, 2);
  // Mitglied and Mitgl. bezahlt: Luca is a member whose fee of 2026 is not paid.
  EXPECT_THAT(checks(tree, 3), ElementsAre("x", "-", "-", "-", "x"));
  EXPECT_THAT(checks(tree, 5), ElementsAre("-", "-", "-", "-", "x"));

  // 1, 2, 3, 4, 7 give 8, at the event's price; the next one 9.
  form->sbTeilnehmer_New->click();
  // The next number is the highest plus one, 7 + 1 = 8; the gap at 5 and 6 is not filled.
  EXPECT_EQ(form->edTeilnehmer_Nummer->GetIntValue(), 8);
  EXPECT_EQ(form->edTeilnehmer_Preis->GetFloatValue(), 45.5);
  // Gina already takes part as number 2. Entering her again is accepted and counts as a further
  // participant, so the total goes from 5 to 6 and, with status index 1, definitiv from 2 to 3.
  typeInto(*form, form->edTeilnehmer_Adresse_id, QStringLiteral("GINA"));
  form->cbTeilnehmer_Status->setCurrentIndex(1);
  form->btTeilnehmer_Save->click();
  EXPECT_EQ(form->laTeilnehmerCount->text(), QStringLiteral("6"));
  EXPECT_EQ(form->laTeilnehmerDefinitivCount->text(), QStringLiteral("3"));
  // The row numbered 8 is taken into account although the event itself has not been saved yet.
  form->sbTeilnehmer_New->click();
  EXPECT_EQ(form->edTeilnehmer_Nummer->GetIntValue(), 9);
  close(form);
}

TEST_F(SportsWindows, FillAddsOneFeeLinePerTrainerAndUnitOnce) {
  const QDate d1(2026, 3, 2), d2(2026, 3, 3), d3(2026, 3, 4);
  // Luca has an hourly rate of 20, Gina a rate of 150 in the last place, Paolo none. The units
  // cover three cases of time: 09:00 to 11:30 gives 2.5 hours, the second day has no times, and
  // the third ends before it begins.
  const int id = save({"Skiwoche",
                       QDate(2026, 3, 1),
                       QDate(2026, 3, 7),
                       {},
                       {{luca, 20}, {gina, 0, 0, 150}, {paolo}},
                       {{d1, "09:00", "11:30"}, {d2}, {d3, "12:00", "10:00"}},
                       // Paolo's expenses on the first day keep that day from a fee line.
                       {{paolo, d1, 0, 1, 12.5}}});
  TfmSportEdit* form = open(id);
  ASSERT_NE(form, nullptr);
  form->sbPositionAbrechnung_Fuellen->click();
  struct Expected {
    int adresse;
    QDate datum;
    int art;
    double menge;
    double preis;
    double betrag;
  };
  // Three trainers on three days make nine lines, eight of them new. Luca gets kind 3: 2.5 × 20 =
  // 50 on the first day, and quantity 1 on the days without a usable duration. Gina gets kind 1 at
  // 150 whatever the times are. Paolo, who has no rate, still gets a line of kind 0 with price 0.
  const std::vector<Expected> expected{
      {paolo, d1, 0, 1, 12.5, 12.5}, {luca, d1, 3, 2.5, 20, 50}, {gina, d1, 1, 1, 150, 150},
      {luca, d2, 3, 1, 20, 20},      {gina, d2, 1, 1, 150, 150}, {paolo, d2, 0, 1, 0, 0},
      {luca, d3, 3, 1, 20, 20},      {gina, d3, 1, 1, 150, 150}, {paolo, d3, 0, 1, 0, 0}};
  // Reads the record's rows anew at the call, so it shows the state after "Füllen" and before
  // anything is saved.
  auto lines = [&] {
    std::vector<Expected> got;
    for (const auto& row : record->Abrechnung->Rows())
      got.push_back({row->Value("ADRESSE_ID").toInt(), row->Value("DATUM").toDate(),
                     row->Value("SPESEN_ART").toInt(), row->Value("MENGE").toDouble(),
                     row->Value("PREIS").toDouble(), row->Value("BETRAG").toDouble()});
    return got;
  };
  // The sizes are compared first, which keeps b[i] in range. Exact comparison of the doubles works
  // here because values such as 2.5 and 12.5 have an exact binary form.
  auto same = [](const std::vector<Expected>& a, const std::vector<Expected>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].adresse != b[i].adresse || a[i].datum != b[i].datum || a[i].art != b[i].art ||
          a[i].menge != b[i].menge || a[i].preis != b[i].preis || a[i].betrag != b[i].betrag)
        return false;
    return true;
  };
  // By day: the line there was first, then the new ones in the order of the trainers.
  EXPECT_TRUE(same(lines(), expected));
  EXPECT_EQ(form->dxAbrechnung->topLevelItemCount(), 9);
  // Row 1 is Luca's line of the first day; its kind 3 is shown as "Stundenlohn".
  EXPECT_EQ(column(form->dxAbrechnung, 3)[1], QStringLiteral("Stundenlohn"));

  // A second press adds nothing.
  form->sbPositionAbrechnung_Fuellen->click();
  EXPECT_EQ(record->Abrechnung->GetRowCount(), 9);

  // The form must not be touched after this, as a successful save destroys it. On failure the
  // recorded messages say why.
  ASSERT_TRUE(saveWindow(form)) << dialogs->texts.join(u'\n').toStdString();
  // Checks that the lines reached the table: 12.5 + 50 + 150 on the first day, 20 + 150 + 0 on
  // each of the other two, 552.5 in all.
  EXPECT_EQ(
      db.value(
            QStringLiteral("select sum(BETRAG) from SPORT_ABRECHNUNG where SPORT_ID = %1").arg(id))
          .toDouble(),
      552.5);
}

TEST_F(SportsWindows, ChoosingAFeeKindTakesTheTrainersRateUnlessTheLineKeepsItsKind) {
  const QDate d1(2026, 3, 2);
  // The trainer's rates stand in the order hour, half day, and the one for kind 1. The line's
  // price of 99 matches none of them, so a price overwritten by a rate would show.
  const int id = save({"Skiwoche",
                       QDate(2026, 3, 1),
                       QDate(2026, 3, 7),
                       {},
                       {{luca, 20, 80, 150}},
                       {},
                       {{luca, d1, 2, 1, 99}}});
  TfmSportEdit* form = open(id);
  ASSERT_NE(form, nullptr);
  form->pcDetail->setCurrentWidget(form->tsAbrechnung);
  // Making the row current loads the line into the edit fields, which the price check that follows
  // confirms.
  form->dxAbrechnung->setCurrentItem(form->dxAbrechnung->topLevelItem(0));
  ASSERT_EQ(form->edAbrechnung_Preis->GetFloatValue(), 99);
  // The confirmed half-day line priced by hand keeps its price when its kind is chosen again;
  // another kind takes the trainer's rate.
  ASSERT_EQ(form->cbAbrechnung_Spesenart->currentIndex(), 2);
  // The handler is called directly because setting a combo box to the index it already has emits
  // no change signal.
  form->cbAbrechnung_SpesenartChange();
  EXPECT_EQ(form->edAbrechnung_Preis->GetFloatValue(), 99);
  form->cbAbrechnung_Spesenart->setCurrentIndex(1);
  EXPECT_EQ(form->edAbrechnung_Preis->GetFloatValue(), 150);

  // A new line of the trainer takes the half-day fee.
  form->btAbrechnung_Cancel->click();
  form->sbAbrechnung_New->click();
  // The trainer is entered before the kind, so that the change of kind has someone whose rate it
  // can take.
  typeInto(*form, form->edAbrechnung_Adresse_id, QStringLiteral("LUCA"));
  form->cbAbrechnung_Spesenart->setCurrentIndex(2);
  EXPECT_EQ(form->edAbrechnung_Preis->GetFloatValue(), 80);
  // "Abgerechnet" dates an undated line today.
  form->cbAbrechnung_IsAbgerechnet->click();
  // The date is the clock's 20 March, not the event's or a unit's.
  EXPECT_EQ(form->edAbrechnung_Abgerechnetam->GetDateValue(), kNow.date());
  close(form);
}

TEST_F(SportsWindows, AnEventNeedsItsNameAndBothDates) {
  const int id = save({"Skiwoche", QDate(2026, 3, 1), QDate(2026, 3, 7)});
  TfmSportEdit* form = open(id);
  ASSERT_NE(form, nullptr);
  // Leaves the end date empty in the window while the stored event still has one.
  typeInto(*form, form->edDatum_Bis, QString());
  const QPointer<TfmSportEdit> guard(form);
  form->sbSaveClick();
  ASSERT_TRUE(guard);
  // The message is filed under the key of the field at fault, so this also checks that it is
  // attached to the right control.
  EXPECT_EQ(form->ControlMessages[form->GetControlKey(form->edDatum_Bis)],
            QStringLiteral("Datum bis darf nicht leer sein."));
  // The refused save left the stored date as it was. No filter is needed, since this test's
  // database holds a single event.
  EXPECT_THAT(db.rows("select DATUM_BIS from SPORT"), ElementsAre("2026-03-07"));
  close(form);
}

// A new event's row shows its dates at once, not only after the next filter run.
TEST_F(SportsWindows, ANewEventShowsItsDatesInTheListAtOnce) {
  // The list and the edit window have to belong to the same record for the save to reach the list,
  // so this test uses its own record instead of open().
  auto list = qdl::createRecord<TSport>();
  list->ShowForm(0);
  auto* search = dynamic_cast<TfmSportSearch*>(list->fmSearchForm());
  ASSERT_NE(search, nullptr);
  list->ShowEditForm(TEditMode::emNew, false);
  auto* form = dynamic_cast<TfmSportEdit*>(list->fmEditForm());
  ASSERT_NE(form, nullptr);
  // A day in the business year, so that the list's default filter does not hide the new event.
  const QDate first(qdl::businessYear(), 5, 2);
  typeInto(*form, form->edvKey, QStringLiteral("Wanderung"));
  typeInto(*form, form->edDatum_Von, first.toString(QStringLiteral("dd.MM.yyyy")));
  typeInto(*form, form->edDatum_Bis, first.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
  ASSERT_TRUE(saveWindow(form)) << dialogs->texts.join(u'\n').toStdString();
  // Nothing here refreshes the list between saving and reading it. The dates were typed as
  // dd.MM.yyyy, but the list's values come back in ISO form.
  EXPECT_EQ(testsupport::listValues(*search, QStringLiteral("VKEY")),
            QStringList{QStringLiteral("Wanderung")});
  EXPECT_EQ(testsupport::listValues(*search, QStringLiteral("DATUM_VON")),
            QStringList{first.toString(Qt::ISODate)});
  EXPECT_EQ(testsupport::listValues(*search, QStringLiteral("DATUM_BIS")),
            QStringList{first.addDays(1).toString(Qt::ISODate)});
  // The window is closed and its deletion carried out while the local record still exists.
  search->close();
  sporttest::processDeletes();
}

TEST_F(SportsWindows, TheListOpensOnTheEventsOfTheBusinessYear) {
  // The two events lie on either side of the turn of the year. "Neu" starts on 1 January, so the
  // first day of the business year has to be included.
  save({"Alt", QDate(qdl::businessYear() - 1, 12, 1), QDate(qdl::businessYear() - 1, 12, 3)});
  save({"Neu", QDate(qdl::businessYear(), 1, 1), QDate(qdl::businessYear(), 1, 3)});
  auto list = qdl::createRecord<TSport>();
  list->ShowForm(0);
  auto* search = dynamic_cast<TfmSportSearch*>(list->fmSearchForm());
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->windowTitle(), QStringLiteral("Übersicht Sport"));
  QStringList ids;
  ASSERT_TRUE(search->GetAllIDs(ids));
  // No filter was entered, so the missing second ID is the work of the default one.
  EXPECT_EQ(ids.size(), 1);
  search->close();
  sporttest::processDeletes();
}

}  // namespace test_sport_windows

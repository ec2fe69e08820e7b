// The course helper and participant overviews on a real database: each filter run on Firebird,
// the rows as the office reads them (street without house number, times, roles), the mail
// merge over the last run's conditions and the SMS numbers of the listed people.

#include "addresses/AddressesService.h"
#include "courses/CoursesService.h"
#include "courses/fKurs_BetreuerUebersicht.h"
#include "courses/fKurs_TeilnehmerUebersicht.h"
#include "courses/fSport_BetreuerUebersicht.h"
#include "courses/fSport_TeilnehmerUebersicht.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "tests/courses/CourseOverviewsDatabase.h"
#include "tests/support/FileReading.h"
#include "tests/support/FormComponents.h"
#include "tests/support/FormTestSupport.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_course_overviews {

using coursestest::OverviewsDatabase;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Each test stores a few addresses, courses or sport events, opens an overview window, sets its
// filter fields and runs the query through sbStartFilterClick. The result is then read from the
// memory store behind the window's grid: column gives the stored values as text, shown gives them
// through the column's display format. The fixture holds the database and a recorder that stands
// in for the message dialogs, so a failing statement appears as a recorded text. Filter cases each
// open a new window, because filter fields keep their contents between runs. The mail merge tests
// run the window's own clause against the database and compare row counts.
QStringList column(const qdl::OverviewWindow& form, const char* field) {
  const grid::RowStore& store = form.dxDBGrid->MemoryModel()->Store();
  const int index = store.FieldIndex(QString::fromLatin1(field));
  QStringList values;
  for (int row = 0; row < store.RowCount(); ++row) values << store.Value(row, index).toString();
  return values;
}

// The cells as the grid shows them.
QStringList shown(const qdl::OverviewWindow& form, const char* field) {
  // The raw value is the same one column reads, but it goes through the DisplayFormat of the grid
  // column for that field, so 90 minutes read "01:30". The column state is used directly, so the
  // field must have a column in the grid and not just a place in the store.
  const grid::RowStore& store = form.dxDBGrid->MemoryModel()->Store();
  const int index = store.FieldIndex(QString::fromLatin1(field));
  const grid::Column* shownIn = form.dxDBGrid->State().ColumnByField(QString::fromLatin1(field));
  QStringList values;
  for (int row = 0; row < store.RowCount(); ++row)
    values << grid::formatValue(store.Value(row, index), shownIn->DisplayFormat);
  return values;
}

// The windows depend on global state: the message service, the registered areas and BaseConfig.
// SetUp puts these in place before a test body creates its first window, and windows held by local
// pointers are gone before TearDown takes the service and the year back.
class CourseOverviews : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::formsApplication("test_courses");
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerAddressesArea();
    qdl::registerCoursesArea();
    // A new course participant window takes its start date from this year: with 2025 edDatum_von
    // opens at 1 January 2025. The expected rows of the filter cases that leave this field alone
    // depend on it. BaseConfig is global, so TearDown sets the year back to 0.
    BaseConfig.CurrentYear = 2025;
  }
  void TearDown() override {
    BaseConfig.CurrentYear = 0;
    testsupport::processDeletes();
    qdl::setMessageDialogService(nullptr);
  }
  // Joins the recorded texts into the failure output, so that a database error behind a wrong list
  // can be read in the test log.
  void expectNoMessages() const {
    EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  }

  // GoogleTest builds a new fixture object for each test, so the recorder starts empty and a count
  // of its texts covers one test alone.
  OverviewsDatabase db;
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
};

TEST_F(CourseOverviews, FiltersRunOnFirebird) {
  // The short names differ in case on purpose: "ANNA" and "anton" must both be found by "aN",
  // while "LUCA" must not. Anton has a street but no house number. In SQL a text joined with NULL
  // becomes NULL, so his street would be lost if the number were simply appended.
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna", "Via Roma", "3"});
  const int anton = db.addAddress({"anton", "Bianchi", "Anton", "Via Lunga", nullptr});
  const int luca = db.addAddress({"LUCA", "Verdi", "Luca"});
  const int yoga = db.addCourseType("YOGA");
  const int malen = db.addCourseType("MALEN");
  // The last two values are minutes since midnight: 0 and 90 stand for 00:00 to 01:30, 600 and 690
  // for 10:00 to 11:30. The second course has no end date, which gives the empty cell under Ende,
  // and it starts on the last day of March for the check of the upper date limit.
  const int first = db.addCourse({101, yoga, "Meran", QDate(2025, 3, 1), QDate(2025, 3, 30), 0, 90});
  const int second = db.addCourse({102, malen, "Bozen", QDate(2025, 3, 31), {}, 600, 690});
  const int old = db.addCourse({90, yoga, "Meran", QDate(2024, 5, 1)});
  // A course without a type is no course of the overviews.
  const int untyped = db.addCourse({103, 0, "Meran", QDate(2025, 4, 1)});
  // Luca takes part in all four courses, so his rows show which courses a filter lets through.
  // Course 90 starts in 2024 and appears only once the start date is cleared; the untyped course
  // 103 appears in no case.
  for (int course : {first, second, old, untyped}) db.addParticipant(course, luca);
  db.addParticipant(first, anna);
  db.addParticipant(second, anton);

  auto opened = std::make_unique<TfmKurs_TeilnehmerUebersicht>();
  EXPECT_EQ(opened->edDatum_von->GetDateValue(), QDate(2025, 1, 1));
  // Opening the window runs no query; the list stays empty until the filter is started.
  EXPECT_EQ(opened->dxDBGrid->MemoryModel()->Store().RowCount(), 0);

  struct Filter {
    const char* name;
    std::function<void(TfmKurs_TeilnehmerUebersicht&)> set;
    QStringList rows;  // Kurs|Adresse
  };
  // The expected rows stand in the order of QString's sort, which compares character codes:
  // "102|LUCA" comes before "102|anton" because capitals precede small letters, and "90" comes
  // after "102" because it is compared as text.
  const Filter filters[] = {
      {"Geschäftsjahr", [](auto&) {}, {"101|ANNA", "101|LUCA", "102|LUCA", "102|anton"}},
      {"alle", [](auto& f) { f.edDatum_von->clear(); },
       {"101|ANNA", "101|LUCA", "102|LUCA", "102|anton", "90|LUCA"}},
      {"Kurs", [](auto& f) { f.edVKey->setText("102"); }, {"102|LUCA", "102|anton"}},
      {"Kürzel in jeder Schreibung", [](auto& f) { f.edAdresse->setText("aN"); },
       {"101|ANNA", "102|anton"}},
      {"Seminarort", [](auto& f) { f.edSeminarort->setText("mer"); }, {"101|ANNA", "101|LUCA"}},
      {"Kursart", [](auto& f) { f.edKursart_Id->setText("mal"); }, {"102|LUCA", "102|anton"}},
      // Both limits take the first day itself.
      {"Beginn am letzten Tag",
       [](auto& f) {
         // From 2 to 31 March leaves out course 101, which starts on the 1st, and keeps 102, which
         // starts on the upper limit. The next case keeps the preset 1 January as lower limit and
         // ends on 1 March, so only 101 remains.
         f.edDatum_von->SetDateValue(QDate(2025, 3, 2));
         f.edDatum_bis->SetDateValue(QDate(2025, 3, 31));
       },
       {"102|LUCA", "102|anton"}},
      {"Beginn am ersten Tag", [](auto& f) { f.edDatum_bis->SetDateValue(QDate(2025, 3, 1)); },
       {"101|ANNA", "101|LUCA"}},
  };
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.name);
    // A window of its own for each case brings back the preset start date and empty fields;
    // otherwise the text of one case would narrow the next.
    auto form = std::make_unique<TfmKurs_TeilnehmerUebersicht>();
    filter.set(*form);
    form->sbStartFilterClick();
    QStringList rows;
    const QStringList courses = column(*form, "Kurs");
    const QStringList addresses = column(*form, "Adresse");
    for (qsizetype i = 0; i < courses.size(); ++i) rows << courses[i] + u'|' + addresses[i];
    rows.sort();
    EXPECT_EQ(rows, filter.rows);
  }

  // The rows as they read: a street without house number stays, a start at 00:00 shows none.
  opened->edAdresse->setText("AN");
  // This window has kept its preset start date, so "AN" finds Anna in course 101 and Anton in
  // course 102, one row each. The checks below compare without regard to row order.
  opened->sbStartFilterClick();
  EXPECT_THAT(column(*opened, "Strasse"), UnorderedElementsAre("Via Roma 3", "Via Lunga"));
  EXPECT_THAT(shown(*opened, "Uhrzeit_von"), UnorderedElementsAre("", "10:00"));
  EXPECT_THAT(shown(*opened, "Uhrzeit_bis"), UnorderedElementsAre("01:30", "11:30"));
  EXPECT_THAT(shown(*opened, "Beginn"), UnorderedElementsAre("01.03.2025", "31.03.2025"));
  EXPECT_THAT(shown(*opened, "Ende"), UnorderedElementsAre("30.03.2025", ""));
  // Held as dates and minutes: an export writes dates and times, and they sort as such.
  EXPECT_THAT(column(*opened, "Beginn"), UnorderedElementsAre("2025-03-01", "2025-03-31"));
  EXPECT_THAT(column(*opened, "Uhrzeit_bis"), UnorderedElementsAre("90", "690"));
  QTemporaryDir folder;
  const QString xlsx = folder.filePath(QStringLiteral("Teilnehmer.xlsx"));
  QString error;
  // Stops the test if the export fails, since the checks below read the written file.
  ASSERT_TRUE(grid::exportViewTo(*opened->dxDBGrid, xlsx, &error)) << error.toStdString();
  const QString sheet = testsupport::ReadZipMember(xlsx, "xl/worksheets/sheet1.xml");
  const QString styles = testsupport::ReadZipMember(xlsx, "xl/styles.xml");
  // A spreadsheet stores a date as a count of days and a time as a fraction of a day. 1 January
  // 2025 is day 45658, and 59 days later 1 March is 45717; 90 of 1440 minutes are 0.0625.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<v>45717</v>"))) << sheet.toStdString();   // 1.3.2025
  EXPECT_TRUE(sheet.contains(QStringLiteral("<v>0.0625</v>"))) << sheet.toStdString();  // 01:30
  // The dots in the date format may be written with or without a backslash, and both forms are
  // accepted. In the time format the brackets around hh let the hours count past 24 instead of
  // starting again at 0.
  EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"dd\\.mm\\.yyyy\"")) ||
              styles.contains(QStringLiteral("formatCode=\"dd.mm.yyyy\"")))
      << styles.toStdString();
  EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"[hh]:mm\""))) << styles.toStdString();
  const QString strings = testsupport::ReadZipMember(xlsx, "xl/sharedStrings.xml");
  // Text cells usually refer to the shared strings, so a formatted date or time found there would
  // mean that it was exported as text and no longer sorts or calculates as a number.
  for (const char* text : {"01:30", "10:00", "01.03.2025"})
    EXPECT_FALSE(strings.contains(QString::fromLatin1(text))) << text << " stands as text";
  expectNoMessages();
}

TEST_F(CourseOverviews, HelpersShowTheirRoleAndFee) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int yoga = db.addCourseType("YOGA");
  const int course = db.addCourse({101, yoga, "Meran", QDate(2025, 3, 1)});
  // The same address helps three times in one course: with an existing role, with a key that no
  // role has, and with no role. All three rows must stay in the list, so a missing role may empty
  // the cell but not drop the row.
  db.addHelper(course, anna, db.addRole("LEITUNG"), 25);
  // A role that is gone leaves the cell empty.
  db.addHelper(course, anna, 999999, 20);
  db.addHelper(course, anna, 0, 0);
  auto form = std::make_unique<TfmKurs_BetreuerUebersicht>();
  form->sbStartFilterClick();
  EXPECT_THAT(column(*form, "Funktion"), UnorderedElementsAre("LEITUNG", "", ""));
  EXPECT_THAT(column(*form, "Preis_pro_einheit"), UnorderedElementsAre("25", "20", "0"));
  expectNoMessages();
}

TEST_F(CourseOverviews, TheMailMergeTakesTheLastRunsConditions) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int yoga = db.addCourseType("YOGA");
  db.addParticipant(db.addCourse({101, yoga, "Meran", QDate(2025, 3, 1)}), anna);
  db.addParticipant(db.addCourse({102, yoga, "Bozen", QDate(2025, 4, 1)}), anna);
  // The joins bring in the tables under the names that the window's conditions use. The text ends
  // with a space because MailMergeWhere is appended directly.
  const QString merged =
      "select count(*) from Kurs inner join Kursart on Kursart.Id = Kurs.Kursart_id "
      "inner join Kurs_teilnehmer on Kurs_teilnehmer.Kurs_id = Kurs.id "
      "inner join Adresse on Adresse.id = Kurs_teilnehmer.Adresse_id ";
  auto form = std::make_unique<TfmKurs_TeilnehmerUebersicht>();
  // The entry says that it takes every row, marked or not.
  EXPECT_EQ(form->AcSeriendokument->text().remove(u'&'),
            QStringLiteral("Seriendokument (alle Zeilen)"));
  // Before any run every course.
  EXPECT_EQ(db.value(merged + form->MailMergeWhere()).toInt(), 2);
  form->edSeminarort->setText("Bozen");
  form->sbStartFilterClick();
  EXPECT_EQ(db.value(merged + form->MailMergeWhere()).toInt(), 1);
  // A filter changed but not run does not change the merge.
  form->edSeminarort->setText("Meran");
  EXPECT_EQ(db.value(merged + form->MailMergeWhere()).toInt(), 1);
  // A run without any condition merges every course again.
  form->edSeminarort->clear();
  // The preset start date is a condition too, so both fields must be cleared before the run has
  // none. The statement must then still be valid with what MailMergeWhere returns.
  form->edDatum_von->clear();
  form->sbStartFilterClick();
  EXPECT_EQ(db.value(merged + form->MailMergeWhere()).toInt(), 2);
}

TEST_F(CourseOverviews, SmsTakesEachMobileNumberOnce) {
  // Only Anna has a mobile number. Both people are in both courses, which makes four rows but one
  // number to send to: Anna's second row must not repeat it, and Luca's rows must add no empty
  // entry.
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna", nullptr, nullptr, "3331234567"});
  const int luca = db.addAddress({"LUCA", "Verdi", "Luca"});
  const int yoga = db.addCourseType("YOGA");
  for (int vkey : {101, 102}) {
    const int course = db.addCourse({vkey, yoga, "Meran", QDate(2025, 3, 1)});
    db.addParticipant(course, anna);
    db.addParticipant(course, luca);
  }
  QStringList numbers;
  const auto previous = qdl::AddressOverview::RunSmsWindow;
  // The hook receives the prepared window in place of its normal run, so the test can read the
  // numbers without anyone operating a dialog.
  qdl::AddressOverview::RunSmsWindow = [&](TfmSendSMS& window) { numbers = window.Numbers(); };
  auto form = std::make_unique<TfmKurs_TeilnehmerUebersicht>();
  form->sbStartFilterClick();
  ASSERT_EQ(form->dxDBGrid->MemoryModel()->Store().RowCount(), 4);
  form->findChild<QAction*>("acSMSsenden")->trigger();
  qdl::AddressOverview::RunSmsWindow = previous;
  ASSERT_EQ(numbers.size(), 1);
  EXPECT_THAT(numbers.front().toStdString(), testing::HasSubstr("3331234567"));
}

TEST_F(CourseOverviews, AFailingStatementShowsItsErrorAndAnEmptyList) {
  // The column is dropped before the window runs its query, so the statement itself fails. The
  // window must report this once, with the database's text naming the column, and leave the list
  // empty instead of raising.
  db.execute("alter table KURS_BETREUER drop PREIS_PRO_EINHEIT");
  auto form = std::make_unique<TfmKurs_BetreuerUebersicht>();
  form->sbStartFilterClick();
  EXPECT_EQ(form->dxDBGrid->MemoryModel()->Store().RowCount(), 0);
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_THAT(messages->texts.front().toStdString(), testing::HasSubstr("PREIS_PRO_EINHEIT"));
}

TEST_F(CourseOverviews, SportFiltersRunOnFirebird) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna", "Via Roma", nullptr});
  const int luca = db.addAddress({"LUCA", "Verdi", "Luca", "Via Lunga", "7"});
  // Ski starts on 30 June and lasts until 5 July, Lauf starts on 1 July. The case from 1 July
  // therefore returns Lauf alone, although Ski is still running that day.
  const int ski = db.addSport("Ski", QDate(2025, 6, 30), QDate(2025, 7, 5));
  const int run = db.addSport("Lauf", QDate(2025, 7, 1));
  db.addAthlete(ski, anna, 5);
  db.addAthlete(ski, luca, 1);
  db.addAthlete(run, anna, 0);
  struct Filter {
    const char* name;
    std::function<void(TfmSport_TeilnehmerUebersicht&)> set;
    QStringList rows;  // Sport|Adresse|Status
  };
  const Filter filters[] = {
      {"alle", [](auto&) {},
       {"Lauf|ANNA|angemeldet", "Ski|ANNA|angemeldet", "Ski|LUCA|definitv"}},
      {"Sport", [](auto& f) { f.edVKey->setText("sk"); },
       {"Ski|ANNA|angemeldet", "Ski|LUCA|definitv"}},
      {"Adresse", [](auto& f) { f.edAdresse->setText("lu"); }, {"Ski|LUCA|definitv"}},
      // Status 5 reads "angemeldet", but the filter selects the stored 0.
      {"angemeldet", [](auto& f) { f.cbStatus->setCurrentIndex(1); }, {"Lauf|ANNA|angemeldet"}},
      {"definitv", [](auto& f) { f.cbStatus->setCurrentIndex(2); }, {"Ski|LUCA|definitv"}},
      // Both limits compare the event's first day.
      {"bis 30. Juni", [](auto& f) { f.edDatum_bis->SetDateValue(QDate(2025, 6, 30)); },
       {"Ski|ANNA|angemeldet", "Ski|LUCA|definitv"}},
      {"ab 1. Juli", [](auto& f) { f.edDatum_von->SetDateValue(QDate(2025, 7, 1)); },
       {"Lauf|ANNA|angemeldet"}},
  };
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.name);
    auto form = std::make_unique<TfmSport_TeilnehmerUebersicht>();
    {
      // Setting the status would otherwise emit the combo box's change signals. They stay blocked
      // until the end of this scope, so the run under test is the one started explicitly below.
      const QSignalBlocker quiet(form->cbStatus);
      filter.set(*form);
    }
    form->sbStartFilterClick();
    QStringList rows;
    const QStringList sports = column(*form, "Sport");
    const QStringList addresses = column(*form, "Adresse");
    const QStringList states = column(*form, "Status");
    for (qsizetype i = 0; i < sports.size(); ++i)
      rows << sports[i] + u'|' + addresses[i] + u'|' + states[i];
    rows.sort();
    EXPECT_EQ(rows, filter.rows);
  }
  auto form = std::make_unique<TfmSport_TeilnehmerUebersicht>();
  // The address filter matches the beginning of the short name: "a" finds Anna's two entries but
  // not LUCA, which only ends in that letter. Her missing house number leaves the street standing
  // alone.
  form->edAdresse->setText("a");
  form->sbStartFilterClick();
  EXPECT_THAT(column(*form, "Strasse"), UnorderedElementsAre("Via Roma", "Via Roma"));
  expectNoMessages();
}

TEST_F(CourseOverviews, TrainersAreCountedWithinTheFilteredEvents) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int luca = db.addAddress({"LUCA", "Verdi", "Luca"});
  // Anna: twice in Ski, once in Lauf; Luca: once in Ski, once in Lauf.
  const int ski = db.addSport("Ski", QDate(2025, 2, 1));
  const int run = db.addSport("Lauf", QDate(2025, 5, 1));
  for (int address : {anna, anna, luca}) db.addTrainer(ski, address);
  for (int address : {anna, luca}) db.addTrainer(run, address);
  struct Case {
    const char* sport;
    int entry;
    QStringList addresses;
  };
  // Entry 0 sets no limit, entry 1 keeps people with exactly one row, entry 2 those with two or
  // more, and entry 3 keeps Anna with her three. The count covers only the events left by the
  // other filters: Luca has two rows overall and fails entry 1, but within Ski he has one and
  // passes.
  const Case cases[] = {
      {"", 0, {"ANNA", "ANNA", "ANNA", "LUCA", "LUCA"}},
      {"", 1, {}},
      {"", 2, {"ANNA", "ANNA", "ANNA", "LUCA", "LUCA"}},
      {"", 3, {"ANNA", "ANNA", "ANNA"}},
      {"Ski", 1, {"LUCA"}},
      {"Ski", 2, {"ANNA", "ANNA"}},
      {"Lauf", 1, {"ANNA", "LUCA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sport) + " " + std::to_string(c.entry));
    auto form = std::make_unique<TfmSport_BetreuerUebersicht>();
    form->edVKey->setText(QString::fromLatin1(c.sport));
    {
      const QSignalBlocker quiet(form->cbJahr);
      form->cbJahr->setCurrentIndex(c.entry);
    }
    form->sbStartFilterClick();
    QStringList addresses = column(*form, "Adresse");
    addresses.sort();
    EXPECT_EQ(addresses, c.addresses);
  }
  expectNoMessages();
}

TEST_F(CourseOverviews, SportMailMergesNameTheRowsByTheirKeys) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int ski = db.addSport("Ski", QDate(2025, 2, 1));
  // Many Firebird servers accept at most 1500 values in one IN list. With 2000 keys a clause built
  // as a single list would fail there, and the count below also shows that no key is lost.
  db.addAthletes(ski, anna, 2000);
  auto form = std::make_unique<TfmSport_TeilnehmerUebersicht>();
  form->sbStartFilterClick();
  const QStringList ids = form->AllRowIDs();
  ASSERT_EQ(ids.size(), 2000);
  EXPECT_EQ(db.value("select count(*) from Sport_teilnehmer " + form->MailMergeClause(ids)).toInt(),
            2000);
  // Marked rows only; none marked names the key -1.
  form->dxDBGrid->ClearSelection();
  // With nothing marked the clause must still be a condition. An empty one would merge every row
  // instead of none.
  EXPECT_EQ(form->MailMergeClause(form->SelectedRowIDs()),
            BuildWhereClause("Sport_teilnehmer.Id = -1"));
  // No trainer was added, so the list of keys is empty here. The clause made from it must still be
  // valid SQL and select nothing.
  auto empty = std::make_unique<TfmSport_BetreuerUebersicht>();
  empty->sbStartFilterClick();
  EXPECT_EQ(db.value("select count(*) from Sport_betreuer " +
                     empty->MailMergeClause(empty->AllRowIDs()))
                .toInt(),
            0);
}

TEST_F(CourseOverviews, WindowsHaveTheirComponentsAndMenus) {
  struct Window {
    qdl::OverviewWindow* form;
    QStringList actions;
  };
  const QStringList shared{"acGridLayout", "acPrint", "acExport", "AcFilter_Abspeichern",
                           "AcFilter_auswaehlen"};
  const Window windows[] = {
      {new TfmKurs_BetreuerUebersicht, shared + QStringList{"AcOeffnen", "AcSeriendokument",
                                                            "acSendSMS"}},
      {new TfmKurs_TeilnehmerUebersicht, shared + QStringList{"AcOeffnen", "AcSeriendokument",
                                                              "acSMSsenden"}},
      {new TfmSport_TeilnehmerUebersicht,
       shared + QStringList{"AcSeriendokument", "AcSeriendruckSelected", "AcOeffnen",
                            "acSMSsenden"}},
      {new TfmSport_BetreuerUebersicht,
       shared + QStringList{"AcSeriendokument", "AcSeriendruckSelected", "AcOeffnen",
                            "acSMSsenden"}},
  };
  for (const Window& window : windows) {
    // Takes over the window created in the table above, so each one is deleted at the end of its
    // pass.
    const std::unique_ptr<qdl::OverviewWindow> owned(window.form);
    SCOPED_TRACE(window.form->objectName().toStdString());
    for (const char* name : {"paFilters", "edVKey", "edAdresse", "edDatum_von", "edDatum_bis",
                             "sbStartFilter", "dxDBGrid", "sbAbort"})
      EXPECT_NE(window.form->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    QStringList actions;
    for (const QAction* action : window.form->mAktionen->actions())
      if (!action->isSeparator()) actions << action->objectName();
    // Comparing the lists checks the order of the menu as well as its contents, with separators
    // left out. The names must match exactly: the course helper window calls its SMS action
    // acSendSMS, the other three acSMSsenden.
    EXPECT_EQ(actions, window.actions);
  }
}

}  // namespace test_course_overviews

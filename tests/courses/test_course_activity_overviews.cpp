// The services overview and the address activity overview on a real database with the care,
// course and address tables: what each lists for a period or a person, and what it leaves out.

#include "addresses/AddressesService.h"
#include "base/uProgress.h"
#include "care/CareService.h"
#include "courses/CoursesService.h"
#include "courses/fAdresseTaetigkeitUebersicht.h"
#include "courses/fDiensteUebersicht.h"
#include "courses/fStatistik.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridColumnFit.h"
#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "tests/courses/CourseOverviewsDatabase.h"
#include "tests/support/FileReading.h"
#include "tests/support/FormComponents.h"
#include "tests/support/FormTestSupport.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingProgress.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_course_activity_overviews {

using coursestest::OverviewsDatabase;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// The rows of a store, their fields joined by "|", sorted.
QStringList rowsOf(const grid::RowStore& store, const QStringList& fields) {
  // Values are taken by field name, so a caller picks its own column order. An empty field stays
  // as an empty part, as in "Bianchi|Bert||", and a date reads as "2025-01-02". Duplicate rows are
  // kept. The sort is textual and throws away the store's order, so a test about order has to read
  // the model itself.
  QStringList rows;
  for (int row = 0; row < store.RowCount(); ++row) {
    QStringList values;
    for (const QString& field : fields)
      values << store.Value(row, store.FieldIndex(field)).toString();
    rows << values.join(u'|');
  }
  rows.sort();
  return rows;
}

// Shared fixture of the three suites, which are aliases of it: gtest names a suite after the
// alias, yet SetUp, TearDown and the members are the same. gtest builds a new object for each
// test, so the database and the recorded messages are not carried over from one test to the next.
class CourseOverviewsReports : public testing::Test {
 protected:
  // Runs before each test, so the registrations are repeated within one process and have to
  // tolerate that. They must come before a test asks FormRegistry for a form by its class name.
  void SetUp() override {
    testsupport::formsApplication("test_courses");
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerAddressesArea();
    qdl::registerCareParts();
    qdl::registerCoursesArea();
    // Global state shared with the rest of the test program, which is why TearDown puts it back to
    // 0.
    BaseConfig.CurrentYear = 2025;
  }
  void TearDown() override {
    BaseConfig.CurrentYear = 0;
    // Runs while the recording service is still installed and the database member still exists,
    // because gtest destroys the fixture only after TearDown. The service is taken out last, so it
    // does not stay registered for the next test.
    testsupport::processDeletes();
    qdl::setMessageDialogService(nullptr);
  }
  void expectNoMessages() const {
    // Called as the last step of a test. On failure it prints the recorded texts, which usually
    // name the cause. A failed ASSERT returns from the test earlier and skips this check.
    EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  }

  // Declared before the messages, so it is destroyed after them.
  OverviewsDatabase db;
  // The same object is handed to the dialog service in SetUp; the fixture keeps its own reference
  // so that it can read the texts afterwards.
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
};

using CourseOverviewsServices = CourseOverviewsReports;
using CourseOverviewsActivities = CourseOverviewsReports;
using CourseOverviewsStatistics = CourseOverviewsReports;

// Fills one or more records of each kind, inside and outside 2025, and runs the same form twice:
// first for the year 2025, then without dates. The second result has to be the first one plus the
// records of 2024.
TEST_F(CourseOverviewsServices, ListTheKindsOfAPeriod) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int luca = db.addAddress({"LUCA", "Verdi", "Luca"});
  db.addEscort("Meran", anna, luca, QDate(2025, 2, 1));
  // Ended on 01.02.2024, so the 2025 run leaves it out. The Meran line above has no end and is
  // listed without a "Bis:" part.
  db.addEscort("Bozen", anna, luca, QDate(2024, 1, 10), QDate(2024, 2, 1));
  const int sea = db.addTurn("Meer", QDate(2025, 6, 1), QDate(2025, 6, 8));
  db.addTurnParticipant(sea, anna);
  db.addTurnParticipant(sea, luca);
  // Listed in neither run, although its day lies in 2025: a turn needs at least one participant to
  // make a row.
  db.addTurn("Leer", QDate(2025, 7, 1));  // without participants
  db.addCareCase(anna, "Gehbehindert", "Einkauf");
  // Support text made only of blanks counts as none: the expected description ends after
  // "Sehbehindert", without "; Unterstützung:".
  db.addCareCase(luca, "Sehbehindert", "  ");
  const int yoga = db.addCourseType("YOGA");
  // Two courses of the same type, place and days make one row.
  for (int vkey : {101, 102}) {
    // Both courses have the same two participants, so the joined row must show 2 x 2 = 4. ANZAHL
    // therefore counts participations, not different persons.
    const int course = db.addCourse({vkey, yoga, "Meran", QDate(2025, 3, 1), QDate(2025, 3, 30)});
    db.addParticipant(course, anna);
    db.addParticipant(course, luca);
  }
  db.addParticipant(db.addCourse({90, yoga, "Bozen", QDate(2024, 3, 1)}), anna);

  auto form = std::make_unique<TfmDiensteUebersicht>();
  // The form opens with a whole calendar year. The year is taken from the form's own first date,
  // so the check holds whichever year the form chooses. The grid stays empty until the filter is
  // run.
  EXPECT_EQ(form->edDatum_von->GetDateValue().month(), 1);
  EXPECT_EQ(form->edDatum_bis->GetDateValue(), QDate(form->edDatum_von->GetDateValue().year(), 12, 31));
  EXPECT_EQ(form->dxDBGrid->MemoryModel()->Store().RowCount(), 0);
  form->edDatum_von->SetDateValue(QDate(2025, 1, 1));
  form->edDatum_bis->SetDateValue(QDate(2025, 12, 31));
  form->sbStartFilterClick();
  const QStringList fields{"ART", "BESCHREIBUNG", "ANZAHL"};
  EXPECT_THAT(
      rowsOf(form->dxDBGrid->MemoryModel()->Store(), fields),
      ElementsAre("Begleitdienst|Linie Meran Von: 01.02.2025|1",
                  "Ferienaufenthalt|Ferienaufenthalt: Meer; Von: 01.06.2025; Bis: 08.06.2025|2",
                  "Kurs Teilnehmer|Kurs: YOGA; Seminarort: Meran; Von: 01.03.2025; Bis: "
                  "30.03.2025|4",
                  "MOBI|Beeinträchtigung: Gehbehindert; Unterstützung: Einkauf|1",
                  "MOBI|Beeinträchtigung: Sehbehindert|1"));
  // The rows are numbered through across the kinds. Sorting as text is harmless here because the
  // numbers have one digit.
  EXPECT_THAT(rowsOf(form->dxDBGrid->MemoryModel()->Store(), {"ID"}),
              ElementsAre("1", "2", "3", "4", "5"));

  // Without dates everything, the care cases as before.
  form->edDatum_von->clear();
  form->edDatum_bis->clear();
  form->sbStartFilterClick();
  const QStringList all = rowsOf(form->dxDBGrid->MemoryModel()->Store(), fields);
  // The five rows of 2025 plus the Bozen escort and the Bozen course of 2024 make 7; the empty
  // turn is still missing.
  EXPECT_EQ(all.size(), 7);
  EXPECT_TRUE(all.contains("Begleitdienst|Linie Bozen Von: 10.01.2024 Bis: 01.02.2024|1"));
  EXPECT_TRUE(all.contains("Kurs Teilnehmer|Kurs: YOGA; Seminarort: Bozen; Von: 01.03.2024|1"));
  expectNoMessages();
}

// Courses of the same first day follow each other in the order of their numbers, newest day
// first, whatever their places' names.
TEST_F(CourseOverviewsServices, CoursesOfADayComeInCourseOrder) {
  // The place names are chosen so that a sort by name would show: as text "Halle 10" comes before
  // "Halle 2", while the course numbers go 1, 2, 3 up to 40.
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int yoga = db.addCourseType("YOGA");
  QStringList expected;
  for (int vkey = 1; vkey <= 40; ++vkey) {
    // Owns the bytes that constData() points to, so it has to live until addCourse has returned.
    const QByteArray place = QStringLiteral("Halle %1").arg(vkey).toUtf8();
    db.addParticipant(db.addCourse({vkey, yoga, place.constData(), QDate(2025, 1, 5)}), anna);
    expected << QStringLiteral("Kurs: YOGA; Seminarort: Halle %1; Von: 05.01.2025").arg(vkey);
  }
  // Has the highest number but the latest day, so it must come first. Sorting by number alone
  // would put it last.
  db.addParticipant(db.addCourse({41, yoga, "Aula", QDate(2025, 2, 1)}), anna);
  expected.prepend(QStringLiteral("Kurs: YOGA; Seminarort: Aula; Von: 01.02.2025"));

  auto form = std::make_unique<TfmDiensteUebersicht>();
  form->edDatum_von->SetDateValue(QDate(2025, 1, 1));
  form->edDatum_bis->SetDateValue(QDate(2025, 12, 31));
  form->sbStartFilterClick();
  // Read from the model in display order instead of through rowsOf, whose sorting would hide a
  // wrong order.
  const grid::MemoryModel& model = *form->dxDBGrid->MemoryModel();
  const QModelIndex courses = model.index(0, 0);  // the only group
  QStringList shown;
  const int description = 2;  // ID, ART, BESCHREIBUNG, ANZAHL
  for (int row = 0; row < model.rowCount(courses); ++row) {
    const QString text = model.index(row, description, courses).data().toString();
    if (!text.isEmpty()) shown << text;  // the group footer has none
  }
  EXPECT_EQ(shown, expected);
  expectNoMessages();
}

// After "Filter anwenden" the shown overview has one line per kind with its total in sight at
// once, also where the rows of the last run had been expanded and scrolled: no click into the
// grid needed. The description is whole while the window has room for it.
TEST_F(CourseOverviewsServices, ShowsOneLinePerKindAtOnceAndTheDescriptionWhole) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int luca = db.addAddress({"LUCA", "Verdi", "Luca"});
  // 28 different lines on 28 days give one group with 28 rows, so that expanding it leaves a long
  // list to scroll before the second run.
  for (int day = 1; day <= 28; ++day)
    db.addEscort(QStringLiteral("Linie %1 über Lana, Tscherms und Marling").arg(day), anna, luca,
                 QDate(2025, 2, day));
  // The long name makes this the description that the column width is measured against further
  // down.
  const int sea = db.addTurn(QStringLiteral("Meer und Berge im Sommer für Familien mit Kindern"),
                             QDate(2025, 6, 1), QDate(2025, 6, 8));
  db.addTurnParticipant(sea, anna);
  db.addCareCase(anna, "Gehbehindert", "Einkauf");

  auto form = std::make_unique<TfmDiensteUebersicht>();
  // Wide enough for the longest description beside the other columns; the ASSERT_LT near the end
  // of the loop checks that this still holds.
  form->resize(1300, 600);
  form->show();
  form->edDatum_von->SetDateValue(QDate(2025, 1, 1));
  form->edDatum_bis->SetDateValue(QDate(2025, 12, 31));
  grid::View& view = *form->dxDBGrid;
  // Handling one event can post further ones, for example for layout or painting, so the queue is
  // worked through three times.
  const auto settle = [] {
    for (int turn = 0; turn < 3; ++turn) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  };
  // The second pass reuses the same form with the rows of the first run, now expanded and scrolled
  // to the end. The filter must bring it back to collapsed groups in view.
  for (const bool expandedBefore : {false, true}) {
    SCOPED_TRACE(expandedBefore ? "after expanded rows" : "first run");
    if (expandedBefore) {
      view.ExpandAll();
      // The scroll bar's maximum reflects the expanded rows only after the tree has been laid out
      // again, so this has to come before it is read.
      settle();
      view.ActiveView()->verticalScrollBar()->setValue(
          view.ActiveView()->verticalScrollBar()->maximum());
      settle();
    }
    // Goes through the button, as a user would, instead of calling the handler directly as the
    // other tests do.
    form->sbStartFilter->click();
    settle();
    auto* tree = qobject_cast<QTreeView*>(view.ActiveView());
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(tree->isVisible());
    const QAbstractItemModel& model = *tree->model();
    ASSERT_EQ(model.rowCount(), 3);  // Begleitdienst, Ferienaufenthalt, MOBI
    // The group rows span the row from the first column shown.
    QHeaderView& header = *tree->header();
    // Counts visual positions, since columns can be moved; logicalIndex turns them into the
    // section number that isSectionHidden and the model expect. The assertion after the loop
    // catches the case that no column is visible.
    int first = 0;
    while (first < header.count() && header.isSectionHidden(header.logicalIndex(first))) ++first;
    ASSERT_LT(first, header.count());
    QStringList lines;
    // Taken once for the three groups. visualRect uses viewport coordinates too, so its points can
    // be used as pixels of this image as long as the device pixel ratio is 1.
    const QImage painted = tree->viewport()->grab().toImage();
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex group = model.index(row, header.logicalIndex(first));
      // QTreeView keeps the expanded state under the index of column 0, while this index may
      // belong to a later column.
      EXPECT_FALSE(tree->isExpanded(group.siblingAtColumn(0)));
      const QRect place = tree->visualRect(group);
      EXPECT_TRUE(!place.isEmpty() && tree->viewport()->rect().contains(place))
          << row << ": " << place.y() << " in " << tree->viewport()->height();
      // and its text is painted there, not a blank line
      int dark = 0;
      // Counts pixels with a grey value below 100 of 255. More than 30 are required, so a few
      // stray dark dots do not pass as text.
      for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
          if (qGray(painted.pixel(x, y)) < 100) ++dark;
      EXPECT_GT(dark, 30) << row << ": the group's line is blank";
      lines << group.data().toString();
    }
    // Each with its number of rows and its total.
    EXPECT_TRUE(lines[0].startsWith("Art : Begleitdienst (28)") && lines[0].endsWith(" 28"))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[1].startsWith("Art : Ferienaufenthalt (1)")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("Art : MOBI (1)")) << lines[2].toStdString();

    // The longest description, measured as the grid measures it.
    const grid::Column* description = view.State().ColumnByField("BESCHREIBUNG");
    const auto& columns = view.State().Columns();
    // The column's place in the view's column list serves both as model column and as header
    // section below.
    const int section =
        static_cast<int>(std::find(columns.begin(), columns.end(), description) - columns.begin());
    // The widest description in pixels. The children are read from the model, so the collapsed
    // groups do not matter. They hang under column 0, hence the parent index(row, 0).
    int needed = 0;
    for (int row = 0; row < model.rowCount(); ++row)
      for (int child = 0; child < model.rowCount(model.index(row, 0)); ++child)
        needed = std::max(needed,
                          tree->fontMetrics().horizontalAdvance(
                              model.index(child, section, model.index(row, 0)).data().toString()));
    // Width taken by the other visible columns. If these plus the text and the cell padding did
    // not fit the viewport, a narrow description column would prove nothing, so that is asserted
    // first.
    int others = 0;
    for (int column = 0; column < tree->header()->count(); ++column)
      if (column != section && !tree->header()->isSectionHidden(column))
        others += tree->header()->sectionSize(column);
    ASSERT_LT(others + needed + grid::kFittedCellPadding, tree->viewport()->width());
    EXPECT_GE(tree->header()->sectionSize(section), needed + grid::kFittedCellPadding);
  }
  expectNoMessages();
}

// Each person has a different part: Anna takes part in a course, a turn and a care case, Bert is
// only a care worker, Carl only helps and drives, Dora is escorted and does sport. The form lists
// addresses as master rows and their activities in one level per kind, tied by ADRESSE_ID.
TEST_F(CourseOverviewsActivities, ListWhatEachPersonTakesPartIn) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int bert = db.addAddress({"BERT", "Bianchi", "Bert"});
  const int carl = db.addAddress({"CARL", "Conti", "Carl"});
  const int dora = db.addAddress({"DORA", "Dalla", "Dora"});
  // Written directly with a fixed ID so that the update below can refer to it. The VKEY "Meran" is
  // what the BEZIRK column of Anna's row must show.
  db.execute("insert into BEZIRK (ID, RVS, VKEY) values (777, 0, 'Meran')");
  db.execute(QStringLiteral("update ADRESSE set BEZIRK_ID = 777, ORT = 'Lana' where ID = %1")
                 .arg(anna));
  const int yoga = db.addCourseType("YOGA");
  const int course = db.addCourse({101, yoga, "Meran", QDate(2025, 3, 1)});
  db.addParticipant(course, anna);
  db.addHelper(course, carl);  // a helper only is no participant
  db.addTurnParticipant(db.addTurn("Meer", QDate(2025, 6, 1)), anna);
  const int care = db.addCareCase(anna, "Gehbehindert", "Einkauf");
  // One record seen from two sides: for Bert it appears in the level of the care workers, for Anna
  // in the care level with the activity PFLEGE.
  db.addCareActivity(care, bert, db.addActivityType("PFLEGE"), QDate(2025, 1, 2));
  db.addEscort("Lana", dora, carl, QDate(2025, 2, 1));  // the driver is not escorted
  db.addAthlete(db.addSport("Ski", QDate(2025, 2, 1), QDate(2025, 2, 3)), dora);

  auto* form = dynamic_cast<TfmAdresseTaetigkeitUebersicht*>(
      qdl::FormRegistry::Instance().Create(QStringLiteral("TfmAdresseTaetigkeitUebersicht")));
  // The cast gives null when the registry creates nothing or another type. Only after this check
  // does the unique_ptr below take ownership.
  ASSERT_NE(form, nullptr);
  const std::unique_ptr<TfmAdresseTaetigkeitUebersicht> owned(form);
  form->StartSearch({}, {});
  const QStringList master{"NAME1", "VORNAME", "ORT", "BEZIRK"};
  EXPECT_TRUE(rowsOf(form->dxDBGrid->MemoryModel()->Store(), master).isEmpty());

  // Reads a detail level's store as a whole, not the part under one master row. That is why
  // ADRESSE_ID is among the compared fields.
  const auto levelRows = [&](const char* level, const QStringList& fields) {
    return rowsOf(form->Level(QString::fromLatin1(level))->Store(), fields);
  };
  // The care worker only under "MOBIL - Mitarbeiter".
  form->edAdresse_id->setText("bert");
  // Called by hand because setText causes no focus change. It has to run before the filter: it
  // turns the typed "bert" into the stored key "BERT".
  form->edAdresse_idExit();
  EXPECT_EQ(form->edAdresse_id->text(), "BERT");
  form->sbStartFilterClick();
  EXPECT_THAT(rowsOf(form->dxDBGrid->MemoryModel()->Store(), master),
              ElementsAre("Bianchi|Bert||"));
  // The addresses on sky blue.
  EXPECT_EQ(form->dxDBGrid->MemoryModel()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
            QColor(0xA6, 0xCA, 0xF0));
  EXPECT_THAT(levelRows("cxGridDBBetreuungMitarbeiter", {"ADRESSE_ID", "TAETIGKEIT", "BEGINN"}),
              ElementsAre(QString::number(bert) + "|PFLEGE|2025-01-02"));
  // Anna and Dora have rows of these kinds, so an empty level shows that the filter on the address
  // reaches the details as well.
  for (const char* level : {"cxGridDBKurs", "cxGridDBFerienturnus", "cxGridDBBetreuung",
                            "cxGridDBBegleitdienst", "cxGridDBSport"})
    EXPECT_TRUE(levelRows(level, {"ID"}).isEmpty()) << level;

  // Every address: the helper and driver has no activity of their own.
  form->edAdresse_id->clear();
  form->edAdresse_idExit();
  form->sbStartFilterClick();
  EXPECT_THAT(rowsOf(form->dxDBGrid->MemoryModel()->Store(), master),
              ElementsAre("Bianchi|Bert||", "Dalla|Dora||", "Rossi|Anna|Lana|Meran"));
  const QString a = QString::number(anna);
  EXPECT_THAT(levelRows("cxGridDBKurs", {"ADRESSE_ID", "VKEY", "KURSART", "SEMINARORT"}),
              ElementsAre(a + "|101|YOGA|Meran"));
  EXPECT_THAT(levelRows("cxGridDBFerienturnus", {"ADRESSE_ID", "VKEY"}), ElementsAre(a + "|Meer"));
  EXPECT_THAT(levelRows("cxGridDBBetreuung", {"ADRESSE_ID", "TAETIGKEIT", "BEEINTRAECHTIGUNG"}),
              ElementsAre(a + "|PFLEGE|Gehbehindert"));
  EXPECT_THAT(levelRows("cxGridDBBegleitdienst", {"ADRESSE_ID", "LINIE"}),
              ElementsAre(QString::number(dora) + "|Lana"));
  EXPECT_THAT(levelRows("cxGridDBSport", {"ADRESSE_ID", "VKEY", "DATUM_VON", "DATUM_BIS"}),
              ElementsAre(QString::number(dora) + "|Ski|2025-02-01|2025-02-03"));
  expectNoMessages();
}

// Fills courses, a turn and a sport event around Anna, then checks which ones the statistics list
// for her and the figures in each row. Luca appears mostly to be counted beside her.
TEST_F(CourseOverviewsStatistics, CountWhatThePersonTookPartIn) {
  const int anna = db.addAddress({"ANNA", "Rossi", "Anna"});
  const int luca = db.addAddress({"LUCA", "Verdi", "Luca"});
  const int yoga = db.addCourseType("YOGA");
  const int course = db.addCourse({101, yoga, "Meran", QDate(2025, 3, 1), QDate(2025, 3, 30)});
  // The ID of the participation, not of the person, is what the attendances are attached to.
  const int annaIn = db.addParticipant(course, anna);
  db.addParticipant(course, luca);
  // Luca is participant and helper of the same course and counts on both sides: 2 participants and
  // 1 helper are expected.
  db.addHelper(course, luca);
  // From minute 600 to 690 is 90 minutes; five days make the 450 expected for this course, with 5
  // as its count.
  for (int day = 1; day <= 5; ++day) db.addAttendance(annaIn, QDate(2025, 3, day), 600, 690);
  const int old = db.addCourse({90, yoga, "Bozen", QDate(2024, 3, 1)});
  db.addAttendance(db.addParticipant(old, anna), QDate(2024, 3, 1), 600, 660);
  // Helping only does not count.
  const int helped = db.addCourse({102, yoga, "Lana", QDate(2025, 4, 1)});
  db.addHelper(helped, anna);
  db.addAttendance(db.addParticipant(helped, luca), QDate(2025, 4, 1), 600, 660);
  const int turn = db.addTurn("Meer", QDate(2025, 6, 1), QDate(2025, 6, 8));
  db.addTurnParticipant(turn, anna);
  db.addTurnParticipant(turn, luca);
  db.addTurnCarer(turn, luca);
  const int ski = db.addSport("Ski", QDate(2025, 2, 1));
  db.addAthlete(ski, anna);
  db.addTrainer(ski, luca);
  // Entered twice on purpose: the expected COUNT_BETREUER of 2 shows that entries are counted, not
  // different persons.
  db.addTrainer(ski, luca);

  auto* form = dynamic_cast<TfmStatistik*>(
      qdl::FormRegistry::Instance().Create(QStringLiteral("TfmStatistik")));
  ASSERT_NE(form, nullptr);
  const std::unique_ptr<TfmStatistik> owned(form);
  form->StartSearch({}, {});
  const auto courses = [&] {
    return rowsOf(form->dxDBGrid->MemoryModel()->Store(),
                  {"VKEY", "SEMINARORT", "COUNT_KURSE", "SUM_ZEIT_TEXT", "COUNT_TEILNEHMER",
                   "COUNT_BETREUER"});
  };
  EXPECT_TRUE(courses().isEmpty());
  EXPECT_EQ(form->dxDBGridFerienturnus->MemoryModel()->Store().RowCount(), 0);

  form->edAdresse_id->setText("ANNA");
  form->edAdresse_idExit();
  // One date alone sets no period.
  form->edDatum_von->SetDateValue(QDate(2025, 1, 1));
  // Each list that is read says so in the progress window, which offers "Abbrechen".
  testsupport::ProgressSeen seen;
  {
    // Lives only for the click, so that the checks below run after it has gone; what it recorded
    // stays in "seen", declared outside the block.
    testsupport::RecordingProgress progress(seen);
    form->sbStartFilterClick();
  }
  EXPECT_EQ(seen.messages,
            QStringList({"Die Kurse werden gelesen", "Die Ferienturnuse werden gelesen",
                         "Die Sportveranstaltungen werden gelesen"}));
  EXPECT_TRUE(seen.cancelOffered);
  EXPECT_FALSE(qdl::progressVisible());
  EXPECT_EQ(form->dxDBGridFerienturnus->State().ColumnByField("DATUM_VON")->Caption, "Datum vom");
  EXPECT_EQ(form->dxDBGridSport->State().ColumnByField("DATUM_VON")->Caption, "Datum von");
  // The hours are minutes, shown as "hh:mm" and exported as time values.
  EXPECT_THAT(courses(), ElementsAre("101|Meran|5|450|2|1", "90|Bozen|1|60|1|0"));
  const grid::Column* hours = form->dxDBGrid->State().ColumnByField("SUM_ZEIT_TEXT");
  // 450 minutes are 7 hours and 30 minutes.
  EXPECT_EQ(grid::formatValue(450, hours->DisplayFormat), "07:30");
  QTemporaryDir folder;
  const QString xlsx = folder.filePath(QStringLiteral("Statistik.xlsx"));
  ASSERT_TRUE(grid::exportViewTo(*form->dxDBGrid, xlsx));
  const QString sheet = testsupport::ReadZipMember(xlsx, "xl/worksheets/sheet1.xml");
  // A spreadsheet stores a time as a fraction of a day: 450 / 1440 = 0.3125. The brackets in [hh]
  // let the hours run past 24 instead of starting again at 0.
  EXPECT_TRUE(sheet.contains(QStringLiteral("<v>0.3125</v>"))) << sheet.toStdString();
  EXPECT_TRUE(testsupport::ReadZipMember(xlsx, "xl/styles.xml")
                  .contains(QStringLiteral("formatCode=\"[hh]:mm\"")));
  // Anna and Luca both take part in the turn, yet 1 participant is expected here, while the course
  // list counts both of them for course 101.
  EXPECT_THAT(rowsOf(form->dxDBGridFerienturnus->MemoryModel()->Store(),
                     {"VKEY", "DATUM_VON", "COUNT_TEILNEHMER", "COUNT_BETREUER"}),
              ElementsAre("Meer|2025-06-01|1|1"));
  EXPECT_THAT(rowsOf(form->dxDBGridSport->MemoryModel()->Store(),
                     {"VKEY", "COUNT_TEILNEHMER", "COUNT_BETREUER"}),
              ElementsAre("Ski|1|2"));
  // Both dates bound the first day.
  form->edDatum_bis->SetDateValue(QDate(2025, 3, 1));
  form->sbStartFilterClick();
  EXPECT_THAT(courses(), ElementsAre("101|Meran|5|450|2|1"));
  EXPECT_EQ(form->dxDBGridFerienturnus->MemoryModel()->Store().RowCount(), 0);
  EXPECT_EQ(form->dxDBGridSport->MemoryModel()->Store().RowCount(), 1);

  // Grouped by place, the group's line shows its text (the list's first column is hidden).
  form->edDatum_von->clear();
  form->edDatum_bis->clear();
  form->sbStartFilterClick();
  form->resize(1000, 700);
  form->show();
  grid::View& view = *form->dxDBGrid;
  // Set while the window is shown; the events are processed afterwards so that the tree has its
  // group rows before they are counted and painted.
  view.State().SetGroupItems({view.State().ColumnByField("SEMINARORT")});
  QCoreApplication::processEvents();
  auto* tree = qobject_cast<QTreeView*>(view.ActiveView());
  ASSERT_NE(tree, nullptr);
  ASSERT_EQ(tree->model()->rowCount(), 2);  // Bozen, Meran
  const QImage painted = tree->viewport()->grab().toImage();
  for (int row = 0; row < 2; ++row) {
    const QModelIndex group = tree->model()->index(row, 0);
    const QRect place = tree->visualRect(group);
    ASSERT_TRUE(place.isValid()) << row;
    // Same measure as in the services test: more than 30 dark pixels within the group's rectangle
    // count as painted text.
    int dark = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
      for (int x = place.left(); x <= place.right(); ++x)
        if (qGray(painted.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 30) << group.data().toString().toStdString() << ": the group's line is blank";
  }
  expectNoMessages();
}

// Forms and components are matched by name as strings, so renaming one means changing it here too.
// The cxGridDB names are also the keys passed to Level() in the activity test.
TEST_F(CourseOverviewsActivities, WindowsCarryTheirComponents) {
  testsupport::expectFormsCarry({
      {"TfmDiensteUebersicht",
       {"edDatum_von", "edDatum_bis", "sbStartFilter", "sbDrucken", "sbAbort", "dxDBGrid"}},
      {"TfmAdresseTaetigkeitUebersicht",
       {"edAdresse_id", "dxDBGrid", "cxGridDBKurs", "cxGridDBFerienturnus", "cxGridDBBetreuung",
        "cxGridDBBetreuungMitarbeiter", "cxGridDBBegleitdienst", "cxGridDBSport"}},
      {"TfmStatistik",
       {"edAdresse_id", "edDatum_von", "edDatum_bis", "dxDBGrid", "dxDBGridFerienturnus",
        "dxDBGridSport"}},
  });
}

}  // namespace test_course_activity_overviews

// The course list on a real database: every filter as the statement it gives, run on Firebird;
// the helper and participant tables joined only when the filter names them; a helper text that
// finds nobody; the mail merge clauses for the listed and the marked courses.

#include "base/uClock.h"
#include "courses/CoursesService.h"
#include "courses/fKursSearch.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/MailMergeHook.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/grid/GridView.h"
#include "tests/courses/CoursesTestDatabase.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using coursestest::CoursesDatabase;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

namespace test_course_search {

// Writes courses straight into a Firebird test database, opens the course list through TKurs,
// types into its filter fields and compares the VKEY column of the grid with the expected numbers.
// Dates are built from the business year, which SetUp reads after fixing the clock, because the
// list opens with a begin date taken from that year. A filter takes effect in steps: text in the
// field, for lookup fields the exit handler that turns it into a key, then sbStartFilterClick.
// Mail merge clauses arrive through a hook in merged and are tried out on the same database.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "test_courses";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// No event loop runs between the tests, so objects handed to deleteLater would stay alive; the
// null receiver flushes them for all objects.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Returns one column as text in grid order, which the callers compare unordered. FetchAll comes
// before rowCount so that the values cover the whole result and not just the rows loaded so far.
QStringList gridValues(const TfmBaseSearch& list, const char* field) {
  grid::QueryModel* model = list.dxDBGrid->QueryModel();
  model->FetchAll();
  const int index = model->Store().FieldIndex(QString::fromLatin1(field));
  QStringList values;
  for (int row = 0; row < model->rowCount(); ++row)
    values << model->Store().Value(row, index).toString();
  return values;
}

class CoursesSearch : public testing::Test {
 protected:
  void SetUp() override {
    Application();
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerAddressesArea();
    qdl::registerCoursesArea();
    // The hook captures this, so TearDown has to remove it before the fixture is gone.
    qdl::setMailMergeHook([this](const QString& where) { merged << where; });
    // The courses are placed in the year the list opens on, read again when it opens.
    qdl::setClock([] { return QDateTime(QDate(2026, 5, 15), QTime(10, 0)); });
    year = qdl::businessYear();
    reiten = db.addCourseType("Reiten");
    schach = db.addCourseType("Schach");
    meran = db.addCentre("Meran");
    bozen = db.addCentre("Bozen");
    huber = db.addAddress("HUBER", "Huber");
    moser = db.addAddress("MOSER", "Moser");
    egger = db.addAddress("EGGER", "Egger");
    role = db.addRole("Leitung");
  }
  // Closed forms are destroyed first, while the hook and the message service are still installed.
  void TearDown() override {
    ProcessDeletes();
    qdl::setMailMergeHook(nullptr);
    qdl::setMessageDialogService(nullptr);
    qdl::setClock({});
  }

  // Inserts by SQL, without going through TKurs. A kursart or zentrum of 0 is written as NULL;
  // each helper gets the role made in SetUp.
  int addCourse(int vkey, int kursart, const char* place, const QDate& beginn, const QDate& ende,
                int zentrum, QList<int> helpers = {}, QList<int> participants = {}) {
    const int id = db.nextID();
    auto insert = db.connection().prepare(QStringLiteral(
        "insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE, ZENTRUM_ID) "
        "values (:ID, 0, :VKEY, :KURSART_ID, :SEMINARORT, :BEGINN, :ENDE, :ZENTRUM_ID)"));
    insert->setParam(QStringLiteral("ID"), id);
    insert->setParam(QStringLiteral("VKEY"), vkey);
    insert->setParam(QStringLiteral("KURSART_ID"), kursart ? QVariant(kursart) : QVariant());
    insert->setParam(QStringLiteral("SEMINARORT"), QString::fromUtf8(place));
    insert->setParam(QStringLiteral("BEGINN"), beginn);
    insert->setParam(QStringLiteral("ENDE"), ende);
    insert->setParam(QStringLiteral("ZENTRUM_ID"), zentrum ? QVariant(zentrum) : QVariant());
    insert->execute();
    for (int helper : helpers)
      db.execute(QStringLiteral("insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, "
                                "FUNKTION_ID) values (%1, 0, %2, %3, %4)")
                     .arg(db.nextID())
                     .arg(id)
                     .arg(helper)
                     .arg(role));
    for (int participant : participants)
      db.execute(QStringLiteral("insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
                                "(%1, 0, %2, %3)")
                     .arg(db.nextID())
                     .arg(id)
                     .arg(participant));
    return id;
  }

  TfmKursSearch* openList(TKurs& kurs) {
    kurs.ShowForm(0);
    return dynamic_cast<TfmKursSearch*>(kurs.fmSearchForm());
  }

  // Empties the begin date the list opens with too, so that earlier years can be found afterwards.
  // LookupID is reset along with the text; otherwise a key found in one case could filter the
  // next.
  static void clearFilters(TfmKursSearch& list) {
    for (TEnhEdit* edit :
         {list.edVKey, list.edKursart_Id, list.edSeminarort, list.edBeginndatum_von,
          list.edBeginndatum_bis, list.edEndedatum_von, list.edEndedatum_bis, list.edBetreuer,
          list.edTeilnehmer, list.edZentrum_id}) {
      edit->clear();
      edit->LookupID = 0;
    }
  }

  CoursesDatabase db;
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
  // One entry for each call of the hook, so its size tells whether an action merged at all.
  QStringList merged;
  int year = 0, reiten = 0, schach = 0, meran = 0, bozen = 0, huber = 0, moser = 0, egger = 0,
      role = 0;
};

TEST_F(CoursesSearch, EveryFilterRunsOnFirebird) {
  addCourse(1, reiten, "Meran Stall", QDate(year - 1, 5, 1), QDate(year - 1, 6, 30), meran,
            {huber}, {moser});
  addCourse(2, schach, "Bozen", QDate(year, 3, 1), QDate(year, 6, 30), bozen, {huber, moser},
            {moser, egger});
  addCourse(3, reiten, "Brixen", QDate(year + 1, 1, 10), QDate(year + 1, 2, 10), 0, {},
            {egger});
  addCourse(17, schach, "Meran", QDate(year, 1, 1), QDate(year, 12, 31), meran, {moser});
  // Begins inside the year and still appears in no expected list. Course 3 has no centre either
  // and is listed, so it is the missing course type that keeps this one out.
  addCourse(18, 0, "Ohne Art", QDate(year, 2, 1), QDate(year, 2, 2), 0);  // never listed

  auto kurs = qdl::createRecord<TKurs>();
  TfmKursSearch* list = openList(*kurs);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->edBeginndatum_von->GetDateValue(), QDate(year, 1, 1));
  // The opening filter has no upper bound: course 3 of the next year is listed, course 1 of the
  // year before is not.
  EXPECT_THAT(gridValues(*list, "VKEY"), UnorderedElementsAreArray({"2", "3", "17"}));

  // Calls the exit handler by hand, since setText moves no focus; the handler looks up the key for
  // the typed text.
  auto hubersCourses = [&] {
    list->edBetreuer->setText(QStringLiteral("HUBER"));
    list->edAdresseExit(list->edBetreuer);
  };
  struct Filter {
    const char* name;
    std::function<void()> set;
    QStringList courses;
    // False by default, so the cases that name neither table also check that neither is joined.
    bool joinsHelpers = false;
    bool joinsParticipants = false;
  };
  // Part of a text is enough and case does not matter: "reit" finds Reiten, "meran" finds "Meran
  // Stall" and "Meran". Date bounds are inclusive: "begin to" 1 January finds course 17, which
  // begins that day.
  const Filter filters[] = {
      {"number", [&] { list->edVKey->setText("17"); }, {"17"}},
      {"number in an earlier year", [&] { list->edVKey->setText("1"); }, {"1"}},
      {"course type", [&] { list->edKursart_Id->setText("reit"); }, {"1", "3"}},
      {"venue", [&] { list->edSeminarort->setText("meran"); }, {"1", "17"}},
      {"begin from", [&] { list->edBeginndatum_von->SetDateValue(QDate(year, 1, 1)); },
       {"2", "3", "17"}},
      {"begin to", [&] { list->edBeginndatum_bis->SetDateValue(QDate(year, 1, 1)); }, {"1", "17"}},
      {"end period",
       [&] {
         // Course 2 ends on the lower bound and counts; course 17 ends on 31 December, one day
         // after the upper bound, and does not.
         list->edEndedatum_von->SetDateValue(QDate(year, 6, 30));
         list->edEndedatum_bis->SetDateValue(QDate(year, 12, 30));
       },
       {"2"}},
      {"helper", hubersCourses, {"1", "2"}, true},
      {"participant",
       [&] {
         list->edTeilnehmer->setText(QStringLiteral("EGGER"));
         list->edAdresseExit(list->edTeilnehmer);
       },
       {"2", "3"}, false, true},
      {"helper and participant",
       [&] {
         hubersCourses();
         list->edTeilnehmer->setText(QStringLiteral("MOSER"));
         list->edAdresseExit(list->edTeilnehmer);
       },
       {"1", "2"}, true, true},
      {"centre",
       [&] {
         list->edZentrum_id->setText(QStringLiteral("Meran"));
         list->edZentrum_idExit();
       },
       {"1", "17"}},
  };
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.name);
    clearFilters(*list);
    filter.set();
    list->sbStartFilterClick();
    EXPECT_THAT(gridValues(*list, "VKEY"), UnorderedElementsAreArray(filter.courses));
    const QString sql = list->GetSelectSQL(list->CurrentWhere, QString());
    EXPECT_EQ(sql.contains(QLatin1String("join Kurs_betreuer")), filter.joinsHelpers) << sql.toStdString();
    EXPECT_EQ(sql.contains(QLatin1String("join Kurs_teilnehmer")), filter.joinsParticipants)
        << sql.toStdString();
  }
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  list->close();
}

// A helper text that finds nobody must not keep the previous helper's courses in the list.
TEST_F(CoursesSearch, AHelperTextThatFindsNobodyFindsNoCourse) {
  addCourse(2, schach, "Bozen", QDate(year, 3, 1), QDate(year, 6, 30), bozen, {huber});
  auto kurs = qdl::createRecord<TKurs>();
  TfmKursSearch* list = openList(*kurs);
  ASSERT_NE(list, nullptr);
  list->edBetreuer->setText(QStringLiteral("HUBER"));
  list->edAdresseExit(list->edBetreuer);
  // The key has to be set first; without it the 0 expected further down would prove nothing.
  EXPECT_EQ(list->edBetreuer->LookupID, huber);

  // Nothing found opens the address search; the operator cancels it.
  QTimer::singleShot(0, [] {
    // The address search is modal and keeps edAdresseExit waiting in an event loop of its own. The
    // timer, queued beforehand, fires in there and closes it; without it the test would not go on.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget->isModal()) widget->close();
  });
  list->edBetreuer->setText(QStringLiteral("NIEMAND"));
  list->edAdresseExit(list->edBetreuer);
  EXPECT_EQ(list->edBetreuer->text(), QStringLiteral("NIEMAND"));
  // The text stays while the key drops to 0, so the filter has to tell an unmatched text from an
  // empty field: the first finds nothing, the second would list course 2.
  EXPECT_EQ(list->edBetreuer->LookupID, 0);
  list->sbStartFilterClick();
  EXPECT_TRUE(gridValues(*list, "VKEY").isEmpty());
  list->close();
}

TEST_F(CoursesSearch, MailMergesNameTheListedOrTheMarkedCourses) {
  // One block inserts 1,600 courses, VKEY 1000 to 2599, beginning on 1 April and so inside the
  // period the list opens on. With the course after it there are 1,601.
  db.execute(QStringLiteral(
                 "execute block as declare n integer = 0; begin while (n < 1600) do begin "
                 "insert into KURS (ID, RVS, VKEY, KURSART_ID, BEGINN) values "
                 "(100000 + :n, 0, 1000 + :n, %1, '%2'); n = n + 1; end end")
                 .arg(reiten)
                 .arg(QDate(year, 4, 1).toString(Qt::ISODate)));
  addCourse(1, schach, "Bozen", QDate(year, 3, 1), QDate(year, 6, 30), bozen, {huber, moser});
  auto kurs = qdl::createRecord<TKurs>();
  TfmKursSearch* list = openList(*kurs);
  ASSERT_NE(list, nullptr);
  // The merge takes the clause with or without its "where".
  auto count = [&](const QString& clause) {
    const QString where = clause.trimmed().startsWith(QLatin1String("where"), Qt::CaseInsensitive)
                              ? clause
                              : QStringLiteral("where ") + clause;
    // Runs on Kurs alone, so a clause that still named the helper table would not run.
    return db.value(QStringLiteral("select count(distinct Kurs.ID) from Kurs ") + where).toInt();
  };

  // The filter names the helpers; the clause handed on names the courses it listed.
  list->edBetreuer->setText(QStringLiteral("HUBER"));
  list->edAdresseExit(list->edBetreuer);
  list->sbStartFilterClick();
  list->AcSeriendokument->trigger();
  ASSERT_EQ(merged.size(), 1);
  EXPECT_EQ(count(merged.last()), 1);
  EXPECT_FALSE(merged.last().contains(QLatin1String("Kurs_betreuer"), Qt::CaseInsensitive));

  // None marked: nothing named.
  clearFilters(*list);
  list->sbStartFilterClick();
  QAbstractItemView* view = list->dxDBGrid->ActiveView();
  view->clearSelection();
  list->AcSeriendruckSelected->trigger();
  // The hook is called even with nothing marked, and its clause matches no course rather than all
  // of them.
  ASSERT_EQ(merged.size(), 2);
  EXPECT_EQ(count(merged.last()), 0);

  // All 1,601 marked: more keys than one IN list takes.
  list->dxDBGrid->QueryModel()->FetchAll();
  // selectAll marks the rows the model holds, hence FetchAll first.
  view->selectAll();
  list->AcSeriendruckSelected->trigger();
  ASSERT_EQ(merged.size(), 3);
  EXPECT_EQ(count(merged.last()), 1601);
  list->AcSeriendokument->trigger();
  EXPECT_EQ(count(merged.last()), 1601);
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  list->close();
}

}  // namespace test_course_search

// Cost of the attendance entry and the helper overview against the same work done bare through
// platform/sql. "entry": 40 ticked participants with 3 chosen helpers each, recorded by the
// entry dialog (in a transaction of its own each: the participant's row locked against other
// seats, the attendance looked for, then written with its helper rows), against the same lock,
// look-ups and inserts bound bare. Target: at most 1.5. "helper overview": a year's 50,000
// helper attendances read into the overview until it holds them, against reading every value of
// the same SELECT on a bare cursor (a fiftieth of the days in a short run). Target: at most 1.5.
// "entry load": the entry dialog showing a course of 53 participants on 48 days with two helpers
// each (2,544 attendances and their helper lines in the grids), against reading every value of
// the participants' names, the attendances and their helpers' rows on bare cursors. Target: at
// most 1.5.

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "courses/CoursesService.h"
#include "courses/fKurs_Betreuer_AnwesendUebersicht.h"
#include "courses/fKurs_Teilnehmer_Anwesend.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Times three dialog operations, each against plain SQL doing the matching work on the same
// connection, and hands both sides to bench::measurePairs with a target ratio. The benchmarks
// share the one seeded database behind database(), but each has a course and a calendar year of
// its own: entries go to course 1 in 2026, the overview covers course 2 in 2025, the load covers
// course 3 in 2027. This keeps the checked row counts exact although the entry benchmark adds rows
// as it runs. Each benchmark first compares its form's row counts with the seeded numbers and
// aborts on a mismatch, so no ratio comes from an empty or half-filled form.
constexpr double kEntryTarget = 1.5;
constexpr double kOverviewTarget = 1.5;
constexpr double kLoadTarget = 1.5;
// Passed into the seeding script, so data and checks change together. It must stay at or below
// 100, because the attendance IDs reserve a hundred numbers per day (3000000 + day * 100 +
// participant), and within the 200 seeded addresses.
constexpr int kLoadParticipants = 53;
constexpr int kLoadDays = 48;
// This count and kHelpers are not passed to the seeding script, which has 40 and 3 written into
// its SQL. Changing one here without the other makes BM_Entry abort at its first check.
constexpr int kParticipants = 40;
constexpr int kHelpers = 3;
// The days lie three apart from 2025-01-02, so 100 of them end on 2025-10-26. More than 122 days
// would run past 2025 and out of the date range BM_HelperOverview filters by.
const int kOverviewDays = bench::sized(100);
// Days times 100 participants times 5 helpers: 100 days give 50,000 rows. The 100 and the 5 repeat
// literals of the seeding script.
const int kOverviewRows = kOverviewDays * 100 * 5;

// Seeds everything with fixed IDs, which the benchmarks then use directly: course 1's participants
// are 600000 onwards and its helpers 700000 onwards. Attendance and helper rows get computed IDs,
// so that none collide: in course 2, day 2, participant 3 and helper 710004 give attendance
// 1000203 and helper row 2000000 + 203 * 5 + 4 = 2001019. Each ID range starts far enough above
// the previous one to hold the full-size data.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_attendance")) {
    bench::createBenchSchema(*connection, [](TSchemaRegistry& registry) {
      qdl::registerAddressesSchema(registry);
      qdl::registerCoursesSchema(registry);
    });
    // The forms below are created without being handed a connection, so this has to happen before
    // the first of them loads anything.
    bench::useForRecords(*connection);
    // Course 1 for the entry: 40 participants, 3 helpers. Course 2 for the overview: 100
    // participants and 5 helpers on 100 days of 2025 (kOverviewDays), every helper at every
    // attendance.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare r integer = 0; declare d integer; begin "
            "while (r < 200) do begin "
            "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT) values (1 + :r, 0, "
            "    'P' || :r, 'Name ' || :r, 'Vorname', 'Meran'); "
            "  r = r + 1; end "
            "insert into FUNKTION (ID, RVS, VKEY, PFERDEWART) values (300, 0, 'Trainer', 0); "
            "insert into KURS (ID, RVS, VKEY, SEMINARORT, BEGINN) values (500000, 0, 1, 'Halle', "
            "  date '2026-01-01'); "
            "insert into KURS (ID, RVS, VKEY, SEMINARORT, BEGINN) values (500001, 0, 2, 'Halle', "
            "  date '2025-01-01'); "
            "r = 0; while (r < 100) do begin "
            "  if (r < 40) then insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
            "    (600000 + :r, 0, 500000, 1 + :r); "
            "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values (610000 + :r, 0, "
            "    500001, 41 + :r); "
            "  r = r + 1; end "
            "r = 0; while (r < 5) do begin "
            "  if (r < 3) then insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, "
            "FUNKTION_ID, "
            "    KILOMETER, IS_KM_HINFAHRT, IS_KM_RUECKFAHRT) values (700000 + :r, 0, 500000, "
            "    150 + :r, 300, 12.5, 1, 1); "
            "  insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, FUNKTION_ID, KILOMETER, "
            "    IS_KM_HINFAHRT, IS_KM_RUECKFAHRT) values (710000 + :r, 0, 500001, 160 + :r, 300, "
            "8, "
            "    1, 0); "
            "  r = r + 1; end "
            "d = 0; while (d < %1) do begin "
            "  r = 0; while (r < 100) do begin "
            "    insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, VKEY, KURS_TEILNEHMER_ID, DATUM, "
            "      UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN) values (1000000 + :d * 100 + :r, 0, "
            "      'Halle', 610000 + :r, dateadd(:d * 3 day to date '2025-01-02'), 540, 600, 0); "
            "    insert into KURS_BETREUER_ANWESEND (ID, RVS, KURS_BETREUER_ID, "
            "      KURS_TEILNEHMER_ANWESEND_ID, ABGERECHNET, IS_KM_HINFAHRT, IS_KM_RUECKFAHRT, "
            "      KILOMETER) select 2000000 + (:d * 100 + :r) * 5 + ID - 710000, 0, ID, "
            "      1000000 + :d * 100 + :r, 0, 1, 0, 8 from KURS_BETREUER where KURS_ID = 500001; "
            "    r = r + 1; end "
            "  d = d + 1; end end")
            .arg(kOverviewDays));
    // Course 3 for the entry's load: 53 participants on 48 days of 2027, two helpers at each
    // attendance.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare r integer; declare d integer = 0; begin "
            "insert into KURS (ID, RVS, VKEY, SEMINARORT, BEGINN) values (500002, 0, 3, 'Halle', "
            "  date '2027-01-01'); "
            "insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, FUNKTION_ID, KILOMETER, "
            "  IS_KM_HINFAHRT, IS_KM_RUECKFAHRT) values (720000, 0, 500002, 170, 300, 5, 1, 1); "
            "insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, FUNKTION_ID, KILOMETER, "
            "  IS_KM_HINFAHRT, IS_KM_RUECKFAHRT) values (720001, 0, 500002, 171, 300, 5, 1, 1); "
            "r = 0; while (r < %1) do begin "
            "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values (620000 + :r, 0, "
            "    500002, 1 + :r); "
            "  r = r + 1; end "
            "while (d < %2) do begin "
            "  r = 0; while (r < %1) do begin "
            "    insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, VKEY, KURS_TEILNEHMER_ID, DATUM, "
            "      UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN) values (3000000 + :d * 100 + :r, 0, "
            "      'Halle', 620000 + :r, dateadd(:d * 7 day to date '2027-01-04'), 540, 600, 0); "
            "    insert into KURS_BETREUER_ANWESEND (ID, RVS, KURS_BETREUER_ID, "
            "      KURS_TEILNEHMER_ANWESEND_ID, ABGERECHNET, IS_KM_HINFAHRT, IS_KM_RUECKFAHRT, "
            "      KILOMETER) select 4000000 + (:d * 100 + :r) * 2 + ID - 720000, 0, ID, "
            "      3000000 + :d * 100 + :r, 0, 1, 1, 5 from KURS_BETREUER where KURS_ID = 500002; "
            "    r = r + 1; end "
            "  d = d + 1; end end")
            .arg(kLoadParticipants)
            .arg(kLoadDays));
    // The rows above bypass the generator. Moving it past the highest seeded ID, 4009505, keeps
    // the IDs drawn while recording entries from hitting existing keys.
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 5000000"));
  }
};

// Built on the first call and kept for the whole process, so whichever call comes first pays for
// the schema and the seeding.
Database& database() {
  static Database instance;
  return instance;
}

// The view's select list, as the overview reads it.
struct ViewText : TKurs_betreuer_anwesendView {
  using TKurs_betreuer_anwesendView::TKurs_betreuer_anwesendView;
  QString Fields() const { return GetSelectFields(); }
};

// Both sides write to the same 40 participants of course 1 on the same day and share the counter
// `start`, so each run takes a fresh start minute, whichever side it belongs to. The rows stay in
// the table, so it grows alike for both.
void BM_Entry(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  TfmKurs_Teilnehmer_Anwesend form;
  form.edKurs_Id->setText(QStringLiteral("1"));
  // Leaving the field is what makes the form look up the course and fill its participant and
  // helper grids; setting the text alone is not relied on for that.
  form.edKurs_IdExit();
  if (form.cdsTeilnehmer->Store().RowCount() != kParticipants ||
      form.cdsBetreuer->Store().RowCount() != kHelpers)
    std::abort();
  // Each run records a start of its own, so that nothing is found recorded already.
  int start = 0;
  const QDate day(2026, 3, 9);
  const auto ours = [&] {
    ++start;
    // Ticks the participants by their KURS_TEILNEHMER IDs. This and the filling of the fields
    // happen before the clock starts, so only the click that records is counted.
    for (int r = 0; r < kParticipants; ++r)
      form.cdsTeilnehmer->UpdateRow(600000 + r, {{QStringLiteral("Eintragen"), 1}}, false);
    form.edDatum->SetDateValue(day);
    // The counter is in minutes since midnight, so 75 stands for a quarter past one. It has to
    // stay below 1439, the end time, for an entry to start before it ends.
    form.edUhrzeit_Von->setText(MinutesToTimeText(start, false));
    form.edUhrzeit_bis->setText(QStringLiteral("23:59"));
    return bench::costOf([&] { form.sbSet_AnwesendClick(); });
  };

  // Changes no value, but the update holds the participant's row until the commit. All statements
  // here are prepared once, outside the timed part, and only rebound in the loop.
  auto lock = connection.prepare(
      QStringLiteral("update KURS_TEILNEHMER set RVS = RVS where ID = :ID"));
  auto exists = connection.prepare(QStringLiteral(
      "Select ID from Kurs_Teilnehmer_Anwesend where Kurs_teilnehmer_id = :T and Datum = :D and "
      "Uhrzeit_von = :V"));
  auto nextID =
      connection.prepare(QStringLiteral("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE"));
  auto insertAttendance = connection.prepare(QStringLiteral(
      "insert into Kurs_Teilnehmer_Anwesend (ID, VKEY, KURS_TEILNEHMER_ID, DATUM, UHRZEIT_VON, "
      "UHRZEIT_BIS, ABGERECHNET_TN, ABGERECHNET_TN_DATUM, INSERTUSER, INSERTDATE, UPDATEUSER, "
      "UPDATEDATE, RVS) values (:ID, :VKEY, :KURS_TEILNEHMER_ID, :DATUM, :UHRZEIT_VON, "
      ":UHRZEIT_BIS, :ABGERECHNET_TN, :ABGERECHNET_TN_DATUM, :INSERTUSER, :INSERTDATE, "
      ":UPDATEUSER, :UPDATEDATE, :RVS)"));
  auto insertHelper = connection.prepare(QStringLiteral(
      "insert into Kurs_Betreuer_Anwesend (ID, RVS, KURS_BETREUER_ID, "
      "KURS_TEILNEHMER_ANWESEND_ID, ABGERECHNET, ABGERECHNET_DATUM, IS_KM_HINFAHRT, "
      "IS_KM_RUECKFAHRT, KILOMETER) values (:ID, :RVS, :KURS_BETREUER_ID, "
      ":KURS_TEILNEHMER_ANWESEND_ID, :ABGERECHNET, :ABGERECHNET_DATUM, :IS_KM_HINFAHRT, "
      ":IS_KM_RUECKFAHRT, :KILOMETER)"));
  // Costs one round trip per ID. The cursor is closed before returning because the same statement
  // is opened again for the next draw, four times per participant: one attendance and three helper
  // rows.
  const auto drawID = [&] {
    nextID->open();
    if (!nextID->next()) std::abort();
    const int id = nextID->value(0).toInt();
    nextID->close();
    return id;
  };
  // Repeats the dialog's work for each participant in one transaction: lock, look-up, attendance,
  // three helper rows, commit. A run therefore makes 40 commits and 160 inserts; joining the
  // participants into one transaction would make this side cheaper than what it is compared with.
  const auto bare = [&] {
    ++start;
    return bench::costOf([&] {
      for (int r = 0; r < kParticipants; ++r) {
        connection.startTransaction();
        lock->setParam(QStringLiteral("ID"), 600000 + r);
        lock->execute();
        exists->setParam(QStringLiteral("T"), 600000 + r);
        exists->setParam(QStringLiteral("D"), day);
        exists->setParam(QStringLiteral("V"), start);
        exists->open();
        const bool found = exists->next();
        exists->close();
        // A hit means the start minute was used before, and the two sides would no longer be doing
        // equal work.
        if (found) std::abort();
        const int id = drawID();
        const QDateTime now = QDateTime::currentDateTime();
        insertAttendance->setParam(QStringLiteral("ID"), id);
        insertAttendance->setParam(QStringLiteral("VKEY"), QString());
        insertAttendance->setParam(QStringLiteral("KURS_TEILNEHMER_ID"), 600000 + r);
        insertAttendance->setParam(QStringLiteral("DATUM"), day);
        insertAttendance->setParam(QStringLiteral("UHRZEIT_VON"), start);
        // 23:59 in minutes, 23 * 60 + 59, the same end the form is given as text.
        insertAttendance->setParam(QStringLiteral("UHRZEIT_BIS"), 1439);
        insertAttendance->setParam(QStringLiteral("ABGERECHNET_TN"), 0);
        insertAttendance->setParam(QStringLiteral("ABGERECHNET_TN_DATUM"), QVariant());
        insertAttendance->setParam(QStringLiteral("INSERTUSER"), QStringLiteral("BENCH"));
        insertAttendance->setParam(QStringLiteral("INSERTDATE"), now);
        insertAttendance->setParam(QStringLiteral("UPDATEUSER"), QStringLiteral("BENCH"));
        insertAttendance->setParam(QStringLiteral("UPDATEDATE"), now);
        insertAttendance->setParam(QStringLiteral("RVS"), 0);
        insertAttendance->execute();
        for (int h = 0; h < kHelpers; ++h) {
          insertHelper->setParam(QStringLiteral("ID"), drawID());
          insertHelper->setParam(QStringLiteral("RVS"), 0);
          insertHelper->setParam(QStringLiteral("KURS_BETREUER_ID"), 700000 + h);
          // Ties the helper row to the attendance inserted just before, which is why that ID is
          // drawn first and kept.
          insertHelper->setParam(QStringLiteral("KURS_TEILNEHMER_ANWESEND_ID"), id);
          insertHelper->setParam(QStringLiteral("ABGERECHNET"), 0);
          insertHelper->setParam(QStringLiteral("ABGERECHNET_DATUM"), QVariant());
          insertHelper->setParam(QStringLiteral("IS_KM_HINFAHRT"), 1);
          insertHelper->setParam(QStringLiteral("IS_KM_RUECKFAHRT"), 1);
          // The distance and both trip flags match what the seeding gave course 1's helpers.
          insertHelper->setParam(QStringLiteral("KILOMETER"), 12.5);
          insertHelper->execute();
        }
        connection.commit();
      }
    });
  };
  // One pair outside the count: both sides prepare their statements on first use.
  ours();
  bare();
  // CPU time: the engine works on this thread, its commits go to memory.
  bench::measurePairs(state, "entry", kEntryTarget, bench::Clock::Cpu, ours, bare);
  const int written = form.cdsAnwesend->Store().RowCount();
  // Two runs' worth of rows, 80, is the least to expect: 40 from the uncounted run and 40 from one
  // measured run.
  if (written < kParticipants * 2) std::abort();
}

void BM_HelperOverview(benchmark::State& state) {
  TfmKurs_Betreuer_AnwesendUebersicht form;
  form.FormCreate();
  form.StartSearch(QString(), QString());
  // The range takes in all of course 2's days and leaves out the 2026 and 2027 attendances of the
  // other courses, so the expected count holds whichever benchmarks ran before.
  form.edDatum_von->SetDateValue(QDate(2025, 1, 1));
  form.edDatum_bis->SetDateValue(QDate(2025, 12, 31));
  form.show();
  form.sbStartFilterClick();
  QApplication::processEvents();
  if (form.dxDBGrid->MemoryModel()->Store().RowCount() != kOverviewRows) std::abort();
  const ViewText view;
  // Put together after the filter has run, because CurrentWhere and CurrentOrder are read from the
  // form. The cursor thus reads the same fields with the same conditions and order as the
  // overview; no parameters are bound to this text.
  const QString sql = QStringLiteral("Select ") + view.Fields() + QStringLiteral(" from ") +
                      view.GetFromClause() + u' ' + form.CurrentWhere + u' ' + form.CurrentOrder;

  const auto viaOverview = [&form] {
    const double seconds = bench::secondsOf([&form] { form.sbStartFilterClick(); });
    QApplication::processEvents();  // the painting, the same for any rows, is left out
    return seconds;
  };
  const auto viaCursor = [&sql] {
    return bench::secondsOf([&sql] {
      // Checked on every run, so the bare side cannot look fast by reading fewer rows.
      if (bench::readAll(*database().connection, sql) != kOverviewRows) std::abort();
    });
  };
  bench::measurePairs(state, "helper overview", kOverviewTarget, viaOverview, viaCursor);
}

// Opens course 3 once to fill the form, then times reloading it through the filter button. It only
// reads, so every run meets the same data.
void BM_EntryLoad(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  TfmKurs_Teilnehmer_Anwesend form;
  form.show();
  form.edKurs_Id->setText(QStringLiteral("3"));
  form.edKurs_IdExit();
  QApplication::processEvents();
  // Expects 53 participants and 53 * 48 = 2544 attendances.
  if (form.cdsTeilnehmer->Store().RowCount() != kLoadParticipants ||
      form.cdsAnwesend->Store().RowCount() != kLoadParticipants * kLoadDays)
    std::abort();
  const auto viaEntry = [&form] {
    const double seconds = bench::secondsOf([&form] { form.sbStartFilterClick(); });
    QApplication::processEvents();  // the painting, the same for any rows, is left out
    return seconds;
  };
  auto names = connection.prepare(QStringLiteral(
      "select a.ID, a.NAME1, a.VORNAME from KURS_TEILNEHMER t join ADRESSE a on a.ID = "
      "t.ADRESSE_ID where t.KURS_ID = 500002"));
  auto attendances = connection.prepare(QStringLiteral(
      "select a.ID, a.KURS_TEILNEHMER_ID, a.DATUM, a.UHRZEIT_VON, a.UHRZEIT_BIS, "
      "a.ABGERECHNET_TN, a.VKEY, a.ABGERECHNET_TN_DATUM from KURS_TEILNEHMER_ANWESEND a join "
      "KURS_TEILNEHMER t on t.ID = a.KURS_TEILNEHMER_ID where t.KURS_ID = 500002"));
  // The inner joins drop nothing, as each seeded helper has a function and an address: two rows
  // per attendance, 5088 in all.
  auto helpers = connection.prepare(QStringLiteral(
      "select b.KURS_TEILNEHMER_ANWESEND_ID, f.VKEY, ad.NAME1, ad.VORNAME from "
      "KURS_BETREUER_ANWESEND b join KURS_TEILNEHMER_ANWESEND a on a.ID = "
      "b.KURS_TEILNEHMER_ANWESEND_ID join KURS_TEILNEHMER t on t.ID = a.KURS_TEILNEHMER_ID join "
      "KURS_BETREUER kb on kb.ID = b.KURS_BETREUER_ID join FUNKTION f on f.ID = kb.FUNKTION_ID "
      "join ADRESSE ad on ad.ID = kb.ADRESSE_ID where t.KURS_ID = 500002"));
  // The three reads are timed together as one cost, since the form needs all three sets to fill
  // its grids.
  const auto viaCursor = [&] {
    return bench::secondsOf([&] {
      if (bench::readAll(*names) != kLoadParticipants ||
          bench::readAll(*attendances) != kLoadParticipants * kLoadDays ||
          bench::readAll(*helpers) != kLoadParticipants * kLoadDays * 2)
        std::abort();
    });
  };
  bench::measurePairs(state, "entry load", kLoadTarget, viaEntry, viaCursor);
}

}  // namespace

BENCHMARK(BM_EntryLoad)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20));
BENCHMARK(BM_Entry)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20));
BENCHMARK(BM_HelperOverview)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

// The application object comes first because the forms are widgets. The database is passed as a
// callback, which leaves it to runBenchmarks when to build it.
int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  bench::keepFreedMemory();
  return bench::runBenchmarks(argc, argv, [] { database(); });
}

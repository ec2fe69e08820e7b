// Cost of the course overviews: 2,000 courses of 2025 with 50,000 participant rows of 10,000
// addresses; 400 escort lines, 200 holiday turns with 4,000 participants and 300 care cases.
//   "participants": the participant overview filled and shown against its SELECT read bare
//                   through platform/sql;
//   "services":     the services overview of 2025 filled and shown against its four SELECTs
//                   read bare.
// Target: at most 1.5 each. A short run takes a fiftieth of the courses and their participants.

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchOverview.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "care/CareService.h"
#include "courses/CourseOverviewSql.h"
#include "courses/CoursesService.h"
#include "courses/fDiensteUebersicht.h"
#include "courses/fKurs_TeilnehmerUebersicht.h"
#include "framework/data/uBaseConfig.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using bench::readAll;

constexpr double kTarget = 1.5;
// Both counts go through bench::sized, so the 25 participants per course hold in a short run too:
// 50,000 / 2,000 = 25, and 1,000 / 40 = 25.
const int kCourses = bench::sized(2000);
const int kParticipants = bench::sized(50000);
// The smallest sum of the three fixed parts, which a short run doesn't reduce. Courses k and k +
// 720 agree in type, place and days, so 2,000 courses add 720 groups (1,620 rows in all) and 40
// courses add 40. Both sides of "services" must therefore count more than 900 rows.
constexpr int kServiceRows = 400 + 200 + 300;  // the courses add one row per distinct course

// Tables and rows are made in the constructor, in the order schema, global settings, data. IDs of
// each table start at a different hundred thousand, so the inserts can compute their foreign keys
// from the loop counter.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_courseoverviews")) {
    bench::createBenchSchema(*connection, [](TSchemaRegistry& registry) {
      qdl::registerAddressesSchema(registry);
      qdl::registerCareSchema(registry);
      qdl::registerCoursesSchema(registry);
    });
    // BM_Services builds its window without handing it a connection, so the connection, operator
    // and year have to be set here before a window is opened. The pointer is only lent: this
    // object keeps the connection.
    BaseConfig.Connection = connection.get();
    BaseConfig.OperatorName = QStringLiteral("BENCH");
    BaseConfig.CurrentYear = 2025;
    // 7919 shares no factor with 10,000, so the 10,000 names are all different but don't follow
    // the IDs: address 1 is Name7919, address 2 is Name5838. Every fourth address has a null house
    // number, so the overview also meets incomplete rows.
    connection->executeImmediate(QStringLiteral(
        "execute block as declare a integer = 1; begin "
        "while (a <= 10000) do begin "
        "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, PLZ, ORT, STRASSE, HAUSNUMMER, "
        "    TELEFON, TELEFON2, EMAIL, GEBURTS_DATUM) values (:a, 0, 'A' || :a, "
        "    'Name' || mod(:a * 7919, 10000), 'Vorname' || mod(:a, 97), '39100', 'Bozen', 'Weg', "
        "    iif(mod(:a, 4) = 0, null, :a), '0471 ' || :a, '333 ' || :a, "
        "    'a' || :a || '@example.org', dateadd(day, :a, date '1950-01-01')); "
        "  a = a + 1; end end"));
    // Five course types; each course of 2025 has 25 participants; two courses of a type share
    // place and days.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare k integer = 1; declare r integer = 1; begin "
            "while (k <= 5) do begin "
            "  insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
            "    IS_SET_VERSICH_VERR, IS_INAKTIV) values (100000 + :k, 0, 'Art ' || :k, 0, 10, 0, "
            "0, "
            "    0, 0); "
            "  k = k + 1; end "
            "k = 1; while (k <= %1) do begin "
            "  insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE, UHRZEIT_VON, "
            "    UHRZEIT_BIS, EINHEITEN, PREIS_PRO_EINHEIT) values (200000 + :k, 0, :k, "
            "    100001 + mod(:k, 5), 'Ort ' || mod(:k, 40), dateadd(day, mod(:k / 2, 360), "
            "    date '2025-01-01'), dateadd(day, mod(:k / 2, 360) + 30, date '2025-01-01'), 600, "
            "    690, 10, 12.5); "
            "  k = k + 1; end "
            "while (r <= %2) do begin "
            "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values (300000 + :r, 0, "
            "    200001 + mod(:r, %1), mod(:r * 37, 10000) + 1); "
            "  r = r + 1; end end")
            .arg(kCourses)
            .arg(kParticipants));
    // Start dates are at most 359 days after 1 January, so every escort line and holiday turn
    // begins in 2025 and passes the period filter. Each turn gets 4,000 / 200 = 20 participants;
    // it needs at least one, as the inner join of its SELECT drops turns without any. Even escort
    // lines have no end date, and every third care case has an empty support text.
    connection->executeImmediate(QStringLiteral(
        "execute block as declare k integer = 1; declare r integer = 1; begin "
        "while (k <= 400) do begin "
        "  insert into BEGLEITDIENST (ID, RVS, VKEY, LINIE, ADRESSE_ID, ADRESSE_ID_FAHRER, "
        "    DATUM_VON, DATUM_BIS, JAHR, NUMMER) values (400000 + :k, 0, :k, 'Linie ' || :k, :k, "
        "    :k + 1, dateadd(day, mod(:k, 360), date '2025-01-01'), iif(mod(:k, 2) = 0, null, "
        "    date '2025-12-31'), 2025, :k); "
        "  k = k + 1; end "
        "k = 1; while (k <= 200) do begin "
        "  insert into FERIENTURNUS (ID, RVS, VKEY, DATUM_VON, DATUM_BIS) values (500000 + :k, "
        "    0, 'Turnus ' || :k, dateadd(day, mod(:k, 350), date '2025-01-01'), "
        "    dateadd(day, mod(:k, 350) + 7, date '2025-01-01')); "
        "  k = k + 1; end "
        "while (r <= 4000) do begin "
        "  insert into FERIENTURNUS_TEILNEHMER (ID, RVS, FERIENTURNUS_ID, ADRESSE_ID, STATUS) "
        "    values (600000 + :r, 0, 500001 + mod(:r, 200), mod(:r * 13, 10000) + 1, 0); "
        "  r = r + 1; end "
        "k = 1; while (k <= 300) do begin "
        "  insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, BEEINTRAECHTIGUNG, "
        "    UNTERSTUETZUNG) values (700000 + :k, 0, :k, :k, 'Beeinträchtigung ' || :k, "
        "    iif(mod(:k, 3) = 0, '', 'Hilfe ' || :k)); "
        "  k = k + 1; end end"));
    // The highest ID given above is 700300, so IDs drawn from the generator afterwards can't
    // collide with the inserted rows.
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 1000000"));
  }
};

// Built on the first call and shared by both benchmarks, which only read it.
Database& database() {
  static Database instance;
  return instance;
}

void BM_Participants(benchmark::State& state) {
  // Calling database() first also fills BaseConfig, which must be done before the window of the
  // measured side is created.
  db::Connection& connection = *database().connection;
  const auto ours = [] {
    return bench::overviewShownSeconds<TfmKurs_TeilnehmerUebersicht>(kParticipants);
  };
  // Every course begins on or after 1 January 2025, so this filter lets all participant rows
  // through, and the count can be checked exactly. The SELECT text is built once, outside the
  // timing.
  qdl::CourseOverviewFilter filter;
  filter.Von = QDate(2025, 1, 1);
  const QString sql = qdl::courseParticipantOverviewSql(qdl::courseOverviewWhere(filter));
  const auto bare = [&connection, &sql] {
    return bench::secondsOf([&connection, &sql] {
      // Preparing is part of the measured time on each run, not only the fetching. A different row
      // count stops the program, since the two sides would no longer do the same work.
      auto cursor = connection.prepare(sql);
      if (readAll(*cursor) != kParticipants) std::abort();
    });
  };
  bench::measurePairs(state, "participants", kTarget, ours, bare);
}

void BM_Services(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  const auto ours = [] {
    // The time covers the whole life of the window: creating it, filtering, showing, painting and
    // deleting it.
    return bench::secondsOf([] {
      auto* form = new TfmDiensteUebersicht;
      // These two dates must match the literals in `period` below, or the window and the bare
      // SELECTs would read different rows.
      form->edDatum_von->SetDateValue(QDate(2025, 1, 1));
      form->edDatum_bis->SetDateValue(QDate(2025, 12, 31));
      form->sbStartFilterClick();
      form->show();
      // show() leaves the painting to the event loop, so the pending events are handled here,
      // inside the timing.
      QApplication::processEvents();
      if (form->dxDBGrid->MemoryModel()->Store().RowCount() <= kServiceRows) std::abort();
      delete form;
    });
  };
  // arg() replaces both %1 with the same column: "Datum_von" gives "(Datum_von >= '1.1.2025') and
  // (Datum_von <= '31.12.2025')". Firebird reads dates written with dots as day.month.year.
  const QString period = QStringLiteral(" where (%1 >= '1.1.2025') and (%1 <= '31.12.2025') ");
  // The care cases have no period, so all 300 are read. The two grouped SELECTs return one row per
  // turn or course group, not one per participant.
  const QStringList statements{
      QStringLiteral("Select Begleitdienst.Vkey, Begleitdienst.Linie, Begleitdienst.Datum_von, "
                     "Begleitdienst.Datum_bis from Begleitdienst") +
          period.arg(QStringLiteral("Datum_von")) + QStringLiteral(" order by Datum_von desc"),
      QStringLiteral("select Ferienturnus.Vkey, Ferienturnus.Datum_von, Ferienturnus.Datum_bis, "
                     "count(Ferienturnus_teilnehmer.id) Anzahl from Ferienturnus_teilnehmer "
                     "inner join Ferienturnus on Ferienturnus.Id = "
                     "Ferienturnus_teilnehmer.Ferienturnus_id") +
          period.arg(QStringLiteral("Ferienturnus.Datum_von")) +
          QStringLiteral(" group by Ferienturnus.Vkey, Ferienturnus.Datum_von, "
                         "Ferienturnus.Datum_bis order by Ferienturnus.Datum_von desc"),
      QStringLiteral("select Betreuung.Beeintraechtigung, Betreuung.Unterstuetzung from "
                     "Betreuung"),
      QStringLiteral("select Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kursart.vkey Kursart, "
                     "Count(Kurs_teilnehmer.id) Anzahl from Kurs_teilnehmer inner join Kurs on "
                     "Kurs.Id = Kurs_teilnehmer.Kurs_id inner join Kursart on Kursart.id = "
                     "Kurs.Kursart_id") +
          period.arg(QStringLiteral("Kurs.Beginn")) +
          QStringLiteral(" group by Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kursart.vkey "
                         "order by Kurs.Beginn desc")};
  const auto bare = [&connection, &statements] {
    return bench::secondsOf([&connection, &statements] {
      int rows = 0;
      for (const QString& sql : statements) {
        auto cursor = connection.prepare(sql);
        rows += readAll(*cursor);
      }
      // The sum over all four statements is checked against the same lower bound as the window's
      // row store.
      if (rows <= kServiceRows) std::abort();
    });
  };
  bench::measurePairs(state, "services", kTarget, ours, bare);
}

}  // namespace

// One iteration is fixed, so the library doesn't choose a count of its own by running the body
// repeatedly.
BENCHMARK(BM_Participants)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Services)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // Qt needs the application object before the first widget. The database isn't built here but by
  // the first benchmark that asks for it.
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv);
}

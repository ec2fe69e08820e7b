// Cost of the escort service's settlement: 500 escort persons, 2,000 escort records, 40,000
// positions over one year.
//   "feenote":  the fee note's rows for the year against its SELECT read bare and one address
//               read per person, through platform/sql;
//   "status":   the status step after a printed fee note over those positions against the same
//               reads and UPDATEs run bare in one transaction;
//   "overview": the overview filled and shown against its bare cursor.
// Target: at most 1.5 each.

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchOverview.h"
#include "bench/BenchSupport.h"
#include "bench/CareBenchDatabase.h"
#include "care/CareService.h"
#include "care/EscortFeeNote.h"
#include "care/fBegleitdienstUebersicht.h"
#include "framework/ui/uFormClasses.h"


#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kTarget = 1.5;
// Four records of twenty positions per person; a short run takes a fiftieth of the persons.
const int kPersons = bench::sized(500);
// The fill block must produce exactly this count, since the status and overview steps abort on any
// other. 500 persons give 500 * 4 * 20 = 40,000 positions; 10 persons give 800.
const int kPositions = kPersons * 4 * 20;
// The period covers every filled date. The block adds mod(pos * 7, 365), so 0 to 364 days, to 1
// January, and 2025 has 365 days, so the last possible date is 31 December.
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 12, 31);

// Builds the tables and fills them with one server-side block, into which the person count is put
// at both places marked %1. The counters rec and pos run on across persons, which keeps the ids
// unique: records start at 100001, positions at 200001. The driver is the next person, and the
// last one wraps round to person 1.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_escort")) {
    bench::createCareTables(*connection);
    // The bare update of the status step writes the same name into UPDATEUSER.
    BaseConfig.OperatorName = QStringLiteral("BENCH");
    // The persons, four records each, twenty positions per record spread over the year.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare p integer = 1; declare r integer; declare n integer; "
            "declare rec integer = 0; declare pos integer = 0; begin "
            "while (p <= %1) do begin "
            "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, BANKNAME, IBAN, SWIFT) "
            "values "
            "    (:p, 0, 'P' || :p, 'Name' || :p, 'Vorname', 'Bozen', 'Bank', "
            "'IT60X054281110100000' "
            "    || :p, 'BPMOIT22'); "
            "  r = 0; while (r < 4) do begin "
            "    rec = rec + 1; "
            "    insert into BEGLEITDIENST (ID, RVS, VKEY, ADRESSE_ID, ADRESSE_ID_FAHRER, LINIE, "
            "      DATUM_VON, JAHR, NUMMER, ART_ANSTELLUNG) values (100000 + :rec, 0, :rec, :p, "
            "      mod(:p, %1) + 1, 'Linie', date '2025-01-01', 2025, :rec, 0); "
            "    n = 0; while (n < 20) do begin "
            "      pos = pos + 1; "
            "      insert into BEGLEITDIENST_POSITION (ID, RVS, BEGLEITDIENST_ID, DATUM, DAUER, "
            "PREIS, "
            "        STATUS, INFO) values (200000 + :pos, 0, 100000 + :rec, "
            "        dateadd(day, mod(:pos * 7, 365), date '2025-01-01'), 30 + mod(:pos, 90), "
            "18.5, "
            "        0, null); "
            "      n = n + 1; end "
            "    r = r + 1; end "
            "  p = p + 1; end end")
            .arg(kPersons));
  }
  // Puts the positions back to unsettled before each status run. Without it a second run would
  // find no position with status 0, and the bare side would abort on its count. RVS is left as it
  // is and keeps growing, so the versions have to be read anew in each run.
  void resetStatus() {
    connection->executeImmediate(
        QStringLiteral("update BEGLEITDIENST_POSITION set STATUS = 0, ABRECHNUNG_DATUM = null"));
  }
};

// Created on the first call and shared by all three steps. Each step first calls it outside its
// timed part, so the fill is not measured.
Database& database() {
  static Database instance;
  return instance;
}

// Both sides of the fee note take this one filter, so they select the same lines.
qdl::EscortFeeNoteFilter yearFilter() {
  qdl::EscortFeeNoteFilter filter;
  filter.Von = kFrom;
  filter.Bis = kTo;
  filter.StatusEntry = 1;
  return filter;
}

// Reads the lines of the year and the people separately and joins them in memory into one row per
// person, which is why the callers can expect kPersons rows.
report::RowSet feeNoteRows() {
  db::Connection& connection = *database().connection;
  return qdl::escortFeeNoteRows(qdl::readEscortFeeNoteLines(connection, yearFilter()),
                                qdl::escortFeeNotePeople(connection));
}

void BM_FeeNote(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  const auto ours = [] {
    return bench::secondsOf([] {
      if (feeNoteRows().RowCount() != kPersons) std::abort();
    });
  };
  // The text is built outside the clock, while preparing it counts towards the bare side.
  const QString sql = qdl::escortFeeNoteSql(yearFilter());
  const auto bare = [&connection, &sql] {
    return bench::secondsOf([&connection, &sql] {
      auto lines = connection.prepare(sql);
      auto person = connection.prepare(QStringLiteral(
          "select NAME1, VORNAME, ORT, BANKNAME, IBAN, SWIFT from ADRESSE where ID = :ID"));
      QHash<int, double> amounts;
      lines->open();
      while (lines->next()) {
        const int id = lines->value(0).toInt();
        // The address is read only when a person first turns up, so 40,000 lines cause 500 address
        // reads.
        if (!amounts.contains(id)) {
          person->setParam(QStringLiteral("ID"), id);
          person->open();
          person->next();
          // Nothing uses the address values, so this keeps the compiler from dropping the reads.
          for (int field = 0; field < 6; ++field) benchmark::DoNotOptimize(person->value(field));
          person->close();
        }
        // Dividing by 60.0 keeps the fraction of an hour: 90 minutes at 18.5 add 27.75.
        amounts[id] += lines->value(1).toInt() / 60.0 * lines->value(2).toDouble();
      }
      lines->close();
      if (amounts.size() != kPersons) std::abort();
    });
  };
  bench::measurePairs(state, "feenote", kTarget, ours, bare);
}

void BM_Status(benchmark::State& state) {
  Database& data = database();
  // Taken once, before the clock starts, so that both sides settle the same printed rows and the
  // printing is not part of the cost.
  const report::RowSet printed = feeNoteRows();
  const auto ours = [&data, &printed] {
    data.resetStatus();
    return bench::secondsOf([&data, &printed] {
      if (qdl::markEscortFeeNoteIssued(*data.connection, printed, kFrom, kTo, kTo) !=
          TBaseResult::bcOK)
        std::abort();
    });
  };
  const auto bare = [&data, &printed] {
    data.resetStatus();
    return bench::secondsOf([&data, &printed] {
      db::Connection& connection = *data.connection;
      connection.startTransaction();
      auto records =
          connection.prepare(QStringLiteral("select ID from BEGLEITDIENST where ADRESSE_ID = :P"));
      auto positions = connection.prepare(
          QStringLiteral("select ID, RVS, DATUM, DAUER, PREIS, STATUS, INFO, ABRECHNUNG_DATUM from "
                         "BEGLEITDIENST_POSITION where BEGLEITDIENST_ID = :R"));
      // A row is changed only if it still has the version read before, or none. Otherwise execute
      // reports 0 rows and the total checked at the end falls short.
      auto update = connection.prepare(QStringLiteral(
          "update BEGLEITDIENST_POSITION set RVS = RVS + 1, STATUS = :S, ABRECHNUNG_DATUM = :D, "
          "UPDATEUSER = :U, UPDATEDATE = :T where ID = :ID and (RVS = :RVS or RVS is NULL)"));
      int marked = 0;
      for (int row = 0; row < printed.RowCount(); ++row) {
        records->setParam(QStringLiteral("P"), printed.Value(row, QStringLiteral("Adresse_id")));
        records->open();
        QList<int> ids;
        while (records->next()) ids << records->value(0).toInt();
        records->close();
        for (int record : ids) {
          positions->setParam(QStringLiteral("R"), record);
          positions->open();
          // The due positions are collected and the cursor closed before the updates, so no row is
          // changed while the same table is still being read.
          QList<std::pair<int, int>> due;
          while (positions->next())
            if (positions->value(5).toInt() == 0)
              due << std::pair{positions->value(0).toInt(), positions->value(1).toInt()};
          positions->close();
          for (const auto& [id, rvs] : due) {
            update->setParam(QStringLiteral("S"), 1);
            update->setParam(QStringLiteral("D"), kTo);
            update->setParam(QStringLiteral("U"), QStringLiteral("BENCH"));
            update->setParam(QStringLiteral("T"), QDateTime(kTo, QTime(12, 0)));
            update->setParam(QStringLiteral("ID"), id);
            update->setParam(QStringLiteral("RVS"), rvs);
            marked += update->execute();
          }
        }
      }
      connection.commit();
      // The bare side does not compare dates. It reaches the full count only because all positions
      // lie within the year and were reset to status 0.
      if (marked != kPositions) std::abort();
    });
  };
  bench::measurePairs(state, "status", kTarget, ours, bare);
}

// Both sides must arrive at kPositions rows, so the window is compared with a cursor read to its
// end over the unfiltered overview.
void BM_Overview(benchmark::State& state) {
  Database& data = database();
  const auto ours = [] {
    return bench::overviewShownSeconds<TfmBegleitdienstUebersicht>(kPositions);
  };
  const QString sql = qdl::escortOverviewSql({});
  const auto bare = [&data, &sql] {
    return bench::secondsOf([&data, &sql] {
      if (bench::readAll(*data.connection, sql) != kPositions) std::abort();
    });
  };
  bench::measurePairs(state, "overview", kTarget, ours, bare);
}

}  // namespace

// The steps run in the order registered here. The status step does not reset the positions after
// its last run, so the fee note comes first and reads them as they were filled.
BENCHMARK(BM_FeeNote)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Status)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Overview)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  // Registration comes before the benchmarks because the overview step opens one of the care
  // windows, and the application object above must exist before any widget.
  qdl::registerCareParts();
  return bench::runBenchmarks(argc, argv);
}

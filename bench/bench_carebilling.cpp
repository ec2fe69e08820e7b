// Cost of the mobile care service's billing: a month of 5,000 service reports of 50 workers for
// 200 clients.
//   "feenote":  the fee note's lines (its dialog's build) against its SELECT read bare and one read per distinct
//               address and activity type, through platform/sql;
//   "billing":  the billing's lines (its dialog's build) against the same for its SELECT (payer, client, type);
//   "marking":  marking the 5,000 printed reports against the same chunked UPDATEs run bare in
//               one transaction;
//   "overview": the service-report overview filled and shown against its bare cursor.
// Target: at most 1.5 each.

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchOverview.h"
#include "bench/BenchSupport.h"
#include "bench/CareBenchDatabase.h"
#include "care/CareBilling.h"
#include "care/CareFeeNote.h"
#include "care/CareService.h"
#include "care/fBetreuungUebersicht.h"
#include "care/rDruckAbrechnung_Betreuung.h"
#include "care/rDruckHonorarnote_Betreuung.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/data/uBaseBuffer.h"

#include <QtCore/QSet>
#include <QtWidgets/QComboBox>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kTarget = 1.5;
// Must equal what the seed inserts, 200 clients (51 to 250) times 25 reports, because each
// benchmark aborts when a run yields another number. Change the loops in Database and this value
// together.
constexpr int kReports = 5000;
// The period covers every seeded report: the dates are March 1 plus mod(r, 31) days, so 0 to 30
// days on, March 1 to 31. A shorter period would drop rows and trip the count checks.
const QDate kFrom(2025, 3, 1);
const QDate kTo(2025, 3, 31);

// The tables have to exist before the block fills them. The block's ranges depend on each other:
// workers are mod(r, 50) + 1, which stays within addresses 1 to 50, and types 1001 + mod(r, 5),
// which stays within the five inserted as 1001 to 1005.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_carebilling")) {
    bench::createCareTables(*connection);
    // The same name that the bare marking binds as UPDATEUSER.
    BaseConfig.OperatorName = QStringLiteral("BENCH");
    // Workers 1 to 50, clients 51 to 250 each with a care case paid by itself, five types,
    // 25 reports per client spread over March.
    connection->executeImmediate(QStringLiteral(
        "execute block as declare a integer = 1; declare n integer; declare r integer = 0; "
        "begin "
        "while (a <= 250) do begin "
        "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, PLZ, STRASSE, HAUSNUMMER, "
        "    BANKNAME, IBAN, SWIFT) values (:a, 0, 'A' || :a, 'Name' || :a, 'Vorname', 'Bozen', "
        "    '39100', 'Weg', '1', 'Bank', 'IT60X' || :a, 'BPMOIT22'); "
        "  a = a + 1; end "
        "a = 1; while (a <= 5) do begin "
        "  insert into TAETIGKEIT (ID, RVS, VKEY, LOHN) values (1000 + :a, 0, 'T' || :a, 15); "
        "  a = a + 1; end "
        "a = 51; while (a <= 250) do begin "
        "  insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, ADRESSE_ID_RECHNUNG, "
        "    PREIS1, PREIS2, PREIS3) values (2000 + :a, 0, :a, :a, :a, 20, 55, 0.35); "
        "  n = 0; while (n < 25) do begin "
        "    r = r + 1; "
        "    insert into BETREUUNG_MELDUNG (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, "
        "      TAETIGKEIT_ID, DATUM, ZEIT_MIN, MENGE, ART, LOHN, ANZAHLKM_GE, ANZAHLKM_RE, SPESEN, "
        "      IS_ZUVERRECHNENBETREUER, ABRECHNUNG_MA, ABRECHNUNG_BT, UHRZEIT_VON, UHRZEIT_BIS) "
        "      values (10000 + :r, 0, 2000 + :a, mod(:r, 50) + 1, 1001 + mod(:r, 5), "
        "      dateadd(day, mod(:r, 31), date '2025-03-01'), 30 + mod(:r, 90), 0, mod(:r, 3), "
        "      15, mod(:r, 20), 0, 0, 1, 0, 0, 480, 540); "
        "    n = n + 1; end "
        "  a = a + 1; end end"));
  }
  // Puts the reports back to unbilled at version 0 and is called before each marking run, outside
  // the clock. After a run every row has RVS 1 and the mark set, so without the reset the next
  // bare run would match no row and abort.
  void resetMarks() {
    connection->executeImmediate(
        QStringLiteral("update BETREUUNG_MELDUNG set ABRECHNUNG_MA = 0, ABRECHNUNG_MA_DATUM = null, RVS = 0"));
  }
};

// Built on the first call and shared by all four benchmarks, so the seed runs once per process and
// changes made by one benchmark are seen by the next.
Database& database() {
  static Database instance;
  return instance;
}

// Sets the same period as feeNoteIDs enters in the dialog, so that the bare statement selects the
// same 5,000 reports. The other fields keep their defaults.
qdl::CareFeeNoteFilter feeNoteFilter() {
  qdl::CareFeeNoteFilter filter;
  filter.Von = kFrom;
  filter.Bis = kTo;
  return filter;
}

// Counterpart for the billing dialog; its period has to match the dates BM_Billing enters there.
qdl::CareBillingFilter billingFilter() {
  qdl::CareBillingFilter filter;
  filter.Von = kFrom;
  filter.Bis = kTo;
  return filter;
}

// The fee note as its dialog builds it the first time (fresh caches).
QList<qdl::PrintedRow> feeNoteIDs() {
  // Called only for its effect: the dialog is handed no connection, so the database has to be
  // there before it is built.
  database();
  TrptDruckHonorarnote_Betreuung dialog;
  dialog.edDatum_von->SetDateValue(kFrom);
  dialog.edDatum_bis->SetDateValue(kTo);
  dialog.cbDrucken->setCurrentIndex(0);
  bool again = false;
  QString overrideFile;
  // The row count is only a lower bound here; BM_FeeNote checks the exact number on the returned
  // list.
  if (!dialog.BuildReport(again, overrideFile) || dialog.PrintTable.RowCount() < kReports)
    std::abort();
  // Printed as the marking finds them after each reset.
  QList<qdl::PrintedRow> printed = dialog.Printed;
  // Version 0 is what resetMarks leaves in RVS and what the update's where clause compares. With
  // any other number the row would count as changed since printing and stay unmarked.
  for (qdl::PrintedRow& row : printed) row.Versions = {0};
  return printed;
}

// Reads the statement bare and each distinct address (columns 0 and `second`) and type once.
int readBare(const QString& sql, int addressColumn, int secondAddressColumn, int typeColumn) {
  db::Connection& connection = *database().connection;
  auto rows = connection.prepare(sql);
  // Prepared once and reopened with a new ID for each distinct address, so the preparation is paid
  // once per run.
  auto address = connection.prepare(QStringLiteral(
      "select VKEY, NAME1, VORNAME, ORT, PLZ, STRASSE, HAUSNUMMER, BANKNAME, IBAN, SWIFT from "
      "ADRESSE where ID = :ID"));
  auto type = connection.prepare(QStringLiteral("select VKEY from TAETIGKEIT where ID = :ID"));
  QSet<int> addresses, types;
  // One set of seen addresses serves both address columns. In the seed each client is its own
  // payer, so the billing's second column finds the ID already seen and the run makes 200 address
  // reads, not 400.
  auto readOnce = [](db::Statement& statement, QSet<int>& seen, int id) {
    if (seen.contains(id)) return;
    seen.insert(id);
    statement.setParam(QStringLiteral("ID"), id);
    statement.open();
    // One step is enough, since the seed gives each ID to a single row.
    statement.next();
    // The values go nowhere else; DoNotOptimize keeps the compiler from dropping the reads that
    // are being timed.
    for (int field = 0; field < statement.fieldCount(); ++field)
      benchmark::DoNotOptimize(statement.value(field));
    statement.close();
  };
  int count = 0;
  rows->open();
  while (rows->next()) {
    // The look-ups run while the outer cursor is still open, which is why they have statements of
    // their own.
    readOnce(*address, addresses, rows->value(addressColumn).toInt());
    if (secondAddressColumn >= 0)
      readOnce(*address, addresses, rows->value(secondAddressColumn).toInt());
    readOnce(*type, types, rows->value(typeColumn).toInt());
    for (int field = 0; field < rows->fieldCount(); ++field)
      benchmark::DoNotOptimize(rows->value(field));
    ++count;
  }
  rows->close();
  return count;
}

void BM_FeeNote(benchmark::State& state) {
  const auto ours = [] {
    return bench::secondsOf([] {
      if (feeNoteIDs().size() != kReports) std::abort();
    });
  };
  // The text is built once outside the clock, so the bare side pays for preparing, reading and
  // look-ups only.
  const QString sql = qdl::careFeeNoteSql(feeNoteFilter());
  const auto bare = [&sql] {
    return bench::secondsOf([&sql] {
      // Address in column 0, no second address (-1), type in column 3. These positions follow the
      // select list of careFeeNoteSql and must move with it.
      if (readBare(sql, 0, -1, 3) != kReports) std::abort();
    });
  };
  bench::measurePairs(state, "feenote", kTarget, ours, bare);
}

void BM_Billing(benchmark::State& state) {
  const auto ours = [] {
    // Creates the database before the clock starts; the dialog's own construction is timed.
    database();
    return bench::secondsOf([] {
      TrptDruckAbrechnung_Betreuung dialog;
      dialog.edDatum_von->SetDateValue(kFrom);
      dialog.edDatum_bis->SetDateValue(kTo);
      dialog.cbDrucken->setCurrentIndex(0);
      bool again = false;
      QString overrideFile;
      if (!dialog.BuildReport(again, overrideFile) || dialog.Printed.size() != kReports) std::abort();
    });
  };
  const QString sql = qdl::careBillingSql(billingFilter());
  const auto bare = [&sql] {
    return bench::secondsOf([&sql] {
      // Payer in column 0, client in column 1, type in column 7, as careBillingSql orders them.
      if (readBare(sql, 0, 1, 7) != kReports) std::abort();
    });
  };
  bench::measurePairs(state, "billing", kTarget, ours, bare);
}

void BM_Marking(benchmark::State& state) {
  Database& data = database();
  // Taken once, before the clock, so both sides mark the identical list; the lambdas hold it by
  // reference.
  const QList<qdl::PrintedRow> ids = feeNoteIDs();
  const auto ours = [&data, &ids] {
    data.resetMarks();
    return bench::secondsOf([&data, &ids] {
      const qdl::MarkRowsResult result =
          qdl::markCareReportsBilled(*data.connection, ids, QStringLiteral("ABRECHNUNG_MA"),
                                     QStringLiteral("ABRECHNUNG_MA_DATUM"), kTo);
      if (!result.Complete() || result.Marked != kReports) std::abort();
    });
  };
  const auto bare = [&data, &ids] {
    data.resetMarks();
    return bench::secondsOf([&data, &ids] {
      db::Connection& connection = *data.connection;
      // All 5,000 updates share one transaction, and its commit falls inside the timed part.
      connection.startTransaction();
      int marked = 0;
      // One row at a time: only the row's own version tells whether it is still the printed.
      auto update = connection.prepare(
          QStringLiteral("update BETREUUNG_MELDUNG set ABRECHNUNG_MA = :F, "
                         "ABRECHNUNG_MA_DATUM = :D, RVS = RVS + 1, UPDATEUSER = :U, "
                         "UPDATEDATE = :T where ID = :ID and coalesce(RVS, 0) = :V"
                         " and (ABRECHNUNG_MA <> :F or ABRECHNUNG_MA is null)"));
      for (const qdl::PrintedRow& row : ids) {
        update->setParam(QStringLiteral("F"), 1);
        update->setParam(QStringLiteral("D"), kTo);
        update->setParam(QStringLiteral("U"), QStringLiteral("BENCH"));
        update->setParam(QStringLiteral("T"), QDateTime(kTo, QTime(12, 0)));
        update->setParam(QStringLiteral("ID"), row.ID);
        update->setParam(QStringLiteral("V"), row.Versions.value(0));
        // Each execution adds the rows it changed, 1 for a match and 0 when the version differs or
        // the mark is already set, so the sum reaches 5,000 only if every report was marked.
        marked += update->execute();
      }
      connection.commit();
      if (marked != kReports) std::abort();
    });
  };
  bench::measurePairs(state, "marking", kTarget, ours, bare);
}

void BM_Overview(benchmark::State& state) {
  Database& data = database();
  // Not wrapped in secondsOf, because the helper returns the seconds itself. BM_Marking changes
  // rows but adds or removes none, so 5,000 remains the right count in any order of the
  // benchmarks.
  const auto ours = [] { return bench::overviewShownSeconds<TfmBetreuungUebersicht>(kReports); };
  const QString sql = qdl::careOverviewSql(QString());
  const auto bare = [&data, &sql] {
    return bench::secondsOf([&data, &sql] {
      if (bench::readAll(*data.connection, sql) != kReports) std::abort();
    });
  };
  bench::measurePairs(state, "overview", kTarget, ours, bare);
}

}  // namespace

// The fixed count stops the library from choosing its own number of iterations, which would repeat
// the whole series of pairs.
BENCHMARK(BM_FeeNote)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Billing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Marking)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Overview)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // Qt needs the application object before the first widget, and the benchmarks create dialogs;
  // the care parts are likewise registered before any benchmark runs.
  bench::OffscreenApplication app(argc, argv);
  qdl::registerCareParts();
  return bench::runBenchmarks(argc, argv);
}

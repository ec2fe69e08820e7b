// Cost of the record classes over the raw database layer: insert 10,000 rows in one
// transaction, read them back by cursor, update each by ID, delete each by ID, through a record
// class and with the same statements straight on the database layer, the two taking turns.
// Afterwards prints per step the median ratio record/raw over the pairs (target: at most 1.15),
// and the memory growth while a cursor reads 100,000 rows.

#include "base/uDataPaths.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "framework/data/uBase.h"
#include "framework/sql/uLocalDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

namespace {

const int kRows = bench::sized(10000);
// Should stay a whole multiple of kRows: reportCursorMemory fills the table in kCursorRows / kRows
// rounds, and integer division would drop a remainder. 100,000 / 10,000 gives 10 rounds.
const int kCursorRows = bench::sized(100000);
constexpr double kTargetRatio = 1.15;

// The record side of each pair. Its column names have to match the CREATE TABLE below and the raw
// statements, or the two sides would no longer move the same data.
class TBenchRow : public TBase {
  QDL_RECORD_CLASS(TBenchRow)
 public:
  using TBase::TBase;
  QString Name;
  double Betrag = 0;
  QDate Datum;
  int Nummer = 0;

 protected:
  void InitSettings() override {
    TBase::InitSettings();
    // Set after the base settings, so that no value assigned there can replace it. The raw
    // statements carry the four INSERT and UPDATE audit columns too.
    AuditActive = true;
  }
  const qdl::ColumnList& Columns() const override {
    // Built once, at the first call, and shared by all rows: the entries are pointers to members,
    // not values, so one list fits every instance.
    static const qdl::ColumnList columns{{"NAME", &TBenchRow::Name},
                                         {"BETRAG", &TBenchRow::Betrag},
                                         {"DATUM", &TBenchRow::Datum},
                                         {"NUMMER", &TBenchRow::Nummer}};
    return columns;
  }
};

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_records")) {
    connection->executeImmediate("CREATE GENERATOR G_COMMON_ID");
    connection->executeImmediate(
        "CREATE TABLE BENCHROW (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
        "INSERTUSER VARCHAR(20), INSERTDATE TIMESTAMP, UPDATEUSER VARCHAR(20), "
        "UPDATEDATE TIMESTAMP, NAME VARCHAR(60), BETRAG NUMERIC(15,2), DATUM DATE, NUMMER "
        "INTEGER)");
    bench::useForRecords(*connection);
  }

  // Removes the rows but leaves G_COMMON_ID where it stands, so IDs go on rising from fill to
  // fill. Code that needs keys has to ask allIds() instead of counting from 1.
  void clear() { connection->executeImmediate("DELETE FROM BENCHROW"); }
};

// The database is created at the first call, which comes from a benchmark or from
// reportCursorMemory, and not during static initialisation.
Database& database() {
  static Database instance;
  return instance;
}

const QString kInsertSql = QStringLiteral(
    "Insert into BENCHROW (ID, RVS, INSERTUSER, INSERTDATE, UPDATEUSER, UPDATEDATE, NAME, BETRAG, "
    "DATUM, NUMMER) values (:ID, :RVS, :INSERTUSER, :INSERTDATE, :UPDATEUSER, :UPDATEDATE, :NAME, "
    ":BETRAG, :DATUM, :NUMMER)");
// The RVS condition is an optimistic lock: a row read with RVS 0 is written as RVS 1, and a second
// write still holding 0 matches no row. A NULL RVS matches as well and stays NULL, since NULL + 1
// is NULL.
const QString kUpdateSql = QStringLiteral(
    "Update BENCHROW set RVS = RVS + 1, INSERTUSER = :INSERTUSER, INSERTDATE = :INSERTDATE, "
    "UPDATEUSER = :UPDATEUSER, UPDATEDATE = :UPDATEDATE, NAME = :NAME, BETRAG = :BETRAG, "
    "DATUM = :DATUM, NUMMER = :NUMMER where ID = :ID and (RVS = :RVS or RVS is NULL)");

std::vector<int> allIds() {
  std::vector<int> ids;
  auto select = database().connection->prepare("select ID from BENCHROW order by ID");
  select->open();
  while (select->next()) ids.push_back(select->value(0).toInt());
  select->close();
  return ids;
}

void insertRecords() {
  auto row = qdl::createRecord<TBenchRow>();
  row->StartTransaction();
  for (int i = 0; i < kRows; ++i) {
    // One record object serves all rows, so it is cleared before the next row's values go in.
    row->Clear();
    row->Name = QStringLiteral("Name %1").arg(i);
    row->Betrag = i * 1.25;
    // Dates repeat every 365 rows: i = 364 gives 30 December 2024, i = 365 is back at 1 January.
    // insertRaw uses the same formulas, so both sides store equal values.
    row->Datum = QDate(2024, 1, 1).addDays(i % 365);
    row->Nummer = i;
    // A failed write ends the process, because a run with rows left out would give a meaningless
    // ratio.
    if (row->WriteData() != TBaseResult::bcOK) std::abort();
  }
  row->EndTransaction(TBaseResult::bcOK);
}

// Spends two statements per row, one to draw the key and one to insert, both prepared once ahead
// of the loop. It also serves as the untimed fill for the other steps.
void insertRaw() {
  db::Connection& connection = *database().connection;
  auto id = connection.prepare("SELECT GEN_ID(G_COMMON_ID, 1) ID FROM RDB$DATABASE");
  auto insert = connection.prepare(kInsertSql);
  connection.startTransaction();
  for (int i = 0; i < kRows; ++i) {
    id->open();
    id->next();
    const int key = id->value(0).toInt();
    id->close();
    insert->setParam("ID", key);
    insert->setParam("RVS", 0);
    insert->setParam("INSERTUSER", QStringLiteral("BENCH"));
    insert->setParam("INSERTDATE", QDateTime::currentDateTime());
    insert->setParam("UPDATEUSER", QString());
    // A null that still carries the type QDateTime, unlike a plain empty QVariant, which has no
    // type.
    insert->setParam("UPDATEDATE", QVariant(QMetaType::fromType<QDateTime>()));
    insert->setParam("NAME", QStringLiteral("Name %1").arg(i));
    insert->setParam("BETRAG", i * 1.25);
    insert->setParam("DATUM", QDate(2024, 1, 1).addDays(i % 365));
    insert->setParam("NUMMER", i);
    insert->execute();
  }
  connection.commit();
}

void BM_Insert(benchmark::State& state) {
  // Wraps an insert function so that the table is emptied before the clock starts: both sides
  // insert into an empty table, and the delete is not counted.
  const auto into = [](void (*insert)()) {
    return [insert] {
      database().clear();
      return bench::secondsOf(insert);
    };
  };
  bench::measurePairs(state, "Insert", kTargetRatio, into(insertRecords), into(insertRaw));
}

void BM_Read(benchmark::State& state) {
  database().clear();
  insertRaw();
  const auto viaRecord = [] {
    double sum = 0;
    const double seconds = bench::secondsOf([&] {
      auto row = qdl::createRecord<TBenchRow>();
      for (bool found = row->Open({}); found; found = row->Next()) sum += row->Betrag;
      row->Close();
    });
    benchmark::DoNotOptimize(sum);
    return seconds;
  };
  const auto viaRaw = [] {
    double sum = 0;
    const double seconds = bench::secondsOf([&] {
      auto select = database().connection->prepare("Select BENCHROW.* from BENCHROW");
      select->open();
      while (select->next()) {
        sum += select->value("BETRAG").toDouble();
        // Only BETRAG goes into the sum, but the other nine columns are fetched by name too.
        // Without these calls the raw side would skip that work and the ratio would rise.
        benchmark::DoNotOptimize(select->value("ID"));
        benchmark::DoNotOptimize(select->value("RVS"));
        benchmark::DoNotOptimize(select->value("INSERTUSER"));
        benchmark::DoNotOptimize(select->value("INSERTDATE"));
        benchmark::DoNotOptimize(select->value("UPDATEUSER"));
        benchmark::DoNotOptimize(select->value("UPDATEDATE"));
        benchmark::DoNotOptimize(select->value("NAME"));
        benchmark::DoNotOptimize(select->value("DATUM"));
        benchmark::DoNotOptimize(select->value("NUMMER"));
      }
      select->close();
    });
    benchmark::DoNotOptimize(sum);
    return seconds;
  };
  bench::measurePairs(state, "Read", kTargetRatio, viaRecord, viaRaw);
}

void BM_Update(benchmark::State& state) {
  database().clear();
  insertRaw();
  // Read once for all pairs, as updates leave the IDs alone. The changes do add up: each side
  // raises BETRAG by 1, so a row starting at 5.00 holds 7.00 after one pair.
  const std::vector<int> ids = allIds();
  db::Connection& connection = *database().connection;
  const auto viaRecord = [&] {
    return bench::secondsOf([&] {
      auto row = qdl::createRecord<TBenchRow>();
      row->StartTransaction();
      for (int id : ids) {
        row->FindByID(id);
        row->Betrag += 1;
        if (row->WriteData() != TBaseResult::bcOK) std::abort();
      }
      row->EndTransaction(TBaseResult::bcOK);
    });
  };
  const auto viaRaw = [&] {
    return bench::secondsOf([&] {
      connection.startTransaction();
      auto update = connection.prepare(kUpdateSql);
      auto select =
          connection.prepare(QStringLiteral("Select BENCHROW.* from BENCHROW where ID = :ID"));
      for (int id : ids) {
        select->setParam("ID", id);
        select->open();
        select->next();
        // RVS is passed on as read, which is what the lock in kUpdateSql compares. The values must
        // be taken before the select is closed.
        for (const char* name : {"INSERTUSER", "INSERTDATE", "NAME", "DATUM", "NUMMER", "RVS"})
          update->setParam(name, select->value(name));
        update->setParam("BETRAG", select->value("BETRAG").toDouble() + 1);
        update->setParam("UPDATEUSER", QStringLiteral("BENCH"));
        update->setParam("UPDATEDATE", QDateTime::currentDateTime());
        update->setParam("ID", id);
        select->close();
        // Zero rows would mean that the row is gone or its RVS has changed since the select.
        if (update->execute() != 1) std::abort();
      }
      connection.commit();
    });
  };
  bench::measurePairs(state, "Update", kTargetRatio, viaRecord, viaRaw);
}

void BM_Delete(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  // Each side deletes rows of its own: the table is filled afresh, untimed, before it.
  const auto freshIds = [] {
    database().clear();
    insertRaw();
    return allIds();
  };
  const auto viaRecord = [&] {
    // Fetched outside secondsOf, so clearing, filling and listing stay out of the measured time.
    const std::vector<int> ids = freshIds();
    return bench::secondsOf([&] {
      auto row = qdl::createRecord<TBenchRow>();
      row->StartTransaction();
      for (int id : ids) {
        // ID and state are set by hand, so the row is marked as loaded without a read. The raw
        // side likewise deletes by ID alone.
        row->ID = id;
        row->SetState(TRecordState::rsLoaded);
        if (row->DeleteData() != TBaseResult::bcOK) std::abort();
      }
      row->EndTransaction(TBaseResult::bcOK);
    });
  };
  const auto viaRaw = [&] {
    const std::vector<int> ids = freshIds();
    return bench::secondsOf([&] {
      connection.startTransaction();
      auto remove = connection.prepare("Delete from BENCHROW  where (ID = :ID) ");
      for (int id : ids) {
        remove->setParam("ID", id);
        if (remove->execute() != 1) std::abort();
      }
      connection.commit();
    });
  };
  bench::measurePairs(state, "Delete", kTargetRatio, viaRecord, viaRaw);
}

// Reads 100,000 rows through a record cursor and reports how much the resident set grew
// between the first 10,000 rows and the end: a flat line means nothing accumulates per row.
void reportCursorMemory() {
  database().clear();
  for (int i = 0; i < kCursorRows / kRows; ++i) insertRaw();
  auto row = qdl::createRecord<TBenchRow>();
  long afterFirst = 0;
  int count = 0;
  // The first reading is taken exactly at row kRows, when the cursor's one-off buffers already
  // exist, so they do not count as growth. With fewer rows afterFirst would stay 0.
  for (bool found = row->Open({}); found; found = row->Next())
    if (++count == kRows) afterFirst = bench::residentKiB();
  // Read while the record and its cursor are still alive, so what they hold is included.
  const long atEnd = bench::residentKiB();
  std::printf(
      "cursor over %d rows: resident set %ld KiB after %d rows, %ld KiB at the end (%+ld KiB)\n",
      count, afterFirst, kRows, atEnd, atEnd - afterFirst);
}

}  // namespace

// One iteration is one pair, record and raw.
BENCHMARK(BM_Insert)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(4));
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(4));
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond)->Iterations(bench::minPairs());
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond)->Iterations(bench::minPairs());

int main(int argc, char** argv) {
  const int result = bench::runBenchmarks(argc, argv);
  // Clears and fills the table itself, so it does not depend on which benchmarks ran before. The
  // exit code comes from the benchmarks alone.
  reportCursorMemory();
  return result;
}

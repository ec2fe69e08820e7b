// Cost of detail lists and caches. A master with 1,000 detail rows is loaded, and saved with
// every row changed, through the record classes and with the same statements straight on the
// database layer, the two taking turns; printed is the median ratio record/raw over the pairs, as
// "<step> ratio <N> (target 1.2)". A cache filled with 100,000 rows is then asked for every row by
// visible key and by ID; printed are lookups per second and the resident-set growth per cached row.

#include "base/uDataPaths.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/uLocalDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>

namespace {

// Fixed, so a short run loads and saves the same 1,000 rows; only the cache below shrinks.
constexpr int kDetailRows = 1000;
const int kCachedRows = bench::sized(100000);
constexpr int kMasterId = 1;
constexpr double kTargetRatio = 1.2;

// ID, RVS and SORTKEY appear in the expected statements but not in the column list here, as the
// base class supplies them.
class TBenchDetail : public TBaseDetail {
  QDL_RECORD_CLASS(TBenchDetail)
 public:
  using TBaseDetail::TBaseDetail;
  int BenchMaster_ID = 0;
  QString Name;
  double Betrag = 0;
  QDate Datum;
  int Nummer = 0;
  // A null master leaves the foreign key as it was.
  void SetMaster(TCustomBase* master) override {
    if (master) BenchMaster_ID = master->ID;
  }
  // The statements the class ran last, to hold the raw side to the same texts.
  QString SelectSql() const { return SelectQuery() ? SelectQuery()->sql() : QString(); }
  // Empty until the class has written once, so the text can only be compared after a first save.
  QString UpdateSql() const { return WriteQuery() ? WriteQuery()->sql() : QString(); }

 protected:
  // One list serves all instances, as it holds member pointers and no values. Its order is the
  // order of the columns in the UPDATE, so a change here must be repeated in kDetailUpdateSql, or
  // BM_SaveDetails stops.
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"BENCHMASTER_ID", &TBenchDetail::BenchMaster_ID},
                                         {"NAME", &TBenchDetail::Name},
                                         {"BETRAG", &TBenchDetail::Betrag},
                                         {"DATUM", &TBenchDetail::Datum},
                                         {"NUMMER", &TBenchDetail::Nummer}};
    return columns;
  }
};

// Loads its detail rows whenever it is read itself and saves them after its own row, so one
// FindByID and one WriteData cover master and details.
class TBenchMaster : public TBaseVKey {
  QDL_RECORD_CLASS(TBenchMaster)
 public:
  // The base class is constructed first, so Connection() can already be asked here, and the
  // details work on the same connection as the master.
  explicit TBenchMaster(db::Connection* connection = nullptr)
      : TBaseVKey(connection), Details(qdl::createRecord<TBenchDetail>(Connection())) {}
  QString Name;
  std::unique_ptr<TBenchDetail> Details;
  QString UpdateSql() const { return WriteQuery() ? WriteQuery()->sql() : QString(); }

 protected:
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"NAME", &TBenchMaster::Name}};
    return columns;
  }
  // The base class has to go first: the condition is built from the ID of the row just read. For
  // ID 1 it is "BENCHMASTER_ID = 1", the condition that kLoadSql contains.
  void ReadFields() override {
    TBaseVKey::ReadFields();
    if (!SkipDetails()) Details->LoadRows(QStringLiteral("BENCHMASTER_ID = %1").arg(ID));
  }
  // The details are saved only when the base class reports bcOK; otherwise its code is returned
  // and they stay unwritten. A failure of SaveRows becomes the result of the master's save.
  TBaseResult AfterWrite() override {
    const TBaseResult code = TBaseVKey::AfterWrite();
    return code == TBaseResult::bcOK ? Details->SaveRows(this) : code;
  }
};

class TBenchCache : public TBaseVKey {
  QDL_RECORD_CLASS(TBenchCache)
 public:
  using TBaseVKey::TBaseVKey;
  QString Name;
  double Betrag = 0;

 protected:
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"NAME", &TBenchCache::Name},
                                         {"BETRAG", &TBenchCache::Betrag}};
    return columns;
  }
};

// Fills itself with every row of the table through one cursor.
class TBenchCacheBuffer : public qdl::BufferOf<TBenchCache> {
 public:
  using BufferOf::BufferOf;
  // Base() is the one record that walks the cursor, and each row it stands on is added to the
  // buffer before Next() moves it on. With an empty table Open returns false, nothing is added,
  // and Close still runs.
  void FillAll() {
    for (bool row = Base()->Open({}); row; row = Base()->Next()) AddCurrent(true);
    Base()->Close();
  }
};

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_detail_cache")) {
    // BENCHMASTER has to exist before BENCHDETAIL, whose foreign key refers to it.
    for (const char* sql : {
             "CREATE GENERATOR G_COMMON_ID",
             "CREATE TABLE BENCHMASTER (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
             "VKEY VARCHAR(20) NOT NULL UNIQUE, NAME VARCHAR(60))",
             "CREATE TABLE BENCHDETAIL (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
             "BENCHMASTER_ID INTEGER NOT NULL REFERENCES BENCHMASTER(ID), NAME VARCHAR(60), "
             "BETRAG NUMERIC(15,2), DATUM DATE, NUMMER INTEGER, SORTKEY INTEGER)",
             "CREATE TABLE BENCHCACHE (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
             "VKEY VARCHAR(20) NOT NULL UNIQUE, NAME VARCHAR(60), BETRAG NUMERIC(15,2))",
         })
      connection->executeImmediate(QString::fromLatin1(sql));
    // The benchmarks create their records and the buffer without naming a connection, so this must
    // come before the first of them.
    bench::useForRecords(*connection);

    // All 101,001 inserts of a full run share one transaction; a commit for each row would make
    // the setup far slower.
    connection->startTransaction();
    connection->executeImmediate(
        QStringLiteral(
            "insert into BENCHMASTER (ID, RVS, VKEY, NAME) values (%1, 0, 'M1', 'Master')")
            .arg(kMasterId));
    auto detail = connection->prepare(QStringLiteral(
        "insert into BENCHDETAIL (ID, RVS, BENCHMASTER_ID, NAME, BETRAG, DATUM, NUMMER, SORTKEY) "
        "values (:ID, 0, :BENCHMASTER_ID, :NAME, :BETRAG, :DATUM, :NUMMER, :SORTKEY)"));
    // SORTKEY rises with the ID, so the load returns the rows in the order they were inserted.
    // Amounts are multiples of 0.25 and fit the two decimals of the column exactly. The dates stay
    // within 2024: row 364 gets 30 December, and row 365 starts again at 1 January.
    for (int i = 1; i <= kDetailRows; ++i) {
      detail->setParam(QStringLiteral("ID"), i);
      detail->setParam(QStringLiteral("BENCHMASTER_ID"), kMasterId);
      detail->setParam(QStringLiteral("NAME"), QStringLiteral("Position %1").arg(i));
      detail->setParam(QStringLiteral("BETRAG"), i * 1.25);
      detail->setParam(QStringLiteral("DATUM"), QDate(2024, 1, 1).addDays(i % 365));
      detail->setParam(QStringLiteral("NUMMER"), i);
      detail->setParam(QStringLiteral("SORTKEY"), i);
      detail->execute();
    }
    auto cached =
        connection->prepare(QStringLiteral("insert into BENCHCACHE (ID, RVS, VKEY, NAME, BETRAG) "
                                           "values (:ID, 0, :VKEY, :NAME, :BETRAG)"));
    for (int i = 1; i <= kCachedRows; ++i) {
      cached->setParam(QStringLiteral("ID"), i);
      cached->setParam(QStringLiteral("VKEY"), cacheKey(i));
      cached->setParam(QStringLiteral("NAME"), QStringLiteral("Eintrag %1").arg(i));
      cached->setParam(QStringLiteral("BETRAG"), i * 0.5);
      cached->execute();
    }
    connection->commit();
  }

  // Pads the number to six digits: 42 becomes K000042 and 100000 becomes K100000. The inserts and
  // the lookups both take their keys from here, so they agree.
  static QString cacheKey(int i) { return QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')); }
};

Database& database() {
  static Database instance;
  return instance;
}

// The statements the record classes run, as they build them (the benchmark checks this).
const QString kLoadSql = QStringLiteral(
    "Select BenchDetail.* from BenchDetail  where ((BENCHMASTER_ID = 1))   order by SORTKEY, ID");
// The RVS condition is an optimistic lock: each save raises RVS by one, so an update bound with an
// outdated value changes 0 rows instead of 1.
const QString kMasterUpdateSql = QStringLiteral(
    "Update BenchMaster set RVS = RVS + 1, VKEY = :VKEY, NAME = :NAME where ID = :ID and "
    "(RVS = :RVS or RVS is NULL)");
const QString kDetailUpdateSql = QStringLiteral(
    "Update BenchDetail set RVS = RVS + 1, SORTKEY = :SORTKEY, BENCHMASTER_ID = :BENCHMASTER_ID, "
    "NAME = :NAME, BETRAG = :BETRAG, DATUM = :DATUM, NUMMER = :NUMMER where ID = :ID and "
    "(RVS = :RVS or RVS is NULL)");

// Holds what the detail UPDATE binds, except the master's ID, which is the same constant for every
// row.
struct RawRow {
  int id = 0;
  int rvs = 0;
  QString name;
  double betrag = 0;
  QDate datum;
  int nummer = 0;
  int sortKey = 0;
};

// Column positions are looked up once after opening, not for each row, which keeps the raw side as
// cheap as it can reasonably be. The statement is closed at the end so that the next run can open
// it again.
std::vector<RawRow> loadRaw(db::Statement& select) {
  std::vector<RawRow> rows;
  rows.reserve(kDetailRows);
  select.open();
  const int id = select.fieldIndex(QStringLiteral("ID"));
  const int rvs = select.fieldIndex(QStringLiteral("RVS"));
  const int name = select.fieldIndex(QStringLiteral("NAME"));
  const int betrag = select.fieldIndex(QStringLiteral("BETRAG"));
  const int datum = select.fieldIndex(QStringLiteral("DATUM"));
  const int nummer = select.fieldIndex(QStringLiteral("NUMMER"));
  const int sortKey = select.fieldIndex(QStringLiteral("SORTKEY"));
  while (select.next())
    rows.push_back({select.value(id).toInt(), select.value(rvs).toInt(),
                    select.value(name).toString(), select.value(betrag).toDouble(),
                    select.value(datum).toDate(), select.value(nummer).toInt(),
                    select.value(sortKey).toInt()});
  select.close();
  return rows;
}

// Stops the benchmark when the record class ran another text than the raw side.
void requireSameSql(const char* what, const QString& record, const QString& raw) {
  // The comparison is exact, down to double spaces and the order of columns, because the ratio
  // only means something when both sides send the same text.
  if (record == raw) return;
  std::fprintf(stderr, "%s: the record class ran\n  %s\nthe raw side runs\n  %s\n", what,
               qPrintable(record), qPrintable(raw));
  std::abort();
}

void BM_LoadDetails(benchmark::State& state) {
  // Called for its side effect: the connection for records must be set before createRecord below.
  database();
  auto master = qdl::createRecord<TBenchMaster>();
  auto select = database().connection->prepare(kLoadSql);
  const auto viaRecord = [&] {
    // Only LoadRows is timed; the condition text is built inside it, the row count is checked
    // after it.
    const double seconds = bench::secondsOf(
        [&] { master->Details->LoadRows(QStringLiteral("BENCHMASTER_ID = %1").arg(kMasterId)); });
    if (master->Details->GetRowCount() != kDetailRows) std::abort();
    return seconds;
  };
  const auto viaRaw = [&] {
    std::size_t rows = 0;
    const double seconds = bench::secondsOf([&] { rows = loadRaw(*select).size(); });
    if (rows != kDetailRows) std::abort();
    return seconds;
  };
  // One pair outside the count: the record class prepares its statement on first use.
  viaRecord();
  viaRaw();
  // Possible only after the first run, since SelectSql() is empty before it.
  requireSameSql("load", master->Details->SelectSql(), kLoadSql);
  bench::measurePairs(state, "load", kTargetRatio, viaRecord, viaRaw);
}

void BM_SaveDetails(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  auto master = qdl::createRecord<TBenchMaster>();
  auto updateMaster = connection.prepare(kMasterUpdateSql);
  auto updateDetail = connection.prepare(kDetailUpdateSql);
  auto select = connection.prepare(kLoadSql);
  // Both sides save the same master in turn and raise its RVS each time, so the raw side has to
  // read the current value before every save.
  auto masterVersion = connection.prepare(
      QStringLiteral("select RVS from BENCHMASTER where ID = %1").arg(kMasterId));

  // Each returns the seconds of the save alone, after reading and changing every row.
  const auto viaRecord = [&] {
    // Reads the master and, through ReadFields, its 1,000 details with their current RVS. This
    // happens before the clock starts.
    if (!master->FindByID(kMasterId)) std::abort();
    TBenchDetail& details = *master->Details;
    // GotoRow brings a row into the members, and PostRow puts the changed members back into the
    // list; without it the change would not reach the row before the next GotoRow.
    for (int i = 0; i < details.GetRowCount(); ++i) {  // as an edit form changes the rows
      details.GotoRow(i);
      details.Betrag += 1;
      details.PostRow();
    }
    return bench::secondsOf([&] {
      // Writes the master's row and then, through AfterWrite, every detail row.
      if (master->WriteData() != TBaseResult::bcOK) std::abort();
    });
  };
  const auto viaRaw = [&] {
    std::vector<RawRow> rows = loadRaw(*select);
    // Adding 1 on every run makes each UPDATE write a value that differs from the stored one, as
    // on the record side.
    for (RawRow& row : rows) row.betrag += 1;
    masterVersion->open();
    masterVersion->next();
    const int masterRvs = masterVersion->value(0).toInt();
    masterVersion->close();

    return bench::secondsOf([&] {
      // Master and details share one transaction, and its commit is part of the measured time.
      connection.startTransaction();
      updateMaster->setParam(QStringLiteral("ID"), kMasterId);
      updateMaster->setParam(QStringLiteral("RVS"), masterRvs);
      updateMaster->setParam(QStringLiteral("VKEY"), QStringLiteral("M1"));
      updateMaster->setParam(QStringLiteral("NAME"), QStringLiteral("Master"));
      if (updateMaster->execute() != 1) std::abort();
      for (const RawRow& row : rows) {
        // Unchanged columns are bound too, because the record class's UPDATE names every column.
        updateDetail->setParam(QStringLiteral("ID"), row.id);
        updateDetail->setParam(QStringLiteral("RVS"), row.rvs);
        updateDetail->setParam(QStringLiteral("SORTKEY"), row.sortKey);
        updateDetail->setParam(QStringLiteral("BENCHMASTER_ID"), kMasterId);
        updateDetail->setParam(QStringLiteral("NAME"), row.name);
        updateDetail->setParam(QStringLiteral("BETRAG"), row.betrag);
        updateDetail->setParam(QStringLiteral("DATUM"), row.datum);
        updateDetail->setParam(QStringLiteral("NUMMER"), row.nummer);
        // Anything but one changed row means a wrong ID or an outdated RVS, and the measurement
        // would then not be a save.
        if (updateDetail->execute() != 1) std::abort();
      }
      connection.commit();
    });
  };
  // One pair outside the count: the record classes prepare their statements on first use.
  viaRecord();
  viaRaw();
  requireSameSql("save master", master->UpdateSql(), kMasterUpdateSql);
  requireSameSql("save details", master->Details->UpdateSql(), kDetailUpdateSql);
  bench::measurePairs(state, "save", kTargetRatio, viaRecord, viaRaw);
}

// The cache of the lookup benchmarks, filled once; its memory is measured while it fills.
struct FilledCache {
  std::unique_ptr<TBenchCacheBuffer> buffer;
  std::vector<QString> keys;
  std::vector<int> ids;
  double bytesPerRow = 0;

  // The order of steps matters for the memory figure: the key and ID lists are built and shuffled
  // before the first reading, so that only the filling of the buffer counts as growth. Shuffling
  // keeps the lookups from following the order in which the rows were cached, and the fixed seed
  // repeats the same order on each run of the same build.
  FilledCache() {
    database();
    for (int i = 1; i <= kCachedRows; ++i) {
      keys.push_back(Database::cacheKey(i));
      ids.push_back(i);
    }
    std::mt19937 random(42);
    std::shuffle(keys.begin(), keys.end(), random);
    std::shuffle(ids.begin(), ids.end(), random);
    const long before = bench::residentKiB();
    buffer = qdl::createBuffer<TBenchCacheBuffer>();
    buffer->FillAll();
    // KiB are turned into bytes and divided by the rows: a growth of 50,000 KiB over 100,000 rows
    // gives 51,200,000 / 100,000 = 512 bytes.
    bytesPerRow = (bench::residentKiB() - before) * 1024.0 / kCachedRows;
    if (buffer->Items().size() != static_cast<std::size_t>(kCachedRows)) std::abort();
  }
};

FilledCache& filledCache() {
  static FilledCache instance;
  return instance;
}

void BM_CacheLookup(benchmark::State& state, bool byKey) {
  // The first call fills the cache, so it is made before the timed loop.
  FilledCache& cache = filledCache();
  for (auto _ : state) {
    // One iteration looks up every row once, so the printed time is for a whole pass. Every lookup
    // must hit; a miss stops the program.
    for (int i = 0; i < kCachedRows; ++i) {
      const bool found =
          byKey ? cache.buffer->FindByVKey(cache.keys[i]) : cache.buffer->FindByID(cache.ids[i]);
      if (!found) std::abort();
    }
  }
  // Ten passes over 100,000 rows count as 1,000,000 items; the library derives items_per_second
  // from this, which SummaryReporter collects.
  state.SetItemsProcessed(state.iterations() * kCachedRows);
}

// Prints the usual console output and keeps the lookup rates on the side, for the summary that
// printCache writes after the runs.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Runs that didn't set a number of processed items lack this counter and are passed over.
      const auto items = run.counters.find("items_per_second");
      if (items != run.counters.end()) rate_[run.benchmark_name()] = items->second.value;
    }
  }
  void printCache() const {
    std::printf("\ncache of %d rows:\n", kCachedRows);
    for (const char* kind : {"by_key", "by_id"}) {
      const double rate = rateOf(std::string("BM_CacheLookup/") + kind);
      // A rate of 0 means that this lookup didn't run, for example because a filter left it out;
      // its line is then omitted.
      if (rate > 0) std::printf("  lookups %-7s %14.0f per second\n", kind, rate);
    }
    // Without this check, filledCache() would build the database and fill the cache just to print
    // a figure nobody measured.
    if (rateOf("BM_CacheLookup") > 0)
      std::printf("  memory per cached row %8.0f bytes (resident set growth / rows)\n",
                  filledCache().bytesPerRow);
  }

 private:
  // Compares only the beginning of the name, because the library appends settings such as the
  // minimum time to it. Returns 0 when no name matches.
  double rateOf(const std::string& prefix) const {
    for (const auto& [name, rate] : rate_)
      if (name.rfind(prefix, 0) == 0) return rate;
    return 0;
  }
  std::map<std::string, double> rate_;
};

}  // namespace

BENCHMARK(BM_LoadDetails)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(3));
BENCHMARK(BM_SaveDetails)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(6));
// The captured names by_key and by_id become part of the benchmark names, and printCache searches
// for exactly these.
BENCHMARK_CAPTURE(BM_CacheLookup, by_key, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::minTime(1));
BENCHMARK_CAPTURE(BM_CacheLookup, by_id, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::minTime(1));

int main(int argc, char** argv) {
  SummaryReporter reporter;
  // The summary is handed over as a callback, because the rates are known only once the runs have
  // been reported.
  return bench::runBenchmarks(argc, argv, reporter, [&reporter] { reporter.printCache(); });
}

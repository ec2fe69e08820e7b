// Cost of the grid over the bare cursor on 100,000 rows: the first packet of a grid-mode view
// against opening the cursor and reading the same 64 rows; fetching all rows into the grid
// against reading them all from the cursor; and grouping the rows in memory by two columns with
// sums against reading them all from the cursor. Grid and cursor take turns; afterwards prints
// each figure's median ratio to the cursor (targets: at most 1.5) and the grid's memory per row
// against the row's own data (target: at most 2).

#include "base/uDataPaths.h"
#include "bench/BenchSupport.h"
#include "framework/sql/uLocalDatabase.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridQueryModel.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int kRows = bench::sized(100000);  // a fiftieth in a short run
constexpr double kTargetRatio = 1.5;
constexpr double kTargetMemory = 2;
const QString kSelect = QStringLiteral("select ID, NAME1, ORT, BETRAG, DATUM, AKTIV from ADRESSE");

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_grid")) {
    connection->executeImmediate(
        "CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, NAME1 VARCHAR(40), "
        "ORT VARCHAR(30), BETRAG NUMERIC(15,2), DATUM DATE, AKTIV SMALLINT)");
    connection->executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
            "  WHILE (I <= %1) DO BEGIN\n"
            "    INSERT INTO ADRESSE VALUES (:I, 'Name ' || :I, "
            "      DECODE(MOD(:I, 5), 0, 'Bozen', 1, 'Meran', 2, 'Brixen', 3, 'Bruneck', 'Lana'), "
            "      :I * 0.01, DATEADD(MOD(:I, 3000) DAY TO DATE '2015-01-01'), MOD(:I, 2));\n"
            "    I = I + 1;\n"
            "  END\n"
            "END")
            .arg(kRows));
  }
};

Database& database() {
  static Database instance;
  return instance;
}

// The bare cursor: open and read `limit` rows (-1: all), touching every value. Returns the
// bytes of a row's own data when it read all rows.
double ReadCursor(int limit) {
  auto statement = database().connection->prepare(kSelect + " order by ID");
  statement->open();
  int rows = 0;
  double bytes = 0;
  while ((limit < 0 || rows < limit) && statement->next()) {
    for (int field = 0; field < statement->fieldCount(); ++field) {
      const QVariant value = statement->value(field);
      if (limit < 0)
        bytes += value.typeId() == QMetaType::QString ? value.toString().toUtf8().size()
                 : value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong ? 8
                 : value.typeId() == QMetaType::QDate                                           ? 4
                 : value.typeId() == QMetaType::Short                                           ? 2
                                                                                                : 4;
      benchmark::DoNotOptimize(value);
    }
    ++rows;
  }
  statement->close();
  return limit < 0 && rows > 0 ? bytes / rows : 0;
}

struct GridModel {
  grid::ViewState view;
  grid::QueryModel model{&view};
  GridModel() {
    view.GridMode = true;
    for (const char* field : {"ID", "NAME1", "ORT", "BETRAG", "DATUM", "AKTIV"})
      view.AddColumn(QStringLiteral("dxDBGrid") + field, field, field);
    model.SetConnection(database().connection.get());
    model.SetSelect(kSelect);
    model.DefaultOrder = "ID";
  }
};

double CursorSeconds(int limit) {
  return bench::secondsOf([limit] { ReadCursor(limit); });
}

void BM_FirstPacket(benchmark::State& state) {
  const auto viaGrid = [] {
    return bench::secondsOf([] {
      GridModel grid;
      grid.model.Open();
      benchmark::DoNotOptimize(grid.model.rowCount());
    });
  };
  bench::measurePairs(state, "grid first packet", kTargetRatio, viaGrid,
                      [] { return CursorSeconds(64); });
}

void BM_FetchAll(benchmark::State& state) {
  const auto viaGrid = [] {
    return bench::secondsOf([] {
      GridModel grid;
      grid.model.Open();
      grid.model.FetchAll();
    });
  };
  bench::measurePairs(state, "grid fetch all", kTargetRatio, viaGrid,
                      [] { return CursorSeconds(-1); });
}

void BM_GroupInMemory(benchmark::State& state) {
  grid::ViewState view;
  grid::MemoryModel model(&view);
  grid::Column* ort = view.AddColumn("dxDBGridORT", "ORT", "Ort");
  grid::Column* aktiv = view.AddColumn("dxDBGridAKTIV", "AKTIV", "Aktiv");
  view.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag")->SummaryKind = grid::SummaryKind::skSum;
  auto statement = database().connection->prepare(kSelect);
  statement->open();
  model.LoadFrom(*statement);
  statement->close();
  const auto grouping = [&] {
    return bench::secondsOf([&] {
      view.SetGroupItems({ort, aktiv});  // rebuilds: sort, split, sums
      benchmark::DoNotOptimize(model.rowCount());
      view.SetGroupItems({});
    });
  };
  bench::measurePairs(state, "group 2 columns with sums", kTargetRatio, grouping,
                      [] { return CursorSeconds(-1); });
}

// The grid's memory per row against the bytes of the row's own values.
void BM_MemoryPerRow(benchmark::State& state) {
  for (auto _ : state) {
    const auto viaGrid = [] {
      GridModel grid;
      grid.model.Open();
      grid.model.FetchAll();
      return static_cast<double>(grid.model.Store().MemoryBytes()) / grid.model.rowCount();
    };
    bench::measurePairs("memory per row", kTargetMemory, viaGrid, [] { return ReadCursor(-1); });
  }
}

}  // namespace

// One iteration is one pair, grid and cursor.
BENCHMARK(BM_FirstPacket)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(1));
BENCHMARK(BM_FetchAll)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(6));
BENCHMARK(BM_GroupInMemory)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(6));
BENCHMARK(BM_MemoryPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv, [] { database(); });
}

// Cost of the grid over the bare cursor on 100,000 rows: the first packet of a grid-mode view
// against opening the cursor and reading the same 64 rows; fetching all rows into the grid
// against reading them all from the cursor; and grouping the rows in memory by two columns with
// sums. Afterwards prints each figure, its ratio to the cursor (targets: at most 1.5) and the
// grid's memory per row against the row's own data (target: at most 2).

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>

#include "base/uDataPaths.h"
#include "framework/sql/uLocalDatabase.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridQueryModel.h"

namespace {

constexpr int kRows = 100000;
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

std::map<std::string, double> secondsPerRun;  // by figure
double dataBytesPerRow = 0;
double gridBytesPerRow = 0;

// Times the loop body; keeps the mean seconds per run under `figure`.
template <typename Body>
void Measure(benchmark::State& state, const char* figure, Body body) {
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  secondsPerRun[figure] = total / static_cast<double>(state.iterations());
}

// The bare cursor: open and read `limit` rows (-1: all), touching every value.
void ReadCursor(int limit) {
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
  if (limit < 0) dataBytesPerRow = bytes / rows;
}

struct GridModel {
  TGridViewState view;
  TGridQueryModel model{&view};
  GridModel() {
    view.GridMode = true;
    for (const char* field : {"ID", "NAME1", "ORT", "BETRAG", "DATUM", "AKTIV"})
      view.AddColumn(QStringLiteral("dxDBGrid") + field, field, field);
    model.SetConnection(database().connection.get());
    model.SetSelect(kSelect);
    model.DefaultOrder = "ID";
  }
};

void BM_CursorFirstPacket(benchmark::State& state) {
  Measure(state, "cursor first packet", [] { ReadCursor(64); });
}

void BM_GridFirstPacket(benchmark::State& state) {
  Measure(state, "grid first packet", [] {
    GridModel grid;
    grid.model.Open();
    benchmark::DoNotOptimize(grid.model.rowCount());
  });
}

void BM_CursorFetchAll(benchmark::State& state) {
  Measure(state, "cursor fetch all", [] { ReadCursor(-1); });
}

void BM_GridFetchAll(benchmark::State& state) {
  Measure(state, "grid fetch all", [] {
    GridModel grid;
    grid.model.Open();
    grid.model.FetchAll();
    gridBytesPerRow = static_cast<double>(grid.model.Store().MemoryBytes()) / grid.model.rowCount();
  });
}

void BM_GroupInMemory(benchmark::State& state) {
  TGridViewState view;
  TGridMemoryModel model(&view);
  TGridColumn* ort = view.AddColumn("dxDBGridORT", "ORT", "Ort");
  TGridColumn* aktiv = view.AddColumn("dxDBGridAKTIV", "AKTIV", "Aktiv");
  view.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag")->SummaryKind = TSummaryKind::skSum;
  auto statement = database().connection->prepare(kSelect);
  statement->open();
  model.LoadFrom(*statement);
  statement->close();
  Measure(state, "group 2 columns with sums", [&] {
    view.SetGroupItems({ort, aktiv});  // rebuilds: sort, split, sums
    benchmark::DoNotOptimize(model.rowCount());
    view.SetGroupItems({});
  });
}

}  // namespace

BENCHMARK(BM_CursorFirstPacket)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_GridFirstPacket)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_CursorFetchAll)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_GridFetchAll)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_GroupInMemory)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  database();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto ratio = [](const char* figure, const char* base) {
    if (!secondsPerRun.count(figure) || !secondsPerRun.count(base)) return;
    std::printf("%-28s %10.2f ms   %-20s %10.2f ms   ratio %5.2f\n", figure,
                secondsPerRun[figure] * 1000, base, secondsPerRun[base] * 1000,
                secondsPerRun[figure] / secondsPerRun[base]);
  };
  std::printf("\n");
  ratio("grid first packet", "cursor first packet");
  ratio("grid fetch all", "cursor fetch all");
  ratio("group 2 columns with sums", "cursor fetch all");
  if (dataBytesPerRow > 0 && gridBytesPerRow > 0)
    std::printf("memory per row: grid %.1f bytes, row data %.1f bytes, ratio %.2f\n",
                gridBytesPerRow, dataBytesPerRow, gridBytesPerRow / dataBytesPerRow);
  return 0;
}

// The CPU time the windows' thread spends while it waits for a call (qdl::runJobWait) of one
// second, with a list window open whose view was reset and resized just before: Qt's item views
// then start timers of no interval, which the wait holds. Prints the thread's CPU time over the
// wait's length (target: under 0.05); a held timer that fired again at once would keep a core
// busy for the whole wait (a ratio near 1).

#include "bench/BenchApplication.h"
#include "framework/ui/JobRunner.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr double kTarget = 0.05;
constexpr int kRows = 200;
constexpr int kColumns = 6;
const qint64 kWaitMilliseconds = bench::shortRun() ? 200 : 1000;

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_WaitWithAResetAndResizedView(benchmark::State& state) {
  QWidget window;
  auto* view = new QTableView(&window);
  (new QVBoxLayout(&window))->addWidget(view);
  QStandardItemModel model(kRows, kColumns);
  view->setModel(&model);
  window.resize(640, 400);
  window.show();
  QCoreApplication::processEvents();
  bench::RatioReport::Figure& figure =
      bench::ratios().start("windows' thread's CPU over a wait", kTarget);
  int turn = 0;
  for (auto _ : state) {
    model.clear();
    model.setRowCount(kRows);
    model.setColumnCount(kColumns);
    window.resize(640 + (++turn % 2) * 20, 400);
    QElapsedTimer waited;
    waited.start();
    const double cpuBefore = threadCpuSeconds();
    qdl::runJobWait({[&waited] { return waited.elapsed() >= kWaitMilliseconds; }, {}, {}, {}});
    const double cpu = threadCpuSeconds() - cpuBefore;
    figure.ratios.push_back(cpu / (static_cast<double>(waited.elapsed()) / 1000));
    state.counters["cpu_per_wait"] = figure.ratios.back();
    QCoreApplication::processEvents();  // the timers held run now
  }
}

}  // namespace

BENCHMARK(BM_WaitWithAResetAndResizedView)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(static_cast<benchmark::IterationCount>(bench::kMinPairs)));

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv);
}

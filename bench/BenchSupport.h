#pragma once
// What the benchmarks share: a fresh embedded database to measure on, memory readings, and the one
// way a benchmark reports a figure against its target.

#include "base/uDataPaths.h"
#include "framework/sql/uLocalDatabase.h"
#include "platform/sql/SqlConnection.h"
#include "tests/support/PeakMemory.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <malloc.h>
#include <memory>
#include <string>
#include <time.h>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

using testsupport::StatusKiB;
inline long residentKiB() { return StatusKiB("VmRSS:"); }
inline long peakResidentKiB() { return StatusKiB("VmHWM:"); }

// A benchmark stopped by SIGTERM or SIGINT (a `timeout`, Ctrl+C) ends at once with 128 + the
// signal. Left to the Firebird client, such a signal shuts its engine down while the benchmark
// goes on, and the benchmark then ends in an uncaught "connection shutdown" that looks like a fault
// of the code it measures. The client calls a handler found before its own after it, and keeps
// its engine while it has a termination handler.
inline void endOnTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = [](int signal) { std::_Exit(128 + signal); };
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
  db::setTerminationRequestHandler([] {});
}

// A fresh embedded database, opened. It lives in memory where the machine offers it (/dev/shm):
// on a shared disk the waiting for page writes would drown the differences being measured.
struct BenchDatabase {
  QTemporaryDir folder;
  std::unique_ptr<db::Connection> connection;

  explicit BenchDatabase(const QString& name) : folder(folderTemplate(name)) {
    endOnTerminationSignals();
    qdl::setDataFolder(folder.path());
    connection = db::createConnection(
        qdl::prepareLocalDatabase(folder.path() + QStringLiteral("/bench.fdb")));
    connection->open();
  }

  static QString folderTemplate(const QString& name) {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + u'/' + name + QStringLiteral("-XXXXXX");
  }
};

template <typename Work>
double secondsOf(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- what a side costs --------------------------------------------------------------------------
//
// Wall time is what the machine gives a side, not what the side costs: on a shared machine under
// a load of 30 on eight cores a thread waits in the run queue about as long as it runs, and the
// longer side of a pair, ours, waits the longer. Such a figure measured the machine (the merge's
// data file 1.44 at a load of 4, up to 2.25 at 50). Where a side's work runs in this process or in
// a child it waits for, and waits on nothing but that work, a figure therefore compares CPU time
// (user and system, every thread; a child's own from its rusage), which waiting for a core does
// not add to: embedded Firebird works on the calling thread, the benchmarks' databases and
// scratch folders live in memory, where a write or a sync is work of the processor. A figure
// whose work waits on something besides, a disk's sync, a server or a timer, keeps wall time.
// Both are kept, and the clock the figure is not held by shows beside it for information.
//
// CPU time still measures the machine where the two sides do different work at the machine's
// costly spots: a fresh attachment (its own page cache, read from the file and unmapped at the
// end, which a virtual machine pays dearly for) against a warm one, or statements that write
// other columns. So a bare side does the same database and file work as ours, and only our
// layer's own work is left between them. Instruction counts (callgrind) compare that work
// exactly and show where it goes, but run some fifty times slower and leave out what memory
// costs; a processor's instruction counter is missing on many machines (virtual ones among
// them). Each side's minimum over the pairs, tried instead of the median of the pairs' ratios,
// was no steadier. So the figures stay medians of CPU ratios.
enum class Clock { Wall, Cpu };

struct Cost {
  double wall = 0;
  double cpu = 0;
  double of(Clock clock) const { return clock == Clock::Cpu ? cpu : wall; }
};

inline double seconds(const timespec& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

inline double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// User and system time of every thread of this process so far.
inline double processCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return seconds(time);
}

// User and system time of the child processes that ended and were waited for so far.
inline double childrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

template <typename Work>
Cost costOf(Work&& work) {
  const double cpu = processCpuSeconds();
  const double wall = secondsOf(std::forward<Work>(work));
  return {wall, processCpuSeconds() - cpu};
}

// The cost of work that starts child processes and waits for them to end: their CPU time, the
// wall time of the whole.
template <typename Work>
Cost childrenCostOf(Work&& work) {
  const double cpu = childrenCpuSeconds();
  const double wall = secondsOf(std::forward<Work>(work));
  return {wall, childrenCpuSeconds() - cpu};
}

// Reads every value of the current row, as a bare side does.
inline void readRow(db::Statement& statement) {
  for (int i = 0; i < statement.fieldCount(); ++i) benchmark::DoNotOptimize(statement.value(i));
}

// Reads every value of every row; returns the rows.
inline int readAll(db::Statement& statement) {
  int rows = 0;
  statement.open();
  while (statement.next()) {
    readRow(statement);
    ++rows;
  }
  statement.close();
  return rows;
}

inline int readAll(db::Connection& connection, const QString& sql) {
  return readAll(*connection.prepare(sql));
}

// The first packet of a SELECT on a bare cursor, every value read. Like a list's grid, the cursor
// stays open for the rows after the packet until the next call replaces it.
inline double firstPacketSeconds(db::Connection& connection, const QString& sql, int packet) {
  static std::unique_ptr<db::Statement> statement;
  return secondsOf([&] {
    statement.reset();
    statement = connection.prepare(sql);
    statement->open();
    for (int row = 0; row < packet && statement->next(); ++row) readRow(*statement);
  });
}

// Freed memory stays with the process, so that a run after the first shows the work measured
// rather than the kernel mapping afresh the pages that the run before gave back. That cost differs
// widely from machine to machine (virtual machines, transparent huge pages) and falls mostly on the
// side that allocates more, ours: without this a time figure measures the machine. Figures of
// memory read the resident size and leave it out.
inline void keepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

// ---- figures against targets --------------------------------------------------------------------
//
// Every figure a benchmark holds against a target is the ratio of our side to a bare side (the same
// work without our layer, the same work at a smaller size, the input's own size), measured in
// interleaved pairs: ours and bare alternate, one pair right after the other, and which side goes
// first turns from pair to pair, so that the state of the machine and the database (back
// versions, caches, freed memory) weighs on both alike. The figure is the median of the pairs'
// ratios, so a pair that another process on the shared machine slowed down moves nothing. At the
// end each figure prints as one line "<step> ratio <N> (target <T>)"; a figure shown for
// information only (kInformationOnly) as "<step> ratio <N> (information, no target)", so that
// nobody reads it as a target missed.

// Eleven pairs at least: a figure is the sixth of them, which two or three pairs that another
// process slowed down move only by a rank. The first pairs of a figure are run and dropped: they
// meet caches, prepared statements and a heap that the counted pairs find ready, and fall mostly
// on the side that goes first.
inline constexpr std::size_t kMinPairs = 11;
// The target of a figure that no target holds: no ratio is ever zero.
inline constexpr double kInformationOnly = 0;
inline constexpr std::size_t kWarmUpPairs = 2;

// ---- the short run ------------------------------------------------------------------------------
//
// With QDL_BENCH_SHORT set (the tests' run sets it for each benchmark's CTest entry), every
// benchmark runs one iteration and each figure one pair: the run shows that every benchmark still
// runs and prints its figures, and its ratios are judged by no one. It comes from the environment
// because the registrations, which take their counts from it, run before main.
inline bool shortRun() {
  static const bool on = [] {
    const char* value = std::getenv("QDL_BENCH_SHORT");
    return value && *value;
  }();
  return on;
}

inline std::size_t minPairs() { return shortRun() ? 1 : kMinPairs; }
inline std::size_t warmUpPairs() { return shortRun() ? 0 : kWarmUpPairs; }

// For a registration: ->Iterations(bench::iterations(20)), ->MinTime(bench::minTime(2)). A short
// run does one iteration: a minimum time that any iteration exceeds ends the run after its first.
inline benchmark::IterationCount iterations(benchmark::IterationCount full) {
  return shortRun() ? 1 : full;
}
inline double minTime(double seconds) { return shortRun() ? 1e-9 : seconds; }

// A count of a benchmark's rows: a fiftieth in a short run, which a shared machine runs in
// seconds.
inline int sized(int full) { return shortRun() ? std::max(full / 50, 1) : full; }

// The benchmarks run on Qt's offscreen platform, which writes "This plugin does not support
// raise()" and the like to the terminal on every window shown; a desktop platform does that
// work silently, so the writing is no part of what a window costs. Other messages pass.
inline void dropOffscreenWarnings() {
  static const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg &&
            message.startsWith(QLatin1String("This plugin does not support ")))
          return;
        if (previous) previous(type, context, message);
      });
}

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

class RatioReport {
 public:
  struct Figure {
    std::string step;
    double target = 0;
    std::vector<double> ours;
    std::vector<double> bare;
    std::vector<double> ratios;
    // Sides that return a Cost: the pairs' ratios by the other clock, for information.
    std::vector<double> otherRatios;
  };

  // Starts the figure afresh: Google Benchmark runs a benchmark again with more iterations until
  // it has its minimum time, and only its last run counts.
  Figure& start(const std::string& step, double target) {
    Figure& figure = find(step);
    figure = Figure{step, target, {}, {}, {}, {}};
    return figure;
  }

  // Whether there is a figure and each has its pairs.
  bool complete() const {
    return !figures_.empty() &&
           std::all_of(figures_.begin(), figures_.end(),
                       [](const Figure& figure) { return !figure.ratios.empty(); });
  }

  void print() const {
    if (!figures_.empty()) std::printf("\n");
    for (const Figure& figure : figures_) {
      if (figure.target == kInformationOnly)
        std::printf("%s ratio %.3f (information, no target)\n", figure.step.c_str(),
                    median(figure.ratios));
      else
        std::printf("%s ratio %.3f (target %g)\n", figure.step.c_str(), median(figure.ratios),
                    figure.target);
    }
    std::fflush(stdout);
  }

 private:
  Figure& find(const std::string& step) {
    for (Figure& figure : figures_)
      if (figure.step == step) return figure;
    return figures_.emplace_back();
  }
  std::deque<Figure> figures_;  // in the order first started; a runner holds on to its own
};

inline RatioReport& ratios() {
  static RatioReport report;
  return report;
}

// Runs the pairs of one figure; `ours` and `bare` each return their measure (seconds, bytes, ...)
// or their Cost, of which the figure takes `clock`'s time.
class PairRunner {
 public:
  PairRunner(const std::string& step, double target, Clock clock = Clock::Wall)
      : figure_(ratios().start(step, target)), clock_(clock) {}

  template <typename Ours, typename Bare>
  void pair(Ours& ours, Bare& bare) {
    std::invoke_result_t<Ours&> mine{};
    std::invoke_result_t<Bare&> theirs{};
    if (oursFirst_) {
      mine = ours();
      theirs = bare();
    } else {
      theirs = bare();
      mine = ours();
    }
    oursFirst_ = !oursFirst_;
    if constexpr (std::is_same_v<decltype(mine), Cost>) {
      static_assert(std::is_same_v<decltype(theirs), Cost>, "both sides return a Cost");
      const Clock other = clock_ == Clock::Cpu ? Clock::Wall : Clock::Cpu;
      figure_.ours.push_back(mine.of(clock_));
      figure_.bare.push_back(theirs.of(clock_));
      figure_.otherRatios.push_back(mine.of(other) / theirs.of(other));
    } else {
      figure_.ours.push_back(mine);
      figure_.bare.push_back(theirs);
    }
    figure_.ratios.push_back(figure_.ours.back() / figure_.bare.back());
  }
  // Pairs run and dropped before the counted ones, each side first once.
  template <typename Ours, typename Bare>
  void warmUp(Ours& ours, Bare& bare) {
    for (std::size_t i = 0; i < warmUpPairs(); ++i) {
      if (i % 2 == 0) {
        ours();
        bare();
      } else {
        bare();
        ours();
      }
    }
  }
  std::size_t pairs() const { return figure_.ratios.size(); }
  const RatioReport::Figure& figure() const { return figure_; }

 private:
  RatioReport::Figure& figure_;
  Clock clock_;
  bool oursFirst_ = true;
};

// One pair per iteration of the benchmark, and more after it until there are minPairs(); Google
// Benchmark shows the medians of both sides and of the ratio, and of the other clock's ratio
// where the sides return a Cost ("wall_ratio" or "cpu_ratio").
template <typename Ours, typename Bare>
void measurePairs(benchmark::State& state, const std::string& step, double target, Clock clock,
                  Ours ours, Bare bare) {
  PairRunner runner(step, target, clock);
  runner.warmUp(ours, bare);
  for (auto _ : state) runner.pair(ours, bare);
  while (runner.pairs() < minPairs()) runner.pair(ours, bare);
  const RatioReport::Figure& figure = runner.figure();
  state.counters["ours"] = median(figure.ours);
  state.counters["bare"] = median(figure.bare);
  state.counters["ratio"] = median(figure.ratios);
  if (!figure.otherRatios.empty())
    state.counters[clock == Clock::Cpu ? "wall_ratio" : "cpu_ratio"] = median(figure.otherRatios);
  state.counters["pairs"] = static_cast<double>(runner.pairs());
}

template <typename Ours, typename Bare>
void measurePairs(benchmark::State& state, const std::string& step, double target, Ours ours,
                  Bare bare) {
  measurePairs(state, step, target, Clock::Wall, std::move(ours), std::move(bare));
}

// minPairs() pairs, outside a benchmark's timed loop; returns the figure.
template <typename Ours, typename Bare>
double measurePairs(const std::string& step, double target, Ours ours, Bare bare) {
  PairRunner runner(step, target);
  runner.warmUp(ours, bare);
  while (runner.pairs() < minPairs()) runner.pair(ours, bare);
  return median(runner.figure().ratios);
}

// Notes a benchmark that ended in an error (SkipWithError), which Google Benchmark only prints.
class ErrorNotingReporter : public benchmark::ConsoleReporter {
 public:
  ErrorNotingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) failed_ = failed_ || run.error_occurred;
    ConsoleReporter::ReportRuns(runs);
  }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

// A short run fails when a benchmark broke off or a figure went missing.
inline int shortRunStatus(bool benchmarkFailed) {
  if (!shortRun()) return 0;
  if (benchmarkFailed || !ratios().complete()) {
    std::fprintf(stderr, "short run: a benchmark ended in an error or printed no figure\n");
    return 1;
  }
  return 0;
}

// The end of every benchmark's main: runs the benchmarks that the command line chose (after
// `beforeRun`, for what needs the parsed options), then prints the figures against their targets.
template <typename BeforeRun = void (*)()>
int runBenchmarks(int& argc, char** argv, BeforeRun beforeRun = [] {}) {
  benchmark::Initialize(&argc, argv);
  beforeRun();
  ErrorNotingReporter shortRunReporter;
  if (shortRun())
    benchmark::RunSpecifiedBenchmarks(&shortRunReporter);
  else
    benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ratios().print();
  return shortRunStatus(shortRunReporter.failed());
}

// The same with a reporter of the benchmark's own, which `afterFigures` may let print what it
// gathered after the figures.
template <typename AfterFigures>
int runBenchmarks(int& argc, char** argv, benchmark::BenchmarkReporter& reporter,
                  AfterFigures afterFigures) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  ratios().print();
  afterFigures();
  return shortRunStatus(false);
}

}  // namespace bench

// Cost of the care plan's appointments: 500 care cases with three planned activities each, in
// mixed patterns (daily, weekly, monthly by day and by weekday, yearly, once) begun up to ten
// years ago, most of them open-ended. "appointments": BuildAppointments for 31 days against the
// same SELECT read bare through platform/sql, every value of every row (target: at most 1.5).

#include "bench/BenchSupport.h"
#include "bench/CareBenchDatabase.h"
#include "care/Appointments.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kAppointmentsTarget = 1.5;
constexpr int kDays = 31;
const QDate kStart(2024, 6, 1);

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_care")) {
    bench::createCareTables(*connection);
    bench::addCarePlan(*connection);
  }
};

Database& database() {
  static Database instance;
  return instance;
}

void BM_Appointments(benchmark::State& state) {
  database();
  std::unique_ptr<qdl::AppointmentSet> set;
  const auto ours = [&set] {
    return bench::secondsOf([&set] {
      if (!BuildAppointments(kDays, {}, set, kStart).isEmpty() || set->empty()) std::abort();
    });
  };
  const QString sql = bench::appointmentSelect();
  const auto bare = [&sql] {
    return bench::secondsOf([&sql] {
      if (bench::readAll(*database().connection, sql) != 1500) std::abort();
    });
  };
  bench::measurePairs(state, "appointments", kAppointmentsTarget, ours, bare);
  state.counters["appointments"] = static_cast<double>(set->size());
}

}  // namespace

BENCHMARK(BM_Appointments)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv);
}

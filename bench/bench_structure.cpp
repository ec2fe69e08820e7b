// Cost of the structure update at start-up. "Execute": opening the connection and running the
// update on a database that is current (what every start pays) against opening the same
// connection alone (target: at most 1.2). "NewDatabase": creating a database file and giving it
// the final structure through the update against creating the file and executing the same DDL
// straight on the connection (target: at most 1.5).

#include "bench/BenchSupport.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kExecuteTarget = 1.2;
constexpr double kNewDatabaseTarget = 1.5;

// The program's targets without its steps: a current database is stamped past them.
class TBenchStrukturUpdate : public TDBStrukturUpdateBase {
 public:
  using TDBStrukturUpdateBase::TDBStrukturUpdateBase;
  int GetLastStructureStep() override { return 93; }
  int GetLastDataStep() override { return 9; }
};

TSchemaRegistry& registry() {
  static TSchemaRegistry instance = [] {
    TSchemaRegistry filled;
    RegisterFrameworkSchema(filled);
    return filled;
  }();
  return instance;
}

bool runUpdate(db::Connection& connection) {
  TBenchStrukturUpdate update(&connection, QStringLiteral("Version"));
  update.SetSchemaRegistry(&registry());
  return update.Execute();
}

struct Database : bench::BenchDatabase {
  db::ConnectionParams params;
  Database() : BenchDatabase(QStringLiteral("bench_structure")) {
    params = connection->params();
    if (!runUpdate(*connection)) std::abort();  // the new database, current from here on
    connection->close();
  }
};

Database& database() {
  static Database instance;
  return instance;
}

void BM_Execute(benchmark::State& state) {
  const db::ConnectionParams params = database().params;
  const auto withUpdate = [&params] {
    return bench::secondsOf([&params] {
      auto connection = db::createConnection(params);
      connection->open();
      if (!runUpdate(*connection)) std::abort();
      connection->close();
    });
  };
  const auto openOnly = [&params] {
    return bench::secondsOf([&params] {
      auto connection = db::createConnection(params);
      connection->open();
      connection->close();
    });
  };
  bench::measurePairs(state, "Execute", kExecuteTarget, withUpdate, openOnly);
}

// The same, against opening and reading one row of a table. Under SuperClassic every attachment
// loads its own metadata when it first touches a table (a few milliseconds); a start pays that
// with its first query whatever it is, so this figure shows what the update itself adds.
void BM_ExecuteOverFirstRead(benchmark::State& state) {
  const db::ConnectionParams params = database().params;
  const auto withUpdate = [&params] {
    return bench::secondsOf([&params] {
      auto connection = db::createConnection(params);
      connection->open();
      if (!runUpdate(*connection)) std::abort();
      connection->close();
    });
  };
  const auto openAndRead = [&params] {
    return bench::secondsOf([&params] {
      auto connection = db::createConnection(params);
      connection->open();
      auto select = connection->prepare(QStringLiteral("select UpdateNumber from Version"));
      select->open();
      select->next();
      select->close();
      connection->close();
    });
  };
  bench::measurePairs(state, "ExecuteOverFirstRead", kExecuteTarget, withUpdate, openAndRead);
}

// The same DDL the update runs on a new database, each statement executed straight on the
// connection in a transaction of its own, as the update commits each.
QStringList newDatabaseStatements() {
  QStringList statements;
  for (const QString& table : registry().FinalScripts()) statements << qdl::splitSqlScript(table);
  statements << QStringLiteral("create sequence G_COMMON_ID")
             << QStringLiteral(
                    "insert into Version (UpdateNumber, UpdateNumberData) values (94, 10)");
  return statements;
}

void BM_NewDatabase(benchmark::State& state) {
  const db::ConnectionParams base = database().params;
  const QString folder = database().folder.path();
  int serial = 0;
  const auto fresh = [&folder, &serial] {
    const QString file = QDir(folder).filePath(QStringLiteral("new%1.fdb").arg(++serial));
    QFile::remove(file);
    return file;
  };
  const auto throughUpdate = [&] {
    db::ConnectionParams params = base;
    params.database = fresh();
    const double seconds = bench::secondsOf([&params] {
      db::createFirebirdDatabase(params);
      auto connection = db::createConnection(params);
      connection->open();
      if (!runUpdate(*connection)) std::abort();
      connection->close();
    });
    QFile::remove(params.database);
    return seconds;
  };
  const QStringList statements = newDatabaseStatements();
  const auto straight = [&] {
    db::ConnectionParams params = base;
    params.database = fresh();
    const double seconds = bench::secondsOf([&params, &statements] {
      db::createFirebirdDatabase(params);
      auto connection = db::createConnection(params);
      connection->open();
      for (const QString& statement : statements) connection->executeImmediate(statement);
      connection->close();
    });
    QFile::remove(params.database);
    return seconds;
  };
  bench::measurePairs(state, "NewDatabase", kNewDatabaseTarget, throughUpdate, straight);
}

}  // namespace

// One iteration is one pair.
BENCHMARK(BM_Execute)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));
BENCHMARK(BM_ExecuteOverFirstRead)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));
BENCHMARK(BM_NewDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(2 * bench::kMinPairs));

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv);
}

// Cost of the structure update at start-up. "Execute": opening the connection and running the
// update on a database that is current (what every start pays) against opening the same
// connection alone (target: at most 1.2). "NewDatabase": creating a database file and giving it
// the final structure through the update against isql-fb creating a file and running the same
// DDL as one script (target: at most 1.5).

#include "bench/BenchSupport.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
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

// The same DDL the update runs on a new database, as one isql script.
QString newDatabaseScript(const QString& file) {
  QString script = QStringLiteral(
                       "set sql dialect 3;\ncreate database '%1' user 'SYSDBA' "
                       "page_size 8192 default character set UTF8;\n")
                       .arg(file);
  for (const QString& table : registry().FinalScripts())
    for (const QString& statement : qdl::splitSqlScript(table)) script += statement + ";\n";
  script += QStringLiteral("create sequence G_COMMON_ID;\n");
  script += QStringLiteral(
      "insert into Version (UpdateNumber, UpdateNumberData) values (94, 10);\n"
      "commit;\n");
  return script;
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
  const auto throughIsql = [&] {
    const QString file = fresh();
    const QString script = newDatabaseScript(file);
    const double seconds = bench::secondsOf([&script] {
      QProcess isql;
      isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
      isql.write(script.toUtf8());
      isql.closeWriteChannel();
      if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", isql.readAllStandardError().constData());
        std::abort();
      }
    });
    QFile::remove(file);
    return seconds;
  };
  bench::measurePairs(state, "NewDatabase", kNewDatabaseTarget, throughUpdate, throughIsql);
}

}  // namespace

// One iteration is one pair.
BENCHMARK(BM_Execute)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExecuteOverFirstRead)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_NewDatabase)->Unit(benchmark::kMillisecond)->Iterations(2 * bench::kMinPairs);

int main(int argc, char** argv) {
  return bench::runBenchmarks(argc, argv);
}

// Cost of starting the program: from the start of the process until its main window has been
// shown (the program ends itself there, --quit-when-shown), on an embedded database with 100,000
// address rows, a company and an operator who logs in automatically, against a bare Qt program that
// shows an empty main window and ends the same way (target: at most 3). Both run on the offscreen
// platform.

#include "base/uCommon.h"
#include "bench/BenchSupport.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/sql/uServerType.h"
#include "shell/uOperator.h"
#include "shell/uProgramStart.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kStartTarget = 3;
const int kAddresses = bench::sized(100000);

void fail(const char* what) {
  std::fprintf(stderr, "bench_start: %s\n", what);
  std::abort();
}

struct Installation : bench::BenchDatabase {
  QTemporaryDir config;

  Installation() : BenchDatabase(QStringLiteral("bench_start")) {
    // The database as the program makes a new one at its first start: the structure update on
    // an empty file gives it every registered table in its final form, with the program's
    // source of new keys in force (the data module sets it before the update).
    qdl::registerProgramParts();
    SetServerType(GetServerType(*connection));
    BaseConfig.Connection = connection.get();
    BaseConfig.NewIDSource = QStringLiteral("G_COMMON_ID");
    BaseConfig.NewIDMode = TNewIDMode::niGenerator;
    TDBStrukturUpdate update(connection.get(), QStringLiteral("Version"));
    if (!update.Execute()) fail("structure update failed");

    connection->startTransaction();
    auto insert = connection->prepare(QStringLiteral(
        "insert into ADRESSE (ID, RVS, VKEY, NAME, NAME1, VORNAME, STRASSE, HAUSNUMMER, PLZ, "
        "ORT, PROVINZ, TELEFON, EMAIL, INAKTIV) values (:ID, 1, :VKEY, :NAME, :NAME1, "
        ":VORNAME, 'Via Roma', :HAUSNUMMER, '39100', 'Bozen', 'BZ', '0471 123456', "
        "'post@example.org', 0)"));
    for (int id = 1; id <= kAddresses; ++id) {
      insert->setParam(QStringLiteral("ID"), id);
      insert->setParam(QStringLiteral("VKEY"), QStringLiteral("ADR%1").arg(id));
      insert->setParam(QStringLiteral("NAME"), QStringLiteral("Muster Maria %1").arg(id));
      insert->setParam(QStringLiteral("NAME1"), QStringLiteral("Muster %1").arg(id));
      insert->setParam(QStringLiteral("VORNAME"), QStringLiteral("Maria"));
      insert->setParam(QStringLiteral("HAUSNUMMER"), QString::number(id % 200 + 1));
      insert->execute();
    }
    connection->commit();

    auto op = qdl::createRecord<TOperator>(connection.get());
    op->Reset();
    op->VKey = GetWindowsUserName().toUpper();
    op->Name = QStringLiteral("Benchmark");
    op->DoAutoLogin = true;
    if (op->WriteData() != TBaseResult::bcOK) fail("operator not written");
    op.reset();
    connection->executeImmediate(QStringLiteral(
        "insert into FIRMA (ID, VKEY, RVS, MASKENBEZ, NAME1, LFDJAHR) values (gen_id(G_COMMON_ID, "
        "1), 'QDL', 1, 'Benchmark', 'Benchmark', extract(year from current_date))"));
    BaseConfig.Connection = nullptr;
    connection->close();

    writeConfig(QStringLiteral("Setting.Ini"),
                "[Datenbanken]\nQuendorlast.ib=" + connection->params().database.toUtf8() + "\n");
    writeConfig(QStringLiteral("Quendorlast.ini"), {});
  }

  void writeConfig(const QString& name, const QByteArray& content) {
    QFile file(QDir(config.path()).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) fail("settings file not written");
    file.write(content);
  }
};

Installation& installation() {
  static Installation instance;
  return instance;
}

bench::Cost costToRun(const QString& program, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("QUENDORLAST_CONFIG_DIR"), installation().config.path());
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const bench::Cost cost = bench::childrenCostOf([&] {
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) fail("a start did not end");
  });
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "%s\n", process.readAllStandardOutput().constData());
    fail("a start failed");
  }
  return cost;
}

void BM_Start(benchmark::State& state) {
  const QString data = installation().folder.path();
  const auto ours = [&data] {
    return costToRun(QStringLiteral(QDL_PROGRAM_FILE),
                     {QStringLiteral("--data-dir"), data, QStringLiteral("--quit-when-shown")});
  };
  const auto bare = [] { return costToRun(QStringLiteral(QDL_BARE_PROGRAM_FILE), {}); };
  // The started program's CPU time: it waits on nothing but its own work (libraries and fonts
  // from the page cache, the database in memory).
  bench::measurePairs(state, "start to main window", kStartTarget, bench::Clock::Cpu, ours, bare);
}

}  // namespace

// One iteration is one pair.
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(bench::kMinPairs));

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  return bench::runBenchmarks(argc, argv);
}

// Memory and time of reading the settings files that come from outside: INI files with many
// sections or many keys, and translation dictionaries. Each file is about 8 MB (a fiftieth in a
// short run). The peak memory
// of one read is taken in a fresh child process (VmHWM after a reset, less the resident size
// before), five times, and printed as the median multiple of the file size (target: at most 10).

#include "bench/BenchSupport.h"
#include "framework/config/uDictionary.h"
#include "framework/config/uIniFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const qsizetype kFileBytes = bench::sized(8 * 1024 * 1024);
constexpr double kTargetFactor = 10;

struct TInput {
  const char* name;
  bool dictionary;
  const char* header;  // the first line, then lines made by `line` up to kFileBytes
  QByteArray (*line)(int i);
};

QByteArray Number(int i) { return QByteArray::number(i); }

const TInput kInputs[] = {
    {"ini_many_sections", false, "",
     [](int i) { return "[Abschnitt " + Number(i) + "]\nA=" + Number(i) + "\n"; }},
    {"ini_tiny_sections", false, "", [](int i) { return "[" + Number(i) + "]\n"; }},
    {"ini_windows", false, "",  // CR LF and Windows-1252, as carried over
     [](int i) {
       return "[Stra\xDF"
              "e " +
              Number(i) + "]\r\nOrt=K\xF6ln\r\n";
     }},
    {"ini_many_keys", false, "[Liste]\n",
     [](int i) { return "Schluessel" + Number(i) + "=Wert " + Number(i) + "\n"; }},
    {"ini_tiny_keys", false, "[Liste]\n", [](int i) { return Number(i) + "=\n"; }},
    {"dictionary", true, "",
     [](int i) { return "Text " + Number(i) + ";Texto " + Number(i) + "\r\n"; }},
    {"dictionary_short", true, "", [](int i) { return Number(i) + ";x\r\n"; }},
    {"dictionary_one_letter", true, "", [](int) { return QByteArray("x\n"); }},
};

QString WriteInput(const QTemporaryDir& dir, const TInput& input) {
  QByteArray bytes(input.header);
  bytes.reserve(kFileBytes + 256);
  for (int i = 0; bytes.size() < kFileBytes; ++i) bytes += input.line(i);
  const QString path = dir.filePath(QString::fromLatin1(input.name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return path;
}

bool Read(const TInput& input, const QString& path) {
  if (input.dictionary) {
    qdl::Dictionary dictionary;
    if (!dictionary.Load(path)) return false;
    benchmark::DoNotOptimize(dictionary.Count());
    return true;
  }
  qdl::IniFile ini(path, qdl::IniFile::Mode::Deferred);
  if (!ini.Load()) return false;
  benchmark::DoNotOptimize(ini.SectionExists(QStringLiteral("Liste")));
  return true;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Run as "--peak NAME FILE": reads the file once and prints the bytes by which the read raised
// the peak memory.
int MeasurePeak(const std::string& name, const QString& path) {
  for (const TInput& input : kInputs) {
    if (name != input.name) continue;
    ResetPeak();
    const long before = bench::residentKiB();
    if (!Read(input, path)) return 1;
    std::printf("%f\n", (bench::peakResidentKiB() - before) * 1024.0);
    return 0;
  }
  return 1;
}

// Peak memory of one read in a fresh process, so that memory freed by earlier reads does not
// hide the cost; -1 when it could not be measured.
double PeakBytes(const TInput& input, const QString& path) {
  QProcess child;
  child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
              {QStringLiteral("--peak"), QString::fromLatin1(input.name), path});
  if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
  bool ok = false;
  const double bytes = child.readAllStandardOutput().trimmed().toDouble(&ok);
  return ok ? bytes : -1;
}

void BM_Read(benchmark::State& state, const TInput* input) {
  QTemporaryDir dir(bench::BenchDatabase::folderTemplate(QStringLiteral("settings")));
  const QString path = WriteInput(dir, *input);
  if (path.isEmpty()) {
    state.SkipWithError("cannot write the input file");
    return;
  }
  for (auto _ : state)
    if (!Read(*input, path)) state.SkipWithError("read failed");
  const qint64 fileBytes = QFileInfo(path).size();
  state.SetBytesProcessed(state.iterations() * fileBytes);
  state.counters["peak/input"] = bench::measurePairs(
      input->name, kTargetFactor, [&] { return PeakBytes(*input, path); },
      [&] { return static_cast<double>(fileBytes); });
}

void RegisterAll() {
  for (const TInput& input : kInputs)
    benchmark::RegisterBenchmark(input.name, BM_Read, &input)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(bench::minTime(1));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--peak")
    return MeasurePeak(argv[2], QString::fromLocal8Bit(argv[3]));
  return bench::runBenchmarks(argc, argv, [] { RegisterAll(); });
}

// Memory and time of reading the settings files that come from outside: INI files with many
// sections or many keys, and translation dictionaries. Each file is about 8 MB. The peak memory
// of one read is taken in a fresh child process (VmHWM after a reset, less the resident size
// before) and printed as a multiple of the file size (target: at most 10).

#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "bench/BenchSupport.h"
#include "framework/config/uDictionary.h"
#include "framework/config/uIniFile.h"

namespace {

constexpr qsizetype kFileBytes = 8 * 1024 * 1024;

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
    TDictionary dictionary;
    if (!dictionary.Load(path)) return false;
    benchmark::DoNotOptimize(dictionary.Count());
    return true;
  }
  TIniFile ini(path, TIniFile::TWriteMode::Deferred);
  if (!ini.Load()) return false;
  benchmark::DoNotOptimize(ini.SectionExists(QStringLiteral("Liste")));
  return true;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Run as "--peak NAME FILE": reads the file once and prints the peak memory of the read as a
// multiple of the file size.
int MeasurePeak(const std::string& name, const QString& path) {
  for (const TInput& input : kInputs) {
    if (name != input.name) continue;
    ResetPeak();
    const long before = bench::residentKiB();
    if (!Read(input, path)) return 1;
    const double factor =
        (bench::peakResidentKiB() - before) * 1024.0 / static_cast<double>(QFileInfo(path).size());
    std::printf("%f\n", factor);
    return 0;
  }
  return 1;
}

// Peak memory of one read in a fresh process, so that memory freed by earlier reads does not
// hide the cost; -1 when it could not be measured.
double PeakFactor(const TInput& input, const QString& path) {
  QProcess child;
  child.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
              {QStringLiteral("--peak"), QString::fromLatin1(input.name), path});
  if (!child.waitForFinished(600000) || child.exitCode() != 0) return -1;
  bool ok = false;
  const double factor = child.readAllStandardOutput().trimmed().toDouble(&ok);
  return ok ? factor : -1;
}

std::map<std::string, double>& Factors() {
  static std::map<std::string, double> factors;
  return factors;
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
  state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
  const double factor = PeakFactor(*input, path);
  state.counters["peak/input"] = factor;
  Factors()[input->name] = factor;
}

void RegisterAll() {
  for (const TInput& input : kInputs)
    benchmark::RegisterBenchmark(input.name, BM_Read, &input)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--peak")
    return MeasurePeak(argv[2], QString::fromLocal8Bit(argv[3]));
  benchmark::Initialize(&argc, argv);
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\npeak memory of one read as a multiple of the file size (target: at most 10)\n");
  for (const auto& [name, factor] : Factors())
    std::printf("  %-20s %6.1f%s\n", name.c_str(), factor, factor > 10 ? "  over target" : "");
  return 0;
}

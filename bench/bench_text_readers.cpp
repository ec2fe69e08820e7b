// Readers of outside text and the HTML encoder on large inputs. Prints, per step, the heap a
// reader needs at its peak (its result included) over the size of its input in UTF-8 (target:
// at most 10), and how the time per character of the encoders grows when the input grows
// eightfold (target: at most 2; linear work stays near 1).
//
// The heap is counted exactly: this program puts its own malloc family in front of glibc's.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "framework/sql/uSQLWhereParser.h"
#include "base/uTextEncoders.h"

// ---- heap counting ------------------------------------------------------------------------------

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<long long> heapInUse{0};
std::atomic<long long> heapPeak{0};

void* counted(void* block) {
  if (block) {
    const auto size = static_cast<long long>(malloc_usable_size(block));
    const long long now = heapInUse.fetch_add(size) + size;
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
  }
  return block;
}

void uncount(void* block) {
  if (block) heapInUse.fetch_sub(static_cast<long long>(malloc_usable_size(block)));
}

}  // namespace

extern "C" {
void* malloc(size_t size) { return counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return counted(__libc_calloc(count, size)); }
void* realloc(void* block, size_t size) {
  uncount(block);
  void* moved = __libc_realloc(block, size);
  if (!moved && size != 0) return counted(block);  // failed: the old block stays
  return counted(moved);
}
void free(void* block) {
  uncount(block);
  __libc_free(block);
}
void* memalign(size_t alignment, size_t size) { return counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) {
  return counted(__libc_memalign(alignment, size));
}
int posix_memalign(void** block, size_t alignment, size_t size) {
  *block = counted(__libc_memalign(alignment, size));
  return *block || size == 0 ? 0 : 12;  // ENOMEM
}
void* valloc(size_t size) { return counted(__libc_valloc(size)); }
void* pvalloc(size_t size) { return counted(__libc_pvalloc(size)); }
}

namespace {

// The heap that `step` needs at its peak beyond what was in use before it.
long long peakHeapOf(const std::function<void()>& step) {
  const long long before = heapInUse.load();
  heapPeak.store(before);
  step();
  return heapPeak.load() - before;
}

// ---- inputs -------------------------------------------------------------------------------------

constexpr qsizetype kInputCharacters = 8 << 20;

QString repeated(const QString& piece, qsizetype characters) {
  QString text;
  text.reserve(characters + piece.size());
  while (text.size() < characters) text += piece;
  return text;
}

std::map<std::string, double> memoryRatios;
std::map<std::string, std::map<qsizetype, double>> nanosecondsPerCharacter;

void measureMemory(const char* step, qsizetype inputBytes, const std::function<void()>& read) {
  memoryRatios[step] = static_cast<double>(peakHeapOf(read)) / static_cast<double>(inputBytes);
}

void measureWhereParser(const char* step, const QString& text) {
  measureMemory(step, text.toUtf8().size(), [&] {
    TSQLWhereParser parser;
    parser.Parse(text);
    benchmark::DoNotOptimize(parser.GetCount());
  });
}

void BM_Memory(benchmark::State& state) {
  for (auto _ : state) {
    measureWhereParser(
        "where parser, builder conditions",
        repeated(QStringLiteral("(upper(ADRESSE.NAME1 collate PXW_INTL850) like 'MÜLLER%') and "
                                "(ADRESSE.ID>=5) and ADRESSE.GEBURTSDATUM between '1.1.2000' and "
                                "'31.12.2000' and "),
                 kInputCharacters));
    measureWhereParser("where parser, one-letter words",
                       repeated(QStringLiteral("a "), kInputCharacters));
    measureWhereParser("where parser, operators between letters",
                       repeated(QStringLiteral("a=b="), kInputCharacters));

    const QByteArray fields =
        repeated(QStringLiteral("a;\"b\r\nc\";\r\n"), kInputCharacters).toUtf8();
    measureMemory("csv fields", fields.size(), [&] {
      TCsvStream stream(fields);
      bool endOfLine = false;
      bool endOfFile = false;
      while (!endOfFile)
        benchmark::DoNotOptimize(ReadCsvField(stream, endOfLine, endOfFile).size());
    });
    const QByteArray line = repeated(QStringLiteral("a;"), kInputCharacters).toUtf8();
    measureMemory("csv one long line", line.size(), [&] {
      TCsvStream stream(line);
      bool endOfFile = false;
      benchmark::DoNotOptimize(ReadCsvLine(stream, endOfFile).size());
    });
  }
}

// ---- time per character -------------------------------------------------------------------------

using Encoder = QString (*)(const QString&);

void timeEncoder(benchmark::State& state, const char* name, Encoder encode, const QString& piece) {
  const qsizetype characters = state.range(0);
  const QString input = repeated(piece, characters);
  double best = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const QString html = encode(input);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(html.size());
    state.SetIterationTime(seconds);
    best = best == 0 ? seconds : std::min(best, seconds);
  }
  nanosecondsPerCharacter[name][characters] = best * 1e9 / static_cast<double>(input.size());
}

void BM_EncodeHtmlBlanks(benchmark::State& state) {
  timeEncoder(state, "EncodeHtml blanks", &EncodeHtml, QStringLiteral(" "));
}
void BM_EncodeHtmlText(benchmark::State& state) {
  timeEncoder(state, "EncodeHtml mixed text", &EncodeHtml,
              QStringLiteral("Grüße  an \"alle\" & <jeden>\t\r\nZeile\rnoch eine\n   "));
}
void BM_EncodeHtmlCell(benchmark::State& state) {
  timeEncoder(state, "EncodeHtmlCell mixed text", &EncodeHtmlCell,
              QStringLiteral("Äpfel & <Öl>\r\nÜbel\rß\n"));
}

constexpr qsizetype kSmall = 2 << 20;
constexpr qsizetype kLarge = kSmall * 8;

}  // namespace

BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHtmlBlanks)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHtmlText)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHtmlCell)
    ->Arg(kSmall)
    ->Arg(kLarge)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Freed memory stays with the process, so that a run after the first shows the encoder's work
  // rather than the kernel mapping fresh pages.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nheap at the peak over the input (UTF-8 bytes, %lld MiB of characters):\n",
              static_cast<long long>(kInputCharacters >> 20));
  for (const auto& [step, ratio] : memoryRatios)
    std::printf("%s ratio %.2f (target 10)\n", step.c_str(), ratio);
  std::printf("\ntime per character at %lld MiB over %lld MiB:\n",
              static_cast<long long>(kLarge >> 20), static_cast<long long>(kSmall >> 20));
  for (const auto& [step, perSize] : nanosecondsPerCharacter) {
    if (!perSize.count(kSmall) || !perSize.count(kLarge)) continue;
    std::printf("%s ratio %.2f (target 2)  [%.2f ns, %.2f ns per character]\n", step.c_str(),
                perSize.at(kLarge) / perSize.at(kSmall), perSize.at(kSmall), perSize.at(kLarge));
  }
  return 0;
}

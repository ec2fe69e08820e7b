// Readers of outside text and the HTML encoder on large inputs. Prints, per step, the heap a
// reader needs at its peak (its result included) over the size of its input in UTF-8 (target:
// at most 10), and how the time per character of the encoders grows when the input grows
// eightfold (target: at most 2; linear work stays near 1), each the median over pairs (the large
// and the small input taking turns).
//
// The heap is counted exactly: this program puts its own malloc family in front of glibc's.

#include "base/uTextEncoders.h"
#include "bench/BenchSupport.h"
#include "framework/sql/uSQLWhereParser.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <functional>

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

// A fiftieth of each size in a short run.
const qsizetype kInputCharacters = bench::sized(8 << 20);
constexpr double kTargetMemory = 10;
constexpr double kTargetGrowth = 2;

QString repeated(const QString& piece, qsizetype characters) {
  QString text;
  text.reserve(characters + piece.size());
  while (text.size() < characters) text += piece;
  return text;
}

void measureMemory(const char* step, qsizetype inputBytes, const std::function<void()>& read) {
  bench::measurePairs(
      step, kTargetMemory, [&] { return static_cast<double>(peakHeapOf(read)); },
      [&] { return static_cast<double>(inputBytes); });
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
      qdl::CsvStream stream(fields);
      bool endOfLine = false;
      bool endOfFile = false;
      while (!endOfFile)
        benchmark::DoNotOptimize(ReadCsvField(stream, endOfLine, endOfFile).size());
    });
    const QByteArray line = repeated(QStringLiteral("a;"), kInputCharacters).toUtf8();
    measureMemory("csv one long line", line.size(), [&] {
      qdl::CsvStream stream(line);
      bool endOfFile = false;
      benchmark::DoNotOptimize(ReadCsvLine(stream, endOfFile).size());
    });
  }
}

// ---- time per character -------------------------------------------------------------------------

using Encoder = QString (*)(const QString&);

const qsizetype kSmall = bench::sized(2 << 20);
const qsizetype kLarge = kSmall * 8;

// Seconds per character on the large input against the small one.
void timeEncoder(benchmark::State& state, const char* name, Encoder encode, const QString& piece) {
  const QString small = repeated(piece, kSmall);
  const QString large = repeated(piece, kLarge);
  const auto perCharacter = [encode](const QString& input) {
    qsizetype size = 0;
    const double seconds = bench::secondsOf([&] { size = encode(input).size(); });
    benchmark::DoNotOptimize(size);
    return seconds / static_cast<double>(input.size());
  };
  perCharacter(large);  // the first run maps the pages the later ones reuse
  perCharacter(small);
  bench::measurePairs(
      state, name, kTargetGrowth, [&] { return perCharacter(large); },
      [&] { return perCharacter(small); });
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

}  // namespace

BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);
// One iteration is one pair, the large input and the small one.
BENCHMARK(BM_EncodeHtmlBlanks)->MinTime(bench::minTime(2))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHtmlText)->MinTime(bench::minTime(2))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeHtmlCell)->MinTime(bench::minTime(2))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  bench::keepFreedMemory();
  return bench::runBenchmarks(argc, argv);
}

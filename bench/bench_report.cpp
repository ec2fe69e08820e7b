// A grouped report of many rows laid out and streamed to PDF page by page, against writing the
// same text lines straight into a QPdfWriter with QPainter; pages per second, the ratio of both,
// and the peak memory of the streamed output (the rows it reads shown apart). Then the layout
// override file of that report applied when it holds many sections of elements long gone, and
// one band of many labels over many pages: its layout time grows with the labels alone (printed
// afterwards: the median over pairs of the time for 50,000 labels against five times that for
// 10,000, target at most 1.5). A short run takes a fiftieth of every size.

#include "bench/BenchSupport.h"
#include "framework/ui/ReportConfigFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <malloc.h>

namespace {

const char* kLayout = R"({"name": "bench", "MarginTop": 10, "MarginBottom": 10,
  "bands": [
    {"kind": "PageHeader", "name": "ph", "Height": 10, "components": [
      {"type": "Label", "name": "laTitel", "Width": 100, "Height": 6, "Caption": "Honorarnote",
       "Font_Size": 14, "Font_Bold": true}]},
    {"kind": "Detail", "name": "de", "Height": 5, "PrintHeight": "phDynamic", "components": [
      {"type": "Memo", "name": "meText", "Left": 10, "Width": 100, "Height": 5,
       "DataField": "Text", "Stretch": true},
      {"type": "DBText", "name": "dbBetrag", "Left": 150, "Width": 30, "Height": 5,
       "DataField": "Betrag", "DisplayFormat": "0,.00", "Alignment": "taRightJustify"}]},
    {"kind": "PageFooter", "name": "pf", "Height": 8, "components": [
      {"type": "SystemVariable", "name": "svSeite", "Left": 130, "Width": 50, "Height": 5,
       "VarType": "vtPageSetDesc"}]}],
  "groups": [{"name": "g", "BreakName": "Gruppe",
    "header": {"name": "gh", "Height": 7, "components": [
      {"type": "DBText", "name": "dbGruppe", "Width": 80, "Height": 5, "DataField": "Gruppe",
       "Font_Bold": true}]},
    "footer": {"name": "gf", "Height": 7, "components": [
      {"type": "Calc", "name": "dcSumme", "Left": 150, "Width": 30, "Height": 5,
       "DataField": "Betrag", "DisplayFormat": "0,.00", "ResetGroup": "g",
       "Alignment": "taRightJustify"}]}}]})";

report::RowSet MakeRows(int count) {
  report::RowSet rows({QStringLiteral("Gruppe"), QStringLiteral("Text"), QStringLiteral("Betrag")});
  for (int i = 0; i < count; ++i)
    rows.AddRow({QStringLiteral("Gruppe %1").arg(i / 25, 5, 10, QLatin1Char('0')),
                 QStringLiteral("Leistung %1 Pflege (Normal)").arg(i), i * 1.25});
  return rows;
}

double PeakMemoryMb() { return bench::peakResidentKiB() / 1024.0; }

void LoadBenchReport(report::Report& layout, const report::RowSet& rows) {
  report::loadReportLayout(layout, kLayout);
  layout.SetData(&rows);
}

// The same texts as the report prints, one line each, straight onto PDF pages.
void WritePlain(const report::Document& document, const QString& file) {
  QPdfWriter writer(file);
  writer.setResolution(1200);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  const double pixelsPerMm = 1200 / 25.4;
  for (size_t i = 0; i < document.Pages.size(); ++i) {
    if (i > 0) writer.newPage();
    for (const report::DrawCommand& command : document.Pages[i].Commands) {
      painter.setFont(command.Font);
      for (const report::TextLine& line : command.Lines)
        painter.drawText(QPointF(line.Rect.left() * pixelsPerMm, line.Rect.bottom() * pixelsPerMm),
                         line.Text);
    }
  }
}

// Starts the peak memory reading afresh, so that each size shows its own peak: the memory an
// earlier size freed goes back to the system first.
void ResetPeakMemory() {
  malloc_trim(0);
  QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
  if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
}

// Layout and PDF as printReport writes a file: each page goes to the device once laid out. The
// peak memory is read right after. The plain writing gets the lines from a second layout,
// collected whole and untimed, so it times the painting and the writer alone, as before.
void BM_GroupedReportToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  ResetPeakMemory();
  // The rows are input, not layout: what they take shows apart from the peak.
  const long residentBeforeRows = bench::residentKiB();
  const report::RowSet rows = MakeRows(static_cast<int>(state.range(0)));
  const double rowsMb = (bench::residentKiB() - residentBeforeRows) / 1024.0;
  double reportSeconds = 0, plainSeconds = 0, peakMb = 0;
  size_t pages = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    report::Report layout;
    LoadBenchReport(layout, rows);
    report::PdfDevice device(dir.filePath(QStringLiteral("report.pdf")));
    device.Begin(report::documentNameOf(layout));
    pages = 0;
    report::layoutReportTo(layout, [&](report::Page page) {
      device.OutputPage(std::move(page));
      ++pages;
    });
    device.End();
    reportSeconds += timer.nsecsElapsed() / 1e9;

    state.PauseTiming();
    peakMb = std::max(peakMb, PeakMemoryMb());
    const report::Document document = report::layoutReport(layout);
    timer.restart();
    WritePlain(document, dir.filePath(QStringLiteral("plain.pdf")));
    plainSeconds += timer.nsecsElapsed() / 1e9;
    state.ResumeTiming();
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages * state.iterations()) / reportSeconds);
  state.counters["ratio_to_plain"] = reportSeconds / plainSeconds;
  state.counters["peak_rss_mb"] = peakMb;
  state.counters["rows_mb"] = rowsMb;
}
BENCHMARK(BM_GroupedReportToPdf)
    ->Arg(bench::sized(10000))
    ->Arg(bench::sized(50000))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The override file holds the report's own sections and n stale ones; applying it drops them.
// The time per stale section stays the same as n grows (the fitted complexity is O(n)).
void BM_OverrideFileWithStaleSections(benchmark::State& state) {
  QTemporaryDir dir;
  const report::RowSet rows = MakeRows(1);
  const QString rcf = dir.filePath(QStringLiteral("bench.RCF"));
  QByteArray stale;
  for (int64_t i = 0; i < state.range(0); ++i)
    stale += "[laAlt" + QByteArray::number(i) + "]\r\nLeft=" + QByteArray::number(i) + "\r\n\r\n";
  for (auto _ : state) {
    state.PauseTiming();
    QFile file(rcf);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(stale) != stale.size())
      state.SkipWithError("override file not written");
    file.close();
    report::Report layout;
    LoadBenchReport(layout, rows);
    state.ResumeTiming();
    report::TReportBuilderConfigFile config;
    config.ApplyToReportInFolder(dir.path(), QStringLiteral("bench"), layout);
  }
  state.SetComplexityN(state.range(0));
  state.counters["stale_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OverrideFileWithStaleSections)
    ->Arg(bench::sized(5000))
    ->Arg(bench::sized(20000))
    ->Arg(bench::sized(80000))
    ->MinTime(bench::minTime(2))
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Labels in rows of 20 across the page, 4 mm apart, in one band as high as they need.
QByteArray LabelBandLayout(int labels) {
  QByteArray json = R"({"name": "labels", "bands": [{"kind": "Detail", "name": "de", "Height": )";
  json += QByteArray::number((labels + 19) / 20 * 4) + R"(, "components": [)";
  for (int i = 0; i < labels; ++i) {
    if (i > 0) json += ',';
    json += QStringLiteral(R"({"type": "Label", "name": "la%1", "Left": %2, "Top": %3, )"
                           R"("Width": 9, "Height": 4, "Font_Size": 6, "Caption": "%1"})")
                .arg(i)
                .arg(i % 20 * 9.5)
                .arg(i / 20 * 4)
                .toUtf8();
  }
  return json + "]}]}";
}

// Layout time of 50,000 labels against five times that of 10,000, the two sizes taking turns.
void BM_LabelsInOneBand(benchmark::State& state) {
  report::Report small;
  report::Report large;
  report::loadReportLayout(small, LabelBandLayout(bench::sized(10000)));
  report::loadReportLayout(large, LabelBandLayout(bench::sized(50000)));
  const auto layoutSeconds = [](report::Report& layout) {
    return bench::secondsOf(
        [&] { benchmark::DoNotOptimize(report::layoutReport(layout).Pages.size()); });
  };
  bench::measurePairs(
      state, "labels in one band", 1.5, [&] { return layoutSeconds(large); },
      [&] { return 5 * layoutSeconds(small); });
}
BENCHMARK(BM_LabelsInOneBand)->Unit(benchmark::kMillisecond)->Iterations(bench::minPairs());

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QGuiApplication application(argc, argv);
  return bench::runBenchmarks(argc, argv);
}

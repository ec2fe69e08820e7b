// A grouped report of many rows laid out and written to PDF, against writing the same text
// lines straight into a QPdfWriter with QPainter; pages per second, the ratio of both, and the
// peak memory of the process.

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include "platform/report/Report.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"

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

void BM_GroupedReportToPdf(benchmark::State& state) {
  QTemporaryDir dir;
  const report::RowSet rows = MakeRows(static_cast<int>(state.range(0)));
  double reportSeconds = 0, plainSeconds = 0;
  size_t pages = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    report::Report layout;
    report::LoadReportLayout(layout, kLayout);
    layout.SetData(&rows);
    const report::Document document = report::LayoutReport(layout);
    report::PdfDevice(dir.filePath(QStringLiteral("report.pdf"))).Render(document);
    reportSeconds += timer.nsecsElapsed() / 1e9;
    pages = document.Pages.size();

    state.PauseTiming();
    timer.restart();
    WritePlain(document, dir.filePath(QStringLiteral("plain.pdf")));
    plainSeconds += timer.nsecsElapsed() / 1e9;
    state.ResumeTiming();
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages * state.iterations()) / reportSeconds);
  state.counters["ratio_to_plain"] = reportSeconds / plainSeconds;
  state.counters["peak_rss_mb"] = PeakMemoryMb();
}
BENCHMARK(BM_GroupedReportToPdf)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// File output page by page: printReport hands each page to the PDF device while the layout
// runs. The file must show what the collected document shows, and a layout that fails part way
// must not destroy an earlier file. A long layout shows its progress.

#include "base/uFormatSettings.h"
#include "base/uProgress.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportLayouter_p.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/RecordingProgress.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace report;
using namespace report_test;

namespace test_report_streaming {

// Groups kept together of 3 to 21 lines, so that many move to a new page, and one group longer
// than a page; some groups have helpers in the subreport.
struct ManyGroups {
  RowSet Lines{{QStringLiteral("Adresse"), QStringLiteral("Betreuer"), QStringLiteral("Taetigkeit"),
                QStringLiteral("Betrag")}};
  RowSet Helpers{{QStringLiteral("Adresse"), QStringLiteral("Helfer")}};

  ManyGroups() {
    for (int group = 1; group <= 24; ++group) {
      const QString key = QStringLiteral("G%1").arg(group, 2, 10, QLatin1Char('0'));
      const int lines = group == 9 ? 70 : (group * 7) % 19 + 3;
      for (int line = 1; line <= lines; ++line)
        Lines.AddRow({key, QStringLiteral("Betreuer %1").arg(key),
                      QStringLiteral("Zeile %1-%2").arg(key).arg(line), line * 0.5});
      if (group % 4 == 0) Helpers.AddRow({key, QStringLiteral("Helfer %1").arg(key)});
    }
  }

  std::unique_ptr<Report> LoadReport() {
    auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("sample_groups.json")));
    report->SetData(&Lines);
    report->Get<SubReport>(QStringLiteral("srHelfer")).ChildReport().SetData(&Helpers);
    return report;
  }
};

class ReportStreamingTest : public ReportFileTest {
 protected:
  ManyGroups Data;
};

TEST_F(ReportStreamingTest, StreamedPdfShowsTheCollectedPagesAndWritesThemDuringLayout) {
  auto report = Data.LoadReport();
  const Document collected = layoutReport(*report);
  ASSERT_GE(collected.Pages.size(), 6u);
  const QString collectedFile = Dir.filePath(QStringLiteral("collected.pdf"));
  PdfDevice(collectedFile).Render(collected);

  // The pages the device received, and how many it had when the summary was printed.
  std::vector<std::pair<int, int>> received;  // page number and page count
  size_t receivedAtSummary = 0;
  report->FindBand(BandKind::Summary)->BeforePrint = [&](Band&) {
    receivedAtSummary = received.size();
  };
  report->OnFileDeviceCreate = [&](Report&, const FileDeviceInfo&, Device& device) {
    device.OnPageReceive = [&](Page& page) { received.emplace_back(page.PageNo, page.PageCount); };
  };
  report->DeviceType = QStringLiteral("PDF");
  report->TextFileName = Dir.filePath(QStringLiteral("streamed.pdf"));
  printReport(*report);

  const int count = static_cast<int>(collected.Pages.size());
  ASSERT_EQ(PdfPageCount(report->TextFileName), count);
  ASSERT_EQ(received.size(), collected.Pages.size());
  for (int page = 1; page <= count; ++page) {
    const QString text = PdfPageText(report->TextFileName, page);
    EXPECT_EQ(text, PdfPageText(collectedFile, page)) << "page " << page;
    EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(count))) << text;
    EXPECT_EQ(received[static_cast<size_t>(page - 1)], std::make_pair(page, count));
  }
  // Only the pages the last groups may still take back were held when the layout ended.
  EXPECT_GE(receivedAtSummary, collected.Pages.size() - 2);
  EXPECT_LT(receivedAtSummary, collected.Pages.size());
}

TEST_F(ReportStreamingTest, LayoutFailingAfterPagesWereWrittenKeepsTheEarlierFile) {
  auto report = Data.LoadReport();
  const QString file = Dir.filePath(QStringLiteral("honorar.pdf"));
  {
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("frühere Ausgabe");
  }
  size_t received = 0;
  report->OnFileDeviceCreate = [&](Report&, const FileDeviceInfo&, Device& device) {
    device.OnPageReceive = [&](Page&) { ++received; };
  };
  report->FindBand(BandKind::Summary)->BeforePrint = [&](Band&) {
    if (received > 0) throw std::runtime_error("Summe nicht berechenbar");
  };
  report->DeviceType = QStringLiteral("PDF");
  report->TextFileName = file;

  EXPECT_THROW(printReport(*report), std::runtime_error);

  EXPECT_GT(received, 0u);
  QFile earlier(file);
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("frühere Ausgabe"));
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("honorar.pdf")});
}

// A long report shows how far its layout has come in the progress window, "Abbrechen"
// included, closed with the layout; a short one shows none. Stopped at any point of either
// pass, the layout ends with qdl::WorkStopped, and a file output leaves the earlier file as it was
// and nothing beside it.
TEST_F(ReportStreamingTest, ALongLayoutShowsItsProgressAndStopsOnAbbrechen) {
  RowSet lines{{QStringLiteral("Adresse"), QStringLiteral("Betreuer"), QStringLiteral("Taetigkeit"),
                QStringLiteral("Betrag")}};
  for (int line = 0; line < kLayoutProgressRows; ++line) {
    const QString key = QStringLiteral("G%1").arg(line / 40, 3, 10, QLatin1Char('0'));
    lines.AddRow(
        {key, QStringLiteral("Betreuer ") + key, QStringLiteral("Zeile %1").arg(line), 1.5});
  }
  auto report = Data.LoadReport();
  report->SetData(&lines);
  testsupport::ProgressSeen seen;
  {
    testsupport::RecordingProgress progress(seen);
    layoutReport(*report);
  }
  EXPECT_EQ(seen.messages, QStringList{QStringLiteral("Seiten werden aufgebaut")});
  EXPECT_TRUE(seen.cancelOffered);
  ASSERT_GT(seen.max, 0);
  EXPECT_EQ(seen.max % kLayoutProgressRows, 0) << seen.max;  // once per pass
  EXPECT_GE(seen.position, seen.max - seen.max / 50);        // its last estimate point
  EXPECT_FALSE(qdl::progressVisible());

  const QString file = Dir.filePath(QStringLiteral("honorar.pdf"));
  for (const int at : {1, seen.max / 2 - 1, seen.max / 2 + 1, seen.max - 1}) {
    SCOPED_TRACE(at);
    {
      QFile earlier(file);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
      earlier.write("frühere Ausgabe");
    }
    testsupport::ProgressSeen stopped;
    stopped.pressCancelAt = at;
    testsupport::RecordingProgress progress(stopped);
    EXPECT_THROW(layoutReport(*report), qdl::WorkStopped);
    report->DeviceType = QStringLiteral("PDF");
    report->TextFileName = file;
    EXPECT_FALSE(printReport(*report));
    EXPECT_FALSE(qdl::progressVisible());
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("frühere Ausgabe"));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("honorar.pdf")});
  }

  testsupport::ProgressSeen none;
  {
    testsupport::RecordingProgress progress(none);
    layoutReport(*Data.LoadReport());
  }
  EXPECT_TRUE(none.messages.isEmpty());
}

// One row may carry a long sub-report (a course's attendances of a year): the window of the
// output's run repaints and takes "Abbrechen" while the sub-report's rows are laid out, and the
// layout stops there, not only at the next row of the report itself.
TEST_F(ReportStreamingTest, AbbrechenIsTakenWhileALongSubReportIsLaidOut) {
  RowSet lines{{QStringLiteral("Adresse"), QStringLiteral("Betreuer"), QStringLiteral("Taetigkeit"),
                QStringLiteral("Betrag")}};
  lines.AddRow(
      {QStringLiteral("G01"), QStringLiteral("Betreuer G01"), QStringLiteral("Zeile"), 1.5});
  RowSet helpers{{QStringLiteral("Adresse"), QStringLiteral("Helfer")}};
  constexpr int kHelpers = 100000;
  for (int helper = 0; helper < kHelpers; ++helper)
    helpers.AddRow({QStringLiteral("G01"), QStringLiteral("Helfer %1").arg(helper)});
  auto report = Data.LoadReport();
  report->SetData(&lines);
  SubReport& sub = report->Get<SubReport>(QStringLiteral("srHelfer"));
  sub.ChildReport().SetData(&helpers);
  int laidOut = 0;
  sub.ChildReport().FindBand(BandKind::Detail)->BeforePrint = [&](Band&) { ++laidOut; };

  // The window an earlier phase of the run opened, which the layout shows in.
  struct Pressed {
    bool armed = false;
    int at = -1;  // sub-report rows laid out when "Abbrechen" was taken
  } pressed;
  class PressingView : public qdl::ProgressView {
   public:
    PressingView(Pressed& pressed, const int& laidOut) : pressed_(pressed), laidOut_(laidOut) {}
    void SetMessage(const QString&) override {}
    void SetRemainingText(const QString&) override {}
    void SetRange(int, int) override {}
    void Refresh() override {
      if (!pressed_.armed || pressed_.at >= 0 || !cancel_) return;
      pressed_.at = laidOut_;
      cancel_();
    }
    void AllowCancel(std::function<void()> cancel) override { cancel_ = std::move(cancel); }

   private:
    Pressed& pressed_;
    const int& laidOut_;
    std::function<void()> cancel_;
  };
  qdl::setProgressViewFactory([&](const QString&, const QString&, int, int) {
    return std::make_unique<PressingView>(pressed, laidOut);
  });
  {
    qdl::ProgressScope reading(QStringLiteral("Druck vorbereiten"), true);
    pressed.armed = true;
    EXPECT_THROW(layoutReport(*report), qdl::WorkStopped);
  }
  qdl::setProgressViewFactory({});
  ASSERT_GE(pressed.at, 0) << "the window was never refreshed";
  EXPECT_LT(pressed.at, kHelpers) << "taken only after the whole sub-report";
  EXPECT_LE(laidOut, pressed.at + 1) << "the layout went on after the stop";
}

// A report whose pages wait for its end (one pass, one page set) paints them into the file all
// at once: the window counts them, repaints and takes "Abbrechen" between them, and a stop in
// their middle paints no further page and writes no file.
TEST_F(ReportStreamingTest, AbbrechenIsTakenBetweenThePagesPaintedIntoTheFile) {
  RowSet lines{{QStringLiteral("SATZ"), QStringLiteral("ZEILE")}};
  for (int line = 0; line < kLayoutProgressRows; ++line)
    lines.AddRow({1, QStringLiteral("Zeile %1").arg(line)});
  auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("page_bands.json")));
  report->SetData(&lines);
  int received = 0;
  report->OnFileDeviceCreate = [&](Report&, const FileDeviceInfo&, Device& device) {
    device.OnPageReceive = [&](Page&) { ++received; };
  };
  struct Pressed {
    QString message;
    int at = -1;  // pages painted when "Abbrechen" was taken
  } pressed;
  class PressingView : public qdl::ProgressView {
   public:
    PressingView(Pressed& pressed, const int& received) : pressed_(pressed), received_(received) {}
    void SetMessage(const QString& message) override { pressed_.message = message; }
    void SetRemainingText(const QString&) override {}
    void SetRange(int, int) override {}
    void Refresh() override {
      if (pressed_.at >= 0 || !cancel_ || received_ < 3) return;
      pressed_.at = received_;
      cancel_();
    }
    void AllowCancel(std::function<void()> cancel) override { cancel_ = std::move(cancel); }

   private:
    Pressed& pressed_;
    const int& received_;
    std::function<void()> cancel_;
  };
  qdl::setProgressViewFactory([&](const QString& message, const QString&, int, int) {
    pressed.message = message;
    return std::make_unique<PressingView>(pressed, received);
  });
  report->DeviceType = QStringLiteral("PDF");
  report->TextFileName = Dir.filePath(QStringLiteral("liste.pdf"));
  const bool written = printReport(*report);
  qdl::setProgressViewFactory({});
  ASSERT_GE(pressed.at, 3) << "the window was not refreshed between the pages";
  EXPECT_EQ(pressed.message, QStringLiteral("Seiten werden ausgegeben"));
  EXPECT_EQ(received, pressed.at) << "pages were painted after the stop";
  EXPECT_FALSE(written);
  EXPECT_FALSE(qdl::progressVisible());
  EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace test_report_streaming

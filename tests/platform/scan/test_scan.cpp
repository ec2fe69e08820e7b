// Scanning through SANE's test backend: devices and their options, one page in each frame format
// and depth, failures and cancels, and the dialog as the program runs it.

#include "base/CancellableWork.h"
#include "platform/scan/AcquirePage.h"
#include "platform/scan/PageReader.h"
#include "platform/scan/ScanDialog.h"
#include "platform/scan/ScanSession.h"

#include "tests/platform/scan/ScanTestSupport.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace test_scan {

// Runs the scan code against SANE's software test device, from listing devices up to the finished
// dialog. Each test writes its SANE configuration into the fixture's directory first and opens a
// session or the dialog afterwards, since SANE reads the directory only when it starts. Pages then
// come by three routes: readPage called directly, PageReader with an event loop, or acquirePage
// with a driver function in the user's place. Expected sizes, formats and colours follow from the
// configuration lines, so a change to those lines changes what the checks must expect.
class ScanTest : public testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
  // directory to write to.
  void SetUp() override { ASSERT_TRUE(config.isValid()); }
  // googletest builds a new fixture for each test, so the directory and its files last for one
  // test. SANE_CONFIG_DIR points into it, and the sessions, being locals of the test body, end
  // before it is removed.
  QTemporaryDir config;
};

using ScanDevices = ScanTest;

TEST_F(ScanDevices, TestBackendListsItsDevicesWithModesAndResolutions) {
  // Written out instead of using testBackendConf, which fixes one device at 100 dpi; this case
  // needs two devices and a resolution of its own to recognise below.
  writeSaneConfig(config, "number_of_devices 2\nresolution 150\nmode Color\n");
  scan::Session session;
  ASSERT_TRUE(session.IsOpen()) << session.Error().toStdString();
  const QList<scan::Device> devices = session.Devices();
  // Fatal, because the next lines index both entries.
  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices[0].Name, QStringLiteral("test:0"));
  EXPECT_EQ(devices[1].Name, QStringLiteral("test:1"));
  EXPECT_TRUE(devices[0].Caption().endsWith(QStringLiteral("(test:0)")));

  scan::DeviceOptions options;
  ASSERT_TRUE(session.ReadOptions(devices[0].Name, options));
  EXPECT_TRUE(options.Modes.contains(QStringLiteral("Gray")));
  EXPECT_TRUE(options.Modes.contains(QStringLiteral("Color")));
  // Mode and Resolution are the device's current settings, here those of the configuration, while
  // Modes and Resolutions hold what it offers.
  EXPECT_EQ(options.Mode, QStringLiteral("Color"));
  EXPECT_EQ(options.Resolution, 150);
  EXPECT_TRUE(options.Resolutions.contains(75));
  EXPECT_TRUE(options.Resolutions.contains(1200));
  EXPECT_TRUE(std::is_sorted(options.Resolutions.begin(), options.Resolutions.end()));

  // Two devices are numbered 0 and 1, so test:9 does not exist: the read must return false and
  // leave an error text.
  EXPECT_FALSE(session.ReadOptions(QStringLiteral("test:9"), options));
  EXPECT_FALSE(session.Error().isEmpty());
}

TEST_F(ScanDevices, NoBackendMeansNoScanner) {
  writeSaneConfig(config, "", false);
  // This test creates no QApplication, so acquirePage has to give its answer before it builds any
  // widget.
  EXPECT_EQ(scan::acquirePage(nullptr).Result, scan::AcquireResult::Unavailable);
}

using ScanPage = ScanTest;

// The conf lines are appended to those of testBackendConf; format and pixel describe the finished
// image, not the frame the device sends. Depths 1, 8 and 16 therefore share the same expected
// formats.
struct PageCase {
  const char* name;
  QByteArray conf;
  QImage::Format format;
  QRgb pixel;
};

TEST_F(ScanPage, EveryFrameFormatAndDepthBecomesAnEightBitImage) {
  // Line art is tested in both colours because SANE sends a set bit for black, the reverse of a
  // grey sample, where the highest value is white. The three-pass case sends red, green and blue
  // as separate frames, which must end up in one RGB image.
  const PageCase cases[] = {
      {"grey 8 black", "mode Gray\ndepth 8\ntest-picture \"Solid black\"\n",
       QImage::Format_Grayscale8, qRgb(0, 0, 0)},
      {"grey 8 white", "mode Gray\ndepth 8\ntest-picture \"Solid white\"\n",
       QImage::Format_Grayscale8, qRgb(255, 255, 255)},
      {"line art black", "mode Gray\ndepth 1\ntest-picture \"Solid black\"\n",
       QImage::Format_Grayscale8, qRgb(0, 0, 0)},
      {"line art white", "mode Gray\ndepth 1\ntest-picture \"Solid white\"\n",
       QImage::Format_Grayscale8, qRgb(255, 255, 255)},
      {"grey 16 white", "mode Gray\ndepth 16\ntest-picture \"Solid white\"\n",
       QImage::Format_Grayscale8, qRgb(255, 255, 255)},
      {"colour 8 white", "mode Color\ndepth 8\ntest-picture \"Solid white\"\n",
       QImage::Format_RGB888, qRgb(255, 255, 255)},
      {"colour 16 black", "mode Color\ndepth 16\ntest-picture \"Solid black\"\n",
       QImage::Format_RGB888, qRgb(0, 0, 0)},
      {"colour in three passes", "mode Color\ndepth 8\nthree-pass true\ntest-picture \"Solid white\"\n",
       QImage::Format_RGB888, qRgb(255, 255, 255)},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Must precede the session: the one of the previous case ended with its loop pass, so the new
    // one starts SANE again and reads these lines.
    writeSaneConfig(config, testBackendConf(c.conf));
    scan::Session session;
    ASSERT_TRUE(session.IsOpen());
    scan::CancelToken cancel;
    // Lies outside the percentages, so a callback that is never called fails the check for 100.
    int lastProgress = -1;
    // An empty mode and resolution 0 leave the device at its configured settings, so the case's
    // conf lines decide the frame.
    const scan::Page page =
        scan::readPage({QStringLiteral("test:0"), {}, 0}, cancel, [&](int p) { lastProgress = p; });
    ASSERT_EQ(page.Status, scan::PageStatus::Captured) << page.Error.toStdString();
    EXPECT_EQ(page.Image.format(), c.format);
    // 25.4 mm is one inch, 100 pixels at 100 dpi, and 50.8 mm gives 200 lines; one pixel either
    // way allows for rounding.
    EXPECT_NEAR(page.Image.width(), 100, 1);
    EXPECT_NEAR(page.Image.height(), 200, 1);
    EXPECT_EQ(page.Image.pixel(50, 100), c.pixel);
    EXPECT_EQ(page.Image.pixel(0, 0), c.pixel);
    EXPECT_EQ(lastProgress, 100);
  }
}

// The configuration says Gray at 100 dpi and the request says Color at 200. One inch then gives
// 200 pixels instead of 100, so a request that was ignored shows in both format and width.
TEST_F(ScanPage, ChosenModeAndResolutionReachTheDevice) {
  writeSaneConfig(config, testBackendConf("mode Gray\ndepth 8\n"));
  scan::Session session;
  scan::CancelToken cancel;
  const scan::Page page =
      scan::readPage({QStringLiteral("test:0"), QStringLiteral("Color"), 200}, cancel);
  ASSERT_EQ(page.Status, scan::PageStatus::Captured) << page.Error.toStdString();
  EXPECT_EQ(page.Image.format(), QImage::Format_RGB888);
  EXPECT_NEAR(page.Image.width(), 200, 1);
}

// SANE reports -1 lines for a height it does not know, so the image cannot be sized from the
// frame's parameters and has to grow with the data.
TEST_F(ScanPage, HandScannerWithoutKnownHeightStillGivesItsLines) {
  writeSaneConfig(config, testBackendConf("mode Gray\ndepth 8\nhand-scanner true\n"));
  scan::Session session;
  scan::CancelToken cancel;
  const scan::Page page = scan::readPage({QStringLiteral("test:0"), {}, 0}, cancel);
  ASSERT_EQ(page.Status, scan::PageStatus::Captured) << page.Error.toStdString();
  EXPECT_GT(page.Image.height(), 0);
}

// The first two cases fail while data is read, the third because only test:0 is configured. A
// failed page carries an error text and no partial image.
TEST_F(ScanPage, DeviceErrorsAreFailuresWithSanesWords) {
  const struct {
    const char* name;
    QByteArray conf;
    QString device;
  } cases[] = {
      {"read fails", "read-status-code \"SANE_STATUS_IO_ERROR\"\n", QStringLiteral("test:0")},
      {"jammed", "read-status-code \"SANE_STATUS_JAMMED\"\n", QStringLiteral("test:0")},
      {"no such device", "", QStringLiteral("test:7")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeSaneConfig(config, testBackendConf(c.conf));
    scan::Session session;
    scan::CancelToken cancel;
    const scan::Page page = scan::readPage({c.device, {}, 0}, cancel);
    EXPECT_EQ(page.Status, scan::PageStatus::Failed);
    EXPECT_FALSE(page.Error.isEmpty());
    EXPECT_TRUE(page.Image.isNull());
  }
}

// A read that delivers one byte at a time with a pause: slow enough to be cancelled midway.
QByteArray slowPage() {
  // A grey page of 100 x 200 pixels is 20,000 bytes, so one byte per read means thousands of reads
  // in which a cancel can arrive.
  return testBackendConf(
      "mode Gray\ndepth 8\nread-limit true\nread-limit-size 1\nread-delay true\n"
      "read-delay-duration 20000\n");
}

TEST_F(ScanPage, CancelFromAnotherThreadEndsARunningRead) {
  writeSaneConfig(config, slowPage());
  int argc = 0;
  QApplication app(argc, nullptr);
  scan::Session session;
  scan::PageReader reader({QStringLiteral("test:0"), {}, 0});
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&reader, &scan::PageReader::Finished, [&] {
    finished = true;
    loop.quit();
  });
  // The first byte shows the read is running; the cancel comes from this (the interface) thread.
  QObject::connect(&reader, &scan::PageReader::Progress, &reader, [&] { reader.Cancel(); });
  // Started only after both signals are connected, so neither the first progress nor the end can
  // be missed.
  reader.Start();
  loop.exec();
  ASSERT_TRUE(finished);
  EXPECT_EQ(reader.Result().Status, scan::PageStatus::Cancelled);
}

using ScanDialogs = ScanTest;

TEST_F(ScanDialogs, DialogOffersTheDevicesOptionsAndScansWithTheChosenMode) {
  writeSaneConfig(config, testBackendConf("mode Gray\ndepth 8\ntest-picture \"Solid white\"\n"));
  int argc = 0;
  QApplication app(argc, nullptr);
  // Set before acquirePage, which hands the driver its dialog. The preselected values must be the
  // device's own, Gray and 100; switching to Color then has to turn the result from Grayscale8
  // into RGB888.
  scan::setScanDialogDriver([](scan::ScanDialog& dialog) {
    EXPECT_EQ(dialog.cbDevice->currentData().toString(), QStringLiteral("test:0"));
    EXPECT_EQ(dialog.cbMode->currentText(), QStringLiteral("Gray"));
    EXPECT_EQ(dialog.cbResolution->currentData().toInt(), 100);
    dialog.cbMode->setCurrentText(QStringLiteral("Color"));
    dialog.Scan();
  });
  const scan::Acquired acquired = scan::acquirePage(nullptr);
  ASSERT_EQ(acquired.Result, scan::AcquireResult::Captured) << acquired.Error.toStdString();
  EXPECT_EQ(acquired.Image.format(), QImage::Format_RGB888);
  EXPECT_EQ(acquired.Image.pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(ScanDialogs, AbortBeforeOrDuringTheScanIsACancelAndAFailureSaysWhy) {
  int argc = 0;
  QApplication app(argc, nullptr);
  const struct {
    const char* name;
    QByteArray conf;
    // std::function lets lambdas of different types share one array.
    std::function<void(scan::ScanDialog&)> driver;
    scan::AcquireResult result;
  } cases[] = {
      {"closed unscanned", testBackendConf(""),
       [](scan::ScanDialog& dialog) { dialog.sbAbort->click(); }, scan::AcquireResult::Cancelled},
      {"aborted while reading", slowPage(),
       [](scan::ScanDialog& dialog) {
         // Queued before Scan, which returns only when the scan is over; the click is delivered by
         // the events that run while the dialog waits for its page.
         QTimer::singleShot(0, dialog.sbAbort, &QPushButton::click);
         dialog.Scan();
       },
       scan::AcquireResult::Cancelled},
      {"device fails", testBackendConf("read-status-code \"SANE_STATUS_IO_ERROR\"\n"),
       [](scan::ScanDialog& dialog) { dialog.Scan(); }, scan::AcquireResult::Failed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeSaneConfig(config, c.conf);
    scan::setScanDialogDriver(c.driver);
    const scan::Acquired acquired = scan::acquirePage(nullptr);
    EXPECT_EQ(acquired.Result, c.result);
    EXPECT_TRUE(acquired.Image.isNull());
    // Error text and failure go together: for Failed both sides are false, for Cancelled both are
    // true.
    EXPECT_EQ(acquired.Error.isEmpty(), c.result != scan::AcquireResult::Failed);
  }
}

// The dialog waits for its page as a job of the windows' runner, which its "Abbrechen" stops: a
// runner that stops the job at once gets the read cancelled, and the wait ends with the read.
TEST_F(ScanDialogs, TheScansWaitIsAJobOfTheRunnerWhoseStopCancelsTheRead) {
  writeSaneConfig(config, slowPage());
  int argc = 0;
  QApplication app(argc, nullptr);
  QString told;
  qdl::setCancellableWaiter(
      [&](const QString& message, const qdl::CancellableWait& wait, qdl::ProgressRun& run) {
        told = message;
        run.Stop();
        // Stopping only requests the cancel. The waiter must go on running events until the wait
        // is done, and it sleeps between them, so it relies on the read's end waking this thread.
        wait.stop();
        while (!wait.done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      });
  scan::setScanDialogDriver([](scan::ScanDialog& dialog) { dialog.Scan(); });
  const scan::Acquired acquired = scan::acquirePage(nullptr);
  // The waiter holds a reference to the local told, so it has to be removed before the test
  // returns.
  qdl::setCancellableWaiter({});
  scan::setScanDialogDriver({});
  EXPECT_EQ(told, QStringLiteral("Die Seite wird gescannt …"));
  EXPECT_EQ(acquired.Result, scan::AcquireResult::Cancelled);
}

}  // namespace test_scan

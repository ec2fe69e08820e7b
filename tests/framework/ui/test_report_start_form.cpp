// The report start dialog: the loop of showings and outputs, printer, bin and copies remembered
// per report, parameters remembered per kind of control, and the release of dialog and
// parameters on every path.

#include "base/uProgress.h"
#include "framework/data/StoppableReading.h"
#include "framework/ui/fProgress.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinterDevice.h"
#include "platform/report/ReportPrinters.h"
#include "platform/sql/CallLadder.h"
#include "tests/framework/ui/ReportDialogTestSupport.h"
#include "tests/support/CountedStops.h"
#include "tests/support/LongStatements.h"
#include "tests/support/PlainAccount.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <utility>

using namespace reportdialogs;

namespace test_report_start_form {

class ReportDialogsStart : public ReportDialogsTest {};
class ReportDialogsForms : public ReportDialogsTest {};

// Preview, print, cancel: three showings, two builds, two after-print calls, two saves of the
// parameters (each save reports the one control kind it cannot store, as does the first load).
// An empty title keeps the dialog open without output. The printer is a PDF stand-in.
TEST_F(ReportDialogsStart, PreviewPrintCancelRunsTheLoopAsOften) {
  SampleLog log;
  auto form = std::make_unique<TrptSampleList>(log);
  const QString printed = Path(QStringLiteral("drucker.pdf"));
  report::PrinterSetup printerSetup;
  form->OutputReport = [&](report::Report& built) {
    if (built.DeviceType == QLatin1String("Screen")) {
      report::printReport(built);
      return;
    }
    ASSERT_EQ(built.DeviceType, QStringLiteral("Printer"));
    EXPECT_FALSE(built.ShowPrintDialog);
    printerSetup = built.PrinterSetup;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    report::PrinterDevice device(printer, built.PrinterSetup);
    device.Output(report::layoutReport(built));
  };
  int starts = 0;
  bool previewSeen = false;
  const auto start = [&](const std::function<void(TrptSampleList&)>& action) {
    return [&, action](QWidget* window) {
      ++starts;
      action(TrptSampleList::From(window));
    };
  };
  {
    ModalDriver driver({
        start([&](TrptSampleList& dialog) {
          dialog.sbPreview->click();
          EXPECT_TRUE(dialog.isVisible());
          EXPECT_EQ(Dialogs->texts.value(1), QStringLiteral("Bitte einen Titel eingeben."));
          dialog.edTitle->setText(QStringLiteral("Vorschau"));
          dialog.sbPreview->click();
        }),
        [&](QWidget* window) {
          auto* preview = qobject_cast<report::PreviewWindow*>(window);
          ASSERT_NE(preview, nullptr);
          previewSeen = true;
          EXPECT_DOUBLE_EQ(preview->Zoom(), 1.0);
          EXPECT_TRUE(preview->Continuous());
          EXPECT_GE(preview->FindText(QStringLiteral("Otto Huber")), 0);
          preview->reject();
        },
        start([&](TrptSampleList& dialog) {
          dialog.edTitle->setText(QStringLiteral("Druck"));
          dialog.sbPrint->click();
        }),
        start([&](TrptSampleList& dialog) { dialog.sbCancel->click(); }),
    });
    ShowReportStartForm(std::move(form), std::make_unique<SampleParameters>(log));
  }

  EXPECT_EQ(starts, 3);
  EXPECT_TRUE(previewSeen);
  EXPECT_EQ(log.Builds, 2);
  EXPECT_EQ(log.AfterPrints, 2);
  const QString unstorable =
      QStringLiteral("Control vom Typ QSpinBox kann nicht gespeichert werden");
  EXPECT_EQ(Dialogs->texts.count(unstorable), 3) << Dialogs->texts.join(u'\n').toStdString();
  EXPECT_EQ(Setting(QStringLiteral("Beispielliste"), QStringLiteral("edTitle")),
            QStringLiteral("Druck"));
  EXPECT_TRUE(log.FormDestroyed);
  EXPECT_TRUE(log.ParametersDestroyed);
  // The first printer entry and the first bin name nothing: the system's defaults print.
  EXPECT_EQ(printerSetup.PrinterName, QString());
  EXPECT_EQ(printerSetup.BinName, QString());
  EXPECT_EQ(printerSetup.Copies, 1);
  EXPECT_TRUE(PdfText(printed).contains(QStringLiteral("Anna Berger"))) << PdfText(printed);
  EXPECT_TRUE(PdfText(printed).contains(QStringLiteral("1.234,50")));
}

TEST_F(ReportDialogsStart, ExportCancelledRunsNoAfterPrintAndTheDialogComesBack) {
  SampleLog log;
  auto form = std::make_unique<TrptSampleList>(log);
  form->edTitle->setText(QStringLiteral("Liste"));
  {
    ModalDriver driver({
        [](QWidget* window) { TrptSampleList::From(window).sbExport->click(); },
        [](QWidget* window) {
          auto* dialog = dynamic_cast<TfmExportReport*>(window);
          ASSERT_NE(dialog, nullptr);
          dialog->sbAbort->click();
        },
        [](QWidget* window) { TrptSampleList::From(window).sbCancel->click(); },
    });
    ShowReportStartForm(std::move(form));
  }
  EXPECT_EQ(log.Builds, 1);
  EXPECT_EQ(log.AfterPrints, 0);
  EXPECT_TRUE(log.FormDestroyed);
}

// A stopped run says so in the dialog's status line, which the dialog always has: its size and
// the place of its buttons stay as they were, so that the next click meets what it aimed at.
TEST_F(ReportDialogsStart, AStoppedRunSaysSoWithoutMovingTheDialog) {
  SampleLog log;
  auto form = std::make_unique<TrptSampleList>(log);
  form->edTitle->setText(QStringLiteral("Liste"));
  form->OutputReport = [](report::Report&) {
    // "Abbrechen" in the output's window stops the dialog's run.
    qdl::ProgressRun output;
    output.Stop();
  };
  QRect before;
  QPoint previewBefore;
  {
    ModalDriver driver({
        [&](QWidget* window) {
          TrptSampleList& dialog = TrptSampleList::From(window);
          before = dialog.geometry();
          previewBefore = dialog.sbPreview->mapTo(&dialog, QPoint());
          dialog.sbPreview->click();
        },
        [&](QWidget* window) {
          TrptSampleList& dialog = TrptSampleList::From(window);
          EXPECT_TRUE(dialog.laStatus->isVisible());
          EXPECT_EQ(dialog.laStatus->text(), QStringLiteral("Die Ausgabe wurde abgebrochen."));
          EXPECT_EQ(dialog.geometry(), before);
          EXPECT_EQ(dialog.sbPreview->mapTo(&dialog, QPoint()), previewBefore);
          dialog.sbCancel->click();
        },
    });
    ShowReportStartForm(std::move(form));
  }
  EXPECT_EQ(log.AfterPrints, 0);
}

// A dialog may build several reports in one round; each is output with its override file, and
// the round ends with one save of the parameters. Esc ends the dialog like its cancel button.
TEST_F(ReportDialogsStart, RoundOutputsEveryReportBuiltWithItsOverrideFile) {
  const QString overrides = Path(QStringLiteral("overrides"));
  ASSERT_TRUE(QDir().mkpath(overrides));
  ASSERT_TRUE(OpenIniFiles());
  GlobalIniWriteString(QStringLiteral("Reports"), QStringLiteral("Verzeichnis"), overrides);
  CloseIniFiles();
  SampleLog log;
  auto form = std::make_unique<TrptSampleList>(log);
  form->edTitle->setText(QStringLiteral("Liste"));
  form->ExtraReports = 2;
  form->OverrideFile = QStringLiteral("Beispielliste");
  int printed = 0;
  form->OutputReport = [&](report::Report&) { ++printed; };
  {
    ModalDriver driver({
        [](QWidget* window) { TrptSampleList::From(window).sbPrint->click(); },
        [](QWidget* window) { PressKey(TrptSampleList::From(window).edTitle, Qt::Key_Escape); },
    });
    ShowReportStartForm(std::move(form));
  }
  EXPECT_EQ(log.Builds, 3);
  EXPECT_EQ(printed, 3);
  EXPECT_EQ(log.AfterPrints, 3);
  const QString unstorable =
      QStringLiteral("Control vom Typ QSpinBox kann nicht gespeichert werden");
  EXPECT_EQ(Dialogs->texts.count(unstorable), 2);  // loaded once, saved once
  EXPECT_TRUE(QFile::exists(overrides + QStringLiteral("/Beispielliste.RCF")));
  EXPECT_TRUE(log.FormDestroyed);
}

// Building or output that throws leaves the loop with its error; the dialog and the parameters
// are gone all the same.
TEST_F(ReportDialogsStart, DialogAndParametersAreReleasedWhenBuildingOrOutputThrows) {
  for (const auto& [fault, message] : {std::pair{SampleFault::Build, "Daten nicht lesbar"},
                                       std::pair{SampleFault::Output, "Drucker aus"}}) {
    SampleLog log;
    auto form = std::make_unique<TrptSampleList>(log, fault);
    form->edTitle->setText(QStringLiteral("Liste"));
    ModalDriver driver({[](QWidget* window) { TrptSampleList::From(window).sbPrint->click(); }});
    try {
      ShowReportStartForm(std::move(form), std::make_unique<SampleParameters>(log));
      ADD_FAILURE() << message << " did not reach the caller";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), message);
    }
    EXPECT_TRUE(log.FormDestroyed) << message;
    EXPECT_TRUE(log.ParametersDestroyed) << message;
    EXPECT_EQ(log.AfterPrints, 0) << message;
  }
}

// A stored printer that is gone selects "Default", a stored bin the printer does not offer its
// first bin, and fewer than one copy prints one.
enum class Where { Embedded, Server };

// A report's reading on the embedded database or on the loopback server, under the progress
// window as the program shows it.
class ReportDialogsStoppable : public ReportDialogsTest, public testing::WithParamInterface<Where> {
 protected:
  void SetUp() override {
    ReportDialogsTest::SetUp();
    if (GetParam() == Where::Embedded) {
      embedded_.emplace();
      Params = embedded_->params();
    } else {
      server_ = testsupport::TestServerDatabase::create();
      if (!server_) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
      Params = server_->params();
    }
    qdl::installProgressWindows();
  }
  void TearDown() override {
    qdl::uninstallProgressWindows();
    ReportDialogsTest::TearDown();
  }
  std::unique_ptr<db::Connection> Connect() const {
    auto connection = db::createConnection(Params);
    connection->open();
    return connection;
  }

  db::ConnectionParams Params;

 private:
  std::optional<testsupport::TestDatabase> embedded_;
  std::optional<testsupport::TestServerDatabase> server_;
};

// A report dialog that reads what it is given under the progress window.
class TrptStoppableRead : public TfmBaseReportStart {
 public:
  using TfmBaseReportStart::ReadForReportStoppable;
};

QVariant FirstValue(db::Connection& connection, const QString& sql) {
  auto query = connection.prepare(sql);
  query->open();
  return query->next() ? query->value(0) : QVariant();
}

// Whether the reading's statement runs, on an attachment neither the program's nor the
// monitor's. The monitoring tables are a snapshot per transaction: each look takes a new one.
bool ReadingRuns(db::Connection& monitor, const QVariant& programAttachment) {
  monitor.startTransaction();
  auto query = monitor.prepare(QStringLiteral(
      "select count(*) from mon$statements where mon$state = 1 and mon$attachment_id <> "
      "current_connection and mon$attachment_id <> :PROGRAM and mon$sql_text containing "
      "'RDB$FIELDS c'"));
  query->setParam(QStringLiteral("PROGRAM"), programAttachment);
  query->open();
  const bool runs = query->next() && query->value(0).toInt() > 0;
  query->close();
  monitor.commit();
  return runs;
}

// Statements that the server computes for hours before their first row, a plain count and the
// reports' shapes (grouped, sorted, sorting every row), read by a seat whose account is no
// administrator: "Abbrechen", pressed once one has run for seconds, ends it there within moments
// (2 s embedded, 5 s on a server); the reading ends as stopped (no report, no message). Meanwhile
// the window's events use the program's connection as they like (a look-up, an UPDATE, a second
// stoppable reading, a close and open again), and it serves on afterwards.
TEST_P(ReportDialogsStoppable, AbbrechenEndsLongStatementsWhileTheWindowUsesTheProgramsConnection) {
  const testsupport::PlainAccount account(Params);
  {
    auto admin = Connect();
    admin->executeImmediate(
        QStringLiteral("create table ZAEHLER (ID integer not null primary key, N integer)"));
    admin->executeImmediate(QStringLiteral("insert into ZAEHLER values (1, 0)"));
  }
  account.grant(QStringLiteral("select, update"), QStringLiteral("ZAEHLER"));
  auto program = db::createConnection(account.params());
  program->open();
  const QVariant programAttachment =
      FirstValue(*program, QStringLiteral("select current_connection from rdb$database"));
  auto monitor = Connect();
  const QVariant monitorAttachment =
      FirstValue(*monitor, QStringLiteral("select current_connection from rdb$database"));
  const auto readingRuns = [&] { return ReadingRuns(*monitor, programAttachment); };
  int expectedCount = 0;
  for (const testsupport::LongStatement& statement : testsupport::kLongStatements) {
    SCOPED_TRACE(statement.title);
    // A statement that "Abbrechen" left running (or a reading that took no events) would hold
    // the case for hours: after a minute it is ended from a connection of its own.
    std::promise<void> finished;
    auto watchdog = std::async(std::launch::async, [&, done = finished.get_future()] {
      if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready) return false;
      auto killer = Connect();
      auto kill = killer->prepare(QStringLiteral(
          "delete from mon$attachments where mon$attachment_id <> current_connection and "
          "mon$attachment_id not in (:PROGRAM, :MONITOR) and mon$system_flag = 0"));
      kill->setParam(QStringLiteral("PROGRAM"), programAttachment);
      kill->setParam(QStringLiteral("MONITOR"), monitorAttachment);
      kill->execute();
      return true;
    });
    bool acting = false;
    bool pressed = false;
    QElapsedTimer running;  // since the statement was first seen running
    QElapsedTimer sincePress;
    QVariant looked, secondReading;
    int updated = 0;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QDialog* progress = qdl::progressWindow();
      auto* cancel =
          progress ? progress->findChild<QPushButton*>(QStringLiteral("btCancel")) : nullptr;
      if (acting || !cancel || !cancel->isVisible() || !readingRuns()) return;
      // The operator reads the window a moment: a sort has grown by then.
      if (!running.isValid()) running.start();
      if (running.elapsed() < 2000) return;
      acting = true;
      // What a window may do from the events, as a redraw after a resize does.
      looked = FirstValue(*program, QStringLiteral("select N from ZAEHLER where ID = 1"));
      updated =
          program->prepare(QStringLiteral("update ZAEHLER set N = N + 1 where ID = 1"))->execute();
      {
        qdl::StoppableReading second(*program, std::stop_token());
        secondReading = FirstValue(second.Connection(), QStringLiteral("select N from ZAEHLER"));
      }
      program->close();
      program->open();
      sincePress.start();
      cancel->click();
      pressed = true;
    });
    driver.start();
    TrptStoppableRead dialog;
    int rows = 0;
    const bool read = dialog.ReadForReportStoppable(
        *program, QStringLiteral("Druck vorbereiten"),
        [&](db::Connection& reading, const std::stop_token& stop) {
          auto query = reading.prepare(QString::fromLatin1(statement.sql));
          query->open();
          while (!qdl::stopRequested(stop) && query->next()) ++rows;
        });
    const qint64 freedAfter = sincePress.isValid() ? sincePress.elapsed() : -1;
    driver.stop();
    finished.set_value();

    EXPECT_TRUE(pressed);
    EXPECT_FALSE(watchdog.get()) << "the statement ran on after \"Abbrechen\"";
    // Embedded the cancel ends it; a server may leave a sort's cancel unread, and the further
    // steps end it then.
    EXPECT_LT(freedAfter, GetParam() == Where::Embedded ? 2000 : 5000)
        << "free " << freedAfter << " ms after \"Abbrechen\"";
    EXPECT_FALSE(read);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(dialog.ErrorText.isEmpty()) << dialog.ErrorText.toStdString();
    EXPECT_TRUE(Dialogs->texts.isEmpty()) << Dialogs->texts.join(u'\n').toStdString();
    EXPECT_EQ(qdl::progressWindow(), nullptr);
    EXPECT_FALSE(readingRuns()) << "the server still computes the statement";
    EXPECT_EQ(looked, QVariant(expectedCount));
    EXPECT_EQ(updated, 1);
    EXPECT_EQ(secondReading, QVariant(++expectedCount));
    EXPECT_EQ(FirstValue(*program, QStringLiteral("select N from ZAEHLER")),
              QVariant(expectedCount));
  }
}

// For an administrator the monitoring tables end a statement whose cancel the server leaves
// unread, as it does while it computes the sort's rows (a plain account is refused that step and
// goes on to ending the attachment): the stop ends the statement there, the reading's
// attachment is not ended, and the reading ends as stopped.
// On the server only: embedded, the reading's own cancel ends every statement at once, and no
// embedded database stops answering.
class ReportDialogsOnAServer : public ReportDialogsStoppable {
 protected:
  // The program's connection through `proxy`, open.
  std::unique_ptr<db::Connection> ConnectThrough(const testsupport::SilentProxy& proxy) {
    db::ConnectionParams through = Params;
    through.database = proxy.database();
    auto program = db::createConnection(through);
    program->open();
    return program;
  }
  // The bound of a hang: after a minute the server speaks again, and the case has failed then.
  class HangBound {
   public:
    explicit HangBound(testsupport::SilentProxy& proxy)
        : watchdog_(std::async(std::launch::async, [&proxy, done = finished_.get_future()] {
            if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready) return false;
            proxy.resume();
            return true;
          })) {}
    // Whether the minute passed; once.
    bool Hung() {
      finished_.set_value();
      return watchdog_.get();
    }

   private:
    std::promise<void> finished_;
    std::future<bool> watchdog_;
  };
  // A report's reading under the progress window of the rows of a cross join that outlasts any
  // case: `rows` reads them from the query opened, with the run's stop. Whether the reading
  // succeeded, and its error text.
  static std::pair<bool, QString> ReadManyRows(
      db::Connection& program,
      const std::function<void(db::Connection& reading, db::Statement& query,
                               const std::stop_token& stop)>& rows) {
    TrptStoppableRead dialog;
    const bool read = dialog.ReadForReportStoppable(
        program, QStringLiteral("Druck vorbereiten"),
        [&](db::Connection& reading, const std::stop_token& stop) {
          auto query = reading.prepare(QStringLiteral(
              "select a.RDB$FIELD_NAME from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c"));
          query->open();
          rows(reading, *query, stop);
        });
    return {read, dialog.ErrorText};
  }
  // Presses "Abbrechen" of the server's wait window once it shows; counts the ticks it ran.
  struct WaitWindowPress {
    WaitWindowPress() {
      driver.setInterval(20);
      QObject::connect(&driver, &QTimer::timeout, [this] {
        ++ticks;
        QDialog* wait = qdl::serverWaitWindow();
        auto* cancel = wait ? wait->findChild<QPushButton*>(QStringLiteral("btCancel")) : nullptr;
        if (pressed || !cancel) return;
        cancel->click();
        pressed = true;
      });
    }
    QTimer driver;
    int ticks = 0;
    bool pressed = false;
  };
};

TEST_P(ReportDialogsOnAServer, ForAnAdministratorTheMonitoringTablesEndTheStatement) {
  std::atomic<int> statementsEnded = 0;
  std::atomic<int> attachmentsEnded = 0;
  qdl::StoppableReading::SetStepObserver([&](qdl::StoppableReading::Step step) {
    ++(step == qdl::StoppableReading::Step::StatementsEnded ? statementsEnded : attachmentsEnded);
  });
  const struct ObserverEnd {
    ~ObserverEnd() { qdl::StoppableReading::SetStepObserver({}); }
  } observerEnd;
  auto program = Connect();  // SYSDBA
  const QVariant programAttachment =
      FirstValue(*program, QStringLiteral("select current_connection from rdb$database"));
  auto monitor = Connect();
  const auto readingRuns = [&] { return ReadingRuns(*monitor, programAttachment); };
  // A count and a grouping take their cancel within a moment; the sort's cancel goes unread at
  // most moments. At which is the server's affair: the case stops the sort again, five times at
  // most, until the monitoring tables have ended it once.
  const testsupport::LongStatement& sorted = testsupport::kLongStatements[2];
  int rounds = 0;
  int roundsEndedThere = 0;
  while (roundsEndedThere == 0 && rounds < 5) {
    SCOPED_TRACE(++rounds);
    statementsEnded = attachmentsEnded = 0;
    int runningTicks = 0;
    bool pressed = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QDialog* progress = qdl::progressWindow();
      auto* cancel =
          progress ? progress->findChild<QPushButton*>(QStringLiteral("btCancel")) : nullptr;
      if (pressed || !cancel || !readingRuns() || ++runningTicks < 5) return;
      cancel->click();
      pressed = true;
    });
    driver.start();
    TrptStoppableRead dialog;
    const bool read = dialog.ReadForReportStoppable(
        *program, QStringLiteral("Druck vorbereiten"),
        [&](db::Connection& reading, const std::stop_token& stop) {
          auto query = reading.prepare(QString::fromLatin1(sorted.sql));
          query->open();
          while (!qdl::stopRequested(stop) && query->next()) {
          }
        });
    driver.stop();

    EXPECT_TRUE(pressed);
    EXPECT_FALSE(read);
    EXPECT_TRUE(dialog.ErrorText.isEmpty()) << dialog.ErrorText.toStdString();
    EXPECT_EQ(attachmentsEnded, 0) << "the attachment had to be ended";
    EXPECT_FALSE(readingRuns()) << "the server still computes the statement";
    if (statementsEnded > 0) ++roundsEndedThere;
  }
  EXPECT_EQ(roundsEndedThere, 1) << "the monitoring tables ended nothing in " << rounds << " stops";
}

// A server that stops answering, while the reading attaches or after its first rows, holds
// neither the window nor the operator: the window stays live, "Abbrechen" frees it within
// seconds, and the reading ends as stopped (no report, no message).
TEST_P(ReportDialogsOnAServer, AbbrechenFreesTheWindowFromAServerThatStopsAnswering) {
  testsupport::SilentProxy proxy(Params.database);
  db::ConnectionParams through = Params;
  through.database = proxy.database();
  for (const bool whileAttaching : {true, false}) {
    SCOPED_TRACE(whileAttaching ? "while attaching" : "after the first rows");
    auto program = db::createConnection(through);
    program->open();
    bool silent = false;
    int liveTicks = 0;
    bool pressed = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QDialog* progress = qdl::progressWindow();
      auto* cancel =
          progress ? progress->findChild<QPushButton*>(QStringLiteral("btCancel")) : nullptr;
      if (!silent || pressed || !cancel || !cancel->isVisible()) return;
      // The window takes its events while the server is silent, then "Abbrechen".
      if (++liveTicks < 5) return;
      cancel->click();
      pressed = true;
    });
    driver.start();
    if (whileAttaching) {
      proxy.silence();
      silent = true;
    }
    // The bound of a hang, not a wait for the clock: the case has failed then.
    std::promise<void> finished;
    auto watchdog = std::async(std::launch::async, [&, done = finished.get_future()] {
      if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready) return false;
      proxy.resume();
      return true;
    });
    TrptStoppableRead dialog;
    int rows = 0;
    const bool read = dialog.ReadForReportStoppable(
        *program, QStringLiteral("Druck vorbereiten"),
        [&](db::Connection& reading, const std::stop_token& stop) {
          auto query = reading.prepare(QStringLiteral(
              "select a.RDB$FIELD_NAME, b.RDB$FIELD_NAME from RDB$FIELDS a, RDB$FIELDS b, "
              "RDB$FIELDS c, RDB$FIELDS d"));
          query->open();
          while (!qdl::stopRequested(stop) && query->next()) {
            if (++rows == 1) {
              proxy.silence();
              silent = true;
            }
          }
        });
    driver.stop();
    finished.set_value();
    proxy.resume();

    EXPECT_TRUE(pressed);
    EXPECT_FALSE(watchdog.get()) << "the reading waited for the silent server";
    EXPECT_GE(liveTicks, 5);
    EXPECT_FALSE(read);
    EXPECT_EQ(rows > 0, !whileAttaching);
    EXPECT_TRUE(dialog.ErrorText.isEmpty()) << dialog.ErrorText.toStdString();
    EXPECT_TRUE(Dialogs->texts.isEmpty()) << Dialogs->texts.join(u'\n').toStdString();
    EXPECT_EQ(qdl::progressWindow(), nullptr);
    EXPECT_EQ(FirstValue(*program, QStringLiteral("select 1 from rdb$database")), QVariant(1))
        << "the program's connection serves on";
  }
}

// A reading left while the server is silent keeps the window painting: the close of its
// attachment waits on a helper, the wait window shows, and its "Abbrechen" ends the link.
TEST_P(ReportDialogsOnAServer, AReadingLeftWhileTheServerIsSilentKeepsTheWindowLive) {
  testsupport::SilentProxy proxy(Params.database);
  auto program = ConnectThrough(proxy);
  WaitWindowPress press;
  {
    qdl::StoppableReading reading(*program, {});
    EXPECT_EQ(FirstValue(reading.Connection(), QStringLiteral("select 1 from rdb$database")),
              QVariant(1));
    proxy.silence();
    press.driver.start();
  }
  press.driver.stop();
  proxy.resume();
  EXPECT_GE(press.ticks, 5) << "the window stood still while the reading's link closed";
  EXPECT_TRUE(press.pressed) << "no wait window";
  EXPECT_EQ(qdl::serverWaitWindow(), nullptr);
  EXPECT_EQ(FirstValue(*program, QStringLiteral("select 1 from rdb$database")), QVariant(1))
      << "the program's connection serves on";
}

// A call of a reading other than its reading of rows (a statement prepared) that meets a
// silent server shows the wait window too, and its "Abbrechen" stops the reading's run: the
// reading ends as stopped, without a message, and the program's connection serves on.
TEST_P(ReportDialogsOnAServer, TheWaitWindowsAbbrechenStopsTheReadingItsCallBelongsTo) {
  testsupport::SilentProxy proxy(Params.database);
  auto program = ConnectThrough(proxy);
  WaitWindowPress press;
  press.driver.start();
  std::promise<void> finished;
  auto watchdog = std::async(std::launch::async, [&, done = finished.get_future()] {
    if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready) return false;
    proxy.resume();
    return true;
  });
  TrptStoppableRead dialog;
  const bool read =
      dialog.ReadForReportStoppable(*program, QStringLiteral("Druck vorbereiten"),
                                    [&](db::Connection& reading, const std::stop_token&) {
                                      proxy.silence();
                                      reading.prepare(QStringLiteral("select 1 from rdb$database"));
                                    });
  press.driver.stop();
  finished.set_value();
  proxy.resume();
  EXPECT_TRUE(press.pressed) << "no wait window";
  EXPECT_FALSE(watchdog.get()) << "the reading waited for the silent server";
  EXPECT_FALSE(read);
  EXPECT_TRUE(dialog.ErrorText.isEmpty()) << dialog.ErrorText.toStdString();
  EXPECT_TRUE(Dialogs->texts.isEmpty()) << Dialogs->texts.join(u'\n').toStdString();
  EXPECT_EQ(FirstValue(*program, QStringLiteral("select 1 from rdb$database")), QVariant(1))
      << "the program's connection serves on";
}

// A report's read on the program's connection that meets a silent server, stopped with the
// wait window's "Abbrechen" 2 s into the wait: the link is ended 5 s later, yet the stop is
// told as a stop, not as the call's bound: the wait window's "Abbrechen" stops the output's run
// as the progress window's does, so the dialog comes back saying so in its status line, once.
TEST_P(ReportDialogsOnAServer, AReadStoppedInTheWaitWindowIsToldAsAStopAndTheDialogComesBack) {
  testsupport::SilentProxy proxy(Params.database);
  auto program = ConnectThrough(proxy);
  program->boundEachCall(std::chrono::seconds(75));
  SampleLog log;
  auto form = std::make_unique<TrptSampleList>(log);
  form->edTitle->setText(QStringLiteral("Liste"));
  form->Read = [&] {
    proxy.silence();
    FirstValue(*program, QStringLiteral("select 1 from rdb$database"));
  };
  bool back = false;
  bool stopShown = false;
  {
    ModalDriver driver({
        [](QWidget* window) { TrptSampleList::From(window).sbPreview->click(); },
        [](QWidget* window) {
          ASSERT_EQ(window, qdl::serverWaitWindow());
          window->findChild<QPushButton*>(QStringLiteral("btCancel"))->click();
        },
        [&](QWidget* window) {
          back = true;
          stopShown = TrptSampleList::From(window).laStatus->isVisibleTo(window);
          TrptSampleList::From(window).sbCancel->click();
        },
    });
    ShowReportStartForm(std::move(form));
  }
  proxy.resume();
  EXPECT_TRUE(back) << "the dialog did not come back";
  EXPECT_TRUE(stopShown) << "the dialog did not say the output was stopped";
  // Besides the spin box's setting, which the settings file cannot keep.
  EXPECT_EQ(Dialogs->texts.count(QStringLiteral("Der Vorgang wurde abgebrochen.")), 0)
      << Dialogs->texts.join(u'\n').toStdString();
  EXPECT_FALSE(Dialogs->texts.join(u'\n').contains(QStringLiteral("Datenbankserver")));
  EXPECT_EQ(log.AfterPrints, 0);
  EXPECT_FALSE(program->isOpen()) << "the link the stop ended is closed";
  program->open();
  EXPECT_EQ(FirstValue(*program, QStringLiteral("select 1 from rdb$database")), QVariant(1));
}

// One press, one stop, one cancel: a report's reading that waits on a silent server, for its
// rows under the progress window or in a call that shows the server's wait window, stopped with
// that window's "Abbrechen": the reading ends as stopped and says nothing (the dialog's status
// line tells the stop), its own attachment is cancelled once and the program's not at all, and
// the program's connection serves on.
// The real clock: the silent server leaves the cancel unanswered, and the reading's attachment is
// ended four seconds later; any further cancel the press caused goes meanwhile.
TEST_P(ReportDialogsOnAServer, OneAbbrechenIsOneStopAndOneCancelOfTheReadingsAttachment) {
  testsupport::SilentProxy proxy(Params.database);
  auto program = ConnectThrough(proxy);
  for (const bool inWaitWindow : {false, true}) {
    SCOPED_TRACE(inWaitWindow ? "wait window" : "progress window");
    Dialogs->texts.clear();
    testsupport::CountedStops stops;
    bool silent = false;
    bool pressed = false;
    bool otherPressed = false;
    int ticks = 0;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QDialog* window = inWaitWindow ? qdl::serverWaitWindow() : qdl::progressWindow();
      auto* cancel = window ? window->findChild<QPushButton*>(QStringLiteral("btCancel")) : nullptr;
      if (!silent || pressed || !cancel || !cancel->isVisible() || ++ticks < 5) return;
      cancel->click();
      pressed = true;
      // No window presses another's button: the progress window's stays as it was.
      QDialog* progress = inWaitWindow ? qdl::progressWindow() : nullptr;
      auto* progressCancel =
          progress ? progress->findChild<QPushButton*>(QStringLiteral("btCancel")) : nullptr;
      otherPressed = progressCancel != nullptr && !progressCancel->isEnabled();
    });
    driver.start();
    HangBound hang(proxy);
    const auto [read, errorText] = ReadManyRows(
        *program, [&](db::Connection& reading, db::Statement& query, const std::stop_token& stop) {
          ASSERT_TRUE(query.next());
          proxy.silence();
          silent = true;
          if (inWaitWindow) reading.prepare(QStringLiteral("select 1 from rdb$database"));
          while (!qdl::stopRequested(stop) && query.next()) {
          }
        });
    driver.stop();
    const bool hung = hang.Hung();
    proxy.resume();

    EXPECT_TRUE(pressed) << "no window to press";
    EXPECT_FALSE(otherPressed) << "the wait window pressed the progress window's button";
    EXPECT_FALSE(hung) << "the reading waited for the silent server";
    EXPECT_FALSE(read);
    EXPECT_TRUE(errorText.isEmpty()) << errorText.toStdString();
    EXPECT_TRUE(Dialogs->texts.isEmpty()) << Dialogs->texts.join(u'\n').toStdString();
    const std::map<std::uintptr_t, int> cancels = stops.Cancels();
    ASSERT_EQ(cancels.size(), 1U) << "the attachments cancelled";
    EXPECT_EQ(cancels.begin()->second, 1) << "cancels of the reading's attachment";
    EXPECT_EQ(qdl::progressWindow(), nullptr);
    EXPECT_EQ(qdl::serverWaitWindow(), nullptr);
    EXPECT_EQ(FirstValue(*program, QStringLiteral("select 1 from rdb$database")), QVariant(1))
        << "the program's connection serves on";
  }
}

// A call on a reading's own connection made from the events of its wait is refused at once,
// in German, rather than waiting for the call the window's thread itself waits for.
TEST_P(ReportDialogsOnAServer, ACallOnTheReadingsConnectionFromTheWaitsEventsIsRefusedAtOnce) {
  testsupport::SilentProxy proxy(Params.database);
  auto program = ConnectThrough(proxy);
  db::Connection* busy = nullptr;
  bool silent = false;
  // Inside the reading's fetch: its events run only while it waits for the server. The progress
  // window's refresh between rows runs events too, when the reading waits for nothing.
  bool fetching = false;
  std::optional<db::SqlError> refusal;
  QTimer driver;
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (!silent || !busy || !fetching || refusal) return;
    try {
      busy->prepare(QStringLiteral("select 2 from rdb$database"));
      ADD_FAILURE() << "the call went through";
    } catch (const db::SqlError& error) {
      refusal = error;
    }
    // Done: the read is stopped.
    if (QDialog* progress = qdl::progressWindow())
      if (auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("btCancel")))
        cancel->click();
  });
  driver.start();
  HangBound hang(proxy);
  const auto [read, errorText] = ReadManyRows(
      *program, [&](db::Connection& reading, db::Statement& query, const std::stop_token& stop) {
        busy = &reading;
        int rows = 0;
        const auto fetch = [&] {
          fetching = true;
          const bool more = query.next();
          fetching = false;
          return more;
        };
        while (!qdl::stopRequested(stop) && fetch()) {
          if (++rows == 1) {
            proxy.silence();
            silent = true;
          }
        }
      });
  driver.stop();
  proxy.resume();
  EXPECT_FALSE(hang.Hung()) << "the call waited for the silent server";
  EXPECT_FALSE(read);
  EXPECT_TRUE(errorText.isEmpty()) << errorText.toStdString();
  ASSERT_TRUE(refusal.has_value());
  EXPECT_EQ(refusal->kind(), db::ErrorKind::Busy);
  EXPECT_EQ(refusal->message(), QStringLiteral("Die Datenbankverbindung wartet noch auf die "
                                               "Antwort des Servers. Bitte versuchen Sie es "
                                               "danach noch einmal."));
}

INSTANTIATE_TEST_SUITE_P(, ReportDialogsStoppable, testing::Values(Where::Embedded, Where::Server),
                         [](const testing::TestParamInfo<Where>& where) {
                           return where.param == Where::Embedded ? "Embedded" : "Server";
                         });

TEST_F(ReportDialogsStart, StoredPrinterBinAndCopiesFallBackToWhatIsOffered) {
  const QString binsKey = report::defaultPrinterName() + QStringLiteral("_Bins");
  SetSetting(QStringLiteral("DruckerInfo"), binsKey, QStringLiteral("Oben;Unten"));
  struct Case {
    const char* Printer;
    const char* Bin;
    const char* Copies;
    int BinIndex;
    const char* BinName;
    int ExpectedCopies;
  };
  const Case cases[] = {
      {"Gibt es nicht mehr", "Schacht 9", "0", 0, "", 1},
      {"Default", "Unten", "", 1, "Unten", 1},
      {"Default", "", "3", 0, "", 3},
  };
  for (const Case& c : cases) {
    const QString section = QStringLiteral("DruckerSettings");
    SetSetting(section, QStringLiteral("BeispiellistePR"), QString::fromUtf8(c.Printer));
    SetSetting(section, QStringLiteral("BeispiellisteBI"), QString::fromUtf8(c.Bin));
    SetSetting(section, QStringLiteral("BeispiellisteCO"), QString::fromUtf8(c.Copies));
    SampleLog log;
    TrptSampleList form(log);
    form.InitForm();
    form.show();
    EXPECT_EQ(form.cbPrinterSelect->currentIndex(), 0) << c.Printer;
    EXPECT_EQ(form.cbPrinterSelect->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(form.GetPrinterName(), QString());
    EXPECT_EQ(form.cbBinSelect->count(), 2);
    EXPECT_EQ(form.cbBinSelect->currentIndex(), c.BinIndex) << c.Bin;
    EXPECT_EQ(form.GetBinName(), QString::fromUtf8(c.BinName)) << c.Bin;
    EXPECT_EQ(form.GetCopies(), c.ExpectedCopies) << c.Copies;
    EXPECT_TRUE(form.sbMerken->isEnabled());
    form.close();
  }
}

TEST_F(ReportDialogsStart, RememberedPrinterSettingsAndTheBinsOfAPrinterAreStored) {
  SampleLog log;
  TrptSampleList form(log);
  form.InitForm();
  form.show();
  // The default printer's bins were asked once and kept.
  const QString binsKey = report::defaultPrinterName() + QStringLiteral("_Bins");
  EXPECT_NE(Setting(QStringLiteral("DruckerInfo"), binsKey), QStringLiteral("<fehlt>"));
  form.edCopies->SetIntValue(4);
  form.sbMerken->click();
  EXPECT_EQ(Dialogs->texts.value(0), form.MsgSettingsSaved);
  EXPECT_EQ(Setting(QStringLiteral("DruckerSettings"), QStringLiteral("BeispiellistePR")),
            QStringLiteral("Default"));
  EXPECT_EQ(Setting(QStringLiteral("DruckerSettings"), QStringLiteral("BeispiellisteCO")),
            QStringLiteral("4"));
  form.close();
}

// Without a report key nothing of the printer settings is read, the settings cannot be
// remembered, and registered parameters are refused.
TEST_F(ReportDialogsStart, EmptyReportKeyReadsNoPrinterSettingsAndRefusesParameters) {
  SetSetting(QStringLiteral("DruckerSettings"), QStringLiteral("CO"), QStringLiteral("5"));
  SampleLog log;
  TrptSampleList form(log);
  form.InitForm();
  form.ReportKey.clear();
  form.show();
  EXPECT_FALSE(form.sbMerken->isEnabled());
  EXPECT_EQ(form.GetCopies(), 1);
  form.close();

  try {
    LoadReportParameters(form);
    ADD_FAILURE() << "an empty report key was taken";
  } catch (const qdl::BaseError& error) {
    EXPECT_EQ(error.text(), QStringLiteral("Der Reportkey darf nicht leer sein"));
  }
  form.ParameterControls.clear();
  EXPECT_NO_THROW(SaveReportParameters(form));
}

TEST_F(ReportDialogsStart, ParametersAreRememberedPerKindOfControl) {
  SampleLog log;
  {
    TrptSampleList form(log);
    form.InitForm();
    form.edTitle->setText(QStringLiteral("Jahresliste"));
    form.cbSort->setCurrentIndex(2);
    form.cbTotals->setChecked(true);
    form.edNote->setText(QStringLiteral("nur aktive"));
    form.rgOrder->findChildren<QRadioButton*>().at(1)->setChecked(true);
    SaveReportParameters(form);
  }
  const QString section = QStringLiteral("Beispielliste");
  EXPECT_EQ(Setting(section, QStringLiteral("edTitle")), QStringLiteral("Jahresliste"));
  EXPECT_EQ(Setting(section, QStringLiteral("cbSort")), QStringLiteral("2"));
  EXPECT_EQ(Setting(section, QStringLiteral("cbTotals")), QStringLiteral("True"));
  EXPECT_EQ(Setting(section, QStringLiteral("edNote")), QStringLiteral("nur aktive"));
  EXPECT_EQ(Setting(section, QStringLiteral("rgOrder")), QStringLiteral("1"));

  TrptSampleList form(log);
  form.InitForm();
  LoadReportParameters(form);
  EXPECT_EQ(form.edTitle->text(), QStringLiteral("Jahresliste"));
  EXPECT_EQ(form.cbSort->currentIndex(), 2);
  EXPECT_TRUE(form.cbTotals->isChecked());
  EXPECT_EQ(form.edNote->text(), QStringLiteral("nur aktive"));
  EXPECT_TRUE(form.rgOrder->findChildren<QRadioButton*>().at(1)->isChecked());
}

// Both dialogs carry the components (name, kind and caption) that stored settings, translations
// and help texts are keyed by.
TEST_F(ReportDialogsForms, BothDialogsCarryEveryComponent) {
  struct Component {
    const char* Name;
    const char* Kind;
    const char* Caption;
  };
  const auto check = [](QWidget& form, std::initializer_list<Component> components) {
    for (const Component& c : components) {
      auto* object = form.findChild<QObject*>(QString::fromLatin1(c.Name));
      ASSERT_NE(object, nullptr) << c.Name;
      EXPECT_TRUE(object->inherits(c.Kind))
          << c.Name << " is " << object->metaObject()->className();
      QString caption;
      if (auto* button = qobject_cast<QAbstractButton*>(object)) caption = button->text();
      if (auto* label = qobject_cast<QLabel*>(object)) caption = label->text();
      if (auto* group = qobject_cast<QGroupBox*>(object)) caption = group->title();
      if (auto* page = qobject_cast<QWidget*>(object); page && form.findChild<QTabWidget*>()) {
        auto* tabs = form.findChild<QTabWidget*>(QStringLiteral("pc"));
        if (tabs && tabs->indexOf(page) >= 0) caption = tabs->tabText(tabs->indexOf(page));
      }
      EXPECT_EQ(caption, QString::fromUtf8(c.Caption)) << c.Name;
    }
  };
  SampleLog log;
  TrptSampleList start(log);
  check(start, {{"gbFilter", "QGroupBox", "Filter"},
                {"ButtonPanel", "QWidget", ""},
                {"sbCancel", "QToolButton", "&Abbrechen"},
                {"sbExport", "QToolButton", "&Export"},
                {"sbPrint", "QToolButton", "&Drucken"},
                {"sbPreview", "QToolButton", "&Vorschau"},
                {"grPrinter", "QGroupBox", "Druckereinstellungen"},
                {"cbPrinterSelect", "QComboBox", ""},
                {"cbBinSelect", "QComboBox", ""},
                {"laPrinterCopies", "QLabel", "Kopien"},
                {"edCopies", "TEnhEdit", ""},
                {"sbMerken", "QToolButton", "Merken"}});
  EXPECT_EQ(start.sbMerken->toolTip(),
            QStringLiteral("Speichert die aktuellen Druckereinstellungen für diesen Bericht."));
  EXPECT_EQ(start.cbPrinterSelect->itemText(0), QStringLiteral("Default"));
  EXPECT_EQ(start.cbPrinterSelect->findText(QStringLiteral("Screen")), -1);

  TfmExportReport exportForm;
  EXPECT_EQ(exportForm.windowTitle(), QStringLiteral("Export"));
  check(exportForm, {{"sbAbort", "QToolButton", "&Abbruch"},
                     {"pc", "QTabWidget", ""},
                     {"sbSave", "QToolButton", "&Export"},
                     {"tsExport", "QWidget", "Datei"},
                     {"laExport", "QLabel", "Exportieren als"},
                     {"cdExportType", "QComboBox", ""},
                     {"laFile", "QLabel", "Dateiname"},
                     {"edFileName", "TEnhEdit", ""},
                     {"cbOpenExport", "QCheckBox", "Exportierte Datei öffnen"},
                     {"tsEMail", "QWidget", "EMail"},
                     {"laEmail", "QLabel", "Email"},
                     {"edEMailAddress", "TEnhEdit", ""},
                     {"Label1", "QLabel", "Betreff"},
                     {"edEmailSubject", "TEnhEdit", ""},
                     {"cbImmerAlsPDFExportieren", "QCheckBox", "Datei als PDF Anlage versenden"},
                     {"SaveDialog", "QFileDialog", ""}});
  EXPECT_TRUE(exportForm.edFileName->ButtonVisible());
  EXPECT_TRUE(exportForm.cbImmerAlsPDFExportieren->isChecked());
}

INSTANTIATE_TEST_SUITE_P(, ReportDialogsOnAServer, testing::Values(Where::Server),
                         [](const testing::TestParamInfo<Where>&) { return "Server"; });

}  // namespace test_report_start_form

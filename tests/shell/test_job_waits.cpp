// What waits on the thread of the program's windows, in the program as its start runs it. A
// lookup field's leave (a look-up on the server) runs when the field is left for another control,
// not when the server's waiting window takes the focus from it. The waits for another process
// (gbak, a desktop program), a network reply (an SMS) and the progress window's refresh are
// jobs of the one runner: each ends on the "Abbrechen" of its window, and a window's
// timer, a call posted to it and its close wait until it is over.

#include "addresses/SmsSending.h"
#include "base/CancellableWork.h"
#include "base/PostedCall.h"
#include "framework/ui/CancellableWorkWindow.h"
#include "framework/ui/fBaseSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/office/uPrivateFolders.h"
#include "platform/office/uShellOpen.h"
#include "shell/fBackupRestore.h"
#include "tests/shell/BackupTestSupport.h"
#include "tests/shell/ProgramRunSupport.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDirIterator>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QCloseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace test_job_waits {

using programrun::VisibleWindow;

class JobWaits : public programrun::ProgramTest {};

// --- a lookup field's leave ---

enum class Leave { WaitingWindowOpens, Tab, ClickInAnotherField };

// The address list's language field holds a key when the server's waiting window opens over its
// window: no look-up runs (on the waiting connection it could only fail). Tab and a click in
// another field of the window leave it, and the look-up runs.
TEST_F(JobWaits, ALookupFieldsLeaveRunsOnItsOwnLeaveAloneNotWhenTheWaitingWindowOpens) {
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  database_.execute(QStringLiteral(
      "insert into SPRACHE (ID, RVS, VKEY, SPRACHENUMMER) values (9001, 1, 'DE', 1)"));
  // The test's database opened by the server, through a link the test can silence.
  db::ConnectionParams params = server->params();
  params.database.replace(server->filePath(), database_.path());
  testsupport::SilentProxy proxy(params.database);
  params.database = proxy.database();
  script_.through = params;

  struct Case {
    Leave leave;
    bool looksUp;
  };
  const Case cases[] = {
      {Leave::WaitingWindowOpens, false}, {Leave::Tab, true}, {Leave::ClickInAnotherField, true}};
  size_t next = 0;
  bool opened = false;
  bool busy = false;  // a case runs
  QPointer<TfmBaseSearch> list;
  const auto leave = [&](const Case& c) {
    SCOPED_TRACE(static_cast<int>(c.leave));
    auto* language = list->findChild<TEnhEdit*>(QStringLiteral("edSprache_id"));
    auto* name = list->findChild<TEnhEdit*>(QStringLiteral("edName1"));
    ASSERT_TRUE(language && name);
    QApplication::setActiveWindow(list);
    language->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(language->hasFocus());
    language->setText(QStringLiteral("DE"));
    language->LookupID = 0;
    dialogs_->texts.clear();
    switch (c.leave) {
      case Leave::WaitingWindowOpens:
        proxy.silence();
        list->sbStartFilterClick();
        break;
      case Leave::Tab:
        QTest::keyClick(language, Qt::Key_Tab);
        break;
      case Leave::ClickInAnotherField:
        QTest::mouseClick(name, Qt::LeftButton);
        break;
    }
    EXPECT_EQ(language->LookupID, c.looksUp ? 9001 : 0);
    EXPECT_EQ(language->text(), QStringLiteral("DE"));
    EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  };
  RunProgram([&](TfmMain& main) {
    if (busy) {
      // In the list's wait: the server answers again once its waiting window has the focus.
      if (QWidget* wait = qdl::serverWaitWindow(); wait && QApplication::activeWindow() == wait)
        proxy.resume();
      return false;
    }
    if (!opened) {
      opened = true;
      TriggerSoon(main, "AcAdresse");
      return false;
    }
    if (!list) list = qobject_cast<TfmBaseSearch*>(VisibleWindow("TfmAdresseSearch"));
    if (!list) return false;
    if (next == std::size(cases)) return true;
    busy = true;
    // From a turn of its own: the driver goes on meanwhile.
    QTimer::singleShot(0, [&] {
      leave(cases[next++]);
      busy = false;
    });
    return false;
  });
  EXPECT_EQ(next, std::size(cases));
}

// --- the waits that were loops of their own ---

// A window of the program's kind: closed, it goes.
class Probe final : public QWidget {
 public:
  explicit Probe(std::function<void()> closing) : closing_(std::move(closing)) {
    setAttribute(Qt::WA_DeleteOnClose);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    closing_();
    QWidget::closeEvent(event);
  }

 private:
  std::function<void()> closing_;
};

// An SMS service that takes the request and says nothing until the test is over.
class SilentService {
 public:
  SilentService() {
    server_.Post(".*", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      // The bound of a hang.
      released_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; });
      response.set_content(R"({"blockId":"spät"})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~SilentService() {
    {
      std::lock_guard guard(mutex_);
      done_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  QString Url() const { return QStringLiteral("http://127.0.0.1:%1/QuendorSMS").arg(port_); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool done_ = false;
};

// A wait that was a loop of its own: it runs, and says how it ended.
struct FormerLoop {
  const char* name;
  std::function<QString()> run;
  QString ended;
};

// Each wait ends on the "Abbrechen" of the window that shows it (a backup's gbak killed and the
// earlier archive left as it was, an SMS's exchange ended, a desktop program left running, CPU
// work stopped). While it waits, a window's timer, a call posted to it and its
// close (of a window that goes when closed) wait; they run once it is over.
TEST_F(JobWaits, EachWaitStopsOnItsAbbrechenAndTheWindowsCodeWaitsUntilItIsOver) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());

  // gbak on a server database whose link stays silent.
  auto server = testsupport::TestServerDatabase::create();
  std::optional<testsupport::SilentProxy> proxy;
  std::unique_ptr<db::Connection> silent;
  if (server) {
    proxy.emplace(server->params().database);
    db::ConnectionParams params = server->params();
    params.database = proxy->database();
    silent = db::createConnection(params);
  }
  const QString archive = folder.filePath(QStringLiteral("Sicherung.zip"));
  const QByteArray earlier = "die Sicherung von gestern";
  WriteTestFile(archive, earlier);

  SilentService sms;

  // A desktop program that does not end until the test lets it.
  const QString programs = folder.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(programs));
  const QByteArray release = QFile::encodeName(folder.filePath(QStringLiteral("ende")));
  ASSERT_EQ(::mkfifo(release.constData(), 0600), 0);
  WriteTestFile(programs + QStringLiteral("/xdg-open"),
                "#!/bin/sh\nread line < '" + release + "'\n", true);
  const QString document = folder.filePath(QStringLiteral("Brief.txt"));
  WriteTestFile(document, "Brief");
  office::setOpenHandOverWait(120000);  // the bound of a hang

  std::vector<FormerLoop> cases;
  if (server) {
    cases.push_back({"gbak",
                     [&] {
                       TfmBackupRestore form;
                       EXPECT_TRUE(form.Init(silent.get(), QStringLiteral("DEU")));
                       form.BackupMode = true;
                       form.edPfad->setText(archive);
                       dialogs_->answer = qdl::mrYes;  // the earlier archive may be replaced
                       proxy->silence();
                       form.DoBackup();
                       proxy->resume();
                       EXPECT_EQ(ReadTestFile(archive), earlier);
                       const QString temporary = office::privateTempFolder();
                       EXPECT_FALSE(temporary.isEmpty());
                       QStringList left;
                       QDirIterator each(temporary, {QStringLiteral("*.bak")}, QDir::Files,
                                         QDirIterator::Subdirectories);
                       while (!temporary.isEmpty() && each.hasNext()) left << each.next();
                       EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
                       // The stop, then that the earlier archive is kept, and no advice.
                       const QStringList lines = form.meInfo->toPlainText().split(u'\n');
                       EXPECT_TRUE(lines.last().startsWith(
                           QStringLiteral("Die bisherige Sicherungsdatei")))
                           << lines.last().toStdString();
                       return lines.size() >= 2 ? lines[lines.size() - 2] : QString();
                     },
                     QStringLiteral("Der Vorgang wurde abgebrochen.")});
  }
  cases.push_back({"SMS",
                   [&] {
                     qdl::SmsMessage message;
                     message.Text = QStringLiteral("Treffen am Montag");
                     message.Numbers = {QStringLiteral("3331234567")};
                     return qdl::sendSms(sms.Url(), message, 120000).error;
                   },
                   QStringLiteral("Der Vorgang wurde abgebrochen.")});
  cases.push_back({"hand-over",
                   [&] {
                     const ScopedVariable path("PATH",
                                               QFile::encodeName(programs) + ':' + qgetenv("PATH"));
                     // Still running, the program counts as opened.
                     const bool opened = office::shellOpenDocument(QUrl::fromLocalFile(document));
                     // The program ends now, and its process goes with it.
                     const int end = ::open(release.constData(), O_WRONLY | O_NONBLOCK);
                     EXPECT_GE(end, 0) << "the program does not run";
                     if (end >= 0) {
                       EXPECT_EQ(::write(end, "\n", 1), 1);
                       ::close(end);
                     }
                     return opened ? QStringLiteral("geöffnet") : QStringLiteral("nicht geöffnet");
                   },
                   QStringLiteral("geöffnet")});
  cases.push_back({"progress window",
                   [] {
                     ShowProgress(QStringLiteral("Berechnung"), 100);
                     qdl::allowProgressCancel();
                     const QDeadlineTimer hang(std::chrono::seconds(120));
                     while (!qdl::progressCancelled() && !hang.hasExpired()) {
                       if (qdl::progressPosition() >= 100) UpdateProgress({}, 100, true);
                       StepProgress();
                     }
                     const bool cancelled = qdl::progressCancelled();
                     HideProgress();
                     return cancelled ? QStringLiteral("abgebrochen") : QStringLiteral("zu Ende");
                   },
                   QStringLiteral("abgebrochen")});

  size_t next = 0;
  bool busy = false;     // a case runs or is checked
  bool waiting = false;  // a case runs
  bool pressed = false;
  int ticksMeanwhile = 0;
  bool calledMeanwhile = false;
  bool closedMeanwhile = false;
  bool called = false;
  bool closed = false;
  QPointer<Probe> probe;
  const auto wait = [&](const FormerLoop& c) {
    SCOPED_TRACE(c.name);
    pressed = false;
    ticksMeanwhile = 0;
    calledMeanwhile = closedMeanwhile = called = closed = false;
    probe = new Probe([&] {
      closed = true;
      closedMeanwhile = closedMeanwhile || waiting;
    });
    probe->show();
    auto* timer = new QTimer(probe);
    QObject::connect(timer, &QTimer::timeout, [&] { ticksMeanwhile += waiting ? 1 : 0; });
    timer->start(10);
    qdl::postCall(probe, [&] {
      called = true;
      calledMeanwhile = calledMeanwhile || waiting;
    });
    waiting = true;
    const QString ended = c.run();
    waiting = false;
    EXPECT_TRUE(pressed) << "no window offered \"Abbrechen\"";
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(ticksMeanwhile, 0);
    EXPECT_FALSE(calledMeanwhile);
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_FALSE(probe.isNull()) << "the window went while it waited";
    for (int turn = 0; turn < 3 && !(called && closed); ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(called) << "the posted call was dropped";
    EXPECT_TRUE(closed) << "the close was dropped";
    if (probe) probe->close();
  };
  RunProgram([&](TfmMain&) {
    if (waiting) {
      // The operator: closes the other window, then presses the waiting one's "Abbrechen".
      QPushButton* abbrechen = nullptr;
      if (QDialog* work = qdl::cancellableWorkWindow())
        abbrechen = work->findChild<QPushButton*>(QStringLiteral("sbAbbrechen"));
      else if (QDialog* progress = qdl::progressWindow())
        abbrechen = progress->findChild<QPushButton*>(QStringLiteral("btCancel"));
      if (!pressed && abbrechen && abbrechen->isEnabled()) {
        if (probe) probe->close();
        abbrechen->click();
        pressed = true;
      }
      return false;
    }
    if (busy) return false;
    if (next == cases.size()) return true;
    busy = true;
    // From a turn of its own: the driver goes on meanwhile.
    QTimer::singleShot(0, [&] {
      wait(cases[next++]);
      busy = false;
    });
    return false;
  });
  office::setOpenHandOverWait(3000);
  EXPECT_EQ(next, cases.size());
}

}  // namespace test_job_waits

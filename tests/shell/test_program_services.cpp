// The services of a program with windows as the program's start installs them, seen through
// that start: a long run shows the progress window and stops on "Abbrechen" with nothing
// marked, and an overview keeps its grid layout from one run to the next.

#include "base/CancellableWork.h"
#include "base/uProgress.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/fProgress.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "shell/fMain.h"
#include "shell/uWindowServices.h"
#include "tests/shell/ProgramRunSupport.h"
#include "tests/shell/ShellTestDatabase.h"
#include "tests/shell/StartupTestSupport.h"
#include "tests/support/PostedClick.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <ostream>

namespace test_program_services {

using programrun::VisibleWindow;

class ProgramServicesTest : public programrun::ProgramTest {
 protected:
  // Twenty persons in March 2026, each with an open attendance of one course, an open
  // sports expense and an unpaid sports participation.
  void InsertMonthOfAttendances() {
    database_.execute(QStringLiteral(
        "execute block as declare i integer = 0; begin "
        "insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
        "  IS_SET_VERSICH_VERR, IS_INAKTIV) values (900001, 0, 'REITEN', 0, 10, 0, 1, 0, 0); "
        "insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE, UHRZEIT_VON, "
        "  UHRZEIT_BIS, EINHEITEN, PREIS_PRO_EINHEIT) values (900002, 0, 100, 900001, 'Halle', "
        "  date '2026-03-01', date '2026-03-31', 540, 600, 10, 12.5); "
        "insert into SPORT (ID, RVS, VKEY, DATUM_VON, DATUM_BIS) values (900003, 0, 'LAUF', "
        "  date '2026-03-02', date '2026-03-30'); "
        "while (i < 20) do begin "
        "  insert into ADRESSE (ID, RVS, VKEY, NAME1) values (901000 + :i, 0, 'P' || :i, "
        "    'Person ' || :i); "
        "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values (902000 + :i, 0, "
        "    900002, 901000 + :i); "
        "  insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, VKEY, KURS_TEILNEHMER_ID, DATUM, "
        "    UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN) values (903000 + :i, 0, '', 902000 + :i, "
        "    dateadd(mod(:i, 28) day to date '2026-03-01'), 540, 600, 0); "
        "  insert into SPORT_ABRECHNUNG (ID, RVS, SPORT_ID, ADRESSE_ID, DATUM, SPESEN_ART, MENGE, "
        "    PREIS, BETRAG, IS_ABGERECHNET) values (904000 + :i, 0, 900003, 901000 + :i, "
        "    dateadd(mod(:i, 28) day to date '2026-03-01'), 0, 2, 10, 20, 0); "
        "  insert into SPORT_TEILNEHMER (ID, RVS, SPORT_ID, ADRESSE_ID, BETRAG, IS_BEZAHLT, "
        "    STATUS) values (905000 + :i, 0, 900003, 901000 + :i, 30, 0, 0); "
        "  i = i + 1; end end"));
  }

  // The course bill started from the main menu as a preview of March's open attendances.
  // `watch` is called at every turn of events with the bill's dialog while it shows (null
  // otherwise) and answers whether its part is done; the dialog started again before then is a
  // failure. Once done, and the dialog back without a progress window, the dialog and the
  // program end: true when they did.
  bool RunCourseBillPreview(const std::function<bool(QWidget* bill)>& watch);

  // `attendances` is the table that holds them.
  void StopCourseBill(const std::function<bool()>& running,
                      const QString& attendances = QStringLiteral("KURS_TEILNEHMER_ANWESEND"));
};

// The course bill is started from the main menu on a month of open attendances: its preparation
// shows the progress window with "Abbrechen"; pressing it (once `running` says the bill's
// statement runs) ends the preparation with no report, no message and no attendance marked
// billed, and the bill's dialog comes back.
void ProgramServicesTest::StopCourseBill(const std::function<bool()>& running,
                                         const QString& attendances) {
  bool stopped = false;
  QString caption, message, button;
  QStringList unexpected;
  EXPECT_TRUE(RunCourseBillPreview([&](QWidget* bill) {
    if (stopped) return true;
    if (QDialog* progress = qdl::progressWindow()) {
      auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("btCancel"));
      if (!cancel || !cancel->isVisible() || !cancel->isEnabled() || !running()) return false;
      caption = progress->windowTitle();
      message = progress->findChild<QLabel*>(QStringLiteral("laMSG"))->text();
      button = cancel->text();
      cancel->click();
      stopped = true;
      return true;
    }
    // Anything else on top (the preview of a bill nobody stopped) is closed.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && !bill) {
      unexpected << modal->objectName();
      modal->close();
    }
    return false;
  }));

  EXPECT_EQ(caption, QStringLiteral("Fortschritt"));
  EXPECT_EQ(message, QStringLiteral("Druck vorbereiten"));
  EXPECT_EQ(button, QStringLiteral("Abbrechen"));
  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  EXPECT_EQ(shelltest::FirstRow(*database_.connect(),
                                QStringLiteral("select count(*) from ") + attendances +
                                    QStringLiteral(" where ABGERECHNET_TN <> 0")),
            QStringLiteral("0"));
}

TEST_F(ProgramServicesTest, ACourseBillShowsTheProgressWindowAndStopsOnAbbrechen) {
  InsertMonthOfAttendances();
  StopCourseBill([] { return true; });
}

// The same while the server computes the bill's first row, for hours here: the attendances are
// read through a view that counts every combination of four lists of system rows first.
TEST_F(ProgramServicesTest, ACourseBillStopsOnAbbrechenWhileTheServerComputesItsFirstRow) {
  InsertMonthOfAttendances();
  for (const char* sql :
       {"alter table KURS_BETREUER_ANWESEND drop constraint KURS_BETREUER_ANW_TNANW",
        "create table KTA_ROWS (ID integer not null, RVS integer, VKEY varchar(100), "
        "KURS_TEILNEHMER_ID integer, DATUM date, UHRZEIT_VON integer, UHRZEIT_BIS integer, "
        "ABGERECHNET_TN integer, ABGERECHNET_TN_DATUM date)",
        "insert into KTA_ROWS select ID, RVS, VKEY, KURS_TEILNEHMER_ID, DATUM, UHRZEIT_VON, "
        "UHRZEIT_BIS, ABGERECHNET_TN, ABGERECHNET_TN_DATUM from KURS_TEILNEHMER_ANWESEND",
        "drop table KURS_TEILNEHMER_ANWESEND",
        "create view KURS_TEILNEHMER_ANWESEND as select * from KTA_ROWS where (select count(*) "
        "from rdb$fields a, rdb$fields b, rdb$fields c, rdb$fields d) > 0"})
    database_.execute(QString::fromLatin1(sql));
  auto monitor = database_.connect();
  // A statement left running would hold the case for hours: after two minutes every other
  // attachment is ended from a connection of its own.
  std::promise<void> finished;
  auto watchdog = std::async(std::launch::async, [this, done = finished.get_future()] {
    if (done.wait_for(std::chrono::minutes(2)) == std::future_status::ready) return false;
    database_.connect()->executeImmediate(QStringLiteral(
        "delete from mon$attachments where mon$attachment_id <> current_connection and "
        "mon$system_flag = 0"));
    return true;
  });
  StopCourseBill(
      [&] {
        // The monitoring tables are a snapshot per transaction: each look takes a new one.
        monitor->startTransaction();
        const QString runs = shelltest::FirstRow(
            *monitor,
            QStringLiteral("select count(*) from mon$statements where mon$state = 1 and "
                           "mon$sql_text containing 'Kurs_teilnehmer_anwesend.Abgerechnet_tn'"));
        monitor->commit();
        return runs != QStringLiteral("0");
      },
      QStringLiteral("KTA_ROWS"));
  finished.set_value();
  EXPECT_FALSE(watchdog.get()) << "the bill's statement ran on after \"Abbrechen\"";
}

// Sets a date field of a report's or overview's filter.
void SetDate(QWidget& window, const char* field, const QDate& date) {
  window.findChild<TEnhEdit*>(QString::fromLatin1(field))->SetDateValue(date);
}

// March 2026 and, where the dialog has the choice, only the open rows; then the preview.
void PreviewMarch(QWidget& dialog) {
  SetDate(dialog, "edDatum_von", QDate(2026, 3, 1));
  SetDate(dialog, "edDatum_bis", QDate(2026, 3, 31));
  if (auto* drucken = dialog.findChild<QComboBox*>(QStringLiteral("cbDrucken")))
    drucken->setCurrentIndex(1);
  dialog.findChild<QToolButton*>(QStringLiteral("sbPreview"))->click();
}

bool ProgramServicesTest::RunCourseBillPreview(const std::function<bool(QWidget*)>& watch) {
  enum class Stage { Start, Running, Ending, Done };
  Stage stage = Stage::Start;
  bool started = false;
  const int exitCode = RunProgram([&](TfmMain& main) {
    QWidget* bill = VisibleWindow("TrptDruckAbrechnung_Kurs");
    const bool done = watch(bill);
    switch (stage) {
      case Stage::Start:
        TriggerSoon(main, "AcDruckAbrechnung_Kurs_Teilnehmer");
        stage = Stage::Running;
        return false;
      case Stage::Running:
        if (done) {
          stage = Stage::Ending;
        } else if (bill && !started) {
          started = true;
          PreviewMarch(*bill);
        } else if (bill && !qdl::progressWindow()) {
          ADD_FAILURE() << "the bill came back before the watch was done";
          stage = Stage::Ending;
        }
        return false;
      case Stage::Ending:
        if (!bill || qdl::progressWindow()) return false;
        bill->findChild<QToolButton*>(QStringLiteral("sbCancel"))->click();
        stage = Stage::Done;
        return false;
      case Stage::Done:
        return bill == nullptr;
    }
    return true;
  });
  return exitCode == 0 && stage == Stage::Done;
}

// The window's status line where it shows, else empty.
QString StatusShown(QWidget& window) {
  const auto* status = window.findChild<QLabel*>(QStringLiteral("laStatus"));
  return status && status->isVisible() ? status->text() : QString();
}

// The program's structure with 2,500 open attendances of March 2026 (100 persons, 25 each):
// bill rows enough for every phase of the bill to show its progress window, the page building
// included. Made once per run and copied.
const testsupport::TestDatabase& MonthOfManyAttendances() {
  static const testsupport::TestDatabase database{
      QStringLiteral("program structure, 2,500 open attendances"),
      [](const testsupport::TestDatabase& made) {
        if (!QFile::remove(made.path()) ||
            !QFile::copy(startuptest::TemplateDatabase().path(), made.path()))
          throw std::runtime_error("cannot copy the program structure");
        QFile::setPermissions(made.path(), QFile::ReadOwner | QFile::WriteOwner);
        made.execute(QStringLiteral(
            "execute block as declare i integer = 0; declare d integer; begin "
            "insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
            "  IS_SET_VERSICH_VERR, IS_INAKTIV) values (900001, 0, 'REITEN', 0, 10, 0, 1, 0, 0); "
            "insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE, UHRZEIT_VON, "
            "  UHRZEIT_BIS, EINHEITEN, PREIS_PRO_EINHEIT) values (900002, 0, 100, 900001, "
            "  'Halle', date '2026-03-01', date '2026-03-31', 540, 600, 10, 12.5); "
            "while (i < 100) do begin "
            "  insert into ADRESSE (ID, RVS, VKEY, NAME1) values (901000 + :i, 0, 'P' || :i, "
            "    'Person ' || :i); "
            "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values (902000 + :i, 0, "
            "    900002, 901000 + :i); "
            "  d = 0; "
            "  while (d < 25) do begin "
            "    insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, VKEY, KURS_TEILNEHMER_ID, DATUM, "
            "      UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN) values (910000 + :i * 25 + :d, 0, '', "
            "      902000 + :i, dateadd(:d day to date '2026-03-01'), 540, 600, 0); "
            "    d = d + 1; end "
            "  i = i + 1; end end"));
      }};
  return database;
}

// A moment of the course bill's run, told by its progress window.
struct BillMoment {
  const char* name;
  const char* message;  // the progress window's
  bool (*reached)(const QProgressBar& bar);
};

void PrintTo(const BillMoment& moment, std::ostream* out) { *out << moment.name; }

class StoppedBillTest : public ProgramServicesTest, public testing::WithParamInterface<BillMoment> {
 protected:
  void SetUp() override {
    ProgramServicesTest::SetUp();
    ASSERT_TRUE(QFile::remove(database_.path()));
    ASSERT_TRUE(QFile::copy(MonthOfManyAttendances().path(), database_.path()));
    QFile::setPermissions(database_.path(), QFile::ReadOwner | QFile::WriteOwner);
  }
};

// The course bill over a month of many open attendances, started from the main menu: at the
// chosen moment "Abbrechen" is clicked as a person clicks, the click reaching the program at its
// next turn of events, whichever that is. The bill's dialog comes back where it stood, with no
// preview, no question, no message and no attendance marked billed.
TEST_P(StoppedBillTest, NothingIsShownAskedOrMarkedAfterAbbrechen) {
  const BillMoment& moment = GetParam();
  bool clicked = false;
  QStringList phases, unexpected;
  QString status;
  std::optional<QPoint> shownAt, backAt;
  EXPECT_TRUE(RunCourseBillPreview([&](QWidget* bill) {
    if (bill && !shownAt) shownAt = bill->pos();
    QDialog* progress = qdl::progressWindow();
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal != bill && modal != progress) {
      unexpected << modal->objectName();  // a preview after "Abbrechen"
      modal->close();
    }
    if (!progress) {
      if (clicked && bill) {
        status = StatusShown(*bill);
        backAt = bill->pos();
      }
      return clicked;
    }
    const QString message = progress->findChild<QLabel*>(QStringLiteral("laMSG"))->text();
    if (!phases.contains(message)) phases << message;
    auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("btCancel"));
    if (!clicked && cancel && cancel->isEnabled() && message == QString::fromUtf8(moment.message) &&
        moment.reached(*progress->findChild<QProgressBar*>(QStringLiteral("pbProgress")))) {
      testsupport::postClick(cancel);
      clicked = true;
    }
    return false;
  }));

  EXPECT_TRUE(phases.contains(QString::fromUtf8(moment.message)))
      << phases.join(u'|').toStdString();
  EXPECT_EQ(status, QStringLiteral("Die Ausgabe wurde abgebrochen."));
  ASSERT_TRUE(shownAt && backAt);
  EXPECT_EQ(*backAt, *shownAt);
  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  EXPECT_EQ(shelltest::FirstRow(*database_.connect(),
                                QStringLiteral("select count(*) from KURS_TEILNEHMER_ANWESEND "
                                               "where ABGERECHNET_TN <> 0")),
            QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, StoppedBillTest,
    testing::Values(
        // The rows are read and their addresses read ahead: the bar is full.
        BillMoment{"RowsReadAhead", "Druck vorbereiten",
                   [](const QProgressBar& bar) {
                     return bar.maximum() > 1 && bar.value() == bar.maximum();
                   }},
        // The bill is computed from the rows: work nobody counts.
        BillMoment{"Preparing", "Druck vorbereiten",
                   [](const QProgressBar& bar) { return bar.maximum() == 0; }},
        BillMoment{"BuildingPages", "Seiten werden aufgebaut",
                   [](const QProgressBar& bar) { return bar.value() > 0; }},
        // The last page is built: the click is handled as the window closes.
        BillMoment{"PagesBuilt", "Seiten werden aufgebaut",
                   [](const QProgressBar& bar) { return bar.value() == bar.maximum(); }}),
    [](const testing::TestParamInfo<BillMoment>& param) { return param.param.name; });

// The statistics of one person (its key left as a typist leaves the field), then the filter.
void FilterFirstPerson(QWidget& overview) {
  auto* person = overview.findChild<TEnhEdit*>(QStringLiteral("edAdresse_id"));
  person->setText(QStringLiteral("P0"));
  emit person->OnExit();
  overview.findChild<QToolButton*>(QStringLiteral("sbStartFilter"))->click();
}

// Rows the window's grids show.
int RowsShown(QWidget& window) {
  int rows = 0;
  for (const grid::View* view : window.findChildren<grid::View*>())
    if (view->MemoryModel()) rows += view->MemoryModel()->rowCount();
  return rows;
}

struct StoppedReading {
  const char* name;
  const char* action;
  const char* window;
  const char* message;  // the progress window's
  void (*start)(QWidget&);
  // Counts the rows that a finished run would mark (null: it marks nothing).
  const char* marked;
};

void PrintTo(const StoppedReading& reading, std::ostream* out) { *out << reading.name; }

class StoppedReadingTest : public ProgramServicesTest,
                           public testing::WithParamInterface<StoppedReading> {};

// Each reading of grouped rows that the program shows under its progress window is started from
// the main menu on a month of open rows, and "Abbrechen" is pressed: the window comes back with
// no report, no rows, no message and nothing marked.
TEST_P(StoppedReadingTest, StopsOnAbbrechenWithNothingShownOrMarked) {
  const StoppedReading& reading = GetParam();
  InsertMonthOfAttendances();
  enum class Stage { Start, Reading, Stopped, Done };
  Stage stage = Stage::Start;
  bool started = false;   // the start is on its way
  bool launched = false;  // it runs
  bool returned = false;  // and has returned (an overview's reading with it)
  int rowsShown = -1;
  QString message, button, status;
  QStringList unexpected;
  const int exitCode = RunProgram([&](TfmMain& main) {
    QWidget* window = VisibleWindow(reading.window);
    QDialog* progress = qdl::progressWindow();
    switch (stage) {
      case Stage::Start:
        TriggerSoon(main, reading.action);
        stage = Stage::Reading;
        return false;
      case Stage::Reading:
        if (progress && launched) {
          auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("btCancel"));
          if (!cancel || !cancel->isVisible() || !cancel->isEnabled()) return false;
          message = progress->findChild<QLabel*>(QStringLiteral("laMSG"))->text();
          button = cancel->text();
          cancel->click();
          stage = Stage::Stopped;
          return false;
        }
        if (progress || !window) {
          // The overview's first reading (with its empty default filter) ends by itself;
          // anything else on top (a preview nobody stopped) is closed.
          if (QWidget* modal = QApplication::activeModalWidget();
              modal && modal != window && modal != progress) {
            unexpected << modal->objectName();
            modal->close();
          }
          return false;
        }
        if (launched) {
          unexpected << QStringLiteral("the window came back without a progress window");
          stage = Stage::Stopped;
          return false;
        }
        if (started) return false;  // the start has not run yet
        started = true;
        // From a loop turn of its own, so that the driver goes on while the reading runs.
        QTimer::singleShot(0, window, [window, &launched, &returned, start = reading.start] {
          launched = true;
          start(*window);
          returned = true;
        });
        return false;
      case Stage::Stopped:
        if (!window || progress || !returned) return false;
        rowsShown = RowsShown(*window);
        status = StatusShown(*window);
        // A report's dialog ends with its own button, an overview with its window.
        if (auto* done = window->findChild<QToolButton*>(QStringLiteral("sbCancel"));
            done && done->isVisible())
          done->click();
        else
          window->close();
        stage = Stage::Done;
        return false;
      case Stage::Done:
        return window == nullptr;
    }
    return true;
  });

  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(stage, Stage::Done);
  EXPECT_EQ(message, QString::fromUtf8(reading.message));
  EXPECT_EQ(button, QStringLiteral("Abbrechen"));
  EXPECT_EQ(rowsShown, 0);
  EXPECT_THAT(status.toStdString(), testing::HasSubstr("abgebrochen"));
  EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  if (reading.marked) {
    EXPECT_EQ(shelltest::FirstRow(*database_.connect(), QString::fromLatin1(reading.marked)),
              QStringLiteral("0"));
  }
}

const char* const kPreparing = "Druck wird vorbereitet. Bitte um Geduld...";

INSTANTIATE_TEST_SUITE_P(
    Readings, StoppedReadingTest,
    testing::Values(
        StoppedReading{"SportsFeeNote", "AcDruckHonorarnote_Sport", "TrptDruckHonorarnote_Sport",
                       kPreparing, &PreviewMarch,
                       "select count(*) from SPORT_ABRECHNUNG where IS_ABGERECHNET <> 0"},
        StoppedReading{"SportsBill", "AcDruckAbrechnung_Sport", "TrptDruckAbrechnung_Sport",
                       kPreparing, &PreviewMarch,
                       "select count(*) from SPORT_TEILNEHMER where IS_BEZAHLT <> 0"},
        StoppedReading{"CourseStatistics", "AcDruckKursstatistik", "TrptDruckKursstatistik",
                       kPreparing, &PreviewMarch, nullptr},
        StoppedReading{"PersonStatistics", "AcStatistik", "TfmStatistik",
                       "Die Kurse werden gelesen", &FilterFirstPerson, nullptr}),
    [](const testing::TestParamInfo<StoppedReading>& param) { return param.param.name; });

// The course bill's preview, started from the main menu, opens maximised over the whole free
// area of the screen, whatever the window manager makes of the state alone.
TEST_F(ProgramServicesTest, TheCourseBillPreviewOpensMaximised) {
  InsertMonthOfAttendances();
  QRect shown, room;
  bool maximised = false;
  bool seen = false;
  EXPECT_TRUE(RunCourseBillPreview([&](QWidget*) {
    if (QWidget* preview = QApplication::activeModalWidget();
        !seen && preview && preview->objectName() == QStringLiteral("PreviewWindow")) {
      shown = preview->geometry();
      room = preview->screen()->availableGeometry();
      maximised = preview->isMaximized();
      preview->close();
      seen = true;
    }
    return seen;
  }));
  EXPECT_TRUE(maximised);
  EXPECT_EQ(shown.size(), room.size()) << shown.width() << "x" << shown.height();
}

// Statistik and Anwesenheit Betreuer open from the main menu at the share of the screen every
// overview opens at (wider only where their columns need it), not at a search list's 760×520.
TEST_F(ProgramServicesTest, StatistikAndAnwesenheitBetreuerOpenAtTheOverviewSize) {
  const std::pair<const char*, const char*> overviews[] = {
      {"AcStatistik", "TfmStatistik"},
      {"AcKurs_Betreuer_AnwesendUebersicht", "TfmKurs_Betreuer_AnwesendUebersicht"}};
  QWidget share;
  qdl::sizeToOverviewShare(&share);
  std::vector<QSize> sizes;
  bool waiting = false;
  const int exitCode = RunProgram([&](TfmMain& main) {
    if (sizes.size() == std::size(overviews)) return true;
    const auto& [action, window] = overviews[sizes.size()];
    if (!waiting) {
      TriggerSoon(main, action);
      waiting = true;
      return false;
    }
    QWidget* overview = VisibleWindow(window);
    if (!overview || qdl::progressWindow()) return false;
    sizes.push_back(overview->size());
    overview->close();
    waiting = false;
    return false;
  });
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(sizes.size(), std::size(overviews));
  for (size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(overviews[i].second);
    EXPECT_EQ(sizes[i].height(), share.height());
    EXPECT_GE(sizes[i].width(), share.width());
  }
}

QHeaderView* ColumnHeader(const grid::View& view) {
  QAbstractItemView* shown = view.ActiveView();
  if (auto* table = qobject_cast<QTableView*>(shown)) return table->horizontalHeader();
  if (auto* tree = qobject_cast<QTreeView*>(shown)) return tree->header();
  return nullptr;
}

// The width the user gave a column of an overview opened from the main menu is there again when
// the overview opens in the next run of the program, through the settings file.
TEST_F(ProgramServicesTest, AnOverviewKeepsAColumnWidthFromOneRunToTheNext) {
  QString column;
  int widthSet = 0;
  int widthShown = 0;
  for (const int run : {1, 2}) {
    SCOPED_TRACE(run == 1 ? "first run" : "second run");
    if (run == 2) {
      // As a new start of the program: the settings files are read again.
      qdl::finalizeIniFiles();
      qdl::initializeIniFiles();
      qdl::setGlobalIniFileName(QStringLiteral("Quendorlast.ini"));
    }
    bool opened = false;
    QPointer<QWidget> overview;
    const int exitCode = RunProgram([&](TfmMain& main) {
      if (!opened) {
        TriggerSoon(main, "acPersonal_VertragUebersicht");
        opened = true;
        return false;
      }
      if (overview) return false;  // closing; its layout is saved as it goes
      QWidget* window = VisibleWindow("TfmPersonal_VertragUebersicht");
      if (!window) return !column.isEmpty() && (run == 1 || widthShown > 0);
      const auto* view = window->findChild<grid::View*>(QStringLiteral("dxDBGrid"));
      QHeaderView* header = view ? ColumnHeader(*view) : nullptr;
      if (!header) {
        ADD_FAILURE() << "no grid in the overview";
        return true;
      }
      int section = 0;
      while (section < header->count() && header->isSectionHidden(section)) ++section;
      if (section >= header->count()) {
        ADD_FAILURE() << "no column shown";
        return true;
      }
      if (run == 1) {
        column = view->State().Columns()[size_t(section)]->objectName();
        widthSet = header->sectionSize(section) + 57;
        header->resizeSection(section, widthSet);
      } else {
        widthShown = header->sectionSize(section);
      }
      overview = window;
      window->close();
      return false;
    });
    EXPECT_EQ(exitCode, 0);
    if (run == 1) {
      EXPECT_THAT(ReadFile(QStringLiteral("Setting.Ini")).toStdString(),
                  testing::HasSubstr("TfmPersonal_VertragUebersicht"));
    }
  }
  ASSERT_FALSE(column.isEmpty());
  EXPECT_EQ(widthShown, widthSet) << column.toStdString();
}

}  // namespace test_program_services

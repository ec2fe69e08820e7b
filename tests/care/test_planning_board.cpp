// The planning board drawn into an image over one database: column widths and box rectangles
// for one and seven days, rows beyond the image and the scroll bar, hints, week numbers, the
// date buttons' steps, the drawing on opening and the track bar, the hundred-day view, Escape,
// two windows side by side, an activity left out for its pattern, a failed query, and the
// printout as a PDF page.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "care/CareService.h"
#include "care/PlanningBoard.h"
#include "care/fBetreuungPlanungsuebersicht.h"
#include "framework/data/StoppableReading.h"
#include "framework/ui/JobRunner.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportDocumentExport.h"
#include "platform/report/ReportPreview.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/CareTestDatabase.h"
#include "tests/support/LongStatements.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace test_planning_board {

using testing::HasSubstr;

const QDate kMonday(2024, 3, 4);
const QDateTime kNow(QDate(2024, 3, 6), QTime(10, 0));
const QColor kGreen(0, 255, 0);  // stored 65280
const QColor kBlue(0, 0, 255);   // stored 16711680

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
};
void PrintTo(const Box& box, std::ostream* out) {
  *out << '(' << box.left << ',' << box.top << ")-(" << box.right << ',' << box.bottom << ')';
}

class CarePlanningBoard : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return kNow; });
    qdl::setMessageDialogService(messages);
    rossi = db.addAddress(QStringLiteral("ROSSI"), QStringLiteral("Rossi"), QStringLiteral("Anna"));
    bianchi = db.addAddress(QStringLiteral("BIANCHI"), QStringLiteral("Bianchi"),
                            QStringLiteral("Marco"));
    verdi = db.addAddress(QStringLiteral("VERDI"), QStringLiteral("Verdi"), QStringLiteral("Luca"));
    pflege = addType(QStringLiteral("Pflege"), 65280);
    nacht = addType(QStringLiteral("Nachtwache"), 16711680);
    fallRossi = addCase(1, rossi);
    fallBianchi = addCase(2, bianchi);
    // Rossi: Monday and Friday 08:00 to 09:30; Bianchi: every day 22:00 to 02:00.
    addActivity(fallRossi, pflege,
                "SERIENTYP, BEGINN, ST_W_WOCHE, ST_W_MONTAG, ST_W_FREITAG, UHRZEIT_VON, "
                "UHRZEIT_BIS",
                "2, '2024-01-01', 1, 1, 1, 480, 570");
    addActivity(fallBianchi, nacht, "SERIENTYP, BEGINN, ST_T_TAGE, UHRZEIT_VON, UHRZEIT_BIS",
                "1, '2024-03-01', 1, 1320, 120");
  }
  void TearDown() override {
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
  }

  int addType(const QString& key, int colour) {
    const int id = db.nextID();
    db.execute(
        QStringLiteral("insert into TAETIGKEIT (ID, RVS, VKEY, FARBE) values (%1, 0, '%2', %3)")
            .arg(id)
            .arg(key)
            .arg(colour));
    return id;
  }
  int addCase(int number, int client) {
    const int id = db.nextID();
    db.execute(QStringLiteral("insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER) values "
                              "(%1, 0, %2, %3)")
                   .arg(id)
                   .arg(number)
                   .arg(client));
    return id;
  }
  int addActivity(int careCase, int type, const char* columns, const char* values) {
    const int id = db.nextID();
    db.execute(QStringLiteral("insert into BETREUUNG_TAETIGKEIT (ID, RVS, BETREUUNG_ID, "
                              "ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, %1) values (%2, 0, %3, %4, "
                              "%5, %6)")
                   .arg(QString::fromLatin1(columns))
                   .arg(id)
                   .arg(careCase)
                   .arg(verdi)
                   .arg(type)
                   .arg(QString::fromLatin1(values)));
    return id;
  }

  // The board drawn straight into an image.
  QImage draw(qdl::PlanningBoard& board, int days, const QDate& start, int listKind = 0,
              QSize size = QSize(1000, 400)) {
    QImage image(size, QImage::Format_RGB32);
    board.BoardStartDate = start;
    QPainter canvas(&image);
    board.DrawPlanningBoard(days, listKind, canvas, size.width(), size.height(), {});
    return image;
  }
  // The stored boxes of one client's appointments, by day and start.
  static std::vector<Box> boxesOf(const qdl::PlanningBoard& board, const QString& client) {
    std::vector<const qdl::Appointment*> rows;
    for (const qdl::Appointment& a : *board.Appointments)
      if (a.Betreuter.startsWith(client) && a.Left) rows.push_back(&a);
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) {
      return std::pair(a->Datum, a->VonZeit) < std::pair(b->Datum, b->VonZeit);
    });
    std::vector<Box> boxes;
    for (const qdl::Appointment* a : rows)
      boxes.push_back({*a->Left, *a->Top, *a->Right, *a->Bottom});
    return boxes;
  }
  static int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (qGray(image.pixel(x, y)) < 100) ++count;
    return count;
  }
  static QString hint(const qdl::PlanningBoard& board, int x, int y) {
    QString text = QStringLiteral("stale");
    board.GetAppointmentHint(x, y, text);
    return text;
  }
  // A window shown with the board's image at 1000 × 400 pixels.
  std::unique_ptr<TfmBetreuungPlanungsuebersicht> openWindow() {
    auto window = std::make_unique<TfmBetreuungPlanungsuebersicht>();
    window->show();
    window->resize(window->size() + QSize(1000, 400) - window->pbPlan->size());
    QCoreApplication::sendPostedEvents();
    window->layout()->activate();
    return window;
  }

  caretest::CareDatabase db;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
  int rossi = 0, bianchi = 0, verdi = 0, pflege = 0, nacht = 0, fallRossi = 0, fallBianchi = 0;
};

TEST_F(CarePlanningBoard, ColumnsAndBoxesOfSevenDaysAndOfOneDay) {
  qdl::PlanningBoard board;
  QImage image = draw(board, 7, kMonday);
  EXPECT_EQ(board.BoardColumnWidth, (1000 - 150) / 7);
  EXPECT_EQ(board.BoardRowCount, 21);  // lines at 70, 86, ... 390
  // Rows by client name: Bianchi first. Monday 08:00 at 150 + 480 × 121 / 1440 = 190.3, 90
  // minutes later at 197.9; Friday four columns on.
  // The day after the last one shown counts too (beyond the image).
  EXPECT_THAT(boxesOf(board, "Rossi"),
              testing::ElementsAre(Box{190, 89, 198, 100}, Box{674, 89, 682, 100},
                                   Box{1037, 89, 1045, 100}));
  EXPECT_EQ(QColor(image.pixel(194, 95)), kGreen);
  // Bianchi's night from Sunday gives Monday's early part; each night is split at midnight.
  std::vector<Box> nights = boxesOf(board, "Bianchi");
  ASSERT_GE(nights.size(), 2u);
  EXPECT_EQ(nights[0], (Box{150, 73, 160, 84}));
  EXPECT_EQ(nights[1], (Box{261, 73, 271, 84}));
  EXPECT_EQ(QColor(image.pixel(265, 78)), kBlue);
  EXPECT_EQ(board.RowTotal, 2);

  // One day: hours of 34 pixels; the next day's rows start at 150 + 24 × 34.
  image = draw(board, 1, kMonday);
  EXPECT_EQ(board.BoardColumnWidth, 34);
  EXPECT_THAT(
      boxesOf(board, "Bianchi"),
      testing::ElementsAre(Box{150, 73, 218, 84}, Box{898, 73, 966, 84}, Box{966, 73, 1034, 84},
                           Box{1714, 73, 1782, 84}, Box{1782, 73, 1850, 84}));
  EXPECT_THAT(boxesOf(board, "Rossi"), testing::ElementsAre(Box{422, 89, 473, 100}));
  EXPECT_EQ(QColor(image.pixel(930, 78)), kBlue);
  // The label column: its line and the row captions.
  EXPECT_EQ(QColor(image.pixel(150, 200)), QColor(Qt::black));
  EXPECT_GT(darkPixels(image, QRect(4, 73, 100, 11)), 0);
  // Rows by worker: one row for both clients; by activity type: "Nachtwache" before "Pflege".
  draw(board, 7, kMonday, 1);
  EXPECT_EQ(board.RowTotal, 1);
  EXPECT_EQ(boxesOf(board, "Rossi").front().top, 73);
  draw(board, 7, kMonday, 2);
  EXPECT_EQ(board.RowTotal, 2);
  EXPECT_EQ(boxesOf(board, "Rossi").front().top, 89);
  EXPECT_EQ(boxesOf(board, "Bianchi").front().top, 73);
}

TEST_F(CarePlanningBoard, RowsFollowTheNamesInTheOrderOfTheFormats) {
  // German order puts "Öhler" with the O, between Bianchi and Rossi (not after Z).
  const int oehler =
      db.addAddress(QStringLiteral("OEHLER"), QStringLiteral("Öhler"), QStringLiteral("Eva"));
  addActivity(addCase(3, oehler), pflege, "SERIENTYP, BEGINN, ST_T_TAGE, UHRZEIT_VON, UHRZEIT_BIS",
              "1, '2024-03-01', 1, 600, 660");
  qdl::PlanningBoard board;
  draw(board, 7, kMonday);
  EXPECT_EQ(board.RowTotal, 3);
  EXPECT_EQ(boxesOf(board, "Bianchi").front().top, 73);
  EXPECT_EQ(boxesOf(board, "Öhler").front().top, 89);
  EXPECT_EQ(boxesOf(board, "Rossi").front().top, 105);
}

TEST_F(CarePlanningBoard, ABoxEdgeOnAHalfPixelRoundsUp) {
  const int gelb =
      db.addAddress(QStringLiteral("GELB"), QStringLiteral("Gelb"), QStringLiteral("Ida"));
  addActivity(addCase(3, gelb), pflege, "SERIENTYP, BEGINN, UHRZEIT_VON, UHRZEIT_BIS",
              "0, '2024-03-04', 660, 720");
  qdl::PlanningBoard board;
  draw(board, 7, kMonday);
  ASSERT_EQ(board.BoardColumnWidth, 121);
  // 11:00 is at 205.46; the hour after it ends at 210.5, which the sum of the two holds as
  // 210.49999999999997.
  EXPECT_THAT(boxesOf(board, "Gelb"), testing::ElementsAre(Box{205, 89, 211, 100}));
}

TEST_F(CarePlanningBoard, RowsBeyondTheImageGetNoBoxAndScrollIntoSight) {
  qdl::PlanningBoard board;
  // Height 90: one row line fits (70 < 86).
  QImage image = draw(board, 7, kMonday, 0, QSize(1000, 90));
  EXPECT_EQ(board.BoardRowCount, 1);
  EXPECT_EQ(board.RowTotal, 2);
  EXPECT_TRUE(boxesOf(board, "Rossi").empty());
  EXPECT_FALSE(boxesOf(board, "Bianchi").empty());
  // Hints: a drawn box names who, with whom and what; a box not drawn and the point (0, 0)
  // answer nothing.
  EXPECT_EQ(hint(board, 155, 78), QStringLiteral("Betreuter: Bianchi Marco\r\nMitarbeiter: Verdi "
                                                 "Luca\r\nTätigkeit: Nachtwache"));
  EXPECT_EQ(hint(board, 194, 95), QString());
  EXPECT_EQ(hint(board, 0, 0), QString());
  EXPECT_EQ(hint(board, 149, 78), QString());

  // From the second row on: Rossi takes the first row's place, Bianchi's boxes are gone.
  QPainter canvas(&image);
  board.DrawGrid(7, 0, canvas, 1000, 90);
  board.DrawAppointments(7, 0, canvas, 2);
  EXPECT_TRUE(boxesOf(board, "Bianchi").empty());
  EXPECT_EQ(boxesOf(board, "Rossi").front(), (Box{190, 73, 198, 84}));
  EXPECT_THAT(hint(board, 194, 78).toStdString(), HasSubstr("Betreuter: Rossi Anna"));
  EXPECT_EQ(hint(board, 155, 78), QString());
}

TEST_F(CarePlanningBoard, WeekNumbersStandAboveWednesdaysOnly) {
  qdl::PlanningBoard board;
  const int width = (1000 - 150) / 7;
  QImage image = draw(board, 7, kMonday);
  for (int column = 0; column < 7; ++column) {
    const int marks = darkPixels(image, QRect(150 + column * width + 2, 20, width - 4, 14));
    if (column == 2)
      EXPECT_GT(marks, 0) << "Wednesday";
    else
      EXPECT_EQ(marks, 0) << "column " << column;
  }
  // Thursday to Monday holds no Wednesday.
  image = draw(board, 5, QDate(2024, 3, 7));
  EXPECT_EQ(darkPixels(image, QRect(152, 20, 840, 14)), 0);
  // Every column names its weekday and date below.
  EXPECT_GT(darkPixels(image, QRect(152, 35, 30, 26)), 0);
}

TEST_F(CarePlanningBoard, DateButtonsStepDaysWeeksAndCalendarMonths) {
  auto window = openWindow();
  struct Step {
    QDate from;
    QToolButton* TfmBetreuungPlanungsuebersicht::*button;
    QDate to;
  } steps[] = {
      {QDate(2024, 1, 31), &TfmBetreuungPlanungsuebersicht::sbMonVor, QDate(2024, 2, 29)},
      {QDate(2023, 1, 31), &TfmBetreuungPlanungsuebersicht::sbMonVor, QDate(2023, 2, 28)},
      {QDate(2024, 3, 31), &TfmBetreuungPlanungsuebersicht::sbMonZur, QDate(2024, 2, 29)},
      {QDate(2023, 3, 31), &TfmBetreuungPlanungsuebersicht::sbMonZur, QDate(2023, 2, 28)},
      {QDate(2024, 5, 31), &TfmBetreuungPlanungsuebersicht::sbMonVor, QDate(2024, 6, 30)},
      {QDate(2024, 12, 15), &TfmBetreuungPlanungsuebersicht::sbMonVor, QDate(2025, 1, 15)},
      {QDate(2024, 3, 1), &TfmBetreuungPlanungsuebersicht::sbTagZur, QDate(2024, 2, 29)},
      {QDate(2024, 12, 31), &TfmBetreuungPlanungsuebersicht::sbTagvor, QDate(2025, 1, 1)},
      {QDate(2024, 3, 4), &TfmBetreuungPlanungsuebersicht::sbWochZur, QDate(2024, 2, 26)},
      {QDate(2024, 2, 26), &TfmBetreuungPlanungsuebersicht::sbWochVor, QDate(2024, 3, 4)},
  };
  for (const Step& step : steps) {
    window->edStartDatum->SetDateValue(step.from);
    (window.get()->*step.button)->click();
    EXPECT_EQ(window->edStartDatum->GetDateValue(), step.to) << step.from.toString(Qt::ISODate);
    // The board follows.
    EXPECT_EQ(window->Board.BoardStartDate, step.to);
  }
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join(u'\n');
}

TEST_F(CarePlanningBoard, AHundredDaysShowEveryAppointmentAndDayTextsThatFit) {
  qdl::PlanningBoard board;
  const QImage image = draw(board, 100, kMonday);
  ASSERT_EQ(board.BoardColumnWidth, 8);
  // Rossi's Mondays and Fridays of an hour and a half: a box of their colour each, however
  // narrow the day.
  const std::vector<Box> weekly = boxesOf(board, "Rossi");
  ASSERT_EQ(weekly.size(), 29u);  // 15 Mondays and 14 Fridays from 4 March on
  for (const Box& box : weekly) {
    EXPECT_GT(box.right, box.left);
    if (box.left < image.width()) {
      EXPECT_EQ(QColor(image.pixel(box.left, 95)), kGreen);
    }
  }
  // The days are too narrow for their names and dates: only the Mondays carry a date, so the
  // columns from Thursday to Sunday stay clear of text.
  for (int week = 0; week < 14; ++week) {
    const int monday = 150 + week * 7 * 8;
    EXPECT_GT(darkPixels(image, QRect(monday + 1, 48, 7, 12)), 0) << "week " << week;
    EXPECT_EQ(darkPixels(image, QRect(monday + 3 * 8 + 1, 35, 4 * 8 - 2, 25)), 0)
        << "week " << week;
  }
}

TEST_F(CarePlanningBoard, OpensDrawnAndTheTrackBarRedrawsAfterAPause) {
  auto window = openWindow();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Übersicht Qumo"));
  EXPECT_EQ(window->objectName(), QStringLiteral("fmBetreuungPlanungsuebersicht"));
  for (const char* name :
       {"paOptionAnzeige", "cbListenart", "tbAnsichtTage", "laTage", "edStartDatum", "sbMonZur",
        "sbWochZur", "sbTagZur", "sbTagvor", "sbWochVor", "sbMonVor", "sbFilter", "sbDrucken",
        "pbPlan", "meInfo", "TimerResize", "Timer"})
    EXPECT_NE(window->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(window->cbListenart->currentText(), QStringLiteral("Betreuter"));
  EXPECT_EQ(window->edStartDatum->GetDateValue(), kNow.date());
  EXPECT_EQ(window->laTage->text(), QStringLiteral("7 Tage"));

  // Shown, the board draws itself with its appointments, without "Aktualisieren".
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Bitmap.isNull(); }, 60000));  // hang bound
  EXPECT_EQ(window->Bitmap.size(), QSize(1000, 400));
  EXPECT_EQ(window->Board.RowTotal, 2);
  EXPECT_FALSE(window->TimerResize->isActive());

  window->tbAnsichtTage->setValue(14);
  EXPECT_EQ(window->laTage->text(), QStringLiteral("14 Tage"));
  EXPECT_EQ(window->Days, 14);
  window->sbFilter->click();
  EXPECT_EQ(window->Board.BoardColumnWidth, 850 / 14);
  // Now a move waits for the timer, which draws once.
  window->tbAnsichtTage->setValue(10);
  window->tbAnsichtTage->setValue(5);
  EXPECT_TRUE(window->TimerResize->isActive());
  EXPECT_EQ(window->Board.BoardColumnWidth, 850 / 14);
  window->TimerResizeTimer();
  EXPECT_FALSE(window->TimerResize->isActive());
  EXPECT_EQ(window->Board.BoardColumnWidth, 850 / 5);

  // The hint for the box under the mouse, 200 ms after the last move.
  window->pbPlanMouseMove(QPoint(155, 78));
  EXPECT_TRUE(window->Timer->isActive());
  window->TimerTimer();
  EXPECT_THAT(
      window->meInfo->toPlainText().toStdString(),
      HasSubstr("Betreuter: Bianchi Marco\nMitarbeiter: Verdi Luca\nTätigkeit: Nachtwache"));

  // Escape closes the board, also from its date field.
  QTest::keyClick(window->edStartDatum, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join(u'\n');
}

// While a report's reading waits for the first row of a grouped statement, the board is resized:
// its redraw waits until the wait is over (a second refresh would take the image from under the
// first one's painter), comes then, and the stop still ends the statement.
TEST_F(CarePlanningBoard, AResizeRedrawsTheBoardAfterAStoppableReadingsWait) {
  qdl::installJobRunner();
  const auto noRunner = qScopeGuard([] { qdl::uninstallJobRunner(); });
  auto window = openWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Bitmap.isNull(); }, 60000));  // hang bound
  const QSize before = window->Bitmap.size();
  bool redrawnWhileWaiting = false;
  std::optional<db::SqlError> error;
  {
    std::stop_source stop;
    qdl::StoppableReading reading(db.connection(), stop.get_token());
    // The test's own, outside the window: runs while the statement computes.
    QElapsedTimer sinceResize;
    QTimer events;
    events.setInterval(20);
    QObject::connect(&events, &QTimer::timeout, [&] {
      if (!sinceResize.isValid()) {
        window->resize(window->size() + QSize(100, 0));
        sinceResize.start();
      }
      if (window->Bitmap.size() != before) redrawnWhileWaiting = true;
      // Four times the board's resize delay: its timer would have fired.
      if (sinceResize.elapsed() >= 1000) stop.request_stop();
    });
    events.start();
    auto grouped =
        reading.Connection().prepare(QString::fromLatin1(testsupport::kLongStatements[1].sql));
    try {
      grouped->open();
      grouped->next();
    } catch (const db::SqlError& caught) {
      error = caught;
    }
    EXPECT_TRUE(reading.Cancelled());
  }
  ASSERT_TRUE(error.has_value()) << "the statement ended on its own";
  EXPECT_TRUE(error->isCancelled() || error->isLostConnection()) << error->message().toStdString();
  EXPECT_FALSE(redrawnWhileWaiting) << "the window's timer ran while the reading waited";
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->Bitmap.size() == before + QSize(100, 0); },
                              60000))  // hang bound
      << "the resize was dropped";
  EXPECT_EQ(window->Board.RowTotal, 2);
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join(u'\n');
}

TEST_F(CarePlanningBoard, TwoWindowsKeepTheirOwnBoxesAndTheScrollBarFeedsTheFirstRow) {
  auto first = openWindow();
  first->edStartDatum->SetDateValue(kMonday);
  first->sbFilter->click();
  auto second = openWindow();
  second->resize(second->size() - QSize(0, 310));  // one row fits
  QCoreApplication::sendPostedEvents();
  second->layout()->activate();
  const QDate friday = kMonday.addDays(4);
  second->edStartDatum->SetDateValue(friday);
  second->tbAnsichtTage->setValue(1);
  second->sbFilter->click();
  ASSERT_EQ(second->Board.BoardRowCount, 1);

  // The first board's hints still follow its own boxes.
  QString text;
  first->Board.GetAppointmentHint(194, 95, text);
  EXPECT_THAT(text.toStdString(), HasSubstr("Rossi Anna"));
  second->Board.GetAppointmentHint(194, 95, text);
  EXPECT_EQ(text, QString());

  // Rows beyond the image: the scroll bar brings the second one into the first place.
  EXPECT_EQ(second->rowScrollBar->maximum(), 1);
  EXPECT_EQ(first->rowScrollBar->maximum(), 0);
  second->Board.GetAppointmentHint(430, 78, text);  // Friday 08:00 in hours: not in sight
  EXPECT_EQ(text, QString());
  second->rowScrollBar->setValue(1);
  second->Board.GetAppointmentHint(430, 78, text);
  EXPECT_THAT(text.toStdString(), HasSubstr("Rossi Anna"));
  second->Board.GetAppointmentHint(898 + 5, 78, text);  // 22:00: Bianchi's row is gone
  EXPECT_EQ(text, QString());
  EXPECT_EQ(QColor(second->Bitmap.pixel(440, 78)), kGreen);
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join(u'\n');
}

TEST_F(CarePlanningBoard, AnActivityLeftOutForItsPatternIsNamed) {
  // Monthly without an interval cannot be walked.
  addActivity(fallRossi, pflege, "SERIENTYP, BEGINN, ST_M_ART, ST_M_TAG, ST_M_MONAT",
              "3, '2024-01-01', 0, 5, 0");
  auto window = openWindow();
  window->sbFilter->click();
  EXPECT_EQ(window->meInfo->toPlainText(),
            QStringLiteral("Nicht gezeichnet (Serienmuster ungültig): Nr. 1 Rossi Anna (Pflege)"));
  // The others are drawn; away from the boxes the note stays.
  EXPECT_EQ(window->Board.RowTotal, 2);
  window->pbPlanMouseMove(QPoint(600, 300));
  window->TimerTimer();
  EXPECT_THAT(window->meInfo->toPlainText().toStdString(), HasSubstr("Nr. 1 Rossi Anna"));
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join(u'\n');
}

TEST_F(CarePlanningBoard, AFailedQueryIsShownOverAnEmptyGrid) {
  db.execute(QStringLiteral("alter table TAETIGKEIT drop FARBE"));
  auto window = openWindow();
  window->sbFilter->click();
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_THAT(messages->texts.front().toUpper().toStdString(), HasSubstr("FARBE"));
  EXPECT_EQ(messages->types.front(), qdl::MsgDlgType::mtError);
  EXPECT_FALSE(window->Bitmap.isNull());
  EXPECT_TRUE(window->Board.Appointments->empty());
  EXPECT_EQ(window->meInfo->toPlainText(), QString());
}

// "Drucken" opens the preview maximised, as every print does, which prints the board or exports it;
// the exported PDF is one A4 landscape page of texts and lines, where a reader finds the names and
// dates shown, and not the eighth day the board's edge cuts off (a pixel of it shows at 1000
// pixels for seven days from today, Wednesday 6 March).
TEST_F(CarePlanningBoard, PrintGoesToThePreviewAndItsPdfHoldsTheBoardAsShown) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("board.pdf"));
  report::setDocumentExportChooser([&](QWidget*) {
    return report::DocumentExportTarget{file, report::findFileDevice(QStringLiteral("PDF"))};
  });
  auto window = openWindow();
  window->sbFilter->click();
  ASSERT_EQ(window->tbAnsichtTage->value(), 7);
  bool previewed = false;
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(preview, nullptr) << "no preview";
    previewed = true;
    EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized) << "as every preview opens";
    EXPECT_EQ(preview->GetDocument().Pages.size(), 1u);
    auto* print = preview->findChild<QAction*>(QStringLiteral("acPrint"));
    auto* exportAction = preview->findChild<QAction*>(QStringLiteral("acExport"));
    ASSERT_TRUE(print && exportAction);
    EXPECT_TRUE(print->isEnabled());
    exportAction->trigger();
    preview->reject();
  });
  window->sbDrucken->click();
  report::setDocumentExportChooser({});
  ASSERT_TRUE(previewed);

  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {file});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_THAT(text.toStdString(), testing::ContainsRegex("Pages: +1\n"));
  // Landscape: the wide side first.
  EXPECT_THAT(text.toStdString(), testing::ContainsRegex("Page size: +842 x 595 pts \\(A4\\)"));
  QProcess images;
  images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file});
  ASSERT_TRUE(images.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(images.readAllStandardOutput()).trimmed().split(u'\n').size(), 2)
      << "header and rule, no picture of the screen";
  QProcess pdfText;
  pdfText.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), file, QStringLiteral("-")});
  ASSERT_TRUE(pdfText.waitForFinished(30000));
  const std::string words = QString::fromUtf8(pdfText.readAllStandardOutput()).toStdString();
  for (const char* expected : {"Betreuter", "Rossi", "Bianchi", "KW10", "Mo", "06.03.", "12.03."})
    EXPECT_THAT(words, HasSubstr(expected));
  EXPECT_THAT(words, testing::Not(HasSubstr("13.0")));
  EXPECT_THAT(words, testing::Not(HasSubstr("Di Mi")));
  EXPECT_EQ(messages->texts,
            QStringList{QStringLiteral("Die Datei %1 wurde gespeichert.").arg(file)});
}

}  // namespace test_planning_board

// The drop-down calendar of date fields: placement under the field, choosing and cancelling,
// and the calendar's buttons. Today is fixed at 31.01.2024.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "framework/ui/uBmCalendar.h"
#include "framework/ui/uCalendarPopUp.h"
#include "framework/ui/uEnhEdit.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace test_calendar_popup {

// Tests the date field together with its drop-down calendar by sending synthetic mouse and key
// events and reading back the field's text. The fixture puts a TEnhEdit in date mode into a small
// window; showAt places that window, and dropDown presses the field's button and returns the
// pop-up. A choice in the calendar travels back into the field, while a cancel leaves the text as
// it was. The last two tests use a TBmCalendar of their own, without field or pop-up, for the
// repeating arrow buttons and for painting.
void Click(QWidget* widget, const QPoint& at, QEvent::Type type) {
  // Qt's button state describes the time after the event, so a release of the only pressed button
  // carries NoButton.
  QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Sends press and release as a pair. Tests of a held button use Click alone, so that they can look
// at the calendar between the two.
void ClickAt(QWidget* widget, const QPoint& at) {
  Click(widget, at, QEvent::MouseButtonPress);
  Click(widget, at, QEvent::MouseButtonRelease);
}

class CalendarPopUp : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return QDateTime(QDate(2024, 1, 31), QTime(8, 0)); });
    window = std::make_unique<QWidget>();
    // The layout belongs to the window, so addWidget makes the window the parent of the field and
    // the window deletes it.
    auto* layout = new QVBoxLayout(window.get());
    edit = new TEnhEdit;
    edit->SetCheckMode(TEnhEdit::cDate);
    edit->SetButtonVisible(true);
    layout->addWidget(edit);
    window->resize(220, 60);
  }
  void TearDown() override { qdl::setClock({}); }

  void showAt(const QPoint& topLeft) {
    window->move(topLeft);
    window->show();
    // Lets the pending show, move and layout events run, since the tests compare global positions
    // next.
    QApplication::processEvents();
  }
  // Goes through the field's own button handler, so the pop-up takes its date from the field's
  // text each time. The field keeps the pop-up; the caller must not delete it.
  tCalendarPopUpWindow* dropDown() {
    edit->ButtonClick(Qt::NoModifier);
    QApplication::processEvents();
    return edit->CalendarPopUp();
  }

  std::unique_ptr<QWidget> window;
  // Not owned here; it lives as long as the window.
  TEnhEdit* edit = nullptr;
};

TEST_F(CalendarPopUp, OpensBelowTheFieldWithItsDateOrToday) {
  showAt(QPoint(100, 100));
  edit->setText(QStringLiteral("15.03.2024"));
  auto* popUp = dropDown();
  ASSERT_NE(popUp, nullptr);
  EXPECT_TRUE(popUp->isVisible());
  // The pop-up's top left corner meets the field's bottom left corner, in screen coordinates.
  EXPECT_EQ(popUp->pos(), edit->mapToGlobal(QPoint(0, edit->height())));
  EXPECT_EQ(popUp->Calendar()->Date(), QDate(2024, 3, 15));
  EXPECT_EQ(popUp->size(), popUp->Calendar()->size());
  popUp->close();

  // An empty field has no date to offer, so the calendar must show today and not the 15 March left
  // from the first opening.
  edit->setText(QString());
  EXPECT_EQ(dropDown(), popUp) << "kept between drop-downs";
  EXPECT_EQ(popUp->Calendar()->Date(), QDate(2024, 1, 31));
  popUp->close();
}

TEST_F(CalendarPopUp, FlipsAboveAndShiftsLeftAtTheScreenEdge) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Leaves too little room both to the right of the field and below it, so both corrections are
  // needed at once.
  showAt(QPoint(screen.right() - 150, screen.bottom() - 100));
  auto* popUp = dropDown();
  ASSERT_NE(popUp, nullptr);
  const QPoint fieldTop = edit->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(popUp->y(), fieldTop.y() - popUp->height());
  // QRect::right() is the last column inside the rectangle, so the edge just past the pop-up is
  // one more.
  EXPECT_EQ(popUp->x() + popUp->width(), screen.right() + 1);
  EXPECT_LT(popUp->x(), fieldTop.x());
  popUp->close();
}

TEST_F(CalendarPopUp, EnterChoosesWhileEscAndOutsideClicksCancel) {
  showAt(QPoint(100, 100));
  edit->setText(QStringLiteral("15.03.2024"));
  int closes = 0;
  auto* popUp = dropDown();
  // Connected once for all three openings, because the field reuses the same pop-up. The count
  // therefore runs on through the test.
  QObject::connect(popUp, &TPopUpWindow::OnPopUpClose, [&] { ++closes; });

  PressKey(popUp->Calendar(), Qt::Key_PageDown);
  PressKey(popUp->Calendar(), Qt::Key_Return);
  EXPECT_FALSE(popUp->isVisible());
  EXPECT_EQ(edit->text(), QStringLiteral("15.04.2024"));
  EXPECT_EQ(closes, 1);

  dropDown();
  PressKey(popUp->Calendar(), Qt::Key_Right);
  PressKey(popUp->Calendar(), Qt::Key_Escape);
  EXPECT_FALSE(popUp->isVisible());

  dropDown();
  PressKey(popUp->Calendar(), Qt::Key_Right);
  // Right has moved the calendar to 16 April, but only a choice may reach the field. The count
  // staying at 1 shows that neither Escape nor close() sends OnPopUpClose.
  popUp->close();  // what a click outside the pop-up does
  EXPECT_EQ(edit->text(), QStringLiteral("15.04.2024"));
  EXPECT_EQ(closes, 1);
}

TEST_F(CalendarPopUp, MouseChoosesADayOrTodayAndCancelButtonCancels) {
  showAt(QPoint(100, 100));
  edit->setText(QStringLiteral("15.03.2024"));
  auto* popUp = dropDown();
  TBmCalendar* calendar = popUp->Calendar();
  // The cell must be looked up after the drop-down, when March is shown; a day of another month
  // has no cell. With Monday first, 1 March 2024 is a Friday in cell 5, which puts the 20th in
  // cell 24.
  const int cell = calendar->Logic().CellOfDate(QDate(2024, 3, 20));
  ClickAt(calendar, calendar->Layout().CellRect(cell).center());
  EXPECT_EQ(edit->text(), QStringLiteral("20.03.2024"));

  dropDown();
  ClickAt(calendar, calendar->Layout().AreaRect(qdl::CalendarArea::Cancel).center());
  EXPECT_FALSE(popUp->isVisible());
  EXPECT_EQ(edit->text(), QStringLiteral("20.03.2024"));

  // The calendar opens on March, so the today button must choose a date outside the month shown.
  dropDown();
  ClickAt(calendar, calendar->Layout().AreaRect(qdl::CalendarArea::Today).center());
  EXPECT_FALSE(popUp->isVisible());
  EXPECT_EQ(edit->text(), QStringLiteral("31.01.2024"));
}

TEST_F(CalendarPopUp, ArrowButtonStepsAtOnceAndRepeatsWhileHeld) {
  TBmCalendar calendar;
  calendar.SetDate(QDate(2024, 1, 31));
  std::vector<QDate> shownMonths;
  QObject::connect(&calendar, &TBmCalendar::AfterNewMonth,
                   [&](const QDate& first, const QDate&) { shownMonths.push_back(first); });
  const QPoint next = calendar.Layout().AreaRect(qdl::CalendarArea::NextMonth).center();
  // Only the press is sent: the first step must happen at once, without waiting for the timer, and
  // 31 January is cut to 29 February.
  Click(&calendar, next, QEvent::MouseButtonPress);
  EXPECT_EQ(calendar.Date(), QDate(2024, 2, 29));
  auto* timer = calendar.findChild<QTimer*>();
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 100);
  // Fires the timer by hand, so the repeat does not depend on real time. The signal is called by
  // name because QTimer keeps its emission private. The step starts from the 29th, hence 29 March.
  QMetaObject::invokeMethod(timer, "timeout");
  EXPECT_EQ(calendar.Date(), QDate(2024, 3, 29));
  Click(&calendar, next, QEvent::MouseButtonRelease);
  EXPECT_FALSE(timer->isActive());
  // Two entries, one for the press and one for the repeat, show that the release adds no further
  // step.
  EXPECT_EQ(shownMonths, (std::vector<QDate>{QDate(2024, 2, 1), QDate(2024, 3, 1)}));

  ClickAt(&calendar, calendar.Layout().AreaRect(qdl::CalendarArea::PrevYear).center());
  EXPECT_EQ(calendar.Date(), QDate(2023, 3, 29));
}

TEST_F(CalendarPopUp, CalendarPaintsEveryStyleWithoutFailing) {
  TBmCalendar calendar;
  calendar.SetShowNumWeek(true);
  calendar.SetShowCancelButton(true);
  calendar.SetDate(QDate(2024, 6, 12));
  for (const auto style :
       {TBmCalendar::tsButton, TBmCalendar::tsEllipse, TBmCalendar::tsOwnerDraw}) {
    calendar.SetTrackStyle(style);
    int tracks = 0;
    const auto connection = QObject::connect(&calendar, &TBmCalendar::OnDrawTrack,
                                             [&](QPainter*, const QRect&, bool) { ++tracks; });
    const QImage image = calendar.grab().toImage();
    EXPECT_EQ(image.size(), calendar.size());
    // Only the owner-drawn style hands the track to the signal, and exactly once per painting; the
    // other styles must not send it.
    EXPECT_EQ(tracks, style == TBmCalendar::tsOwnerDraw ? 1 : 0);
    // The lambda refers to this round's counter, which ends with the round. Left connected, it
    // would write to a dead variable in the next grab.
    QObject::disconnect(connection);
  }
}

}  // namespace test_calendar_popup

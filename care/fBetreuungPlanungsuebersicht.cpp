/*
 * Draws planned activities as boxes over a run of days into an image and shows that image in a
 * label. Controls, date buttons and window resizes lead to RefreshBoard, at once or through the
 * delay of TimerResize; it queries through Board and records the day count and list kind it drew
 * with. Scrolling and printing work from that recorded state and from Board, not from the current
 * controls. The mouse path is separate: a move stores its position and starts Timer, which then
 * asks Board for the hint. Drawn holds back the delayed redraws until the window has been shown.
 */
#include "care/fBetreuungPlanungsuebersicht.h"

#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "care/PlanningBoardPrint.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/WidgetWindow.h"
#include "framework/ui/fBase.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "ui_fBetreuungPlanungsuebersicht.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolButton>

namespace {

// Milliseconds. Every further event restarts the timer concerned, so dragging the slider or the
// window edge ends in one redraw after a pause, not one per step.
constexpr int kBoardResizeDelay = 250;
constexpr int kBoardHintDelay = 200;

// The care cases, clients and activity types of activities the board left out, for meInfo.
QString leftOutActivitiesNote(const QList<int>& activityIDs) {
  // With no IDs there is nothing to name, so neither a query nor an empty ID list is built.
  if (activityIDs.isEmpty()) return {};
  TCustomDataAccess query;
  // The case is joined strictly, but client and activity type loosely: an activity whose client or
  // type cannot be found is still listed, with that part left blank. The column order matters, as
  // the values are read by index below.
  const QString sql =
      QStringLiteral(
          "select Betreuung.VKEY, bt.NAME1, bt.VORNAME, Taetigkeit.VKEY as TAETIGKEIT "
          "from BETREUUNG_TAETIGKEIT "
          "inner join Betreuung on Betreuung.ID = BETREUUNG_TAETIGKEIT.BETREUUNG_ID "
          "left join Adresse bt on bt.ID = Betreuung.ADRESSE_ID_BETREUTER "
          "left join Taetigkeit on Taetigkeit.ID = BETREUUNG_TAETIGKEIT.TAETIGKEIT_ID where ") +
      qdl::buildIdListCondition(QStringLiteral("BETREUUNG_TAETIGKEIT.ID"), activityIDs) +
      QStringLiteral(" order by Betreuung.VKEY, BETREUUNG_TAETIGKEIT.ID");
  QStringList names;
  if (query.Open(sql)) {
    // The first row is read before Next is called, so a successful Open has to stand on a row
    // already.
    do {
      // The inner trim cleans the surname, the outer one removes the joining space when surname or
      // first name is empty. Case 12 of type X reads "Nr. 12 Name Vorname (X)".
      QString name =
          QStringLiteral("Nr. ") + query.GetValueByIndex(0) + u' ' +
          (query.GetValueByIndex(1).trimmed() + u' ' + query.GetValueByIndex(2)).trimmed();
      const QString type = query.GetValueByIndex(3).trimmed();
      if (!type.isEmpty()) name += QStringLiteral(" (") + type + u')';
      names << name;
    } while (query.Next());
  }
  // Named by key where the names cannot be read: the note must not go missing.
  if (names.isEmpty())
    for (int id : activityIDs) names << QStringLiteral("ID ") + QString::number(id);
  return QStringLiteral("Nicht gezeichnet (Serienmuster ungültig): ") +
         names.join(QStringLiteral("; "));
}

}  // namespace

// The order matters: the control pointers and both timers must exist before FormCreate uses them,
// and the signals are connected only after it, so that setting the initial values does not trigger
// a drawing.
TfmBetreuungPlanungsuebersicht::TfmBetreuungPlanungsuebersicht(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TfmBetreuungPlanungsuebersicht>()) {
  ui->setupUi(this);
  cbListenart = ui->cbListenart;
  tbAnsichtTage = ui->tbAnsichtTage;
  laTage = ui->laTage;
  edStartDatum = ui->edStartDatum;
  sbMonZur = ui->sbMonZur;
  sbWochZur = ui->sbWochZur;
  sbTagZur = ui->sbTagZur;
  sbTagvor = ui->sbTagvor;
  sbWochVor = ui->sbWochVor;
  sbMonVor = ui->sbMonVor;
  sbFilter = ui->sbFilter;
  sbDrucken = ui->sbDrucken;
  pbPlan = ui->pbPlan;
  rowScrollBar = ui->rowScrollBar;
  meInfo = ui->meInfo;

  TimerResize = new QTimer(this);
  TimerResize->setObjectName(QStringLiteral("TimerResize"));
  TimerResize->setSingleShot(true);
  TimerResize->setInterval(kBoardResizeDelay);
  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setSingleShot(true);
  Timer->setInterval(kBoardHintDelay);

  // The info field takes the colours of a tooltip, since it shows the hint for the box under the
  // mouse.
  QPalette info = meInfo->palette();
  info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
  info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
  meInfo->setPalette(info);

  OutputReport = [](report::Report& printout) { report::printReport(printout); };
  FormCreate();

  for (QToolButton* button : {sbMonZur, sbWochZur, sbTagZur, sbTagvor, sbWochVor, sbMonVor})
    connect(button, &QToolButton::clicked, this,
            [this, button] { qdl::guarded([this, button] { sbChangeDateClick(button); }); });
  connect(sbFilter, &QToolButton::clicked, this, [this] { sbFilterClick(); });
  connect(sbDrucken, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbDruckenClick(); }); });
  connect(cbListenart, &QComboBox::currentIndexChanged, this, [this] { cbListenartChange(); });
  connect(tbAnsichtTage, &QSlider::valueChanged, this, [this] { tbAnsichtTageChange(); });
  connect(TimerResize, &QTimer::timeout, this, [this] { TimerResizeTimer(); });
  connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  // The scroll bar counts from 0, the rows of the board from 1.
  connect(rowScrollBar, &QScrollBar::valueChanged, this,
          [this](int value) { ScrollToRow(value + 1); });
  connect(edStartDatum, &TEnhEdit::OnSpecialKey, this, [this](QChar key) {
    if (key == u'\r') sbFilterClick();
  });
  // These widgets offer no signal for a mouse move or for Enter, so eventFilter picks the events
  // up.
  cbListenart->installEventFilter(this);
  tbAnsichtTage->installEventFilter(this);
  pbPlan->installEventFilter(this);
}

TfmBetreuungPlanungsuebersicht::~TfmBetreuungPlanungsuebersicht() { FormDestroy(); }

void TfmBetreuungPlanungsuebersicht::FormCreate() {
  cbListenart->setCurrentIndex(0);
  // Must be false before tbAnsichtTageChange below, which would otherwise start the redraw timer
  // before the window has its size.
  Drawn = false;
  edStartDatum->SetDateValue(qdl::currentDateTime().date());
  TimerResize->stop();
  tbAnsichtTage->setValue(7);
  // Called by hand because the slider is not connected yet; it fills the label and Days.
  tbAnsichtTageChange();
  Timer->start();
  if (Translator) Translator->TranslateForm(this);
}

// Runs from the destructor body, while the widget and its geometry still exist.
void TfmBetreuungPlanungsuebersicht::FormDestroy() {
  const qdl::WidgetWindow window(this, qdl::WidgetWindow::Kind::Window);
  SaveWindowBounds(window);
}

void TfmBetreuungPlanungsuebersicht::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event again whenever the window is shown after being hidden; position and
  // first drawing belong to the first one only.
  if (shown_) return;
  shown_ = true;
  qdl::WidgetWindow window(this, qdl::WidgetWindow::Kind::Window);
  RestoreWindowPosition(window);
  // The board is drawn once the window has its size, without waiting for "Aktualisieren".
  Drawn = true;
  TimerResize->start();
}

void TfmBetreuungPlanungsuebersicht::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfmBetreuungPlanungsuebersicht::RefreshBoard() {
  // A drawing now makes a pending one needless.
  TimerResize->stop();
  // Without a valid date the board shown stays as it is.
  const QDate start = edStartDatum->GetDateValue();
  if (!start.isValid()) return;
  // Every activity whose series has not ended before the first day shown.
  const QString where = QStringLiteral(" where ") +
                        BuildSqlConditionDate(QStringLiteral("Betreuung_taetigkeit.Ende"),
                                              QStringLiteral(">="), start.startOfDay(), false) +
                        QStringLiteral(" or (Betreuung_taetigkeit.Ende is null)");
  // At least one pixel each way, because a painter cannot work on an empty image.
  const QSize size = pbPlan->size().expandedTo(QSize(1, 1));
  Bitmap = QImage(size, QImage::Format_RGB32);
  Board.BoardStartDate = start;
  // Kept for scrolling and printing, which must repeat the board as drawn. If the slider moves
  // from 7 to 14, a scroll before the delayed redraw still draws 7 days.
  drawnDays_ = Days;
  drawnListKind_ = cbListenart->currentIndex();
  QString failure;
  QList<int> leftOut;
  {
    // The inner block ends the painter before the image is converted for the label. Errors are
    // caught inside it, so the scroll bar and label are still brought up to date and the message
    // comes last.
    QPainter canvas(&Bitmap);
    canvas.setFont(font());
    try {
      leftOut = Board.DrawPlanningBoard(drawnDays_, drawnListKind_, canvas, size.width(),
                                        size.height(), where);
    } catch (const qdl::BaseError& error) {
      failure = error.text();
    } catch (const std::exception& error) {
      failure = QString::fromUtf8(error.what());
    }
  }
  {
    // Without the blocker, a changed value would call ScrollToRow and draw the rows a second time.
    const QSignalBlocker blocker(rowScrollBar);
    // With 30 rows in total and 12 on the board the range is 0 to 18; at 18 the first row is 19
    // and the last is 30. If all rows fit, the range is 0 to 0.
    rowScrollBar->setRange(0, std::max(0, Board.RowTotal - Board.BoardRowCount));
    rowScrollBar->setPageStep(std::max(1, Board.BoardRowCount));
    rowScrollBar->setValue(0);
  }
  pbPlan->setPixmap(QPixmap::fromImage(Bitmap));
  // After a failure the note is emptied, so that it does not name activities of an earlier
  // drawing.
  LeftOutNote = failure.isEmpty() ? leftOutActivitiesNote(leftOut) : QString();
  meInfo->setPlainText(LeftOutNote);
  if (!failure.isEmpty()) qdl::messageDlg(failure, qdl::MsgDlgType::mtError, qdl::mbOK);
}

void TfmBetreuungPlanungsuebersicht::ScrollToRow(int FirstRow) {
  // Needs the image and the appointments of an earlier drawing; otherwise there is nothing to
  // repeat.
  if (Bitmap.isNull() || !Board.Appointments) return;
  DrawRows(FirstRow);
  pbPlan->setPixmap(QPixmap::fromImage(Bitmap));
}

// Draws into the existing image, grid first so that the boxes lie on top. The painter ends on
// return, before ScrollToRow converts the image.
void TfmBetreuungPlanungsuebersicht::DrawRows(int FirstRow) {
  QPainter canvas(&Bitmap);
  canvas.setFont(font());
  Board.DrawGrid(drawnDays_, drawnListKind_, canvas, Bitmap.width(), Bitmap.height());
  Board.DrawAppointments(drawnDays_, drawnListKind_, canvas, FirstRow);
}

void TfmBetreuungPlanungsuebersicht::sbChangeDateClick(QToolButton* sender) {
  QDate date = edStartDatum->GetDateValue();
  if (!date.isValid()) return;
  // Qt's month step keeps the day where the new month has it and takes the month's last day
  // where it does not (31 January + 1 month: 29 or 28 February).
  if (sender == sbTagZur)
    date = date.addDays(-1);
  else if (sender == sbTagvor)
    date = date.addDays(1);
  else if (sender == sbWochZur)
    date = date.addDays(-7);
  else if (sender == sbWochVor)
    date = date.addDays(7);
  else if (sender == sbMonZur)
    date = date.addMonths(-1);
  else if (sender == sbMonVor)
    date = date.addMonths(1);
  // The new date must be in the field first, since RefreshBoard reads its start from there.
  edStartDatum->SetDateValue(date);
  RefreshBoard();
}

void TfmBetreuungPlanungsuebersicht::sbFilterClick() {
  Drawn = true;
  RefreshBoard();
}

void TfmBetreuungPlanungsuebersicht::cbListenartChange() { sbFilterClick(); }

void TfmBetreuungPlanungsuebersicht::tbAnsichtTageChange() {
  laTage->setText(QString::number(tbAnsichtTage->value()) + QStringLiteral(" Tage"));
  // Label and Days follow the slider at once; only the costly drawing waits for the timer.
  Days = tbAnsichtTage->value();
  TimerResize->stop();
  if (Drawn) TimerResize->start();
}

void TfmBetreuungPlanungsuebersicht::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  TimerResize->stop();
  if (Drawn) TimerResize->start();
}

void TfmBetreuungPlanungsuebersicht::TimerResizeTimer() {
  TimerResize->stop();
  RefreshBoard();
}

void TfmBetreuungPlanungsuebersicht::pbPlanMouseMove(const QPoint& position) {
  // Only the latest position is kept, so the hint belongs to where the mouse came to rest.
  mousePosition_ = position;
  Timer->start();
}

void TfmBetreuungPlanungsuebersicht::TimerTimer() {
  Timer->stop();
  QString hint;
  // The label's coordinates serve as the board's, as the image is made in the size of the label.
  Board.GetAppointmentHint(mousePosition_.x(), mousePosition_.y(), hint);
  // Away from the boxes the note on left-out activities stays readable.
  meInfo->setPlainText(hint.isEmpty() ? LeftOutNote : hint);
}

void TfmBetreuungPlanungsuebersicht::sbDruckenClick() {
  if (Bitmap.isNull()) return;
  // The rows the window shows, drawn again as texts and lines rather than as its picture.
  const int firstRow = rowScrollBar->value() + 1;
  // The page gets the size of the image, so that the drawing calls use the same coordinates as on
  // screen. Day count and list kind are those last drawn, even if the controls have changed.
  const std::unique_ptr<report::Report> printout =
      qdl::planningBoardReport(Bitmap.size(), [this, firstRow](QPainter& canvas) {
        canvas.setFont(font());
        Board.DrawGrid(drawnDays_, drawnListKind_, canvas, Bitmap.width(), Bitmap.height());
        Board.DrawAppointments(drawnDays_, drawnListKind_, canvas, firstRow);
      });
  // The preview, as with every print: from there to the printer (after its dialog) or a file.
  printout->DeviceType = QStringLiteral("Screen");
  printout->ShowPrintDialog = true;
  OutputReport(*printout);
}

bool TfmBetreuungPlanungsuebersicht::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pbPlan && event->type() == QEvent::MouseMove) {
    pbPlanMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
  } else if ((watched == cbListenart || watched == tbAnsichtTage) &&
             event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main and the keypad Enter redraw the board, and the key is consumed. Mouse moves,
    // in contrast, are passed on to the label.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      sbFilterClick();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

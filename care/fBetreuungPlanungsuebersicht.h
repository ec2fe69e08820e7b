#pragma once
// The planning board window of the mobile care service ("Übersicht Qumo"): the planned
// activities of all care cases as coloured boxes per client, worker or activity type over 1 to
// 100 days, the hint for the box under the mouse, and the printout of the board. A plain window,
// created anew by its menu entry each time, that frees itself when closed.

#include "care/PlanningBoard.h"

#include <QtCore/QDate>
#include <QtCore/QPoint>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QSlider;
class QTimer;
class QToolButton;
class TEnhEdit;

namespace report {
class Report;
}

namespace Ui {
class TfmBetreuungPlanungsuebersicht;
}

class TfmBetreuungPlanungsuebersicht : public QWidget {
  Q_OBJECT

 public:
  explicit TfmBetreuungPlanungsuebersicht(QWidget* parent = nullptr);
  ~TfmBetreuungPlanungsuebersicht() override;

  // Draws the board for the start date, the days and the list kind chosen: the grid, then the
  // appointments built anew from the first row on. A failing query is shown; activities left
  // out for a pattern that cannot be expanded are named in meInfo.
  void RefreshBoard();
  // A date button: a day, a week or a calendar month back or forward, then the board anew.
  void sbChangeDateClick(QToolButton* sender);
  // "Aktualisieren", Enter in the options and a change of "Listenart": the board on request.
  void sbFilterClick();
  void cbListenartChange();
  void tbAnsichtTageChange();
  void TimerResizeTimer();
  // The mouse over the image: the hint follows 200 ms after the last move.
  void pbPlanMouseMove(const QPoint& position);
  void TimerTimer();
  // The board as one A4 landscape page in the preview, which prints it or saves it to a file.
  void sbDruckenClick();
  // The scroll bar: the rows from the given one (counting from 1) on, without reading anew.
  void ScrollToRow(int FirstRow);

  QComboBox* cbListenart = nullptr;
  QSlider* tbAnsichtTage = nullptr;
  QLabel* laTage = nullptr;
  TEnhEdit* edStartDatum = nullptr;
  QToolButton* sbMonZur = nullptr;
  QToolButton* sbWochZur = nullptr;
  QToolButton* sbTagZur = nullptr;
  QToolButton* sbTagvor = nullptr;
  QToolButton* sbWochVor = nullptr;
  QToolButton* sbMonVor = nullptr;
  QToolButton* sbFilter = nullptr;
  QToolButton* sbDrucken = nullptr;
  QLabel* pbPlan = nullptr;
  QScrollBar* rowScrollBar = nullptr;
  QPlainTextEdit* meInfo = nullptr;
  QTimer* TimerResize = nullptr;
  QTimer* Timer = nullptr;

  // This window's board: its appointments, first day, column width and rows.
  qdl::PlanningBoard Board;
  int Days = 7;
  // The board was drawn on request; only then do resizes and the track bar redraw it.
  bool Drawn = false;
  // The image shown, as last drawn.
  QImage Bitmap;
  // The activities the last drawing left out, as meInfo names them; empty when none.
  QString LeftOutNote;
  // How the printout reaches the printer (report::printReport unless replaced).
  std::function<void(report::Report&)> OutputReport;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void DrawRows(int FirstRow);

  std::unique_ptr<Ui::TfmBetreuungPlanungsuebersicht> ui;
  QPoint mousePosition_;
  int drawnDays_ = 7;
  int drawnListKind_ = 0;
  bool shown_ = false;
};

#pragma once
// The preview window: pages of a laid-out report with zoom, page navigation, text search and
// buttons for printing and exporting, which call back to whoever opened the preview. Pages show
// one at a time or stacked continuously; stacked pages are drawn only as they scroll into view.

#include "platform/report/Report.h"
#include "platform/report/ReportPage.h"

#include <QtCore/QHash>
#include <QtWidgets/QDialog>

#include <functional>
#include <list>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;

namespace report {

class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PreviewWindow(Document document, QWidget* parent = nullptr);

  // Zoom, window state and page mode from the report's settings; the search field only with
  // textSearch.
  void ApplySettings(const PreviewFormSettings& settings, bool textSearch = true);

  const Document& GetDocument() const { return Pages; }
  int CurrentPage() const { return PageIndex; }  // 0-based
  double Zoom() const { return ZoomFactor; }
  bool Continuous() const { return ContinuousPages; }
  void GotoPage(int index);
  void SetZoom(double factor);
  void SetContinuous(bool continuous, int separation = 8);
  // Moves to the next place that holds the text: for a new text the first one on the pages after
  // the current one (on the first page when fromStart), wrapping round; for the same text the
  // next one after the last found. Every place on the shown pages is highlighted. Returns the
  // page shown, -1 when no page holds the text.
  int FindText(const QString& text, bool fromStart = false);
  QString PageCaption() const;

  // Places of the searched text on a page, in mm, and the one found last (empty when none).
  std::vector<QRectF> Highlights(int page) const;
  QRectF CurrentHighlight() const;
  // Where a page lies in the scrolled view, in pixels (the whole view in single-page mode).
  QRect PageRect(int index) const;
  QWidget* PageView() const;
  // How many page images have been drawn so far.
  int PagesRendered() const { return RenderCount; }

  std::function<void(const Document&)> OnPrint;
  // Saves the pages through a file device the user chooses, unless set otherwise.
  std::function<void(const Document&)> OnExport;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  friend class PageStack;
  struct Hit {
    int Page;
    QRectF Rect;  // mm
  };

  void ShowPage();
  void Search();
  void LayoutStack();
  void ScrolledTo(int value);
  void ForgetImages();
  // The page at the current zoom with its highlights, drawn on first use and kept for a while.
  const QPixmap& PageImage(int index);
  QSizeF PageSizePx(int index) const;

  Document Pages;
  int PageIndex = 0;
  double ZoomFactor = 1.0;
  bool ContinuousPages = false;
  int Separation = 8;
  QString SearchText;
  std::vector<Hit> Hits;
  int HitIndex = -1;
  std::vector<int> PageTops;  // stacked mode: top of each page in the view
  QHash<int, QPixmap> Images;
  std::list<int> ImageOrder;  // least recently drawn first
  int RenderCount = 0;
  bool Scrolling = false;
  QToolBar* Tools;
  QLabel* PageLabel;
  QLabel* Canvas;
  QWidget* Stack;
  QScrollArea* Scroller;
  QLineEdit* SearchEdit;
  QAction* SearchField;
  QAction* SearchNextAction;
  QAction* ExportAction;
};

}  // namespace report

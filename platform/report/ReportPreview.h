#pragma once
// The preview window: pages of a laid-out report with zoom, page navigation, text search and
// buttons for printing and exporting, which call back to whoever opened the preview.

#include <QtWidgets/QDialog>
#include <functional>

#include "platform/report/ReportPage.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;

namespace report {

class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PreviewWindow(Document document, QWidget* parent = nullptr);

  const Document& GetDocument() const { return Pages; }
  int CurrentPage() const { return PageIndex; }  // 0-based
  double Zoom() const { return ZoomFactor; }
  void GotoPage(int index);
  void SetZoom(double factor);
  // Searches from the page after the current one (from the first page when fromStart), wrapping
  // round; shows the page found and returns its index, -1 when no page holds the text.
  int FindText(const QString& text, bool fromStart = false);
  QString PageCaption() const;

  std::function<void(const Document&)> OnPrint;
  std::function<void(const Document&)> OnExport;

 private:
  void ShowPage();
  void Search();

  Document Pages;
  int PageIndex = 0;
  double ZoomFactor = 1.0;
  QToolBar* Tools;
  QLabel* PageLabel;
  QLabel* Canvas;
  QScrollArea* Scroller;
  QLineEdit* SearchEdit;
};

}  // namespace report

/*
 * Shows laid-out pages in a dialog, either one page on a label or all of them in a stack that asks
 * for page images while it paints. Navigation, zoom and search change the shared page index, zoom
 * factor and hits, then go through ShowPage, which refreshes the caption and the view. Page images
 * are drawn on demand and kept by page number alone, so code that changes the zoom or the
 * highlights must forget them first. In the stack, PageTops links scroll positions and pages in
 * both directions.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/ReportDocumentExport.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTexts_p.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace report {

namespace {
// At 96 dpi and zoom 1 a page 210 mm wide takes about 794 pixels.
constexpr double kScreenDpi = 96;
constexpr size_t kKeptImages = 12;  // enough for the pages of one screen at small zoom
// Partly transparent, as it is painted over the text that was found.
const QColor kHighlight(255, 230, 0, 110);
const QColor kCurrentHighlight(255, 140, 0);
}  // namespace

// The stacked pages; paints only the pages in the exposed part of the view.
class PageStack : public QWidget {
 public:
  explicit PageStack(PreviewWindow& window) : Window(window) {
    setObjectName(QStringLiteral("PageStack"));
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    // PageTops bounds the loop rather than the page list: it is empty until the stack has been
    // laid out, and PageRect reads it.
    for (int i = 0; i < static_cast<int>(Window.PageTops.size()); ++i) {
      const QRect rect = Window.PageRect(i);
      // Tops grow with the index, so no later page can be in the exposed part either.
      if (rect.top() > event->rect().bottom()) break;
      if (rect.intersects(event->rect())) painter.drawPixmap(rect, Window.PageImage(i));
    }
  }

 private:
  PreviewWindow& Window;
};

// Builds the tool bar, both page views and the scroll area, then shows the first page. The stack
// receives a reference to the half-built window, but uses it only when it paints.
PreviewWindow::PreviewWindow(Document document, QWidget* parent)
    : QDialog(parent),
      Pages(std::move(document)),
      Tools(new QToolBar(this)),
      PageLabel(new QLabel(this)),
      Canvas(new QLabel(this)),
      Stack(new PageStack(*this)),
      Scroller(new QScrollArea(this)),
      SearchEdit(new QLineEdit(this)) {
  setObjectName(QStringLiteral("PreviewWindow"));
  // Every preview can save what it shows; an owner may give it its own export instead.
  OnExport = [this](const Document& pages) { exportDocumentAs(pages, this); };
  setWindowTitle(reportText(ReportTextId::PreviewTitle) +
                 (Pages.Name.isEmpty() ? QString() : QStringLiteral(" - ") + Pages.Name));
  auto action = [this](ReportTextId text, const char* name, auto slot) {
    QAction* item = Tools->addAction(reportText(text), this, slot);
    item->setObjectName(QString::fromLatin1(name));
    return item;
  };
  // The callback is looked up at the click, so an owner can set it after construction; until then
  // the button does nothing.
  action(ReportTextId::Print, "acPrint", [this] {
    if (OnPrint) OnPrint(Pages);
  });
  ExportAction = action(ReportTextId::Export, "acExport", [this] {
    if (OnExport) OnExport(Pages);
  });
  Tools->addSeparator();
  // GotoPage clamps its index, so stepping before the first page or past the last one stays there.
  action(ReportTextId::FirstPage, "acFirstPage", [this] { GotoPage(0); });
  action(ReportTextId::PriorPage, "acPriorPage", [this] { GotoPage(PageIndex - 1); });
  Tools->addWidget(PageLabel);
  action(ReportTextId::NextPage, "acNextPage", [this] { GotoPage(PageIndex + 1); });
  action(ReportTextId::LastPage, "acLastPage",
         [this] { GotoPage(static_cast<int>(Pages.Pages.size()) - 1); });
  Tools->addSeparator();
  action(ReportTextId::ZoomOut, "acZoomOut", [this] { SetZoom(ZoomFactor / 1.25); });
  action(ReportTextId::ZoomIn, "acZoomIn", [this] { SetZoom(ZoomFactor * 1.25); });
  action(ReportTextId::PageWidth, "acPageWidth", [this] {
    if (Pages.Pages.empty()) return;
    const double pageWidthPx =
        Pages.Pages[size_t(PageIndex)].SizeMm.width() * kScreenDpi / kMmPerInch;
    // The current page fills the view less a gap on both sides and 16 pixels. A view of 826 pixels
    // with a separation of 8 leaves 794, which is a zoom of about 1 for a page 210 mm wide.
    SetZoom((Scroller->viewport()->width() - 16 - 2 * Separation) / pageWidthPx);
  });
  Tools->addSeparator();
  SearchEdit->setObjectName(QStringLiteral("edSearch"));
  SearchEdit->setPlaceholderText(reportText(ReportTextId::Search));
  SearchField = Tools->addWidget(SearchEdit);
  connect(SearchEdit, &QLineEdit::returnPressed, this, &PreviewWindow::Search);
  SearchNextAction = action(ReportTextId::SearchNext, "acSearchNext", [this] { Search(); });
  Tools->addSeparator();
  action(ReportTextId::Close, "acClose", [this] { reject(); });

  Canvas->setObjectName(QStringLiteral("PageCanvas"));
  // Only one of the two views sits in the scroll area at a time; the window starts in single-page
  // mode with the canvas.
  Stack->hide();
  Scroller->setWidget(Canvas);
  Scroller->setAlignment(Qt::AlignHCenter);
  Scroller->setBackgroundRole(QPalette::Dark);
  connect(Scroller->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &PreviewWindow::ScrolledTo);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Tools);
  layout->addWidget(Scroller);
  ShowPage();
}

void PreviewWindow::ApplySettings(const PreviewFormSettings& settings, bool textSearch) {
  if (settings.Maximized) {
    // A window manager that drops the maximised state leaves the window at its size hint, a
    // strip of a page: its normal size is the screen's free area as well.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen) setGeometry(screen->availableGeometry());
  }
  setWindowState(settings.Maximized ? Qt::WindowMaximized : Qt::WindowNoState);
  SearchField->setVisible(textSearch);
  SearchNextAction->setVisible(textSearch);
  // A percentage of 0 or less counts as 100; 250 gives 2.5 and 2000 is held at 8.
  ZoomFactor =
      std::clamp(settings.ZoomPercentage > 0 ? settings.ZoomPercentage / 100.0 : 1.0, 0.1, 8.0);
  // The zoom was set without SetZoom, so the old images must go before SetContinuous shows the
  // page again.
  ForgetImages();
  SetContinuous(settings.Continuous, settings.PageSeparation);
}

void PreviewWindow::showEvent(QShowEvent* event) {
  // Decided when the window shows, because the owner may have replaced or cleared the callback
  // since construction.
  ExportAction->setEnabled(bool(OnExport));
  QDialog::showEvent(event);
}

void PreviewWindow::SetContinuous(bool continuous, int separation) {
  Separation = std::max(0, separation);
  if (continuous != ContinuousPages) {
    ContinuousPages = continuous;
    // Taken out first, because setWidget would delete the view it replaces. With this window as
    // parent it lives on for switching back.
    QWidget* shown = Scroller->takeWidget();
    shown->setParent(this);
    shown->hide();
    Scroller->setWidget(continuous ? Stack : Canvas);
    // A scroll area that is already visible does not show a new widget by itself.
    Scroller->widget()->show();
  }
  ShowPage();
}

void PreviewWindow::GotoPage(int index) {
  if (Pages.Pages.empty()) return;
  PageIndex = std::clamp(index, 0, static_cast<int>(Pages.Pages.size()) - 1);
  ShowPage();
}

void PreviewWindow::SetZoom(double factor) {
  // Keeps the zoom between 10 and 800 percent, whatever the zoom steps or the page width ask for.
  ZoomFactor = std::clamp(factor, 0.1, 8.0);
  ForgetImages();
  ShowPage();
}

QString PreviewWindow::PageCaption() const {
  return reportText(ReportTextId::PageOfPages)
      .arg(Pages.Pages.empty() ? 0 : PageIndex + 1)
      .arg(Pages.Pages.size());
}

int PreviewWindow::FindText(const QString& text, bool fromStart) {
  const int count = static_cast<int>(Pages.Pages.size());
  // A new text collects its hits in page order, from plain text commands only. Matching ignores
  // case but this comparison does not, so a change of case alone starts a new search.
  if (text != SearchText) {
    SearchText = text;
    Hits.clear();
    HitIndex = -1;
    ForgetImages();
    for (int page = 0; page < count && !text.isEmpty(); ++page)
      for (const DrawCommand& command : Pages.Pages[size_t(page)].Commands)
        if (command.Type == DrawCommand::Kind::Text)
          for (const TextLine& line : command.Lines)
            if (line.Text.contains(text, Qt::CaseInsensitive)) Hits.push_back({page, line.Rect});
  }
  if (Hits.empty()) {
    // Redraws the page, so that highlights of the former text disappear.
    ShowPage();
    return -1;
  }
  const int total = static_cast<int>(Hits.size());
  if (fromStart) {
    HitIndex = 0;
  } else if (HitIndex >= 0 && Hits[size_t(HitIndex)].Page == PageIndex) {
    // Still on the page of the last hit: take the next one, wrapping round, so with 3 hits index 2
    // is followed by 0.
    HitIndex = (HitIndex + 1) % total;
  } else {
    // Looks through the following pages and at the current one last: with 5 pages and PageIndex 3
    // the order is 4, 0, 1, 2, 3. A repeated search also comes here when the user has turned to
    // another page since the last hit.
    HitIndex = 0;
    for (int step = 1; step <= count; ++step) {
      const int page = (PageIndex + step) % count;
      const auto found = std::find_if(Hits.begin(), Hits.end(),
                                      [page](const Hit& hit) { return hit.Page == page; });
      if (found != Hits.end()) {
        HitIndex = static_cast<int>(found - Hits.begin());
        break;
      }
    }
  }
  ForgetImages();  // the current place is marked on its page
  GotoPage(Hits[size_t(HitIndex)].Page);
  // GotoPage only scrolls to the top of the page, so the stack is moved on until the hit itself is
  // in view with some margin.
  if (ContinuousPages) {
    const QRectF rect = CurrentHighlight();
    const double pixelsPerMm = kScreenDpi * ZoomFactor / kMmPerInch;
    const QRect page = PageRect(PageIndex);
    Scroller->ensureVisible(page.left() + qRound(rect.center().x() * pixelsPerMm),
                            page.top() + qRound(rect.center().y() * pixelsPerMm), 50,
                            qRound(rect.height() * pixelsPerMm) + 50);
  }
  return PageIndex;
}

std::vector<QRectF> PreviewWindow::Highlights(int page) const {
  std::vector<QRectF> rects;
  for (const Hit& hit : Hits)
    if (hit.Page == page) rects.push_back(hit.Rect);
  return rects;
}

QRectF PreviewWindow::CurrentHighlight() const {
  return HitIndex < 0 ? QRectF() : Hits[size_t(HitIndex)].Rect;
}

void PreviewWindow::Search() {
  if (FindText(SearchEdit->text()) < 0)
    SearchEdit->setToolTip(reportText(ReportTextId::TextNotFound));
  else
    SearchEdit->setToolTip(QString());
}

QSizeF PreviewWindow::PageSizePx(int index) const {
  return Pages.Pages[size_t(index)].SizeMm * (kScreenDpi * ZoomFactor / kMmPerInch);
}

QRect PreviewWindow::PageRect(int index) const {
  if (!ContinuousPages) return Canvas->rect();
  const QSize size = PageSizePx(index).toSize();
  // Pages narrower than the stack are centred in it.
  return QRect(QPoint((Stack->width() - size.width()) / 2, PageTops[size_t(index)]), size);
}

QWidget* PreviewWindow::PageView() const { return ContinuousPages ? Stack : Canvas; }

// The hash and the order list must name the same pages, so both are emptied together.
void PreviewWindow::ForgetImages() {
  Images.clear();
  ImageOrder.clear();
}

const QPixmap& PreviewWindow::PageImage(int index) {
  auto kept = Images.find(index);
  if (kept != Images.end()) return *kept;
  const Page& page = Pages.Pages[size_t(index)];
  // Drawn in physical pixels: zoom 1 on a screen with a pixel ratio of 2 gives 192 dpi.
  const double dpi = kScreenDpi * ZoomFactor * devicePixelRatioF();
  const double pixelsPerMm = dpi / kMmPerInch;
  QImage image(qCeil(page.SizeMm.width() * pixelsPerMm), qCeil(page.SizeMm.height() * pixelsPerMm),
               QImage::Format_RGB32);
  // Fonts are sized in points, so the image must report the zoomed resolution for text to grow
  // with the page.
  image.setDotsPerMeterX(qRound(dpi / kMmPerInch * 1000));
  image.setDotsPerMeterY(qRound(dpi / kMmPerInch * 1000));
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    paintPage(painter, page, pixelsPerMm);
    auto scaled = [pixelsPerMm](const QRectF& mm) {
      return QRectF(mm.topLeft() * pixelsPerMm, mm.size() * pixelsPerMm);
    };
    for (const QRectF& rect : Highlights(index)) painter.fillRect(scaled(rect), kHighlight);
    if (HitIndex >= 0 && Hits[size_t(HitIndex)].Page == index) {
      // The frame is a quarter of a millimetre wide, but at least one pixel at small zoom.
      painter.setPen(QPen(kCurrentHighlight, std::max(1.0, pixelsPerMm / 4)));
      painter.drawRect(scaled(CurrentHighlight()));
    }
  }
  // Set after painting, since a painter on an image with a pixel ratio would scale its coordinates
  // by it once more.
  image.setDevicePixelRatio(devicePixelRatioF());
  ++RenderCount;
  // Drops the page drawn longest ago; showing a kept image again does not renew its place in the
  // order.
  if (ImageOrder.size() >= kKeptImages) {
    Images.remove(ImageOrder.front());
    ImageOrder.pop_front();
  }
  ImageOrder.push_back(index);
  // The reference points into the hash, so it must be used before another call adds or removes an
  // image.
  return *Images.insert(index, QPixmap::fromImage(image));
}

// Places the pages below each other with a gap around each. With a separation of 8 and two pages
// 1123 pixels high, the tops are 8 and 1139 and the stack is 2270 high.
void PreviewWindow::LayoutStack() {
  PageTops.clear();
  int width = 0;
  int top = Separation;
  for (int i = 0; i < static_cast<int>(Pages.Pages.size()); ++i) {
    const QSize size = PageSizePx(i).toSize();
    PageTops.push_back(top);
    top += size.height() + Separation;
    width = std::max(width, size.width());
  }
  Stack->resize(width + 2 * Separation, top);
  Stack->update();
}

void PreviewWindow::ScrolledTo(int value) {
  // In single-page mode the bar moves within one page. While ShowPage moves the bar, the page is
  // already chosen and the probe below could name another one, such as when the last page cannot
  // reach the top.
  if (!ContinuousPages || Scrolling || PageTops.empty()) return;
  // The current page is the one that fills the upper part of the view.
  const int probe = value + Scroller->viewport()->height() / 3;
  // Finds the last page whose top is at or above the probe. With tops 8 and 1139, a scroll value
  // of 1000 and a view 600 high, the probe is 1200 and the index 1. A probe in the gap above the
  // first page gives 0.
  const auto after = std::upper_bound(PageTops.begin(), PageTops.end(), probe);
  PageIndex = std::max(0, static_cast<int>(after - PageTops.begin()) - 1);
  PageLabel->setText(PageCaption());
}

void PreviewWindow::ShowPage() {
  PageLabel->setText(PageCaption());
  if (ContinuousPages) {
    Canvas->clear();
    LayoutStack();
    if (!Pages.Pages.empty()) {
      Scrolling = true;
      Scroller->verticalScrollBar()->setValue(PageTops[size_t(PageIndex)] - Separation);
      Scrolling = false;
    }
    return;
  }
  if (Pages.Pages.empty()) {
    Canvas->clear();
    return;
  }
  Canvas->setPixmap(PageImage(PageIndex));
  // The scroll area does not resize its widget by default, so the label has to take the size of
  // the new pixmap here.
  Canvas->resize(Canvas->sizeHint());
}

}  // namespace report

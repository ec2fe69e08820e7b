#include "platform/report/ReportPreview.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTexts.h"

namespace report {

namespace {
constexpr double kScreenDpi = 96;
}

PreviewWindow::PreviewWindow(Document document, QWidget* parent)
    : QDialog(parent),
      Pages(std::move(document)),
      Tools(new QToolBar(this)),
      PageLabel(new QLabel(this)),
      Canvas(new QLabel),
      Scroller(new QScrollArea(this)),
      SearchEdit(new QLineEdit(this)) {
  setObjectName(QStringLiteral("PreviewWindow"));
  setWindowTitle(ReportText(ReportTextId::PreviewTitle) +
                 (Pages.Name.isEmpty() ? QString() : QStringLiteral(" - ") + Pages.Name));
  auto action = [this](ReportTextId text, const char* name, auto slot) {
    QAction* item = Tools->addAction(ReportText(text), this, slot);
    item->setObjectName(QString::fromLatin1(name));
    return item;
  };
  action(ReportTextId::Print, "acPrint", [this] {
    if (OnPrint) OnPrint(Pages);
  });
  action(ReportTextId::Export, "acExport", [this] {
    if (OnExport) OnExport(Pages);
  });
  Tools->addSeparator();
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
    SetZoom((Scroller->viewport()->width() - 16) / pageWidthPx);
  });
  Tools->addSeparator();
  SearchEdit->setObjectName(QStringLiteral("edSearch"));
  SearchEdit->setPlaceholderText(ReportText(ReportTextId::Search));
  Tools->addWidget(SearchEdit);
  connect(SearchEdit, &QLineEdit::returnPressed, this, &PreviewWindow::Search);
  action(ReportTextId::SearchNext, "acSearchNext", [this] { Search(); });
  Tools->addSeparator();
  action(ReportTextId::Close, "acClose", [this] { reject(); });

  Canvas->setObjectName(QStringLiteral("PageCanvas"));
  Scroller->setWidget(Canvas);
  Scroller->setAlignment(Qt::AlignHCenter);
  Scroller->setBackgroundRole(QPalette::Dark);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Tools);
  layout->addWidget(Scroller);
  setWindowState(Qt::WindowMaximized);
  ShowPage();
}

void PreviewWindow::GotoPage(int index) {
  if (Pages.Pages.empty()) return;
  PageIndex = std::clamp(index, 0, static_cast<int>(Pages.Pages.size()) - 1);
  ShowPage();
}

void PreviewWindow::SetZoom(double factor) {
  ZoomFactor = std::clamp(factor, 0.1, 8.0);
  ShowPage();
}

QString PreviewWindow::PageCaption() const {
  return ReportText(ReportTextId::PageOfPages)
      .arg(Pages.Pages.empty() ? 0 : PageIndex + 1)
      .arg(Pages.Pages.size());
}

int PreviewWindow::FindText(const QString& text, bool fromStart) {
  const int count = static_cast<int>(Pages.Pages.size());
  if (text.isEmpty() || count == 0) return -1;
  const int start = fromStart ? 0 : PageIndex + 1;
  for (int step = 0; step < count; ++step) {
    const int index = (start + step) % count;
    for (const DrawCommand& command : Pages.Pages[size_t(index)].Commands)
      if (command.Type == DrawCommand::Kind::Text &&
          command.Text().contains(text, Qt::CaseInsensitive)) {
        GotoPage(index);
        return index;
      }
  }
  return -1;
}

void PreviewWindow::Search() {
  if (FindText(SearchEdit->text()) < 0)
    SearchEdit->setToolTip(ReportText(ReportTextId::TextNotFound));
}

void PreviewWindow::ShowPage() {
  PageLabel->setText(PageCaption());
  if (Pages.Pages.empty()) {
    Canvas->clear();
    return;
  }
  const Page& page = Pages.Pages[size_t(PageIndex)];
  const double dpi = kScreenDpi * ZoomFactor * devicePixelRatioF();
  const double pixelsPerMm = dpi / kMmPerInch;
  QImage image(qCeil(page.SizeMm.width() * pixelsPerMm), qCeil(page.SizeMm.height() * pixelsPerMm),
               QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(dpi / kMmPerInch * 1000));
  image.setDotsPerMeterY(qRound(dpi / kMmPerInch * 1000));
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintPage(painter, page, pixelsPerMm);
  }
  image.setDevicePixelRatio(devicePixelRatioF());
  Canvas->setPixmap(QPixmap::fromImage(image));
  Canvas->resize(Canvas->sizeHint());
}

}  // namespace report

#include "platform/report/ReportPdfDevice.h"

#include <QtCore/QFile>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <stdexcept>

#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTexts.h"

namespace report {

namespace {
QPageLayout LayoutFor(const Page& page) {
  return QPageLayout(QPageSize(page.SizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
}  // namespace

void PdfDevice::Render(const Document& document) {
  const auto fail = [this] {
    throw std::runtime_error(ReportText(ReportTextId::FileNotWritten).arg(FileName).toStdString());
  };
  QFile file(FileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) fail();
  {
    QPdfWriter writer(&file);
    writer.setResolution(Resolution);
    writer.setTitle(document.Name);
    writer.setCreator(QStringLiteral("Quendorlast"));
    if (!document.Pages.empty()) writer.setPageLayout(LayoutFor(document.Pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) fail();
    const double pixelsPerMm = Resolution / kMmPerInch;
    for (size_t i = 0; i < document.Pages.size(); ++i) {
      if (i > 0) {
        writer.setPageLayout(LayoutFor(document.Pages[i]));
        writer.newPage();
      }
      PaintPage(painter, document.Pages[i], pixelsPerMm, Options);
    }
    painter.end();
  }
  if (file.error() != QFileDevice::NoError) fail();
  file.close();
  if (file.error() != QFileDevice::NoError) fail();
}

}  // namespace report

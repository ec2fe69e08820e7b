#include "base/uProgress.h"
#include "platform/report/ReportFileOutput_p.h"
#include "platform/report/ReportImageDevice_p.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/ReportTextMeasure.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>

#include <cmath>

namespace report {

QImage renderPageImage(const Page& page, double dpi) {
  const double pixelsPerMm = dpi / kMmPerInch;
  const QSize size(std::max(1, static_cast<int>(std::lround(page.SizeMm.width() * pixelsPerMm))),
                   std::max(1, static_cast<int>(std::lround(page.SizeMm.height() * pixelsPerMm))));
  QImage image(size, QImage::Format_RGB32);
  // Point sizes follow the image's resolution, so the texts keep their size on the page.
  const int dotsPerMeter = static_cast<int>(std::lround(pixelsPerMm * 1000));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(painter, page, pixelsPerMm);
  painter.end();
  return image;
}

QStringList ImageDevice::PageFileNames(int pageCount) const {
  if (pageCount <= 1) return {FileName};
  const QFileInfo info(FileName);
  const QString stem = info.dir().filePath(info.completeBaseName());
  const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  QStringList names;
  for (int i = 1; i <= pageCount; ++i) names << stem + u'_' + QString::number(i) + suffix;
  return names;
}

// The pages go in place together once all are written: an export failing on a later page
// leaves none of its pages behind and the earlier files of those names as they were.
void ImageDevice::Render(const Document& document) {
  const QStringList names = PageFileNames(static_cast<int>(document.Pages.size()));
  FileSet pages;
  for (size_t i = 0; i < document.Pages.size(); ++i) {
    qdl::throwIfStopped(qdl::progressStopToken());
    const QString& name = names[static_cast<qsizetype>(i)];
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!renderPageImage(document.Pages[i], Dpi).save(&buffer, Format.constData()))
      ThrowFileNotWritten(name);
    pages.Add(name, encoded);
  }
  pages.Commit(OnComplete);
}

}  // namespace report

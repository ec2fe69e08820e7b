#pragma once
// Pictures of the pages: one file per page ("name.png" for a single page, otherwise
// "name_1.png", "name_2.png", ...), painted like the PDF at a chosen resolution.

#include "platform/report/ReportDevice.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

namespace report {

// The page painted on a white image of its paper size at the resolution.
QImage renderPageImage(const Page& page, double dpi);

class ImageDevice final : public Device {
 public:
  // format: "PNG", "JPEG" or "BMP", as Qt's image writers name them.
  ImageDevice(QString fileName, QByteArray format)
      : FileName(std::move(fileName)), Format(std::move(format)) {}
  void Render(const Document& document) override;
  // The files the pages go to.
  QStringList PageFileNames(int pageCount) const;

  double Dpi = 150;

 private:
  QString FileName;
  QByteArray Format;
};

}  // namespace report

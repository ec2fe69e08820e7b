#include "platform/report/ReportPdfDevice.h"

#include "base/ReplacingFile.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTexts_p.h"

#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>

#include <stdexcept>

namespace report {

namespace {
QPageLayout LayoutFor(const Page& page) {
  return QPageLayout(QPageSize(page.SizeMm, QPageSize::Millimeter), QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
}  // namespace

PdfDevice::PdfDevice(QString fileName) : FileName(std::move(fileName)) {}

// Unfinished output (a failed layout) is dropped; an earlier file of the name stays.
PdfDevice::~PdfDevice() {
  if (Painter.isActive()) Painter.end();
  Writer.reset();
  File.reset();
}

void PdfDevice::Fail() const {
  const QString text = reportText(ReportTextId::FileNotWritten).arg(FileName);
  throw std::runtime_error((File ? File->FailureText(text) : text).toStdString());
}

void PdfDevice::Render(const Document& document) {
  Begin(document.Name);
  for (const Page& page : document.Pages) AddPage(page);
  End();
}

void PdfDevice::Begin(const QString& documentName) {
  if (Painter.isActive()) Painter.end();
  Writer.reset();
  // No direct-write fallback: where no file can be made beside it (a read-only folder, a full
  // disk), writing into the earlier file would leave it broken when the disk fills up halfway.
  File = std::make_unique<qdl::ReplacingFile>(FileName);
  if (!File->Open()) Fail();
  Writer = std::make_unique<QPdfWriter>(&File->File());
  Writer->setResolution(Resolution);
  Writer->setTitle(documentName);
  Writer->setCreator(QStringLiteral("Quendorlast"));
  PagesWritten = 0;
}

void PdfDevice::AddPage(const Page& page) {
  if (!Writer) Begin(QString());
  // Painting begins on the first page; each later page starts at its own paper size.
  Writer->setPageLayout(LayoutFor(page));
  if (PagesWritten == 0) {
    if (!Painter.begin(Writer.get())) Fail();
  } else {
    Writer->newPage();
  }
  paintPage(Painter, page, Resolution / kMmPerInch, Options);
  ++PagesWritten;
}

void PdfDevice::End() {
  if (!Writer) Begin(QString());
  if (PagesWritten == 0 && !Painter.begin(Writer.get())) Fail();  // an empty document
  Painter.end();
  Writer.reset();
  if (File->File().error() == QFileDevice::NoError && OnComplete) OnComplete();
  const bool written = File->File().error() == QFileDevice::NoError && File->Commit();
  if (!written) Fail();  // with the file's reason; its new file goes with the device
  File.reset();
}

}  // namespace report

#pragma once
// Excel workbooks of a report: the layout (a sheet per page, texts in cells by their positions)
// or the data only (one sheet: the records of a table, or a row per printed line of texts).
// Numbers and dates stay values with their display format as Excel number format.

#include "platform/report/ReportDevice.h"

namespace report {

// A sheet per page: rows by the distinct tops, columns by the distinct left edges of the page's
// texts; a text wider or taller than its cell is merged over the cells it covers.
class XlsReportDevice final : public Device {
 public:
  explicit XlsReportDevice(QString fileName) : FileName(std::move(fileName)) {}
  void Render(const Document& document) override;
  QString Note() const override;

 private:
  QString FileName;
  int CutTexts = 0;  // of the last output
};

// One sheet of rows: a document's records where it has them (Document::DataWorkbook); else the
// texts of each printed line (texts whose tops lie within half a line of the line's first text)
// make a row, their left edges over the whole report give the columns.
// With several pages, a text printed once per page at the same place with the same text (digits
// aside, so page numbers count as repeated) belongs to the page header or footer: it is kept once
// when it stands above the first page's other texts and left out otherwise.
class XlsDataDevice final : public Device {
 public:
  explicit XlsDataDevice(QString fileName) : FileName(std::move(fileName)) {}
  void Render(const Document& document) override;
  QString Note() const override;

 private:
  QString FileName;
  int CutTexts = 0;  // of the last output
};

}  // namespace report

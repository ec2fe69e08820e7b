#pragma once
// Export of the rows a grid shows (groups expanded, in grid mode every row fetched) to an Excel
// workbook, an HTML table, XML or ";"-separated text.

#include "platform/grid/GridColumn.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <stop_token>
#include <vector>

namespace grid {

class View;
class ViewState;
class MemoryModel;
class QueryModel;

enum class ExportFormat { efXlsx, efHtml, efXml, efText };

struct ExportRow {
  enum class Type { rkData, rkGroup, rkGroupFooter };
  Type Kind = Type::rkData;
  int Level = 0;  // group depth
  // Per exported column: the values of a data row as the user reads them (shownValue); the
  // figures of a group footer; a group row has its caption in the first column only.
  std::vector<QVariant> Values;
};

struct ExportTable {
  std::vector<const Column*> Columns;  // the visible columns in display order
  std::vector<ExportRow> Rows;
  // The total footer after the rows: per column its summary value (null where the column has
  // none, shown with the column's SummaryKind); empty when the view shows no footer.
  std::vector<QVariant> Footer;
};

ExportTable collectRows(const ViewState& view, const MemoryModel& model);
// Fetches the rows not yet fetched first, as the operator's job (fetchWhole, whose stop and
// failure it raises).
ExportTable collectRows(const ViewState& view, QueryModel& model);
ExportTable collectRows(View& view);

// Writes the file in one piece (qdl::ReplacingFile, with its rule for the file's rights): a file
// of that name is replaced only once the new one is complete. Returns false and the reason in
// `error` when it cannot be written. An Excel file tells `rowWritten` after each row and then
// asks `stop` (qdl::stopRequested); every file runs `complete` once it is whole, then asks `stop`
// a last time, right before it replaces an earlier one. A stop drops the file: nothing written,
// `error` left as it was. An Excel file's texts longer than a cell holds are cut
// (report::excelText); `cutTexts` tells how many.
bool writeExport(const ExportTable& table, const QString& fileName, ExportFormat format,
                 QString* error = nullptr, std::stop_token stop = {},
                 const std::function<void()>& rowWritten = {},
                 const std::function<void()>& complete = {}, int* cutTexts = nullptr);

}  // namespace grid

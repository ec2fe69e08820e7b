#pragma once
// Export of the rows a grid shows (groups expanded, in grid mode every row fetched) to an Excel
// workbook, an HTML table, XML or ";"-separated text.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <vector>

#include "platform/grid/GridColumn.h"

class TGridView;
class TGridViewState;
class TGridMemoryModel;
class TGridQueryModel;

enum class TGridExportFormat { efXlsx, efHtml, efXml, efText };

struct TGridExportRow {
  enum class TKind { rkData, rkGroup, rkGroupFooter };
  TKind Kind = TKind::rkData;
  int Level = 0;  // group depth
  // Per exported column: the stored values of a data row; the texts of a group footer; a group
  // row has its caption in the first column only.
  std::vector<QVariant> Values;
};

struct TGridExportTable {
  std::vector<const TGridColumn*> Columns;  // the visible columns in display order
  std::vector<TGridExportRow> Rows;
  // The total footer after the rows: per column its summary value (null where the column has
  // none, shown with the column's SummaryKind); empty when the view shows no footer.
  std::vector<QVariant> Footer;
};

TGridExportTable CollectGridRows(const TGridViewState& view, const TGridMemoryModel& model);
// Fetches the rows not yet fetched first. Throws db::SqlError.
TGridExportTable CollectGridRows(const TGridViewState& view, TGridQueryModel& model);
TGridExportTable CollectGridRows(TGridView& view);

// Writes the file in one piece: a file of that name is replaced only once the new one is
// complete. Returns false and the reason in `error` when it cannot be written.
bool WriteGridExport(const TGridExportTable& table, const QString& fileName,
                     TGridExportFormat format, QString* error = nullptr);

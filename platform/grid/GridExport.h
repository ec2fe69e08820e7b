#pragma once
// Export of the rows a grid shows (groups expanded, in grid mode every row fetched) to an Excel
// workbook, an HTML table, XML or ";"-separated text.

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <vector>

#include "GridColumn.h"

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
};

TGridExportTable CollectGridRows(const TGridViewState& view, const TGridMemoryModel& model);
// Fetches the rows not yet fetched first. Throws db::SqlError.
TGridExportTable CollectGridRows(const TGridViewState& view, TGridQueryModel& model);
TGridExportTable CollectGridRows(TGridView& view);

// Writes the file in one piece: a file of that name is replaced only once the new one is
// complete. Returns false and the reason in `error` when it cannot be written.
bool WriteGridExport(const TGridExportTable& table, const QString& fileName,
                     TGridExportFormat format, QString* error = nullptr);

// The Excel number format of a display format (",0.00" -> "#,##0.00"); empty stays empty.
QString ExcelNumberFormat(const QString& displayFormat);
// The Excel date format of a Qt date or time format ("dd.MM.yyyy" -> "dd.mm.yyyy").
QString ExcelDateFormat(const QString& qtFormat);

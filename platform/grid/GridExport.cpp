/*
 * Turns the rows of a grid into an ExportTable, a plain copy that no longer depends on the model's
 * rows, and writes that table as a workbook, HTML, XML or separated text. The collectRows
 * overloads build the table and writeExport picks the writer. Every row's Values, and a Footer
 * that is not empty, run parallel to Columns, and the writers index them by column without
 * checking. The three text formats are built whole in memory, while the workbook is filled row by
 * row. Each way ends alike: content finished, `complete` run, stop asked, then Commit, without
 * which an earlier file stays.
 */
#include "platform/grid/GridExport.h"

#include "base/ReplacingFile.h"
#include "base/uComponentTexts.h"
#include "base/uDisplayValue.h"
#include "base/uFormatSettings.h"
#include "base/uNumberFormat.h"
#include "base/uProgress.h"
#include "base/uTextEncoders.h"
#include "platform/grid/GridFetch.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"
#include "platform/report/ReportExcelFormat.h"
#include "platform/report/ReportXlsxClose.h"
#include "platform/report/ReportXlsxText.h"
#include "platform/report/ReportXlsxValues.h"
#include "platform/report/XlsxWriterApi.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <cmath>
#include <map>

namespace grid {

namespace {

using RowType = ExportRow::Type;

// Collects the visible columns in display order and, in step with them, each one's position in
// view.Columns(), which CollectRows uses as the model's column number. With columns A, B, C shown
// as C, A and B hidden, modelColumns becomes {2, 0}. Both lists must keep the same length and
// order.
ExportTable EmptyTable(const ViewState& view, std::vector<int>& modelColumns) {
  ExportTable table;
  const auto& items = view.Columns();
  for (Column* column : view.DisplayOrder()) {
    if (!column->Visible) continue;
    table.Columns.push_back(column);
    modelColumns.push_back(
        static_cast<int>(std::find(items.begin(), items.end(), column) - items.begin()));
  }
  return table;
}

// Walks the model depth first and appends to table.Rows, so a group's row comes directly before
// its children and the rows stand in reading order.
void CollectRows(const QAbstractItemModel& model, const QModelIndex& parent, int level,
                 const std::vector<int>& modelColumns, ExportTable& table) {
  // Only a MemoryModel knows groups and footers. With another model the cast gives null and each
  // row counts as data, so nothing is descended into.
  const auto* memory = qobject_cast<const MemoryModel*>(&model);
  for (int row = 0; row < model.rowCount(parent); ++row) {
    ExportRow exported;
    exported.Level = level;
    const QModelIndex first = model.index(row, 0, parent);
    const MemoryModel::RowType kind =
        memory ? memory->RowKind(first) : MemoryModel::RowType::rkData;
    if (kind == MemoryModel::RowType::rkGroup) {
      exported.Kind = RowType::rkGroup;
      // A group row gets as many values as there are columns, all null but the first, because the
      // writers read Values[i] for each column whatever the row's kind.
      exported.Values.assign(modelColumns.size(), QVariant());
      // With no visible column there is no first cell to take the caption.
      if (!exported.Values.empty()) exported.Values[0] = model.data(first, Qt::DisplayRole);
      table.Rows.push_back(std::move(exported));
      // The children hang below the index of column 0, so `first` is the parent to pass on.
      CollectRows(model, first, level + 1, modelColumns, table);
      continue;
    }
    // Group footers as their figures, like data rows; the writers add the caption. Data rows
    // as the user reads them.
    exported.Kind =
        kind == MemoryModel::RowType::rkGroupFooter ? RowType::rkGroupFooter : RowType::rkData;
    for (size_t i = 0; i < modelColumns.size(); ++i) {
      // EditRole gives the stored value, not its display text, so numbers and dates keep their
      // type for the writers to format and align.
      const QVariant stored = model.data(model.index(row, modelColumns[i], parent), Qt::EditRole);
      exported.Values.push_back(
          exported.Kind == RowType::rkData ? shownValue(*table.Columns[i], stored) : stored);
    }
    table.Rows.push_back(std::move(exported));
  }
}

bool IsNumber(const QVariant& value) { return qdl::valueKind(value) == qdl::ValueKind::Number; }

// The text a cell shows in the grid (check boxes as their stored value).
QString FooterText(const Column& column, const QVariant& value);

// Chooses the text by the row's kind: group footers with their summary caption, captions of groups
// and check box values unformatted, other data by the column's display format. The text and HTML
// outputs both take their cells from here, so they read alike.
QString CellText(const ExportRow& row, const Column& column, const QVariant& value) {
  if (row.Kind == RowType::rkGroupFooter) return FooterText(column, value);
  if (row.Kind != RowType::rkData || column.CheckBoxKind != CheckBoxKind::ckNone)
    return value.toString();
  return formatValue(value, column.DisplayFormat);
}

// The text of a total or group footer cell as the view's footer shows it.
QString FooterText(const Column& column, const QVariant& value) {
  // A column without a summary, or one whose summary is null, leaves its footer cell empty instead
  // of showing a caption without a figure.
  if (value.isNull() || column.SummaryKind == SummaryKind::skNone) return {};
  return formatSummary(column.SummaryKind, value, column.DisplayFormat);
}

// A cell of the text export: texts that a spreadsheet would run as a formula are marked;
// numbers, dates and footers (figures) stay as the grid shows them.
QString TextCell(const ExportRow& row, const Column& column, const QVariant& value) {
  // The test below looks at the value's type, not at the finished text: a negative number such as
  // -5 is a figure and stays unmarked, while a stored text "-5" goes through spreadsheetText.
  const QString text = CellText(row, column, value);
  const bool figure =
      row.Kind == RowType::rkGroupFooter || qdl::valueKind(value) != qdl::ValueKind::Text;
  return figure ? text : qdl::spreadsheetText(text);
}

// With the file's reason, or `reason` where the file itself had none.
void Fail(QString* error, const QString& fileName, const qdl::ReplacingFile& file,
          const QString& reason = {}) {
  if (!error) return;
  const QString failure = qdl::componentText(qdl::ComponentText::exCannotWrite).arg(fileName);
  *error = reason.isEmpty() ? file.FailureText(failure) : failure + u' ' + reason;
}

// Whether the whole file may replace an earlier one: `complete` runs, then the stop is asked.
bool StillWanted(const std::stop_token& stop, const std::function<void()>& complete) {
  // This runs before the stop is asked, so a stop requested while `complete` is at work still
  // keeps the earlier file.
  if (complete) complete();
  return !qdl::stopRequested(stop);
}

// Shared end of the three text formats. A return of false has two meanings: with `error` filled
// the file could not be written, with `error` untouched the operator stopped.
bool WriteTextFile(const QString& fileName, const QByteArray& content, QString* error,
                   const std::stop_token& stop, const std::function<void()>& complete) {
  qdl::ReplacingFile file(fileName);
  // The steps depend on each other and the first that fails ends the chain. A short write counts
  // as a failure too, since a truncated file must not reach Commit.
  if (!file.Open() || file.File().write(content) != content.size() || !file.Close()) {
    Fail(error, fileName, file);
    return false;
  }
  if (!StillWanted(stop, complete)) return false;
  if (!file.Commit()) {
    Fail(error, fileName, file);
    return false;
  }
  return true;
}

// Builds the header, the rows and the total line with the same number of cells each, so the
// columns stay aligned when the file is read back. A group's caption is followed by empty cells up
// to the last column.
QByteArray TextContent(const ExportTable& table) {
  QString text;
  QStringList cells;
  for (const Column* column : table.Columns)
    cells << QuoteCsvValue(qdl::spreadsheetText(column->Caption));
  text += cells.join(u';') + QStringLiteral("\r\n");
  for (const ExportRow& row : table.Rows) {
    cells.clear();
    // One index serves the column and its value, which is why group rows are filled to full width
    // in CollectRows.
    for (size_t i = 0; i < table.Columns.size(); ++i)
      cells << QuoteCsvValue(TextCell(row, *table.Columns[i], row.Values[i]));
    text += cells.join(u';') + QStringLiteral("\r\n");
  }
  if (!table.Footer.empty()) {
    cells.clear();
    for (size_t i = 0; i < table.Columns.size(); ++i)
      cells << QuoteCsvValue(FooterText(*table.Columns[i], table.Footer[i]));
    text += cells.join(u';') + QStringLiteral("\r\n");
  }
  return text.toUtf8();
}

// Builds one table: a header row, a spanning cell per group, a cell per column for data and
// footers. Each caption and value passes EncodeHtmlCell, as the surrounding markup is put together
// by plain concatenation.
QByteArray HtmlContent(const ExportTable& table) {
  QString html = QStringLiteral(
      "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n"
      "<table border=\"1\">\n<tr>");
  for (const Column* column : table.Columns)
    html += QStringLiteral("<th>") + EncodeHtmlCell(column->Caption) + QStringLiteral("</th>");
  html += QStringLiteral("</tr>\n");
  for (const ExportRow& row : table.Rows) {
    html += QStringLiteral("<tr>");
    if (row.Kind == RowType::rkGroup) {
      // The column count is filled in before the caption is appended, so a "%1" inside a caption
      // is left alone.
      html += QStringLiteral("<td colspan=\"%1\"><b>").arg(table.Columns.size()) +
              EncodeHtmlCell(row.Values.empty() ? QString() : row.Values[0].toString()) +
              QStringLiteral("</b></td>");
    } else {
      for (size_t i = 0; i < table.Columns.size(); ++i) {
        const QVariant& value = row.Values[i];
        // Alignment follows the single value, not the column, so a text in a column of numbers
        // stays on the left.
        html += IsNumber(value) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
        html += EncodeHtmlCell(CellText(row, *table.Columns[i], value)) + QStringLiteral("</td>");
      }
    }
    html += QStringLiteral("</tr>\n");
  }
  if (!table.Footer.empty()) {
    html += QStringLiteral("<tr>");
    for (size_t i = 0; i < table.Columns.size(); ++i) {
      const QVariant& value = table.Footer[i];
      html += IsNumber(value) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
      html += EncodeHtmlCell(FooterText(*table.Columns[i], value)) + QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n</body>\n</html>\n");
  return html.toUtf8();
}

// Values in a form independent of the locale: "." as decimal point, ISO dates.
QString XmlValue(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
      // NaN and infinity as nothing, as in every other output.
      const double number = value.toDouble();
      // Fifteen significant digits hide the rounding noise of binary fractions: 0.1 + 0.2 is
      // written as 0.3. Large values turn to exponent form, 1e15 becoming "1e+15".
      return std::isfinite(number) ? QString::number(number, 'g', 15) : QString();
    }
    case QMetaType::QDate:
      return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
      // Whole seconds only: milliseconds and a time zone are not written.
      return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    case QMetaType::QTime:
      return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
      return value.toString();
  }
}

// Writes values, not display texts: a group footer or total gives its bare figure without the
// caption of its summary, and the reader learns from kind and level what a row is.
QByteArray XmlContent(const ExportTable& table) {
  // Indexed by ExportRow::Type, so the order must match that enum: rkData 0, rkGroup 1,
  // rkGroupFooter 2. A new row type needs its name here as well.
  static const char* const kinds[] = {"data", "group", "groupfooter"};
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<grid>\n<columns>\n");
  // Name and caption go into one arg call, which replaces both markers in a single pass. With
  // chained calls a "%2" inside a column's name would be taken for the second marker.
  for (const Column* column : table.Columns)
    xml += QStringLiteral("<column name=\"%1\" caption=\"%2\"/>\n")
               .arg(EncodeXmlText(column->objectName()), EncodeXmlText(column->Caption));
  xml += QStringLiteral("</columns>\n<rows>\n");
  for (const ExportRow& row : table.Rows) {
    xml += QStringLiteral("<row kind=\"%1\" level=\"%2\">")
               .arg(QLatin1String(kinds[static_cast<int>(row.Kind)]))
               .arg(row.Level);
    // Null values still give an empty cell element, so the position of a cell identifies its
    // column.
    for (const QVariant& value : row.Values)
      xml += QStringLiteral("<cell>") + EncodeXmlText(XmlValue(value)) + QStringLiteral("</cell>");
    xml += QStringLiteral("</row>\n");
  }
  xml += QStringLiteral("</rows>\n");
  if (!table.Footer.empty()) {
    xml += QStringLiteral("<footer>");
    for (const QVariant& value : table.Footer)
      xml += QStringLiteral("<cell>") + EncodeXmlText(XmlValue(value)) + QStringLiteral("</cell>");
    xml += QStringLiteral("</footer>\n");
  }
  xml += QStringLiteral("</grid>\n");
  return xml.toUtf8();
}

// --- Excel ---

constexpr size_t kExcelMaxRows = 1048576;

// Creates each cell format once per workbook and hands it out again: ten thousand dates in one
// format share a single entry. The formats belong to the workbook and go with it, so this class
// frees nothing and its pointers must not be used after the workbook is closed.
class WorkbookFormats {
 public:
  explicit WorkbookFormats(lxw_workbook* workbook) : workbook_(workbook) {}
  lxw_format* Bold() {
    if (!bold_) {
      bold_ = report::xlsxWriter().workbook_add_format(workbook_);
      report::xlsxWriter().format_set_bold(bold_);
    }
    return bold_;
  }
  lxw_format* Number(const QString& excelFormat) {
    // Null stands for the sheet's default format, which the write functions accept.
    if (excelFormat.isEmpty()) return nullptr;
    // A reference into the map: a new key starts as null, and the assignment below stores the
    // created format for the next call.
    lxw_format*& format = numbers_[excelFormat];
    if (!format) {
      format = report::xlsxWriter().workbook_add_format(workbook_);
      report::xlsxWriter().format_set_num_format(format, excelFormat.toUtf8().constData());
    }
    return format;
  }

 private:
  lxw_workbook* workbook_;
  lxw_format* bold_ = nullptr;
  std::map<QString, lxw_format*> numbers_;
};

// Counts into `cutTexts` a text longer than a cell holds.
void WriteExcelText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const QString& text,
                    lxw_format* format, int& cutTexts) {
  // An empty text leaves the cell out altogether, so it counts as blank in the sheet.
  if (text.isEmpty()) return;
  bool cut = false;
  const QByteArray written = report::excelText(text, &cut);
  if (cut) ++cutTexts;
  report::xlsxWriter().worksheet_write_string(sheet, row, col, written.constData(), format);
}

// Minutes as Excel keeps a duration: a fraction of a day, shown in hours past 24.
constexpr double kMinutesPerDay = 24 * 60;
const char* const kExcelDurationFormat = "[hh]:mm";

// Writes a value by its type so that the sheet can calculate and sort with it. Each case that
// succeeds returns; a break leads to the last line, which writes the text the grid shows.
void WriteExcelCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Column& column,
                    const QVariant& value, WorkbookFormats& formats, int& cutTexts) {
  if (value.isNull()) return;
  // Durations are kept in minutes and must be caught before the switch, which would write them as
  // plain numbers. 1500 minutes give 1500 / 1440 = 1.0417 days, shown as 25:00.
  if (column.IsDuration() && IsNumber(value)) {
    report::writeExcelNumber(sheet, row, col, value.toDouble() / kMinutesPerDay,
                             formats.Number(QString::fromLatin1(kExcelDurationFormat)));
    return;
  }
  const qdl::FormatSettings& settings = qdl::formatSettings();
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      report::writeExcelNumber(sheet, row, col, value.toDouble(),
                               formats.Number(report::excelNumberFormat(column.DisplayFormat)));
      return;
    case QMetaType::Bool:
      report::xlsxWriter().worksheet_write_boolean(sheet, row, col, value.toBool(), nullptr);
      return;
    case QMetaType::QDate:
      // A date that excelDateCellIsExact refuses leaves the switch and is written as formatted
      // text, not as a serial number.
      if (!report::excelDateCellIsExact(value.toDate())) break;
      report::writeExcelNumber(sheet, row, col, report::excelSerial(value.toDate(), QTime(0, 0)),
                               formats.Number(report::excelDateFormat(settings.ShortDateFormat)));
      return;
    case QMetaType::QDateTime: {
      const QDateTime stamp = value.toDateTime();
      if (!report::excelDateCellIsExact(stamp.date())) break;
      // A stamp at exactly midnight shows the date alone; one at 08:30 gets the time added. Two
      // cells of the same column can therefore have different formats.
      const QString format = stamp.time().msecsSinceStartOfDay() == 0
                                 ? settings.ShortDateFormat
                                 : settings.ShortDateFormat + u' ' + settings.ShortTimeFormat;
      report::writeExcelNumber(sheet, row, col, report::excelSerial(stamp.date(), stamp.time()),
                               formats.Number(report::excelDateFormat(format)));
      return;
    }
    case QMetaType::QTime:
      // The empty date leaves only the time's share in the serial number. A time of day follows
      // the column's own display format, other times the short time format of the settings.
      report::writeExcelNumber(
          sheet, row, col, report::excelSerial(QDate(), value.toTime()),
          formats.Number(column.IsTimeOfDay()
                             ? report::excelFormatOfValue(value, column.DisplayFormat)
                             : report::excelDateFormat(settings.ShortTimeFormat)));
      return;
    default:
      WriteExcelText(sheet, row, col, value.toString(), nullptr, cutTexts);
      return;
  }
  WriteExcelText(sheet, row, col, formatValue(value, column.DisplayFormat), nullptr, cutTexts);
}

// A footer sum stays a number in the sheet; its caption ("Summe: ") becomes literal text of the
// number format, so the cell reads as in the view.
void WriteExcelFooterCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Column& column,
                          const QVariant& value, WorkbookFormats& formats, int& cutTexts) {
  // What is no number goes in as the footer's text; where FooterText is empty, WriteExcelText
  // writes no cell.
  if (!IsNumber(value)) {
    WriteExcelText(sheet, row, col, FooterText(column, value), nullptr, cutTexts);
    return;
  }
  // A count in a duration column is a number of records, not minutes: 12 stays 12 and is not
  // divided into 12 / 1440 of a day.
  if (!column.IsDuration() || column.SummaryKind == SummaryKind::skCount) {
    // The printout's footer format (summaryFormat): a figure without a display format of its
    // own reads as the footer shows it ("Summe: 3,75"), in the preview's workbooks alike.
    report::writeExcelNumber(
        sheet, row, col, value.toDouble(),
        formats.Number(report::excelNumberFormat(summaryFormat(column, value))));
    return;
  }
  const QString text = FooterText(column, value);
  // Takes the caption off the finished text: in "Summe: 25:00" the separator is found at 5, and
  // the first 7 characters, "Summe: ", are kept. Searching for the colon together with its blank
  // passes over the colon of the time.
  const QString caption = text.left(text.indexOf(QStringLiteral(": ")) + 2);
  report::writeExcelNumber(
      sheet, row, col, value.toDouble() / kMinutesPerDay,
      formats.Number(prefixFormatSections(QString::fromLatin1(kExcelDurationFormat),
                                          report::excelLiteral(caption))));
}

// Fills a workbook under the replacing file's temporary name, closes it and commits. The close
// must come before Commit, because only then is the workbook written out. As in WriteTextFile, a
// stop returns false and leaves `error` alone.
bool WriteExcelFile(const ExportTable& table, const QString& fileName, QString* error,
                    const std::stop_token& stop, const std::function<void()>& rowWritten,
                    const std::function<void()>& complete, int* cutTexts) {
  // The caption row, the rows, and with totals a blank row and the total row: 100 rows with a
  // footer need 1 + 100 + 2 = 103.
  const size_t sheetRows = 1 + table.Rows.size() + (table.Footer.empty() ? 0 : 2);
  qdl::ReplacingFile file(fileName);
  // libxlsxwriter writes it by name.
  if (sheetRows > kExcelMaxRows || table.Columns.size() > LXW_COL_MAX) {
    // The message below spells both limits out, so a changed constant breaks the build here until
    // the text is adapted.
    static_assert(kExcelMaxRows == 1048576 && LXW_COL_MAX == 16384);
    // The file has not been opened yet and has no reason of its own, so the reason is passed
    // along.
    Fail(error, fileName, file,
         QStringLiteral("Ein Excel-Blatt fasst höchstens 1.048.576 Zeilen und 16.384 Spalten."));
    return false;
  }
  const QString newFile = file.OpenByName();
  if (newFile.isEmpty()) {
    Fail(error, fileName, file);
    return false;
  }

  lxw_workbook* workbook =
      report::xlsxWriter().workbook_new(QFile::encodeName(newFile).constData());
  lxw_worksheet* sheet =
      workbook ? report::xlsxWriter().workbook_add_worksheet(workbook, nullptr) : nullptr;
  bool stopped = false;
  int cut = 0;
  // Without a sheet nothing is filled, but a workbook that was created still goes through the
  // close below before the failure is told.
  if (sheet) {
    WorkbookFormats formats(workbook);
    for (size_t col = 0; col < table.Columns.size(); ++col)
      WriteExcelText(sheet, 0, static_cast<lxw_col_t>(col), table.Columns[col]->Caption,
                     formats.Bold(), cut);
    lxw_row_t excelRow = 1;
    for (const ExportRow& row : table.Rows) {
      for (size_t col = 0; col < table.Columns.size(); ++col) {
        const QVariant& value = row.Values[col];
        const auto excelCol = static_cast<lxw_col_t>(col);
        if (row.Kind == RowType::rkData)
          WriteExcelCell(sheet, excelRow, excelCol, *table.Columns[col], value, formats, cut);
        else if (row.Kind == RowType::rkGroupFooter)
          WriteExcelFooterCell(sheet, excelRow, excelCol, *table.Columns[col], value, formats, cut);
        else
          WriteExcelText(sheet, excelRow, excelCol, value.toString(), formats.Bold(), cut);
      }
      ++excelRow;
      // The callback runs before the stop is asked, so a stop it brings about takes effect after
      // this very row.
      if (rowWritten) rowWritten();
      if (qdl::stopRequested(stop)) {
        stopped = true;
        break;
      }
    }
    // The totals stand apart, after a blank row: a sort or an autofilter over the records'
    // block would take them for a record.
    ++excelRow;
    for (size_t col = 0; col < table.Footer.size() && col < table.Columns.size(); ++col)
      WriteExcelFooterCell(sheet, excelRow, static_cast<lxw_col_t>(col), *table.Columns[col],
                           table.Footer[col], formats, cut);
  }
  if (stopped) {
    // Dropped at once: closing would first write the rows so far.
    report::xlsxWriter().lxw_workbook_free(workbook);
    // The file object goes out of scope uncommitted, so an earlier file of that name stays as it
    // was.
    return false;
  }
  // Written on a helper thread while the progress window takes "Abbrechen".
  const report::WorkbookClose closed =
      workbook ? report::closeWorkbook(workbook, stop) : report::WorkbookClose::Failed;
  if (closed == report::WorkbookClose::Stopped) return false;
  // The sheet is tested again because a workbook whose sheet could not be added might still close
  // without an error.
  const bool written = sheet && closed == report::WorkbookClose::Written;
  if (written && !StillWanted(stop, complete)) return false;
  if (!written || !file.Commit()) {
    Fail(error, fileName, file);
    return false;
  }
  // Reported only once the file is in place; after a stop or a failure the caller keeps the 0 set
  // by writeExport.
  if (cutTexts) *cutTexts = cut;
  return true;
}

}  // namespace

ExportTable collectRows(const ViewState& view, const MemoryModel& model) {
  std::vector<int> modelColumns;
  ExportTable table = EmptyTable(view, modelColumns);
  CollectRows(model, {}, 0, modelColumns, table);
  // One column with a summary is enough for a footer. It then gets an entry for each column, so
  // that Footer[i] belongs to Columns[i].
  const bool footer =
      std::any_of(table.Columns.begin(), table.Columns.end(),
                  [](const Column* column) { return column->SummaryKind != SummaryKind::skNone; });
  if (footer)
    for (const Column* column : table.Columns) table.Footer.push_back(model.TotalSummary(column));
  return table;
}

ExportTable collectRows(const ViewState& view, QueryModel& model) {
  // Throws on a stop or a failed fetch, so the caller never gets a table holding only part of the
  // list. No footer is filled here.
  fetchWhole(model);
  std::vector<int> modelColumns;
  ExportTable table = EmptyTable(view, modelColumns);
  CollectRows(model, {}, 0, modelColumns, table);
  return table;
}

// Grid mode goes past the memory model even if there is one. A view with neither model gives a
// table with columns but no rows, from which a file with just the captions can be written.
ExportTable collectRows(View& view) {
  if (view.MemoryModel() && !view.State().GridMode)
    return collectRows(view.State(), *view.MemoryModel());
  if (view.QueryModel()) return collectRows(view.State(), *view.QueryModel());
  std::vector<int> modelColumns;
  return EmptyTable(view.State(), modelColumns);
}

// For the text formats the content is complete before the file is opened, so `rowWritten` is not
// called and the stop is asked only at the end.
bool writeExport(const ExportTable& table, const QString& fileName, ExportFormat format,
                 QString* error, std::stop_token stop, const std::function<void()>& rowWritten,
                 const std::function<void()>& complete, int* cutTexts) {
  // Set first, so that the count is also defined for formats that cut nothing and for each way out
  // with false.
  if (cutTexts) *cutTexts = 0;
  switch (format) {
    case ExportFormat::efXlsx:
      return WriteExcelFile(table, fileName, error, stop, rowWritten, complete, cutTexts);
    case ExportFormat::efHtml:
      return WriteTextFile(fileName, HtmlContent(table), error, stop, complete);
    case ExportFormat::efXml:
      return WriteTextFile(fileName, XmlContent(table), error, stop, complete);
    case ExportFormat::efText:
      return WriteTextFile(fileName, TextContent(table), error, stop, complete);
  }
  // Reached only by a value outside the enum, as each case returns.
  return false;
}

}  // namespace grid

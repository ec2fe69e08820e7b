/*
 * Writes the texts of a laid-out document into an Excel workbook, as one sheet per page that
 * follows the layout or as one sheet of data rows. TextsOf reduces a page to sorted texts, Edges
 * turns their positions into row or column indexes, and WriteCell stores each result as number or
 * text with a format from WorkbookFormats. WriteWorkbookFile surrounds the filling: it creates the
 * workbook, runs the fill function and closes or frees the workbook on each way out. Render resets
 * the count of cut texts that WriteCell raises, and Note reports it, so Note belongs after Render.
 */
#include "base/uNumberFormat.h"
#include "base/uProgress.h"
#include "platform/report/ReportExcelFormat.h"
#include "platform/report/ReportFileOutput_p.h"
#include "platform/report/ReportTexts_p.h"
#include "platform/report/ReportXlsxClose.h"
#include "platform/report/ReportXlsxDevice_p.h"
#include "platform/report/ReportXlsxText.h"
#include "platform/report/ReportXlsxValues.h"
#include "platform/report/XlsxWriterApi.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace report {

namespace {

constexpr double kSameEdgeMm = 0.5;  // edges closer than this share a row or column

// A text of a page as a spreadsheet cell sees it.
struct SheetText {
  QRectF Rect;
  QString Text;
  QVariant Value;
  QString DisplayFormat;
  QFont Font;
  int Alignment = 0;
  // Height of the first printed line, not of the whole text; DataLines derives from it how far
  // down a row reaches.
  double FirstLineHeight = 0;
  // Ties the prints of one element together across pages; a text with an empty one is never taken
  // for a page header or footer.
  QString Element;
};

std::vector<SheetText> TextsOf(const Page& page) {
  std::vector<SheetText> texts;
  for (const DrawCommand& command : page.Commands) {
    // Both uses of Lines.front() below rely on this check.
    if (command.Lines.empty()) continue;
    SheetText text{command.Rect,
                   {},
                   command.Value,
                   command.DisplayFormat,
                   command.Font,
                   command.Alignment,
                   command.Lines.front().Rect.height(),
                   command.Element};
    if (command.Type == DrawCommand::Kind::Text) {
      text.Text = command.Text();
    } else if (command.Type == DrawCommand::Kind::RichText) {
      QTextDocument document;
      document.setHtml(command.Lines.front().Text);
      text.Text = document.toPlainText();
      // The plain text of the HTML is what counts here; without a value WriteCell writes it as
      // text.
      text.Value = QVariant();
    } else {
      continue;
    }
    if (!text.Text.isEmpty()) texts.push_back(std::move(text));
  }
  // DataLines reads the texts in this order and stops at the first one too far down, so the tops
  // must ascend. Being stable, the sort leaves texts at the same position in print order, which is
  // also the order they are joined in.
  std::stable_sort(texts.begin(), texts.end(), [](const SheetText& a, const SheetText& b) {
    return a.Rect.top() != b.Rect.top() ? a.Rect.top() < b.Rect.top()
                                        : a.Rect.left() < b.Rect.left();
  });
  return texts;
}

// Distinct positions: each starts a band of kSameEdgeMm.
class Edges {
 public:
  explicit Edges(std::vector<double> values) {
    // A band is measured from its start, not from the previous value: 10, 10.3 and 10.6 give the
    // starts 10 and 10.6, since 10.3 lies within 0.5 of 10 and 10.6 does not.
    std::sort(values.begin(), values.end());
    for (double value : values)
      if (Starts.empty() || value >= Starts.back() + kSameEdgeMm) Starts.push_back(value);
  }
  // The index of the band holding the position (the last start not after it).
  size_t IndexOf(double value) const {
    // Half a band is added, so a position just before a start already counts to it. With the
    // starts 10 and 10.6, 10.3 looks up 10.55 and gets index 0, while 10.4 looks up 10.65 and gets
    // index 1.
    const auto it = std::upper_bound(Starts.begin(), Starts.end(), value + kSameEdgeMm / 2);
    return it == Starts.begin() ? 0 : static_cast<size_t>(it - Starts.begin() - 1);
  }
  // The last band that starts before the end position.
  size_t LastBefore(double end, size_t first) const {
    // A text that reaches less than kSameEdgeMm into a band does not claim it: with the starts 0,
    // 20 and 40, a text from 0 to 40.3 ends in band 1, because 40 is not below 39.8.
    size_t last = first;
    while (last + 1 < Starts.size() && Starts[last + 1] < end - kSameEdgeMm) ++last;
    return last;
  }
  std::vector<double> Starts;
};

// The formats of one workbook, made once per distinct look.
class WorkbookFormats {
 public:
  explicit WorkbookFormats(lxw_workbook* workbook) : Workbook(workbook) {}

  lxw_format* For(const SheetText& text, bool withLook) {
    const QString number = excelFormatOfValue(text.Value, text.DisplayFormat);
    // Excel shows a line break inside a cell only when the format wraps, so wrapping is part of
    // the key in both cases.
    const bool wrap = text.Text.contains(u'\n');
    const double size = text.Font.pointSizeF();
    // Everything that the code below sets on a format must be in the key, or two different looks
    // would share one format. Without the look only number format and wrapping differ.
    const QString key = withLook ? QStringLiteral("%1|%2|%3|%4|%5|%6")
                                       .arg(number)
                                       .arg(text.Font.bold())
                                       .arg(text.Font.italic())
                                       .arg(size)
                                       .arg(text.Alignment)
                                       .arg(wrap)
                                 : number + u'|' + QString::number(wrap);
    auto found = Formats.find(key);
    if (found != Formats.end()) return found->second;
    // The workbook owns the format, so the map holds plain pointers that are valid only until the
    // workbook is closed or freed.
    lxw_format* format = xlsxWriter().workbook_add_format(Workbook);
    if (!number.isEmpty()) xlsxWriter().format_set_num_format(format, number.toUtf8().constData());
    if (wrap) xlsxWriter().format_set_text_wrap(format);
    xlsxWriter().format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    if (withLook) {
      if (text.Font.bold()) xlsxWriter().format_set_bold(format);
      if (text.Font.italic()) xlsxWriter().format_set_italic(format);
      // Qt gives -1 for a font sized in pixels; the format then keeps its default size.
      if (size > 0) xlsxWriter().format_set_font_size(format, size);
      if (text.Alignment & Qt::AlignRight) xlsxWriter().format_set_align(format, LXW_ALIGN_RIGHT);
      if (text.Alignment & Qt::AlignHCenter)
        xlsxWriter().format_set_align(format, LXW_ALIGN_CENTER);
    }
    Formats.emplace(key, format);
    return format;
  }

 private:
  lxw_workbook* Workbook;
  std::map<QString, lxw_format*> Formats;
};

// Numbers and dates as values, everything else as the printed text; a text longer than a cell
// holds counts in `cutTexts`.
bool WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const SheetText& text,
               lxw_format* format, int& cutTexts) {
  const QVariant& value = text.Value;
  const auto writeText = [&] {
    bool cut = false;
    const QByteArray written = excelText(text.Text, &cut);
    if (cut) ++cutTexts;
    return xlsxWriter().worksheet_write_string(sheet, row, col, written.constData(), format) ==
           LXW_NO_ERROR;
  };
  double number = 0;
  // A null variant can still carry a type, such as a null date; as UnknownType it reaches the
  // default branch and is written as its printed text.
  switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::QDate:
      if (!excelDateCellIsExact(value.toDate())) return writeText();
      number = excelSerial(value.toDate(), QTime(0, 0));
      break;
    case QMetaType::QTime:
      number = excelSerial(QDate(), value.toTime());
      break;
    case QMetaType::QDateTime:
      if (!excelDateCellIsExact(value.toDateTime().date())) return writeText();
      // Days and fraction of the day in one number: 1.3.1900 18:00 becomes 61.75.
      number = excelSerial(value.toDateTime().date(), value.toDateTime().time());
      break;
    default:
      if (value.isNull() || !qdl::isNumericValue(value)) return writeText();
      number = value.toDouble();
  }
  // NaN and infinity also come back as LXW_NO_ERROR with nothing written, so such a value does not
  // fail the sheet.
  return writeExcelNumber(sheet, row, col, number, format) == LXW_NO_ERROR;
}

// 20 mm are 75.6 pixels, less 5 of padding and divided by 7 about 10.1 characters. Anything
// narrower than 12 pixels gets the minimum of 1.
double ColumnWidthChars(double mm) {
  // Excel's unit is the width of a digit of the default font (7 pixels at 96 dpi) plus padding.
  return std::max(1.0, (mm * 96 / 25.4 - 5) / 7);
}

// A point is 1/72 inch, so 10 mm give 28.3 points; the minimum keeps a row from getting height 0,
// which would hide it.
double RowHeightPoints(double mm) { return std::max(1.0, mm * 72 / 25.4); }

// Texts that share a cell are joined, so that none is lost; the joined cell is text.
void JoinInto(SheetText& cell, const SheetText& text) {
  cell.Text += u' ' + text.Text;
  // With the value left in place WriteCell would write the first number alone and drop the joined
  // text: "12" and "kg" must become "12 kg". Font, alignment and display format stay those of the
  // first text.
  cell.Value = QVariant();
  cell.Rect = cell.Rect.united(text.Rect);
}

bool WriteLayoutSheet(lxw_workbook* workbook, WorkbookFormats& formats, const Page& page,
                      int pageIndex, int& cutTexts) {
  // Excel allows at most 31 characters in a sheet name.
  const QString name = reportText(ReportTextId::PageNoDesc).arg(pageIndex + 1).left(31);
  lxw_worksheet* sheet = xlsxWriter().workbook_add_worksheet(workbook, name.toUtf8().constData());
  if (!sheet) return false;
  const std::vector<SheetText> texts = TextsOf(page);
  // An empty page keeps its blank sheet, so the sheets still match the page numbers.
  if (texts.empty()) return true;
  std::vector<double> tops, lefts;
  for (const SheetText& text : texts) {
    tops.push_back(text.Rect.top());
    lefts.push_back(text.Rect.left());
  }
  const Edges rows(tops), cols(lefts);
  // Checked before any index is cast to the narrower row and column types of libxlsxwriter.
  if (rows.Starts.size() > LXW_ROW_MAX || cols.Starts.size() > LXW_COL_MAX) return false;

  // Ordered by row, then column; the merging below claims its cells in this order, so upper and
  // left texts come first.
  std::map<std::pair<size_t, size_t>, SheetText> cells;
  for (const SheetText& text : texts) {
    const auto at = std::make_pair(rows.IndexOf(text.Rect.top()), cols.IndexOf(text.Rect.left()));
    auto found = cells.find(at);
    if (found == cells.end())
      cells.emplace(at, text);
    else
      JoinInto(found->second, text);
  }

  // Sizes: each row and column reaches to the next one, the last to the furthest text end.
  std::vector<double> rowEnds(rows.Starts.size(), 0), colEnds(cols.Starts.size(), 0);
  for (const auto& [at, text] : cells) {
    rowEnds[at.first] = std::max(rowEnds[at.first], text.Rect.bottom());
    colEnds[at.second] = std::max(colEnds[at.second], text.Rect.right());
  }
  // Row 0 begins at the topmost text, so the page's upper margin is not reproduced. With tops at
  // 10 and 20 and the lowest text of the last row ending at 26, the rows are 10 and 6 mm high.
  for (size_t r = 0; r < rows.Starts.size(); ++r) {
    const double end = r + 1 < rows.Starts.size() ? rows.Starts[r + 1] : rowEnds[r];
    xlsxWriter().worksheet_set_row(sheet, static_cast<lxw_row_t>(r),
                                   RowHeightPoints(end - rows.Starts[r]), nullptr);
  }
  for (size_t c = 0; c < cols.Starts.size(); ++c) {
    const double end = c + 1 < cols.Starts.size() ? cols.Starts[c + 1] : colEnds[c];
    const auto col = static_cast<lxw_col_t>(c);
    xlsxWriter().worksheet_set_column(sheet, col, col, ColumnWidthChars(end - cols.Starts[c]),
                                      nullptr);
  }

  // Merges may not overlap each other or another text's cell: a span stops before either.
  std::vector<std::vector<bool>> taken(rows.Starts.size(),
                                       std::vector<bool>(cols.Starts.size(), false));
  // All cells with a text are marked before the first merge, so that a span also stops before
  // texts the loop has not reached yet.
  for (const auto& [at, text] : cells) taken[at.first][at.second] = true;
  for (const auto& [at, text] : cells) {
    const auto [row, col] = at;
    size_t lastCol = col;
    const size_t wantCol = cols.LastBefore(text.Rect.right(), col);
    while (lastCol < wantCol && !taken[row][lastCol + 1]) ++lastCol;
    size_t lastRow = row;
    const size_t wantRow = rows.LastBefore(text.Rect.bottom(), row);
    // The span grows to the right first and then downwards, by a row only if that row is free over
    // the full width reached; a merge has to stay a rectangle.
    auto rowFree = [&](size_t r) {
      for (size_t c = col; c <= lastCol; ++c)
        if (taken[r][c]) return false;
      return true;
    };
    while (lastRow < wantRow && rowFree(lastRow + 1)) ++lastRow;
    for (size_t r = row; r <= lastRow; ++r)
      for (size_t c = col; c <= lastCol; ++c) taken[r][c] = true;
    lxw_format* format = formats.For(text, true);
    const auto excelRow = static_cast<lxw_row_t>(row);
    const auto excelCol = static_cast<lxw_col_t>(col);
    // libxlsxwriter refuses to merge a single cell. The merge writes its own, here empty, text
    // into the first cell, so WriteCell has to follow it.
    if ((lastRow > row || lastCol > col) &&
        xlsxWriter().worksheet_merge_range(
            sheet, excelRow, excelCol, static_cast<lxw_row_t>(lastRow),
            static_cast<lxw_col_t>(lastCol), "", format) != LXW_NO_ERROR)
      return false;
    if (!WriteCell(sheet, excelRow, excelCol, text, format, cutTexts)) return false;
  }
  return true;
}

// An element printed once per page at one place with one text
// (digits aside) belongs to the page header or footer.
std::map<QString, bool> PageLevelElements(const std::vector<std::vector<SheetText>>& pages) {
  std::map<QString, bool> pageLevel;
  // One page cannot show what repeats, so all its texts count as data.
  if (pages.size() < 2) return pageLevel;
  static const QRegularExpression digits(QStringLiteral("\\d+"));
  struct Seen {
    int Count = 0;
    double Top = 0;
    QString Text;
  };
  std::vector<std::map<QString, Seen>> perPage;
  for (const auto& texts : pages) {
    std::map<QString, Seen> seen;
    for (const SheetText& text : texts) {
      if (text.Element.isEmpty()) continue;
      // Top and Text are those of the last print on the page, which matters not, as an element
      // with a count above 1 is ruled out below.
      Seen& entry = seen[text.Element];
      ++entry.Count;
      entry.Top = text.Rect.top();
      // "Seite 1 von 12" and "Seite 2 von 12" both become "Seite  von " and compare as equal.
      entry.Text = QString(text.Text).remove(digits);
    }
    perPage.push_back(std::move(seen));
  }
  // The first page sets the candidates: an element missing there, or on any later page, stays
  // data.
  for (const auto& [element, first] : perPage.at(0)) {
    bool repeated = first.Count == 1;
    for (size_t p = 1; repeated && p < perPage.size(); ++p) {
      const auto found = perPage[p].find(element);
      repeated = found != perPage[p].end() && found->second.Count == 1 &&
                 std::abs(found->second.Top - first.Top) < 0.1 && found->second.Text == first.Text;
    }
    if (repeated) pageLevel[element] = true;
  }
  return pageLevel;
}

// The data lines of the report: page header texts once, page footers left out.
std::vector<std::vector<SheetText>> DataLines(const Document& document) {
  std::vector<std::vector<SheetText>> pages;
  for (const Page& page : document.Pages) pages.push_back(TextsOf(page));
  const std::map<QString, bool> pageLevel = PageLevelElements(pages);
  const auto isPageLevel = [&](const SheetText& text) { return pageLevel.count(text.Element) > 0; };

  std::vector<std::vector<SheetText>> lines;
  for (size_t p = 0; p < pages.size(); ++p) {
    // If a page has page-level texts only, this stays at the maximum, and the first page then
    // keeps all of them.
    double firstDataTop = std::numeric_limits<double>::max();
    for (const SheetText& text : pages[p])
      if (!isPageLevel(text)) firstDataTop = std::min(firstDataTop, text.Rect.top());
    std::vector<SheetText> kept;
    for (const SheetText& text : pages[p])
      if (!isPageLevel(text) || (p == 0 && text.Rect.top() < firstDataTop)) kept.push_back(text);
    // A line starts at its topmost text and takes the texts starting within half its height.
    for (size_t i = 0; i < kept.size();) {
      // The limit stays with the line's first text: at top 100 with a height of 5 it is 102.5, so
      // a text at 102 joins and one at 103 starts a new line. Being above the first text's own
      // top, it also ensures that the loop advances.
      const double limit = kept[i].Rect.top() + std::max(kSameEdgeMm, kept[i].FirstLineHeight / 2);
      std::vector<SheetText> line;
      while (i < kept.size() && kept[i].Rect.top() < limit) line.push_back(kept[i++]);
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

bool WriteDataSheet(lxw_workbook* workbook, WorkbookFormats& formats, const Document& document,
                    int& cutTexts) {
  const QString name = reportText(ReportTextId::DataSheetName).left(31);
  lxw_worksheet* sheet = xlsxWriter().workbook_add_worksheet(workbook, name.toUtf8().constData());
  if (!sheet) return false;
  // All lines are gathered before anything is written, since the columns come from the left edges
  // of the whole report.
  const std::vector<std::vector<SheetText>> lines = DataLines(document);
  std::vector<double> lefts;
  for (const auto& line : lines)
    for (const SheetText& text : line) lefts.push_back(text.Rect.left());
  const Edges cols(lefts);
  if (lines.size() > LXW_ROW_MAX || cols.Starts.size() > LXW_COL_MAX) return false;
  for (size_t row = 0; row < lines.size(); ++row) {
    std::map<size_t, SheetText> cells;
    for (const SheetText& text : lines[row]) {
      const size_t col = cols.IndexOf(text.Rect.left());
      auto found = cells.find(col);
      if (found == cells.end())
        cells.emplace(col, text);
      else
        JoinInto(found->second, text);
    }
    for (const auto& [col, text] : cells)
      if (!WriteCell(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), text,
                     formats.For(text, false), cutTexts))
        return false;
  }
  return true;
}

// Builds the workbook under a temporary name beside `fileName`, which it replaces once whole
// (after `complete`); a workbook that fails is still closed. The run's "Abbrechen" counts while it
// is built and written: the temporary file is dropped.
template <typename Fill>
void WriteWorkbookFile(const QString& fileName, const std::function<void()>& complete, Fill fill) {
  writeFileThroughTemporary(
      fileName,
      [&](const QString& path) {
        lxw_workbook* workbook = xlsxWriter().workbook_new(QFile::encodeName(path).constData());
        if (!workbook) return false;
        // The same token serves the filling and the close, so a stop is noticed in either.
        const std::stop_token stop = qdl::progressStopToken();
        bool filled = false;
        try {
          // The formats go out of scope before the workbook that owns them is closed.
          WorkbookFormats formats(workbook);
          filled = fill(workbook, formats, stop);
        } catch (...) {
          // Frees without writing; a stop thrown during the filling takes this way too.
          xlsxWriter().lxw_workbook_free(workbook);
          throw;
        }
        // Also reached when the filling returned false, because the close is what frees the
        // workbook.
        const WorkbookClose closed = closeWorkbook(workbook, stop);
        if (closed == WorkbookClose::Stopped) throw qdl::WorkStopped();
        return filled && closed == WorkbookClose::Written;
      },
      complete);
}

}  // namespace

void XlsReportDevice::Render(const Document& document) {
  CutTexts = 0;
  WriteWorkbookFile(
      FileName, OnComplete,
      [&](lxw_workbook* workbook, WorkbookFormats& formats, const std::stop_token& stop) {
        // A workbook needs at least one sheet; without a name libxlsxwriter gives its default one.
        if (document.Pages.empty())
          return xlsxWriter().workbook_add_worksheet(workbook, nullptr) != nullptr;
        for (size_t i = 0; i < document.Pages.size(); ++i) {
          // Looked at between pages, so a page once begun is finished.
          qdl::throwIfStopped(stop);
          if (!WriteLayoutSheet(workbook, formats, document.Pages[i], static_cast<int>(i),
                                CutTexts))
            return false;
        }
        return true;
      });
}

void XlsDataDevice::Render(const Document& document) {
  CutTexts = 0;
  // The records' own writer takes over the whole output, including file name and completion, and
  // returns its count of cut texts.
  if (document.DataWorkbook) {
    CutTexts = document.DataWorkbook(FileName, OnComplete);
    return;
  }
  WriteWorkbookFile(
      FileName, OnComplete,
      [&](lxw_workbook* workbook, WorkbookFormats& formats, const std::stop_token& stop) {
        qdl::throwIfStopped(stop);
        return WriteDataSheet(workbook, formats, document, CutTexts);
      });
}

QString XlsReportDevice::Note() const { return cutTextsNote(CutTexts); }

QString XlsDataDevice::Note() const { return cutTextsNote(CutTexts); }

}  // namespace report

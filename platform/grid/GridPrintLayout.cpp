#include "platform/grid/GridPrintLayout.h"

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "base/uNumberFormat.h"
#include "platform/grid/GridCells_p.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridView.h"
#include "platform/report/ReportTextMeasure.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace grid {

namespace {

using report::DrawCommand;
using RowType = ExportRow::Type;

constexpr double kA4WidthMm = 210;
constexpr double kA4HeightMm = 297;
constexpr double kMarginMm = 10;
constexpr double kPaddingMm = 0.6;  // between a cell's grid line and its text
constexpr double kIndentMm = 5;     // per group level, before scaling
constexpr double kHeaderGapMm = 2;  // between the page header and the table
constexpr double kGridLineMm = 0.1;
constexpr double kFontPoints = 8;      // before scaling
constexpr double kMinFontScale = 0.7;  // smaller stays hard to read: wider tables wrap their texts
// Only to keep whole values whole does the font go below that, down to this.
constexpr double kLeastFontScale = 0.5;

QColor GridLineColor() { return QColor(128, 128, 128); }
QColor HeaderFill() { return QColor(224, 224, 224); }
QColor FooterFill() { return QColor(240, 240, 240); }

bool IsPrintedNumber(const QVariant& value) {
  return !value.isNull() && qdl::isNumericValue(value);
}

// The longest code kept on one line: an IBAN of 34 characters in groups of four.
constexpr qsizetype kLongestCode = 42;

// Figures, dates and times, and codes (telephone numbers, IBANs, postal codes: digits without
// lower-case letters) stand on one line whatever their column's width; other text, and a note
// in capitals, wraps at its spaces.
bool KeepsWhole(const QVariant& value, const QString& text) {
  if (IsPrintedNumber(value)) return true;
  switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
      return true;
    default:
      break;
  }
  if (text.size() > kLongestCode) return false;
  bool digit = false;
  for (const QChar c : text) {
    if (c.isLower()) return false;
    digit = digit || c.isDigit();
  }
  return digit;
}

QStringList Words(const QString& text) { return text.split(u' ', Qt::SkipEmptyParts); }

QString SingleLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(u'\n', u' ');
  text.replace(u'\r', u' ');
  return text;
}

double Sum(const std::vector<double>& values) {
  double sum = 0;
  for (double value : values) sum += value;
  return sum;
}

// Widths between `least` and `most` that fill `room`: the widest columns give up room first,
// down to a common width or their least.
std::vector<double> Share(const std::vector<double>& least, const std::vector<double>& most,
                          double room) {
  auto widths = [&](double level) {
    std::vector<double> result(least.size());
    for (size_t i = 0; i < least.size(); ++i)
      result[i] = std::max(least[i], std::min(most[i], level));
    return result;
  };
  double low = 0, high = 0;
  for (double width : most) high = std::max(high, width);
  for (int step = 0; step < 60; ++step) {
    const double level = (low + high) / 2;
    (Sum(widths(level)) <= room ? low : high) = level;
  }
  std::vector<double> result = widths(low);
  if (!result.empty()) result.back() += std::max(0.0, room - Sum(result));
  return result;
}

struct ColumnPlace {
  double Left = 0;
  double Width = 0;
  Qt::Alignment Alignment = Qt::AlignLeft;
};

// A row as printed: its cells' texts (a group row's caption in the first).
struct PrintedRow {
  RowType Kind = RowType::rkData;
  int Level = 0;
  std::vector<QString> Texts;
  std::vector<bool> Whole;            // per text: stands on one line
  const ExportRow* Source = nullptr;  // data rows: the values behind the texts
};

// A cell to print: its text, whether it stays on one line, and for a spreadsheet its value.
struct PrintedCell {
  PrintedCell(QString text, bool whole = false, Qt::Alignment alignment = Qt::AlignLeft)
      : Text(std::move(text)), Whole(whole), Alignment(alignment) {}
  QString Text;
  bool Whole = false;
  Qt::Alignment Alignment = Qt::AlignLeft;
  QVariant Value;
  QString DisplayFormat;
};

// Per column the width (mm) it takes with every text on one line, with its caption wrapped at
// its spaces, and with every text wrapped there (figures, dates and codes always whole).
struct ColumnNeeds {
  std::vector<double> Whole, CaptionWrapped, Least;
};

// The columns take the width their texts need, not the screen's: a name the screen showed cut
// prints whole. Too wide for the page, captions wrap at their spaces, then the font shrinks,
// then texts wrap at their spaces; no value is ever broken inside.
class PrintLayouter {
 public:
  PrintLayouter(const View& view, const ExportTable& table, const QString& caption,
                const PrintOptions& options)
      : view_(view), table_(table), options_(options) {
    document_.Name = caption;
    CollectTexts();
    for (const ExportRow& row : table_.Rows) depth_ = std::max(depth_, row.Level);
    font_.setFamily(view.font().family());
    font_.setPointSizeF(kFontPoints);
    Measure();
    const double portraitWidth = kA4WidthMm - 2 * kMarginMm;
    const bool landscape = printWidth(view) > kPrintPortraitWidth ||
                           Sum(needs_.Whole) + depth_ * kIndentMm > portraitWidth;
    pageSize_ = landscape ? QSizeF(kA4HeightMm, kA4WidthMm) : QSizeF(kA4WidthMm, kA4HeightMm);
    if (Sum(needs_.CaptionWrapped) > Room()) {
      ShrinkToFit(&ColumnNeeds::CaptionWrapped, kMinFontScale);
      ShrinkToFit(&ColumnNeeds::Least, kLeastFontScale);
    }
    bold_ = font_;
    bold_.setBold(true);
    headerFont_.setFamily(view.font().family());
    headerFont_.setPointSizeF(kFontPoints);
    lineHeight_ = report::TextMeasure::Instance().LineHeightMm(font_);
    rowHeight_ = lineHeight_ + 2 * kPaddingMm;
    PlaceColumns(Room(), kMarginMm + depth_ * Indent());
  }

  report::Document Build(const QString& caption, const QString& filterText, const PrintStep& goOn) {
    NewPage();
    const int count = static_cast<int>(rows_.size());
    int done = 0;
    for (const PrintedRow& row : rows_) {
      if (goOn && !goOn(done++, count)) return {};
      switch (row.Kind) {
        case RowType::rkGroup:
          PrintGroupRow(row);
          break;
        case RowType::rkData:
          PrintDataRow(row);
          break;
        case RowType::rkGroupFooter:
          PrintFooterRow(row.Texts);
          break;
      }
    }
    if (!table_.Footer.empty()) PrintFooterRow(footer_);
    if (!filterText.isEmpty()) PrintFilterLine(filterText);
    PrintPageHeaders(caption);
    return std::move(document_);
  }

 private:
  void CollectTexts() {
    rows_.reserve(table_.Rows.size());
    for (const ExportRow& row : table_.Rows) {
      PrintedRow printed{row.Kind, row.Level, {}, {}, &row};
      switch (row.Kind) {
        case RowType::rkGroup:
          printed.Texts.push_back(row.Values.empty() ? QString() : row.Values[0].toString());
          printed.Whole.push_back(true);
          break;
        case RowType::rkData:
          for (size_t i = 0; i < table_.Columns.size(); ++i) {
            const Column& column = *table_.Columns[i];
            const QVariant& value = row.Values[i];
            if (column.CheckBoxKind != CheckBoxKind::ckNone) {
              printed.Texts.push_back(cellChecked(value) ? QStringLiteral("X") : QString());
              printed.Whole.push_back(true);
              continue;
            }
            printed.Texts.push_back(SingleLine(formatValue(value, column.DisplayFormat)));
            printed.Whole.push_back(KeepsWhole(value, printed.Texts.back()));
          }
          break;
        case RowType::rkGroupFooter:
          printed.Texts = SummaryTexts(row.Values);
          printed.Whole.assign(printed.Texts.size(), true);
          break;
      }
      rows_.push_back(std::move(printed));
    }
    if (!table_.Footer.empty()) footer_ = SummaryTexts(table_.Footer);
  }

  // The width (mm) a text takes on one line, without the cell's padding; a hair more than
  // measured, so that rounding on the way to the device elides nothing.
  double TextWidth(const QFontMetricsF& metrics, const QString& text) const {
    if (text.isEmpty()) return 0;
    return metrics.horizontalAdvance(text) / report::TextMeasure::Instance().PixelsPerMm() * 1.01 +
           0.2;
  }

  double WidestWord(const QFontMetricsF& metrics, const QString& text) const {
    if (!text.contains(u' ')) return TextWidth(metrics, text);
    double widest = 0;
    for (const QString& word : Words(text)) widest = std::max(widest, TextWidth(metrics, word));
    return widest;
  }

  void Measure() {
    const QFontMetricsF metrics(font_, report::TextMeasure::Instance().Device());
    const size_t count = table_.Columns.size();
    std::vector<double> caption(count), captionWord(count), content(count), least(count);
    for (size_t i = 0; i < count; ++i) {
      caption[i] = TextWidth(metrics, table_.Columns[i]->Caption);
      captionWord[i] = least[i] = WidestWord(metrics, table_.Columns[i]->Caption);
    }
    auto take = [&](const std::vector<QString>& texts, const std::vector<bool>& whole) {
      for (size_t i = 0; i < texts.size() && i < count; ++i) {
        if (texts[i].isEmpty()) continue;
        const double width = TextWidth(metrics, texts[i]);
        content[i] = std::max(content[i], width);
        least[i] = std::max(least[i], whole[i] || width <= least[i]
                                          ? width
                                          : WidestWord(metrics, texts[i]));
      }
    };
    for (const PrintedRow& row : rows_)
      if (row.Kind != RowType::rkGroup) take(row.Texts, row.Whole);
    take(footer_, std::vector<bool>(footer_.size(), true));
    needs_ = {};
    for (size_t i = 0; i < count; ++i) {
      needs_.Whole.push_back(std::max(caption[i], content[i]) + 2 * kPaddingMm);
      needs_.CaptionWrapped.push_back(std::max(captionWord[i], content[i]) + 2 * kPaddingMm);
      needs_.Least.push_back(least[i] + 2 * kPaddingMm);
    }
  }

  double Indent() const { return kIndentMm * scale_; }
  double Room() const { return pageSize_.width() - 2 * kMarginMm - depth_ * Indent(); }

  // A smaller font until the widths `need` fit the page, never below `floor`; measured again
  // at each size, as glyphs do not scale exactly.
  void ShrinkToFit(std::vector<double> ColumnNeeds::*need, double floor) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      const double total = Sum(needs_.*need);
      if (total <= Room() || scale_ <= floor) return;
      scale_ = std::max(floor, scale_ * Room() / total);
      font_.setPointSizeF(kFontPoints * scale_);
      Measure();
    }
  }

  // Columns as wide as their texts, the room left shared by the screen's widths. When the texts
  // do not fit, empty columns and those whose caption is wider than their cells wrap the
  // caption first, then the widest texts wrap at their spaces.
  void PlaceColumns(double available, double tableLeft) {
    const size_t count = table_.Columns.size();
    std::vector<double> widths = needs_.Whole;
    const double total = Sum(widths);
    if (count > 0 && total <= available) {
      int pixels = 0;
      for (const Column* column : table_.Columns) pixels += std::max(0, column->Width);
      for (size_t i = 0; i < count; ++i)
        widths[i] += (available - total) *
                     (pixels > 0 ? std::max(0, table_.Columns[i]->Width) / double(pixels)
                                 : 1.0 / double(count));
    } else if (Sum(needs_.CaptionWrapped) <= available) {
      widths = Share(needs_.CaptionWrapped, needs_.Whole, available);
    } else if (Sum(needs_.Least) <= available) {
      widths = Share(needs_.Least, needs_.CaptionWrapped, available);
    } else {
      // Even the smallest font cannot hold every value whole: all give up room alike.
      const double factor = available / Sum(needs_.Least);
      for (size_t i = 0; i < count; ++i) widths[i] = needs_.Least[i] * factor;
    }
    double x = tableLeft;
    for (size_t i = 0; i < count; ++i) {
      const Column& column = *table_.Columns[i];
      ColumnPlace place;
      place.Left = x;
      place.Width = widths[i];
      if (column.CheckBoxKind != CheckBoxKind::ckNone)
        place.Alignment = Qt::AlignHCenter;
      else if (std::any_of(table_.Rows.begin(), table_.Rows.end(), [i](const ExportRow& row) {
                 return row.Kind == RowType::rkData && IsPrintedNumber(row.Values[i]);
               }))
        place.Alignment = Qt::AlignRight;
      x += place.Width;
      columns_.push_back(place);
    }
  }

  double Bottom() const { return pageSize_.height() - kMarginMm; }

  void NewPage() {
    report::Page page;
    page.SizeMm = pageSize_;
    page.PageNo = static_cast<int>(document_.Pages.size()) + 1;
    document_.Pages.push_back(std::move(page));
    y_ = kMarginMm + report::TextMeasure::Instance().LineHeightMm(headerFont_) + kHeaderGapMm;
    PrintBandHeaders();
    PrintColumnHeaders();
    bodyTop_ = y_;
  }

  // A row that does not fit goes to a new page, below the repeated headers.
  void MakeRoom(double height) {
    if (y_ + height > Bottom()) NewPage();
  }

  void PrintBandHeaders() {
    const ViewState& state = view_.State();
    if (!options_.BandHeaders || !state.Banded()) return;
    bool any = false;
    for (size_t position = 0; position < state.Bands().size(); ++position) {
      const Band* band = state.Bands()[position];
      if (!band->Visible) continue;
      double left = -1, right = -1;
      for (size_t i = 0; i < table_.Columns.size(); ++i) {
        if (table_.Columns[i]->BandIndex != static_cast<int>(position)) continue;
        if (left < 0) left = columns_[i].Left;
        right = columns_[i].Left + columns_[i].Width;
      }
      if (left < 0) continue;
      Cell(QRectF(left, y_, right - left, rowHeight_), {band->Caption}, Qt::AlignHCenter, font_,
           HeaderFill());
      any = true;
    }
    if (any) y_ += rowHeight_;
  }

  void PrintColumnHeaders() {
    std::vector<PrintedCell> cells;
    for (const Column* column : table_.Columns) cells.emplace_back(column->Caption);
    // Headers repeat on every page: they never split.
    const std::vector<std::vector<QString>> lines = CellsLines(cells);
    size_t count = 1;
    for (const auto& cell : lines) count = std::max(count, cell.size());
    const double height = static_cast<double>(count) * lineHeight_ + 2 * kPaddingMm;
    for (size_t i = 0; i < cells.size(); ++i)
      Cell(ColumnRect(i, height), lines[i], Qt::AlignLeft, font_, HeaderFill());
    y_ += height;
  }

  void PrintGroupRow(const PrintedRow& row) {
    MakeRoom(rowHeight_);
    const double left = kMarginMm + row.Level * Indent();
    Cell(QRectF(left, y_, pageSize_.width() - kMarginMm - left, rowHeight_), {row.Texts.front()},
         Qt::AlignLeft, bold_, QColor());
    y_ += rowHeight_;
  }

  void PrintDataRow(const PrintedRow& row) {
    std::vector<PrintedCell> cells;
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
      const Column& column = *table_.Columns[i];
      const QVariant& value = row.Source->Values[i];
      PrintedCell cell{row.Texts[i], row.Whole[i], columns_[i].Alignment};
      // A duration prints as its "hh:mm" text; its minutes are no figure for a spreadsheet.
      if (column.CheckBoxKind == CheckBoxKind::ckNone) {
        const bool number = IsPrintedNumber(value) && !column.IsDuration();
        cell.Alignment = number ? Qt::AlignRight : Qt::AlignLeft;
        const int type = value.typeId();
        const bool date =
            !value.isNull() &&
            (type == QMetaType::QDate || type == QMetaType::QDateTime || type == QMetaType::QTime);
        if (number || date) {
          cell.Value = value;  // spreadsheet devices keep the number or the date
          cell.DisplayFormat = column.DisplayFormat;
        }
      }
      cells.push_back(std::move(cell));
    }
    PrintCells(cells, QColor());
  }

  // The footer's figures as the view's footer shows them.
  std::vector<QString> SummaryTexts(const std::vector<QVariant>& values) const {
    std::vector<QString> texts;
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
      const QVariant& value = i < values.size() ? values[i] : QVariant();
      const Column& column = *table_.Columns[i];
      texts.push_back(value.isNull() || column.SummaryKind == SummaryKind::skNone
                          ? QString()
                          : formatSummary(column.SummaryKind, value, column.DisplayFormat));
    }
    return texts;
  }

  void PrintFooterRow(const std::vector<QString>& texts) {
    std::vector<PrintedCell> cells;
    for (size_t i = 0; i < table_.Columns.size(); ++i)
      cells.emplace_back(i < texts.size() ? texts[i] : QString(), true, columns_[i].Alignment);
    PrintCells(cells, FooterFill());
  }

  void PrintFilterLine(const QString& text) {
    const double width = pageSize_.width() - 2 * kMarginMm;
    const std::vector<QString> lines = CellLines(text, false, width);
    const double height = static_cast<double>(lines.size()) * lineHeight_ + 2 * kPaddingMm;
    MakeRoom(height);
    Cell(QRectF(kMarginMm, y_, width, height), lines, Qt::AlignLeft, font_, FooterFill());
    y_ += height;
  }

  std::vector<std::vector<QString>> CellsLines(const std::vector<PrintedCell>& cells) const {
    std::vector<std::vector<QString>> lines;
    for (size_t i = 0; i < cells.size(); ++i)
      lines.push_back(CellLines(cells[i].Text, cells[i].Whole, columns_[i].Width));
    return lines;
  }

  // A row of cells. One that fits on a page moves whole to the next page when it does not fit
  // on this one; a taller one starts here and goes on below the headers of the next pages.
  void PrintCells(const std::vector<PrintedCell>& cells, const QColor& fill) {
    const std::vector<std::vector<QString>> lines = CellsLines(cells);
    size_t count = 1;
    for (const auto& cell : lines) count = std::max(count, cell.size());
    const auto height = [this](size_t lineCount) {
      return static_cast<double>(lineCount) * lineHeight_ + 2 * kPaddingMm;
    };
    if (height(count) <= Bottom() - bodyTop_ || y_ + height(1) > Bottom()) MakeRoom(height(count));
    for (size_t first = 0; first < count;) {
      const size_t fits = static_cast<size_t>(
          std::max(1.0, std::floor((Bottom() - y_ - 2 * kPaddingMm) / lineHeight_ + 1e-9)));
      const size_t taken = std::min(fits, count - first);
      const double rowHeight = height(taken);
      for (size_t i = 0; i < cells.size(); ++i) {
        const std::vector<QString>& cell = lines[i];
        const auto from = cell.begin() + static_cast<std::ptrdiff_t>(std::min(first, cell.size()));
        const auto to =
            cell.begin() + static_cast<std::ptrdiff_t>(std::min(first + taken, cell.size()));
        DrawCommand& text = Cell(ColumnRect(i, rowHeight), std::vector<QString>(from, to),
                                 cells[i].Alignment, font_, fill);
        if (first == 0 && cells[i].Value.isValid()) {
          text.Value = cells[i].Value;
          text.DisplayFormat = cells[i].DisplayFormat;
        }
      }
      y_ += rowHeight;
      first += taken;
      if (first < count) NewPage();
    }
  }

  QRectF ColumnRect(size_t column, double height) const {
    return QRectF(columns_[column].Left, y_, columns_[column].Width, height);
  }

  // The lines of a cell's text in its column: one where it fits or stands whole, else broken at
  // its spaces only (a word wider than the column keeps a line of its own).
  std::vector<QString> CellLines(const QString& text, bool whole, double width) const {
    if (whole || text.isEmpty()) return {text};
    const QFontMetricsF metrics(font_, report::TextMeasure::Instance().Device());
    const double room = width - 2 * kPaddingMm;
    if (TextWidth(metrics, text) <= room) return {text};
    std::vector<QString> lines;
    QString line;
    for (const QString& word : Words(text)) {
      const QString longer = line.isEmpty() ? word : line + u' ' + word;
      if (line.isEmpty() || TextWidth(metrics, longer) <= room) {
        line = longer;
      } else {
        lines.push_back(line);
        line = word;
      }
    }
    lines.push_back(line);
    return lines;
  }

  // The cell's grid line (and background), then its lines of text, each whole unless it is
  // wider than the column can ever be; returns the text.
  DrawCommand& Cell(const QRectF& rect, const std::vector<QString>& lines, Qt::Alignment alignment,
                    const QFont& font, const QColor& fill) {
    auto& commands = document_.Pages.back().Commands;
    DrawCommand frame;
    frame.Type = DrawCommand::Kind::Rectangle;
    frame.Rect = rect;
    frame.Color = GridLineColor();
    frame.PenWidth = kGridLineMm;
    frame.Fill = fill;
    commands.push_back(std::move(frame));
    if (lines.size() <= 1) {
      commands.push_back(
          TextCommand(rect, lines.empty() ? QString() : lines.front(), alignment, font));
    } else {
      DrawCommand command = TextCommand(rect, QString(), alignment, font);
      command.Alignment = static_cast<int>(alignment | Qt::AlignTop);
      command.Lines.clear();
      const QRectF inner = rect.adjusted(kPaddingMm, kPaddingMm, -kPaddingMm, 0);
      double top = inner.top();
      for (const QString& line : lines) {
        command.Lines.push_back({QRectF(inner.left(), top, inner.width(), lineHeight_), line});
        top += lineHeight_;
      }
      commands.push_back(std::move(command));
    }
    return commands.back();
  }

  static DrawCommand TextCommand(const QRectF& rect, const QString& text, Qt::Alignment alignment,
                                 const QFont& font) {
    report::TextMeasure& measure = report::TextMeasure::Instance();
    const QRectF inner = rect.adjusted(kPaddingMm, 0, -kPaddingMm, 0);
    const QFontMetricsF metrics(font, measure.Device());
    DrawCommand command;
    command.Type = DrawCommand::Kind::Text;
    command.Rect = rect;
    command.Font = font;
    command.Color = Qt::black;
    command.Alignment = static_cast<int>(alignment | Qt::AlignVCenter);
    command.Lines.push_back(
        {inner, metrics.elidedText(text, Qt::ElideRight, inner.width() * measure.PixelsPerMm())});
    return command;
  }

  void PrintPageHeaders(const QString& caption) {
    QString left = options_.HeaderLeft, center = options_.HeaderCenter,
            right = options_.HeaderRight;
    if (left.isEmpty() && center.isEmpty() && right.isEmpty()) {
      left = QString::fromLatin1(kPrintDateTime);
      center = caption;
      right = QString::fromLatin1(kPrintPageNo);
    }
    const qdl::FormatSettings& settings = qdl::formatSettings();
    const QString printed =
        qdl::currentDateTime().toString(settings.ShortDateFormat + u' ' + settings.ShortTimeFormat);
    const int count = static_cast<int>(document_.Pages.size());
    const double height = report::TextMeasure::Instance().LineHeightMm(headerFont_);
    const QRectF area(kMarginMm, kMarginMm, pageSize_.width() - 2 * kMarginMm, height);
    for (report::Page& page : document_.Pages) {
      page.PageCount = count;
      auto fill = [&](QString text) {
        text.replace(QLatin1String(kPrintDateTime), printed);
        text.replace(QLatin1String(kPrintPageNo), QString::number(page.PageNo));
        text.replace(QLatin1String(kPrintPageCount), QString::number(count));
        return text;
      };
      const std::pair<QString, Qt::Alignment> parts[] = {
          {left, Qt::AlignLeft}, {center, Qt::AlignHCenter}, {right, Qt::AlignRight}};
      for (const auto& [text, alignment] : parts)
        if (!text.isEmpty())
          page.Commands.push_back(TextCommand(area, fill(text), alignment, headerFont_));
    }
  }

  const View& view_;
  const ExportTable& table_;
  const PrintOptions& options_;
  std::vector<PrintedRow> rows_;
  std::vector<QString> footer_;
  report::Document document_;
  ColumnNeeds needs_;
  int depth_ = 0;
  double scale_ = 1;
  QSizeF pageSize_;
  QFont font_, bold_, headerFont_;
  double lineHeight_ = 0;
  double rowHeight_ = 0;
  double y_ = 0;
  double bodyTop_ = 0;
  std::vector<ColumnPlace> columns_;
};

}  // namespace

int printWidth(const View& view) {
  int width = 0;
  for (const Column* column : view.State().Columns())
    if (column->Visible) width += std::max(0, column->Width);
  if (view.State().AutoWidth && width < view.width()) width = view.width();
  return width;
}

report::Document buildPrintDocument(View& view, const QString& caption, const PrintOptions& options,
                                    const PrintStep& goOn) {
  const ExportTable table = collectRows(view);
  const MemoryModel* memory = view.State().GridMode ? nullptr : view.MemoryModel();
  const QString filterText = memory && memory->HasFilter() ? memory->FilterText() : QString();
  return PrintLayouter(view, table, caption, options).Build(caption, filterText, goOn);
}

}  // namespace grid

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
constexpr double kMinFontScale = 0.7;  // smaller stays unreadable: wider tables wrap their cells

QColor GridLineColor() { return QColor(128, 128, 128); }
QColor HeaderFill() { return QColor(224, 224, 224); }
QColor FooterFill() { return QColor(240, 240, 240); }

bool IsPrintedNumber(const QVariant& value) {
  return !value.isNull() && qdl::isNumericValue(value);
}

QString SingleLine(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(u'\n', u' ');
  text.replace(u'\r', u' ');
  return text;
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
  const ExportRow* Source = nullptr;  // data rows: the values behind the texts
};

// The columns take the width their texts need, not the screen's: a name the screen showed cut
// prints whole. Too wide for the page, the font shrinks; too wide still, cells wrap.
class PrintLayouter {
 public:
  PrintLayouter(const View& view, const ExportTable& table, const QString& caption,
                const PrintOptions& options)
      : view_(view), table_(table), options_(options) {
    document_.Name = caption;
    CollectTexts();
    int depth = 0;
    for (const ExportRow& row : table_.Rows) depth = std::max(depth, row.Level);
    font_.setFamily(view.font().family());
    font_.setPointSizeF(kFontPoints);
    std::vector<double> widths = TextWidths(font_);
    double natural = depth * kIndentMm;
    for (double width : widths) natural += width;
    const double portraitWidth = kA4WidthMm - 2 * kMarginMm;
    const bool landscape = printWidth(view) > kPrintPortraitWidth || natural > portraitWidth;
    pageSize_ = landscape ? QSizeF(kA4HeightMm, kA4WidthMm) : QSizeF(kA4WidthMm, kA4HeightMm);
    const double contentWidth = pageSize_.width() - 2 * kMarginMm;
    const double scale = std::clamp(contentWidth / std::max(1.0, natural), kMinFontScale, 1.0);
    if (scale < 1.0) {
      font_.setPointSizeF(kFontPoints * scale);
      widths = TextWidths(font_);  // measured again: glyphs do not scale exactly
    }
    bold_ = font_;
    bold_.setBold(true);
    headerFont_.setFamily(view.font().family());
    headerFont_.setPointSizeF(kFontPoints);
    lineHeight_ = report::TextMeasure::Instance().LineHeightMm(font_);
    rowHeight_ = lineHeight_ + 2 * kPaddingMm;
    indent_ = kIndentMm * scale;
    PlaceColumns(widths, contentWidth - depth * indent_, kMarginMm + depth * indent_);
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
    if (!filterText.isEmpty()) {
      MakeRoom(rowHeight_);
      Cell(QRectF(kMarginMm, y_, pageSize_.width() - 2 * kMarginMm, rowHeight_), filterText,
           Qt::AlignLeft, font_, FooterFill());
      y_ += rowHeight_;
    }
    PrintPageHeaders(caption);
    return std::move(document_);
  }

 private:
  void CollectTexts() {
    rows_.reserve(table_.Rows.size());
    for (const ExportRow& row : table_.Rows) {
      PrintedRow printed{row.Kind, row.Level, {}, &row};
      switch (row.Kind) {
        case RowType::rkGroup:
          printed.Texts.push_back(row.Values.empty() ? QString() : row.Values[0].toString());
          break;
        case RowType::rkData:
          for (size_t i = 0; i < table_.Columns.size(); ++i) {
            const Column& column = *table_.Columns[i];
            printed.Texts.push_back(column.CheckBoxKind != CheckBoxKind::ckNone
                                        ? (cellChecked(row.Values[i]) ? QStringLiteral("X")
                                                                      : QString())
                                        : SingleLine(formatValue(row.Values[i],
                                                                 column.DisplayFormat)));
          }
          break;
        case RowType::rkGroupFooter:
          printed.Texts = SummaryTexts(row.Values);
          break;
      }
      rows_.push_back(std::move(printed));
    }
    if (!table_.Footer.empty()) footer_ = SummaryTexts(table_.Footer);
  }

  // Per column the width (mm) its caption and every cell and footer under it take whole.
  std::vector<double> TextWidths(const QFont& font) const {
    report::TextMeasure& measure = report::TextMeasure::Instance();
    const QFontMetricsF metrics(font, measure.Device());
    const double pixelsPerMm = measure.PixelsPerMm();
    std::vector<double> widths(table_.Columns.size(), 0.0);
    auto take = [&](size_t i, const QString& text) {
      if (!text.isEmpty()) widths[i] = std::max(widths[i], metrics.horizontalAdvance(text));
    };
    for (size_t i = 0; i < table_.Columns.size(); ++i) take(i, table_.Columns[i]->Caption);
    for (const PrintedRow& row : rows_)
      if (row.Kind != RowType::rkGroup)
        for (size_t i = 0; i < row.Texts.size() && i < widths.size(); ++i) take(i, row.Texts[i]);
    for (size_t i = 0; i < footer_.size() && i < widths.size(); ++i) take(i, footer_[i]);
    // A hair more than measured, so that rounding on the way to the device elides nothing.
    for (double& width : widths) width = width / pixelsPerMm * 1.01 + 2 * kPaddingMm + 0.2;
    return widths;
  }

  // Columns as wide as their texts, the room left shared by the screen's widths; when the texts
  // do not fit, the widest columns give up room and wrap.
  void PlaceColumns(std::vector<double> widths, double available, double tableLeft) {
    const size_t count = widths.size();
    double total = 0;
    for (double width : widths) total += width;
    if (count > 0 && total <= available) {
      int pixels = 0;
      for (const Column* column : table_.Columns) pixels += std::max(0, column->Width);
      for (size_t i = 0; i < count; ++i)
        widths[i] += (available - total) *
                     (pixels > 0 ? std::max(0, table_.Columns[i]->Width) / double(pixels)
                                 : 1.0 / double(count));
    } else if (count > 0) {
      wrap_ = true;
      // The narrow columns keep their width; the others share what is left alike.
      std::vector<size_t> order(count);
      for (size_t i = 0; i < count; ++i) order[i] = i;
      std::sort(order.begin(), order.end(),
                [&](size_t a, size_t b) { return widths[a] < widths[b]; });
      double left = available;
      for (size_t k = 0; k < count; ++k) {
        const double share = left / double(count - k);
        const size_t i = order[k];
        if (widths[i] > share) widths[i] = share;
        left -= widths[i];
      }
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

  void NewPage() {
    report::Page page;
    page.SizeMm = pageSize_;
    page.PageNo = static_cast<int>(document_.Pages.size()) + 1;
    document_.Pages.push_back(std::move(page));
    y_ = kMarginMm + report::TextMeasure::Instance().LineHeightMm(headerFont_) + kHeaderGapMm;
    PrintBandHeaders();
    PrintColumnHeaders();
  }

  // A row that does not fit goes to a new page, below the repeated headers.
  void MakeRoom(double height) {
    if (y_ + height > pageSize_.height() - kMarginMm) NewPage();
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
      Cell(QRectF(left, y_, right - left, rowHeight_), band->Caption, Qt::AlignHCenter, font_,
           HeaderFill());
      any = true;
    }
    if (any) y_ += rowHeight_;
  }

  void PrintColumnHeaders() {
    std::vector<QString> captions;
    for (const Column* column : table_.Columns) captions.push_back(column->Caption);
    const double height = RowHeight(captions);
    for (size_t i = 0; i < table_.Columns.size(); ++i)
      Cell(ColumnRect(i, height), captions[i], Qt::AlignLeft, font_, HeaderFill());
    y_ += height;
  }

  void PrintGroupRow(const PrintedRow& row) {
    MakeRoom(rowHeight_);
    const double left = kMarginMm + row.Level * indent_;
    Cell(QRectF(left, y_, pageSize_.width() - kMarginMm - left, rowHeight_), row.Texts.front(),
         Qt::AlignLeft, bold_, QColor());
    y_ += rowHeight_;
  }

  void PrintDataRow(const PrintedRow& row) {
    const double height = RowHeight(row.Texts);
    MakeRoom(height);
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
      const Column& column = *table_.Columns[i];
      const QVariant& value = row.Source->Values[i];
      if (column.CheckBoxKind != CheckBoxKind::ckNone) {
        Cell(ColumnRect(i, height), row.Texts[i], columns_[i].Alignment, font_, QColor());
        continue;
      }
      // A duration prints as its "hh:mm" text; its minutes are no figure for a spreadsheet.
      const bool number = IsPrintedNumber(value) && !column.IsDuration();
      DrawCommand& text = Cell(ColumnRect(i, height), row.Texts[i],
                               number ? Qt::AlignRight : Qt::AlignLeft, font_, QColor());
      if (number) {
        text.Value = value;  // spreadsheet devices keep the number
        text.DisplayFormat = column.DisplayFormat;
      }
    }
    y_ += height;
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
    const double height = RowHeight(texts);
    MakeRoom(height);
    for (size_t i = 0; i < table_.Columns.size(); ++i)
      Cell(ColumnRect(i, height), i < texts.size() ? texts[i] : QString(), columns_[i].Alignment,
           font_, FooterFill());
    y_ += height;
  }

  QRectF ColumnRect(size_t column, double height) const {
    return QRectF(columns_[column].Left, y_, columns_[column].Width, height);
  }

  // The lines of a cell's text in its column: one, unless the table had to wrap.
  std::vector<QString> CellLines(const QString& text, double width) const {
    if (!wrap_ || text.isEmpty()) return {text};
    std::vector<QString> lines;
    for (report::TextLine& line : report::TextMeasure::Instance().BreakLines(
             text, font_, std::max(0.1, width - 2 * kPaddingMm), true))
      lines.push_back(std::move(line.Text));
    return lines;
  }

  double RowHeight(const std::vector<QString>& texts) const {
    size_t lines = 1;
    if (wrap_)
      for (size_t i = 0; i < texts.size() && i < columns_.size(); ++i)
        lines = std::max(lines, CellLines(texts[i], columns_[i].Width).size());
    return static_cast<double>(lines) * lineHeight_ + 2 * kPaddingMm;
  }

  // The cell's grid line (and background), then its text: whole, wrapped where the table wraps,
  // cut only where a line is wider than the page; returns the text.
  DrawCommand& Cell(const QRectF& rect, const QString& text, Qt::Alignment alignment,
                    const QFont& font, const QColor& fill) {
    auto& commands = document_.Pages.back().Commands;
    DrawCommand frame;
    frame.Type = DrawCommand::Kind::Rectangle;
    frame.Rect = rect;
    frame.Color = GridLineColor();
    frame.PenWidth = kGridLineMm;
    frame.Fill = fill;
    commands.push_back(std::move(frame));
    const std::vector<QString> lines = CellLines(text, rect.width());
    if (lines.size() <= 1) {
      commands.push_back(TextCommand(rect, text, alignment, font));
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
  QSizeF pageSize_;
  QFont font_, bold_, headerFont_;
  double lineHeight_ = 0;
  double rowHeight_ = 0;
  double indent_ = 0;
  double y_ = 0;
  bool wrap_ = false;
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

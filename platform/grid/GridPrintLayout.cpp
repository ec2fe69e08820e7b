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
constexpr double kScreenDpi = 96;      // column widths are screen pixels
constexpr double kFontPoints = 8;      // before scaling
constexpr double kMinFontScale = 0.5;  // very wide views stay readable; their columns get narrow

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

class PrintLayouter {
 public:
  PrintLayouter(const View& view, const ExportTable& table, const QString& caption,
                const PrintOptions& options)
      : view_(view), table_(table), options_(options) {
    document_.Name = caption;
    const bool landscape = printWidth(view) > kPrintPortraitWidth;
    pageSize_ = landscape ? QSizeF(kA4HeightMm, kA4WidthMm) : QSizeF(kA4WidthMm, kA4HeightMm);
    const double contentWidth = pageSize_.width() - 2 * kMarginMm;
    const double naturalWidth = std::max(1, printWidth(view)) * 25.4 / kScreenDpi;
    const double scale = std::clamp(contentWidth / naturalWidth, kMinFontScale, 1.0);
    font_.setFamily(view.font().family());
    font_.setPointSizeF(kFontPoints * scale);
    bold_ = font_;
    bold_.setBold(true);
    headerFont_.setFamily(view.font().family());
    headerFont_.setPointSizeF(kFontPoints);
    rowHeight_ = report::TextMeasure::Instance().LineHeightMm(font_) + 2 * kPaddingMm;
    indent_ = kIndentMm * scale;
    PlaceColumns(contentWidth);
  }

  report::Document Build(const QString& caption, const QString& filterText) {
    NewPage();
    for (const ExportRow& row : table_.Rows) {
      switch (row.Kind) {
        case RowType::rkGroup:
          PrintGroupRow(row);
          break;
        case RowType::rkData:
          PrintDataRow(row);
          break;
        case RowType::rkGroupFooter:
          PrintFooterRow(SummaryTexts(row.Values));
          break;
      }
    }
    if (!table_.Footer.empty()) PrintFooterRow(SummaryTexts(table_.Footer));
    if (!filterText.isEmpty()) {
      MakeRoom();
      Cell(QRectF(kMarginMm, y_, pageSize_.width() - 2 * kMarginMm, rowHeight_), filterText,
           Qt::AlignLeft, font_, FooterFill());
      y_ += rowHeight_;
    }
    PrintPageHeaders(caption);
    return std::move(document_);
  }

 private:
  void PlaceColumns(double contentWidth) {
    int depth = 0;
    for (const ExportRow& row : table_.Rows) depth = std::max(depth, row.Level);
    const double tableLeft = kMarginMm + depth * indent_;
    const double available = kMarginMm + contentWidth - tableLeft;
    int totalPixels = 0;
    for (const Column* column : table_.Columns) totalPixels += std::max(0, column->Width);
    double x = tableLeft;
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
      const Column& column = *table_.Columns[i];
      ColumnPlace place;
      place.Left = x;
      place.Width = totalPixels > 0 ? available * std::max(0, column.Width) / totalPixels
                                    : available / static_cast<double>(table_.Columns.size());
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
  void MakeRoom() {
    if (y_ + rowHeight_ > pageSize_.height() - kMarginMm) NewPage();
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
    for (size_t i = 0; i < table_.Columns.size(); ++i)
      Cell(ColumnRect(i), table_.Columns[i]->Caption, Qt::AlignLeft, font_, HeaderFill());
    y_ += rowHeight_;
  }

  void PrintGroupRow(const ExportRow& row) {
    MakeRoom();
    const double left = kMarginMm + row.Level * indent_;
    const QString text = row.Values.empty() ? QString() : row.Values[0].toString();
    Cell(QRectF(left, y_, pageSize_.width() - kMarginMm - left, rowHeight_), text, Qt::AlignLeft,
         bold_, QColor());
    y_ += rowHeight_;
  }

  void PrintDataRow(const ExportRow& row) {
    MakeRoom();
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
      const Column& column = *table_.Columns[i];
      const QVariant& value = row.Values[i];
      if (column.CheckBoxKind != CheckBoxKind::ckNone) {
        Cell(ColumnRect(i), cellChecked(value) ? QStringLiteral("X") : QString(),
             columns_[i].Alignment, font_, QColor());
        continue;
      }
      // A duration prints as its "hh:mm" text; its minutes are no figure for a spreadsheet.
      const bool number = IsPrintedNumber(value) && !column.IsDuration();
      DrawCommand& text = Cell(ColumnRect(i), SingleLine(formatValue(value, column.DisplayFormat)),
                               number ? Qt::AlignRight : Qt::AlignLeft, font_, QColor());
      if (number) {
        text.Value = value;  // spreadsheet devices keep the number
        text.DisplayFormat = column.DisplayFormat;
      }
    }
    y_ += rowHeight_;
  }

  // The footer's figures as the view's footer shows them.
  std::vector<QVariant> SummaryTexts(const std::vector<QVariant>& values) const {
    std::vector<QVariant> texts;
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
      const QVariant& value = i < values.size() ? values[i] : QVariant();
      const Column& column = *table_.Columns[i];
      texts.push_back(value.isNull() || column.SummaryKind == SummaryKind::skNone
                          ? QString()
                          : formatSummary(column.SummaryKind, value, column.DisplayFormat));
    }
    return texts;
  }

  void PrintFooterRow(const std::vector<QVariant>& texts) {
    MakeRoom();
    for (size_t i = 0; i < table_.Columns.size(); ++i)
      Cell(ColumnRect(i), i < texts.size() ? texts[i].toString() : QString(), columns_[i].Alignment,
           font_, FooterFill());
    y_ += rowHeight_;
  }

  QRectF ColumnRect(size_t column) const {
    return QRectF(columns_[column].Left, y_, columns_[column].Width, rowHeight_);
  }

  // The cell's grid line (and background), then its text cut to the width; returns the text.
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
    commands.push_back(TextCommand(rect, text, alignment, font));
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
  report::Document document_;
  QSizeF pageSize_;
  QFont font_, bold_, headerFont_;
  double rowHeight_ = 0;
  double indent_ = 0;
  double y_ = 0;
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

report::Document buildPrintDocument(View& view, const QString& caption,
                                    const PrintOptions& options) {
  const ExportTable table = collectRows(view);
  const MemoryModel* memory = view.State().GridMode ? nullptr : view.MemoryModel();
  const QString filterText = memory && memory->HasFilter() ? memory->FilterText() : QString();
  return PrintLayouter(view, table, caption, options).Build(caption, filterText);
}

}  // namespace grid

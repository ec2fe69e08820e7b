#include "platform/grid/GridPrintLayout.h"

#include "base/uClock.h"
#include "base/uDisplayValue.h"
#include "base/uFormatSettings.h"
#include "base/uProgress.h"
#include "platform/grid/GridCells_p.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridView.h"
#include "platform/report/ReportTextMeasure.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace grid {

namespace {

using report::DrawCommand;
using RowType = ExportRow::Type;

constexpr double kA4WidthMm = 210;
constexpr double kA4HeightMm = 297;
constexpr double kMarginMm = 10;
// The table scales as a whole (font, padding, indentation); these are its sizes before scaling.
constexpr double kPaddingMm = 0.6;    // between a cell's grid line and its text
constexpr double kIndentMm = 5;       // per group level
constexpr double kHeaderGapMm = 2;    // between the page header and the table
constexpr double kHeaderSpaceMm = 3;  // between the parts of the page header
constexpr double kGridLineMm = 0.1;
constexpr double kFontPoints = 8;
// The table never gets smaller than 6 points, which paper still shows readably: wider tables
// wrap their texts, and columns that do not fit even so go on to further pages.
constexpr double kLeastScale = 6 / kFontPoints;
// A long text keeps lines of at least this many characters; only a word longer than such a line
// breaks inside, and only where it must.
constexpr int kReadableChars = 30;
// The rows whose texts decide how wrapping columns share the page (every row of a shorter list).
constexpr size_t kSampledRows = 1000;
// The room beyond the columns' least goes to them in this many pieces at most.
constexpr int kPieces = 64;

QColor GridLineColor() { return QColor(128, 128, 128); }
QColor HeaderFill() { return QColor(224, 224, 224); }
QColor FooterFill() { return QColor(240, 240, 240); }

bool IsPrintedNumber(const QVariant& value) {
  return qdl::valueKind(value) == qdl::ValueKind::Number;
}

// The longest code kept on one line: an IBAN of 34 characters in groups of four.
constexpr qsizetype kLongestCode = 42;

// Figures, dates and times, and codes (telephone numbers, IBANs, postal codes: digits without
// lower-case letters) stand on one line whatever their column's width; other text, and a note
// in capitals, wraps at its spaces.
bool KeepsWhole(const QVariant& value, const QString& text) {
  if (qdl::valueKind(value) != qdl::ValueKind::Text) return true;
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
  bool Names = true;  // may name its row above a part continued on a further page
};

// Per column the width (mm) it takes with every text on one line, with its caption wrapped at
// its spaces, with a long text wrapped to lines a reader can follow, with every text wrapped at
// its spaces, and with every text wrapped (figures, dates and codes always whole; a word longer
// than a readable line broken).
struct ColumnNeeds {
  std::vector<double> Whole, CaptionWrapped, Readable, Words, Least;
};

// The page size and the table's scale of a printout whose columns go on several pages.
struct PrintFrame {
  QSizeF PageSize;
  double Scale = 1;
};

// Where a row stands: the first and the last page (0-based, of its part) that hold any of it.
struct RowPages {
  int First = -1;
  int Last = -1;
};

// The columns take the width their texts need, not the screen's: a name the screen showed cut
// prints whole. Too wide for the page, captions wrap at their spaces, then the font shrinks (to
// 6 points at the least), then texts wrap, a long one keeping lines a reader can follow. Figures,
// dates and codes are never broken; a word only where it is longer than such a line. Columns
// that still do not fit go on to further pages (ColumnParts).
class PrintLayouter {
 public:
  // With a frame: one part of a wider printout, on the pages and at the scale of the whole.
  PrintLayouter(const View& view, const ExportTable& table, const QString& caption,
                const PrintOptions& options, std::optional<PrintFrame> frame = std::nullopt)
      : view_(view),
        table_(table),
        options_(options),
        caption_(caption),
        partNote_(frame.has_value()) {
    document_.Name = caption;
    CollectTexts();
    for (const ExportRow& row : table_.Rows) depth_ = std::max(depth_, row.Level);
    font_.setFamily(view.font().family());
    font_.setPointSizeF(kFontPoints);
    // Unshaped text has no ligatures: the PDF's text layer keeps "fl" as two letters, so that
    // copied text and a search read as printed.
    font_.setStyleStrategy(QFont::PreferNoShaping);
    Measure();
    SetScale(1);
    if (frame) {
      pageSize_ = frame->PageSize;
      SetScale(frame->Scale);
    } else {
      const double portraitWidth = kA4WidthMm - 2 * kMarginMm;
      const bool landscape = printWidth(view) > kPrintPortraitWidth ||
                             Sum(needs_.Whole) + depth_ * kIndentMm > portraitWidth;
      pageSize_ = landscape ? QSizeF(kA4HeightMm, kA4WidthMm) : QSizeF(kA4WidthMm, kA4HeightMm);
      if (Sum(needs_.CaptionWrapped) > Room()) ShrinkToFit(&ColumnNeeds::CaptionWrapped);
    }
    bold_ = font_;
    bold_.setBold(true);
    italic_ = font_;
    italic_.setItalic(true);
    headerFont_.setFamily(view.font().family());
    headerFont_.setPointSizeF(kFontPoints);
    headerFont_.setStyleStrategy(QFont::PreferNoShaping);
    FitPageHeader();
    lineHeight_ = report::TextMeasure::Instance().LineHeightMm(font_);
    PlaceColumns(Room(), kMarginMm + depth_ * Indent());
  }

  report::Document Build(const QString& filterText, const std::stop_token& stop,
                         const PrintProgress& progress) {
    rowPages_.assign(rows_.size() + 1, RowPages());
    NewPage();
    const int count = static_cast<int>(rows_.size());
    int done = 0;
    for (const PrintedRow& row : rows_) {
      if (progress) progress(done, count);
      if (qdl::stopRequested(stop)) return {};
      currentRow_ = done++;
      switch (row.Kind) {
        case RowType::rkGroup:
          PrintGroupRow(row);
          break;
        case RowType::rkData:
          PrintDataRow(row);
          break;
        case RowType::rkGroupFooter:
          PrintFooterRow(row.Texts, row.Source->Values);
          break;
      }
    }
    // The total and the filter line after every row.
    currentRow_ = count;
    if (!table_.Footer.empty()) PrintFooterRow(footer_, table_.Footer);
    if (!filterText.isEmpty()) PrintFilterLine(filterText);
    currentRow_ = -1;
    return std::move(document_);
  }

  // Where each row of the last Build stands, and last where the total and filter line stand.
  const std::vector<RowPages>& PagesOfRows() const { return rowPages_; }

  // The line under the page header of each page where a part of a printout's columns says
  // where its rows stand on another part ("Fortsetzung von Seite 1"): every page of such a
  // printout keeps room for it, so that one-line rows stand on the same pages in every part.
  void PrintPartNotes(report::Document& document, const std::vector<QString>& notes) const {
    for (size_t i = 0; i < notes.size() && i < document.Pages.size(); ++i) {
      if (notes[i].isEmpty()) continue;
      const QRectF rect(kMarginMm, PartNoteTop(), HeaderWidth(), PartNoteHeight());
      document.Pages[i].Commands.push_back(
          TextCommand(rect, notes[i], Qt::AlignLeft, italic_, Padding()));
    }
  }

  // Whether every column fits the page, each as narrow as it can be.
  bool ColumnsFit() const { return Sum(needs_.Least) <= Room() + 1e-9; }

  // The columns by pages where they do not fit on one: each part with the leading columns
  // (LeadingColumns) and as many of the next as fit beside them with their long texts in
  // readable lines (one at the least).
  std::vector<std::vector<size_t>> ColumnParts() const {
    const std::vector<double>& need = needs_.Readable;
    std::vector<std::vector<size_t>> parts;
    if (need.empty()) return parts;
    const size_t lead = LeadingColumns();
    std::vector<size_t> leading;
    double leadingWidth = 0;
    for (size_t i = 0; i < lead; ++i) {
      leading.push_back(i);
      leadingWidth += need[i];
    }
    const double room = Room() - leadingWidth;
    double used = room;
    for (size_t i = lead; i < need.size(); ++i) {
      if (parts.empty() || used + need[i] > room + 1e-9) {
        parts.push_back(leading);
        used = 0;
      }
      parts.back().push_back(i);
      used += need[i];
    }
    if (parts.empty()) parts.push_back(leading);
    return parts;
  }

  // How many of the first columns every part of the columns repeats: those up to the one with
  // which they tell every data row apart (the member number after a family's number, a name),
  // so that a reader finds a row on every part by what it shows; where the rows have no such
  // columns, or they would leave no room for a further column of its own beside them, the first.
  size_t LeadingColumns() const {
    const std::vector<double>& need = needs_.Readable;
    const size_t count = need.size();
    std::vector<size_t> group;  // per data row: its class by the texts of the columns so far
    for (size_t r = 0; r < rows_.size(); ++r)
      if (rows_[r].Kind == RowType::rkData) group.push_back(0);
    double width = 0;
    for (size_t lead = 1; lead < count; ++lead) {
      width += need[lead - 1];
      const double widest =
          *std::max_element(need.begin() + static_cast<std::ptrdiff_t>(lead), need.end());
      if (width + widest > Room() + 1e-9) break;
      std::map<std::pair<size_t, QString>, size_t> classes;
      size_t row = 0;
      for (const PrintedRow& printed : rows_) {
        if (printed.Kind != RowType::rkData) continue;
        const auto key = std::make_pair(group[row], printed.Texts[lead - 1]);
        group[row++] = classes.try_emplace(key, classes.size()).first->second;
      }
      if (classes.size() == group.size()) return lead;
    }
    return std::min<size_t>(1, count);
  }

  PrintFrame Frame() const { return {pageSize_, scale_}; }

  // The page headers on every page, numbered through.
  void PrintPageHeaders(report::Document& document) const {
    const int count = static_cast<int>(document.Pages.size());
    const double height = report::TextMeasure::Instance().LineHeightMm(headerFont_);
    const QRectF area(kMarginMm, kMarginMm, HeaderWidth(), height);
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    int pageNo = 0;
    for (report::Page& page : document.Pages) {
      page.PageNo = ++pageNo;
      page.PageCount = count;
      const std::array<QString, 3> parts = PageHeaderTexts(page.PageNo, count);
      if (!headerStacked_) {
        for (size_t i = 0; i < parts.size(); ++i)
          if (!parts[i].isEmpty())
            page.Commands.push_back(TextCommand(area, parts[i], alignments[i], headerFont_, 0));
        continue;
      }
      double top = kMarginMm;
      const std::array<std::vector<QString>, 3> lines = StackedHeaderLines(parts);
      for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const QRectF rect(kMarginMm, top, HeaderWidth(),
                          static_cast<double>(lines[i].size()) * height);
        DrawCommand command = TextCommand(rect, QString(), alignments[i], headerFont_, 0);
        command.Alignment = static_cast<int>(alignments[i] | Qt::AlignTop);
        command.Lines.clear();
        for (const QString& line : lines[i]) {
          command.Lines.push_back({QRectF(kMarginMm, top, HeaderWidth(), height), line});
          top += height;
        }
        page.Commands.push_back(std::move(command));
      }
    }
  }

 private:
  // Collecting and measuring the texts of many rows takes a while before the first row is laid
  // out: the progress window repaints and takes "Abbrechen" meanwhile (its stop is asked at the
  // first row laid out).
  static void KeepWindowLive() { (void)qdl::stopRequested(qdl::progressStopToken()); }

  void CollectTexts() {
    rows_.reserve(table_.Rows.size());
    for (const ExportRow& row : table_.Rows) {
      KeepWindowLive();
      PrintedRow printed{row.Kind, row.Level, {}, {}, &row};
      switch (row.Kind) {
        case RowType::rkGroup:
          printed.Texts.push_back(row.Values.empty() ? QString()
                                                     : SingleLine(row.Values[0].toString()));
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
  // measured, so that rounding on the way to the device puts no text beyond its cell. `metrics`
  // are those of Metrics(): widths are measured at the font's full size and scaled, as glyphs
  // scale exactly on paper while the widths of a small font are rounded glyph by glyph.
  // `scale` is the font's to the table's full size (the page header's differs from the table's).
  double TextWidth(const QFontMetricsF& metrics, const QString& text) const {
    return TextWidth(metrics, text, scale_);
  }
  static double TextWidth(const QFontMetricsF& metrics, const QString& text, double scale) {
    return text.isEmpty() ? 0 : Millimetres(metrics.horizontalAdvance(text), scale);
  }

  // The width of a text that is `pixels` wide at full size, as TextWidth gives it.
  static double Millimetres(double pixels, double scale) {
    return pixels / report::TextMeasure::Instance().PixelsPerMm() * scale * 1.01 + 0.2 * scale;
  }

  // The metrics of a font of the table (font_ or a variant of it) at full size.
  static QFontMetricsF Metrics(const QFont& font) {
    QFont full(font);
    full.setPointSizeF(kFontPoints);
    return QFontMetricsF(full, report::TextMeasure::Instance().Device());
  }

  double WidestWord(const QFontMetricsF& metrics, const QString& text) const {
    if (!text.contains(u' ')) return TextWidth(metrics, text);
    double widest = 0;
    for (const QString& word : Words(text)) widest = std::max(widest, TextWidth(metrics, word));
    return widest;
  }

  // The columns' needs at full size.
  void Measure() {
    const QFontMetricsF metrics = Metrics(font_);
    const size_t count = table_.Columns.size();
    std::vector<double> caption(count), captionWord(count), content(count), least(count),
        words(count);
    for (size_t i = 0; i < count; ++i) {
      caption[i] = TextWidth(metrics, table_.Columns[i]->Caption);
      captionWord[i] = least[i] = words[i] = WidestWord(metrics, table_.Columns[i]->Caption);
    }
    const double readable = TextWidth(metrics, QString(kReadableChars, u'n'));
    auto take = [&](const std::vector<QString>& texts, const std::vector<bool>& whole) {
      for (size_t i = 0; i < texts.size() && i < count; ++i) {
        if (texts[i].isEmpty()) continue;
        const double width = TextWidth(metrics, texts[i]);
        content[i] = std::max(content[i], width);
        const double word = whole[i] || width <= words[i] ? width : WidestWord(metrics, texts[i]);
        words[i] = std::max(words[i], word);
        // a word longer than a readable line breaks rather than widen its column further
        least[i] = std::max(least[i], whole[i] ? word : std::min(readable, word));
      }
    };
    for (const PrintedRow& row : rows_) {
      KeepWindowLive();
      if (row.Kind != RowType::rkGroup) take(row.Texts, row.Whole);
    }
    take(footer_, std::vector<bool>(footer_.size(), true));
    full_ = {};
    for (size_t i = 0; i < count; ++i) {
      full_.Whole.push_back(std::max(caption[i], content[i]) + 2 * Padding());
      full_.CaptionWrapped.push_back(std::max(captionWord[i], content[i]) + 2 * Padding());
      full_.Words.push_back(words[i] + 2 * Padding());
      full_.Least.push_back(least[i] + 2 * Padding());
      // only a text longer than a readable line: a shorter one may wrap at its spaces
      full_.Readable.push_back(content[i] > readable ? std::max(least[i], readable) + 2 * Padding()
                                                     : full_.Least.back());
    }
  }

  double Padding() const { return kPaddingMm * scale_; }
  double Indent() const { return kIndentMm * scale_; }
  double Room() const { return pageSize_.width() - 2 * kMarginMm - depth_ * Indent(); }

  // A smaller table until the widths `need` fit the page, never below kLeastScale. Widths,
  // padding and indentation scale exactly with the table (texts are measured at full size), so
  // the scale that fits is worked out, not tried.
  void ShrinkToFit(std::vector<double> ColumnNeeds::*need) {
    const double total = Sum(full_.*need) + depth_ * kIndentMm;
    const double fits = (pageSize_.width() - 2 * kMarginMm) / total * (1 - 1e-9);
    if (fits < scale_) SetScale(std::max(kLeastScale, fits));
  }

  void SetScale(double scale) {
    scale_ = scale;
    font_.setPointSizeF(kFontPoints * scale_);
    for (auto need : {&ColumnNeeds::Whole, &ColumnNeeds::CaptionWrapped, &ColumnNeeds::Readable,
                      &ColumnNeeds::Words, &ColumnNeeds::Least}) {
      needs_.*need = full_.*need;
      for (double& width : needs_.*need) width *= scale_;
    }
  }

  // Texts wrap: each column gets its least (its widest word or whole value, its caption's longest
  // word; a long text its readable lines where the page has room for them), and the room beyond
  // goes step by step where it saves the most lines over the rows for its width (estimated from
  // the texts' widths). So a long text gets room by how much it holds, short texts that a little
  // room keeps on one line keep it, and an empty column keeps no more than its caption's longest
  // word, however wide the screen showed it.
  std::vector<double> ShareByNeed(double available) const {
    // Words break only where they must: whole words and readable lines where both fit, else
    // whole words, else readable lines.
    std::vector<double> both(needs_.Words.size());
    for (size_t i = 0; i < both.size(); ++i)
      both[i] = std::max(needs_.Words[i], needs_.Readable[i]);
    std::vector<double> widths = needs_.Least;
    for (const std::vector<double>* start :
         std::initializer_list<const std::vector<double>*>{&both, &needs_.Words, &needs_.Readable})
      if (Sum(*start) <= available) {
        widths = *start;
        break;
      }
    const double extra = available - Sum(widths);
    if (extra <= 0) return widths;
    std::vector<size_t> open;  // the columns that wrap a text
    for (size_t i = 0; i < widths.size(); ++i)
      if (needs_.CaptionWrapped[i] > needs_.Least[i] + 1e-9) open.push_back(i);
    // per row that wraps, the widths of its texts in those columns
    const QFontMetricsF metrics = Metrics(font_);
    std::vector<std::vector<double>> texts;
    const size_t every = std::max<size_t>(1, rows_.size() / kSampledRows);
    for (size_t r = 0; r < rows_.size(); r += every) {
      KeepWindowLive();
      const PrintedRow& row = rows_[r];
      if (row.Kind != RowType::rkData) continue;
      std::vector<double> rowWidths;
      bool wraps = false;
      for (size_t i : open) {
        const double width = row.Whole[i] ? 0 : TextWidth(metrics, row.Texts[i]);
        wraps = wraps || width + 2 * Padding() > needs_.Least[i];
        rowWidths.push_back(width);
      }
      if (wraps) texts.push_back(std::move(rowWidths));
    }
    // The rows' lines at the widths given: the lines as wrapped, plus the lines unrounded, so that
    // a piece that saves no whole line yet still counts where it brings one closer (a row's short
    // texts each need their piece before the row saves its line).
    const auto lines = [&](const std::vector<double>& at) {
      double sum = 0;
      for (const std::vector<double>& row : texts) {
        double most = 1;
        for (size_t k = 0; k < open.size(); ++k)
          most = std::max(most, row[k] / (at[open[k]] - 2 * Padding()));
        sum += std::ceil(most - 1e-9) + most;
      }
      return sum;
    };
    // Each step takes the move that saves the most lines for its room: a piece more for one
    // column, or all columns up to one of their whole widths (short texts that wrap in the same
    // rows each need their room before those rows save a line).
    const double piece = extra / kPieces;
    double left = extra;
    for (int step = 0; step < 2 * kPieces && left > 1e-9 && !texts.empty(); ++step) {
      const double now = lines(widths);
      std::vector<double> best;
      double bestRate = 0, bestCost = 0;
      const auto consider = [&](const std::vector<double>& at, double cost) {
        if (cost <= 1e-9 || cost > left + 1e-9) return;
        const double rate = (now - lines(at)) / cost;
        if (rate > bestRate) {
          best = at;
          bestRate = rate;
          bestCost = cost;
        }
      };
      for (size_t i : open) {
        std::vector<double> at = widths;
        at[i] = std::min({widths[i] + piece, widths[i] + left, needs_.CaptionWrapped[i]});
        consider(at, at[i] - widths[i]);
        std::vector<double> level = widths;
        double cost = 0;
        for (size_t j : open) {
          level[j] =
              std::max(widths[j], std::min(needs_.CaptionWrapped[j], needs_.CaptionWrapped[i]));
          cost += level[j] - widths[j];
        }
        consider(level, cost);
      }
      if (best.empty()) break;
      widths = std::move(best);
      left -= bestCost;
    }
    // What is left (the pieces a column could not take whole) by the common level.
    return Share(widths, needs_.CaptionWrapped, available);
  }

  // Columns as wide as their texts, the room left shared by the screen's widths. When the texts
  // do not fit, empty columns and those whose caption is wider than their cells wrap the
  // caption first, then texts wrap at their spaces, each column as wide as it needs.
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
    } else {
      widths = ShareByNeed(available);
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

  // Below the page header: the part's note (PrintPartNotes), else the table.
  double PartNoteTop() const {
    return kMarginMm + headerLines_ * report::TextMeasure::Instance().LineHeightMm(headerFont_) +
           kHeaderGapMm;
  }
  double PartNoteHeight() const {
    return report::TextMeasure::Instance().LineHeightMm(italic_) + 2 * Padding();
  }

  void NewPage() {
    report::Page page;
    page.SizeMm = pageSize_;
    page.PageNo = static_cast<int>(document_.Pages.size()) + 1;
    document_.Pages.push_back(std::move(page));
    y_ = PartNoteTop();
    if (partNote_) y_ += PartNoteHeight();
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
    // a caption wider than its band's columns wraps at its spaces
    std::vector<std::pair<QRectF, std::vector<QString>>> cells;
    size_t count = 1;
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
      cells.emplace_back(QRectF(left, y_, right - left, 0),
                         CellLines(band->Caption, false, right - left, font_));
      count = std::max(count, cells.back().second.size());
    }
    if (cells.empty()) return;
    const double height = static_cast<double>(count) * lineHeight_ + 2 * Padding();
    for (auto& [rect, lines] : cells) {
      rect.setHeight(height);
      Cell(rect, lines, Qt::AlignHCenter, font_, HeaderFill());
    }
    y_ += height;
  }

  void PrintColumnHeaders() {
    std::vector<PrintedCell> cells;
    for (const Column* column : table_.Columns) cells.emplace_back(column->Caption);
    // Headers repeat on every page: they never split.
    const std::vector<std::vector<QString>> lines = CellsLines(cells, columns_, font_);
    size_t count = 1;
    for (const auto& cell : lines) count = std::max(count, cell.size());
    const double height = static_cast<double>(count) * lineHeight_ + 2 * Padding();
    for (size_t i = 0; i < cells.size(); ++i)
      Cell(ColumnRect(columns_[i], height), lines[i], Qt::AlignLeft, font_, HeaderFill());
    y_ += height;
  }

  // A group's caption across the page, wrapped at its spaces where it is longer, and going on on
  // the next pages where it is longer than a page (a note as the group's value).
  void PrintGroupRow(const PrintedRow& row) {
    const double left = kMarginMm + row.Level * Indent();
    PrintLine(row.Texts.front(), left, bold_, QColor());
  }

  // One cell from `left` to the right margin, as a row of the table.
  void PrintLine(const QString& text, double left, const QFont& font, const QColor& fill) {
    ColumnPlace place;
    place.Left = left;
    place.Width = pageSize_.width() - kMarginMm - left;
    PrintCells({PrintedCell(text)}, {place}, font, fill);
  }

  void PrintDataRow(const PrintedRow& row) {
    std::vector<PrintedCell> cells;
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
      const Column& column = *table_.Columns[i];
      const QVariant& value = row.Source->Values[i];
      PrintedCell cell{row.Texts[i], row.Whole[i], columns_[i].Alignment};
      cell.Names = column.CheckBoxKind == CheckBoxKind::ckNone;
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

  void PrintFooterRow(const std::vector<QString>& texts, const std::vector<QVariant>& values) {
    std::vector<PrintedCell> cells;
    for (size_t i = 0; i < table_.Columns.size(); ++i) {
      cells.emplace_back(i < texts.size() ? texts[i] : QString(), true, columns_[i].Alignment);
      // Spreadsheet devices keep the figure, its caption in the format.
      const QVariant value = i < values.size() ? values[i] : QVariant();
      cells.back().DisplayFormat = summaryFormat(*table_.Columns[i], value);
      if (!cells.back().DisplayFormat.isEmpty()) cells.back().Value = value;
    }
    PrintCells(cells, FooterFill());
  }

  void PrintFilterLine(const QString& text) {
    PrintLine(SingleLine(text), kMarginMm, font_, FooterFill());
  }

  std::vector<std::vector<QString>> CellsLines(const std::vector<PrintedCell>& cells,
                                               const std::vector<ColumnPlace>& places,
                                               const QFont& font) const {
    std::vector<std::vector<QString>> lines;
    for (size_t i = 0; i < cells.size(); ++i)
      lines.push_back(CellLines(cells[i].Text, cells[i].Whole, places[i].Width, font));
    return lines;
  }

  void PrintCells(const std::vector<PrintedCell>& cells, const QColor& fill) {
    PrintCells(cells, columns_, font_, fill);
  }

  // A row of cells at `places`. One that fits on a page moves whole to the next page when it
  // does not fit on this one; a taller one starts here and goes on below the headers of the next
  // pages.
  void PrintCells(const std::vector<PrintedCell>& cells, const std::vector<ColumnPlace>& places,
                  const QFont& font, const QColor& fill) {
    const std::vector<std::vector<QString>> lines = CellsLines(cells, places, font);
    size_t count = 1;
    for (const auto& cell : lines) count = std::max(count, cell.size());
    const auto height = [this](size_t lineCount) {
      return static_cast<double>(lineCount) * lineHeight_ + 2 * Padding();
    };
    if (height(count) <= Bottom() - bodyTop_ || y_ + height(1) > Bottom()) MakeRoom(height(count));
    for (size_t first = 0; first < count;) {
      const size_t fits = static_cast<size_t>(
          std::max(1.0, std::floor((Bottom() - y_ - 2 * Padding()) / lineHeight_ + 1e-9)));
      const size_t taken = std::min(fits, count - first);
      const double rowHeight = height(taken);
      for (size_t i = 0; i < cells.size(); ++i) {
        const std::vector<QString>& cell = lines[i];
        const auto from = cell.begin() + static_cast<std::ptrdiff_t>(std::min(first, cell.size()));
        const auto to =
            cell.begin() + static_cast<std::ptrdiff_t>(std::min(first + taken, cell.size()));
        DrawCommand& text = Cell(ColumnRect(places[i], rowHeight), std::vector<QString>(from, to),
                                 cells[i].Alignment, font, fill);
        if (first == 0 && cells[i].Value.isValid()) {
          text.Value = cells[i].Value;
          text.DisplayFormat = cells[i].DisplayFormat;
        }
      }
      y_ += rowHeight;
      first += taken;
      if (first < count) {
        NewPage();
        PrintContinued(cells, lines, places);
      }
    }
  }

  // Above the part of a row that goes on on a further page, whose row it is: "(Fortsetzung)"
  // with the row's first values that stand on one line (its numbers and name in most lists).
  void PrintContinued(const std::vector<PrintedCell>& cells,
                      const std::vector<std::vector<QString>>& lines,
                      const std::vector<ColumnPlace>& places) {
    constexpr int kLeadingValues = 3;
    QStringList leading;
    for (size_t i = 0; i < lines.size() && leading.size() < kLeadingValues; ++i)
      if (cells[i].Names && lines[i].size() == 1 && !lines[i].front().isEmpty())
        leading << lines[i].front();
    QString text = QStringLiteral("(Fortsetzung)");
    if (!leading.isEmpty()) text += u' ' + leading.join(QStringLiteral(", "));
    const double left = places.front().Left;
    const double width = places.back().Left + places.back().Width - left;
    const std::vector<QString> marker = CellLines(text, false, width, italic_);
    const double height = static_cast<double>(marker.size()) * lineHeight_ + 2 * Padding();
    Cell(QRectF(left, y_, width, height), marker, Qt::AlignLeft, italic_, QColor());
    y_ += height;
  }

  QRectF ColumnRect(const ColumnPlace& place, double height) const {
    return QRectF(place.Left, y_, place.Width, height);
  }

  // The lines of a cell's text in its column: one where it fits or stands whole, else broken at
  // its spaces, and a word wider than the column inside (BreakWord).
  std::vector<QString> CellLines(const QString& text, bool whole, double width,
                                 const QFont& font) const {
    if (whole || text.isEmpty()) return {text};
    // a column as wide as its text holds it
    return WrappedLines(text, width - 2 * Padding() + 1e-6, Metrics(font), scale_);
  }

  // A text in lines no wider than `room` (mm) at `scale` of the table's full size: broken at its
  // spaces, and a word wider than a line inside (BreakWord). A caller who keeps no more than
  // `most` lines pays only for them: past those the text's rest is left out.
  static std::vector<QString> WrappedLines(const QString& text, double room,
                                           const QFontMetricsF& metrics, double scale,
                                           size_t most = SIZE_MAX) {
    if (TextWidth(metrics, text, scale) <= room) return {text};
    std::vector<QString> lines;
    QString line;
    for (const QString& word : Words(text)) {
      if (lines.size() > most) break;
      const QString longer = line.isEmpty() ? word : line + u' ' + word;
      if (TextWidth(metrics, longer, scale) <= room) {
        line = longer;
        continue;
      }
      if (!line.isEmpty()) lines.push_back(line);
      line = word;
      if (TextWidth(metrics, word, scale) > room) {
        std::vector<QString> pieces = BreakWord(metrics, word, room, scale, most);
        line = pieces.back();
        lines.insert(lines.end(), pieces.begin(), pieces.end() - 1);
      }
    }
    lines.push_back(line);
    return lines;
  }

  // A word wider than `room` in pieces that each fill their line, broken between characters,
  // after a '-', '/', '.', '@' or '_' where one lies in the line's second half. The characters'
  // widths add up, so that a long word costs its length once. Past `most` pieces the word's rest
  // is left out.
  static std::vector<QString> BreakWord(const QFontMetricsF& metrics, const QString& word,
                                        double room, double scale, size_t most = SIZE_MAX) {
    std::vector<qsizetype> bounds;  // of the characters as the reader sees them
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary()) bounds.push_back(at);
    std::vector<QString> pieces;
    size_t first = 0;  // index into bounds where the piece begins
    while (first + 1 < bounds.size() && pieces.size() <= most) {
      size_t end = first + 1;  // one character at the least
      double pixels =
          metrics.horizontalAdvance(word.mid(bounds[first], bounds[end] - bounds[first]));
      while (end + 1 < bounds.size()) {
        const double next = pixels + metrics.horizontalAdvance(
                                         word.mid(bounds[end], bounds[end + 1] - bounds[end]));
        if (Millimetres(next, scale) > room) break;
        pixels = next;
        ++end;
      }
      // as measured whole (kerning), the piece must fit too
      while (end > first + 1 &&
             TextWidth(metrics, word.mid(bounds[first], bounds[end] - bounds[first]), scale) > room)
        --end;
      if (end + 1 < bounds.size()) {
        for (size_t at = end; at > first + (end - first) / 2 && at > first + 1; --at)
          if (QStringView(u"-/.@_").contains(word.at(bounds[at] - 1))) {
            end = at;
            break;
          }
      }
      pieces.push_back(word.mid(bounds[first], bounds[end] - bounds[first]));
      first = end;
    }
    return pieces;
  }

  // The cell's grid line (and background), then its lines of text; returns the text.
  DrawCommand& Cell(const QRectF& rect, const std::vector<QString>& lines, Qt::Alignment alignment,
                    const QFont& font, const QColor& fill) {
    if (currentRow_ >= 0) {
      RowPages& pages = rowPages_[static_cast<size_t>(currentRow_)];
      const int page = static_cast<int>(document_.Pages.size()) - 1;
      if (pages.First < 0) pages.First = page;
      pages.Last = page;
    }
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
          TextCommand(rect, lines.empty() ? QString() : lines.front(), alignment, font, Padding()));
    } else {
      DrawCommand command = TextCommand(rect, QString(), alignment, font, Padding());
      command.Alignment = static_cast<int>(alignment | Qt::AlignTop);
      command.Lines.clear();
      const QRectF inner = rect.adjusted(Padding(), Padding(), -Padding(), 0);
      double top = inner.top();
      for (const QString& line : lines) {
        command.Lines.push_back({QRectF(inner.left(), top, inner.width(), lineHeight_), line});
        top += lineHeight_;
      }
      commands.push_back(std::move(command));
    }
    return commands.back();
  }

  // A text drawn whole in its cell: the layout gave the cell room for it.
  static DrawCommand TextCommand(const QRectF& rect, const QString& text, Qt::Alignment alignment,
                                 const QFont& font, double padding) {
    DrawCommand command;
    command.Type = DrawCommand::Kind::Text;
    command.Rect = rect;
    command.Font = font;
    command.Color = Qt::black;
    command.Alignment = static_cast<int>(alignment | Qt::AlignVCenter);
    command.Lines.push_back({rect.adjusted(padding, 0, -padding, 0), text});
    return command;
  }

  // The page header's left, centred and right part of page `pageNo` of `count`.
  std::array<QString, 3> PageHeaderTexts(int pageNo, int count) const {
    std::array<QString, 3> parts{options_.HeaderLeft, options_.HeaderCenter, options_.HeaderRight};
    if (parts[0].isEmpty() && parts[1].isEmpty() && parts[2].isEmpty())
      parts = {QString::fromLatin1(kPrintDateTime), caption_, QString::fromLatin1(kPrintPageNo)};
    const qdl::FormatSettings& settings = qdl::formatSettings();
    const QString printed =
        qdl::currentDateTime().toString(settings.ShortDateFormat + u' ' + settings.ShortTimeFormat);
    for (QString& text : parts) {
      text.replace(QLatin1String(kPrintDateTime), printed);
      text.replace(QLatin1String(kPrintPageNo), QString::number(pageNo));
      text.replace(QLatin1String(kPrintPageCount), QString::number(count));
    }
    return parts;
  }

  double HeaderWidth() const { return pageSize_.width() - 2 * kMarginMm; }

  // The page header's parts each on lines of their own, one under the other, wrapped to the
  // page's width; together on no more than a quarter of the page: where they are longer, the
  // longest part is cut and its last line kept ends in "…".
  std::array<std::vector<QString>, 3> StackedHeaderLines(
      const std::array<QString, 3>& parts) const {
    const double height = report::TextMeasure::Instance().LineHeightMm(headerFont_);
    const size_t most = std::max<size_t>(1, static_cast<size_t>(pageSize_.height() / 4 / height));
    const QFontMetricsF metrics = Metrics(headerFont_);
    const double scale = headerFont_.pointSizeF() / kFontPoints;
    std::array<std::vector<QString>, 3> lines;
    size_t used = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].isEmpty()) continue;
      lines[i] = WrappedLines(SingleLine(parts[i]), HeaderWidth(), metrics, scale, most);
      used += lines[i].size();
    }
    while (used > most) {
      std::vector<QString>& longest =
          *std::max_element(lines.begin(), lines.end(),
                            [](const auto& a, const auto& b) { return a.size() < b.size(); });
      if (longest.size() <= 1) break;
      const size_t keep = longest.size() - std::min(used - most, longest.size() - 1);
      used -= longest.size() - keep;
      longest.resize(keep);
      QString& last = longest.back();
      last += u'…';
      while (last.size() > 1 && TextWidth(metrics, last, scale) > HeaderWidth())
        last.remove(last.size() - 2, 1);
    }
    return lines;
  }

  // The page header stands on one line with its parts whole beside each other: a long caption
  // makes its font smaller (measured with page numbers of four digits), down to the table's
  // least; where it does not fit even so, its parts stand one under the other, wrapped.
  void FitPageHeader() {
    const double least = kFontPoints * kLeastScale;
    const double width = HeaderWidth();
    const std::array<QString, 3> parts = PageHeaderTexts(8888, 8888);
    for (int attempt = 0; attempt < 10; ++attempt) {
      const QFontMetricsF metrics(headerFont_, report::TextMeasure::Instance().Device());
      const double ppm = report::TextMeasure::Instance().PixelsPerMm();
      const double left = metrics.horizontalAdvance(parts[0]) / ppm;
      const double right = metrics.horizontalAdvance(parts[2]) / ppm;
      const double center = metrics.horizontalAdvance(parts[1]) / ppm;
      const double need = center > 0 ? center + 2 * (std::max(left, right) + kHeaderSpaceMm)
                                     : left + right + kHeaderSpaceMm;
      if (need <= width) return;
      if (headerFont_.pointSizeF() <= least + 1e-9) break;
      headerFont_.setPointSizeF(
          std::max(least, headerFont_.pointSizeF() * width / need * (attempt < 1 ? 1.0 : 0.98)));
    }
    if (headerFont_.pointSizeF() > least + 1e-9) return;
    headerStacked_ = true;
    headerLines_ = 0;
    for (const std::vector<QString>& part : StackedHeaderLines(parts))
      headerLines_ += static_cast<int>(part.size());
  }

  const View& view_;
  const ExportTable& table_;
  const PrintOptions& options_;
  const QString caption_;
  std::vector<PrintedRow> rows_;
  std::vector<QString> footer_;
  report::Document document_;
  ColumnNeeds full_;   // at full size
  ColumnNeeds needs_;  // at the table's scale
  int depth_ = 0;
  double scale_ = 1;
  QSizeF pageSize_;
  QFont font_, bold_, italic_, headerFont_;
  bool headerStacked_ = false;  // the page header's parts one under the other
  int headerLines_ = 1;
  double lineHeight_ = 0;
  double y_ = 0;
  double bodyTop_ = 0;
  std::vector<ColumnPlace> columns_;
  bool partNote_ = false;  // a part of a printout's columns: room for its note on every page
  int currentRow_ = -1;    // the row being printed (rows_.size(): the total and filter line)
  std::vector<RowPages> rowPages_;
};

// The table with only the columns `columns` (group rows keep their caption).
ExportTable ColumnsOf(const ExportTable& table, const std::vector<size_t>& columns) {
  ExportTable part;
  for (size_t i : columns) part.Columns.push_back(table.Columns[i]);
  part.Rows.reserve(table.Rows.size());
  const auto pick = [&columns](const std::vector<QVariant>& values) {
    std::vector<QVariant> picked;
    picked.reserve(columns.size());
    for (size_t i : columns) picked.push_back(i < values.size() ? values[i] : QVariant());
    return picked;
  };
  for (const ExportRow& row : table.Rows)
    part.Rows.push_back(
        {row.Kind, row.Level, row.Kind == RowType::rkGroup ? row.Values : pick(row.Values)});
  if (!table.Footer.empty()) part.Footer = pick(table.Footer);
  return part;
}

// "Seite 3", "Seite 3 und 4", "Seite 3 bis 5" of pages counted from 1.
QString PagesText(int first, int last) {
  if (last <= first) return QStringLiteral("Seite %1").arg(first);
  return QStringLiteral("Seite %1 %2 %3")
      .arg(first)
      .arg(last == first + 1 ? QStringLiteral("und") : QStringLiteral("bis"))
      .arg(last);
}

// The pages of another part of a printout's columns where the rows of each page of this part
// stand ("Seite 7 und 8"; `rows` and `otherRows` by PagesOfRows, `otherStart` the other part's
// first page in the document); empty for a page without rows.
std::vector<QString> OtherPartPages(const std::vector<RowPages>& rows, int pageCount,
                                    const std::vector<RowPages>& otherRows, int otherStart) {
  std::vector<int> from(static_cast<size_t>(pageCount), -1), to(static_cast<size_t>(pageCount), -1);
  for (size_t row = 0; row < rows.size() && row < otherRows.size(); ++row) {
    if (rows[row].First < 0 || otherRows[row].First < 0) continue;
    for (int page = rows[row].First; page <= rows[row].Last && page < pageCount; ++page) {
      const auto at = static_cast<size_t>(page);
      if (from[at] < 0 || otherRows[row].First < from[at]) from[at] = otherRows[row].First;
      to[at] = std::max(to[at], otherRows[row].Last);
    }
  }
  std::vector<QString> pages;
  for (size_t page = 0; page < from.size(); ++page)
    pages.push_back(from[page] < 0
                        ? QString()
                        : PagesText(otherStart + from[page] + 1, otherStart + to[page] + 1));
  return pages;
}

// The records of a printout as its workbook of data writes them: as the grid's own export (group
// rows and sums as there), under copies of the columns, so that the document may outlive the
// view.
report::DataWorkbookWriter DataWorkbookOf(ExportTable table) {
  struct Records {
    std::vector<std::unique_ptr<Column>> Columns;
    ExportTable Table;
  };
  auto records = std::make_shared<Records>();
  for (const Column* column : table.Columns) {
    auto copy = std::make_unique<Column>(column->objectName(), column->FieldName, column->Caption);
    copy->DisplayFormat = column->DisplayFormat;
    copy->CheckBoxKind = column->CheckBoxKind;
    copy->SummaryKind = column->SummaryKind;
    records->Table.Columns.push_back(copy.get());
    records->Columns.push_back(std::move(copy));
  }
  records->Table.Rows = std::move(table.Rows);
  records->Table.Footer = std::move(table.Footer);
  return [records](const QString& fileName, const std::function<void()>& complete) {
    QString error;
    int cutTexts = 0;
    if (!writeExport(records->Table, fileName, ExportFormat::efXlsx, &error,
                     qdl::progressStopToken(), {}, complete, &cutTexts)) {
      if (error.isEmpty()) throw qdl::WorkStopped();
      throw std::runtime_error(error.toStdString());
    }
    return cutTexts;
  };
}

}  // namespace

int printWidth(const View& view) {
  int width = 0;
  for (const Column* column : view.State().Columns())
    if (column->Visible) width += std::max(0, column->Width);
  if (view.State().AutoWidth && width < view.width()) width = view.width();
  return width;
}

report::Document buildPrintDocument(View& view, const QString& caption, const PrintOptions& options,
                                    std::stop_token stop, const PrintProgress& progress) {
  ExportTable table = collectRows(view);
  const MemoryModel* memory = view.State().GridMode ? nullptr : view.MemoryModel();
  const QString filterText = memory && memory->HasFilter() ? memory->FilterText() : QString();
  PrintLayouter whole(view, table, caption, options);
  if (whole.ColumnsFit()) {
    report::Document document = whole.Build(filterText, stop, progress);
    whole.PrintPageHeaders(document);
    if (!document.Pages.empty()) document.DataWorkbook = DataWorkbookOf(std::move(table));
    return document;
  }
  // Column by column part: every row with the leading columns and the part's columns, at the
  // scale of the whole; the filter line once, at the end. Each page says where its rows stand
  // on the other part: the first part's on the second, a further part's on the first.
  const std::vector<std::vector<size_t>> parts = whole.ColumnParts();
  const int rows = static_cast<int>(table.Rows.size());
  const int count = rows * static_cast<int>(parts.size());
  report::Document document;
  document.Name = caption;
  std::vector<std::vector<RowPages>> partRows;
  std::vector<int> partStarts;  // the index of each part's first page
  for (size_t part = 0; part < parts.size(); ++part) {
    const ExportTable columns = ColumnsOf(table, parts[part]);
    const int before = rows * static_cast<int>(part);
    PrintLayouter layouter(view, columns, caption, options, whole.Frame());
    report::Document pages =
        layouter.Build(part + 1 == parts.size() ? filterText : QString(), stop, [&](int done, int) {
          if (progress) progress(before + done, count);
        });
    if (qdl::stopRequested(stop)) return {};
    partRows.push_back(layouter.PagesOfRows());
    partStarts.push_back(static_cast<int>(document.Pages.size()));
    for (report::Page& page : pages.Pages) document.Pages.push_back(std::move(page));
  }
  // The first part names the pages of every further part ("Weitere Spalten auf Seite 7,
  // Seite 13"), a further part those of the first ("Fortsetzung von Seite 1").
  std::vector<QString> notes;
  for (size_t part = 0; part < parts.size() && parts.size() > 1; ++part) {
    const int pagesOfPart =
        (part + 1 < parts.size() ? partStarts[part + 1] : static_cast<int>(document.Pages.size())) -
        partStarts[part];
    std::vector<QString> named(static_cast<size_t>(pagesOfPart));
    for (size_t other = part == 0 ? 1 : 0; other < (part == 0 ? parts.size() : 1); ++other) {
      const std::vector<QString> pages =
          OtherPartPages(partRows[part], pagesOfPart, partRows[other], partStarts[other]);
      for (size_t page = 0; page < named.size() && page < pages.size(); ++page)
        if (!pages[page].isEmpty())
          named[page] += (named[page].isEmpty() ? QString() : QStringLiteral(", ")) + pages[page];
    }
    for (const QString& pages : named)
      notes.push_back(pages.isEmpty() ? QString()
                      : part == 0     ? QStringLiteral("Weitere Spalten auf ") + pages
                                      : QStringLiteral("Fortsetzung von ") + pages);
  }
  whole.PrintPartNotes(document, notes);
  whole.PrintPageHeaders(document);
  document.DataWorkbook = DataWorkbookOf(std::move(table));
  return document;
}

}  // namespace grid

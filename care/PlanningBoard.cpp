#include "care/PlanningBoard.h"

#include "base/uCommon.h"
#include "base/uFormatSettings.h"
#include "base/uRoundValue.h"
#include "framework/ui/ColorComboBox.h"

#include <QtCore/QCollator>
#include <QtCore/QHash>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

constexpr int kBoardDayHours = 25;  // the one-day view's columns: 00:00 up to 24:00
constexpr int kBoardCaptionLeft = 4;
// A box narrower than this on a long view is widened to it: an appointment of an hour on a
// hundred days would otherwise round to nothing.
constexpr int kBoardMinimumBoxWidth = 2;
const QColor kBoardGridGrey(128, 128, 128);

int boardKind(int listKind) { return listKind >= 0 && listKind <= 2 ? listKind : 0; }

const QString& boardRowKey(const qdl::Appointment& appointment, int listKind) {
  switch (boardKind(listKind)) {
    case 1:
      return appointment.Mitarbeiter_id;
    case 2:
      return appointment.Taetigkeit_id;
    default:
      return appointment.Betreuter_id;
  }
}

// Half away from zero, as RoundValue rounds; RoundValue goes through the decimal digits, which
// only a value within a hair of a half needs, and costs more than drawing the box.
int roundedPixel(double value) {
  if (std::abs(value - std::floor(value) - 0.5) < 1e-6)
    return static_cast<int>(RoundValue(qdl::rmHalfAwayFromZero, 0, value));
  return static_cast<int>(std::lround(value));
}

void setBoardFont(QPainter& canvas, int pointSize, bool bold) {
  QFont font = canvas.font();
  font.setPointSize(pointSize);
  font.setBold(bold);
  canvas.setFont(font);
}

// Text with its top left corner at (x, y), as the board's coordinates name texts; on white where
// it may cross a line or another text.
void drawBoardText(QPainter& canvas, int x, int y, const QString& text, bool onWhite = false) {
  if (onWhite) {
    canvas.setBackgroundMode(Qt::OpaqueMode);
    canvas.setBackground(Qt::white);
  }
  canvas.drawText(x, y + QFontMetrics(canvas.font()).ascent(), text);
  if (onWhite) canvas.setBackgroundMode(Qt::TransparentMode);
}

void drawBoardLine(QPainter& canvas, const QColor& colour, int width, int x1, int y1, int x2,
                   int y2) {
  canvas.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
  canvas.drawLine(x1, y1, x2, y2);
}

// Rows of one client, worker or type follow each other, ordered by name in the collation of the
// formats in force; the order within a row stays as built. An activity's appointments come one
// after the other with one key: such a run is looked up and placed as one, and a redraw of a set
// in order moves nothing. `space` holds the set while it is moved; kept from one drawing to the
// next, its pages are not touched afresh each time.
void sortBoardRows(qdl::AppointmentSet& appointments, int listKind, qdl::AppointmentSet& space) {
  struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    int row = 0;
  };
  std::vector<Run> runs;
  QHash<QString, int> firstSeen;
  QStringList keys;
  const QString* previousKey = nullptr;
  for (std::size_t i = 0; i < appointments.size(); ++i) {
    const QString& key = boardRowKey(appointments[i], listKind);
    if (previousKey && *previousKey == key) {
      runs.back().end = i + 1;
      continue;
    }
    auto found = firstSeen.constFind(key);
    if (found == firstSeen.constEnd()) {
      found = firstSeen.insert(key, static_cast<int>(keys.size()));
      keys << key;
    }
    previousKey = &key;
    runs.push_back({i, i + 1, *found});
  }
  std::vector<int> byName(keys.size());
  std::iota(byName.begin(), byName.end(), 0);
  // A sort key per row compares in a fraction of the collator's time for the pair.
  const QCollator collator(qdl::formatSettings().Locale);
  std::vector<QCollatorSortKey> sortKeys;
  sortKeys.reserve(keys.size());
  for (const QString& key : keys) sortKeys.push_back(collator.sortKey(key));
  std::sort(byName.begin(), byName.end(), [&sortKeys](int a, int b) {
    return sortKeys[static_cast<std::size_t>(a)].compare(sortKeys[static_cast<std::size_t>(b)]) < 0;
  });
  std::vector<int> rank(keys.size());
  for (std::size_t i = 0; i < byName.size(); ++i)
    rank[static_cast<std::size_t>(byName[i])] = static_cast<int>(i);
  for (Run& run : runs) run.row = rank[static_cast<std::size_t>(run.row)];
  const auto byRow = [](const Run& a, const Run& b) { return a.row < b.row; };
  if (std::is_sorted(runs.begin(), runs.end(), byRow)) return;

  std::stable_sort(runs.begin(), runs.end(), byRow);
  space.clear();
  space.reserve(appointments.size());
  for (const Run& run : runs)
    for (std::size_t i = run.begin; i < run.end; ++i) space.push_back(std::move(appointments[i]));
  appointments.swap(space);
  space.clear();
}

}  // namespace

QString GetRowCaption(int ListKind, const QString& Betreuter, const QString& Mitarbeiter,
                      const QString& Taetigkeit) {
  switch (boardKind(ListKind)) {
    case 1:
      return Mitarbeiter;
    case 2:
      return Taetigkeit;
    default:
      return Betreuter;
  }
}

namespace qdl {

QList<int> PlanningBoard::DrawPlanningBoard(int Days, int ListKind, QPainter& Canvas, int Width,
                                            int Height, const QString& Where,
                                            db::Connection* connection) {
  DrawGrid(Days, ListKind, Canvas, Width, Height);
  RowTotal = 0;
  QList<int> refused;
  try {
    refused = BuildAppointments(Days, Where, Appointments, BoardStartDate, connection);
  } catch (...) {
    if (Appointments) Appointments->clear();
    throw;
  }
  DrawAppointments(Days, ListKind, Canvas, 1);
  return refused;
}

void PlanningBoard::DrawGrid(int Days, int ListKind, QPainter& Canvas, int Width, int Height) {
  const QLocale& locale = formatSettings().Locale;
  BoardRowCount = 0;
  // At least one pixel: an image narrower than its days would never step past its first column.
  BoardColumnWidth =
      std::max(1, (Width - kBoardLabelWidth) / (Days == 1 ? kBoardDayHours : std::max(1, Days)));
  Canvas.fillRect(0, 0, Width, Height, Qt::white);
  setBoardFont(Canvas, 8, false);

  // Day texts stand only where they fit their column; where the dates do not, the Mondays
  // carry them over their week, and the week numbers need a week's room.
  const QFontMetrics dayMetrics(Canvas.font());
  const int room = BoardColumnWidth - 3;
  const bool namesFit = dayMetrics.horizontalAdvance(QStringLiteral("Mi")) <= room;
  QString dateFormat = Days <= 31 ? QStringLiteral("dd.MM.") : QStringLiteral("dd.");
  if (dayMetrics.horizontalAdvance(QStringLiteral("00.00.")) > room)
    dateFormat = QStringLiteral("dd.");
  const bool datesFit = dayMetrics.horizontalAdvance(QStringLiteral("00.")) <= room;
  const bool weeksFit = [&] {
    QFont bold = Canvas.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(QStringLiteral("KW52")) <= 7 * BoardColumnWidth - 3;
  }();
  QDate day = BoardStartDate;
  for (int x = kBoardLabelWidth, column = 0; x < Width; x += BoardColumnWidth, ++column) {
    if (x == kBoardLabelWidth)
      drawBoardLine(Canvas, Qt::black, 2, x, 0, x, Height);
    else
      drawBoardLine(Canvas, kBoardGridGrey, 1, x, 35, x, Height);
    Canvas.setPen(Qt::black);
    if (Days == 1) {
      drawBoardText(Canvas, x + 2, 35, MinutesToTimeText(60 * column, false));
      if (column == 11) {
        setBoardFont(Canvas, 12, true);
        drawBoardText(Canvas, x + 3, 1,
                      locale.toString(BoardStartDate, QStringLiteral("dddd, dd.MM.yyyy")) +
                          QStringLiteral("    KW ") +
                          QString::number(GetWeekNumber(BoardStartDate)),
                      true);
        setBoardFont(Canvas, 8, false);
      }
      continue;
    }
    if (day.dayOfWeek() == Qt::Wednesday && weeksFit) {
      setBoardFont(Canvas, 8, true);
      drawBoardText(Canvas, x + 2, 20, QStringLiteral("KW") + QString::number(GetWeekNumber(day)));
      setBoardFont(Canvas, 8, false);
    }
    if (namesFit)
      drawBoardText(Canvas, x + 2, 35,
                    locale.dayName(day.dayOfWeek(), QLocale::ShortFormat).left(2));
    if (datesFit)
      drawBoardText(Canvas, x + 2, 48, day.toString(dateFormat));
    else if (day.dayOfWeek() == Qt::Monday)
      drawBoardText(Canvas, x + 2, 48, day.toString(QStringLiteral("dd.")));
    if (day.day() == 1) {
      setBoardFont(Canvas, 8, true);
      drawBoardText(
          Canvas, x + 3, 1,
          locale.monthName(day.month(), QLocale::LongFormat) + u' ' + QString::number(day.year()),
          true);
      setBoardFont(Canvas, 8, false);
    }
    day = day.addDays(1);
  }

  static const char* const kCaptions[] = {"Betreuter", "Mitarbeiter", "Tätigkeit"};
  for (int y = kBoardFirstRowLine; y < Height - 4; y += kBoardRowHeight) {
    if (y == kBoardFirstRowLine) {
      Canvas.setPen(Qt::black);
      setBoardFont(Canvas, 12, true);
      drawBoardText(Canvas, kBoardCaptionLeft, 45,
                    QString::fromUtf8(kCaptions[boardKind(ListKind)]), true);
      setBoardFont(Canvas, 8, false);
      drawBoardLine(Canvas, Qt::black, 2, 0, y, Width, y);
    } else {
      drawBoardLine(Canvas, kBoardGridGrey, 1, 0, y, Width, y);
    }
    ++BoardRowCount;
  }

  Canvas.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  const QPoint frame[] = {{1, 1}, {Width - 1, 1}, {Width - 1, Height - 1}, {1, Height - 1}, {1, 1}};
  Canvas.drawPolyline(frame, 5);
  Canvas.drawLine(kBoardLabelWidth, 0, kBoardLabelWidth, Height);
}

void PlanningBoard::DrawAppointments(int Days, int ListKind, QPainter& Canvas, int FirstRow) {
  RowTotal = 0;
  if (!Appointments) return;
  sortBoardRows(*Appointments, ListKind, orderSpace_);
  const double scale =
      Days == 1 ? BoardColumnWidth / 60.0 : BoardColumnWidth / 60.0 / 24.0;  // pixels per minute
  setBoardFont(Canvas, 8, false);
  Canvas.setPen(QPen(Qt::black, 1));

  int row = 0;
  int base = 55;
  bool drawn = false;
  const QString* previous = nullptr;
  for (Appointment& appointment : *Appointments) {
    const QString& key = boardRowKey(appointment, ListKind);
    if (!previous || *previous != key) {
      ++row;
      drawn = row >= FirstRow && row < FirstRow + BoardRowCount;
      if (drawn) {
        base += kBoardRowHeight;
        const QRect caption(QPoint(kBoardCaptionLeft, base + 2), QPoint(147, base + 13));
        Canvas.fillRect(caption, Qt::white);
        Canvas.save();
        Canvas.setClipRect(caption);
        drawBoardText(Canvas, kBoardCaptionLeft, base + 2,
                      GetRowCaption(ListKind, appointment.Betreuter, appointment.Mitarbeiter,
                                    appointment.Taetigkeit));
        Canvas.restore();
      }
    }
    previous = &key;
    appointment.Top.reset();
    appointment.Left.reset();
    appointment.Right.reset();
    appointment.Bottom.reset();
    if (!drawn) continue;
    const double start = BoardStartDate.daysTo(appointment.Datum) * scale * 1440 +
                         kBoardLabelWidth + appointment.VonZeit * scale;
    const double end = start + (appointment.BisZeit - appointment.VonZeit) * scale;
    const int left = roundedPixel(start);
    const int right = std::max(roundedPixel(end), left + kBoardMinimumBoxWidth);
    if (right <= kBoardLabelWidth) continue;
    Canvas.fillRect(QRect(QPoint(left, base + 2), QPoint(right - 1, base + 12)),
                    colorFromStored(appointment.Farbe));
    appointment.Top = base + 2;
    appointment.Left = left;
    appointment.Right = right;
    appointment.Bottom = base + 13;
  }
  RowTotal = row;
}

void PlanningBoard::GetAppointmentHint(int X, int Y, QString& Text) const {
  Text.clear();
  if (!Appointments) return;
  for (const Appointment& appointment : *Appointments) {
    // A box not drawn has no rectangle and answers no point.
    if (!appointment.Top || !appointment.Left || !appointment.Right || !appointment.Bottom)
      continue;
    if (*appointment.Left <= X && X <= *appointment.Right && *appointment.Top <= Y &&
        Y <= *appointment.Bottom) {
      Text = QStringLiteral("Betreuter: ") + appointment.Betreuter + QStringLiteral("\r\n") +
             QStringLiteral("Mitarbeiter: ") + appointment.Mitarbeiter + QStringLiteral("\r\n") +
             QStringLiteral("Tätigkeit: ") + appointment.Taetigkeit;
      return;
    }
  }
}

}  // namespace qdl

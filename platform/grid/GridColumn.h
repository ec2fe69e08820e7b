#pragma once
// The named parts of a grid view: columns and bands. Their object names are the component names
// ("dxDBGridVKEY") under which layouts are stored, so they never change at run time.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <functional>

namespace grid {

// Footer and group-footer summary of a column.
enum class SummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };

// How a column shows its value: as text, or as a check box over a Boolean or 0/1 value.
enum class CheckBoxKind { ckNone, ckBoolean, ckInteger };

// Where a column's width comes from: its header and content (until something else sets it), a
// layout or the program's code, or the operator dragging it.
enum class WidthSource { wsContent, wsLayout, wsOperator };

class Band : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(int Width MEMBER Width)
  Q_PROPERTY(bool Visible MEMBER Visible)
 public:
  Band(const QString& name, int bandId, QObject* parent = nullptr);

  int BandID() const { return bandId_; }  // stable identity, unlike the position
  QString Caption;
  int Width = 100;
  bool Visible = true;

 private:
  int bandId_;
};

class Column : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(QString FieldName MEMBER FieldName)
  Q_PROPERTY(int Width MEMBER Width)
  Q_PROPERTY(bool Visible MEMBER Visible)
  Q_PROPERTY(QString DisplayFormat MEMBER DisplayFormat)
  Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
  Q_PROPERTY(bool Customizable MEMBER Customizable)
 public:
  Column(const QString& name, const QString& fieldName, const QString& caption,
         QObject* parent = nullptr);

  QString Caption;
  QString FieldName;
  int Width = 80;
  // Code that sets Width sets wsLayout as well, or the view fits the column to its content.
  grid::WidthSource WidthSource = grid::WidthSource::wsContent;
  bool Visible = true;
  // Position: within its band row for a banded view, in the whole view otherwise.
  int Index = 0;
  int BandIndex = 0;
  int RowIndex = 0;
  QString DisplayFormat;  // number format such as ",0.00"; empty shows the value as it is
  // Declares a money column: two decimals, thousands grouped ("1.234,50", "25,00"), in its
  // cells, totals, prints and exports alike.
  void SetMoney() { DisplayFormat = moneyFormat(); }
  bool IsMoney() const { return DisplayFormat == moneyFormat(); }
  static QString moneyFormat() { return QStringLiteral(",0.00"); }
  // Declares a duration column: its values are minutes, shown as "hh:mm" (hours past 24 as
  // they are), sorted by their length and exported as time values.
  void SetDuration() { DisplayFormat = durationFormat(); }
  bool IsDuration() const { return DisplayFormat == durationFormat(); }
  static QString durationFormat() { return QStringLiteral("[h]:mm"); }
  // Declares a time-of-day column: its values are minutes since midnight, shown as "hh:mm"
  // (nothing below one minute), sorted as numbers, written to workbooks as time cells.
  void SetTimeOfDay() { DisplayFormat = timeOfDayFormat(); }
  bool IsTimeOfDay() const { return DisplayFormat == timeOfDayFormat(); }
  static QString timeOfDayFormat() { return QStringLiteral("hh:nn"); }
  grid::CheckBoxKind CheckBoxKind = grid::CheckBoxKind::ckNone;
  grid::SummaryKind SummaryKind = grid::SummaryKind::skNone;  // total footer and group footers
  bool ReadOnly = false;
  bool Customizable = true;  // offered in the column customization window
  // Shows the value otherwise than as its text (an image column, a stored sort prefix left off,
  // a kind's name for its number): what a data cell gives for the display and decoration roles,
  // on the screen, on paper and in files (shownValue). Sorting and filtering still
  // take the stored value.
  std::function<QVariant(const QVariant& value, int role)> Presenter;
  // The screen shows only the Presenter's icon (decoration role) in a narrow cell, its text as
  // the cell's tip; paper and files, which show no icon, take that text for it.
  bool IconOnly = false;
  // Shows a stored colour as a swatch instead of its number; `toColour` reads the stored value.
  void ShowAsColour(std::function<QColor(const QVariant& value)> toColour);
};

}  // namespace grid

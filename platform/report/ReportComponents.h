#pragma once
// The printable elements of a band: texts, memos, rich texts, variables, images, shapes, lines,
// regions and subreports. Each is a named QObject whose properties carry the names of the layout
// override files' keys, so layout files and overrides reach every property by its name.
// Positions and sizes are millimetres relative to the band; colours are stored as the
// override files write them (blue, green, red from the high byte down).

#include "platform/report/ReportEnums.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <functional>
#include <memory>

namespace report {

class Report;
class RowSet;

// Colour value of the override files to a QColor; negative values (system colours) give black.
QColor colorFromValue(int value);
int valueFromColor(const QColor& color);

constexpr int kWhite = 0xFFFFFF;

// Base of every element placed on a band.
class Component : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Visible MEMBER Visible)
  Q_PROPERTY(double Left MEMBER Left)
  Q_PROPERTY(double Top MEMBER Top)
  Q_PROPERTY(double Width MEMBER Width)
  Q_PROPERTY(double Height MEMBER Height)
  Q_PROPERTY(bool ShiftWithParent MEMBER ShiftWithParent)
  Q_PROPERTY(QString ShiftRelativeTo MEMBER ShiftRelativeTo)
 public:
  using QObject::QObject;
  virtual QString ClassName() const = 0;

  bool Visible = true;
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool ShiftWithParent = false;
  // Name of a stretching element whose growth moves this one down; empty: any stretching
  // element that ends above this one.
  QString ShiftRelativeTo;

  // Runs before the element prints, once per print; may change any property.
  std::function<void(Component&)> BeforePrint;
};

// Elements that print a text in a font.
class TextComponent : public Component {
  Q_OBJECT
  Q_PROPERTY(bool AutoSize MEMBER AutoSize)
  Q_PROPERTY(int Font_Color MEMBER Font_Color)
  Q_PROPERTY(double Font_Size MEMBER Font_Size)
  Q_PROPERTY(QString Font_Name MEMBER Font_Name)
  Q_PROPERTY(bool Font_Bold MEMBER Font_Bold)
  Q_PROPERTY(bool Font_Italic MEMBER Font_Italic)
  Q_PROPERTY(bool Font_Underline MEMBER Font_Underline)
  Q_PROPERTY(bool Font_Strikeout MEMBER Font_Strikeout)
  Q_PROPERTY(report::Alignment Alignment MEMBER Alignment)
  Q_PROPERTY(int Color MEMBER Color)
  Q_PROPERTY(bool Transparent MEMBER Transparent)
  Q_PROPERTY(bool WordWrap MEMBER WordWrap)
 public:
  using Component::Component;

  bool AutoSize = false;
  int Font_Color = 0;
  double Font_Size = 10;
  QString Font_Name = QStringLiteral("Arial");
  bool Font_Bold = false;
  bool Font_Italic = false;
  bool Font_Underline = false;
  bool Font_Strikeout = false;
  report::Alignment Alignment = taLeftJustify;
  int Color = kWhite;
  bool Transparent = true;
  bool WordWrap = false;

  QFont MakeFont() const;
};

class Label : public TextComponent {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
 public:
  using TextComponent::TextComponent;
  QString ClassName() const override { return QStringLiteral("TppLabel"); }
  QString Caption;
};

// A field of the current row, formatted by its display format.
class DBText : public TextComponent {
  Q_OBJECT
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DisplayFormat MEMBER DisplayFormat)
  Q_PROPERTY(bool BlankWhenZero MEMBER BlankWhenZero)
 public:
  using TextComponent::TextComponent;
  QString ClassName() const override { return QStringLiteral("TppDBText"); }
  QString DataField;
  QString DisplayFormat;
  bool BlankWhenZero = false;
};

// A text of several lines, fixed or from a field, that can grow with its content.
class Memo : public TextComponent {
  Q_OBJECT
  Q_PROPERTY(QString Lines MEMBER Lines)
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(bool Stretch MEMBER Stretch)
  Q_PROPERTY(double BottomOffset MEMBER BottomOffset)
 public:
  explicit Memo(QObject* parent = nullptr) : TextComponent(parent) { WordWrap = true; }
  QString ClassName() const override {
    return DataField.isEmpty() ? QStringLiteral("TppMemo") : QStringLiteral("TppDBMemo");
  }
  QString Lines;
  QString DataField;
  bool Stretch = false;
  double BottomOffset = 0;
};

// Formatted text given as RTF (or HTML), fixed or from a field.
class RichText : public Component {
  Q_OBJECT
  Q_PROPERTY(QString RichText MEMBER Text)
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(bool Stretch MEMBER Stretch)
  Q_PROPERTY(double BottomOffset MEMBER BottomOffset)
  Q_PROPERTY(int Color MEMBER Color)
  Q_PROPERTY(bool Transparent MEMBER Transparent)
 public:
  using Component::Component;
  QString ClassName() const override {
    return DataField.isEmpty() ? QStringLiteral("TppRichText") : QStringLiteral("TppDBRichText");
  }
  QString Text;
  QString DataField;
  bool Stretch = false;
  double BottomOffset = 0;
  int Color = kWhite;
  bool Transparent = true;
};

// A value the report's code computes: OnCalc runs for every detail row; the value is reset
// when the group named ResetGroup starts (never when empty).
class Variable : public TextComponent {
  Q_OBJECT
  Q_PROPERTY(QString DisplayFormat MEMBER DisplayFormat)
  Q_PROPERTY(QString ResetGroup MEMBER ResetGroup)
 public:
  using TextComponent::TextComponent;
  QString ClassName() const override { return QStringLiteral("TppVariable"); }
  QString DisplayFormat;
  QString ResetGroup;
  QVariant Value;
  std::function<void(Variable&, QVariant& value)> OnCalc;
};

// Date, time, page number, page count, "page n of m".
class SystemVariable : public TextComponent {
  Q_OBJECT
  Q_PROPERTY(QString DisplayFormat MEMBER DisplayFormat)
  Q_PROPERTY(report::VarType VarType MEMBER VarType)
 public:
  using TextComponent::TextComponent;
  QString ClassName() const override { return QStringLiteral("TppSystemVariable"); }
  QString DisplayFormat;
  report::VarType VarType = vtDate;
  bool NeedsPageCount() const {
    return VarType == vtPageCount || VarType == vtPageSet || VarType == vtPageSetDesc;
  }
};

// Sum or count of a field over the rows printed since the group named ResetGroup started
// (over the whole report when empty).
class Calc : public TextComponent {
  Q_OBJECT
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DisplayFormat MEMBER DisplayFormat)
  Q_PROPERTY(bool BlankWhenZero MEMBER BlankWhenZero)
  Q_PROPERTY(report::CalcType DBCalcType MEMBER DBCalcType)
  Q_PROPERTY(QString ResetGroup MEMBER ResetGroup)
 public:
  using TextComponent::TextComponent;
  QString ClassName() const override { return QStringLiteral("TppDBCalc"); }
  QString DataField;
  QString DisplayFormat;
  bool BlankWhenZero = false;
  CalcType DBCalcType = dcSum;
  QString ResetGroup;
  double Sum = 0;
  qint64 Count = 0;
  // Hook for the printed text (for instance minutes shown as hours and minutes).
  std::function<void(Calc&, QString& text)> OnGetText;
};

// A picture from a file or from a field (image bytes or a QImage).
class Image : public Component {
  Q_OBJECT
  Q_PROPERTY(QString Filename MEMBER Filename)
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(bool AutoSize MEMBER AutoSize)
  Q_PROPERTY(bool Center MEMBER Center)
  Q_PROPERTY(bool MaintainAspectRatio MEMBER MaintainAspectRatio)
  Q_PROPERTY(bool Stretch MEMBER Stretch)
  Q_PROPERTY(bool DirectDraw MEMBER DirectDraw)
 public:
  using Component::Component;
  QString ClassName() const override {
    return DataField.isEmpty() ? QStringLiteral("TppImage") : QStringLiteral("TppDBImage");
  }
  QString Filename;
  QString DataField;
  bool AutoSize = false;
  bool Center = false;
  bool MaintainAspectRatio = true;
  bool Stretch = true;
  bool DirectDraw = false;
  QImage Picture;  // set by code, or loaded from Filename
};

// Base of shapes and lines.
class Graphic : public Component {
  Q_OBJECT
  Q_PROPERTY(bool ParentWidth MEMBER ParentWidth)
  Q_PROPERTY(bool ParentHeight MEMBER ParentHeight)
  Q_PROPERTY(int Pen_Color MEMBER Pen_Color)
  Q_PROPERTY(int Pen_Width MEMBER Pen_Width)
 public:
  using Component::Component;
  bool ParentWidth = false;
  bool ParentHeight = false;
  int Pen_Color = 0;
  int Pen_Width = 1;  // screen pixels (1/96 inch)
};

class Shape : public Graphic {
  Q_OBJECT
  Q_PROPERTY(int Brush_Color MEMBER Brush_Color)
  Q_PROPERTY(bool Transparent MEMBER Transparent)
  Q_PROPERTY(report::ShapeType Shape MEMBER ShapeType)
 public:
  using Graphic::Graphic;
  QString ClassName() const override { return QStringLiteral("TppShape"); }
  int Brush_Color = kWhite;
  bool Transparent = false;
  report::ShapeType ShapeType = stRectangle;
};

class Line : public Graphic {
  Q_OBJECT
  Q_PROPERTY(report::LinePosition Position MEMBER Position)
 public:
  using Graphic::Graphic;
  QString ClassName() const override { return QStringLiteral("TppLine"); }
  LinePosition Position = lpTop;
};

// A bar code of fixed data, or of a field when DataField is set. Each module is BarWidth
// millimetres wide (narrowed to fit the width unless AutoSize); the human-readable text prints
// below the bars in the component's font. Data it cannot encode prints the text alone.
class BarCode : public TextComponent {
  Q_OBJECT
  Q_PROPERTY(report::BarCodeType BarCodeType MEMBER BarCodeType)
  Q_PROPERTY(QString Data MEMBER Data)
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(bool PrintHumanReadable MEMBER PrintHumanReadable)
  Q_PROPERTY(double BarWidth MEMBER BarWidth)
  Q_PROPERTY(int BarColor MEMBER BarColor)
 public:
  using TextComponent::TextComponent;
  QString ClassName() const override {
    return DataField.isEmpty() ? QStringLiteral("TppBarCode") : QStringLiteral("TppDBBarCode");
  }
  report::BarCodeType BarCodeType = bcCode128;
  QString Data;
  QString DataField;
  bool PrintHumanReadable = true;
  double BarWidth = 0.33;
  int BarColor = 0;
};

// A frame around a set of components; its components keep band-relative positions.
class Region : public Component {
  Q_OBJECT
  Q_PROPERTY(double BottomOffset MEMBER BottomOffset)
  Q_PROPERTY(int Pen_Width MEMBER Pen_Width)
  Q_PROPERTY(bool Transparent MEMBER Transparent)
  Q_PROPERTY(int Brush_Color MEMBER Brush_Color)
  Q_PROPERTY(int Pen_Color MEMBER Pen_Color)
  Q_PROPERTY(bool KeepTogether MEMBER KeepTogether)
  Q_PROPERTY(bool ParentWidth MEMBER ParentWidth)
  Q_PROPERTY(bool Stretch MEMBER Stretch)
 public:
  using Component::Component;
  QString ClassName() const override { return QStringLiteral("TppRegion"); }
  double BottomOffset = 0;
  int Pen_Width = 0;
  bool Transparent = true;
  int Brush_Color = kWhite;
  int Pen_Color = 0;
  bool KeepTogether = false;
  bool ParentWidth = false;
  bool Stretch = true;
  std::vector<Component*> Components;  // owned as QObject children
};

// A child report printed inside the flow of its band, once per master row; its rows are those
// whose DetailField equals the master row's MasterField (all rows without a link).
class SubReport : public Component {
  Q_OBJECT
  Q_PROPERTY(double BottomOffset MEMBER BottomOffset)
  Q_PROPERTY(bool ParentWidth MEMBER ParentWidth)
  Q_PROPERTY(QString MasterField MEMBER MasterField)
  Q_PROPERTY(QString DetailField MEMBER DetailField)
 public:
  explicit SubReport(QObject* parent = nullptr);
  ~SubReport() override;
  QString ClassName() const override { return QStringLiteral("TppSubReport"); }
  double BottomOffset = 0;
  bool ParentWidth = false;
  QString MasterField;
  QString DetailField;
  Report& ChildReport() { return *Child; }
  const Report& ChildReport() const { return *Child; }

 private:
  std::unique_ptr<Report> Child;
};

}  // namespace report

#pragma once
// Value names of the report elements' enumerated properties. The names are those the layout
// override files use, so a layout file and an override file spell a value alike. A member named
// like its type is declared with the qualified type (report::Alignment Alignment).

#include <QtCore/QObject>

namespace report {
Q_NAMESPACE

enum Alignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(Alignment)

enum Orientation { poPortrait, poLandscape };
Q_ENUM_NS(Orientation)

enum PrintHeight { phStatic, phDynamic };
Q_ENUM_NS(PrintHeight)

enum VarType {
  vtDate,
  vtDateTime,
  vtDocumentName,
  vtPrintDateTime,
  vtPageCount,
  vtPageSet,
  vtPageSetDesc,
  vtPageNo,
  vtPageNoDesc,
  vtTime
};
Q_ENUM_NS(VarType)

enum CalcType { dcSum, dcCount };
Q_ENUM_NS(CalcType)

enum ShapeType { stRectangle, stRoundRect, stEllipse };
Q_ENUM_NS(ShapeType)

enum LinePosition { lpTop, lpBottom, lpLeft, lpRight };
Q_ENUM_NS(LinePosition)

enum Units { utScreenPixels, utInches, utMillimeters, utPrinterPixels, utMMThousandths };
Q_ENUM_NS(Units)

enum BarCodeType { bcCode128, bcEAN_13 };
Q_ENUM_NS(BarCodeType)

enum class BandKind {
  Title,
  PageHeader,
  ColumnHeader,
  GroupHeader,
  Detail,
  GroupFooter,
  ColumnFooter,
  PageFooter,
  Summary
};

}  // namespace report

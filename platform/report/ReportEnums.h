#pragma once
// Value names of the report elements' enumerated properties. The names are those the layout
// override files use, so a layout file and an override file spell a value alike.

#include <QtCore/QObject>

namespace report {
Q_NAMESPACE

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)

enum TOrientation { poPortrait, poLandscape };
Q_ENUM_NS(TOrientation)

enum TPrintHeight { phStatic, phDynamic };
Q_ENUM_NS(TPrintHeight)

enum TVarType {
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
Q_ENUM_NS(TVarType)

enum TCalcType { dcSum, dcCount };
Q_ENUM_NS(TCalcType)

enum TShapeType { stRectangle, stRoundRect, stEllipse };
Q_ENUM_NS(TShapeType)

enum TLinePosition { lpTop, lpBottom, lpLeft, lpRight };
Q_ENUM_NS(TLinePosition)

enum TUnits { utScreenPixels, utInches, utMillimeters, utPrinterPixels, utMMThousandths };
Q_ENUM_NS(TUnits)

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

#pragma once
// Report layouts are JSON files, one per report. Every element has a "name" (its section in the
// override files) and sets its properties under their own names:
//
//   {"name": "ppReport", "PaperName": "A4", "MarginTop": 10,
//    "bands": [{"kind": "PageHeader", "name": "Titelband", "Height": 20, "components": [
//                {"type": "Label", "name": "laTitel", "Left": 90, "Width": 60, "Height": 6,
//                 "Caption": "Honorarnote", "Font_Size": 14, "Font_Bold": true}]}],
//    "groups": [{"name": "ppGroup1", "BreakName": "Adresse", "KeepTogether": true,
//                "header": {"name": "ppGroupHeaderBand1", "Height": 8, "components": []},
//                "footer": {"name": "ppGroupFooterBand1", "Height": 8, "components": []}}]}
//
// Each key takes its own JSON type: texts, true/false, numbers; enumerations take the names of
// their values ("phDynamic"). Positions and sizes are millimetres within 10 m either way, font
// sizes 0 to 1000 points, pen widths 0 to 1000 screen pixels.
//
// Band kinds: Title, PageHeader, ColumnHeader, Detail, ColumnFooter, PageFooter, Summary.
// Component types: Label, DBText, Memo, RichText, Variable, SystemVariable, Calc, Image, Shape,
// Line, BarCode, Region (with "components"), SubReport (with its child report under "report").

#include "platform/report/Report.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>

namespace report {

// Reads a layout into an empty report; throws with the file, element and key at fault.
void loadReportLayout(Report& report, const QByteArray& json, const QString& source = {});
void loadReportLayoutFile(Report& report, const QString& fileName);
std::unique_ptr<Report> loadReportLayoutFile(const QString& fileName);

}  // namespace report

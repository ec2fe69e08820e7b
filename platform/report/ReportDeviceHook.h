#pragma once
// Excel reads a display format's "," as the thousands separator only in front of the digits;
// this hook moves it there for every number a report sends to an Excel device.

#include "platform/report/Report.h"
#include "platform/report/ReportDevice.h"

#include <QtCore/QString>

namespace report {

// Makes every file output of the report pass numbers to the Excel devices with adjusted formats.
void InstallReportDeviceHook(Report& report);

// The report's file-device handler: hooks the Excel devices ("XLSReport", "XLSData").
void hookExcelDevice(Report& report, const FileDeviceInfo& info, Device& device);
// The Excel device's page handler: adjusts the display format of every number on the page.
void adjustExcelDisplayFormats(Page& page);
// Per ";" section: a single "," not at the front moves in front of the section's digits
// ("#,##0.00" -> ",###0.00", "-#,##0.00" -> "-,###0.00").
QString adjustExcelDisplayFormat(const QString& format);

}  // namespace report

/*
 * Moves the thousands comma in display formats to where Excel expects it, by way of two handlers:
 * one runs when a file device is created and hangs the other on the Excel devices, which then
 * adjusts each page.
 */
#include "platform/report/ReportDeviceHook.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace report {

void InstallReportDeviceHook(Report& report) { report.OnFileDeviceCreate = hookExcelDevice; }

void hookExcelDevice(Report&, const FileDeviceInfo& info, Device& device) {
  if (info.DeviceName == QLatin1String("XLSReport") || info.DeviceName == QLatin1String("XLSData"))
    device.OnPageReceive = adjustExcelDisplayFormats;
}

void adjustExcelDisplayFormats(Page& page) {
  for (DrawCommand& command : page.Commands) {
    if (command.Type != DrawCommand::Kind::Text || command.DisplayFormat.isEmpty()) continue;
    // A string value keeps its format even when that contains a comma.
    if (command.Value.typeId() == QMetaType::QString) continue;
    const QString adjusted = adjustExcelDisplayFormat(command.DisplayFormat);
    if (adjusted != command.DisplayFormat) command.DisplayFormat = adjusted;
  }
}

QString adjustExcelDisplayFormat(const QString& format) {
  QStringList sections = format.split(u';');
  for (QString& section : sections) {
    const qsizetype comma = section.indexOf(u',');
    // Skips sections with no comma, a leading one or several.
    if (comma <= 0 || section.count(u',') != 1) continue;
    // In front of the digits, so a sign or text before them stays first ("-#,##0" -> "-,###0").
    QString moved = section;
    moved.remove(comma, 1);
    static const QRegularExpression digit(QStringLiteral("[#0?]"));
    // Without a digit placeholder indexOf gives -1, and the comma goes to the front.
    moved.insert(std::max<qsizetype>(moved.indexOf(digit), 0), u',');
    section = moved;
  }
  return sections.join(u';');
}

}  // namespace report

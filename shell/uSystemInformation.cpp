#include "shell/uSystemInformation.h"

#include "base/uDisplayValue.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QSysInfo>
#include <quendorlast_version.h>

namespace qdl {

QString programVersion() { return QStringLiteral(QUENDORLAST_VERSION); }

MemoryStatus parseMeminfo(const QByteArray& text) {
  MemoryStatus status;
  for (const QByteArray& line : text.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon < 0) continue;
    const QByteArray key = line.left(colon).trimmed();
    const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
    bool ok = false;
    qint64 value = parts.value(0).toLongLong(&ok);
    if (!ok) continue;
    if (parts.value(1).toLower() == "kb") value *= 1024;
    if (key == "MemTotal")
      status.TotalPhys = value;
    else if (key == "MemAvailable")
      status.AvailPhys = value;
    else if (key == "SwapTotal")
      status.TotalPageFile = value;
    else if (key == "SwapFree")
      status.AvailPageFile = value;
  }
  return status;
}

MemoryStatus currentMemoryStatus() {
  QFile file(QStringLiteral("/proc/meminfo"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return parseMeminfo(file.readAll());
}

QString memoryText(qint64 totalBytes) {
  return QStringLiteral("%1 MB").arg(totalBytes / (1024 * 1024) + 1);
}

MemoryLabels memoryLabels(const MemoryStatus& status) {
  const auto kb = [](qint64 bytes) { return QStringLiteral("%1 KB").arg(bytes / 1024); };
  const auto percent = [](qint64 part, qint64 total) {
    return QStringLiteral("%1 %").arg(total > 0 ? part * 100 / total : 0);
  };
  MemoryLabels labels;
  labels.MemTotal = kb(status.TotalPhys);
  labels.MemAvailable = kb(status.TotalPhys - status.AvailPhys);
  labels.MemUsage = percent(status.AvailPhys, status.TotalPhys);
  labels.SwapFileSetting = kb(status.TotalPageFile);
  labels.SwapFileSize = kb(status.TotalPageFile - status.AvailPageFile);
  labels.SwapFileUsage = percent(status.AvailPageFile, status.TotalPageFile);
  return labels;
}

}  // namespace qdl

QString TSystemInformation::GetFileVersionText(const QString& Path) const {
  const QFileInfo info(Path);
  if (!info.exists()) return {};
  const QString stamp = qdl::formatDisplayValue(info.lastModified(), QString());
  if (info.absoluteFilePath() == QFileInfo(GetProgramFileName()).absoluteFilePath())
    return qdl::programVersion() + QStringLiteral(" - ") + stamp;
  return stamp;
}

QString TSystemInformation::GetProgramFileName() const {
  return QCoreApplication::applicationFilePath();
}

QString TSystemInformation::GetProgramVersion() const {
  return GetFileVersionText(GetProgramFileName());
}

QString TSystemInformation::GetWorkingDirectory() const { return QDir::currentPath(); }

QString TSystemInformation::GetBdeVersion() const { return {}; }

QString TSystemInformation::GetInterBaseClientVersion() const {
  try {
    return QStringLiteral("Firebird ") + db::firebirdClientVersion();
  } catch (const std::exception&) {
    return {};
  }
}

QString TSystemInformation::GetWindowsName() const { return QSysInfo::prettyProductName(); }

QString TSystemInformation::GetWindowsVersionText() const {
  return QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion();
}

QString TSystemInformation::GetComputerNameText() const { return QSysInfo::machineHostName(); }

QString TSystemInformation::GetMemoryText() const {
  return qdl::memoryText(qdl::currentMemoryStatus().TotalPhys);
}

#pragma once
// Program and system lines of the support mail and the about box: the program's version (from the
// build), its paths, the Firebird client, the operating system and the memory.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qdl {

// The program's version as the build names it ("0.1").
QString programVersion();

// Memory as /proc/meminfo reports it, in bytes; zero where a line is missing.
struct MemoryStatus {
  qint64 TotalPhys = 0;
  qint64 AvailPhys = 0;
  qint64 TotalPageFile = 0;
  qint64 AvailPageFile = 0;
};
MemoryStatus parseMeminfo(const QByteArray& text);
MemoryStatus currentMemoryStatus();

// "%d MB": the whole megabytes of totalBytes (rounded down) plus one.
QString memoryText(qint64 totalBytes);

// The six value labels of the about box's memory panel.
struct MemoryLabels {
  QString MemTotal;         // physical memory, "%d KB"
  QString MemAvailable;     // physical memory in use, "%d KB"
  QString MemUsage;         // available part of the total, "%d %"
  QString SwapFileSetting;  // swap space, "%d KB"
  QString SwapFileSize;     // swap space in use, "%d KB"
  QString SwapFileUsage;    // free part of the swap space, "%d %"
};
MemoryLabels memoryLabels(const MemoryStatus& status);

}  // namespace qdl

class TSystemInformation {
 public:
  // Empty when the file does not exist; the program's version and " - " for the program file;
  // then the file's date and time in the locale's short format.
  QString GetFileVersionText(const QString& Path) const;
  QString GetProgramFileName() const;
  QString GetProgramVersion() const;
  QString GetWorkingDirectory() const;
  // There is no Borland Database Engine: always empty, so the mail has no such line.
  QString GetBdeVersion() const;
  // The Firebird client library's version.
  QString GetInterBaseClientVersion() const;
  // The operating system's product name and its kernel.
  QString GetWindowsName() const;
  QString GetWindowsVersionText() const;
  QString GetComputerNameText() const;
  QString GetMemoryText() const;
};

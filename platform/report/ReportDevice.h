#pragma once
// Devices take laid-out pages to their destination. File devices are listed with the facts the
// export dialog offers: device name, default extension, file-dialog filter, description.

#include "platform/report/ReportPage.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

namespace report {

// Called with each page before a device outputs it (for instance to adjust display formats).
using PageReceiveHook = std::function<void(Page&)>;

class Device {
 public:
  virtual ~Device() = default;
  // Outputs every page; throws with the reason when the output fails.
  virtual void Render(const Document& document) = 0;
  // Renders the pages, each passed through OnPageReceive first when that is set.
  void Output(const Document& document);

  // Page by page: Begin, the pages, End. By default the pages are collected and rendered at
  // End; devices that can write each page at once override all three.
  virtual void Begin(const QString& documentName);
  // Begin for a whole document whose pages follow: its name, and its rows for a device that
  // writes them (Document::DataWorkbook).
  void BeginDocument(const Document& document);
  virtual void AddPage(const Page& page);
  virtual void End();
  // Adds the page after passing it through OnPageReceive when that is set.
  void OutputPage(Page page);

  PageReceiveHook OnPageReceive;
  // A file device runs it once its file is whole, right before the file replaces an earlier one
  // (the run's last word: it may throw to drop the file).
  std::function<void()> OnComplete;
  // What the user should know of an output that succeeded (texts cut to a cell's size), to stand
  // after its confirmation; empty by default.
  virtual QString Note() const { return {}; }

 private:
  Document Collected;
};

struct FileDeviceInfo {
  QString DeviceName;        // "PDF"
  QString DefaultExtension;  // "pdf"
  QString FileFilter;
  QString Description;
  std::function<std::unique_ptr<Device>(const QString& fileName)> Create;
};

// The file devices in the order the export dialog lists them.
const std::vector<FileDeviceInfo>& fileDevices();
// The device of a name (compared without case), nullptr when unknown.
const FileDeviceInfo* findFileDevice(const QString& deviceName);

}  // namespace report

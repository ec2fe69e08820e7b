#pragma once
// A report (or the child report of a subreport): paper, margins, bands, groups and the rows it
// prints. Bands and groups are named QObjects with the properties the layout override files
// address; hooks let the report's code change elements before they print.

#include "platform/report/ReportComponents.h"
#include "platform/report/ReportEnums.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QObject>
#include <QtCore/QSizeF>

#include <functional>
#include <memory>
#include <vector>

namespace report {

struct FileDeviceInfo;
class Device;
class Report;

// Where and how the printer output goes; empty names mean the system's default.
struct PrinterSetup {
  QString PrinterName;  // empty = the default printer
  int Copies = 1;       // less than 1 prints one copy
  QString BinName;      // paper source as ReportPrinters lists it; empty = the printer's default
};

// How the preview window opens.
struct PreviewFormSettings {
  bool Maximized = false;
  int ZoomPercentage = 100;
  bool Continuous = false;  // all pages stacked one below the other, else one page at a time
  int PageSeparation = 8;   // pixels between stacked pages
};

struct PDFSettings {
  bool ScaleImages = false;
  bool RichTextAsImage = false;
};

// Called when a file device has been created for an output, before the pages go to it.
using FileDeviceCreateHook =
    std::function<void(Report& report, const FileDeviceInfo& info, Device& device)>;

class Band : public QObject {
  Q_OBJECT
  Q_PROPERTY(double Height MEMBER Height)
  Q_PROPERTY(bool Visible MEMBER Visible)
  Q_PROPERTY(report::PrintHeight PrintHeight MEMBER PrintHeight)
  Q_PROPERTY(double BottomOffset MEMBER BottomOffset)
  Q_PROPERTY(double PrintPosition MEMBER PrintPosition)
  Q_PROPERTY(bool PrintOnFirstPage MEMBER PrintOnFirstPage)
  Q_PROPERTY(bool PrintOnLastPage MEMBER PrintOnLastPage)
  Q_PROPERTY(bool NewPage MEMBER NewPage)
 public:
  Band(BandKind kind, QObject* parent) : QObject(parent), Kind(kind) {}
  QString ClassName() const;

  const BandKind Kind;
  double Height = 0;
  bool Visible = true;
  report::PrintHeight PrintHeight = phStatic;
  double BottomOffset = 0;
  double PrintPosition = 0;  // fixed place from the top margin, 0 = where the flow is
  bool PrintOnFirstPage = true;
  bool PrintOnLastPage = true;
  bool NewPage = false;                // title: a page of its own; summary: starts a new page
  std::vector<Component*> Components;  // in print order; owned as QObject children

  std::function<void(Band&)> BeforePrint;
};

// A group of rows with the same value in BreakName.
class Group : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString BreakName MEMBER BreakName)
  Q_PROPERTY(bool KeepTogether MEMBER KeepTogether)
  Q_PROPERTY(bool NewPage MEMBER NewPage)
  Q_PROPERTY(bool ResetPageNo MEMBER ResetPageNo)
 public:
  explicit Group(QObject* parent);
  QString ClassName() const { return QStringLiteral("TppGroup"); }

  QString BreakName;
  bool KeepTogether = false;
  bool NewPage = false;
  bool ResetPageNo = false;  // page numbers and page counts start again (implies a new page)
  Band* Header;
  Band* Footer;
};

class Report : public QObject {
  Q_OBJECT
  Q_PROPERTY(report::Units Units MEMBER Units)
  Q_PROPERTY(double MarginBottom MEMBER MarginBottom)
  Q_PROPERTY(double MarginLeft MEMBER MarginLeft)
  Q_PROPERTY(double MarginRight MEMBER MarginRight)
  Q_PROPERTY(double MarginTop MEMBER MarginTop)
  Q_PROPERTY(report::Orientation Orientation MEMBER Orientation)
  Q_PROPERTY(QString PaperName MEMBER PaperName)
  Q_PROPERTY(double PaperWidth MEMBER PaperWidth)
  Q_PROPERTY(double PaperHeight MEMBER PaperHeight)
  Q_PROPERTY(bool TwoPass MEMBER TwoPass)
  Q_PROPERTY(QString DocumentName MEMBER DocumentName)
 public:
  explicit Report(QObject* parent = nullptr, bool child = false);
  ~Report() override;
  QString ClassName() const;
  bool IsChild() const { return Child; }

  report::Units Units = utMillimeters;
  double MarginBottom = 10;
  double MarginLeft = 10;
  double MarginRight = 10;
  double MarginTop = 10;
  report::Orientation Orientation = poPortrait;
  QString PaperName = QStringLiteral("A4");  // "Custom": PaperWidth x PaperHeight
  double PaperWidth = 0;                     // portrait width and height in mm
  double PaperHeight = 0;
  bool TwoPass = false;  // also switched on by a page count printed anywhere
  QString DocumentName;

  // Output, as the report dialogs set it up before printReport.
  QString DeviceType = QStringLiteral("Screen");  // "Screen", "Printer" or a file device name
  QString TextFileName;                           // output file of a file device
  bool ShowPrintDialog = true;
  bool AllowPrintToFile = false;
  bool TextSearch = true;  // the preview offers its search field
  report::PrinterSetup PrinterSetup;
  report::PreviewFormSettings PreviewFormSettings;
  report::PDFSettings PDFSettings;
  FileDeviceCreateHook OnFileDeviceCreate;
  // After printReport to a file device: the device's note for the user (Device::Note, texts it
  // had to cut), to stand after the confirmation; empty when there is none.
  QString OutputNote;
  // The preview's export button; the button is disabled while this is not set.
  std::function<void(Report&)> OnPreviewExport;

  // The band of a kind; created on first use (not for group bands).
  Band& GetBand(BandKind kind);
  // The band of a kind or nullptr.
  Band* FindBand(BandKind kind) const;
  Group& AddGroup(const QString& name);
  const std::vector<Group*>& Groups() const { return GroupList; }
  // Every band in print order (title, page header, column header, group headers, detail,
  // group footers inner to outer, column footer, page footer, summary).
  std::vector<Band*> Bands() const;

  // The rows; the report does not own them.
  void SetData(const RowSet* rows) { Data = rows; }
  const RowSet* GetData() const { return Data; }

  // Paper size in mm, orientation applied.
  QSizeF PageSizeMm() const;

  // Finds an element (band, group, component, child report) by name, in this report and its
  // subreports; nullptr when missing.
  QObject* FindElement(const QString& name) const;
  template <class T>
  T* Find(const QString& name) const {
    return qobject_cast<T*>(FindElement(name));
  }
  // Like Find, throwing when the element is missing or of another kind.
  template <class T>
  T& Get(const QString& name) const {
    T* element = Find<T>(name);
    if (!element) ThrowMissing(name);
    return *element;
  }

 private:
  [[noreturn]] static void ThrowMissing(const QString& name);
  bool Child;
  std::vector<Band*> BandList;  // fixed kinds
  std::vector<Group*> GroupList;
  const RowSet* Data = nullptr;
};

// Components of a band and of its regions, flattened in print order.
std::vector<Component*> allComponents(const std::vector<Component*>& components);

}  // namespace report

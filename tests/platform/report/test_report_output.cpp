// Sending reports to their device: files through the registered devices, the printer, the
// preview with zoom, search and stacked pages, and the Excel display-format hook.

#include "base/uFormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDeviceHook.h"
#include "platform/report/ReportDocumentExport.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportPdfDevice.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrinterDevice.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTexts_p.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingProgress.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrinterInfo>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <tuple>

using namespace report;
using namespace report_test;

namespace test_report_output {

// Sends reports and hand-built pages to the output devices and the preview, then checks what
// arrives: the text and pictures read back from the PDF, the files in the test's folder, the state
// of the window. Tests that start from a report mostly load a small layout with LoadNameList and
// call printReport, which finds the device by the report's DeviceType. Others skip the layout and
// pass a Document from PagesWith straight to a device or a PreviewWindow. A modal preview is
// driven by a timer queued before printReport, because that call comes back once the window has
// closed. The export chooser and the message service are set through free functions and outlast a
// single report, so a test that sets one resets it before it ends.
class ReportOutputTest : public ReportFileTest {};

// A list of names, one per detail line.
void LoadNameList(Report& report, RowSet& rows, int count) {
  loadReportLayout(report, R"({"name": "rpNamen", "bands": [
    {"kind": "Detail", "name": "de", "Height": 6, "components": [
      {"type": "DBText", "name": "dbName", "Width": 80, "Height": 5, "DataField": "Name"}]}]})");
  // Numbering starts at 1, so a count of 3 gives "Name 1" to "Name 3". The caller's row set needs
  // exactly the one column "Name", which is also the DataField of the layout.
  for (int i = 1; i <= count; ++i) rows.AddRow({QStringLiteral("Name %1").arg(i)});
  // The report gets the address of the caller's rows and reads them later, during layout, so the
  // row set has to live until the report has been printed.
  report.SetData(&rows);
}

// Builds a text command without a layouter. Value and DisplayFormat carry the raw value and its
// number format beside the printed text; callers that leave them out get an invalid QVariant and
// an empty format.
DrawCommand TextCommand(const QString& text, const QRectF& rectMm, QVariant value = {},
                        const QString& format = {}) {
  DrawCommand command;
  command.Type = DrawCommand::Kind::Text;
  command.Rect = rectMm;
  // The one line takes the whole rectangle of the command, which is why the search test can expect
  // a highlight to equal the rectangle passed in.
  command.Lines = {{rectMm, text}};
  command.Font = QFont(QStringLiteral("DejaVu Sans"), 10);
  command.Color = Qt::black;
  command.Value = std::move(value);
  command.DisplayFormat = format;
  return command;
}

// A4 pages; each holds "Seite n" and the extra lines given for it.
Document PagesWith(int count, const std::map<int, QStringList>& extra = {}) {
  Document document;
  document.Name = QStringLiteral("Test");
  for (int i = 0; i < count; ++i) {
    Page page;
    page.SizeMm = QSizeF(210, 297);
    // PageNo counts from 1 while the index i, and with it the key into the extra lines, counts
    // from 0.
    page.PageNo = i + 1;
    page.PageCount = count;
    page.Commands.push_back(
        TextCommand(QStringLiteral("Seite %1").arg(i + 1), QRectF(20, 20, 60, 6)));
    if (auto found = extra.find(i); found != extra.end())
      for (int line = 0; line < found->second.size(); ++line)
        page.Commands.push_back(
            TextCommand(found->second[line], QRectF(20, 40 + 10 * line, 120, 6)));
    document.Pages.push_back(std::move(page));
  }
  return document;
}

// The PDF settings reach the PDF: a large picture is reduced to what it prints at, rich text
// becomes a picture (its words are then no longer text in the file).
TEST_F(ReportOutputTest, PdfSettingsScaleImagesAndDrawRichTextAsPicture) {
  const QString picture = Dir.filePath(QStringLiteral("gross.png"));
  // 3000 pixels on a picture printed 20 mm wide is about 3800 dpi, far more than the 300 dpi
  // checked below, so a missing reduction cannot go unnoticed.
  QImage big(3000, 3000, QImage::Format_RGB32);
  big.fill(Qt::darkCyan);
  ASSERT_TRUE(big.save(picture));
  for (const bool settingsOn : {false, true}) {
    Report report;
    loadReportLayout(report, QStringLiteral(R"({"name": "rpBild", "bands": [
      {"kind": "Title", "name": "ti", "Height": 40, "components": [
        {"type": "Image", "name": "imLogo", "Width": 20, "Height": 20, "Stretch": true,
         "Filename": "%1"},
        {"type": "Label", "name": "laText", "Top": 25, "Width": 80, "Height": 6,
         "Caption": "Reiner Text"}]}]})")
                                 .arg(picture)
                                 .toUtf8());
    report.DeviceType = QStringLiteral("PDF");
    report.TextFileName = Dir.filePath(QStringLiteral("bild%1.pdf").arg(settingsOn));
    report.PDFSettings.ScaleImages = settingsOn;
    printReport(report);
    // pdfimages -list: a header of two lines, then one line per picture with its width.
    const QStringList lines =
        RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), report.TextFileName})
            .split(u'\n', Qt::SkipEmptyParts);
    // Exactly three lines means one picture in the file; with any other number the width read from
    // the third line would belong to something else or be absent.
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    // The columns are padded with runs of blanks; simplified() leaves single blanks, so the split
    // puts the width at index 3.
    const int width = lines[2].simplified().split(u' ').value(3).toInt();
    // 20 / 25.4 * 300 is about 236 pixels, and the limit of 240 leaves room for rounding. With the
    // setting off the picture keeps its full width.
    if (settingsOn)
      EXPECT_LE(width, 240);  // 20 mm at 300 dpi
    else
      EXPECT_EQ(width, 3000);
    // Scaling concerns the picture alone; the label has to stay readable text under both settings.
    EXPECT_TRUE(PdfPageText(report.TextFileName, 1).contains(QStringLiteral("Reiner Text")));
  }

  Document document = PagesWith(1);
  DrawCommand rich;
  rich.Type = DrawCommand::Kind::RichText;
  rich.Rect = QRectF(20, 60, 100, 10);
  // The width of the rectangle again, this time in 600ths of an inch: 100 mm comes to about 2362
  // units.
  rich.LayoutWidth = 100 * 600 / 25.4;
  rich.Lines = {{rich.Rect, QStringLiteral("<b>Fettes Wort</b>")}};
  document.Pages[0].Commands.push_back(rich);
  for (const bool asPicture : {false, true}) {
    const QString file = Dir.filePath(QStringLiteral("rtf%1.pdf").arg(asPicture));
    PdfDevice device(file);
    device.Options.RichTextAsImage = asPicture;
    device.Output(document);
    // The words can be read from the text layer exactly when the rich text was not turned into a
    // picture. The plain "Seite 1" on the same page is the control: it stays text both times.
    EXPECT_EQ(PdfPageText(file, 1).contains(QStringLiteral("Fettes Wort")), !asPicture);
    EXPECT_TRUE(PdfPageText(file, 1).contains(QStringLiteral("Seite 1")));
  }
}

TEST_F(ReportOutputTest, FileDeviceWritesTheReportAfterTheCreateHookRan) {
  Report report;
  RowSet rows({QStringLiteral("Name")});
  LoadNameList(report, rows, 3);
  report.DeviceType = QStringLiteral("pdf");  // device names compare without case
  report.TextFileName = Dir.filePath(QStringLiteral("namen.pdf"));
  int calls = 0;
  report.OnFileDeviceCreate = [&](Report& owner, const FileDeviceInfo& info, Device& device) {
    ++calls;
    EXPECT_EQ(&owner, &report);
    EXPECT_EQ(info.DeviceName, QStringLiteral("PDF"));
    // The hook sees the device before any page goes out.
    device.OnPageReceive = [](Page& page) {
      // Turning N into M makes the change visible in the finished file: "Name 1" can become "Mame
      // 1" there only if the handler ran before the page was drawn.
      for (DrawCommand& command : page.Commands)
        for (TextLine& line : command.Lines) line.Text.replace(u'N', u'M');
    };
  };

  printReport(report);

  EXPECT_EQ(calls, 1);
  const QString text = PdfPageText(report.TextFileName, 1);
  EXPECT_TRUE(text.contains(QStringLiteral("Mame 1"))) << text;
  EXPECT_TRUE(text.contains(QStringLiteral("Mame 3"))) << text;
}

TEST_F(ReportOutputTest, OutputFailsWithAReasonForAnUnknownDeviceOrAMissingFile) {
  struct Case {
    const char* Device;
    const char* FileName;
    const char* Reason;
  };
  const Case cases[] = {
      {"Plotter", "x.pdf", "Das Ausgabegerät Plotter ist unbekannt."},
      {"PDF", "", "Für die Ausgabe als PDF fehlt der Dateiname."},
  };
  for (const Case& c : cases) {
    Report report;
    RowSet rows({QStringLiteral("Name")});
    LoadNameList(report, rows, 1);
    report.DeviceType = QString::fromUtf8(c.Device);
    // An empty name is passed on as an empty string. Joined to the folder it would give a path
    // that is not empty, and the case of the missing file name would not be tested.
    report.TextFileName = c.FileName[0] ? Dir.filePath(QString::fromUtf8(c.FileName)) : QString();
    bool hooked = false;
    report.OnFileDeviceCreate = [&](Report&, const FileDeviceInfo&, Device&) { hooked = true; };
    try {
      printReport(report);
      // Reached when printReport returns normally. It records the failure without leaving the
      // loop, so the checks below and the next case still run.
      ADD_FAILURE() << c.Device << " did not fail";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(c.Reason));
    }
    // Both errors have to come before a device is created, so the hook has not run and the folder
    // holds no half-written file.
    EXPECT_FALSE(hooked) << c.Device;
    EXPECT_TRUE(QDir(Dir.path()).isEmpty()) << c.Device;
  }
}

TEST_F(ReportOutputTest, ScreenOpensThePreviewModallyWithTheReportSettingsAndExportButton) {
  Report report;
  RowSet rows({QStringLiteral("Name")});
  LoadNameList(report, rows, 3);
  report.DeviceType = QStringLiteral("Screen");
  report.PreviewFormSettings.ZoomPercentage = 200;
  report.PreviewFormSettings.Continuous = true;
  Report* exported = nullptr;
  report.OnPreviewExport = [&](Report& owner) { exported = &owner; };
  bool seen = false;
  // The timer is queued first and fires inside the event loop of the modal window. Queued after
  // printReport, it would come too late, since that call blocks until the preview is closed.
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
    // Inside the lambda a failed ASSERT leaves just the lambda, not the test; the flag checked
    // after printReport shows whether the body got past this point.
    ASSERT_NE(preview, nullptr);
    seen = true;
    EXPECT_DOUBLE_EQ(preview->Zoom(), 2.0);
    EXPECT_TRUE(preview->Continuous());
    EXPECT_TRUE(preview->FindText(QStringLiteral("Name 3")) >= 0);
    auto* exportAction = preview->findChild<QAction*>(QStringLiteral("acExport"));
    EXPECT_TRUE(exportAction->isEnabled());
    exportAction->trigger();
    // Closes the window and so ends the modal loop; without it printReport would not return.
    preview->reject();
  });

  printReport(report);

  EXPECT_TRUE(seen);
  EXPECT_EQ(exported, &report);
}

// A preview whose owner gives no export of its own saves its pages through the file device the
// user chooses; a cancelled choice writes nothing.
TEST_F(ReportOutputTest, PreviewWithoutOwnExportSavesThePagesThroughAFileDevice) {
  Report report;
  RowSet rows({QStringLiteral("Name")});
  LoadNameList(report, rows, 3);
  report.DeviceType = QStringLiteral("Screen");
  const QString file = Dir.filePath(QStringLiteral("vorschau.pdf"));
  QString answer = file;
  int asked = 0;
  // The lambda reads the answer by reference, so one chooser serves both tries: an empty file name
  // stands for a cancelled choice, a path for an accepted one.
  setDocumentExportChooser([&](QWidget*) {
    ++asked;
    return DocumentExportTarget{answer, findFileDevice(QStringLiteral("PDF"))};
  });
  QTimer::singleShot(0, [&] {
    auto* preview = qobject_cast<PreviewWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(preview, nullptr);
    auto* exportAction = preview->findChild<QAction*>(QStringLiteral("acExport"));
    EXPECT_TRUE(exportAction->isEnabled());
    // The cancelled try comes first, while the file cannot exist yet; after a successful export
    // the check for its absence would mean nothing.
    answer.clear();
    exportAction->trigger();  // cancelled
    EXPECT_FALSE(QFile::exists(file));
    answer = file;
    exportAction->trigger();
    preview->reject();
  });
  printReport(report);
  // The chooser refers to local variables of this test, so it has to be removed before they go out
  // of scope.
  setDocumentExportChooser({});
  EXPECT_EQ(asked, 2);
  const QString text = PdfPageText(file, 1);
  EXPECT_TRUE(text.contains(QStringLiteral("Name 1")) && text.contains(QStringLiteral("Name 3")))
      << text.toStdString();
}

// The preview's export of many pages is long work: it shows the progress window with
// "Abbrechen", and a stop pressed at any page, while a workbook is written at the end, or handled
// only as the window closes, leaves no file (an earlier one stays as it was) and says the output
// was stopped.
TEST_F(ReportOutputTest, APreviewExportOfManyPagesShowsItsProgressAndAStopLeavesNoFile) {
  // Tied to kExportProgressPages rather than a fixed number, so the document stays large enough
  // for the progress window if that constant changes.
  const int count = kExportProgressPages * 2;
  PreviewWindow preview(PagesWith(count));
  // The second value is the page at which the stop is pressed, and 0 names no page. The flags
  // after it place the stop at the closing of the window or during the writing of the file.
  const testsupport::CancelMoment moments[] = {{"whole", 0, false},
                                               {"first page", 1, false},
                                               {"last page", count, false},
                                               {"as the window closes", 0, true},
                                               {"while the file is written", 0, false, true}};
  for (const char* device : {"PDF", "XLSData", "XLSReport", "RTF"}) {
    for (const testsupport::CancelMoment& moment : moments) {
      SCOPED_TRACE(std::string(device) + ", " + moment.name);
      // Only a workbook is written as work of its own, after the pages.
      const bool workbook = QByteArray(device).startsWith("XLS");
      // PDF and RTF have no separate writing step, so for them a stop planned for that moment
      // never happens and the export has to finish with its file in place.
      const bool stop = moment.Stops() && (workbook || !moment.whenBusy);
      // Each pairing of device and moment gets its own name, so a file from one run cannot satisfy
      // or spoil the checks of another.
      const QString file = Dir.filePath(QStringLiteral("vorschau-%1-%2")
                                            .arg(QString::fromLatin1(device))
                                            .arg(QString::fromLatin1(moment.name)));
      const QString written = withDeviceExtension(file, *findFileDevice(device));
      setDocumentExportChooser([&](QWidget*) {
        return DocumentExportTarget{file, findFileDevice(device)};
      });
      testsupport::ProgressSeen seen = moment.Seen();
      auto messages = std::make_shared<testsupport::RecordingMessages>();
      qdl::setMessageDialogService(messages);
      {
        // The recorder lives just for the export, while the record it fills is declared outside
        // the block and can be read after it.
        testsupport::RecordingProgress progress(seen);
        preview.findChild<QAction*>(QStringLiteral("acExport"))->trigger();
      }
      qdl::setMessageDialogService(nullptr);
      setDocumentExportChooser({});
      EXPECT_EQ(seen.messages.value(0), QStringLiteral("Export der Daten"));
      // The writing message follows the pages, so a workbook stopped at page 1 or at the last page
      // never gets to it, whereas one stopped as the window closes does.
      EXPECT_EQ(seen.messages.contains(QStringLiteral("Die Datei wird geschrieben …")),
                workbook && moment.at == 0)
          << seen.messages.join(u'|').toStdString();
      EXPECT_TRUE(seen.cancelOffered);
      EXPECT_EQ(seen.max, count);
      EXPECT_EQ(QFile::exists(written), !stop);
      // nothing beside it either
      EXPECT_EQ(
          QDir(Dir.path())
              .entryList({u'*' + QFileInfo(file).fileName() + u'*'}, QDir::Files | QDir::Hidden)
              .size(),
          stop ? 0 : 1);
      // One message appears whether the export finished or was stopped; the next check tells the
      // two apart by the text.
      ASSERT_EQ(messages->texts.size(), 1);
      EXPECT_EQ(messages->texts.front() == QStringLiteral("Die Ausgabe wurde abgebrochen."), stop)
          << messages->texts.front().toStdString();
      // A progress window or cancel mark left behind would carry over into the next run of the
      // loop, which uses the same preview.
      EXPECT_FALSE(qdl::progressVisible());
      EXPECT_FALSE(qdl::progressCancelled());
    }
  }
}

// A preview's export writes the file under the chosen type's ending, for every type it offers:
// "sportbetreuer" as PDF is "sportbetreuer.pdf"; a name that has one of the type's endings (in
// any case) stays as typed.
TEST_F(ReportOutputTest, APreviewExportAddsTheChosenTypesEnding) {
  Report report;
  RowSet rows({QStringLiteral("Name")});
  LoadNameList(report, rows, 3);
  const Document document = layoutReport(report);
  const FileDeviceInfo* chosen = nullptr;
  QString typed;
  // Both variables are captured by reference, so the loop below can change the type and the typed
  // name without setting a new chooser.
  setDocumentExportChooser([&](QWidget*) { return DocumentExportTarget{typed, chosen}; });
  for (const FileDeviceInfo& device : fileDevices()) {
    SCOPED_TRACE(device.DeviceName.toStdString());
    chosen = &device;
    // A folder for each device lets the check compare the complete file list, which also shows
    // that nothing else was written.
    const QDir folder(Dir.filePath(device.DeviceName));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    typed = folder.filePath(QStringLiteral("sportbetreuer"));
    EXPECT_TRUE(exportDocumentAs(document, nullptr));
    EXPECT_EQ(folder.entryList(QDir::Files),
              QStringList{QStringLiteral("sportbetreuer.") + device.DefaultExtension});
  }
  setDocumentExportChooser({});

  // A dot alone does not count as an ending: "bericht.2026" still gets ".pdf", and "liste.pdf"
  // saved as XLSData becomes "liste.pdf.xlsx" because ".pdf" belongs to another type.
  const std::tuple<const char*, const char*, const char*> names[] = {
      {"PDF", "bericht.PDF", "bericht.PDF"},
      {"PDF", "bericht.2026", "bericht.2026.pdf"},
      {"JPEG", "bild.jpeg", "bild.jpeg"},
      {"HTML", "seite.htm", "seite.htm"},
      {"XLSData", "liste.pdf", "liste.pdf.xlsx"}};
  for (const auto& [device, name, written] : names)
    EXPECT_EQ(
        withDeviceExtension(QString::fromUtf8(name), *findFileDevice(QString::fromUtf8(device))),
        QString::fromUtf8(written))
        << device << " " << name;
}

// A printer without a name (none set up) reads as a sentence, without a double space.
TEST(PrinterFailedText, NamesThePrinterWhereItHasANameAndReadsWholeWithout) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Der Drucker konnte nicht angesprochen werden."},
      {"Buero_Laser", "Der Drucker Buero_Laser konnte nicht angesprochen werden."},
      {"Buero_Laser: no such printer",
       "Der Drucker Buero_Laser: no such printer konnte nicht angesprochen werden."},
  };
  for (const auto& [name, text] : cases)
    EXPECT_EQ(printerFailedText(QString::fromUtf8(name)), QString::fromUtf8(text)) << name;
}

TEST(ExcelDisplayFormat, MovesASingleThousandsCommaToTheFrontOfEachSection) {
  // Sections between semicolons are treated separately. In "-#,##0.00" the comma is taken out and
  // set before the first placeholder, giving "-,###0.00"; a section with no comma or with two
  // stays as it is, even beside one that changes.
  const std::pair<const char*, const char*> cases[] = {
      {"0.00", "0.00"},
      {"#,##0.00", ",###0.00"},
      {"#,##0.00;-#,##0.00", ",###0.00;-,###0.00"},
      {"#,##0.00;-#,##0.00;0", ",###0.00;-,###0.00;0"},
      {"#,#,#0.00", "#,#,#0.00"},  // two commas: left alone
      {",##0.00", ",##0.00"},      // comma already first
      {"#,##0;#,#,#0", ",###0;#,#,#0"},
      {"\"EUR\" #,##0.00", "\"EUR\" ,###0.00"},  // text in front stays in front
  };
  for (const auto& [format, expected] : cases)
    EXPECT_EQ(adjustExcelDisplayFormat(QString::fromUtf8(format)), QString::fromUtf8(expected))
        << format;
}

// Keeps what it is sent, standing in for a spreadsheet device.
class CapturingDevice : public Device {
 public:
  // Keeps a copy, so the received pages can be compared with the document given to Output.
  void Render(const Document& document) override { Received = document; }
  Document Received;
};

TEST(ExcelDeviceHook, AdjustsNumberFormatsOnlyOnTheExcelDevices) {
  Report report;
  InstallReportDeviceHook(report);
  ASSERT_TRUE(report.OnFileDeviceCreate);
  Document document = PagesWith(1);
  const QString format = QStringLiteral("#,##0.00");
  auto& commands = document.Pages[0].Commands;
  // The rectangles stay empty because nothing is drawn; what counts is the type of the value: a
  // double, an integer and a string, all with the same format.
  commands.push_back(TextCommand(QStringLiteral("1.234,50"), {}, 1234.5, format));
  commands.push_back(TextCommand(QStringLiteral("12"), {}, qint64(12), format));
  commands.push_back(TextCommand(QStringLiteral("Text"), {}, QStringLiteral("Text"), format));

  for (const char* name : {"XLSReport", "XLSData", "PDF"}) {
    FileDeviceInfo info;
    info.DeviceName = QString::fromLatin1(name);
    CapturingDevice device;
    // The hook is called by hand in place of printReport, with just the device name filled in, so
    // the name alone decides the outcome here.
    report.OnFileDeviceCreate(report, info, device);
    device.Output(document);

    const bool excel = info.DeviceName.startsWith(QLatin1String("XLS"));
    const auto& received = device.Received.Pages.at(0).Commands;
    const QString number = excel ? QStringLiteral(",###0.00") : format;
    // Command 0 is the "Seite 1" that PagesWith puts on the page, without a format; the three
    // added commands follow at 1 to 3.
    EXPECT_EQ(received[0].DisplayFormat, QString()) << name;
    EXPECT_EQ(received[1].DisplayFormat, number) << name;
    EXPECT_EQ(received[2].DisplayFormat, number) << name;
    EXPECT_EQ(received[3].DisplayFormat, format) << name;  // text values keep their format
    EXPECT_EQ(document.Pages[0].Commands[1].DisplayFormat, format);  // the pages stay as laid out
  }
}

TEST_F(ReportOutputTest, PrinterListStartsWithTheDefaultPrinterAndTheScreen) {
  const QStringList printers = PrinterList();
  // Two is enough: on a machine without printers the list holds just the fixed entries.
  ASSERT_GE(printers.size(), 2);
  EXPECT_EQ(printers.mid(0, 2), (QStringList{QStringLiteral("Default"), QStringLiteral("Screen")}));
  EXPECT_EQ(printers.mid(2), QPrinterInfo::availablePrinterNames());
  EXPECT_EQ(printerNameOfEntry(QStringLiteral("Default")), defaultPrinterName());
  EXPECT_TRUE(printerBins(QStringLiteral("Screen")).isEmpty());
  EXPECT_TRUE(printerBins(QStringLiteral("Kein solcher Drucker")).isEmpty());
}

TEST_F(ReportOutputTest, PrinterPrintsAtLeastOneCopyAndEveryCopyItCannotMakeItself) {
  const Document document = PagesWith(2);
  // A count of 0 is raised to 1, so a setup without copies still prints.
  for (int copies : {0, 1, 3}) {
    const QString file = Dir.filePath(QStringLiteral("drucker%1.pdf").arg(copies));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    PrinterSetup setup;
    setup.Copies = copies;
    setup.BinName = QStringLiteral("Schacht 9");  // not offered: printed without a bin
    PrinterDevice device(printer, setup);
    device.Output(document);

    const int expectedCopies = std::max(1, copies);
    EXPECT_EQ(printer.copyCount(), expectedCopies);
    // A printer that makes copies itself gets the document once, 2 pages; otherwise the device
    // repeats it, so 3 copies give 6 pages.
    const int pages = printer.supportsMultipleCopies() ? 2 : 2 * expectedCopies;
    EXPECT_EQ(PdfPageCount(file), pages) << copies;
    EXPECT_TRUE(PdfPageText(file, pages).contains(QStringLiteral("Seite 2"))) << copies;
  }
}

TEST_F(ReportOutputTest, PreviewOpensAsTheReportSettingsSay) {
  PreviewWindow preview(PagesWith(2));
  PreviewFormSettings settings;
  settings.Maximized = true;
  settings.ZoomPercentage = 150;
  // The second argument is what hides the search field checked below.
  preview.ApplySettings(settings, false);

  EXPECT_DOUBLE_EQ(preview.Zoom(), 1.5);
  EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
  // The window has not been shown, so isVisible() would be false in any case; isVisibleTo asks
  // whether the field would appear along with its window.
  EXPECT_FALSE(preview.findChild<QLineEdit*>(QStringLiteral("edSearch"))->isVisibleTo(&preview));
  const QPixmap page = preview.findChild<QLabel*>(QStringLiteral("PageCanvas"))->pixmap();
  // Dividing by the device pixel ratio gives logical pixels: 210 mm at 96 dpi is about 794, and
  // about 1191 at 150 percent.
  EXPECT_NEAR(page.width() / page.devicePixelRatio(), 210 / 25.4 * 96 * 1.5, 2);

  preview.GotoPage(1);
  EXPECT_EQ(preview.PageCaption(), QStringLiteral("Seite 2 von 2"));
  // Settings replace the earlier ones instead of adding to them: the defaults bring back 100
  // percent and undo the maximized state.
  preview.ApplySettings(PreviewFormSettings{});
  EXPECT_DOUBLE_EQ(preview.Zoom(), 1.0);
  EXPECT_FALSE(preview.windowState() & Qt::WindowMaximized);
}

// Share of the pixels in a rectangle (mm on a page image) that are tinted yellow.
double YellowShare(const QImage& image, const QRectF& rectMm, double pixelsPerMm) {
  // The rectangle is widened to whole pixels and then cut to the image, so pixelColor is never
  // asked for a point outside it.
  const QRect rect =
      QRectF(rectMm.topLeft() * pixelsPerMm, rectMm.size() * pixelsPerMm).toAlignedRect() &
      image.rect();
  int yellow = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor color = image.pixelColor(x, y);
      // White paper fails on its blue part and black letters on red and green, so neither counts
      // as tinted.
      if (color.red() > 180 && color.green() > 160 && color.blue() < 200) ++yellow;
    }
  // A rectangle that lies wholly off the image gives 0 instead of a division by zero.
  return rect.isEmpty() ? 0 : double(yellow) / (rect.width() * rect.height());
}

TEST_F(ReportOutputTest, SearchHighlightsEveryPlaceOnThePageAndMovesFromPlaceToPlace) {
  PreviewWindow preview(PagesWith(3, {{1,
                                       {QStringLiteral("Betrag offen"), QStringLiteral("nichts"),
                                        QStringLiteral("noch ein BETRAG")}}}));
  // Fetched anew on each call because the canvas changes with the page. The scale, about 3.78
  // pixels per mm times the device pixel ratio, holds at 100 percent zoom.
  auto canvasImage = [&] {
    const QPixmap pixmap = preview.findChild<QLabel*>(QStringLiteral("PageCanvas"))->pixmap();
    return std::pair(pixmap.toImage(), 96 / 25.4 * pixmap.devicePixelRatio());
  };
  const QString needle = QStringLiteral("betrag");

  EXPECT_EQ(preview.FindText(needle), 1);
  const std::vector<QRectF> hits = preview.Highlights(1);
  ASSERT_EQ(hits.size(), 2u);
  // The highlight covers the whole text line, not just the word found; the second hit is at 60 mm
  // because "nichts" stands between them at 50 mm.
  EXPECT_EQ(hits[0], QRectF(20, 40, 120, 6));
  EXPECT_EQ(hits[1], QRectF(20, 60, 120, 6));
  EXPECT_TRUE(preview.Highlights(0).empty());
  const auto [image, pixelsPerMm] = canvasImage();
  EXPECT_GT(YellowShare(image, hits[0], pixelsPerMm), 0.5);
  EXPECT_GT(YellowShare(image, hits[1], pixelsPerMm), 0.5);
  EXPECT_LT(YellowShare(image, QRectF(20, 50, 120, 6), pixelsPerMm), 0.01);  // "nichts"
  EXPECT_EQ(preview.CurrentHighlight(), hits[0]);

  // Searching for the same text again steps to the next place on the page before any other page is
  // tried.
  EXPECT_EQ(preview.FindText(needle), 1);
  EXPECT_EQ(preview.CurrentHighlight(), hits[1]);
  EXPECT_EQ(preview.FindText(needle), 1);  // only one page holds it: round to the first place
  EXPECT_EQ(preview.CurrentHighlight(), hits[0]);

  preview.GotoPage(2);
  EXPECT_LT(YellowShare(canvasImage().first, QRectF(0, 0, 210, 297), pixelsPerMm), 0.001);
  // A search without a result returns -1 and also clears the highlights of the search before it.
  EXPECT_EQ(preview.FindText(QStringLiteral("fehlt")), -1);
  EXPECT_TRUE(preview.Highlights(1).empty());
}

TEST_F(ReportOutputTest, ContinuousPreviewStacksAllPagesAndDrawsOnlyTheVisibleOnes) {
  const int count = 500;
  PreviewWindow preview(PagesWith(count, {{300, {QStringLiteral("Nadel im Heu")}}}));
  PreviewFormSettings settings;
  settings.Continuous = true;
  settings.PageSeparation = 8;
  preview.ApplySettings(settings);
  preview.resize(900, 700);
  // The window has to be shown and its events handled before the scroll area has its real size, on
  // which the positions below depend.
  preview.show();
  QCoreApplication::processEvents();
  auto* scroller = preview.findChild<QScrollArea*>();
  // Grabbing the viewport paints it at once, so the count of rendered pages can be read without
  // waiting for a paint event.
  auto drawVisible = [&] { scroller->viewport()->grab(); };

  const int pageHeight = qRound(297 / 25.4 * 96);
  for (int i : {0, 1, 250, count - 2}) {
    // QRect::bottom() is the last row inside the page, hence the 1 before the separation of 8
    // pixels.
    const QRect page = preview.PageRect(i);
    EXPECT_NEAR(page.height(), pageHeight, 1);
    EXPECT_EQ(preview.PageRect(i + 1).top(), page.bottom() + 1 + 8) << i;
  }
  EXPECT_GE(preview.PageView()->height(), preview.PageRect(count - 1).bottom() + 8);

  drawVisible();
  // A page is about 1123 pixels high and the window 700, so at most two pages can be in sight.
  const int firstScreen = preview.PagesRendered();
  EXPECT_GE(firstScreen, 1);
  EXPECT_LE(firstScreen, 2);

  preview.GotoPage(250);
  // The scroll position stops 8 pixels above the page, leaving its separation visible at the top.
  EXPECT_EQ(scroller->verticalScrollBar()->value(), preview.PageRect(250).top() - 8);
  EXPECT_EQ(preview.PageCaption(), QStringLiteral("Seite 251 von 500"));
  drawVisible();
  EXPECT_LE(preview.PagesRendered(), firstScreen + 2);

  EXPECT_EQ(preview.FindText(QStringLiteral("nadel")), 300);
  const QRect visible(QPoint(0, scroller->verticalScrollBar()->value()),
                      scroller->viewport()->size());
  const QRect page = preview.PageRect(300);
  const double pixelsPerMm = 96 / 25.4;
  // The point is the middle of the line found: 20 to 140 mm across gives 80, and 40 to 46 mm down
  // gives 43. Showing just the top of the page would not be enough.
  EXPECT_TRUE(visible.contains(
      QPoint(page.left() + qRound(80 * pixelsPerMm), page.top() + qRound(43 * pixelsPerMm))));
  EXPECT_EQ(preview.PageCaption(), QStringLiteral("Seite 301 von 500"));

  // Moves the scroll bar directly, past GotoPage, as a user would.
  scroller->verticalScrollBar()->setValue(preview.PageRect(10).top());
  EXPECT_EQ(preview.CurrentPage(), 10);  // scrolling moves the page counter along
}

}  // namespace test_report_output

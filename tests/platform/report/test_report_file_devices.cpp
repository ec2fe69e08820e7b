// Reports written by every file device and read back: workbooks through libzip, HTML, RTF and
// text as text, images by their pixels; unwritable targets throw.

#include "base/FileErrorText.h"
#include "base/uFormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportExcelFormat.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportLayouter.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/FileReading.h"
#include "tests/support/FileRights.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/WorkbookReading.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>

using namespace report;
using namespace report_test;

namespace test_report_file_devices {

using testsupport::ReadText;
using testsupport::ReadZipMember;

using Cell = testsupport::WorkbookCell;
using Sheet = testsupport::WorkbookSheet;

// Drives the file devices through fileDevices() and findFileDevice() and checks what they leave on
// disk. Most tests lay out a document, hand it to a device created for a path in the fixture's
// Dir, and then open the result with the reading helpers. FileDeviceTest::Write covers the plain
// case; tests that need the device's Note(), its OnComplete hook or its exception create the
// device themselves. The failure tests first put an earlier file where each device will write, and
// TargetIn and EarlierContent give its name and bytes both for placing and for checking. The last
// two tests check format conversion without a file.
Sheet ReadSheet(const QString& file, int number) {
  Sheet sheet = testsupport::ReadWorkbookSheet(file, number);
  EXPECT_TRUE(sheet.Errors.isEmpty()) << sheet.Errors.join(u'\n').toStdString();
  return sheet;
}

// Texts must appear in this order in the output.
void ExpectInOrder(const QString& content, const QStringList& texts, const QString& what) {
  // The search resumes at the start of the last hit, not behind it, so two texts may match at the
  // same place. A missing text gives -1, which fails the check but leaves the position alone; the
  // texts after it are still judged from the last good hit.
  qsizetype at = 0;
  for (const QString& text : texts) {
    const qsizetype found = content.indexOf(text, at);
    EXPECT_GE(found, at) << qPrintable(what) << ": " << text << " missing or out of order";
    if (found >= at) at = found;
  }
}

// The grouped sample with three workers; Bernd's 60 lines run over two pages.
class FileDeviceTest : public ReportFileTest {
 protected:
  // Fills the fixture's row sets and lays the report out over them. AddRow appends, so a test
  // calls this once; a second call would double the rows and break the counts the tests expect.
  Document GroupedDocument() {
    auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("sample_groups.json")));
    // The amount is held as a number: the text formats print it as "10,50", while the workbook
    // test looks for the stored value "10.5".
    Lines.AddRow({QStringLiteral("A"), QStringLiteral("Anna Alber"),
                  QStringLiteral("Pflege Erstbesuch"), 10.5});
    // Four digits before the decimal point, so that the grouping in "#,##0.00" has something to
    // group. The workbook must still hold the plain 1000.25.
    Lines.AddRow(
        {QStringLiteral("A"), QStringLiteral("Anna Alber"), QStringLiteral("Begleitung"), 1000.25});
    // The number is padded to two digits, so i = 6 gives "Zeile B06". Unpadded, "Zeile B6" would
    // also be found inside "Zeile B60" and a search for one line could hit another.
    for (int i = 1; i <= 60; ++i)
      Lines.AddRow({QStringLiteral("B"), QStringLiteral("Bernd Berger"),
                    QStringLiteral("Zeile B%1").arg(i, 2, 10, QLatin1Char('0')), 1.0});
    for (int i = 1; i <= 3; ++i)
      Lines.AddRow({QStringLiteral("C"), QStringLiteral("Clara Christ"),
                    QStringLiteral("Zeile C%1").arg(i), 2.5});
    // The helper carries the same "A" as Anna Alber's rows. The text tests expect the name after
    // "Anna Alber" and before her first activity.
    Helpers.AddRow({QStringLiteral("A"), QStringLiteral("Helferin Hanna")});
    // The report gets the addresses of the fixture's row sets, both for itself and for the
    // subreport, before the layout reads them.
    report->SetData(&Lines);
    report->Get<SubReport>(QStringLiteral("srHelfer")).ChildReport().SetData(&Helpers);
    return layoutReport(*report);
  }

  // Writes the document with the named device into the test's folder and returns the path. The
  // device is gone once this returns, so whatever it does on destruction has happened before the
  // caller reads the file.
  QString Write(const QString& device, const Document& document, const QString& name,
                PageReceiveHook hook = {}) {
    const FileDeviceInfo* info = findFileDevice(device);
    // An ASSERT macro cannot be used in a function that returns a value. The expectation records
    // the failure, and the early return with an empty path avoids the null pointer.
    EXPECT_NE(info, nullptr) << device;
    if (!info) return {};
    const QString file = Dir.filePath(name);
    auto output = info->Create(file);
    // The hook has to be in place before Output, which is the call that runs through the pages.
    output->OnPageReceive = std::move(hook);
    output->Output(document);
    return file;
  }

  // Each AddRow lists its values in this column order. The row sets are members because the report
  // is given pointers to them.
  RowSet Lines{{QStringLiteral("Adresse"), QStringLiteral("Betreuer"), QStringLiteral("Taetigkeit"),
                QStringLiteral("Betrag")}};
  RowSet Helpers{{QStringLiteral("Adresse"), QStringLiteral("Helfer")}};
};

// A page holding one text command, with an optional value for spreadsheets.
Document SingleTextDocument(const QString& text, QVariant value = {}, QString format = {}) {
  // The box starts 20 mm from the left and top of an A4 page. The RTF and image tests compute
  // their expected positions from these numbers, so a change here must be carried over to them.
  DrawCommand command;
  command.Type = DrawCommand::Kind::Text;
  command.Rect = QRectF(20, 20, 80, 5);
  command.Element = QStringLiteral("laText");
  command.Lines.push_back({command.Rect, text});
  command.Color = Qt::black;
  // Without a value this stays an invalid QVariant, and the command has just its printed text to
  // offer a spreadsheet.
  command.Value = std::move(value);
  command.DisplayFormat = std::move(format);
  Document document;
  document.Name = QStringLiteral("Probe");
  document.Pages.push_back(Page{QSizeF(210, 297), 1, 1, {command}});
  return document;
}

TEST_F(FileDeviceTest, DevicesAreListedInOrderWithExtensionAndDescription) {
  const std::vector<std::pair<QString, QString>> expected{
      {"PDF", "pdf"}, {"XLSData", "xlsx"}, {"XLSReport", "xlsx"},
      {"RTF", "rtf"}, {"HTML", "html"},    {"TextFile", "txt"},
      {"PNG", "png"}, {"JPEG", "jpg"},     {"BMP", "bmp"}};
  const auto& devices = fileDevices();
  // The loop below indexes devices by the positions of the expected list, so a different length
  // has to end the test here.
  ASSERT_EQ(devices.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(devices[i].DeviceName, expected[i].first);
    EXPECT_EQ(devices[i].DefaultExtension, expected[i].second);
    EXPECT_TRUE(devices[i].FileFilter.contains(QStringLiteral("*.") + expected[i].second))
        << devices[i].FileFilter;
    EXPECT_FALSE(devices[i].Description.isEmpty());
    // The lookup must ignore case, and it must return the entry of the list itself: the pointers
    // are compared, not the contents.
    EXPECT_EQ(findFileDevice(expected[i].first.toLower()), &devices[i]);
  }
  // The save dialog names each type once: the name chosen picks its own device.
  QStringList filters;
  // XLSData and XLSReport share the extension xlsx, so their filters can differ only in the
  // descriptive part. removeDuplicates returns how many entries it dropped, and 0 means that all
  // were distinct.
  for (const FileDeviceInfo& device : devices) filters << device.FileFilter;
  EXPECT_EQ(filters.removeDuplicates(), 0) << filters.join(u'|').toStdString();
}

// The texts of workbooks hold only what XML can hold, so that every reader opens them; a
// literal "_x000D_" stays that text; a text longer than a cell holds is cut after a whole
// character (an emoji never becomes "?"), and the user is told how many were cut.
TEST_F(FileDeviceTest, WorkbookTextsStayValidAndALongOneIsCutOnAWholeCharacter) {
  // This one character takes two UTF-16 units. Behind the 32766 units of filler they would be
  // units 32767 and 32768, so a plain cut at 32767 would keep half of it. The expected text
  // therefore ends with the filler, at 32766.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString filler(32766, u'a');
  // The text with control characters has an explicit length because fromUtf16 would otherwise stop
  // at the first NUL. The 8 counts seven characters and the literal's closing NUL, and both NULs
  // must vanish. In workbooks _xHHHH_ is the escape for a character code and _x005F_ stands for
  // the underscore, so texts that look like escapes must survive the round trip unchanged.
  const struct {
    QString Text, Read;
  } texts[] = {
      {QString::fromUtf16(u"A\uFFFEB\uFFFFC"), "ABC"},
      {QString::fromUtf16(u"x\u0001y\u001Fz\u0000!", 8), "xyz!"},
      {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), "ab"},
      {"Zeile_x000D_Ende _x005F_ _x", "Zeile_x000D_Ende _x005F_ _x"},
      {"Tab\tund\nZeile", "Tab\tund\nZeile"},
      {filler + emoji + "zz", filler},
      {QString(40000, u'b'), QString(32767, u'b')},
      {"Danach", "Danach"},
  };
  Document document;
  document.Name = QStringLiteral("Texte");
  Page page{QSizeF(210, 297), 1, 1, {}};
  // The boxes are 5 mm high and start 10 mm apart, at 20, 30 and so on to 90. Each text thus gets
  // a line of its own, and reading the sheet row by row returns them in the order of the array.
  double top = 20;
  for (const auto& text : texts) {
    DrawCommand command;
    command.Type = DrawCommand::Kind::Text;
    command.Rect = QRectF(20, top, 80, 5);
    command.Lines.push_back({command.Rect, text.Text});
    page.Commands.push_back(command);
    top += 10;
  }
  document.Pages.push_back(page);
  for (const char* name : {"XLSReport", "XLSData"}) {
    SCOPED_TRACE(name);
    const QString file = Dir.filePath(QString::fromLatin1(name) + ".xlsx");
    // Created here instead of through Write because Note() is asked after the output, when Write
    // would already have dropped the device.
    const std::unique_ptr<Device> device = findFileDevice(QString::fromLatin1(name))->Create(file);
    device->Output(document);
    const Sheet sheet = ReadSheet(file, 1);
    QStringList read;
    for (const auto& [row, cells] : sheet.Rows)
      for (const auto& [col, cell] : cells) read << cell.Text;
    // The size must match before the texts are compared by index. It also shows that no text was
    // lost or split over several cells.
    ASSERT_EQ(read.size(), static_cast<qsizetype>(std::size(texts)));
    for (size_t i = 0; i < std::size(texts); ++i)
      EXPECT_EQ(read[static_cast<qsizetype>(i)], texts[i].Read) << i;
    // Two of the texts are too long for a cell: the filler with the emoji and the 40000 letters.
    // The note names that count and the limit, written with a German thousands point.
    EXPECT_TRUE(device->Note().contains(QStringLiteral("2 Texte"))) << device->Note().toStdString();
    EXPECT_TRUE(device->Note().contains(QStringLiteral("32.767"))) << device->Note().toStdString();
  }
}

// NaN and infinity have no form a spreadsheet program reads as a number (the sheet held "nan"
// or "inf", and the workbook was refused as damaged): their cells stay empty.
TEST_F(FileDeviceTest, NotANumberAndInfinityLeaveTheirCellsEmpty) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const char* name : {"XLSReport", "XLSData"})
    for (double value : values) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(value));
      const QString file =
          Write(QString::fromLatin1(name),
                SingleTextDocument(QStringLiteral("1,00"), value, QStringLiteral(",0.00")),
                QStringLiteral("werte.xlsx"));
      const Sheet sheet = ReadSheet(file, 1);
      // The command also carries the printed text "1,00". No rows at all means that this text is
      // not put in the cell as a substitute either.
      EXPECT_TRUE(sheet.Rows.empty());
      // The raw XML is searched as well, so the check does not depend on how the reader treats a
      // cell with an odd value.
      EXPECT_FALSE(ReadZipMember(file, "xl/worksheets/sheet1.xml").contains(QStringLiteral("<v>")));
    }
}

TEST_F(FileDeviceTest, LayoutWorkbookHasASheetPerPageWithNumbersAsFormattedNumbers) {
  const Document document = GroupedDocument();
  // The sample has to run over several pages, otherwise one sheet per page would show little.
  ASSERT_GE(document.Pages.size(), 3u);
  const QString file = Write(QStringLiteral("XLSReport"), document, QStringLiteral("layout.xlsx"));

  const QString workbook = ReadZipMember(file, "xl/workbook.xml");
  for (size_t page = 1; page <= document.Pages.size(); ++page)
    EXPECT_TRUE(workbook.contains(QStringLiteral("name=\"Seite %1\"").arg(page))) << page;

  const Sheet first = ReadSheet(file, 1);
  bool sawAmount = false, sawTitle = false;
  for (const auto& [row, cells] : first.Rows)
    for (const auto& [col, cell] : cells) {
      // The cell holds the bare number with a decimal point. Grouping and decimals come from the
      // cell's format and are not part of the stored value.
      if (cell.Text == u"1000.25") {
        sawAmount = true;
        EXPECT_TRUE(cell.IsNumber);
        EXPECT_EQ(cell.Format, u"#,##0.00");
      }
      if (cell.Text == u"Honorarnote Probe") {
        sawTitle = true;
        EXPECT_FALSE(cell.IsNumber);
        // The title is wider than its column: merged over the columns it covers.
        const QString ref = QChar(u'A' + col) + QString::number(row + 1);
        // Rows and columns are counted from 0 here, so row 0 and column 0 give "A1"; the single
        // letter serves columns up to Z. The colon belongs to the prefix, since "A1" alone would
        // also match a merge that starts at A10.
        EXPECT_TRUE(std::any_of(first.Merges.begin(), first.Merges.end(),
                                [&](const QString& merge) { return merge.startsWith(ref + u':'); }))
            << first.Merges.join(u' ').toStdString();
      }
    }
  EXPECT_TRUE(sawAmount);
  EXPECT_TRUE(sawTitle);
  // A text and the number printed on one line share a row.
  bool sameRow = false;
  for (const auto& [row, cells] : first.Rows) {
    const QStringList texts = first.RowTexts(row);
    if (texts.contains(u"Pflege Erstbesuch")) sameRow = texts.contains(u"10.5");
  }
  EXPECT_TRUE(sameRow);
}

TEST_F(FileDeviceTest, WorkbookCellsTakeValuesAndFormatsAsTheHookLeavesThem) {
  struct Case {
    const char* Name;
    QVariant Value;
    QString DisplayFormat;
    QString Shown;
    QString ExpectedValue;
    QString ExpectedFormat;
  };
  // Dates are stored as day numbers. 1 March 1900 is 61 because Excel counts a 29 February 1900 as
  // day 60. For 15 March 2024 the number is 45366, and 18:00 adds three quarters of a day, giving
  // 45366.75. An empty expected format means that the format is not checked.
  const std::vector<Case> cases{
      {"grouped number", 1234.5, "#,##0.00", "1.234,50", "1234.5", "#,##0.00"},
      {"comma moved by the hook", 1234.5, ",###0.00;-,###0.00", "1.234,50", "1234.5",
       "#,##0.00;-#,##0.00"},
      {"date", QDate(2024, 3, 15), "dd.mm.yyyy", "15.03.2024", "45366", "dd.mm.yyyy"},
      // Before March 1900 spreadsheet programs count the days apart (Excel takes 1900 for a
      // leap year): such a date stays its printed text, which every reader shows alike.
      {"the day before 1900", QDate(1899, 12, 31), "dd.mm.yyyy", "31.12.1899", "31.12.1899", ""},
      {"the end of February 1900", QDate(1900, 2, 28), "dd.mm.yyyy", "28.02.1900", "28.02.1900",
       ""},
      {"the first of March 1900", QDate(1900, 3, 1), "dd.mm.yyyy", "01.03.1900", "61",
       "dd.mm.yyyy"},
      {"a date and time before March 1900", QDateTime(QDate(1899, 12, 31), QTime(18, 0)),
       "dd.mm.yyyy hh:nn", "31.12.1899 18:00", "31.12.1899 18:00", ""},
      {"a date and time", QDateTime(QDate(2024, 3, 15), QTime(18, 0)), "dd.mm.yyyy hh:nn",
       "15.03.2024 18:00", "45366.75", "dd.mm.yyyy hh:mm"},
      {"text stays text", QStringLiteral("0815"), "", "0815", "0815", ""},
      {"a NUL is left out", QString::fromUtf16(u"ab\0c", 4), "", QString::fromUtf16(u"ab\0c", 4),
       "abc", ""},
  };
  for (const Case& c : cases) {
    for (const QString& device : {QStringLiteral("XLSReport"), QStringLiteral("XLSData")}) {
      const QString file = Write(device, SingleTextDocument(c.Shown, c.Value, c.DisplayFormat),
                                 device + QStringLiteral(".xlsx"));
      const Sheet sheet = ReadSheet(file, 1);
      // The text lies 20 mm down the page, yet its row must be the first of the sheet: empty space
      // above it makes no rows. The check also guards the at(0) below, which would throw.
      ASSERT_EQ(sheet.Rows.count(0), 1u) << c.Name;
      const Cell& cell = sheet.Rows.at(0).begin()->second;
      EXPECT_EQ(cell.Text, c.ExpectedValue) << c.Name << " " << device;
      // A date kept as text is recognised by its expected value being equal to the printed one.
      // The NUL case differs from its printed text although it is no number, hence the additional
      // test for a string value.
      EXPECT_EQ(cell.IsNumber, c.ExpectedValue != c.Shown && c.Value.typeId() != QMetaType::QString)
          << c.Name;
      if (!c.ExpectedFormat.isEmpty()) {
        EXPECT_EQ(cell.Format, c.ExpectedFormat) << c.Name;
      }
    }
  }
  // The page hook runs before the device sees the page.
  const QString file =
      Write(QStringLiteral("XLSReport"), SingleTextDocument(QStringLiteral("1,5"), 1.5, "0.00"),
            QStringLiteral("hooked.xlsx"),
            [](Page& page) { page.Commands.front().DisplayFormat = "0.000"; });
  // The document was made with "0.00" and the hook set "0.000". The third decimal shows that the
  // device worked from the page as the hook left it.
  EXPECT_EQ(ReadSheet(file, 1).Rows.at(0).begin()->second.Format, u"0.000");
}

TEST_F(FileDeviceTest, DataWorkbookHasOneRowPerDetailLineAndThePageHeaderOnce) {
  const Document document = GroupedDocument();
  const QString file = Write(QStringLiteral("XLSData"), document, QStringLiteral("data.xlsx"));
  // The document has several pages, but this device writes a single sheet.
  EXPECT_TRUE(ReadZipMember(file, "xl/worksheets/sheet2.xml").isEmpty());
  const Sheet sheet = ReadSheet(file, 1);

  std::map<QString, int> rowOf;
  int titles = 0;
  int amountColumn = -1;
  for (const auto& [row, cells] : sheet.Rows) {
    for (const auto& [col, cell] : cells) {
      // Page footers begin with "Seite ". Among the rows of data they would be read as records, so
      // none may appear.
      EXPECT_FALSE(cell.Text.startsWith(u"Seite ")) << "page footer in row " << row;
      if (cell.Text == u"Honorarnote Probe") ++titles;
      if (cell.Text.startsWith(u"Zeile ")) {
        EXPECT_EQ(rowOf.count(cell.Text), 0u) << cell.Text << " twice";
        rowOf[cell.Text] = row;
        // The line's amount stands in the same row, as a number, always in one column.
        const QStringList texts = sheet.RowTexts(row);
        // A detail row holds its label and its amount and nothing else; the worker's name from the
        // group does not share the row.
        ASSERT_EQ(texts.size(), 2) << texts.join(u'|').toStdString();
        const auto& amount = std::prev(cells.end())->second;
        EXPECT_TRUE(amount.IsNumber);
        EXPECT_EQ(amount.Format, u"#,##0.00");
        const int column = std::prev(cells.end())->first;
        // The first amount found sets the column and the others are held against it. -1 means that
        // none has been seen yet.
        if (amountColumn < 0) amountColumn = column;
        EXPECT_EQ(column, amountColumn);
      }
    }
  }
  // The header is printed on each page of the layout but must reach the data sheet once.
  EXPECT_EQ(titles, 1);
  // 60 lines for B and 3 for C; the two rows for A do not start with "Zeile ". The count is
  // checked first because the lookups below use operator[], which would add a missing label as row
  // 0.
  ASSERT_EQ(rowOf.size(), 63u);
  // Neighbouring lines get neighbouring rows, with no empty row for the space between them.
  EXPECT_EQ(rowOf[QStringLiteral("Zeile B02")], rowOf[QStringLiteral("Zeile B01")] + 1);
  EXPECT_EQ(sheet.Rows.begin()->second.begin()->second.Text, u"Honorarnote Probe");
  EXPECT_LT(rowOf[QStringLiteral("Zeile B60")], rowOf[QStringLiteral("Zeile C1")]);
}

TEST_F(FileDeviceTest, TextFormatsHoldTheTextsInOrderAndSeparateThePages) {
  const Document document = GroupedDocument();
  const int pages = static_cast<int>(document.Pages.size());
  const QStringList inOrder{
      "Honorarnote Probe", "Anna Alber", "Helferin Hanna", "Erstbesuch",   "10,50",      "Summe",
      "Bernd Berger",      "Zeile B01",  "Zeile B60",      "Clara Christ", "Gesamtsumme"};
  struct Case {
    QString Device;
    QString PageMark;  // once per page, or between pages
    int Marks;
  };
  // HTML wraps each page, while the other two put a mark between pages. Three pages thus give 3
  // marks in HTML but 2 form feeds and 2 section breaks.
  for (const Case& c : {Case{"HTML", "<div class=\"page\"", pages},
                        Case{"TextFile", "\f", pages - 1}, Case{"RTF", "\\sect\n", pages - 1}}) {
    // The extension is the same for all three, so the format can follow only from the device
    // chosen and not from the file name.
    const QString content = ReadText(Write(c.Device, document, c.Device + QStringLiteral(".out")));
    ExpectInOrder(content, inOrder, c.Device);
    EXPECT_EQ(content.count(c.PageMark), c.Marks) << c.Device.toStdString();
  }
  // Right-aligned amounts end in one column of the text file.
  const QString text = ReadText(Dir.filePath(QStringLiteral("TextFile.out")));
  // For each line this gathers the column behind its last visible character: the indent plus the
  // trimmed length. A line of 4 spaces and 10 characters ends at 14. One entry for all 60 lines
  // means that the amounts are flush right.
  QSet<qsizetype> ends;
  for (const QString& line : text.split(u'\n'))
    if (line.contains(QStringLiteral("Zeile B")))
      ends.insert(line.trimmed().size() + line.indexOf(line.trimmed()));
  EXPECT_EQ(ends.size(), 1);
}

TEST_F(FileDeviceTest, TextsAreEscapedForEachFormat) {
  const Document document = SingleTextDocument(QStringLiteral("Müller & <Söhne> {x}\\y"));
  struct Case {
    QString Device;
    QString Expected;
  };
  for (const Case& c : {Case{"HTML", "Müller &amp; &lt;Söhne&gt; {x}\\y"},
                        Case{"RTF", "M\\u252?ller & <S\\u246?hne> \\{x\\}\\\\y"},
                        Case{"TextFile", "Müller & <Söhne> {x}\\y"}}) {
    const QString content = ReadText(Write(c.Device, document, c.Device + QStringLiteral(".out")));
    EXPECT_TRUE(content.contains(c.Expected)) << c.Device.toStdString() << ":\n"
                                              << content.toStdString();
  }
  // The HTML stays well-formed even with a font name made to break out of its attribute: the
  // text comes back whole as the content of its element.
  Document hostile = document;
  // The name contains both kinds of quotes, so it would end the attribute whichever kind encloses
  // the value.
  hostile.Pages.front().Commands.front().Font.setFamily(QStringLiteral("Evil\"' onload='x"));
  QXmlStreamReader html(ReadText(Write("HTML", hostile, QStringLiteral("hostile.html"))));
  QStringList texts;
  while (!html.atEnd())
    if (html.readNext() == QXmlStreamReader::StartElement && html.name() == u"div" &&
        html.attributes().value(QStringLiteral("class")) == u"t") {
      EXPECT_TRUE(html.attributes().hasAttribute(QStringLiteral("style")));
      EXPECT_FALSE(html.attributes().hasAttribute(QStringLiteral("onload")));
      // readElementText raises an error when it meets a child element. Markup that slipped into
      // the text would therefore show up in the hasError check below.
      texts << html.readElementText();
    }
  EXPECT_FALSE(html.hasError()) << html.errorString().toStdString();
  EXPECT_EQ(texts, QStringList{QStringLiteral("Müller & <Söhne> {x}\\y")});

  const QString rtf = ReadText(Dir.filePath(QStringLiteral("RTF.out")));
  EXPECT_TRUE(rtf.startsWith(u"{\\rtf1"));
  // A twip is 1/1440 inch: 210 mm / 25.4 * 1440 = 11905.5, rounded to 11906, and 297 mm gives
  // 16838. The text's 20 mm come to 1133.9, rounded to 1134.
  EXPECT_TRUE(rtf.contains(QStringLiteral("\\pgwsxn11906\\pghsxn16838")));  // A4 in twips
  EXPECT_TRUE(rtf.contains(QStringLiteral("\\posx1134\\posy1134")));        // 20 mm, 20 mm
}

TEST_F(FileDeviceTest, ImageDevicesWriteAFilePerPageAtThePageSize) {
  const Document several = GroupedDocument();
  const Document single = SingleTextDocument(QStringLiteral("Einzelseite"));
  const QSize a4(1240, 1754);  // 210 x 297 mm at 150 dpi
  for (const char* device : {"PNG", "JPEG", "BMP"}) {
    const QString extension = findFileDevice(device)->DefaultExtension;
    Write(device, several, QStringLiteral("bericht.") + extension);
    // A document of several pages gets numbered names from 1, such as bericht_1.png. The plain
    // name must then stay unused, while a single page is written under exactly the name given.
    for (size_t page = 1; page <= several.Pages.size(); ++page) {
      const QImage image(Dir.filePath(QStringLiteral("bericht_%1.%2").arg(page).arg(extension)));
      EXPECT_EQ(image.size(), a4) << device << " page " << page;
    }
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("bericht.") + extension))) << device;

    const QImage alone(Write(device, single, QStringLiteral("einzeln.") + extension));
    // The size is asserted because the loop below reads pixels by fixed coordinates and would
    // otherwise leave the image.
    ASSERT_EQ(alone.size(), a4) << device;
    // The text is painted: some pixels of its box are dark.
    bool dark = false;
    // At 150 dpi 20 mm are 118 pixels and 5 mm are about 30, so the rows 118 to 147 cover the
    // height of the text's box. The columns up to 400 cover its left part, where the text begins.
    // The limit of 100 out of 255 leaves room for smoothed edges and JPEG losses.
    for (int y = 118; y < 148 && !dark; ++y)
      for (int x = 118; x < 400 && !dark; ++x) dark = qGray(alone.pixel(x, y)) < 100;
    EXPECT_TRUE(dark) << device;
  }
}

TEST_F(FileDeviceTest, UnwritableTargetThrowsAndLeavesNoFile) {
  const Document document = SingleTextDocument(QStringLiteral("x"), 1.0, "0.00");
  for (const FileDeviceInfo& info : fileDevices()) {
    // The folder "missing" is not created by the test. The error may come from Create or from
    // Output, since both run inside the try, and its text must name the full path.
    const QString file = Dir.filePath(QStringLiteral("missing/out.") + info.DefaultExtension);
    try {
      info.Create(file)->Output(document);
      ADD_FAILURE() << "no error from " << info.DeviceName;
    } catch (const std::runtime_error& error) {
      EXPECT_TRUE(QString::fromUtf8(error.what()).contains(file)) << error.what();
    }
  }
  // A folder in the target's place cannot be replaced; nothing is left beside it either.
  const QString blocked = Dir.filePath(QStringLiteral("blocked.xlsx"));
  ASSERT_TRUE(QDir().mkdir(blocked));
  EXPECT_THROW(findFileDevice("XLSReport")->Create(blocked)->Output(document), std::runtime_error);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 0);
}

// Each device writes over an earlier file of its own in the folder.
QString TargetIn(const QString& folder, const FileDeviceInfo& info) {
  // The device name is part of the file name because both workbook devices use xlsx and would
  // otherwise share one target.
  return QDir(folder).filePath(
      QStringLiteral("bericht-%1.%2").arg(info.DeviceName, info.DefaultExtension));
}

QByteArray EarlierContent(const FileDeviceInfo& info) {
  // The bytes differ per device, so a file that ended up under another device's name would be
  // noticed.
  return "frühere Ausgabe " + info.DeviceName.toUtf8();
}

void PlaceEarlierFiles(const QString& folder) {
  for (const FileDeviceInfo& info : fileDevices()) {
    QFile file(TargetIn(folder, info));
    // A failed ASSERT leaves only this function. Callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(EarlierContent(info)), EarlierContent(info).size());
  }
}

QStringList FilesIn(const QString& folder) {
  // Hidden files are listed too, so a temporary file whose name starts with a dot counts as left
  // behind.
  QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  files.sort();
  return files;
}

// Every device fails naming its file, the earlier file stays byte for byte, and nothing is left
// beside them. A filler file, when given, takes up any room a device may have freed.
// Each says why in `reason`'s words.
void ExpectEveryDeviceFailsAndKeepsTheEarlierFile(const QString& folder, const char* situation,
                                                  int reason, const QString& filler = {}) {
  // Taken after the earlier files, and the filler if there is one, have been placed. The
  // comparison at the end therefore allows for them and for nothing else.
  const QStringList before = FilesIn(folder);
  const Document document = SingleTextDocument(QStringLiteral("Neue Ausgabe"), 1.0, "0.00");
  for (const FileDeviceInfo& info : fileDevices()) {
    if (!filler.isEmpty()) {
      // Repeated for each device, so that each one meets a full disk even if the one before it
      // gave some room back.
      ASSERT_NO_FATAL_FAILURE(FillUp(filler));
    }
    const QString file = TargetIn(folder, info);
    try {
      info.Create(file)->Output(document);
      ADD_FAILURE() << info.DeviceName << " wrote " << file << " (" << situation << ")";
    } catch (const std::runtime_error& error) {
      const QString said = QString::fromUtf8(error.what());
      // The message must hold the path and the system's reason as fileErrorText words it for the
      // errno value, such as EACCES or ENOSPC.
      EXPECT_TRUE(said.contains(file) && said.contains(qdl::fileErrorText(reason)))
          << info.DeviceName << " (" << situation << "): " << error.what();
    }
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly)) << file;
    EXPECT_EQ(earlier.readAll(), EarlierContent(info))
        << info.DeviceName << " (" << situation << ")";
  }
  EXPECT_EQ(FilesIn(folder), before) << situation;
}

TEST_F(FileDeviceTest, ReadOnlyFolderRefusesEveryDeviceAndKeepsTheEarlierFiles) {
  const QString folder = Dir.filePath(QStringLiteral("nur-lesen"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The earlier files have to be placed before the folder is locked, since no file could be added
  // to it afterwards.
  ASSERT_NO_FATAL_FAILURE(PlaceEarlierFiles(folder));
  ReadOnlyFolder readOnly(folder);
  if (!readOnly.Holds()) GTEST_SKIP() << "this user may add files to a folder of mode 0555";
  ExpectEveryDeviceFailsAndKeepsTheEarlierFile(folder, "read-only folder", EACCES);
}

TEST_F(FileDeviceTest, FullFileSystemFailsEveryDeviceAndKeepsTheEarlierFiles) {
  const QString folder = Dir.filePath(QStringLiteral("klein"));
  const SmallFileSystem small(folder, 256 * 1024);
  if (!small) GTEST_SKIP() << small.Reason();
  // The order matters here as well: the earlier files need their room before the filler takes the
  // rest.
  ASSERT_NO_FATAL_FAILURE(PlaceEarlierFiles(folder));
  const QString filler = QDir(folder).filePath(QStringLiteral("voll"));
  ASSERT_NO_FATAL_FAILURE(FillUp(filler));
  ExpectEveryDeviceFailsAndKeepsTheEarlierFile(folder, "full file system", ENOSPC, filler);

  // Where no file can be added beside it, the earlier file must not be written in its place:
  // the disk filling up halfway would leave it broken.
  ReadOnlyFolder readOnly(folder);
  // The checks on the full disk have already run at this point; a skip here leaves out just the
  // combination with the read-only folder.
  if (!readOnly.Holds()) GTEST_SKIP() << "this user may add files to a folder of mode 0555";
  // With both obstacles present the reason expected is EACCES: the device must stop at the folder
  // and not get as far as the lack of space.
  ExpectEveryDeviceFailsAndKeepsTheEarlierFile(folder, "read-only folder, full file system", EACCES,
                                               filler);
}

TEST_F(FileDeviceTest, ImageExportFailingHalfwayRemovesThePagesItWrote) {
  const Document several = GroupedDocument();
  ASSERT_GE(several.Pages.size(), 3u);
  // A page has 1240 * 1754 = 2,174,960 pixels, about 6.5 million bytes at 3 bytes per pixel and
  // 8.7 million at 4. The file system below holds about 12.6 million, which is enough for one page
  // and too little for two at either depth.
  const QString folder = Dir.filePath(QStringLiteral("klein"));
  // Room for one page as a bitmap (1240 x 1754 pixels), not for two.
  const SmallFileSystem small(folder, 12 * 1024 * 1024);
  if (!small) GTEST_SKIP() << small.Reason();
  const QString firstPage = QDir(folder).filePath(QStringLiteral("bericht_1.bmp"));
  {
    // This file has the name the first page will want. The block closes it before the export
    // starts, so its bytes are on the disk by then.
    QFile earlier(firstPage);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("frühere Seite");
  }
  EXPECT_THROW(findFileDevice("BMP")
                   ->Create(QDir(folder).filePath(QStringLiteral("bericht.bmp")))
                   ->Output(several),
               std::runtime_error);
  // The list must hold the earlier file and nothing more: no second page, complete or partial, and
  // no temporary file.
  EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("bericht_1.bmp")});
  QFile earlier(firstPage);
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("frühere Seite"));
}

// The last page cannot be put in place (a folder took its name after all pages were written):
// the pages put in place before it give way to the user's earlier files of their names, on a
// local disk, on a FAT stick and on a share, and nothing else is left beside them.
TEST_F(FileDeviceTest, ImageExportFailingOnItsLastPageKeepsTheEarlierPages) {
  const Document several = GroupedDocument();
  ASSERT_GE(several.Pages.size(), 3u);
  const struct {
    const char* name;
    std::optional<testsupport::ModelessFileSystem::Kind> kind;
  } places[] = {{"local", std::nullopt},
                {"stick", testsupport::ModelessFileSystem::Stick},
                {"share", testsupport::ModelessFileSystem::Share}};
  // A place that cannot be mounted is noted and passed over, so the others are still tested. The
  // skip is reported after the loop.
  QStringList skipped;
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    const QString folder = Dir.filePath(QString::fromLatin1(place.name));
    // Declared outside the if so that the mount lasts for the whole pass through the loop. For the
    // local place it stays empty.
    std::optional<testsupport::ModelessFileSystem> mounted;
    if (place.kind) {
      mounted.emplace(*place.kind, folder);
      if (!*mounted) {
        skipped << QString::fromLatin1(place.name) + QStringLiteral(": ") + mounted->Reason();
        continue;
      }
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString first = QDir(folder).filePath(QStringLiteral("bericht_1.png"));
    for (const QString& page : {first, QDir(folder).filePath(QStringLiteral("bericht_2.png"))}) {
      QFile earlier(page);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      // Each earlier file contains its own name, which lets the checks below tell them apart and
      // from any image.
      earlier.write(QFileInfo(page).fileName().toUtf8());
    }
    const QString last = QDir(folder).filePath(
        QStringLiteral("bericht_%1.png").arg(static_cast<int>(several.Pages.size())));
    auto output =
        findFileDevice("PNG")->Create(QDir(folder).filePath(QStringLiteral("bericht.png")));
    // Makes a folder with the last page's name and another folder inside it, so the target is
    // neither a file nor empty. The lambda holds a reference to last, which outlives the device
    // because output is reset in the same pass.
    output->OnComplete = [&last] { QDir().mkpath(last + QStringLiteral("/belegt")); };
    EXPECT_THROW(output->Output(several), std::runtime_error);
    // The device is destroyed before the folder is inspected, so its own clean-up is finished and
    // counts towards the result.
    output.reset();
    EXPECT_EQ(ReadText(first), QStringLiteral("bericht_1.png"));
    EXPECT_EQ(ReadText(QDir(folder).filePath(QStringLiteral("bericht_2.png"))),
              QStringLiteral("bericht_2.png"));
    // Folders and hidden entries are listed too. Any page between the second and the last had no
    // earlier file, so it must be gone again; what stays is the two earlier files and the folder
    // in the last page's place.
    EXPECT_EQ(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
        (QStringList{QStringLiteral("bericht_1.png"), QStringLiteral("bericht_2.png"),
                     QFileInfo(last).fileName()}));
    EXPECT_TRUE(QFileInfo::exists(last + QStringLiteral("/belegt")));
  }
  if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// The file's mode bits, without Qt's view of them for the current user.
int ModeOf(const QString& file) {
  return QFile::permissions(file).toInt() &
         ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// A replaced file keeps its permissions and group; a new one gets those of any new file (the
// umask).
TEST_F(FileDeviceTest, WrittenFilesKeepOrTakeTheUsualPermissions) {
  const Document document = SingleTextDocument(QStringLiteral("x"), 1.0, "0.00");
  QFile plain(Dir.filePath(QStringLiteral("neu.dat")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  // A file created by plain means shows what the current umask leaves, so no fixed mode has to be
  // assumed for new files.
  const int usual = ModeOf(plain.fileName());
  // This is mode 0640, the same that is passed to ShareFile below. The file is closed before its
  // rights are set.
  const QFileDevice::Permissions kept =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  for (const FileDeviceInfo& info : fileDevices()) {
    const QString fresh =
        Dir.filePath(QStringLiteral("neu-%1.%2").arg(info.DeviceName, info.DefaultExtension));
    info.Create(fresh)->Output(document);
    EXPECT_EQ(ModeOf(fresh), usual) << info.DeviceName;

    const QString replaced = TargetIn(Dir.path(), info);
    QFile earlier(replaced);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    ASSERT_TRUE(earlier.setPermissions(kept));
    const gid_t group = testsupport::ShareFile(replaced, 0640);
    info.Create(replaced)->Output(document);
    EXPECT_EQ(ModeOf(replaced), kept.toInt()) << info.DeviceName;
    EXPECT_EQ(testsupport::RightsOf(replaced).Group, group) << info.DeviceName;
    // The earlier file was empty, so a size above 0 shows that the device really wrote and did not
    // just leave the old file with its old rights.
    EXPECT_GT(QFileInfo(replaced).size(), 0) << info.DeviceName;
  }
}

TEST(ExcelFormatTest, DisplayFormatsBecomeExcelFormats) {
  // The date case without a display format expects the German "dd.mm.yyyy", so the settings are
  // put in place before the conversions.
  qdl::setFormatSettings(qdl::germanFormatSettings());
  struct Case {
    QVariant Value;
    QString DisplayFormat;
    QString Expected;
  };
  // The type of the value decides first: a string gets no format even when the display format is
  // numeric. In the numeric ones a comma asks for grouping wherever it stands before the decimal
  // point, so "0,.00" and ",###0.00" both become "#,##0.00". Minutes change from nn to mm.
  const std::vector<Case> cases{
      {1.0, "#,##0.00", "#,##0.00"},
      {1.0, "0,.00", "#,##0.00"},
      {1.0, ",###0.00;-,###0.00", "#,##0.00;-#,##0.00"},
      {1.0, "0.00;-0.00", "0.00;-0.00"},
      {1, "0 'Stk.'", "0\" Stk.\""},
      {1.0, "", ""},
      {QDate(2024, 1, 2), "dd.mm.yyyy", "dd.mm.yyyy"},
      {QDateTime(QDate(2024, 1, 2), QTime(3, 4)), "dd.mm.yyyy hh:nn", "dd.mm.yyyy hh:mm"},
      {QDate(2024, 1, 2), "", "dd.mm.yyyy"},
      {QStringLiteral("12"), "0.00", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(excelFormatOfValue(c.Value, c.DisplayFormat), c.Expected)
        << c.DisplayFormat.toStdString() << " " << c.Value.toString().toStdString();
}

TEST(ExcelNumberFormat, ConvertsDisplayFormats) {
  // Literal text goes into double quotes together with the space before it, so ",0.00 '€'" ends in
  // "\" €\"". The fields hold UTF-8 and are decoded as such below, which the euro sign needs.
  const struct {
    const char* display;
    const char* excel;
  } cases[] = {
      {"", ""},
      {",0.00", "#,##0.00"},
      {"#,##0.00", "#,##0.00"},
      {"0.##", "0.##"},
      {"0", "0"},
      {",0.00 '€'", "#,##0.00\" €\""},
      {"0 %", "0\" %\""},  // a literal percent sign, not Excel's scaling by 100
      {",0.00;-,0.00;'-'", "#,##0.00;-#,##0.00;-"},  // signs stand bare
      {"000", "000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(excelNumberFormat(QString::fromUtf8(c.display)), QString::fromUtf8(c.excel))
        << c.display;
  // Month and minutes both end up as mm. Spreadsheet programs read mm next to the hours as
  // minutes, so the two stay distinct.
  EXPECT_EQ(excelDateFormat("dd.MM.yyyy HH:mm"), "dd.mm.yyyy hh:mm");
}

}  // namespace test_report_file_devices

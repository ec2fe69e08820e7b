/*
 * Writes grid exports into temporary folders and reads the files back to check them. Rows go into
 * a memory model and Rebuild follows; collectRows then turns view and model into a table of group,
 * data and footer rows, which writeExport renders as workbook, HTML, XML or text. Tests concerned
 * with progress or messages start higher up, at exportViewTo or exportViewAs, with recorders in
 * place around the call. Expected output is spelled out literally, so a changed separator, number
 * format or German wording fails here. Tests that stop an export over an earlier file first write
 * "alt" into it and expect to read that back.
 */
#include "base/FileErrorText.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "tests/support/FileReading.h"
#include "tests/support/FileRights.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/WorkbookReading.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_grid_export {

using testsupport::ReadText;
using testsupport::ReadZipMember;

// Bookings of two places, grouped by place; a hidden column stays out of every export.
class GridExportTest : public ::testing::Test {
 protected:
  // The rows are appended with Meran first, yet the tests expect Bozen first, so the order comes
  // from grouping by place and not from appending. Bozen's two amounts give the sum the tests look
  // for: 1234.5 + 1000.25 = 2234.75.
  GridExportTest() : model(&view) {
    ort = view.AddColumn("dxDBGridORT", "ORT", "Ort");
    note = view.AddColumn("dxDBGridTEXT", "TEXT", "Text");
    betrag = view.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
    datum = view.AddColumn("dxDBGridDATUM", "DATUM", "Datum");
    intern = view.AddColumn("dxDBGridINTERN", "INTERN", "Intern");
    intern->Visible = false;
    // The one display format is checked in two shapes: 1234.5 reads "1.234,50" in text and HTML,
    // while the workbook keeps the bare number and carries the format as "#,##0.00".
    betrag->DisplayFormat = ",0.00";
    betrag->SummaryKind = grid::SummaryKind::skSum;
    model.SetFields({"ORT", "TEXT", "BETRAG", "DATUM", "INTERN"});
    model.AppendRow({"Meran", "Kurs; \"Yoga\"", 20.5, QDate(2024, 2, 1), "geheim"});
    model.AppendRow({"Bozen", "<b>Größe</b> & Co", 1234.5, QDate(2024, 1, 3), "geheim"});
    // The missing date covers an empty value inside a data row, and "geheim" in the hidden column
    // is the marker the tests search for to prove that nothing of that column leaks.
    model.AppendRow({"Bozen", "Sport", 1000.25, QVariant(), "geheim"});
    model.Rebuild();
    view.SetGroupItems({ort});
  }

  // Uses EXPECT because the ASSERT macros cannot stand in a function that returns a value. The
  // path therefore comes back even after a failed export, and the caller's own checks on the
  // content fail next.
  QString Export(grid::ExportFormat format, const QString& name) {
    const QString fileName = folder.filePath(name);
    QString error;
    EXPECT_TRUE(grid::writeExport(grid::collectRows(view, model), fileName, format, &error))
        << error;
    return fileName;
  }

  // Deletes the folder with everything in it when the test ends, so each test starts with an empty
  // one.
  QTemporaryDir folder;
  // Has to stay declared before the model, which receives its address on construction; destruction
  // then runs in reverse, so the model goes while the view still exists.
  grid::ViewState view;
  grid::MemoryModel model;
  // Filled from AddColumn in the constructor and not deleted here; they are handles for changing a
  // column or grouping by it.
  grid::Column *ort, *note, *betrag, *datum, *intern;
};

// Looks at the collected table before any writer touches it, so a failure here points at
// collectRows and not at a file format.
TEST_F(GridExportTest, CollectsGroupsExpandedWithTheirRowsAndFooters) {
  const grid::ExportTable table = grid::collectRows(view, model);
  ASSERT_EQ(table.Columns.size(), 4u);  // the hidden column is left out
  using K = grid::ExportRow::Type;
  std::vector<K> kinds;
  for (const grid::ExportRow& row : table.Rows) kinds.push_back(row.Kind);
  // Bozen contributes group, two rows and footer, Meran group, one row and footer: seven rows in
  // all. The footer follows its group's data, which is what the fixed row numbers in the other
  // tests build on.
  EXPECT_EQ(kinds, (std::vector<K>{K::rkGroup, K::rkData, K::rkData, K::rkGroupFooter, K::rkGroup,
                                   K::rkData, K::rkGroupFooter}));
  EXPECT_EQ(table.Rows[0].Values[0].toString(), "Ort : Bozen (2)");
  // One level of grouping puts data rows at level 1.
  EXPECT_EQ(table.Rows[1].Level, 1);
  EXPECT_EQ(table.Rows[1].Values[2].typeId(), QMetaType::Double);  // stored value, not its text
  // a group's sum as its figure, which each writer shows with the caption
  EXPECT_EQ(table.Rows[3].Values[2].typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(table.Rows[3].Values[2].toDouble(), 2234.75);
  // The place column has no summary, so its footer cell is null, not zero or an empty text.
  EXPECT_TRUE(table.Rows[3].Values[0].isNull());
}

// Searches the raw XML parts of the workbook, because the point is how a value is stored: a number
// typed as text could look the same on the screen.
TEST_F(GridExportTest, ExcelKeepsNumbersAsNumbersWithTheirFormat) {
  const QString fileName = Export(grid::ExportFormat::efXlsx, "export.xlsx");
  const QString sheet = ReadZipMember(fileName, "xl/worksheets/sheet1.xml");
  const QString strings = ReadZipMember(fileName, "xl/sharedStrings.xml");
  const QString styles = ReadZipMember(fileName, "xl/styles.xml");
  // A member that could not be read would make the checks below fail without a useful message, so
  // the test stops here.
  ASSERT_FALSE(sheet.isEmpty());
  // 1234.5 in the third column of row 3 (header, group row, first data row)
  const QRegularExpression number(QStringLiteral("<c r=\"C3\" s=\"(\\d+)\"><v>1234.5</v></c>"));
  const QRegularExpressionMatch cell = number.match(sheet);
  ASSERT_TRUE(cell.hasMatch()) << sheet;
  // its style's number format is the converted display format
  const QString cellStyles = styles.section("<cellXfs", 1).section("</cellXfs>", 0, 0);
  QStringList xfs;
  for (const QRegularExpressionMatch& xf :
       QRegularExpression("<xf [^>]*numFmtId=\"(\\d+)\"").globalMatch(cellStyles))
    xfs << xf.captured(1);
  // The s attribute is a zero-based index into cellXfs, not a number format id; the id is looked
  // up in the entry it points to. The range check comes first because indexing the list past its
  // end is not allowed.
  const int style = cell.captured(1).toInt();
  ASSERT_LT(style, xfs.size()) << styles;
  EXPECT_TRUE(styles.contains(
      QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"#,##0.00\"").arg(xfs[style])))
      << styles;
  EXPECT_TRUE(styles.contains("formatCode=\"dd.mm.yyyy\"")) << styles;
  for (const char* expected : {"Ort : Bozen (2)", "&lt;b&gt;Größe&lt;/b&gt; &amp; Co", "Betrag"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(expected))) << expected;
  // The group's sum is a number like the rows above it, the caption part of its money format.
  EXPECT_FALSE(strings.contains("Summe")) << strings;
  // Row 5 is the footer of Bozen: header 1, group 2, data 3 and 4. The cell must hold the plain
  // 2234.75 so that a spreadsheet can go on calculating with it.
  const QRegularExpressionMatch sum =
      QRegularExpression(QStringLiteral("<c r=\"C5\" s=\"(\\d+)\"><v>2234.75</v></c>"))
          .match(sheet);
  ASSERT_TRUE(sum.hasMatch()) << sheet;
  ASSERT_LT(sum.captured(1).toInt(), xfs.size());
  // The caption stands as a quoted literal within the number format, its quotes escaped for the
  // XML attribute. The reader then shows the caption in front of the figure although the cell
  // contains the number only.
  EXPECT_TRUE(styles.contains(QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"&quot;Summe: "
                                             "&quot;#,##0.00\"")
                                  .arg(xfs[sum.captured(1).toInt()])))
      << styles;
  EXPECT_FALSE(strings.contains("geheim"));
  // Comparing the whole listing, not just the presence of the export, is what catches a leftover
  // file under any name.
  QStringList left = QDir(folder.path()).entryList(QDir::Files);
  EXPECT_EQ(left, QStringList{"export.xlsx"});  // no temporary file stays behind
}

TEST_F(GridExportTest, TextAndHtmlShowTheGridsTextsQuotedAndEscaped) {
  const QString text = ReadText(Export(grid::ExportFormat::efText, "export.txt"));
  // Lines end in CR LF. A group row fills its first field and writes the other three as "", so
  // each of these lines has the four fields of the header.
  EXPECT_EQ(text.split("\r\n").mid(0, 3),
            (QStringList{"Ort;Text;Betrag;Datum", "Ort : Bozen (2);\"\";\"\";\"\"",
                         "Bozen;<b>Größe</b> & Co;1.234,50;03.01.2024"}));
  // A field with the separator or a quote in it is wrapped in quotes and its inner quotes are
  // doubled: Kurs; "Yoga" becomes "Kurs; ""Yoga""".
  EXPECT_TRUE(text.contains("Meran;\"Kurs; \"\"Yoga\"\"\";20,50;01.02.2024\r\n")) << text;
  EXPECT_TRUE(text.contains("\"\";\"\";Summe: 2.234,75;\"\"\r\n")) << text;

  const QString html = ReadText(Export(grid::ExportFormat::efHtml, "export.html"));
  // Markup characters are escaped and the umlaut and sharp s become named entities, so the cell
  // shows the text instead of turning bold.
  EXPECT_TRUE(html.contains("<td>&lt;b&gt;Gr&ouml;&szlig;e&lt;/b&gt; &amp; Co</td>")) << html;
  EXPECT_TRUE(html.contains("<td align=\"right\">1.234,50</td>")) << html;
  // The span equals the number of visible columns; with the hidden one counted it would be 5.
  EXPECT_TRUE(html.contains("<td colspan=\"4\"><b>Ort : Meran (1)</b></td>")) << html;
  EXPECT_TRUE(html.contains("<td align=\"right\">Summe: 2.234,75</td>")) << html;
  EXPECT_FALSE(html.contains("geheim"));

  const QString xml = ReadText(Export(grid::ExportFormat::efXml, "export.xml"));
  // XML carries the values themselves, with a decimal point and an ISO date, where text and HTML
  // carry what the grid displays.
  EXPECT_TRUE(xml.contains("<cell>1234.5</cell><cell>2024-01-03</cell>")) << xml;
  EXPECT_TRUE(xml.contains("&lt;b&gt;")) << xml;
}

// Durations are minutes in the grid, "hh:mm" on the screen and in text files, and time values
// in Excel (a fraction of a day shown in hours), their sums as well.
TEST(GridExportDurations, MinutesBecomeTimeValuesInExcelAndHhMmInText) {
  // Built without the fixture because these columns are ungrouped: the rows keep the order in
  // which they were appended, and the one sum stands below them all.
  QTemporaryDir folder;
  grid::ViewState view;
  grid::MemoryModel model(&view);
  view.AddColumn("dxDBGridNAME", "NAME", "Name");
  grid::Column* zeit = view.AddColumn("dxDBGridZEIT", "ZEIT", "Zeit");
  zeit->SetDuration();
  zeit->SummaryKind = grid::SummaryKind::skSum;
  model.SetFields({"NAME", "ZEIT"});
  model.AppendRow({"Huber", 90});
  // 1530 = 25 * 60 + 30, so the display must read 25:30; hours taken modulo 24 would give 01:30,
  // the same as the row above.
  model.AppendRow({"Moser", 1530});  // more than a day stays hours
  model.AppendRow({"Pichler", QVariant()});
  model.Rebuild();
  EXPECT_EQ(model.index(0, 1).data().toString(), "01:30");
  EXPECT_EQ(model.index(1, 1).data().toString(), "25:30");
  EXPECT_EQ(model.index(2, 1).data().toString(), "");

  // Collected once and handed to both writers, so differences between the two files come from the
  // writers alone.
  grid::ExportTable table = grid::collectRows(view, model);
  const QString xlsx = folder.filePath("zeiten.xlsx");
  ASSERT_TRUE(grid::writeExport(table, xlsx, grid::ExportFormat::efXlsx));
  const QString sheet = ReadZipMember(xlsx, "xl/worksheets/sheet1.xml");
  const QString styles = ReadZipMember(xlsx, "xl/styles.xml");
  // A day is 1 in Excel, so minutes are divided by 1440: 90 / 1440 = 0.0625 and 1530 / 1440 =
  // 1.0625. All these fractions are exact in binary, which lets the test compare them as text.
  EXPECT_TRUE(sheet.contains("<v>0.0625</v>")) << sheet;  // 90 minutes
  EXPECT_TRUE(sheet.contains("<v>1.0625</v>")) << sheet;  // 1530 minutes
  // The brackets make Excel show elapsed hours; a plain hh would start again at 0 after 24 hours.
  EXPECT_TRUE(styles.contains("formatCode=\"[hh]:mm\"")) << styles;
  EXPECT_TRUE(styles.contains("formatCode=\"&quot;Summe: &quot;[hh]:mm\"")) << styles;
  // 90 + 1530 = 1620 minutes, and 1620 / 1440 = 1.125. The row without a value adds nothing.
  EXPECT_TRUE(sheet.contains("<v>1.125</v>")) << sheet;  // the sum, 27 hours
  // Both durations end in ":30" as text, so either of them written as a string would turn up in
  // the shared strings.
  EXPECT_FALSE(ReadZipMember(xlsx, "xl/sharedStrings.xml").contains(":30"));

  const QString text = folder.filePath("zeiten.txt");
  ASSERT_TRUE(grid::writeExport(table, text, grid::ExportFormat::efText));
  EXPECT_EQ(ReadText(text).split("\r\n").mid(0, 5),
            (QStringList{"Name;Zeit", "Huber;01:30", "Moser;25:30", "Pichler;\"\"",
                         "\"\";Summe: 27:00"}));
}

TEST_F(GridExportTest, AFileThatCannotBeWrittenIsReportedAndTheOldOneStays) {
  const QString fileName = folder.filePath("export.txt");
  {
    QFile old(fileName);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
  }
  // The folder "missing" is never created, so the target cannot be opened. The workbook and the
  // text export are both tried, and the message has to name the path that failed.
  for (grid::ExportFormat format : {grid::ExportFormat::efXlsx, grid::ExportFormat::efText}) {
    QString error;
    EXPECT_FALSE(grid::writeExport(grid::collectRows(view, model),
                                   folder.filePath("missing/export.out"), format, &error));
    EXPECT_TRUE(error.contains("missing/export.out")) << error;
  }
  EXPECT_EQ(ReadText(fileName), "alt");
  // The error argument may be left out. This call also shows that an existing file is replaced
  // once writing works.
  EXPECT_TRUE(
      grid::writeExport(grid::collectRows(view, model), fileName, grid::ExportFormat::efText));
  EXPECT_NE(ReadText(fileName), "alt");
}

TEST_F(GridExportTest, EveryFormatOnAFullDiskSaysSoAndTheOldFileStays) {
  const QString small = folder.filePath("klein");
  // Has to live until the end of the test, since all files below lie on it. Where it cannot be set
  // up, the test is skipped with the reason instead of failing.
  const testsupport::SmallFileSystem mounted(small, 256 * 1024);
  if (!mounted) GTEST_SKIP() << mounted.Reason();
  const QString fileName = QDir(small).filePath("export.out");
  {
    // Written while there is still room; once the file system is full even these three bytes might
    // not fit.
    QFile old(fileName);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
  }
  const QString filler = QDir(small).filePath("voll");
  for (grid::ExportFormat format : {grid::ExportFormat::efXlsx, grid::ExportFormat::efHtml,
                                    grid::ExportFormat::efXml, grid::ExportFormat::efText}) {
    SCOPED_TRACE(int(format));
    // Repeated in each round so that space released by the previous attempt is used up again. The
    // macro is needed because a fatal failure inside a helper leaves only the helper, not this
    // test.
    ASSERT_NO_FATAL_FAILURE(testsupport::FillUp(filler));
    QString error;
    EXPECT_FALSE(grid::writeExport(grid::collectRows(view, model), fileName, format, &error));
    // The message needs both parts: which file it was, and the system's own wording for a full
    // disk.
    EXPECT_TRUE(error.contains(fileName) && error.contains(qdl::fileErrorText(ENOSPC))) << error;
    EXPECT_EQ(ReadText(fileName), "alt");
  }
}

TEST(GridExcelExport, ATableWiderThanASheetIsRefusedSayingWhy) {
  QTemporaryDir folder;
  grid::ViewState view;
  const grid::Column* column = view.AddColumn("dxDBGridNAME", "NAME", "Name");
  grid::ExportTable table;
  // A worksheet has 16384 columns, so this is one too many. Repeating a single column pointer is
  // enough, and no rows are needed, as the width alone must lead to the refusal.
  table.Columns.assign(16385, column);
  const QString fileName = folder.filePath("breit.xlsx");
  QString error;
  EXPECT_FALSE(grid::writeExport(table, fileName, grid::ExportFormat::efXlsx, &error));
  EXPECT_TRUE(error.contains(fileName) && error.contains("16.384 Spalten")) << error;
  // The refusal must not leave an empty or half-written workbook behind.
  EXPECT_FALSE(QFileInfo::exists(fileName));
}

// The text export is opened by spreadsheets: an address that reads as a formula is marked, a
// negative amount stays a number.
TEST(GridTextExport, TextsASpreadsheetWouldRunAreMarkedAndNumbersStay) {
  QTemporaryDir folder;
  grid::ViewState view;
  grid::MemoryModel model(&view);
  // The caption begins with an equals sign as well, so that the header line is covered along with
  // the data.
  view.AddColumn("dxDBGridNAME", "NAME", "=Name");
  view.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
  model.SetFields({"NAME", "BETRAG"});
  // The amount is a real number: its leading minus must not earn it the apostrophe, or the
  // spreadsheet would no longer add it up.
  model.AppendRow({"=HYPERLINK(\"http://x.example\";\"Hier\")", -12.5});
  model.AppendRow({"@SUMME(A1)", 3});
  // Here the minus begins a text, but one that reads as a number, so it stays unmarked like the
  // real amount.
  model.AppendRow({"-12,5", QVariant()});
  model.Rebuild();
  const QString text = folder.filePath("export.txt");
  ASSERT_TRUE(grid::writeExport(grid::collectRows(view, model), text, grid::ExportFormat::efText));
  // The apostrophe goes in front of the text before quoting, so it ends up inside the quotes:
  // '=HYPERLINK… within "…". Placed outside, it would break the quoted field.
  EXPECT_EQ(
      ReadText(text).split("\r\n").mid(0, 4),
      (QStringList{"'=Name;Betrag", "\"'=HYPERLINK(\"\"http://x.example\"\";\"\"Hier\"\")\";-12,5",
                   "'@SUMME(A1);3", "-12,5;\"\""}));
}

// An export of many rows shows the progress window with "Abbrechen"; stopped at any row, it
// writes no file, leaves the earlier one as it was and gives no reason (nothing to say).
TEST(GridExportProgress, ALongExportShowsItsProgressAndAbbrechenWritesNothing) {
  QTemporaryDir folder;
  grid::View view("dxDBGrid");
  view.State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
  grid::MemoryModel* model = view.UseMemoryMode();
  model->SetFields({"NAME1"});
  // As many rows as the progress limit, so the window is expected to appear. Names count from 0,
  // so finding "Name 1999" later requires at least 2000 rows to have been written.
  for (int i = 0; i < grid::kPrintProgressRows; ++i)
    model->AppendRow({QStringLiteral("Name %1").arg(i)});
  model->Rebuild();
  const QString fileName = folder.filePath("liste.xlsx");

  // Declared outside the block because the recorder writes into it and is gone by the time the
  // notes are checked.
  testsupport::ProgressSeen seen;
  {
    testsupport::RecordingProgress progress(seen);
    QString error;
    ASSERT_TRUE(grid::exportViewTo(view, fileName, &error)) << error;
  }
  EXPECT_EQ(seen.messages, (QStringList{QStringLiteral("Export der Daten"),
                                        QStringLiteral("Die Datei wird geschrieben …")}));
  EXPECT_TRUE(seen.cancelOffered);
  // The scale of the window is the number of rows, so one step stands for one row.
  EXPECT_EQ(seen.max, grid::kPrintProgressRows);
  EXPECT_TRUE(ReadZipMember(fileName, "xl/sharedStrings.xml").contains("Name 1999"));

  // At a row, at the last one, while the workbook is written after the last row, and a click
  // handled only as the window closes, while the workbook is complete but not yet in place.
  const testsupport::CancelMoment moments[] = {
      {"first row", 1},
      {"halfway", grid::kPrintProgressRows / 2},
      {"row before the last", grid::kPrintProgressRows - 1},
      {"last row", grid::kPrintProgressRows},
      {"while the workbook is written", 0, false, true},
      {"as the window closes", 0, true}};
  // The workbook of the successful run still lies at the path; each round overwrites it with "alt"
  // to have something recognisable that must survive.
  for (const testsupport::CancelMoment& moment : moments) {
    SCOPED_TRACE(moment.name);
    {
      QFile earlier(fileName);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
      earlier.write("alt");
    }
    // Carries the moment at which the recorder is to press cancel, and has to outlive the recorder
    // that refers to it.
    testsupport::ProgressSeen stopped = moment.Seen();
    testsupport::RecordingProgress progress(stopped);
    QString error;
    // False together with an empty error means stopped by the user; a real failure returns false
    // with a text.
    EXPECT_FALSE(grid::exportViewTo(view, fileName, &error));
    EXPECT_TRUE(error.isEmpty()) << error;
    EXPECT_EQ(ReadText(fileName), "alt");
    // The earlier file alone may be there, so a workbook already finished under a temporary name
    // must have been removed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"liste.xlsx"});
    // The cancelled state is shared by all exports; if it stayed set, the next one would stop at
    // once.
    EXPECT_FALSE(qdl::progressCancelled()) << "the next run starts afresh";
  }

  // Through the command, the stop is said; the next export writes the file.
  auto messages = std::make_shared<testsupport::RecordingMessages>();
  qdl::setMessageDialogService(messages);
  // Takes the place of the file dialog and captures the path by reference, so it must be reset
  // before this test returns.
  grid::setExportFileChooser([&](QWidget*) { return fileName; });
  {
    // The block ends the recorder before the second export, which therefore runs through without a
    // cancel.
    testsupport::ProgressSeen stopped;
    stopped.pressCancelOnClose = true;
    testsupport::RecordingProgress progress(stopped);
    EXPECT_FALSE(grid::exportViewAs(view, nullptr));
  }
  EXPECT_EQ(ReadText(fileName), "alt");
  EXPECT_TRUE(grid::exportViewAs(view, nullptr));
  // Chooser and message service are global to the program; left in place, they would reach into
  // later tests, the chooser with a dangling reference.
  grid::setExportFileChooser({});
  qdl::setMessageDialogService(nullptr);
  // Exactly two messages in this order: one for the stopped export, one for the finished one.
  EXPECT_EQ(messages->texts, (QStringList{QStringLiteral("Die Ausgabe wurde abgebrochen."),
                                          grid::exportedText(fileName)}));
  EXPECT_TRUE(ReadZipMember(fileName, "xl/sharedStrings.xml").contains("Name 1999"));
}

// Every format: a new file gets the mode any new file gets (the umask), a replaced file keeps its
// mode and its group, so that a shared file stays shared.
TEST_F(GridExportTest, ANewFileTakesTheUmasksModeAndAReplacedOneKeepsItsModeAndGroup) {
  // New files are usually created with 0666, and 0666 without the bits of 027 is 0640, the mode
  // expected below. The scope holds for all formats.
  const testsupport::UmaskScope umask(027);
  const std::pair<grid::ExportFormat, QString> formats[] = {{grid::ExportFormat::efXlsx, "xlsx"},
                                                            {grid::ExportFormat::efHtml, "html"},
                                                            {grid::ExportFormat::efXml, "xml"},
                                                            {grid::ExportFormat::efText, "txt"}};
  for (const auto& [format, extension] : formats) {
    SCOPED_TRACE(extension.toStdString());
    const QString fresh = Export(format, "neu." + extension);
    EXPECT_EQ(testsupport::RightsOf(fresh).Mode, 0640u);

    const QString shared = folder.filePath("geteilt." + extension);
    {
      // The earlier file is left empty, so the size check at the end of the round proves that
      // content really arrived in it.
      QFile earlier(shared);
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    }
    // 0664 is chosen because the umask would not allow it: a replacement created afresh and left
    // as it is would have 0640 and lose the group's right to write.
    const gid_t group = testsupport::ShareFile(shared, 0664);
    Export(format, "geteilt." + extension);
    EXPECT_EQ(testsupport::RightsOf(shared).Mode, 0664u);
    EXPECT_EQ(testsupport::RightsOf(shared).Group, group);
    EXPECT_GT(QFileInfo(shared).size(), 0);
  }
}

// Excel cells: a NUL in a text is left out instead of ending the text; dates are date cells,
// but before March 1900, where Excel (which takes 1900 for a leap year) and the other readers
// count the days apart, a date is its text, which every reader shows alike.
TEST(GridExcelExport, TextsLoseTheirNulsAndDatesAreDateCellsWhereEveryReaderAgrees) {
  QTemporaryDir folder;
  grid::ViewState view;
  grid::MemoryModel model(&view);
  view.AddColumn("dxDBGridTEXT", "TEXT", "Text");
  view.AddColumn("dxDBGridDATUM", "DATUM", "Datum");
  model.SetFields({"TEXT", "DATUM"});
  // The last field is either the date's text or its day number. Excel counts 1 January 1900 as 1
  // and includes a 29 February 1900 as 60, so 1 March is 61; noon adds half a day, giving 45366.5.
  // The texts with a NUL are built with an explicit length, such as 1 + 6 = 7, because the
  // conversion would otherwise stop at the NUL.
  const struct {
    QString text;
    QString written;
    QVariant date;
    const char* serial;
  } rows[] = {
      {QString::fromUtf16(u"\0Anfang", 7), "Anfang", QDate(1899, 12, 31), "31.12.1899"},
      {QString::fromUtf16(u"Mit\0te", 6), "Mitte", QDate(1899, 12, 30), "30.12.1899"},
      {QString::fromUtf16(u"Ende\0", 5), "Ende", QDate(1900, 1, 1), "01.01.1900"},
      {"a", "a", QDate(1900, 2, 28), "28.02.1900"},
      {"b", "b", QDate(1900, 3, 1), "61"},
      {"c", "c", QDate(1800, 1, 1), "01.01.1800"},
      {"d", "d", QDateTime(QDate(2024, 3, 15), QTime(12, 0)), "45366.5"},
      {"e", "e", QDate(2024, 3, 15), "45366"},
  };
  for (const auto& row : rows) model.AppendRow({row.text, row.date});
  model.Rebuild();
  const QString xlsx = folder.filePath("zellen.xlsx");
  QString error;
  ASSERT_TRUE(
      grid::writeExport(grid::collectRows(view, model), xlsx, grid::ExportFormat::efXlsx, &error))
      << error;
  const QString sheet = ReadZipMember(xlsx, "xl/worksheets/sheet1.xml");
  const QString strings = ReadZipMember(xlsx, "xl/sharedStrings.xml");
  const QString styles = ReadZipMember(xlsx, "xl/styles.xml");
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].written.toStdString());
    // The surrounding tags make this an exact match: a text cut at the NUL, or one still holding a
    // character in its place, would not fit.
    EXPECT_TRUE(strings.contains("<t>" + rows[i].written + "</t>")) << strings;
    const QString serial = QString::fromUtf8(rows[i].serial);
    // Two dots mark a written date such as 31.12.1899, whereas 45366.5 has a single one and goes
    // on to the number check.
    if (serial.contains(u'.') && serial.count(u'.') == 2) {  // a date kept as its text
      EXPECT_TRUE(strings.contains("<t>" + serial + "</t>")) << strings;
      continue;
    }
    // Row 1 is the header and nothing is grouped, so entry 0 stands in B2. The match requires a
    // style and a plain value, which rules out a cell pointing into the shared strings.
    const QRegularExpression cell(
        QStringLiteral("<c r=\"B%1\" s=\"\\d+\"><v>%2</v></c>").arg(i + 2).arg(serial));
    EXPECT_TRUE(cell.match(sheet).hasMatch()) << sheet;
  }
  EXPECT_TRUE(styles.contains("formatCode=\"dd.mm.yyyy\"")) << styles;
}

// The workbook holds only what XML can hold, so that every reader opens it and no text after a
// stray U+FFFF is lost; a literal "_x000D_" stays that text; a text longer than a cell holds is
// cut after a whole character, and the confirmation says how many were cut.
TEST(GridExcelExport, TextsStayValidAndLongOnesAreCutAndCounted) {
  QTemporaryDir folder;
  grid::View view("dxDBGrid");
  view.State().AddColumn("dxDBGridTEXT", "TEXT", "Text");
  grid::MemoryModel* model = view.UseMemoryMode();
  model->SetFields({"TEXT"});
  // One character on the screen, but two UTF-16 units, which is how QString counts its length.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString filler(32766, u'a');
  // A cell holds 32767 units. The filler of 32766 plus the pair makes 32768, so a cut at the limit
  // would split the emoji; it is dropped whole and 32766 remain. "_x000D_" is the file format's
  // own notation for a carriage return, so as a literal text it has to be escaped to survive
  // reading. The last entry shows that rows after the difficult ones still arrive.
  const std::pair<QString, QString> texts[] = {
      {QString::fromUtf16(u"A\uFFFEB\uFFFFC"), "ABC"},
      {QString::fromUtf16(u"x\u0001y\u001Fz"), "xyz"},
      {"Zeile_x000D_Ende _x005F_ _x", "Zeile_x000D_Ende _x005F_ _x"},
      {filler + emoji + "zz", filler},
      {QString(40000, u'b'), QString(32767, u'b')},
      {"Danach", "Danach"},
  };
  for (const auto& [text, read] : texts) model->AppendRow({text});
  model->Rebuild();
  auto messages = std::make_shared<testsupport::RecordingMessages>();
  qdl::setMessageDialogService(messages);
  grid::setExportFileChooser([&](QWidget*) { return folder.filePath("texte.xlsx"); });
  EXPECT_TRUE(grid::exportViewAs(view, nullptr));
  grid::setExportFileChooser({});
  qdl::setMessageDialogService(nullptr);

  // Read through a workbook reader this time, so the escapes are decoded and the test compares
  // what a user would see. Any error it collected counts as an invalid file.
  const testsupport::WorkbookSheet sheet =
      testsupport::ReadWorkbookSheet(folder.filePath("texte.xlsx"), 1);
  ASSERT_TRUE(sheet.Errors.isEmpty()) << sheet.Errors.join(u'\n').toStdString();
  for (size_t i = 0; i < std::size(texts); ++i) {
    // Row 0 is the header, hence the offset of one.
    const testsupport::WorkbookCell* cell = sheet.At(static_cast<int>(i) + 1, 0);
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ(cell->Text, texts[i].second) << i;
  }
  ASSERT_EQ(messages->texts.size(), 1);
  // Two texts exceeded the limit, the one with the emoji and the one of 40000 letters. Texts that
  // lost only forbidden characters are not counted.
  EXPECT_TRUE(
      messages->texts[0].contains("exportiert.\n2 Texte waren länger als die 32.767 "
                                  "Zeichen, die eine Zelle fasst, und wurden gekürzt."))
      << messages->texts[0].toStdString();
}

}  // namespace test_grid_export

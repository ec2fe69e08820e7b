// A cell reads the same on the screen, on paper and in every file: a time of day kept in minutes,
// a kind kept as its number and a name kept with a sort prefix show as the user reads them in the
// grid, its printout, the preview's files and the grid's exports; a workbook takes the time as a
// time cell and the kind as its text.

#include "platform/grid/GridExport.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrintLayout.h"
#include "platform/grid/GridView.h"
#include "platform/report/ReportDevice.h"
#include "tests/support/FileReading.h"
#include "tests/support/WorkbookReading.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace test_grid_shown_cells {

using testsupport::ReadText;

const QStringList kKinds = {"Ehrenamtlich", "Projektmitarbeiter"};

class ShownCells : public ::testing::Test {
 protected:
  ShownCells() : view("dxDBGrid") {
    grid::ViewState& state = view.State();
    state.AddColumn("dxDBGridNAME", "NAME", "Name");
    state.AddColumn("dxDBGridVON", "VON", "Von")->SetTimeOfDay();
    grid::Column* kind = state.AddColumn("dxDBGridART", "ART", "Art");
    kind->Presenter = [](const QVariant& value, int role) -> QVariant {
      if (role != Qt::DisplayRole) return {};
      return kKinds.value(value.toInt());
    };
    grid::Column* file = state.AddColumn("dxDBGridDATEI", "DATEI", "Datei");
    file->Presenter = [](const QVariant& value, int role) -> QVariant {
      return role == Qt::DisplayRole ? QVariant(value.toString().mid(1)) : QVariant();
    };
    model = view.UseMemoryMode();
    model->SetFields({"NAME", "VON", "ART", "DATEI"});
    model->AppendRow({"Anna", 840, 1, "1Brief.pdf"});
    model->AppendRow({"Berta", 930, 0, "0Ordner"});
    model->AppendRow({"Carla", 0, 1, "1Notiz.txt"});
    model->Rebuild();
  }

  QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  QTemporaryDir folder;
  grid::View view;
  grid::MemoryModel* model = nullptr;
  // What the screen shows, row by row; the times are 840 and 930 minutes, none below a minute.
  const QList<QStringList> screen = {{"Anna", "14:00", "Projektmitarbeiter", "Brief.pdf"},
                                     {"Berta", "15:30", "Ehrenamtlich", "Ordner"},
                                     {"Carla", "", "Projektmitarbeiter", "Notiz.txt"}};
};

TEST_F(ShownCells, PaperAndFilesReadAsTheScreen) {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col)
      EXPECT_EQ(model->index(row, col).data().toString(), screen[row][col]) << row << col;

  // The printout and the preview's text file.
  const report::Document document = grid::buildPrintDocument(view, "Anwesenheit");
  const QString text = Path("vorschau.txt");
  report::findFileDevice("TextFile")->Create(text)->Output(document);
  const QString printed = ReadText(text);
  for (const QStringList& row : screen)
    EXPECT_TRUE(QRegularExpression(row.join(QStringLiteral("\\s+"))).match(printed).hasMatch())
        << row.join(u'|').toStdString() << "\n"
        << printed.toStdString();
  for (const char* raw : {"840", "930", "1Brief"})
    EXPECT_FALSE(printed.contains(QString::fromLatin1(raw))) << raw;

  // The grid's text and HTML exports.
  const grid::ExportTable table = grid::collectRows(view);
  ASSERT_TRUE(grid::writeExport(table, Path("export.txt"), grid::ExportFormat::efText));
  const QStringList lines = ReadText(Path("export.txt")).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.mid(1, 2), (QStringList{"Anna;14:00;Projektmitarbeiter;Brief.pdf",
                                          "Berta;15:30;Ehrenamtlich;Ordner"}));
  ASSERT_TRUE(grid::writeExport(table, Path("export.html"), grid::ExportFormat::efHtml));
  EXPECT_TRUE(ReadText(Path("export.html")).contains("<td>14:00</td>"));

  // Both workbooks: the preview's (one sheet of the printed lines) and the grid's export. A time
  // is a time cell, a kind its text.
  const QString preview = Path("vorschau.xlsx");
  report::findFileDevice("XLSData")->Create(preview)->Output(document);
  ASSERT_TRUE(grid::writeExport(table, Path("export.xlsx"), grid::ExportFormat::efXlsx));
  for (const QString& file : {preview, Path("export.xlsx")}) {
    SCOPED_TRACE(file.toStdString());
    const testsupport::WorkbookSheet sheet = testsupport::ReadWorkbookSheet(file, 1);
    ASSERT_TRUE(sheet.Errors.isEmpty()) << sheet.Errors.join(u'\n').toStdString();
    int found = 0;
    for (const auto& [row, cells] : sheet.Rows) {
      const auto name = cells.find(0);
      if (name == cells.end() || name->second.Text != u"Anna") continue;
      ++found;
      const testsupport::WorkbookCell* time = sheet.At(row, 1);
      ASSERT_NE(time, nullptr);
      EXPECT_TRUE(time->IsNumber);
      EXPECT_NEAR(time->Text.toDouble(), 840.0 / (24 * 60), 1e-9);
      EXPECT_EQ(time->Format, u"hh:mm");
      const testsupport::WorkbookCell* kind = sheet.At(row, 2);
      ASSERT_NE(kind, nullptr);
      EXPECT_FALSE(kind->IsNumber);
      EXPECT_EQ(kind->Text, u"Projektmitarbeiter");
      ASSERT_NE(sheet.At(row, 3), nullptr);
      EXPECT_EQ(sheet.At(row, 3)->Text, u"Brief.pdf");
    }
    EXPECT_EQ(found, 1);
  }
}

// A group caption names its value as the cells do.
TEST_F(ShownCells, GroupCaptionsReadAsTheCells) {
  view.State().SetGroupItems({view.State().ColumnByField("ART")});
  model->Rebuild();
  QStringList captions;
  for (int row = 0; row < model->rowCount(); ++row)
    captions << model->index(row, 0).data().toString();
  EXPECT_TRUE(captions.join(u'|').contains("Art : Projektmitarbeiter (2)")) << captions.join(u'|');
  const grid::Column& von = *view.State().ColumnByField("VON");
  EXPECT_EQ(grid::cellText(von, 930), "15:30");
  EXPECT_EQ(grid::cellText(von, 0), "");
}

// The preview's workbooks keep a footer's figure a number, its caption in the number format, as
// the grid's own export does; the format shows the figure as the footer reads.
TEST(ShownFooters, ThePreviewsWorkbooksKeepTheFiguresNumbers) {
  QTemporaryDir folder;
  grid::View view("dxDBGrid");
  grid::ViewState& state = view.State();
  grid::Column* name = state.AddColumn("dxDBGridNAME", "NAME", "Name");
  name->SummaryKind = grid::SummaryKind::skCount;
  grid::Column* amount = state.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
  amount->SetMoney();
  amount->SummaryKind = grid::SummaryKind::skSum;
  grid::Column* hours = state.AddColumn("dxDBGridSTUNDEN", "STUNDEN", "Stunden");
  hours->SummaryKind = grid::SummaryKind::skSum;
  grid::MemoryModel* model = view.UseMemoryMode();
  model->SetFields({"NAME", "BETRAG", "STUNDEN"});
  model->AppendRow({"Anna", 1200.5, 1.25});
  model->AppendRow({"Berta", 34.0, 2.5});
  model->Rebuild();

  const std::pair<const grid::Column*, QVariant> figures[] = {
      {name, 2}, {amount, 1234.5}, {hours, 3.75}, {hours, 1234.0}, {hours, 7}};
  for (const auto& [column, value] : figures)
    EXPECT_EQ(grid::formatValue(value, grid::summaryFormat(*column, value)),
              grid::formatSummary(column->SummaryKind, value, column->DisplayFormat))
        << column->FieldName.toStdString() << " " << value.toString().toStdString();

  const report::Document document = grid::buildPrintDocument(view, "Summen");
  for (const char* device : {"XLSData", "XLSReport"}) {
    SCOPED_TRACE(device);
    const QString file = folder.filePath(QString::fromLatin1(device) + ".xlsx");
    report::findFileDevice(QString::fromLatin1(device))->Create(file)->Output(document);
    const testsupport::WorkbookSheet sheet = testsupport::ReadWorkbookSheet(file, 1);
    ASSERT_TRUE(sheet.Errors.isEmpty()) << sheet.Errors.join(u'\n').toStdString();
    std::map<QString, QString> footer;  // number format -> value
    for (const auto& [row, cells] : sheet.Rows)
      for (const auto& [col, cell] : cells)
        if (cell.IsNumber && cell.Format.contains(u'"')) footer[cell.Format] = cell.Text;
    EXPECT_EQ(footer["\"Anzahl: \"0"], "2");
    EXPECT_EQ(footer["\"Summe: \"#,##0.00"], "1234.5");
    EXPECT_EQ(footer["\"Summe: \"#,##0.##"], "3.75");
  }
}

}  // namespace test_grid_shown_cells

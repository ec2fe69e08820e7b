#include "base/uClock.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridFormat.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridPrintLayout.h"
#include "platform/grid/GridView.h"
#include "platform/report/ReportDevice.h"
#include "platform/report/ReportDocumentExport.h"
#include "platform/report/ReportPdfDevice.h"
#include "platform/report/ReportTextMeasure.h"
#include "tests/support/FileReading.h"
#include "tests/support/PdfTextFit.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WorkbookReading.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace test_grid_print {

using testsupport::ReadZipMember;

QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// One page's text (1-based) as poppler reads it back.
QString PdfPageText(const QString& file, int page) {
  return RunTool("pdftotext",
                 {"-layout", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
}

int PdfPageCount(const QString& file) {
  const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"),
                                 QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = pages.match(RunTool("pdfinfo", {file}));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QStringList PageTexts(const report::Page& page) {
  QStringList texts;
  for (const report::DrawCommand& command : page.Commands)
    if (command.Type == report::DrawCommand::Kind::Text) texts << command.Text();
  return texts;
}

const report::DrawCommand* FindText(const report::Document& document, const QString& text) {
  for (const report::Page& page : document.Pages)
    for (const report::DrawCommand& command : page.Commands)
      if (command.Type == report::DrawCommand::Kind::Text && command.Text() == text)
        return &command;
  return nullptr;
}

// The table alone: the page header's three parts share one line's box, which `cutTexts` would
// read as one text; the tests above look at them.
report::Document WithoutPageHeaders(report::Document document) {
  for (report::Page& page : document.Pages)
    std::erase_if(page.Commands, [](const report::DrawCommand& command) {
      return command.Rect.top() < 10 + 1e-6;
    });
  return document;
}

// 200 addresses in four places, grouped by place, with the amount summed per group and in
// total; the print date is fixed.
class GridPrintTest : public ::testing::Test {
 protected:
  GridPrintTest() : view("dxDBGrid") {
    qdl::setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(8, 30)); });
    name = view.State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
    ort = view.State().AddColumn("dxDBGridORT", "ORT", "Ort");
    betrag = view.State().AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
    aktiv = view.State().AddColumn("dxDBGridAKTIV", "AKTIV", "Aktiv");
    name->Width = 200;
    betrag->DisplayFormat = ",0.00";
    betrag->SummaryKind = grid::SummaryKind::skSum;
    aktiv->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    model = view.UseMemoryMode();
    model->SetFields({"NAME1", "ORT", "BETRAG", "AKTIV"});
    const char* places[] = {"Bozen", "Meran", "Brixen", "Lana"};
    for (int i = 1; i <= 200; ++i)
      model->AppendRow(
          {QStringLiteral("Name %1").arg(i, 3, 10, QChar(u'0')), places[i % 4], i * 1.5, i % 2});
    model->Rebuild();
    view.State().SetGroupItems({ort});
  }
  ~GridPrintTest() override { qdl::setClock({}); }

  QTemporaryDir folder;
  grid::View view;
  grid::MemoryModel* model;
  grid::Column *name, *ort, *betrag, *aktiv;
};

// A printout of many rows shows the progress window from the start, with "Abbrechen":
// pressed at any row, or handled only as the window closes after the last one, no preview
// shows, a message says the output was stopped, and the stop is forgotten once the print is over.
TEST_F(GridPrintTest, ALongPrintoutShowsItsProgressAndAbbrechenShowsNoPreview) {
  for (int i = 201; i <= grid::kPrintProgressRows; ++i)
    model->AppendRow({QStringLiteral("Name %1").arg(i), QStringLiteral("Bozen"), 1.0, 0});
  model->Rebuild();
  const testsupport::CancelMoment moments[] = {{"whole", 0, false},
                                               {"first row", 1, false},
                                               {"halfway", grid::kPrintProgressRows / 2, false},
                                               {"last row", grid::kPrintProgressRows, false},
                                               {"as the window closes", 0, true}};
  for (const testsupport::CancelMoment& moment : moments) {
    SCOPED_TRACE(moment.name);
    const bool cancel = moment.Stops();
    testsupport::ProgressSeen seen = moment.Seen();
    int previews = 0;
    grid::setPreviewRunner([&](report::Document& document, QWidget*) {
      ++previews;
      EXPECT_FALSE(document.Pages.empty());
    });
    {
      auto messages = std::make_shared<testsupport::RecordingMessages>();
      qdl::setMessageDialogService(messages);
      {
        testsupport::RecordingProgress progress(seen);
        grid::printView(view, "Adressen");
      }
      qdl::setMessageDialogService(nullptr);
      EXPECT_EQ(messages->texts, cancel
                                     ? QStringList{QStringLiteral("Die Ausgabe wurde abgebrochen.")}
                                     : QStringList());
    }
    grid::setPreviewRunner({});
    EXPECT_EQ(seen.messages, QStringList{QStringLiteral("Druck vorbereiten")});
    EXPECT_TRUE(seen.cancelOffered);
    EXPECT_TRUE(seen.busy) << "the window shows before the rows are collected and measured";
    EXPECT_GE(seen.max, grid::kPrintProgressRows);
    EXPECT_EQ(previews, cancel ? 0 : 1);
    EXPECT_FALSE(qdl::progressVisible());
    EXPECT_FALSE(qdl::progressCancelled());
  }
}

// Before the first row of a long printout is laid out, its rows are collected and their texts
// measured, which takes a while: the window repaints and takes "Abbrechen" meanwhile, not
// only once the rows are counted.
TEST_F(GridPrintTest, TheWindowTakesItsEventsWhileTheRowsAreMeasured) {
  for (int i = 201; i <= 100000; ++i)
    model->AppendRow({QStringLiteral("Name %1").arg(i), QStringLiteral("Bozen"), 1.0, 0});
  model->Rebuild();
  struct Seen {
    int refreshes = 0;
    int atBusy = -1;   // refreshes when the window showed its busy bar
    int atCount = -1;  // and when the rows were counted, at the first one laid out
  } seen;
  class EarlyPhaseView : public qdl::ProgressView {
   public:
    explicit EarlyPhaseView(Seen& seen) : seen_(seen) {}
    void SetMessage(const QString&) override {}
    void SetRemainingText(const QString&) override {}
    void SetRange(int max, int) override {
      if (max == 0 && seen_.atBusy < 0) seen_.atBusy = seen_.refreshes;
      if (max > 1 && seen_.atCount < 0) {
        seen_.atCount = seen_.refreshes;
        if (cancel_) cancel_();  // enough seen
      }
    }
    void Refresh() override { ++seen_.refreshes; }
    void AllowCancel(std::function<void()> cancel) override { cancel_ = std::move(cancel); }

   private:
    Seen& seen_;
    std::function<void()> cancel_;
  };
  qdl::setProgressViewFactory([&](const QString&, const QString&, int, int) {
    return std::make_unique<EarlyPhaseView>(seen);
  });
  auto messages = std::make_shared<testsupport::RecordingMessages>();
  qdl::setMessageDialogService(messages);
  grid::printView(view, "Adressen");
  qdl::setMessageDialogService(nullptr);
  qdl::setProgressViewFactory({});
  EXPECT_EQ(messages->texts, QStringList{QStringLiteral("Die Ausgabe wurde abgebrochen.")});
  ASSERT_GE(seen.atBusy, 0);
  ASSERT_GE(seen.atCount, 0);
  // The busy bar's own refresh, and at least one while the rows were measured.
  EXPECT_GE(seen.atCount - seen.atBusy, 2);
}

TEST_F(GridPrintTest, PrintsEveryRowWithHeadersOnEveryPageAndTheTotalAtTheEnd) {
  const report::Document document = grid::buildPrintDocument(view, "Adressen");
  const QString file = folder.filePath("liste.pdf");
  report::PdfDevice(file).Output(document);

  const int pages = PdfPageCount(file);
  ASSERT_GT(pages, 2);
  ASSERT_EQ(pages, static_cast<int>(document.Pages.size()));
  QString all;
  for (int page = 1; page <= pages; ++page) {
    const QString text = PdfPageText(file, page);
    // page header: print date and time, caption, page number; then the column headers
    const QString header = text.trimmed().section(u'\n', 0, 0);
    EXPECT_TRUE(header.startsWith("14.12.2026 08:30")) << header.toStdString();
    EXPECT_TRUE(header.contains("Adressen")) << header.toStdString();
    EXPECT_TRUE(header.endsWith(QStringLiteral(" %1").arg(page))) << header.toStdString();
    EXPECT_TRUE(QRegularExpression("Name\\s+Ort\\s+Betrag\\s+Aktiv").match(text).hasMatch())
        << "page " << page;
    EXPECT_EQ(text.contains("Summe: 30.150,00"), page == pages) << "page " << page;
    all += text;
  }
  for (int i = 1; i <= 200; ++i)
    EXPECT_EQ(all.count(QStringLiteral("Name %1 ").arg(i, 3, 10, QChar(u'0'))), 1) << i;
  // each group: its row with the count, its rows, its footer with the group's sum
  const qsizetype bozen = all.indexOf("Ort : Bozen (50)");
  const qsizetype footer = all.indexOf("Summe: 7.650,00");  // 1.5 * (4 + 8 + ... + 200)
  EXPECT_GE(bozen, 0);
  EXPECT_GT(footer, all.indexOf("Name 200 "));
  EXPECT_GT(all.indexOf("Name 200 "), bozen);
  for (const char* group : {"Ort : Meran (50)", "Ort : Brixen (50)", "Ort : Lana (50)"})
    EXPECT_TRUE(all.contains(group)) << group;
  EXPECT_TRUE(QRegularExpression("Name 001\\s+Meran\\s+1,50\\s+X\\n").match(all).hasMatch())
      << all.left(2000).toStdString();
  EXPECT_TRUE(all.contains("Adressen"));
  EXPECT_EQ(document.Name, "Adressen");
}

TEST_F(GridPrintTest, PagesAreFilledToTheBottomMarginAndNoFurther) {
  const report::Document document = grid::buildPrintDocument(view, "Adressen");
  ASSERT_GT(document.Pages.size(), 2u);
  double rowHeight = 0;
  for (size_t i = 0; i < document.Pages.size(); ++i) {
    const report::Page& page = document.Pages[i];
    EXPECT_EQ(page.PageNo, static_cast<int>(i) + 1);
    EXPECT_EQ(page.PageCount, static_cast<int>(document.Pages.size()));
    double bottom = 0;
    for (const report::DrawCommand& command : page.Commands) {
      bottom = std::max(bottom, command.Rect.bottom());
      rowHeight = std::max(rowHeight, command.Rect.height());
    }
    EXPECT_LE(bottom, page.SizeMm.height() - 10 + 1e-6) << "page " << i + 1;
    if (i + 1 < document.Pages.size()) {
      EXPECT_GT(bottom, page.SizeMm.height() - 10 - rowHeight) << "page " << i + 1;
    }
  }
}

TEST_F(GridPrintTest, NumbersKeepTheirValueAndFormatAndStandRight) {
  const report::Document document = grid::buildPrintDocument(view, "Adressen");
  const report::DrawCommand* number = FindText(document, "300,00");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->Value, QVariant(300.0));
  EXPECT_EQ(number->DisplayFormat, ",0.00");
  EXPECT_TRUE(number->Alignment & Qt::AlignRight);
  const report::DrawCommand* text = FindText(document, "Name 200");
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->Value.isValid());
  EXPECT_TRUE(text->Alignment & Qt::AlignLeft);
}

// The preview's spreadsheet devices get a date as its value, so that the cell is a date; before
// March 1900, where spreadsheet programs count the days apart, the day stays its text.
TEST(GridPrintDates, DatesReachTheSpreadsheetAsDates) {
  QTemporaryDir folder;
  grid::View view("dxDBGrid");
  view.State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
  view.State().AddColumn("dxDBGridGEBURT", "GEBURT", "Geburt");
  grid::MemoryModel* model = view.UseMemoryMode();
  model->SetFields({"NAME1", "GEBURT"});
  model->AppendRow({"Alt", QDate(1899, 12, 31)});
  model->AppendRow({"Jung", QDate(2001, 1, 1)});
  model->AppendRow({"Ohne", QVariant(QDate())});
  model->Rebuild();
  const report::Document document = grid::buildPrintDocument(view, "Geburtstage");
  const report::DrawCommand* date = FindText(document, "31.12.1899");
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->Value, QVariant(QDate(1899, 12, 31)));

  const QString file = folder.filePath("vorschau.xlsx");
  report::findFileDevice("XLSData")->Create(file)->Output(document);
  const QString sheet = ReadZipMember(file, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>36892</v></c>"))
                  .match(sheet)
                  .hasMatch())
      << sheet;
  EXPECT_TRUE(ReadZipMember(file, "xl/sharedStrings.xml").contains("<t>31.12.1899</t>"));
  // The empty date is no date 0.
  EXPECT_FALSE(QRegularExpression(QStringLiteral("<c r=\"[A-Z]+\\d+\"( s=\"\\d+\")?><v>0</v>"))
                   .match(sheet)
                   .hasMatch())
      << sheet;
  EXPECT_TRUE(ReadZipMember(file, "xl/styles.xml").contains("formatCode=\"dd.mm.yyyy\""));
}

TEST_F(GridPrintTest, TheCallersPageHeaderReplacesTheDefault) {
  grid::PrintOptions options;
  options.HeaderRight = "Seite [Page #] von [Total Pages]";
  const report::Document document = grid::buildPrintDocument(view, "Adressen", options);
  const QString last = QStringLiteral("Seite %1 von %1").arg(document.Pages.size());
  EXPECT_TRUE(PageTexts(document.Pages.back()).contains(last));
  EXPECT_FALSE(PageTexts(document.Pages.front()).contains("Adressen"));
}

// A caption longer than the page header's line: a smaller header font, every word of it whole
// between the print date and the page number, none over another. Longer than that line even at
// 6 points, the parts stand one under the other, wrapped, and take no more than a quarter of
// the page; the font never gets smaller than 6 points.
TEST_F(GridPrintTest, ALongCaptionStandsWholeInThePageHeaderAtSixPointsOrMore) {
  struct Case {
    int words;
    bool oneLine;  // between date and page number
    bool whole;    // else cut with "…"
  };
  for (const Case& c : {Case{8, true, true}, Case{30, false, true}, Case{2000, false, false}}) {
    SCOPED_TRACE(c.words);
    QStringList words;
    for (int i = 1; i <= c.words; ++i) words << QStringLiteral("Teilnehmer%1").arg(i);
    const report::Document document = grid::buildPrintDocument(view, words.join(u' '));
    const report::DrawCommand* tableHeader = FindText(document, "Name");
    ASSERT_NE(tableHeader, nullptr);
    EXPECT_LE(tableHeader->Rect.top(), 297.0 / 4 + 10 + 2 + 1e-6);
    int headerTexts = 0;
    for (const report::DrawCommand& command : document.Pages.front().Commands) {
      if (command.Type != report::DrawCommand::Kind::Text ||
          command.Rect.top() >= tableHeader->Rect.top() - 1e-6)
        continue;
      ++headerTexts;
      EXPECT_GE(command.Font.pointSizeF(), 6 - 1e-9);
    }
    EXPECT_EQ(headerTexts, 3);

    const QString file = folder.filePath("liste.pdf");
    report::PdfDevice(file).Output(document);
    const std::vector<std::vector<testsupport::PdfWord>> pages = testsupport::pdfWords(file);
    ASSERT_FALSE(pages.empty());
    std::vector<testsupport::PdfWord> header;
    for (const testsupport::PdfWord& word : pages.front())
      if (word.yMax <= tableHeader->Rect.top() * 72 / 25.4) header.push_back(word);
    // in reading order: line by line, left to right
    std::sort(header.begin(), header.end(), [](const auto& a, const auto& b) {
      return std::abs(a.yMin - b.yMin) > 1 ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    QStringList read;
    for (size_t i = 0; i < header.size(); ++i) {
      read << header[i].Text;
      for (size_t j = 0; j < i; ++j) {
        constexpr double kTouch = 0.01;  // points
        const bool apart = header[i].xMin + kTouch >= header[j].xMax ||
                           header[j].xMin + kTouch >= header[i].xMax ||
                           header[i].yMin + kTouch >= header[j].yMax ||
                           header[j].yMin + kTouch >= header[i].yMax;
        EXPECT_TRUE(apart) << header[i].Text.toStdString() << " over "
                           << header[j].Text.toStdString();
      }
    }
    ASSERT_GT(read.size(), 2);
    EXPECT_TRUE((read[0] + u' ' + read[1]).startsWith("14.12.2026 08:30")) << read[1].toStdString();
    const double firstLine = header.front().yMin;
    EXPECT_EQ(std::all_of(header.begin(), header.end(),
                          [&](const auto& word) { return std::abs(word.yMin - firstLine) <= 1; }),
              c.oneLine);
    if (c.whole) {
      EXPECT_EQ(read.mid(2), words + QStringList{"1"});
    } else {
      // as many words as a quarter of the page holds, the last cut off with "…"; the page
      // number still below them
      const QStringList shown = read.mid(2);
      ASSERT_GT(shown.size(), 100);
      EXPECT_EQ(shown.back(), "1");
      const qsizetype cut = shown.size() - 2;
      EXPECT_TRUE(shown[cut].endsWith(u'…')) << shown[cut].toStdString();
      EXPECT_TRUE(shown.mid(0, cut) == words.mid(0, cut));
      EXPECT_TRUE(PdfPageText(file, 1).contains("Name 004"));
    }
  }
}

// Orientation and scaling by the width of the visible columns.
TEST(GridPrintOrientation, LandscapeAboveAThousandPixelsAndColumnsScaledToThePage) {
  struct Case {
    std::vector<int> widths;
    bool autoWidth;
    int viewWidth;
    bool landscape;
  };
  const Case cases[] = {
      {{300, 300}, false, 2000, false},  // the view's width counts only for auto width
      {{500, 500}, false, 400, false},   // 1000 pixels still portrait
      {{500, 501}, false, 400, true},
      {{300, 300}, true, 1200, true},  // auto width: the wider view counts
      {{700, 700}, true, 600, true},   // ... but never makes it narrower
      {{2000, 2000, 2000}, false, 0, true},
  };
  for (const Case& c : cases) {
    grid::View view("dxDBGrid");
    QStringList fields;
    for (size_t i = 0; i < c.widths.size(); ++i) {
      const QString field = QStringLiteral("F%1").arg(i);
      view.State().AddColumn("dxDBGrid" + field, field, field)->Width = c.widths[i];
      fields << field;
    }
    grid::Column* hidden = view.State().AddColumn("dxDBGridHIDDEN", "HIDDEN", "Verborgen");
    hidden->Width = 5000;
    hidden->Visible = false;
    view.State().AutoWidth = c.autoWidth;
    view.resize(c.viewWidth, 300);
    grid::MemoryModel* model = view.UseMemoryMode();
    model->SetFields(fields << "HIDDEN");
    model->AppendRow({1, 2, 3, 4});
    model->Rebuild();

    const report::Document document = grid::buildPrintDocument(view, "Liste");
    ASSERT_EQ(document.Pages.size(), 1u);
    const QSizeF size = document.Pages[0].SizeMm;
    const std::string label =
        QStringLiteral("widths %1, view %2").arg(c.widths.front()).arg(c.viewWidth).toStdString();
    EXPECT_EQ(size, c.landscape ? QSizeF(297, 210) : QSizeF(210, 297)) << label;
    double right = 0;
    for (const report::DrawCommand& command : document.Pages[0].Commands)
      if (command.Type == report::DrawCommand::Kind::Rectangle)
        right = std::max(right, command.Rect.right());
    EXPECT_NEAR(right, size.width() - 10, 1e-6) << label;
    EXPECT_EQ(FindText(document, "Verborgen"), nullptr) << label;
  }
}

TEST(GridPrintBands, BandHeadersAboveTheirColumnsAndTheFilterLineAtTheEnd) {
  grid::View view("dxDBGrid");
  grid::ViewState& state = view.State();
  state.AddBand("dxDBGridBandPerson", 1, "Person");
  state.AddBand("dxDBGridBandKonto", 2, "Konto");
  state.AddColumn("dxDBGridNAME1", "NAME1", "Name");
  grid::Column* aktiv = state.AddColumn("dxDBGridAKTIV", "AKTIV", "Aktiv");
  grid::Column* betrag = state.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
  aktiv->CheckBoxKind = grid::CheckBoxKind::ckBoolean;
  aktiv->BandIndex = 0;
  aktiv->Index = 1;
  betrag->BandIndex = 1;
  betrag->Index = 0;
  grid::MemoryModel* model = view.UseMemoryMode();
  model->SetFields({"NAME1", "AKTIV", "BETRAG"});
  model->AppendRow({"Huber", true, 50.0});
  model->AppendRow({"Maier", false, 150.0});
  model->AppendRow({"Gruber", true, 250.0});
  model->SetColumnFilter(betrag, {{grid::FilterOperator::foGreater, 100.0}});

  const report::Document document = grid::buildPrintDocument(view, "Liste");
  ASSERT_EQ(document.Pages.size(), 1u);
  const report::DrawCommand* person = FindText(document, "Person");
  const report::DrawCommand* konto = FindText(document, "Konto");
  ASSERT_TRUE(person && konto);
  const report::DrawCommand* nameHeader = FindText(document, "Name");
  const report::DrawCommand* aktivHeader = FindText(document, "Aktiv");
  const report::DrawCommand* betragHeader = FindText(document, "Betrag");
  ASSERT_TRUE(nameHeader && aktivHeader && betragHeader);
  EXPECT_DOUBLE_EQ(person->Rect.left(), nameHeader->Rect.left());
  EXPECT_DOUBLE_EQ(person->Rect.right(), aktivHeader->Rect.right());
  EXPECT_DOUBLE_EQ(konto->Rect.left(), betragHeader->Rect.left());
  EXPECT_LT(person->Rect.bottom(), nameHeader->Rect.bottom());

  const QStringList texts = PageTexts(document.Pages[0]);
  EXPECT_FALSE(texts.contains("Huber"));  // filtered out
  EXPECT_TRUE(texts.contains("Maier"));
  EXPECT_TRUE(texts.contains("X"));  // Gruber is active, Maier not
  EXPECT_EQ(texts.count("X"), 1);
  // the filter bar's text below the rows; the page header comes last in the commands
  EXPECT_TRUE(texts.contains(model->FilterText()));
  EXPECT_GT(FindText(document, model->FilterText())->Rect.top(),
            FindText(document, "Gruber")->Rect.top());
}

// A grid-mode view over the database prints all rows, not only the packets fetched so far.
TEST(GridPrintGridMode, PrintsEveryRowOfTheQuery) {
  testsupport::TestDatabase database;
  database.execute("CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, NAME1 VARCHAR(40))");
  database.execute(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
      "  WHILE (I <= 300) DO BEGIN\n"
      "    INSERT INTO ADRESSE VALUES (:I, 'Name ' || LPAD(:I, 4, '0'));\n"
      "    I = I + 1;\n"
      "  END\n"
      "END");
  std::unique_ptr<db::Connection> connection = database.connect();
  grid::View view("dxDBGrid");
  view.State().AddColumn("dxDBGridID", "ID", "ID für interne Zwecke")->Visible = false;
  view.State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
  grid::QueryModel* model = view.UseGridMode();
  model->SetConnection(connection.get());
  model->SetSelect("select ID, NAME1 from ADRESSE");
  model->DefaultOrder = "ID";
  model->Open();
  ASSERT_EQ(model->rowCount(), 64);

  const report::Document document = grid::buildPrintDocument(view, "Adressen");
  QStringList texts;
  for (const report::Page& page : document.Pages) texts += PageTexts(page);
  for (int i : {1, 64, 65, 300})
    EXPECT_TRUE(texts.contains(QStringLiteral("Name %1").arg(i, 4, 10, QChar(u'0')))) << i;
  EXPECT_TRUE(view.State().GridMode);
  EXPECT_TRUE(model->AtEnd());
}

// Printed cells show their whole text whatever the screen's widths: names and numbers the screen
// cut ("Oberh…", "3335550…", the footer's "Anzahl…") print whole, in wider columns, a smaller
// font, or, where a page cannot hold the table, on lines wrapped at spaces and a table scaled as
// far as whole values need. Dates, amounts, telephone numbers, IBANs and e-mail addresses stand
// on one line, captions break only at their spaces, and an empty column gives up its room before
// any text wraps. As many columns as the overviews have (the members' has 27, with e-mail
// addresses of 52 characters). Read back from the PDF, and from the preview's file exports.
TEST(GridPrintWholeCells, EveryCellReadsWholeInThePdf) {
  struct Case {
    const char* label;
    int columns;      // of the kinds below, repeated
    int screenWidth;  // pixels per column on the screen
    bool wraps;       // too wide for a page even with the smaller font
    bool split;       // too wide at 6 points: columns go on to further pages
  };
  const Case cases[] = {
      {"three narrow columns", 3, 40, false, false},   {"nine columns", 9, 60, true, false},
      {"twenty columns", 20, 30, true, true},          {"twenty-four columns", 24, 80, true, true},
      {"the members' 27 columns", 27, 60, true, true}, {"thirty columns", 30, 50, true, true},
      {"fifty columns", 50, 40, true, true},
  };
  struct Kind {
    const char* caption;
    QVariant value;
    QString text;  // as printed
    bool oneLine;  // never wrapped
  };
  const QString info = QStringLiteral(
      "Kommt dienstags und donnerstags zur Betreuung, braucht beim Einsteigen in den Bus Hilfe "
      "und wird von der Tochter abgeholt");
  const Kind kinds[] = {
      {"Name", QStringLiteral("Oberhofer Thomas"), QStringLiteral("Oberhofer Thomas"), false},
      {"Anschrift", QStringLiteral("Dorfweg 12, Oberhausen im Pustertal"),
       QStringLiteral("Dorfweg 12, Oberhausen im Pustertal"), false},
      {"Telefon", QStringLiteral("3335550123"), QStringLiteral("3335550123"), true},
      {"Geburtsdatum", QDate(2026, 1, 5), QStringLiteral("05.01.2026"), true},
      {"Betrag", 1750.0, QStringLiteral("1.750,00"), true},
      {"IBAN", QStringLiteral("IT60 X054 2811 1010 0000 0123 456"),
       QStringLiteral("IT60 X054 2811 1010 0000 0123 456"), true},
      {"EMail", QStringLiteral("anna-maria.oberhofer-untertrifaller@sprengel-lana.it"),
       QStringLiteral("anna-maria.oberhofer-untertrifaller@sprengel-lana.it"), false},
      {"Handy", QStringLiteral("+39 0471 555123"), QStringLiteral("+39 0471 555123"), true},
      {"Konto", QStringLiteral("IT60X0542811101000000123456"),
       QStringLiteral("IT60X0542811101000000123456"), true},
      {"Info", info, info, false},
  };
  constexpr int kKinds = static_cast<int>(std::size(kinds));
  constexpr int kRows = 12;
  const QString emptyCaption = QStringLiteral("Bemerkung zur Person");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    grid::View view("dxDBGrid");
    QStringList fields;
    std::vector<const Kind*> kindOf;
    int amounts = 0;
    for (int i = 0; i < c.columns; ++i) {
      const Kind& kind = kinds[i % kKinds];
      const QString field = QStringLiteral("F%1").arg(i);
      grid::Column* column = view.State().AddColumn(
          "dxDBGrid" + field, field, QStringLiteral("%1 %2").arg(kind.caption).arg(i + 1));
      column->Width = c.screenWidth;
      if (kind.value.typeId() == QMetaType::Double) {
        column->SetMoney();
        column->SummaryKind = grid::SummaryKind::skSum;
        ++amounts;
      }
      if (i == 0) column->SummaryKind = grid::SummaryKind::skCount;
      fields << field;
      kindOf.push_back(&kind);
    }
    // wide on the screen, empty in every row
    view.State().AddColumn("dxDBGridBEMERKUNG", "BEMERKUNG", emptyCaption)->Width = 300;
    fields << "BEMERKUNG";
    grid::MemoryModel* model = view.UseMemoryMode();
    model->SetFields(fields);
    for (int row = 0; row < kRows; ++row) {
      QVariantList values;
      for (int i = 0; i < c.columns; ++i) values << kindOf[size_t(i)]->value;
      values << QString();
      model->AppendRow(values);
    }
    model->Rebuild();

    const report::Document document = grid::buildPrintDocument(view, "Sportbetreuer");
    QTemporaryDir folder;
    const QString file = folder.filePath("liste.pdf");
    report::PdfDevice(file).Output(document);
    // every line of the table reads back whole, inside its cell and the page's margins
    const QStringList cut = testsupport::cutTexts(WithoutPageHeaders(document), file, 10);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    // The columns by pages: each page's column headers begin with the first column, and every
    // column stands on the pages of one part.
    std::set<QStringList> headerSets;
    QStringList captions;
    for (const report::Page& page : document.Pages) {
      QStringList headers;
      for (const QString& text : PageTexts(page))
        if (text.contains(QRegularExpression(QStringLiteral("^[A-Z][A-Za-z]+\\s\\d+$"))))
          headers << text;
      ASSERT_FALSE(headers.isEmpty());
      EXPECT_EQ(headers.front(), QStringLiteral("Name 1")) << page.PageNo;
      if (headerSets.insert(headers).second) captions += headers.mid(headerSets.size() > 1);
    }
    const int parts = static_cast<int>(headerSets.size());
    EXPECT_EQ(parts > 1, c.split);
    EXPECT_EQ(captions.size(), c.columns) << captions.join(u',').toStdString();
    // how many columns of kind k, the first column once per part
    const auto columnsOf = [&](int k) {
      return (c.columns - k + kKinds - 1) / kKinds + (k == 0 ? parts - 1 : 0);
    };

    // Each cell as drawn: a date, amount, telephone number or IBAN on one line; a text wrapped at
    // its spaces, an e-mail address inside where it must; nothing elided. Captions likewise.
    std::map<QString, int> whole;
    bool wrapped = false;
    const report::DrawCommand* emptyHeader = nullptr;
    for (const report::Page& page : document.Pages)
      for (const report::DrawCommand& command : page.Commands) {
        if (command.Type != report::DrawCommand::Kind::Text) continue;
        EXPECT_FALSE(command.Text().contains(QChar(0x2026))) << command.Text().toStdString();
        QStringList lines;
        for (const report::TextLine& line : command.Lines) lines << line.Text;
        for (const Kind& kind : kinds) {
          if (lines.size() == 1 && lines[0] == kind.text) ++whole[kind.text];
          if (kind.oneLine || lines.size() < 2 ||
              lines.join(kind.text.contains(u' ') ? u" " : u"") != kind.text)
            continue;
          ++whole[kind.text];
          wrapped = true;
        }
        const QString joined = lines.join(u' ');
        if (joined == emptyCaption) emptyHeader = &command;
        if (joined.contains(QRegularExpression(QStringLiteral("^[A-Z][A-Za-z]+ \\d+$")))) {
          for (const QString& line : lines)
            EXPECT_TRUE(joined.startsWith(line + u' ') || joined.endsWith(u' ' + line) ||
                        line == joined)
                << "caption broken inside a word: " << lines.join(u'/').toStdString();
        }
      }
    for (int k = 0; k < std::min(kKinds, c.columns); ++k)
      EXPECT_EQ(whole[kinds[k].text], kRows * columnsOf(k)) << kinds[k].text.toStdString();
    EXPECT_EQ(wrapped, c.wraps);
    // the PDF has each figure, date and number as one word, never a piece of one
    std::map<QString, int> words;
    for (const auto& page : testsupport::pdfWords(file))
      for (const testsupport::PdfWord& word : page) ++words[word.Text];
    for (int k = 0; k < std::min(kKinds, c.columns); ++k) {
      if (!kinds[k].oneLine || kinds[k].text.contains(u' ')) continue;
      EXPECT_EQ(words[kinds[k].text], kRows * columnsOf(k)) << kinds[k].text.toStdString();
    }
    QStringList wordsOfKinds;
    for (const Kind& kind : kinds) wordsOfKinds += kind.text.split(u' ');
    for (const auto& [word, count] : words)
      for (const Kind& kind : kinds)
        EXPECT_FALSE(kind.oneLine && word.size() > 2 && kind.text.contains(word) &&
                     !wordsOfKinds.contains(word))
            << "a piece of " << kind.text.toStdString() << ": " << word.toStdString();
    // the footer's sums whole
    EXPECT_EQ(words[QStringLiteral("21.000,00")], amounts);
    // never smaller than 6 points: what does not fit goes on to further pages
    EXPECT_GE(FindText(document, kinds[2].text)->Font.pointSizeF(), 6 - 1e-9);
    // The empty column: at most the width of its caption's longest word when the page is short
    // of room (the last of several parts has room).
    ASSERT_NE(emptyHeader, nullptr);
    if (c.wraps && !c.split) {
      EXPECT_GT(emptyHeader->Lines.size(), 1u);
      report::TextMeasure& measure = report::TextMeasure::Instance();
      const QFontMetricsF metrics(emptyHeader->Font, measure.Device());
      EXPECT_LT(emptyHeader->Rect.width(),
                metrics.horizontalAdvance(emptyCaption) / measure.PixelsPerMm());
    }
    EXPECT_TRUE(PdfPageText(file, static_cast<int>(document.Pages.size())).contains("Anzahl: 12"));
    if (!c.wraps) {
      const QString text = PdfPageText(file, 1);
      for (int k = 0; k < std::min(kKinds, c.columns); ++k)
        EXPECT_TRUE(text.contains(kinds[k].text)) << text.toStdString();
    }

    // The preview's exports of the printout carry the same whole texts.
    for (const char* device : {"XLSData", "XLSReport", "RTF", "HTML", "TextFile"}) {
      SCOPED_TRACE(device);
      const report::FileDeviceInfo* exportDevice = report::findFileDevice(device);
      ASSERT_NE(exportDevice, nullptr);
      const QString exported = folder.filePath(QStringLiteral("liste-%1.%2")
                                                   .arg(QString::fromLatin1(device))
                                                   .arg(exportDevice->DefaultExtension));
      exportDevice->Create(exported)->Output(document);
      const QString content = exportDevice->DefaultExtension == "xlsx"
                                  ? ReadZipMember(exported, "xl/sharedStrings.xml") +
                                        ReadZipMember(exported, "xl/worksheets/sheet1.xml")
                                  : testsupport::ReadText(exported);
      for (const QString& elided : {QStringLiteral("\u2026"), QStringLiteral("\\u8230"),
                                    QStringLiteral("&#8230;"), QStringLiteral("&hellip;")})
        EXPECT_FALSE(content.contains(elided)) << elided.toStdString();
      for (int k = 0; k < std::min(kKinds, c.columns); ++k) {
        if (kinds[k].oneLine && kinds[k].value.typeId() == QMetaType::QString) {
          EXPECT_TRUE(content.contains(kinds[k].text)) << kinds[k].text.toStdString();
        }
      }
    }
  }
}

// An overview with a long note in every fourth row: the note, narrow on the screen, takes the
// room its text needs on paper (never less than a line of 30 characters), and the columns that
// are empty (wide on the screen) keep only their caption's longest word. Where the page has room
// left, the short texts of the rows without a note stay on one line.
TEST(GridPrintWidths, ALongTextTakesTheRoomEmptyColumnsDoNotNeed) {
  const QString info = QStringLiteral(
      "Kommt dienstags und donnerstags zur Betreuung, braucht beim Einsteigen in den Bus Hilfe, "
      "isst kein Schweinefleisch und wird um vier Uhr von der Tochter abgeholt; bei Regen bitte "
      "vorher anrufen, die Nummer der Tochter steht im Akt");
  struct Field {
    const char* caption;
    QVariant value;
    int screenWidth;
  };
  const Field fields[] = {
      {"Nr.", 1042, 40},
      {"Name", QStringLiteral("Oberhofer"), 90},
      {"Vorname", QStringLiteral("Anna Maria"), 90},
      {"Strasse", QStringLiteral("Dorfweg 12"), 120},
      {"Plz", QStringLiteral("39011"), 40},
      {"Ort", QStringLiteral("Lana"), 80},
      {"Telefon", QStringLiteral("+39 0471 555123"), 90},
      {"EMail", QStringLiteral("anna.oberhofer@sprengel-lana.it"), 120},
      {"Geburtsdatum", QDate(1948, 3, 1), 80},
      {"Eintritt", QDate(2019, 1, 1), 80},
      {"Beitrag", 36.5, 60},
      {"Info", info, 50},
      {"Bemerkung zur Person", QVariant(), 300},
      {"Zweite Anschrift", QVariant(), 300},
      {"Kontaktperson im Notfall", QVariant(), 300},
      {"Bezirk", QStringLiteral("Burggrafenamt"), 90},
      {"Sprache", QStringLiteral("deutsch"), 60},
      {"Beruf", QStringLiteral("Landwirtin"), 80},
      {"Steuernummer", QStringLiteral("BRHNMR48C41E434X"), 120},
      {"Kategorie", QStringLiteral("ordentlich"), 80},
      {"Austritt", QVariant(), 80},
      {"Handy", QStringLiteral("+39 333 5550123"), 90},
      {"Land", QStringLiteral("Italien"), 60},
      {"Status", QStringLiteral("aktiv"), 50},
  };
  struct Case {
    size_t columns;  // the first of the fields
    bool roomLeft;   // the page has room beyond the note's readable lines
  };
  for (const Case& c : {Case{16, true}, Case{std::size(fields), false}}) {
    SCOPED_TRACE(c.columns);
    grid::View view("dxDBGrid");
    QStringList names;
    for (size_t i = 0; i < c.columns; ++i) {
      const QString name = QStringLiteral("F%1").arg(i);
      grid::Column* column =
          view.State().AddColumn("dxDBGrid" + name, name, QString::fromUtf8(fields[i].caption));
      column->Width = fields[i].screenWidth;
      names << name;
    }
    grid::MemoryModel* model = view.UseMemoryMode();
    model->SetFields(names);
    for (int row = 0; row < 40; ++row) {
      QVariantList values;
      for (size_t i = 0; i < c.columns; ++i)
        values << (fields[i].value == info && row % 4 != 0 ? QVariant() : fields[i].value);
      model->AppendRow(values);
    }
    model->Rebuild();

    const report::Document document = grid::buildPrintDocument(view, "Mitglieder");
    // the column headers give each column's width (the widest list goes on to a further page,
    // which shares its own room)
    std::map<QString, double> widths;
    std::map<QString, int> pageOf;
    std::map<QString, int> oneLine;
    int rows = 0;
    for (const report::Page& page : document.Pages)
      for (const report::DrawCommand& command : page.Commands) {
        if (command.Type != report::DrawCommand::Kind::Text) continue;
        QStringList lines;
        for (const report::TextLine& line : command.Lines) lines << line.Text;
        const QString text = lines.join(u' ');
        for (size_t i = 0; i < c.columns; ++i)
          if (text == QString::fromUtf8(fields[i].caption) && !widths.count(text)) {
            widths[text] = command.Rect.width();
            pageOf[text] = page.PageNo;
          }
        if (lines.size() == 1) ++oneLine[text];
        if (text == "Oberhofer") ++rows;
      }
    ASSERT_EQ(widths.size(), c.columns);
    ASSERT_GT(rows, 0);
    const double infoWidth = widths["Info"];
    for (const auto& [caption, width] : widths) {
      if (caption != "Info" && caption != "EMail" && pageOf[caption] == pageOf["Info"]) {
        EXPECT_GT(infoWidth, width) << caption.toStdString();
      }
    }
    report::TextMeasure& measure = report::TextMeasure::Instance();
    const QFontMetricsF metrics(FindText(document, "Oberhofer")->Font, measure.Device());
    const auto textWidth = [&](const QString& text) {
      return metrics.horizontalAdvance(text) / measure.PixelsPerMm();
    };
    EXPECT_GT(infoWidth, textWidth(QString(30, u'n')));
    for (const char* empty :
         {"Bemerkung zur Person", "Zweite Anschrift", "Kontaktperson im Notfall"}) {
      // the longest word and the padding, no more
      double longest = 0;
      for (const QString& word : QString::fromUtf8(empty).split(u' '))
        longest = std::max(longest, textWidth(word));
      EXPECT_LT(widths[QString::fromUtf8(empty)], longest + 2) << empty;
      EXPECT_GT(infoWidth, 2.5 * widths[QString::fromUtf8(empty)]) << empty;
    }
    if (c.roomLeft) {
      for (const char* value : {"Anna Maria", "Dorfweg 12", "Burggrafenamt"})
        EXPECT_EQ(oneLine[QString::fromUtf8(value)], rows) << value;
    }
  }
}

// A row wrapped taller than a page goes on below the headers of the next pages, every line of it
// inside the page, in order, and the rows after it follow. Each further part begins with whose
// row it is.
TEST(GridPrintTallRows, ARowTallerThanAPageGoesOnOnTheNextPages) {
  QStringList words;
  for (int i = 1; i <= 2000; ++i) words << QStringLiteral("Wort%1").arg(i, 4, 10, QChar(u'0'));
  // 19,999 characters: taller than a page also in the widest column
  const QString note = words.join(u' ');
  const QString other = QStringLiteral("Lange Beschreibung ohne Ende ").repeated(10).trimmed();
  grid::View view("dxDBGrid");
  QStringList fields{"NAME", "NOTIZ"};
  view.State().AddColumn("dxDBGridNAME", "NAME", "Name");
  view.State().AddColumn("dxDBGridNOTIZ", "NOTIZ", "Notizen");
  for (int i = 1; i <= 4; ++i) {
    const QString field = QStringLiteral("TEXT%1").arg(i);
    view.State().AddColumn("dxDBGrid" + field, field, QStringLiteral("Text %1").arg(i));
    fields << field;
  }
  grid::MemoryModel* model = view.UseMemoryMode();
  model->SetFields(fields);
  model->AppendRow({"Vorher", "kurz", other, other, other, other});
  model->AppendRow({"Lang", note, other, other, other, other});
  model->AppendRow({"Nachher", "kurz", other, other, other, other});
  model->Rebuild();

  const report::Document document = grid::buildPrintDocument(view, "Notizen");
  ASSERT_GE(document.Pages.size(), 2u);
  QStringList printed;
  for (const report::Page& page : document.Pages)
    for (const report::DrawCommand& command : page.Commands) {
      EXPECT_LE(command.Rect.bottom(), page.SizeMm.height() - 10 + 1e-6)
          << "page " << page.PageNo << ": " << command.Text().left(40).toStdString();
      if (command.Type != report::DrawCommand::Kind::Text) continue;
      for (const report::TextLine& line : command.Lines) {
        EXPECT_LE(line.Rect.bottom(), page.SizeMm.height() - 10 + 1e-6) << line.Text.toStdString();
        if (line.Text.startsWith("Wort")) printed << line.Text;
      }
    }
  EXPECT_EQ(printed.join(u' '), note);

  QTemporaryDir folder;
  const QString file = folder.filePath("notizen.pdf");
  report::PdfDevice(file).Output(document);
  const int pages = PdfPageCount(file);
  ASSERT_EQ(pages, static_cast<int>(document.Pages.size()));
  EXPECT_TRUE(PdfPageText(file, 1).contains("Wort0001"));
  const QString second = PdfPageText(file, 2);
  EXPECT_TRUE(second.contains("Notizen")) << "the headers repeat";
  const QString last = PdfPageText(file, pages);
  EXPECT_TRUE(last.contains("Wort2000") || PdfPageText(file, pages - 1).contains("Wort2000"));
  EXPECT_TRUE(last.contains("Nachher"));
  // the parts on further pages: right below the headers, "(Fortsetzung)" and the row's name
  int continued = 0;
  for (size_t i = 1; i < document.Pages.size(); ++i) {
    const QString text = PdfPageText(file, static_cast<int>(i) + 1);
    const bool goesOn = text.contains("Wort") && !text.contains("Wort0001");
    const qsizetype marker = text.indexOf("(Fortsetzung) Lang");
    EXPECT_EQ(marker >= 0, goesOn) << "page " << i + 1;
    if (marker < 0) continue;
    ++continued;
    EXPECT_LT(marker, text.indexOf("Wort")) << "page " << i + 1;
    EXPECT_GT(marker, text.indexOf("Notizen")) << "page " << i + 1;
  }
  EXPECT_GE(continued, 1);
  const QStringList cut = testsupport::cutTexts(WithoutPageHeaders(document), file, 10);
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// A group caption taller than a page (a note as the group's value, 25,000 characters) and a
// filter text of several thousand characters start where they stand and go on below the headers
// of the next pages: every word reads back from the PDF in order, no line below the bottom
// margin, and the rows after the group still print.
TEST(GridPrintTallRows, ALongGroupCaptionAndFilterTextGoOnOnTheNextPages) {
  struct Case {
    const char* name;
    int words;
    bool group;  // else the filter's pattern
  };
  for (const Case& c : {Case{"group", 2500, true}, Case{"filter", 1500, false}}) {
    SCOPED_TRACE(c.name);
    QStringList words;
    for (int i = 1; i <= c.words; ++i) words << QStringLiteral("Wort%1").arg(i, 5, 10, QChar(u'0'));
    const QString text = words.join(u' ');
    grid::View view("dxDBGrid");
    grid::Column* note = view.State().AddColumn("dxDBGridNOTIZ", "NOTIZ", "Notiz");
    grid::Column* name = view.State().AddColumn("dxDBGridNAME", "NAME", "Name");
    grid::MemoryModel* model = view.UseMemoryMode();
    model->SetFields({"NOTIZ", "NAME"});
    for (int i = 1; i <= 40; ++i)
      model->AppendRow({c.group && i > 20 ? text : QStringLiteral("kurz"),
                        QStringLiteral("Person %1").arg(i, 2, 10, QChar(u'0'))});
    if (c.group) {
      view.State().SetGroupItems({note});
      note->Visible = false;  // the note only as the group's caption
    } else
      model->SetColumnFilter(name, {{grid::FilterOperator::foNotLike, text}});
    model->Rebuild();

    const report::Document document = grid::buildPrintDocument(view, "Notizen");
    ASSERT_GE(document.Pages.size(), 2u);
    for (const report::Page& page : document.Pages)
      for (const report::DrawCommand& command : page.Commands) {
        EXPECT_LE(command.Rect.bottom(), page.SizeMm.height() - 10 + 1e-6)
            << "page " << page.PageNo;
        for (const report::TextLine& line : command.Lines)
          EXPECT_LE(line.Rect.bottom(), page.SizeMm.height() - 10 + 1e-6) << "page " << page.PageNo;
      }

    QTemporaryDir folder;
    const QString file = folder.filePath("notizen.pdf");
    report::PdfDevice(file).Output(document);
    const QString read = RunTool("pdftotext", {"-layout", file, "-"});
    QStringList printed;
    static const QRegularExpression word(QStringLiteral("Wort\\d{5}"));
    for (auto match = word.globalMatch(read); match.hasNext();) printed << match.next().captured();
    EXPECT_EQ(printed.size(), words.size());
    EXPECT_TRUE(printed == words);
    EXPECT_TRUE(read.contains("Person 40"));
    EXPECT_GT(read.indexOf("Person 40"), read.indexOf("Person 01"));
    EXPECT_TRUE(read.contains("(Fortsetzung)"));
  }
}

// Texts no column holds: one long word in a list of 300 rows, and one of 25,000 characters. The
// printout comes back, every text stays at 6 points or more on every page, the long word reads
// back whole from the PDF's lines (broken inside only where it must), and the PDF's text has
// letters, not ligatures, so that a copied name reads as printed.
TEST(GridPrintLongWords, ALongWordBreaksInsideItsCellAndShrinksNoPage) {
  for (const int length : {1000, 25000}) {
    SCOPED_TRACE(length);
    QString word;
    // numbered pieces in letters, so that no other text of the page is part of it
    for (int i = 0; word.size() < length; ++i)
      for (const QChar digit : QStringLiteral("Q%1").arg(i, 5, 10, QChar(u'0')))
        word += digit.isDigit() ? QChar(u'a' + digit.digitValue()) : digit;
    word.truncate(length);
    grid::View view("dxDBGrid");
    view.State().AddColumn("dxDBGridNAME", "NAME", "Name");
    view.State().AddColumn("dxDBGridMAIL", "MAIL", "EMail");
    view.State().AddColumn("dxDBGridTEL", "TEL", "Telefon");
    grid::MemoryModel* model = view.UseMemoryMode();
    model->SetFields({"NAME", "MAIL", "TEL"});
    for (int i = 0; i < 300; ++i)
      model->AppendRow({QStringLiteral("Pfliegler Kofler %1").arg(i),
                        i == 150 ? word : QStringLiteral("office@kofler.it"),
                        QStringLiteral("+39 0471 555%1").arg(i, 3, 10, QChar(u'0'))});
    model->Rebuild();

    const report::Document document = grid::buildPrintDocument(view, "Adressen");
    QString printed;
    for (const report::Page& page : document.Pages)
      for (const report::DrawCommand& command : page.Commands) {
        if (command.Type != report::DrawCommand::Kind::Text) continue;
        EXPECT_GE(command.Font.pointSizeF(), 6 - 1e-9) << "page " << page.PageNo;
        for (const report::TextLine& line : command.Lines)
          if (line.Text.size() > 3 && word.contains(line.Text)) printed += line.Text;
      }
    EXPECT_EQ(printed, word);
    const report::DrawCommand* telephone = FindText(document, QStringLiteral("+39 0471 555150"));
    ASSERT_NE(telephone, nullptr);
    EXPECT_EQ(telephone->Lines.size(), 1u);

    QTemporaryDir folder;
    const QString file = folder.filePath("adressen.pdf");
    report::PdfDevice(file).Output(document);
    const QString text = RunTool("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.contains("Pfliegler Kofler 299"));
    EXPECT_TRUE(text.contains("office@kofler.it"));
    for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
      EXPECT_FALSE(text.contains(QChar(ligature))) << int(ligature);
    QString read;
    for (const QString& piece : text.split(QRegularExpression(QStringLiteral("\\s+"))))
      if (piece.size() > 3 && word.contains(piece)) read += piece;
    EXPECT_EQ(read, word);
  }
}

TEST_F(GridPrintTest, ExportWritesAnExcelFileWithTheTotalFooterAsANumber) {
  QString error;
  ASSERT_TRUE(grid::exportViewTo(view, folder.filePath("liste.xls"), &error)) << error;
  const QString fileName = folder.filePath("liste.xlsx");
  ASSERT_TRUE(QFile::exists(fileName));
  EXPECT_FALSE(QFile::exists(folder.filePath("liste.xls")));
  const QString sheet = ReadZipMember(fileName, "xl/worksheets/sheet1.xml");
  const QString styles = ReadZipMember(fileName, "xl/styles.xml");
  // header, 4 groups with 200 rows and 4 footers, a blank row, then the total in row 211
  const QRegularExpression total(QStringLiteral("<c r=\"C211\" s=\"\\d+\"><v>30150</v></c>"));
  EXPECT_TRUE(total.match(sheet).hasMatch()) << sheet.right(600);
  EXPECT_TRUE(styles.contains("formatCode=\"&quot;Summe: &quot;#,##0.00\"")) << styles;

  const QString text = folder.filePath("liste.txt");
  ASSERT_TRUE(grid::writeExport(grid::collectRows(view), text, grid::ExportFormat::efText, &error));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  EXPECT_EQ(lines.last(), "\"\";\"\";Summe: 30.150,00;\"\"");
}

// The export names the file it wrote, so that the user finds it; a failure says why instead.
TEST_F(GridPrintTest, TheExportConfirmsTheWrittenFileByItsName) {
  auto messages = std::make_shared<testsupport::RecordingMessages>();
  qdl::setMessageDialogService(messages);
  grid::setExportFileChooser([&](QWidget*) { return folder.filePath("liste"); });
  EXPECT_TRUE(grid::exportViewAs(view, nullptr));
  EXPECT_EQ(messages->texts,
            QStringList{QStringLiteral("Die Ansicht wurde in die Datei %1 exportiert.")
                            .arg(folder.filePath("liste.xlsx"))});
  EXPECT_EQ(messages->types, std::vector<qdl::MsgDlgType>{qdl::MsgDlgType::mtInformation});

  messages->texts.clear();
  grid::setExportFileChooser([&](QWidget*) { return folder.filePath("fehlt/liste.xlsx"); });
  EXPECT_FALSE(grid::exportViewAs(view, nullptr));
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_FALSE(messages->texts[0].contains(QStringLiteral("exportiert")));
  grid::setExportFileChooser({});
  qdl::setMessageDialogService(nullptr);
}

// The preview's "Excel-Dateien, nur Daten" of a printout too wide for a page, sorted by place:
// one header row with every column, then one row per record in the order shown, each value whole
// as the grid's own export writes it (a link the print broke over lines, an amount and a date as
// values); no page title, no repeated headers. Written as the preview writes it, from the
// document alone once the view is gone.
TEST(GridPrintDataWorkbook, HoldsOneHeaderAndARowPerRecordWithWholeValues) {
  constexpr int kFillers = 20;
  constexpr int kRows = 150;
  const auto linkOf = [](int record) {
    return QStringLiteral(
               "https://www.sprengel-lana.it/kurse/anwesenheit/teilnehmer-%1/"
               "bestaetigung?jahr=2026&kennung=ABCDEF%1")
        .arg(record);
  };
  report::Document document;
  QStringList captions{"Nr", "Ort", "Link", "Betrag", "Datum"};
  std::vector<int> shownOrder;
  {
    auto view = std::make_unique<grid::View>("dxDBGrid");
    QStringList fields{"NR", "ORT", "LINK", "BETRAG", "DATUM"};
    for (int i = 0; i < 5; ++i)
      view->State().AddColumn("dxDBGrid" + fields[i], fields[i], captions[i]);
    view->State().ColumnByField("BETRAG")->SetMoney();
    for (int i = 1; i <= kFillers; ++i) {
      const QString field = QStringLiteral("F%1").arg(i);
      captions << QStringLiteral("Spalte %1").arg(i);
      view->State().AddColumn("dxDBGrid" + field, field, captions.back());
      fields << field;
    }
    grid::MemoryModel* model = view->UseMemoryMode();
    model->SetFields(fields);
    const char* places[] = {"Bozen", "Meran", "Lana"};
    for (int record = 1; record <= kRows; ++record) {
      QVariantList values{record, places[record % 3], linkOf(record), record * 2.5,
                          QDate(2026, 1, 1).addDays(record)};
      for (int i = 1; i <= kFillers; ++i)
        values << QStringLiteral("Inhalt %1 der Zeile %2").arg(i).arg(record);
      model->AppendRow(values);
    }
    model->Rebuild();
    view->SortByColumn(view->State().ColumnByField("ORT"), false);
    for (const grid::ExportRow& row : grid::collectRows(*view).Rows)
      shownOrder.push_back(row.Values[0].toInt());
    document = grid::buildPrintDocument(*view, "Anwesenheit");
  }
  ASSERT_EQ(shownOrder.size(), size_t(kRows));
  ASSERT_GT(document.Pages.size(), 2u);
  // the print breaks the links over lines and its columns over pages
  EXPECT_EQ(FindText(document, linkOf(1)), nullptr);
  EXPECT_FALSE(PageTexts(document.Pages.front()).contains("Spalte 20"));

  QTemporaryDir folder;
  const QString file = folder.filePath("anwesenheit.xlsx");
  report::writeDocument(document, *report::findFileDevice("XLSData"), file);
  const testsupport::WorkbookSheet sheet = testsupport::ReadWorkbookSheet(file, 1);
  EXPECT_TRUE(sheet.Errors.isEmpty()) << sheet.Errors.join(u'\n').toStdString();
  ASSERT_EQ(sheet.Rows.size(), size_t(kRows + 1));
  EXPECT_EQ(sheet.RowTexts(0), captions);
  for (int row = 1; row <= kRows; ++row) {
    SCOPED_TRACE(row);
    const int record = shownOrder[size_t(row - 1)];
    ASSERT_EQ(sheet.Rows.at(row).size(), size_t(captions.size()));
    EXPECT_EQ(sheet.At(row, 0)->Text, QString::number(record));
    EXPECT_EQ(sheet.At(row, 2)->Text, linkOf(record));
    EXPECT_TRUE(sheet.At(row, 3)->IsNumber);
    EXPECT_EQ(sheet.At(row, 3)->Text.toDouble(), record * 2.5);
    EXPECT_TRUE(sheet.At(row, 4)->IsNumber);
    EXPECT_EQ(sheet.At(row, 4)->Format, "dd.mm.yyyy");
    EXPECT_EQ(sheet.At(row, 4 + kFillers)->Text,
              QStringLiteral("Inhalt %1 der Zeile %2").arg(kFillers).arg(record));
  }
}

// The preview's "nur Daten" of a list with a count under its number column, as the member
// overview has: the block a spreadsheet's autofilter or sort takes (the rows from the header down
// to the first empty one) holds the header and the records only; the count stands apart below a
// blank row. The full workbook keeps its footer under the last row as printed.
TEST(GridPrintDataWorkbook, TheTotalsStandApartFromTheRecords) {
  constexpr int kRows = 30;
  grid::View view("dxDBGrid");
  grid::Column* nummer = view.State().AddColumn("dxDBGridNR", "NR", "Mitgl. Nr.");
  nummer->SummaryKind = grid::SummaryKind::skCount;
  view.State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
  grid::MemoryModel* model = view.UseMemoryMode();
  model->SetFields({"NR", "NAME1"});
  for (int record = 1; record <= kRows; ++record)
    model->AppendRow({record, QStringLiteral("Mitglied %1").arg(record)});
  model->Rebuild();
  const report::Document document = grid::buildPrintDocument(view, "Mitglieder");
  QTemporaryDir folder;
  for (const char* device : {"XLSData", "XLSReport"})
    report::writeDocument(document, *report::findFileDevice(device),
                          folder.filePath(device) + ".xlsx");

  const testsupport::WorkbookSheet data =
      testsupport::ReadWorkbookSheet(folder.filePath("XLSData.xlsx"), 1);
  EXPECT_TRUE(data.Errors.isEmpty()) << data.Errors.join(u'\n').toStdString();
  int block = 0;
  while (data.Rows.count(block)) ++block;
  ASSERT_EQ(block, kRows + 1) << "the header and the records";
  for (int row = 1; row <= kRows; ++row)
    EXPECT_EQ(data.RowTexts(row),
              (QStringList{QString::number(row), "Mitglied " + QString::number(row)}));
  ASSERT_TRUE(data.At(kRows + 2, 0)) << "the count after a blank row";
  EXPECT_EQ(data.At(kRows + 2, 0)->Text, QString::number(kRows));
  EXPECT_EQ(data.At(kRows + 2, 0)->Format, "\"Anzahl: \"0");

  const testsupport::WorkbookSheet full =
      testsupport::ReadWorkbookSheet(folder.filePath("XLSReport.xlsx"), 1);
  auto last = full.Rows.begin();
  while (last != full.Rows.end() && !full.RowTexts(last->first).contains("Mitglied 30")) ++last;
  ASSERT_NE(last, full.Rows.end());
  const int footer = last->first + 1;
  ASSERT_TRUE(full.Rows.count(footer)) << "the count right under the last record";
  EXPECT_TRUE(full.RowTexts(footer).contains(QString::number(kRows)))
      << full.RowTexts(footer).join(u'|').toStdString();
}

// NaN and infinity in a number column, and the total they make, show as nothing wherever the
// grid shows them: on the screen, on paper, in the text, HTML and XML exports and in the
// workbooks (which a spreadsheet program then opens, the finite figure staying a number); with a
// display format and without.
TEST(GridExportNumbers, NotANumberAndInfinityShowAsNothingEverywhere) {
  const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  // Any text a non-finite value could take ("nan", "INF", "-inf", "Summe: NAN").
  const QRegularExpression word(QStringLiteral("nan|inf|Summe"),
                                QRegularExpression::CaseInsensitiveOption);
  for (const double value : values)
    for (const QString& format : {QString(), QStringLiteral(",0.00")}) {
      SCOPED_TRACE(std::to_string(value) + " '" + format.toStdString() + "'");
      grid::View view("dxDBGrid");
      view.State().AddColumn("dxDBGridNAME1", "NAME1", "Name");
      grid::Column* wert = view.State().AddColumn("dxDBGridWERT", "WERT", "Wert");
      wert->SummaryKind = grid::SummaryKind::skSum;
      wert->DisplayFormat = format;
      grid::MemoryModel* model = view.UseMemoryMode();
      model->SetFields({"NAME1", "WERT"});
      model->AppendRow({QStringLiteral("Zeile"), value});
      model->AppendRow({QStringLiteral("Zwei"), 2.5});
      model->Rebuild();

      // The screen: the cell and the footer.
      EXPECT_EQ(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QString());
      EXPECT_EQ(grid::formatSummary(wert->SummaryKind, model->TotalSummary(wert), format),
                QString());

      // Paper: the printout's texts.
      const report::Document document = grid::buildPrintDocument(view, "Werte");
      QStringList printed;
      for (const report::Page& page : document.Pages) printed << PageTexts(page);
      EXPECT_TRUE(
          printed.contains(format.isEmpty() ? QStringLiteral("2,5") : QStringLiteral("2,50")))
          << printed.join(u'|').toStdString();
      for (const QString& text : printed) EXPECT_FALSE(text.contains(word)) << text.toStdString();

      QTemporaryDir folder;
      QString error;
      const grid::ExportTable table = grid::collectRows(view);
      const std::pair<const char*, grid::ExportFormat> files[] = {
          {"werte.txt", grid::ExportFormat::efText},
          {"werte.html", grid::ExportFormat::efHtml},
          {"werte.xml", grid::ExportFormat::efXml}};
      for (const auto& [name, kind] : files) {
        SCOPED_TRACE(name);
        const QString file = folder.filePath(name);
        ASSERT_TRUE(grid::writeExport(table, file, kind, &error)) << error;
        const QString text = testsupport::ReadText(file);
        EXPECT_TRUE(text.contains(QStringLiteral("Zeile"))) << text.toStdString();
        EXPECT_FALSE(text.contains(word)) << text.toStdString();
      }

      // The workbooks: the grid's export and the preview's.
      ASSERT_TRUE(grid::exportViewTo(view, folder.filePath("werte.xlsx"), &error)) << error;
      for (const char* device : {"XLSData", "XLSReport"})
        report::findFileDevice(device)->Create(folder.filePath(device) + ".xlsx")->Output(document);
      for (const QString name : {"werte", "XLSData", "XLSReport"}) {
        SCOPED_TRACE(name.toStdString());
        const testsupport::WorkbookSheet sheet =
            testsupport::ReadWorkbookSheet(folder.filePath(name + ".xlsx"), 1);
        EXPECT_TRUE(sheet.Errors.isEmpty()) << sheet.Errors.join(u'\n').toStdString();
        int finite = 0;
        for (const auto& [row, cells] : sheet.Rows)
          for (const auto& [col, cell] : cells) {
            EXPECT_FALSE(cell.Text.contains(word)) << cell.Text.toStdString();
            if (!cell.IsNumber) continue;
            bool number = false;
            const double read = cell.Text.toDouble(&number);
            EXPECT_TRUE(number && std::isfinite(read)) << cell.Text.toStdString();
            finite += read == 2.5;
          }
        EXPECT_EQ(finite, 1);
      }
    }
}

// The texts of a page, each with its lines joined by spaces (a caption wrapped in its cell).
QStringList LineTexts(const report::Page& page) {
  QStringList texts;
  for (const report::DrawCommand& command : page.Commands) {
    QStringList lines;
    for (const report::TextLine& line : command.Lines) lines << line.Text;
    if (command.Type == report::DrawCommand::Kind::Text) texts << lines.join(u' ');
  }
  return texts;
}

// A member list too wide for a page: its further column pages repeat the first columns up to
// the one that tells the rows apart (the member number after the family's number, which two
// members share; or the name), and every page says where its rows stand on the other part.
// Rows of one line stand on the same pages in every part. Read back from the PDF.
TEST(GridPrintColumnParts, RepeatTheColumnsThatTellTheRowsApartAndNameThePagesTheyContinue) {
  const struct {
    const char* label;
    QStringList leading;     // the columns before the fillers
    QStringList repeated;    // their captions on every page
    const char* identifier;  // what each row shows of the repeated columns, as a pattern
  } cases[] = {
      {"family, member number",
       {"Fam. Nr.", "Mitgl. Nr.", "Name"},
       {"Fam. Nr.", "Mitgl. Nr."},
       "\\b5\\d{3}\\b"},
      {"member number first", {"Mitgl. Nr.", "Fam. Nr.", "Name"}, {"Mitgl. Nr."}, "\\b5\\d{3}\\b"},
      {"family, name", {"Fam. Nr.", "Name", "Mitgl. Nr."}, {"Fam. Nr.", "Name"}, "Mitglied\\d{3}"},
  };
  constexpr int kFillers = 24;
  constexpr int kRows = 160;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    grid::View view("dxDBGrid");
    QStringList fields;
    for (const QString& caption : c.leading) {
      const QString field = caption == "Fam. Nr." ? "VKEY" : caption == "Name" ? "NAME" : "NR";
      view.State().AddColumn("dxDBGrid" + field, field, caption);
      fields << field;
    }
    for (int i = 1; i <= kFillers; ++i) {
      const QString field = QStringLiteral("F%1").arg(i);
      view.State().AddColumn("dxDBGrid" + field, field, QStringLiteral("Spalte %1").arg(i));
      fields << field;
    }
    grid::MemoryModel* model = view.UseMemoryMode();
    model->SetFields(fields);
    for (int member = 1; member <= kRows; ++member) {
      QVariantList values;
      for (const QString& field : fields.mid(0, 3))
        values << (field == "VKEY"
                       ? QVariant(QStringLiteral("F%1").arg((member + 1) / 2, 3, 10, QChar(u'0')))
                   : field == "NAME"
                       ? QVariant(QStringLiteral("Mitglied%1").arg(member, 3, 10, QChar(u'0')))
                       : QVariant(5000 + member));
      // IBANs: never broken, so that the columns go on to further pages
      for (int i = 1; i <= kFillers; ++i)
        values << QStringLiteral("IT%1X0542811101000000123456").arg(i, 2, 10, QChar(u'0'));
      model->AppendRow(values);
    }
    model->Rebuild();
    const report::Document document = grid::buildPrintDocument(view, "Mitglieder");
    QTemporaryDir folder;
    const QString file = folder.filePath("mitglieder.pdf");
    report::PdfDevice(file).Output(document);

    // the parts: the pages up to the first with the last filler's caption hold the first one
    const int pages = static_cast<int>(document.Pages.size());
    int firstPart = 0;
    while (firstPart < pages && !LineTexts(document.Pages[size_t(firstPart)]).contains("Spalte 1"))
      ++firstPart;
    int partPages = 0;
    while (partPages < pages && LineTexts(document.Pages[size_t(partPages)]).contains("Spalte 1"))
      ++partPages;
    ASSERT_EQ(firstPart, 0);
    ASSERT_GE(partPages, 2) << "rows on several pages";
    ASSERT_GE(pages, 3 * partPages) << "columns on three parts at least";
    const QRegularExpression identifier(QString::fromLatin1(c.identifier));
    const auto identifiers = [&](const QString& text) {
      QStringList found;
      for (auto match = identifier.globalMatch(text); match.hasNext();)
        found << match.next().captured();
      return found;
    };
    // "Weitere Spalten auf Seite 7", "Fortsetzung von Seite 1 und 2": the pages named
    const QRegularExpression note(QStringLiteral(
        "(Weitere Spalten auf|Fortsetzung von) Seite (\\d+)(?: (?:und|bis) (\\d+))?"));
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      const QStringList texts = LineTexts(document.Pages[size_t(page - 1)]);
      for (const QString& caption : c.repeated) EXPECT_TRUE(texts.contains(caption));
      for (const QString& caption : c.leading) {
        if (c.repeated.contains(caption)) continue;
        EXPECT_EQ(texts.contains(caption), page <= partPages) << caption.toStdString();
      }
      const QString text = PdfPageText(file, page);
      const QRegularExpressionMatch named = note.match(text);
      ASSERT_TRUE(named.hasMatch()) << text.toStdString();
      const bool first = page <= partPages;
      EXPECT_EQ(named.captured(1), first ? "Weitere Spalten auf" : "Fortsetzung von");
      const int from = named.captured(2).toInt();
      const int to = named.captured(3).isEmpty() ? from : named.captured(3).toInt();
      EXPECT_TRUE(first ? from > partPages && to <= pages : from >= 1 && to <= partPages)
          << from << "-" << to;
      if (page == partPages + 1) {
        EXPECT_EQ(from, 1);
      }
      // A first part's page names its rows' pages on every further part, not only the next.
      if (first) {
        static const QRegularExpression further(QStringLiteral(
            "Weitere Spalten auf ((?:Seite \\d+(?: (?:und|bis) \\d+)?(?:, )?)+)"));
        EXPECT_EQ(further.match(text).captured(1).count(QStringLiteral("Seite")),
                  pages / partPages - 1)
            << text.toStdString();
      }
      // each row shows what tells it apart, and stands on the pages named
      const QStringList rows = identifiers(text);
      EXPECT_FALSE(rows.isEmpty());
      QStringList namedRows;
      for (int other = from; other <= to; ++other)
        namedRows += identifiers(PdfPageText(file, other));
      for (const QString& row : rows) EXPECT_TRUE(namedRows.contains(row)) << row.toStdString();
    }
  }
}

TEST(GridExportFileName, TakesTheExcelExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/liste.xls", "/tmp/liste.xlsx"},
      {"/tmp/liste", "/tmp/liste.xlsx"},
      {"/tmp/a.b.txt", "/tmp/a.b.xlsx"},
      {"/tmp/liste.XLSX", "/tmp/liste.xlsx"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(grid::exportFileName(given), expected);
}

}  // namespace test_grid_print

// Page bands left off first and last pages, regions kept together, and bar codes: encoded
// symbols and their bars in a laid-out report.

#include "base/uFormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBarCode_p.h"
#include "platform/report/ReportDrawingRecorder.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "platform/report/ReportTextMeasure.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace report;
using namespace report_test;

namespace test_report_layout_features {

class ReportLayoutFeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
  }
};

// The commands an element drew, page by page (1-based page numbers).
std::vector<std::pair<int, const DrawCommand*>> CommandsOf(const Document& document,
                                                           const QString& element) {
  std::vector<std::pair<int, const DrawCommand*>> found;
  for (size_t page = 0; page < document.Pages.size(); ++page)
    for (const DrawCommand& command : document.Pages[page].Commands)
      if (command.Element == element) found.emplace_back(static_cast<int>(page) + 1, &command);
  return found;
}

// "1" for each page that shows the element, "0" for each that does not.
QString PresenceOf(const Document& document, const QString& element) {
  QString presence(static_cast<qsizetype>(document.Pages.size()), u'0');
  for (const auto& [page, command] : CommandsOf(document, element)) presence[page - 1] = u'1';
  return presence;
}

std::set<int> PagesOf(const Document& document, const QString& element) {
  std::set<int> pages;
  for (const auto& [page, command] : CommandsOf(document, element)) pages.insert(page);
  return pages;
}

TEST_F(ReportLayoutFeaturesTest, PageBandsLeftOffTheFirstAndLastPageOfEachPageSet) {
  // Six rows fill a page; set A takes three pages, set B two. Every set starts a page.
  struct Case {
    const char* Band;
    bool OnFirst;
    bool OnLast;
    bool ResetPageNo;
    int RowsOfB;
    const char* Expected;
  };
  const Case cases[] = {
      {"ppHeaderBand1", true, false, false, 0, "110"},
      {"ppFooterBand1", true, false, false, 0, "110"},
      {"ppHeaderBand1", true, false, false, 8, "11110"},
      {"ppFooterBand1", true, false, false, 8, "11110"},
      {"ppHeaderBand1", true, false, true, 8, "11010"},
      {"ppFooterBand1", true, false, true, 8, "11010"},
      {"ppHeaderBand1", false, false, true, 8, "01000"},
      {"ppFooterBand1", false, true, true, 8, "01101"},
      {"ppHeaderBand1", true, true, true, 8, "11111"},
  };
  for (const Case& c : cases) {
    auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("page_bands.json")));
    Band& band = report->Get<Band>(QString::fromLatin1(c.Band));
    band.PrintOnFirstPage = c.OnFirst;
    band.PrintOnLastPage = c.OnLast;
    report->Get<Group>(QStringLiteral("ppGroup1")).ResetPageNo = c.ResetPageNo;
    RowSet rows({QStringLiteral("SATZ"), QStringLiteral("ZEILE")});
    for (int i = 1; i <= 15; ++i) rows.AddRow({QStringLiteral("A"), QStringLiteral("A%1").arg(i)});
    for (int i = 1; i <= c.RowsOfB; ++i)
      rows.AddRow({QStringLiteral("B"), QStringLiteral("B%1").arg(i)});
    report->SetData(&rows);
    const Document document = layoutReport(*report);

    const bool header = band.Kind == BandKind::PageHeader;
    const QString label = header ? QStringLiteral("laKopf") : QStringLiteral("laFuss");
    const QString other = header ? QStringLiteral("laFuss") : QStringLiteral("laKopf");
    const QString trace = QStringLiteral("%1 first=%2 last=%3 reset=%4")
                              .arg(QString::fromLatin1(c.Band))
                              .arg(c.OnFirst)
                              .arg(c.OnLast)
                              .arg(c.ResetPageNo);
    EXPECT_EQ(PresenceOf(document, label), QString::fromLatin1(c.Expected)) << trace;
    EXPECT_EQ(PresenceOf(document, other), QString(qsizetype(strlen(c.Expected)), u'1')) << trace;
    // Every row is printed, and every page holds some.
    EXPECT_EQ(PagesOf(document, QStringLiteral("dbZeile")).size(), strlen(c.Expected)) << trace;
    const auto lines = CommandsOf(document, QStringLiteral("dbZeile"));
    EXPECT_EQ(lines.size(), 15u + static_cast<size_t>(c.RowsOfB)) << trace;
    // Without the header the rows of the last page start at the top margin.
    if (header && c.Expected[strlen(c.Expected) - 1] == '0') {
      const Page& last = document.Pages.back();
      EXPECT_NEAR(last.Commands.front().Rect.top(), report->MarginTop, 1e-6) << trace;
    }
  }
}

TEST_F(ReportLayoutFeaturesTest, FooterLeftOffTheLastPageInThePdf) {
  auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("page_bands.json")));
  report->Get<Band>(QStringLiteral("ppFooterBand1")).PrintOnLastPage = false;
  RowSet rows({QStringLiteral("SATZ"), QStringLiteral("ZEILE")});
  for (int i = 1; i <= 15; ++i)
    rows.AddRow({QStringLiteral("A"), QStringLiteral("Zeile%1").arg(i)});
  report->SetData(&rows);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("seiten.pdf"));
  PdfDevice(file).Render(layoutReport(*report));

  ASSERT_EQ(PdfPageCount(file), 3);
  for (int page = 1; page <= 3; ++page) {
    const QString text = PdfPageText(file, page);
    EXPECT_TRUE(text.contains(QStringLiteral("Kopfzeile"))) << page << text;
    EXPECT_EQ(text.contains(QStringLiteral("Fusszeile")), page < 3) << page << text;
  }
  EXPECT_TRUE(PdfPageText(file, 3).contains(QStringLiteral("Zeile15")));
}

// The text of a memo with the given number of lines, the last one named.
QString MemoLines(int count, const QString& last) {
  QStringList lines;
  for (int i = 1; i < count; ++i) lines << QStringLiteral("Zeile %1").arg(i);
  lines << last;
  return lines.join(u'\n');
}

TEST_F(ReportLayoutFeaturesTest, RegionKeptTogetherMovesWholeToTheNextPageWhenItFitsThere) {
  // 80 mm of page: a memo of about 55 mm, then a region whose memo crosses the page's end.
  const double lineHeight = TextMeasure::Instance().LineHeightMm(Label().MakeFont());
  const auto lines = [&](double mm) { return static_cast<int>(std::ceil(mm / lineHeight)); };
  struct Case {
    bool KeepTogether;
    double BlockMm;
    std::set<int> BlockPages;
    std::set<int> FramePages;
  };
  const Case cases[] = {
      {true, 30, {2}, {2}},         // fits on an empty page: moves whole
      {false, 30, {1, 2}, {1, 2}},  // split as before
      {true, 95, {1, 2}, {1, 2}},   // taller than a page: split all the same
  };
  for (const Case& c : cases) {
    auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("region_keep.json")));
    report->Get<Memo>(QStringLiteral("meVorne")).Lines =
        MemoLines(lines(55), QStringLiteral("VORNE"));
    report->Get<Memo>(QStringLiteral("meBlock")).Lines =
        MemoLines(lines(c.BlockMm), QStringLiteral("BLOCKENDE"));
    report->Get<Region>(QStringLiteral("rgBlock")).KeepTogether = c.KeepTogether;
    const Document document = layoutReport(*report);

    const QString trace = QStringLiteral("keep=%1 block=%2").arg(c.KeepTogether).arg(c.BlockMm);
    EXPECT_EQ(PagesOf(document, QStringLiteral("meVorne")), std::set<int>{1}) << trace;
    EXPECT_EQ(PagesOf(document, QStringLiteral("meBlock")), c.BlockPages) << trace;
    EXPECT_EQ(PagesOf(document, QStringLiteral("rgBlock")), c.FramePages) << trace;
    // Nothing of the block is lost and nothing runs past the page's printable end.
    QString text;
    for (const auto& [page, command] : CommandsOf(document, QStringLiteral("meBlock")))
      text += command->Text() + u'\n';
    EXPECT_TRUE(text.contains(QStringLiteral("BLOCKENDE"))) << trace;
    EXPECT_EQ(text.count(QStringLiteral("Zeile ")), lines(c.BlockMm) - 1) << trace;
    for (const Page& page : document.Pages)
      for (const DrawCommand& command : page.Commands)
        EXPECT_LE(command.Rect.bottom(), 90 + 1e-6) << trace << command.Element;
  }
}

TEST(ReportBarCodeTest, Code128ChoosesCodeSetsAndCheckValue) {
  struct Case {
    const char* Data;
    std::vector<int> Values;  // start, data, check value
  };
  const Case cases[] = {
      {"123456", {105, 12, 34, 56, 44}},                 // digits only: code set C
      {"AB", {104, 33, 34, 102}},                        // code set B
      {"12345", {104, 17, 99, 23, 45, 53}},              // odd run: first digit in B
      {"X12345678", {104, 56, 99, 12, 34, 56, 78, 42}},  // four or more digits at the end
      {"1234ab", {105, 12, 34, 100, 65, 66, 45}},        // four digits at the start
      {"ab12cd", {104, 65, 66, 17, 18, 67, 68, 34}},     // two digits inside stay in B
      {"", {}},
      {"a\tb", {}},  // control characters have no place in code sets B and C
  };
  for (const Case& c : cases)
    EXPECT_EQ(code128Values(QString::fromLatin1(c.Data)), c.Values) << c.Data;
  EXPECT_TRUE(code128Values(QStringLiteral("Müller")).empty());

  // Start C, 12, check value 14, stop with its final bar.
  EXPECT_EQ(moduleString(encodeCode128(QStringLiteral("12")).Widths),
            QStringLiteral("11010011100"
                           "10110011100"
                           "10011001110"
                           "1100011101011"));
  EXPECT_EQ(moduleString(encodeCode128(QStringLiteral("0")).Widths).mid(11, 11),
            QStringLiteral("10011101100"));
}

TEST(ReportBarCodeTest, Ean13CheckDigitAndSymbol) {
  struct CheckCase {
    const char* Digits;
    int Check;
  };
  const CheckCase checks[] = {{"400638133393", 1}, {"590123412345", 7}, {"978020137962", 4},
                              {"000000000000", 0}, {"12345", -1},       {"12345678901a", -1}};
  for (const CheckCase& c : checks)
    EXPECT_EQ(ean13CheckDigit(QString::fromLatin1(c.Digits)), c.Check) << c.Digits;

  const QString expected = QStringLiteral(
      "101"
      "0001101"
      "0100111"
      "0101111"
      "0111101"
      "0001001"
      "0110011"  // 0 0 6 3 8 1: A B A A B B
      "01010"
      "1000010"
      "1000010"
      "1000010"
      "1110100"
      "1000010"
      "1100110"  // 3 3 3 9 3 1
      "101");
  for (const char* data : {"4006381333931", "400638133393"}) {
    const BarSymbol symbol = encodeEan13(QString::fromLatin1(data));
    EXPECT_EQ(moduleString(symbol.Widths), expected) << data;
    EXPECT_EQ(symbol.Text, QStringLiteral("4006381333931")) << data;
  }
  for (const char* invalid : {"4006381333932", "40063813339", "40063813339310", "40063A133393", ""})
    EXPECT_FALSE(encodeEan13(QString::fromLatin1(invalid)).IsValid()) << invalid;
}

// The modules of a bar code read back from its bar rectangles.
QString ModulesFromBars(const std::vector<std::pair<int, const DrawCommand*>>& commands,
                        double module) {
  std::vector<QRectF> bars;
  for (const auto& [page, command] : commands)
    if (command->Type == DrawCommand::Kind::Rectangle) bars.push_back(command->Rect);
  if (bars.empty()) return {};
  std::sort(bars.begin(), bars.end(),
            [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
  QString modules;
  for (const QRectF& bar : bars) {
    const auto start = std::lround((bar.left() - bars.front().left()) / module);
    modules += QString(start - modules.size(), u'0');
    modules += QString(std::lround(bar.width() / module), u'1');
  }
  return modules;
}

TEST_F(ReportLayoutFeaturesTest, BarCodesInALayoutPrintBarsAndText) {
  auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("bar_codes.json")));
  RowSet rows({QStringLiteral("EAN")});
  rows.AddRow({QStringLiteral("400638133393")});
  rows.AddRow({QStringLiteral("4006381333932")});  // wrong check digit
  report->SetData(&rows);
  const Document document = layoutReport(*report);
  ASSERT_EQ(document.Pages.size(), 2u);

  std::vector<std::pair<int, const DrawCommand*>> fixed;
  for (const auto& entry : CommandsOf(document, QStringLiteral("bcFest")))
    if (entry.first == 1) fixed.push_back(entry);
  EXPECT_EQ(ModulesFromBars(fixed, 0.4),
            moduleString(encodeCode128(QStringLiteral("123456")).Widths));
  const auto fixedText = std::find_if(fixed.begin(), fixed.end(), [](const auto& entry) {
    return entry.second->Type == DrawCommand::Kind::Text;
  });
  ASSERT_NE(fixedText, fixed.end());
  EXPECT_EQ(fixedText->second->Text(), QStringLiteral("123456"));
  for (const auto& [page, command] : fixed) {
    EXPECT_GE(command->Rect.left(), 5 + 2 - 1e-6);
    EXPECT_LE(command->Rect.bottom(), 5 + 15 + 1e-6);  // text below the bars, inside the box
  }

  std::vector<std::pair<int, const DrawCommand*>> valid, invalid;
  for (const auto& entry : CommandsOf(document, QStringLiteral("bcArtikel")))
    (entry.first == 1 ? valid : invalid).push_back(entry);
  EXPECT_EQ(ModulesFromBars(valid, 0.33),
            moduleString(encodeEan13(QStringLiteral("4006381333931")).Widths));
  // Centred in its 60 mm: 95 modules of 0.33 mm.
  double left = 1e9;
  for (const auto& [page, command] : valid) left = std::min(left, command->Rect.left());
  EXPECT_NEAR(left, 5 + 2 + (60 - 95 * 0.33) / 2, 1e-6);
  QStringList texts;
  for (const auto& [page, command] : valid)
    if (command->Type == DrawCommand::Kind::Text) texts << command->Text();
  EXPECT_EQ(texts, QStringList{QStringLiteral("4006381333931")});

  // Data that is no EAN prints no bars, only the data as given.
  ASSERT_EQ(invalid.size(), 1u);
  EXPECT_EQ(invalid.front().second->Type, DrawCommand::Kind::Text);
  EXPECT_EQ(invalid.front().second->Text(), QStringLiteral("4006381333932"));
}

// A drawing recorded onto a band keeps to its surface, as the screen cut it: the planning
// board's last, half-shown day ran past the board's frame to the paper's edge, and its texts
// stood whole, if unseen, in the PDF's text layer.
TEST_F(ReportLayoutFeaturesTest, ARecordedDrawingIsCutAtItsSurfacesEdge) {
  Band band(BandKind::Detail, nullptr);
  const QSize size(200, 100);
  const double mmPerPixel = 0.5;
  const QPointF origin(10, 20);
  recordDrawing(band, size, mmPerPixel, origin, [](QPainter& painter) {
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.setBrush(Qt::yellow);
    painter.drawRect(QRect(150, 10, 120, 30));  // the last day, half shown
    painter.drawLine(0, 50, 400, 50);           // a row's line across
    painter.drawLine(190, 0, 190, 300);         // a day's line down
    painter.drawLine(260, 0, 260, 80);          // a day beyond the edge
    painter.drawText(QPointF(160, 70), QStringLiteral("Donnerstag 17.12."));
    painter.drawText(QPointF(300, 70), QStringLiteral("Freitag"));
    painter.drawRect(QRect(10, 10, 20, 20));  // wholly inside: stays as it is
  });
  const QRectF surface(origin, QSizeF(size) * mmPerPixel);
  QStringList texts;
  ASSERT_EQ(band.Components.size(), 5u) << "the day beyond the edge and its text are left out";
  for (const Component* element : band.Components) {
    const QRectF box(element->Left, element->Top, element->Width, element->Height);
    // (a line is a box of no width or height)
    EXPECT_TRUE(box.left() >= surface.left() - 1e-6 && box.right() <= surface.right() + 1e-6 &&
                box.top() >= surface.top() - 1e-6 && box.bottom() <= surface.bottom() + 1e-6)
        << element->metaObject()->className() << " " << box.left() << "," << box.top() << " "
        << box.width() << "x" << box.height();
    if (const auto* label = qobject_cast<const Label*>(element)) texts << label->Caption;
  }
  // Only the characters that show whole: a PDF's text layer holds nothing the page hides.
  const QString whole = QStringLiteral("Donnerstag 17.12.");
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(!texts[0].isEmpty() && texts[0].size() < whole.size() && whole.startsWith(texts[0]))
      << texts[0].toStdString();
  const Component* inside = band.Components.back();
  EXPECT_DOUBLE_EQ(inside->Left, 15);
  EXPECT_DOUBLE_EQ(inside->Width, 10);
}

}  // namespace test_report_layout_features

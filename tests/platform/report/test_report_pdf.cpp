// Reports laid out and written to PDF, read back with poppler: texts, order, pages, paper.

#include "base/uFormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using namespace report;
using namespace report_test;

namespace test_report_pdf {

// Checks the report engine from end to end. Most tests load a JSON layout, attach in-memory rows,
// run layoutReport and hand the resulting Document to WritePdf, then look for expected German
// texts in what each PDF page gives back. Data has to be attached and group flags set before
// layoutReport runs, because the Document is built there and the device only renders it.
// FeeNoteData supplies rows whose sums are easy to work out by hand, and PageOf turns a text into
// the page it landed on. The last test skips the layout and drives the device with a handmade
// page.
class ReportPdfTest : public ReportFileTest {
 protected:
  // Returns the path so that calls can be nested into AllPageTexts. Calls with the default name
  // share one path, so read a file back before writing the next.
  QString WritePdf(const Document& document, const QString& name = QStringLiteral("out.pdf")) {
    const QString file = Dir.filePath(name);
    // The device is a temporary and is destroyed at the end of this statement, before any caller
    // reads the file.
    PdfDevice(file).Render(document);
    return file;
  }
};

// Fee-note rows: a worker with few lines, one with many (more than a page), one with few.
struct FeeNoteData {
  // The values of each AddRow must follow this column order.
  RowSet Lines{{QStringLiteral("Adresse"), QStringLiteral("Betreuer"), QStringLiteral("Taetigkeit"),
                QStringLiteral("Betrag")}};
  // Adresse is the key shared with Lines: A has two helpers, C has one and B has none, so a group
  // without subreport rows is covered too.
  RowSet Helpers{{QStringLiteral("Adresse"), QStringLiteral("Helfer")}};

  explicit FeeNoteData(int bigGroupRows = 60) {
    Lines.AddRow({QStringLiteral("A"), QStringLiteral("Anna Alber"),
                  QStringLiteral("Pflege (Normal) Erstbesuch"), 10.5});
    Lines.AddRow({QStringLiteral("A"), QStringLiteral("Anna Alber"),
                  QStringLiteral("Lange Begleitung mit einem Bericht, der über mehrere Zeilen "
                                 "läuft, weil er so ausführlich geschrieben wurde, dass keine "
                                 "Zeile reicht und die Notiz am Ende ENDEDERNOTIZ heißt"),
                  1000.25});
    // Numbers are padded to two digits (B01, B02), otherwise a search for "Zeile B1" would also
    // hit "Zeile B10". With bigGroupRows 0 the group has no rows at all.
    for (int i = 1; i <= bigGroupRows; ++i)
      Lines.AddRow({QStringLiteral("B"), QStringLiteral("Bernd Berger"),
                    QStringLiteral("Zeile B%1").arg(i, 2, 10, QLatin1Char('0')), 1.0});
    for (int i = 1; i <= 3; ++i)
      Lines.AddRow({QStringLiteral("C"), QStringLiteral("Clara Christ"),
                    QStringLiteral("Zeile C%1").arg(i), 2.5});
    Helpers.AddRow({QStringLiteral("A"), QStringLiteral("Helferin Hanna")});
    Helpers.AddRow({QStringLiteral("A"), QStringLiteral("Helfer Hugo")});
    Helpers.AddRow({QStringLiteral("C"), QStringLiteral("Helferin Cilli")});
  }

  // The report is given the addresses of the two row sets, so this object must stay alive until
  // the layout is done.
  void Attach(Report& report) {
    report.SetData(&Lines);
    report.Get<SubReport>(QStringLiteral("srHelfer")).ChildReport().SetData(&Helpers);
  }
};

// The 1-based page whose text holds the needle, 0 when none does.
int PageOf(const std::vector<QString>& pages, const QString& needle) {
  // The search stops at the first hit, so a text repeated on several pages yields the lowest page
  // number.
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i].contains(needle)) return static_cast<int>(i) + 1;
  return 0;
}

std::vector<QString> AllPageTexts(const QString& file) {
  std::vector<QString> pages;
  const int count = PdfPageCount(file);
  for (int page = 1; page <= count; ++page) pages.push_back(PdfPageText(file, page));
  return pages;
}

TEST_F(ReportPdfTest, GroupedReportPrintsGroupsSumsSubreportAndPageNOfM) {
  auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("sample_groups.json")));
  FeeNoteData data;
  data.Attach(*report);
  const Document document = layoutReport(*report);
  const QString file = WritePdf(document);
  const std::vector<QString> pages = AllPageTexts(file);

  // ASSERT rather than EXPECT, since pages[0] is read below and must exist.
  ASSERT_GE(pages.size(), 3u);
  ASSERT_EQ(static_cast<int>(pages.size()), static_cast<int>(document.Pages.size()));
  const int count = static_cast<int>(pages.size());
  for (int page = 1; page <= count; ++page) {
    EXPECT_TRUE(pages[page - 1].contains(QStringLiteral("Seite %1 von %2").arg(page).arg(count)))
        << "page " << page << ":\n"
        << pages[page - 1];
    EXPECT_TRUE(pages[page - 1].contains(QStringLiteral("Honorarnote Probe"))) << page;
  }

  // Anna's group: header, her helpers from the subreport, the stretched memo whole, her sum.
  const QString first = pages[0];
  const QStringList inOrder{QStringLiteral("Anna Alber"),   QStringLiteral("Helferin Hanna"),
                            QStringLiteral("Helfer Hugo"),  QStringLiteral("Erstbesuch"),
                            QStringLiteral("10,50"),        QStringLiteral("1.000,25"),
                            QStringLiteral("ENDEDERNOTIZ"), QStringLiteral("Summe"),
                            QStringLiteral("1.010,75")};
  // Each search starts where the last text was found, so a text that occurs only earlier on the
  // page counts as missing.
  qsizetype at = 0;
  for (const QString& text : inOrder) {
    const qsizetype found = first.indexOf(text, at);
    EXPECT_GE(found, at) << text << " not in order on page 1:\n" << first;
    // A missing text gives -1. Taking the maximum keeps the last good position, so the remaining
    // texts are still checked from there.
    at = std::max(at, found);
  }
  EXPECT_FALSE(first.contains(QStringLiteral("Helferin Cilli")));  // linked to Clara only

  // Bernd's 60 lines do not fit below Anna's: kept together, they start on a new page and,
  // longer than a page, run on over the next.
  EXPECT_EQ(PageOf(pages, QStringLiteral("Bernd Berger")), 2);
  EXPECT_EQ(PageOf(pages, QStringLiteral("Zeile B01")), 2);
  EXPECT_EQ(PageOf(pages, QStringLiteral("Zeile B60")), 3);
  // Bernd's sum is 60 rows of 1.0, and it must stay with his last row.
  EXPECT_EQ(PageOf(pages, QStringLiteral("60,00")), PageOf(pages, QStringLiteral("Zeile B60")));

  // Clara's group is kept together: header, helper, lines and sum on one page.
  const int claraPage = PageOf(pages, QStringLiteral("Clara Christ"));
  for (const QString& text : {QStringLiteral("Helferin Cilli"), QStringLiteral("Zeile C1"),
                              QStringLiteral("Zeile C3"), QStringLiteral("7,50")})
    EXPECT_EQ(PageOf(pages, text), claraPage) << text;

  // The summary closes the report with the total of all lines.
  EXPECT_EQ(PageOf(pages, QStringLiteral("Gesamtsumme")), count);
  // 1.010,75 for Anna, 60,00 for Bernd and 7,50 for Clara make 1.078,25.
  EXPECT_TRUE(pages.back().contains(QStringLiteral("1.078,25"))) << pages.back();
}

TEST_F(ReportPdfTest, KeptTogetherGroupMovesToNextPageWhenItWouldBreak) {
  // Bernd's group sized so that Clara's group no longer fits below it on the same page.
  for (int bigRows : {40, 44, 46}) {
    auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("sample_groups.json")));
    FeeNoteData data(bigRows);
    data.Attach(*report);
    const std::vector<QString> pages = AllPageTexts(WritePdf(layoutReport(*report)));
    const int header = PageOf(pages, QStringLiteral("Clara Christ"));
    // The last row and the sum are enough to check: rows C1 and C2 are printed between the header
    // and C3.
    EXPECT_EQ(PageOf(pages, QStringLiteral("Zeile C3")), header) << bigRows;
    EXPECT_EQ(PageOf(pages, QStringLiteral("7,50")), header) << bigRows;
  }
}

TEST_F(ReportPdfTest, GroupOnNewPageRestartsPageNumbers) {
  auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("sample_groups.json")));
  // Get returns a reference into the loaded report, so the flags set here apply to the layout
  // below.
  Group& group = report->Get<Group>(QStringLiteral("ppGroup1"));
  group.NewPage = true;
  group.ResetPageNo = true;
  FeeNoteData data(70);
  data.Attach(*report);
  const Document document = layoutReport(*report);
  const std::vector<QString> pages = AllPageTexts(WritePdf(document));

  // Anna: one page; Bernd: two pages; Clara: one page, the summary on Clara's page.
  const std::vector<QString> expected{
      QStringLiteral("Seite 1 von 1"), QStringLiteral("Seite 1 von 2"),
      QStringLiteral("Seite 2 von 2"), QStringLiteral("Seite 1 von 1")};
  ASSERT_EQ(pages.size(), expected.size());
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_TRUE(pages[i].contains(expected[i])) << "page " << i + 1 << ":\n" << pages[i];
  // PageOf counts pages in the file, not printed numbers: Clara's page reads "Seite 1 von 1" but
  // is the fourth.
  EXPECT_EQ(PageOf(pages, QStringLiteral("Anna Alber")), 1);
  EXPECT_EQ(PageOf(pages, QStringLiteral("Bernd Berger")), 2);
  EXPECT_EQ(PageOf(pages, QStringLiteral("Zeile B70")), 3);
  EXPECT_EQ(PageOf(pages, QStringLiteral("Clara Christ")), 4);
}

TEST_F(ReportPdfTest, MemoTallerThanAPageContinuesOnTheNextPages) {
  auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("sample_groups.json")));
  // Only the column list and the helpers of this object are used; its own Lines are never
  // attached.
  FeeNoteData data(0);
  QStringList words;
  for (int i = 1; i <= 900; ++i) words << QStringLiteral("w%1").arg(i);
  RowSet lines(data.Lines.Columns());
  lines.AddRow({QStringLiteral("A"), QStringLiteral("Anna Alber"), words.join(u' '), 1.0});
  report->SetData(&lines);
  report->Get<SubReport>(QStringLiteral("srHelfer")).ChildReport().SetData(&data.Helpers);
  const std::vector<QString> pages = AllPageTexts(WritePdf(layoutReport(*report)));

  ASSERT_GE(pages.size(), 2u);
  QString all;
  for (const QString& page : pages) all += page;
  // The word boundaries matter: a plain search for "w1" would be satisfied by "w10" or "w100" even
  // if w1 were lost.
  for (int i = 1; i <= 900; ++i)
    ASSERT_TRUE(all.contains(QRegularExpression(QStringLiteral("\\bw%1\\b").arg(i)))) << i;
  // The final word must be on the last page, so no page without memo text may follow.
  EXPECT_EQ(PageOf(pages, QStringLiteral("w900")), static_cast<int>(pages.size()));
}

TEST_F(ReportPdfTest, LabelPageIsFiftyByTwentyFiveMillimetresWithOneLabelPerPage) {
  auto report = loadReportLayoutFile(LayoutPath(QStringLiteral("label_card.json")));
  RowSet labels({QStringLiteral("TEXT")});
  labels.AddRow(
      {QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs16\b 2024  M-17\b0\par)"
                      R"(\par Herr Jos\'e9 M\u252?ller\line Hauptstra\'dfe 1\line 39100 Bozen})")});
  // A row without RTF markup goes through the same field and must come out as plain text.
  labels.AddRow({QStringLiteral("Frau Berta Beispiel")});
  report->SetData(&labels);
  const QString file = WritePdf(layoutReport(*report));

  const QString info = PdfInfo(file);
  // At 72 points to 25.4 mm, 50 mm is 141.73 points and 25 mm is 70.87; the pattern also accepts
  // the rounded 142 and 71.
  EXPECT_TRUE(info.contains(
      QRegularExpression(QStringLiteral("Page size:\\s+(141\\.7\\d|142) x (70\\.8\\d|71) pts"))))
      << info;
  ASSERT_EQ(PdfPageCount(file), 2);
  const QString first = PdfPageText(file, 1);
  for (const QString& text : {QStringLiteral("2024 M-17"), QStringLiteral("José Müller"),
                              QStringLiteral("Hauptstraße 1"), QStringLiteral("39100 Bozen")})
    EXPECT_TRUE(first.contains(text)) << text << " in:\n" << first;
  EXPECT_TRUE(PdfPageText(file, 2).contains(QStringLiteral("Frau Berta Beispiel")));
}

TEST_F(ReportPdfTest, UnwritableFileIsReported) {
  const QString file = Dir.filePath(QStringLiteral("missing/folder/out.pdf"));
  Document document;
  // One page without content is enough, as the error is expected from the file and not from the
  // drawing.
  document.Pages.push_back(Page{QSizeF(50, 25), 1, 1, {}});
  try {
    PdfDevice(file).Render(document);
    // Reached only when Render did not throw. An exception not derived from std::runtime_error
    // passes the handler below and fails the test as well.
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The message must contain the full path, so that the user can see which file could not be
    // written.
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(file)) << error.what();
  }
}

}  // namespace test_report_pdf

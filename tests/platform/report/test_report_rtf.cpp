// Rich text given as RTF, read into HTML for Qt to lay out: the look it keeps, and what long
// texts of short paragraphs and deep groups cost.

#include "platform/report/ReportRtf.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/PeakMemory.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace report;

namespace test_report_rtf {

// The document's paragraphs, each as its fragments "text[size b i u]".
QStringList Fragments(const QString& html) {
  QTextDocument document;
  document.setHtml(html);
  QStringList paragraphs;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QString paragraph;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      paragraph += QStringLiteral("%1[%2%3%4%5]")
                       .arg(it.fragment().text())
                       .arg(format.fontPointSize())
                       .arg(format.fontWeight() >= QFont::Bold ? QStringLiteral(" b") : QString())
                       .arg(format.fontItalic() ? QStringLiteral(" i") : QString())
                       .arg(format.fontUnderline() ? QStringLiteral(" u") : QString());
    }
    paragraphs << paragraph;
  }
  return paragraphs;
}

TEST(ReportRtf, ParagraphsLineBreaksAndCharacterFormatsKeepTheirLook) {
  report_test::EnsureApplication();
  struct Case {
    const char* Rtf;
    QStringList Expected;
  };
  const Case cases[] = {
      {R"({\rtf1\ansi\fs20 Titel\par zweite \b fett\b0  Zeile\par})",
       {"Titel[10]", "zweite [10]fett[10 b] Zeile[10]", ""}},
      {R"({\rtf1 {\i\ul kursiv}\line weiter <&>\par Ende})",
       {"kursiv\u2028[12 i u]weiter <&>[12]", "Ende[12]"}},
      {R"({\rtf1{\fonttbl{\f0 Arial;}}{\*\generator x;}\fs16 Gr\'fc\'dfe \u8364? \{\}})",
       {"Grüße € {}[8]"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Fragments(rtfToHtml(QString::fromUtf8(c.Rtf))), c.Expected) << c.Rtf;
}

// Each paragraph costs a few tags, not its formats again: the HTML of many short paragraphs
// stays within five characters for each character of RTF.
TEST(ReportRtf, ShortParagraphsCostAFewTagsEach) {
  QString rtf = QStringLiteral(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0\fs20 )");
  for (int i = 0; i < 20000; ++i) rtf += QStringLiteral("x\\par\r\n");
  rtf += u'}';
  EXPECT_LE(rtfToHtml(rtf).size(), 5 * rtf.size());
}

[[noreturn]] void ConvertDeepGroupsAndExit(qsizetype size) {
  const QString rtf = QStringLiteral("{\\rtf1 ") + QString(size, u'{') + QStringLiteral("x}");
  QString html;
  const long long peak = testsupport::PeakMemoryOf([&] { html = rtfToHtml(rtf); });
  const double times = static_cast<double>(peak) / static_cast<double>(rtf.size());
  std::fprintf(stderr, "peak %.1f times the input\n", times);
  std::_Exit(times < 10 ? 0 : 1);
}

// Groups nested beyond any document's depth are dropped instead of each taking a state.
TEST(ReportRtf, GroupsOpenedAndNeverClosedTakeNoMemoryEach) {
  if (!testsupport::CanMeasurePeakMemory())
    GTEST_SKIP() << "peak memory unreadable here (no clear_refs, or AddressSanitizer)";
  // The peak is the process's: the conversion runs in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ConvertDeepGroupsAndExit(4 << 20), ::testing::ExitedWithCode(0), "");
}

}  // namespace test_report_rtf

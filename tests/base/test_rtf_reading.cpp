// What reading RTF and plain text into the RTF builder takes in memory: a few times the input,
// however short its lines and however deep its groups.

#include "base/uRTFCreator.h"
#include "tests/support/PeakMemory.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace test_rtf_reading {

// Reads `unit` repeated to `size` bytes (after `head`) and ends the process with 0 when the
// peak stays under ten times the input.
[[noreturn]] void ReadAndExit(const char* head, const char* unit, const char* tail,
                              qsizetype size) {
  QByteArray input = head;
  while (input.size() < size) input += unit;
  input += tail;
  const QString text = QString::fromLatin1(input);
  TRTFCreator creator;
  const long long peak = testsupport::PeakMemoryOf([&] { creator.SetRtfText(text); });
  const double times = static_cast<double>(peak) / static_cast<double>(input.size());
  std::fprintf(stderr, "peak %.1f times the input\n", times);
  std::_Exit(times < 10 ? 0 : 1);
}

TEST(RtfReading, TakesLessThanTenTimesItsInput) {
  if (!testsupport::CanMeasurePeakMemory())
    GTEST_SKIP() << "peak memory unreadable here (no clear_refs, or AddressSanitizer)";
  // The peak is the process's: each case runs in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* Name;
    const char* Head;
    const char* Unit;
    const char* Tail;
  };
  const Case cases[] = {
      {"plain text, lines of one character ending in CR", "", "x\r", ""},
      {"plain text, empty lines ending in CR", "", "\r", ""},
      {"RTF, paragraphs of one character", "{\\rtf1\\ansi\\f0 ", "x\\par\r\n", "}"},
      {"RTF, groups opened and never closed", "{\\rtf1\\ansi\\f0 ", "{", "}"},
  };
  constexpr qsizetype kInput = 4 << 20;
  for (const Case& c : cases)
    EXPECT_EXIT(ReadAndExit(c.Head, c.Unit, c.Tail, kInput), ::testing::ExitedWithCode(0), "")
        << c.Name;
}

// The builder keeps the document as one text: its paragraphs and runs still come out as they
// went in, a format going on over a paragraph's end and empty paragraphs between.
TEST(RtfReading, ParagraphsAndRunsComeOutAsTheyWentIn) {
  const auto add = [](TRTFCreator& creator, const char* text, bool bold) {
    creator.AddText(QString::fromLatin1(text), QStringLiteral("Arial"), 8, clWindowText, bold,
                    false, false, false);
  };
  TRTFCreator creator;
  add(creator, "ab", true);
  add(creator, "c", false);
  creator.AddLineBreak();
  creator.AddLineBreak();
  add(creator, "d\re", false);
  TRTFCreator copy;
  copy.SetRtfText(creator.GetRtfText());
  for (const TRTFCreator* document : {&creator, &copy}) {
    const auto& paragraphs = document->Paragraphs();
    ASSERT_EQ(paragraphs.size(), 4u);
    ASSERT_EQ(paragraphs[0].Runs.size(), 2u);
    EXPECT_EQ(paragraphs[0].Runs[0].Text, QStringLiteral("ab"));
    EXPECT_TRUE(paragraphs[0].Runs[0].Format.Bold);
    EXPECT_EQ(paragraphs[0].Runs[1].Text, QStringLiteral("c"));
    EXPECT_FALSE(paragraphs[0].Runs[1].Format.Bold);
    EXPECT_TRUE(paragraphs[1].Runs.empty());
    ASSERT_EQ(paragraphs[2].Runs.size(), 1u);
    EXPECT_EQ(paragraphs[2].Runs[0].Text, QStringLiteral("d"));
    ASSERT_EQ(paragraphs[3].Runs.size(), 1u);
    EXPECT_EQ(paragraphs[3].Runs[0].Text, QStringLiteral("e"));
    EXPECT_EQ(document->GetPlainText(), QStringLiteral("abc\r\n\r\nd\r\ne"));
  }
  EXPECT_EQ(copy.GetRtfText(), creator.GetRtfText());
}

}  // namespace test_rtf_reading

/*
 * Tests the reversible XOR scrambling of passwords and its form as digits. Scrambling a text twice
 * with the same key gives it back, so toIni scrambles and then writes digits, while fromIni reads
 * the digits and scrambles again. The key is shared state that outlives a test, so the fixture
 * puts the built-in one back after each.
 */
#include "base/uCommon.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace test_common_scramble {

// The "#" form in which passwords go into INI files.
QString toIni(const QString& plain) { return TextToCharCodes(ScrambleText(plain, false)); }
QString fromIni(const QString& codes) { return ScrambleText(CharCodesToText(codes), false); }

class ScrambleTest : public testing::Test {
 protected:
  void TearDown() override { qdl::setScrambleKey(QString()); }
};

TEST_F(ScrambleTest, RoundTripsAnyTextThroughScrambleAndDigits) {
  const QString texts[] = {
      QString(),
      QStringLiteral("geheim"),
      QStringLiteral("Passwört€ ÄÖÜß „x“"),
      QStringLiteral("łódź ✓"),  // outside Windows-1252
      QString(QStringLiteral("ein sehr langes Kennwort, länger als der Schlüssel")).repeated(3),
      QStringLiteral("quendor"),  // scrambles to NUL characters
  };
  for (const QString& text : texts) {
    EXPECT_EQ(ScrambleText(ScrambleText(text, false), false), text);
    // An empty text scrambles to an empty text, so it is compared with a dummy; comparing it with
    // itself would fail.
    EXPECT_NE(ScrambleText(text, false), text.isEmpty() ? QStringLiteral("x") : text);
    const QString codes = toIni(text);
    EXPECT_EQ(fromIni(codes), text) << codes;
  }
}

// The 32 letters of the last check reach past the key: mid(90) skips 30 groups of three digits and
// leaves the joiner's group, then 016 as for the first letter, because the key starts again.
TEST_F(ScrambleTest, MatchesTheBytesOfTheWindowsProgram) {
  // "a" xor "q", "€" (0x80) xor "q", "ü" (0xFC) xor "u": the bytes the Windows program stores.
  EXPECT_EQ(toIni(QStringLiteral("a")), QStringLiteral("016"));
  EXPECT_EQ(toIni(QStringLiteral("€")), QStringLiteral("241"));
  EXPECT_EQ(toIni(QStringLiteral("xü")), QStringLiteral("009137"));
  EXPECT_EQ(fromIni(QStringLiteral("241")), QStringLiteral("€"));
  // the joiner follows the 30 letters of the key
  EXPECT_EQ(toIni(QString(32, u'a')).mid(90), QStringLiteral("010016"));
}

TEST_F(ScrambleTest, UpperCaseRetryAvoidsNulCharacters) {
  const QString clash = QStringLiteral("quendor");  // equals the key's start
  EXPECT_TRUE(ScrambleText(clash, false).contains(QChar(0)));
  // Upper case differs from lower case by 0x20, so "Q" xor "q" gives a space instead of NUL. The
  // price is the case: the text comes back as QUENDOR.
  const QString stored = ScrambleText(clash, true);
  EXPECT_FALSE(stored.contains(QChar(0)));
  EXPECT_EQ(ScrambleText(stored, true), QStringLiteral("QUENDOR"));
  // no clash: the flag changes nothing
  EXPECT_EQ(ScrambleText(QStringLiteral("plumtreex"), true),
            ScrambleText(QStringLiteral("plumtreex"), false));
  EXPECT_EQ(ScrambleText(ScrambleText(QStringLiteral("plumtreex"), true), true),
            QStringLiteral("plumtreex"));
}

TEST_F(ScrambleTest, KeyIsASettingWithTheBuiltInDefault) {
  const QString before = ScrambleText(QStringLiteral("geheim"), false);
  qdl::setScrambleKey(QStringLiteral("abc"), u'z');
  EXPECT_EQ(qdl::scrambleKey(), QStringLiteral("abc"));
  const QString other = ScrambleText(QStringLiteral("geheim"), false);
  EXPECT_NE(other, before);
  EXPECT_EQ(ScrambleText(other, false), QStringLiteral("geheim"));
  qdl::setScrambleKey(QString());
  EXPECT_EQ(qdl::scrambleKey(), qdl::defaultScrambleKey());
  EXPECT_EQ(qdl::defaultScrambleKey().size(), 30);
  EXPECT_EQ(ScrambleText(QStringLiteral("geheim"), false), before);
}

TEST_F(ScrambleTest, CharCodesReadGroupsOfThreeAndRejectNonNumbers) {
  EXPECT_EQ(TextToCharCodes(QStringLiteral("A")), QStringLiteral("065"));
  // The two digits left after 065 make no full group and are dropped.
  EXPECT_EQ(CharCodesToText(QStringLiteral("06566")), QStringLiteral("A"));
  EXPECT_EQ(CharCodesToText(QStringLiteral("000")), QString(QChar(0)));
  // A code above 255 does not fit three digits, so it is written as x and five digits: ł is 322.
  EXPECT_EQ(TextToCharCodes(QStringLiteral("ł")), QStringLiteral("x00322"));
  EXPECT_EQ(CharCodesToText(QStringLiteral("x00322065")), QStringLiteral("łA"));
  EXPECT_THROW(CharCodesToText(QStringLiteral("06a")), qdl::ConvertError);
  EXPECT_THROW(CharCodesToText(QStringLiteral("999")), qdl::ConvertError);
}

}  // namespace test_common_scramble

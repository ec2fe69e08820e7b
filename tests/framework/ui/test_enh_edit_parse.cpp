// Completion, key filtering and checks of typed input, German formats, today fixed at 10.05.2024.

#include "base/uClock.h"
#include "base/uConvertError.h"
#include "base/uFormatSettings.h"
#include "framework/ui/uEnhEditParse.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace test_enh_edit_parse {

// Tests the functions behind the typed input field without creating a widget. NormalizeInput
// completes a text, checkText completes and judges it, and FilterKey decides on a single key
// before it enters the text. They read the format settings and the clock as global state, so SetUp
// sets both for every test. The hour, minute and second of the clock have one digit, which makes
// missing leading zeros show up.
class EnhEditParse : public ::testing::Test {
 protected:
  void SetUp() override {
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(9, 5, 7)); });
  }
  void TearDown() override { qdl::setClock({}); }
};

// A refused text usually comes back as typed, but not in every case: "25" as a time is shown
// completed to "25:00:00" and is still invalid.
struct TextCase {
  const char* typed;
  bool valid;
  const char* shown;  // the field's text after the check
};

// Allows empty text in its calls, so an empty row counts as valid. The typed text goes into the
// message because a failure is reported at the lines in here, not at the row that caused it.
void ExpectChecks(tCheckMode mode, const std::vector<TextCase>& cases, bool separator = false) {
  for (const auto& c : cases) {
    const qdl::CheckOutcome out = qdl::checkText(QString::fromUtf8(c.typed), mode, true, separator);
    EXPECT_EQ(out.Valid, c.valid) << "typed " << c.typed;
    EXPECT_EQ(out.Text, QString::fromUtf8(c.shown)) << "typed " << c.typed;
  }
}

TEST_F(EnhEditParse, DatesAreCompletedFromTodayAndChecked) {
  // The number of digits decides: one or two are a day, four add the month, six a short year,
  // eight a full one. Five fit no pattern and are refused. Short years turn over between 79, read
  // as 2079, and 80, read as 1980. A day past the month's end is pulled back, day 0 becomes 1, and
  // an unreadable day is replaced by today's, so "x.6." gives the 10th.
  ExpectChecks(CheckEdit::cDate, {
                                     {"7", true, "07.05.2024"},
                                     {"15", true, "15.05.2024"},
                                     {"0703", true, "07.03.2024"},
                                     {"070385", true, "07.03.1985"},
                                     {"070379", true, "07.03.2079"},
                                     {"07031985", true, "07.03.1985"},
                                     {"31.2", true, "29.02.2024"},
                                     {"0.12.24", true, "01.12.2024"},
                                     {"5.6.123", true, "05.06.2023"},
                                     {"5.6.79", true, "05.06.2079"},
                                     {"5.6.80", true, "05.06.1980"},
                                     {"x.6.", true, "10.06.2024"},
                                     {"12345", false, "12345"},
                                     {"0703ab", false, "0703ab"},
                                     {"", true, ""},
                                 });
}

// What is no date is refused and stays as typed for correction: a time typed into a date field
// (its colon dropped by the key filter) once became the 15th of December.
TEST_F(EnhEditParse, WhatIsNoDateIsRefusedAsTyped) {
  // Pulling back works for days up to 31 in a real month: "31.4" becomes 30.04. Day 32 or month 13
  // is refused, and day 0 does not rescue a wrong month, as "0.13.24" shows.
  ExpectChecks(CheckEdit::cDate, {
                                     {"1545", false, "1545"},
                                     {"15:45", false, "15:45"},
                                     {"0.13.24", false, "0.13.24"},
                                     {"15.45.2024", false, "15.45.2024"},
                                     {"32.1.2024", false, "32.1.2024"},
                                     {"320124", false, "320124"},
                                     // The month's end and the first stay completed.
                                     {"31.4", true, "30.04.2024"},
                                     {"0.12", true, "01.12.2024"},
                                 });
  // Completion alone does not judge: it turns "1545" into day 15 of month 45. The refusal, and the
  // return to the typed text, happen in checkText, so this result must not be taken for a date.
  EXPECT_EQ(NormalizeInput(QStringLiteral("1545"), CheckEdit::cDate),
            QStringLiteral("15.45.2024"));
}

TEST_F(EnhEditParse, FourDigitYearsAreTakenAsTyped) {
  // Four digits bypass the rule for short years, so 1950 and 2150 stay as they are. A date before
  // 1900 passes as valid but with an empty text, so valid does not imply that a date is there.
  ExpectChecks(CheckEdit::cDate, {
                                     {"1.1.2150", true, "01.01.2150"},
                                     {"01011950", true, "01.01.1950"},
                                     {"29.2.2023", true, "28.02.2023"},
                                     // Before 1900 is the "no date" range: the field empties.
                                     {"1.1.1850", true, ""},
                                 });
  // The year is still there after completion, so the emptying belongs to the check.
  EXPECT_EQ(NormalizeInput(QStringLiteral("1.1.1850"), CheckEdit::cDate),
            QStringLiteral("01.01.1850"));
}

TEST_F(EnhEditParse, SixDigitDateWithLettersForYearRaises) {
  // The six characters are split like a short date, and "ab" is no year. checkText turns the
  // similar "0703ab" into an invalid result, but a direct caller of NormalizeInput has to expect
  // the exception.
  EXPECT_THROW(NormalizeInput(QStringLiteral("0101ab"), CheckEdit::cDate), qdl::ConvertError);
}

TEST_F(EnhEditParse, TimesAreCompletedWithSeconds) {
  // The hour keeps its typed form here, "9:00:00", whereas a cHHMM field pads it. A single minute
  // digit counts as units, so "9:5" means five past nine. Three digits are not split and fail.
  ExpectChecks(CheckEdit::cTime, {
                                     {"9", true, "9:00:00"},
                                     {"13", true, "13:00:00"},
                                     {"1305", true, "13:05:00"},
                                     {"130507", true, "13:05:07"},
                                     {"9:5", true, "9:05:00"},
                                     {"9:45", true, "9:45:00"},
                                     {"13:5", true, "13:05:00"},
                                     {"13:45", true, "13:45:00"},
                                     {"25", false, "25:00:00"},
                                     {"123", false, "123"},
                                 });
}

TEST_F(EnhEditParse, HourMinuteFieldsAcceptOneDay) {
  // Three digits are split here, unlike in a cTime field: "930" is 9 and 30. Missing minutes
  // become 00. "2400" is completed but refused, while "2401" and "1260" come back as typed.
  ExpectChecks(CheckEdit::cHHMM, {
                                     {"930", true, "09:30"},
                                     {"7", true, "07:00"},
                                     {"17", true, "17:00"},
                                     {"1:5", true, "01:05"},
                                     {"12:", true, "12:00"},
                                     {"2400", false, "24:00"},
                                     {"-0930", false, "-0930"},
                                     {"1260", false, "1260"},
                                     {"2401", false, "2401"},
                                 });
}

TEST_F(EnhEditParse, DurationsAcceptSignAndLongHours) {
  // The last two digits are the minutes and the rest are hours without a limit of one day, so
  // "12345" is 123 hours and 45 minutes. Minutes above 59 and a lone sign are refused.
  ExpectChecks(CheckEdit::cHHMMDuration, {
                                             {"-130", true, "-01:30"},
                                             {"12345", true, "123:45"},
                                             {"2400", true, "24:00"},
                                             {"1:75", false, "1:75"},
                                             {"-", false, "-"},
                                         });
}

TEST_F(EnhEditParse, NumbersWithGermanSeparators) {
  // Group dots may be typed or missing; the result has them either way. Decimals are rounded to
  // six places, so "0,1234567" ends in 57.
  ExpectChecks(CheckEdit::cReal,
               {
                   {"1234,5", true, "1.234,5"},
                   {"1.234,5", true, "1.234,5"},
                   {"-1234567,125", true, "-1.234.567,125"},
                   {"0,1234567", true, "0,123457"},
                   {"12a", false, "12a"},
                   {"1,2,3", false, "1,2,3"},
               },
               true);
  // Without separators the trailing zero stays, so the typed "1234,50" is not shortened.
  ExpectChecks(CheckEdit::cReal, {{"1234,50", true, "1234,50"}}, false);
  // Eleven nines exceed a 32-bit integer. Such a number is refused as typed and not cut down or
  // wrapped.
  ExpectChecks(CheckEdit::cInteger,
               {
                   {"1234567", true, "1.234.567"},
                   {"-12", true, "-12"},
                   {"12,5", false, "12,5"},
                   {"99999999999", false, "99999999999"},
               },
               true);
  // The dot is removed first, so parseFloat gets "1234,5". The dereference relies on that text
  // being a number.
  EXPECT_DOUBLE_EQ(*qdl::parseFloat(RemoveThousandSeparators(QStringLiteral("1.234,5"))), 1234.5);
}

TEST_F(EnhEditParse, EmptyTextPassesOnlyWhenAllowed) {
  EXPECT_TRUE(qdl::checkText(QString(), CheckEdit::cInteger, true, false).Valid);
  // The third argument says whether empty is allowed; the text is the same as in the line above
  // and the verdict flips.
  EXPECT_FALSE(qdl::checkText(QString(), CheckEdit::cInteger, false, false).Valid);
  EXPECT_TRUE(qdl::checkText(QStringLiteral("anything"), CheckEdit::cNone, true, false).Valid);
}

TEST_F(EnhEditParse, KeysAreFilteredPerMode) {
  struct KeyCase {
    tCheckMode mode;
    const char* text;
    char key;
    bool accepted;
  };
  // The verdict depends on what the text already holds: a second dot passes in a date and a third
  // does not, a cTime field takes two colons and the hour and minute fields one. A minus is
  // refused where one is already present. The backspace character passes, since the filter must
  // not block editing.
  const KeyCase cases[] = {
      {CheckEdit::cInteger, "12", '5', true},
      {CheckEdit::cInteger, "12", 'a', false},
      {CheckEdit::cInteger, "", '-', true},
      {CheckEdit::cInteger, "-1", '-', false},
      {CheckEdit::cInteger, "1", ',', false},
      {CheckEdit::cReal, "1", ',', true},
      {CheckEdit::cReal, "1,5", ',', false},
      {CheckEdit::cReal, "-1", '-', false},
      {CheckEdit::cDate, "1.2", '.', true},
      {CheckEdit::cDate, "1.2.", '.', false},
      {CheckEdit::cDate, "1", '/', false},
      {CheckEdit::cTime, "1:2", ':', true},
      {CheckEdit::cTime, "1:2:", ':', false},
      {CheckEdit::cHHMM, "1:", ':', false},
      {CheckEdit::cHHMM, "1", '-', false},
      {CheckEdit::cHHMMDuration, "", '-', true},
      {CheckEdit::cHHMMDuration, "-1", '-', false},
      {CheckEdit::cHHMMDuration, "1:", ':', false},
      {CheckEdit::cNone, "", 'x', true},
      {CheckEdit::cInteger, "", '\b', true},
  };
  for (const auto& c : cases) {
    const auto result = FilterKey(QChar(c.key), QString::fromUtf8(c.text), c.mode);
    EXPECT_EQ(result.Accepted, c.accepted) << c.mode << " '" << c.text << "' + " << c.key;
    // These rows contain no plus or minus on a date, so no key may hand back a replacement text.
    EXPECT_FALSE(result.SteppedText.has_value());
  }
}

TEST_F(EnhEditParse, PlusAndMinusStepADate) {
  auto step = FilterKey(u'+', QStringLiteral("28.02.2023"), CheckEdit::cDate);
  EXPECT_TRUE(step.Accepted);
  EXPECT_EQ(step.SteppedText.value_or(QString()), QStringLiteral("01.03.2023"));
  // A short text is completed before it is stepped: "0103" becomes 01.03.2024, and one day back is
  // 29.02. in that leap year.
  step = FilterKey(u'-', QStringLiteral("0103"), CheckEdit::cDate);
  EXPECT_EQ(step.SteppedText.value_or(QString()), QStringLiteral("29.02.2024"));
  // There is no date to start from, so the key is refused and no text is offered.
  step = FilterKey(u'+', QString(), CheckEdit::cDate);
  EXPECT_FALSE(step.Accepted);
  EXPECT_FALSE(step.SteppedText.has_value());
}

TEST_F(EnhEditParse, NoDateGoesBeyondTheLastOneFirebirdStores) {
  ExpectChecks(CheckEdit::cDate, {
                                     {"31.12.9999", true, "31.12.9999"},
                                     {"31129999", true, "31.12.9999"},
                                     // Refused and kept as typed for correction.
                                     {"1.1.10000", false, "1.1.10000"},
                                     {"31.12.99999", false, "31.12.99999"},
                                 });
  // Completing leaves such a year as typed too.
  EXPECT_EQ(NormalizeInput(QStringLiteral("1.1.99999"), CheckEdit::cDate),
            QStringLiteral("1.1.99999"));
  // The highest four-digit year is still completed with leading zeros; the limit begins after it.
  EXPECT_EQ(NormalizeInput(QStringLiteral("1.1.9999"), CheckEdit::cDate),
            QStringLiteral("01.01.9999"));
  struct StepCase {
    const char* text;
    char key;
    const char* stepped;  // nullptr: refused, the field beeps
  };
  // The limit applies to the result and not to the start: 01.01.10000 is beyond it, yet a minus
  // leads back to 31.12.9999 and is accepted. A plus from either date is refused.
  const StepCase steps[] = {
      {"30.12.9999", '+', "31.12.9999"}, {"31.12.9999", '+', nullptr},
      {"31.12.9999", '-', "30.12.9999"}, {"01.01.10000", '-', "31.12.9999"},
      {"01.01.10000", '+', nullptr},
  };
  for (const auto& c : steps) {
    const auto result = FilterKey(QChar(c.key), QString::fromUtf8(c.text), CheckEdit::cDate);
    EXPECT_EQ(result.Accepted, c.stepped != nullptr) << c.text << " " << c.key;
    // A null entry becomes an empty optional, which differs from an optional holding an empty
    // string. A refused step must give the former.
    EXPECT_EQ(result.SteppedText,
              c.stepped ? std::optional(QString::fromUtf8(c.stepped)) : std::optional<QString>())
        << c.text << " " << c.key;
  }
}

TEST_F(EnhEditParse, CurrentValueFollowsTheClock) {
  EXPECT_EQ(qdl::currentValueText(CheckEdit::cDate).value_or(QString()),
            QStringLiteral("10.05.2024"));
  EXPECT_EQ(qdl::currentValueText(CheckEdit::cTime).value_or(QString()),
            QStringLiteral("09:05:07"));
  EXPECT_EQ(qdl::currentValueText(CheckEdit::cHHMM).value_or(QString()), QStringLiteral("09:05"));
  // A number has no current value, and the empty optional tells the caller to leave the field
  // alone.
  EXPECT_FALSE(qdl::currentValueText(CheckEdit::cInteger).has_value());
}

TEST_F(EnhEditParse, OtherFormatsFollowTheSettings) {
  qdl::FormatSettings us;
  us.DecimalSeparator = u'.';
  us.ThousandSeparator = u',';
  us.DateSeparator = u'/';
  us.ShortDateFormat = QStringLiteral("MM/dd/yyyy");
  // These settings are global and TearDown does not put them back; the next test gets the German
  // ones from its own SetUp.
  qdl::setFormatSettings(us);
  // The date order comes from ShortDateFormat, so 3/7 is the 7th of March here and not the 3rd of
  // July.
  EXPECT_EQ(qdl::parseDate(QStringLiteral("3/7/2024")), QDate(2024, 3, 7));
  EXPECT_EQ(qdl::formatEditNumber(1234.5, true), QStringLiteral("1,234.5"));
  // The number rounds to zero at six decimals, and the minus sign must go with it so that "-0"
  // does not appear.
  EXPECT_EQ(qdl::formatEditNumber(-0.0000001, false), QStringLiteral("0"));
  EXPECT_EQ(qdl::formatInteger(-1234, true), QStringLiteral("-1,234"));
  ExpectChecks(CheckEdit::cReal, {{"1234.5", true, "1,234.5"}}, true);
}

}  // namespace test_enh_edit_parse

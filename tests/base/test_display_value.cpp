// The display text of field values under German formats, with each option the grid and the
// reports set differently switched on alone.

#include "base/uDisplayValue.h"
#include "base/uFormatSettings.h"
#include "base/uNumberFormat.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

namespace test_display_value {

using qdl::DisplayOptions;

class DisplayValue : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qdl::formatSettings();
    qdl::setFormatSettings(qdl::germanFormatSettings());
  }
  void TearDown() override { qdl::setFormatSettings(saved_); }

 private:
  qdl::FormatSettings saved_;
};

constexpr DisplayOptions kPlain;
constexpr DisplayOptions kBlankWhenZero{.blankWhenZero = true};
constexpr DisplayOptions kDatesUnformatted{.formatDates = false};
constexpr DisplayOptions kDateOnlyAtMidnight{.dateOnlyAtMidnight = true};
constexpr DisplayOptions kLocaleFloats{.localeFloats = true};

TEST_F(DisplayValue, EachOptionChangesOnlyItsOwnValues) {
  struct Case {
    QVariant value;
    const char* format;
    DisplayOptions options;
    const char* expected;
  };
  const QDate day(2024, 3, 1);
  const QDateTime midnight(day, QTime(0, 0));
  const QDateTime morning(day, QTime(7, 5));
  const Case cases[] = {
      {1234.5, "0,.00", kPlain, "1.234,50"},
      {1234.5, "0,.00", kLocaleFloats, "1.234,50"},  // a format wins over the locale
      {1234.5, "", kPlain, "1234,5"},
      {1234.5, "", kLocaleFloats, "1.234,5"},
      {1e20, "", kPlain, "1e+20"},
      {1e20, "", kLocaleFloats, "1E+20"},
      {1234567, "", kLocaleFloats, "1234567"},  // whole numbers stay digits
      {qlonglong(42), "0.00", kPlain, "42,00"},
      {QVariant::fromValue<ushort>(5), "0.00", kPlain, "5,00"},  // numbers of any width
      {0.0, "0.00", kPlain, "0,00"},
      {0.0, "0.00", kBlankWhenZero, ""},
      {0, "", kBlankWhenZero, ""},
      {0.001, "0.00", kBlankWhenZero, "0,00"},  // only zero itself, not what rounds to it
      {day, "dd/mm/yy", kPlain, "01.03.24"},
      {day, "dd/mm/yy", kDatesUnformatted, "01.03.2024"},
      {day, "", kPlain, "01.03.2024"},
      {QTime(7, 5), "hh:nn", kPlain, "07:05"},
      {QTime(7, 5), "hh:nn", kDatesUnformatted, "07:05:00"},
      {morning, "dd.mm.yy hh:nn", kPlain, "01.03.24 07:05"},
      {morning, "dd.mm.yy hh:nn", kDatesUnformatted, "01.03.2024 07:05:00"},
      {midnight, "", kPlain, "01.03.2024 00:00:00"},
      {midnight, "", kDateOnlyAtMidnight, "01.03.2024"},
      {morning, "", kDateOnlyAtMidnight, "01.03.2024 07:05:00"},
      {midnight, "dd.mm.yyyy hh:nn", kDateOnlyAtMidnight, "01.03.2024 00:00"},
      {QVariant(), "0.00", kPlain, ""},
      {QVariant(QMetaType::fromType<double>()), "0.00", kPlain, ""},
      {QVariant(QMetaType::fromType<QDate>()), "", kPlain, ""},
      {true, "", kPlain, "true"},
      {QStringLiteral("12"), "0.00", kPlain, "12"},  // text is never a number
  };
  for (const Case& c : cases)
    EXPECT_EQ(qdl::formatDisplayValue(c.value, QString::fromUtf8(c.format), c.options),
              QString::fromUtf8(c.expected))
        << c.value.typeName() << " " << c.value.toString().toStdString() << " \"" << c.format
        << "\"";
}

// The numeric formats written without Qt's parser read as Qt writes them; others go to Qt.
TEST_F(DisplayValue, DatesReadAsQtWritesThemInEveryFormat) {
  const QDate dates[] = {QDate(2024, 3, 1), QDate(1999, 12, 31), QDate(5, 1, 9), QDate(10000, 1, 1),
                         QDate(-44, 3, 15)};
  const char* const formats[] = {"dd.MM.yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "dd.MM.yy",
                                 "d.M.yyyy",   "ddMMyyyy",   "dd'x'MM'x'", "yyyy.MM-dd"};
  for (const QDate& date : dates)
    for (const char* format : formats)
      EXPECT_EQ(qdl::formatDate(date, QString::fromLatin1(format)),
                date.toString(QString::fromLatin1(format)))
          << format << " " << date.year();
  EXPECT_EQ(qdl::formatDate(QDate(), QStringLiteral("dd.MM.yyyy")), QString());
}

TEST_F(DisplayValue, LayoutDateFormatsBecomeQtFormats) {
  const std::pair<const char*, const char*> cases[] = {
      {"dd.mm.yyyy", "dd.MM.yyyy"},
      {"hh:nn:ss", "hh:mm:ss"},
      {"hh:mm", "hh:mm"},  // m after h is the minute
      {"h:m d.m.yy", "h:m d.M.yy"},
      {"mm/yyyy", "MM.yyyy"},  // "/" is the date separator in force
      {"DD.MM.YYYY HH:NN", "dd.MM.yyyy hh:mm"},
  };
  for (const auto& [layout, qt] : cases)
    EXPECT_EQ(qdl::qtDateTimeFormat(QString::fromUtf8(layout)), QString::fromUtf8(qt)) << layout;
}

// The one rule the CSV and grid exports and the grid print share: numbers of every width, dates
// and times are figures; a null value, a text of digits and a truth value are not.
TEST(ValueKind, NumbersDatesAndTimesAreFiguresWhateverTheirTypeNullIsNone) {
  using qdl::ValueKind;
  const std::pair<QVariant, ValueKind> cases[] = {
      {QVariant(42), ValueKind::Number},
      {QVariant(qlonglong(1) << 40), ValueKind::Number},
      {QVariant(short(7)), ValueKind::Number},
      {QVariant(36.45), ValueKind::Number},
      {QVariant(1.5f), ValueKind::Number},
      {QVariant(QDate(2026, 2, 2)), ValueKind::Date},
      {QVariant(QDateTime(QDate(2026, 2, 2), QTime(8, 30))), ValueKind::Date},
      {QVariant(QTime(8, 30)), ValueKind::Date},
      {QVariant(QMetaType(QMetaType::Double)), ValueKind::Text},
      {QVariant(QMetaType(QMetaType::QDate)), ValueKind::Text},
      {QVariant(), ValueKind::Text},
      {QVariant(QStringLiteral("0471 555123")), ValueKind::Text},
      {QVariant(QStringLiteral("=1+1")), ValueKind::Text},
      {QVariant(true), ValueKind::Text},
  };
  for (const auto& [value, kind] : cases)
    EXPECT_EQ(qdl::valueKind(value), kind)
        << value.typeName() << " " << value.toString().toStdString();
}

}  // namespace test_display_value

// A system without regional settings (the C locale) shows dates and numbers in the formats of
// the program's language, never as "15 Dec 2026"; a system with its own settings keeps them.
TEST(FormatSettingsOfTheSystem, WithoutRegionalSettingsTheProgramsLanguageDecides) {
  const QDateTime moment(QDate(2026, 12, 15), QTime(9, 5, 7));
  const struct {
    const char* name;
    QLocale system;
    QString language;  // the user interface's, once logged in; empty before
    QString date;
    QString number;
  } cases[] = {
      {"C locale before the login", QLocale::c(), {}, "15.12.2026 09:05:07", "1.234,50"},
      {"C locale, German user interface", QLocale::c(), "DEU", "15.12.2026 09:05:07", "1.234,50"},
      {"C locale, Italian user interface", QLocale::c(), "ITA", "15/12/2026 09:05:07", "1.234,50"},
      {"C locale, no translation", QLocale::c(), "STD", "15.12.2026 09:05:07", "1.234,50"},
      {"British system, Italian user interface", QLocale(QLocale::English, QLocale::UnitedKingdom),
       "ITA", "15/12/2026 09:05:07", "1,234.50"},
  };
  const qdl::FormatSettings saved = qdl::formatSettings();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qdl::FormatSettings settings = qdl::workstationFormatSettings(c.system);
    if (!c.language.isEmpty())
      settings = qdl::formatSettingsForLanguage(c.language, c.system).value_or(settings);
    qdl::setFormatSettings(settings);
    EXPECT_EQ(qdl::formatDisplayValue(moment, QString()), c.date);
    EXPECT_EQ(qdl::formatFloat(QStringLiteral(",0.00"), 1234.5), c.number);
    EXPECT_EQ(QLocale().language(), settings.Locale.language());  // Qt's controls follow
  }
  qdl::setFormatSettings(saved);
}

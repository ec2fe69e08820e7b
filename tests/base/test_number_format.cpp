/*
 * Checks how formatFloat turns a double into text by a format with up to three sections, for
 * positive, negative and zero values. One table holds fixed German and English texts, the other
 * compares extreme values with the text Qt writes. Both pass the settings in, while the last test
 * switches the process-wide settings and puts them back.
 */
#include "base/uNumberFormat.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace test_number_format {

struct FormatCase {
  const char* format;
  double value;
  const char* german;
  const char* english;
};

qdl::FormatSettings englishSettings() {
  qdl::FormatSettings settings;
  settings.DecimalSeparator = u'.';
  settings.ThousandSeparator = u',';
  settings.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
  return settings;
}

// Rounding goes by the decimal digits of the value, not its exact binary form: 1.005 is stored
// slightly below the half and still gives 1,01, while 2.344996 gives 2,34.
TEST(NumberFormat, FormatsDisplayFormatsWithGermanAndWorkstationSeparators) {
  // The section is chosen after rounding: -0.004 becomes 0.00 and so takes the zero section,
  // "null". An empty negative section falls back to the first one with a minus sign, and without a
  // zero section zero uses the first.
  const FormatCase cases[] = {
      {"0,.00", 1234567.891, "1.234.567,89", "1,234,567.89"},
      {"0,.00", -1234.5, "-1.234,50", "-1,234.50"},
      {"0,.00", 0.005, "0,01", "0.01"},  // half away from zero
      {"0,.00", -0.005, "-0,01", "-0.01"},
      {"0,.00", 2.344996, "2,34", "2.34"},  // just below a half
      {"0,.00", 1.005, "1,01", "1.01"},     // a half the double misses by a hair
      {"0,.00", -0.001, "0,00", "0.00"},    // rounds to zero: no sign
      {"0,.00", 999.999, "1.000,00", "1,000.00"},
      {"#,##0.00", 12345.6, "12.345,60", "12,345.60"},
      {"0,.##", 1234.5, "1.234,5", "1,234.5"},
      {"0,.##", 12.0, "12", "12"},
      {"#,.##", 0.0, "", ""},
      {"#,.##", 0.25, ",25", ".25"},
      {"0.######", 3.14159265, "3,141593", "3.141593"},
      {"0.######", 1e-7, "0", "0"},
      {"0,", 1234567.0, "1.234.567", "1,234,567"},
      {"0,", -999.5, "-1.000", "-1,000"},
      {"0", 2.5, "3", "3"},
      {"0", -2.5, "-3", "-3"},
      {"00", 5.0, "05", "05"},
      {"000000", 1234567.0, "1234567", "1234567"},  // more digits than placeholders
      {"#", 0.0, "", ""},
      {"0.00 \"€\"", 12.5, "12,50 €", "12.50 €"},
      {"0.0 %", 12.34, "12,3 %", "12.3 %"},
      {"'Nr. '0", 7.0, "Nr. 7", "Nr. 7"},
      {"#,##0.00;-#,##0.00", -1234.5, "-1.234,50", "-1,234.50"},
      {"0.00;(0.00)", -3.5, "(3,50)", "(3.50)"},
      {"0.00;(0.00);\"null\"", 0.0, "null", "null"},
      {"0.00;(0.00);\"null\"", -0.004, "null", "null"},
      {"0.00;;\"null\"", -3.5, "-3,50", "-3.50"},
      {"0.00;(0.00)", 0.0, "0,00", "0.00"},
      {"", 1234.5, "1234,5", "1234.5"},
  };
  const qdl::FormatSettings german = qdl::germanFormatSettings();
  const qdl::FormatSettings english = englishSettings();
  for (const FormatCase& c : cases) {
    const QString format = QString::fromUtf8(c.format);
    EXPECT_EQ(qdl::formatFloat(format, c.value, german), QString::fromUtf8(c.german))
        << c.format << " " << c.value;
    EXPECT_EQ(qdl::formatFloat(format, c.value, english), QString::fromUtf8(c.english))
        << c.format << " " << c.value;
  }
}

// Qt's own text of the value: fixed with the format's decimals, or its shortest for no format.
QString qtText(const char* format, double value) {
  QLocale german(QLocale::German, QLocale::Germany);
  // German locales group thousands by default, but "0.00" asks for no grouping, so 1e15 would
  // differ without this.
  german.setNumberOptions(QLocale::OmitGroupSeparator);
  // The leading "0." is taken off, so "0.00" gives 2. The empty format gives -2, which the next
  // statement does not use.
  const int decimals = int(qstrlen(format)) - 2;  // "0.00" and the like
  // Without a format, 15 significant digits are kept, so 0.1 + 0.2 reads 0,3 and not
  // 0,30000000000000004.
  return *format ? german.toString(value, 'f', decimals)
                 : QString::number(value, 'g', 15).replace(u'.', u',');
}

// With "0.00", DBL_MAX needs 309 digits before the decimal separator, while DBL_TRUE_MIN has
// nothing left to show after rounding.
TEST(NumberFormat, ShowsTheValuesAtTheEdgesAsQtDoes) {
  const struct {
    const char* format;
    double value;
  } cases[] = {
      {"0.00", DBL_MAX},      {"0.00", -DBL_MAX}, {"0.00", 1.797e308}, {"0.00", DBL_MIN},
      {"0.00", DBL_TRUE_MIN}, {"0.00", -0.0},     {"0.00", 1e15},      {"", DBL_MAX},
      {"", -DBL_MAX},         {"", DBL_MIN},      {"", DBL_TRUE_MIN},  {"", -0.0},
      {"", 0.1 + 0.2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qdl::formatFloat(QString::fromUtf8(c.format), c.value, qdl::germanFormatSettings()),
              qtText(c.format, c.value))
        << '"' << c.format << "\" " << c.value;
  }
}

// The overload without settings reads those in force at each call, so the same value and format
// give another text after a switch.
TEST(NumberFormat, UsesTheFormatsInForce) {
  const qdl::FormatSettings saved = qdl::formatSettings();
  qdl::setFormatSettings(qdl::germanFormatSettings());
  EXPECT_EQ(qdl::formatFloat(QStringLiteral("0,.00"), 1234.5), QStringLiteral("1.234,50"));
  qdl::setFormatSettings(englishSettings());
  EXPECT_EQ(qdl::formatFloat(QStringLiteral("0,.00"), 1234.5), QStringLiteral("1,234.50"));
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this line and later
  // tests get the old settings.
  qdl::setFormatSettings(saved);
}

}  // namespace test_number_format

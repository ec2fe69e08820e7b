/*
 * Validates Italian VAT numbers and fiscal codes, and applies the check that a country's stored
 * kind number selects to the text of an edit. The two text checks do the arithmetic, and the
 * fiscal code check hands an eleven-character text to the VAT check. The two by-kind routines read
 * the edit, let an empty text pass, and may empty the edit when a check fails.
 */
#include "addresses/TaxNumberChecks.h"

#include "framework/ui/uEnhEdit.h"

#include <array>

namespace {

// The fiscal code's value of a character at an odd position (1, 3, ... 15), indexed by the
// character's own value (0-9 for digits, 0-25 for letters); at even positions the value counts.
constexpr std::array<int, 26> kOddValues{1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                         20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// -1 for a character outside "0"-"9" and "A"-"Z": the tables know no other.
int characterValue(QChar c) {
  if (isDigit(c)) return c.unicode() - u'0';
  if (c >= u'A' && c <= u'Z') return c.unicode() - u'A';
  return -1;
}

}  // namespace

bool CheckVatNumber(const QString& Text) {
  if (Text.size() != 11) return false;
  std::array<int, 11> d{};
  for (int i = 0; i < 11; ++i) {
    if (!isDigit(Text[i])) return false;
    d[i] = Text[i].unicode() - u'0';
  }
  // Eleven zeros would satisfy the check digit below (sum 0, digit 0), so they are refused here.
  bool leadingZeros = true;
  for (int i = 0; i < 8; ++i) leadingZeros = leadingZeros && d[i] == 0;
  if (leadingZeros) return false;
  // 12345678903: the digits 1, 3, 5, 7, 9 give 25; 2, 4, 6, 8, 0 doubled give 4 + 8 + 3 + 7 + 0 =
  // 22. The sum 47 needs the check digit 3.
  int sum = d[0] + d[2] + d[4] + d[6] + d[8];
  for (int i = 1; i <= 9; i += 2) {
    const int doubled = 2 * d[i];
    sum += doubled / 10 + doubled % 10;
  }
  // The outer remainder turns 10 into 0 when the sum ends in 0.
  return d[10] == (10 - sum % 10) % 10;
}

bool CheckFiscalCode(const QString& Text) {
  if (Text.size() == 11) return CheckVatNumber(Text);
  if (Text.size() != 16) return false;
  int sum = 0;
  for (int position = 1; position <= 15; ++position) {
    const int value = characterValue(Text[position - 1]);
    if (value < 0) return false;
    sum += position % 2 == 1 ? kOddValues[value] : value;
  }
  // A sum of 53 leaves 1, so the last character must be "B".
  return Text[15] == QChar(u'A' + sum % 26);
}

bool CheckVatNumberByKind(TEnhEdit* Edit, int Kind, int Length, bool ClearOnError) {
  const QString text = Edit->text();
  if (text.trimmed().isEmpty()) return true;
  if (Length < 1) Length = Edit->maxLength();
  bool valid = false;
  switch (Kind) {
    case static_cast<int>(VatCheckKind::None):
      return true;
    case static_cast<int>(VatCheckKind::Length):
      // The untrimmed text is measured, so blanks around the number count.
      valid = Length < 1 || text.size() == Length;
      break;
    case static_cast<int>(VatCheckKind::Italian):
      valid = CheckVatNumber(text);
      break;
    default:
      // An unknown kind fails without emptying the edit, even with ClearOnError.
      return false;
  }
  if (!valid && ClearOnError) Edit->clear();
  return valid;
}

bool CheckFiscalCodeByKind(TEnhEdit* Edit, int Kind, bool ClearOnError) {
  const QString text = Edit->text();
  if (text.isEmpty()) return true;
  switch (Kind) {
    case static_cast<int>(VatCheckKind::None):
    case static_cast<int>(VatCheckKind::Length):
      return true;
    case static_cast<int>(VatCheckKind::Italian): {
      const bool valid = CheckFiscalCode(text);
      if (!valid && ClearOnError) Edit->clear();
      return valid;
    }
    default:
      return false;
  }
}

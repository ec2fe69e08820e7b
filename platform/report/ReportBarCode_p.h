#pragma once
// Bar code symbols as module widths: Code 128 (code sets B and C chosen by the data) and
// EAN-13. A symbol is a run of widths in modules, bar first, then space, bar, ... alternating;
// quiet zones are left to the layout.

#include <QtCore/QString>

#include <vector>

namespace report {

struct BarSymbol {
  std::vector<int> Widths;  // empty: the data cannot be encoded
  QString Text;             // the human-readable line
  bool IsValid() const { return !Widths.empty(); }
  int Modules() const;
};

// Printable ASCII (32 to 126); runs of digits go to code set C. Anything else: no symbol.
BarSymbol encodeCode128(const QString& data);
// The symbol values of a Code 128 symbol: start, data, check value (without the stop); empty
// when the data cannot be encoded.
std::vector<int> code128Values(const QString& data);

// Twelve digits (the check digit is added) or thirteen with a correct check digit; anything
// else gives no symbol.
BarSymbol encodeEan13(const QString& data);
// Check digit of twelve digits; -1 when the text is not twelve digits.
int ean13CheckDigit(const QString& twelveDigits);

// Widths as modules, "1" for bar and "0" for space, for reading a symbol at a glance.
QString moduleString(const std::vector<int>& widths);

}  // namespace report

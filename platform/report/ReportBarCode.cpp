#include "platform/report/ReportBarCode_p.h"

#include <array>
#include <numeric>

namespace report {

namespace {

// Bar and space widths of the Code 128 symbol values 0 to 106 (106: stop, with its final bar).
constexpr std::array<const char*, 107> kCode128Patterns{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kCodeC = 99;
constexpr int kCodeB = 100;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;

// EAN digit sets A (odd parity); C is A inverted, B is C reversed.
constexpr std::array<const char*, 10> kEanSetA{"3211", "2221", "2122", "1411", "1132",
                                               "1231", "1114", "1312", "1213", "3112"};
// Which of the six left digits take set B, by the first digit.
constexpr std::array<const char*, 10> kEanParity{"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};

int DigitRun(const QString& data, qsizetype from) {
  int run = 0;
  while (from + run < data.size() && data[from + run].isDigit() && data[from + run].unicode() < 128)
    ++run;
  return run;
}

bool AllDigits(const QString& text) { return DigitRun(text, 0) == text.size(); }

void AppendPattern(std::vector<int>& widths, const char* pattern) {
  for (const char* p = pattern; *p; ++p) widths.push_back(*p - '0');
}

}  // namespace

int BarSymbol::Modules() const { return std::accumulate(Widths.begin(), Widths.end(), 0); }

std::vector<int> code128Values(const QString& data) {
  if (data.isEmpty()) return {};
  for (QChar c : data)
    if (c.unicode() < 32 || c.unicode() > 126) return {};
  std::vector<int> values;
  // Code set C pays off for four digits at the start or end, six in between, or all digits.
  const auto worthC = [&](qsizetype at, int run) {
    const bool atStart = at == 0, atEnd = at + run == data.size();
    if (atStart && atEnd) return run >= 2;
    return run >= ((atStart || atEnd) ? 4 : 6);
  };
  bool inC = false;
  // One character in code set B, switching there first when needed.
  const auto putB = [&](qsizetype at) {
    if (values.empty())
      values.push_back(kStartB);
    else if (inC)
      values.push_back(kCodeB), inC = false;
    values.push_back(data[at].unicode() - 32);
  };
  for (qsizetype i = 0; i < data.size();) {
    const int run = DigitRun(data, i);
    if (run > 0 && worthC(i, run)) {
      // An odd run leaves its first digit to code set B, unless it is all there is.
      if (run % 2 == 1) putB(i++);
      if (values.empty())
        values.push_back(kStartC);
      else if (!inC)
        values.push_back(kCodeC);
      inC = true;
      const qsizetype end = i + (run / 2) * 2;
      for (; i < end; i += 2)
        values.push_back((data[i].unicode() - '0') * 10 + data[i + 1].unicode() - '0');
      continue;
    }
    putB(i++);
  }
  if (values.empty()) return values;
  int sum = values[0];
  for (size_t i = 1; i < values.size(); ++i) sum += static_cast<int>(i) * values[i];
  values.push_back(sum % 103);
  return values;
}

BarSymbol encodeCode128(const QString& data) {
  BarSymbol symbol;
  symbol.Text = data;
  const std::vector<int> values = code128Values(data);
  if (values.empty()) return symbol;
  for (int value : values) AppendPattern(symbol.Widths, kCode128Patterns[value]);
  AppendPattern(symbol.Widths, kCode128Patterns[kStop]);
  return symbol;
}

int ean13CheckDigit(const QString& twelveDigits) {
  if (twelveDigits.size() != 12 || !AllDigits(twelveDigits)) return -1;
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (twelveDigits[i].unicode() - '0') * (i % 2 ? 3 : 1);
  return (10 - sum % 10) % 10;
}

BarSymbol encodeEan13(const QString& data) {
  BarSymbol symbol;
  symbol.Text = data;
  const QString digits = data.trimmed();
  const int check = ean13CheckDigit(digits.left(12));
  if (check < 0 || digits.size() > 13) return symbol;
  if (digits.size() == 13 && digits[12].unicode() - '0' != check) return symbol;
  symbol.Text = digits.left(12) + QChar(u'0' + check);
  const auto digit = [&](int i) { return symbol.Text[i].unicode() - '0'; };
  const char* parity = kEanParity[static_cast<size_t>(digit(0))];
  AppendPattern(symbol.Widths, "111");  // guard: bar, space, bar; each left digit starts with space
  for (int i = 1; i <= 6; ++i) {
    const char* a = kEanSetA[static_cast<size_t>(digit(i))];
    // Set A starts with a space; set B is the same widths read backwards.
    if (parity[i - 1] == 'A')
      AppendPattern(symbol.Widths, a);
    else
      for (int k = 3; k >= 0; --k) symbol.Widths.push_back(a[k] - '0');
  }
  AppendPattern(symbol.Widths, "11111");
  // Right digits use set C: set A's widths, starting with a bar.
  for (int i = 7; i <= 12; ++i)
    AppendPattern(symbol.Widths, kEanSetA[static_cast<size_t>(digit(i))]);
  AppendPattern(symbol.Widths, "111");
  return symbol;
}

QString moduleString(const std::vector<int>& widths) {
  QString modules;
  for (size_t i = 0; i < widths.size(); ++i) modules += QString(widths[i], i % 2 ? u'0' : u'1');
  return modules;
}

}  // namespace report

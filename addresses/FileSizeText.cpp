#include "addresses/FileSizeText.h"

#include "base/uFormatSettings.h"

namespace qdl {

QString fileSizeText(qint64 bytes) {
  if (bytes < 1000) return QStringLiteral("%1 Byte").arg(bytes);
  static const char* const kUnits[] = {"kB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = -1;
  do {
    value /= 1000.0;
    ++unit;
  } while (value >= 999.95 && unit < 3);
  // One decimal while it says something; "10,0 kB" and above round to whole units.
  QString number = value < 9.95 ? QString::number(value, 'f', 1) : QString::number(value, 'f', 0);
  number.replace(u'.', formatSettings().DecimalSeparator);
  return number + u' ' + QString::fromLatin1(kUnits[unit]);
}

}  // namespace qdl

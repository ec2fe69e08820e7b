/*
 * Parses trimmed decimal text strictly: empty, non-numeric or out-of-range input throws rather
 * than yielding 0.
 */
#include "base/uConvertError.h"

namespace qdl {

int strToInt(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok) throw ConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
  return value;
}

}  // namespace qdl

#include "framework/ui/uTypedDate.h"

#include "base/uFormatSettings.h"
#include "framework/ui/uEnhEditParse.h"

#include <exception>

bool ConvertTypedDate(const QString& text, QDate& date) {
  if (text.isEmpty()) return false;
  QDate converted;
  try {
    converted = QDate::fromString(NormalizeInput(text, CheckEdit::cDate),
                                  qdl::formatSettings().ShortDateFormat);
  } catch (const std::exception&) {
    return false;  // a text that does not read as a date counts as no date
  }
  if (!converted.isValid() || converted <= QDate(1899, 12, 30)) return false;
  date = converted;
  return true;
}

#include "platform/report/ReportFormat.h"

#include "base/uDisplayValue.h"

namespace report {

QString formatDisplayValue(const QVariant& value, const QString& displayFormat,
                           bool blankWhenZero) {
  return qdl::formatDisplayValue(value, displayFormat, {.blankWhenZero = blankWhenZero});
}

}  // namespace report

#pragma once
// Days as the care tables keep them: the Windows program's day zero (30.12.1899) and anything
// before it stand for "no day".

#include <QtCore/QDate>

namespace qdl {

inline QDate careDayOrNull(const QDate& day) {
  return day.isValid() && day > QDate(1899, 12, 30) ? day : QDate();
}

}  // namespace qdl

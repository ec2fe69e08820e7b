#pragma once
// The "Bezahlt" choice of the membership list and overview as a condition on the dues of a year.

#include <QtCore/QString>

namespace qdl {

// `entry` 1 "nur bezahlte", 2 "nur nicht bezahlte" (also never set), with the dues valid over the
// whole of `year`; empty for 0 "alle".
QString duesPaidCondition(int entry, int year);

}  // namespace qdl

#pragma once
// The time the program takes as "now": the system clock, replaceable so that tests can fix it.

#include <QtCore/QDateTime>

#include <functional>

namespace qdl {

QDateTime currentDateTime();
// An empty function restores the system clock.
void setClock(std::function<QDateTime()> clock);

}  // namespace qdl

#pragma once
// The time the program takes as "now": the system clock, replaceable so that tests can fix it.

#include <QtCore/QDateTime>

#include <functional>

QDateTime CurrentDateTime();
// An empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);

#pragma once
// Texts of field values as reports print them, by the elements' display formats.

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace report {

// Numbers by a float format ("0,.00", "#,.##", sections for positive;negative;zero), dates and
// times by a date format ("dd.mm.yyyy hh:nn"), anything else as text. Without a format the
// workstation's formats apply.
QString formatDisplayValue(const QVariant& value, const QString& displayFormat,
                           bool blankWhenZero = false);

}  // namespace report

#pragma once
// Why a file could not be read, written or put in place, in German and in words a user can act
// on: the one place that words a file failure, for the system's error numbers and for what a
// QFile reports (whose own texts are the system's English ones).

#include <QtCore/QString>

class QFileDevice;

namespace qdl {

// A sentence for an errno value, saying what to do where there is something to do.
QString fileErrorText(int code);
// The same for the last failure of `file`; empty while it has none.
QString fileErrorText(const QFileDevice& file);

}  // namespace qdl

#pragma once
// What the user reads when the accounting link cannot be opened at start: in German, the
// accounting system named, the likely cause (no Oracle driver, server not reached, login
// refused), that the program works on without it, and the driver's or server's words last.

#include <QtCore/QString>

#include <exception>

namespace qdl {

// `driverAvailable`: whether the Qt SQL plugin of the link is installed. `password` is masked
// wherever the error's text repeats it.
QString quarnOpenErrorText(const std::exception& error, bool driverAvailable,
                           const QString& password);

}  // namespace qdl

#pragma once
// What an exception that no caller handled says to the user: the one place that words the
// failures of the standard library that a user may meet (the memory that ran out) in German;
// every other exception keeps its own text.

#include <QtCore/QString>

#include <exception>

namespace qdl {

QString textOfFailure(const std::exception& failure);

}  // namespace qdl

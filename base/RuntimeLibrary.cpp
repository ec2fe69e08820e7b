/*
 * Opens a C library when the first of its functions is asked for and turns a library that does not
 * load, or a symbol it lacks, into an exception with a German text.
 */
#include "base/RuntimeLibrary.h"

#include <stdexcept>

namespace qdl {

RuntimeLibrary::RuntimeLibrary(const QString& name, int version) : library_(name, version) {}

QFunctionPointer RuntimeLibrary::address(const char* symbol) {
  // Loaded on the first request; QLibrary keeps it loaded from then on.
  if (!library_.isLoaded() && !library_.load())
    throw std::runtime_error(QStringLiteral("Die Programmbibliothek %1 fehlt: %2")
                                 .arg(library_.fileName(), library_.errorString())
                                 .toStdString());
  // A null address never reaches the caller, so a function table cannot be left half filled.
  if (const QFunctionPointer function = library_.resolve(symbol)) return function;
  throw std::runtime_error(QStringLiteral("Der Programmbibliothek %1 fehlt die Funktion %2")
                               .arg(library_.fileName(), QString::fromLatin1(symbol))
                               .toStdString());
}

}  // namespace qdl

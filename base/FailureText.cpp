#include "base/FailureText.h"

#include <new>

namespace qdl {

QString textOfFailure(const std::exception& failure) {
  // Its own text is the library's name of the class ("std::bad_alloc").
  if (dynamic_cast<const std::bad_alloc*>(&failure))
    return QStringLiteral(
        "Für diesen Vorgang reicht der Arbeitsspeicher nicht aus. Schließen Sie andere Fenster "
        "oder Programme und versuchen Sie es erneut.");
  return QString::fromUtf8(failure.what());
}

}  // namespace qdl

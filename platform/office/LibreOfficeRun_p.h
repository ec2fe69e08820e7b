#pragma once
// One headless LibreOffice run, as the conversion of old Word files and the printing of documents
// need it: with a profile of its own, so that a LibreOffice the user has open is not disturbed, and
// with a time-out after which it is ended.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace office {

struct LibreOfficeRun {
  // It started and ended with code 0.
  bool ended = false;
  // It did not end within the time-out and was ended.
  bool timedOut = false;
  // Why not; when it ended badly what it printed (its errors first).
  QString reason;
  // What it printed, its errors first.
  QString output;
};

// Runs `program` with "--headless --norestore" and `arguments` after its own profile's setting.
LibreOfficeRun runLibreOffice(const QString& program, const QStringList& arguments, int timeoutMs);

// A failed run for the user: `failed` (one German sentence naming the document) with the time-out
// where there was one; what LibreOffice printed goes to the debug log, as its messages are
// English and technical ("Warning: failed to launch javaldx").
QString libreOfficeFailureText(const LibreOfficeRun& run, const QString& failed);

}  // namespace office

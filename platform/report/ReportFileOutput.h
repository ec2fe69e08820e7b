#pragma once
// Safe writing for the file devices: the target file is replaced only by a complete new file, and
// every failure throws with the translated "could not be written" text naming the file.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>

namespace report {

[[noreturn]] void ThrowFileNotWritten(const QString& fileName);

// Writes the bytes to a file beside the target and renames it over the target.
void WriteFileSafely(const QString& fileName, const QByteArray& content);

// For writers that need a path of their own (libraries writing by name): `write` gets a fresh
// temporary path beside the target and returns whether it wrote it completely; only then is the
// temporary file renamed over the target, otherwise it is removed and the failure thrown.
void WriteFileThroughTemporary(const QString& fileName,
                               const std::function<bool(const QString& temporaryPath)>& write);

}  // namespace report

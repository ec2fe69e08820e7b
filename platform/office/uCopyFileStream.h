#pragma once
// Copies one file with clear German error dialogs; used where the user must learn why a copy
// failed.

#include "base/ReplacingFile.h"

#include <QtCore/QString>

// Copies Source over Target (full paths). False without a dialog when Source is missing; false
// with an error dialog when Source cannot be read, Target's folder does not exist or Target cannot
// be written. Target is replaced only by a complete copy; with Placing::NewOnly never, also where
// a file came at its name during the copy. Exclusive has no counterpart here: files are not
// locked against other programs.
bool CopyFileStream(const QString& Source, const QString& Target, bool Exclusive,
                    qdl::Placing Placing = qdl::Placing::Replace);

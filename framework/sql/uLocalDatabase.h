#pragma once
// The embedded database of a single seat: a file in the data folder, opened through a private
// Firebird root so that the backup tool and a second instance can open it at the same time.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

namespace qdl {

// qdl::dataFolder()/quendorlast.fdb
QString defaultDatabaseFile();

// Prepares the private Firebird root (qdl::dataFolder()/firebird), points this process at it and
// creates `file` when it is missing. Returns the parameters to open it with. `created` tells
// whether the file was made now. Throws db::SqlError or std::runtime_error.
db::ConnectionParams prepareLocalDatabase(const QString& file, bool* created = nullptr);

}  // namespace qdl

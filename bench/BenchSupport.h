#pragma once
// What the benchmarks share: a fresh embedded database to measure on, and memory readings.

#include "base/uDataPaths.h"
#include "framework/sql/uLocalDatabase.h"
#include "tests/support/PeakMemory.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <string>

namespace bench {

using testsupport::StatusKiB;
inline long residentKiB() { return StatusKiB("VmRSS:"); }
inline long peakResidentKiB() { return StatusKiB("VmHWM:"); }

// A fresh embedded database, opened. It lives in memory where the machine offers it (/dev/shm):
// on a shared disk the waiting for page writes would drown the differences being measured.
struct BenchDatabase {
  QTemporaryDir folder;
  std::unique_ptr<db::Connection> connection;

  explicit BenchDatabase(const QString& name) : folder(folderTemplate(name)) {
    SetDataFolder(folder.path());
    connection = db::createConnection(PrepareLocalDatabase(folder.path() + QStringLiteral("/bench.fdb")));
    connection->open();
  }

  static QString folderTemplate(const QString& name) {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + u'/' + name + QStringLiteral("-XXXXXX");
  }
};

}  // namespace bench

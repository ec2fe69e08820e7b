#include "base/LeftoverLock.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QSysInfo>

#include <atomic>

namespace qdl {

namespace {
constexpr std::chrono::milliseconds kLeftoverAge = std::chrono::hours(7 * 24);
std::atomic<std::chrono::milliseconds::rep> ageSet{0};
}  // namespace

std::chrono::milliseconds leftoverAge() {
  const auto set = ageSet.load();
  return set > 0 ? std::chrono::milliseconds(set) : kLeftoverAge;
}

void setLeftoverAge(std::chrono::milliseconds age) { ageSet.store(age.count()); }

bool takeLeftoverLock(QLockFile& lock) {
  // QLockFile makes no links: one at a lock's name shows nothing, and what it names lies elsewhere.
  if (QFileInfo(lock.fileName()).isSymLink()) return false;
  // No age for this machine's locks: QLockFile takes one over where its process has ended, and a
  // run may last for days.
  lock.setStaleLockTime(0);
  if (lock.tryLock(0)) return true;
  if (lock.error() != QLockFile::LockFailedError) return false;
  qint64 process = 0;
  QString host;
  QString program;
  if (lock.getLockInfo(&process, &host, &program) && host == QSysInfo::machineHostName())
    return false;
  // Another machine's, or one whose holder stopped before it wrote whose it is.
  const QDateTime changed = QFileInfo(lock.fileName()).lastModified();
  if (!changed.isValid() || changed.msecsTo(QDateTime::currentDateTime()) < leftoverAge().count())
    return false;
  return lock.removeStaleLockFile() && lock.tryLock(0);
}

}  // namespace qdl

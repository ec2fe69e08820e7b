#pragma once
// The lock of what the program makes for a while and a later write or start removes once its
// maker is gone (a writer's new file beside its target, a run's temporary folder). It is a
// QLockFile, which names its holder: process, program, host and machine. A lock that is not seen
// held proves nothing, as flock does not reach from one machine to another on many shares (sshfs
// and other FUSE mounts, CIFS with nobrl, NFS with local_lock): a lock of this machine counts as
// left only by proof (its process has ended, or the machine has started anew since), another
// machine's only once it is older than leftoverAge().

#include <QtCore/QLockFile>

#include <chrono>

namespace qdl {

// Takes `lock` where it is free, or where its holder is gone by the rule above: then what the
// holder made may be removed under it. A link at the lock's name is never taken.
bool takeLeftoverLock(QLockFile& lock);

// How old another machine's lock must be before it counts as left: a week, so that a program
// left running over a long weekend keeps its files. Tests set it; zero restores it.
std::chrono::milliseconds leftoverAge();
void setLeftoverAge(std::chrono::milliseconds age);

}  // namespace qdl

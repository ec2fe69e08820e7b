#pragma once
// Another seat of the program, for tests of what one seat may remove of another's: a child
// process of the test that takes its steps one at a time when the test asks, on this machine or
// as another one (a host name and machine id of its own, in namespaces of its own, which only
// root may make), and lives until the test kills it, as a crash or a power cut ends a seat.
// What a seat of another machine left goes only after an age, which a test sets for a while.

#include "base/LeftoverLock.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport {

class OtherSeat {
 public:
  enum Machine { ThisMachine, AnotherMachine };
  using Step = std::function<bool()>;

  OtherSeat(Machine machine, std::vector<Step> steps) {
    int go[2];
    int said[2];
    if (::pipe2(go, O_CLOEXEC) != 0 || ::pipe2(said, O_CLOEXEC) != 0) {
      Why = QStringLiteral("no pipe");
      return;
    }
    Child = ::fork();
    if (Child == 0) {
      ::close(go[1]);
      ::close(said[0]);
      char answer = machine == AnotherMachine && !BecomeAnotherMachine() ? 's' : 'r';
      if (::write(said[1], &answer, 1) != 1 || answer == 's') ::_exit(0);
      char asked = 0;
      for (const Step& step : steps) {
        if (::read(go[0], &asked, 1) != 1) ::_exit(0);
        answer = step() ? 'y' : 'n';
        if (::write(said[1], &answer, 1) != 1) ::_exit(0);
      }
      // Until the test kills it or ends.
      while (::read(go[0], &asked, 1) == 1) {
      }
      ::_exit(0);
    }
    ::close(go[0]);
    ::close(said[1]);
    Go = go[1];
    Said = said[0];
    char answer = 0;
    Running = Child > 0 && ::read(Said, &answer, 1) == 1 && answer == 'r';
    if (!Running)
      Why = QStringLiteral("no namespaces for another machine (root only, unshare allowed)");
  }
  ~OtherSeat() { Kill(); }
  OtherSeat(const OtherSeat&) = delete;
  OtherSeat& operator=(const OtherSeat&) = delete;

  explicit operator bool() const { return Running; }
  QString Reason() const { return Why; }

  // Takes the next step; what it answered, false where the seat is gone.
  bool Next() {
    char answer = 'g';
    return Running && ::write(Go, &answer, 1) == 1 && ::read(Said, &answer, 1) == 1 &&
           answer == 'y';
  }

  // Ends the seat as a crash would, and waits until its process is gone.
  void Kill() {
    if (Child > 0) {
      ::kill(Child, SIGKILL);
      ::waitpid(Child, nullptr, 0);
      Child = -1;
    }
    for (int* fd : {&Go, &Said}) {
      if (*fd >= 0) ::close(*fd);
      *fd = -1;
    }
    Running = false;
  }

 private:
  // A host name and a machine id of its own for this process, as QLockFile reads them.
  static bool BecomeAnotherMachine() {
    if (::unshare(CLONE_NEWUTS | CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return false;
    static const char host[] = "anderer-rechner";
    if (::sethostname(host, sizeof host - 1) != 0) return false;
    QByteArray id = QFile::encodeName(QDir::tempPath()) + "/machine-id-XXXXXX";
    const int fd = ::mkstemp(id.data());
    static const char machine[] = "0123456789abcdef0123456789abcdef\n";
    const bool written = fd >= 0 && ::write(fd, machine, sizeof machine - 1) > 0;
    if (fd >= 0) ::close(fd);
    bool bound = written;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
      if (bound && ::access(path, F_OK) == 0)
        bound = ::mount(id.constData(), path, nullptr, MS_BIND, nullptr) == 0;
    if (fd >= 0) ::unlink(id.constData());
    return bound;
  }

  pid_t Child = -1;
  int Go = -1;
  int Said = -1;
  bool Running = false;
  QString Why;
};

// The age after which another machine's leftovers go, for as long as the object lives; the seats
// started meanwhile take it with them.
class LeftoverAgeScope {
 public:
  explicit LeftoverAgeScope(std::chrono::milliseconds age) { qdl::setLeftoverAge(age); }
  ~LeftoverAgeScope() { qdl::setLeftoverAge(std::chrono::milliseconds::zero()); }
  LeftoverAgeScope(const LeftoverAgeScope&) = delete;
  LeftoverAgeScope& operator=(const LeftoverAgeScope&) = delete;
};

// Makes the file at `path` look last changed `seconds` ago.
inline bool AgeFile(const QString& path, std::time_t seconds) {
  const timespec then{std::time(nullptr) - seconds, 0};
  const timespec times[2] = {then, then};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

}  // namespace testsupport

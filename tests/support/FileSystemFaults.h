#pragma once
// Faults of the file system for tests of writers: a small file system that fills up, a folder
// that refuses new files even to root, root without some of its capabilities, and file systems
// that keep no Unix modes (a Windows share, a FAT stick).

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A small file system of its own (tmpfs) at a new folder, for as long as the object lives. Only
// a user allowed to mount (root) gets one; Reason() says why there is none.
class SmallFileSystem {
 public:
  SmallFileSystem(const QString& folder, qint64 bytes) : Folder(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) == 0)
      Mounted = true;
    else
      Why = QStringLiteral("no tmpfs could be mounted at %1: %2")
                .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
  }
  ~SmallFileSystem() {
    if (Mounted && ::umount2(QFile::encodeName(Folder).constData(), MNT_DETACH) != 0)
      ADD_FAILURE() << "tmpfs left mounted at " << Folder.toStdString() << ": "
                    << std::strerror(errno);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  QString Reason() const { return Why; }
  explicit operator bool() const { return Mounted; }

 private:
  QString Folder;
  bool Mounted = false;
  QString Why;
};

// Fills the file system to the last block, adding to the file of that name.
inline void FillUp(const QString& fileName) {
  const int fd =
      ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  const std::vector<char> block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const int error = errno;
  ::close(fd);
  ASSERT_EQ(error, ENOSPC) << std::strerror(error);
}

// The calling thread without the given capabilities of root's while the object lives (a thread
// of another user has none to give up): the kernel then refuses it what it refuses an ordinary
// user. Holds() tells whether they were given up.
class WithoutCapabilities {
 public:
  explicit WithoutCapabilities(std::initializer_list<int> capabilities) {
    if (::geteuid() != 0 || ::syscall(SYS_capget, &Header, Saved) != 0) return;
    __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
    for (const int capability : capabilities)
      reduced[capability / 32].effective &= ~(1u << (capability % 32));
    Dropped = ::syscall(SYS_capset, &Header, reduced) == 0;
  }
  ~WithoutCapabilities() {
    if (Dropped) ::syscall(SYS_capset, &Header, Saved);
  }
  WithoutCapabilities(const WithoutCapabilities&) = delete;
  WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;
  bool Holds() const { return Dropped; }

 private:
  __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct Saved[2]{};
  bool Dropped = false;
};

// A folder nobody may add files to (mode 0555) while the object lives; files already in it stay
// writable. Root passes over file modes by its capabilities: the calling thread gives up those
// that do so and takes them up again at the end. Holds() tells whether the folder really refuses.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder) : Folder(folder) {
    ::chmod(QFile::encodeName(folder).constData(), 0555);
  }
  ~ReadOnlyFolder() { ::chmod(QFile::encodeName(Folder).constData(), 0755); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool Holds() const {
    QFile probe(QDir(Folder).filePath(QStringLiteral("probe")));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
    probe.remove();
    return false;
  }

 private:
  QString Folder;
  // Those that pass over file modes, given up while the object lives.
  WithoutCapabilities Unprivileged{CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};
};

// A file system that keeps no Unix modes at a new folder, through FUSE, for as long as the object
// lives: a Windows share mounted without Unix extensions (bindfs: every entry 0755 whoever makes
// it, chmod accepted and ignored) or a FAT stick (fusefat on a small image: chmod refused, no
// links). Or a folder `shared` as one machine sees it on a share (bindfs, modes kept): a file
// lock taken through one such view is not seen through another. Only where FUSE and the tools
// are at hand; Reason() says why there is none.
class ModelessFileSystem {
 public:
  enum Kind { Share, Stick, MachineView };

  ModelessFileSystem(Kind kind, const QString& folder, const QString& shared = QString())
      : Folder(folder) {
    QDir().mkpath(folder);
    if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
      Why = QStringLiteral("no /dev/fuse");
      return;
    }
    if (kind == MachineView) {
      Mounted = Run({QStringLiteral("bindfs"), shared, folder});
    } else if (kind == Share) {
      const QString back = folder + QStringLiteral(".back");
      QDir().mkpath(back);
      Mounted = Run({QStringLiteral("bindfs"), QStringLiteral("--perms=0755"),
                     QStringLiteral("--chmod-ignore"), back, folder});
    } else {
      const QString image = folder + QStringLiteral(".img");
      Mounted =
          Run({QStringLiteral("mkfs.vfat"), QStringLiteral("-C"), image, QStringLiteral("8192")}) &&
          Run({QStringLiteral("fusefat"), QStringLiteral("-o"), QStringLiteral("rw+"), image,
               folder});
    }
  }
  ~ModelessFileSystem() {
    if (Mounted && !Run({QStringLiteral("fusermount"), QStringLiteral("-u"), Folder}) &&
        ::umount2(QFile::encodeName(Folder).constData(), MNT_DETACH) != 0)
      ADD_FAILURE() << "left mounted at " << Folder.toStdString() << ": " << Why.toStdString();
  }
  ModelessFileSystem(const ModelessFileSystem&) = delete;
  ModelessFileSystem& operator=(const ModelessFileSystem&) = delete;
  QString Reason() const { return Why; }
  explicit operator bool() const { return Mounted; }

 private:
  // Runs a tool to its end, at most half a minute; false with Why set.
  bool Run(const QStringList& command) {
    QString program = QStandardPaths::findExecutable(command.front());
    if (program.isEmpty())
      program = QStandardPaths::findExecutable(
          command.front(), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (program.isEmpty()) {
      Why = QStringLiteral("no %1 on this machine").arg(command.front());
      return false;
    }
    // The daemon a FUSE tool leaves keeps no pipe of ours open.
    const QString log = Folder + QStringLiteral(".log");
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(log);
    process.setStandardErrorFile(log, QIODevice::Append);
    process.start(program, command.mid(1));
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished(5000);
      Why = QStringLiteral("%1 did not end").arg(command.front());
      return false;
    }
    QFile output(log);
    const QString said =
        output.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(output.readAll()) : QString();
    output.remove();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
    Why = QStringLiteral("%1 failed: %2").arg(command.front(), said.trimmed());
    return false;
  }

  QString Folder;
  bool Mounted = false;
  QString Why;
};

// One folder on a share as two machines reach it, each through a mount of its own below
// `parent` ("a" and "b"): a file lock taken through one is not seen through the other.
struct TwoMachinesShare {
  explicit TwoMachinesShare(const QString& parent)
      : Shared(Made(parent + QStringLiteral("/freigabe"))),
        First(ModelessFileSystem::MachineView, parent + QStringLiteral("/a"), Shared),
        Second(ModelessFileSystem::MachineView, parent + QStringLiteral("/b"), Shared) {}
  explicit operator bool() const { return First && Second; }
  QString Reason() const { return First.Reason() + Second.Reason(); }

  const QString Shared;
  const ModelessFileSystem First;
  const ModelessFileSystem Second;

 private:
  static QString Made(const QString& folder) {
    QDir().mkpath(folder);
    return folder;
  }
};

}  // namespace testsupport

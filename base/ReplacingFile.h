#pragma once
// Every file the program replaces in the user's place (exports, settings files): a new file is
// written beside its target and renamed over it only once complete, so that a failure or a stop
// leaves an earlier file of the name as it was and nothing beside it.
//
// The new file has no name until it is whole where the file system has unnamed files
// (O_TMPFILE) and it is written through its handle: nothing can be swapped for it, and a stop
// leaves nothing. A file with a name (for a library writing by name, or on a file system without
// unnamed files) lies in a folder of the writer's own made beside the target (mode 0700), so
// that no other account can swap it for a link or a file of its own while it is written. On a
// file system that keeps no modes (a Windows share, a FAT stick), whose own rights decide who may
// enter, it lies in the target's folder itself, as QSaveFile writes.
//
// The writer's names carry a mark no person types (".Bericht.xlsx.qdl-x1y2z3", hidden), and a
// QLockFile beside each (".lock") names its writer's process, host and machine while it lives.
// A write first removes from the target's folder what stopped writers left there: the writer's
// names whose lock shows their writer gone (base/LeftoverLock: a process of this machine that
// has ended, another machine's only after days), a file of the writer's account, a folder only
// while it holds nothing but the writer's own files. Nothing else is removed: the user's
// "Bericht.xlsx.backup" or "Bericht.xlsx.201231" beside the target stays.
//
// The target's name is walked by qdl::FilePlace: a link is followed only where it is the
// writer's own or root's, and then the file it names is replaced in its own folder, so that the
// link stays; another account's link is refused with a German text (Refusal). A file its writer
// may not write is not replaced either.
//
// One rule for the rights: a new file gets the mode the umask gives any file the user makes; a
// file that replaces another keeps that one's mode, and its owner and group as far as the writer
// may give them (root both, a member of the group the group), so that a shared file stays
// shared. The new file has them before anything is written into it; where they are not the
// umask's, it is its owner's alone until then. Where the file system keeps no modes, a mode or
// owner it does not take is no failed write.

#include "base/FilePlace.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <set>
#include <utility>

class QLockFile;

namespace qdl {

// Whether a new file goes over one that stands at its name, or only where none does: with
// NewOnly nothing that stands there (a link neither) is replaced; Open and Commit fail there, with
// NameTaken and a German ErrorText, also where it came while the file was written.
enum class Placing { Replace, NewOnly };

// The rights a new file gets instead of the rule's: a fixed mode, or the rule's without the
// others' rights (and the group's where the old group cannot be kept), for a file that holds a
// password.
struct FileRights {
  std::optional<QFileDevice::Permissions> Fixed;
  bool Secret = false;
};

// The mode of a new file under the process's umask; owner only when the umask cannot be read.
mode_t newFileMode();

// Gives the file open as `fd`, which takes the place of the file `replaced` described, that one's
// owner and group as far as the writer may give them (root both, a member of the group the
// group); true where its group is kept.
bool keepOwnerOf(int fd, const struct stat& replaced);

// How the writer sets the mode of a file or folder it made (fchmod by default); tests put a file
// system that keeps no modes in its place. Null restores fchmod.
using ModeSetter = int (*)(int fd, mode_t mode);
void setModeSetter(ModeSetter setter);

// While one lives on a thread, that thread's writers look through each folder for what stopped
// writers left once only: a batch of many files into one folder (a dropped folder) reads it
// once, not once for each file.
class WriteBatch {
 public:
  WriteBatch();
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

 private:
  std::set<std::pair<dev_t, ino_t>> swept_;
  std::set<std::pair<dev_t, ino_t>>* outer_;
};

class ReplacingFile {
 public:
  explicit ReplacingFile(QString target, Placing placing = Placing::Replace);
  // The file a walk found already, so that it is replaced in the folder it was read from.
  ReplacingFile(FilePlace place, FileRights rights);
  // Removes the new file unless Commit put it in place, and the private folder.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Makes the new file for the file the target names, empty, with its final rights and open for
  // writing through File(); it has no name until Commit where the file system has unnamed files.
  // False with ErrorText when none can be made there (a link refused, a folder that refuses, a
  // file its writer may not write, the target is a folder).
  bool Open();
  // Makes the new file as Open does, closed and with a name, for a library in this process that
  // writes by name: that name, reached through its folder's descriptor and valid while this
  // object lives, or empty with ErrorText. The library may make files of its own beside it.
  QString OpenByName();
  QFile& File() { return file_; }
  // The file replaced: the target's name until Open, then the file it names, links resolved.
  QString Target() const;
  // Flushes File() to the disk and closes it; false when a byte did not reach it.
  bool Close();
  // Closes File() where open and renames the complete file over the file the target names.
  // False when a step fails: the new file is gone, the target as it was.
  bool Commit();

  // Why a step failed (a write into File() too, and a library's by name), in German: the refusal
  // of a link, else the system's reason.
  QString ErrorText() const;
  // Whether a step failed because something stood at the name of a NewOnly file.
  bool NameTaken() const { return nameTaken_; }
  // A German text for the user where a link was refused, else empty.
  const QString& Refusal() const { return place_.Refusal(); }
  // The text that says the file was not written, followed by why.
  QString FailureText(const QString& failure) const;

 private:
  bool Fail(int code);
  bool FailTaken();
  bool GiveRights(int fd);
  bool Prepare();
  bool OpenNamed();
  bool OpenUnnamed();
  int MakeNewFile(int folder, mode_t mode);
  bool TakeName();
  bool LinkUnnamed(int folder);
  bool MakePrivateFolder(int& beside);
  void DropPrivateFolder();
  bool PlaceNew();

  QString target_;
  FilePlace place_;
  bool newOnly_ = false;
  FileRights rights_;
  QByteArray name_;                  // the writer's name beside the target, once taken
  std::unique_ptr<QLockFile> lock_;  // held on it while this writer lives
  int private_ = -1;                 // the writer's own folder of that name, where one is made
  int home_ = -1;                    // the folder of the new file: private_ or the target's
  QByteArray temporary_;             // the new file's name there
  int unnamed_ = -1;                 // a new file without a name yet, held for putting it in place
  bool asMade_ = false;              // the new file takes the rule's mode as it is made
  bool byName_ = false;              // a library writes the new file by name
  bool nameTaken_ = false;
  QFile file_;
  std::optional<mode_t> mode_;  // the mode the new file gets, once known
  bool exists_ = false;
  struct stat old_ {};
  bool failed_ = false;
  QString error_;
};

}  // namespace qdl

#pragma once
// Every file the program replaces in the user's place (exports, settings files): a new file is
// written beside its target and renamed over it only once complete, so that a failure or a stop
// leaves an earlier file of the name as it was and nothing beside it.
//
// Where another account may make names in the target's folder (its group or the others may
// write there, or it is another's), the new file lies in a folder of the writer's own made
// beside the target (mode 0700): that keeps the other account from swapping the new file for a
// link or a file of its own while it is written, by this process or by a library writing by
// name. Where only the writer may make names there, and on a file system that keeps no modes (a
// Windows share, a FAT stick), whose own rights decide who may enter, the new file lies in the
// target's folder itself under a random name, as QSaveFile writes.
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

#include <optional>

namespace qdl {

// Whether a new file goes over one that stands at its name, or only where none does.
enum class Placing { Replace, NewOnly };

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

class ReplacingFile {
 public:
  explicit ReplacingFile(QString target);
  // The file a walk found already, so that it is replaced in the folder it was read from.
  explicit ReplacingFile(FilePlace place);
  // Removes the new file unless Commit put it in place, and the private folder.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Before Open: this mode instead of the rule's.
  void SetPermissions(QFileDevice::Permissions permissions);
  // Before Open: the file holds a password; it loses the others' rights, and the group's where
  // the old group cannot be kept.
  void SetSecret(bool secret) { secret_ = secret; }

  // Before Commit: the file replaced is set aside, so that Undo can put it back.
  void KeepReplaced() { keepReplaced_ = true; }
  // Before Open: with NewOnly nothing that stands at the name (a link neither) is replaced; Open
  // and Commit fail there, with NameTaken and a German ErrorText, also where it came while the
  // file was written.
  void SetPlacing(Placing placing) { newOnly_ = placing == Placing::NewOnly; }
  // Before Open: the new file is written only through File(), and Path() is not asked. A file
  // that must be new then has no name until it is put in place (O_TMPFILE, where the file system
  // has unnamed files): nothing can be swapped, no folder is made even where others may make
  // names beside it, and a stop leaves nothing.
  void ThroughHandleOnly() { handleOnly_ = true; }

  // Makes the new file beside the file the target names (in a private folder where others may
  // make names there), empty, with its final rights and open for writing. False with ErrorText
  // when none can be made there (a link refused, a folder that refuses, a file its writer may not
  // write, the target is a folder).
  bool Open();
  QFile& File() { return file_; }
  // Its name, for libraries in this process that write by name (after File() is closed),
  // reached through its folder's descriptor: valid in this process while this object lives. A
  // library may make files of its own beside it there.
  const QString& Path() const {
    byName_ = true;
    return path_;
  }
  // The file replaced: the target's name until Open, then the file it names, links resolved.
  QString Target() const;
  // Flushes File() to the disk and closes it; false when a byte did not reach it.
  bool Close();
  // Closes File() where open and renames the complete file over the file the target names.
  // False when a step fails: the new file is gone, the target as it was.
  bool Commit();
  // After a Commit with KeepReplaced, while this object lives: puts the file replaced back, or
  // removes the new file where none stood at the name. False where the file replaced could not
  // be set aside (a file system without links or exchange): the new file then stays.
  bool Undo();

  // Why a step failed (a write into File() too): the refusal of a link, else the system's reason.
  QString ErrorText() const;
  // Whether a step failed because something stood at the name of a NewOnly file.
  bool NameTaken() const { return nameTaken_; }
  // A German text for the user where a link was refused, else empty.
  const QString& Refusal() const { return place_.Refusal(); }
  // The text that says the file was not written, followed by the refusal where there is one.
  QString WithRefusal(const QString& failure) const;

 private:
  bool Fail(int code);
  bool FailTaken();
  bool GiveRights(int fd);
  int MakeNewFile(int folder, mode_t mode);
  bool MakePrivateFolder(int& beside);
  void DropPrivateFolder();
  bool PlaceNew();
  bool SetReplacedAside();

  QString target_;
  FilePlace place_;
  int private_ = -1;        // the writer's own folder beside the target, where one is made
  QByteArray privateName_;  // its name in the target's folder
  int home_ = -1;           // the folder of the new file: private_ or the target's
  QByteArray temporary_;    // the new file's name there
  QByteArray replaced_;     // the name of the file set aside in the private folder
  struct stat placed_ {};   // the new file as put in place
  bool keepReplaced_ = false;
  bool newOnly_ = false;
  bool handleOnly_ = false;
  int unnamed_ = -1;  // a new file without a name yet, held for putting it in place
  bool nameTaken_ = false;
  bool committed_ = false;
  bool lost_ = false;  // a file was replaced that could not be set aside
  QString path_;
  QFile file_;
  std::optional<mode_t> forced_;
  std::optional<mode_t> mode_;   // the mode the new file gets, once known
  mutable bool byName_ = false;  // Path() was asked: a library may write by name
  bool secret_ = false;
  bool exists_ = false;
  struct stat old_ {};
  bool failed_ = false;
  QString error_;
};

}  // namespace qdl

#pragma once
// Files the program writes in the user's place (exports, settings files): a new file is written
// beside its target under a name of its own and renamed over it only once complete, so that a
// failure or a stop leaves an earlier file of the name as it was and nothing beside it.
//
// One rule for their rights: a new file gets the mode the umask gives any file the user makes; a
// file that replaces another keeps that one's mode, and its owner and group as far as the writer
// may give them (root both, a member of the group the group), so that a shared file stays shared.

#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/types.h>

struct stat;

namespace qdl {

// The mode of a new file under the process's umask; owner only when the umask cannot be read.
mode_t newFileMode();

// Gives the open file `fd` the owner and group of `old` where the writer may; true when the file
// has `old`'s group.
bool keepOwnerAndGroup(int fd, const struct stat& old);

class ReplacingFile {
 public:
  explicit ReplacingFile(QString target);
  // Removes the new file unless Commit put it in place.
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Makes the new file beside the target, empty, open for writing and its owner's alone until
  // Commit. False when none can be made there (the folder refuses, the target is a folder).
  bool Open();
  QFile& File() { return file_; }
  // Its name, for libraries that write by name (after File() is closed).
  const QString& Path() const { return path_; }
  const QString& Target() const { return target_; }
  // Flushes File() to the disk and closes it; false when a byte did not reach it.
  bool Close();
  // Closes File() where open, gives the complete file its rights by the rule above and renames
  // it over the target. False when a step fails: the new file is gone, the target as it was.
  bool Commit();

 private:
  QString target_;
  QString path_;
  QFile file_;
  bool failed_ = false;
};

}  // namespace qdl

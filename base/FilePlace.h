#pragma once
// Where the name of a file the program reads or replaces in the user's place leads: its folder,
// held open, and its name there. The name is walked part by part through the folders'
// descriptors, so that nothing on the way can be swapped once looked at, and everything done to
// the file afterwards (reading, locking, replacing) goes through that folder's descriptor.
//
// A file may be a link to where it is kept, but only a link no other account could have laid
// for its writer is followed: one of the writer's own or of root's, and for root only one whose
// owner also owns the folder it lies in (the rule the kernel's protected_symlinks applies in
// shared folders). Otherwise a link put into a shared folder would make a seat run as root
// replace, or make, a file wherever it points. Such a link is refused, not replaced: it may be
// an administrator's on purpose, and the user reads in German whose link it is.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace qdl {

// A name in the folder held by `folder` as reached through that descriptor, valid in this
// process while the descriptor is open.
QString inFolder(int folder, const QByteArray& name);

class FilePlace {
 public:
  FilePlace() = default;
  ~FilePlace();
  FilePlace(FilePlace&& other) noexcept;
  FilePlace& operator=(FilePlace&& other) noexcept;
  // A copy holds the folder through a descriptor of its own.
  FilePlace(const FilePlace& other);
  FilePlace& operator=(const FilePlace&) = delete;

  // Walks `fileName` from the root or working folder, each link by the rule above; a last part
  // that is missing is a file not made yet. False with ErrorText (and Refusal for a link).
  bool Find(const QString& fileName);

  // Why Find failed: the refusal of a link, else the system's reason.
  const QString& ErrorText() const { return error_; }
  // A German text for the user where a link was refused, else empty.
  const QString& Refusal() const { return refusal_; }
  // The same, to follow a text that names the file already.
  const QString& RefusalReason() const { return refusalReason_; }

  bool Found() const { return folder_ >= 0; }
  // False when a folder on the way is missing too: nothing can be made there.
  bool FolderExists() const { return !folderMissing_; }
  // Whether the name as given is a link (followed by the rule above).
  bool NamedByLink() const { return namedByLink_; }
  // Whether nothing stood at the file's name when it was walked.
  bool Missing() const { return missing_; }
  int Folder() const { return folder_; }
  const QByteArray& Name() const { return name_; }
  // The file's own name with every link resolved, for messages and the user.
  QString Path() const;
  // A name in the file's folder as reached through the folder's descriptor, for those that
  // open files by name (a lock file, a library); valid while this object lives.
  QString InFolder(const QByteArray& name) const { return inFolder(folder_, name); }

 private:
  bool Fail(int code);
  bool Start(bool absolute);

  int folder_ = -1;
  QByteArray folderPath_;  // links resolved; empty for the root folder
  QByteArray name_;        // with the rest of the path where a folder is missing
  bool folderMissing_ = false;
  bool namedByLink_ = false;
  bool missing_ = false;
  QString error_;
  QString refusal_;
  QString refusalReason_;
};

}  // namespace qdl

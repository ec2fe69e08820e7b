#pragma once
// Safe writing for the file devices through qdl::ReplacingFile (its rule for the file's rights
// included): the target file is replaced only by a complete new file, and every failure throws
// with the translated "could not be written" text naming the file. A failed write leaves an
// earlier file of the name as it was and nothing beside it.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

namespace qdl {
class ReplacingFile;
}

namespace report {

// With the refusal of a link where `file` met one.
[[noreturn]] void ThrowFileNotWritten(const QString& fileName,
                                      const qdl::ReplacingFile* file = nullptr);

// Run once the new file is whole, right before it replaces the target: the last word of the run
// (Device::OnComplete), which may throw to drop the file.
using BeforeReplace = std::function<void()>;

// Writes the bytes to a file beside the target and renames it over the target.
void writeFileSafely(const QString& fileName, const QByteArray& content,
                     const BeforeReplace& complete = {});

// For writers that need a path of their own (libraries writing by name): `write` gets a fresh
// temporary path beside the target and returns whether it wrote it completely; only then is the
// temporary file renamed over the target, otherwise it is removed and the failure thrown.
void writeFileThroughTemporary(const QString& fileName,
                               const std::function<bool(const QString& temporaryPath)>& write,
                               const BeforeReplace& complete = {});

// Files that stand or fall together, such as the pages of an image export: each is written
// beside its target under a temporary name, and only Commit puts them all in place. A failure
// before, or the end of the object, removes every temporary file.
class FileSet {
 public:
  FileSet();
  ~FileSet();
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // Throws naming the file when it cannot be written completely.
  void Add(const QString& fileName, const QByteArray& content);
  // Throws when a file cannot be put in place; the files put in place before it give way to
  // the files they replaced.
  void Commit(const BeforeReplace& complete = {});

 private:
  std::vector<std::unique_ptr<qdl::ReplacingFile>> Entries;
};

}  // namespace report

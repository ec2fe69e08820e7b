#include "base/ReplacingFile.h"
#include "platform/report/ReportFileOutput_p.h"
#include "platform/report/ReportTexts_p.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>

#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace report {

namespace {

// A new file holding what stands at `target` now, to be put back in its place; null where
// nothing stands there or it cannot be copied.
std::unique_ptr<qdl::ReplacingFile> CopyOfReplaced(const QString& target) {
  QFile replaced(target);
  if (!replaced.open(QIODevice::ReadOnly)) return nullptr;
  auto copy = std::make_unique<qdl::ReplacingFile>(target);
  if (!copy->Open()) return nullptr;
  const int from = replaced.handle();
  const int to = copy->File().handle();
  // In the kernel where the file system can, else through this process from where that stopped.
  ssize_t moved = 1;
  while (moved > 0) moved = ::copy_file_range(from, nullptr, to, nullptr, std::size_t(1) << 30, 0);
  if (moved < 0) {
    std::vector<char> block(std::size_t(1) << 20);
    while ((moved = ::read(from, block.data(), block.size())) > 0)
      if (::write(to, block.data(), static_cast<std::size_t>(moved)) != moved) return nullptr;
  }
  struct stat source {};
  struct stat made {};
  if (::fstat(from, &source) != 0 || ::fstat(to, &made) != 0 || made.st_size != source.st_size ||
      !copy->Close())
    return nullptr;
  return copy;
}

}  // namespace

void ThrowFileNotWritten(const QString& fileName, const qdl::ReplacingFile* file) {
  const QString text = reportText(ReportTextId::FileNotWritten).arg(fileName);
  throw std::runtime_error((file ? file->FailureText(text) : text).toStdString());
}

void writeFileSafely(const QString& fileName, const QByteArray& content,
                     const BeforeReplace& complete) {
  qdl::ReplacingFile file(fileName);
  if (!file.Open() || file.File().write(content) != content.size() || !file.Close())
    ThrowFileNotWritten(fileName, &file);
  if (complete) complete();
  if (!file.Commit()) ThrowFileNotWritten(fileName, &file);
}

void writeFileThroughTemporary(const QString& fileName,
                               const std::function<bool(const QString& temporaryPath)>& write,
                               const BeforeReplace& complete) {
  qdl::ReplacingFile file(fileName);
  const QString temporaryPath = file.OpenByName();
  if (temporaryPath.isEmpty() || !write(temporaryPath)) ThrowFileNotWritten(fileName, &file);
  if (complete) complete();
  if (!file.Commit()) ThrowFileNotWritten(fileName, &file);
}

FileSet::FileSet() = default;
FileSet::~FileSet() = default;

void FileSet::Add(const QString& fileName, const QByteArray& content) {
  // Removed with the rest unless committed.
  auto& file = *Entries.emplace_back(std::make_unique<qdl::ReplacingFile>(fileName));
  if (!file.Open() || file.File().write(content) != content.size() || !file.Close())
    ThrowFileNotWritten(fileName, &file);
}

void FileSet::Commit(const BeforeReplace& complete) {
  if (complete) complete();
  // What each file replaces is copied first, as a new file of its own beside it: it goes back in
  // place in one step where a later file fails, on every file system.
  std::vector<std::unique_ptr<qdl::ReplacingFile>> earlier;
  for (const auto& entry : Entries) {
    earlier.push_back(CopyOfReplaced(entry->Target()));
    if (!earlier.back() && QFileInfo::exists(entry->Target())) ThrowFileNotWritten(entry->Target());
  }
  std::vector<struct stat> placed(Entries.size());
  for (size_t i = 0; i < Entries.size(); ++i) {
    const QString target = Entries[i]->Target();
    if (Entries[i]->Commit() && ::stat(QFile::encodeName(target).constData(), &placed[i]) == 0)
      continue;
    // The files put in place before give way to what they replaced, last first; one that
    // replaced none goes while it is still the file put there.
    for (size_t back = i; back-- > 0;) {
      if (earlier[back]) {
        earlier[back]->Commit();
        continue;
      }
      struct stat named {};
      const QByteArray name = QFile::encodeName(Entries[back]->Target());
      if (::stat(name.constData(), &named) == 0 && named.st_dev == placed[back].st_dev &&
          named.st_ino == placed[back].st_ino)
        ::unlink(name.constData());
    }
    Entries.clear();
    ThrowFileNotWritten(target);
  }
  Entries.clear();
}

}  // namespace report

#include "base/ReplacingFile.h"
#include "platform/report/ReportFileOutput_p.h"
#include "platform/report/ReportTexts_p.h"

#include <stdexcept>

namespace report {

void ThrowFileNotWritten(const QString& fileName, const qdl::ReplacingFile* file) {
  const QString text = reportText(ReportTextId::FileNotWritten).arg(fileName);
  throw std::runtime_error((file ? file->WithRefusal(text) : text).toStdString());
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
  if (!file.Open()) ThrowFileNotWritten(fileName, &file);
  file.File().close();
  if (!write(file.Path())) ThrowFileNotWritten(fileName, &file);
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
  for (size_t i = 0; i < Entries.size(); ++i) {
    Entries[i]->KeepReplaced();
    if (Entries[i]->Commit()) continue;
    // The files put in place before give way to what they replaced, last first.
    for (size_t placed = i; placed-- > 0;) Entries[placed]->Undo();
    const QString failed = Entries[i]->Target();
    Entries.clear();
    ThrowFileNotWritten(failed);
  }
  Entries.clear();
}

}  // namespace report

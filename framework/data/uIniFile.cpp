/*
 * Reads an INI file into memory and writes single changes back without losing what other programs
 * wrote meanwhile. Each setter changes the in-memory document at once and queues the change in
 * pending_; Flush replays the queue, under a lock file, on a fresh read of the file. In Deferred
 * mode the caller must call Flush itself, otherwise each setter does. A failed flush keeps the
 * queue, so the next one tries again.
 */
#include "uIniFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QSaveFile>

#include "uCodePage.h"

// Texts are converted by us (UTF-8 or Windows-1252 in, UTF-8 out); SimpleIni sees UTF-8 bytes.
#define SI_NO_CONVERSION
// The template bodies come with the header (no library to link).
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <string>

namespace {
// A seat that holds the lock longer than this has died; its lock is taken over.
constexpr int kStaleLockMilliseconds = 30000;
constexpr int kLockWaitMilliseconds = 10000;

std::string Utf8(const QString& text) { return text.toStdString(); }
}  // namespace

class TIniFile::TDocument {
 public:
  // Multi-line values on: a value with a line break or outer blanks is written in SimpleIni's
  // here-document form instead of breaking the file or losing its blanks.
  TDocument() : ini_(true, false, true) { ini_.SetSpaces(false); }

  bool Parse(const QByteArray& bytes) {
    const QByteArray utf8 = DecodeFileText(bytes).toUtf8();
    return ini_.LoadData(utf8.constData(), static_cast<size_t>(utf8.size())) >= 0;
  }

  QByteArray Serialize() const {
    std::string out;
    ini_.Save(out, false);
    return QByteArray::fromStdString(out);
  }

  std::optional<QString> Value(const QString& section, const QString& key) const {
    const char* value = ini_.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
    // A missing key gives nothing while an empty value gives an empty text, so callers can tell
    // them apart.
    if (!value) return std::nullopt;
    return QString::fromUtf8(value);
  }

  bool SectionExists(const QString& section) const {
    // GetSectionSize gives -1 for an unknown section and 0 for one without keys, which therefore
    // counts as existing.
    return ini_.GetSectionSize(Utf8(section).c_str()) >= 0;
  }

  QStringList SectionLines(const QString& section) const {
    CSimpleIniA::TNamesDepend keys;
    const std::string name = Utf8(section);
    ini_.GetAllKeys(name.c_str(), keys);
    // GetAllKeys promises no order; sorting by load order gives the lines as they stand in the
    // file.
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList lines;
    for (const auto& key : keys) {
      const char* value = ini_.GetValue(name.c_str(), key.pItem, "");
      lines << QString::fromUtf8(key.pItem) + u'=' + QString::fromUtf8(value);
    }
    return lines;
  }

  QStringList SectionNames() const {
    CSimpleIniA::TNamesDepend sections;
    ini_.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList names;
    for (const auto& section : sections) names << QString::fromUtf8(section.pItem);
    return names;
  }

  void Apply(const TChange& change) {
    const std::string section = Utf8(change.section);
    switch (change.kind) {
      case TChange::TKind::Set:
        ini_.SetValue(section.c_str(), Utf8(change.key).c_str(), Utf8(change.value).c_str());
        break;
      case TChange::TKind::DeleteKey:
        // The false keeps the section when its last key goes; EraseSection removes it with all its
        // keys.
        ini_.Delete(section.c_str(), Utf8(change.key).c_str(), false);
        break;
      case TChange::TKind::EraseSection:
        ini_.Delete(section.c_str(), nullptr);
        break;
      case TChange::TKind::CreateSection:
        // A null key and value add just the section, without any key.
        ini_.SetValue(section.c_str(), nullptr, nullptr);
        break;
    }
  }

 private:
  // CSimpleIniA ignores ASCII case in section and key names, so [Path] and [PATH] are one section.
  CSimpleIniA ini_;
};

TIniFile::TIniFile(const QString& fileName, TWriteMode mode,
                   std::optional<QFileDevice::Permissions> forcedPermissions)
    : fileName_(fileName),
      mode_(mode),
      forcedPermissions_(forcedPermissions),
      document_(std::make_unique<TDocument>()) {}

TIniFile::~TIniFile() = default;

bool TIniFile::Load() {
  // Parsed into a new document, so a failed read leaves the old content and the queued changes in
  // place. A missing file counts as empty and succeeds. Success drops changes not yet flushed.
  auto document = std::make_unique<TDocument>();
  QFile file(fileName_);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly) || !document->Parse(file.readAll())) {
      lastError_ = file.errorString();
      return false;
    }
  }
  document_ = std::move(document);
  pending_.clear();
  return true;
}

std::optional<QString> TIniFile::Value(const QString& section, const QString& key) const {
  return document_->Value(section, key);
}

bool TIniFile::SectionExists(const QString& section) const {
  return document_->SectionExists(section);
}

QStringList TIniFile::SectionLines(const QString& section) const {
  return document_->SectionLines(section);
}

QStringList TIniFile::SectionNames() const { return document_->SectionNames(); }

bool TIniFile::SetValue(const QString& section, const QString& key, const QString& value) {
  return Apply({TChange::TKind::Set, section, key, value});
}

bool TIniFile::DeleteKey(const QString& section, const QString& key) {
  return Apply({TChange::TKind::DeleteKey, section, key, {}});
}

bool TIniFile::EraseSection(const QString& section) {
  return Apply({TChange::TKind::EraseSection, section, {}, {}});
}

bool TIniFile::CreateSection(const QString& section) {
  return Apply({TChange::TKind::CreateSection, section, {}, {}});
}

bool TIniFile::Apply(TChange change) {
  document_->Apply(change);
  pending_.push_back(std::move(change));
  // In Deferred mode true says only that the change is queued. After a failed flush the change
  // stays queued and visible to Value.
  return mode_ == TWriteMode::Deferred || Flush();
}

bool TIniFile::Flush() {
  if (pending_.empty()) return true;
  QLockFile lock(fileName_ + QStringLiteral(".lock"));
  lock.setStaleLockTime(kStaleLockMilliseconds);
  if (!lock.tryLock(kLockWaitMilliseconds)) {
    lastError_ = QStringLiteral("lock file busy");
    return false;
  }
  // Another program may have written the file since we read it: apply our changes to its
  // current content, not to our copy.
  auto current = std::make_unique<TDocument>();
  QFile existing(fileName_);
  const bool exists = existing.exists();
  if (exists) {
    if (!existing.open(QIODevice::ReadOnly) || !current->Parse(existing.readAll())) {
      lastError_ = existing.errorString();
      return false;
    }
    existing.close();
  }
  // Replayed in the order they were made, as a later change may undo an earlier one. If we read
  // a=1, another program then added b=2 and we set a=3, the file ends with a=3 and b=2.
  for (const auto& change : pending_) current->Apply(change);

  const QFileDevice::Permissions keptPermissions =
      exists ? QFileInfo(fileName_).permissions() : QFileDevice::Permissions();
  QSaveFile out(fileName_);
  if (!out.open(QIODevice::WriteOnly)) {
    lastError_ = out.errorString();
    return false;
  }
  // The result needs no check here: QSaveFile remembers a failed write, and commit() then fails
  // and leaves the old file.
  out.write(current->Serialize());
  if (forcedPermissions_)
    out.setPermissions(*forcedPermissions_);
  else if (exists)
    out.setPermissions(keptPermissions);
  if (!out.commit()) {
    lastError_ = out.errorString();
    return false;
  }
  // Done only after the commit, so a failure loses no change; from here on the getters also see
  // what other programs wrote.
  document_ = std::move(current);
  pending_.clear();
  return true;
}

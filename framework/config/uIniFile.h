#pragma once
// One INI file held in memory: sections and keys case-insensitive, order and comments kept.
// Files carried over from Windows read in UTF-8 or Windows-1252 with CR LF or LF; files are
// written in UTF-8 with the line ends of their first line (a new file with LF). Lines that no
// change touches are written back as they stood.
//
// Every value stands on one line. A value that would not read back as itself (line breaks,
// control characters, blanks at either end, a leading "<<<") is written as <<<"text" with
// \\, \n, \r, \t and \xHH escapes. Multi-line blocks (<<<TAG ... TAG) of files written by
// earlier versions still read; no value written now can open or close one.
//
// Changes are kept as a list and written by Flush: under a lock file beside the INI the file is
// read afresh, only the changed keys are applied and the file is replaced atomically, so that
// two programs writing different keys of one file at once lose neither key. A write-through
// file flushes after every change (the shared installation INI).

#include <QtCore/QFileDevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qdl {

class FilePlace;

// The text that stands after "=" for a value, and the value of such a text (one line, blanks
// around it removed). Plain texts stand for themselves.
QString encodeIniValue(const QString& value);
QString decodeIniValue(QStringView text);

class IniFile {
 public:
  enum class Mode { Deferred, WriteThrough };

  // With forced permissions the file gets them at every write (Setting.Ini: owner only);
  // otherwise a replaced file keeps its own, its owner and group where the writer may give them,
  // and one that holds a password loses the others' rights but keeps the group's (the shared
  // installation INI). The new file has its final rights before anything is written into it.
  IniFile(const QString& fileName, Mode mode,
          std::optional<QFileDevice::Permissions> forcedPermissions = std::nullopt);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Reads the file; a missing file gives an empty INI. False when the file cannot be read. A file
  // that another program replaces this moment is read whole, never taken for missing.
  bool Load();
  QString FileName() const { return fileName_; }
  Mode WriteMode() const { return mode_; }
  std::optional<QFileDevice::Permissions> ForcedPermissions() const { return forcedPermissions_; }

  std::optional<QString> Value(const QString& section, const QString& key) const;
  bool SectionExists(const QString& section) const;
  // The section's lines key=value in file order; of equal keys only the last, as Value reads.
  QStringList SectionLines(const QString& section) const;
  // Every key line of the section as the file holds it, equal keys (in any case) included.
  QStringList AllSectionLines(const QString& section) const;
  QStringList SectionNames() const;

  // Each returns false when a write-through file could not be written, and SetValue and
  // CreateSection also for a key or section name that cannot stand in an INI file (line breaks
  // or other control characters, blanks at either end, "=" or a leading "[", ";" or "#" in a key,
  // "]" in a section name).
  bool SetValue(const QString& section, const QString& key, const QString& value);
  bool DeleteKey(const QString& section, const QString& key);
  bool EraseSection(const QString& section);
  bool CreateSection(const QString& section);

  // Writes the pending changes; false (with LastError) when the file could not be written.
  bool Flush();
  bool HasPendingChanges() const { return !pending_.empty(); }
  QString LastError() const { return lastError_; }
  // After a failed Load or Flush: a German text for the user where the file was refused (a link
  // that another account laid), else empty.
  QString Refusal() const { return refusal_; }
  // Called with the new file's name when it has its rights and before anything is written into
  // it; a test looks at it there.
  void SetBeforeWriteHook(std::function<void(const QString& newFile)> hook) {
    beforeWrite_ = std::move(hook);
  }

 private:
  struct Change {
    enum class Kind { Set, DeleteKey, EraseSection, CreateSection } kind;
    QString section;
    QString key;
    QString value;
  };
  class Document;

  bool Apply(Change change);
  // Walks to the file written and read (the end of its links); false with lastError_ and
  // refusal_ when it cannot be reached.
  bool Find(FilePlace& place);

  QString fileName_;
  Mode mode_;
  std::optional<QFileDevice::Permissions> forcedPermissions_;
  std::unique_ptr<Document> document_;
  std::vector<Change> pending_;
  QString lastError_;
  QString refusal_;
  std::function<void(const QString&)> beforeWrite_;
};

}  // namespace qdl

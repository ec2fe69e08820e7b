#pragma once
// One dictionary of the user-interface translation: source texts and their translations in file
// order, read from and written to a ";"-separated file. Texts are held with every line break
// as the marker "#13#10".

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <deque>
#include <vector>

namespace qdl {

// The marker that stands for a line break inside a dictionary text.
inline constexpr const char16_t* kLineBreakMarker = u"#13#10";

// CR LF, LF CR, a lone CR and a lone LF (in this order) each become the marker.
QString encodeLineBreaks(const QString& text);
// Every marker becomes `lineBreak`.
QString decodeLineBreaks(const QString& text, const QString& lineBreak = QStringLiteral("\r\n"));

// The operator language codes that may name a dictionary file ("STD" means no translation).
bool isKnownLanguageCode(const QString& code);
// The file of form texts ("Quendorlast.ITA") or of messages ("Quendorlast_message.ITA") in the
// data folder; empty for a code that is not a known language.
QString dictionaryFileName(const QString& language, bool messages);

class Dictionary {
 public:
  // Reads the file, creating it empty when it is missing. Entries read before a failure stay.
  // Returns false (with `error` set) when the file cannot be created, opened or read.
  bool Load(const QString& fileName, QString* error = nullptr);
  // Empties the lists and forgets the file.
  void Clear();

  // Index of the first entry whose source equals `key` without regard to case, or -1.
  qsizetype IndexOf(const QString& key) const;
  void Append(const QString& source, const QString& target);

  qsizetype Count() const { return static_cast<qsizetype>(bounds_.size() / 2); }
  qsizetype CountAtLoad() const { return countAtLoad_; }
  QString Source(qsizetype index) const { return SourceView(index).toString(); }
  QString Target(qsizetype index) const { return TargetView(index).toString(); }
  const QString& FileName() const { return fileName_; }

  // Whether the file still holds what was loaded (not changed, replaced or deleted meanwhile).
  bool FileUnchangedSinceLoad() const;
  // Rewrites the file with all entries, atomically, when it did not change since it was loaded.
  // Returns false (with `error` set) when it changed meanwhile or cannot be written.
  bool Save(QString* error = nullptr);

 private:
  struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QByteArray hash;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const QByteArray* content);
  static FileStamp ReadStamp(const QString& fileName);

  qsizetype Find(QStringView key) const;
  QStringView SourceView(qsizetype index) const;
  QStringView TargetView(qsizetype index) const;
  void Index(qsizetype index);

  QString fileName_;
  // All texts one after the other: entry i's source runs from bounds_[2i] to bounds_[2i+1], its
  // target from there to the next entry's source. A dictionary file of many short lines would
  // need many times its size as two strings per entry.
  QString texts_;
  std::deque<quint32> bounds_;
  // Open addressing on the folded source: index + 1 of the first entry with that source.
  std::vector<quint32> firstIndexSlots_;
  qsizetype indexedSources_ = 0;
  qsizetype countAtLoad_ = 0;
  FileStamp stampAtLoad_;
};

}  // namespace qdl

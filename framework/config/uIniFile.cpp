#include "framework/config/uIniFile.h"

#include "base/FileErrorText.h"
#include "base/FilePlace.h"
#include "base/ReplacingFile.h"
#include "base/uCodePage.h"
#include "framework/config/IniSecrets.h"
#include "framework/config/uCaseFolding_p.h"

#include <QtCore/QFile>
#include <QtCore/QLockFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace qdl {

namespace {
// A seat that holds the lock longer than this has died; its lock is taken over.
constexpr int kStaleLockMilliseconds = 30000;
constexpr int kLockWaitMilliseconds = 10000;

const QString kBlockOpener = QStringLiteral("<<<");
const QString kEncodedOpener = QStringLiteral("<<<\"");

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsControl(QChar c) { return c.unicode() < 0x20; }

QStringView TrimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

bool IsEncoded(QStringView text) {
  return text.size() >= kEncodedOpener.size() + 1 && text.startsWith(kEncodedOpener) &&
         text.endsWith(u'"');
}

// Whether a value read from its line would differ from itself or open a block.
bool NeedsEncoding(QStringView value) {
  if (value.isEmpty()) return false;
  if (IsBlank(value.front()) || IsBlank(value.back()) || value.startsWith(kBlockOpener))
    return true;
  for (QChar c : value)
    if (IsControl(c) && c != u'\t') return true;
  return false;
}

int HexValue(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

bool StorableName(const QString& name) {
  if (name.isEmpty()) return true;
  if (IsBlank(name.front()) || IsBlank(name.back())) return false;
  for (QChar c : name)
    if (IsControl(c)) return false;
  return true;
}

bool StorableKey(const QString& key) {
  return !key.isEmpty() && StorableName(key) && !key.contains(u'=') && key.front() != u'[' &&
         key.front() != u';' && key.front() != u'#';
}

bool StorableSection(const QString& section) {
  return StorableName(section) && !section.contains(u']');
}

// The whole file, read through one open: only a failed open with "no such file" means missing.
enum class ReadResult { Done, Missing, Failed };

ReadResult ReadWhole(const FilePlace& place, QByteArray& bytes, QString& error) {
  // Through the folder the walk ended in: a name that became a link since is not followed.
  const int fd = place.FolderExists() ? ::openat(place.Folder(), place.Name().constData(),
                                                 O_RDONLY | O_NOFOLLOW | O_CLOEXEC)
                                      : -1;
  if (fd < 0) {
    const int code = place.FolderExists() ? errno : ENOENT;
    if (code == ENOENT) return ReadResult::Missing;
    error = fileErrorText(code);
    return ReadResult::Failed;
  }
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    error = file.errorString();
    return ReadResult::Failed;
  }
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return ReadResult::Failed;
  }
  return ReadResult::Done;
}

// The lock beside the file, named after it (not after a link to it) and reached through the
// same folder, so that seats reaching the file by other names meet on one lock.
QString LockName(const FilePlace& place) { return place.InFolder(place.Name() + ".lock"); }

void PrepareLock(QLockFile& lock) { lock.setStaleLockTime(kStaleLockMilliseconds); }

// The characters an encoded value writes as a backslash and a letter, and those letters.
constexpr std::pair<char16_t, char16_t> kEscapes[] = {
    {u'\\', u'\\'}, {u'\n', u'n'}, {u'\r', u'r'}, {u'\t', u't'}};

// The letter that stands for `c` after a backslash; 0 for none.
char16_t EscapeLetterOf(char16_t c) {
  for (const auto& [character, letter] : kEscapes)
    if (c == character) return letter;
  return 0;
}

// The character a backslash and `letter` stand for; 0 for none.
char16_t EscapedBy(char16_t letter) {
  for (const auto& [character, escape] : kEscapes)
    if (letter == escape) return character;
  return 0;
}

}  // namespace

QString encodeIniValue(const QString& value) {
  if (!NeedsEncoding(value)) return value;
  QString text = kEncodedOpener;
  text.reserve(value.size() + 8);
  for (QChar c : value) {
    if (const char16_t letter = EscapeLetterOf(c.unicode())) {
      text += u'\\';
      text += QChar(letter);
    } else if (IsControl(c)) {
      text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
    } else {
      text += c;
    }
  }
  return text + u'"';
}

QString decodeIniValue(QStringView text) {
  text = TrimBlanks(text);
  if (!IsEncoded(text)) return text.toString();
  const QStringView body =
      text.sliced(kEncodedOpener.size(), text.size() - kEncodedOpener.size() - 1);
  QString value;
  value.reserve(body.size());
  for (qsizetype i = 0; i < body.size(); ++i) {
    const QChar c = body[i];
    const QChar next = i + 1 < body.size() ? body[i + 1] : QChar();
    // A backslash that escapes nothing stands for itself.
    if (c != u'\\' || next.isNull()) {
      value += c;
      continue;
    }
    if (const char16_t escaped = EscapedBy(next.unicode())) {
      value += QChar(escaped);
      ++i;
      continue;
    }
    const int high = next == u'x' && i + 2 < body.size() ? HexValue(body[i + 2]) : -1;
    const int low = next == u'x' && i + 3 < body.size() ? HexValue(body[i + 3]) : -1;
    if (high < 0 || low < 0) {
      value += c;
      continue;
    }
    value += QChar(static_cast<char16_t>(high * 16 + low));
    i += 3;
  }
  return value;
}

// The file as its text and, for every section and key, where its lines stand. The comment lines
// the file begins with stay first; after them a section owns the comment and blank lines before
// its header, a key those before its line; what follows the last key of the file stays at the
// end of the original sections. Changed and new lines are kept in
// a second text. Names are held as positions in the text, so that a file with many short
// sections needs not much more memory than its text.
class IniFile::Document {
 public:
  // False when the text is too large to be held.
  bool Parse(QString text) {
    // The file's line ends are those of its first line: a file carried over from Windows keeps
    // CR LF when it is written back.
    const qsizetype firstEnd = text.indexOf(u'\n');
    const bool crlf = firstEnd > 0 && text[firstEnd - 1] == u'\r';
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
    if (text.size() > kMaxOffset) return false;
    *this = Document();
    crlf_ = crlf;
    text_ = std::move(text);
    const QStringView all(text_);

    // A first pass counts, so that the tables are allocated once at their size.
    qsizetype headers = 0;
    qsizetype keys = 0;
    ScanLines(all, [&](LineKind kind, qsizetype, qsizetype, QStringView) {
      (kind == LineKind::Header ? headers : keys) += 1;
    });
    sections_.reserve(static_cast<std::size_t>(headers) + 1);
    entries_.reserve(static_cast<std::size_t>(keys));
    sectionSlots_.assign(SlotCount(headers + 1), 0);
    entrySlots_.assign(SlotCount(keys), 0);

    // The comment lines the file begins with are the file's own: they stay first whatever
    // becomes of the sections.
    qsizetype head = 0;
    while (head < all.size()) {
      const qsizetype lineEnd = all.indexOf(u'\n', head);
      const QStringView content = TrimBlanks(all.sliced(head, lineEnd - head));
      if (content.isEmpty() || (content.front() != u';' && content.front() != u'#')) break;
      head = lineEnd + 1;
    }
    headEnd_ = Offset(head);

    AddSectionRecord({0, 0, 0, 0});
    quint32 current = 0;
    qsizetype gap = head;  // start of the lines that belong to the next section or key
    std::vector<quint32> unterminated;
    ScanLines(all, [&](LineKind kind, qsizetype line, qsizetype end, QStringView name) {
      if (kind == LineKind::Header) {
        // A repeated header adds its keys to the first section of that name; its line then
        // travels with the next key.
        const quint32 existing = FindSection(name);
        if (existing != kNone) {
          current = existing;
          return;
        }
        current = AddSectionRecord({Offset(gap), Offset(end),
                                    Offset(name.data() - all.data() - gap), Offset(name.size())});
      } else {
        const quint32 entry =
            AddEntryRecord({Offset(gap), Offset(line - gap), Offset(end), current, kNone}, true);
        if (kind == LineKind::UnterminatedBlock) unterminated.push_back(entry);
      }
      gap = end;
    });
    tailBegin_ = Offset(gap);
    originalSections_ = sections_.size();
    // A block without its closing line runs to the end of the file: a key added behind it
    // would vanish into it, so it is written in the one-line form.
    for (quint32 entry : unterminated) RewriteEntry(entry, encodeIniValue(ValueOf(entry)));
    return true;
  }

  QByteArray Serialize() const {
    QString out;
    out.reserve(text_.size() + added_.size());
    out += QStringView(text_).first(headEnd_);
    const auto appendSection = [&](quint32 index) {
      const Section& section = sections_[index];
      if (index != 0) out += Span(section.begin, section.end);
      for (quint32 entry = section.first; entry != kNone; entry = entries_[entry].next)
        out += Span(entries_[entry].begin, entries_[entry].end);
    };
    bool tailWritten = false;
    for (std::size_t index = 0; index < sections_.size(); ++index) {
      if (index == originalSections_) {
        out += QStringView(text_).sliced(tailBegin_);
        tailWritten = true;
      }
      if (!sections_[index].erased) appendSection(static_cast<quint32>(index));
    }
    if (!tailWritten) out += QStringView(text_).sliced(tailBegin_);
    // No value holds a line break of its own (they are written escaped).
    if (crlf_) out.replace(u'\n', QStringLiteral("\r\n"));
    QByteArray bytes = out.toUtf8();
    // A reader takes the first bytes for a byte-order mark when they look like one: text that
    // begins with U+FEFF gets a mark of its own in front.
    if (out.startsWith(QChar(0xFEFF))) bytes.prepend("\xEF\xBB\xBF");
    return bytes;
  }

  std::optional<QString> Value(const QString& section, const QString& key) const {
    const quint32 index = FindSection(section);
    const quint32 entry = index == kNone ? kNone : FindEntry(index, key);
    if (entry == kNone) return std::nullopt;
    return ValueOf(entry);
  }

  bool SectionExists(const QString& section) const {
    const quint32 index = FindSection(section);
    return index != kNone && (index != 0 || sections_[0].first != kNone);
  }

  // Of equal keys either only the last (as when reading one value) or every one.
  enum class EqualKeys { Last, All };
  QStringList SectionLines(const QString& section, EqualKeys equalKeys) const {
    QStringList lines;
    const quint32 index = FindSection(section);
    if (index == kNone) return lines;
    for (quint32 entry = sections_[index].first; entry != kNone; entry = entries_[entry].next) {
      const QStringView key = KeyOf(entry);
      if (equalKeys == EqualKeys::All || FindEntry(index, key) == entry)
        lines << key.toString() + u'=' + ValueOf(entry);
    }
    return lines;
  }

  QStringList SectionNames() const {
    QStringList names;
    if (sections_[0].first != kNone) names << QString();
    for (std::size_t index = 1; index < sections_.size(); ++index)
      if (!sections_[index].erased) names << SectionName(static_cast<quint32>(index)).toString();
    return names;
  }

  void Apply(const Change& change) {
    quint32 section = FindSection(change.section);
    switch (change.kind) {
      case Change::Kind::Set: {
        if (section == kNone) section = AddSection(change.section);
        const QString text = encodeIniValue(change.value);
        const quint32 entry = FindEntry(section, change.key);
        if (entry != kNone)
          RewriteEntry(entry, text);
        else
          AddEntryRecord(Appended(change.key + u'=' + text + u'\n', section), false);
        break;
      }
      case Change::Kind::DeleteKey:
        if (section != kNone) Unlink(section, change.key);
        break;
      case Change::Kind::EraseSection:
        if (section == 0)
          Unlink(0, {});
        else if (section != kNone)
          sections_[section].erased = true;
        break;
      case Change::Kind::CreateSection:
        if (section == kNone) AddSection(change.section);
        break;
    }
  }

 private:
  static constexpr quint32 kNone = 0xFFFFFFFF;
  // Offsets with this bit set lie in added_, the others in text_.
  static constexpr quint32 kAdded = 0x80000000;
  static constexpr qsizetype kMaxOffset = 0x7FFFFFFF;

  struct Section {
    quint32 begin;  // its lines: comments before it and the header line
    quint32 end;
    quint32 name;  // from begin
    quint32 nameLength;
    quint32 first = kNone;  // its keys in file order
    quint32 last = kNone;
    bool erased = false;
  };
  struct Entry {
    quint32 begin;    // its lines: comments before it, the key line, the lines of an old block
    quint32 keyLine;  // from begin; kNone once the key is deleted
    quint32 end;
    quint32 section;
    quint32 next;
  };
  enum class LineKind { Header, Key, UnterminatedBlock };

  static quint32 Offset(qsizetype value) { return static_cast<quint32>(value); }

  static std::size_t SlotCount(qsizetype items) {
    std::size_t count = 16;
    while (count < static_cast<std::size_t>(items) * 2) count *= 2;
    return count;
  }

  // Calls visit(kind, line start, end after the entry's last line, section name) for each
  // header and key line of the text; comment, blank and unreadable lines are passed over.
  template <class Visit>
  static void ScanLines(QStringView text, Visit&& visit) {
    qsizetype line = 0;
    while (line < text.size()) {
      const qsizetype lineEnd = text.indexOf(u'\n', line);
      const QStringView content = TrimBlanks(text.sliced(line, lineEnd - line));
      qsizetype next = lineEnd + 1;
      if (content.isEmpty() || content.front() == u';' || content.front() == u'#') {
        // comment or blank
      } else if (content.front() == u'[') {
        const qsizetype close = content.indexOf(u']');
        if (close > 0)
          visit(LineKind::Header, line, next, TrimBlanks(content.sliced(1, close - 1)));
      } else if (const qsizetype equals = content.indexOf(u'=');
                 equals > 0 && !TrimBlanks(content.first(equals)).isEmpty()) {
        LineKind kind = LineKind::Key;
        const QStringView value = TrimBlanks(content.sliced(equals + 1));
        if (value.startsWith(kBlockOpener) && !IsEncoded(value)) {
          // An old multi-line block: its lines up to the one that holds only the tag.
          kind = LineKind::UnterminatedBlock;
          next = BlockEnd(text, next, value.sliced(kBlockOpener.size()), kind);
        }
        visit(kind, line, next, {});
      }
      line = next;
    }
  }

  static QStringView RightTrimmed(QStringView text) {
    while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
    return text;
  }

  // End of a block whose lines start at `at`: after its closing line, or the end of the text.
  static qsizetype BlockEnd(QStringView text, qsizetype at, QStringView tag, LineKind& kind) {
    while (at < text.size()) {
      const qsizetype end = text.indexOf(u'\n', at);
      if (foldedEqual(RightTrimmed(text.sliced(at, end - at)), tag)) {
        kind = LineKind::Key;
        return end + 1;
      }
      at = end + 1;
    }
    return text.size();
  }

  QStringView Span(quint32 begin, quint32 end) const {
    const QString& buffer = (begin & kAdded) ? added_ : text_;
    const quint32 from = begin & ~kAdded;
    return QStringView(buffer).sliced(from, end - from);
  }

  QStringView Lines(const Entry& entry) const { return Span(entry.begin, entry.end); }

  QStringView KeyLine(quint32 entry) const {
    const QStringView lines = Lines(entries_[entry]).sliced(entries_[entry].keyLine);
    return lines.first(lines.indexOf(u'\n'));
  }

  QStringView KeyOf(quint32 entry) const {
    const QStringView line = KeyLine(entry);
    return TrimBlanks(line.first(line.indexOf(u'=')));
  }

  QString ValueOf(quint32 entry) const {
    const QStringView line = KeyLine(entry);
    const QStringView value = TrimBlanks(line.sliced(line.indexOf(u'=') + 1));
    if (!value.startsWith(kBlockOpener) || IsEncoded(value)) return decodeIniValue(value);
    // An old block: its lines joined by line breaks, without the closing line.
    const Entry& record = entries_[entry];
    const QStringView lines = Lines(record).sliced(record.keyLine + line.size() + 1);
    const QStringView tag = value.sliced(kBlockOpener.size());
    LineKind kind = LineKind::UnterminatedBlock;
    const qsizetype end = BlockEnd(lines, 0, tag, kind);
    if (kind == LineKind::UnterminatedBlock) return lines.toString();
    const qsizetype closing = end < 2 ? 0 : lines.lastIndexOf(u'\n', end - 2) + 1;
    return closing == 0 ? QString() : lines.first(closing - 1).toString();
  }

  QStringView SectionName(quint32 index) const {
    const Section& section = sections_[index];
    return Span(section.begin, section.end).sliced(section.name, section.nameLength);
  }

  // --- Lookup: open addressing, a slot holds index + 1 ---

  template <class Matches>
  static quint32 Probe(const std::vector<quint32>& table, std::size_t hash, Matches&& matches) {
    const std::size_t mask = table.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (table[at] == 0) return kNone;
      if (matches(table[at] - 1)) return table[at] - 1;
    }
  }

  static std::size_t EntryHash(quint32 section, QStringView key) {
    return foldedHash(key, section * 0x9E3779B97F4A7C15ULL);
  }

  quint32 FindSection(QStringView name) const {
    return Probe(sectionSlots_, foldedHash(name), [&](quint32 index) {
      return !sections_[index].erased && foldedEqual(SectionName(index), name);
    });
  }

  quint32 FindEntry(quint32 section, QStringView key) const {
    return Probe(entrySlots_, EntryHash(section, key), [&](quint32 index) {
      const Entry& entry = entries_[index];
      return entry.section == section && entry.keyLine != kNone && foldedEqual(KeyOf(index), key);
    });
  }

  // Puts the index in the first free slot, or in the slot of the one it replaces.
  template <class Replaces>
  static void Insert(std::vector<quint32>& table, std::size_t hash, quint32 index,
                     Replaces&& replaces) {
    const std::size_t mask = table.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (table[at] == 0 || replaces(table[at] - 1)) {
        table[at] = index + 1;
        return;
      }
    }
  }

  quint32 AddSectionRecord(Section section) {
    const auto index = static_cast<quint32>(sections_.size());
    sections_.push_back(section);
    if (SlotCount(static_cast<qsizetype>(sections_.size())) > sectionSlots_.size()) {
      sectionSlots_.assign(SlotCount(static_cast<qsizetype>(sections_.size())), 0);
      for (quint32 i = 0; i + 1 < sections_.size(); ++i)
        if (!sections_[i].erased) InsertSection(i);
    }
    InsertSection(index);
    return index;
  }

  void InsertSection(quint32 index) {
    Insert(sectionSlots_, foldedHash(SectionName(index)), index, [](quint32) { return false; });
  }

  // A later key of the same name takes the earlier one's slot when `replace` is set.
  quint32 AddEntryRecord(Entry entry, bool replace) {
    const auto index = static_cast<quint32>(entries_.size());
    entries_.push_back(entry);
    Section& section = sections_[entry.section];
    if (section.last == kNone)
      section.first = index;
    else
      entries_[section.last].next = index;
    section.last = index;
    if (SlotCount(static_cast<qsizetype>(entries_.size())) > entrySlots_.size()) {
      entrySlots_.assign(SlotCount(static_cast<qsizetype>(entries_.size())), 0);
      for (quint32 i = 0; i < index; ++i)
        if (entries_[i].keyLine != kNone) InsertEntry(i, true);
    }
    InsertEntry(index, replace);
    return index;
  }

  void InsertEntry(quint32 index, bool replace) {
    const quint32 section = entries_[index].section;
    const QStringView key = KeyOf(index);
    Insert(entrySlots_, EntryHash(section, key), index, [&](quint32 other) {
      const Entry& entry = entries_[other];
      return replace && entry.section == section && entry.keyLine != kNone &&
             foldedEqual(KeyOf(other), key);
    });
  }

  // --- Changes ---

  quint32 Append(const QString& text) {
    if (added_.size() + text.size() > kMaxOffset)
      throw std::length_error("INI file too large to be changed further");
    const auto at = Offset(added_.size());
    added_ += text;
    return at;
  }

  Entry Appended(const QString& line, quint32 section) {
    const quint32 at = Append(line);
    return {at | kAdded, 0, at + Offset(line.size()), section, kNone};
  }

  quint32 AddSection(const QString& name) {
    const bool anythingBefore = headEnd_ > 0 || sections_[0].first != kNone ||
                                tailBegin_ < text_.size() ||
                                std::any_of(sections_.begin() + 1, sections_.end(),
                                            [](const Section& s) { return !s.erased; });
    const QString text = (anythingBefore ? QStringLiteral("\n[") : QStringLiteral("[")) + name +
                         QStringLiteral("]\n");
    const quint32 at = Append(text);
    return AddSectionRecord({at | kAdded, at + Offset(text.size()), Offset(text.indexOf(u'[') + 1),
                             Offset(name.size())});
  }

  // The key line gets the new value text; its spelling of the key, the spacing around "=" and
  // the comments before it stay.
  void RewriteEntry(quint32 index, const QString& valueText) {
    Entry& entry = entries_[index];
    const QStringView lines = Lines(entry);
    const QStringView line = KeyLine(index);
    qsizetype valueStart = line.indexOf(u'=') + 1;
    while (valueStart < line.size() && IsBlank(line[valueStart])) ++valueStart;
    const QString text = lines.first(entry.keyLine + valueStart).toString() + valueText + u'\n';
    if (text == lines) return;
    const quint32 at = Append(text);
    entry.begin = at | kAdded;
    entry.end = at + Offset(text.size());
  }

  // Takes every key of that name (all keys for an empty name) out of the section.
  void Unlink(quint32 sectionIndex, QStringView key) {
    Section& section = sections_[sectionIndex];
    quint32 previous = kNone;
    for (quint32 entry = section.first; entry != kNone;) {
      const quint32 next = entries_[entry].next;
      if (key.isEmpty() || foldedEqual(KeyOf(entry), key)) {
        (previous == kNone ? section.first : entries_[previous].next) = next;
        if (section.last == entry) section.last = previous;
        entries_[entry].keyLine = kNone;
      } else {
        previous = entry;
      }
      entry = next;
    }
  }

  QString text_;
  QString added_;
  std::vector<Section> sections_;  // [0]: the keys before the first header
  std::vector<Entry> entries_;
  std::vector<quint32> sectionSlots_;
  std::vector<quint32> entrySlots_;
  quint32 headEnd_ = 0;
  quint32 tailBegin_ = 0;
  bool crlf_ = false;
  std::size_t originalSections_ = 1;
};

IniFile::IniFile(const QString& fileName, Mode mode,
                 std::optional<QFileDevice::Permissions> forcedPermissions)
    : fileName_(fileName),
      mode_(mode),
      forcedPermissions_(forcedPermissions),
      document_(std::make_unique<Document>()) {
  document_->Parse({});
}

IniFile::~IniFile() = default;

bool IniFile::Find(FilePlace& place) {
  refusal_.clear();
  if (place.Find(fileName_)) return true;
  lastError_ = place.ErrorText();
  refusal_ = place.Refusal();
  return false;
}

bool IniFile::Load() {
  // Read where a write would go: a link another account laid is followed for neither.
  FilePlace place;
  if (!Find(place)) return false;
  QByteArray bytes;
  ReadResult read = ReadWhole(place, bytes, lastError_);
  if (read == ReadResult::Missing) {
    // Another seat may be replacing the file this moment; only under the lock is it surely
    // missing. Where no lock can be made, no seat can write either.
    QLockFile lock(LockName(place));
    PrepareLock(lock);
    if (lock.tryLock(kLockWaitMilliseconds)) {
      read = ReadWhole(place, bytes, lastError_);
    } else if (lock.error() == QLockFile::LockFailedError) {
      lastError_ = QStringLiteral("lock file busy");
      return false;
    }
  }
  if (read == ReadResult::Failed) return false;
  QString text = qdl::decodeFileText(bytes);
  bytes = QByteArray();
  auto document = std::make_unique<Document>();
  if (!document->Parse(std::move(text))) {
    lastError_ = QStringLiteral("file too large");
    return false;
  }
  document_ = std::move(document);
  pending_.clear();
  return true;
}

std::optional<QString> IniFile::Value(const QString& section, const QString& key) const {
  return document_->Value(section, key);
}

bool IniFile::SectionExists(const QString& section) const {
  return document_->SectionExists(section);
}

QStringList IniFile::SectionLines(const QString& section) const {
  return document_->SectionLines(section, Document::EqualKeys::Last);
}

QStringList IniFile::AllSectionLines(const QString& section) const {
  return document_->SectionLines(section, Document::EqualKeys::All);
}

QStringList IniFile::SectionNames() const { return document_->SectionNames(); }

bool IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
  if (!StorableSection(section) || !StorableKey(key)) {
    lastError_ = QStringLiteral("key [%1]%2 cannot be stored").arg(section, key);
    return false;
  }
  return Apply({Change::Kind::Set, section, key, value});
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
  if (key.isEmpty()) return true;
  return Apply({Change::Kind::DeleteKey, section, key, {}});
}

bool IniFile::EraseSection(const QString& section) {
  return Apply({Change::Kind::EraseSection, section, {}, {}});
}

bool IniFile::CreateSection(const QString& section) {
  if (!StorableSection(section)) {
    lastError_ = QStringLiteral("section [%1] cannot be stored").arg(section);
    return false;
  }
  return Apply({Change::Kind::CreateSection, section, {}, {}});
}

bool IniFile::Apply(Change change) {
  document_->Apply(change);
  pending_.push_back(std::move(change));
  return mode_ == Mode::Deferred || Flush();
}

bool IniFile::Flush() {
  if (pending_.empty()) return true;
  FilePlace place;
  if (!Find(place)) return false;
  QLockFile lock(LockName(place));
  PrepareLock(lock);
  if (!lock.tryLock(kLockWaitMilliseconds)) {
    lastError_ = QStringLiteral("lock file busy");
    return false;
  }
  // Another program may have written the file since we read it: apply our changes to its
  // current content, not to our copy.
  QByteArray bytes;
  const ReadResult read = ReadWhole(place, bytes, lastError_);
  if (read == ReadResult::Failed) return false;
  auto current = std::make_unique<Document>();
  QString text = qdl::decodeFileText(bytes);
  bytes = QByteArray();
  if (!current->Parse(std::move(text))) {
    lastError_ = QStringLiteral("file too large");
    return false;
  }
  for (const auto& change : pending_) current->Apply(change);

  // A password in the file is kept from the other users; a shared file keeps its group.
  ReplacingFile file(
      place, FileRights{forcedPermissions_,
                        iniHoldsSecret(current->SectionNames(), [&current](const QString& section) {
                          return current->SectionLines(section, Document::EqualKeys::All);
                        })});
  const QByteArray content = current->Serialize();
  if (!file.Open()) {
    lastError_ = file.ErrorText();
    return false;
  }
  // The new file may have no name yet: it is reached through its handle.
  if (beforeWrite_) beforeWrite_(QStringLiteral("/proc/self/fd/%1").arg(file.File().handle()));
  if (file.File().write(content) != content.size() || !file.Commit()) {
    lastError_ = file.ErrorText();
    return false;
  }
  document_ = std::move(current);
  pending_.clear();
  return true;
}

}  // namespace qdl

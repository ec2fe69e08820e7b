/*
 * Holds the translation entries as one joined text plus a table of positions, and finds a source
 * through a hash table that ignores case. Load parses the file's bytes and hands each pair to
 * Append, which stores the texts and then has Index enter the source for Find. Load also keeps a
 * stamp (size and SHA-256) of the bytes it read. Save compares that stamp with the file's present
 * content before it replaces the file, so a Load has to come first.
 */
#include "framework/config/uDictionary.h"

#include "base/ReplacingFile.h"
#include "base/uDataPaths.h"
#include "base/uTextEncoders.h"
#include "framework/config/uCaseFolding_p.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>
#include <limits>

namespace qdl {

namespace {
const QString kMarker = QString::fromUtf16(kLineBreakMarker);
// Positions are stored as quint32, so the joined texts may not grow longer than that type can
// count.
constexpr qsizetype kMaxTextLength = std::numeric_limits<quint32>::max();

std::size_t SlotOf(std::size_t hash, const std::vector<quint32>& table) {
  // The mask equals a remainder only for a power of two; tables start at 16 slots and double.
  return hash & (table.size() - 1);
}

QString readField(qdl::CsvStream& stream, bool& endOfLine, bool& endOfFile) {
  // Quotes come off first, then the line breaks that stood inside them become markers.
  return encodeLineBreaks(UnquoteCsvValue(ReadCsvField(stream, endOfLine, endOfFile, u';')));
}
}  // namespace

QString encodeLineBreaks(const QString& text) {
  QString encoded = text;
  // The pairs go before the single characters, otherwise one CR LF would turn into two markers. LF
  // CR LF gives two: its CR LF is taken first and a lone LF remains.
  encoded.replace(QStringLiteral("\r\n"), kMarker);
  encoded.replace(QStringLiteral("\n\r"), kMarker);
  encoded.replace(QStringLiteral("\r"), kMarker);
  encoded.replace(QStringLiteral("\n"), kMarker);
  return encoded;
}

QString decodeLineBreaks(const QString& text, const QString& lineBreak) {
  QString decoded = text;
  decoded.replace(kMarker, lineBreak);
  return decoded;
}

bool isKnownLanguageCode(const QString& code) {
  static const std::array<QString, 6> codes = {QStringLiteral("STD"), QStringLiteral("DEU"),
                                               QStringLiteral("ITA"), QStringLiteral("ENG"),
                                               QStringLiteral("FRA"), QStringLiteral("BTZ")};
  // The comparison is exact: "ITA" is found, "ita" is not.
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

QString dictionaryFileName(const QString& language, bool messages) {
  // The code becomes part of a path: only the program's own codes may.
  if (!isKnownLanguageCode(language)) return {};
  const QString name =
      messages ? QStringLiteral("Quendorlast_message.") : QStringLiteral("Quendorlast.");
  return QDir(qdl::dataFolder()).filePath(name + language);
}

void Dictionary::Clear() {
  fileName_.clear();
  texts_ = QString();
  bounds_ = {};
  firstIndexSlots_ = {};
  indexedSources_ = 0;
  countAtLoad_ = 0;
  // Without a stamp Save refuses to write until a file has been read again.
  stampAtLoad_ = {};
}

bool Dictionary::Load(const QString& fileName, QString* error) {
  Clear();
  fileName_ = fileName;
  const auto fail = [&](const QString& text) {
    if (error) *error = text;
    countAtLoad_ = Count();
    return false;
  };
  if (fileName.isEmpty()) return fail(QStringLiteral("no dictionary file name"));

  // Created only where there is no file: an existing one is never emptied, not even while
  // another seat replaces it.
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QFile file(fileName);
  // NewOnly fails where the file exists; that result is ignored because the open for reading below
  // decides.
  if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) file.close();
  if (!file.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
  QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return fail(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
  // The stamp comes from the very bytes parsed below; a second read could already see another
  // seat's change and hide it from Save.
  stampAtLoad_ = StampOf(&content);

  qdl::CsvStream stream(content);
  content = QByteArray();
  while (!stream.AtEnd()) {
    bool endOfLine = false;
    bool endOfFile = false;
    const QString source = readField(stream, endOfLine, endOfFile);
    QString target;
    // A line without a separator ends with its first field, and its target stays empty.
    if (!endOfLine) target = readField(stream, endOfLine, endOfFile);
    while (!endOfLine) readField(stream, endOfLine, endOfFile);  // further fields are ignored
    // A last line without ";" and line end counts like any other line without a translation.
    if (source.isEmpty()) continue;
    // Checked here as well because Append drops an oversized entry without a word, while Load has
    // to report it.
    if (texts_.size() + source.size() + target.size() > kMaxTextLength)
      return fail(QStringLiteral("%1 is too large").arg(fileName));
    Append(source, target);
  }
  countAtLoad_ = Count();
  return true;
}

QStringView Dictionary::SourceView(qsizetype index) const {
  // Each entry has two positions: entry 3 has its source start at bounds_[6] and its target start
  // at bounds_[7].
  const auto at = static_cast<std::size_t>(index) * 2;
  return QStringView(texts_).sliced(bounds_.at(at), bounds_.at(at + 1) - bounds_.at(at));
}

QStringView Dictionary::TargetView(qsizetype index) const {
  const auto at = static_cast<std::size_t>(index) * 2 + 1;
  // The last target has no following position and runs to the end of the texts.
  const qsizetype end = at + 1 < bounds_.size() ? bounds_[at + 1] : texts_.size();
  return QStringView(texts_).sliced(bounds_.at(at), end - bounds_.at(at));
}

qsizetype Dictionary::IndexOf(const QString& key) const { return Find(key); }

qsizetype Dictionary::Find(QStringView key) const {
  if (firstIndexSlots_.empty()) return -1;
  // Probes slot by slot, wrapping at the end. The search stops because Index keeps at least half
  // the slots empty.
  for (std::size_t at = SlotOf(foldedHash(key), firstIndexSlots_);;
       at = (at + 1) & (firstIndexSlots_.size() - 1)) {
    const quint32 slot = firstIndexSlots_[at];
    if (slot == 0) return -1;
    if (foldedEqual(SourceView(slot - 1), key)) return slot - 1;
  }
}

void Dictionary::Append(const QString& source, const QString& target) {
  // Beyond what the positions can address nothing more is taken (four thousand million
  // characters, far more than any dictionary).
  if (texts_.size() + source.size() + target.size() > kMaxTextLength) return;
  // With "Ja" and "Yes" as the first entry the positions are 0 and 2, and the next source starts
  // at 5.
  bounds_.push_back(static_cast<quint32>(texts_.size()));
  texts_ += source;
  bounds_.push_back(static_cast<quint32>(texts_.size()));
  texts_ += target;
  // Index reads the source back through the positions, so both texts must be in place by now.
  Index(Count() - 1);
}

// The first of several equal sources wins the lookups; all of them are kept.
void Dictionary::Index(qsizetype index) {
  if (Find(SourceView(index)) >= 0) return;
  // Eight sources half fill 16 slots; the ninth gives 18 > 16 and doubles the table to 32.
  if (static_cast<std::size_t>(indexedSources_ + 1) * 2 > firstIndexSlots_.size()) {
    std::vector<quint32> table(std::max<std::size_t>(16, firstIndexSlots_.size() * 2), 0);
    for (const quint32 slot : firstIndexSlots_) {
      if (slot == 0) continue;
      // A slot depends on the table size, so every source is hashed again. The sources in the
      // table all differ, so the first free slot will do.
      std::size_t at = SlotOf(foldedHash(SourceView(slot - 1)), table);
      while (table[at] != 0) at = (at + 1) & (table.size() - 1);
      table[at] = slot;
    }
    firstIndexSlots_ = std::move(table);
  }
  std::size_t at = SlotOf(foldedHash(SourceView(index)), firstIndexSlots_);
  while (firstIndexSlots_[at] != 0) at = (at + 1) & (firstIndexSlots_.size() - 1);
  firstIndexSlots_[at] = static_cast<quint32>(index + 1);
  ++indexedSources_;
}

Dictionary::FileStamp Dictionary::StampOf(const QByteArray* content) {
  if (!content) return {};
  return {true, content->size(), QCryptographicHash::hash(*content, QCryptographicHash::Sha256)};
}

Dictionary::FileStamp Dictionary::ReadStamp(const QString& fileName) {
  QFile file(fileName);
  // A file that cannot be read gets the same empty stamp as a missing one.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) return {};
  return StampOf(&content);
}

bool Dictionary::FileUnchangedSinceLoad() const {
  // Two empty stamps are equal, so without the test of exists a dictionary never loaded would pass
  // as unchanged.
  return stampAtLoad_.exists && ReadStamp(fileName_) == stampAtLoad_;
}

bool Dictionary::Save(QString* error) {
  const auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (!FileUnchangedSinceLoad())
    return fail(QStringLiteral("%1 changed since it was loaded; not overwritten").arg(fileName_));

  QString text;
  for (qsizetype i = 0; i < Count(); ++i) {
    // Markers become real line breaks before quoting, so that the quotes enclose them.
    text += QuoteCsvValue(decodeLineBreaks(Source(i))) + u';' +
            QuoteCsvValue(decodeLineBreaks(Target(i))) + QStringLiteral("\r\n");
  }
  QByteArray content = text.toUtf8();
  // A reader takes a leading U+FEFF for a byte-order mark: a first text that begins with one
  // gets a mark in front.
  if (text.startsWith(QChar(0xFEFF))) content.prepend("\xEF\xBB\xBF");
  ReplacingFile file(fileName_);
  // A short write counts as a failure, and Commit is reached only after all bytes were taken.
  if (!file.Open() || file.File().write(content) != content.size() || !file.Commit())
    return fail(QStringLiteral("cannot write %1: %2").arg(fileName_, file.ErrorText()));
  // The stamp now describes the bytes just written, so a further Save does not mistake them for a
  // foreign change.
  stampAtLoad_ = StampOf(&content);
  countAtLoad_ = Count();
  return true;
}

}  // namespace qdl

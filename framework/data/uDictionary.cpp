/*
 * Keeps source texts and their translations in memory and in a semicolon-separated file. Load
 * fills two parallel lists and an index from the case-folded source to its position, which IndexOf
 * searches. Line breaks within a text are held as a marker and turned back into real breaks by
 * Save. Save writes only while the file still has the content last loaded or saved, so a
 * successful Load must come first.
 */
#include "uDictionary.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <algorithm>
#include <array>

#include "uDataPaths.h"
#include "uTextEncoders.h"

namespace {
const QString kMarker = QString::fromUtf16(kLineBreakMarker);

// The quotes come off first, so a line break inside a quoted field also becomes the marker; Save
// undoes the two steps in reverse order.
QString readField(TCsvStream& stream, bool& endOfLine, bool& endOfFile) {
  return EncodeLineBreaks(UnquoteCsvValue(ReadCsvField(stream, endOfLine, endOfFile, u';')));
}
}  // namespace

QString EncodeLineBreaks(const QString& text) {
  QString encoded = text;
  // The two-character breaks go first, or each would end as two markers: "a\r\nb" gets one marker,
  // "\n\r\n" gets two.
  encoded.replace(QStringLiteral("\r\n"), kMarker);
  encoded.replace(QStringLiteral("\n\r"), kMarker);
  encoded.replace(QStringLiteral("\r"), kMarker);
  encoded.replace(QStringLiteral("\n"), kMarker);
  return encoded;
}

QString DecodeLineBreaks(const QString& text, const QString& lineBreak) {
  QString decoded = text;
  decoded.replace(kMarker, lineBreak);
  return decoded;
}

bool IsKnownLanguageCode(const QString& code) {
  static const std::array<QString, 6> codes = {QStringLiteral("STD"), QStringLiteral("DEU"),
                                               QStringLiteral("ITA"), QStringLiteral("ENG"),
                                               QStringLiteral("FRA"), QStringLiteral("BTZ")};
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Returns an empty name for an unknown code, which Load then refuses.
QString DictionaryFileName(const QString& language, bool messages) {
  // The code becomes part of a path: only the program's own codes may.
  if (!IsKnownLanguageCode(language)) return {};
  const QString name =
      messages ? QStringLiteral("Quendorlast_message.") : QStringLiteral("Quendorlast.");
  return QDir(DataFolder()).filePath(name + language);
}

void TDictionary::Clear() {
  fileName_.clear();
  sources_.clear();
  targets_.clear();
  firstIndexByFoldedSource_.clear();
  countAtLoad_ = 0;
  stampAtLoad_ = {};
}

bool TDictionary::Load(const QString& fileName, QString* error) {
  Clear();
  fileName_ = fileName;
  const auto fail = [&](const QString& text) {
    if (error) *error = text;
    countAtLoad_ = Count();
    return false;
  };
  if (fileName.isEmpty()) return fail(QStringLiteral("no dictionary file name"));

  QFile file(fileName);
  if (!file.exists()) {
    // A missing file is created empty, with its folder, and then read like any other: Load
    // succeeds with no entries, and a later Save has a file to compare with.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    if (!file.open(QIODevice::WriteOnly))
      return fail(QStringLiteral("cannot create %1: %2").arg(fileName, file.errorString()));
    file.close();
  }
  if (!file.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("cannot open %1: %2").arg(fileName, file.errorString()));
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return fail(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
  stampAtLoad_ = StampOf(&content);

  TCsvStream stream(content);
  while (!stream.AtEnd()) {
    bool endOfLine = false;
    bool endOfFile = false;
    const QString source = readField(stream, endOfLine, endOfFile);
    QString target;
    // "Haus;House;x" gives the source Haus and the target House; a line such as ";House" is
    // dropped for its empty source.
    if (!endOfLine) target = readField(stream, endOfLine, endOfFile);
    while (!endOfLine) readField(stream, endOfLine, endOfFile);  // further fields are ignored
    // A last line without ";" and line end counts like any other line without a translation.
    if (!source.isEmpty()) Append(source, target);
  }
  countAtLoad_ = Count();
  return true;
}

qsizetype TDictionary::IndexOf(const QString& key) const {
  return firstIndexByFoldedSource_.value(key.toCaseFolded(), -1);
}

void TDictionary::Append(const QString& source, const QString& target) {
  // The first of several equal sources wins the lookups; all of them are kept.
  const QString folded = source.toCaseFolded();
  // Count() is still the position the new entry is about to take, so this must precede the
  // appends. With "Haus" at 0 and "HAUS" at 1, both spellings find 0.
  if (!firstIndexByFoldedSource_.contains(folded))
    firstIndexByFoldedSource_.insert(folded, Count());
  sources_.append(source);
  targets_.append(target);
}

// An empty file still gets a filled stamp of size 0; the empty stamp stands for no readable file.
TDictionary::FileStamp TDictionary::StampOf(const QByteArray* content) {
  if (!content) return {};
  return {true, content->size(), QCryptographicHash::hash(*content, QCryptographicHash::Sha256)};
}

TDictionary::FileStamp TDictionary::ReadStamp(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray content = file.readAll();
  if (file.error() != QFileDevice::NoError) return {};
  return StampOf(&content);
}

bool TDictionary::FileUnchangedSinceLoad() const {
  // Without the exists test, a failed load and a file still unreadable would give two equal empty
  // stamps and let Save write.
  return stampAtLoad_.exists && ReadStamp(fileName_) == stampAtLoad_;
}

bool TDictionary::Save(QString* error) {
  const auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (!FileUnchangedSinceLoad())
    return fail(QStringLiteral("%1 changed since it was loaded; not overwritten").arg(fileName_));

  QString text;
  for (qsizetype i = 0; i < Count(); ++i) {
    text += QuoteCsvValue(DecodeLineBreaks(sources_.at(i))) + u';' +
            QuoteCsvValue(DecodeLineBreaks(targets_.at(i))) + QStringLiteral("\r\n");
  }
  const QByteArray content = text.toUtf8();
  // QSaveFile replaces the old file only in commit(), so a failed write leaves it as it was.
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    return fail(QStringLiteral("cannot write %1: %2").arg(fileName_, file.errorString()));
  // Without the new stamp the next Save would take our own write for a foreign change.
  stampAtLoad_ = StampOf(&content);
  countAtLoad_ = Count();
  return true;
}

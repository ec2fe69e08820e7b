// Word documents that unpack to far more than they take on disk: a main document that would fill
// the memory is refused before it is unpacked (also when the archive understates its size), and
// a large picture the merge does not touch goes into the letters as it is packed, never held.

#include "platform/office/DocxMerge.h"
#include "platform/zip/ZipArchive.h"
#include "tests/support/DocxFixtures.h"
#include "tests/support/PeakMemory.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace test_docx_limits {

// Content made while libzip packs it: head, then unit repeated up to size bytes, then tail.
struct Repeated {
  QByteArray head, unit, tail;
  qint64 size = 0;
  qint64 position = 0;

  char At(qint64 at) const {
    if (at < head.size()) return head.at(at);
    if (at >= size - tail.size()) return tail.at(at - (size - tail.size()));
    return unit.at((at - head.size()) % unit.size());
  }
};

zip_int64_t RepeatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* content = static_cast<Repeated*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      content->position = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      const qint64 count =
          qMin<qint64>(static_cast<qint64>(length), content->size - content->position);
      auto* out = static_cast<char*>(data);
      qint64 i = 0;
      // The middle a unit at a time; head, tail and the unit's pieces a byte at a time.
      while (i < count) {
        const qint64 at = content->position + i;
        const qint64 intoUnit = (at - content->head.size()) % content->unit.size();
        if (at >= content->head.size() && intoUnit == 0 &&
            at + content->unit.size() <= content->size - content->tail.size() &&
            i + content->unit.size() <= count) {
          std::memcpy(out + i, content->unit.constData(), content->unit.size());
          i += content->unit.size();
        } else {
          out[i++] = content->At(at);
        }
      }
      content->position += count;
      return count;
    }
    case ZIP_SOURCE_STAT: {
      auto* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = static_cast<zip_uint64_t>(content->size);
      stat->valid |= ZIP_STAT_SIZE;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
      delete content;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                            -1);
    default:
      return 0;
  }
}

// Adds (or replaces) an entry of the archive, deflated.
bool AddRepeatedEntry(const QString& path, const char* name, const Repeated& content) {
  int code = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), 0, &code);
  if (!archive) return false;
  zip_source_t* source = zip_source_function(archive, RepeatedSource, new Repeated(content));
  const zip_int64_t index =
      source ? zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
  // The fastest level packs repetitions as densely as any.
  if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                            ZIP_CM_DEFLATE, 1) != 0) {
    zip_discard(archive);
    return false;
  }
  return zip_close(archive) == 0;
}

void PutLittleEndian32(QByteArray& bytes, qsizetype at, quint32 value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
quint32 LittleEndian32(const QByteArray& bytes, qsizetype at) {
  quint32 value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
  return value;
}
quint16 LittleEndian16(const QByteArray& bytes, qsizetype at) {
  return static_cast<quint16>(static_cast<quint8>(bytes.at(at)) |
                              (static_cast<quint8>(bytes.at(at + 1)) << 8));
}

// Makes the archive state `size` as the unpacked size of the entry, in its central directory and
// in its local header alike, as a forged file would.
bool StateUnpackedSize(const QString& path, const QByteArray& name, quint32 size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray bytes = file.readAll();
  bool found = false;
  for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
    const quint16 nameLength = LittleEndian16(bytes, at + 28);
    if (bytes.mid(at + 46, nameLength) != name) continue;
    PutLittleEndian32(bytes, at + 24, size);
    PutLittleEndian32(bytes, LittleEndian32(bytes, at + 42) + 22, size);
    found = true;
  }
  return found && file.seek(0) && file.write(bytes) == bytes.size();
}

QByteArray paragraph(const QByteArray& runs) { return "<w:p>" + runs + "</w:p>"; }

// A letter with one field; the test then puts a large entry into it.
bool WriteLetter(const QString& path) {
  return testsupport::writeDocx(
      path, paragraph("<w:r><w:t xml:space=\"preserve\">Liebe </w:t></w:r>"
                      "<w:fldSimple w:instr=\" MERGEFIELD Name \"><w:r><w:t>«Name»</w:t></w:r>"
                      "</w:fldSimple>"));
}

// A main document of `size` bytes of empty paragraphs.
Repeated EmptyParagraphs(qint64 size) {
  const QByteArray whole = testsupport::docxDocumentXml("@");
  const qsizetype split = whole.indexOf('@');
  return {whole.left(split), "<w:p/>", whole.mid(split + 1), size};
}

office::MergeData TwoRows() {
  office::MergeData data;
  data.fields = QStringList{QStringLiteral("Name")};
  data.rows = {{QStringLiteral("Anna")}, {QStringLiteral("Eva")}};
  return data;
}

constexpr qint64 kMiB = 1 << 20;
// What a merge of a small letter may take beyond the memory in use, whatever its archive holds.
constexpr long long kMergePeakLimit = 48 * kMiB;

// Runs check in this process (a death test's child) and ends it with 0 when check holds; the
// folder is removed first, as _Exit skips the destructors.
[[noreturn]] void CheckAndExit(const std::function<bool(const QString& folder)>& check) {
  bool held = false;
  {
    QTemporaryDir temp;
    held = temp.isValid() && check(temp.path());
  }
  std::fflush(stderr);
  std::_Exit(held ? 0 : 1);
}

bool MergeWithinLimit(const QString& letter, const QString& target, office::MergeOutcome* outcome) {
  const long long peak = testsupport::PeakMemoryOf(
      [&] { *outcome = office::mergeDocx(letter, TwoRows(), target); });
  std::fprintf(stderr, "merge: %s; peak %lld MiB\n",
               outcome->ok ? "merged" : qPrintable(outcome->error), peak / kMiB);
  return peak < kMergePeakLimit;
}

TEST(DocxMergeLimits, MainDocumentThatWouldFillTheMemoryIsRefusedBeforeItIsUnpacked) {
  if (!testsupport::CanMeasurePeakMemory())
    GTEST_SKIP() << "peak memory unreadable here (no clear_refs, or AddressSanitizer)";
  // The peak is the process's: each case runs in a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    qint64 size;            // of the main document
    quint32 statedSize;     // what the archive says; 0: the true size
    const char* refusal;    // part of the message
  };
  const Case cases[] = {
      {"larger than any letter", 256 * kMiB, 0, "werden nicht gelesen"},
      {"small, but packed a thousand to one", 3 * kMiB, 0, "dicht gepackt"},
      {"large, stated as small", 256 * kMiB, 1 << 20, "größer, als das Archiv angibt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(CheckAndExit([&](const QString& folder) {
                  const QString letter = folder + QStringLiteral("/Brief.docx");
                  const QString target = folder + QStringLiteral("/Ergebnis.docx");
                  if (!WriteLetter(letter) ||
                      !AddRepeatedEntry(letter, "word/document.xml", EmptyParagraphs(c.size)) ||
                      (c.statedSize && !StateUnpackedSize(letter, "word/document.xml",
                                                          c.statedSize)))
                    return false;
                  office::MergeOutcome outcome;
                  const bool within = MergeWithinLimit(letter, target, &outcome);
                  return within && !outcome.ok &&
                         outcome.error.contains(QString::fromUtf8(c.refusal)) &&
                         outcome.error.contains(QStringLiteral("word/document.xml")) &&
                         outcome.error.contains(QStringLiteral("Brief.docx")) &&
                         !QFileInfo::exists(target);
                }),
                ::testing::ExitedWithCode(0), "");
  }
}

TEST(DocxMergeLimits, LargePictureGoesIntoTheLettersPackedAsItIsWithoutBeingHeld) {
  if (!testsupport::CanMeasurePeakMemory())
    GTEST_SKIP() << "peak memory unreadable here (no clear_refs, or AddressSanitizer)";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      CheckAndExit([](const QString& folder) {
        const QString letter = folder + QStringLiteral("/Brief.docx");
        const QString target = folder + QStringLiteral("/Ergebnis.docx");
        const char* const picture = "word/media/image1.bmp";
        if (!WriteLetter(letter) ||
            !AddRepeatedEntry(letter, picture, {"BM", QByteArray("\x10\x20\x30\x00", 4), "", 512 * kMiB}))
          return false;
        office::MergeOutcome outcome;
        if (!MergeWithinLimit(letter, target, &outcome) || !outcome.ok) return false;

        QList<archive::Entry> before, after;
        if (!archive::listEntries(letter, &before, nullptr) ||
            !archive::listEntries(target, &after, nullptr))
          return false;
        auto find = [&](const QList<archive::Entry>& entries) {
          for (const archive::Entry& entry : entries)
            if (entry.name == QLatin1String(picture)) return entry;
          return archive::Entry{};
        };
        const archive::Entry was = find(before), is = find(after);
        std::fprintf(stderr, "picture: %llu/%llu bytes before, %llu/%llu after\n",
                     static_cast<unsigned long long>(was.size),
                     static_cast<unsigned long long>(was.packedSize),
                     static_cast<unsigned long long>(is.size),
                     static_cast<unsigned long long>(is.packedSize));
        const QStringList expected{QStringLiteral("Liebe Anna"), QString(),
                                   QStringLiteral("Liebe Eva")};
        return was.size == 512 * kMiB && is.size == was.size && is.packedSize == was.packedSize &&
               testsupport::docxParagraphs(target) == expected;
      }),
      ::testing::ExitedWithCode(0), "");
}

}  // namespace test_docx_limits

/*
 * Lays the values of an editable .RCF text file over a designed report and keeps that file, with
 * an .Org file of the designed values, in step with the report. The walk goes through the report,
 * its bands, components and child reports; Visit selects an element's section, and the Read calls
 * after it work on that selection, so Visit must come first. A Read call notes the designed value
 * for .Org, then returns the override, or the designed value when there is no usable one. Changes
 * stay in memory as OverrideLines until CloseFile saves them and gives up the lock; without the
 * lock, overrides still apply but nothing is written.
 */
#include "framework/ui/ReportConfigFile.h"

#include "base/ReplacingFile.h"
#include "base/uCodePage.h"
#include "base/uDataPaths.h"
#include "base/uFormatSettings.h"
#include "framework/config/uIniFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLockFile>
#include <QtCore/QMetaEnum>
#include <QtPrintSupport/QPrinterInfo>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace report {

namespace {

// Stands in the file for "no override". Missing keys are added with this value, so a section lists
// what can be changed in it while the designed values stay in force.
const QString kNil = QStringLiteral("#Nil");
// Written for an enum value that has no key, and as the designed Filename of an image; a Filename
// of "?" is not loaded as a picture.
const QString kUnnamed = QStringLiteral("?");
constexpr int kTestModeGrey = 8421504;  // red, green and blue 128 each
// 192 in each channel, so the value is the same whichever end of the number holds red.
constexpr int kSilver = 0xC0C0C0;
// A seat that holds an override file longer than this has died; its lock is taken over.
constexpr int kStaleLockMilliseconds = 30000;

// Nothing is trimmed: "[Title] " with a blank at its end is no header. "[]" passes here, so
// SelectSection turns it away itself.
bool IsHeader(QStringView line) {
  return line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']');
}

bool IsBlank(QStringView line) { return line.trimmed().isEmpty(); }

// The key of a "key=value" line with its blanks trimmed, and where the "=" stands; none for
// blank lines, comments and lines without a key.
std::optional<QStringView> KeyOf(QStringView line, qsizetype& equals) {
  // Only a ";" in the very first place makes a comment; with a blank before it the line is
  // searched for a key like others.
  if (line.startsWith(u';')) return std::nullopt;
  // The first "=" divides the line, so a value may hold more of them: "Caption=a=b" has the key
  // "Caption" and the value "a=b".
  equals = line.indexOf(u'=');
  if (equals < 0) return std::nullopt;
  const QStringView key = line.left(equals).trimmed();
  if (key.isEmpty()) return std::nullopt;
  return key;
}

// A written value stays on its line: a line break in it (a designed caption of two lines) is
// written as the two characters "\n", so that no value can start a key or section of its own.
QString OneLine(const QString& value) {
  if (!value.contains(u'\n') && !value.contains(u'\r')) return value;
  QString line = value;
  // The pair has to go first: "a\r\nb" then gets one mark, where the single replacements below
  // would give it two.
  line.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  line.replace(u'\r', QStringLiteral("\\n"));
  line.replace(u'\n', QStringLiteral("\\n"));
  return line;
}

QString RcfOpenError(const QString& rcfName) {
  return QStringLiteral("Die RCF-Datei ") + rcfName +
         QStringLiteral(" konnte weder geöffnet noch erstellt werden.");
}

// Takes the brackets off if there are any: "[Title]" has 7 characters, so 5 are taken from place
// 1. Without a closing bracket the length -1 takes all the rest.
QString SectionName(const QString& name) {
  if (name.startsWith(u'[')) return name.mid(1, name.endsWith(u']') ? name.size() - 2 : -1);
  return name;
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// 15 significant digits keep binary rounding noise out of the file, so 0.1 is written as 0.1. The
// separator must be the one ReadFloat expects, or a value copied from .Org into .RCF would not be
// read.
QString FloatText(double value) {
  QString text = QString::number(value, 'g', 15);
  return text.replace(u'.', qdl::formatSettings().DecimalSeparator);
}

// valueToKey returns null for a value that the enum does not name; the text is then "?", which
// ReadEnum matches to no key unless the enum had one of that name.
template <class E>
QString EnumText(E value) {
  const char* key = QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
  return key ? QString::fromLatin1(key) : kUnnamed;
}

// ApplyToReportInFolder compares this time with that of the .Org file: a program file newer than
// .Org may carry changed designs, so the designed values are written again.
QDateTime ProgramFileTime() {
  // applicationFilePath needs an application object; without one the path comes from the link
  // Linux keeps to the running program.
  const QString program = QCoreApplication::instance()
                              ? QCoreApplication::applicationFilePath()
                              : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QFileInfo(program).lastModified();
}

// Empty when there is no default printer or it reports no valid page size; WalkReport then keeps
// the designed paper.
QString DefaultPaperName() {
  const QPageSize size = QPrinterInfo::defaultPrinter().defaultPageSize();
  return size.isValid() ? size.name() : QString();
}

// Components of a band with the name of the element holding each: the region, else the band.
void CollectComponents(const std::vector<Component*>& components, const QString& owner,
                       std::vector<std::pair<Component*, QString>>& out) {
  // A region comes before its contents, and regions within regions are followed to any depth. The
  // results are added to `out`, which is not cleared here.
  for (Component* component : components) {
    out.emplace_back(component, owner);
    if (auto* region = qobject_cast<Region*>(component))
      CollectComponents(region->Components, region->objectName(), out);
  }
}

}  // namespace

// The lines of an override file as they stand, each with its own line end, so that a rewrite
// changes only the lines the walk changed. A line beginning with "[" starts a block: block 0
// holds the lines before the first one, each further block a section up to the next. A removed
// section keeps its block as an empty place, so that block numbers stay valid and removing many
// sections costs one step each.
class OverrideLines {
 public:
  // The case rule applies to keys only; section headers ignore case in either kind of file. Block
  // 0 exists from the start because Add puts a line without "[" into the last block.
  explicit OverrideLines(Qt::CaseSensitivity keyCase) : keyCase_(keyCase) {
    blocks_.emplace_back();
  }

  void Parse(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    // The mark is cut off before decoding, since it would otherwise stand in front of the first
    // header and hide it, and is remembered so that Serialize can put it back.
    bom_ = bytes.startsWith(bom);
    const QString text = qdl::decodeFileText(bom_ ? bytes.mid(bom.size()) : bytes);
    blocks_.clear();
    blocks_.emplace_back();
    sections_.clear();
    bool endingSeen = false;
    // Each turn takes one line. "A\r\nB" gives "A" with CrLf and "B" with None; a line end at the
    // very end of the text adds no empty line, because the loop stops there.
    for (qsizetype start = 0; start < text.size();) {
      const qsizetype newline = text.indexOf(u'\n', start);
      Ending ending = Ending::None;
      qsizetype stop = text.size();
      if (newline >= 0) {
        // When the newline is the line's first character, the character before it belongs to the
        // previous line or does not exist, so it must not be looked at.
        ending = newline > start && text[newline - 1] == u'\r' ? Ending::CrLf : Ending::Lf;
        stop = ending == Ending::CrLf ? newline - 1 : newline;
      }
      if (!endingSeen && ending != Ending::None) {
        ending_ = ending;  // new lines follow the file's first line end
        endingSeen = true;
      }
      Add(text.mid(start, stop - start), ending);
      start = newline < 0 ? text.size() : newline + 1;
    }
  }

  // The file as it is to be written, in UTF-8: a blank line goes before every section added
  // since it was read, unless one stands there already (the first line excepted). Sections that
  // were there stay as the person editing the file left them, a comment right above included.
  QByteArray Serialize() const {
    QString out;
    bool first = true, afterBlank = false, open = false;
    auto put = [&](const QString& text, Ending ending) {
      // A last line read without a line end gets one only when something follows it: "X=1" at the
      // end of the file plus a new "Y=2" must not become "X=1Y=2". If nothing follows, it stays
      // without.
      if (open) out += EndingText(ending_);
      out += text;
      out += EndingText(ending);
      open = ending == Ending::None;
      afterBlank = IsBlank(text);
      first = false;
    };
    for (const Block& block : blocks_) {
      if (block.Removed) continue;
      for (size_t i = 0; i < block.Lines.size(); ++i) {
        const Line& line = block.Lines[i];
        if (i == 0 && block.Added && !first && !afterBlank) put(QString(), ending_);
        put(line.Text, line.End);
      }
    }
    const QByteArray utf8 = out.toUtf8();
    return bom_ ? QByteArray("\xEF\xBB\xBF") + utf8 : utf8;
  }

  // The first section with this header line (case is ignored), -1 when there is none.
  int FindSection(const QString& header) const {
    // The list holds live blocks in file order, so its front is the first duplicate. After the
    // last one is removed the header stays in the hash with an empty list, hence the second test.
    const auto found = sections_.constFind(header.toLower());
    return found == sections_.cend() || found->empty() ? -1 : found->front();
  }

  // The header must satisfy IsHeader: a text without a leading "[" would be added to the last
  // block instead of opening one, and an unclosed one could not be found again. The returned
  // number stays valid until the next Parse.
  int AppendSection(const QString& header) {
    Add(header, ending_);
    blocks_.back().Added = true;
    return static_cast<int>(blocks_.size()) - 1;
  }

  void RemoveSection(int block) {
    Block& removed = blocks_[static_cast<size_t>(block)];
    // The header text is the key into sections_, so this must come before the lines are dropped. A
    // later section with the same header then becomes the one FindSection returns.
    sections_[removed.Lines.front().Text.toLower()].removeOne(block);
    removed.Removed = true;
    removed.Lines = {};
  }

  // A header that stands twice is listed twice. A block opened by an unclosed "[Title" is left
  // out, so the clean-up after a walk does not touch it.
  QStringList Headers() const {
    QStringList headers;
    for (const Block& block : blocks_)
      if (!block.Removed && !block.Lines.empty() && IsHeader(block.Lines.front().Text))
        headers << block.Lines.front().Text;
    return headers;
  }

  // The value of the first line of the key in the section.
  std::optional<QString> Value(int block, const QString& key) const {
    const std::vector<Line>& lines = blocks_[static_cast<size_t>(block)].Lines;
    for (size_t i = 1; i < lines.size(); ++i) {
      qsizetype equals = 0;
      const auto lineKey = KeyOf(lines[i].Text, equals);
      if (lineKey && lineKey->compare(key, keyCase_) == 0) return lines[i].Text.mid(equals + 1);
    }
    return std::nullopt;
  }

  // The first line of the key becomes "key=value"; a new key goes after the section's last
  // line that is not blank, or to the end of the file when the section is the last one. True
  // when the lines changed.
  bool SetValue(int block, const QString& key, const QString& value) {
    std::vector<Line>& lines = blocks_[static_cast<size_t>(block)].Lines;
    const QString text = key + u'=' + value;
    for (size_t i = 1; i < lines.size(); ++i) {
      qsizetype equals = 0;
      const auto lineKey = KeyOf(lines[i].Text, equals);
      if (!lineKey || lineKey->compare(key, keyCase_) != 0) continue;
      // An identical line is no change; the false keeps Modified unset, so a walk that alters
      // nothing does not rewrite the file.
      if (lines[i].Text == text) return false;
      // Must run before the new text is assigned, because the passed view points into the old
      // text. It erases only lines after this one, so index i stays right.
      DropHereDocument(lines, i, QStringView(lines[i].Text).mid(equals + 1));
      lines[i].Text = text;
      return true;
    }
    size_t at = lines.size();
    // Blank lines before the next section stay between the two: with the header, "A=1" and a blank
    // line, `at` goes from 3 to 2 and the new key lands before the blank. Stopping at 1 keeps it
    // behind the header.
    if (!IsLast(block))
      while (at > 1 && IsBlank(lines[at - 1].Text)) --at;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{text, ending_});
    return true;
  }

 private:
  // None belongs to a last line that the file left without a line end.
  enum class Ending : quint8 { None, Lf, CrLf };
  struct Line {
    QString Text;
    Ending End;
  };
  struct Block {
    std::vector<Line> Lines;
    bool Added = false;
    bool Removed = false;
  };

  static QLatin1String EndingText(Ending ending) {
    switch (ending) {
      case Ending::Lf:
        return QLatin1String("\n");
      case Ending::CrLf:
        return QLatin1String("\r\n");
      case Ending::None:
        break;
    }
    return QLatin1String("");
  }

  void Add(const QString& text, Ending ending) {
    // An unclosed "[Title" opens a block too but is not indexed: the keys below it then do not
    // count as part of the section before, and no lookup reaches them.
    if (text.startsWith(u'[')) {
      blocks_.emplace_back();
      if (IsHeader(text)) sections_[text.toLower()].push_back(static_cast<int>(blocks_.size()) - 1);
    }
    blocks_.back().Lines.push_back({text, ending});
  }

  // Removed blocks behind this one do not count, as they write no lines.
  bool IsLast(int block) const {
    for (size_t b = static_cast<size_t>(block) + 1; b < blocks_.size(); ++b)
      if (!blocks_[b].Removed) return false;
    return true;
  }

  // Earlier versions wrote a value with outer blanks as "key=<<<TAG", its lines, then "TAG".
  // When such a value is replaced, its other lines go with it.
  static void DropHereDocument(std::vector<Line>& lines, size_t at, QStringView value) {
    // "<<<" with nothing after it names no tag and is an ordinary value. When no later line in the
    // block equals the tag, nothing is erased, so a stray "<<<X" cannot take the rest of the
    // section with it.
    if (!value.startsWith(QLatin1String("<<<")) || value.size() == 3) return;
    const QStringView tag = value.mid(3);
    for (size_t end = at + 1; end < lines.size(); ++end)
      if (lines[end].Text == tag) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                    lines.begin() + static_cast<std::ptrdiff_t>(end) + 1);
        return;
      }
  }

  Qt::CaseSensitivity keyCase_;
  // Blocks are only appended or marked removed between two Parse calls; CurrentBlock, OrgBlock and
  // sections_ hold indexes into this vector and rely on that.
  std::vector<Block> blocks_;
  QHash<QString, QList<int>> sections_;  // lower-case header: its live blocks in order
  Ending ending_ = Ending::CrLf;         // the format's line end, unless the file has its own
  bool bom_ = false;
};

TReportBuilderConfigFile::TReportBuilderConfigFile() : ProgramTime(ProgramFileTime()) {}

// When an exception ends a walk, the changes made so far are saved and the lock is released here,
// or by the next OpenFile.
TReportBuilderConfigFile::~TReportBuilderConfigFile() { CloseFile(); }

// Returns false when no report folder is known, leaving the report as designed. An .RCF file that
// can be neither read nor created makes it throw instead.
bool TReportBuilderConfigFile::ApplyToReport(const QString& reportFileName, Report& report) {
  QString folder;
  if (OpenIniFiles()) {
    folder = GlobalIniReadString(QStringLiteral("Reports"), QStringLiteral("Verzeichnis"), {});
    TestMode = GlobalIniReadBool(QStringLiteral("Reports"), QStringLiteral("TestModus"), false);
    if (folder.isEmpty()) {
      // With no folder set, the default one is created and entered in the ini file, so the next
      // call finds it there. Both steps must succeed, otherwise the folder stays empty and no
      // overrides are applied.
      const QString fallback = qdl::dataFolder() + QStringLiteral("/Reports");
      if (QDir().mkpath(fallback) &&
          GlobalIniWriteString(QStringLiteral("Reports"), QStringLiteral("Verzeichnis"), fallback))
        folder = fallback;
    }
  }
  // Runs also when OpenIniFiles failed, and before the walk, which needs nothing more from the ini
  // files.
  CloseIniFiles();
  if (folder.isEmpty()) return false;
  return ApplyToReportInFolder(folder, reportFileName, report);
}

bool TReportBuilderConfigFile::ApplyToReportInFolder(const QString& folder,
                                                     const QString& reportFileName,
                                                     Report& report) {
  OpenFile(QDir(folder).filePath(reportFileName), false);
  // Must follow OpenFile, which sets FileName and clears OrgModified. Setting OrgModified before
  // the walk is what makes WriteOrgValue record anything: a missing .Org, or one older than the
  // program, is brought up to date.
  const QFileInfo org(FileName + QStringLiteral(".Org"));
  OrgModified = Writable && (!org.exists() || org.lastModified() < ProgramTime);

  // Names left from an earlier report would protect sections that no longer belong to an element
  // of this one.
  Visited.clear();
  WalkReport(report, report, {});
  // Only after the full walk is Visited complete; deleting earlier would discard the overrides of
  // elements not yet reached. Sections() returns its own list, so deleting while looping over it
  // does no harm.
  if (HasWriteAccess()) {
    // Each header once for each time it stands in the file: duplicates of a stale section go too.
    for (const QString& header : Sections())
      if (!Visited.count(SectionName(header).toLower())) DeleteSection(header);
  }
  CloseFile();
  return true;
}

bool TReportBuilderConfigFile::TakeForWriting(const QString& rcfName) {
  // Writing is ours alone until CloseFile; another seat reads the file meanwhile. The lock file
  // also shows that the folder takes the new file that replaces the old one.
  auto lock = std::make_unique<QLockFile>(rcfName + QStringLiteral(".lock"));
  lock->setStaleLockTime(kStaleLockMilliseconds);
  // Zero means no waiting: if another seat holds the lock, this one goes on at once with reading
  // only.
  if (!lock->tryLock(0)) return false;
  QFile file(rcfName);
  // Opening for reading and writing tests the permission without emptying the file. On failure the
  // local lock object is destroyed and so releases the lock. A missing file is accepted; OpenFile
  // then starts from an empty one.
  if (file.exists() && !file.open(QIODevice::ReadWrite)) return false;
  Lock = std::move(lock);
  return true;
}

void TReportBuilderConfigFile::OpenFile(const QString& basePath, bool readOnly) {
  CloseFile();
  ReadOnlyMode = readOnly;
  Modified = false;
  OrgModified = false;
  CurrentSection.clear();
  CurrentBlock = -1;
  OrgBlock = -1;
  const QString rcfName = basePath + QStringLiteral(".RCF");
  // Opening read-only does not even create a lock file, as TakeForWriting is not called then.
  Writable = !readOnly && TakeForWriting(rcfName);
  QFile rcf(rcfName);
  QByteArray bytes;
  if (rcf.open(QIODevice::ReadOnly)) {
    bytes = rcf.readAll();
  } else if (!Writable || rcf.exists()) {
    // Missing and not ours to create, or there and unreadable.
    Writable = false;
    // FileName is still empty at this point, so CloseFile would return at once and leave the lock
    // held; it has to be released here before the throw.
    Lock.reset();
    throw std::runtime_error(RcfOpenError(rcfName).toStdString());
  }
  FileName = basePath;
  // Keys in .RCF match in any case, so "left=5" overrides Left; in .Org they must match exactly.
  Rcf = std::make_unique<OverrideLines>(Qt::CaseInsensitive);
  Rcf->Parse(bytes);
  Org = std::make_unique<OverrideLines>(Qt::CaseSensitive);
  QFile org(basePath + QStringLiteral(".Org"));
  if (org.open(QIODevice::ReadOnly)) Org->Parse(org.readAll());  // an unreadable one is rewritten
}

namespace {
// The new file replaces the old one only when complete: a full disk leaves the old one as it was.
void SaveLines(const QString& fileName, const OverrideLines& lines) {
  qdl::ReplacingFile file(fileName);
  const QByteArray bytes = lines.Serialize();
  // Commit is reached only after all bytes were written. A failure is logged, not thrown, since
  // CloseFile also runs from the destructor.
  if (!file.Open() || file.File().write(bytes) != bytes.size() || !file.Commit())
    qWarning("Override file %s not written: %s", qPrintable(fileName),
             qPrintable(file.ErrorText()));
}
}  // namespace

void TReportBuilderConfigFile::CloseFile() {
  // An empty FileName means nothing is open, which makes repeated calls harmless.
  if (FileName.isEmpty()) return;
  // Both files are saved while the lock is still held; were it released first, another seat could
  // read the old .RCF, and its later save would undo this one.
  if (Writable && OrgModified) SaveLines(FileName + QStringLiteral(".Org"), *Org);
  if (Writable && Modified) SaveLines(FileName + QStringLiteral(".RCF"), *Rcf);
  OrgModified = false;
  Modified = false;
  Writable = false;
  Rcf.reset();
  Org.reset();
  Lock.reset();
  CurrentSection.clear();
  CurrentBlock = -1;
  OrgBlock = -1;
  FileName.clear();
}

QStringList TReportBuilderConfigFile::Sections() const {
  return Rcf ? Rcf->Headers() : QStringList();
}

void TReportBuilderConfigFile::RequireWriteAccess() const {
  if (!HasWriteAccess()) throw std::runtime_error("Kein Schreibzugriff verfügbar");
}

bool TReportBuilderConfigFile::SelectSection(const QString& name) {
  // The old selection goes first, so that after a failure no section is selected: reads then give
  // designed values, instead of those of the element before.
  CurrentSection.clear();
  CurrentBlock = -1;
  OrgBlock = -1;
  if (!Rcf || name.isEmpty() || name == QStringLiteral("[]")) return false;
  const QString header = name.startsWith(u'[') ? name : u'[' + name + u']';
  // A header stands on one line of its own.
  if (!IsHeader(header) || header.contains(u'\n') || header.contains(u'\r')) return false;
  int block = Rcf->FindSection(header);
  if (block < 0) {
    // Without write access a missing section is not added, not even in memory; the element simply
    // keeps its design.
    if (!HasWriteAccess()) return false;
    block = Rcf->AppendSection(header);
    Modified = true;
  }
  CurrentBlock = block;
  CurrentSection = SectionName(header);
  return true;
}

// Takes one section per call, the first with this header, so duplicates need a call each. The
// selection is cleared in any case of success, because it may point at the removed block.
bool TReportBuilderConfigFile::DeleteSection(const QString& name) {
  RequireWriteAccess();
  if (!Rcf) return false;
  const QString header = name.startsWith(u'[') ? name : u'[' + name + u']';
  const int block = Rcf->FindSection(header);
  if (block < 0) return false;
  Rcf->RemoveSection(block);
  Modified = true;
  const int orgBlock = Org->FindSection(header);
  if (orgBlock >= 0) {
    Org->RemoveSection(orgBlock);
    // The .Org file is saved for this alone, even when it was recent enough not to be rewritten
    // during the walk.
    OrgModified = true;
  }
  CurrentSection.clear();
  CurrentBlock = -1;
  OrgBlock = -1;
  return true;
}

// False means "use the designed value": the key is missing, holds "#Nil", or no section is
// selected. With addMissing, a missing key is added as "#Nil" when the file can be written.
bool TReportBuilderConfigFile::ReadValue(const QString& key, QString& value, bool addMissing) {
  const std::optional<QString> stored =
      CurrentBlock < 0 ? std::nullopt : Rcf->Value(CurrentBlock, key);
  if (!stored) {
    if (addMissing && CurrentBlock >= 0 && HasWriteAccess()) WriteValue(key, kNil);
    value = kNil;
    return false;
  }
  value = *stored;
  return value != kNil;
}

// Throws without write access, so callers on a walk that may be read-only check first. With access
// but no section selected, the value is dropped silently.
void TReportBuilderConfigFile::WriteValue(const QString& key, const QString& value) {
  RequireWriteAccess();
  if (CurrentBlock < 0) return;
  if (Rcf->SetValue(CurrentBlock, key, OneLine(value))) Modified = true;
}

void TReportBuilderConfigFile::WriteOrgValue(const QString& key, const QString& value) {
  if (!OrgModified || CurrentSection.isEmpty()) return;
  // SelectSection resets OrgBlock to -1, so the section is looked up or added once per element, at
  // its first value.
  if (OrgBlock < 0) {
    const QString header = u'[' + CurrentSection + u']';
    OrgBlock = Org->FindSection(header);
    if (OrgBlock < 0) OrgBlock = Org->AppendSection(header);
  }
  Org->SetValue(OrgBlock, key, OneLine(value));
}

// Comparing the values first leaves a hand-written line such as "ClassName =X" as it stands when
// its value is already right.
void TReportBuilderConfigFile::WriteIfDifferent(const QString& key, const QString& value) {
  QString current;
  if (!ReadValue(key, current, false) || current != value) WriteValue(key, value);
}

// For keys that inform the reader of the file and override nothing: an edited value is replaced by
// the report's own at the next walk with write access, while a read-only walk skips it without
// throwing.
void TReportBuilderConfigFile::WriteInformation(const QString& key, const QString& value) {
  if (HasWriteAccess()) WriteIfDifferent(key, value);
}

// The text is compared in any case but untrimmed: "true" counts, while "true " or "1" leaves the
// designed value.
bool TReportBuilderConfigFile::ReadBoolean(const QString& key, bool designed) {
  WriteOrgValue(key, BoolText(designed));
  QString value;
  if (!ReadValue(key, value, true)) return designed;
  if (value.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0) return true;
  if (value.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0) return false;
  return designed;
}

double TReportBuilderConfigFile::ReadFloat(const QString& key, double designed) {
  WriteOrgValue(key, FloatText(designed));
  QString value;
  if (!ReadValue(key, value, true)) return designed;
  const QChar separator = qdl::formatSettings().DecimalSeparator;
  value = value.trimmed();
  // With a comma as separator, "12,5" becomes "12.5" and is read as 12.5. A point is refused, so
  // "1.234,5" gives the designed value and not a misread number.
  if (separator != u'.') {
    if (value.contains(u'.')) return designed;
    value.replace(separator, u'.');
  }
  bool ok = false;
  const double result = QLocale::c().toDouble(value, &ok);
  return ok ? result : designed;
}

// An empty value is an override: "Caption=" clears the caption, while "Caption=#Nil" keeps the
// designed one.
QString TReportBuilderConfigFile::ReadText(const QString& key, const QString& designed) {
  WriteOrgValue(key, designed);
  QString value;
  return ReadValue(key, value, true) ? value : designed;
}

// Decimal only; text that is no number or does not fit an int gives the designed value.
int TReportBuilderConfigFile::ReadInteger(const QString& key, int designed) {
  WriteOrgValue(key, QString::number(designed));
  QString value;
  if (!ReadValue(key, value, true)) return designed;
  bool ok = false;
  const int result = value.trimmed().toInt(&ok);
  return ok ? result : designed;
}

template <class E>
E TReportBuilderConfigFile::ReadEnum(const QString& key, E designed) {
  WriteOrgValue(key, EnumText(designed));
  QString value;
  if (!ReadValue(key, value, true)) return designed;
  const QMetaEnum meta = QMetaEnum::fromType<E>();
  // Names are matched in any case but untrimmed, and a number in the file is not accepted in place
  // of a name.
  for (int i = 0; i < meta.keyCount(); ++i)
    if (value.compare(QLatin1String(meta.key(i)), Qt::CaseInsensitive) == 0)
      return static_cast<E>(meta.value(i));
  return designed;
}

Alignment TReportBuilderConfigFile::ReadAlignment(const QString& key, Alignment designed) {
  return ReadEnum(key, designed);
}
Orientation TReportBuilderConfigFile::ReadOrientation(const QString& key, Orientation designed) {
  return ReadEnum(key, designed);
}
PrintHeight TReportBuilderConfigFile::ReadPrintHeight(const QString& key, PrintHeight designed) {
  return ReadEnum(key, designed);
}
VarType TReportBuilderConfigFile::ReadVarType(const QString& key, VarType designed) {
  return ReadEnum(key, designed);
}

// The name is kept in lower case because the clean-up lowers the headers too. An element without a
// name selects no section and keeps its design.
void TReportBuilderConfigFile::Visit(const QObject& element) {
  if (!element.objectName().isEmpty()) Visited.insert(element.objectName().toLower());
  SelectSection(element.objectName());
}

// Calls itself through WalkBand for child reports; `root` stays the outermost report throughout,
// and `owner` is written only for a child.
void TReportBuilderConfigFile::WalkReport(Report& report, Report& root, const QString& owner) {
  Visit(report);
  WriteInformation(QStringLiteral("ClassName"), report.ClassName());
  if (report.IsChild()) WriteInformation(QStringLiteral("Owner"), owner);
  WriteInformation(QStringLiteral("Units"), EnumText(report.Units));
  report.MarginBottom = ReadFloat(QStringLiteral("MarginBottom"), report.MarginBottom);
  report.MarginLeft = ReadFloat(QStringLiteral("MarginLeft"), report.MarginLeft);
  report.MarginRight = ReadFloat(QStringLiteral("MarginRight"), report.MarginRight);
  report.MarginTop = ReadFloat(QStringLiteral("MarginTop"), report.MarginTop);
  report.Orientation = ReadOrientation(QStringLiteral("Orientation"), report.Orientation);
  QString paper = ReadText(QStringLiteral("PaperName"), report.PaperName);
  // "#Default" is resolved on each walk, so the paper follows the default printer of the machine
  // that runs the report.
  if (paper == QStringLiteral("#Default")) {
    paper = DefaultPaperName();
    if (paper.isEmpty()) paper = report.PaperName;  // no printer: keep the designed paper
  }
  report.PaperName = paper;
  for (Band* band : report.Bands()) WalkBand(*band, report, root);
}

void TReportBuilderConfigFile::WalkBand(Band& band, Report& report, Report& root) {
  Visit(band);
  WriteInformation(QStringLiteral("ClassName"), band.ClassName());
  WriteInformation(QStringLiteral("Owner"), report.objectName());
  band.Height = ReadFloat(QStringLiteral("Height"), band.Height);
  band.Visible = ReadBoolean(QStringLiteral("Visible"), band.Visible);
  const BandKind kind = band.Kind;
  if (kind != BandKind::ColumnFooter && kind != BandKind::PageFooter)
    band.PrintHeight = ReadPrintHeight(QStringLiteral("PrintHeight"), band.PrintHeight);
  // Page and column footers get none of these three keys in their sections; what the design says
  // about them stands.
  if (kind != BandKind::ColumnFooter && kind != BandKind::PageFooter) {
    band.BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), band.BottomOffset);
    band.PrintPosition = ReadFloat(QStringLiteral("PrintPosition"), band.PrintPosition);
  }
  if (kind == BandKind::PageHeader || kind == BandKind::PageFooter) {
    band.PrintOnFirstPage = ReadBoolean(QStringLiteral("PrintOnFirstPage"), band.PrintOnFirstPage);
    band.PrintOnLastPage = ReadBoolean(QStringLiteral("PrintOnLastPage"), band.PrintOnLastPage);
  }
  if (kind == BandKind::Summary || kind == BandKind::Title)
    band.NewPage = ReadBoolean(QStringLiteral("NewPage"), band.NewPage);

  std::vector<std::pair<Component*, QString>> components;
  CollectComponents(band.Components, band.objectName(), components);
  for (auto& [component, owner] : components) WalkComponent(*component, owner, root);
  // Child reports follow in a second pass, after the band's own components, so in a new file their
  // sections stand behind those. Their owner is the band, even when the SubReport lies in a
  // region.
  for (auto& [component, owner] : components)
    if (auto* sub = qobject_cast<SubReport*>(component))
      WalkReport(sub->ChildReport(), root, band.objectName());
}

// The Read calls below all use the section that Visit selects here, so no other element may be
// visited in between. Keys are read only for the types that have them.
void TReportBuilderConfigFile::WalkComponent(Component& c, const QString& owner, Report& root) {
  Visit(c);
  WriteInformation(QStringLiteral("ClassName"), c.ClassName());
  WriteInformation(QStringLiteral("Owner"), owner);
  c.Visible = ReadBoolean(QStringLiteral("Visible"), c.Visible);
  c.Left = ReadFloat(QStringLiteral("Left"), c.Left);
  c.Top = ReadFloat(QStringLiteral("Top"), c.Top);
  c.Width = ReadFloat(QStringLiteral("Width"), c.Width);
  c.Height = ReadFloat(QStringLiteral("Height"), c.Height);
  c.ShiftWithParent = ReadBoolean(QStringLiteral("ShiftWithParent"), c.ShiftWithParent);

  auto* text = qobject_cast<TextComponent*>(&c);
  auto* memo = qobject_cast<Memo*>(&c);
  auto* rich = qobject_cast<RichText*>(&c);
  auto* image = qobject_cast<Image*>(&c);
  auto* graphic = qobject_cast<Graphic*>(&c);
  auto* region = qobject_cast<Region*>(&c);
  auto* sub = qobject_cast<SubReport*>(&c);
  // The casts do not exclude each other: a memo is a text component as well, and gets the font
  // keys but not AutoSize.
  const bool plainText = text && !memo;
  // An image bound to a data field gets neither AutoSize, Filename nor DirectDraw from the file.
  const bool plainImage = image && image->DataField.isEmpty();

  if (plainText) text->AutoSize = ReadBoolean(QStringLiteral("AutoSize"), text->AutoSize);
  if (plainImage) image->AutoSize = ReadBoolean(QStringLiteral("AutoSize"), image->AutoSize);
  if (text) {
    text->Font_Color = ReadInteger(QStringLiteral("Font_Color"), text->Font_Color);
    // The engine keeps fractional sizes; a whole-point override replaces them.
    const int designedSize = qRound(text->Font_Size);
    const int size = ReadInteger(QStringLiteral("Font_Size"), designedSize);
    // A designed 9.6 is offered as 10; without an override 10 comes back and 9.6 stays, which
    // assigning it outright would lose. An override of 12 replaces it; one of 10 cannot be told
    // from none and keeps 9.6.
    if (size != designedSize) text->Font_Size = size;
    text->Font_Name = ReadText(QStringLiteral("Font_Name"), text->Font_Name);
    text->Font_Bold = ReadBoolean(QStringLiteral("Font_Bold"), text->Font_Bold);
    text->Font_Italic = ReadBoolean(QStringLiteral("Font_Italic"), text->Font_Italic);
    text->Font_Underline = ReadBoolean(QStringLiteral("Font_Underline"), text->Font_Underline);
    text->Font_Strikeout = ReadBoolean(QStringLiteral("Font_Strikeout"), text->Font_Strikeout);
    text->Alignment = ReadAlignment(QStringLiteral("Alignment"), text->Alignment);
  }
  if (auto* label = qobject_cast<Label*>(&c))
    label->Caption = ReadText(QStringLiteral("Caption"), label->Caption);
  if (text) text->Color = ReadInteger(QStringLiteral("Color"), text->Color);
  if (rich) rich->Color = ReadInteger(QStringLiteral("Color"), rich->Color);
  if (auto* dbText = qobject_cast<DBText*>(&c)) {
    dbText->BlankWhenZero = ReadBoolean(QStringLiteral("BlankWhenZero"), dbText->BlankWhenZero);
    dbText->DisplayFormat = ReadText(QStringLiteral("DisplayFormat"), dbText->DisplayFormat);
  }
  if (auto* variable = qobject_cast<Variable*>(&c))
    variable->DisplayFormat = ReadText(QStringLiteral("DisplayFormat"), variable->DisplayFormat);
  if (auto* sysVar = qobject_cast<SystemVariable*>(&c)) {
    sysVar->DisplayFormat = ReadText(QStringLiteral("DisplayFormat"), sysVar->DisplayFormat);
    sysVar->VarType = ReadVarType(QStringLiteral("VarType"), sysVar->VarType);
    // Asked after VarType was read, since an override can turn the variable into one that needs
    // the page count. The flag goes to the outermost report, also for a variable inside a child
    // report, and is never cleared here.
    if (sysVar->NeedsPageCount()) root.TwoPass = true;
  }
  if (image) {
    image->Center = ReadBoolean(QStringLiteral("Center"), image->Center);
    image->MaintainAspectRatio =
        ReadBoolean(QStringLiteral("MaintainAspectRatio"), image->MaintainAspectRatio);
    image->Stretch = ReadBoolean(QStringLiteral("Stretch"), image->Stretch);
  }
  if (plainImage) {
    WriteOrgValue(QStringLiteral("Filename"), kUnnamed);
    QString file;
    // The designed picture stays unless the named file exists and loads as an image; Filename and
    // Picture are then replaced together. A relative name is looked up from the current directory.
    if (ReadValue(QStringLiteral("Filename"), file, true) && file != kUnnamed &&
        QFileInfo(file).isFile()) {
      QImage picture(file);
      if (!picture.isNull()) {
        image->Filename = file;
        image->Picture = picture;
      }
    }
    image->DirectDraw = ReadBoolean(QStringLiteral("DirectDraw"), image->DirectDraw);
  }
  if (memo) memo->BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), memo->BottomOffset);
  if (rich) rich->BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), rich->BottomOffset);
  if (sub) sub->BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), sub->BottomOffset);
  if (region) {
    region->BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), region->BottomOffset);
    region->Pen_Width = ReadInteger(QStringLiteral("Pen_Width"), region->Pen_Width);
    region->Transparent = ReadBoolean(QStringLiteral("Transparent"), region->Transparent);
    region->Brush_Color = ReadInteger(QStringLiteral("Brush_Color"), region->Brush_Color);
    region->Pen_Color = ReadInteger(QStringLiteral("Pen_Color"), region->Pen_Color);
    region->KeepTogether = ReadBoolean(QStringLiteral("KeepTogether"), region->KeepTogether);
    region->ParentWidth = ReadBoolean(QStringLiteral("ParentWidth"), region->ParentWidth);
  }
  if (sub) sub->ParentWidth = ReadBoolean(QStringLiteral("ParentWidth"), sub->ParentWidth);
  if (graphic) {
    graphic->ParentWidth = ReadBoolean(QStringLiteral("ParentWidth"), graphic->ParentWidth);
    graphic->ParentHeight = ReadBoolean(QStringLiteral("ParentHeight"), graphic->ParentHeight);
    graphic->Pen_Color = ReadInteger(QStringLiteral("Pen_Color"), graphic->Pen_Color);
    graphic->Pen_Width = ReadInteger(QStringLiteral("Pen_Width"), graphic->Pen_Width);
  }
  if (auto* shape = qobject_cast<Shape*>(&c))
    shape->Brush_Color = ReadInteger(QStringLiteral("Brush_Color"), shape->Brush_Color);
  // Has to come last, or the colours read above would replace the test colours. Nothing set here
  // reaches the files, whose values were handled before.
  if (TestMode) ApplyTestMode(c);
}

// Grey texts and silver regions show where each element lies in the output.
void TReportBuilderConfigFile::ApplyTestMode(Component& c) {
  if (qobject_cast<BarCode*>(&c)) return;  // not a text: a grey ground would spoil the bars
  // Tested before the general text case, which would match a memo too and leave its Stretch on.
  if (auto* memo = qobject_cast<Memo*>(&c)) {
    memo->Color = kTestModeGrey;
    memo->Transparent = false;
    memo->Stretch = false;
  } else if (auto* text = qobject_cast<TextComponent*>(&c)) {
    text->Color = kTestModeGrey;
    text->Transparent = false;
  } else if (auto* rich = qobject_cast<RichText*>(&c)) {
    rich->Color = kTestModeGrey;
    rich->Transparent = false;
    rich->Stretch = false;
  } else if (auto* region = qobject_cast<Region*>(&c)) {
    region->Brush_Color = kSilver;
    region->Transparent = false;
  }
}

}  // namespace report

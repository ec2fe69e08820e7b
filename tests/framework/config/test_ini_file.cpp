// One INI file on disk: every value written reads back exactly and touches no other key, files
// written by earlier versions and by the Windows program still read, and a seat reading while
// another seat replaces the file never sees a part of it.

#include "framework/config/uIniFile.h"
#include "framework/config/uIniFiles.h"
#include "framework/config/uIniValues.h"
#include "tests/support/FileRights.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string_view>
#include <unistd.h>

namespace test_ini_file {

using namespace std::string_view_literals;

const char* const kReplacingWriterFile = "QDL_INI_REPLACING_WRITER_FILE";
constexpr int kFixedKeys = 50;
constexpr int kReplacements = 300;

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
  file.write(bytes);
}

// Every character as given, a U+FEFF at the start and NULs inside included.
QString Chars(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path() const { return dir_.filePath(QStringLiteral("test.ini")); }
  std::unique_ptr<qdl::IniFile> Fresh() {
    auto ini = std::make_unique<qdl::IniFile>(Path(), qdl::IniFile::Mode::Deferred);
    EXPECT_TRUE(ini->Load()) << ini->LastError();
    return ini;
  }
  QTemporaryDir dir_;
};

// Values that break a naive INI writer: line breaks that would close a multi-line block or start
// keys and sections of their own, blanks that a reader trims, quotes, comment and header marks.
const struct {
  const char* name;
  QString value;
} kHostileValues[] = {
    {"block opener", QStringLiteral("<<<END_OF_TEXT")},
    {"bare block opener", QStringLiteral("<<<")},
    {"block opener with text", QStringLiteral("<<<Anfang")},
    {"block closer injecting a section",
     QStringLiteral("Zeile\nEND_OF_TEXT\n[Datenbank]\nPfad=/tmp/fremd.fdb")},
    {"block closer alone", QStringLiteral("END_OF_TEXT")},
    {"old block written as value", QStringLiteral("<<<END_OF_TEXT\nX\nEND_OF_TEXT")},
    {"line break injecting a key", QStringLiteral("a\nPfad=/tmp/fremd.fdb")},
    {"lone CR", QStringLiteral("vor\rnach")},
    {"CR LF", QStringLiteral("vor\r\nnach")},
    {"LF CR", QStringLiteral("vor\n\rnach")},
    {"only line breaks", QStringLiteral("\r\n\n\r")},
    {"trailing line break", QStringLiteral("Ende\n")},
    {"leading line breaks", QStringLiteral("\n\nAnfang")},
    {"leading blanks", QStringLiteral("  eingerückt")},
    {"trailing blanks", QStringLiteral("Ende  ")},
    {"only blanks", QStringLiteral("   ")},
    {"tabs at both ends", QStringLiteral("\tTab\t")},
    {"quoted", QStringLiteral("\"in Anführungszeichen\"")},
    {"quoted with blanks", QStringLiteral("\" a \"")},
    {"one quote", QStringLiteral("\"")},
    {"separated items", QStringLiteral("\"a;b\";\"c\"")},
    {"looks encoded", QStringLiteral("<<<\"x\\ny\"")},
    {"backslashes", QStringLiteral("C:\\neu\\text\\")},
    {"header", QStringLiteral("[Datenbank]")},
    {"comment marks", QStringLiteral("; kein Kommentar # auch nicht")},
    {"key and value", QStringLiteral("Pfad=/tmp/fremd.fdb")},
    {"equals only", QStringLiteral("=")},
    {"control characters", Chars(u"a\u0000b\u0001c\u001Fd\u007F"sv)},
    {"byte order mark", Chars(u"\uFEFFWert"sv)},
    {"two byte order marks", Chars(u"\uFEFF\uFEFF"sv)},
    {"letters beyond ASCII", Chars(u"Straße Köln ✓ \U0001F600"sv)},
    {"line separators", Chars(u"a\u2028b\u2029c\u0085d"sv)},
    {"empty", QString()},
    {"long", QString(20000, u'x') + u'\n' + QString(20000, u'y')},
};

TEST_F(IniFileTest, EveryValueReadsBackExactlyAndChangesNoOtherKey) {
  WriteBytes(Path(), "; Einstellungen\n[Datenbank]\nPfad=/daten/echt.fdb\n\n[Werte]\nVorher=1\n");
  {
    auto ini = Fresh();
    int i = 0;
    for (const auto& c : kHostileValues)
      ASSERT_TRUE(ini->SetValue(QStringLiteral("Werte"), QStringLiteral("K%1").arg(i++), c.value));
    ASSERT_TRUE(
        ini->SetValue(QStringLiteral("Werte"), QStringLiteral("Nachher"), QStringLiteral("2")));
    ASSERT_TRUE(ini->Flush()) << ini->LastError();
  }
  // A second seat changes one key: the file is read and written again around the values.
  {
    auto ini = Fresh();
    ASSERT_TRUE(ini->SetValue(QStringLiteral("Anderes"), QStringLiteral("X"), QStringLiteral("1")));
    ASSERT_TRUE(ini->Flush()) << ini->LastError();
  }
  const QByteArray bytes = ReadBytes(Path());
  auto ini = Fresh();
  int i = 0;
  for (const auto& c : kHostileValues) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ini->Value(QStringLiteral("Werte"), QStringLiteral("K%1").arg(i++)), c.value)
        << bytes.toStdString();
  }
  EXPECT_EQ(ini->SectionNames(), QStringList({"Datenbank", "Werte", "Anderes"}));
  EXPECT_EQ(ini->SectionLines(QStringLiteral("Datenbank")), QStringList({"Pfad=/daten/echt.fdb"}));
  EXPECT_EQ(ini->SectionLines(QStringLiteral("Werte")).size(), std::size(kHostileValues) + 2);
  EXPECT_EQ(ini->Value(QStringLiteral("Werte"), QStringLiteral("Vorher")), u"1");
  EXPECT_EQ(ini->Value(QStringLiteral("Werte"), QStringLiteral("Nachher")), u"2");
  EXPECT_TRUE(bytes.startsWith("; Einstellungen\n[Datenbank]\nPfad=/daten/echt.fdb\n"));
  // Readable: a plain value stands as it is, every value on one line.
  EXPECT_TRUE(bytes.contains("\nK23=[Datenbank]\n")) << bytes.toStdString();
  EXPECT_EQ(bytes.count('\n'), 10 + std::size(kHostileValues)) << bytes.toStdString();
}

// A change rewrites its own line only: comments, blank lines, spacing and the case of keys
// elsewhere stay, the file's opening comment survives its first section, a deleted key takes
// the comment above it along. A file with CR LF keeps them, on new lines too.
TEST_F(IniFileTest, LinesNoChangeTouchesStayAsTheyStood) {
  WriteBytes(Path(),
             "; Datei\r\n"
             "[Erste]\r\n"
             "A=1\r\n"
             "\r\n"
             "[Zweite]  \r\n"
             "  Name = alt   \r\n"
             "# zu B\r\n"
             "B=2\r\n"
             "ohne Gleichheitszeichen\r\n"
             "C = 3\r\n"
             "; Ende");
  auto ini = Fresh();
  ASSERT_TRUE(
      ini->SetValue(QStringLiteral("zweite"), QStringLiteral("NAME"), QStringLiteral("neu")));
  ASSERT_TRUE(ini->DeleteKey(QStringLiteral("Zweite"), QStringLiteral("b")));
  ASSERT_TRUE(ini->SetValue(QStringLiteral("Zweite"), QStringLiteral("D"), QStringLiteral("4")));
  ASSERT_TRUE(ini->EraseSection(QStringLiteral("Erste")));
  ASSERT_TRUE(ini->SetValue(QStringLiteral("Dritte"), QStringLiteral("E"), QStringLiteral("5")));
  ASSERT_TRUE(ini->Flush());
  EXPECT_EQ(ReadBytes(Path()),
            "; Datei\r\n"
            "\r\n"
            "[Zweite]  \r\n"
            "  Name = neu\r\n"
            "ohne Gleichheitszeichen\r\n"
            "C = 3\r\n"
            "D=4\r\n"
            "; Ende\r\n"
            "\r\n"
            "[Dritte]\r\n"
            "E=5\r\n");
}

// How earlier versions of this program wrote values with line breaks and outer blanks, and what
// the Windows program left behind (Windows-1252, CR LF): both read as they did.
TEST_F(IniFileTest, FilesWrittenTheOldWayStillRead) {
  const struct {
    const char* name;
    QByteArray file;
    const char* expected;  // value of [S] K
  } cases[] = {
      {"plain", "[S]\nK=Wert\n", "Wert"},
      {"blanks around", "[S]\n  K  =  Wert mit Blanks  \n", "Wert mit Blanks"},
      {"old block", "[S]\nK=<<<END_OF_TEXT\nZeile 1\n  Zeile 2 \nEND_OF_TEXT\nN=1\n",
       "Zeile 1\n  Zeile 2 "},
      {"old block, CR LF", "[S]\r\nK=<<<END_OF_TEXT\r\nA\r\nB\r\nEND_OF_TEXT\r\nN=1\r\n", "A\nB"},
      {"old block, tag in other case", "[S]\nK=<<<EOT\nA\neot  \nN=1\n", "A"},
      {"old block with empty line", "[S]\nK=<<<END_OF_TEXT\nA\n\nEND_OF_TEXT\nN=1\n", "A\n"},
      {"quotes kept", "[S]\nK=\"C:\\Programme\\neu\"\n", "\"C:\\Programme\\neu\""},
      {"Windows-1252", "[S]\r\nK=K\xF6ln\r\n", "Köln"},
      {"byte order mark", "\xEF\xBB\xBF[S]\nK=K\xC3\xB6ln\n", "Köln"},
      {"byte order mark, Windows-1252", "\xEF\xBB\xBF[S]\nK=K\xF6ln\n", "Köln"},
      {"old Mac line ends", "[S]\rK=Wert\rN=1\r", "Wert"},
      {"last of equal keys", "[S]\nK=erster\nK=letzter\n", "letzter"},
      {"sections merged", "[S]\nA=1\n[T]\nB=2\n[s]\nK=spaet\n", "spaet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path(), c.file);
    auto ini = Fresh();
    EXPECT_EQ(ini->Value(QStringLiteral("S"), QStringLiteral("k")), QString::fromUtf8(c.expected));
    if (c.file.contains("N=1")) {
      EXPECT_EQ(ini->Value(QStringLiteral("S"), QStringLiteral("N")), u"1");
    }
    EXPECT_EQ(ini->SectionNames().first(), u"S");
    // Rewritten by a change elsewhere, the value stays.
    ASSERT_TRUE(ini->SetValue(QStringLiteral("Z"), QStringLiteral("Z"), QStringLiteral("1")));
    ASSERT_TRUE(ini->Flush());
    EXPECT_EQ(Fresh()->Value(QStringLiteral("S"), QStringLiteral("K")),
              QString::fromUtf8(c.expected))
        << ReadBytes(Path()).toStdString();
  }
}

// Equal keys in one section, in any case and under a repeated header: the plain section read
// keeps the last of them, the full one every line in file order with the key as written.
TEST_F(IniFileTest, EveryLineOfASectionListsEqualKeysAsTheyStand) {
  WriteBytes(Path(),
             "[Datenbanken]\nHaupt=/a.fdb\n; Kommentar\nNeben = /n.fdb\nhaupt=/b.fdb\n"
             "[Andere]\nHaupt=/x.fdb\n[DATENBANKEN]\nHAUPT=<<<\"/c\\n.fdb\"\n");
  auto ini = Fresh();
  const QString section = QStringLiteral("datenbanken");
  EXPECT_EQ(ini->AllSectionLines(section),
            QStringList({"Haupt=/a.fdb", "Neben=/n.fdb", "haupt=/b.fdb", "HAUPT=/c\n.fdb"}));
  EXPECT_EQ(ini->SectionLines(section), QStringList({"Neben=/n.fdb", "HAUPT=/c\n.fdb"}));
  EXPECT_TRUE(ini->AllSectionLines(QStringLiteral("Fehlt")).isEmpty());

  ASSERT_TRUE(ini->DeleteKey(section, QStringLiteral("haupt")));
  EXPECT_EQ(ini->AllSectionLines(section), QStringList({"Neben=/n.fdb"}));
}

// Only the first bytes of a file can be a byte-order mark, and only one: text that itself begins
// with U+FEFF stays, at the start of the file as in a value or a scrambled value.
TEST_F(IniFileTest, TextBeginningWithAByteOrderMarkSurvives) {
  const QString key = Chars(u"\uFEFFSchluessel"sv);
  const QString value = Chars(u"\uFEFFWert"sv);
  const QString secret = Chars(u"\uFEFF\uFEFFgeheim"sv);
  {
    auto ini = Fresh();
    ASSERT_TRUE(ini->SetValue(QString(), key, value));
    ASSERT_TRUE(ini->SetValue(QStringLiteral("S"), QStringLiteral("K"), value));
    ASSERT_TRUE(IniFileWriteScrambled(ini.get(), QStringLiteral("S"), QStringLiteral("P"), secret));
    ASSERT_TRUE(ini->Flush());
  }
  auto ini = Fresh();
  const std::optional<QString> first = ini->Value(QString(), key);
  EXPECT_EQ(first.value_or(QStringLiteral("(missing)")), value)
      << ReadBytes(Path()).toHex().toStdString();
  const std::optional<QString> second = ini->Value(QStringLiteral("S"), QStringLiteral("K"));
  EXPECT_EQ(second.value_or(QStringLiteral("(missing)")), value);
  const QString unscrambled =
      IniFileReadScrambled(ini.get(), QStringLiteral("S"), QStringLiteral("P"), QString());
  EXPECT_EQ(unscrambled, secret);
}

// A settings file kept elsewhere through a link: the link stays and its target is written,
// also before the target exists (a shared file not written yet) and through a relative link.
// The lock is the target's, where seats reaching the file by either name meet.
TEST_F(IniFileTest, ALinkStaysALinkAndItsTargetIsWrittenAlsoBeforeTheTargetExists) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("geteilt")));
  const struct {
    const char* name;
    QString target;  // as the link names it
    bool exists;
  } cases[] = {
      {"vorhanden", dir_.filePath(QStringLiteral("geteilt/a.ini")), true},
      {"noch nicht da", dir_.filePath(QStringLiteral("geteilt/b.ini")), false},
      {"relativ, noch nicht da", QStringLiteral("geteilt/c.ini"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString link = dir_.filePath(QString::fromUtf8(c.name) + QStringLiteral(".ini"));
    const QString target = QDir(dir_.path()).absoluteFilePath(c.target);
    if (c.exists) WriteBytes(target, "[Alt]\nA=1\n");
    ASSERT_TRUE(QFile::link(c.target, link));
    {
      qdl::IniFile ini(link, qdl::IniFile::Mode::Deferred);
      ASSERT_TRUE(ini.Load()) << ini.LastError();
      ASSERT_TRUE(ini.SetValue(QStringLiteral("Neu"), QStringLiteral("B"), QStringLiteral("2")));
      bool locked = false;
      ini.SetBeforeWriteHook([&](const QString&) {
        locked = QFileInfo::exists(target + QStringLiteral(".lock")) &&
                 !QFileInfo::exists(link + QStringLiteral(".lock"));
      });
      ASSERT_TRUE(ini.Flush()) << ini.LastError();
      EXPECT_TRUE(locked) << "the lock is named after the file written";
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(ReadBytes(target).contains("[Neu]\nB=2")) << ReadBytes(target).toStdString();
    EXPECT_EQ(ReadBytes(target).contains("[Alt]\nA=1"), c.exists);
  }
}

// A link that another account could have laid is followed neither for reading nor for writing:
// run as root, such a link in a shared folder would make the seat replace or make a file in a
// folder closed to everyone else. The link, the file it points to and the folder stay as they
// were, and the user reads why in German.
TEST_F(IniFileTest, ALinkAnotherAccountCouldHaveLaidIsNeitherReadNorWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another account needs root";
  const uid_t other = testsupport::OtherAccount();
  const QDir top(dir_.path());
  // Root's own folder, closed to the others, with a file in it.
  ASSERT_TRUE(top.mkdir(QStringLiteral("geheim")));
  ASSERT_EQ(::chmod(QFile::encodeName(top.filePath(QStringLiteral("geheim"))).constData(), 0700),
            0);
  const QString kept = top.filePath(QStringLiteral("geheim/vorhanden.conf"));
  WriteBytes(kept, "vertraulich\n");
  // A folder of the other account's, as a shared installation folder may be.
  const QString theirs = top.filePath(QStringLiteral("geteilt"));
  ASSERT_TRUE(top.mkdir(QStringLiteral("geteilt")));
  ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), other, static_cast<gid_t>(-1)), 0);
  const struct {
    const char* name;
    QString link;
    QString target;
    uid_t owner;
  } cases[] = {
      {"fremde Verknüpfung auf eine vorhandene Datei", top.filePath(QStringLiteral("a.ini")), kept,
       other},
      {"fremde Verknüpfung auf eine neue Datei", top.filePath(QStringLiteral("b.ini")),
       top.filePath(QStringLiteral("geheim/neu.conf")), other},
      {"fremde Verknüpfung im eigenen Ordner", theirs + QStringLiteral("/c.ini"), kept, other},
      {"eigene Verknüpfung im fremden Ordner", theirs + QStringLiteral("/d.ini"),
       top.filePath(QStringLiteral("geheim/d.conf")), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QFile::link(c.target, c.link));
    ASSERT_EQ(::lchown(QFile::encodeName(c.link).constData(), c.owner, static_cast<gid_t>(-1)), 0);
    qdl::IniFile reader(c.link, qdl::IniFile::Mode::Deferred);
    EXPECT_FALSE(reader.Load());
    EXPECT_TRUE(reader.Refusal().startsWith(QStringLiteral("Die Datei ") + c.link +
                                            QStringLiteral(" ist eine Verknüpfung")))
        << reader.Refusal();
    qdl::IniFile writer(c.link, qdl::IniFile::Mode::Deferred);
    ASSERT_TRUE(writer.SetValue(QStringLiteral("Quarn"), QStringLiteral("DBPassword"),
                                QStringLiteral("#0721")));
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.Refusal(), reader.Refusal());
    EXPECT_TRUE(writer.LastError().contains(QStringLiteral("Systemadministrator")))
        << writer.LastError();
    EXPECT_TRUE(qdl::iniWriteErrorMessage(writer).endsWith(writer.Refusal()));
    EXPECT_TRUE(QFileInfo(c.link).isSymLink());
  }
  EXPECT_EQ(ReadBytes(kept), "vertraulich\n");
  EXPECT_EQ(QDir(top.filePath(QStringLiteral("geheim")))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
            QStringList{QStringLiteral("vorhanden.conf")})
      << "nothing made where the links point, no lock file either";
}

// --- A seat reading while another seat replaces the file ---

// Runs only as a child of the test below: rewrites the file again and again.
TEST(IniReplacingWriterChild, ReplacesTheFile) {
  const QString path = qEnvironmentVariable(kReplacingWriterFile);
  if (path.isEmpty()) GTEST_SKIP() << "started by AReaderNeverSeesAPartOfAFileBeingReplaced";
  for (int i = 0; i < kReplacements; ++i) {
    qdl::IniFile ini(path, qdl::IniFile::Mode::WriteThrough);
    ASSERT_TRUE(ini.Load()) << ini.LastError();
    ASSERT_TRUE(ini.SetValue(QStringLiteral("Zaehler"), QStringLiteral("N"), QString::number(i)))
        << ini.LastError();
  }
}

TEST_F(IniFileTest, AReaderNeverSeesAPartOfAFileBeingReplaced) {
  // The file is the workstation's Setting.Ini, which is also looked for by name.
  qdl::setIniConfigFolder(dir_.path());
  const QString path = dir_.filePath(QStringLiteral("Setting.Ini"));
  QByteArray content = "[Fest]\n";
  for (int i = 0; i < kFixedKeys; ++i)
    content += "Schluessel" + QByteArray::number(i) + "=Wert " + QByteArray::number(i) + "\n";
  WriteBytes(path, content);
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
  }
  QProcess writer;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kReplacingWriterFile), path);
  writer.setProcessEnvironment(environment);
  writer.setProcessChannelMode(QProcess::MergedChannels);
  writer.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
               {QStringLiteral("--gtest_filter=IniReplacingWriterChild.*")});
  ASSERT_TRUE(writer.waitForStarted());

  int reads = 0;
  int torn = 0;
  int notFound = 0;
  QString firstTorn;
  const QDeadlineTimer deadline(120000);
  while (writer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    if (GetSettingIniFileName().isEmpty()) ++notFound;
    qdl::IniFile ini(path, qdl::IniFile::Mode::Deferred);
    if (!ini.Load()) continue;  // a failed read is reported, never taken for content
    ++reads;
    if (ini.SectionLines(QStringLiteral("Fest")).size() != kFixedKeys) {
      if (torn++ == 0) firstTorn = ini.SectionLines(QStringLiteral("Fest")).join(u'|');
    }
    writer.waitForFinished(0);
  }
  qdl::setIniConfigFolder(QString());
  if (writer.state() != QProcess::NotRunning) {
    ASSERT_TRUE(writer.waitForFinished(60000));
  }
  EXPECT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads, first: " << firstTorn;
  EXPECT_EQ(notFound, 0);
  qdl::IniFile last(path, qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(last.Load());
  EXPECT_EQ(last.Value(QStringLiteral("Zaehler"), QStringLiteral("N")),
            QString::number(kReplacements - 1));
}

}  // namespace test_ini_file

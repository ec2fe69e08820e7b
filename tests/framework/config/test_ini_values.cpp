// Typed reading and writing of INI values on real files in a temporary folder.

#include "base/uFormatSettings.h"
#include "framework/config/uIniFile.h"
#include "framework/config/uIniValues.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace test_ini_values {

// Checks how typed values, scrambled values, character sets and whole sections pass between an INI
// file on disk and the IniFileRead and IniFileWrite functions. The usual path is WriteFile, Load
// into a deferred IniFile, the call under test, then Reopen, which flushes and loads a second
// object so that assertions see what reached the disk. TReadCase rows drive the typed readers
// through ReadAsText, which turns each result into INI text for comparison. Messages from failed
// reads gather in messages_ through the routine that Collect hands out.
class IniValuesTest : public ::testing::Test {
 protected:
  // The cases expect a decimal comma and day.month.year dates, hence the German settings. They are
  // not tied to the fixture object, so TearDown has to put the workstation's settings back. An
  // invalid temporary folder ends SetUp, and the test body is then skipped.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    qdl::setFormatSettings(qdl::germanFormatSettings());
  }
  void TearDown() override { qdl::setFormatSettings(qdl::workstationFormatSettings()); }

  QString Path() const { return dir_.filePath(QStringLiteral("test.ini")); }

  // Opening with WriteOnly truncates, so a second call replaces the earlier content. The local
  // QFile closes at the end of the scope, which puts the bytes on disk before an IniFile loads
  // them. A failed open returns from this helper only; the calling test goes on.
  void WriteFile(const QByteArray& bytes) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QByteArray ReadFile() {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // A file as the program leaves it: written, then read afresh.
  std::unique_ptr<qdl::IniFile> Reopen(qdl::IniFile& ini) {
    // EXPECT is used because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(ini.Flush());
    auto fresh = std::make_unique<qdl::IniFile>(Path(), qdl::IniFile::Mode::Deferred);
    EXPECT_TRUE(fresh->Load());
    return fresh;
  }

  qdl::IniMessageRoutine Collect() {
    // The routine captures this, so it may be called only while the fixture lives.
    return [this](const QString& text) { messages_ << text; };
  }

  QTemporaryDir dir_;
  QStringList messages_;
};

enum class TKind { String, Integer, Bool, Float, DateTime };

struct TReadCase {
  const char* name;
  TKind kind;
  std::optional<const char*> stored;  // nullopt: key missing
  const char* defaultText;            // the default as the INI writes it
  const char* expected;               // the result as the INI writes it
  // Differs from the expected text where a value is accepted in its own spelling: "-1" reads as
  // True and stays "-1" in the file.
  const char* storedAfter;            // the key's value after the read
  bool reported;
};

// Converts the default text to the type under test, calls the matching reader and converts the
// result back, so one table of strings can cover five types. With "1234,5" stored, the reader
// returns the number 1234.5, which becomes "1234,5" again for the comparison.
QString ReadAsText(qdl::IniFile& ini, const TReadCase& c, const qdl::IniMessageRoutine& message) {
  const QString section = QStringLiteral("Sektion");
  const QString key = QStringLiteral("Schluessel");
  const QString def = QString::fromUtf8(c.defaultText);
  switch (c.kind) {
    case TKind::String:
      return IniFileReadString(&ini, section, key, def, message);
    case TKind::Integer:
      return QString::number(IniFileReadInteger(&ini, section, key, def.toInt(), message));
    case TKind::Bool:
      return BoolToIniText(IniFileReadBool(&ini, section, key, IniTextToBool(def), message));
    case TKind::Float:
      return qdl::iniFloatToText(
          IniFileReadFloat(&ini, section, key, qdl::iniTextToFloat(def), message));
    case TKind::DateTime:
      return qdl::iniDateTimeToText(
          IniFileReadDateTime(&ini, section, key, qdl::iniTextToDateTime(def), message));
  }
  return {};
}

// The rows separate three outcomes: a readable value is returned and kept, a missing key or the
// marker "#empty#" silently stores the default, and an unreadable value is overwritten with the
// default and reported. An empty value is kept for a string but counts as unreadable in the
// integer and bool rows.
const TReadCase kReadCases[] = {
    {"string missing: default written", TKind::String, std::nullopt, "abc", "abc", "abc", false},
    {"string empty stays empty", TKind::String, "", "abc", "", "", false},
    {"string marker counts as missing", TKind::String, "#empty#", "abc", "abc", "abc", false},
    {"string kept", TKind::String, "Wert mit ; und =", "abc",
     "Wert mit ; und =", "Wert mit ; und =", false},
    {"integer missing", TKind::Integer, std::nullopt, "7", "7", "7", false},
    {"integer read", TKind::Integer, "-42", "7", "-42", "-42", false},
    {"integer empty is reset", TKind::Integer, "", "7", "7", "7", true},
    {"integer not a number is reset", TKind::Integer, "12a", "7", "7", "7", true},
    {"integer marker counts as missing", TKind::Integer, "#empty#", "7", "7", "7", false},
    {"bool missing", TKind::Bool, std::nullopt, "True", "True", "True", false},
    {"bool -1 is true", TKind::Bool, "-1", "False", "True", "-1", false},
    {"bool 1 is true", TKind::Bool, "1", "False", "True", "1", false},
    {"bool lower case true", TKind::Bool, " true ", "False", "True", "true", false},
    {"bool 0 is false", TKind::Bool, "0", "True", "False", "0", false},
    {"bool yes is reset", TKind::Bool, "yes", "False", "False", "False", true},
    {"bool empty is reset", TKind::Bool, "", "True", "True", "True", true},
    {"float German", TKind::Float, "1234,5", "0", "1234,5", "1234,5", false},
    {"float with point is reset", TKind::Float, "1.5", "2,25", "2,25", "2,25", true},
    {"float missing", TKind::Float, std::nullopt, "2,25", "2,25", "2,25", false},
    {"date-time read", TKind::DateTime, "24.12.2023 18:30:00", "01.01.2000", "24.12.2023 18:30:00",
     "24.12.2023 18:30:00", false},
    {"date only", TKind::DateTime, "24.12.2023", "01.01.2000", "24.12.2023", "24.12.2023", false},
    {"date-time unreadable is reset", TKind::DateTime, "2023-12-24", "01.01.2000", "01.01.2000",
     "01.01.2000", true},
    {"no date survives as day zero", TKind::DateTime, std::nullopt, "30.12.1899", "30.12.1899",
     "30.12.1899", false},
};

TEST_F(IniValuesTest, TypedReadersWriteMissingKeysAndResetUnreadableValues) {
  for (const TReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    // One fixture serves the whole table, so messages of the previous row must go first.
    messages_.clear();
    QByteArray content = "[Other]\nA=1\n";
    // Without a stored text the whole section is absent, so the reader has to create the section
    // as well as the key.
    if (c.stored) content += QByteArray("[Sektion]\nSchluessel=") + *c.stored + "\n";
    WriteFile(content);
    qdl::IniFile ini(Path(), qdl::IniFile::Mode::Deferred);
    ASSERT_TRUE(ini.Load());

    EXPECT_EQ(ReadAsText(ini, c, Collect()), QString::fromUtf8(c.expected));
    auto fresh = Reopen(ini);
    // The lookup uses another letter case than the file, so it also checks that section and key
    // names compare case-insensitively. A missing key fails here too, since an empty optional
    // equals no string.
    EXPECT_EQ(fresh->Value(QStringLiteral("SEKTION"), QStringLiteral("schluessel")),
              QString::fromUtf8(c.storedAfter));
    if (c.reported) {
      // Guards the index below; a failure leaves the whole table loop, not just this row.
      ASSERT_EQ(messages_.size(), 1);
      EXPECT_TRUE(messages_[0].startsWith(
          QStringLiteral("Beim Lesen des Ini-Eintrag [Sektion]Schluessel trat ein Fehler aus.")))
          << messages_[0];
    } else {
      EXPECT_TRUE(messages_.isEmpty()) << messages_.join(u'\n');
    }
  }
}

TEST_F(IniValuesTest, WithoutFileOrKeyTheDefaultComesBackAndNothingIsWritten) {
  EXPECT_EQ(IniFileReadInteger(nullptr, QStringLiteral("S"), QStringLiteral("K"), 5, Collect()), 5);
  qdl::IniFile ini(Path(), qdl::IniFile::Mode::Deferred);
  // No file has been written at this point, so loading a file that does not exist must count as
  // success.
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(IniFileReadString(&ini, QStringLiteral("S"), QString(), QStringLiteral("d")), u"d");
  EXPECT_EQ(IniFileReadBool(&ini, QString(), QStringLiteral("K"), true, Collect()), true);
  // Shows that the default was not stored, unlike a read whose section and key are named but
  // missing.
  EXPECT_FALSE(ini.HasPendingChanges());
  EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(IniValuesTest, ScrambledValuesRoundTripAndPlainValuesAreRewrittenScrambled) {
  WriteFile("[Quarn]\nDBPassword=geheim\n");
  qdl::IniFile ini(Path(), qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(ini.Load());
  const QString section = QStringLiteral("Quarn");

  // A plain stored value comes back as it is and is stored scrambled from now on.
  EXPECT_EQ(IniFileReadScrambled(&ini, section, QStringLiteral("DBPassword"), QStringLiteral("x")),
            u"geheim");
  auto fresh = Reopen(ini);
  const QString stored = *fresh->Value(section, QStringLiteral("DBPassword"));
  EXPECT_TRUE(stored.startsWith(QStringLiteral("#A"))) << stored;
  EXPECT_FALSE(stored.contains(QStringLiteral("geheim"), Qt::CaseInsensitive));
  // The default differs from the stored text, so "geheim" can only come from decoding the
  // scrambled form.
  EXPECT_EQ(IniFileReadScrambled(fresh.get(), section, QStringLiteral("DBPassword"), QString()),
            u"geheim");

  // A missing key is written as the scrambled default.
  EXPECT_EQ(
      IniFileReadScrambled(fresh.get(), section, QStringLiteral("Neu"), QStringLiteral("Standard")),
      u"Standard");
  const QString written = *fresh->Value(section, QStringLiteral("Neu"));
  EXPECT_TRUE(written.startsWith(QStringLiteral("#A"))) << written;

  // Random seed and filler digits: one value written twice reads alike but looks different.
  const QString value = QStringLiteral("Pässwort mit Umlaut und über siebzehn Zeichen");
  ASSERT_TRUE(IniFileWriteScrambled(fresh.get(), section, QStringLiteral("A"), value));
  const QString first = *fresh->Value(section, QStringLiteral("A"));
  // The key stays the same for both writes, because the name influences the result and would
  // otherwise explain the difference.
  ASSERT_TRUE(IniFileWriteScrambled(fresh.get(), section, QStringLiteral("A"), value));
  const QString second = *fresh->Value(section, QStringLiteral("A"));
  EXPECT_NE(first, second);
  EXPECT_EQ(IniFileReadScrambled(fresh.get(), section, QStringLiteral("A"), QString()), value);

  // The key name seeds the scrambler: the value under another key does not read back.
  ASSERT_TRUE(fresh->SetValue(section, QStringLiteral("Longer"), first));
  // Only the original text is ruled out; what the wrong key name yields instead is left open.
  EXPECT_NE(IniFileReadScrambled(fresh.get(), section, QStringLiteral("Longer"), QString()), value);

  // Empty values and texts that are no scrambled value.
  ASSERT_TRUE(IniFileWriteScrambled(fresh.get(), section, QStringLiteral("Leer"), QString()));
  // The lone "#" records an empty value, which lets the next read return empty text and not the
  // default "d".
  EXPECT_EQ(*fresh->Value(section, QStringLiteral("Leer")), u"#");
  EXPECT_EQ(IniFileReadScrambled(fresh.get(), section, QStringLiteral("Leer"), QStringLiteral("d")),
            u"");
  ASSERT_TRUE(fresh->SetValue(section, QStringLiteral("Kaputt"), QStringLiteral("#XYZ")));
  // Text that starts with "#" but cannot be decoded gives the default. The stored text stays as it
  // is, whereas the typed readers overwrite what they cannot read.
  EXPECT_EQ(IniFileReadScrambled(fresh.get(), section, QStringLiteral("Kaputt"),
                                 QStringLiteral("Vorgabe")),
            u"Vorgabe");
  EXPECT_EQ(*fresh->Value(section, QStringLiteral("Kaputt")), u"#XYZ");
}

// The literals are split after \xDF because a hex escape takes in every hex digit that follows,
// and the "e" of "Straße" is one.
TEST_F(IniValuesTest, WindowsFilesReadAndAreWrittenBackAsUtf8WithCommentsAndOrderKept) {
  // Windows-1252 with CR LF: "Straße" and "Köln".
  WriteFile(
      "; Kommentar\r\n[Allgemein]\r\nOrt=K\xF6ln\r\nStra\xDF"
      "e=Hauptstra\xDF"
      "e 1\r\n"
      "[Zweite]\r\nB=2\r\nA=1\r\n");
  qdl::IniFile ini(Path(), qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(ini.Load());
  EXPECT_EQ(ini.Value(QStringLiteral("allgemein"), QStringLiteral("ORT")), u"Köln");
  EXPECT_EQ(ini.SectionLines(QStringLiteral("Zweite")), QStringList({"B=2", "A=1"}));
  ASSERT_TRUE(ini.SetValue(QStringLiteral("Zweite"), QStringLiteral("C"), QStringLiteral("3")));
  // A line break in a value must not break the file.
  ASSERT_TRUE(ini.SetValue(QStringLiteral("Zweite"), QStringLiteral("D"),
                           QStringLiteral("Zeile 1\nZeile 2")));
  // Must come before ReadFile, since the flush inside it writes the two new keys to disk.
  auto fresh = Reopen(ini);

  // Its line ends stay CR LF, the value's line break is no line end of the file.
  const QByteArray bytes = ReadFile();
  // Seven lines were in the file and C and D add two, which makes nine. The equal count of bare
  // line feeds shows that the break inside D was not written as one.
  EXPECT_EQ(bytes.count("\r\n"), 9) << bytes.toStdString();
  EXPECT_EQ(bytes.count('\n'), 9) << bytes.toStdString();
  EXPECT_TRUE(bytes.startsWith("; Kommentar\r\n")) << bytes.toStdString();
  // The single byte F6 has become the UTF-8 pair C3 B6.
  EXPECT_TRUE(bytes.contains("Ort=K\xC3\xB6ln\r\n")) << bytes.toStdString();
  EXPECT_EQ(fresh->SectionLines(QStringLiteral("Zweite")),
            QStringList({"B=2", "A=1", "C=3", "D=Zeile 1\nZeile 2"}));
  EXPECT_EQ(fresh->Value(QStringLiteral("Allgemein"), QStringLiteral("Straße")), u"Hauptstraße 1");
}

TEST_F(IniValuesTest, SectionReadsCreateMissingSectionsAndErasingRemovesThem) {
  WriteFile("[Liste]\nb=2\na=1\n");
  qdl::IniFile ini(Path(), qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(ini.Load());
  // The old entry proves that a read replaces the list and does not append to it.
  QStringList list{"stale"};
  IniFileReadSection(&ini, QStringLiteral("LISTE"), list);
  EXPECT_EQ(list, QStringList({"b=2", "a=1"}));
  IniFileReadSection(&ini, QStringLiteral("Neu"), list);
  EXPECT_TRUE(list.isEmpty());
  // Reading the missing section has created it, and it must survive the flush below although it
  // holds no keys.
  EXPECT_TRUE(IniFileSectionExists(&ini, QStringLiteral("Neu")));
  ASSERT_TRUE(IniFileEraseSection(&ini, QStringLiteral("Liste")));
  auto fresh = Reopen(ini);
  EXPECT_FALSE(fresh->SectionExists(QStringLiteral("Liste")));
  EXPECT_TRUE(fresh->SectionExists(QStringLiteral("Neu")));
}

}  // namespace test_ini_values

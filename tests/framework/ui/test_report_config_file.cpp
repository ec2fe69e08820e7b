// Override files of report layouts, against real files in a temporary folder.

#include "base/uDataPaths.h"
#include "base/uFormatSettings.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFile.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/ReportConfigFile.h"
#include "platform/report/ReportLayoutFile.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_report_config_file {

using report::Band;
using report::Label;
using report::Region;
using report::Report;
using report::SystemVariable;
using report::TReportBuilderConfigFile;

// The names and values here are repeated as literals in the tests, so a change to this layout must
// be carried over to them. The nesting matters too: dbName sits inside rgRahmen, which sits inside
// ppDetailBand1, so the tests can tell an element's direct owner from its band. The keys left out,
// such as Alignment and Visible of laTitel, show which defaults are recorded as designed values.
const char* kLayout = R"({
  "name": "ppListe", "PaperName": "A4", "MarginTop": 10,
  "bands": [
    {"kind": "PageHeader", "name": "ppHeaderBand1", "Height": 20, "components": [
      {"type": "Label", "name": "laTitel", "Left": 12.5, "Top": 2, "Width": 60, "Height": 6,
       "Caption": "Honorarnote", "Font_Size": 12}]},
    {"kind": "Detail", "name": "ppDetailBand1", "Height": 8, "components": [
      {"type": "Region", "name": "rgRahmen", "Left": 0, "Width": 100, "Height": 8,
       "components": [
        {"type": "DBText", "name": "dbName", "Left": 1, "Width": 40, "Height": 5,
         "DataField": "NAME"}]}]},
    {"kind": "PageFooter", "name": "ppFooterBand1", "Height": 10, "components": [
      {"type": "SystemVariable", "name": "svSeite", "Left": 150, "Width": 30, "Height": 5,
       "VarType": "vtPageNo"}]}
  ]})";

// Opens without QIODevice::Text, so CR LF pairs reach the comparisons unchanged. A file that
// cannot be opened gives the same empty array as an empty file, which is why tests that care about
// existence ask QFile::exists.
QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes the raw bytes, so carriage returns are still in the text and can be counted or split on.
QString ReadAll(const QString& fileName) { return QString::fromUtf8(ReadBytes(fileName)); }

// A failing ASSERT in here returns from this helper, not from the calling test. The bytes reach
// the disk when the local QFile is destroyed, so the caller can reopen the file straight away.
void WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// One band with one shape: few enough keys to spell out whole files.
const char* kSmallLayout = R"({"name": "ppKlein", "bands": [
  {"kind": "Detail", "name": "ppDetail", "Height": 8, "components": [
    {"type": "Shape", "name": "shRahmen", "Left": 1, "Width": 50, "Height": 6}]}]})";

// Each entry of the list is section, key, value, in that order. The file is loaded first, so its
// other contents survive, and Flush writes the changes in one go. Some tests call this before the
// file exists and so rely on Load succeeding for a missing file, with Flush then creating it.
void SetOverrides(const QString& fileName, const QList<QStringList>& overrides) {
  qdl::IniFile ini(fileName, qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(ini.Load());
  for (const QStringList& o : overrides) ini.SetValue(o[0], o[1], o[2]);
  ASSERT_TRUE(ini.Flush());
}

// GoogleTest builds a new fixture object for each test, so no override file is carried over from
// one test to the next.
class ReportConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With German settings the decimal separator is a comma. The tests depend on it in both
    // directions: 12.5 is written as "12,5", and "25,4" is read as 25.4.
    qdl::setFormatSettings(qdl::germanFormatSettings());
    ASSERT_TRUE(dir.isValid());
  }

  // Stands for one output of the report. The Report is built anew from kLayout on each call while
  // the files in the folder stay, so a second call sees the designed values plus whatever the
  // files hold by then. EXPECT is used because ASSERT cannot return from a function that has a
  // result.
  std::unique_ptr<Report> Apply(bool testMode = false) {
    auto report = std::make_unique<Report>();
    report::loadReportLayout(*report, kLayout);
    TReportBuilderConfigFile config;
    config.TestMode = testMode;
    EXPECT_TRUE(config.ApplyToReportInFolder(dir.path(), QStringLiteral("Liste"), *report));
    return report;
  }
  // The two files share the base name "Liste" and differ in extension. The spelling of the
  // extensions has to match exactly on a case-sensitive file system.
  QString Rcf() const { return dir.filePath(QStringLiteral("Liste.RCF")); }
  QString Org() const { return dir.filePath(QStringLiteral("Liste.Org")); }

  // Deletes the folder with everything in it when the fixture is destroyed, so a path taken from
  // it must not be used after the test.
  QTemporaryDir dir;
};

// Starts from an empty folder. The override file gets a key for each value that may be changed,
// holding #Nil for "not overridden", while ".Org" gets the same keys with their real values.
TEST_F(ReportConfigFileTest, FirstOutputCreatesOverrideFileOfNilKeysAndDesignedValues) {
  Apply();
  qdl::IniFile rcf(Rcf(), qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(rcf.Load());
  // Sections follow the layout from the outside in: the report, then each band directly followed
  // by its elements, with a region before its children.
  EXPECT_EQ(rcf.SectionNames(), (QStringList{"ppListe", "ppHeaderBand1", "laTitel", "ppDetailBand1",
                                             "rgRahmen", "dbName", "ppFooterBand1", "svSeite"}));
  // The information keys ClassName and Owner come first with real values, then the keys open to
  // overrides. The comparison covers the whole section in order, so an added or moved key fails
  // here.
  EXPECT_EQ(rcf.SectionLines(QStringLiteral("ppHeaderBand1")),
            (QStringList{"ClassName=TppHeaderBand", "Owner=ppListe", "Height=#Nil", "Visible=#Nil",
                         "PrintHeight=#Nil", "BottomOffset=#Nil", "PrintPosition=#Nil",
                         "PrintOnFirstPage=#Nil", "PrintOnLastPage=#Nil"}));
  // The owner is the region that directly holds the field, not the band around both.
  EXPECT_EQ(rcf.Value(QStringLiteral("dbName"), QStringLiteral("Owner")), "rgRahmen");
  // std::nullopt means the key is absent altogether, which differs from a key holding #Nil. The
  // footer band does not offer PrintHeight, although the header band does.
  EXPECT_EQ(rcf.Value(QStringLiteral("ppFooterBand1"), QStringLiteral("PrintHeight")),
            std::nullopt);
  EXPECT_EQ(rcf.Value(QStringLiteral("ppListe"), QStringLiteral("Units")), "utMillimeters");
  // Information keys are not in the list of designed values.
  qdl::IniFile org(Org(), qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(org.Load());
  EXPECT_EQ(org.Value(QStringLiteral("laTitel"), QStringLiteral("ClassName")), std::nullopt);
  // Covers both values spelled out in the layout, such as Left 12.5 written as "12,5", and
  // defaults it leaves out, such as Alignment, Visible and Brush_Color.
  const QList<QStringList> designed = {{"laTitel", "Left", "12,5"},
                                       {"laTitel", "Caption", "Honorarnote"},
                                       {"laTitel", "Font_Size", "12"},
                                       {"laTitel", "Alignment", "taLeftJustify"},
                                       {"ppHeaderBand1", "Visible", "True"},
                                       {"ppHeaderBand1", "PrintHeight", "phStatic"},
                                       {"ppListe", "PaperName", "A4"},
                                       {"svSeite", "VarType", "vtPageNo"},
                                       {"rgRahmen", "Brush_Color", "16777215"}};
  for (const QStringList& d : designed) EXPECT_EQ(org.Value(d[0], d[1]), d[2]) << d.join(' ');
  // Lines end in CR LF as the format has it; sections are set apart by blank lines.
  const QString text = ReadAll(Rcf());
  EXPECT_TRUE(text.startsWith(QStringLiteral("[ppListe]\r\nClassName=TppReport\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Caption=#Nil\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("\r\n\r\n[laTitel]\r\n")));
  // Each CR LF contains one line feed, so the counts are equal exactly when no line feed stands
  // alone.
  EXPECT_EQ(text.count(u'\n'), text.count(QStringLiteral("\r\n")));
}

// The first output creates the file, the overrides are then written into it, and the second output
// applies them to a fresh report. Otherwise a value from the first report could be mistaken for an
// override.
TEST_F(ReportConfigFileTest, OverridesReplaceDesignedValuesAndBadValuesAreIgnored) {
  Apply();
  // Good and bad values are mixed in one section on purpose: a rejected value must not stop the
  // others from being applied. "tRuE" and "TACENTER" show that case does not matter in values.
  SetOverrides(Rcf(), {{"laTitel", "Left", "25,4"},
                       {"laTitel", "Top", "abc"},
                       {"laTitel", "Font_Size", "14"},
                       {"laTitel", "Font_Bold", "tRuE"},
                       {"laTitel", "Font_Name", "Courier"},
                       {"laTitel", "Alignment", "TACENTER"},
                       {"laTitel", "Width", "60.5"},
                       {"laTitel", "Visible", "no"},
                       {"laTitel", "Font_Color", "rot"},
                       {"ppHeaderBand1", "Visible", "false"},
                       {"ppDetailBand1", "PrintHeight", "phDynamic"},
                       {"ppListe", "Orientation", "poLandscape"},
                       {"ppListe", "MarginTop", ""},
                       {"svSeite", "VarType", "vtPageCount"}});
  const auto report = Apply();
  const Label& label = report->Get<Label>(QStringLiteral("laTitel"));
  EXPECT_DOUBLE_EQ(label.Left, 25.4);
  EXPECT_DOUBLE_EQ(label.Top, 2);     // letters
  EXPECT_DOUBLE_EQ(label.Width, 60);  // a point where a comma is the separator
  EXPECT_DOUBLE_EQ(label.Font_Size, 14);
  EXPECT_TRUE(label.Font_Bold);
  EXPECT_EQ(label.Font_Name, "Courier");
  EXPECT_EQ(label.Alignment, report::taCenter);
  // "no" is neither True nor False, so it counts as a bad value and the designed True stays.
  // Reading each unknown word as False would hide the label.
  EXPECT_TRUE(label.Visible);
  EXPECT_EQ(label.Font_Color, 0);
  EXPECT_FALSE(report->Get<Band>(QStringLiteral("ppHeaderBand1")).Visible);
  EXPECT_EQ(report->Get<Band>(QStringLiteral("ppDetailBand1")).PrintHeight, report::phDynamic);
  EXPECT_EQ(report->Orientation, report::poLandscape);
  // An empty value is no override: the margin keeps its designed 10 instead of becoming 0.
  EXPECT_DOUBLE_EQ(report->MarginTop, 10);
  EXPECT_EQ(report->Get<SystemVariable>(QStringLiteral("svSeite")).VarType, report::vtPageCount);
  // Goes with the override of VarType to vtPageCount: the total number of pages is known only once
  // the pages have been laid out, which takes a first pass.
  EXPECT_TRUE(report->TwoPass);
  // The overrides stay in the file; the designed values stay in ".Org".
  qdl::IniFile rcf(Rcf(), qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(rcf.Load());
  EXPECT_EQ(rcf.Value(QStringLiteral("laTitel"), QStringLiteral("Left")), "25,4");
}

// What the person editing the files wrote stays as it stood: comments, blank lines, blanks
// around "=", the case of keys and headers, duplicate keys, the order and the line ends. Only
// missing keys are added (after the section's last line that is not blank, or at the end of the
// file for the last section), a changed information key is rewritten, stale sections go.
TEST_F(ReportConfigFileTest, BothFilesKeepTheirLinesAndGainOnlyWhatIsMissing) {
  // Each section sets up its own case. "marginleft" must count as MarginLeft and [PPDETAIL] as
  // ppDetail, so neither is added again. [laAlt] has no element in the layout. shRahmen carries
  // the wrong ClassName and no Owner, so one line is rewritten in place and one added. The last
  // line has no line end, so one must be supplied before keys can follow it.
  WriteBytes(Rcf(),
             "; Anpassungen der Liste, von Hand\r\n"
             "\r\n"
             "[ppKlein]\r\n"
             "ClassName=TppReport\r\n"
             "Units=utMillimeters\r\n"
             "MarginTop = 15 \r\n"
             "marginleft=#Nil\r\n"
             "\r\n"
             "[laAlt]\r\n"
             "; verwaist\r\n"
             "Left=5\r\n"
             "\r\n"
             "[PPDETAIL]\r\n"
             "ClassName=TppDetailBand\r\n"
             "Owner=ppKlein\r\n"
             "Height=12\r\n"
             "Height=99\r\n"
             "; Ende Band\r\n"
             "[shRahmen]\r\n"
             "ClassName=TppLabel\r\n"
             "  Left =  20,5\r\n"
             "Visible=false");
  // The designed values as an earlier version wrote them, with line feeds only.
  WriteBytes(Org(),
             "; Vorgaben der Liste\n"
             "[ppKlein]\n"
             "margintop=99\n"
             "MarginTop = 99\n"
             "PaperName=<<<END_OF_TEXT\n"
             " A4 \n"
             "END_OF_TEXT\n"
             "\n"
             "[laAlt]\n"
             "Left=5\n"
             "\n"
             "[shRahmen]\n"
             "Left=1\n");

  Report report;
  report::loadReportLayout(report, kSmallLayout);
  TReportBuilderConfigFile config;
  // Setting the program an hour newer than ".Org" makes the recorded designed values outdated, so
  // they are refreshed from the layout. "MarginTop = 99" becomes "MarginTop=10", and the
  // three-line PaperName block shrinks to "PaperName=A4". The time must be read after the file was
  // written.
  config.ProgramTime = QFileInfo(Org()).lastModified().addSecs(3600);
  ASSERT_TRUE(config.ApplyToReportInFolder(dir.path(), QStringLiteral("Liste"), report));

  // The file has "MarginTop = 15 ", so the blanks around the key and the value must not take part
  // in matching or parsing.
  EXPECT_DOUBLE_EQ(report.MarginTop, 15);
  EXPECT_DOUBLE_EQ(report.Get<Band>(QStringLiteral("ppDetail")).Height, 12);  // the first wins
  EXPECT_DOUBLE_EQ(report.Get<report::Shape>(QStringLiteral("shRahmen")).Left, 20.5);
  EXPECT_FALSE(report.Get<report::Shape>(QStringLiteral("shRahmen")).Visible);

  // Compared byte for byte, since line ends and blanks are part of what is promised. [laAlt] goes
  // together with its comment and the blank line after it. In [PPDETAIL] the new keys follow ";
  // Ende Band", because a comment counts as a line that is not blank.
  EXPECT_EQ(ReadBytes(Rcf()).toStdString(),
            "; Anpassungen der Liste, von Hand\r\n"
            "\r\n"
            "[ppKlein]\r\n"
            "ClassName=TppReport\r\n"
            "Units=utMillimeters\r\n"
            "MarginTop = 15 \r\n"
            "marginleft=#Nil\r\n"
            "MarginBottom=#Nil\r\n"
            "MarginRight=#Nil\r\n"
            "Orientation=#Nil\r\n"
            "PaperName=#Nil\r\n"
            "\r\n"
            "[PPDETAIL]\r\n"
            "ClassName=TppDetailBand\r\n"
            "Owner=ppKlein\r\n"
            "Height=12\r\n"
            "Height=99\r\n"
            "; Ende Band\r\n"
            "Visible=#Nil\r\n"
            "PrintHeight=#Nil\r\n"
            "BottomOffset=#Nil\r\n"
            "PrintPosition=#Nil\r\n"
            "[shRahmen]\r\n"
            "ClassName=TppShape\r\n"
            "  Left =  20,5\r\n"
            "Visible=false\r\n"
            "Owner=ppDetail\r\n"
            "Top=#Nil\r\n"
            "Width=#Nil\r\n"
            "Height=#Nil\r\n"
            "ShiftWithParent=#Nil\r\n"
            "ParentWidth=#Nil\r\n"
            "ParentHeight=#Nil\r\n"
            "Pen_Color=#Nil\r\n"
            "Pen_Width=#Nil\r\n"
            "Brush_Color=#Nil\r\n");
  // Keys of ".Org" are matched exactly, so "margintop" is another key.
  EXPECT_EQ(ReadBytes(Org()).toStdString(),
            "; Vorgaben der Liste\n"
            "[ppKlein]\n"
            "margintop=99\n"
            "MarginTop=10\n"
            "PaperName=A4\n"
            "MarginBottom=10\n"
            "MarginLeft=10\n"
            "MarginRight=10\n"
            "Orientation=poPortrait\n"
            "\n"
            "[shRahmen]\n"
            "Left=1\n"
            "Visible=True\n"
            "Top=0\n"
            "Width=50\n"
            "Height=6\n"
            "ShiftWithParent=False\n"
            "ParentWidth=False\n"
            "ParentHeight=False\n"
            "Pen_Color=0\n"
            "Pen_Width=1\n"
            "Brush_Color=16777215\n"
            "\n"
            "[ppDetail]\n"
            "Height=8\n"
            "Visible=True\n"
            "PrintHeight=phStatic\n"
            "BottomOffset=0\n"
            "PrintPosition=0\n");

  // A second output finds everything in place and leaves both files alone.
  const QByteArray rcfBefore = ReadBytes(Rcf()), orgBefore = ReadBytes(Org());
  // The program time is again set an hour past the file's current time, so the refresh of ".Org"
  // is due once more. Equal bytes therefore show that repeating the pass changes nothing, not
  // merely that it was skipped.
  Report again;
  report::loadReportLayout(again, kSmallLayout);
  TReportBuilderConfigFile second;
  second.ProgramTime = QFileInfo(Org()).lastModified().addSecs(3600);
  ASSERT_TRUE(second.ApplyToReportInFolder(dir.path(), QStringLiteral("Liste"), again));
  EXPECT_EQ(ReadBytes(Rcf()), rcfBefore);
  EXPECT_EQ(ReadBytes(Org()), orgBefore);
}

// The layout gives neither colours nor transparency for these elements, and the first test shows
// 16777215 as the designed Brush_Color of rgRahmen, so the values expected here come from test
// mode.
TEST_F(ReportConfigFileTest, TestModeColoursTextsAndRegions) {
  const auto report = Apply(true);
  const Label& label = report->Get<Label>(QStringLiteral("laTitel"));
  EXPECT_EQ(label.Color, 8421504);
  EXPECT_FALSE(label.Transparent);
  const Region& region = report->Get<Region>(QStringLiteral("rgRahmen"));
  EXPECT_EQ(region.Brush_Color, 0xC0C0C0);
  EXPECT_FALSE(region.Transparent);
}

TEST_F(ReportConfigFileTest, RemovedElementLosesItsSectionsAndCommentsSurvive) {
  Apply();
  QString text = ReadAll(Rcf());
  // The inserted line ends in a bare line feed inside a CR LF file. The check further down looks
  // for the same bare line feed, so the rewrite must not unify line ends either.
  text.replace(QStringLiteral("[laTitel]"), QStringLiteral("; Titel verschoben\n[laTitel]"));
  text += QStringLiteral("\n[laAlt]\nLeft=5\n");
  QFile file(Rcf());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
  // Closing writes out the buffered text. Without it the next Apply could read a file that is
  // still incomplete.
  file.close();
  // Puts the stale section into ".Org" as well, since each file has to drop it on its own. Apply
  // leaves ProgramTime unset, so the removal does not depend on a newer program being announced.
  SetOverrides(Org(), {{"laAlt", "Left", "5"}});

  Apply();
  const QString rewritten = ReadAll(Rcf());
  EXPECT_FALSE(rewritten.contains(QStringLiteral("[laAlt]")));
  EXPECT_TRUE(rewritten.contains(QStringLiteral("; Titel verschoben\n[laTitel]")));
  EXPECT_FALSE(ReadAll(Org()).contains(QStringLiteral("[laAlt]")));
}

// A wrong value, 99, is planted in ".Org". With the program an hour older than the file it stays;
// with the program an hour newer it is replaced by the designed 12.5, written as "12,5".
TEST_F(ReportConfigFileTest, DesignedValuesAreRewrittenOnlyWhenTheProgramIsNewer) {
  Apply();
  struct Case {
    qint64 programOffsetSeconds;
    const char* expected;
  };
  for (const Case& c : {Case{-3600, "99"}, Case{3600, "12,5"}}) {
    // Repeated in each round because the second case needs the wrong value in place again. It also
    // changes the file's time, so ProgramTime has to be worked out after it.
    SetOverrides(Org(), {{"laTitel", "Left", "99"}});
    auto report = std::make_unique<Report>();
    report::loadReportLayout(*report, kLayout);
    TReportBuilderConfigFile config;
    // Taken relative to the file's own time rather than the clock, so the test needs no waiting.
    config.ProgramTime = QFileInfo(Org()).lastModified().addSecs(c.programOffsetSeconds);
    config.ApplyToReportInFolder(dir.path(), QStringLiteral("Liste"), *report);
    qdl::IniFile org(Org(), qdl::IniFile::Mode::Deferred);
    ASSERT_TRUE(org.Load());
    EXPECT_EQ(org.Value(QStringLiteral("laTitel"), QStringLiteral("Left")), c.expected)
        << c.programOffsetSeconds;
  }
}

TEST_F(ReportConfigFileTest, ReadOnlyModeAppliesOverridesWithoutWriting) {
  // The file then holds this single key. A writable pass would add the missing sections and create
  // ".Org", so any write would show up in the checks at the end.
  SetOverrides(Rcf(), {{"laTitel", "Left", "30"}});
  const QString before = ReadAll(Rcf());
  auto report = std::make_unique<Report>();
  report::loadReportLayout(*report, kLayout);
  TReportBuilderConfigFile config;
  // The name is passed without extension; OpenFile adds ".RCF" itself.
  config.OpenFile(dir.filePath(QStringLiteral("Liste")), true);
  // The section name is accepted with its brackets as well as without them, as the later call with
  // "neu" shows.
  EXPECT_TRUE(config.SelectSection(QStringLiteral("[laTitel]")));
  // The second argument is the designed value. Left is in the file and gives 30, whereas Top is
  // missing and the next call falls back to the 2 it was given.
  EXPECT_DOUBLE_EQ(config.ReadFloat(QStringLiteral("Left"), 12.5), 30);
  EXPECT_DOUBLE_EQ(config.ReadFloat(QStringLiteral("Top"), 2), 2);
  // Selecting a section that the file does not have still succeeds in read-only mode, but must not
  // leave a new header behind on closing.
  EXPECT_TRUE(config.SelectSection(QStringLiteral("neu")));
  config.CloseFile();
  EXPECT_EQ(ReadAll(Rcf()), before);
  EXPECT_FALSE(QFile::exists(Org()));
}

TEST_F(ReportConfigFileTest, FileThatCanNeitherBeOpenedNorCreatedIsRefusedWithItsName) {
  struct Case {
    const char* base;
    bool readOnly;
  };
  // In the first two cases the folder "fehlt" does not exist, and even a writable open does not
  // create it. In the third the folder exists and the file is what is missing.
  for (const Case& c : {Case{"fehlt/Liste", false}, Case{"fehlt/Liste", true},
                        Case{"Neu", true}}) {  // read only: a missing file is not created
    const QString base = dir.filePath(QString::fromLatin1(c.base));
    TReportBuilderConfigFile config;
    try {
      config.OpenFile(base, c.readOnly);
      // Records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.base << " opened";
    } catch (const std::runtime_error& error) {
      // The message contains an umlaut, so what() has to be decoded as UTF-8. It names the full
      // path including the folder, not just the report.
      EXPECT_EQ(QString::fromUtf8(error.what()),
                QStringLiteral("Die RCF-Datei %1.RCF konnte weder geöffnet noch erstellt werden.")
                    .arg(base))
          << c.base;
    }
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".RCF"))) << c.base;
  }
  // Checks that the refused attempts left no other file in the folder, such as a ".Org".
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// Two seats output the same report at once: the second applies the overrides and writes nothing.
TEST_F(ReportConfigFileTest, SecondSeatGetsTheFileReadOnlyWhileTheFirstHoldsIt) {
  // A deliberately incomplete file: a writable pass would add [ppListe] and the rest, so unchanged
  // bytes prove that the second seat wrote nothing.
  WriteBytes(Rcf(), "[laTitel]\r\nLeft=30\r\n");
  TReportBuilderConfigFile first;
  first.OpenFile(dir.filePath(QStringLiteral("Liste")), false);
  // Tells whether this object got the file for writing. It stays open until CloseFile below, which
  // is what keeps the second one out.
  EXPECT_TRUE(first.Writable);

  auto report = std::make_unique<Report>();
  report::loadReportLayout(*report, kLayout);
  TReportBuilderConfigFile second;
  // Being unable to write is not an error: the call returns true and the override of 30 still
  // reaches the label.
  ASSERT_TRUE(second.ApplyToReportInFolder(dir.path(), QStringLiteral("Liste"), *report));
  EXPECT_DOUBLE_EQ(report->Get<Label>(QStringLiteral("laTitel")).Left, 30);
  EXPECT_EQ(ReadBytes(Rcf()), "[laTitel]\r\nLeft=30\r\n");
  EXPECT_FALSE(QFile::exists(Org()));

  // Must come before the next Apply. Once the file is released, an ordinary output gets it for
  // writing and adds the missing sections.
  first.CloseFile();
  Apply();
  EXPECT_TRUE(ReadAll(Rcf()).contains(QStringLiteral("[ppListe]")));
}

TEST_F(ReportConfigFileTest, FullDiskLeavesTheOverrideFileAsItWas) {
  const QString folder = dir.filePath(QStringLiteral("klein"));
  // Gives the test a folder with 64 KiB of room, so that it can be filled without touching the
  // real disk. The object has to live until the last check. Where such a file system cannot be set
  // up, the test is skipped with the reason.
  const testsupport::SmallFileSystem small(folder, 64 * 1024);
  if (!small) GTEST_SKIP() << small.Reason();
  const QString base = folder + QStringLiteral("/Liste");
  const QByteArray earlier = "[laTitel]\r\nLeft=30\r\n";
  WriteBytes(base + QStringLiteral(".RCF"), earlier);
  TReportBuilderConfigFile config;
  config.OpenFile(base, false);
  ASSERT_TRUE(config.SelectSection(QStringLiteral("laNeu")));
  QString value;
  // Reading a key the file lacks is enough to mark it as modified, which the next line asserts.
  // Without a pending change, CloseFile would have nothing to write and the full disk would never
  // matter.
  config.ReadValue(QStringLiteral("Left"), value, true);
  ASSERT_TRUE(config.Modified);
  // The order is essential: the file is written and opened while there is room, the disk is
  // filled, and then closing tries to save. The macro is needed because a fatal failure inside a
  // helper would not end this test by itself.
  ASSERT_NO_FATAL_FAILURE(testsupport::FillUp(folder + QStringLiteral("/voll")));
  config.CloseFile();
  // A failed save must cost the new key, not the old contents, so the file may not be truncated
  // before the new text is safely written.
  EXPECT_EQ(ReadBytes(base + QStringLiteral(".RCF")), earlier);
  // Hidden files are listed too, so a temporary file left by the failed save would be noticed.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{QStringLiteral("Liste.RCF"), QStringLiteral("voll")}));
}

// Designed texts and element names come from layouts; none of them can add a line of its own.
TEST_F(ReportConfigFileTest, ValuesWithLineBreaksStayOnTheirLine) {
  // In this raw string the \r and \n are JSON escapes, so they become real line breaks when the
  // layout is loaded. The caption tries to open a [ppListe] section with its own margin, and the
  // second label's name tries to close its header and start [ppDetail].
  const char* layout = R"({"name": "ppListe", "bands": [{"kind": "Detail", "name": "ppDetail",
    "Height": 8, "components": [
      {"type": "Label", "name": "laTitel", "Width": 60, "Height": 6,
       "Caption": "Zeile 1\r\n[ppListe]\nMarginTop=99\rEnde"},
      {"type": "Label", "name": "la]\n[ppDetail", "Width": 60, "Height": 6}]}]})";
  // Two rounds are needed: the first writes the files, the second reads them back. A line smuggled
  // in by the first would show up in the second as a MarginTop of 99 instead of 10.
  for (int output = 0; output < 2; ++output) {
    Report report;
    report::loadReportLayout(report, layout);
    TReportBuilderConfigFile config;
    ASSERT_TRUE(config.ApplyToReportInFolder(dir.path(), QStringLiteral("Liste"), report));
    EXPECT_DOUBLE_EQ(report.MarginTop, 10);
  }
  const QStringList org = ReadAll(Org()).split(QStringLiteral("\r\n"));
  // CR LF, a lone LF and a lone CR each become a backslash followed by n, so the whole caption
  // stays on one line.
  EXPECT_TRUE(org.contains(QStringLiteral("Caption=Zeile 1\\n[ppListe]\\nMarginTop=99\\nEnde")));
  // The list holds whole lines, so the [ppListe] inside the caption's line is not counted.
  EXPECT_EQ(org.count(QStringLiteral("[ppListe]")), 1);
  EXPECT_EQ(org.count(QStringLiteral("[ppDetail]")), 1);
  EXPECT_FALSE(org.contains(QStringLiteral("MarginTop=99")));
  const QStringList rcf = ReadAll(Rcf()).split(QStringLiteral("\r\n"));
  EXPECT_EQ(rcf.count(QStringLiteral("[ppDetail]")), 1);
  // "[la]" would be a line of its own if the name had been split at its line break.
  EXPECT_FALSE(rcf.contains(QStringLiteral("[la]")));
}

// Sections of elements long gone are dropped, however many there are, and the layout's own file is
// left as it was (bench_report measures that the pass grows linearly with them).
TEST_F(ReportConfigFileTest, ManyStaleSectionsAreDroppedInOnePass) {
  Apply();
  // Built on the file of a complete first output, so the stale sections are all that is left to
  // change in it.
  QByteArray stale = ReadBytes(Rcf());
  for (int i = 0; i < 5000; ++i)
    stale += "\r\n[laAlt" + QByteArray::number(i) + "]\r\nLeft=" + QByteArray::number(i) + "\r\n";
  WriteBytes(Rcf(), stale);
  // Read after the first output and before the second. ".Org" never got the stale sections, so
  // cleaning up the override file gives no reason to touch it.
  const QByteArray fresh = ReadBytes(Org());
  Apply();
  EXPECT_FALSE(ReadAll(Rcf()).contains(QStringLiteral("[laAlt")));
  EXPECT_EQ(ReadBytes(Org()), fresh);
}

TEST_F(ReportConfigFileTest, InstallationIniNamesFolderAndTestMode) {
  // Answers each message with OK at once, so that no dialog can wait for a user and hang the test.
  class TSilentDialogs : public qdl::MessageDialogService {
   public:
    int Show(const QString&, qdl::MsgDlgType, std::uint32_t) override { return qdl::mrOk; }
  };
  // The application name matches the base name of the installation's ini file written below,
  // Quendorlast.ini.
  QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
  const QString config = dir.filePath(QStringLiteral("config"));
  const QString data = dir.filePath(QStringLiteral("data"));
  // The folders and the dialog service are process-wide, so they are pointed into the temporary
  // folder before initializeIniFiles and reset at the end.
  qdl::setIniConfigFolder(config);
  qdl::setDataFolder(data);
  qdl::setMessageDialogService(std::make_shared<TSilentDialogs>());
  qdl::initializeIniFiles();
  QDir().mkpath(config);
  // Setting.Ini leads to the folder of the installation file, which in turn switches test mode on.
  // Both are written after initializeIniFiles, so the test relies on their values being picked up
  // later than that.
  SetOverrides(config + QStringLiteral("/Setting.Ini"), {{"INI-DATEI", "Global", config + "/"}});
  SetOverrides(config + QStringLiteral("/Quendorlast.ini"), {{"Reports", "TestModus", "1"}});

  Report report;
  report::loadReportLayout(report, kLayout);
  TReportBuilderConfigFile configFile;
  // No folder is passed here. As the ini file names none either, the result lands in "Reports"
  // below the data folder.
  EXPECT_TRUE(configFile.ApplyToReport(QStringLiteral("Liste"), report));
  EXPECT_TRUE(QFile::exists(data + QStringLiteral("/Reports/Liste.RCF")));
  EXPECT_EQ(report.Get<Label>(QStringLiteral("laTitel")).Color, 8421504);
  // Read afresh from disk while the shared ini files are still initialized, so the default folder
  // must already have been written back under "Verzeichnis" and not just be held in memory.
  qdl::IniFile installation(config + QStringLiteral("/Quendorlast.ini"),
                            qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(installation.Load());
  EXPECT_EQ(installation.Value(QStringLiteral("Reports"), QStringLiteral("Verzeichnis")),
            data + QStringLiteral("/Reports"));

  // Finalizing comes first, while the folders are still set. Clearing them afterwards keeps later
  // tests from using paths that vanish with this fixture.
  qdl::finalizeIniFiles();
  qdl::setMessageDialogService(nullptr);
  qdl::setIniConfigFolder(QString());
  qdl::setDataFolder(QString());
}

TEST_F(ReportConfigFileTest, ImageFileOverrideLoadsAnExistingPicture) {
  const char* layout = R"({"name": "ppLogo", "bands": [{"kind": "Title", "name": "ppTitleBand1",
    "Height": 30, "components": [{"type": "Image", "name": "imLogo", "Width": 20,
    "Height": 20}]}]})";
  const QString picture = dir.filePath(QStringLiteral("logo.png"));
  // The picture's 4 by 3 pixels differ from the element's 20 by 20, so the size check below cannot
  // be met by the element's own dimensions.
  QImage logo(4, 3, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(picture));
  const QString missing = dir.filePath(QStringLiteral("fehlt.png"));
  // The same override is tried with a file that exists and one that does not. The missing one
  // leaves the picture empty, with size 0 by 0, and the output does not fail with an exception.
  for (const QString& file : {picture, missing}) {
    SetOverrides(dir.filePath(QStringLiteral("Logo.RCF")), {{"imLogo", "Filename", file}});
    Report report;
    report::loadReportLayout(report, layout);
    TReportBuilderConfigFile configFile;
    configFile.ApplyToReportInFolder(dir.path(), QStringLiteral("Logo"), report);
    const auto& image = report.Get<report::Image>(QStringLiteral("imLogo"));
    EXPECT_EQ(image.Picture.size(), file == picture ? QSize(4, 3) : QSize(0, 0)) << file;
  }
  qdl::IniFile org(dir.filePath(QStringLiteral("Logo.Org")), qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(org.Load());
  // The layout names no picture file, so the designed value is recorded as "?". The path from the
  // override must not find its way into ".Org".
  EXPECT_EQ(org.Value(QStringLiteral("imLogo"), QStringLiteral("Filename")), "?");
}

// Both elements have the type "BarCode". What sets them apart is where the content comes from:
// bcFest has fixed Data, bcArtikel a DataField, and that decides the class name written to the
// override file.
const char* kBarCodeLayout = R"({
  "name": "ppEtikett", "PaperName": "Custom", "PaperWidth": 100, "PaperHeight": 60,
  "bands": [
    {"kind": "Detail", "name": "ppDetailBand1", "Height": 50, "components": [
      {"type": "BarCode", "name": "bcFest", "Left": 2, "Top": 0, "Width": 60, "Height": 15,
       "BarCodeType": "bcCode128", "Data": "123456", "BarWidth": 0.4, "AutoSize": true},
      {"type": "BarCode", "name": "bcArtikel", "Left": 2, "Top": 20, "Width": 60, "Height": 15,
       "BarCodeType": "bcEAN_13", "DataField": "EAN", "BarWidth": 0.33,
       "Alignment": "taCenter", "Font_Size": 8, "PrintHumanReadable": true}]}
  ]
})";

TEST_F(ReportConfigFileTest, OverrideFilesAddressBarCodesByTheirClassNames) {
  auto report = std::make_unique<Report>();
  report::loadReportLayout(*report, kBarCodeLayout);
  {
    // The inner scope ends this object before the file is loaded and edited below.
    TReportBuilderConfigFile config;
    ASSERT_TRUE(config.ApplyToReportInFolder(dir.path(), QStringLiteral("Etikett"), *report));
  }
  const QString rcf = dir.filePath(QStringLiteral("Etikett.RCF"));
  qdl::IniFile ini(rcf, qdl::IniFile::Mode::Deferred);
  ASSERT_TRUE(ini.Load());
  // value_or turns a missing key into an empty string, so the comparison fails with a readable
  // message.
  EXPECT_EQ(ini.Value(QStringLiteral("bcFest"), QStringLiteral("ClassName")).value_or(QString()),
            QStringLiteral("TppBarCode"));
  EXPECT_EQ(ini.Value(QStringLiteral("bcArtikel"), QStringLiteral("ClassName")).value_or(QString()),
            QStringLiteral("TppDBBarCode"));
  // The bar code offers the text keys as well, including those the layout does not set, such as
  // Font_Name and Color.
  for (const char* key : {"AutoSize", "Font_Size", "Font_Name", "Font_Bold", "Alignment", "Color"})
    EXPECT_EQ(ini.Value(QStringLiteral("bcArtikel"), QString::fromLatin1(key)).value_or(QString()),
              QStringLiteral("#Nil"))
        << key;

  // An override moves the bar code and changes its font on the next output.
  ini.SetValue(QStringLiteral("bcArtikel"), QStringLiteral("Left"), QStringLiteral("30"));
  // In deferred mode the changes stay in memory until Flush, which therefore has to come before
  // the second output. The designed font size is 8, so reading 12 afterwards can only come from
  // this override.
  ini.SetValue(QStringLiteral("bcArtikel"), QStringLiteral("Font_Size"), QStringLiteral("12"));
  ASSERT_TRUE(ini.Flush());
  auto again = std::make_unique<Report>();
  report::loadReportLayout(*again, kBarCodeLayout);
  TReportBuilderConfigFile config;
  ASSERT_TRUE(config.ApplyToReportInFolder(dir.path(), QStringLiteral("Etikett"), *again));
  const auto& barCode = again->Get<report::BarCode>(QStringLiteral("bcArtikel"));
  EXPECT_DOUBLE_EQ(barCode.Left, 30);
  EXPECT_DOUBLE_EQ(barCode.Font_Size, 12);
}

}  // namespace test_report_config_file

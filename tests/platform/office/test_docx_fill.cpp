// Placeholders of a Word document replaced as "replace all" does: also when split over runs of
// different formatting or inside a hyperlink, in any case, values escaped; deleted text and the
// other parts of the package untouched; a failing fill leaves an earlier result; printing through
// a stand-in LibreOffice and without one.

#include "platform/office/DocumentPrinting.h"
#include "platform/office/DocxFill.h"
#include "platform/office/uPrivateFolders.h"
#include "tests/platform/office/OfficeTestSupport.h"
#include "tests/support/DocxFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_docx_fill {

// Puts the runs in unescaped, so that raw markup such as a hyperlink or a deletion can be passed
// as well.
QByteArray paragraph(const QByteArray& runs) { return "<w:p>" + runs + "</w:p>"; }
// A run of plain text (escaped here, so that placeholders read as the user typed them).
QByteArray run(QByteArray text, const QByteArray& properties = {}) {
  // The ampersand goes first; otherwise the one in a new &lt; would be escaped again and "<Na"
  // would end as "&amp;lt;Na".
  text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
  // Without xml:space="preserve" a blank at the edge of a run, as in "Herr ", may be lost.
  return "<w:r>" + (properties.isEmpty() ? QByteArray() : "<w:rPr>" + properties + "</w:rPr>") +
         "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

// Each test writes a template to vorlage and fills it into target. The private folder is set below
// the temporary one and reset afterwards, because the setting outlives the fixture.
class DocxFill : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    office::setPrivateTempFolder(temp.filePath(QStringLiteral("private")));
    vorlage = temp.filePath(QStringLiteral("Vorlage.docx"));
    target = temp.filePath(QStringLiteral("Vertrag.docx"));
  }
  void TearDown() override { office::setPrivateTempFolder(QString()); }

  QTemporaryDir temp;
  QString vorlage;
  QString target;
};

TEST_F(DocxFill, PlaceholdersAreReplacedWhereverTheyStand) {
  // The placeholder stands last and has a default, so that a row names its own only where it
  // differs, as the one with <Größe> does.
  struct Case {
    const char* name;
    QByteArray body;
    QString value;
    QStringList paragraphs;
    QByteArray inXml;  // a piece the filled document.xml holds
    QString placeholder = QStringLiteral("<Name1>");
  };
  // Holds all three characters that run() escapes. The piece looked for in the XML ends before the
  // closing bracket, which XML allows unescaped as well.
  const QString name = QStringLiteral("Müller & Söhne <GmbH>");
  // The deleted-text row checks both sides: the paragraph reads "Rossi" alone, while the w:delText
  // is still there with its placeholder. In the row with <Größe>, Ö and ö count as equal, but "ss"
  // does not match ß, so <Grösse> stays.
  const std::vector<Case> cases{
      {"three runs, bold middle",
       paragraph(run("Herr ") + run("<Na") + run("me", "<w:b/>") + run("1>!")),
       name,
       {"Herr Müller & Söhne <GmbH>!"},
       "Müller &amp; Söhne &lt;GmbH"},
      {"another case",
       paragraph(run("<NAME1> und <name1>")),
       QStringLiteral("Rossi"),
       {"Rossi und Rossi"},
       ""},
      {"in a hyperlink",
       paragraph("<w:hyperlink r:id=\"rId9\">" + run("<Name") + run("1>") + "</w:hyperlink>"),
       QStringLiteral("Rossi"),
       {"Rossi"},
       "<w:hyperlink r:id=\"rId9\">"},
      {"deleted text stays",
       paragraph("<w:del><w:r><w:delText>&lt;Name1&gt;</w:delText></w:r></w:del>" + run("<Name1>")),
       QStringLiteral("Rossi"),
       {"Rossi"},
       "<w:delText>&lt;Name1&gt;</w:delText>"},
      {"another case of letters beyond ASCII",
       paragraph(run("<GRÖßE> und <größe> und <Grösse>")),
       QStringLiteral("1,80"),
       {"1,80 und 1,80 und <Grösse>"},
       "",
       QStringLiteral("<Größe>")},
      {"an empty value", paragraph(run("[<Name1>]")), QString(), {"[]"}, ""},
      {"none",
       paragraph(run("Kein Platzhalter <Name2>")),
       QStringLiteral("Rossi"),
       {"Kein Platzhalter <Name2>"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Template and target keep their paths through the loop, so from the second row on the fill
    // also replaces an existing document.
    ASSERT_TRUE(testsupport::writeDocx(vorlage, c.body));
    const QByteArray before = ReadFile(vorlage);
    const office::FillOutcome outcome =
        office::fillDocx(vorlage, {{c.placeholder, c.value}}, target);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(testsupport::docxParagraphs(target), c.paragraphs);
    const QByteArray xml = testsupport::docxPart(target, QStringLiteral("word/document.xml"));
    EXPECT_TRUE(xml.contains(c.inXml)) << xml.toStdString();
    EXPECT_EQ(ReadFile(vorlage), before) << "the template is only read";
    // The settings part stands for the parts a fill has no business with: it must come out as it
    // went in.
    EXPECT_EQ(testsupport::docxPart(target, QStringLiteral("word/settings.xml")),
              testsupport::docxPart(vorlage, QStringLiteral("word/settings.xml")));
  }
}

// The value takes the formatting of the run where the placeholder begins; the later runs of the
// placeholder keep their formatting, emptied.
TEST_F(DocxFill, ValueTakesTheFirstRunsFormatting) {
  // The placeholder <Vorname> is spread over an italic, a bold and a plain run, so no single run
  // holds it whole.
  ASSERT_TRUE(testsupport::writeDocx(
      vorlage, paragraph(run("<Vor", "<w:i/>") + run("name", "<w:b/>") + run(">"))));
  ASSERT_TRUE(
      office::fillDocx(vorlage, {{QStringLiteral("<Vorname>"), QStringLiteral("Anna")}}, target)
          .ok);
  const QByteArray xml = testsupport::docxPart(target, QStringLiteral("word/document.xml"));
  EXPECT_TRUE(xml.contains("<w:i/></w:rPr><w:t xml:space=\"preserve\">Anna</w:t>"))
      << xml.toStdString();
}

// Placeholders are replaced in order: a value holding a later placeholder is replaced too, as a
// word processor's replace-all in that order does.
TEST_F(DocxFill, PlaceholdersAreReplacedInTheirOrder) {
  // The first step gives "Via <Ort> <Strasse>, <Plz> <Ort>", and the later ones fill <Plz> and
  // both <Ort>. The <Strasse> that came in with the value stays, as a replacement is not searched
  // again for its own placeholder; otherwise the fill would never end.
  ASSERT_TRUE(testsupport::writeDocx(vorlage, paragraph(run("<Strasse>, <Plz> <Ort>"))));
  ASSERT_TRUE(office::fillDocx(vorlage,
                               {{QStringLiteral("<Strasse>"), QStringLiteral("Via <Ort> <Strasse>")},
                                {QStringLiteral("<Plz>"), QStringLiteral("39100")},
                                {QStringLiteral("<Ort>"), QStringLiteral("Bozen")}},
                               target)
                  .ok);
  EXPECT_EQ(testsupport::docxParagraphs(target), QStringList{"Via Bozen <Strasse>, 39100 Bozen"});
}

// Thousands of placeholders in one paragraph, whole or split over runs, next to each other or
// with one run ending one and beginning the next, are all replaced.
TEST_F(DocxFill, ManyPlaceholdersInOneParagraphAreAllReplaced) {
  QByteArray runs;
  QString expected;
  // The four patterns come 750 times each; the expected text grows along with the runs.
  for (int i = 0; i < 3000; ++i) {
    switch (i % 4) {
      case 0:
        runs += run("<Name1>,");
        expected += QStringLiteral("Rossi,");
        break;
      case 1:
        runs += run("<Vor", "<w:i/>") + run("name>", "<w:b/>") + run(";");
        expected += QStringLiteral("Anna;");
        break;
      case 2:
        // The first run holds two whole placeholders and the start of a third, which ends two runs
        // later: "<Vor" + "n" + "ame>". <ORT> is matched by <Ort> whatever its case.
        runs += run("x<ORT><Name1><Vor") + run("n") + run("ame>");
        expected += QStringLiteral("xBozenRossiAnna");
        break;
      default:
        // Not among the values given, so it must stay, although it differs from <Name1> in one
        // character only.
        runs += run("<Name2> ");
        expected += QStringLiteral("<Name2> ");
        break;
    }
  }
  // The short second paragraph shows that the fill carries on after the huge one.
  ASSERT_TRUE(testsupport::writeDocx(vorlage, paragraph(runs) + paragraph(run("<Ort>"))));
  const office::FillOutcome outcome =
      office::fillDocx(vorlage,
                       {{QStringLiteral("<Name1>"), QStringLiteral("Rossi")},
                        {QStringLiteral("<Vorname>"), QStringLiteral("Anna")},
                        {QStringLiteral("<Ort>"), QStringLiteral("Bozen")}},
                       target);
  ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
  EXPECT_EQ(testsupport::docxParagraphs(target), (QStringList{expected, "Bozen"}));
}

TEST_F(DocxFill, AFailingFillKeepsTheEarlierDocument) {
  ASSERT_TRUE(testsupport::writeDocx(target, paragraph(run("alt"))));
  // The template is no zip archive, so the fill fails on reading it and must leave the document
  // already at the target alone.
  WriteFile(vorlage, "kein zip");
  const office::FillOutcome outcome =
      office::fillDocx(vorlage, {{QStringLiteral("<Name1>"), QStringLiteral("x")}}, target);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(outcome.error.isEmpty());
  EXPECT_EQ(testsupport::docxParagraphs(target), QStringList{"alt"});

  // A character XML cannot hold fails the fill, too.
  ASSERT_TRUE(testsupport::writeDocx(vorlage, paragraph(run("<Name1>"))));
  // XML 1.0 excludes U+0001 even as a character reference, so escaping cannot help. Here the
  // template is sound and the value causes the failure.
  EXPECT_FALSE(
      office::fillDocx(vorlage, {{QStringLiteral("<Name1>"), QString(QChar(0x1))}}, target).ok);
  EXPECT_EQ(testsupport::docxParagraphs(target), QStringList{"alt"});
}

class DocxFillPrinting : public DocxFill {
 protected:
  void SetUp() override {
    DocxFill::SetUp();
    bin = temp.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(testsupport::writeDocx(target, paragraph(run("Vertrag"))));
  }
  // Writes the script anew on each call, so that one test can go through several behaviours. It
  // must be executable to be started as a program.
  void InstallStandIn(const QByteArray& body) {
    const QString script = bin + QStringLiteral("/soffice");
    WriteFile(script, "#!/bin/sh\n" + body);
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString bin;
};

TEST_F(DocxFillPrinting, StandInLibreOfficePrintsWithAPrivateProfile) {
  const QString args = temp.filePath(QStringLiteral("args.txt"));
  // Writes one argument per line, so that line n of the file is argument n.
  InstallStandIn("printf '%s\\n' \"$@\" > \"$QDL_SOFFICE_ARGS\"\n");
  ScopedEnv path("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
  ScopedEnv record("QDL_SOFFICE_ARGS", QFile::encodeName(args));
  QString error;
  ASSERT_TRUE(office::printDocument(target, 10000, &error)) << error.toStdString();
  const QStringList arguments = QString::fromUtf8(ReadFile(args)).split(u'\n');
  EXPECT_TRUE(arguments.value(0).startsWith(QStringLiteral("-env:UserInstallation=file://") +
                                            temp.filePath(QStringLiteral("private"))));
  EXPECT_TRUE(arguments.contains(QStringLiteral("--headless")));
  // If "-p" were missing, indexOf would give -1 and the check would look at argument 0, the
  // profile, which is not the target: it fails in that case, too.
  EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("-p")) + 1), target);

  InstallStandIn("echo 'kein Drucker' >&2\nexit 1\n");
  EXPECT_FALSE(office::printDocument(target, 10000, &error));
  // The operator reads one sentence; LibreOffice's own words go to the debug log only.
  EXPECT_TRUE(error.contains(QStringLiteral("konnte nicht gedruckt werden"))) << error.toStdString();
  EXPECT_FALSE(error.contains(QStringLiteral("kein Drucker"))) << error.toStdString();
  // With exec the sleep takes the place of the shell, so ending the started process ends the sleep
  // itself and leaves no child running.
  InstallStandIn("exec sleep 30\n");
  EXPECT_FALSE(office::printDocument(target, 300, &error));
  // The limit of 300 ms is named as 1 second in the message, not as 0.
  EXPECT_TRUE(error.contains(QStringLiteral("nach 1 Sekunden nicht geantwortet")))
      << error.toStdString();
}

TEST_F(DocxFillPrinting, WithoutLibreOfficeNothingIsPrintedAndTheReasonGiven) {
  // The PATH consists of the empty bin alone, so that a LibreOffice installed on the machine is
  // not found there.
  ScopedEnv path("PATH", QFile::encodeName(bin));
  QString error;
  EXPECT_FALSE(office::printDocument(target, 10000, &error));
  EXPECT_EQ(error, QString::fromUtf8(office::kLibreOfficePrintNeeded));
}

}  // namespace test_docx_fill

// The program's own mail merge of Word documents: fields simple and split over runs filled per
// row, one section per letter, empty lines dropped, values escaped; the data files read back; the
// data source attached and taken out again; old .doc files through LibreOffice.

#include "base/uDebugLog.h"
#include "platform/office/DocxDataSource.h"
#include "platform/office/DocxMerge.h"
#include "platform/office/HtmlDataFile.h"
#include "platform/office/WordConversion.h"
#include "platform/office/uPrivateFolders.h"
#include "tests/platform/office/OfficeTestSupport.h"
#include "tests/support/DocxFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_docx_merge {

QByteArray paragraph(const QByteArray& runs) { return "<w:p>" + runs + "</w:p>"; }
// Takes the text as markup, without escaping it; a caller has to write & and < as entities.
QByteArray textRun(const QByteArray& text) {
  return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
// The instruction lands in an attribute in double quotes, so quotes within it must be given as
// &quot;. The shown result is bold, which lets a test see whether the value takes over its
// formatting.
QByteArray simpleField(const QByteArray& instruction, const QByteArray& shown) {
  return "<w:fldSimple w:instr=\"" + instruction + "\"><w:r><w:rPr><w:b/></w:rPr><w:t>" + shown +
         "</w:t></w:r></w:fldSimple>";
}
// A field as Word stores it after editing: the instruction cut into three runs.
QByteArray splitField(const QByteArray& name) {
  // For VORNAME the pieces are " MERGE", "FIELD "VO" and "RNAME" \* MERGEFORMAT ". Only when
  // joined do they give the instruction, so a merge that looks at single runs finds neither the
  // keyword nor the name. The shown result is italic, to tell it from simpleField's bold.
  return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
         "<w:r><w:instrText xml:space=\"preserve\"> MERGE</w:instrText></w:r>"
         "<w:r><w:instrText xml:space=\"preserve\">FIELD \"" +
         name.left(2) + "</w:instrText></w:r><w:r><w:instrText xml:space=\"preserve\">" +
         name.mid(2) +
         "\" \\* MERGEFORMAT </w:instrText></w:r>"
         "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
         "<w:r><w:rPr><w:i/></w:rPr><w:t>«" +
         name + "»</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// Each test writes its letter to letter and merges into target. The private folder lies below the
// temporary one, where the conversion test looks for the LibreOffice profile; it is reset after
// each test because the setting outlives the fixture.
class DocxMerge : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    office::setPrivateTempFolder(temp.filePath(QStringLiteral("private")));
    letter = temp.filePath(QStringLiteral("Brief.docx"));
    target = temp.filePath(QStringLiteral("Ergebnis.docx"));
  }
  void TearDown() override { office::setPrivateTempFolder(QString()); }

  QTemporaryDir temp;
  QString letter;
  QString target;
};

TEST_F(DocxMerge, ThreeRowsGiveThreeLettersEachInItsSectionReadBack) {
  // Mixes both kinds of field and spells Name1 differently from the data's NAME1, as the case of a
  // field name must not matter.
  ASSERT_TRUE(testsupport::writeDocx(
      letter, paragraph(textRun("Liebe ") + splitField("VORNAME") + textRun(",")) +
                  paragraph(simpleField(" MERGEFIELD Name1 ", "«NAME1»")) +
                  paragraph(textRun("Ort: ") + simpleField(" MERGEFIELD ORT ", "«ORT»"))));
  office::MergeData data;
  // The columns stand in another order than the fields in the letter: values are found by name,
  // not by position.
  data.fields =
      QStringList{QStringLiteral("NAME1"), QStringLiteral("VORNAME"), QStringLiteral("ORT")};
  data.rows = {
      {QStringLiteral("Müller & Söhne"), QStringLiteral("Anna"), QStringLiteral("Brixen")},
      {QStringLiteral("Öttl <GmbH>"), QStringLiteral("Jürgen"), QStringLiteral("Meran\nObermais")},
      {QStringLiteral("Groß"), QStringLiteral("Eva"), QStringLiteral("Bozen")}};

  const office::MergeOutcome outcome = office::mergeDocx(letter, data, target);
  ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
  EXPECT_EQ(outcome.letters, 3);
  EXPECT_TRUE(outcome.unknownFields.isEmpty());

  // Three letters of three paragraphs and two breaks between them make eleven. The line break in
  // "Meran\nObermais" stays within its paragraph and does not start a new one.
  const QStringList expected{QStringLiteral("Liebe Anna,"),
                             QStringLiteral("Müller & Söhne"),
                             QStringLiteral("Ort: Brixen"),
                             QString(),  // the section break after the first letter
                             QStringLiteral("Liebe Jürgen,"),
                             QStringLiteral("Öttl <GmbH>"),
                             QStringLiteral("Ort: Meran\nObermais"),
                             QString(),
                             QStringLiteral("Liebe Eva,"),
                             QStringLiteral("Groß"),
                             QStringLiteral("Ort: Bozen")};
  EXPECT_EQ(testsupport::docxParagraphs(target), expected);

  const QByteArray xml = testsupport::docxPart(target, QStringLiteral("word/document.xml"));
  // The two break paragraphs account for one section each, the last letter's section for the
  // third.
  EXPECT_EQ(xml.count("<w:sectPr>"), 3) << "a section per letter";
  // This finds leftovers of the simple fields only, as splitField never writes the word in one
  // piece; its leftovers show in the fldChar check.
  EXPECT_FALSE(xml.contains("MERGEFIELD"));
  EXPECT_FALSE(xml.contains("fldChar"));
  EXPECT_TRUE(xml.contains("&amp; Söhne")) << "values escaped";
  // The value takes the formatting of the field's shown result.
  EXPECT_TRUE(
      xml.contains("<w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\">Anna</w:t></w:r>"))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains("<w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Groß</w:t>"));

  // The fixture's letter comes with a mail merge setting, as the last check shows. Both the
  // setting and its relationship must go, or the finished letters would still point to a data
  // source.
  EXPECT_FALSE(
      testsupport::docxPart(target, QStringLiteral("word/settings.xml")).contains("mailMerge"));
  EXPECT_FALSE(testsupport::docxPart(target, QStringLiteral("word/_rels/settings.xml.rels"))
                   .contains("mailMergeSource"));
  EXPECT_TRUE(
      testsupport::docxPart(letter, QStringLiteral("word/settings.xml")).contains("mailMerge"))
      << "the letter itself stays as it was";
}

TEST_F(DocxMerge, LineOfEmptyFieldsIsDroppedOthersStay) {
  // A line goes when it holds fields and nothing but blanks besides, and all of them are empty:
  // the blank between zusatz and ZUSATZ2 does not save it, the text "c/o " does. The switches \b
  // and \f add text before and after a value that is not empty, and \* Upper turns it into
  // capitals, ß into SS.
  ASSERT_TRUE(testsupport::writeDocx(
      letter,
      paragraph(simpleField(" MERGEFIELD name ", "«name»")) +
          paragraph(simpleField(" MERGEFIELD zusatz ", "«zusatz»") + textRun(" ") +
                    splitField("ZUSATZ2")) +
          paragraph(textRun("c/o ") + simpleField(" MERGEFIELD zusatz ", "«zusatz»")) +
          paragraph(simpleField(
              " MERGEFIELD Strasse \\b &quot;Str. &quot; \\f &quot;!&quot; \\* Upper ", "x")) +
          "<w:tbl><w:tr><w:tc>" + paragraph(simpleField(" MERGEFIELD zusatz ", "«zusatz»")) +
          "</w:tc></w:tr></w:tbl>" + paragraph(simpleField(" MERGEFIELD Fehlt ", "«Fehlt»"))));
  office::MergeData data;
  // Again the spelling differs from the letter's in case; Fehlt has no column at all.
  data.fields = QStringList{QStringLiteral("Name"), QStringLiteral("Zusatz"),
                            QStringLiteral("Zusatz2"), QStringLiteral("STRASSE")};
  data.rows = {{QStringLiteral("A"), QString(), QString(), QStringLiteral("Bahnhofstraße")},
               {QStringLiteral("B"), QStringLiteral("Hof"), QString(), QString()}};

  const office::MergeOutcome outcome = office::mergeDocx(letter, data, target);
  ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
  // Named once, although the field is met in both letters.
  EXPECT_EQ(outcome.unknownFields, QStringList{QStringLiteral("Fehlt")});
  // In the second row ZUSATZ2 is empty but zusatz is not, so the line stays as "Hof " with its
  // blank. STRASSE is empty, so its line goes, and the texts of \b and \f go with it instead of
  // leaving "Str. !". The table cell keeps its paragraph even when empty because Word requires one
  // in each cell.
  const QStringList expected{
      // First row: both "zusatz" lines go; the one with "c/o" stays; the table cell keeps an
      // empty paragraph; the unknown field's line is empty and goes.
      QStringLiteral("A"),
      QStringLiteral("c/o "),
      QStringLiteral("Str. BAHNHOFSTRASSE!"),
      QString(),
      QString(),  // section break
      QStringLiteral("B"),
      QStringLiteral("Hof "),
      QStringLiteral("c/o Hof"),
      QStringLiteral("Hof")};
  EXPECT_EQ(testsupport::docxParagraphs(target), expected);
}

TEST_F(DocxMerge, DataFilesReadAsWrittenByTheExport) {
  // Laid out with line ends and indents between the tags, which must not get into the values. It
  // covers named and numeric entities, a line break inside a cell, an empty cell and a row that is
  // too short.
  const QString html = QStringLiteral(
      "<table>\r\n <tr>\r\n   <th>NAME1</th>\r\n   <th>ORT</th>\r\n </tr>\r\n"
      " <tr>\r\n   <td>M&uuml;ller &amp; S&ouml;hne</td>\r\n   <td>Meran<BR>Obermais</td>\r\n "
      "</tr>\r\n"
      " <tr>\r\n   <td>&lt;Gro&szlig;&gt; &#8364;</td>\r\n   <td></td>\r\n </tr>\r\n"
      " <tr>\r\n   <td>kurz</td>\r\n </tr>\r\n</table>\r\n");
  const office::MergeData data = office::parseHtmlTable(html);
  EXPECT_EQ(data.fields, (QStringList{QStringLiteral("NAME1"), QStringLiteral("ORT")}));
  ASSERT_EQ(data.rows.size(), 3);
  EXPECT_EQ(data.rows[0],
            (QStringList{QStringLiteral("Müller & Söhne"), QStringLiteral("Meran\nObermais")}));
  EXPECT_EQ(data.rows[1], (QStringList{QStringLiteral("<Groß> €"), QString()}));
  // The row has one cell for two columns; the missing one is filled up as empty, so that each row
  // is as long as the list of fields.
  EXPECT_EQ(data.rows[2], (QStringList{QStringLiteral("kurz"), QString()}));

  const QString file = temp.filePath(QStringLiteral("daten.htm"));
  // The single byte E4 is ä in Windows-1252 and is not valid UTF-8 before a "<", so reading the
  // file as UTF-8 would lose the letter.
  WriteFile(file, "<table><tr><th>A</th><th>B</th></tr><tr><td>\xE4</td><td>2</td></tr></table>");
  office::MergeData read;
  QString error;
  ASSERT_TRUE(office::readHtmlDataFile(file, &read, &error)) << error.toStdString();
  EXPECT_EQ(read.rows.value(0).value(0), QStringLiteral("ä")) << "Windows-1252 read as such";
  EXPECT_FALSE(office::readHtmlDataFile(temp.filePath(QStringLiteral("fehlt.htm")), &read, &error));
}

// XML holds no lone surrogate halves and no control characters: a data file's entity naming one
// is dropped, so the letters stay readable; a value from elsewhere holding one loses it too.
TEST_F(DocxMerge, CodePointsXmlCannotHoldAreDroppedAndTheLettersStayReadable) {
  // D83D and DE00 would form the emoji U+1F600 if they were put together, but each entity is
  // judged alone and dropped. Named as one code point, &#x1F600; is kept. &#1; is a control
  // character and U+FFFE a noncharacter, both outside what XML allows.
  const office::MergeData read = office::parseHtmlTable(QStringLiteral(
      "<table><tr><th>A</th></tr>"
      "<tr><td>vor&#xD800;nach</td></tr><tr><td>&#xD83D;&#xDE00;</td></tr>"
      "<tr><td>a&#1;b&#xFFFE;c&#x1F600;</td></tr></table>"));
  ASSERT_EQ(read.rows.size(), 3);
  EXPECT_EQ(read.rows[0].value(0), QStringLiteral("vornach"));
  EXPECT_EQ(read.rows[1].value(0), QString()) << "halves of a pair as entities are no character";
  EXPECT_EQ(read.rows[2].value(0), QStringLiteral("abc😀"));

  ASSERT_TRUE(testsupport::writeDocx(letter, paragraph(simpleField(" MERGEFIELD A ", "«A»"))));
  office::MergeData data = read;
  // Put in past the parser, so that the merge itself has to drop the halves: a low one with no
  // high one before it, and a high one at the end of the text.
  data.rows.append({QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("y") + QChar(0xD800)});
  const office::MergeOutcome outcome = office::mergeDocx(letter, data, target);
  ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
  // Four letters have three breaks between them, which are the three empty entries. The second
  // letter's only line is dropped, so two breaks follow each other.
  EXPECT_EQ(testsupport::docxParagraphs(target),
            (QStringList{QStringLiteral("vornach"), QString(), QString(),  // the empty row's
                         QStringLiteral("abc😀"), QString(), QStringLiteral("xy")}));  // line goes
}

TEST_F(DocxMerge, AttachedDataSourceIsNamedAndTheMergeTakesItOut) {
  const QString blank = temp.filePath(QStringLiteral("Neu.docx"));
  QString error;
  ASSERT_TRUE(office::writeBlankDocx(blank, &error)) << error.toStdString();
  EXPECT_FALSE(office::writeBlankDocx(blank, &error)) << "an existing file is not overwritten";
  // No file is written under this name: attaching only records where the data will be and does not
  // need it to exist.
  const QString dataFile = temp.filePath(QStringLiteral("Adressen.html"));
  ASSERT_TRUE(office::attachMergeDataSource(blank, dataFile, &error)) << error.toStdString();
  // The second call must replace the first entry; the counts of 1 below, in the settings and in
  // the relationships, check this.
  ASSERT_TRUE(office::attachMergeDataSource(blank, dataFile, &error)) << "attached twice";

  const QByteArray settings = testsupport::docxPart(blank, QStringLiteral("word/settings.xml"));
  EXPECT_EQ(settings.count("<w:mailMerge>"), 1) << settings.toStdString();
  EXPECT_TRUE(settings.contains("Adressen.html"));
  const QByteArray rels =
      testsupport::docxPart(blank, QStringLiteral("word/_rels/settings.xml.rels"));
  EXPECT_EQ(rels.count("mailMergeSource"), 1) << rels.toStdString();
  // Marks the target as lying outside the package; otherwise it would be taken for a part of the
  // document.
  EXPECT_TRUE(rels.contains("TargetMode=\"External\""));

  // A document made from it starts without the data source.
  const QString copy = temp.filePath(QStringLiteral("Kopie.docx"));
  ASSERT_TRUE(office::createDocxFromTemplate(blank, copy, &error)) << error.toStdString();
  EXPECT_FALSE(
      testsupport::docxPart(copy, QStringLiteral("word/settings.xml")).contains("mailMerge"));
  // The copy exists by now and is not overwritten, as with writeBlankDocx.
  EXPECT_FALSE(office::createDocxFromTemplate(blank, copy, &error));
}

TEST_F(DocxMerge, DamagedOrEmptyInputIsRefusedWithReason) {
  // No zip archive, so the letter cannot be opened. The message has to name the file, and no
  // target may be left behind.
  WriteFile(letter, "kein zip");
  office::MergeData data{{QStringLiteral("A")}, {{QStringLiteral("1")}}};
  office::MergeOutcome outcome = office::mergeDocx(letter, data, target);
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.error.contains(QStringLiteral("Brief.docx"))) << outcome.error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(target));

  ASSERT_TRUE(testsupport::writeDocx(target, paragraph(textRun("alt"))));
  QFile::remove(letter);
  ASSERT_TRUE(testsupport::writeDocx(letter, paragraph(textRun("x"))));
  // The letter is readable now, but the data has a field and no rows: a merge without a single
  // letter counts as a failure.
  outcome = office::mergeDocx(letter, office::MergeData{{QStringLiteral("A")}, {}}, target);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(testsupport::docxParagraphs(target), QStringList{QStringLiteral("alt")})
      << "a failed merge leaves an earlier file as it was";
}

// A stand-in for LibreOffice: writes the document named by QDL_SOFFICE_RESULT as <name>.docx into
// the output folder and its arguments beside it.
class DocxMergeLegacy : public DocxMerge {
 protected:
  void SetUp() override {
    DocxMerge::SetUp();
    bin = temp.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    legacy = temp.filePath(QStringLiteral("Alt.doc"));
    WriteFile(legacy, "binary word");
    out = temp.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
  }
  // Can be called again within a test to change the behaviour, as the file is written anew.
  // Without the execute permission the script could not be started as a program.
  void InstallStandIn(const QByteArray& body) {
    const QString script = bin + QStringLiteral("/soffice");
    WriteFile(script, "#!/bin/sh\n" + body);
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  QString bin, legacy, out;
};

TEST_F(DocxMergeLegacy, StandInLibreOfficeConvertsWithAPrivateProfile) {
  ASSERT_TRUE(testsupport::writeDocx(letter, paragraph(simpleField(" MERGEFIELD A ", "a"))));
  // The loop remembers the argument before the current one: after --outdir the next is taken as
  // dir, and last ends as the final argument, the input. With out and Alt.doc the script strips
  // folder and extension and copies the prepared letter to out/Alt.docx. It relies on the input
  // being passed last.
  InstallStandIn(
      "for a; do [ \"$prev\" = --outdir ] && dir=$a; prev=$a; last=$a; done\n"
      "printf '%s\\n' \"$@\" > \"$dir/args.txt\"\n"
      "cp \"$QDL_SOFFICE_RESULT\" \"$dir/$(basename \"${last%.*}\").docx\"\n");
  ScopedEnv path("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
  ScopedEnv result("QDL_SOFFICE_RESULT", QFile::encodeName(letter));
  QString error;
  const QString converted = office::convertToDocx(legacy, out, 10000, &error);
  ASSERT_EQ(converted, out + QStringLiteral("/Alt.docx")) << error.toStdString();
  const QStringList arguments =
      QString::fromUtf8(ReadFile(out + QStringLiteral("/args.txt"))).split(u'\n');
  EXPECT_TRUE(arguments.contains(QStringLiteral("--headless")));
  // LibreOffice locks its user profile while running, so a profile in the private folder keeps the
  // conversion apart from one the user has open.
  EXPECT_TRUE(arguments.value(0).startsWith(QStringLiteral("-env:UserInstallation=file://") +
                                            temp.filePath(QStringLiteral("private"))))
      << arguments.value(0).toStdString();
  // Without --convert-to the index would be -1 + 1 = 0, the profile argument, and the check would
  // fail as it should.
  EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("--convert-to")) + 1),
            QStringLiteral("docx"));
  EXPECT_TRUE(
      office::mergeDocx(converted, {{QStringLiteral("A")}, {{QStringLiteral("1")}}}, target).ok);
}

TEST_F(DocxMergeLegacy, FailingOrHangingStandInIsReportedInGermanWithTheDetailInTheLog) {
  // Replaces the debug log sink with one that writes into this local list by reference.
  QStringList logged;
  qdl::setDebugLogSink(
      [&](const QString& label, const QString& text) { logged << label + u':' + text; });
  ScopedEnv path("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
  QString error;
  // One that prints a warning and writes nothing, one that fails, one that hangs.
  for (const char* script : {"echo 'Warning: failed to launch javaldx - java may not function "
                             "correctly' >&2\nexit 0\n",
                             "echo 'Error: source file could not be loaded' >&2\nexit 1\n"}) {
    InstallStandIn(script);
    // Each round must find its own script's words, not those of the round before.
    logged.clear();
    // The first script ends with exit code 0 and still counts as failed, since no Alt.docx has
    // appeared: the result file decides, not the exit code alone.
    EXPECT_TRUE(office::convertToDocx(legacy, out, 10000, &error).isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Das Dokument ") +
                                 QDir::toNativeSeparators(legacy) +
                                 QStringLiteral(" konnte nicht in das Format .docx umgewandelt")))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("javaldx")) ||
                 error.contains(QStringLiteral("Error")))
        << error.toStdString();
    // Section 1 between the single quotes is what the script echoes, e.g. "Error: source file
    // could not be loaded". The user's message leaves it out, the log must hold it.
    EXPECT_TRUE(logged.join(u'\n').contains(QString::fromUtf8(script).section(u'\'', 1, 1)))
        << logged.join(u'\n').toStdString();
  }

  // exec puts the sleep in place of the shell, so that ending the process after 300 ms leaves no
  // sleep of 30 seconds behind.
  InstallStandIn("exec sleep 30\n");
  EXPECT_TRUE(office::convertToDocx(legacy, out, 300, &error).isEmpty());
  EXPECT_TRUE(error.contains(QStringLiteral("nicht geantwortet"))) << error.toStdString();
  // The sink refers to logged, which ends with this test, so it has to be taken out before a later
  // message is written to it.
  qdl::setDebugLogSink({});
}

TEST_F(DocxMergeLegacy, WithoutLibreOfficeTheUserIsAskedForDocx) {
  // With the empty bin as the whole PATH an installed LibreOffice is not found there either.
  ScopedEnv path("PATH", QFile::encodeName(bin));
  EXPECT_TRUE(office::isLegacyWordFile(legacy));
  // The extension counts in capitals, too, and templates (.dot) are old Word files as much as
  // documents.
  EXPECT_TRUE(office::isLegacyWordFile(QStringLiteral("/x/Vorlage.DOT")));
  EXPECT_FALSE(office::isLegacyWordFile(letter));
  QString error;
  EXPECT_TRUE(office::convertToDocx(legacy, out, 10000, &error).isEmpty());
  EXPECT_EQ(error, QString::fromUtf8(office::kLibreOfficeNeeded));
}

TEST_F(DocxMergeLegacy, RealLibreOfficeTurnsDocIntoMergeableDocx) {
  if (office::libreOfficeProgram().isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed here; the project's setup does not "
                    "install it";
  ASSERT_TRUE(testsupport::writeDocx(
      letter, paragraph(textRun("Hallo ") + simpleField(" MERGEFIELD NAME ", "«NAME»"))));
  // LibreOffice makes the .doc from our .docx first, then back.
  const QString made = temp.filePath(QStringLiteral("made"));
  ASSERT_TRUE(QDir().mkpath(made));
  QProcess process;
  // A profile of its own again: otherwise a LibreOffice already open could take over the call, and
  // the started process would end without having converted anything itself.
  process.start(
      office::libreOfficeProgram(),
      {QStringLiteral("-env:UserInstallation=file://") + temp.filePath(QStringLiteral("lo")),
       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("doc"),
       QStringLiteral("--outdir"), made, letter});
  // Two minutes, as the first start with a new profile has to set it up and can be slow.
  ASSERT_TRUE(process.waitForFinished(120000));
  QString error;
  // LibreOffice keeps the base name, so Brief.docx has become Brief.doc in the folder made.
  const QString converted =
      office::convertToDocx(made + QStringLiteral("/Brief.doc"), out, 120000, &error);
  ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
  const office::MergeOutcome outcome =
      office::mergeDocx(converted, {{QStringLiteral("NAME")}, {{QStringLiteral("Welt")}}}, target);
  ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
  // Only the sentence is looked for, as the way through .doc and back may change the paragraphs
  // around it. Joining with a bar makes sure that it stands within one paragraph. It also shows
  // that the field survived both conversions as a field.
  EXPECT_TRUE(
      testsupport::docxParagraphs(target).join(u'|').contains(QStringLiteral("Hallo Welt")));
}

}  // namespace test_docx_merge

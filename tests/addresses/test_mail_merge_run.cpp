// The mail-merge dialog of the lists: which documents and data sources a list's clause fits and
// the clause merged into their SQL; grouping; the run that merges the rows into one new document
// or opens a work copy with them; a second run while one holds the data file; the CSV export.

#include "addresses/AddressesService.h"
#include "addresses/MailMergeChoices.h"
#include "addresses/MailMergeFiles.h"
#include "addresses/uSeriendruck.h"
#include "addresses/uSeriendruck_definition.h"
#include "addresses/uSeriendruck_gruppe.h"
#include "base/FileDialogFolder.h"
#include "framework/sql/uIdLists.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/office/uPrivateFolders.h"
#include "platform/office/uShellOpen.h"
#include "tests/addresses/MailMergeTestSupport.h"
#include "tests/support/DocxFixtures.h"
#include "tests/support/OtherSeat.h"
#include "tests/support/RecordAssertions.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>

namespace test_mail_merge_run {

using mergetest::MergeFixture;

// Works on text alone, without a database. Each case gives a list's clause and a source's select,
// the tables found in both, whether the source is offered, and the merged statement if it is.
TEST(MergeRunChoices, ClauseTablesFromTablesAndMergedSqlAsATable) {
  const QString joined = QStringLiteral(
      "select a.ID, a.NAME1 from adresse a inner join mitgliedschaft_adresse ma on ma.adresse_id = "
      "a.id\r\nwhere ma.mitgliedschaft_id > 0 order by a.name1");
  struct Case {
    const char* name;
    QString clause;
    QString sql;
    QStringList whereTables;
    QStringList fromTables;
    bool offered;
    QString merged;
  };
  const QString in12 = QStringLiteral("where Adresse.id in (1,2)");
  // The merged texts are compared exactly, blanks included. In the first case the CR LF turns into
  // two blanks, the clause's "where" becomes "and" because the select has one already, and the
  // clause lands ahead of "order by". In the second case there is no "where" to join, so the
  // clause keeps its own. An empty clause adds no condition but still leaves extra blanks before
  // "group by".
  const Case cases[] = {
      {"qualified list, join with aliases",
       in12,
       joined,
       {QStringLiteral("adresse")},
       {QStringLiteral("adresse"), QStringLiteral("mitgliedschaft_adresse")},
       true,
       QStringLiteral("select a.ID, a.NAME1 from adresse a inner join mitgliedschaft_adresse ma on "
                      "ma.adresse_id = a.id  where ma.mitgliedschaft_id > 0  and Adresse.id in "
                      "(1,2)  order by a.name1")},
      {"no where of its own",
       in12,
       QStringLiteral("select ID, NAME1 from ADRESSE"),
       {QStringLiteral("adresse")},
       {QStringLiteral("adresse")},
       true,
       QStringLiteral("select ID, NAME1 from ADRESSE where Adresse.id in (1,2)")},
      {"short alias matches nothing",
       QStringLiteral("where a.id = 1"),
       joined,
       {QStringLiteral("a")},
       {QStringLiteral("adresse"), QStringLiteral("mitgliedschaft_adresse")},
       false,
       {}},
      {"decimal counts as a qualifier",
       QStringLiteral("where Adresse.betrag > 1.5"),
       QStringLiteral("select ID, NAME1 from ADRESSE"),
       {QStringLiteral("adresse"), QStringLiteral("1")},
       {QStringLiteral("adresse")},
       false,
       {}},
      {"empty clause offers all",
       QString(),
       QStringLiteral("select ID,\nNAME1 from ADRESSE group by ID, NAME1"),
       {},
       {QStringLiteral("adresse")},
       true,
       QStringLiteral("select ID, NAME1 from ADRESSE   group by ID, NAME1")},
      {"quoted qualifiers name their tables",
       QStringLiteral("where \"Betreuung\".vkey = 1 and \"Adresse\".\"ID\" > 0"),
       QStringLiteral("select ID, NAME1 from ADRESSE"),
       {QStringLiteral("betreuung"), QStringLiteral("adresse")},
       {QStringLiteral("adresse")},
       false,
       {}},
      {"quoted texts and several dots",
       QStringLiteral("where s.t.c = 'x.y' and \"q.r\" = w.x.y.z"),
       QStringLiteral("select 1, 2 from rdb$database"),
       {QStringLiteral("s"), QStringLiteral("t"), QStringLiteral("w"), QStringLiteral("x"),
        QStringLiteral("y")},
       {QStringLiteral("rdb$database")},
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every part before a dot counts as a table except the last part, which is the column: s.t.c
    // gives s and t, and w.x.y.z gives w, x and y. Dots inside 'x.y' or "q.r" do not count, but
    // the one in 1.5 does and gives a table "1". Names come back in lower case.
    EXPECT_EQ(qdl::ExtractWhereTables(c.clause), c.whereTables);
    EXPECT_EQ(qdl::ExtractFromTables(c.sql), c.fromTables);
    // A source fits when every table of the clause is among those it selects from. With betreuung
    // and adresse against adresse alone, one is missing and the source is not offered. A clause
    // without tables fits any source.
    EXPECT_EQ(qdl::mailMergeSourceFits(qdl::ExtractWhereTables(c.clause), c.sql), c.offered);
    // Cases that do not fit leave the merged text empty, so merging is checked just for those that
    // do.
    if (c.offered) {
      EXPECT_EQ(qdl::MergeWhereClause(c.sql, c.clause), c.merged);
    }
  }
  // A bare condition gets "where " put in front and keeps its own leading blank, hence the two
  // blanks. A clause that has the word, in any case and after any blanks, stays as it is.
  EXPECT_EQ(qdl::normalizeMailMergeClause(QStringLiteral(" Adresse.id = 4")),
            QStringLiteral("where  Adresse.id = 4"));
  EXPECT_EQ(qdl::normalizeMailMergeClause(QStringLiteral("  WHERE x.id = 4")),
            QStringLiteral("  WHERE x.id = 4"));

  // A list of many marked rows comes in chunks the server accepts: still one table.
  QList<int> ids;
  for (int id = 1; id <= 3200; ++id) ids << id;
  const QString chunked =
      qdl::normalizeMailMergeClause(qdl::buildIdListCondition(QStringLiteral("Adresse.id"), ids));
  // The column name is repeated with each chunk, yet the table is listed once.
  EXPECT_EQ(qdl::ExtractWhereTables(chunked), QStringList{QStringLiteral("adresse")});
}

// Here the record helpers return IDs, since these tests only link records to each other. The
// dialog is driven by a function in place of the user.
class MergeRun : public MergeFixture {
 protected:
  int source(const QString& name, const QString& sql) {
    auto record = qdl::createRecord<TSeriendruck_definition>();
    record->VKey = name;
    record->SQLTEXT = sql;
    record->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
    return record->ID;
  }
  int group(const QString& name) {
    auto record = qdl::createRecord<TSeriendruck_gruppe>();
    record->VKey = name;
    record->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
    return record->ID;
  }
  // Tests that do not look at grouping leave the group at 0.
  int document(const QString& name, int sourceId, const QString& file, int groupId = 0) {
    auto record = qdl::createRecord<TSeriendruck>();
    record->VKey = name;
    record->SERIENDRUCK_DEFINITION_ID = sourceId;
    record->SERIENDRUCK_GRUPPE_ID = groupId;
    record->SERIENDRUCK = file;
    record->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
    return record->ID;
  }
  // A letter to the addresses in the mail-merge folder.
  void letter(const QString& file) {
    ASSERT_TRUE(QDir().mkpath(mergeFolder));
    // The first field is spelled Vorname while the select delivers VORNAME, so the run has to
    // match names regardless of case. The x inside each field is what the merge replaces.
    ASSERT_TRUE(testsupport::writeDocx(
        mergeFolder + file,
        "<w:p><w:r><w:t xml:space=\"preserve\">Liebe </w:t></w:r><w:fldSimple "
        "w:instr=\" MERGEFIELD Vorname \"><w:r><w:t>x</w:t></w:r></w:fldSimple></w:p>"
        "<w:p><w:fldSimple w:instr=\" MERGEFIELD NAME1 "
        "\"><w:r><w:t>x</w:t></w:r></w:fldSimple></w:p>"));
  }
  // Runs the dialog for the clause; `drive` acts on it instead of the user.
  void run(const QString& clause, const std::function<void(TfmSeriendruck_drucken&)>& drive,
           const QString& saveAs = {}) {
    // The runner refers to the arguments of this call, so it is taken out again below before they
    // go out of scope.
    qdl::setMailMergeDialogRunner([&](TfmSeriendruck_drucken& dialog) {
      ++shown;
      drive(dialog);
    });
    ShowMailMergeDialog(clause, 0, saveAs);
    qdl::setMailMergeDialogRunner({});
  }
  // Counts how often the dialog came up, and stays 0 when the program decides against showing it.
  int shown = 0;
};

TEST_F(MergeRun, NothingFitsTheClauseSaysSoWithoutTheDialog) {
  document(QStringLiteral("Brief"),
           source(QStringLiteral("Adressen"), QStringLiteral("select ID, NAME1 from ADRESSE")),
           QStringLiteral("Brief.docx"));
  // The clause names Kurs, but the only source reads ADRESSE, so nothing is left to offer. It is
  // also given without "where", as a bare condition.
  run(QStringLiteral("Kurs.id in (1)"), [](TfmSeriendruck_drucken&) {});
  EXPECT_EQ(shown, 0);
  // An information naming where documents are made, not a question with only OK.
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_TRUE(dialogs->texts[0].startsWith("Für diese Liste ist kein Seriendruck-Dokument"));
  EXPECT_TRUE(dialogs->texts[0].contains("Optionen → Seriendruck → \"Seriendruck verwalten\""))
      << dialogs->texts[0].toStdString();
  EXPECT_EQ(dialogs->types, std::vector<qdl::MsgDlgType>{qdl::MsgDlgType::mtInformation});
}

TEST_F(MergeRun, DocumentsOfSeveralGroupsAreListedInTheirGroups) {
  const int adressen =
      source(QStringLiteral("Adressen"), QStringLiteral("select ID, NAME1 from ADRESSE"));
  const int a = group(QStringLiteral("A"));
  const int b = group(QStringLiteral("B"));
  document(QStringLiteral("Eins"), adressen, QStringLiteral("1.docx"), a);
  document(QStringLiteral("Zwei"), adressen, QStringLiteral("2.docx"), a);
  TfmSeriendruck_drucken dialog;
  // The choices are loaded without running the dialog. The second load further down must replace
  // the first: three documents, not two plus three.
  ASSERT_TRUE(dialog.LoadChoices(QStringLiteral("where Adresse.id = 1")));
  EXPECT_FALSE(dialog.Grouped) << "all in A";
  EXPECT_TRUE(dialog.dxDBDokumente->isColumnHidden(1));
  document(QStringLiteral("Drei"), adressen, QStringLiteral("3.docx"), b);
  ASSERT_TRUE(dialog.LoadChoices(QStringLiteral("where Adresse.id = 1")));
  EXPECT_TRUE(dialog.Grouped) << "A, A, B";
  // The top level holds the groups A and B, with the three documents beneath them.
  EXPECT_EQ(dialog.dxDBDokumente->topLevelItemCount(), 2);
  ASSERT_EQ(dialog.cdsDokumente.size(), 3);
  EXPECT_EQ(dialog.cdsDokumente[2].GRUPPE, QStringLiteral("B"));
  // Three documents share one source, which is listed once.
  EXPECT_EQ(dialog.cdsDefinitionen.size(), 1);
}

TEST_F(MergeRun, RunMergesTheListedRowsIntoOneDocumentAndOpensIt) {
  letter(QStringLiteral("Brief.docx"));
  // The select brings its own "order by", so the clause has to be merged in ahead of it, and the
  // letters come in the order of the IDs.
  document(
      QStringLiteral("Brief"),
      source(QStringLiteral("Adressen"),
             QStringLiteral("select ADRESSE.ID, NAME1, VORNAME from ADRESSE order by ADRESSE.ID")),
      QStringLiteral("Brief.docx"));
  run(QStringLiteral("where Adresse.id in (1, 2, 3)"),
      [](TfmSeriendruck_drucken& dialog) { dialog.sbAusfuehren->click(); });
  ASSERT_EQ(shown, 1);
  ASSERT_EQ(opened.size(), 1);
  const QString first = opened[0];
  // Kept in the data folder, where the message says.
  EXPECT_EQ(QFileInfo(first).absolutePath(),
            QDir(qdl::dataFolder()).filePath(QStringLiteral("Serienbriefe")));
  // Only the start of the name is fixed. The rest has to differ from run to run, as the third run
  // below shows.
  EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("Brief ")))
      << first.toStdString();
  EXPECT_EQ(
      dialogs->texts,
      QStringList{QStringLiteral("Es wurden 3 Briefe erstellt und gespeichert unter:\n") + first});
  // Two paragraphs for each letter and an empty one between letters, none after the last: 3 * 2 +
  // 2 = 8.
  EXPECT_EQ(testsupport::docxParagraphs(first),
            (QStringList{QStringLiteral("Liebe Anna"), QStringLiteral("Müller & Söhne"), QString(),
                         QStringLiteral("Liebe Jürgen"), QStringLiteral("Öttl"), QString(),
                         QStringLiteral("Liebe Eva"), QStringLiteral("Groß")}));
  // The rows pass through this file in the data folder, and it is still there after the run.
  EXPECT_TRUE(QFileInfo::exists(dataFolder + QStringLiteral("daten.htm")));

  // Given a place to save to, the result goes there.
  dialogs->texts.clear();
  // The test does not create the folder "Ablage", so the run has to.
  const QString saveAs = temp.filePath(QStringLiteral("Ablage/Rundbrief.docx"));
  run(
      QStringLiteral("Adresse.id = 2"),
      [](TfmSeriendruck_drucken& dialog) { dialog.sbAusfuehren->click(); }, saveAs);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[1], saveAs);
  // One letter has its own wording, "Es wurde 1 Brief" instead of "Es wurden 3 Briefe".
  EXPECT_EQ(
      dialogs->texts,
      QStringList{QStringLiteral("Es wurde 1 Brief erstellt und gespeichert unter:\n") + saveAs});
  EXPECT_EQ(testsupport::docxParagraphs(saveAs),
            (QStringList{QStringLiteral("Liebe Jürgen"), QStringLiteral("Öttl")}));

  // A later run keeps the earlier letters; when no program opens the result, the message says so.
  dialogs->texts.clear();
  // Still notes the path before it reports failure, so the attempt to open counts as the third
  // entry.
  qdl::setMailMergeOpener([this](const QString& path) {
    opened << path;
    return false;
  });
  run(QStringLiteral("Adresse.id = 3"),
      [](TfmSeriendruck_drucken& dialog) { dialog.sbAusfuehren->click(); });
  ASSERT_EQ(opened.size(), 3);
  EXPECT_NE(opened[2], first);
  EXPECT_EQ(QFileInfo(opened[2]).absolutePath(), QFileInfo(first).absolutePath());
  EXPECT_EQ(testsupport::docxParagraphs(first).size(), 8) << "the first run's letters stay";
  ASSERT_EQ(dialogs->texts.size(), 1);
  // Both facts come in a single message: where the letters were saved, then after an empty line
  // that no program opened them.
  EXPECT_EQ(dialogs->texts[0],
            QStringLiteral("Es wurde 1 Brief erstellt und gespeichert unter:\n") + opened[2] +
                QStringLiteral("\n\n") + office::noProgramText(opened[2]));
  // The last type is the one to look at, because the texts were cleared between the runs but the
  // types were not.
  EXPECT_EQ(dialogs->types.back(), qdl::MsgDlgType::mtWarning);
}

TEST_F(MergeRun, OpenGivesAWorkCopyWithTheRowsAttachedAndAHeldDataFileStopsARun) {
  letter(QStringLiteral("Brief.docx"));
  document(QStringLiteral("Brief"),
           source(QStringLiteral("Adressen"), QStringLiteral("select ID, NAME1 from ADRESSE")),
           QStringLiteral("Brief.docx"));
  // The empty clause fits every source and leaves its rows unrestricted.
  run(QString(), [](TfmSeriendruck_drucken& dialog) { dialog.sbOeffnen->click(); });
  ASSERT_EQ(opened.size(), 1);
  // The copy goes by a name of its own, so what the user changes in it does not reach the document
  // in the merge folder.
  EXPECT_TRUE(QFileInfo(opened[0]).fileName().startsWith(QStringLiteral("Seriendruck_n")));
  EXPECT_TRUE(
      testsupport::docxPart(opened[0], QStringLiteral("word/settings.xml")).contains("daten.htm"));
  EXPECT_TRUE(QFileInfo::exists(mergeFolder + QStringLiteral("Brief.docx")))
      << "the original stays";

  // The test takes the lock itself, playing a run that is still busy. It must stay in scope until
  // the second run is over, because the lock is released when the object goes. The 0 means not to
  // wait for it.
  QLockFile other(dataFolder + QStringLiteral("daten.htm.lock"));
  ASSERT_TRUE(other.tryLock(0));
  run(QString(), [](TfmSeriendruck_drucken& dialog) { dialog.sbAusfuehren->click(); });
  // The texts were not cleared before, so this also shows that opening the work copy gave no
  // message.
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("Es wird bereits ein Seriendruck ausgeführt.")});
  EXPECT_EQ(opened.size(), 1);
}

// Without a data folder of its own, the mail merge's data lies where no start removes it: a
// document opened later, or still open in the word processor across a restart, finds it after
// the next start has removed the folders of ended runs.
TEST_F(MergeRun, TheDataOfAMailMergeOutlivesItsRun) {
  // The empty entry stands for an installation that names no data folder, so the program has to
  // choose one itself.
  mergetest::writeFile(QDir(config).filePath(QStringLiteral("Setting.Ini")),
                       "[Seriendruck]\nTempHTMLPath=\n");
  using testsupport::OtherSeat;
  // The step goes through a program start in order: it claims the run's temp folder, loads the
  // settings, then writes the data file. "<table>" has 7 characters, so 7 bytes must be written.
  // The variable hides the fixture's function of the same name in this test.
  OtherSeat run(
      OtherSeat::ThisMachine, {[] {
        qdl::MailMergeSettings settings;
        QString error;
        if (!office::claimRunTempFolder() || !qdl::loadMailMergeSettings(&settings, &error))
          return false;
        QFile data(settings.DataFolder + QStringLiteral("daten.htm"));
        return data.open(QIODevice::WriteOnly) && data.write("<table>") == 7;
      }});
  ASSERT_TRUE(run.Next());
  // Ended by force, so that no orderly shutdown takes part in what is left behind.
  run.Kill();
  OtherSeat start(OtherSeat::ThisMachine, {[] { return office::claimRunTempFolder(); }});
  ASSERT_TRUE(start.Next());
  // The folder was chosen inside the other run and is not known here, so the file is searched for
  // by name under the private folders.
  QDirIterator each(temp.filePath(QStringLiteral("private")), {QStringLiteral("daten.htm")},
                    QDir::Files, QDirIterator::Subdirectories);
  ASSERT_TRUE(each.hasNext()) << "the start removed the data";
  QFile data(each.next());
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  EXPECT_EQ(data.readAll(), "<table>");
}

TEST_F(MergeRun, BrokenSqlAndMissingDocumentAreShownAndNothingOpens) {
  // The record names a file that the test never writes, while its source is in order.
  document(QStringLiteral("Fehlt"),
           source(QStringLiteral("Alt"), QStringLiteral("select ID, NAME1 from ADRESSE")),
           QStringLiteral("fehlt.docx"));
  run(QString(), [](TfmSeriendruck_drucken& dialog) { dialog.sbAusfuehren->click(); });
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_THAT(dialogs->texts[0].toStdString(), testing::HasSubstr("fehlt.docx"));
  dialogs->texts.clear();
  // Changed directly in the table, because saving it through the catalogue's form would check the
  // select first.
  connection
      ->prepare(QStringLiteral(
          "update SERIENDRUCK_DEFINITION set SQLTEXT = 'select ID, NAMEX from ADRESSE'"))
      ->execute();
  run(QString(), [](TfmSeriendruck_drucken& dialog) { dialog.sbAusfuehren->click(); });
  ASSERT_EQ(dialogs->texts.size(), 1);
  // The document is still missing in this run, yet the one message is about the SQL: the failing
  // source is reported and the run goes no further.
  EXPECT_THAT(dialogs->texts[0].toStdString(), testing::StartsWith("Fehler in SQL: "));
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MergeRun, DataSourceExportsItsListedRowsAsCsv) {
  // There is no document at all here. A source that fits is enough for the dialog to come up,
  // since it can be exported by itself.
  source(QStringLiteral("Orte"), QStringLiteral("select ID, ORT from ADRESSE order by ID"));
  const QString file = temp.filePath(QStringLiteral("orte.csv"));
  run(QStringLiteral("where Adresse.id > 1"), [&](TfmSeriendruck_drucken& dialog) {
    ASSERT_EQ(dialog.cdsDefinitionen.size(), 1);
    // The first click comes while the file field is empty and must only give the message about it.
    // The second follows with a path wrapped in blanks, which have to be trimmed for the file to
    // be found below.
    dialog.sbExportieren->click();
    dialog.edExportFile->setText(QStringLiteral("  ") + file + QStringLiteral(" "));
    dialog.sbExportieren->click();
  });
  EXPECT_EQ(dialogs->texts,
            (QStringList{QStringLiteral("Das Feld Datei darf nicht leer sein"),
                         QStringLiteral("Die CSV-Datei %1 wurde geschrieben.").arg(file)}));
  QFile csv(file);
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray bytes = csv.readAll();
  // UTF-8 with its mark, so that a spreadsheet does not read it in the desktop's old code page.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  // Skips the three bytes of the mark and drops the empty part after the last line break. The
  // clause "id > 1" leaves rows 2 and 3 of the three, in the order of the select.
  EXPECT_EQ(QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
            // A first field "ID" is quoted, so that spreadsheets do not take the file for SYLK.
            (QStringList{QStringLiteral("\"ID\";ORT"), QStringLiteral("2;Meran"),
                         QStringLiteral("3;Bozen")}));

  // A bare name goes into the documents folder (the case's own home), never the working folder.
  const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
  ASSERT_TRUE(QDir().mkpath(documents));
  // The folder of the export above must not decide where a bare name goes, so it is reset first,
  // and again at the end for the tests that follow.
  qdl::resetFileDialogFolder();
  dialogs->texts.clear();
  run(QStringLiteral("where Adresse.id > 1"), [&](TfmSeriendruck_drucken& dialog) {
    dialog.edExportFile->setText(QStringLiteral("Orte"));
    dialog.sbExportieren->click();
  });
  // "Orte" was entered without an ending, and ".csv" is added to it. The message has to name the
  // full path, since the user typed none.
  const QString placed = documents + QStringLiteral("/Orte.csv");
  EXPECT_TRUE(QFileInfo::exists(placed));
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("Die CSV-Datei %1 wurde geschrieben.").arg(placed)});
  qdl::resetFileDialogFolder();
}

}  // namespace test_mail_merge_run

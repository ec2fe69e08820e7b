// The mail-merge catalogues on a real database and real files: data sources that are checked and
// leave a sample, kept while documents use them and never able to write; documents copied with
// their file, and edited in the word processor with a file made anew where it is missing.

#include "addresses/MailMergeQuery.h"
#include "addresses/fSeriendruckEdit.h"
#include "addresses/fSeriendruck_definitionEdit.h"
#include "addresses/uSeriendruck.h"
#include "addresses/uSeriendruck_definition.h"
#include "addresses/uSeriendruck_gruppe.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/office/uShellOpen.h"
#include "tests/addresses/MailMergeTestSupport.h"
#include "tests/support/DocxFixtures.h"
#include "tests/support/FormComponents.h"
#include "tests/support/RecordAssertions.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtWidgets/QPlainTextEdit>

#include <gmock/gmock.h>

#include <map>

namespace test_mail_merge_catalogues {

using mergetest::MergeFixture;

// Adds to the merge fixture the records these tests start from and a way to press Speichern. The
// two record helpers write through the real record classes and hand the record back to the test,
// which owns it and goes on to delete, copy or edit it.
class MergeCatalogues : public MergeFixture {
 protected:
  // A failed write is reported but does not stop the test, so the record comes back either way.
  // Its ID is what documents refer to afterwards.
  std::unique_ptr<TSeriendruck_definition> source(const QString& name, const QString& sql) {
    auto record = qdl::createRecord<TSeriendruck_definition>();
    record->VKey = name;
    record->SQLTEXT = sql;
    record->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
    return record;
  }
  // The source has to be saved first, because its ID goes into the document as a foreign key. An
  // empty file name will do where the test never touches the file.
  std::unique_ptr<TSeriendruck> document(const QString& name, int sourceId, const QString& file) {
    auto record = qdl::createRecord<TSeriendruck>();
    record->VKey = name;
    record->SERIENDRUCK_DEFINITION_ID = sourceId;
    record->SERIENDRUCK = file;
    record->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
    return record;
  }
  template <class Form>
  void save(Form* form) {
    // Saving may close and delete the form, so it is watched by a guarded pointer that turns null
    // on deletion. A refused save leaves the form open, and then it is closed here so that the
    // next case starts without it.
    const QPointer<Form> guard(form);
    form->sbSaveClick();
    // No event loop runs in the test, so pending deletions have to be delivered by hand: once
    // after the save, and once more after a close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (guard) guard->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(MergeCatalogues, EveryMailMergeFormHasItsComponents) {
  const QStringList edit{"sbAbort", "sbSave", "laBez", "edvKey"};
  // Maps each registered form name to the components it must carry. The three edit forms share the
  // four names of the list above and add their own.
  const std::map<QString, QStringList> components{
      {"TfmSeriendruck_gruppeSearch", {"dxDBGrid", "edVKey"}},
      {"TfmSeriendruck_gruppeEdit", edit},
      {"TfmSeriendruck_definitionSearch", {"dxDBGrid", "edVKey"}},
      {"TfmSeriendruck_definitionEdit", edit + QStringList{"meSqltext"}},
      {"TfmSeriendruckSearch", {"edGruppe", "edDefinition", "edVkey", "mDokument"}},
      {"TfmSeriendruckEdit",
       edit + QStringList{"edSeriendruck_definition_id", "edSeriendruck_gruppe_id"}},
  };
  testsupport::expectFormsCarry(components);
  auto* list = qdl::FormRegistry::Instance().Create(QStringLiteral("TfmSeriendruckSearch"));
  auto* widget = dynamic_cast<QWidget*>(list);
  // Object names are compared exactly, upper and lower case included, so "AcCopy" has to stay
  // spelled as it is here. The name is printed with a failure because the loop shares one line.
  for (const char* action :
       {"acDokumentbearbeiten", "AcCopy", "acStandardvorlage", "acVorlageauswaehlen"})
    EXPECT_NE(widget->findChild<QAction*>(QString::fromLatin1(action)), nullptr) << action;
  delete widget;
}

TEST_F(MergeCatalogues, DataSourceOfOneColumnOrBrokenSelectIsNotSavedAGoodOneLeavesItsSample) {
  auto record = qdl::createRecord<TSeriendruck_definition>();
  struct Case {
    const char* sql;
    const char* message;
  };
  // The first select is valid but has one column; the second fails on its stray comma. Each has
  // its own message, and both must leave the table empty.
  for (const Case& c :
       {Case{"select NAME1 from ADRESSE",
             "Es muss mehr als ein Feld in der Select Anweisung stehen."},
        Case{"select NAME1, from ADRESSE", "Bitte prüfen Sie die eingegebenen Daten."}}) {
    SCOPED_TRACE(c.sql);
    // Cleared for each case, so that a message of the case before cannot satisfy the check.
    dialogs->texts.clear();
    record->ShowEditForm(TEditMode::emNew, false);
    auto* form = dynamic_cast<TfmSeriendruck_definitionEdit*>(record->fmEditForm());
    ASSERT_NE(form, nullptr);
    form->edvKey->setText(QStringLiteral("Adressen"));
    form->meSqltext->setPlainText(QString::fromUtf8(c.sql));
    // Setting the text from code moves no focus, so leaving the field is called by hand for both
    // inputs before the save.
    form->ControlExit(form->edvKey);
    form->ControlExit(form->meSqltext);
    save(form);
    EXPECT_THAT(dialogs->texts.join(u'\n').toStdString(), testing::HasSubstr(c.message));
    EXPECT_TRUE(rows(QStringLiteral("select VKEY from SERIENDRUCK_DEFINITION")).isEmpty());
  }
  // The same broken select is put to the query directly: it returns false and fills the error
  // text.
  qdl::MailMergeQuery query(connection.get());
  QString error;
  EXPECT_FALSE(query.Check(QStringLiteral("select NAME1, from ADRESSE"), &error));
  EXPECT_FALSE(error.isEmpty());

  record->ShowEditForm(TEditMode::emNew, false);
  auto* form = dynamic_cast<TfmSeriendruck_definitionEdit*>(record->fmEditForm());
  form->edvKey->setText(QStringLiteral("Adressen"));
  // Entered with a CR LF break and expected back from the database with LF alone.
  form->meSqltext->setPlainText(QStringLiteral("select ID, NAME1 from ADRESSE\r\norder by ID"));
  form->ControlExit(form->edvKey);
  form->ControlExit(form->meSqltext);
  save(form);
  EXPECT_EQ(rows(QStringLiteral("select VKEY, SQLTEXT from SERIENDRUCK_DEFINITION")),
            QStringList{QStringLiteral("Adressen|select ID, NAME1 from ADRESSE\norder by ID")});
  // The sample takes its name from the key: "Adressen" gives Adressen.html in the data folder.
  QFile sample(dataFolder + QStringLiteral("Adressen.html"));
  ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(sample.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("<th>NAME1</th>")));
  // Umlauts and the ampersand must arrive as entities: "Müller & Söhne" becomes "M&uuml;ller &amp;
  // S&ouml;hne".
  EXPECT_TRUE(html.contains(QStringLiteral("<td>M&uuml;ller &amp; S&ouml;hne</td>")))
      << html.toStdString();
}

TEST_F(MergeCatalogues, DataSourceInUseIsKeptUntilItsDocumentIsGone) {
  auto used = source(QStringLiteral("Adressen"), QStringLiteral("select ID, NAME1 from ADRESSE"));
  auto letter = document(QStringLiteral("Brief"), used->ID, QString());
  EXPECT_EQ(used->DeleteData(), TBaseResult::bcForeignKey);
  // Deleting by condition is refused too, though with the general error instead of the foreign key
  // code. The condition covers the row in use, which must still be there for the last delete.
  EXPECT_EQ(used->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_EQ(letter->DeleteData(), TBaseResult::bcOK);
  EXPECT_EQ(used->DeleteData(), TBaseResult::bcOK);
  EXPECT_TRUE(rows(QStringLiteral("select ID from SERIENDRUCK_DEFINITION")).isEmpty());
}

TEST_F(MergeCatalogues, DataSourceNeverWritesEvenWhileTheProgramIsInsideASave) {
  qdl::MailMergeQuery query(connection.get());
  QString error;
  // With its "returning" part this update yields two columns, so the rule of more than one column
  // would not stop it. The error must therefore be the one for statements that are not a select.
  const QString writing =
      QStringLiteral("update ADRESSE set NAME1 = 'weg' where ID = 1 returning ID, NAME1");
  EXPECT_FALSE(query.Check(writing, &error));
  EXPECT_EQ(error, QString::fromUtf8(qdl::kSelectOnlyError));
  // The exports return their error text, and an empty text means success. Both writing statements
  // must come back with one.
  EXPECT_FALSE(query.ExportHtml(writing, temp.filePath(QStringLiteral("x.html")), -1).isEmpty());
  EXPECT_FALSE(
      query.ExportCsv(QStringLiteral("delete from ADRESSE"), temp.filePath(QStringLiteral("x.csv")))
          .isEmpty());

  // The program's connection holds an uncommitted change: the data source runs beside it.
  connection->startTransaction();
  connection->prepare(QStringLiteral("update ADRESSE set ORT = 'X' where ID = 2"))->execute();
  EXPECT_EQ(query.ExportCsv(QStringLiteral("select ID, ORT from ADRESSE order by ID"),
                            temp.filePath(QStringLiteral("orte.csv"))),
            QString());
  connection->rollback();
  // Row 2 reads Meran only if the change was still open at the rollback; had the export committed
  // it, X would stand here. Row 1 shows that the update to "weg" did not get through either.
  EXPECT_EQ(rows(QStringLiteral("select NAME1, ORT from ADRESSE where ID in (1, 2) order by ID")),
            (QStringList{QStringLiteral("Müller & Söhne|Brixen"), QStringLiteral("Öttl|Meran")}));
}

TEST_F(MergeCatalogues, CopyTakesTheFileAlongUnderItsOwnNameAndNeverOverwrites) {
  auto used = source(QStringLiteral("Adressen"), QStringLiteral("select ID, NAME1 from ADRESSE"));
  auto letter = document(QStringLiteral("Brief"), used->ID, QStringLiteral("Brief.docx"));
  ASSERT_TRUE(QDir().mkpath(mergeFolder));
  mergetest::writeFile(mergeFolder + QStringLiteral("Brief.docx"), "Brief");

  auto copyAs = [&](const QString& name) {
    auto record = qdl::createRecord<TSeriendruck>();
    // The new record is given the ID of the original before the form opens in copy mode, which is
    // how it knows what to copy.
    record->SetID(letter->ID);
    record->ShowEditForm(TEditMode::emCopy, false);
    auto* form = dynamic_cast<TfmSeriendruckEdit*>(record->fmEditForm());
    EXPECT_NE(form, nullptr);
    if (!form) return;
    form->edvKey->setText(name);
    form->ControlExit(form->edvKey);
    save(form);
  };
  copyAs(QStringLiteral("Brief2"));
  // The file name follows the new key: "Brief2" gives Brief2.docx, while the original row keeps
  // its own file.
  EXPECT_EQ(
      rows(QStringLiteral("select VKEY, SERIENDRUCK from SERIENDRUCK order by ID")),
      (QStringList{QStringLiteral("Brief|Brief.docx"), QStringLiteral("Brief2|Brief2.docx")}));
  QFile copied(mergeFolder + QStringLiteral("Brief2.docx"));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), QByteArray("Brief"));

  // A name whose file is taken: the copy is refused and nothing is written over.
  mergetest::writeFile(mergeFolder + QStringLiteral("Rundschreiben.docx"), "anderes");
  dialogs->texts.clear();
  copyAs(QStringLiteral("Rundschreiben"));
  // Still the two rows from before, Brief and Brief2: the refusal also keeps the record out of the
  // table.
  EXPECT_EQ(rows(QStringLiteral("select count(*) from SERIENDRUCK")),
            QStringList{QStringLiteral("2")});
  QFile other(mergeFolder + QStringLiteral("Rundschreiben.docx"));
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  EXPECT_EQ(other.readAll(), QByteArray("anderes"));
  EXPECT_THAT(dialogs->texts.join(u'\n').toStdString(), testing::HasSubstr("besteht bereits"));
}

TEST_F(MergeCatalogues, EditingADocumentWithoutItsFileMakesOneUnderAFreeNameWithTheSample) {
  auto used = source(QStringLiteral("Mitglieder"),
                     QStringLiteral("select a.ID, a.NAME1, a.VORNAME from ADRESSE a"));
  // The key holds a slash and a backslash, neither of which may reach a file name. Both become
  // underscores and the dots stay, giving "Brief_.._Einladung". The stored file name points out of
  // the merge folder and is replaced.
  auto letter =
      document(QStringLiteral("Brief/..\\Einladung"), used->ID, QStringLiteral("../weg.doc"));
  const qdl::MailMergeSettings current = settings();
  // A file of the name the document would get is there already.
  mergetest::writeFile(mergeFolder + QStringLiteral("Brief_.._Einladung.docx"), "fremd");

  QString error;
  ASSERT_TRUE(qdl::editMailMergeDocument(*letter, current, {}, &error)) << error.toStdString();
  // The plain name is taken by the file written above, so the new one gets "_2", and the record is
  // updated to match.
  EXPECT_EQ(rows(QStringLiteral("select SERIENDRUCK from SERIENDRUCK")),
            QStringList{QStringLiteral("Brief_.._Einladung_2.docx")});
  const QString made = mergeFolder + QStringLiteral("Brief_.._Einladung_2.docx");
  EXPECT_EQ(opened, QStringList{made});
  // The document made is already tied to its data: its settings part names the sample of the
  // source, which must exist as well.
  const QByteArray mergeSettings = testsupport::docxPart(made, QStringLiteral("word/settings.xml"));
  EXPECT_TRUE(mergeSettings.contains("Mitglieder.html")) << mergeSettings.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dataFolder + QStringLiteral("Mitglieder.html")));

  // With "Vorlage auswählen" the chooser's template is used; cancelling it does nothing.
  QFile::remove(made);
  // With the file removed, the record again names one that is missing, so the next call has to
  // make it anew. The settings are copied because the last step needs them unchanged.
  qdl::MailMergeSettings choosing = current;
  choosing.TemplateKind = 2;
  // An empty path from the chooser means cancelled. The call returns false with an empty error,
  // which is how a caller tells cancelling from failing.
  EXPECT_FALSE(qdl::editMailMergeDocument(
      *letter, choosing, [](const QString&) { return QString(); }, &error));
  EXPECT_TRUE(error.isEmpty());
  const QString templateFile = temp.filePath(QStringLiteral("Vorlage.dotx"));
  ASSERT_TRUE(testsupport::writeDocx(templateFile, "<w:p><w:r><w:t>Kopf</w:t></w:r></w:p>"));
  ASSERT_TRUE(qdl::editMailMergeDocument(
      *letter, choosing, [&](const QString&) { return templateFile; }, &error))
      << error.toStdString();
  // The file is made again under the name the record already holds, now with the paragraph of the
  // template.
  EXPECT_EQ(testsupport::docxParagraphs(made), QStringList{QStringLiteral("Kopf")});

  // Without a word processor the user learns where the document is.
  qdl::setMailMergeOpener([](const QString&) { return false; });
  dialogs->texts.clear();
  // An opener that fails does not fail the call: it still returns true, and the user gets a
  // message with the path.
  ASSERT_TRUE(qdl::editMailMergeDocument(*letter, current, {}, &error)) << error.toStdString();
  EXPECT_EQ(dialogs->texts, QStringList{office::noProgramText(made)});
}

}  // namespace test_mail_merge_catalogues

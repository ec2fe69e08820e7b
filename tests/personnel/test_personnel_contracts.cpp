// Contract documents filled from Word templates into the employee's document folder: the values
// of contract, employee and address in place of the placeholders, one log line per contract
// naming its file, a document of its own for each contract, an earlier document kept when the
// new one fails and replaced only on the operator's yes, a refused template's reason, old .doc
// templates through a stand-in LibreOffice and without one, and printing of the created
// documents.

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "personnel/ContractGeneration.h"
#include "personnel/fPersonal_VertragErstellen.h"
#include "platform/office/DocumentPrinting.h"
#include "platform/office/WordConversion.h"
#include "platform/office/uPrivateFolders.h"
#include "platform/zip/ZipArchive.h"
#include "tests/personnel/PersonnelTestDatabase.h"
#include "tests/personnel/PersonnelTestSupport.h"
#include "tests/support/DocxFixtures.h"
#include "tests/support/FileRights.h"
#include "tests/support/FormTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPlainTextEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace test_personnel_contracts {

using personneltest::addContract;
using personneltest::Contract;
using personneltest::newEmployee;
using testing::ElementsAre;

// Wraps text as one paragraph of a Word document. The angle brackets are escaped because
// placeholders are written with them: "<Ort>" becomes "&lt;Ort&gt;" and is read back as text
// instead of as an XML element. The text must not hold a bare ampersand, as that is not escaped.
// The space attribute keeps blanks at the ends.
QByteArray paragraph(QByteArray text) {
  text.replace("<", "&lt;").replace(">", "&gt;");
  return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// The file is closed and its content flushed when the QFile goes out of scope, so it is complete
// once this returns. A failed ASSERT leaves only this function; the calling test is marked as
// failed but goes on.
void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  // The old value has to be read before the new one is set. Only the pointer to the name is kept,
  // so the name must outlive the object; the tests pass string literals.
  ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() { qputenv(name_, old_); }

 private:
  const char* name_;
  QByteArray old_;
};

class PersonnelContracts : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::formsApplication("test_personnel");
    // The paths below are built from this folder, so a failure has to stop the setup here.
    ASSERT_TRUE(temp.isValid());
    office::setPrivateTempFolder(temp.filePath(QStringLiteral("private")));
    qdl::setMessageDialogService(messages);
    bin = temp.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // The address is inserted while the statement text is being built, so the row exists, and anna
    // holds its ID, by the time the update runs. The update fills the columns that addAddress does
    // not take.
    db.execute(
        QStringLiteral(
            "update ADRESSE set NAME2 = 'di Mario', STRASSE = 'Via Roma', HAUSNUMMER = '12', "
            "PLZ = '39100', ORT = 'Bozen', GEBURTS_DATUM = '1980-05-04', COFI = 'RSSNNA80' "
            "where ID = %1")
            .arg(anna = db.addAddress(QStringLiteral("ROSSI ANNA"), QStringLiteral("Rossi"),
                                      QStringLiteral("Anna"))));
    art = db.addCatalogueEntry(QStringLiteral("Vertragsart"), QStringLiteral("TZ"));
    vorlage = temp.filePath(QStringLiteral("Vorlage.docx"));
    // The placeholders are spelled in mixed case, such as <NAME1> next to <Name2>, and all have to
    // be filled. Tests pick paragraphs by index: 0 holds name and address, 1 birth date and
    // catalogue keys, 2 the contract's dates.
    ASSERT_TRUE(testsupport::writeDocx(
        vorlage, paragraph("<Vorname> <NAME1> <Name2>, <Strasse>, <Plz> <Ort>") +
                     paragraph("geb. <Geburts_datum>, <Cofi>, <Vertragsart>/<Kategorie>") +
                     paragraph("vom <Datum>, gültig <Gueltig_von> bis <Gueltig_bis>.")));
  }
  // Both settings are global and point to things owned by the fixture, so they are reset before
  // the recorder and the temporary folder go away.
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    office::setPrivateTempFolder(QString());
  }

  // An employee with the contracts; returns the employee's ID.
  int employee(const QString& key, const std::vector<Contract>& contracts) {
    auto record = newEmployee(key, anna);
    for (const Contract& contract : contracts) addContract(*record, contract);
    // The ID is read only after the write, because the tests select the contracts by it. A failed
    // write is reported with the framework's error text.
    EXPECT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return record->ID;
  }
  // Runs the generator without its window and returns the log lines in the order they arrive. The
  // where text is an SQL condition such as "Personal.id = 5". Without confirmReplace the generator
  // has no one to ask and must keep earlier documents. The list behind created is overwritten, not
  // extended.
  QStringList run(const QString& where, QStringList* created = nullptr,
                  std::function<bool(const QString&)> confirmReplace = {}) {
    // Declared before the generator, so it outlives the callback that writes into it by reference.
    QStringList log;
    qdl::ContractGenerator generator(nullptr);
    generator.Log = [&log](const QString& line) { log << line; };
    generator.ConfirmReplace = std::move(confirmReplace);
    const QStringList files = generator.Run(where);
    if (created) *created = files;
    return log;
  }
  // The employee's folder as the employee's window shows it.
  static QString folderOf(const QString& key, int id) {
    // The folder is found through the same frame the operator uses instead of being put together
    // here. A test that compares it with the generator's paths therefore shows that both agree on
    // the place.
    TfrmDokumentenexplorer frame;
    frame.Initialize(QStringLiteral("Personal_Standard"), QString(), true, QString());
    EXPECT_TRUE(
        frame.OpenFolder(QStringLiteral("Personal"), qdl::employeeFolderName(key, id), QString()));
    EXPECT_TRUE(frame.GetFolderPath().contains(QStringLiteral("/PERSONAL_") + key));
    // The absolute path has no slash at its end, so callers append "/" and the file name.
    return QDir(frame.GetFolderPath()).absolutePath();
  }
  // Every file of the folder, hidden ones too, by name.
  static QStringList filesIn(const QString& folder) {
    // Hidden files are listed too, so that a temporary file left behind by a failed run shows up.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }
  // Puts a shell script named soffice into bin in place of LibreOffice. It is found only while
  // PATH names that folder, so a test also has to set PATH, and it needs the execute right to be
  // started.
  void InstallStandIn(const QByteArray& body) {
    const QString script = bin + QStringLiteral("/soffice");
    writeFile(script, "#!/bin/sh\n" + body);
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  personneltest::PersonnelDatabase db;
  QTemporaryDir temp;
  QString bin;
  QString vorlage;
  int anna = 0;
  int art = 0;
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
};

TEST_F(PersonnelContracts, DocumentInTheEmployeesFolderShowsItsValues) {
  // The end date is left open and three catalogue IDs are 0, to show how missing values come out:
  // "bis ." and "TZ/" with nothing after the slash.
  const int id = employee(QStringLiteral("ROSSI"), {{QDate(2024, 1, 15),
                                                     QDate(2024, 2, 1),
                                                     {},
                                                     QStringLiteral("Pflege"),
                                                     QStringLiteral("M-7"),
                                                     art,
                                                     0,
                                                     0,
                                                     0,
                                                     vorlage}});
  QStringList created;
  EXPECT_THAT(run(QStringLiteral("Personal.id = %1").arg(id), &created),
              ElementsAre("Vertrag Vertrag_15-01-2024.docx erfolgreich erstellt."));
  const QString document = folderOf(QStringLiteral("ROSSI"), id) + "/Vertrag_15-01-2024.docx";
  // The generator reports full paths, while its log line names the file alone.
  EXPECT_THAT(created, ElementsAre(document));
  // An open end and an empty catalogue give empty texts.
  EXPECT_THAT(
      testsupport::docxParagraphs(document),
      ElementsAre("Anna Rossi di Mario, Via Roma 12, 39100 Bozen", "geb. 04.05.1980, RSSNNA80, TZ/",
                  "vom 15.01.2024, gültig 01.02.2024 bis ."));
  // The ID follows the key directly, so two employees with the same key get different folders. An
  // ID of 0 adds nothing to the name.
  EXPECT_EQ(qdl::employeeFolderName(QStringLiteral("MUELLER"), 47), "PERSONAL_MUELLER47");
  EXPECT_EQ(qdl::employeeFolderName(QStringLiteral("NEU"), 0), "PERSONAL_NEU");
}

// One contract's trouble is logged and the others are done.
TEST_F(PersonnelContracts, MissingTemplateOrDateIsLoggedAndTheRestDone) {
  // This path is never created, so the first contract fails on its template, the second on its
  // empty date, and only the third yields a document. The log lines must come in the order of the
  // contracts.
  const QString missing = temp.filePath(QStringLiteral("fehlt.docx"));
  const int id = employee(
      QStringLiteral("ROSSI"),
      {{QDate(2024, 1, 15), QDate(2024, 2, 1), {}, {}, {}, 0, 0, 0, 0, missing},
       {QDate(), QDate(2024, 2, 1), {}, QStringLiteral("ohne Datum"), {}, 0, 0, 0, 0, vorlage},
       {QDate(2024, 3, 1), QDate(2024, 3, 1), {}, {}, {}, 0, 0, 0, 0, vorlage}});
  QStringList created;
  EXPECT_THAT(run(QStringLiteral("Personal.id = %1").arg(id), &created),
              ElementsAre("Das eingegebene Vorlagedokument " + missing + " wurde nicht gefunden!",
                          "Der Vertrag \"ohne Datum\" von ROSSI hat kein Vertragsdatum; es wurde "
                          "kein Dokument erstellt.",
                          "Vertrag Vertrag_01-03-2024.docx erfolgreich erstellt."));
  EXPECT_EQ(created.size(), 1);
}

// A template that cannot be read is logged with the reason; the earlier document stays, and
// nothing else is left in the folder.
TEST_F(PersonnelContracts, ARefusedTemplateIsLoggedWithItsReason) {
  const int id =
      employee(QStringLiteral("ROSSI"),
               {{QDate(2024, 1, 15), QDate(2024, 2, 1), {}, {}, {}, 0, 0, 0, 0, vorlage}});
  const QString where = QStringLiteral("Personal.id = %1").arg(id);
  // Makes the earlier document from the intact template, before the cases spoil it.
  ASSERT_EQ(run(where, nullptr, [](const QString&) { return true; }).size(), 1);
  const QString folder = folderOf(QStringLiteral("ROSSI"), id);
  const QString document = folder + "/Vertrag_15-01-2024.docx";
  const QStringList before = testsupport::docxParagraphs(document);
  // Each case overwrites the same template file, so none depends on the one before. The last two
  // differ in size: 5 << 20 is 5,242,880 letters and meets the size limit, while 2 << 20 is
  // 2,097,152, which is refused for packing instead, since one repeated letter compresses
  // extremely well. The reason is only a part of the logged text.
  struct Case {
    const char* title;
    std::function<void()> write;
    const char* reason;
  } cases[] = {
      {"not a .docx", [&] { writeFile(vorlage, "kein Word-Dokument"); },
       "Die Datei ist kein Zip-Archiv."},
      {"broken XML", [&] { ASSERT_TRUE(testsupport::writeDocx(vorlage, "<w:p><w:r>")); },
       "ist beschädigt"},
      {"no document part",
       [&] {
         // A readable archive that holds a content type list but no document text.
         ASSERT_TRUE(archive::writeEntries(
             vorlage, {{QStringLiteral("[Content_Types].xml"), "<Types/>"}}, 6, nullptr));
       },
       "enthält keinen Text"},
      {"larger than the limit",
       [&] { ASSERT_TRUE(testsupport::writeDocx(vorlage, paragraph(QByteArray(5 << 20, 'a')))); },
       "werden nicht gelesen"},
      {"packed more densely than the limit",
       [&] { ASSERT_TRUE(testsupport::writeDocx(vorlage, paragraph(QByteArray(2 << 20, 'a')))); },
       "ungewöhnlich dicht gepackt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    c.write();
    // The answer is yes to every replacement, so the earlier document can survive only because the
    // template was refused, not because the operator kept it.
    const QStringList log = run(where, nullptr, [](const QString&) { return true; });
    // Stops the test before log[0] is read from an empty list.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("Das ausgewählte Vorlagedokument " + vorlage +
                                  " konnte nicht geöffnet werden! "))
        << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(QString::fromUtf8(c.reason))) << log[0].toStdString();
    EXPECT_EQ(testsupport::docxParagraphs(document), before);
    // Also rules out a half-written or numbered file beside the earlier document.
    EXPECT_THAT(filesIn(folder), ElementsAre("Vertrag_15-01-2024.docx"));
  }
}

// Two contracts of one date get a document each, and the log names each one's file.
TEST_F(PersonnelContracts, TwoContractsOfOneDateGetADocumentEach) {
  // The contracts share their date, and so their file name, but start on 1 February and 1 June.
  // The start date in the third paragraph tells which contract a document belongs to.
  const int id = employee(
      QStringLiteral("ROSSI"),
      {{QDate(2024, 1, 15), QDate(2024, 2, 1), {}, {}, {}, 0, 0, 0, 0, vorlage},
       {QDate(2024, 1, 15), QDate(2024, 6, 1), {}, {}, {}, 0, 0, 0, 0, vorlage}});
  QStringList created;
  int asked = 0;
  // The callback counts the questions and would answer yes, so a wrong question would both raise
  // the count and let the second contract overwrite the first one's document.
  EXPECT_THAT(run(QStringLiteral("Personal.id = %1").arg(id), &created,
                  [&asked](const QString&) { return ++asked > 0; }),
              ElementsAre("Vertrag Vertrag_15-01-2024.docx erfolgreich erstellt.",
                          "Vertrag Vertrag_15-01-2024_2.docx erfolgreich erstellt."));
  EXPECT_EQ(asked, 0) << "a document of the same run is never replaced";
  const QString folder = folderOf(QStringLiteral("ROSSI"), id);
  EXPECT_THAT(created, ElementsAre(folder + "/Vertrag_15-01-2024.docx",
                                   folder + "/Vertrag_15-01-2024_2.docx"));
  EXPECT_EQ(testsupport::docxParagraphs(created[0]).value(2),
            "vom 15.01.2024, gültig 01.02.2024 bis .");
  EXPECT_EQ(testsupport::docxParagraphs(created[1]).value(2),
            "vom 15.01.2024, gültig 01.06.2024 bis .");
  EXPECT_THAT(filesIn(folder), ElementsAre("Vertrag_15-01-2024.docx", "Vertrag_15-01-2024_2.docx"));

  // Run again and keep the earlier documents: asked once, both numbered anew.
  EXPECT_THAT(run(QStringLiteral("Personal.id = %1").arg(id), &created,
                  [&asked](const QString&) { return ++asked < 0; }),
              ElementsAre("Vertrag Vertrag_15-01-2024_3.docx erfolgreich erstellt.",
                          "Vertrag Vertrag_15-01-2024_4.docx erfolgreich erstellt."));
  // In this run the callback counts and answers no. The first contract finds the plain name taken
  // by the earlier run, asks, and moves past _2 to _3. The second gets _4 without another
  // question, so the count goes from 0 to 1.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(testsupport::docxParagraphs(folder + "/Vertrag_15-01-2024_4.docx").value(2),
            "vom 15.01.2024, gültig 01.06.2024 bis .");
}

// A document that was in the folder before (edited, signed) is replaced only on the operator's
// yes, and keeps its rights; otherwise the contract gets the next free number.
TEST_F(PersonnelContracts, AnEarlierDocumentIsReplacedOnlyOnTheOperatorsYes) {
  // The key serves as the employee's key too, which gives each case a folder of its own. An empty
  // confirm stands for a run without a callback and has to end like a "no": the lowest free number
  // is used, _2 with one earlier document and _3 with two.
  struct Case {
    const char* key;
    std::function<bool(const QString&)> confirm;
    QStringList earlier;     // documents in the folder before the run
    const char* created;     // the contract's document
    QStringList untouched;   // documents that must keep their content
  } cases[] = {
      {"NOQUESTION", {}, {"Vertrag_15-01-2024.docx"}, "Vertrag_15-01-2024_2.docx",
       {"Vertrag_15-01-2024.docx"}},
      {"NO", [](const QString&) { return false; },
       {"Vertrag_15-01-2024.docx", "Vertrag_15-01-2024_2.docx"}, "Vertrag_15-01-2024_3.docx",
       {"Vertrag_15-01-2024.docx", "Vertrag_15-01-2024_2.docx"}},
      {"YES", [](const QString&) { return true; },
       {"Vertrag_15-01-2024.docx", "Vertrag_15-01-2024_2.docx"}, "Vertrag_15-01-2024.docx",
       {"Vertrag_15-01-2024_2.docx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QString key = QString::fromLatin1(c.key);
    const int id =
        employee(key, {{QDate(2024, 1, 15), QDate(2024, 2, 1), {}, {}, {}, 0, 0, 0, 0, vorlage}});
    const QString folder = folderOf(key, id);
    for (const QString& name : c.earlier) {
      // The text differs from anything the template can produce, so a replaced document is told
      // from a kept one by its content.
      ASSERT_TRUE(testsupport::writeDocx(folder + u'/' + name, paragraph("unterschrieben")));
      // With the common umask of 022 a new file would get 0644, so 0640 shows whether the rights
      // were carried over to the replacement.
      ASSERT_EQ(::chmod(QFile::encodeName(folder + u'/' + name).constData(), 0640), 0);
    }
    QStringList asked;
    // Notes the path asked about and passes the question on. It is handed to the run only if the
    // case has a callback, because calling an empty std::function throws.
    const auto confirm = [&](const QString& document) {
      asked << document;
      return c.confirm(document);
    };
    QStringList created;
    EXPECT_THAT(run(QStringLiteral("Personal.id = %1").arg(id), &created,
                    c.confirm ? std::function<bool(const QString&)>(confirm) : nullptr),
                ElementsAre(QStringLiteral("Vertrag %1 erfolgreich erstellt.")
                                .arg(QString::fromLatin1(c.created))));
    if (c.confirm) {
      // Only the plain name is asked about. In the "NO" case _2 exists as well, but it is skipped
      // without a question on the way to _3.
      EXPECT_THAT(asked, ElementsAre(folder + "/Vertrag_15-01-2024.docx"));
    }
    EXPECT_THAT(created, ElementsAre(folder + u'/' + QString::fromLatin1(c.created)));
    EXPECT_EQ(testsupport::docxParagraphs(created.value(0)).value(0),
              "Anna Rossi di Mario, Via Roma 12, 39100 Bozen");
    // Applies to the "YES" case alone, where the new document takes the place of an earlier one.
    if (c.earlier.contains(QString::fromLatin1(c.created))) {
      EXPECT_EQ(testsupport::RightsOf(created.value(0)).Mode, 0640u);
    }
    for (const QString& name : c.untouched)
      EXPECT_THAT(testsupport::docxParagraphs(folder + u'/' + name), ElementsAre("unterschrieben"))
          << name.toStdString();
    // The folder must hold the earlier documents plus the new one if its name is new: two files
    // for "NOQUESTION", three for "NO" and still two for "YES". Sorting matches the order in which
    // filesIn lists them.
    QStringList all = c.earlier;
    if (!all.contains(QString::fromLatin1(c.created))) all << QString::fromLatin1(c.created);
    all.sort();
    EXPECT_EQ(filesIn(folder), all);
  }
}

// A template without an extension gives a document name without one (no trailing dot).
TEST_F(PersonnelContracts, ATemplateWithoutExtensionGivesANameWithoutOne) {
  const QString bare = temp.filePath(QStringLiteral("Vorlage"));
  // The content is the same .docx as before, so only the name differs, and the template must still
  // be recognised as readable.
  ASSERT_TRUE(QFile::copy(vorlage, bare));
  const int id = employee(QStringLiteral("ROSSI"),
                          {{QDate(2015, 2, 1), QDate(2015, 2, 1), {}, {}, {}, 0, 0, 0, 0, bare}});
  QStringList created;
  EXPECT_THAT(run(QStringLiteral("Personal.id = %1").arg(id), &created),
              ElementsAre("Vertrag Vertrag_01-02-2015 erfolgreich erstellt."));
  EXPECT_THAT(created,
              ElementsAre(folderOf(QStringLiteral("ROSSI"), id) + QStringLiteral("/Vertrag_01-02-2015")));
  EXPECT_EQ(testsupport::docxParagraphs(created.value(0)).value(0),
            "Anna Rossi di Mario, Via Roma 12, 39100 Bozen");
}

// A .doc template goes through LibreOffice into a .docx document; without LibreOffice it is
// logged as not opened.
TEST_F(PersonnelContracts, DocTemplateThroughLibreOfficeOrLogged) {
  const QString alt = temp.filePath(QStringLiteral("Alt.doc"));
  writeFile(alt, "binary word");
  const int id = employee(QStringLiteral("ROSSI"),
                          {{QDate(2024, 1, 15), QDate(2024, 2, 1), {}, {}, {}, 0, 0, 0, 0, alt}});
  const QString where = QStringLiteral("Personal.id = %1").arg(id);
  {
    ScopedEnv path("PATH", QFile::encodeName(bin));
    EXPECT_THAT(run(where), ElementsAre("Das ausgewählte Vorlagedokument " + alt +
                                        " konnte nicht geöffnet werden! " +
                                        QString::fromUtf8(office::kLibreOfficeNeeded)));
  }
  // The script takes the folder after --outdir as its target and the last argument as the source.
  // For a target /x and a source /y/Alt.doc it copies the prepared file to /x/Alt.docx, the name a
  // conversion to .docx would give.
  InstallStandIn(
      "for a; do [ \"$prev\" = --outdir ] && dir=$a; prev=$a; last=$a; done\n"
      "cp \"$QDL_SOFFICE_RESULT\" \"$dir/$(basename \"${last%.*}\").docx\"\n");
  ScopedEnv path("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
  ScopedEnv result("QDL_SOFFICE_RESULT", QFile::encodeName(vorlage));
  // The refused run left no document behind, so this one gets the plain name and nothing has to be
  // confirmed.
  EXPECT_THAT(run(where), ElementsAre("Vertrag Vertrag_15-01-2024.docx erfolgreich erstellt."));
  EXPECT_EQ(testsupport::docxParagraphs(folderOf(QStringLiteral("ROSSI"), id) +
                                        "/Vertrag_15-01-2024.docx")
                .value(0),
            "Anna Rossi di Mario, Via Roma 12, 39100 Bozen");
}

// The window asks before it starts and before it prints; each created document prints once in
// the order of creation, and without LibreOffice the reason is shown once.
TEST_F(PersonnelContracts, WindowAsksThenPrintsTheCreatedDocuments) {
  const int id =
      employee(QStringLiteral("ROSSI"),
               {{QDate(2024, 1, 15), QDate(2024, 2, 1), {}, {}, {}, 0, 0, 0, 0, vorlage},
                {QDate(2024, 3, 1), QDate(2024, 3, 1), {}, {}, {}, 0, 0, 0, 0, vorlage}});
  const QString printed = temp.filePath(QStringLiteral("gedruckt.txt"));
  // Appends the name of its last argument to a file, one line for each call. Two lines therefore
  // show that every document was printed by a call of its own.
  InstallStandIn("for a; do last=$a; done\nbasename \"$last\" >> \"$QDL_PRINTED\"\n");
  {
    ScopedEnv path("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
    ScopedEnv log("QDL_PRINTED", QFile::encodeName(printed));
    TfmPersonal_VertragErstellen window;
    window.WhereClause = QStringLiteral("Personal.id = %1").arg(id);
    // One answer for each question, in the order they come: start, then print.
    messages->answers = {qdl::mrYes, qdl::mrYes};
    window.Start();
    EXPECT_THAT(
        messages->texts,
        ElementsAre("Erstellen starten?", "Erstellte Verträge auf dem Standarddrucker drucken?"));
    EXPECT_EQ(window.meInfo->toPlainText().count(QStringLiteral("erfolgreich erstellt")), 2);
    QFile file(printed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The January document stands first although "01-03" sorts before "15-01" by name, so the
    // order is that of creation.
    EXPECT_EQ(file.readAll(), "Vertrag_15-01-2024.docx\nVertrag_01-03-2024.docx\n");
  }

  // The second run finds both documents: the first is replaced on "Ja", the second kept on
  // "Nein" and its contract numbered.
  ScopedEnv path("PATH", QFile::encodeName(temp.filePath(QStringLiteral("leer"))));
  messages->texts.clear();
  // The answers are: start, replace the January document, keep the March one, print. The fifth
  // message below only tells the reason and has no answer of its own. PATH now names a folder that
  // was never created, so no soffice is found there.
  messages->answers = {qdl::mrYes, qdl::mrYes, qdl::mrNo, qdl::mrYes};
  TfmPersonal_VertragErstellen window;
  window.WhereClause = QStringLiteral("Personal.id = %1").arg(id);
  window.Start();
  const QString folder = folderOf(QStringLiteral("ROSSI"), id);
  // The folder is shown by its own name without the path, which is why dirName() fills the first
  // place.
  const QString question = QStringLiteral(
      "Im Ordner %1 gibt es das Dokument %2 schon. Soll es ersetzt werden?\n\nMit \"Nein\" "
      "bekommt der Vertrag ein eigenes Dokument mit einer Nummer im Namen.");
  EXPECT_THAT(messages->texts,
              ElementsAre("Erstellen starten?",
                          question.arg(QDir(folder).dirName(), "Vertrag_15-01-2024.docx"),
                          question.arg(QDir(folder).dirName(), "Vertrag_01-03-2024.docx"),
                          "Erstellte Verträge auf dem Standarddrucker drucken?",
                          QString::fromUtf8(office::kLibreOfficePrintNeeded)));
  // The kept March document is not in the list: CreatedFiles holds what this run wrote, the
  // replaced document under its old name and the numbered one.
  EXPECT_THAT(window.CreatedFiles, ElementsAre(folder + "/Vertrag_15-01-2024.docx",
                                               folder + "/Vertrag_01-03-2024_2.docx"));

  // No contract: nothing logged, nothing asked after the start.
  messages->texts.clear();
  messages->answers = {qdl::mrYes};
  TfmPersonal_VertragErstellen empty;
  // No employee has the ID -1, so the run ends with no files and the print question must not
  // appear.
  empty.WhereClause = QStringLiteral("Personal.id = -1");
  empty.Start();
  EXPECT_THAT(messages->texts, ElementsAre("Erstellen starten?"));
  EXPECT_TRUE(empty.meInfo->toPlainText().isEmpty());
}

}  // namespace test_personnel_contracts

// Contract documents filled from Word templates into the employee's document folder: the values
// of contract, employee and address in place of the placeholders, one log line per contract, an
// earlier document kept when the new one fails, old .doc templates through a stand-in
// LibreOffice and without one, and printing of the created documents.

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "personnel/ContractGeneration.h"
#include "personnel/fPersonal_VertragErstellen.h"
#include "platform/office/DocumentPrinting.h"
#include "platform/office/uPrivateFolders.h"
#include "tests/personnel/PersonnelTestDatabase.h"
#include "tests/personnel/PersonnelTestSupport.h"
#include "tests/support/DocxFixtures.h"
#include "tests/support/FormTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPlainTextEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_personnel_contracts {

using personneltest::addContract;
using personneltest::Contract;
using personneltest::newEmployee;
using testing::ElementsAre;

QByteArray paragraph(QByteArray text) {
  text.replace("<", "&lt;").replace(">", "&gt;");
  return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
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
    ASSERT_TRUE(temp.isValid());
    office::setPrivateTempFolder(temp.filePath(QStringLiteral("private")));
    qdl::setMessageDialogService(messages);
    bin = temp.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    db.execute(
        QStringLiteral(
            "update ADRESSE set NAME2 = 'di Mario', STRASSE = 'Via Roma', HAUSNUMMER = '12', "
            "PLZ = '39100', ORT = 'Bozen', GEBURTS_DATUM = '1980-05-04', COFI = 'RSSNNA80' "
            "where ID = %1")
            .arg(anna = db.addAddress(QStringLiteral("ROSSI ANNA"), QStringLiteral("Rossi"),
                                      QStringLiteral("Anna"))));
    art = db.addCatalogueEntry(QStringLiteral("Vertragsart"), QStringLiteral("TZ"));
    vorlage = temp.filePath(QStringLiteral("Vorlage.docx"));
    ASSERT_TRUE(testsupport::writeDocx(
        vorlage, paragraph("<Vorname> <NAME1> <Name2>, <Strasse>, <Plz> <Ort>") +
                     paragraph("geb. <Geburts_datum>, <Cofi>, <Vertragsart>/<Kategorie>") +
                     paragraph("vom <Datum>, gültig <Gueltig_von> bis <Gueltig_bis>.")));
  }
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    office::setPrivateTempFolder(QString());
  }

  // An employee with the contracts; returns the employee's ID.
  int employee(const QString& key, const std::vector<Contract>& contracts) {
    auto record = newEmployee(key, anna);
    for (const Contract& contract : contracts) addContract(*record, contract);
    EXPECT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return record->ID;
  }
  QStringList run(const QString& where, QStringList* created = nullptr) {
    QStringList log;
    qdl::ContractGenerator generator(nullptr);
    generator.Log = [&log](const QString& line) { log << line; };
    const QStringList files = generator.Run(where);
    if (created) *created = files;
    return log;
  }
  // The employee's folder as the employee's window shows it.
  static QString folderOf(const QString& key, int id) {
    TfrmDokumentenexplorer frame;
    frame.Initialize(QStringLiteral("Personal_Standard"), QString(), true, QString());
    EXPECT_TRUE(
        frame.OpenFolder(QStringLiteral("Personal"), qdl::employeeFolderName(key, id), QString()));
    EXPECT_TRUE(frame.GetFolderPath().contains(QStringLiteral("/PERSONAL_") + key));
    return QDir(frame.GetFolderPath()).absolutePath();
  }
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
  EXPECT_THAT(created, ElementsAre(document));
  // An open end and an empty catalogue give empty texts.
  EXPECT_THAT(
      testsupport::docxParagraphs(document),
      ElementsAre("Anna Rossi di Mario, Via Roma 12, 39100 Bozen", "geb. 04.05.1980, RSSNNA80, TZ/",
                  "vom 15.01.2024, gültig 01.02.2024 bis ."));
  EXPECT_EQ(qdl::employeeFolderName(QStringLiteral("MUELLER"), 47), "PERSONAL_MUELLER47");
  EXPECT_EQ(qdl::employeeFolderName(QStringLiteral("NEU"), 0), "PERSONAL_NEU");
}

// One contract's trouble is logged and the others are done.
TEST_F(PersonnelContracts, MissingTemplateOrDateIsLoggedAndTheRestDone) {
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

// The earlier document goes only when the new one is complete.
TEST_F(PersonnelContracts, AFailingTemplateKeepsTheEarlierDocument) {
  const int id =
      employee(QStringLiteral("ROSSI"),
               {{QDate(2024, 1, 15), QDate(2024, 2, 1), {}, {}, {}, 0, 0, 0, 0, vorlage}});
  ASSERT_EQ(run(QStringLiteral("Personal.id = %1").arg(id)).size(), 1);
  const QString document = folderOf(QStringLiteral("ROSSI"), id) + "/Vertrag_15-01-2024.docx";
  const QStringList before = testsupport::docxParagraphs(document);
  writeFile(vorlage, "kein Word-Dokument");
  EXPECT_THAT(
      run(QStringLiteral("Personal.id = %1").arg(id)),
      ElementsAre("Das ausgewählte Vorlagedokument " + vorlage + " konnte nicht geöffnet werden!"));
  EXPECT_EQ(testsupport::docxParagraphs(document), before);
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
                                        " konnte nicht geöffnet werden!"));
  }
  InstallStandIn(
      "for a; do [ \"$prev\" = --outdir ] && dir=$a; prev=$a; last=$a; done\n"
      "cp \"$QDL_SOFFICE_RESULT\" \"$dir/$(basename \"${last%.*}\").docx\"\n");
  ScopedEnv path("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
  ScopedEnv result("QDL_SOFFICE_RESULT", QFile::encodeName(vorlage));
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
  InstallStandIn("for a; do last=$a; done\nbasename \"$last\" >> \"$QDL_PRINTED\"\n");
  {
    ScopedEnv path("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
    ScopedEnv log("QDL_PRINTED", QFile::encodeName(printed));
    TfmPersonal_VertragErstellen window;
    window.WhereClause = QStringLiteral("Personal.id = %1").arg(id);
    messages->answers = {qdl::mrYes, qdl::mrYes};
    window.Start();
    EXPECT_THAT(
        messages->texts,
        ElementsAre("Erstellen starten?", "Erstellte Verträge auf dem Standarddrucker drucken?"));
    EXPECT_EQ(window.meInfo->toPlainText().count(QStringLiteral("erfolgreich erstellt")), 2);
    QFile file(printed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Vertrag_15-01-2024.docx\nVertrag_01-03-2024.docx\n");
  }

  ScopedEnv path("PATH", QFile::encodeName(temp.filePath(QStringLiteral("leer"))));
  messages->texts.clear();
  messages->answers = {qdl::mrYes, qdl::mrYes};
  TfmPersonal_VertragErstellen window;
  window.WhereClause = QStringLiteral("Personal.id = %1").arg(id);
  window.Start();
  EXPECT_THAT(messages->texts, ElementsAre("Erstellen starten?",
                                           "Erstellte Verträge auf dem Standarddrucker drucken?",
                                           QString::fromUtf8(office::kLibreOfficePrintNeeded)));

  // No contract: nothing logged, nothing asked after the start.
  messages->texts.clear();
  messages->answers = {qdl::mrYes};
  TfmPersonal_VertragErstellen empty;
  empty.WhereClause = QStringLiteral("Personal.id = -1");
  empty.Start();
  EXPECT_THAT(messages->texts, ElementsAre("Erstellen starten?"));
  EXPECT_TRUE(empty.meInfo->toPlainText().isEmpty());
}

}  // namespace test_personnel_contracts

// The employee window on a real database and a real document root: the window opens from the
// employee record, stores its contracts and notes, refuses implausible dates, moves the
// employee's folder after a key change and shows a failed move with the employee saved, and its
// template chooser starts in the configured folder.

#include "addresses/AddressesService.h"
#include "base/uFormatSettings.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "personnel/PersonnelService.h"
#include "personnel/fPersonalEdit.h"
#include "tests/personnel/PersonnelTestDatabase.h"
#include "tests/personnel/PersonnelTestSupport.h"
#include "tests/support/FormComponents.h"
#include "tests/support/FormTestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_personnel_edit {

// The file is truncated on open and closed when the QFile goes out of scope. A failed ASSERT
// leaves only this helper: the test is marked failed, yet its caller runs on. The folder must
// exist already, as opening a file creates none.
void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Each test runs on its own database and temporary folder. The usual path is open() to get the
// window from a record, type() to fill its fields, then save(), or close() to drop the input.
// Whatever the window reported is afterwards in messages->texts, and results are read back through
// a second record or from the folders under group().
class PersonnelEdit : public testing::Test {
 protected:
  // The order matters: the ini folder is named before the ini files are initialised, and both ini
  // files are written before any window opens. If an ASSERT fails here, gtest skips the test body
  // but still runs TearDown.
  void SetUp() override {
    testsupport::formsApplication("test_personnel");
    ASSERT_TRUE(temp.isValid());
    qdl::setFormatSettings(qdl::germanFormatSettings());
    // The trailing slash is needed because group() appends "Personal/" without a separator of its
    // own.
    root = temp.filePath(QStringLiteral("root")) + u'/';
    const QString config = temp.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QDir().mkpath(config));
    qdl::setIniConfigFolder(config);
    qdl::initializeIniFiles();
    writeFile(QDir(config).filePath(QStringLiteral("Setting.Ini")), "");
    // The document root points into the temporary folder, so the employee folders the tests create
    // vanish with it. encodeName turns the path into the bytes the file system uses.
    writeFile(QDir(config).filePath(GlobalIniFileName()),
              "[Dokumentexplorer]\nVerwendenVonGruppeDir=1\nPfad_Dokumente=" +
                  QFile::encodeName(root) + "\n");
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerPersonnelArea();
    // The tests enter this address by its key "ROSSI ANNA" and compare the stored ADRESSE_ID with
    // the ID kept here.
    anna = db.addAddress(QStringLiteral("ROSSI ANNA"), QStringLiteral("Rossi"),
                         QStringLiteral("Anna"));
  }
  // Pending deletions run first, so closed windows are gone before the message service and the ini
  // files are taken away from them.
  void TearDown() override {
    testsupport::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::finalizeIniFiles();
  }

  // ASSERT cannot be used in a function that returns a value, so a missing or different window is
  // reported by EXPECT and comes back as null. Each caller therefore has to check the pointer
  // before using it.
  TfmPersonalEdit* open(TPersonal& employee, TEditMode mode) {
    employee.ShowEditForm(mode, false);
    auto* form = dynamic_cast<TfmPersonalEdit*>(employee.fmEditForm());
    EXPECT_NE(form, nullptr);
    return form;
  }
  // Types into a control as the operator does and leaves it.
  static void type(TfmPersonalEdit& form, QLineEdit* edit, const QString& text) {
    // setText clears the modified flag and does not emit textEdited, which Qt keeps for real
    // typing. The flag is therefore set afterwards and the signal sent by hand. ControlExit then
    // stands for leaving the field, the step at which keys are looked up and labels filled.
    edit->setText(text);
    edit->setModified(true);
    emit edit->textEdited(text);
    form.ControlExit(edit);
  }
  // Saves through the window; true when it closed.
  static bool save(TfmPersonalEdit* form) {
    // QPointer turns null once the window is destroyed, which the raw pointer could not show.
    // After a true result the caller's raw pointer dangles, so a test has to call open() again
    // before it goes on.
    const QPointer<TfmPersonalEdit> guard(form);
    form->sbSaveClick();
    testsupport::processDeletes();
    return guard.isNull();
  }
  // Takes a live window or null. A raw pointer to a destroyed window must not be passed, because
  // the guard is built only here and cannot recognise it.
  static void close(TfmPersonalEdit* form) {
    const QPointer<TfmPersonalEdit> guard(form);
    if (guard) {
      guard->AskOnClose = false;
      guard->close();
    }
    testsupport::processDeletes();
  }
  // Stores an employee at anna's address without opening a window. As the function returns a
  // value, a failed write is only recorded by EXPECT and the record is returned all the same.
  std::unique_ptr<TPersonal> saved(const QString& key) {
    auto employee = personneltest::newEmployee(key, anna);
    EXPECT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return employee;
  }
  // Employee folders stand below this one, named PERSONAL_, key and ID without a separator: key
  // ROSSI with ID 7 gives Personal/PERSONAL_ROSSI7.
  QString group() const { return root + QStringLiteral("Personal/"); }

  // Declared first, so it is destroyed after the other fields.
  personneltest::PersonnelDatabase db;
  QTemporaryDir temp;
  QString root;
  int anna = 0;
  // Shared with the message service, so the tests can still read the texts after a window has
  // closed.
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
};

// Controls are looked up by name in plain strings the compiler does not check, so renaming one in
// the form needs the same change in this list.
TEST_F(PersonnelEdit, FormCarriesItsControls) {
  testsupport::expectFormsCarry(
      {{QStringLiteral("TfmPersonalEdit"),
        {"edvKey", "edAdresse_Id", "laAdresse", "cbIs_Inaktiv", "pcData", "meBemerkung",
         "FrameDokumentenexplorer", "dxVertragpos", "edVertrag_Vertragsart_id", "edVertrag_Datum",
         "edVertrag_Datum_von", "edVertrag_Datum_bis", "edVertrag_Beschreibung",
         "edVertrag_Kategorie_id", "edVertrag_Berufsbild_id", "edVertrag_DatumVertragende",
         "edVertrag_Matrikelnummer", "edVertrag_Kostengruppe_id", "edVertrag_WORDVORLAGE",
         "lbVariablen", "dxNotizPos", "edNotiz_Notizart_ID", "edNotiz_Datum", "meNotiz"}}});
}

// The address label joins NAME1, NAME2 and VORNAME by blanks and trims the whole: blanks inside
// the names stay as they were typed.
TEST_F(PersonnelEdit, AddressLabelJoinsTheNamesAndKeepsTheirBlanks) {
  // In the first case the empty NAME2 still brings its blank, hence two blanks between Luca and
  // Anna, while the outer blanks of " De  Luca" and "Anna  Maria " are trimmed. The comma and the
  // town are added after trimming: without a town the label ends in ", ", and without names it
  // starts with ", ".
  struct Case {
    const char* key;
    const char* name1;
    const char* name2;
    const char* vorname;
    const char* ort;
    const char* label;
  } cases[] = {
      {"DE LUCA", " De  Luca", "", "Anna  Maria ", "Bozen", "De  Luca  Anna  Maria, Bozen"},
      {"VERDI", "Verdi", "di  Mario", "", "", "Verdi di  Mario, "},
      {"LEER", "", "", "", "Meran", ", Meran"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const int id = db.addAddress(QString::fromUtf8(c.key), QString::fromUtf8(c.name1),
                                 QString::fromUtf8(c.vorname));
    // NAME2 and ORT are not among the values passed to addAddress, so they are set here, before
    // the window looks the address up. The two-string arg fills %1 and %2 in one pass, leaving %3
    // for the ID.
    db.execute(QStringLiteral("update ADRESSE set NAME2 = '%1', ORT = '%2' where ID = %3")
                   .arg(QString::fromUtf8(c.name2), QString::fromUtf8(c.ort))
                   .arg(id));
    auto employee = qdl::createRecord<TPersonal>();
    TfmPersonalEdit* form = open(*employee, TEditMode::emNew);
    ASSERT_NE(form, nullptr);
    type(*form, form->edAdresse_Id, QString::fromUtf8(c.key));
    EXPECT_EQ(form->laAdresse->text(), QString::fromUtf8(c.label));
    // Closing without saving keeps the cases apart, as no employee is stored.
    close(form);
  }
}

TEST_F(PersonnelEdit, ContractsAndNotesAreStoredDatesBefore1951Refused) {
  const int art = db.addCatalogueEntry(QStringLiteral("Vertragsart"), QStringLiteral("TZ"),
                                       QStringLiteral("Teilzeit"));
  const int notizart = db.addCatalogueEntry(QStringLiteral("Notizart"), QStringLiteral("GE"),
                                            QStringLiteral("Gespräch"));
  auto employee = qdl::createRecord<TPersonal>();
  TfmPersonalEdit* form = open(*employee, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  // The count is fixed, so adding or removing a variable means changing this number too.
  EXPECT_EQ(form->lbVariablen->count(), 24);
  EXPECT_EQ(form->lbVariablen->item(0)->text(), QStringLiteral("<Matrikelnummer>"));
  type(*form, form->edvKey, QStringLiteral("ROSSI"));
  type(*form, form->edAdresse_Id, QStringLiteral("ROSSI ANNA"));
  // Two blanks, because the address has no NAME2, and a bare comma at the end, because it has no
  // town.
  EXPECT_EQ(form->laAdresse->text(), QStringLiteral("Rossi  Anna, "));

  // The contract's date: the last day of 1950 is refused, the first of 1951 taken.
  form->sbVertrag_New->click();
  type(*form, form->edVertrag_Datum, QStringLiteral("31.12.1950"));
  // The check is asked directly, so its return value alone shows the refusal. The next type() puts
  // an accepted date in the field before the contract is confirmed.
  EXPECT_FALSE(form->CheckDetailControl(form->edVertrag_Datum, qdl::Interaction::Silent));
  type(*form, form->edVertrag_Datum, QStringLiteral("01.01.1951"));
  EXPECT_TRUE(form->CheckDetailControl(form->edVertrag_Datum, qdl::Interaction::Silent));
  type(*form, form->edVertrag_Datum_von, QStringLiteral("01.02.1951"));
  type(*form, form->edVertrag_Beschreibung, QStringLiteral("Pflege"));
  type(*form, form->edVertrag_Matrikelnummer, QStringLiteral("M7"));
  type(*form, form->edVertrag_Vertragsart_id, QStringLiteral("TZ"));
  EXPECT_EQ(form->laVertrag_Vertragsart->text(), QStringLiteral("Teilzeit"));
  // The lookup on leaving the field empties a key it cannot find; the stored contract then carries
  // KATEGORIE_ID 0.
  type(*form, form->edVertrag_Kategorie_id, QStringLiteral("NICHTDA"));
  EXPECT_TRUE(form->edVertrag_Kategorie_id->text().isEmpty()) << "an unknown entry stays empty";
  form->btVertrag_Save->click();
  // The confirmed row, then the new row the list starts after it.
  ASSERT_EQ(form->dxVertragpos->topLevelItemCount(), 2);
  const QTreeWidgetItem* node = form->dxVertragpos->topLevelItem(0);
  EXPECT_EQ(node->text(1), QStringLiteral("01.01.1951"));
  EXPECT_EQ(node->text(3), QString()) << "an open-ended contract";
  EXPECT_EQ(node->text(6), QStringLiteral("TZ - Teilzeit"));

  form->pcData->setCurrentWidget(form->tsNotizen);
  form->sbNotiz_New->click();
  type(*form, form->edNotiz_Notizart_ID, QStringLiteral("GE"));
  type(*form, form->edNotiz_Datum, QStringLiteral("31.12.1950"));
  EXPECT_FALSE(form->CheckDetailControl(form->edNotiz_Datum, qdl::Interaction::Silent));
  type(*form, form->edNotiz_Datum, QStringLiteral("03.04.2024"));
  // type() takes a QLineEdit, so the multi-line note is set directly.
  form->meNotiz->setPlainText(QStringLiteral("Erstgespräch"));
  form->btNotiz_Save->click();
  ASSERT_TRUE(save(form)) << messages->texts.join(u'\n').toStdString();

  // A fresh record is loaded, so the checks below see what the database holds and not what the
  // edited record still has in memory.
  auto stored = qdl::createRecord<TPersonal>();
  ASSERT_TRUE(stored->FindByVKey(QStringLiteral("ROSSI")));
  EXPECT_EQ(stored->ADRESSE_ID, anna);
  // One row only: the empty row that the list started after the confirmed contract is not stored.
  ASSERT_EQ(stored->VertragList->GetRowCount(), 1);
  // The list's fields show its current row, so the row has to be selected before they are read.
  stored->VertragList->GotoRow(0);
  EXPECT_EQ(stored->VertragList->DATUM, QDate(1951, 1, 1));
  EXPECT_FALSE(stored->VertragList->DATUM_BIS.isValid());
  EXPECT_EQ(stored->VertragList->VERTRAGSART_ID, art);
  EXPECT_EQ(stored->VertragList->KATEGORIE_ID, 0);
  ASSERT_EQ(stored->NotizList->GetRowCount(), 1);
  stored->NotizList->GotoRow(0);
  EXPECT_EQ(stored->NotizList->NOTIZART_ID, notizart);
  EXPECT_EQ(stored->NotizList->NOTIZ, QStringLiteral("Erstgespräch"));
  // Only the day is compared, as a note's DATUM also carries a time.
  EXPECT_EQ(stored->NotizList->DATUM.date(), QDate(2024, 4, 3));
}

TEST_F(PersonnelEdit, KeyChangeMovesTheFolderANewEmployeeStartsInAHiddenOne) {
  auto employee = qdl::createRecord<TPersonal>();
  TfmPersonalEdit* form = open(*employee, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  const QString newFolder = form->FrameDokumentenexplorer->GetFolderPath();
  EXPECT_TRUE(QDir(newFolder).dirName().startsWith(u'~')) << newFolder.toStdString();
  // The file marks the folder: finding it under the new name proves that the folder was moved and
  // not merely created anew.
  writeFile(QDir(newFolder).filePath(QStringLiteral("Brief.txt")), "x");
  type(*form, form->edvKey, QStringLiteral("ROSSI"));
  type(*form, form->edAdresse_Id, QStringLiteral("ROSSI ANNA"));
  ASSERT_TRUE(save(form)) << messages->texts.join(u'\n').toStdString();
  // Read after the save, since the folder name below needs the stored employee's ID.
  const int id = employee->ID;
  const QString named = group() + QStringLiteral("PERSONAL_ROSSI") + QString::number(id);
  EXPECT_TRUE(QFile::exists(named + QStringLiteral("/Brief.txt")));
  EXPECT_FALSE(QDir(newFolder).exists());

  // Saving without a key change keeps the name; a changed key moves the folder.
  ASSERT_TRUE(employee->FindByID(id));
  form = open(*employee, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // Comparing absolute paths makes a trailing slash irrelevant.
  EXPECT_EQ(QDir(form->FrameDokumentenexplorer->GetFolderPath()).absolutePath(),
            QDir(named).absolutePath());
  // Gives the save something to change while the key, and with it the folder name, stays the same.
  form->cbIs_Inaktiv->setChecked(true);
  ASSERT_TRUE(save(form)) << messages->texts.join(u'\n').toStdString();
  EXPECT_TRUE(QFile::exists(named + QStringLiteral("/Brief.txt")));

  ASSERT_TRUE(employee->FindByID(id));
  form = open(*employee, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  type(*form, form->edvKey, QStringLiteral("MUELLER"));
  ASSERT_TRUE(save(form)) << messages->texts.join(u'\n').toStdString();
  EXPECT_TRUE(QFile::exists(group() + QStringLiteral("PERSONAL_MUELLER") + QString::number(id) +
                            QStringLiteral("/Brief.txt")));
  EXPECT_FALSE(QDir(named).exists());
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join(u'\n').toStdString();
}

TEST_F(PersonnelEdit, FailingRenameShowsItsTextTheEmployeeStaysSaved) {
  auto employee = saved(QStringLiteral("ROSSI"));
  const int id = employee->ID;
  // saved() opened no window, so the employee's current folder is made by hand to give the rename
  // something to move.
  ASSERT_TRUE(QDir().mkpath(group() + QStringLiteral("PERSONAL_ROSSI") + QString::number(id)));
  // The target is taken: the move cannot happen.
  ASSERT_TRUE(QDir().mkpath(group() + QStringLiteral("PERSONAL_NEU") + QString::number(id)));
  ASSERT_TRUE(employee->FindByID(id));
  // The save closes the window: only a guarded pointer may be asked afterwards.
  const QPointer<TfmPersonalEdit> form(open(*employee, TEditMode::emChange));
  ASSERT_NE(form, nullptr);
  type(*form, form->edvKey, QStringLiteral("NEU"));
  // The result is not checked, because the test is about the message and the stored key. Should
  // the window be gone, form is null and the close() at the end does nothing.
  save(form);
  EXPECT_THAT(messages->texts,
              testing::Contains(QStringLiteral(
                  "Das Hauptverzeichnis der Dokumente dieses Objektes konnte nicht umbenannt "
                  "werden, da es von einem anderen Programm benutzt wird.")));
  auto stored = qdl::createRecord<TPersonal>();
  EXPECT_TRUE(stored->FindByID(id));
  EXPECT_EQ(stored->VKey, QStringLiteral("NEU"));
  EXPECT_TRUE(QDir(group() + QStringLiteral("PERSONAL_ROSSI") + QString::number(id)).exists());
  close(form);
}

TEST_F(PersonnelEdit, TemplateChooserStartsInTheConfiguredFolderThenInTheLastChoice) {
  // Set directly in the global settings object, which outlives this test and is therefore cleared
  // again at the end. Neither this folder nor the other one is created on disk.
  IniDaten.Allgemein.VerzeichnisVorlagenPersonalbrief = temp.filePath(QStringLiteral("vorlagen"));
  const QString other = temp.filePath(QStringLiteral("andere"));
  auto employee = qdl::createRecord<TPersonal>();
  TfmPersonalEdit* form = open(*employee, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  QStringList starts;
  // Replaces the file dialog: it notes the start folder and answers with a fixed file. It captures
  // local variables by reference, so the window has to be closed before they go out of scope.
  form->ChooseTemplate = [&](const QString& start) {
    starts << start;
    return other + QStringLiteral("/Vertrag.docx");
  };
  form->sbVertrag_New->click();
  form->edVertrag_WORDVORLAGEButtonClick();
  // With the field empty, the second start folder cannot come from its text, only from the
  // remembered choice. The chosen andere/Vertrag.docx thus makes "andere" the next start.
  form->edVertrag_WORDVORLAGE->clear();
  form->edVertrag_WORDVORLAGEButtonClick();
  EXPECT_THAT(starts, testing::ElementsAre(temp.filePath(QStringLiteral("vorlagen")), other));
  EXPECT_EQ(form->edVertrag_WORDVORLAGE->text(), other + QStringLiteral("/Vertrag.docx"));
  IniDaten.Allgemein.VerzeichnisVorlagenPersonalbrief.clear();
  close(form);
}

}  // namespace test_personnel_edit

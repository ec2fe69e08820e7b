// The languages on a real embedded database built from the registered table: the start-up
// loader of the data languages, the document-language lookup, and the search and edit windows.

#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/data/uSprache.h"
#include "framework/ui/FrameworkTableForms.h"
#include "framework/ui/fSpracheEdit.h"
#include "framework/ui/fSpracheSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMultiLangEdit.h"
#include "platform/grid/GridView.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <array>

namespace test_languages {

using RecordingDialogs = testsupport::RecordingMessages;

// Windows closed in a test are destroyed here, while the fixture's connection and dialogs still
// exist.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Database and connection belong to one test, while BaseConfig is global and is overwritten by the
// language loader. The fixture therefore keeps a copy and puts the language fields back
// afterwards.
class LanguagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    TSchemaRegistry registry;
    RegisterFrameworkSchema(registry);
    database.execute(QStringLiteral("CREATE GENERATOR G_COMMON_ID"));
    for (const QString& sql : qdl::splitSqlScript(registry.FindTable("SPRACHE")->FinalScript))
      database.execute(sql);
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    qdl::setMessageDialogService(dialogs);
    qdl::registerBaseForms();
    qdl::registerFrameworkTableForms();
    // Taken before the test body runs, so it holds the languages as they were before a case or the
    // loader changes them.
    savedConfig = BaseConfig;
  }
  void TearDown() override {
    ProcessDeletes();
    // Only the two language fields go back to their saved values; the connection is cleared
    // instead, because it ends with the test.
    BaseConfig.LanguageActive = savedConfig.LanguageActive;
    BaseConfig.LanguageNames = savedConfig.LanguageNames;
    qdl::setMessageDialogService(nullptr);
    BaseConfig.Connection = nullptr;  // the case's connection goes with it
  }

  // Rows in the order given, ID from 1.
  void addLanguages(std::initializer_list<std::tuple<const char*, int, int>> rows) {
    int id = 0;
    // Each tuple is key, SPRACHENUMMER and DOKUMENTSPRACHE. The key also makes the first
    // description, so "EN" becomes "Name EN", which later tests expect.
    for (const auto& [vkey, nummer, dokument] : rows)
      database.execute(QStringLiteral("INSERT INTO SPRACHE (ID, RVS, VKEY, BESCHREIBUNG_1, "
                                      "SPRACHENUMMER, DOKUMENTSPRACHE) VALUES (%1, 1, '%2', "
                                      "'Name %2', %3, %4)")
                           .arg(++id)
                           .arg(QString::fromLatin1(vkey))
                           .arg(nummer)
                           .arg(dokument));
  }
  // Returns the first column only; a test that needs several joins them with || in its statement.
  QStringList values(const QString& sql) const {
    auto statement = connection->prepare(sql);
    statement->open();
    QStringList result;
    while (statement->next()) result << statement->value(0).toString();
    statement->close();
    return result;
  }

  // Declared before the connection and so destroyed after it.
  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  TBaseConfig savedConfig;
};

TEST_F(LanguagesTest, LoaderSharesNumbersAndIgnoresNumbersAboveFive) {
  // Number n fills slot n - 1. DE and IT share number 1 and give "DE,IT" in slot 0, and FR with 3
  // goes to slot 2. XX with 6 lies beyond the five slots, and EN with 0 has no number, so neither
  // appears.
  addLanguages({{"DE", 1, 0}, {"FR", 3, 0}, {"IT", 1, 1}, {"XX", 6, 0}, {"EN", 0, 2}});
  // Old names in all five slots show that the loader also empties those without a language.
  BaseConfig.LanguageNames = {"alt", "alt", "alt", "alt", "alt"};
  qdl::loadDataLanguages();
  EXPECT_EQ(BaseConfig.LanguageActive, (std::array<bool, 5>{true, false, true, false, false}));
  EXPECT_EQ(BaseConfig.LanguageNames,
            (std::array<QString, 5>{"DE,IT", QString(), "FR", QString(), QString()}));
}

TEST_F(LanguagesTest, LoaderWithoutTheTableKeepsTheLanguages) {
  database.execute(QStringLiteral("DROP TABLE SPRACHE"));
  // The gap in third place makes a pattern that a reset to all on or all off would destroy.
  BaseConfig.LanguageActive = {true, true, false, true, true};
  qdl::loadDataLanguages();
  EXPECT_EQ(BaseConfig.LanguageActive, (std::array<bool, 5>{true, true, false, true, true}));
}

TEST_F(LanguagesTest, IdByDocumentLanguageFallsBackToGermanThenZero) {
  auto sprache = qdl::createRecord<TSprache>();
  EXPECT_EQ(sprache->GetIdByDocumentLanguage(2), 0) << "empty table";
  // The IDs are 1, 2 and 3 in this order. Document language 1 finds IT directly. For 2 there is no
  // row, so the search falls back to document language 0, where DE (2) comes before LAD (3).
  addLanguages({{"IT", 0, 1}, {"DE", 0, 0}, {"LAD", 0, 0}});
  EXPECT_EQ(sprache->GetIdByDocumentLanguage(1), 1);
  EXPECT_EQ(sprache->GetIdByDocumentLanguage(2), 2) << "no English row: the first German one";
}

TEST_F(LanguagesTest, EditWindowSavesNumberDocumentLanguageAndDescriptions) {
  auto sprache = qdl::createRecord<TSprache>();
  // Shown without a modal loop, so the test can go on and operate the controls itself.
  sprache->ShowEditForm(TEditMode::emNew, false);
  auto* form = dynamic_cast<TfmSpracheEdit*>(sprache->fmEditForm());
  ASSERT_NE(form, nullptr);
  // A new record starts with 0 in both fields, shown as "keine" and "Deutsch".
  EXPECT_EQ(form->cbNummer->currentText(), "keine");
  EXPECT_EQ(form->cbDokumentSprache->currentText(), "Deutsch");

  // The key is still empty, so the save is refused: the reason appears in the window's label and
  // no row is written.
  form->sbSave->click();
  EXPECT_EQ(form->laErrorMessage->text(), "Sprache darf nicht leer sein.");
  EXPECT_EQ(values("select count(*) from SPRACHE"), QStringList{"0"});
  // Drops whatever the refused save reported, so the later check for silence covers the second
  // save alone.
  dialogs->texts.clear();

  form->edvKey->setText(QStringLiteral("IT"));
  // Setting the text of a Qt line edit from code clears its modified flag. The flag is set by hand
  // and the exit called, as if a user had typed and left the field.
  form->edvKey->setModified(true);
  form->ControlExit(form->edvKey);
  // Languages count from 1 here and match the columns BESCHREIBUNG_1 and BESCHREIBUNG_2.
  form->mlBeschreibung->SetLanguageText(1, QStringLiteral("Italienisch"));
  form->mlBeschreibung->SetLanguageText(2, QStringLiteral("Italiano"));
  // The list position is the stored value: position 2 is saved as number 2, and position 1 below
  // as document language 1.
  form->cbNummer->setCurrentIndex(2);
  form->cbDokumentSprache->setCurrentIndex(1);
  form->sbSave->click();
  ProcessDeletes();
  EXPECT_EQ(dialogs->texts.join('|').toStdString(), "");
  EXPECT_EQ(values("select VKEY || '|' || BESCHREIBUNG_1 || '|' || BESCHREIBUNG_2 || '|' || "
                   "SPRACHENUMMER || '|' || DOKUMENTSPRACHE from SPRACHE"),
            QStringList{"IT|Italienisch|Italiano|2|1"});
}

TEST_F(LanguagesTest, EditWindowKeepsThreeDocumentLanguagesOverSeveralRecords) {
  addLanguages({{"DE", 1, 0}, {"IT", 2, 1}, {"EN", 0, 2}});
  auto sprache = qdl::createRecord<TSprache>();
  ASSERT_TRUE(sprache->FindByID(1));
  sprache->ShowEditForm(TEditMode::emView, false);
  auto* form = dynamic_cast<TfmSpracheEdit*>(sprache->fmEditForm());
  ASSERT_NE(form, nullptr);
  for (int id : {2, 3}) {
    // The search refills the same record object, and the open window shows it only after
    // LoadControls.
    ASSERT_TRUE(sprache->FindByID(id));
    form->LoadControls();
  }
  // Three loads leave three entries, so loading a record must not append the document languages
  // again.
  EXPECT_EQ(form->cbDokumentSprache->count(), 3);
  EXPECT_EQ(form->cbDokumentSprache->currentText(), "Englisch");
  EXPECT_EQ(form->mlBeschreibung->GetLanguageText(1), "Name EN");
  form->close();
}

TEST_F(LanguagesTest, SearchListFiltersByKey) {
  addLanguages({{"DE", 1, 0}, {"DEU", 0, 0}, {"IT", 2, 1}});
  auto sprache = qdl::createRecord<TSprache>();
  TfmSpracheSearch form;
  form.FormCreate();
  form.SetDataObject(sprache.get());
  form.StartSearch(QString(), QString());
  // The % is the SQL wildcard: DE% finds DE itself and DEU, but not IT.
  form.edVkey->setText(QStringLiteral("DE%"));
  form.sbStartFilter->click();
  const grid::QueryModel* model = form.dxDBGrid->QueryModel();
  const int vkey = model->Store().FieldIndex(QStringLiteral("VKEY"));
  QStringList keys;
  for (int row = 0; row < model->rowCount(); ++row)
    keys << model->Store().Value(row, vkey).toString();
  EXPECT_EQ(keys, (QStringList{"DE", "DEU"}));
}

TEST_F(LanguagesTest, SearchListRowTakesTheChangedLanguage) {
  addLanguages({{"DE", 1, 0}});
  auto sprache = qdl::createRecord<TSprache>();
  TfmSpracheSearch form;
  form.FormCreate();
  form.SetDataObject(sprache.get());
  ASSERT_TRUE(sprache->FindByVKey(QStringLiteral("DE")));
  // The changes stay in the record and are not saved, so the values checked below can only come
  // from the object and not from the table.
  sprache->Beschreibung(2) = QStringLiteral("Allemand");
  sprache->SpracheNummer = 4;
  QVariantMap row;
  // Fills an empty map with the list's columns. Unchanged ones are included, which is why "Name
  // DE" is there as well.
  form.UpdateGridRow(row);
  EXPECT_EQ(row.value(QStringLiteral("BESCHREIBUNG_1")), QStringLiteral("Name DE"));
  EXPECT_EQ(row.value(QStringLiteral("BESCHREIBUNG_2")), QStringLiteral("Allemand"));
  EXPECT_EQ(row.value(QStringLiteral("SPRACHENUMMER")), 4);
  // Not in the list's statement.
  EXPECT_FALSE(row.contains(QStringLiteral("DOKUMENTSPRACHE")));
}

}  // namespace test_languages

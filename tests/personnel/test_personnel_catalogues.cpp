// The five personnel catalogues on a real database: the key filter of their lists, the edit
// window saving all five descriptions with the list's row following, and the snapshot's names.

#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMultiLangEdit.h"
#include "personnel/PersonnelService.h"
#include "personnel/fPersonalKataloge.h"
#include "tests/personnel/PersonnelTestDatabase.h"
#include "tests/support/FormTestSupport.h"

#include <QtCore/QPointer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_personnel_catalogues {

using testing::UnorderedElementsAreArray;
using testsupport::listValues;
using testsupport::processDeletes;

// Every test gets its own database and its own message recorder, both constructed before SetUp
// runs.
class PersonnelCatalogues : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::formsApplication("test_personnel");
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerPersonnelArea();
  }
  void TearDown() override {
    // Deferred deletions run first, while the recorder is still installed and the database still
    // exists; a window deleted later would find neither.
    processDeletes();
    qdl::setMessageDialogService(nullptr);
  }
  // Goes through the registry by class name, which lets one test body serve all five catalogues.
  // An unknown name gives a null pointer.
  static std::unique_ptr<TBaseVKey> record(const QString& className) {
    const qdl::RecordClass* found = qdl::RecordClassRegistry::Instance().Find(className);
    return found ? found->create(nullptr) : nullptr;
  }

  personneltest::PersonnelDatabase db;
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
};

// Each catalogue's list filters on its own table's key: a trailing wildcard in any case, "*"
// or "&" in front searches inside the key.
TEST_F(PersonnelCatalogues, KeyFilterFindsByBeginningInAnyCaseOrInside) {
  struct Case {
    const char* filter;
    QStringList keys;
  };
  // The six keys are chosen so that each filter has a telling answer: "ue" sits inside Quelle and
  // Zuerst only, and "&x" must find Xaver as well as Taxi, so the inner search also ignores case
  // and includes the beginning. An empty filter returns all six.
  const std::vector<Case> cases{
      {"M", {"Mutterschaft", "mobil"}},
      {"m", {"Mutterschaft", "mobil"}},
      {"*ue", {"Quelle", "Zuerst"}},
      {"&x", {"Taxi", "Xaver"}},
      {"", {"Mutterschaft", "mobil", "Quelle", "Zuerst", "Taxi", "Xaver"}},
  };
  for (const char* table : {"Notizart", "Vertragsart", "Kategorie", "Berufsbild", "Kostengruppe"}) {
    SCOPED_TRACE(table);
    for (const char* key : {"Mutterschaft", "mobil", "Quelle", "Zuerst", "Taxi", "Xaver"})
      db.addCatalogueEntry(QString::fromLatin1(table), QString::fromUtf8(key));
    // The class name is the table name with a T in front, for example TNotizart for Notizart.
    auto catalogue = record(QStringLiteral("T") + QString::fromLatin1(table));
    ASSERT_NE(catalogue, nullptr);
    catalogue->ShowForm(0);
    auto* list = dynamic_cast<qdl::CatalogueSearch*>(catalogue->fmSearchForm());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Übersicht ") + QString::fromLatin1(table));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.filter);
      list->edVKey->setText(QString::fromUtf8(c.filter));
      list->sbStartFilterClick();
      // The order of the rows is left open on purpose; only the set of keys counts here.
      EXPECT_THAT(listValues(*list, "VKEY"), UnorderedElementsAreArray(c.keys));
    }
    // The window is closed and its deletion carried out while its record still exists, before the
    // next catalogue opens a list.
    list->close();
    processDeletes();
  }
}

// A change of the third language alone counts as a change; all five descriptions reach the
// table and the open list's row shows them without a new search.
TEST_F(PersonnelCatalogues, EditWindowSavesAllDescriptionsAndTheListRowFollows) {
  const int id = db.addCatalogueEntry(QStringLiteral("Kostengruppe"), QStringLiteral("K1"),
                                      QStringLiteral("Verwaltung"));
  auto catalogue = record(QStringLiteral("TKostengruppe"));
  // The list is opened before the edit and stays open until the end, because the last check reads
  // the row it already shows.
  catalogue->ShowForm(0);
  auto* list = dynamic_cast<qdl::CatalogueSearch*>(catalogue->fmSearchForm());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(catalogue->FindByID(id));
  catalogue->ShowEditForm(TEditMode::emChange, false);
  // Saving may close the window and have it deleted. The QPointer then turns null, which is what
  // the check before close() further down relies on.
  QPointer<qdl::CatalogueEdit> form = dynamic_cast<qdl::CatalogueEdit*>(catalogue->fmEditForm());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->PlainCaption(), QStringLiteral("Kostengruppe Detail"));
  EXPECT_EQ(form->edvKey->maxLength(), 20);
  // Checked before the change as well, so that the later result can only come from the third
  // language.
  EXPECT_FALSE(form->IsMasterModified());
  form->mlBeschreibung->SetLanguageText(3, QStringLiteral("Amministrazione"));
  EXPECT_TRUE(form->IsMasterModified());
  form->sbSaveClick();
  processDeletes();
  if (form) form->close();
  processDeletes();
  // A refused save would have left its message in the recorder, and the text is printed if the
  // check fails.
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  // A row comes back as its columns joined by "|". The empty places are descriptions 2, 4 and 5,
  // so the save neither lost the first text nor spilled the third into another column.
  EXPECT_THAT(db.rows(QStringLiteral("select VKEY, BESCHREIBUNG_1, BESCHREIBUNG_2, "
                                     "BESCHREIBUNG_3, BESCHREIBUNG_4, BESCHREIBUNG_5 from "
                                     "KOSTENGRUPPE")),
              testing::ElementsAre("K1|Verwaltung||Amministrazione||"));
  // No filter is started after the save, so the value can only have come from the row being
  // updated.
  EXPECT_EQ(listValues(*list, "BESCHREIBUNG_3"), QStringList{"Amministrazione"});
  list->close();
}

}  // namespace test_personnel_catalogues

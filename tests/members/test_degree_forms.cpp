// The relationship degrees: record, list and edit window on a real database.

#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMultiLangEdit.h"
#include "members/MembersService.h"
#include "members/fVerwandschaftsgradEdit.h"
#include "members/fVerwandschaftsgradSearch.h"
#include "tests/members/MembersFormSupport.h"
#include "tests/members/MembersTestDatabase.h"
#include "tests/support/FormComponents.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_degree_forms {

using memberstest::listValues;
using memberstest::processDeletes;

// The framework builds a new fixture for each test, so every test starts with its own database and
// an empty list of recorded messages. That is why the tests can compare the whole table or its
// exact row count.
class MembershipsDegrees : public testing::Test {
 protected:
  void SetUp() override {
    memberstest::membersApplication();
    // Messages go to the recorder instead of a dialog on the screen, which would wait for a click;
    // the tests read what was said from its texts.
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerMembersArea();
  }
  void TearDown() override {
    // Closed windows are deleted through the event loop, so the pending deletes run here, while
    // the message recorder is still installed and the database, a member of the fixture, still
    // exists.
    processDeletes();
    qdl::setMessageDialogService(nullptr);
  }

  // Opens the edit window for a new record. The result is null when there is no window or it is of
  // another class, so callers check it before use.
  TfmVerwandschaftsgradEdit* openNew(TVerwandschaftsgrad& degree) {
    degree.ShowEditForm(TEditMode::emNew, false);
    return dynamic_cast<TfmVerwandschaftsgradEdit*>(degree.fmEditForm());
  }
  void saveAndClose(TfmVerwandschaftsgradEdit* form) {
    // The guard turns null once the window is deleted. After a successful save the window is gone
    // and the raw pointer must not be touched; after a refused one it is still there and is closed
    // here, so no window outlives the test step.
    const QPointer<TfmVerwandschaftsgradEdit> guard(form);
    form->sbSaveClick();
    processDeletes();
    if (guard) guard->close();
    processDeletes();
  }

  memberstest::MembersDatabase db;
  std::shared_ptr<memberstest::RecordingMessages> messages =
      std::make_shared<memberstest::RecordingMessages>();
};

TEST_F(MembershipsDegrees, WindowsHaveTheirComponents) {
  // The table reaches beyond the degree windows to other lists of the area. It is keyed by window
  // class, with the component names each one must carry; renaming a component or a class has to be
  // followed up here.
  const std::map<QString, QStringList> components{
      {"TfmVerwandschaftsgradSearch", {"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVKey"}},
      {"TfmVerwandschaftsgradEdit", {"paButton", "sbSave", "sbAbort", "edvKey", "mlBeschreibung"}},
      {"TfmMitgliedschaftSearch",
       {"pc",
        "tsGrid",
        "sbNew",
        "sbChange",
        "sbDelete",
        "edVKey",
        "edAdresse",
        "edName1",
        "edAufnahmedatum_von",
        "edAufnahmedatum_bis",
        "edAustrittsdatum_von",
        "edAustrittsdatum_bis",
        "cbStatus",
        "cbBezahlt",
        "cbArt_Mitgliedschaft",
        "edOffeneFaelligkeiten",
        "cbOffeneFaelligkeitenBerechnung",
        "tsZusatzfilter",
        "paZusatzfilter",
        "edTelefon2",
        "edBEZIRK",
        "edLand_id",
        "edSprache_id",
        "edWaehrung_id",
        "edGeburts_datum",
        "cbVerstorben",
        "cbIS_KeinFoto",
        "paAdressEigenschaft",
        "rbOR",
        "rbUnd",
        "cxGridEigenschaft",
        "tsExportMitgliedskarten",
        "cxGridEMK"}},
      {"TfmMitgliedschaftUebersicht",
       {"pc",           "tsGrid",          "edVKey",           "edMitgliedschaftsNr",
        "edAdresse",    "edMitgliedsstand_zum", "cbStatus",     "cbAdressen",
        "cbArt_Mitgliedschaft", "cbIS_DruckMitgliedskarten",
        "edMitgliedskartengedruckt_Datum_von", "edMitgliedskartengedruckt_Datum_bis",
        "cbBezahlt",    "tsZusatzfilter",  "paZusatzfilter",   "edBEZIRK",
        "edGeburts_datum_bis", "edBezirkAusser", "cbSachwalterschaft", "cbIs_Post_nicht_versenden",
        "paAdressEigenschaft", "rbOR",     "rbUnd",            "cxGridEigenschaft",
        "sbDruckMitgliedskarten"}},
      {"TfmFaelligkeitSearch",
       {"pc", "tsGrid", "edVKey", "edAdresse", "edBezirk", "cbStatus", "edGueltig_von_von",
        "edFaelligkeitsdatum_von", "edFaelligkeitsdatum_bis", "cbBezahlt", "edBezahldatum_bis",
        "cbVerbucht", "tsZusatzfilter", "paZusatzfilter", "edBezirkAusser",
        "cbIS_POST_NICHT_VERSENDEN", "cbIS_EMAIL_NICHT_VERSENDEN", "paAdressEigenschaft", "rbOR",
        "rbUnd", "cxGridEigenschaft"}},
  };
  testsupport::expectFormsCarry(components);
}

TEST_F(MembershipsDegrees, OneLanguageSavesEmptyTextsForTheOthersAndAKeyOnlyOnce) {
  auto degree = qdl::createRecord<TVerwandschaftsgrad>();
  auto* form = openNew(*degree);
  ASSERT_NE(form, nullptr);
  memberstest::typeText(*form, form->edvKey, QStringLiteral("Sohn"));
  // Just the first language gets a text. The others are left untouched in the control, which is
  // the case this test is about.
  form->mlBeschreibung->SetLanguageText(1, QStringLiteral("Sohn der Hauptperson"));
  saveAndClose(form);
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  // Columns are joined with "|". The row ends in two bars because BESCHREIBUNG_2 and
  // BESCHREIBUNG_5 are stored as empty texts; a null would not look like that.
  EXPECT_THAT(db.rows("select VKEY, BESCHREIBUNG_1, BESCHREIBUNG_2, BESCHREIBUNG_5 from "
                      "VERWANDSCHAFTSGRAD"),
              testing::ElementsAre("Sohn|Sohn der Hauptperson||"));

  // A second, separate record with the key that is already stored. Its save must be refused with a
  // message, leave the window open and add no row, so the count stays 1.
  auto second = qdl::createRecord<TVerwandschaftsgrad>();
  form = openNew(*second);
  ASSERT_NE(form, nullptr);
  memberstest::typeText(*form, form->edvKey, QStringLiteral("Sohn"));
  // saveAndClose is not used here because it closes the window whatever the outcome, which would
  // hide whether the save itself had closed it.
  const QPointer<TfmVerwandschaftsgradEdit> guard(form);
  form->sbSaveClick();
  processDeletes();
  EXPECT_FALSE(messages->texts.isEmpty());
  EXPECT_TRUE(guard) << "a refused save keeps the window open";
  if (guard) guard->close();
  EXPECT_EQ(db.value("select count(*) from VERWANDSCHAFTSGRAD").toInt(), 1);
}

TEST_F(MembershipsDegrees, EmptyKeyIsRefused) {
  auto degree = qdl::createRecord<TVerwandschaftsgrad>();
  auto* form = openNew(*degree);
  ASSERT_NE(form, nullptr);
  const QPointer<TfmVerwandschaftsgradEdit> guard(form);
  form->sbSaveClick();
  processDeletes();
  EXPECT_TRUE(guard);
  if (guard) {
    // The text may be shown in the window's error label or through the message service. Both are
    // joined before the search, so the test holds for either place and fails just when the message
    // is missing from both.
    EXPECT_THAT(
        form->laErrorMessage->text().toStdString() + messages->texts.join('|').toStdString(),
        testing::HasSubstr("Suchbegriff darf nicht leer sein."));
    guard->close();
  }
  EXPECT_EQ(db.value("select count(*) from VERWANDSCHAFTSGRAD").toInt(), 0);
}

TEST_F(MembershipsDegrees, ListFiltersByKeyInAnyLetterCase) {
  for (const char* key : {"Stiefsohn", "STIEFTOCHTER", "Sohn", "Enkel"}) {
    auto degree = qdl::createRecord<TVerwandschaftsgrad>();
    degree->VKey = QString::fromLatin1(key);
    // The key was assigned straight to the record, without an edit window, so the test marks the
    // record as changed itself before writing it.
    degree->SetModified(true);
    ASSERT_EQ(degree->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }
  auto degree = qdl::createRecord<TVerwandschaftsgrad>();
  degree->ShowForm(0);
  auto* list = dynamic_cast<TfmVerwandschaftsgradSearch*>(degree->fmSearchForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->windowTitle(), QStringLiteral("Übersicht Verwandstchaftsgrad"));
  // The lower-case "st" has to find both "Stiefsohn" and "STIEFTOCHTER". "Sohn" and "Enkel" do not
  // contain it and must drop out. The order of the rows is not part of the check.
  list->edVKey->setText(QStringLiteral("st"));
  list->sbStartFilterClick();
  EXPECT_THAT(listValues(*list, "VKEY"),
              testing::UnorderedElementsAre("Stiefsohn", "STIEFTOCHTER"));
  list->close();
}

TEST_F(MembershipsDegrees, ANewDegreeShowsItsDescriptionInTheListAtOnce) {
  auto degree = qdl::createRecord<TVerwandschaftsgrad>();
  degree->ShowForm(0);
  auto* list = dynamic_cast<TfmVerwandschaftsgradSearch*>(degree->fmSearchForm());
  ASSERT_NE(list, nullptr);
  // Saved through the list's record, as its window does.
  degree->Reset();
  degree->VKey = QStringLiteral("Sohn");
  degree->BESCHREIBUNG_1 = QStringLiteral("Sohn des Mitglieds");
  degree->SetModified(true);
  ASSERT_EQ(degree->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // Checked twice on purpose: first without any new query started by the test, so the row must
  // have reached the open list through the save, then after filtering, when the rows are read from
  // the database again. Both must show the same description.
  EXPECT_THAT(listValues(*list, "BESCHREIBUNG_1"), testing::ElementsAre("Sohn des Mitglieds"));
  list->sbStartFilterClick();
  EXPECT_THAT(listValues(*list, "BESCHREIBUNG_1"), testing::ElementsAre("Sohn des Mitglieds"));
  list->close();
}

}  // namespace test_degree_forms

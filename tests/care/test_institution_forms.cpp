// Institutions: record, list and edit window on a real database.

#include "care/CareService.h"
#include "care/fInstitutionEdit.h"
#include "care/fInstitutionSearch.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/CareTestDatabase.h"
#include "tests/care/EscortTestSupport.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_institution_forms {

using caretest::listValues;
using caretest::processDeletes;

// Tests institutions from the record up to the windows: saving through the edit form, filtering
// the list and refusing a deletion. Records open their own windows, which the tests fetch back
// from the record and operate directly, checking the outcome in the database. Closed windows are
// deleted later through the event queue, so processDeletes() has to run before a test can tell
// whether one still exists.
class Institutions : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
  }
  void TearDown() override {
    // Runs before the service is removed, so a message raised during deletion is still recorded.
    processDeletes();
    qdl::setMessageDialogService(nullptr);
  }

  caretest::CareDatabase db;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
};

TEST_F(Institutions, AnEmptyNameIsRefusedAndANameIsSaved) {
  auto institution = qdl::createRecord<TInstitution>();
  institution->ShowEditForm(TEditMode::emNew, false);
  // QPointer turns null when the window is deleted, which makes the checks below possible.
  QPointer<TfmInstitutionEdit> form = dynamic_cast<TfmInstitutionEdit*>(institution->fmEditForm());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->edvKey->maxLength(), 50);
  form->sbSaveClick();
  processDeletes();
  ASSERT_TRUE(form) << "a refused save keeps the window";
  EXPECT_EQ(form->laErrorMessage->text(), "Institution darf nicht leer sein.")
      << "named as its field is captioned";
  EXPECT_EQ(db.value("select count(*) from INSTITUTION").toInt(), 0);

  messages->texts.clear();
  caretest::typeText(*form, form->edvKey, QStringLiteral("Werkstatt Lana"));
  form->sbSaveClick();
  processDeletes();
  // A successful save may already have closed the window, so it is closed only if it still exists.
  if (form) form->close();
  processDeletes();
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  EXPECT_THAT(db.rows("select VKEY, INSERTUSER from INSTITUTION"),
              testing::ElementsAre("Werkstatt Lana|TESTER"));
}

TEST_F(Institutions, FilterFindsNamesBeginningWithTheTextInAnyCase) {
  for (const char* name : {"Werkstatt Lana", "WERKHOF", "Schule", "Das Werk"})
    escorttest::addInstitution(db, QString::fromUtf8(name));
  auto institution = qdl::createRecord<TInstitution>();
  institution->ShowForm(0);
  auto* list = dynamic_cast<TfmInstitutionSearch*>(institution->fmSearchForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(listValues(*list, "VKEY"),
            QStringList({"Das Werk", "Schule", "WERKHOF", "Werkstatt Lana"}));
  list->edVKey->setText(QStringLiteral("Werk"));
  list->sbStartFilterClick();
  // "Das Werk" contains the text but does not begin with it; "WERKHOF" matches despite its
  // capitals.
  EXPECT_THAT(listValues(*list, "VKEY"),
              testing::UnorderedElementsAre("Werkstatt Lana", "WERKHOF"));
  list->close();
}

TEST_F(Institutions, AnInstitutionAnEscortRecordNamesIsNotDeleted) {
  const int werk = escorttest::addInstitution(db, "Werk");
  const int id = escorttest::saveEscort(1, 0, 0, QDate(), 0, 0);
  // Sets the reference directly in the table, so that a row of BEGLEITDIENST points to the
  // institution.
  db.execute(QStringLiteral("update BEGLEITDIENST set INSTITUTION_ID = %1 where ID = %2")
                 .arg(werk)
                 .arg(id));
  auto institution = qdl::createRecord<TInstitution>();
  ASSERT_TRUE(institution->FindByID(werk));
  // The violated foreign key comes back as its own result code, and the institution remains
  // stored.
  EXPECT_EQ(institution->DeleteData(), TBaseResult::bcForeignKey);
  EXPECT_EQ(db.value("select count(*) from INSTITUTION").toInt(), 1);
}

}  // namespace test_institution_forms

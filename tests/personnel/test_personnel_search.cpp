// The employee list on a real database: only active employees by default, the activity choice
// and the address-key filter, presets by table and field.

#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "personnel/PersonnelService.h"
#include "personnel/fPersonalSearch.h"
#include "tests/personnel/PersonnelTestDatabase.h"
#include "tests/personnel/PersonnelTestSupport.h"
#include "tests/support/FormTestSupport.h"

#include <QtWidgets/QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_personnel_search {

using testing::UnorderedElementsAre;
using testsupport::listValues;

class PersonnelSearch : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::formsApplication("test_personnel");
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerPersonnelArea();
    // Naming std::tuple in the first entry fixes the list's element type, so the other two braces
    // convert to it. VERDI is the one inactive employee, and the case below relies on that.
    for (const auto& [key, address, inactive] : {std::tuple{"ROSSI", "ROSSI ANNA", false},
                                                 {"VERDI", "VERDI LUCA", true},
                                                 {"BIANCHI", "BIANCHI EVA", false}}) {
      auto employee = personneltest::newEmployee(QString::fromLatin1(key),
                                                 db.addAddress(QString::fromLatin1(address), "N"));
      employee->IS_INAKTIV = inactive;
      EXPECT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    }
  }
  void TearDown() override {
    // Pending window deletions run first, while the message service is still installed and the
    // database member, destroyed after TearDown, still exists.
    testsupport::processDeletes();
    qdl::setMessageDialogService(nullptr);
  }

  personneltest::PersonnelDatabase db;
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
};

TEST_F(PersonnelSearch, ActiveEmployeesFirstThenByChoiceAndAddressKey) {
  auto personal = qdl::createRecord<TPersonal>();
  personal->ShowForm(0);
  auto* list = dynamic_cast<TfmPersonalSearch*>(personal->fmSearchForm());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->cbIs_Inaktiv->currentText(), "aktiv");
  EXPECT_THAT(listValues(*list, "VKEY"), UnorderedElementsAre("ROSSI", "BIANCHI"));

  // Index 2 lifts the activity condition: inactive VERDI joins the two active employees.
  list->cbIs_Inaktiv->setCurrentIndex(2);
  list->sbStartFilterClick();
  EXPECT_THAT(listValues(*list, "VKEY"), UnorderedElementsAre("ROSSI", "VERDI", "BIANCHI"));
  // All three addresses were created with the name "N", so these texts can only come from the
  // address key.
  EXPECT_THAT(listValues(*list, "ADRESSE"),
              UnorderedElementsAre("ROSSI ANNA", "VERDI LUCA", "BIANCHI EVA"));

  // The star stands for the leading "VERDI ", and lower-case "luca" still finds "VERDI LUCA". The
  // activity choice from the step before stays in force, otherwise the inactive employee would be
  // missing here.
  list->edName->setText(QStringLiteral("*luca"));
  list->sbStartFilterClick();
  EXPECT_THAT(listValues(*list, "VKEY"), UnorderedElementsAre("VERDI"));

  // A preset finds its control by table and field. The table is written "PERSONAL" here and
  // "Personal" below, and both spellings must reach the form.
  list->SetFilterValue(QStringLiteral("PERSONAL"), QStringLiteral("Is_Inaktiv"),
                       QStringLiteral("="), QStringLiteral("5"));
  EXPECT_EQ(list->cbIs_Inaktiv->currentText(), "Alle") << "a number above 1 chooses all";
  list->SetFilterValue(QStringLiteral("Personal"), QStringLiteral("VKEY"), QStringLiteral("like"),
                       QStringLiteral("RO"));
  EXPECT_EQ(list->edVKey->text(), "RO");
  list->close();
  // Messages are recorded instead of shown, so an error reported along the way surfaces here with
  // its text.
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
}

}  // namespace test_personnel_search

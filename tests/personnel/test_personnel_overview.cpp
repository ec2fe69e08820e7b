// The contract overview on a real database: the filter's conditions (the span of active contracts
// against the validity bounds as a table), and the window opened with an employee's key.

#include "personnel/PersonnelService.h"
#include "personnel/fPersonal_VertragUebersicht.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "tests/personnel/PersonnelTestDatabase.h"
#include "tests/personnel/PersonnelTestSupport.h"
#include "tests/support/FormTestSupport.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_personnel_overview {

using personneltest::addContract;
using personneltest::Contract;
using personneltest::newEmployee;
using testing::UnorderedElementsAreArray;

class PersonnelOverview : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::formsApplication("test_personnel");
    qdl::setMessageDialogService(messages);
    auto employee = newEmployee(QStringLiteral("ROSSI"), db.addAddress("ROSSI", "Rossi"));
    // Contracts named by their description: valid 2023, from mid 2024 open-ended, 2025.
    addContract(*employee, {QDate(2023, 1, 1), QDate(2023, 1, 1), QDate(2023, 12, 31),
                            QStringLiteral("2023")});
    addContract(*employee, {QDate(2024, 6, 1), QDate(2024, 6, 1), {}, QStringLiteral("offen")});
    addContract(*employee, {QDate(2025, 1, 1), QDate(2025, 1, 1), QDate(2025, 12, 31),
                            QStringLiteral("2025")});
    EXPECT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    auto inactive = newEmployee(QStringLiteral("VERDI"), db.addAddress("VERDI", "Verdi"));
    inactive->IS_INAKTIV = true;
    addContract(*inactive, {QDate(2024, 1, 1), QDate(2024, 1, 1), {}, QStringLiteral("verdi")});
    EXPECT_EQ(inactive->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }
  void TearDown() override {
    testsupport::processDeletes();
    qdl::setMessageDialogService(nullptr);
  }
  personneltest::PersonnelDatabase db;
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
};

// Both ends of the span: every contract valid on a day of it, open-ended ones too; one end alone
// leaves the validity bounds in force.
TEST_F(PersonnelOverview, ActiveSpanRuleOverridesTheValidityBounds) {
  struct Case {
    const char* name;
    QDate aktivVon, aktivBis, gueltigVonVon;
    QStringList expected;
  };
  for (const Case& c : {
           Case{"span 2024", QDate(2024, 1, 1), QDate(2024, 12, 31), {}, {"offen", "verdi"}},
           Case{
               "span 2025", QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {"offen", "2025", "verdi"}},
           Case{"span mid 2023", QDate(2023, 6, 1), QDate(2023, 6, 30), {}, {"2023"}},
           Case{"span beats the bound",
                QDate(2023, 6, 1),
                QDate(2023, 6, 30),
                QDate(2025, 1, 1),
                {"2023"}},
           Case{"one end: the bound", QDate(2023, 6, 1), {}, QDate(2025, 1, 1), {"2025"}},
           Case{"nothing", {}, {}, {}, {"2023", "offen", "2025", "verdi"}},
       }) {
    SCOPED_TRACE(c.name);
    qdl::ContractOverviewFilter filter;
    filter.AktivVon = c.aktivVon;
    filter.AktivBis = c.aktivBis;
    filter.GueltigVonVon = c.gueltigVonVon;
    auto view = qdl::createRecord<TPersonal_vertragView>();
    QStringList found;
    QString condition = qdl::contractOverviewCondition(filter);
    if (condition.startsWith(QStringLiteral("where "))) condition = condition.mid(6);
    for (bool row = view->Open(condition); row; row = view->Next()) found << view->BESCHREIBUNG;
    view->Close();
    EXPECT_THAT(found, UnorderedElementsAreArray(c.expected));
  }
}

// From the employee list with one employee: that employee's contracts of active employees, all
// marked; an inactive employee's list stays empty.
TEST_F(PersonnelOverview, PresetKeyListsThatEmployeesContractsMarked) {
  // The window frees itself when closed.
  QPointer<TfmPersonal_VertragUebersicht> window = new TfmPersonal_VertragUebersicht;
  window->PresetPersonalKey = QStringLiteral("ROSSI");
  window->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->cbIs_Inaktiv->currentText(), "Aktiv");
  EXPECT_EQ(window->ListedIDs().size(), 3);
  EXPECT_EQ(window->MarkedIDs().size(), 3);
  // Inaktiv shows as a box, not as "false".
  const QModelIndex inaktiv = window->dxDBGrid->MemoryModel()->index(0, 0);
  EXPECT_EQ(inaktiv.data(Qt::DisplayRole).toString(), QString());
  EXPECT_EQ(inaktiv.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  window->close();
  testsupport::processDeletes();

  QPointer<TfmPersonal_VertragUebersicht> inactive = new TfmPersonal_VertragUebersicht;
  inactive->PresetPersonalKey = QStringLiteral("VERDI");
  inactive->show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(inactive->ListedIDs().isEmpty());
  inactive->close();
  testsupport::processDeletes();
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
}

}  // namespace test_personnel_overview

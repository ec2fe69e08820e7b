// The list of care cases on a real database: its filters and column orders run on the server.

#include "care/CareService.h"
#include "care/fBetreuungSearch.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/grid/GridView.h"
#include "tests/care/CareFormSupport.h"
#include "tests/care/CareTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_care_case_search {

using testing::ElementsAre;

// The tests open the real search form through a case record, fill its filter fields or change its
// order, and read back what the grid lists. Cases are inserted by SQL, so the list is tested
// without the saving code. Message dialogs go to a recorder, which lets a test check that none was
// raised.
class CareCaseSearch : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
  }
  // Runs before the fixture's members are destroyed, so pending deletes are processed while the
  // database and the recorder still exist. The dialog service is set outside the fixture and
  // therefore has to be taken back.
  void TearDown() override {
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
  }

  // Draws the ID from the database's generator, as number is only the visible key and not the
  // primary key.
  void addCase(int number, int client) {
    db.execute(QStringLiteral("insert into BETREUUNG (ID, VKEY, ADRESSE_ID_BETREUTER, RVS) "
                              "values (gen_id(G_COMMON_ID, 1), %1, %2, 0)")
                   .arg(number)
                   .arg(client));
  }

  // Returns null if the record opened another kind of form, so callers check it before use.
  TfmBetreuungSearch* openList(TBetreuung& record) {
    record.ShowForm(0);
    return dynamic_cast<TfmBetreuungSearch*>(record.fmSearchForm());
  }

  caretest::CareDatabase db;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
};

TEST_F(CareCaseSearch, FiltersAndOrdersRunOnTheServer) {
  const int rossi =
      db.addAddress(QStringLiteral("ROSSI"), QStringLiteral("Rossi"), QStringLiteral("Anna"));
  const int strasser =
      db.addAddress(QStringLiteral("STRASS"), QStringLiteral("Straßer"), QStringLiteral("Zeno"));
  const int bauer =
      db.addAddress(QStringLiteral("BAUER"), QStringLiteral("Bauer"), QStringLiteral("Berta"));
  // The numbers are chosen so that sorting as text (1, 12, 2, 21) and as integers (1, 2, 12, 21)
  // differ, and one client has two cases to test ties.
  addCase(1, rossi);
  addCase(12, strasser);
  addCase(2, bauer);
  addCase(21, rossi);
  auto record = qdl::createRecord<TBetreuung>();
  TfmBetreuungSearch* form = openList(*record);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Übersicht Quendorlast Mobil"));

  // Without a filter: by the client's key, then by the case's number.
  form->sbStartFilterClick();
  // The client keys run BAUER, ROSSI, ROSSI, STRASS, which gives case 2, then 1 and 21 of the same
  // client by number, then 12.
  EXPECT_THAT(caretest::listValues(*form, "VKEY"), ElementsAre("2", "1", "21", "12"));
  EXPECT_THAT(caretest::listValues(*form, "NAME1"),
              ElementsAre("Bauer", "Rossi", "Rossi", "Straßer"));

  struct Filter {
    TEnhEdit* edit;
    const char* text;
    QStringList keys;
  };
  // "Nummer" compares the integer key as text: "1" finds 1 and 12, not 21.
  const Filter filters[] = {
      {form->edVKey, "1", {"1", "12"}},
      {form->edVKey, "21", {"21"}},
      {form->edAdresse, "ro", {"1", "21"}},
      {form->edName1, "STRASSER", {}},
      {form->edName1, "straß", {"12"}},
      {form->edName1, "b", {"2"}},
  };
  // Each field is cleared after its turn, so one filter acts at a time. Case is ignored, as "ro"
  // finds ROSSI and "straß" finds Straßer, but "STRASSER" finds nothing because ß is not treated
  // as ss.
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.text);
    filter.edit->setText(QString::fromUtf8(filter.text));
    form->sbStartFilterClick();
    EXPECT_EQ(caretest::listValues(*form, "VKEY"), filter.keys);
    filter.edit->clear();
  }
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();

  // All filters are empty again, so this brings back the four cases and leaves in CurrentWhere the
  // condition that the orders below reuse.
  form->sbStartFilterClick();
  struct Order {
    const char* field;
    bool descending;
    QStringList values;
  };
  const Order orders[] = {
      {"ADRESSE_VKEY", true, {"STRASS", "ROSSI", "ROSSI", "BAUER"}},
      {"NAME1", false, {"Bauer", "Rossi", "Rossi", "Straßer"}},
      {"VORNAME", true, {"Zeno", "Berta", "Anna", "Anna"}},
      {"VKEY", true, {"21", "12", "2", "1"}},
  };
  // Only the sorted column's own values are compared, so the sequence of rows with equal values
  // does not matter. VKEY sorts as a number here: descending text order would put 2 before 12.
  for (const Order& order : orders) {
    SCOPED_TRACE(order.field);
    const QString field = QString::fromLatin1(order.field);
    grid::Column* column = form->dxDBGrid->State().ColumnByField(field);
    ASSERT_NE(column, nullptr);
    form->RunQuery(form->CurrentWhere, form->GetColumnOrder(*column, order.descending));
    EXPECT_EQ(caretest::listValues(*form, field), order.values);
  }
  form->close();
}

TEST_F(CareCaseSearch, PresetNumberFillsTheNumberFilter) {
  auto record = qdl::createRecord<TBetreuung>();
  TfmBetreuungSearch* form = openList(*record);
  ASSERT_NE(form, nullptr);
  form->SetFilterValue(QStringLiteral("BETREUUNG"), QStringLiteral("VKEY"), QStringLiteral("="),
                       QStringLiteral("17"));
  EXPECT_EQ(form->edVKey->text(), QStringLiteral("17"));
  // The field name matches but the table is the address, so the value 99 must not overwrite the 17
  // in the case number's filter.
  form->SetFilterValue(QStringLiteral("Adresse"), QStringLiteral("vkey"), QStringLiteral("="),
                       QStringLiteral("99"));
  EXPECT_EQ(form->edVKey->text(), QStringLiteral("17"));
  form->close();
}

}  // namespace test_care_case_search

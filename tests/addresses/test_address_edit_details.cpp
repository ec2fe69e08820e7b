// The address window's detail pages on a real database: properties chosen from the active ones
// (held ones skipped, inactive ones drawn grey), the volunteer functions with today's default
// start, required dates of the certificates, the hours footer, and the overview on stand-in rows.

#include "addresses/uEigenschaft.h"
#include "framework/ui/fBaseSearch.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridView.h"
#include "tests/addresses/AddressEditTestSupport.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace addressedit_test {
namespace test_address_edit_details {

// Drives the detail pages of the address window through its own buttons and fields against the
// fixture's database. The tests put rows into the tables, open a form on an address, edit details,
// and compare what the window shows with what a save leaves in the tables. The helpers flatten
// trees and the overview grid into strings, so one matcher checks whole rows including their empty
// cells. Details live in the window until the form is saved, so the trees are checked before the
// save and the tables after it.
class AddressEditDetails : public AddressEditFixture {
 protected:
  static QAbstractButton* button(TfmAdresseEdit& form, const char* name) {
    // The button is found by object name at run time, so renaming it in the form shows up as a
    // failed expectation with that name, not as a compile error.
    auto* found = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // The texts of a tree's visible columns, one line per node.
  static QStringList nodes(const QTreeWidget* tree) {
    // Walks the top-level nodes and leaves out column 0. A check box column has no text but still
    // adds its separator: a property tree row with text in column 1 and a box in column 2 gives
    // "Helfer|".
    QStringList lines;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
      QStringList cells;
      for (int column = 1; column < tree->columnCount(); ++column)
        cells << tree->topLevelItem(row)->text(column);
      lines << cells.join(u'|');
    }
    return lines;
  }

  // The overview's rows as "ART: BESCHREIBUNG", in the order of filling.
  static QStringList overview(const TfmAdresseEdit& form) {
    // Reads the view's in-memory store instead of painted cells, so the positions 0 and 1 are
    // those of the store's fields, not of columns the user may have moved.
    const grid::RowStore& store = form.cxGridUebersichtDBTableView->MemoryModel()->Store();
    QStringList lines;
    for (int row = 0; row < store.RowCount(); ++row)
      lines << store.Value(row, 0).toString() + QStringLiteral(": ") + store.Value(row, 1).toString();
    return lines;
  }
};

TEST_F(AddressEditDetails, PropertiesComeFromTheActiveOnesHeldOnesSkippedInactiveOnesGrey) {
  const int held = insert(QStringLiteral("EIGENSCHAFT"),
                          {{"VKEY", "HELFER"}, {"BESCHREIBUNG_1", "Helfer"}, {"IS_INAKTIV", 0}});
  // This property is not linked to the address below, so it is the one row a correct save can add.
  insert(QStringLiteral("EIGENSCHAFT"),
         {{"VKEY", "SPENDER"}, {"BESCHREIBUNG_1", "Spender"}, {"IS_INAKTIV", 0}});
  const int inactive = insert(QStringLiteral("EIGENSCHAFT"),
                              {{"VKEY", "ALT"}, {"BESCHREIBUNG_1", "Alt"}, {"IS_INAKTIV", 1}});
  auto address = savedAddress(QStringLiteral("ROSSI"));
  for (const int property : {held, inactive})
    insert(QStringLiteral("ADRESSE_EIGENSCHAFT"),
           {{"ADRESSE_ID", address->ID}, {"EIGENSCHAFT_ID", property}});
  // Reads the address again by its ID after the detail rows went straight into the table, so the
  // window opens on a freshly read record.
  ASSERT_TRUE(address->FindByID(address->ID));
  TfmAdresseEdit* form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // "Alt" stands first although "Helfer" was inserted and linked first, so the tree is sorted and
  // does not follow the order of linking.
  EXPECT_THAT(nodes(form->dxEigenschaft), testing::ElementsAre("Alt|", "Helfer|"));
  QTreeWidgetItem* grey = form->dxEigenschaft->topLevelItem(0);
  // The inactive flag of a node sits in column 2 twice: as the check state the user sees and as
  // the string "TRUE" under UserRole. The grey background is checked on the text column.
  EXPECT_EQ(grey->checkState(2), Qt::Checked);
  EXPECT_EQ(grey->data(2, Qt::UserRole).toString(), QStringLiteral("TRUE"));
  EXPECT_EQ(grey->background(1).color(), QColor(128, 128, 128));
  EXPECT_EQ(form->dxEigenschaft->topLevelItem(1)->checkState(2), Qt::Unchecked);

  // Everything the list offers is chosen: the inactive one is not offered, the held one adds
  // nothing.
  QStringList offered;
  // Queued before the click, so it runs when events are next processed with the search form up.
  // The failed ASSERT inside would leave just this lambda; "offered" would then stay empty and the
  // check after the click would fail.
  QTimer::singleShot(0, [&] {
    auto* list = dynamic_cast<TfmBaseSearch*>(form->Eigenschaft->fmSearchForm());
    ASSERT_NE(list, nullptr);
    const grid::QueryModel* model = list->dxDBGrid->QueryModel();
    for (int row = 0; row < model->rowCount(); ++row)
      offered << model->Store().Value(row, model->Store().FieldIndex(QStringLiteral("VKEY"))).toString();
    list->dxDBGrid->SelectAll();
    list->acOKExecute();
  });
  form->sbEigenschaft_NewClick();
  processPending();
  // HELFER is offered although the address holds it. Duplicates are therefore dropped when the
  // choice is taken over, while inactive properties are already missing from the list.
  EXPECT_THAT(offered, testing::UnorderedElementsAre("HELFER", "SPENDER"));
  EXPECT_THAT(nodes(form->dxEigenschaft), testing::ElementsAre("Alt|", "Helfer|", "Spender|"));
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  // Two links from the start plus SPENDER make 3; a second link to HELFER would make 4.
  EXPECT_EQ(rows(QStringLiteral("select count(*) from ADRESSE_EIGENSCHAFT")),
            QStringList{QStringLiteral("3")});
}

TEST_F(AddressEditDetails, NewFunctionStartsTodayAndOnlyThatUntouchedDefaultIsNoChange) {
  auto address = savedAddress(QStringLiteral("ROSSI"));
  // The stored start lies well before the fixture's today, so a default date cannot be mistaken
  // for the stored one.
  insert(QStringLiteral("ADRESSE_EHRENAMTLICHE"), {{"ADRESSE_ID", address->ID},
                                                   {"BESCHREIBUNG_FUNKTION", "Fahrer"},
                                                   {"DATUM_VON", QDate(2020, 1, 1)}});
  ASSERT_TRUE(address->FindByID(address->ID));
  TfmAdresseEdit* form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_THAT(nodes(form->dxEhrenamtliche), testing::ElementsAre("Fahrer|01.01.2020|"));
  // The descriptions of all addresses are offered.
  EXPECT_EQ(form->cbEhrenamtliche_Beschreibung_Funktion->findText(QStringLiteral("Fahrer")), 0);

  // A new row gets today's date, 5 March 2024 on the fixture's clock, without counting as edited.
  // Otherwise opening a new row and leaving it would already look like unsaved work.
  form->sbEhrenamtliche_New->click();
  EXPECT_EQ(form->edEhrenamtliche_Von->GetDateValue(), QDate(2024, 3, 5));
  EXPECT_FALSE(form->IsDetailModified());
  // Without a description the row is not confirmed.
  form->btEhrenamtliche_Save->click();
  // The box names the field by its label and says why.
  EXPECT_THAT(dialogs->Texts(),
              testing::Contains(QStringLiteral(
                  "Bitte prüfen Sie die eingegebenen Daten.\r\nBeschreibung - Funktion: "
                  "Beschreibung-Funktion für Ehrenamtliche muss angegeben sein")));
  EXPECT_EQ(form->ControlMessages[QStringLiteral("cbEhrenamtliche_Beschreibung_Funktion")],
            QStringLiteral("Beschreibung-Funktion für Ehrenamtliche muss angegeben sein"));
  // Ends the refused new row, so that the selection below loads the stored function and its
  // unmodified state is measured from there.
  form->btEhrenamtliche_Cancel->click();

  // The stored row's start moved to today is a change.
  form->dxEhrenamtliche->setCurrentItem(form->dxEhrenamtliche->topLevelItem(0));
  EXPECT_EQ(form->cbEhrenamtliche_Beschreibung_Funktion->currentText(), QStringLiteral("Fahrer"));
  EXPECT_FALSE(form->IsDetailModified());
  // The same date that counted as untouched in the new row is a change here, because it is
  // compared with the stored 01.01.2020.
  form->edEhrenamtliche_Von->SetDateValue(QDate(2024, 3, 5));
  EXPECT_TRUE(form->IsDetailModified());
  form->btEhrenamtliche_Save->click();
  // An unsaved function stands in the overview already.
  form->pc->setCurrentWidget(form->tsUebersicht);
  EXPECT_THAT(overview(*form),
              testing::Contains(QStringLiteral(
                  "Ehrenamtliche und freiwillige Funktion: Fahrer; Von: 05.03.2024")));
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  // The table helper gives dates in ISO form, while the tree and the overview show 05.03.2024; the
  // expected strings differ for that reason alone. A single row proves that the function was
  // updated and not added a second time.
  EXPECT_THAT(rows(QStringLiteral("select BESCHREIBUNG_FUNKTION, DATUM_VON from ADRESSE_EHRENAMTLICHE")),
              testing::ElementsAre("Fahrer|2024-03-05"));
}

TEST_F(AddressEditDetails, VisitDatesAreRequiredTheIssueDateIsNotAndHoursAreSummed) {
  // The address has no row in the database yet. Its certificates are entered and confirmed in the
  // window first and reach their tables with the save of the address.
  auto address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = open(*address, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  typeRequired(*form, QStringLiteral("ROSSI"));
  // A criminal-record extract without its date is confirmed; its valid-until date of 1950 shows
  // nothing.
  button(*form, "sbStrafauszug_New")->click();
  form->edStrafauszug_DatumGueltigBis->SetDateValue(QDate(1950, 12, 31));
  form->edStrafauszug_Notiz->setText(QStringLiteral("ohne Datum"));
  button(*form, "btStrafauszug_Save")->click();
  EXPECT_THAT(nodes(form->dxStrafauszug), testing::Contains("||ohne Datum"));
  // Work safety needs its visit date.
  for (const double hours : {2.5, 4.25}) {
    button(*form, "sbArbeitssicherheit_New")->click();
    form->edArbeitssicherheit_AnzahlStunden->SetFloatValue(hours);
    button(*form, "btArbeitssicherheit_Save")->click();
    EXPECT_EQ(form->ControlMessages[QStringLiteral("edArbeitssicherheit_Datum")],
              QStringLiteral("Besucht am muss angegeben sein"));
    // Setting the date from code does not move the focus, so ControlExit is called by hand to run
    // what happens when the user leaves the field. The second click on the save button then
    // confirms the row that the first one refused.
    form->edArbeitssicherheit_Datum->SetDateValue(QDate(2024, 1, 10));
    form->ControlExit(form->edArbeitssicherheit_Datum);
    form->cbArbeitssicherheit_Abgeschlossen->setChecked(true);
    button(*form, "btArbeitssicherheit_Save")->click();
  }
  // The cells use the decimal comma. The ticked "Abgeschlossen" box has no text, so its state is
  // checked in the table further down.
  EXPECT_THAT(nodes(form->dxArbeitssicherheit),
              testing::IsSupersetOf({"10.01.2024|2,5|||", "10.01.2024|4,25|||"}));
  // 2.5 + 4.25 = 6.75; the refused first attempts add nothing to the sum.
  EXPECT_EQ(form->laArbeitssicherheit_Footer->text(), QStringLiteral("Anzahl Stunden: 6,75"));
  ASSERT_TRUE(save(form)) << dialogs->Texts().join(u'\n').toStdString();
  EXPECT_THAT(rows(QStringLiteral("select STUNDE, IS_ABGESCHLOSSEN from ADRESSE_ARBEITSSICHERHEIT "
                                  "order by STUNDE")),
              testing::ElementsAre("2.5|1", "4.25|1"));
  // The missing issue date is stored as NULL and not as some default date.
  EXPECT_THAT(rows(QStringLiteral("select DATUM_AUSGESTELLT, NOTIZ from ADRESSE_STRAFAUSZUG")),
              testing::ElementsAre("null|ohne Datum"));
}

TEST_F(AddressEditDetails, OverviewListsTheHolidayTurnsWithTheirStatusAndSkipsMissingTables) {
  // These tables are created in this test because the fixture does not have them. The function
  // test above turns to the same overview page without them.
  connection->executeImmediate(QStringLiteral(
      "create table FERIENTURNUS (ID integer not null primary key, RVS integer, VKEY varchar(20), "
      "DATUM_VON date, DATUM_BIS date, ADRESSE_ID_HOTEL integer)"));
  connection->executeImmediate(QStringLiteral(
      "create table FERIENTURNUS_TEILNEHMER (ID integer not null primary key, RVS integer, "
      "FERIENTURNUS_ID integer, ADRESSE_ID integer, STATUS integer)"));
  auto address = savedAddress(QStringLiteral("ROSSI"));
  // This turn reaches the address through a participant row, the next one through its own
  // ADRESSE_ID_HOTEL column; the overview has to find both ways.
  const int turn = insert(QStringLiteral("FERIENTURNUS"), {{"VKEY", "T1"},
                                                           {"DATUM_VON", QDate(2024, 7, 1)},
                                                           {"DATUM_BIS", QDate(2024, 7, 14)}});
  const int hotelTurn = insert(QStringLiteral("FERIENTURNUS"),
                               {{"VKEY", "T2"},
                                {"DATUM_VON", QDate(2023, 8, 1)},
                                {"ADRESSE_ID_HOTEL", address->ID}});
  (void)hotelTurn;
  insert(QStringLiteral("FERIENTURNUS_TEILNEHMER"),
         {{"FERIENTURNUS_ID", turn}, {"ADRESSE_ID", address->ID}, {"STATUS", 2}});
  ASSERT_TRUE(address->FindByID(address->ID));
  TfmAdresseEdit* form = open(*address, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  form->pc->setCurrentWidget(form->tsUebersicht);
  // Exactly two rows are expected, the participant first although the hotel turn began a year
  // earlier. STATUS 2 appears as "wartet". The hotel turn has no DATUM_BIS and no status, and
  // those parts are left out instead of being shown empty.
  EXPECT_THAT(overview(*form),
              testing::ElementsAre(
                  "Ferienaufenthalt Teilnehmer: Ferienaufenthalt: T1; Status: wartet; Von: "
                  "01.07.2024; Bis: 14.07.2024",
                  "Ferienaufenthalt Hotel: Ferienaufenthalt: T2; Von: 01.08.2023"));
  close(form);
}

}  // namespace test_address_edit_details
}  // namespace addressedit_test

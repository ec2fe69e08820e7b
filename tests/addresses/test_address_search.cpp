// The address list on a real database: its opening, its filters and joins, the ID lists that
// grow beyond what one IN list takes, and its actions (SMS, mail-merge clause, copy, properties
// for many addresses).

#include "addresses/fAdresseImport.h"
#include "addresses/fAdresseSearch.h"
#include "addresses/fSendSMS.h"
#include "addresses/fSeriendruck_drucken.h"
#include "framework/ui/fProgress.h"
#include "framework/data/uBaseConfig.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridView.h"
#include "tests/addresses/AddressEditTestSupport.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_address_search {

using testing::ElementsAre;
using testing::IsEmpty;

// list_ is the record through which the search form is opened and found again. A typical test
// inserts rows, calls openList, sets filters on the form and compares what apply returns; errors
// do not surface as exceptions but as texts in dialogs.
class AddressSearch : public addressedit_test::AddressEditFixture {
 protected:
  void TearDown() override {
    // The runners are static and outlive the test. A test's lambda captures its local variables by
    // reference, so the real windows are put back here before a later test could call into
    // variables that are gone.
    TfmAdresseSearch::SmsWindowRunner = [](TfmSendSMS& window) { window.ShowModal(); };
    TfmAdresseSearch::ImportWindowRunner = [](TfmAdresseImport& window) {
      return window.ShowModal();
    };
    TfmAdresseSearch::MailMergeRunner = [](const QString& clause) {
      ShowMailMergeDialog(clause, 0, QString());
    };
    // Also shared by the whole program: left on, it would show later tests the supervisor's
    // actions.
    BaseConfig.Supervisor = false;
    if (list_) {
      // The window is closed and the pending events are handled while the record still exists;
      // only then is the record released, and the base fixture comes last.
      if (QWidget* window = dynamic_cast<QWidget*>(list_->fmSearchForm())) window->close();
      addressedit_test::processPending();
      list_.reset();
    }
    AddressEditFixture::TearDown();
  }

  // An address row written directly: living and active unless the values say otherwise.
  int address(const QString& key, std::map<QString, QVariant> values = {}) {
    // emplace leaves a key alone that is already in the map, so the values of the test win over
    // these defaults: with NAME1 given as "Muster", only the missing columns are filled in.
    values.emplace(QStringLiteral("VKEY"), key);
    values.emplace(QStringLiteral("NAME1"), key);
    values.emplace(QStringLiteral("INAKTIV"), 0);
    values.emplace(QStringLiteral("IS_VERSTORBEN"), 0);
    return insert(QStringLiteral("ADRESSE"), values);
  }
  int property(const QString& key) {
    return insert(QStringLiteral("EIGENSCHAFT"), {{"VKEY", key}, {"IS_INAKTIV", 0}});
  }
  void tag(int addressId, int propertyId) {
    // Written directly, without saving the address, so nothing that a save derives is brought up
    // to date.
    insert(QStringLiteral("ADRESSE_EIGENSCHAFT"),
           {{"ADRESSE_ID", addressId}, {"EIGENSCHAFT_ID", propertyId}});
  }
  // Many addresses at once, keys "<prefix>0001" and on; each holding `propertyId` when not 0.
  void manyAddresses(const QString& prefix, int count, int propertyId) {
    // One block that loops on the server spares a round trip for each address. The counter is
    // padded to four digits, so the keys sort like numbers up to 9999. The prefix goes into the
    // statement as it stands and must not contain an apostrophe.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare i integer = 1; declare a integer; begin "
            "while (i <= %1) do begin a = gen_id(G_COMMON_ID, 1); "
            "insert into ADRESSE (ID, RVS, VKEY, NAME1, INAKTIV, IS_VERSTORBEN) values "
            "(:a, 0, '%2' || lpad(:i, 4, '0'), '%2', 0, 0); "
            "if (%3 <> 0) then insert into ADRESSE_EIGENSCHAFT (ID, RVS, ADRESSE_ID, "
            "EIGENSCHAFT_ID) values (gen_id(G_COMMON_ID, 1), 0, :a, %3); i = i + 1; end end")
            .arg(count)
            .arg(prefix)
            .arg(propertyId));
  }

  TfmAdresseSearch* openList() {
    // Assigning a new record releases the previous one, so a test that opens the list twice closes
    // the first window beforehand.
    list_ = qdl::createRecord<TAdresse>();
    list_->ShowForm(0);
    auto* form = dynamic_cast<TfmAdresseSearch*>(list_->fmSearchForm());
    // An ASSERT cannot be used in a function that returns a value. The null pointer is handed on,
    // which is why the tests check the form again before they use it.
    EXPECT_NE(form, nullptr);
    return form;
  }
  // The keys the grid shows, in its order.
  static QStringList keys(TfmAdresseSearch& form) {
    grid::QueryModel* model = form.dxDBGrid->QueryModel();
    // Before the first filter run no query is open; that counts as an empty list and not as an
    // error.
    if (!model->IsOpen()) return {};
    // The grid reads its rows in packets. Without this call the result would hold the first packet
    // only.
    model->FetchAll();
    const int field = model->Store().FieldIndex(QStringLiteral("VKEY"));
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
      result << model->Store().Value(row, field).toString();
    return result;
  }
  // "Filter anwenden" as the operator clicks it (errors are shown, not raised).
  static QStringList apply(TfmAdresseSearch& form) {
    // The click goes the operator's way, so a failing query leaves its text in dialogs and the
    // keys of whatever the grid then shows. Tests that expect success therefore also check that no
    // text appeared.
    form.sbStartFilter->click();
    return keys(form);
  }

  std::unique_ptr<TAdresse> list_;
};

TEST_F(AddressSearch, OpensEmptyThenListsTheLivingActiveAddressesByKey) {
  address(QStringLiteral("ZORRO"), {{"BEZIRK_ID", districtBZ}});
  address(QStringLiteral("ANNA"));
  address(QStringLiteral("ALT"), {{"IS_VERSTORBEN", 1}});
  address(QStringLiteral("RUHE"), {{"INAKTIV", 1}});
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  // Opening alone runs no search, although two addresses would pass the preset filters.
  EXPECT_THAT(keys(*form), IsEmpty());
  EXPECT_EQ(form->cbVerstorben->currentText(), QStringLiteral("Nein"));
  EXPECT_EQ(form->cbStatus->currentText(), QStringLiteral("Nur aktive"));
  EXPECT_THAT(apply(*form), ElementsAre("ANNA", "ZORRO"));

  // Index 0 lifts the restriction in both boxes, so the deceased and the inactive address join the
  // other two.
  form->cbStatus->setCurrentIndex(0);
  form->cbVerstorben->setCurrentIndex(0);
  EXPECT_THAT(apply(*form), ElementsAre("ALT", "ANNA", "RUHE", "ZORRO"));
  // A header sort goes to the address's own column, though the joined districts have a VKEY
  // too.
  form->edBEZIRK->setText(QStringLiteral("BZ"));
  EXPECT_THAT(apply(*form), ElementsAre("ZORRO"));
  // The district filter is still set here, so the query that gets sorted contains the joined table
  // with its second VKEY.
  for (grid::Column* column : form->dxDBGrid->State().Columns())
    if (column->FieldName == QLatin1String("VKEY")) form->dxDBGrid->SortByColumn(column, false);
  EXPECT_THAT(keys(*form), ElementsAre("ZORRO"));
  // Without the table name in front, the column would be ambiguous between the address and its
  // district.
  EXPECT_THAT(form->dxDBGrid->QueryModel()->CurrentSql().toStdString(),
              testing::HasSubstr("order by Adresse.VKEY"));
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
}

TEST_F(AddressSearch, PropertiesCombineWithOrAndAndExclusionOnlyWithOr) {
  const int school = property(QStringLiteral("SCHULE"));
  const int sport = property(QStringLiteral("SPORT"));
  const int choir = property(QStringLiteral("CHOR"));
  // The INFO text matters for the last part of the test, where the list must be distinct with such
  // a column among its fields.
  const int anna = address(QStringLiteral("ANNA"), {{"INFO", QStringLiteral("lange Notiz")}});
  const int paul = address(QStringLiteral("PAUL"));
  const int luca = address(QStringLiteral("LUCA"));
  address(QStringLiteral("NIEMAND"));
  // ANNA holds SCHULE, PAUL holds SCHULE and SPORT, LUCA holds SPORT and CHOR, and NIEMAND holds
  // none.
  tag(anna, school);
  tag(paul, school);
  tag(paul, sport);
  tag(luca, sport);
  tag(luca, choir);

  struct Case {
    const char* name;
    bool useAnd;
    QStringList ticked;
    QStringList excluded;
    QStringList expected;
  };
  // PAUL holds both properties, so he must appear once for "or" and alone for "and". For SPORT
  // without SCHULE he drops out and LUCA remains; the same choice under "and" ignores the
  // exclusion and lists both.
  const Case cases[] = {
      {"either property, each address once",
       false,
       {"SCHULE", "SPORT"},
       {},
       {"ANNA", "LUCA", "PAUL"}},
      {"both properties", true, {"SCHULE", "SPORT"}, {}, {"PAUL"}},
      {"exclusion alone", false, {}, {"CHOR"}, {"ANNA", "NIEMAND", "PAUL"}},
      {"ticked and excluded", false, {"SPORT"}, {"SCHULE"}, {"LUCA"}},
      {"exclusion has no effect with UND", true, {"SPORT"}, {"SCHULE"}, {"LUCA", "PAUL"}},
  };
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (c.useAnd ? form->rbUnd : form->rbOR)->setChecked(true);
    // Each case sets all three properties, also the ones it does not use, so no tick or exclusion
    // is carried over from the case before.
    for (const char* key : {"SCHULE", "SPORT", "CHOR"}) {
      const QString k = QString::fromLatin1(key);
      form->SetPropertyFilter(k, c.ticked.contains(k), c.excluded.contains(k));
    }
    EXPECT_EQ(apply(*form), c.expected);
  }
  // The joined list is distinct, with the text column Info in it.
  form->rbOR->setChecked(true);
  // Clears CHOR and, with the next two lines, replaces the exclusion of SCHULE that the last case
  // left behind.
  form->SetPropertyFilter(QStringLiteral("CHOR"), false, false);
  form->SetPropertyFilter(QStringLiteral("SCHULE"), true, false);
  form->SetPropertyFilter(QStringLiteral("SPORT"), true, false);
  EXPECT_THAT(apply(*form), ElementsAre("ANNA", "LUCA", "PAUL"));
  // PAUL matches through two property rows; distinct is what keeps him from being listed twice.
  EXPECT_TRUE(form->dxDBGrid->QueryModel()->Select().startsWith(QLatin1String("Select distinct ")));
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
}

TEST_F(AddressSearch, DistrictsByKeyAndTheirExclusion) {
  const int north = insert(QStringLiteral("BEZIRK"), {{"VKEY", "NORD"}});
  const int south = insert(QStringLiteral("BEZIRK"), {{"VKEY", "SUED"}});
  address(QStringLiteral("ANNA"), {{"BEZIRK_ID", north}});
  address(QStringLiteral("PAUL"), {{"BEZIRK_ID", south}});
  address(QStringLiteral("LUCA"), {{"BEZIRK_ID", districtBZ}});
  address(QStringLiteral("OHNE"));
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  // Keys are separated by semicolons and compared without regard to case: "nord" finds the
  // district NORD.
  form->edBEZIRK->setText(QStringLiteral("nord;SUED"));
  EXPECT_THAT(apply(*form), ElementsAre("ANNA", "PAUL"));
  form->edBEZIRK->clear();
  form->edBezirkAusser->setText(QStringLiteral("NORD"));
  // OHNE has no district and is missing here too: excluding a district lists only addresses that
  // have another one.
  EXPECT_THAT(apply(*form), ElementsAre("LUCA", "PAUL"));
  // A key with an apostrophe stays a value.
  form->edBezirkAusser->setText(QStringLiteral("NORD;O'X"));
  EXPECT_THAT(apply(*form), ElementsAre("LUCA", "PAUL"));
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
}

TEST_F(AddressSearch, WorkSafetyStatusAndCertificatesDue) {
  // The due date stands on the address itself, while the visits and the completed mark stand in
  // the detail rows inserted below. Two completed visits make sure that an address with several
  // matching rows is still listed once.
  const int done = address(QStringLiteral("FERTIG"),
                           {{"FAELLIGKEIT_AS", QDateTime(QDate(2024, 1, 31), QTime(0, 0))}});
  const int open = address(QStringLiteral("OFFEN"));
  address(QStringLiteral("NIE"));
  insert(QStringLiteral("ADRESSE_ARBEITSSICHERHEIT"),
         {{"ADRESSE_ID", done}, {"IS_ABGESCHLOSSEN", 1}, {"DATUM_BESUCHT", QDate(2023, 5, 2)}});
  insert(QStringLiteral("ADRESSE_ARBEITSSICHERHEIT"),
         {{"ADRESSE_ID", done}, {"IS_ABGESCHLOSSEN", 1}, {"DATUM_BESUCHT", QDate(2024, 5, 2)}});
  insert(QStringLiteral("ADRESSE_ARBEITSSICHERHEIT"),
         {{"ADRESSE_ID", open}, {"IS_ABGESCHLOSSEN", 0}, {"DATUM_BESUCHT", QDate(2024, 6, 2)}});
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  // Status 1 asks for a completed row, 2 for an open one, 3 for an address without any row, and 0
  // does not filter. It comes last so that the date filters below run without a status.
  const std::pair<int, QStringList> statuses[] = {
      {1, {"FERTIG"}}, {2, {"OFFEN"}}, {3, {"NIE"}}, {0, {"FERTIG", "NIE", "OFFEN"}}};
  for (const auto& [status, expected] : statuses) {
    form->cbArbeitssicherheit_Status->setCurrentIndex(status);
    EXPECT_EQ(apply(*form), expected) << status;
  }
  form->edArbeitssicherheit_BesuchAm_Von->SetDateValue(QDate(2024, 1, 1));
  // FERTIG qualifies through its second visit, 2024-05-02; the first one, in 2023, lies before the
  // start. OFFEN qualifies with 2024-06-02.
  EXPECT_THAT(apply(*form), ElementsAre("FERTIG", "OFFEN"));
  form->edArbeitssicherheit_BesuchAm_Von->Clear();
  // The day given is an upper bound: 2024-01-31 is due by 2024-02-01. Addresses without a due date
  // are not listed.
  form->edArbeitssicherheit_Faellig_zum->SetDateValue(QDate(2024, 2, 1));
  EXPECT_THAT(apply(*form), ElementsAre("FERTIG"));
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
}

TEST_F(AddressSearch, VolunteerFunctionsByDescriptionAndDates) {
  const int anna = address(QStringLiteral("ANNA"));
  const int paul = address(QStringLiteral("PAUL"));
  address(QStringLiteral("LUCA"));
  insert(QStringLiteral("ADRESSE_EHRENAMTLICHE"), {{"ADRESSE_ID", anna},
                                                   {"BESCHREIBUNG_FUNKTION", "Fahrer"},
                                                   {"DATUM_VON", QDate(2020, 1, 1)},
                                                   {"DATUM_BIS", QDate(2022, 12, 31)}});
  insert(QStringLiteral("ADRESSE_EHRENAMTLICHE"), {{"ADRESSE_ID", anna},
                                                   {"BESCHREIBUNG_FUNKTION", "Fahrer Bus"},
                                                   {"DATUM_VON", QDate(2023, 1, 1)},
                                                   {"DATUM_BIS", QDate(2024, 12, 31)}});
  insert(QStringLiteral("ADRESSE_EHRENAMTLICHE"), {{"ADRESSE_ID", paul},
                                                   {"BESCHREIBUNG_FUNKTION", "Koch"},
                                                   {"DATUM_VON", QDate(2021, 1, 1)},
                                                   {"DATUM_BIS", QDate(2021, 6, 30)}});
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  // Matches "Fahrer" and "Fahrer Bus" regardless of case; both belong to ANNA, who is still listed
  // once.
  form->edEhrenamt_BeschreibungFunktion->setText(QStringLiteral("fahr"));
  EXPECT_THAT(apply(*form), ElementsAre("ANNA"));
  // A description nobody has must give an empty list and not drop the filter, which would list all
  // three.
  form->edEhrenamt_BeschreibungFunktion->setText(QStringLiteral("Gärtner"));
  EXPECT_THAT(apply(*form), IsEmpty());
  form->edEhrenamt_BeschreibungFunktion->clear();
  // The day must lie between start and end: 2021-03-01 falls into ANNA's 2020 to 2022 and into
  // PAUL's January to June 2021.
  form->edEhrenamt_DatumAktiv->SetDateValue(QDate(2021, 3, 1));
  EXPECT_THAT(apply(*form), ElementsAre("ANNA", "PAUL"));
  form->edEhrenamt_DatumAktiv->Clear();
  // Filters on the end of a function: PAUL's ended on 2021-06-30, before the start of the range,
  // while both of ANNA's end later.
  form->edEhrenamt_Datumbis_von->SetDateValue(QDate(2022, 1, 1));
  EXPECT_THAT(apply(*form), ElementsAre("ANNA"));
  // Dates up to 1950 count as none: no description and no later date find nobody.
  form->edEhrenamt_Datumbis_von->SetDateValue(QDate(1950, 6, 1));
  EXPECT_THAT(apply(*form), IsEmpty());
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
}

TEST_F(AddressSearch, TextFiltersIncludingHouseNumberAndSecondStreet) {
  address(QStringLiteral("ANNA"),
          {{"HAUSNUMMER", "12a"}, {"STRASSE_ZA", "Lauben"}, {"VORNAME", "Anna"}});
  address(QStringLiteral("PAUL"), {{"HAUSNUMMER", "3"}, {"STRASSE_ZA", "Museumstrasse"}});
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  // The beginning is enough: "12" finds "12a".
  form->edHausnummer->setText(QStringLiteral("12"));
  EXPECT_THAT(apply(*form), ElementsAre("ANNA"));
  form->edHausnummer->clear();
  // Text is matched from its beginning unless a star leads: "*strasse" finds "Museumstrasse",
  // which does not start with it.
  form->edStrasse_ZA->setText(QStringLiteral("*strasse"));
  EXPECT_THAT(apply(*form), ElementsAre("PAUL"));
  form->edStrasse_ZA->clear();
  // Upper case typed finds "Anna"; PAUL has no first name and drops out.
  form->edVorname->setText(QStringLiteral("AN"));
  EXPECT_THAT(apply(*form), ElementsAre("ANNA"));
}

TEST_F(AddressSearch, TwoThousandAddressesSelectedAndExcluded) {
  const int member = property(QStringLiteral("MITGLIED"));
  manyAddresses(QStringLiteral("M"), 2000, member);
  // The one address without the property, so the exclusion below has something left to show.
  address(QStringLiteral("ZZ"));
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  // Excluding the property's 2,000 holders: more IDs than one IN list takes.
  form->SetPropertyFilter(QStringLiteral("MITGLIED"), false, true);
  EXPECT_THAT(apply(*form), ElementsAre("ZZ"));
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();

  form->SetPropertyFilter(QStringLiteral("MITGLIED"), false, false);
  // All 2000 plus ZZ. The size is asserted first because the selection below is counted against
  // it.
  ASSERT_EQ(apply(*form).size(), 2001);
  form->acSelectAllExecute();
  QStringList selected;
  ASSERT_TRUE(form->GetSelectedIDs(selected));
  ASSERT_EQ(selected.size(), 2001);
  // The clause is built from the IDs alone; the selected ID matters only when the list of IDs is
  // empty.
  const QString clause = TfmAdresseSearch::MailMergeClause(selected, form->GetSelectedID());
  EXPECT_TRUE(clause.startsWith(QLatin1String("where (Adresse.id in (")));
  // Running the clause proves more than its beginning: the database accepts it at this length and
  // no ID is lost where it is split.
  EXPECT_THAT(rows(QStringLiteral("select count(*) from ADRESSE ") + clause), ElementsAre("2001"));
}

TEST_F(AddressSearch, AFailingExclusionStopsTheFilterRunWithItsError) {
  const int choir = property(QStringLiteral("CHOR"));
  // ANNA is the one to be excluded, so a run that dropped the exclusion would show her next to
  // PAUL.
  tag(address(QStringLiteral("ANNA")), choir);
  address(QStringLiteral("PAUL"));
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  form->SetPropertyFilter(QStringLiteral("CHOR"), false, true);
  // Renaming the column makes the query for the excluded addresses fail while the address table
  // itself stays readable.
  connection->executeImmediate(QStringLiteral(
      "alter table ADRESSE_EIGENSCHAFT alter column EIGENSCHAFT_ID to EIGENSCHAFT_NR"));
  EXPECT_THAT(apply(*form), IsEmpty());  // not everybody, as without the exclusion
  // One message only, and it must exist before messages[0] is read. It names the column the
  // database could not find.
  ASSERT_EQ(dialogs->messages.size(), 1u);
  EXPECT_THAT(dialogs->messages[0].text.toStdString(), testing::HasSubstr("EIGENSCHAFT_ID"));
}

TEST_F(AddressSearch, MailMergeClauseOfAnEmptyListNamesNoAddress) {
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  QStringList ids;
  // No filter has run yet, so there are no IDs to collect and the answer is false.
  EXPECT_FALSE(form->GetAllIDs(ids));
  // With neither IDs nor a selected row the clause asks for ID -1. An empty clause would instead
  // have taken in every address.
  EXPECT_EQ(TfmAdresseSearch::MailMergeClause(ids, form->GetSelectedID()),
            QStringLiteral(" where Adresse.id = -1"));
  // 7 is the selected address but both IDs were given, so both are in the clause.
  EXPECT_EQ(TfmAdresseSearch::MailMergeClause({QStringLiteral("7"), QStringLiteral("9")}, 7),
            QStringLiteral("where (Adresse.id in (7,9))"));
}

// The address list on a server, reached through a link the test can silence, with the
// program's windows and their waits.
class AddressSearchOnAServer : public AddressSearch {
 protected:
  void SetUp() override {
    AddressSearch::SetUp();
    // The test works on a copy of the built database, so it can cut the connection and change rows
    // without touching the original. Where no server can be had, the tests are skipped with the
    // reason.
    server = testsupport::TestServerDatabase::copyOf(
        testsupport::builtDatabase(QStringLiteral("addressedit"), &addressedit_test::buildEditDatabase));
    // Skipping returns from SetUp at once, so proxy and the new connection do not exist then.
    // TearDown still runs and therefore asks for server first.
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    proxy = std::make_unique<testsupport::SilentProxy>(server->params().database);
    // The same parameters with only the database changed, so the connection made from them passes
    // through the proxy and can be silenced later.
    db::ConnectionParams through = server->params();
    through.database = proxy->database();
    connection = db::createConnection(through);
    connection->open();
    connection->boundEachCall(std::chrono::seconds(60));  // as the program's calls are
    // The base fixture set its own connection up for the records; from here on they must use the
    // one that leads through the proxy.
    testsupport::UseForRecords(connection.get());
    qdl::installProgressWindows();
  }
  void TearDown() override {
    if (server) {
      // Let the link answer again before the base class closes windows and connection, or that
      // work would wait for a silent server.
      proxy->resume();
      qdl::uninstallProgressWindows();
    }
    AddressSearch::TearDown();
  }

  std::optional<testsupport::TestServerDatabase> server;
  std::unique_ptr<testsupport::SilentProxy> proxy;
};

// What became of the list's fetch before "Seriendokument" asks for every row.
enum class ListFetch { Whole, Empty, ConnectionEnded, StoppedOnASilentServer };

// One row of the table below: how the fetch ends, how many addresses there are, and what the mail
// merge and the operator must get to see.
struct AllRowsMerge {
  const char* name;
  ListFetch fetch;
  int addresses;
  // The clause handed on: the addresses' count, or -1 for the selected address's (no row: -1)
  // and nothing where nothing is to be merged.
  std::optional<int> merged;
  const char* told;  // the start of the one text shown, empty for none
};

// GoogleTest finds this function by its name and parameters and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const AllRowsMerge& merge, std::ostream* out) { *out << merge.name; }

class AddressSearchMergesAllRows : public AddressSearchOnAServer,
                                   public testing::WithParamInterface<AllRowsMerge> {};

// "Seriendokument" decides on what the fetch of the rest answered: every address, the selected
// one only for a list without rows, and nothing (the failure or the stop told) where the fetch
// failed or was stopped: never the selected address in place of all.
TEST_P(AddressSearchMergesAllRows, EveryKeyTheEmptyListsOrNothingWithTheFailureTold) {
  const AllRowsMerge& merge = GetParam();
  if (merge.addresses > 0) manyAddresses(QStringLiteral("M"), merge.addresses, 0);
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  // Clicked directly and not through apply, which would read all rows and leave nothing for the
  // action to fetch.
  form->sbStartFilter->click();
  grid::QueryModel* model = form->dxDBGrid->QueryModel();
  ASSERT_TRUE(model->IsOpen());
  if (merge.addresses > 0) {
    // The cases depend on rows still waiting at the server. With everything read already, ending
    // or silencing the connection would have no effect.
    ASSERT_LT(model->rowCount(), merge.addresses) << "a packet first";
  }
  std::optional<QString> clause;
  // The clause stays empty as an optional unless the action really starts the mail merge, which
  // tells "not called" apart from an empty text.
  TfmAdresseSearch::MailMergeRunner = [&](const QString& given) { clause = given; };
  QTimer press;  // "Abbrechen" in the server's wait window once it shows
  press.setInterval(20);
  // The action below does not return until the fetch is over, so the button has to be pressed from
  // a timer that fires while the wait window handles events. Until that window shows and its
  // button is enabled, a tick does nothing.
  QObject::connect(&press, &QTimer::timeout, [] {
    if (QDialog* wait = qdl::serverWaitWindow())
      if (auto* cancel = wait->findChild<QPushButton*>(QStringLiteral("btCancel"));
          cancel && cancel->isEnabled())
        cancel->click();
  });
  // Ends the connection from the server's side, using the direct parameters and not those of the
  // proxy. The client notices when it asks for the next rows.
  if (merge.fetch == ListFetch::ConnectionEnded)
    testsupport::killAttachment(*connection, server->params());
  if (merge.fetch == ListFetch::StoppedOnASilentServer) {
    proxy->silence();
    press.start();
  }
  // Texts from opening and filtering must not count; below, the action has to account for exactly
  // the one text or none.
  dialogs->messages.clear();
  // Shorter than the 60 seconds that bound a single call, so a stop that only took effect when the
  // call ran out would be caught as well. It is checked after the action and does not interrupt
  // it.
  const QDeadlineTimer hang(std::chrono::seconds(40));  // the bound of a hang
  form->AcSeriendokument->trigger();
  press.stop();
  EXPECT_FALSE(hang.hasExpired());
  QCoreApplication::processEvents();  // a failure is told once the call is over
  if (merge.merged) {
    ASSERT_TRUE(clause.has_value()) << "no mail merge";
    // -1 stands for the list without rows, where no address is selected either and the clause
    // matches nobody.
    if (*merge.merged < 0) {
      EXPECT_EQ(*clause, QStringLiteral(" where Adresse.id = -1"));
    } else {
      int keys = 0;
      // Each run of digits in the clause is one ID, since its words contain none: "(Adresse.id in
      // (7,9))" counts 2. This holds no matter into how many IN lists the IDs are split.
      for (auto key = QRegularExpression(QStringLiteral("\\d+")).globalMatch(*clause);
           key.hasNext(); key.next())
        ++keys;
      EXPECT_EQ(keys, *merge.merged) << clause->left(200).toStdString();
    }
  } else {
    EXPECT_FALSE(clause.has_value()) << clause->left(200).toStdString();
  }
  const QStringList texts = dialogs->Texts();
  if (*merge.told == '\0') {
    EXPECT_TRUE(texts.isEmpty()) << texts.join(u'\n').toStdString();
  } else {
    ASSERT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
    // Only the beginning is compared, because the error text that follows a failed fetch comes
    // from the database.
    EXPECT_TRUE(texts[0].startsWith(QString::fromUtf8(merge.told))) << texts[0].toStdString();
  }
}

// Both failing cases use as many addresses as the successful one and expect no clause at all, so a
// merge with the first packet or the selected address alone would show.
const AllRowsMerge kAllRowsMerges[] = {
    {"EveryAddress", ListFetch::Whole, 2006, 2006, ""},
    {"NoRowsTheSelectedAddress", ListFetch::Empty, 0, -1, ""},
    {"ConnectionEndedNothing", ListFetch::ConnectionEnded, 2006, std::nullopt,
     "Die weiteren Zeilen der Liste konnten nicht gelesen werden:"},
    {"StoppedNothing", ListFetch::StoppedOnASilentServer, 2006, std::nullopt,
     "Der Vorgang wurde abgebrochen."},
};

// The name becomes part of the test's name, where GoogleTest takes letters, digits and underscores
// only; that is why the names above contain no blanks.
INSTANTIATE_TEST_SUITE_P(Fetches, AddressSearchMergesAllRows, testing::ValuesIn(kAllRowsMerges),
                         [](const testing::TestParamInfo<AllRowsMerge>& merge) {
                           return std::string(merge.param.name);
                         });

TEST_F(AddressSearch, SmsTakesTheMobileNumbersWithTheirNames) {
  address(QStringLiteral("ANNA"),
          {{"NAME1", "Muster"}, {"VORNAME", "Anna"}, {"TELEFON2", "3331234567"}});
  // An address without a mobile number must be passed over and not give an empty line.
  address(QStringLiteral("OHNE"), {{"NAME1", "Ohne"}});
  address(QStringLiteral("PAUL"), {{"NAME1", "Rossi"}, {"TELEFON2", "3339876543"}});
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(apply(*form).size(), 3);
  QStringList received;
  // Takes the place of the modal window, which would wait for an operator, and reads number and
  // name from its grid. Rows without an item in the first column are passed over.
  TfmAdresseSearch::SmsWindowRunner = [&](TfmSendSMS& window) {
    for (int row = 0; row < window.cxGridNummern->rowCount(); ++row)
      if (window.cxGridNummern->item(row, 0))
        received << window.cxGridNummern->item(row, 0)->text() + u'|' +
                        window.cxGridNummern->item(row, 1)->text();
  };
  form->acSendSMSExecute();
  // The name is NAME1 and VORNAME with a blank between them; without a first name nothing trails
  // behind "Rossi".
  EXPECT_THAT(received, ElementsAre("3331234567|Muster Anna", "3339876543|Rossi"));

  received.clear();
  // The list is sorted by key as ANNA, OHNE, PAUL, so row 2 is PAUL. ClearAndSelect drops an
  // earlier selection, which would otherwise be sent along.
  form->dxDBGrid->ActiveView()->selectionModel()->setCurrentIndex(
      form->dxDBGrid->QueryModel()->index(2, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  form->acSendSMSSelectedExecute();
  EXPECT_THAT(received, ElementsAre("3339876543|Rossi"));
}

// Reading the numbers (the address list's and an overview's rows) shows the progress window
// with "Abbrechen"; stopped before its first row, no SMS window opens: a list of some of the
// numbers could pass for all of them.
TEST_F(AddressSearch, SmsNumberReadingStoppedOpensNoSmsWindow) {
  address(QStringLiteral("ANNA"),
          {{"NAME1", "Muster"}, {"VORNAME", "Anna"}, {"TELEFON2", "3331234567"}});
  address(QStringLiteral("PAUL"), {{"NAME1", "Rossi"}, {"TELEFON2", "3339876543"}});
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(apply(*form).size(), 2);
  // Declared before the model that keeps a pointer to it, so it is destroyed after the model.
  grid::ViewState overviewState;
  grid::MemoryModel overviewRows(&overviewState);
  overviewRows.SetFields(
      {QStringLiteral("TELEFON2"), QStringLiteral("NAME1"), QStringLiteral("VORNAME")});
  overviewRows.AppendRow({QStringLiteral("3331234567"), QStringLiteral("Muster"), QString()});
  overviewRows.AppendRow({QStringLiteral("3339876543"), QStringLiteral("Rossi"), QString()});
  overviewRows.Rebuild();
  // The first pass reads to the end and shows that both numbers arrive; without it, the empty
  // result of the stopped pass would prove little.
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped" : "read through");
    testsupport::ProgressSeen seen;
    seen.pressCancel = stopped;
    const testsupport::RecordingProgress progress(seen);
    // Stays empty when the runner is not called, so a size of 0 below stands for a window that did
    // not open.
    QStringList shown;
    TfmAdresseSearch::SmsWindowRunner = [&](TfmSendSMS& window) { shown = window.Numbers(); };
    form->acSendSMSExecute();
    EXPECT_TRUE(seen.cancelOffered);
    ASSERT_FALSE(seen.messages.isEmpty());
    EXPECT_TRUE(seen.messages.front().endsWith(QStringLiteral(" - Telefonnummer lesen")));
    EXPECT_EQ(shown.size(), stopped ? 0 : 2);

    TfmSendSMS overviewWindow;
    // The same reading from an overview's rows: the answer is false after a stop, and the caller
    // must not show the window then. None of the numbers is kept.
    EXPECT_EQ(overviewWindow.AddNumbersOfRows(overviewRows, QStringLiteral("TELEFON2"),
                                              QStringLiteral("NAME1"), QStringLiteral("VORNAME")),
              !stopped);
    EXPECT_EQ(overviewWindow.Numbers().size(), stopped ? 0 : 2);
  }
}

TEST_F(AddressSearch, PropertyForManyAddressesSkipsHoldersAndNamesFailures) {
  const int school = property(QStringLiteral("SCHULE"));
  const int anna = address(QStringLiteral("ANNA"));
  const int paul = address(QStringLiteral("PAUL"));
  const int bad = address(QStringLiteral("GESPERRT"));
  // ANNA already holds the property, PAUL gets it, and GESPERRT will refuse the save: one address
  // for each outcome.
  tag(anna, school);
  connection->executeImmediate(QStringLiteral("create exception E_GESPERRT 'gesperrt'"));
  // Refuses an update of this one address only, so the other two can be saved in the same run.
  connection->executeImmediate(QStringLiteral(
      "create trigger T_GESPERRT for ADRESSE before update as begin if (old.VKEY = 'GESPERRT') "
      "then exception E_GESPERRT; end"));
  // Remembered in order to see later whether ANNA's row was written in between.
  const QString annaVersion =
      rows(QStringLiteral("select RVS from ADRESSE where ID = %1").arg(anna)).value(0);
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  const QStringList failed = form->AddPropertiesToAddresses(
      {QString::number(anna), QString::number(paul), QString::number(bad)},
      {QString::number(school)});
  ASSERT_EQ(failed.size(), 1);
  // A failure is reported as the key of the address followed by the reason, so the operator can
  // tell which one was left out.
  EXPECT_TRUE(failed[0].startsWith(QLatin1String("GESPERRT: "))) << failed[0].toStdString();
  // ANNA appears once, so her property was not added twice. GESPERRT is missing: its property row
  // did not stay behind after the address refused its update.
  EXPECT_THAT(rows(QStringLiteral("select a.VKEY from ADRESSE_EIGENSCHAFT e join ADRESSE a on "
                                  "a.ID = e.ADRESSE_ID order by a.VKEY")),
              ElementsAre("ANNA", "PAUL"));
  // The holder was not written again.
  EXPECT_THAT(rows(QStringLiteral("select RVS from ADRESSE where ID = %1").arg(anna)),
              ElementsAre(annaVersion));
}

TEST_F(AddressSearch, DoubleClickOpensTheAddressCopyOpensItsCopy) {
  savedAddress(QStringLiteral("ANNA"));
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  // Lists addresses of every status, so the test does not depend on how savedAddress sets the
  // active mark.
  form->cbStatus->setCurrentIndex(0);
  ASSERT_THAT(apply(*form), ElementsAre("ANNA"));
  EXPECT_TRUE(form->acCopy->isEnabled());
  form->dxDBGridDblClick();
  auto* edit = dynamic_cast<TfmAdresseEdit*>(list_->fmEditForm());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->edvKey->text(), QStringLiteral("ANNA"));
  // The form is asked for again through the same record below, so the first edit window has to be
  // gone before the copy opens.
  close(edit);
  form->acCopyExecute();
  edit = dynamic_cast<TfmAdresseEdit*>(list_->fmEditForm());
  ASSERT_NE(edit, nullptr);
  // The form type is the same for both actions; only the mode tells the copy from the address
  // itself.
  EXPECT_EQ(edit->EditMode, TEditMode::emCopy);
  close(edit);
}

TEST_F(AddressSearch, AnAddressLookupChoosesInTheList) {
  address(QStringLiteral("ANNA"));
  address(QStringLiteral("ANTON"));
  address(QStringLiteral("PAUL"));
  auto lookup = qdl::createRecord<TAdresse>();
  lookup->SetSkipDetails(true);
  // ShowSearchModal does not return until the window is closed. The timer is set beforehand and
  // fires in the modal loop, where the lambda plays the operator.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TfmAdresseSearch*>(lookup->fmSearchForm());
    ASSERT_NE(form, nullptr);
    // The caller's condition fills the key filter and lists its addresses at once.
    EXPECT_EQ(form->edVKey->text(), QStringLiteral("AN"));
    EXPECT_THAT(keys(*form), ElementsAre("ANNA", "ANTON"));
    // Row 1 is ANTON, the second of the two. Choosing the first row could not be told apart from a
    // list that ignores the choice.
    form->dxDBGrid->ActiveView()->setCurrentIndex(form->dxDBGrid->QueryModel()->index(1, 0));
    form->acOKExecute();
  });
  // The pattern 'AN%' shows up in the key filter without its percent sign. After OK the chosen
  // address is loaded into lookup itself, and its key is checked next.
  ASSERT_TRUE(lookup->ShowSearchModal(QStringLiteral("Adresse.VKEY like 'AN%'"), QString()));
  EXPECT_EQ(lookup->VKey, QStringLiteral("ANTON"));
}

TEST_F(AddressSearch, CountryAndLanguageFiltersTakeTheTypedKey) {
  address(QStringLiteral("ANNA"), {{"LAND_ID", countryIT}, {"SPRACHE_ID", languageDE}});
  address(QStringLiteral("PAUL"));
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  form->edLand_id->setText(QStringLiteral("IT"));
  // Setting the text does not look the key up; leaving the field does. The signal is sent by hand
  // because the test never moves the focus.
  emit form->edLand_id->OnExit();
  EXPECT_EQ(form->edLand_id->LookupID, countryIT);
  EXPECT_THAT(apply(*form), ElementsAre("ANNA"));
  // Emptied and left again, so that the country no longer filters when the language is tested
  // alone.
  form->edLand_id->clear();
  emit form->edLand_id->OnExit();
  form->edSprache_id->setText(QStringLiteral("DE"));
  emit form->edSprache_id->OnExit();
  EXPECT_EQ(form->edSprache_id->LookupID, languageDE);
  EXPECT_THAT(apply(*form), ElementsAre("ANNA"));
  EXPECT_TRUE(dialogs->Texts().isEmpty()) << dialogs->Texts().join(u'\n').toStdString();
}

TEST_F(AddressSearch, ImportIsForSupervisorsAndSearchesAgainAfterAnImport) {
  TfmAdresseSearch* form = openList();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->AcAdressenImport->isVisible());
  // The supervisor right is set only after this window is gone, since the list is opened anew to
  // show the action.
  form->close();
  addressedit_test::processPending();
  list_.reset();

  BaseConfig.Supervisor = true;
  form = openList();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->AcAdressenImport->isVisible());
  // Inserted while the list is already open, so it can only appear if a search runs after the
  // import.
  address(QStringLiteral("NEU"));
  int result = qdl::mrCancel;
  // The runner reads result by reference, so the same lambda answers first with cancel and, after
  // the change below, with OK.
  TfmAdresseSearch::ImportWindowRunner = [&](TfmAdresseImport&) { return result; };
  form->AcAdressenImportExecute();
  // A cancelled import starts no search, so the list stays as empty as it was opened.
  EXPECT_THAT(keys(*form), IsEmpty());
  result = qdl::mrOk;
  form->AcAdressenImportExecute();
  EXPECT_THAT(keys(*form), ElementsAre("NEU"));
}

}  // namespace test_address_search

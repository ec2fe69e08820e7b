// Keyed records: finding by visible key, resolving lookup texts, lookup joins, the rights check
// before an edit window, and the class collector's one live object per class.

#include "base/uMessageDialogs.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uProtokoll.h"
#include "framework/data/uUserCan.h"
#include "tests/framework/data/FakeForms.h"
#include "tests/framework/data/KeyedFixtures.h"
#include "tests/support/RecordingMessages.h"

using namespace keyedtest;
using fakeforms::Calls;
using fakeforms::FakeSearchForm;

namespace test_base_vkey {

// Answers mrNo where no answer is scripted.
struct ScriptedDialogs : testsupport::RecordingMessages {
  // The base class gets mrNo as its default; a test can still set another reply through answer
  // before the question comes up.
  ScriptedDialogs() : RecordingMessages(qdl::mrNo) {}
};

class KeyedRecordTest : public KeyedTest {
 protected:
  // The base fixture comes first. The fakes are then registered under the class names by which the
  // records look up their windows, so no real window opens.
  void SetUp() override {
    KeyedTest::SetUp();
    fakeforms::RegisterFakes(QStringLiteral("TfmKPersonSearch"), QStringLiteral("TfmKPersonEdit"));
    // The fixture keeps a share of the service, so a test can read the recorded texts and set the
    // answer after the service was installed.
    dialogs = std::make_shared<ScriptedDialogs>();
    qdl::setMessageDialogService(dialogs);
  }
  // The list of rights is global and one test creates it. Freed here, it cannot restrict the
  // records of the next test.
  void TearDown() override {
    FreeUserCanList();
    KeyedTest::TearDown();
  }
  std::shared_ptr<ScriptedDialogs> dialogs;
};

// The second argument asks for a prefix match, the third for a case-sensitive one. With neither,
// 'maier' finds MAIER but not MAIERHOFER, since the whole key must match.
TEST_F(KeyedRecordTest, FindByVKeyComparesExactlyOrAsPrefixAndRefusesLikeOnNumbers) {
  addPerson(QStringLiteral("MAIER"), QStringLiteral("Hans"));
  addPerson(QStringLiteral("MAIERHOFER"), QStringLiteral("Eva"));
  auto person = qdl::createRecord<TKPerson>();
  EXPECT_TRUE(person->FindByVKey(QStringLiteral("maier")));  // not case-sensitive
  EXPECT_EQ(person->Name, QStringLiteral("Hans"));
  // Case now counts, so 'maier' no longer equals the stored 'MAIER'.
  EXPECT_FALSE(person->FindByVKey(QStringLiteral("maier"), false, true));
  // Only MAIERHOFER begins with MAIERH, so the prefix leaves no doubt which row is loaded.
  EXPECT_TRUE(person->FindByVKey(QStringLiteral("MAIERH"), true));
  EXPECT_EQ(person->Name, QStringLiteral("Eva"));
  EXPECT_FALSE(person->FindByVKey(QStringLiteral("O'Brien")));  // quoted, not broken

  auto nummer = qdl::createRecord<TKNummer>();
  // A prefix search makes no sense on a numeric key and raises an error, while an unusable text in
  // an exact search just finds nothing.
  EXPECT_THROW(nummer->FindByVKey(QStringLiteral("1"), true), qdl::BaseError);
  EXPECT_FALSE(nummer->FindByVKey(QStringLiteral("abc")));  // not a number: -1
}

// MAIER is also the beginning of MAIERHOFER, so a prefix search alone would give two hits. The
// exact comparison has to come first and settle it; the empty call list shows that no window was
// opened.
TEST_F(KeyedRecordTest, LocateVKeyTakesAnExactKeyWithoutAskingEvenWhenOthersBeginTheSame) {
  const int maier = addPerson(QStringLiteral("MAIER"), QStringLiteral("Hans"));
  addPerson(QStringLiteral("MAIERHOFER"), QStringLiteral("Eva"));
  auto person = qdl::createRecord<TKPerson>();
  EXPECT_TRUE(person->LocateVKey(QStringLiteral("MAIER"), true));
  EXPECT_EQ(person->ID, maier);
  EXPECT_TRUE(Calls().isEmpty());
}

TEST_F(KeyedRecordTest, LocateVKeyOpensThePresetSelectionWhenTheTextIsNotUnique) {
  addPerson(QStringLiteral("MAIER"), QStringLiteral("Hans"));
  const int hofer = addPerson(QStringLiteral("MAIERHOFER"), QStringLiteral("Eva"));
  addPerson(QStringLiteral("MAIERL"), QStringLiteral("Udo"));
  auto person = qdl::createRecord<TKPerson>();

  // Stands for the operator's choice: the fake search window hands back this ID, and LocateVKey
  // then loads that row. Zero stands for a cancelled window.
  FakeSearchForm::NextChoice() = hofer;
  EXPECT_TRUE(person->LocateVKey(QStringLiteral("MAI"), true));
  EXPECT_EQ(person->ID, hofer);
  // Found by the second, like search: the preset is the extra column's condition.
  EXPECT_TRUE(
      Calls().contains(QStringLiteral("search:StartSearch(upper(KPERSON.NAME) like '%MAI%'|)")))
      << Calls().join(u'\n');

  // The call list keeps growing until it is cleared, so each part that checks it anew starts by
  // emptying it.
  Calls().clear();
  FakeSearchForm::NextChoice() = 0;  // Cancel
  EXPECT_FALSE(person->LocateVKey(QStringLiteral("MAI"), true));
  // With the second argument false no window may open. Several hits then give false; the first one
  // is not taken silently.
  EXPECT_FALSE(person->LocateVKey(QStringLiteral("MAI"), false));  // several, no dialog

  // Without an extra column the preset is the like condition on the key.
  addBeruf(QStringLiteral("PF1"), QStringLiteral("Pfleger"));
  addBeruf(QStringLiteral("PF2"), QStringLiteral("Pflegehelfer"));
  auto beruf = qdl::createRecord<TKBeruf>();
  // Points this class to the fake window registered in SetUp, so that its selection can open as
  // well.
  beruf->SearchFormClass = QStringLiteral("TfmKPersonSearch");
  Calls().clear();
  EXPECT_FALSE(beruf->LocateVKey(QStringLiteral("pf"), true));
  // The text is put in upper case and matched from the start of the key: 'pf' becomes 'PF%'. The
  // extra column is searched anywhere in the text instead, with a percent sign on both sides.
  EXPECT_EQ(Calls().value(0), QStringLiteral("search:StartSearch(upper(KBeruf.VKEY) like 'PF%'|)"));
}

TEST_F(KeyedRecordTest, LocateVKeyFindsByTheExtraColumnAnywhereAndPresetsIt) {
  addPerson(QStringLiteral("A1"), QStringLiteral("Anna O'Neill"));
  addPerson(QStringLiteral("A2"), QStringLiteral("Bert O'Neill"));
  auto person = qdl::createRecord<TKPerson>();
  FakeSearchForm::NextChoice() = 0;
  // Both names contain the text, so it is not unique and the window opens. The choice of 0 cancels
  // it, hence false.
  EXPECT_FALSE(person->LocateVKey(QStringLiteral("o'neill"), true));
  // The preset keeps the apostrophe inside its quotes.
  EXPECT_TRUE(Calls().contains(
      QStringLiteral("search:StartSearch(upper(KPERSON.NAME) like '%O''NEILL%'|)")))
      << Calls().join(u'\n');
}

TEST_F(KeyedRecordTest, LocateVKeyWithoutTextOrWithANonNumberOnANumericKeyAsksWithoutPreset) {
  auto person = qdl::createRecord<TKPerson>();
  EXPECT_FALSE(person->LocateVKey(QString(), true));
  auto nummer = qdl::createRecord<TKNummer>();
  nummer->SearchFormClass = QStringLiteral("TfmKPersonSearch");
  EXPECT_FALSE(nummer->LocateVKey(QStringLiteral("abc"), true));
  // The filter matches only a start with an empty condition. Two hits mean that both calls, the
  // one without text and the one with 'abc', opened the window without narrowing it.
  EXPECT_EQ(Calls().filter(QStringLiteral("StartSearch(|)")).size(), 2) << Calls().join(u'\n');
}

// VKEY holds 20 characters: a longer text can be no key, but it can still be a name.
TEST_F(KeyedRecordTest, LocateVKeyWithATextLongerThanTheKeyGoesOnToTheLikeSearch) {
  // This name has 27 characters, seven more than the key column holds. It has to skip the exact
  // comparison and still reach the search in the name column, where it is the only hit.
  const QString name = QStringLiteral("Maria Theresia von Habsburg");
  const int id = addPerson(QStringLiteral("HABSBURG"), name);
  auto person = qdl::createRecord<TKPerson>();
  EXPECT_TRUE(person->LocateVKey(name, false));
  EXPECT_EQ(person->ID, id);
  // One character over the column's length is the smallest text that cannot be a key. The answer
  // must be a plain false, not a database error about a value that is too long.
  EXPECT_FALSE(person->LocateVKey(QString(21, u'X'), false));
  EXPECT_FALSE(person->LocateVKey(QString(10000, u'X'), false));  // more than any VARCHAR holds

  FakeSearchForm::NextChoice() = 0;
  EXPECT_FALSE(person->LocateVKey(QString(21, u'X'), true));
  // When neither the key nor the extra column matches, the preset falls back to the condition on
  // the key. Only a hit in the extra column puts that column's condition into the window.
  EXPECT_TRUE(Calls().contains(
      QStringLiteral("search:StartSearch(upper(KPerson.VKEY) like '%1%'|)").arg(QString(21, u'X'))))
      << Calls().join(u'\n');

  // A number written with leading zeros is longer than the column as well.
  auto nummer = qdl::createRecord<TKNummer>();
  // 25 characters with the value 1. The length of the written number must not raise an error; with
  // no rows in the table the search just finds nothing.
  EXPECT_FALSE(nummer->LocateVKey(QString(24, u'0') + u'1', false));
}

// The extra condition names the lookup table KBERUF, so the search must join that table before the
// condition can work.
TEST_F(KeyedRecordTest, LocateVKeyWithAnExtraConditionPresetsOnlyThatConditionAndJoinsItsLookup) {
  const int pfleger = addBeruf(QStringLiteral("PF"), QStringLiteral("Pfleger"));
  addPerson(QStringLiteral("MAIER"), QStringLiteral("Hans"), pfleger);
  auto person = qdl::createRecord<TKPerson>();
  const QString extra = QStringLiteral("KBERUF.VKEY = 'PF'");
  EXPECT_TRUE(person->LocateVKey(QStringLiteral("MAIER"), true, extra));
  // No row matches XYZ, so the window opens. The preset holds the caller's condition alone; the
  // text that was typed does not appear in it.
  EXPECT_FALSE(person->LocateVKey(QStringLiteral("XYZ"), true, extra));
  EXPECT_TRUE(Calls().contains(QStringLiteral("search:StartSearch(where (KBERUF.VKEY = 'PF')|)")))
      << Calls().join(u'\n');
}

TEST_F(KeyedRecordTest, AFilterOnAnUnregisteredTableIsRefused) {
  auto person = qdl::createRecord<TKPerson>();
  try {
    // Each table named before a dot must be the record's own or a registered lookup. LAND is
    // neither, so the call ends in an error that names the table and the class.
    person->BuildLookupJoins(QStringLiteral("LAND.VKEY = 'IT'"));
    FAIL() << "no exception";
  } catch (const qdl::BaseError& error) {
    EXPECT_EQ(error.text(),
              QStringLiteral(
                  "Die Lookuptabelle LAND muss noch in der Klasse TKPerson registriert werden"));
  }
  // KPERSON is the record's own table and gets no join, so two conditions give a single one. The
  // table names are matched without regard to case: KBERUF finds the lookup registered as KBeruf.
  EXPECT_EQ(person->BuildLookupJoins(QStringLiteral("KBERUF.VKEY = 'PF' and KPERSON.ORT = 'X'")),
            QStringLiteral("  inner join KBeruf KBeruf on KPerson.KBeruf_ID = KBeruf.ID"));
}

TEST_F(KeyedRecordTest, EditRightsTurnChangeIntoViewOrRefuseWithAMessage) {
  const int id = addPerson(QStringLiteral("MAIER"), QStringLiteral("Hans"));
  CreateUserCanList();
  // Only these two rights are withdrawn; the others keep the defaults of the structure.
  TUserCan viewOnly;
  viewOnly.CanChange = false;
  viewOnly.CanNew = false;
  // Rights are stored under the name of the record class, and ShowEditForm looks them up before it
  // starts the window.
  UserCanList->Set(QStringLiteral("TKPerson"), viewOnly);

  auto person = qdl::createRecord<TKPerson>();
  ASSERT_TRUE(person->FindByID(id));
  person->ShowEditForm(TEditMode::emChange, true);
  EXPECT_TRUE(Calls().contains(QStringLiteral("edit:InitForm(3)"))) << Calls().join(u'\n');

  Calls().clear();
  // Without the right to change, the window still opened above. Without the right to create, it
  // must not start at all, and the operator gets a message instead.
  person->ShowEditForm(TEditMode::emNew, true);
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("Sie sind nicht berechtigt, diese Aktion durchzuführen")});
  EXPECT_FALSE(Calls().contains(QStringLiteral("edit:InitForm(0)")));
}

TEST_F(KeyedRecordTest, UnsavedChangesInTheOpenEditWindowAreNotDroppedWithoutAsking) {
  const int id = addPerson(QStringLiteral("MAIER"), QStringLiteral("Hans"));
  auto person = qdl::createRecord<TKPerson>();
  ASSERT_TRUE(person->FindByID(id));
  person->ShowEditForm(TEditMode::emChange, false);
  // The cast holds because SetUp registered the fake edit window. The flag stands for typing that
  // has not been saved yet.
  static_cast<fakeforms::FakeEditForm*>(person->fmEditForm())->modified = true;
  // Forgets the calls made while the window opened, so that the empty list below speaks for the
  // second request alone.
  Calls().clear();
  dialogs->answer = qdl::mrNo;
  // A request for a new record would clear the object that the window is editing. With No as the
  // answer the request ends there: the window gets no call and the loaded ID stays.
  person->ShowEditForm(TEditMode::emNew, false);
  EXPECT_EQ(dialogs->texts.size(), 1);
  EXPECT_TRUE(Calls().isEmpty());
  EXPECT_EQ(person->ID, id);  // not cleared
}

TEST_F(KeyedRecordTest, ASavedRecordRefreshesItsRowInTheOpenSearchList) {
  auto person = qdl::createRecord<TKPerson>();
  // The list must be open before the writes, otherwise there is no window to refresh.
  person->ShowForm(0);
  person->Clear();
  person->VKey = QStringLiteral("NEU");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, person->WriteData(), *person);
  // Loads the row again by its key, so that the next write changes this row and does not insert
  // another one.
  person->FindByVKey(QStringLiteral("NEU"));
  person->Name = QStringLiteral("geändert");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, person->WriteData(), *person);
  // Each save refreshes the list exactly once: the insert passes 0 and the change passes 1, in
  // that order.
  EXPECT_EQ(Calls().filter(QStringLiteral("RefreshEditedRow")),
            (QStringList{QStringLiteral("search:RefreshEditedRow(0)"),
                         QStringLiteral("search:RefreshEditedRow(1)")}));
}

// The collector files its objects under the class name. A second request for the same class must
// find that entry again and reuse both the object and its window.
TEST_F(KeyedRecordTest, TheCollectorKeepsOneLiveObjectPerClassUntilItsLastWindowCloses) {
  TClassCollector collector;
  const qdl::RecordClass personClass = qdl::RecordClass::Of<TKPerson>();
  collector.ShowBaseForm(personClass, 0);
  ASSERT_EQ(collector.Items().size(), 1u);
  // A borrowed pointer, valid until the list is released below; it must not be used after that.
  TBaseVKey* first = collector.Items().at(QStringLiteral("TKPerson"));
  qdl::SearchForm* list = first->fmSearchForm();
  collector.ShowBaseForm(personClass, 0);  // brought back, handed the new parameters
  EXPECT_EQ(collector.Items().at(QStringLiteral("TKPerson")), first);
  EXPECT_EQ(first->fmSearchForm(), list);
  EXPECT_TRUE(Calls().contains(QStringLiteral("search:SetStartParameters(0)")));

  list->Release();  // the operator closes the list: the object ends and is forgotten
  EXPECT_TRUE(collector.Items().empty());
  collector.ShowBaseForm(personClass, 0);
  EXPECT_EQ(collector.Items().size(), 1u);
  // Closes the window of the newly made object too, so that the object ends while the collector
  // still exists.
  collector.Items().begin()->second->fmSearchForm()->Release();
}

TEST_F(KeyedRecordTest, TheCollectorBringsBackAnOpenOverviewInsteadOfASecondOne) {
  // The overview has no record class behind it. The registry creates it by name through this
  // function and can then find it again as long as it is open.
  qdl::FormRegistry::Instance().Register(QStringLiteral("TfmKUebersicht"), [] {
    return new fakeforms::FakeOverview(QStringLiteral("TfmKUebersicht"));
  });
  TClassCollector collector;
  EXPECT_EQ(collector.ShowForm(QStringLiteral("TfmKUebersicht")), 0);
  qdl::BaseForm* open =
      qdl::FormRegistry::Instance().FindOpenForm(QStringLiteral("TfmKUebersicht"));
  ASSERT_NE(open, nullptr);
  // The open window is reused, so the new parameters reach it through SetStartParameters. A second
  // window would show up as another pointer in the next check.
  collector.ShowForm(QStringLiteral("TfmKUebersicht"), std::make_unique<TBaseParameters>());
  EXPECT_EQ(qdl::FormRegistry::Instance().FindOpenForm(QStringLiteral("TfmKUebersicht")), open);
  EXPECT_TRUE(Calls().contains(QStringLiteral("TfmKUebersicht:SetStartParameters(0)")));
  // The window was created with new and nothing here owns it; Release is what ends it.
  open->Release();
}

TEST_F(KeyedRecordTest, SnapshotsWriteTheKeyTheVisibleKeyTheAuditValuesAndTheColumns) {
  const int id = addPerson(QStringLiteral("K<1>"), QStringLiteral("Anna & Bert"));
  auto person = qdl::createRecord<TKPerson>();
  ASSERT_TRUE(person->FindByID(id));
  auto store = person->CreateStore();
  // The store starts without values. They have to be taken from the record before XML can be built
  // or copied back.
  store->AssignFromBase(*person);
  QStringList lines;
  store->BuildXML(lines);
  // The first three lines have a fixed order, so they are checked by position; the column is only
  // looked for somewhere in the list. Angle brackets and ampersands must be escaped, as in
  // K&lt;1&gt;.
  EXPECT_EQ(lines.value(0), QStringLiteral("<ID>%1</ID>").arg(id));
  EXPECT_EQ(lines.value(1), QStringLiteral("<VKey>K&lt;1&gt;</VKey>"));
  EXPECT_EQ(lines.value(2), QStringLiteral("<InsertUser>TESTER</InsertUser>"));
  EXPECT_TRUE(lines.contains(QStringLiteral("<NAME>Anna &amp; Bert</NAME>"))) << lines.join(u'\n');

  auto copy = qdl::createRecord<TKPerson>();
  // Fills a fresh record from the store without reading the database. The texts come back as they
  // were, with no escapes left in them.
  store->CopyToBase(*copy);
  EXPECT_EQ(copy->ID, id);
  EXPECT_EQ(copy->VKey, QStringLiteral("K<1>"));
  EXPECT_EQ(copy->Name, QStringLiteral("Anna & Bert"));
}

TEST_F(KeyedRecordTest, TheProtocolKeepsTheFirst250CharactersAndSkipsBlankCommands) {
  // This test creates the table itself. MELDUNG holds 250 characters, so a text of 300 would be
  // refused by the database if it were not cut before the insert.
  database.execute(QStringLiteral(
      "CREATE TABLE PROTOKOLL (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, BEFEHL VARCHAR(100), "
      "MELDUNG VARCHAR(250), INSERTUSER VARCHAR(20), INSERTDATE TIMESTAMP, UPDATEUSER VARCHAR(20), "
      "UPDATEDATE TIMESTAMP)"));
  // A command made only of blanks counts as success but writes no row; the record count of 1
  // further down proves it.
  EXPECT_EQ(qdl::writeProtokoll(QStringLiteral("   "), QStringLiteral("nichts")),
            TBaseResult::bcOK);
  EXPECT_EQ(qdl::writeProtokoll(QStringLiteral("Buchen"), QString(300, u'x')), TBaseResult::bcOK)
      << LastErrorText;
  auto protokoll = qdl::createRecord<TProtokoll>();
  EXPECT_EQ(protokoll->GetRecordCount(), 1);
  ASSERT_TRUE(protokoll->FindFirst({}));
  EXPECT_EQ(protokoll->MELDUNG, QString(250, u'x'));
  EXPECT_EQ(protokoll->InsertUser, QStringLiteral("TESTER"));
}

}  // namespace test_base_vkey

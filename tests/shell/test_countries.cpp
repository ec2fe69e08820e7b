// Countries and currencies on the embedded database: each save and delete reaches the
// accounting export inside its transaction, with the mode and the record's ID.

#include "accounting/AccountingService.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/data/uSprache.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/fBaseSearch.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMessageDialogService.h"
#include "shell/fLandEdit.h"
#include "shell/uLand.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ShellTestDatabase.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace test_countries {

// One call as the worker saw it. The defaulted equality lets a test compare a whole vector at
// once, so a missing, extra or reordered call fails just as a wrong mode or key does.
struct ExportCall {
  QString dataClass;
  ExportMode mode;
  QString key;
  bool operator==(const ExportCall&) const = default;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of ExportCall. The mode appears as its number.
void PrintTo(const ExportCall& call, std::ostream* out) {
  *out << call.dataClass.toStdString() << ' ' << static_cast<int>(call.mode) << ' '
       << call.key.toStdString();
}

// The list lives in a function-local static, because workers are created by a factory and a test
// holds no pointer to them. It is shared by all tests of the process, so SetUp empties it.
std::vector<ExportCall>& Calls() {
  static std::vector<ExportCall> calls;
  return calls;
}
// Returned by reference, so a test switches the failure on by assignment; SetUp switches it off
// again for the next test.
bool& ExportRaises() {
  static bool raises = false;
  return raises;
}

// Keeps the key the export is started with, under the name it was registered by.
class RecordingExportData : public TBaseExportData {
 public:
  // One class serves both countries and currencies; the name given by the factory is all that
  // tells their calls apart in the recorded list.
  explicit RecordingExportData(QString className) : name(std::move(className)) {}
  QString BuildSelect() override { return QStringLiteral("select 1 from RDB$DATABASE"); }
  void SetKeyFilter(const QString& value, const QString&) override { key = value; }
  QString name;
  QString key;
};

// One row for every select.
class OneRowLoader : public TBaseLoader {
 public:
  QString GetValue(const QString&) override { return {}; }
  // A loop of Open, HasRow and Next runs its body exactly once: Open sets the count to 1 and the
  // first Next puts it back to 0.
  void Open(const QString&) override { rows_ = 1; }
  void Next() override { rows_ = 0; }
  void Close() override { rows_ = 0; }
  bool HasRow() override { return rows_ > 0; }
  bool Execute(const QString&) override { return true; }

 private:
  int rows_ = 0;
};

class RecordingWorker : public TBaseExportWorker {
 public:
  QString ClassName() const override { return QStringLiteral("TRecordingWorker"); }
  void ReadSettings() override { Aktiv = true; }
  bool Connect() override { return true; }
  bool Export(TBaseExportData& data, ExportMode mode) override {
    // Thrown before anything is recorded, so a failed export leaves no entry in Calls().
    if (ExportRaises()) throw qdl::BaseError(QStringLiteral("Quarn nicht erreichbar"));
    // The cast on a reference throws std::bad_cast if the data object came from any factory other
    // than those SetUp registers.
    auto& recorded = dynamic_cast<RecordingExportData&>(data);
    Calls().push_back({recorded.name, mode, recorded.key});
    return true;
  }
};

class CountriesTest : public testing::Test {
 protected:
  // Replaces process-wide state: the schema registry, the export data classes, the loader, the
  // worker registration and the connection used by records. Whatever is added here needs its
  // counterpart in TearDown, or it leaks into the tests that run afterwards in the same process.
  void SetUp() override {
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    // The references between the shell's tables alone, which deletes look up: the process's
    // registry may hold the whole program's, whose tables this database lacks.
    qdl::schemaRegistry().Clear();
    qdl::registerShellSchema(qdl::schemaRegistry());
    Calls().clear();
    ExportRaises() = false;
    for (const char* name : {"TLandKodeExportData", "TWaehrungExportData"}) {
      const QString n = QString::fromLatin1(name);
      // The lambda keeps its own copy of the name, since the factory is called long after this
      // loop's variable is gone.
      qdl::registerExportDataClass(n, [n] { return std::make_unique<RecordingExportData>(n); });
    }
    ExportLoaderClass = [] { return std::make_unique<OneRowLoader>(); };
    ExportWorkerRegistration.Enabled = true;
    ExportWorkerRegistration.WorkerClass = [] { return std::make_unique<RecordingWorker>(); };
  }
  // Runs before the fixture's members are destroyed. The registry gets back the copy taken at
  // construction, and the global connection pointer is cleared because the connection it points to
  // dies with the fixture.
  void TearDown() override {
    qdl::schemaRegistry() = programSchema;
    ExportWorkerRegistration = {};
    ExportLoaderClass = nullptr;
    qdl::registerAccountingClasses();
    BaseConfig.Connection = nullptr;
  }

  QString row(const QString& sql) const { return shelltest::FirstRow(*connection, sql); }

  // Saves a new record and returns its ID. The fill function runs after the key is set and before
  // the write, so it can add to or override the fields. The check is an EXPECT because ASSERT
  // macros cannot be used in a function that returns a value; a failed save is therefore reported,
  // but the test goes on.
  template <class Record>
  int add(const char* key, const std::function<void(Record&)>& fill = {}) {
    auto record = qdl::createRecord<Record>();
    record->VKey = QString::fromUtf8(key);
    if (fill) fill(*record);
    record->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
    return record->ID;
  }

  // Copied while the fixture is constructed, which is before SetUp clears the registry.
  // Initialising it any later would save the reduced schema instead of the program's.
  const TSchemaRegistry programSchema = qdl::schemaRegistry();
  // Declared before the connection, so that it is destroyed after it: members go in reverse order,
  // and the connection must be closed while its database still exists.
  testsupport::TestDatabase database{shelltest::kShellSchema, &shelltest::BuildShellSchema};
  std::unique_ptr<db::Connection> connection;
};

// Takes one record through insert, update and delete and compares the three exports as a whole. A
// failed ASSERT only leaves this function, not the test that called it, so the second record type
// is still tried.
template <class Record>
void exportsEachChange(const QString& dataClass) {
  auto record = qdl::createRecord<Record>();
  record->VKey = QStringLiteral("EUR");
  record->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
  // Kept as text before the delete, because the exports carry the key as text. With ID 5 the list
  // must be Insert "5", Update "5", Delete "5".
  const QString id = QString::number(record->ID);
  // Reading the saved row back turns the new record into an existing one, so the next write is
  // expected as an Update rather than a second Insert.
  ASSERT_TRUE(record->FindByID(record->ID));
  record->Beschreibung_1 = QStringLiteral("Euro");
  record->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
  ASSERT_EQ(record->DeleteData(), TBaseResult::bcOK);
  EXPECT_EQ(Calls(), (std::vector<ExportCall>{{dataClass, ExportMode::Insert, id},
                                              {dataClass, ExportMode::Update, id},
                                              {dataClass, ExportMode::Delete, id}}));
}

TEST_F(CountriesTest, EachSaveAndDeleteIsExportedWithItsModeAndTheID) {
  exportsEachChange<TLand>(QStringLiteral("TLandKodeExportData"));
  Calls().clear();
  exportsEachChange<TWaehrung>(QStringLiteral("TWaehrungExportData"));
}

TEST_F(CountriesTest, WithoutWorkerSavesAndDeletesArePlain) {
  // Overrides the registration made by SetUp. The recording classes stay registered, so the empty
  // call list at the end shows that no worker was started.
  ExportWorkerRegistration = {};
  auto land = qdl::createRecord<TLand>();
  land->VKey = QStringLiteral("I");
  land->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, land->WriteData(), *land);
  EXPECT_EQ(row(QStringLiteral("select count(*) from LAND")), QStringLiteral("1"));
  ASSERT_TRUE(land->FindByID(land->ID));
  ASSERT_EQ(land->DeleteData(), TBaseResult::bcOK);
  EXPECT_EQ(row(QStringLiteral("select count(*) from LAND")), QStringLiteral("0"));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(CountriesTest, RaisingExportEndsTheSaveOrDeleteAndRollsItBack) {
  auto land = qdl::createRecord<TLand>();
  land->VKey = QStringLiteral("A");
  land->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, land->WriteData(), *land);
  ASSERT_TRUE(land->FindByID(land->ID));
  // Switched on only now, so that one country is already stored. The insert of "D" and the update
  // and delete of "A" then all meet the failing export.
  ExportRaises() = true;

  auto other = qdl::createRecord<TLand>();
  other->VKey = QStringLiteral("D");
  other->SetModified(true);
  EXPECT_THROW(other->WriteData(), qdl::BaseError);
  land->Isokennzeichen = QStringLiteral("AT");
  land->SetModified(true);
  EXPECT_THROW(land->WriteData(), qdl::BaseError);
  EXPECT_THROW(land->DeleteData(), qdl::BaseError);
  // The row of "A" is as its first save left it: it still exists after the failed delete, the ISO
  // code is not "AT", and the row version is still 0, so the update was undone together with its
  // version.
  EXPECT_EQ(row(QStringLiteral("select VKEY, ISOKENNZEICHEN, RVS from LAND")),
            QStringLiteral("A||0"));
}

TEST_F(CountriesTest, EmptyLookupsAreNullAndANullRowVersionCanBeUpdated) {
  auto land = qdl::createRecord<TLand>();
  land->VKey = QStringLiteral("I");
  land->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, land->WriteData(), *land);
  // References that were never set are stored as NULL, not as 0, which would name a row that does
  // not exist. The membership flag is 0 here because the record was filled without its window,
  // whose check box starts out checked.
  EXPECT_EQ(row(QStringLiteral("select SPRACHE_ID, WAEHRUNG_ID, EGMITGLIED from LAND")),
            QStringLiteral("NULL|NULL|0"));

  // Rows written by other programs may lack the version.
  database.execute(QStringLiteral("update LAND set RVS = NULL"));
  // The record now holds a NULL version. In SQL a comparison with NULL is never true, so an update
  // that simply looked for an equal version would match no row and be taken for a concurrent
  // change.
  ASSERT_TRUE(land->FindByID(land->ID));
  land->Laendervorwahl = QStringLiteral("0039");
  land->SetModified(true);
  EXPECT_PRED_FORMAT2(testsupport::recordOk, land->WriteData(), *land);
  EXPECT_EQ(row(QStringLiteral("select LAENDERVORWAHL from LAND")), QStringLiteral("0039"));
}

TEST_F(CountriesTest, ConcurrentEditIsRefusedAsRecordChanged) {
  auto first = qdl::createRecord<TWaehrung>();
  first->VKey = QStringLiteral("CHF");
  first->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, first->WriteData(), *first);
  ASSERT_TRUE(first->FindByID(first->ID));
  auto second = qdl::createRecord<TWaehrung>();
  // Both records must read the row before either changes it. The first save then moves the row on,
  // and the second save, still based on the state it read, is refused instead of overwriting the 2
  // with its 3.
  ASSERT_TRUE(second->FindByID(first->ID));
  first->AnzahlKomma = 2;
  first->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, first->WriteData(), *first);
  second->AnzahlKomma = 3;
  second->SetModified(true);
  EXPECT_EQ(second->WriteData(), TBaseResult::bcRecordChanged);
}

TEST_F(CountriesTest, CurrencyOutsideTheEuroHasNoDateAndRateZero) {
  auto waehrung = qdl::createRecord<TWaehrung>();
  waehrung->VKey = QStringLiteral("ITL");
  waehrung->SetModified(true);
  waehrung->Euroteilnehmer = 1;
  // A valid date with an invalid time gives midnight in Qt, so the value is a real date and not a
  // null one.
  waehrung->AbDatumFixkurs = QDateTime(QDate(1999, 1, 1), QTime());
  waehrung->Fixkurs = 1936.27;
  ASSERT_PRED_FORMAT2(testsupport::recordOk, waehrung->WriteData(), *waehrung);
  EXPECT_EQ(row(QStringLiteral("select EUROTEILNEHMER, FIXKURS from WAEHRUNG")),
            QStringLiteral("1|1936.27"));
  ASSERT_TRUE(waehrung->FindByID(waehrung->ID));
  waehrung->Euroteilnehmer = 0;
  // The two empty values are stored differently: a null date becomes NULL in the table, while the
  // rate stays the number 0. The expected row "0|NULL|0" pins down both.
  waehrung->AbDatumFixkurs = QDateTime();
  waehrung->Fixkurs = 0;
  waehrung->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, waehrung->WriteData(), *waehrung);
  EXPECT_EQ(row(QStringLiteral("select EUROTEILNEHMER, ABDATUMFIXKURS, FIXKURS from WAEHRUNG")),
            QStringLiteral("0|NULL|0"));
}

TEST_F(CountriesTest, SecondRowWithAKeyInUseIsRefusedAsDoubleKey) {
  // Without a worker the result depends on the save alone, and no export takes part.
  ExportWorkerRegistration = {};
  add<TLand>("A");
  add<TWaehrung>("EUR");
  auto land = qdl::createRecord<TLand>();
  land->VKey = QStringLiteral("A");
  land->SetModified(true);
  // The first "A" was saved by another record object, so the refusal rests on what the table
  // holds. The counts below confirm that the refused inserts left no second row.
  EXPECT_EQ(land->WriteData(), TBaseResult::bcDoubleKey);
  auto waehrung = qdl::createRecord<TWaehrung>();
  waehrung->VKey = QStringLiteral("EUR");
  waehrung->SetModified(true);
  EXPECT_EQ(waehrung->WriteData(), TBaseResult::bcDoubleKey);
  EXPECT_EQ(row(QStringLiteral("select count(*) from LAND")), QStringLiteral("1"));
  EXPECT_EQ(row(QStringLiteral("select count(*) from WAEHRUNG")), QStringLiteral("1"));
}

TEST_F(CountriesTest, RowsStillNamedElsewhereAreNotDeleted) {
  ExportWorkerRegistration = {};
  const int euro = add<TWaehrung>("EUR");
  const int lira = add<TWaehrung>("ITL");
  const int franken = add<TWaehrung>("CHF");
  const int italien = add<TLand>("I", [euro](TLand& land) { land.WaehrungID = euro; });
  const int schweiz = add<TLand>("CH");
  database.execute(QStringLiteral("insert into FIRMA (ID, LAND_ID, WAEHRUNG_ID) values (1, "
                                  "%1, %2)")
                       .arg(italien)
                       .arg(lira));
  // The cases below keep references to these two functions, so they are named variables that live
  // as long as the table. The lambdas use EXPECT since they return a value.
  const std::function<TBaseResult(int)> currency = [](int id) {
    auto record = qdl::createRecord<TWaehrung>();
    EXPECT_TRUE(record->FindByID(id));
    return record->DeleteData();
  };
  const std::function<TBaseResult(int)> country = [](int id) {
    auto record = qdl::createRecord<TLand>();
    EXPECT_TRUE(record->FindByID(id));
    return record->DeleteData();
  };
  struct Case {
    const char* name;
    const std::function<TBaseResult(int)>& remove;
    int id;
    TBaseResult expected;
  };
  const Case cases[] = {
      {"currency of a country", currency, euro, TBaseResult::bcForeignKey},
      {"currency of the company", currency, lira, TBaseResult::bcForeignKey},
      {"country of the company", country, italien, TBaseResult::bcForeignKey},
      {"unused currency", currency, franken, TBaseResult::bcOK},
      {"unused country", country, schweiz, TBaseResult::bcOK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.remove(c.id), c.expected) << c.name;
  // Three currencies less CHF leave two, with EUR and ITL as the lowest and highest key.
  EXPECT_EQ(row(QStringLiteral("select count(*), min(VKEY), max(VKEY) from WAEHRUNG")),
            QStringLiteral("2|EUR|ITL"));
  EXPECT_EQ(row(QStringLiteral("select list(VKEY) from LAND")), QStringLiteral("I"));
}

TEST_F(CountriesTest, StructureStepMakesKeysUniqueWhereNoKeyRepeats) {
  ExportWorkerRegistration = {};
  TSchemaRegistry registry;
  qdl::registerShellSchema(registry);
  // Rebuilds both tables from their oldest scripts, in which a key may still repeat, so that the
  // structure step has something to do.
  for (const char* table : {"LAND", "WAEHRUNG"}) {
    database.execute(QStringLiteral("drop table %1").arg(QString::fromLatin1(table)));
    for (const QString& sql :
         qdl::splitSqlScript(registry.FindTable(QString::fromLatin1(table))->OldestScript))
      database.execute(sql);
  }
  // IDs the key generator does not give out soon.
  database.execute(QStringLiteral("insert into LAND (ID, VKEY) values (1001, 'A')"));
  // The repeated key is the point of the setup: LAND has "A" twice and cannot get a unique key,
  // WAEHRUNG has "EUR" once and can.
  database.execute(QStringLiteral("insert into LAND (ID, VKEY) values (1002, 'A')"));
  database.execute(QStringLiteral("insert into WAEHRUNG (ID, VKEY) values (1003, 'EUR')"));
  const auto* step = registry.FindStructureStep(qdl::kUniqueCountryKeyStep);
  ASSERT_NE(step, nullptr);
  {
    // The step works on a connection of its own. The block ends the engine first and then the
    // connection, so both are gone before the test goes on.
    auto ddl = database.connect();
    TDBStrukturUpdateBase engine(ddl.get(), QStringLiteral("Version"));
    (*step)(engine);
    EXPECT_TRUE(engine.Changed);
    const QString log = engine.GetStatementLog().join(u'\n');
    // The step does not fail on the repeated key. It names the table and the key in its log and
    // leaves the rows alone, so someone can sort them out by hand.
    EXPECT_TRUE(log.contains(QStringLiteral("LAND: mehrfach vergebene Schlüssel A;")))
        << log.toStdString();
  }
  // This connection was open while the tables were replaced and altered; reopening it lets the
  // following statements start from the new structure.
  connection->close();
  connection->open();
  // The currencies are unique now; the countries keep working as they were.
  auto waehrung = qdl::createRecord<TWaehrung>();
  waehrung->VKey = QStringLiteral("EUR");
  waehrung->SetModified(true);
  EXPECT_EQ(waehrung->WriteData(), TBaseResult::bcDoubleKey);
  add<TLand>("B");
  // Rows 1001 and 1002 with "A" plus the new "B" make three: saving a country still works without
  // the unique key.
  EXPECT_EQ(row(QStringLiteral("select count(*) from LAND")), QStringLiteral("3"));
}

// Creates the application on first use, as Qt allows only one per process. It takes argc by
// reference and keeps argv, so both are static and outlive the call. The object is deliberately
// left undeleted and serves all later window tests.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// Widgets released with deleteLater disappear only when their deferred-delete event is handled,
// and the tests run no main event loop. The null receiver means the events of all objects.
// Afterwards a QPointer to a deleted window is null and a plain pointer to it must not be used.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

using RecordingDialogs = testsupport::RecordingMessages;

class CountriesFormsTest : public CountriesTest {
 protected:
  // The application has to exist before any widget. The worker registration is emptied after the
  // base SetUp, because that one installs the recording worker; these tests save without an
  // export.
  void SetUp() override {
    Application();
    CountriesTest::SetUp();
    ExportWorkerRegistration = {};
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerCountryForms();
  }
  // Windows that are still waiting for deletion go first, while the dialog service, the schema and
  // the connection they may use are still in place.
  void TearDown() override {
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
    CountriesTest::TearDown();
  }
  // Opens the edit window and returns while it is still open, so the test can drive its fields.
  // The result is null if the window is of another class, so callers check it before use.
  template <class Form, class Record>
  Form* open(Record& record, TEditMode mode) {
    record.ShowEditForm(mode, false);
    auto* form = dynamic_cast<Form*>(record.fmEditForm());
    EXPECT_NE(form, nullptr);
    return form;
  }
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

TEST_F(CountriesFormsTest, EveryCountryFormHasItsComponents) {
  const QStringList edit{"sbAbort", "sbSave", "laBez", "edvKey", "mlBeschreibung"};
  const QStringList search{"pc", "tsGrid", "sbNew", "sbChange", "sbDelete", "edVkey"};
  const std::map<QString, QStringList> components{
      {"TfmLandEdit",
       edit + QStringList{"edSprache_id", "edWaehrung_id", "edIsokennzeichen", "edMwstnummerlaenge",
                          "cbProvinzverwaltung", "cbEgMitglied", "rgMwstnummerpruefart",
                          "edLaendervorwahl"}},
      {"TfmWaehrungEdit",
       edit + QStringList{"edAnzahlkomma", "edAbdatumfixkurs", "edFixkurs", "cbEuroteilnehmer"}},
      {"TfmLandSearch", search},
      {"TfmWaehrungSearch", search},
  };
  testsupport::expectFormsCarry(components);
}

TEST_F(CountriesFormsTest, NewCountryDefaultsAndTheVatLengthRuleFollowTheCheckType) {
  auto land = qdl::createRecord<TLand>();
  auto* form = open<TfmLandEdit>(*land, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->cbEgMitglied->isChecked());
  EXPECT_FALSE(form->cbProvinzverwaltung->isChecked());
  EXPECT_EQ(form->rgMwstnummerpruefart->itemIndex(), 0);

  for (auto [edit, text] : {std::pair{form->edvKey, "I"}, {form->edMwstnummerlaenge, "0"}}) {
    edit->setText(QString::fromLatin1(text));
    // Setting the text from code resets the modified flag of a Qt line edit, so the flag has to be
    // set afterwards to make the text count as typed. ControlExit then stands in for leaving the
    // field.
    edit->setModified(true);
    form->ControlExit(edit);
  }
  form->rgMwstnummerpruefart->setItemIndex(1);  // "Länge"
  // Only the radio group is left here, yet the result of the length field changes: its check
  // depends on the check type and is run again. A cached "0" means failed, "1" means passed.
  form->ControlExit(form->rgMwstnummerpruefart);
  EXPECT_EQ(form->GetCachedCheckResult(form->edMwstnummerlaenge, qdl::CheckKind::Master),
            QStringLiteral("0"));
  EXPECT_EQ(form->ControlMessages[form->GetControlKey(form->edMwstnummerlaenge)],
            QStringLiteral("Länge der MwSt-Nummer darf nicht leer oder 0 sein."));
  form->rgMwstnummerpruefart->setItemIndex(0);  // "Nein"
  // The length is still 0, but with type 0 it is allowed again; otherwise the save below would be
  // refused.
  form->ControlExit(form->rgMwstnummerpruefart);
  EXPECT_EQ(form->GetCachedCheckResult(form->edMwstnummerlaenge, qdl::CheckKind::Master),
            QStringLiteral("1"));

  // A successful save closes the window, and it may be deleted in ProcessDeletes. The guard tells
  // whether it still exists, so it is closed only after a save that failed.
  const QPointer<TfmLandEdit> guard(form);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  EXPECT_EQ(row(QStringLiteral("select VKEY, SPRACHE_ID, WAEHRUNG_ID, EGMITGLIED, "
                               "PROVINZVERWALTUNG, MWSTNUMMERPRUEFART from LAND")),
            QStringLiteral("I|NULL|NULL|1|0|0"));
  if (guard) guard->close();
}

// Tab runs down the window as it is laid out: the radio group's buttons between the check box
// above it and the field below it.
TEST_F(CountriesFormsTest, TabOrderTakesTheRadioGroupWhereItStands) {
  auto land = qdl::createRecord<TLand>();
  auto* form = open<TfmLandEdit>(*land, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  const QPointer<TfmLandEdit> guard(form);
  QStringList order;
  QWidget* widget = form->cbEgMitglied;
  // The focus chain is a ring, so the step limit keeps the walk from running forever when fewer
  // than five fields qualify. isHidden is true only for widgets hidden explicitly, so a field is
  // not skipped merely because a parent is not on screen.
  for (int step = 0; step < 50 && widget && order.size() < 5;
       ++step, widget = widget->nextInFocusChain())
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->isHidden())
      order << widget->objectName();
  EXPECT_EQ(order, (QStringList{"cbEgMitglied", "rgMwstnummerpruefart0", "rgMwstnummerpruefart1",
                                "rgMwstnummerpruefart2", "edLaendervorwahl"}))
      << order.join(u' ').toStdString();
  if (guard) guard->close();
  ProcessDeletes();
}

TEST_F(CountriesFormsTest, CurrencyLeavingTheEuroEmptiesAndDisablesDateAndRate) {
  auto waehrung = qdl::createRecord<TWaehrung>();
  waehrung->VKey = QStringLiteral("ITL");
  waehrung->Euroteilnehmer = 1;
  waehrung->AbDatumFixkurs = QDateTime(QDate(1999, 1, 1), QTime());
  waehrung->Fixkurs = 1936.27;
  waehrung->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, waehrung->WriteData(), *waehrung);
  ASSERT_TRUE(waehrung->FindByID(waehrung->ID));
  auto* form = open<TfmWaehrungEdit>(*waehrung, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->cbEuroteilnehmer->isChecked());

  // Changing the check box from code is not enough; leaving it runs the rule that empties and
  // disables the two fields.
  form->cbEuroteilnehmer->setChecked(false);
  form->ControlExit(form->cbEuroteilnehmer);
  EXPECT_FALSE(form->edAbdatumfixkurs->isEnabled());
  EXPECT_FALSE(form->edFixkurs->isEnabled());
  EXPECT_TRUE(form->edAbdatumfixkurs->text().isEmpty());
  EXPECT_TRUE(form->edFixkurs->text().isEmpty());

  const QPointer<TfmWaehrungEdit> guard(form);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  EXPECT_EQ(row(QStringLiteral("select EUROTEILNEHMER, ABDATUMFIXKURS, FIXKURS from WAEHRUNG")),
            QStringLiteral("0|NULL|0"));
  if (guard) guard->close();
}

TEST_F(CountriesFormsTest, LanguageIsShownAndTypedByItsKey) {
  // The language table comes from the framework's schema. A local registry supplies its script, so
  // the global one keeps holding the shell's tables alone.
  TSchemaRegistry framework;
  RegisterFrameworkSchema(framework);
  for (const QString& sql :
       qdl::splitSqlScript(framework.FindTable(QStringLiteral("Sprache"))->FinalScript))
    database.execute(sql);
  const auto addLanguage = [](const char* key) {
    auto sprache = qdl::createRecord<TSprache>();
    sprache->VKey = QString::fromLatin1(key);
    sprache->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, sprache->WriteData(), *sprache);
    return sprache->ID;
  };
  const int deutsch = addLanguage("DE");
  const int italienisch = addLanguage("IT");
  auto land = qdl::createRecord<TLand>();
  land->VKey = QStringLiteral("I");
  land->SpracheID = deutsch;
  land->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, land->WriteData(), *land);
  ASSERT_TRUE(land->FindByID(land->ID));

  auto* form = open<TfmLandEdit>(*land, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  // The record stores the ID, the field shows the key. Leaving the field after typing "IT" goes
  // the other way and resolves the key to the ID that the save writes.
  EXPECT_EQ(form->edSprache_id->text(), QStringLiteral("DE"));
  EXPECT_EQ(form->edSprache_id->LookupID, deutsch);
  form->edSprache_id->setText(QStringLiteral("IT"));
  form->edSprache_id->setModified(true);
  form->ControlExit(form->edSprache_id);
  EXPECT_EQ(form->edSprache_id->LookupID, italienisch);

  const QPointer<TfmLandEdit> guard(form);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  EXPECT_EQ(row(QStringLiteral("select SPRACHE_ID from LAND")), QString::number(italienisch));
  if (guard) guard->close();
}

// A country needs its key; a currency is saved without one, as it always was.
TEST_F(CountriesFormsTest, ACountryWithoutKeyIsRefusedAndACurrencyWithoutKeyIsSaved) {
  // Saves the new record's window untouched; true when it closed (else it is closed unsaved).
  const auto saveUntouched = [](auto* form) {
    const QPointer<QWidget> guard(form);
    form->sbSaveClick();
    ProcessDeletes();
    if (!guard) return true;
    // Without this, closing the refused window could ask about the unsaved input and add a text to
    // the dialogs, which are compared exactly below.
    form->AskOnClose = false;
    form->close();
    ProcessDeletes();
    return false;
  };
  auto land = qdl::createRecord<TLand>();
  EXPECT_FALSE(saveUntouched(open<TfmLandEdit>(*land, TEditMode::emNew)));
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("Bitte prüfen Sie die eingegebenen Daten.\r\n"
                                       "Länderkennzeichen: Länderkennzeichen darf nicht leer "
                                       "sein.")});
  dialogs->texts.clear();
  auto waehrung = qdl::createRecord<TWaehrung>();
  EXPECT_TRUE(saveUntouched(open<TfmWaehrungEdit>(*waehrung, TEditMode::emNew)));
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  EXPECT_EQ(row(QStringLiteral("select count(*) from LAND")), QStringLiteral("0"));
  // A NULL key would come back as the text 'null' and fail, so this tells a NULL apart from a key
  // stored empty.
  EXPECT_EQ(row(QStringLiteral("select coalesce(VKEY, 'null') from WAEHRUNG")), QString());
}

TEST_F(CountriesFormsTest, DuplicateKeyIsRefusedAndTheWindowKeepsTheTyping) {
  add<TLand>("A");
  auto land = qdl::createRecord<TLand>();
  auto* form = open<TfmLandEdit>(*land, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  form->edvKey->setText(QStringLiteral("A"));
  form->edvKey->setModified(true);
  form->ControlExit(form->edvKey);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_EQ(dialogs->texts,
            QStringList{QStringLiteral("Der eingegebene Schlüssel existiert bereits in der "
                                       "Datenbank!")});
  // Checked before the window is touched again: had the save closed it, the plain pointer would be
  // dangling by now.
  ASSERT_EQ(land->fmEditForm(), form);
  EXPECT_EQ(form->edvKey->text(), QStringLiteral("A"));
  EXPECT_EQ(row(QStringLiteral("select count(*) from LAND")), QStringLiteral("1"));
  form->close();
}

TEST_F(CountriesFormsTest, UnknownLookupKeyStaysWithItsMessageAndTakesTheFocusBack) {
  add<TWaehrung>("EUR");
  auto land = qdl::createRecord<TLand>();
  auto* form = open<TfmLandEdit>(*land, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  // Keyboard focus belongs to the active window, so without this the focus changes below would not
  // raise the events that run the check.
  QApplication::setActiveWindow(form);
  form->edvKey->setText(QStringLiteral("I"));
  form->edWaehrung_id->setFocus();
  form->edWaehrung_id->setText(QStringLiteral("XYZ"));
  form->edWaehrung_id->setModified(true);
  form->edLaendervorwahl->setFocus();  // leaving runs the check
  // Lets events posted on leaving the field run before the focus is examined.
  QCoreApplication::processEvents();
  EXPECT_EQ(form->edWaehrung_id->text(), QStringLiteral("XYZ"));
  EXPECT_EQ(form->edWaehrung_id->LookupID, 0);
  EXPECT_EQ(QApplication::focusWidget(), form->edWaehrung_id);
  EXPECT_EQ(form->laErrorMessage->text(),
            QStringLiteral("Der eingegebene Schlüssel existiert nicht!"));

  // The page fails its check until the key names a currency or is emptied (the save's own,
  // interactive check offers the search list first).
  EXPECT_FALSE(form->CheckMasterControls(form->tsMaster, qdl::Interaction::Silent));
  form->edWaehrung_id->setText(QStringLiteral("EUR"));
  form->edWaehrung_id->setModified(true);
  form->ControlExit(form->edWaehrung_id);
  EXPECT_GT(form->edWaehrung_id->LookupID, 0);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_EQ(row(QStringLiteral("select count(*) from LAND where WAEHRUNG_ID is not null")),
            QStringLiteral("1"));
}

TEST_F(CountriesFormsTest, LookupButtonSearchesTextKeysAsText) {
  add<TWaehrung>("EUR");
  const int agent = add<TWaehrung>("007");
  add<TWaehrung>("7");
  auto land = qdl::createRecord<TLand>();
  auto* form = open<TfmLandEdit>(*land, TEditMode::emNew);
  ASSERT_NE(form, nullptr);
  QList<int> listed;
  // The button click returns only when the search list is closed, so the inspection is queued
  // beforehand and runs in the list's own event loop. It ends by cancelling the list; otherwise
  // the click would never return.
  QTimer::singleShot(0, form, [form, &listed] {
    auto* search = dynamic_cast<TfmBaseSearch*>(form->Waehrung->fmSearchForm());
    ASSERT_NE(search, nullptr);
    grid::QueryModel* model = search->dxDBGrid->QueryModel();
    model->FetchAll();
    for (int row = 0; row < model->rowCount(); ++row)
      listed << model->Key(row).toInt();
    search->acCancelExecute();
  });
  form->edWaehrung_id->setText(QStringLiteral("007"));
  form->edWaehrung_id->setModified(true);
  form->edLookupButtonClick(form->edWaehrung_id);
  ProcessDeletes();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  // Compared as numbers, "007" and "7" would be equal and both be listed. Only the ID of "007" may
  // appear.
  EXPECT_EQ(listed, QList<int>{agent});
  form->close();
}

TEST_F(CountriesFormsTest, NewRecordFromTheLookupListIsInsertedAsNew) {
  const int euro = add<TWaehrung>("EUR");
  const int italien = add<TLand>("I", [euro](TLand& land) { land.WaehrungID = euro; });
  auto land = qdl::createRecord<TLand>();
  ASSERT_TRUE(land->FindByID(italien));
  auto* form = open<TfmLandEdit>(*land, TEditMode::emChange);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->edWaehrung_id->text(), QStringLiteral("EUR"));
  // The field keeps the focus while the list and the new record's window open over it.
  QApplication::setActiveWindow(form);
  form->edWaehrung_id->setFocus();

  bool typed = false;
  // Three nested timers, one for each window that blocks: the first runs while the list is open,
  // the second is queued before "new" is triggered and fills in the new record's window, the third
  // accepts the list once that window has been saved. Queuing any of them after the blocking call
  // would leave the test hanging.
  QTimer::singleShot(0, form, [form, &typed] {
    auto* search = dynamic_cast<TfmBaseSearch*>(form->Waehrung->fmSearchForm());
    ASSERT_NE(search, nullptr);
    QTimer::singleShot(0, form, [form, search, &typed] {
      auto* edit = dynamic_cast<TfmWaehrungEdit*>(form->Waehrung->fmEditForm());
      ASSERT_NE(edit, nullptr);
      edit->edvKey->setText(QStringLiteral("CHF"));
      edit->edvKey->setModified(true);
      edit->ControlExit(edit->edvKey);
      edit->sbSaveClick();
      typed = true;
      // Bound to the list, so it does not run if the list is gone by then, and it does nothing if
      // the list has already closed.
      QTimer::singleShot(0, search, [search] {
        if (search->isVisible()) search->acOKExecute();
      });
    });
    search->acNew->trigger();
  });
  form->edLookupButtonClick(form->edWaehrung_id);
  ProcessDeletes();
  EXPECT_TRUE(typed);
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  // Two rows prove an insert: had the new record been written over the one the country refers to,
  // only CHF would be left.
  EXPECT_EQ(row(QStringLiteral("select count(*), min(VKEY), max(VKEY) from WAEHRUNG")),
            QStringLiteral("2|CHF|EUR"));
  EXPECT_EQ(form->edWaehrung_id->text(), QStringLiteral("CHF"));
  form->close();
}

TEST_F(CountriesFormsTest, ChangeOfAnotherSeatKeepsTheWindowWithWhatWasTyped) {
  // Needs two connections working side by side on a server database; where none can be created,
  // the test is skipped with the reason.
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  {
    TSchemaRegistry registry;
    qdl::registerShellSchema(registry);
    auto ddl = server->connect();
    ddl->executeImmediate(QStringLiteral("create generator G_COMMON_ID"));
    for (const QString& script : registry.FinalScripts())
      for (const QString& sql : qdl::splitSqlScript(script)) ddl->executeImmediate(sql);
  }
  auto first = server->connect();
  auto second = server->connect();
  // Points the records at the server instead of the fixture's embedded database. This is undone at
  // the end of the test, as the server connections die with this scope.
  testsupport::UseForRecords(first.get());
  auto land = qdl::createRecord<TLand>(first.get());
  land->VKey = QStringLiteral("I");
  land->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, land->WriteData(), *land);
  ASSERT_TRUE(land->FindByID(land->ID));
  auto* form = open<TfmLandEdit>(*land, TEditMode::emChange);
  ASSERT_NE(form, nullptr);

  auto other = qdl::createRecord<TLand>(second.get());
  // Read and saved after the window has loaded the country, so what the window holds is out of
  // date by the time it saves.
  ASSERT_TRUE(other->FindByID(land->ID));
  other->Laendervorwahl = QStringLiteral("0039");
  other->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, other->WriteData(), *other);

  form->edLaendervorwahl->setText(QStringLiteral("0041"));
  form->edLaendervorwahl->setModified(true);
  form->ControlExit(form->edLaendervorwahl);
  form->sbSaveClick();
  ProcessDeletes();
  ASSERT_EQ(dialogs->texts.size(), 1);
  EXPECT_TRUE(dialogs->texts[0].startsWith(form->MsgRecordChanged)) << dialogs->texts[0].toStdString();
  ASSERT_EQ(land->fmEditForm(), form) << "the window stays open";
  EXPECT_EQ(form->edLaendervorwahl->text(), QStringLiteral("0041"));
  // The other seat's number is still stored, while "0041" exists only in the window, where the
  // user can still see it.
  EXPECT_EQ(shelltest::FirstRow(*second, QStringLiteral("select LAENDERVORWAHL from LAND")),
            QStringLiteral("0039"));
  form->close();
  ProcessDeletes();
  // The window goes first, then the record, and only then does the global pointer return to the
  // fixture's connection, so nothing is left using the server connection when it closes.
  land.reset();
  BaseConfig.Connection = connection.get();
}

}  // namespace test_countries

// The master-data export as countries and currencies call it: without an active worker nothing
// is exported and the call succeeds; an active worker gets the rows the mapping selects.

#include "accounting/AccountingService.h"
#include "accounting/uExportData.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseTypes.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_export_master_data {

// Drives ExportMasterData with a recording worker in place of a real target and checks what
// reaches it. The fixture installs process-wide state: the message service, the worker
// registration, the loader factory, the country mapping and the connection. The export builds the
// worker through the registered factory, and the worker's Connect and Export write to two
// function-level statics, which the tests read afterwards. RegisterWorker needs the ini files that
// SetUp prepares, and TearDown puts the globals back so that one test's registration doesn't reach
// the next. The later tests check column lookup, SQL building and mapping positions without a
// worker.
struct ExportCall {
  ExportMode mode;
  QString key;
  QString landkode;
};

// Kept outside the worker because the factory hands each instance to the export and the test never
// holds one. The list outlives the workers, so SetUp has to clear it.
std::vector<ExportCall>& Calls() {
  static std::vector<ExportCall> calls;
  return calls;
}
int& Connects() {
  static int connects = 0;
  return connects;
}

class TRecordingWorker : public TBaseExportWorker {
 public:
  QString ClassName() const override { return QStringLiteral("TRecordingWorker"); }
  bool Connect() override {
    ++Connects();
    return true;
  }
  bool Export(TBaseExportData& data, ExportMode mode) override {
    // For data of another type the cast gives null. The call is then still recorded with its mode,
    // but with empty key and code.
    auto* land = dynamic_cast<TLandKodeExportData*>(&data);
    Calls().push_back({mode, land ? land->Key : QString(), land ? land->Landkode : QString()});
    return true;
  }
};

using RecordingDialogs = testsupport::RecordingMessages;

class ConfigurationExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs, so it must cope with a
    // half-finished set-up.
    ASSERT_TRUE(dir_.isValid());
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    // Set before initializeIniFiles, so that the ini files are worked on in the temporary
    // directory.
    qdl::setIniConfigFolder(dir_.filePath(QStringLiteral("config")));
    qdl::initializeIniFiles();
    qdl::setMessageDialogService(dialogs_);
    qdl::registerAccountingClasses();
    Calls().clear();
    Connects() = 0;
  }
  // The connection pointer refers to a local of the test body that is already destroyed here, so
  // it must be cleared. The address and customer mappings are not reset here; the test that fills
  // them does that itself.
  void TearDown() override {
    ExportWorkerRegistration = {};
    ExportLoaderClass = nullptr;
    LandKodeExportMapping = {};
    BaseConfig.Connection = nullptr;
    qdl::setMessageDialogService(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder(QString());
  }
  // The asserts need a void function, and a failing one leaves this helper, not the calling test.
  void RegisterWorker(bool aktiv) {
    ASSERT_TRUE(OpenIniFiles());
    GlobalIniWriteBool(QStringLiteral("RecordingWorker"), QStringLiteral("Aktiv"), aktiv);
    ASSERT_TRUE(CloseIniFiles());
    ExportWorkerRegistration.Enabled = true;
    ExportWorkerRegistration.WorkerClass = [] { return std::make_unique<TRecordingWorker>(); };
  }

  QTemporaryDir dir_;
  std::shared_ptr<RecordingDialogs> dialogs_ = std::make_shared<RecordingDialogs>();
};

TEST_F(ConfigurationExport, ExportModeFollowsWhetherTheSaveInserted) {
  EXPECT_EQ(GetExportMode(true), ExportMode::Insert);
  EXPECT_EQ(GetExportMode(false), ExportMode::Update);
  EXPECT_EQ(static_cast<int>(ExportMode::Delete), 2);
}

TEST_F(ConfigurationExport, WithoutActiveWorkerNothingIsExportedAndTheCallSucceeds) {
  // No worker is registered at this point: two classes in three modes make six calls, and each
  // must return true.
  for (const char* name : {"TLandKodeExportData", "TWaehrungExportData"})
    for (const ExportMode mode : {ExportMode::Insert, ExportMode::Update, ExportMode::Delete})
      EXPECT_TRUE(ExportMasterData(QString::fromLatin1(name), mode, QStringLiteral("7"), {}));

  // Registered, but its section says it is not active: no connection, no export.
  RegisterWorker(false);
  EXPECT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Delete,
                               QStringLiteral("7"), {}));
  // The counters were not cleared in between, so zero covers the six calls above as well as the
  // inactive worker.
  EXPECT_EQ(Connects(), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();

  // An unknown class name throws even though no worker is active, so the inactive case doesn't
  // hide a wrong name.
  EXPECT_THROW(ExportMasterData(QStringLiteral("TUnbekanntExportData"), ExportMode::Insert,
                                QStringLiteral("7"), {}),
               qdl::BaseError);
}

TEST_F(ConfigurationExport, ActiveWorkerGetsTheSelectedRowsOrTheKeyOfAGoneRow) {
  RegisterWorker(true);
  // No loader registered: said, and nothing exported.
  EXPECT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Insert,
                               QStringLiteral("7"), {}));
  EXPECT_EQ(dialogs_->texts, QStringList{QStringLiteral("Loader für Export nicht initialisiert")});
  EXPECT_TRUE(Calls().empty());

  testsupport::TestDatabase database;
  database.execute(QStringLiteral("CREATE TABLE LAND (ID INTEGER NOT NULL, VKEY VARCHAR(10))"));
  database.execute(QStringLiteral("INSERT INTO LAND VALUES (7, 'IT')"));
  // The second row shows that the key filter works: without it, the update of key 7 would also
  // deliver AT.
  database.execute(QStringLiteral("INSERT INTO LAND VALUES (8, 'AT')"));
  const auto connection = database.connect();
  BaseConfig.Connection = connection.get();
  ExportLoaderClass = [] { return std::make_unique<TDBXLoader>(); };

  // The country mapping is empty as start-up leaves it: nothing to select, also in mode 2.
  EXPECT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Delete,
                               QStringLiteral("7"), {}));
  EXPECT_TRUE(Calls().empty());

  // Position 0 supplies the key column for the filter and position 2 the code; the empty positions
  // select nothing.
  LandKodeExportMapping.Fields = {
      QStringLiteral("LAND.ID LID"), {}, QStringLiteral("LAND.VKEY"), {}, {}, {}};
  LandKodeExportMapping.From = QStringLiteral("LAND");
  // Key 7 has a row and is exported with its code. Key 9 has none: Insert exports nothing, while
  // Delete still passes on the bare key, which makes two recorded calls.
  EXPECT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Update,
                               QStringLiteral("7"), {}));
  EXPECT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Insert,
                               QStringLiteral("9"), {}));
  EXPECT_TRUE(ExportMasterData(QStringLiteral("TLandKodeExportData"), ExportMode::Delete,
                               QStringLiteral("9"), {}));
  ASSERT_EQ(Calls().size(), 2U);
  EXPECT_EQ(Calls()[0].mode, ExportMode::Update);
  EXPECT_EQ(Calls()[0].key, QStringLiteral("7"));
  EXPECT_EQ(Calls()[0].landkode, QStringLiteral("IT"));
  EXPECT_EQ(Calls()[1].mode, ExportMode::Delete);
  EXPECT_EQ(Calls()[1].key, QStringLiteral("9"));
  EXPECT_TRUE(Calls()[1].landkode.isEmpty());
  // The calls without a loader and with the empty mapping connect too: 1 + 1 + 3 = 5, although
  // just two of them export.
  EXPECT_EQ(Connects(), 5);  // one group, and so one connection, per call
}

TEST_F(ConfigurationExport, ColumnValuesComeFromTheExpressionsResultColumn) {
  class NamedLoader : public TBaseLoader {
   public:
    // Echoes the requested name in brackets, so the result shows which column was asked for.
    QString GetValue(const QString& name) override { return QStringLiteral("<") + name + u'>'; }
    void Open(const QString&) override {}
    void Next() override {}
    void Close() override {}
    bool HasRow() override { return false; }
    bool Execute(const QString&) override { return false; }
  } loader;
  // The name is the word after the last blank, or else the part after the dot. The empty
  // expression must give an empty text and not "<>", so the loader isn't asked.
  const std::pair<const char*, const char*> cases[] = {
      {"ADRESSE.ID AID", "<AID>"},
      {"'IT' as ISOKZ", "<ISOKZ>"},
      {"Sprache.Vkey Sprache", "<Sprache>"},
      {"ADRESSE.Name", "<Name>"},
      {"ADRESSE.Telefon2 as Tel_mobil", "<Tel_mobil>"},
      {"'1111' Kontonummer", "<Kontonummer>"},
      {"", ""},
  };
  for (const auto& [expression, value] : cases)
    EXPECT_EQ(GetColumnValue(loader, QString::fromLatin1(expression)), QString::fromLatin1(value))
        << expression;

  TLandKodeExportData data;
  LandKodeExportMapping.Fields[0] = QStringLiteral("LAND.ID LID");
  LandKodeExportMapping.From = QStringLiteral("LAND");
  // The quote in the key must arrive doubled in the SQL, and the filter must use LAND.ID without
  // its alias LID.
  data.SetKeyFilter(QStringLiteral("O'Brien"), {});
  const QString select = data.BuildSelect();
  EXPECT_EQ(select, QStringLiteral("Select distinct LAND.ID LID from LAND Where LAND.ID = "
                                   "'O''Brien' "));
  EXPECT_EQ(TBaseExportData::BuildCountSelect(select),
            QStringLiteral("Select Count(*) CountRecords  from LAND Where LAND.ID = 'O''Brien' "));
}

TEST_F(ConfigurationExport, MappingPositionsAndTheCopiedAddressBlock) {
  TAdresseExportMapping address;
  TKundeExportMapping customer;
  // Positions 0 to 28 are the address block and 29 is the FROM text.
  address.Item(0) = QStringLiteral("ADRESSE.ID AID");
  address.Item(28) = QStringLiteral("ADRESSE.INAKTIV AINAKTIV");
  address.Item(29) = QStringLiteral("ADRESSE");
  EXPECT_EQ(address.Adresse.Items[0], QStringLiteral("ADRESSE.ID AID"));
  EXPECT_EQ(address.From, QStringLiteral("ADRESSE"));
  customer.Item(0) = QStringLiteral("ADRESSE.ID KID");
  customer.Item(26) = QStringLiteral("'1200' KForderungskonto");
  // The second customer block starts at 57, so position 63 is its index 6. The last position is
  // 69, and 70 throws.
  customer.Item(63) = QStringLiteral("ADRESSE.Inaktiv");
  customer.Item(69) = QStringLiteral(" Adresse ");
  EXPECT_EQ(customer.Kunde[26], QStringLiteral("'1200' KForderungskonto"));
  EXPECT_EQ(customer.Kunde2[6], QStringLiteral("ADRESSE.Inaktiv"));
  EXPECT_TRUE(customer.Bedingung.isEmpty());
  EXPECT_EQ(customer.From, QStringLiteral(" Adresse "));
  EXPECT_THROW(customer.Item(70), qdl::BaseError);

  AdresseExportMapping = address;
  KundeExportMapping = customer;
  CopyAddressExportMapping();
  // The copy shifts by 28: address positions 0 and 28 land on customer positions 28 and 56.
  EXPECT_EQ(KundeExportMapping.Item(28), QStringLiteral("ADRESSE.ID AID"));
  EXPECT_EQ(KundeExportMapping.Item(56), QStringLiteral("ADRESSE.INAKTIV AINAKTIV"));
  EXPECT_EQ(KundeExportMapping.Item(0), QStringLiteral("ADRESSE.ID KID"));
  EXPECT_EQ(KundeExportMapping.From, QStringLiteral(" Adresse ")) << "the FROM text stays its own";
  AdresseExportMapping = {};
  KundeExportMapping = {};
}

}  // namespace test_export_master_data

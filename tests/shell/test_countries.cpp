// Countries and currencies on the embedded database: each save and delete reaches the
// accounting export inside its transaction, with the mode and the record's ID.

#include "accounting/AccountingService.h"
#include "framework/data/uSchemaRegistry.h"
#include "shell/uLand.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct ExportCall {
  QString dataClass;
  ExportMode mode;
  QString key;
  bool operator==(const ExportCall&) const = default;
};

void PrintTo(const ExportCall& call, std::ostream* out) {
  *out << call.dataClass.toStdString() << ' ' << static_cast<int>(call.mode) << ' '
       << call.key.toStdString();
}

std::vector<ExportCall>& Calls() {
  static std::vector<ExportCall> calls;
  return calls;
}
bool& ExportRaises() {
  static bool raises = false;
  return raises;
}

// Keeps the key the export is started with, under the name it was registered by.
class RecordingExportData : public TBaseExportData {
 public:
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
    if (ExportRaises()) throw qdl::BaseError(QStringLiteral("Quarn nicht erreichbar"));
    auto& recorded = dynamic_cast<RecordingExportData&>(data);
    Calls().push_back({recorded.name, mode, recorded.key});
    return true;
  }
};

class CountriesTest : public testing::Test {
 protected:
  void SetUp() override {
    TSchemaRegistry registry;
    qdl::registerShellSchema(registry);
    database.execute(QStringLiteral("create generator G_COMMON_ID"));
    for (const QString& script : registry.FinalScripts())
      for (const QString& sql : qdl::splitSqlScript(script)) database.execute(sql);
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    Calls().clear();
    ExportRaises() = false;
    for (const char* name : {"TLandKodeExportData", "TWaehrungExportData"}) {
      const QString n = QString::fromLatin1(name);
      qdl::registerExportDataClass(n, [n] { return std::make_unique<RecordingExportData>(n); });
    }
    ExportLoaderClass = [] { return std::make_unique<OneRowLoader>(); };
    ExportWorkerRegistration.Enabled = true;
    ExportWorkerRegistration.WorkerClass = [] { return std::make_unique<RecordingWorker>(); };
  }
  void TearDown() override {
    ExportWorkerRegistration = {};
    ExportLoaderClass = nullptr;
    qdl::registerAccountingClasses();
    BaseConfig.Connection = nullptr;
  }

  QString row(const QString& sql) const {
    auto query = connection->prepare(sql);
    query->open();
    QStringList values;
    if (query->next())
      for (int i = 0; i < query->fieldCount(); ++i)
        values << (query->value(i).isNull() ? QStringLiteral("NULL") : query->value(i).toString());
    query->close();
    return values.join(u'|');
  }

  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
};

template <class Record>
void exportsEachChange(const QString& dataClass) {
  auto record = qdl::createRecord<Record>();
  record->VKey = QStringLiteral("EUR");
  record->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
  const QString id = QString::number(record->ID);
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
  ExportRaises() = true;

  auto other = qdl::createRecord<TLand>();
  other->VKey = QStringLiteral("D");
  other->SetModified(true);
  EXPECT_THROW(other->WriteData(), qdl::BaseError);
  land->Isokennzeichen = QStringLiteral("AT");
  land->SetModified(true);
  EXPECT_THROW(land->WriteData(), qdl::BaseError);
  EXPECT_THROW(land->DeleteData(), qdl::BaseError);
  EXPECT_EQ(row(QStringLiteral("select VKEY, ISOKENNZEICHEN, RVS from LAND")),
            QStringLiteral("A||0"));
}

TEST_F(CountriesTest, EmptyLookupsAreNullAndANullRowVersionCanBeUpdated) {
  auto land = qdl::createRecord<TLand>();
  land->VKey = QStringLiteral("I");
  land->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, land->WriteData(), *land);
  EXPECT_EQ(row(QStringLiteral("select SPRACHE_ID, WAEHRUNG_ID, EGMITGLIED from LAND")),
            QStringLiteral("NULL|NULL|0"));

  // Rows written by other programs may lack the version.
  database.execute(QStringLiteral("update LAND set RVS = NULL"));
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
  waehrung->AbDatumFixkurs = QDateTime(QDate(1999, 1, 1), QTime());
  waehrung->Fixkurs = 1936.27;
  ASSERT_PRED_FORMAT2(testsupport::recordOk, waehrung->WriteData(), *waehrung);
  EXPECT_EQ(row(QStringLiteral("select EUROTEILNEHMER, FIXKURS from WAEHRUNG")),
            QStringLiteral("1|1936.27"));
  ASSERT_TRUE(waehrung->FindByID(waehrung->ID));
  waehrung->Euroteilnehmer = 0;
  waehrung->AbDatumFixkurs = QDateTime();
  waehrung->Fixkurs = 0;
  waehrung->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, waehrung->WriteData(), *waehrung);
  EXPECT_EQ(row(QStringLiteral("select EUROTEILNEHMER, ABDATUMFIXKURS, FIXKURS from WAEHRUNG")),
            QStringLiteral("0|NULL|0"));
}

}  // namespace

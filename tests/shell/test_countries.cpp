// Countries and currencies on the embedded database: each save and delete reaches the
// accounting export inside its transaction, with the mode and the record's ID.

#include "accounting/AccountingService.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/data/uSprache.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMessageDialogService.h"
#include "shell/fLandEdit.h"
#include "shell/uLand.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/ShellTestDatabase.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <map>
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

  QString row(const QString& sql) const { return shelltest::FirstRow(*connection, sql); }

  testsupport::TestDatabase database{shelltest::kShellSchema, &shelltest::BuildShellSchema};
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

QApplication& Application() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class RecordingDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType, std::uint32_t) override {
    texts << text;
    return qdl::mrOk;
  }
  QStringList texts;
};

class CountriesFormsTest : public CountriesTest {
 protected:
  void SetUp() override {
    Application();
    CountriesTest::SetUp();
    ExportWorkerRegistration = {};
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerCountryForms();
  }
  void TearDown() override {
    ProcessDeletes();
    qdl::setMessageDialogService(nullptr);
    CountriesTest::TearDown();
  }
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
  shelltest::ExpectFormsCarry(components);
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
    edit->setModified(true);
    form->ControlExit(edit);
  }
  form->rgMwstnummerpruefart->setItemIndex(1);  // "Länge"
  form->ControlExit(form->rgMwstnummerpruefart);
  EXPECT_EQ(form->GetCachedCheckResult(form->edMwstnummerlaenge, qdl::CheckKind::Master),
            QStringLiteral("0"));
  EXPECT_EQ(form->ControlMessages[form->GetControlKey(form->edMwstnummerlaenge)],
            QStringLiteral("Länge der MwSt-Nummer darf nicht leer oder 0 sein."));
  form->rgMwstnummerpruefart->setItemIndex(0);  // "Nein"
  form->ControlExit(form->rgMwstnummerpruefart);
  EXPECT_EQ(form->GetCachedCheckResult(form->edMwstnummerlaenge, qdl::CheckKind::Master),
            QStringLiteral("1"));

  const QPointer<TfmLandEdit> guard(form);
  form->sbSaveClick();
  ProcessDeletes();
  EXPECT_TRUE(dialogs->texts.isEmpty()) << dialogs->texts.join(u'\n').toStdString();
  EXPECT_EQ(row(QStringLiteral("select VKEY, SPRACHE_ID, WAEHRUNG_ID, EGMITGLIED, "
                               "PROVINZVERWALTUNG, MWSTNUMMERPRUEFART from LAND")),
            QStringLiteral("I|NULL|NULL|1|0|0"));
  if (guard) guard->close();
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

}  // namespace

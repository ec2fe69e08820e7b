#pragma once
// The customer export's world for tests: settings in a folder of the case's own, the program's
// addresses in a small database of their own, and the accounting system's stand-in, to which
// the writer's connector is pointed.

#include "accounting/AccountingService.h"
#include "accounting/uExportWorkerQuarn.h"
#include "accounting/uKundeExportData.h"
#include "base/uDataPaths.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/QuarnStandIn.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quarnexport_test {

// The program's side: addresses with their country, currency and language.
inline void buildSource(const testsupport::TestDatabase& database) {
  for (const char* sql : {
           "CREATE TABLE LAND (ID INTEGER NOT NULL PRIMARY KEY, VKEY VARCHAR(10), NAME "
           "VARCHAR(60))",
           "CREATE TABLE WAEHRUNG (ID INTEGER NOT NULL PRIMARY KEY, VKEY VARCHAR(10), NAME "
           "VARCHAR(60), KURS DOUBLE PRECISION, DEZIMALEN INTEGER)",
           "CREATE TABLE SPRACHE (ID INTEGER NOT NULL PRIMARY KEY, VKEY VARCHAR(10))",
           "CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, VKEY VARCHAR(60), NAME "
           "VARCHAR(60), ZUSATZ VARCHAR(60), STRASSE VARCHAR(60), HAUSNUMMER VARCHAR(20), PLZ "
           "VARCHAR(10), ORT VARCHAR(60), PROVINZ VARCHAR(10), LAND_ID INTEGER, PIVA VARCHAR(20), "
           "COFI VARCHAR(20), TELEFON VARCHAR(30), TELEFON2 VARCHAR(30), FAX VARCHAR(30), EMAIL "
           "VARCHAR(60), URL VARCHAR(60), WAEHRUNG_ID INTEGER, SPRACHE_ID INTEGER, INAKTIV "
           "SMALLINT, KUNNUMMER_QUARN INTEGER, RABATT NUMERIC(5,2), GESPERRT DATE)",
           "INSERT INTO LAND VALUES (1, 'IT', 'Italien')",
           "INSERT INTO LAND VALUES (2, 'AT', 'Österreich')",
           "INSERT INTO WAEHRUNG VALUES (1, 'EUR', 'Euro', 1, 2)",
           "INSERT INTO SPRACHE VALUES (1, 'ITA')",
       })
    database.execute(QString::fromUtf8(sql));
}

// The writer's cases run over both ways to the stand-in: the program's own Firebird backend and
// Qt SQL (QIBASE), the adaptor a site's QOCI connection goes through.
class QuarnExportFixture : public ::testing::TestWithParam<testsupport::ConnectionKind> {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    qdl::setIniConfigFolder(dir.filePath(QStringLiteral("config")));
    // The log of a path without folder lands here: each case's own, not the process's.
    qdl::setDataFolder(dir.filePath(QStringLiteral("data")));
    qdl::initializeIniFiles();
    qdl::setMessageDialogService(dialogs);
    qdl::registerAccountingClasses();
    BaseConfig.Connection = program.get();
    ExportLoaderClass = [] { return std::unique_ptr<TBaseLoader>(std::make_unique<TDBXLoader>()); };
    qdl::quarnWriterConnector() = [this](const db::ConnectionParams&) {
      ++connects;
      return standIn.connect(kind());
    };
    logPath = dir.filePath(QStringLiteral("log/quarn.log"));
    setIni(QStringLiteral("QUARN"), QStringLiteral("DBSERVER"), QStringLiteral("quarn:1521:q"));
    setIni(QStringLiteral("QUARN"), QStringLiteral("DBUSER"), QStringLiteral("export"));
    setIni(QStringLiteral("QUARN"), QStringLiteral("DBPassword"), QStringLiteral("geheim"));
    setIni(QStringLiteral("QUARN"), QStringLiteral("FirmaID"), QStringLiteral("001"));
    setIni(QStringLiteral("QUARN"), QStringLiteral("LogDatei"), logPath);
    setIni(QStringLiteral("ExportWorkerQuarn"), QStringLiteral("Aktiv"), QStringLiteral("1"));
    setMapping();
  }
  void TearDown() override {
    qdl::quarnWriterConnector() = defaultConnector;
    ExportWorkerRegistration = {};
    ExportLoaderClass = nullptr;
    KundeExportMapping = {};
    AdresseExportMapping = {};
    LandKodeExportMapping = {};
    WaehrungExportMapping = {};
    BaseConfig.Connection = nullptr;
    qdl::setMessageDialogService(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder(QString());
    qdl::setDataFolder(QString());
  }

  void setIni(const QString& section, const QString& key, const QString& value) {
    ASSERT_TRUE(OpenIniFiles());
    GlobalIniWriteString(section, key, value);
    ASSERT_TRUE(CloseIniFiles());
  }
  QString ini(const QString& section, const QString& key) {
    EXPECT_TRUE(OpenIniFiles());
    const QString value = GlobalIniReadString(section, key, QStringLiteral("<fehlt>"));
    EXPECT_TRUE(CloseIniFiles());
    return value;
  }

  // The columns as the data module names them, with the discount and the blocked date taken
  // from the address so that numbers and dates come from the database.
  static void setMapping() {
    const std::pair<int, const char*> address[] = {
        {0, "ADRESSE.ID AID"}, {2, "ADRESSE.VKey ASuchbegriff"}, {3, "ADRESSE.Name"},
        {4, "ADRESSE.Zusatz"}, {5, "ADRESSE.Strasse"}, {6, "ADRESSE.Hausnummer"},
        {7, "ADRESSE.Plz"}, {8, "ADRESSE.Ort"}, {9, "ADRESSE.Provinz"}, {10, "LAND.VKEY LAND"},
        {11, "'IT' as ISOKZ"}, {12, "ADRESSE.Piva"}, {13, "ADRESSE.Cofi"},
        {14, "ADRESSE.Telefon"}, {15, "ADRESSE.Telefon2 as Tel_mobil"}, {16, "ADRESSE.Fax"},
        {17, "ADRESSE.Email"}, {18, "ADRESSE.URL"}, {19, "'EUR' Waehrung"},
        {20, "Sprache.Vkey Sprache"}, {28, "ADRESSE.INAKTIV AINAKTIV"}};
    AdresseExportMapping = {};
    for (const auto& [position, expression] : address)
      AdresseExportMapping.Item(position) = QString::fromUtf8(expression);
    const std::pair<int, const char*> customer[] = {
        {0, "ADRESSE.ID KID"}, {2, "Adresse.KUNNUMMER_QUARN KNummer"},
        {5, "'1111' Kontonummer"}, {11, "-1 AnzahlRgKopien"}, {12, "-1 Fakturierperiode"},
        {13, "-1 Rechtsform"}, {14, "-1 Herkunft"}, {15, "-1 Mwstberechnung"},
        {22, "ADRESSE.RABATT"}, {26, "'2800' KForderungskonto"}, {62, "ADRESSE.GESPERRT"},
        {63, "ADRESSE.Inaktiv"}, {64, "-1 Is_Splitpayment"},
        {69, " Adresse INNER JOIN LAND ON (ADRESSE.LAND_ID = LAND.ID)  inner join Waehrung on "
             "Adresse.Waehrung_id = Waehrung.ID  inner join Sprache on Adresse.sprache_id = "
             "Sprache.id "}};
    KundeExportMapping = {};
    for (const auto& [position, expression] : customer)
      KundeExportMapping.Item(position) = QString::fromUtf8(expression);
    CopyAddressExportMapping();
  }

  // An address of the program that is to be customer `number`.
  void addAddress(int id, int number, const QString& name) {
    source.execute(QStringLiteral("INSERT INTO ADRESSE (ID, VKEY, NAME, STRASSE, HAUSNUMMER, PLZ, "
                                  "ORT, PROVINZ, LAND_ID, TELEFON, WAEHRUNG_ID, SPRACHE_ID, "
                                  "INAKTIV, KUNNUMMER_QUARN, RABATT, GESPERRT) VALUES (%1, '%3', "
                                  "'%3', 'Via Roma', '1a', '39100', 'Bozen', 'BZ', 1, '0471', 1, "
                                  "1, 0, %2, 2.5, '2024-03-05')")
                       .arg(id)
                       .arg(number)
                       .arg(name));
  }

  // A customer's values as the data module's mapping gives them.
  static TKundeExportData customer(const QString& id, const QString& number,
                                   const QString& name) {
    TKundeExportData data;
    data.Id = id;
    data.Kunnummer = number;
    data.Kontonummer = QStringLiteral("1111");
    for (QString* code : {&data.Rechnungskopien, &data.Fakturierperiode, &data.Rechtsform,
                          &data.Herkunft, &data.Mwstberechnung, &data.Splitpayment})
      *code = QStringLiteral("-1");
    data.Forderungskonto = QStringLiteral("2800");
    data.Inaktiv = QStringLiteral("0");
    data.Adresse.Id = id;
    data.Adresse.Suchbegriff = name;
    data.Adresse.Name1 = name;
    data.Adresse.Land = QStringLiteral("IT");
    data.Adresse.Waehrung = QStringLiteral("EUR");
    data.Adresse.Sprache = QStringLiteral("ITA");
    return data;
  }

  std::unique_ptr<TExportWorkerQuarn> connectedWorker() {
    auto worker = std::make_unique<TExportWorkerQuarn>();
    worker->Initialize();
    return worker;
  }

  testsupport::ConnectionKind kind() const { return testsupport::connectionKindOf(*this); }
  QStringList quarnRows(const QString& sql) { return testsupport::queryRows(*quarn, sql); }
  QStringList programRows(const QString& sql) { return testsupport::queryRows(*program, sql); }

  QTemporaryDir dir;
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
  testsupport::TestDatabase source{QStringLiteral("quarn-export-source"), &buildSource};
  std::unique_ptr<db::Connection> program = source.connect();
  testsupport::QuarnStandIn standIn;
  std::unique_ptr<db::Connection> quarn = standIn.connect(kind());
  qdl::QuarnWriterConnector defaultConnector = qdl::quarnWriterConnector();
  QString logPath;
  int connects = 0;
};

}  // namespace quarnexport_test

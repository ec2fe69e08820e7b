// The program's structure update over everything the program registers at start: the oldest
// forms of the registered tables (and stand-ins for the tables of areas not yet built) go
// through every step and end like a new database; rows seeded on the way come through the steps
// and the data steps that rewrite them. The member and dues overviews and the year change then
// run on such an upgraded database.

#include "accounting/AccountingService.h"
#include "addresses/AddressDataSteps.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uFormClasses.h"
#include "members/MemberAddressFilter.h"
#include "members/fFaelligkeitSearch.h"
#include "members/fJahreswechsel.h"
#include "members/fMitgliedschaftUebersicht.h"
#include "members/uMitgliedschaft.h"
#include "shell/uProgramStart.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/FormTestSupport.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/StructureFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using structuretest::StructureDatabase;
using testing::AnyOf;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_structure_upgrade {

using RecordingDialogs = testsupport::RecordingMessages;

// Stops the structure loop before step `stop`, so that rows can be seeded into the columns the
// steps before it made. The data steps wait for the whole structure: their record classes
// expect it.
class StoppingUpdate : public TDBStrukturUpdate {
 public:
  StoppingUpdate(db::Connection* connection, int stop)
      : TDBStrukturUpdate(connection, QStringLiteral("Version")), stop_(stop) {}
  bool UpdateStructure(int Number) override {
    return Number == stop_ || TDBStrukturUpdate::UpdateStructure(Number);
  }
  bool UpdateData(int Number) override {
    return stop_ >= 0 || TDBStrukturUpdate::UpdateData(Number);
  }

 private:
  int stop_;
};

class StructureUpgrade : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dataDir_.isValid());
    // The update's statement logs go to the data folder.
    qputenv("QUENDORLAST_DATA_DIR", dataDir_.path().toUtf8());
    qdl::registerProgramParts();
    qdl::setMessageDialogService(dialogs_);
    // The data module's source of new keys, in force before its update runs: the creation work
    // and the data steps save records.
    BaseConfig.NewIDSource = QStringLiteral("G_COMMON_ID");
    BaseConfig.NewIDMode = TNewIDMode::niGenerator;
  }
  void TearDown() override {
    shelltest::PutBackProgramHooks();
    qdl::setMessageDialogService(nullptr);
    if (!hadDataDir_)
      qunsetenv("QUENDORLAST_DATA_DIR");
    else
      qputenv("QUENDORLAST_DATA_DIR", previousDataDir_);
  }

  static const TSchemaRegistry& registry() { return qdl::schemaRegistry(); }

  // Runs the update (up to `stop` when given); its statement log goes to `log`.
  static bool update(const StructureDatabase& database, std::optional<int> stop = std::nullopt,
                     QStringList* log = nullptr) {
    auto connection = database.connect();
    StoppingUpdate update(connection.get(), stop.value_or(-1));
    update.SetSchemaRegistry(&qdl::schemaRegistry());
    const bool ok = update.Execute();
    if (log) *log = update.GetStatementLog();
    return ok;
  }

  static QString version(const StructureDatabase& database) {
    return database.rows("select UpdateNumber, UpdateNumberData from Version").join(';');
  }
  // A copy of the oldest structure after an update with the whole registry, built once per run
  // (a CTest fixture builds it before the cases that copy it). The build keeps nothing when the
  // update fails, asks the user anything or logs an exception, so every copy stands for a clean
  // run through every step.
  std::unique_ptr<StructureDatabase> upgraded() {
    return StructureDatabase::oldestAfter(
        registry(), QStringLiteral("upgraded"), [this](db::Connection& connection) {
          TDBStrukturUpdate update(&connection, QStringLiteral("Version"));
          update.SetSchemaRegistry(&qdl::schemaRegistry());
          const bool ok = update.Execute();
          const QStringList exceptions =
              update.GetStatementLog().filter(QStringLiteral("Exception:")) +
              update.GetStatementLog().filter(QStringLiteral("Speichern fehlgeschlagen:"));
          if (!ok || !exceptions.isEmpty() || !dialogs_->texts.isEmpty())
            throw std::runtime_error("The structure update failed: " +
                                     (dialogs_->texts + exceptions).join('\n').toStdString());
        });
  }
  // One past the last structure step, as the registry has them.
  static int nextStructureStep() {
    return registry().LastStructureStep(qdl::kLastStructureStep) + 1;
  }
  // The first data step that stays due: one whose work no area registered yet.
  static int firstDueDataStep() {
    for (int n = 0; n <= qdl::kLastDataStep; ++n) {
      if (n != 1 && n != 8 && !registry().FindDataStepWork(n)) return n;
    }
    return qdl::kLastDataStep + 1;
  }

  const bool hadDataDir_ = qEnvironmentVariableIsSet("QUENDORLAST_DATA_DIR");
  const QByteArray previousDataDir_ = qgetenv("QUENDORLAST_DATA_DIR");
  QTemporaryDir dataDir_;
  std::shared_ptr<RecordingDialogs> dialogs_ = std::make_shared<RecordingDialogs>();
};

TEST_F(StructureUpgrade, OldestStructureRunsEveryStepAndEndsLikeANewDatabase) {
  // The update ran through without a question or an exception, or the build failed.
  auto upgraded = this->upgraded();
  EXPECT_EQ(version(*upgraded),
            QStringLiteral("%1|%2").arg(nextStructureStep()).arg(firstDueDataStep()));

  StructureDatabase created;
  ASSERT_TRUE(update(created));
  EXPECT_EQ(version(created),
            QStringLiteral("%1|%2").arg(nextStructureStep()).arg(qdl::kLastDataStep + 1));

  // Among the registered tables: the accounting interface's pending postings.
  EXPECT_NE(registry().FindTable(QString::fromLatin1(qdl::kPendingPostingsTable)), nullptr);
  auto upgradedConnection = upgraded->connect();
  auto createdConnection = created.connect();
  for (const auto& table : registry().Tables()) {
    SCOPED_TRACE(table.Name.toStdString());
    const QStringList shape = structuretest::describeTable(*createdConnection, table.Name);
    EXPECT_FALSE(shape.isEmpty());
    EXPECT_EQ(structuretest::describeTable(*upgradedConnection, table.Name), shape);
  }
  createdConnection->close();

  // A database past the last steps exits at once: nothing runs, nothing is logged.
  QStringList log;
  ASSERT_TRUE(update(created, std::nullopt, &log));
  EXPECT_THAT(log, IsEmpty());
  EXPECT_THAT(dialogs_->texts, IsEmpty());
}

TEST_F(StructureUpgrade, SeededRowsComeThroughTheSteps) {
  auto database = StructureDatabase::oldest(registry());
  database->execute({
      // 13: admission dates of memberships go to their persons (not 31.12.1899 or NULL),
      // as TMitgliedschaft::CopyAdmissionDateToPersons does. Membership 1 has an exit
      // date that data step 5 takes back, as its person has none; memberships 2 and 3
      // share a number, so step 96 leaves the number without its unique index.
      "insert into MITGLIEDSCHAFT (ID, VKEY, AUFNAHMEDATUM, AUSTRITTSDATUM) values "
      "(1, 1, '2001-03-15', '2005-01-01')",
      "insert into MITGLIEDSCHAFT (ID, VKEY, AUFNAHMEDATUM) values (2, 2, null)",
      "insert into MITGLIEDSCHAFT (ID, VKEY, AUFNAHMEDATUM) values (3, 2, '1899-12-31')",
      "insert into MITGLIEDSCHAFT_ADRESSE (ID, MITGLIEDSCHAFT_ID, ADRESSE_ID, HAUPTADRESSE, "
      "MITGLIEDSNUMMER) values (11, 1, 21, 1, 7)",
      "insert into MITGLIEDSCHAFT_ADRESSE (ID, MITGLIEDSCHAFT_ID, ADRESSE_ID, HAUPTADRESSE) "
      "values (14, 1, 22, 0)",
      "insert into MITGLIEDSCHAFT_ADRESSE (ID, MITGLIEDSCHAFT_ID) values (12, 2)",
      "insert into MITGLIEDSCHAFT_ADRESSE (ID, MITGLIEDSCHAFT_ID) values (13, 3)",
      // 56, 57, 87: the donations' new columns; two share a number, so step 97 leaves the
      // number without its unique index.
      "insert into SPENDE (ID, VKEY, ADRESSE_ID, DATUM, BETRAG) values "
      "(80, 1, 21, '2003-04-05', 10.5)",
      "insert into SPENDE (ID, VKEY, ADRESSE_ID, DATUM, BETRAG) values (81, 1, null, null, 5)",
      // data steps 4 to 6: the names and salutations need the persons' languages
      "insert into SPRACHE (ID, VKEY, DOKUMENTSPRACHE) values (5, 'IT', 1)",
      // 14 and 48: the address key and the gender from the salutation
      "insert into ADRESSE (ID, VKEY, ANREDE, NAME1, VORNAME, SPRACHE_ID) values "
      "(21, 'A', 'Herrn', 'Rossi', 'Luca', 5)",
      "insert into ADRESSE (ID, VKEY, ANREDE, NAME1, VORNAME, SPRACHE_ID) values "
      "(22, 'B', 'Fr\xC3\xA4ulein', 'Rossi', 'Gina', 5)",
      "insert into ADRESSE (ID, VKEY, ANREDE) values (23, 'C', 'Signora')",
      "insert into ADRESSE (ID, VKEY, ANREDE) values (24, 'D', 'Firma')",
      // data step 3: the house number from the end of the street, and the display name
      "insert into ADRESSE (ID, VKEY, NAME1, VORNAME, STRASSE) values "
      "(27, 'E', 'Rossi', 'Anna', 'Via Roma 12')",
      "insert into ADRESSE (ID, VKEY, NAME1, STRASSE) values (28, 'F', 'Verdi', 'Hauptplatz')",
      // 18, 19: the agreement text and the weekend wage come empty to older rows
      "insert into TAETIGKEIT (ID, VKEY, FARBE, LOHN) values (40, 'Pflege', 255, 12.5)",
      "insert into BETREUUNG (ID, VKEY, ADRESSE_ID_BETREUTER) values (41, 1, 21)",
      // two seats drew the same case number, so its step leaves it without its unique index
      "insert into BETREUUNG (ID, VKEY) values (44, 1)",
      "insert into BETREUUNG_TAETIGKEIT (ID, BETREUUNG_ID, TAETIGKEIT_ID, SERIENTYP, "
      "BEGINN, ST_W_MONTAG) values (42, 41, 40, 2, '2004-03-01', 1)",
      "insert into BETREUUNG_DIENST (ID, BETREUUNG_ID, INFO) values (43, 41, 'Arzt')",
      // 24: hours to minutes for kinds 0 and 1 only
      "insert into BETREUUNG_MELDUNG (ID, BETREUUNG_ID, ART, MENGE) values (30, 41, 0, 0.5)",
      "insert into BETREUUNG_MELDUNG (ID, ART, MENGE) values (31, 1, 1.75)",
      "insert into BETREUUNG_MELDUNG (ID, ART, MENGE) values (32, 0, 0.999)",
      "insert into BETREUUNG_MELDUNG (ID, ART, MENGE) values (33, 1, 2.05)",
      "insert into BETREUUNG_MELDUNG (ID, ART, MENGE) values (34, 2, 3.5)",
      "insert into BETREUUNG_MELDUNG (ID, ART, MENGE) values (35, -1, 2.5)",
      "insert into BETREUUNG_MELDUNG (ID, ART, MENGE) values (36, 1, 6.633333333333334)",
      // 0, 28, 35, 55: the holiday turns' new columns come empty; 29: participants
      // numbered per turn in ID order
      "insert into FERIENTURNUS (ID, VKEY, DATUM_VON, DATUM_BIS, ADRESSE_ID_HOTEL, "
      "MAX_TEILNEHMER, INFO) values (50, 'Meer', '2004-06-01', '2004-06-14', 24, 20, 'Bus')",
      "insert into FERIENTURNUS (ID, VKEY) values (51, 'Berg')",
      "insert into FERIENTURNUS_TEILNEHMER (ID, FERIENTURNUS_ID, ADRESSE_ID, STATUS, "
      "PREIS_PRO_TAG, ABRECHNUNG_DATUM) values (503, 50, 21, 1, 35.5, '2004-07-01')",
      "insert into FERIENTURNUS_TEILNEHMER (ID, FERIENTURNUS_ID) values (501, 50)",
      "insert into FERIENTURNUS_TEILNEHMER (ID, FERIENTURNUS_ID) values (502, 51)",
      "insert into FERIENTURNUS_TEILNEHMER (ID, FERIENTURNUS_ID) values (504, 50)",
      "insert into FERIENTURNUS_BETREUER (ID, FERIENTURNUS_ID, ADRESSE_ID, INFO) values "
      "(510, 50, 22, 'Nacht')",
      // 2: the line widened; 30: the escort service's period. Two records share a
      // running number, so the escort numbering step leaves it without its unique index.
      "insert into BEGLEITDIENST (ID, VKEY, LINIE) values (60, 1, "
      "'Linie 1 ....................................... 50')",
      "insert into BEGLEITDIENST (ID, VKEY, ADRESSE_ID) values (61, 1, 21)",
      // 31, 34, the course type's later marks: new columns of old courses and types. Two
      // courses share a number, so the numbering step leaves it without its unique index.
      "insert into KURSART (ID, VKEY, ABRECHNUNGSART, EINHEITEN, TYP) values "
      "(90, 'Reiten', 0, 10, 0)",
      "insert into KURS (ID, VKEY, KURSART_ID, SEMINARORT, BEGINN, INFO) values "
      "(100, 1, 90, 'Halle', '2004-03-01', 'Helm')",
      "insert into KURS (ID, VKEY) values (101, 1)",
      // 42: dues validity without time of day
      "insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, MITGLIEDSCHAFT_ID, GUELTIG_VON, "
      "GUELTIG_BIS, BEZAHLT) values (70, 1, '2004-01-01 13:45:00', '2004-12-31 23:59:59', 1)",
      // 102 to 104: a pair left by the first posting of dues
      "insert into FAELLIGKEIT_VERBUCHUNG (FAELLIGKEIT_ID, DOKID, BEFEHL) values (70, "
      "'00100000000123', 'SH-Buchung ID: 00100000000456 JoNr.: 3')",
  });

  // 26 needs the horse-keeper columns of step 9: seeded just before it.
  QStringList log;
  ASSERT_TRUE(update(*database, 26, &log))
      << dialogs_->texts.join('\n').toStdString() << log.join('\n').toStdString();
  EXPECT_EQ(version(*database).section('|', 0, 0), QStringLiteral("26"));
  database->execute({
      "insert into FUNKTION (ID, VKEY, PFERDEWART) values (5, 'Trainer', 0)",
      "insert into FUNKTION (ID, VKEY, PFERDEWART) values (15, 'Pferdewart', 1)",
      "insert into KURS_TEILNEHMER (ID, KURS_ID) values (200, 100)",
      "insert into KURS_BETREUER (ID, KURS_ID, FUNKTION_ID) values (301, 100, 5)",
      "insert into KURS_BETREUER (ID, KURS_ID, FUNKTION_ID) values (302, 100, 15)",
      "insert into KURS_BETREUER (ID, KURS_ID, FUNKTION_ID) values (303, 101, 15)",
      "insert into KURS_BETREUER (ID, KURS_ID, FUNKTION_ID) values (304, 100, null)",
      // billed, with its own horse-keeper from another course
      "insert into KURS_TEILNEHMER_ANWESEND (ID, KURS_TEILNEHMER_ID, ABGERECHNET_BT, "
      "ABGERECHNET_BT_DATUM, KURS_BETREUER_ID_PFERDEWART) values (400, 200, 1, "
      "'2004-05-06', 303)",
      // billed without a date, naming a helper the course already has
      "insert into KURS_TEILNEHMER_ANWESEND (ID, KURS_TEILNEHMER_ID, ABGERECHNET_BT, "
      "KURS_BETREUER_ID_PFERDEWART) values (401, 200, 1, 301)",
      // not billed, with the columns the attendance had from the start
      "insert into KURS_TEILNEHMER_ANWESEND (ID, KURS_TEILNEHMER_ID, ABGERECHNET_BT, VKEY, "
      "DATUM, UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN, ABGERECHNET_TN_DATUM) values (402, "
      "200, 0, 'Halle', '2004-03-08', 540, 600, 1, '2004-04-01')",
  });
  // Data step 2 needs the volunteer functions of step 62: seeded once they exist. A helper's
  // billing without a date gets the server's while these steps run: the day read before them or
  // the one read after the checks (a run may pass midnight).
  const QString dayBefore = QDate::currentDate().toString(Qt::ISODate);
  ASSERT_TRUE(update(*database, 67, &log))
      << dialogs_->texts.join('\n').toStdString() << log.join('\n').toStdString();
  database->execute(
      "insert into ADRESSE_EHRENAMTLICHE (ID, ADRESSE_ID, BESCHREIBUNG_FUNKTION, DATUM_VON) "
      "values (90, 21, 'Kassier', '2020-02-01')");
  // 36: year and number, written as 0 by saves of records without them; the escort numbering
  // step turns them into NULL before its unique index on the two.
  database->execute("update BEGLEITDIENST set JAHR = 0, NUMMER = 0");
  ASSERT_TRUE(update(*database, std::nullopt, &log))
      << dialogs_->texts.join('\n').toStdString() << log.join('\n').toStdString();
  EXPECT_THAT(dialogs_->texts, IsEmpty());
  EXPECT_EQ(version(*database),
            QStringLiteral("%1|%2").arg(nextStructureStep()).arg(firstDueDataStep()));
  // The checks over one attachment.
  const auto checks = database->connect();

  EXPECT_THAT(structuretest::rows(
                  *checks, "select ID, AUFNAHMEDATUM from MITGLIEDSCHAFT_ADRESSE order by ID"),
              ElementsAre("11|2001-03-15", "12|null", "13|null", "14|2001-03-15"));
  // 11, 17, 25, 38: the persons' and memberships' new columns; data steps 4 to 6 derived the
  // export texts and the exit date through the record class.
  EXPECT_THAT(structuretest::rows(*checks,
                                  "select ID, VERWANDSCHAFTSGRAD_ID, IS_DRUCKMITGLIEDSKARTE, "
                                  "DATUM_DRUCKMITGLIEDSKARTE, AUSTRITTSDATUM, MITGLIEDSNUMMER from "
                                  "MITGLIEDSCHAFT_ADRESSE where ID in (11, 14) order by ID"),
              ElementsAre("11|null|null|null|null|7", "14|null|null|null|null|null"));
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select ID, ART_MITGLIEDSCHAFT, EXPORT_NAMEN, EXPORT_ANREDE, "
                          "EXPORT_BRIEFANREDE, AUSTRITTSDATUM from MITGLIEDSCHAFT order by ID"),
      ElementsAre("1|0|Rossi Luca\r\nRossi Gina|Famiglia|Gentile Famiglia|null", "2|0||||null",
                  "3|0||||null"));
  // 50, 52: the dues' Quarn columns.
  EXPECT_THAT(structuretest::rows(*checks,
                                  "select ID, DOKID, KONTEN_ID_AKTIVAQUARN, BEZAHLT from "
                                  "MITGLIEDSCHAFT_FAELLIGKEIT"),
              ElementsAre("70|null|null|1"));
  // 102 to 104: the pair keeps its values under the due column's new name; its run and register
  // columns come empty.
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select MITGLIEDSCHAFT_FAELLIGKEIT_ID, DOKID, BEFEHL, ATTACHMENT_ID, "
                          "JOURNALREGID, JAHRKODE from FAELLIGKEIT_VERBUCHUNG"),
      ElementsAre("70|00100000000123|SH-Buchung ID: 00100000000456 JoNr.: 3|null|null|"
                  "null"));
  // 96: the number stays without its unique index while two memberships share one, and the
  // log says which.
  EXPECT_THAT(log.filter("MITGLIEDSCHAFT: mehrfach vergebene Nummern 2"), testing::SizeIs(1));
  checks->executeImmediate("insert into MITGLIEDSCHAFT (ID, VKEY) values (4, 2)");
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select ID, VKEY, ADRESSE_ID, DATUM, BETRAG, AKTION, BETRAGINEURO, "
                          "ZAHLUNGSART from SPENDE order by ID"),
      ElementsAre("80|1|21|2003-04-05|10.5|null|null|null", "81|1|null|null|5|null|null|null"));
  EXPECT_THAT(log.filter("SPENDE: mehrfach vergebene Nummern 1"), testing::SizeIs(1));
  checks->executeImmediate("insert into SPENDE (ID, VKEY) values (82, 1)");
  EXPECT_THAT(log.filter("BETREUUNG: mehrfach vergebene Nummern 1;"), testing::SizeIs(1));
  checks->executeImmediate("insert into BETREUUNG (ID, VKEY) values (45, 1)");

  const QStringList address = structuretest::describeTable(*checks, "ADRESSE");
  EXPECT_THAT(address, testing::Contains("column VKEY 37 0 50 0 0 0 not null"));
  EXPECT_THAT(address, testing::Contains("key UK_ADRESSE UNIQUE VKEY"));
  checks->executeImmediate("insert into ADRESSE (ID, VKEY) values (25, '" + QString(50, u'x') +
                           "')");
  EXPECT_THROW(checks->executeImmediate("insert into ADRESSE (ID, VKEY) values (26, 'A')"),
               db::SqlError);

  EXPECT_THAT(
      structuretest::rows(*checks, "select ID, GESCHLECHT from ADRESSE where ID < 25 order by ID"),
      ElementsAre("21|M", "22|W", "23|W", "24|"));  // saved by data step 3: empty
  // Data steps 2 and 3 saved the addresses through their record class.
  EXPECT_THAT(structuretest::rows(*checks,
                                  "select ID, NAME, STRASSE, HAUSNUMMER from ADRESSE where ID > 26 "
                                  "order by ID"),
              ElementsAre("27|Rossi Anna|Via Roma|12", "28|Verdi|Hauptplatz|"));
  EXPECT_THAT(
      structuretest::rows(*checks, "select TEMPTEXT_EHRENA_FUNKTIONEN from ADRESSE where ID = 21"),
      ElementsAre("01.02.2020 Kassier"));

  const QString reports = QStringLiteral(
      "select ID, ZEIT_MIN, MENGE, IS_ZUVERRECHNENBETREUER from BETREUUNG_MELDUNG order by ID");
  const QStringList converted = structuretest::rows(*checks, reports);
  EXPECT_THAT(converted, ElementsAre("30|30|1|1", "31|105|1|1", "32|59|1|1", "33|123|1|1", "34|null|3.5|1",
                                     "35|null|2.5|1", "36|398|1|1"));
  EXPECT_THAT(
      structuretest::rows(*checks, "select VKEY, FARBE, LOHN, LOHN_WOCHENENDE from TAETIGKEIT"),
      ElementsAre("Pflege|255|12.5|null"));
  EXPECT_THAT(structuretest::rows(*checks,
                                  "select BETREUUNG_ID, TAETIGKEIT_ID, SERIENTYP, BEGINN, "
                                  "ST_W_MONTAG, ST_LV_INFO from BETREUUNG_TAETIGKEIT"),
              ElementsAre("41|40|2|2004-03-01|1|null"));
  EXPECT_THAT(structuretest::rows(
                  *checks, "select ID, SPESEN from BETREUUNG_MELDUNG where BETREUUNG_ID = 41"),
              ElementsAre("30|null"));
  {
    // A second run converts nothing twice.
    auto again = database->connect();
    TDBStrukturUpdate rerun(again.get(), QStringLiteral("Version"));
    rerun.SetSchemaRegistry(&qdl::schemaRegistry());
    EXPECT_TRUE(rerun.ConvertServiceReportTimes());
  }
  EXPECT_EQ(structuretest::rows(*checks, reports), converted);

  const QString dayAfter = QDate::currentDate().toString(Qt::ISODate);
  const auto billedOnTheDay = [&](const char* row) {
    return AnyOf(QString::fromLatin1(row) + dayBefore, QString::fromLatin1(row) + dayAfter);
  };
  EXPECT_THAT(structuretest::rows(*checks,
                                  "select KURS_TEILNEHMER_ANWESEND_ID, KURS_BETREUER_ID, "
                                  "ABGERECHNET, ABGERECHNET_DATUM from KURS_BETREUER_ANWESEND "
                                  "order by 1, 2"),
              ElementsAre("400|301|1|2004-05-06", "400|303|1|2004-05-06", "400|304|1|2004-05-06",
                          billedOnTheDay("401|301|1|"), billedOnTheDay("401|304|1|"),
                          "402|301|0|null", "402|304|0|null"));

  // 27 dropped the attendance's helper billing; 32 marks both trips of its helper rows.
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select ID, KURS_TEILNEHMER_ID, VKEY, DATUM, UHRZEIT_VON, "
                          "UHRZEIT_BIS, ABGERECHNET_TN, ABGERECHNET_TN_DATUM from "
                          "KURS_TEILNEHMER_ANWESEND order by ID"),
      ElementsAre("400|200|null|null|null|null|null|null", "401|200|null|null|null|null|null|null",
                  "402|200|Halle|2004-03-08|540|600|1|2004-04-01"));
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select distinct IS_KM_HINFAHRT, IS_KM_RUECKFAHRT, KILOMETER from "
                          "KURS_BETREUER_ANWESEND"),
      ElementsAre("1|1|null"));

  // 0, 27, 31, 32, 34: the courses' new columns; 32 marks both trips of every old helper row.
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select ID, VKEY, KURSART_ID, SEMINARORT, BEGINN, INFO, ZENTRUM_ID "
                          "from KURS order by ID"),
      ElementsAre("100|1|90|Halle|2004-03-01|Helm|null", "101|1|null|null|null|null|null"));
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select VKEY, STUNDENFAKTOR, IS_SET_VERSICH_VERR, IS_INAKTIV from "
                          "KURSART"),
      ElementsAre("Reiten|0|0|0"));
  EXPECT_THAT(structuretest::rows(*checks,
                                  "select ID, KILOMETER, IS_KM_HINFAHRT, IS_KM_RUECKFAHRT, "
                                  "BETRAG_SONSTIGER_PRO_STUNDE from KURS_BETREUER order by ID"),
              ElementsAre("301|null|1|1|null", "302|null|1|1|null", "303|null|1|1|null",
                          "304|null|1|1|null"));
  EXPECT_THAT(structuretest::rows(*checks, "select ID, ATTEST_ARZT, VKEY from KURS_TEILNEHMER"),
              ElementsAre("200|null|null"));
  EXPECT_THAT(log.filter("KURS: mehrfach vergebene Nummern 1;"), testing::SizeIs(1));
  checks->executeImmediate("insert into KURS (ID, VKEY) values (102, 1)");
  // The rows refer to their course: an old course with rows stays.
  EXPECT_THROW(checks->executeImmediate("delete from KURS where ID = 100"), db::SqlError);

  EXPECT_THAT(
      structuretest::rows(*checks, "select ID, NUMMER from FERIENTURNUS_TEILNEHMER order by ID"),
      ElementsAre("501|1", "502|1", "503|2", "504|3"));
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select ID, VKEY, DATUM_VON, DATUM_BIS, ADRESSE_ID_HOTEL, "
                          "MAX_TEILNEHMER, INFO, BEGIN_ORT, BEGIN_ZEIT, ENDE_ORT, ENDE_ZEIT "
                          "from FERIENTURNUS order by ID"),
      ElementsAre("50|Meer|2004-06-01|2004-06-14|24|20|Bus|null|null|null|null",
                  "51|Berg|null|null|null|null|null|null|null|null|null"));
  EXPECT_THAT(
      structuretest::rows(*checks,
                          "select ADRESSE_ID, STATUS, PREIS_PRO_TAG, ABRECHNUNG_DATUM, "
                          "BEZAHLT, PERSONALBOGEN, BEZAHLT_DATUM from FERIENTURNUS_TEILNEHMER "
                          "where ID = 503"),
      ElementsAre("21|1|35.5|2004-07-01|null|null|null"));
  EXPECT_THAT(structuretest::rows(*checks,
                                  "select ID, FERIENTURNUS_ID, ADRESSE_ID, INFO, TAGESHONORAR, "
                                  "NUMMER from FERIENTURNUS_BETREUER"),
              ElementsAre("510|50|22|Nacht|null|null"));
  EXPECT_THAT(structuretest::rows(*checks,
                                  "select ID, LINIE, DATUM_VON, DATUM_BIS, JAHR, NUMMER, "
                                  "INSTITUTION_ID, ART_ANSTELLUNG from BEGLEITDIENST order by ID"),
              ElementsAre("60|Linie 1 ....................................... 50|2004-09-01|"
                          "2005-07-30|null|null|null|0",
                          "61|null|2004-09-01|2005-07-30|null|null|null|0"));
  EXPECT_THAT(log.filter("BEGLEITDIENST: mehrfach vergebene Nummern 1;"), testing::SizeIs(1));
  {
    auto escort = database->connect();
    const QStringList shape = structuretest::describeTable(*escort, "BEGLEITDIENST");
    escort->close();
    EXPECT_THAT(shape, testing::Contains("index UK_BEGLEITDIENST_JAHR_NUMMER unique ascending "
                                         "JAHR,NUMMER"));
    EXPECT_THAT(shape.filter("UK_BEGLEITDIENST "), IsEmpty());
  }
  checks->executeImmediate("update BEGLEITDIENST set LINIE = '" + QString(100, u'x') +
                           "', JAHR = 2005, NUMMER = 1 where ID = 60");
  EXPECT_THROW(
      checks->executeImmediate("update BEGLEITDIENST set JAHR = 2005, NUMMER = 1 where ID = 61"),
      db::SqlError);
  EXPECT_THAT(structuretest::rows(
                  *checks, "select GUELTIG_VON, GUELTIG_BIS from MITGLIEDSCHAFT_FAELLIGKEIT"),
              ElementsAre("2004-01-01T00:00:00.000|2004-12-31T00:00:00.000"));

  // 6: persons and dues go with their membership.
  checks->executeImmediate("delete from MITGLIEDSCHAFT where ID = 1");
  EXPECT_THAT(structuretest::rows(*checks, "select ID from MITGLIEDSCHAFT_ADRESSE order by ID"),
              ElementsAre("12", "13"));
  EXPECT_THAT(structuretest::rows(*checks, "select ID from MITGLIEDSCHAFT_FAELLIGKEIT"), IsEmpty());
}

// The certificates' tables come with later steps than the addresses: data step 7's work runs
// directly on the upgraded database, once they hold rows.
// A unique number index or key that duplicates kept out comes at the first start after they are
// gone; until then every start names the numbers again.
TEST_F(StructureUpgrade, AUniqueIndexKeptOutByDuplicatesComesOnceTheyAreGone) {
  const std::unique_ptr<StructureDatabase> database = upgraded();
  const struct {
    const char* table;
    const char* index;
    const char* drop;
    const char* numbers;  // as the log names them
  } indexed[] = {
      {"SPENDE", "UK_SPENDE", "drop index UK_SPENDE", "Nummern"},
      {"MITGLIEDSCHAFT", "UK_MITGLIEDSCHAFT", "drop index UK_MITGLIEDSCHAFT", "Nummern"},
      {"KURS", "UK_KURS", "drop index UK_KURS", "Nummern"},
      {"BETREUUNG", "UK_BETREUUNG", "drop index UK_BETREUUNG", "Nummern"},
      {"BEGLEITDIENST", "UK_BEGLEITDIENST", "drop index UK_BEGLEITDIENST", "Nummern"},
      // The countries' and currencies' keys are constraints, with an index of that name.
      {"LAND", "UK_LAND", "alter table LAND drop constraint UK_LAND", "Schlüssel"},
      {"WAEHRUNG", "UK_WAEHRUNG", "alter table WAEHRUNG drop constraint UK_WAEHRUNG", "Schlüssel"}};
  const auto present = [&](const char* index) {
    return !database
                ->rows(QStringLiteral("select 1 from RDB$INDICES where trim(RDB$INDEX_NAME) = '%1'")
                           .arg(QString::fromLatin1(index)))
                .isEmpty();
  };
  for (const auto& c : indexed) {
    database->execute(QString::fromLatin1(c.drop));
    for (int id : {9001, 9002})
      database->execute(QStringLiteral("insert into %1 (ID, VKEY) values (%2, 9001)")
                            .arg(QString::fromLatin1(c.table))
                            .arg(id));
  }
  const QString versionBefore = version(*database);
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    QStringList log;
    ASSERT_TRUE(update(*database, std::nullopt, &log)) << dialogs_->texts.join('\n').toStdString();
    for (const auto& c : indexed) {
      EXPECT_THAT(log.filter(QStringLiteral("%1: mehrfach vergebene %2 9001")
                                 .arg(QString::fromLatin1(c.table), QString::fromUtf8(c.numbers))),
                  testing::SizeIs(1))
          << log.join('\n').toStdString();
      EXPECT_FALSE(present(c.index)) << c.index;
    }
  }
  for (const auto& c : indexed)
    database->execute(
        QStringLiteral("delete from %1 where ID = 9002").arg(QString::fromLatin1(c.table)));
  QStringList log;
  ASSERT_TRUE(update(*database, std::nullopt, &log)) << dialogs_->texts.join('\n').toStdString();
  EXPECT_THAT(log.filter(QStringLiteral("mehrfach")), IsEmpty()) << log.join('\n').toStdString();
  for (const auto& c : indexed) {
    EXPECT_TRUE(present(c.index)) << c.index;
    EXPECT_THROW(database->execute(QStringLiteral("insert into %1 (ID, VKEY) values (9003, 9001)")
                                       .arg(QString::fromLatin1(c.table))),
                 db::SqlError)
        << c.table;
  }
  ASSERT_TRUE(update(*database, std::nullopt, &log));
  EXPECT_THAT(log, IsEmpty()) << "nothing left to retry";
  EXPECT_EQ(version(*database), versionBefore);
}

// A database reached by a name longer than the version table's column of older versions (a deep
// folder, a deep network path) starts: the name is stored whole once the step has widened the
// column, never cut and never the end of the start.
TEST_F(StructureUpgrade, ADatabaseNameLongerThanTheOldColumnIsStoredWholeAfterTheSteps) {
  const std::unique_ptr<StructureDatabase> database = upgraded();
  const QString versionBefore = version(*database);
  // As the previous version left it: the old width, the widening step due.
  database->execute("alter table Version drop LastConnectionString");
  database->execute("alter table Version add LastConnectionString varchar(200)");
  database->execute(
      QStringLiteral("update Version set UpdateNumber = %1").arg(qdl::kConnectionStringStep));
  QTemporaryDir top;
  ASSERT_TRUE(top.isValid());
  const QString folder =
      top.filePath(QString(70, u'a') + u'/' + QString(70, u'b') + u'/' + QString(70, u'c'));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString name = folder + QStringLiteral("/quendorlast.fdb");
  ASSERT_TRUE(QFile::link(database->path(), name));
  ASSERT_GT(name.size(), 200);
  db::ConnectionParams params = database->params();
  params.database = name;
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    auto connection = db::createConnection(params);
    connection->open();
    TDBStrukturUpdate update(connection.get(), QStringLiteral("Version"));
    update.SetSchemaRegistry(&qdl::schemaRegistry());
    ASSERT_TRUE(update.Execute()) << dialogs_->texts.join('\n').toStdString();
    EXPECT_THAT(dialogs_->texts, IsEmpty()) << "no warning of another name either";
    connection->close();
    EXPECT_EQ(database->value("select LastConnectionString from Version").toString(), name);
  }
  EXPECT_EQ(version(*database), versionBefore);
}

TEST_F(StructureUpgrade, DueDatesStepFillsTheLatestDueDateOfEachAddress) {
  auto database = upgraded();
  for (const char* statement : {
           "insert into ADRESSE (ID, VKEY, NAME1) values (21, 'A', 'Rossi')",
           "insert into ADRESSE (ID, VKEY, NAME1) values (22, 'B', 'Verdi')",
           "insert into ADRESSE_BRANDSCHUTZ (ID, ADRESSE_ID, DATUM_FAELLIG) values "
           "(91, 21, '2024-06-30')",
           "insert into ADRESSE_BRANDSCHUTZ (ID, ADRESSE_ID, DATUM_FAELLIG) values "
           "(92, 21, '2025-12-31')",
           "insert into ADRESSE_STRAFAUSZUG (ID, ADRESSE_ID, DATUM_FAELLIG) values "
           "(93, 21, null)",
           "insert into ADRESSE_ARBEITSSICHERHEIT (ID, ADRESSE_ID, DATUM_FAELLIG) values "
           "(94, 22, '2023-03-01')",
       }) {
    database->execute(QString::fromUtf8(statement));
  }
  {
    auto connection = database->connect();
    TDBStrukturUpdate engine(connection.get(), QStringLiteral("Version"));
    engine.SetSchemaRegistry(&qdl::schemaRegistry());
    qdl::fillDueDates(engine);
  }
  EXPECT_THAT(database->rows("select ID, FAELLIGKEIT_BS, FAELLIGKEIT_SA, FAELLIGKEIT_AS, NAME "
                             "from ADRESSE order by ID"),
              ElementsAre("21|2025-12-31T00:00:00.000|null|null|Rossi",
                          "22|null|null|2023-03-01T00:00:00.000|Verdi"));
}

// The oldest structure brought up to date, built once per run and copied for each case.
class StructureUpgradeDues : public StructureUpgrade {
 protected:
  void SetUp() override {
    StructureUpgrade::SetUp();
    // Copied before the clock is set, so that the shared build never runs on this case's date.
    database_ = upgraded();
    shelltest::TestApplication();
    ASSERT_TRUE(iniFolder_.isValid());
    qdl::setIniConfigFolder(iniFolder_.path());
    qdl::initializeIniFiles();
    QFile setting(QDir(iniFolder_.path()).filePath(QStringLiteral("Setting.Ini")));
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
    setting.write("[INI-DATEI]\nGlobal=" + QFile::encodeName(iniFolder_.path()) + "/\n");
    setting.close();
    QFile installation(QDir(iniFolder_.path()).filePath(GlobalIniFileName()));
    ASSERT_TRUE(installation.open(QIODevice::WriteOnly));
    installation.close();
    qdl::setClock([] { return QDateTime(QDate(2024, 6, 15), QTime(10, 0)); });
    connection_ = database_->connect();
    testsupport::UseForRecords(connection_.get());
    BaseConfig.CurrentYear = 2024;
  }
  void TearDown() override {
    testsupport::processDeletes();
    BaseConfig.Connection = nullptr;
    if (connection_) connection_->close();
    qdl::setClock(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder(QString());
    StructureUpgrade::TearDown();
  }

  QStringList rows(const QString& sql) { return testsupport::queryRows(*connection_, sql); }

  // A membership saved through its record class: its persons (the first the main person, each
  // leaving on `left`) and one due of 2024 per entry of `dues` (its description and paid flag).
  void membership(int number, int district, int kind, const QDate& left, const QList<int>& persons,
                  const QList<std::pair<const char*, int>>& dues) {
    auto record = qdl::createRecord<TMitgliedschaft>();
    record->VKey = QString::number(number);
    record->BEZIRK_ID = district;
    record->ART_MITGLIEDSCHAFT = kind;
    record->AUFNAHMEDATUM = QDate(2020, 1, 1);
    record->SetModified(true);
    for (const int address : persons) {
      record->Adressen->NewRow();
      record->Adressen->ADRESSE_ID = address;
      record->Adressen->HAUPTADRESSE = address == persons.front() ? 1 : 0;
      record->Adressen->AUSTRITTSDATUM = left;
      record->Adressen->PostRow();
    }
    for (const auto& [key, paid] : dues) {
      record->Faelligkeiten->NewRow();
      record->Faelligkeiten->BESCHREIBUNG = QString::fromLatin1(key);
      record->Faelligkeiten->GUELTIG_VON = QDate(2024, 1, 1);
      record->Faelligkeiten->GUELTIG_BIS = QDate(2024, 12, 31);
      record->Faelligkeiten->FAELLIGKEITSDATUM = QDate(2024, 2, 28);
      record->Faelligkeiten->FAELLIGKEITSBETRAG = 30;
      record->Faelligkeiten->BEZAHLT = paid;
      record->Faelligkeiten->PostRow();
    }
    ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }

  template <typename Form>
  Form* open(const char* formClass) {
    auto* form = dynamic_cast<Form*>(
        qdl::FormRegistry::Instance().Create(QString::fromLatin1(formClass)));
    if (form) form->StartSearch({}, {});
    return form;
  }
  static QStringList shown(const TfmBaseSearch& overview, const char* field) {
    const grid::MemoryModel* model = overview.dxDBGrid->MemoryModel();
    const int index = model->Store().FieldIndex(QString::fromLatin1(field));
    QStringList values;
    for (const int row : model->VisibleRows())
      values << model->Store().Value(row, index).toString();
    values.sort();
    return values;
  }

  QTemporaryDir iniFolder_;
  std::unique_ptr<StructureDatabase> database_;
  std::unique_ptr<db::Connection> connection_;
};

TEST_F(StructureUpgradeDues, OverviewsAndYearChangeRunOnTheUpgradedDatabase) {
  for (const char* statement : {
           "insert into SPRACHE (ID, VKEY, DOKUMENTSPRACHE) values (9001, 'DE', 0)",
           "insert into BEZIRK (ID, VKEY) values (9002, 'NORD')",
           "insert into BEZIRK (ID, VKEY) values (9003, 'SUED')",
           "insert into ADRESSE (ID, VKEY, NAME1, SPRACHE_ID, BEZIRK_ID, IS_VERSTORBEN, "
           "VERSICHERUNG_VERRECHNET) values (9011, 'ANNA', 'Muster', 9001, 9002, 0, 1)",
           "insert into ADRESSE (ID, VKEY, NAME1, SPRACHE_ID, BEZIRK_ID, IS_VERSTORBEN, "
           "VERSICHERUNG_VERRECHNET) values (9012, 'BERT', 'Muster', 9001, 9003, 0, 1)",
           "insert into ADRESSE (ID, VKEY, NAME1, SPRACHE_ID, BEZIRK_ID, IS_VERSTORBEN, "
           "VERSICHERUNG_VERRECHNET) values (9013, 'CARL', 'Rossi', 9001, 9003, 0, 1)",
           "insert into ADRESSE (ID, VKEY, NAME1, SPRACHE_ID, BEZIRK_ID, IS_VERSTORBEN, "
           "VERSICHERUNG_VERRECHNET) values (9014, 'DORA', 'Verdi', 9001, 9003, 0, 1)",
           "insert into FIRMA (ID, VKEY, RVS, LFDJAHR, BHJAHR, LFDDATUM) values "
           "(9020, 'VEREIN', 0, 2024, 2024, '2024-01-01')",
       })
    connection_->executeImmediate(QString::fromLatin1(statement));
  // A family of two with a paid due, a single person with an open one, and one who leaves on
  // 1 January 2025.
  membership(1, 9002, 0, {}, {9011, 9012}, {{"A24", 1}});
  membership(2, 9003, 1, {}, {9013}, {{"C24", 0}});
  membership(3, 9003, 1, QDate(2025, 1, 1), {9014}, {{"D24", 0}});

  auto* members = open<TfmMitgliedschaftUebersicht>("TfmMitgliedschaftUebersicht");
  ASSERT_NE(members, nullptr);
  members->sbStartFilterClick();
  EXPECT_EQ(shown(*members, "ADRESSE"), (QStringList{"ANNA", "BERT", "CARL", "DORA"}));
  // The address's district under its own name beside the membership's, and the dues' join.
  members->Zusatz->edBEZIRK->setText(QStringLiteral("NORD"));
  members->cbBezahlt->setCurrentIndex(1);
  members->sbStartFilterClick();
  EXPECT_EQ(shown(*members, "ADRESSE"), QStringList{"ANNA"});
  members->close();

  auto* dues = open<TfmFaelligkeitSearch>("TfmFaelligkeitSearch");
  ASSERT_NE(dues, nullptr);
  dues->sbStartFilterClick();
  EXPECT_EQ(shown(*dues, "Faelligkeit"), (QStringList{"A24", "C24", "D24"}));
  dues->cbBezahlt->setCurrentIndex(2);
  dues->sbStartFilterClick();
  EXPECT_EQ(shown(*dues, "Faelligkeit"), (QStringList{"C24", "D24"}));
  dues->close();
  EXPECT_THAT(dialogs_->texts, IsEmpty());

  // The year change with the shell's company record.
  const qdl::RecordClass* firma = qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TFirma"));
  ASSERT_NE(firma, nullptr);
  std::unique_ptr<TBaseVKey> company = firma->create(nullptr);
  ASSERT_TRUE(company->FindFirst({}, QStringLiteral("order by ID")));
  ASSERT_EQ(qdl::changeYear(*company, 2025, 20, 35, QStringLiteral("K-1")), TBaseResult::bcOK)
      << LastErrorText.toStdString();
  EXPECT_THAT(rows("select m.VKEY, f.BESCHREIBUNG, f.FAELLIGKEITSBETRAG, "
                   "f.KONTEN_ID_AKTIVAQUARN from MITGLIEDSCHAFT_FAELLIGKEIT f join "
                   "MITGLIEDSCHAFT m on m.ID = f.MITGLIEDSCHAFT_ID where f.GUELTIG_VON = "
                   "'2025-01-01' order by m.VKEY"),
              ElementsAre("1|Mitgliedsbeitrag 2025|35|K-1", "2|Mitgliedsbeitrag 2025|20|K-1"));
  EXPECT_THAT(rows("select distinct VERSICHERUNG_VERRECHNET from ADRESSE where ID > 9000"),
              ElementsAre("0"));
  EXPECT_THAT(rows("select distinct IS_DRUCKMITGLIEDSKARTE from MITGLIEDSCHAFT_ADRESSE"),
              ElementsAre("0"));
  EXPECT_THAT(rows("select LFDJAHR, BHJAHR, LFDDATUM from FIRMA"),
              ElementsAre("2025|2025|2025-01-01"));
}

}  // namespace test_structure_upgrade

// Seats of other program versions on one program database. A structure step renames the pairs'
// due column, which every statement of the earlier versions' posting on the pairs names: their
// posting fails at its first statement there, before it drops or books anything, while this
// version reads the kept rows and posts. A database that a later version brought past the
// steps this one knows is refused before anything is read or written.

#include "accounting/AccountingService.h"
#include "accounting/uOffeneVerbuchungen.h"
#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/StructureStamp.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"
#include "members/MembersService.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/QuarnStandIn.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace test_ledger_fence {

using testing::ElementsAre;
using testing::IsEmpty;

// Keys of the stand-in's seed: the template "SH" with its journal register, the bank and the
// revenue account.
const char kTemplate[] = "00100000000042";
const char kRegister[] = "00100000000090";
const char kBank[] = "00100000000007";
const char kRevenue[] = "00100000000008";

// The pairs' table as the previous version left it, the step's starting point.
const char* const kPreviousTable[] = {
    "drop table FAELLIGKEIT_VERBUCHUNG",
    "Create Table FAELLIGKEIT_VERBUCHUNG (FAELLIGKEIT_ID INTEGER NOT NULL, DOKID VARCHAR(20) NOT "
    "NULL, BEFEHL VARCHAR(100), ATTACHMENT_ID BIGINT, ATTACHMENT_USER VARCHAR(63), JOURNALREGID "
    "VARCHAR(20), JAHRKODE VARCHAR(60))",
    "Alter Table FAELLIGKEIT_VERBUCHUNG add constraint PK_FAELLIGKEIT_VERBUCHUNG primary key "
    "(FAELLIGKEIT_ID)",
};

// What the earlier versions' posting runs on the pairs, in the order of a run, as their code
// has it (Firebird's forms). The first is the look at the pairs, before anything is written.
struct EarlierVersion {
  const char* name;
  std::vector<const char*> statements;
};
const char kDecide[] =
    "delete from FAELLIGKEIT_VERBUCHUNG where FAELLIGKEIT_ID = :ID and DOKID = :DOKID";
const char kClaim[] =
    "insert into FAELLIGKEIT_VERBUCHUNG (FAELLIGKEIT_ID, DOKID, BEFEHL, JOURNALREGID, JAHRKODE, "
    "ATTACHMENT_ID, ATTACHMENT_USER) values (:ID, :DOKID, :BEFEHL, :REG, :JAHR, "
    "CURRENT_CONNECTION, CURRENT_USER)";
const char kSeal[] =
    "update FAELLIGKEIT_VERBUCHUNG set BEFEHL = :BEFEHL where FAELLIGKEIT_ID = :ID and DOKID = "
    ":DOKID";
const char kRelease[] =
    "update FAELLIGKEIT_VERBUCHUNG set ATTACHMENT_ID = NULL where FAELLIGKEIT_ID = :ID and DOKID "
    "= :DOKID";
const EarlierVersion kEarlierVersions[] = {
    {"the previous version (the year's lock, its register reserved for the run)",
     {"select p.FAELLIGKEIT_ID, p.DOKID, p.BEFEHL, p.JOURNALREGID, p.JAHRKODE, case when "
      "p.ATTACHMENT_ID is null or p.ATTACHMENT_ID = CURRENT_CONNECTION then 0 when exists (select "
      "1 from MON$ATTACHMENTS a where a.MON$ATTACHMENT_ID = p.ATTACHMENT_ID) then 1 else 0 end "
      "from FAELLIGKEIT_VERBUCHUNG p order by p.FAELLIGKEIT_ID",
      kDecide, kClaim, kSeal, kRelease}},
    {"the version without the year's lock (a reservation of the register only)",
     {"select p.FAELLIGKEIT_ID, p.DOKID, p.BEFEHL, p.JOURNALREGID, p.JAHRKODE, case when "
      "p.ATTACHMENT_ID is null or p.ATTACHMENT_ID = CURRENT_CONNECTION then 0 when exists (select "
      "1 from MON$ATTACHMENTS a where a.MON$ATTACHMENT_ID = p.ATTACHMENT_ID) then 1 when "
      "p.ATTACHMENT_USER = CURRENT_USER or CURRENT_USER = 'SYSDBA' or CURRENT_ROLE = 'RDB$ADMIN' "
      "or CURRENT_USER = (select MON$OWNER from MON$DATABASE) then 0 else 1 end from "
      "FAELLIGKEIT_VERBUCHUNG p order by p.FAELLIGKEIT_ID",
      kDecide, kClaim, kSeal, kRelease}},
    {"the version whose pairs name their attachment but no register",
     {"select p.FAELLIGKEIT_ID, p.DOKID, p.BEFEHL, case when p.ATTACHMENT_ID is null or "
      "p.ATTACHMENT_ID = CURRENT_CONNECTION then 0 when exists (select 1 from MON$ATTACHMENTS a "
      "where a.MON$ATTACHMENT_ID = p.ATTACHMENT_ID) then 1 when p.ATTACHMENT_USER = CURRENT_USER "
      "or CURRENT_USER = 'SYSDBA' or CURRENT_ROLE = 'RDB$ADMIN' or CURRENT_USER = (select "
      "MON$OWNER from MON$DATABASE) then 0 else 1 end from FAELLIGKEIT_VERBUCHUNG p order by "
      "p.FAELLIGKEIT_ID",
      "delete from FAELLIGKEIT_VERBUCHUNG where FAELLIGKEIT_ID = :ID",
      "insert into FAELLIGKEIT_VERBUCHUNG (FAELLIGKEIT_ID, DOKID, BEFEHL, ATTACHMENT_ID, "
      "ATTACHMENT_USER) values (:ID, :DOKID, :BEFEHL, CURRENT_CONNECTION, CURRENT_USER)",
      "update FAELLIGKEIT_VERBUCHUNG set ATTACHMENT_ID = NULL where FAELLIGKEIT_ID = :ID"}},
    // Its run goes on when the look fails; the record before the Quarn commit fails then, and
    // the drop of its own dues after the rollback.
    {"the first version (its pairs recorded right before the Quarn commit)",
     {"select FAELLIGKEIT_ID, DOKID, BEFEHL from FAELLIGKEIT_VERBUCHUNG order by FAELLIGKEIT_ID",
      "insert into FAELLIGKEIT_VERBUCHUNG (FAELLIGKEIT_ID, DOKID, BEFEHL) values (:ID, :DOKID, "
      ":BEFEHL)",
      "delete from FAELLIGKEIT_VERBUCHUNG where FAELLIGKEIT_ID = :ID"}},
};

// The program's database with the membership area's tables and the pairs, the stand-in as
// Quarn; the member HUBER (district NORD with its revenue account) has the paid dues "H1" and
// "H2".
class LedgerStructureFence : public ::testing::Test {
 protected:
  void SetUp() override {
    quarn = standIn.connect();
    testsupport::UseForRecords(&program.connection());
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    BaseConfig.CurrentYear = 2024;
    qdl::setMessageDialogService(messages);
    savedIniDaten = IniDaten;
    IniDaten.BHQuarn.BuchSchabID_Quarn = QString::fromLatin1(kTemplate);
    IniDaten.BHQuarn.KontoID_Quarn = QString::fromLatin1(kBank);
    const int district = program.nextID();
    program.execute(QStringLiteral("insert into BEZIRK (ID, RVS, VKEY, KONTEN_ID_ERLOESQUARN) "
                                   "values (%1, 0, 'NORD', '%2')")
                        .arg(district)
                        .arg(QString::fromLatin1(kRevenue)));
    const int address = program.nextID();
    program.execute(QStringLiteral("insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, "
                                   "IS_VERSTORBEN, IS_MITGLIED, PERSPEKTIVE) values (%1, 0, "
                                   "'HUBER', 'Huber', 'Anna', 'Bozen', 0, 1, 0)")
                        .arg(address));
    const int membership = program.nextID();
    program.execute(QStringLiteral("insert into MITGLIEDSCHAFT (ID, RVS, VKEY, BEZIRK_ID, "
                                   "AUFNAHMEDATUM) values (%1, 0, 7, %2, '2015-01-01')")
                        .arg(membership)
                        .arg(district));
    program.execute(QStringLiteral("insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, "
                                   "MITGLIEDSCHAFT_ID, ADRESSE_ID, HAUPTADRESSE) values (%1, 0, "
                                   "%2, %3, 1)")
                        .arg(program.nextID())
                        .arg(membership)
                        .arg(address));
    for (const char* key : {"H1", "H2"})
      program.execute(
          QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                         "BESCHREIBUNG, GUELTIG_VON, GUELTIG_BIS, FAELLIGKEITSDATUM, "
                         "FAELLIGKEITSBETRAG, BEZAHLT_DATUM, BEZAHLTER_BETRAG, BEZAHLT, DOKID) "
                         "values (%1, 0, %2, '%3', '2024-01-01', '2024-12-31', '2024-02-28', 30, "
                         "'2024-03-10', 30, 1, '')")
              .arg(program.nextID())
              .arg(membership)
              .arg(QString::fromLatin1(key)));
  }
  void TearDown() override {
    IniDaten = savedIniDaten;
    qdl::setMessageDialogService(nullptr);
    BaseConfig = TBaseConfig{};
  }

  QString dueID(const char* key) {
    return program
        .value(QStringLiteral("select ID from MITGLIEDSCHAFT_FAELLIGKEIT where BESCHREIBUNG = '%1'")
                   .arg(QString::fromLatin1(key)))
        .toString();
  }
  bool post(QString& text) {
    return PostMembershipDues({dueID("H1"), dueID("H2")}, text,
                              QDateTime(QDate(2024, 6, 30), QTime(0, 0)),
                              qdl::membershipDuesAccess, quarn.get());
  }
  // "due|document key" of the dues that carry one.
  QStringList keys() {
    return program.rows(
        "select BESCHREIBUNG, DOKID from MITGLIEDSCHAFT_FAELLIGKEIT where DOKID <> '' order by "
        "BESCHREIBUNG");
  }
  QStringList documents() {
    return testsupport::queryRows(*quarn, "select DOKID from DOKUMENTE order by DOKID");
  }

  static void registerTables(TSchemaRegistry& registry) {
    qdl::registerAddressesSchema(registry);
    qdl::registerMembersSchema(registry);
    qdl::registerAccountingSchema(registry);
  }
  testsupport::QuarnStandIn standIn;
  std::unique_ptr<db::Connection> quarn;
  testsupport::AreaDatabase program{QStringLiteral("ledger"), &registerTables};
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
  TIniDaten savedIniDaten;
};

TEST_F(LedgerStructureFence, EarlierVersionsFailAtTheirFirstStatementOnThePairsAndThisOnePosts) {
  for (const char* statement : kPreviousTable) program.execute(QString::fromLatin1(statement));
  // A seat of the previous version killed in its run left its claim of H2; its document never
  // reached Quarn.
  const QString h2 = dueID("H2");
  program.execute(QStringLiteral("insert into FAELLIGKEIT_VERBUCHUNG (FAELLIGKEIT_ID, DOKID, "
                                 "BEFEHL, ATTACHMENT_ID, ATTACHMENT_USER, JOURNALREGID, JAHRKODE) "
                                 "values (%1, '00100000099999', 'x', NULL, 'SYSDBA', '%2', "
                                 "'20242024')")
                      .arg(h2, QString::fromLatin1(kRegister)));
  // A seat of an earlier version stays attached through the update and has looked at the pairs.
  auto earlierSeat = program.database().connect();
  EXPECT_EQ(
      testsupport::queryRows(*earlierSeat, QString::fromLatin1(kEarlierVersions[0].statements[0]))
          .size(),
      1);

  {
    TSchemaRegistry schema;
    registerTables(schema);
    auto connection = program.database().connect();
    TDBStrukturUpdate update(connection.get(), QStringLiteral("Version"));
    update.SetSchemaRegistry(&schema);
    ASSERT_TRUE(update.UpdateStructure(qdl::kPendingPostingFenceStep));
    EXPECT_TRUE(update.Changed);
  }
  const QStringList kept{h2 + "|00100000099999|x|null|SYSDBA|" + kRegister + "|20242024"};
  const QString pairs = QStringLiteral(
      "select MITGLIEDSCHAFT_FAELLIGKEIT_ID, DOKID, BEFEHL, ATTACHMENT_ID, ATTACHMENT_USER, "
      "JOURNALREGID, JAHRKODE from FAELLIGKEIT_VERBUCHUNG");
  EXPECT_EQ(program.rows(pairs), kept);

  for (const EarlierVersion& version : kEarlierVersions) {
    SCOPED_TRACE(version.name);
    for (const char* sql : version.statements) {
      SCOPED_TRACE(sql);
      EXPECT_THROW(
          {
            earlierSeat->startTransaction();
            try {
              auto statement = earlierSeat->prepare(QString::fromLatin1(sql));
              for (const QString& name : statement->paramNames())
                statement->setParam(name, name == QStringLiteral("ID")
                                              ? QVariant(h2.toInt())
                                              : QVariant(QStringLiteral("00100000099999")));
              if (statement->isPlainSelect()) {
                statement->open();
                statement->close();
              } else {
                statement->execute();
              }
              earlierSeat->commit();
            } catch (...) {
              earlierSeat->rollback();
              throw;
            }
          },
          db::SqlError);
    }
    EXPECT_EQ(program.rows(pairs), kept);
  }

  // This version decides the kept claim (its run is over, Quarn lacks its document) and posts
  // both dues.
  QString text;
  EXPECT_TRUE(post(text)) << messages->texts.join(u'\n').toStdString();
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_EQ(messages->texts, QStringList{"Es wurden 2 von 2 erfolgreich erstellt."});
  const QStringList posted = documents();
  ASSERT_EQ(posted.size(), 2);
  EXPECT_THAT(keys(), ElementsAre("H1|" + posted[0], "H2|" + posted[1]));
  EXPECT_THAT(program.rows(pairs), IsEmpty());
}

TEST_F(LedgerStructureFence, ADatabaseANewerVersionUpdatedIsRefusedBeforeAnythingIsReadOrWritten) {
  // The last step this program knows: those its parts registered, this area's at least.
  const int known = std::max(qdl::programStructureStep(), qdl::kPendingPostingFenceStep);
  program.execute(QStringLiteral("update Version set UpdateNumber = %1").arg(known + 2));
  QString text = QStringLiteral("vorher");
  EXPECT_FALSE(post(text));
  EXPECT_TRUE(text.isEmpty()) << text.toStdString();
  EXPECT_EQ(messages->texts,
            QStringList{QStringLiteral(
                            "Die Datenbank wurde von einer neueren Programmversion aktualisiert "
                            "(Strukturschritt %1; diese Version kennt die Schritte bis %2). Mit "
                            "dieser Version können keine Mitgliedsbeiträge verbucht werden, es "
                            "wurde nichts gebucht. Bitte aktualisieren Sie das Programm an allen "
                            "Arbeitsplätzen und verbuchen Sie danach erneut.")
                            .arg(known + 1)
                            .arg(known)});
  EXPECT_THAT(documents(), IsEmpty());
  EXPECT_THAT(keys(), IsEmpty());
  EXPECT_THAT(program.rows("select count(*) from FAELLIGKEIT_VERBUCHUNG"), ElementsAre("0"));
  EXPECT_THAT(program.rows("select count(*) from PROTOKOLL"), ElementsAre("0"));

  // A database at the program's own last step posts.
  messages->texts.clear();
  program.execute(QStringLiteral("update Version set UpdateNumber = %1").arg(known + 1));
  EXPECT_TRUE(post(text)) << messages->texts.join(u'\n').toStdString();
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_EQ(documents().size(), 2);
}

}  // namespace test_ledger_fence

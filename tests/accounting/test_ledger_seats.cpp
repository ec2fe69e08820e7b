// The posting of dues where seats meet, on the loopback server: the program's database and
// the Quarn stand-in both served there, each seat with its own two attachments. A seat's run is
// held inside its Quarn commit by a commit trigger of the test (its documents are written, not
// yet visible to anyone else) while the other seat posts, and the held seat is then killed or
// let go.

#include "accounting/AccountingService.h"
#include "accounting/BusinessYearHold.h"
#include "accounting/DuesPostingReport.h"
#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/StoppableAttach.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"
#include "members/MembersService.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/QuarnStandIn.h"
#include "tests/support/QuarnStandInScript.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QUuid>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

namespace test_ledger_seats {

using testing::ElementsAre;
using testing::IsEmpty;
using Register = testsupport::QuarnRegister;

const char kTemplate[] = "00100000000042";
const char kBank[] = "00100000000007";
const QString kOtherSeat = QStringLiteral(
    "An einem anderen Arbeitsplatz werden gerade Mitgliedsbeiträge verbucht. Bitte versuchen Sie "
    "es später erneut.");

// What the operator reads when Quarn's journal register refuses a booking while the run holds
// its year (the server's words follow).
const char kRegisterRefused[] =
    "Fehler beim Erstellen der Buchungen: Quarn hat der Buchung keine Nummer aus dem "
    "Journalregister 00100000000090 für das Geschäftsjahr 2024 gegeben. Das Register ist in Quarn "
    "selbst belegt: Entweder bucht dort gerade jemand mit diesem Register, oder Quarn hält noch "
    "die "
    "Reservierung einer Sitzung, die abgebrochen wurde. An einem anderen Arbeitsplatz dieses "
    "Programms kann es nicht liegen, denn der Lauf hielt das Geschäftsjahr. In Quarn wurde nichts "
    "gebucht. Bitte versuchen Sie es später erneut. Bleibt die Meldung, muss die Quarn-Betreuung "
    "in Quarn nachsehen, wer das Journalregister belegt, und eine Reservierung, deren Sitzung "
    "nicht mehr besteht, freigeben.\r\nMeldung des Servers: ";

// The result of a run that "Abbrechen" stopped before anything was booked.
const char kStoppedRun[] =
    "Das Verbuchen wurde abgebrochen. In Quarn wurde nichts gebucht.\r\nVerbuchen nicht "
    "erfolgreich abgeschlossen.";
// What a Quarn user does while editing the business year 2024: its row stays locked.
const char kYearEdited[] =
    "update JAHRE set UPDATECNT = UPDATECNT + 1 where FIRMAID = '001' and JAHRTYP = 2 and "
    "JAHRKODE = '20242024'";

// The Quarn lock time-out of a seat held inside its booking or its commit: its calls on Quarn wait
// no longer than that time-out and a margin, and the hold must end well within them.
constexpr int kHeldQuarnLockSeconds = 30;

// Holds a seat's Quarn transaction at a point until GATE_OPEN has a row, after telling so
// through GATE_WAITING (at most a minute: the bound of a hang). The gate is looked at in an
// autonomous transaction of its own each time, which sees what was committed before it began:
// the seat's own transaction may be a snapshot, which would never see the gate opened. The
// points of an attachment named in GATE_HOLD: COMMIT, inside the commit of a transaction that
// wrote a document (its documents are written, not yet visible to anyone else); BOOKING, inside
// the insert of its AT_DOCUMENT-th document (the seat holds its business year and its claims);
// START, at the start of its first writing transaction (the seat has looked at the pending rows
// and holds nothing in Quarn yet).
// The gate's wait, and what it declares.
const QString kGateWait = QStringLiteral(
    "in autonomous transaction do insert into GATE_WAITING values (1); "
    "started = cast('NOW' as timestamp); checked = started; opened = 0; "
    "while (opened = 0 and datediff(second from started to cast('NOW' as timestamp)) < 60) do "
    "if (datediff(millisecond from checked to cast('NOW' as timestamp)) >= 20) then begin "
    "checked = cast('NOW' as timestamp); "
    "in autonomous transaction do select count(*) from GATE_OPEN into :opened; end ");
const QString kGateDeclared = QStringLiteral(
    "declare started timestamp; declare checked timestamp; declare opened integer; ");

QStringList gateTables() {
  return {QStringLiteral("create table GATE_HOLD (ATTACHMENT_ID bigint, POINT varchar(10) "
                         "default 'COMMIT', AT_DOCUMENT integer default 1)"),
          QStringLiteral("create table GATE_OPEN (X integer)"),
          QStringLiteral("create table GATE_WAITING (X integer)")};
}

QStringList gateStatements() {
  const QString& wait = kGateWait;
  const QString& declared = kGateDeclared;
  return gateTables() +
         QStringList{
             QStringLiteral(
                 "create trigger HOLD_DOCUMENT for DOKUMENTE after insert as %2"
                 "declare n integer; begin rdb$set_context('USER_TRANSACTION', 'HOLD', '1'); "
                 "n = coalesce(cast(rdb$get_context('USER_TRANSACTION', 'DOCUMENTS') as integer), "
                 "0) "
                 "+ 1; rdb$set_context('USER_TRANSACTION', 'DOCUMENTS', n); "
                 "if (exists (select 1 from GATE_HOLD where ATTACHMENT_ID = current_connection and "
                 "POINT = 'BOOKING' and AT_DOCUMENT = :n)) then begin %1end end")
                 .arg(wait, declared),
             QStringLiteral(
                 "create trigger HOLD_COMMIT on transaction commit as %2begin "
                 "if (rdb$get_context('USER_TRANSACTION', 'HOLD') = '1' and exists (select 1 from "
                 "GATE_HOLD where ATTACHMENT_ID = current_connection and POINT = 'COMMIT')) then "
                 "begin "
                 "%1end end")
                 .arg(wait, declared),
             // Once per attachment: the wait's own autonomous transaction starts one as well.
             QStringLiteral(
                 "create trigger HOLD_START on transaction start as %2begin "
                 "if (rdb$get_context('USER_SESSION', 'HOLD_START') is null and "
                 "rdb$get_context('SYSTEM', 'READ_ONLY') = 'FALSE' and exists (select 1 from "
                 "GATE_HOLD "
                 "where ATTACHMENT_ID = current_connection and POINT = 'START')) then begin "
                 "rdb$set_context('USER_SESSION', 'HOLD_START', '1'); %1end end")
                 .arg(wait, declared),
         };
}

// The same gate in the program's database, at the point KEYS: inside the write of a due's
// document key by an attachment named in GATE_HOLD (the due's row is the writer's until it
// commits).
QStringList keyGateStatements() {
  return gateTables() +
         QStringList{QStringLiteral(
                         "create trigger HOLD_KEYS for MITGLIEDSCHAFT_FAELLIGKEIT after update as "
                         "%2begin if (coalesce(new.DOKID, '') <> '' and coalesce(old.DOKID, '') "
                         "= '' and exists (select 1 from GATE_HOLD where ATTACHMENT_ID = "
                         "current_connection and POINT = 'KEYS')) then begin %1end end")
                         .arg(kGateWait, kGateDeclared)};
}

// Asks the server again every 20 ms, not in a loop that keeps it busy answering.
bool waitFor(const std::function<bool()>& condition) {
  const QDeadlineTimer deadline(60000);  // the bound of a hang, not a wait for the clock
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The progress window of a run on a thread of its own (each thread has its own windows), whose
// "Abbrechen" the test presses from its thread once the run offered it.
class HeldWindow : public qdl::ProgressView {
 public:
  explicit HeldWindow(std::promise<std::function<void()>>& offered) : offered_(offered) {}
  void SetMessage(const QString&) override {}
  void SetRemainingText(const QString&) override {}
  void SetRange(int, int) override {}
  void Refresh() override {}
  void AllowCancel(std::function<void()> cancel) override { offered_.set_value(std::move(cancel)); }

 private:
  std::promise<std::function<void()>>& offered_;
};

qlonglong attachmentOf(db::Connection& connection) {
  return testsupport::queryValue(connection, "select current_connection from rdb$database")
      .toLongLong();
}

// Whether a statement containing `text` runs on the attachment (it waits there), by a fresh look
// at the monitoring tables through `admin`.
bool statementRuns(db::Connection& admin, qlonglong attachment, const char* text) {
  admin.startTransaction();
  const int running =
      testsupport::queryValue(admin, QStringLiteral("select count(*) from MON$STATEMENTS where "
                                                    "MON$ATTACHMENT_ID = %1 and MON$STATE = 1 "
                                                    "and MON$SQL_TEXT containing '%2'")
                                         .arg(attachment)
                                         .arg(QString::fromLatin1(text)))
          .toInt();
  admin.commit();
  return running > 0;
}

// A seat of the program: its own attachments to the program's database and to Quarn.
struct Seat {
  std::unique_ptr<db::Connection> program;
  std::unique_ptr<db::Connection> quarn;
  qlonglong programAttachment = 0;
  qlonglong quarnAttachment = 0;
};

class LedgerSeats : public testing::Test {
 protected:
  void SetUp() override {
    programDatabase = testsupport::TestServerDatabase::create();
    quarnDatabase = testsupport::TestServerDatabase::create();
    if (!programDatabase || !quarnDatabase)
      GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    admin = programDatabase->connect();
    testsupport::runSchemaScript(*admin, testsupport::areaSchemaScript([](TSchemaRegistry& r) {
      qdl::registerAddressesSchema(r);
      qdl::registerMembersSchema(r);
      qdl::registerAccountingSchema(r);
    }));
    // A seat's links give up on a server that accepts the link and then stays silent, as the
    // program's Quarn link and a run's own links do, rather than after the client's minutes.
    quarnParams = qdl::withBoundedConnect(quarnDatabase->params());
    quarnParams.dualKeyFunctions = true;
    quarnAdmin = db::createConnection(quarnParams);
    quarnAdmin->open();
    testsupport::buildQuarnStandIn(*quarnAdmin);
    for (const QString& statement : testsupport::quarnRegisterStatements(registerKind))
      quarnAdmin->executeImmediate(statement);
    for (const QString& statement : gateStatements()) quarnAdmin->executeImmediate(statement);

    for (const char* sql : {
             "insert into BEZIRK (ID, RVS, VKEY, KONTEN_ID_ERLOESQUARN) values (1, 0, 'NORD', "
             "'00100000000008')",
             "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, IS_VERSTORBEN, "
             "IS_MITGLIED, PERSPEKTIVE) values (2, 0, 'HUBER', 'Huber', 'Anna', 'Bozen', 0, 1, 0)",
             "insert into MITGLIEDSCHAFT (ID, RVS, VKEY, BEZIRK_ID, AUFNAHMEDATUM) values (3, 0, "
             "7, 1, '2015-01-01')",
             "insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, ADRESSE_ID, "
             "HAUPTADRESSE) values (4, 0, 3, 2, 1)",
         })
      admin->executeImmediate(QString::fromLatin1(sql));
    for (int due : {11, 12, 13})
      admin->executeImmediate(
          QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                         "BESCHREIBUNG, GUELTIG_VON, GUELTIG_BIS, FAELLIGKEITSDATUM, "
                         "FAELLIGKEITSBETRAG, BEZAHLT_DATUM, BEZAHLTER_BETRAG, BEZAHLT, DOKID) "
                         "values (%1, 0, 3, 'D%1', '2024-01-01', '2024-12-31', '2024-02-28', 30, "
                         "'2024-03-10', 30, 1, '')")
              .arg(due));
    admin->executeImmediate("alter sequence G_COMMON_ID restart with 1000");
    for (const QString& statement : keyGateStatements()) admin->executeImmediate(statement);

    testsupport::UseForRecords(nullptr);
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    BaseConfig.CurrentYear = 2024;
    savedIniDaten = IniDaten;
    IniDaten.BHQuarn.BuchSchabID_Quarn = QString::fromLatin1(kTemplate);
    IniDaten.BHQuarn.KontoID_Quarn = QString::fromLatin1(kBank);
    qdl::setMessageDialogService(messages);
  }
  void TearDown() override {
    if (quarnAdmin) openGate();  // never leave a held seat behind
    if (admin) admin->executeImmediate("insert into GATE_OPEN values (1)");
    if (held.valid()) held.wait();
    if (other.valid()) other.wait();
    IniDaten = savedIniDaten;
    qdl::setMessageDialogService(nullptr);
    BaseConfig = TBaseConfig{};
  }

  // A seat kept by the fixture, so that a held seat outlives a failed assertion. Its Quarn lock
  // time-out is `quarnLockSeconds` where given: a seat that is to meet another seat's year.
  // It reaches the program's database as `programUser` where given (password `userPassword`).
  Seat& seat(int quarnLockSeconds = 0, const QString& programUser = {}) {
    Seat& seat = seats.emplace_back();
    if (!programUser.isEmpty()) {
      db::ConnectionParams params = programDatabase->params();
      params.user = programUser;
      params.password = userPassword;
      seat.program = db::createConnection(params);
      seat.program->open();
    } else if (otherServer) {
      // Qt SQL under a server kind without Firebird's monitoring tables: no attachment is kept.
      db::ConnectionParams params = programDatabase->params();
      params.kind = db::ServerKind::Other;
      params.qtDriver = QStringLiteral("QIBASE");
      seat.program = db::createConnection(params);
      seat.program->open();
    } else {
      seat.program = db::createConnection(qdl::withBoundedConnect(programDatabase->params()));
      seat.program->open();
    }
    db::ConnectionParams params = quarnParams;
    if (quarnLockSeconds > 0) params.lockTimeoutSeconds = quarnLockSeconds;
    seat.quarn = db::createConnection(params);
    seat.quarn->open();
    seat.programAttachment = attachmentOf(*seat.program);
    seat.quarnAttachment = attachmentOf(*seat.quarn);
    return seat;
  }

  // A seat that reaches Quarn through `driver` ("": our backend; "QIBASE": Qt SQL), and through
  // `proxy` where given.
  Seat& seatThrough(const char* driver, int quarnLockSeconds,
                    const testsupport::SilentProxy* proxy = nullptr) {
    const QString direct = quarnParams.database;
    if (proxy) quarnParams.database = proxy->database();
    quarnParams.qtDriver = QString::fromLatin1(driver);
    Seat& made = seat(quarnLockSeconds);
    quarnParams.qtDriver.clear();
    quarnParams.database = direct;
    return made;
  }
  // A Quarn session of its own (a Quarn user or program) that holds rows by an `update` it has
  // not committed.
  std::unique_ptr<db::Connection> quarnSessionHolding(const char* update) {
    auto session = db::createConnection(quarnParams);
    session->open();
    session->startTransaction();
    session->executeImmediate(QString::fromUtf8(update));
    return session;
  }

  bool post(Seat& on, const QStringList& dues, QString& text) {
    BaseConfig.Connection = on.program.get();
    return PostMembershipDues(dues, text, QDateTime(bookingDate, QTime(0, 0)),
                              qdl::membershipDuesAccess, on.quarn.get(), on.program.get());
  }
  // Starts the seat's posting, which stops at the point (see gateStatements); returns when it
  // got there. With `ownLink` the run makes its own link to the program's database, as the
  // program does, from the seat's program connection.
  void postHeld(Seat& on, const QStringList& dues, const char* point = "COMMIT", int atDocument = 1,
                bool ownLink = false) {
    quarnAdmin->executeImmediate(
        QStringLiteral("insert into GATE_HOLD (ATTACHMENT_ID, POINT, AT_DOCUMENT) values (%1, "
                       "'%2', %3)")
            .arg(on.quarnAttachment)
            .arg(QString::fromLatin1(point))
            .arg(atDocument));
    BaseConfig.Connection = on.program.get();
    held = std::async(std::launch::async, [this, &on, dues, ownLink, date = bookingDate] {
      if (heldWindow)
        qdl::setProgressViewFactory([this](const QString&, const QString&, int, int) {
          return std::make_unique<HeldWindow>(heldAbbrechen);
        });
      heldResult = PostMembershipDues(dues, heldText, QDateTime(date, QTime(0, 0)),
                                      qdl::membershipDuesAccess, on.quarn.get(),
                                      ownLink ? nullptr : on.program.get());
      qdl::setProgressViewFactory({});
    });
    ASSERT_TRUE(waitFor([&] { return quarnCount("GATE_WAITING") > 0; }))
        << "the seat never reached " << point;
  }
  // Holds the key write of the attachment at the point KEYS (keyGateStatements).
  void holdKeyWriteOf(qlonglong attachment) {
    admin->executeImmediate(
        QStringLiteral("insert into GATE_HOLD (ATTACHMENT_ID, POINT) values (%1, 'KEYS')")
            .arg(attachment));
  }
  // "Abbrechen" in the window of the run postHeld started with `heldWindow`.
  void pressHeld() { heldAbbrechen.get_future().get()(); }
  // A seat whose link to the program's database (through `driver`: "" our backend, "QIBASE" Qt
  // SQL) waits `lockSeconds` for a lock.
  Seat& seatWaiting(int lockSeconds, const char* driver = "") {
    Seat& made = seat(kHeldQuarnLockSeconds);
    db::ConnectionParams params = programDatabase->params();
    params.lockTimeoutSeconds = lockSeconds;
    params.qtDriver = QString::fromLatin1(driver);
    made.program = db::createConnection(params);
    made.program->open();
    made.programAttachment = attachmentOf(*made.program);
    return made;
  }
  // A fresh seat's run writes the keys of the `documents` documents an earlier run left in
  // Quarn, so that every due is booked once.
  void expectNextRunWritesTheEarlierKeys(const QStringList& dues, int documents) {
    QString text;
    post(seat(), dues, text);
    EXPECT_TRUE(text.startsWith(
        documents == 1
            ? QStringLiteral("Aus einem früheren Lauf wurde das Dokument von 1 Fälligkeit "
                             "eingetragen.")
            : QStringLiteral("Aus einem früheren Lauf wurden die Dokumente von %1 Fälligkeiten "
                             "eingetragen.")
                  .arg(documents)))
        << text.toStdString();
    expectEachDueOnce(documents);
  }
  // Between rounds of a case, with no seat held.
  void resetGate() {
    for (const char* table : {"GATE_HOLD", "GATE_OPEN", "GATE_WAITING"})
      quarnAdmin->executeImmediate(
          QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
    messages->texts.clear();
  }
  // New paid dues of the membership, without document.
  QStringList newDues(int count) {
    QStringList ids;
    for (int i = 0; i < count; ++i) {
      const int due = nextDue++;
      admin->executeImmediate(
          QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                         "BESCHREIBUNG, GUELTIG_VON, GUELTIG_BIS, FAELLIGKEITSDATUM, "
                         "FAELLIGKEITSBETRAG, BEZAHLT_DATUM, BEZAHLTER_BETRAG, BEZAHLT, DOKID) "
                         "values (%1, 0, 3, 'D%1', '2024-01-01', '2024-12-31', '2024-02-28', 30, "
                         "'2024-03-10', 30, 1, '')")
              .arg(due));
      ids << QString::number(due);
    }
    return ids;
  }
  // Three rounds of a race, each with three dues of its own and two fresh seats (the second with
  // the Quarn lock time-out `secondLockSeconds` where given; in the last round the first reaches
  // Quarn through Qt SQL); after each, every due once.
  void inRounds(int secondLockSeconds,
                const std::function<void(const QStringList& dues, Seat& a, Seat& b)>& round) {
    int posted = 0;
    for (int number = 1; number <= 3; ++number) {
      SCOPED_TRACE(number);
      const QStringList dues = newDues(3);
      quarnParams.qtDriver = number == 3 ? QStringLiteral("QIBASE") : QString();
      Seat& a = seat(kHeldQuarnLockSeconds);
      quarnParams.qtDriver.clear();
      Seat& b = seat(secondLockSeconds);
      resetGate();
      round(dues, a, b);
      posted += 3;
      expectEachDueOnce(posted);
    }
  }
  // Every due carries a document of its own, and Quarn holds no other.
  void expectEachDueOnce(int dues) {
    EXPECT_EQ(quarnCount("DOKUMENTE"), dues) << "no due twice";
    EXPECT_EQ(testsupport::queryValue(*admin,
                                      "select count(distinct DOKID) from "
                                      "MITGLIEDSCHAFT_FAELLIGKEIT where DOKID <> ''")
                  .toInt(),
              dues);
    EXPECT_EQ(pending(), 0);
  }
  void openGate() { quarnAdmin->executeImmediate("insert into GATE_OPEN values (1)"); }
  // Above the gate's own minute and the held seat's lock waits: a seat the gate did not let go
  // still ends here, and the case fails on what it left instead of hanging.
  void endHeld() {
    ASSERT_EQ(held.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    held.get();
  }
  // The server ends the attachment, as when its seat is killed or its link breaks; one whose link
  // the test dropped `mayBeGone` already.
  static void kill(db::Connection& admin, qlonglong attachment, bool mayBeGone = false) {
    auto kill = admin.prepare("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = :ID");
    kill->setParam("ID", attachment);
    const int ended = kill->execute();
    if (!mayBeGone) {
      ASSERT_EQ(ended, 1);
    }
    ASSERT_TRUE(waitFor([&] {
      admin.startTransaction();  // a fresh look at the monitoring tables
      const bool gone =
          testsupport::queryValue(admin, QStringLiteral("select count(*) from MON$ATTACHMENTS "
                                                        "where MON$ATTACHMENT_ID = %1")
                                             .arg(attachment))
              .toInt() == 0;
      admin.commit();
      return gone;
    }));
  }

  void secondSeatPostsMeanwhile(bool registerInUse);
  // The seat's run meets another seat's hold: it books nothing and says so.
  void expectToldAnotherSeatPosts(Seat& on, const QStringList& dues) {
    QString text;
    EXPECT_FALSE(post(on, dues, text));
    EXPECT_EQ(text, "Verbuchen nicht erfolgreich abgeschlossen.");
    EXPECT_THAT(messages->texts, ElementsAre("Fehler beim Erstellen der Buchungen: " + kOtherSeat));
  }

  int quarnCount(const char* table) {
    return testsupport::queryValue(*quarnAdmin,
                                   QStringLiteral("select count(*) from %1").arg(table))
        .toInt();
  }
  int pending() {
    return testsupport::queryValue(*admin, "select count(*) from FAELLIGKEIT_VERBUCHUNG").toInt();
  }
  // "due|document key" of the dues that carry one.
  QStringList keys() {
    return testsupport::queryRows(*admin,
                                  "select ID, DOKID from MITGLIEDSCHAFT_FAELLIGKEIT "
                                  "where DOKID <> '' order by ID");
  }

  std::optional<testsupport::TestServerDatabase> programDatabase;
  std::optional<testsupport::TestServerDatabase> quarnDatabase;
  db::ConnectionParams quarnParams;
  std::unique_ptr<db::Connection> admin;
  std::unique_ptr<db::Connection> quarnAdmin;
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
  TIniDaten savedIniDaten;
  std::future<void> held;
  std::future<void> other;  // a second seat posting on a thread of its own
  bool otherResult = false;
  QString otherText;
  bool heldResult = false;
  QString heldText;
  bool heldWindow = false;  // the held run shows a window, whose "Abbrechen" the test presses
  std::promise<std::function<void()>> heldAbbrechen;
  std::list<Seat> seats;
  bool otherServer = false;  // the seats reach the program's database as another server
  Register registerKind = Register::RowLocked;  // the kind of Quarn's journal registers
  QString userPassword;
  QDate bookingDate{2024, 6, 30};
  int nextDue = 100;
};

// The races of the claims against every kind of journal register the package allows: the
// stand-in's, whose lock leaves the row locked until the transaction ends; one that only
// reserves by handle; one whose reservation excludes a second one also of the same caller; one
// that keeps reservations as rows, which a lost session leaves for good; one that takes the
// number when it reserves it.
class LedgerRegisterSeats : public LedgerSeats, public testing::WithParamInterface<Register> {
 protected:
  void SetUp() override {
    registerKind = GetParam();
    LedgerSeats::SetUp();
  }
};

TEST_F(LedgerSeats, PairsOfARunInsideItsQuarnCommitSurviveTheOtherSeatAndAreWrittenAfterItsLink) {
  Seat& a = seat(kHeldQuarnLockSeconds);
  Seat& b = seat();
  postHeld(a, {"11", "12"});
  ASSERT_EQ(pending(), 2);
  ASSERT_EQ(quarnCount("DOKUMENTE"), 0) << "not committed yet";

  // The other seat sees the pairs without documents: they belong to a run still going on.
  QString text;
  EXPECT_FALSE(post(b, {"11", "12"}, text));
  EXPECT_EQ(text,
            "2 Fälligkeiten werden gerade an einem anderen Arbeitsplatz verbucht und wurden "
            "übergangen. Bitte versuchen Sie es später erneut.\r\nVerbuchen nicht erfolgreich "
            "abgeschlossen.");
  EXPECT_THAT(messages->texts, IsEmpty());
  EXPECT_EQ(pending(), 2) << "the held run's pairs stay";

  // The held seat loses its program link, then Quarn commits: the keys cannot be written.
  kill(*admin, a.programAttachment);
  openGate();
  endHeld();
  EXPECT_FALSE(heldResult);
  EXPECT_EQ(heldText,
            "In Quarn gebucht: 2 Fälligkeiten, davon mit eingetragenem Dokument: 0. Die übrigen "
            "Dokumente trägt der nächste Lauf ein.\r\nVerbuchen mit Fehlern teilweise erfolgreich "
            "abgeschlossen.");
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_TRUE(messages->texts[0].contains("Die Verbindung zur Datenbank ist abgebrochen."))
      << messages->texts[0].toStdString();
  EXPECT_EQ(quarnCount("DOKUMENTE"), 2);

  // The next run writes the keys of the documents Quarn holds and posts nothing again.
  messages->texts.clear();
  EXPECT_FALSE(post(b, {"11", "12"}, text));
  EXPECT_EQ(text,
            "Aus einem früheren Lauf wurden die Dokumente von 2 Fälligkeiten eingetragen.\r\n"
            "Verbuchen abgeschlossen: Es wurde nichts neu gebucht, nur die Dokumente eines "
            "früheren Laufs wurden eingetragen.");
  EXPECT_THAT(messages->texts, IsEmpty());
  EXPECT_EQ(quarnCount("DOKUMENTE"), 2) << "every due once";
  EXPECT_EQ(quarnCount("JOURNALBEWEGUNGEN"), 4);
  QStringList carried;
  for (const QString& key : keys()) carried << key.section(u'|', 1);
  carried.sort();
  EXPECT_EQ(carried, testsupport::queryRows(*quarnAdmin, "select DOKID from DOKUMENTE order by 1"))
      << "each due carries its own document";
  EXPECT_EQ(pending(), 0);
  EXPECT_EQ(testsupport::queryValue(*admin, "select count(*) from PROTOKOLL where MELDUNG = 'OK'")
                .toInt(),
            2);
}

// A second seat posts while the held seat's run holds its business year, whether the journal
// register's row of the year exists or the held run's first booking makes it: the year is the
// held run's until its commit.
void LedgerSeats::secondSeatPostsMeanwhile(bool registerInUse) {
  Seat& a = seat(kHeldQuarnLockSeconds);
  Seat& b = seat();
  QString text;
  if (registerInUse) {
    ASSERT_TRUE(post(b, {"13"}, text)) << text.toStdString();
  }
  const int before = quarnCount("DOKUMENTE");
  admin->executeImmediate("delete from PROTOKOLL");
  messages->texts.clear();
  postHeld(a, {"11"});

  expectToldAnotherSeatPosts(b, {"12"});
  EXPECT_THAT(testsupport::queryRows(*admin, "select MELDUNG from PROTOKOLL"),
              ElementsAre(kOtherSeat));

  openGate();
  endHeld();
  EXPECT_TRUE(heldResult) << heldText.toStdString();
  EXPECT_EQ(quarnCount("DOKUMENTE"), before + 1) << "the second seat left no document";

  EXPECT_TRUE(post(b, {"12"}, text)) << text.toStdString();
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_EQ(quarnCount("DOKUMENTE"), before + 2);
  EXPECT_EQ(keys().size(), registerInUse ? 3 : 2);
}

TEST_P(LedgerRegisterSeats, ASecondSeatPostingMeanwhileIsToldInWordsAndSucceedsLater) {
  secondSeatPostsMeanwhile(true);
}

TEST_P(LedgerRegisterSeats,
       ASecondSeatMakingTheYearsRegisterMeanwhileIsToldInWordsAndSucceedsLater) {
  secondSeatPostsMeanwhile(false);
}

TEST_P(LedgerRegisterSeats, ASeatKilledInsideItsQuarnCommitLeavesPairsTheNextRunDropsAndPostsOnce) {
  Seat& a = seat(kHeldQuarnLockSeconds);
  Seat& b = seat();
  postHeld(a, {"11", "12"});
  kill(*admin, a.programAttachment);
  kill(*quarnAdmin, a.quarnAttachment);  // the server rolls its Quarn transaction back
  endHeld();
  EXPECT_FALSE(heldResult);
  // Its pairs stay behind unless the seat got a new link in time to drop them itself.
  ASSERT_EQ(quarnCount("DOKUMENTE"), 0);

  messages->texts.clear();
  QString text;
  EXPECT_TRUE(post(b, {"11", "12"}, text)) << text.toStdString();
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_EQ(quarnCount("DOKUMENTE"), 2);
  EXPECT_EQ(keys().size(), 2);
  EXPECT_EQ(pending(), 0);
}

// The seat's program link breaks while it books (the server ends the attachment; its Quarn
// transaction lives on): the other seat, finding the attachment gone, still leaves its claims
// alone while the seat holds its year in Quarn, and the seat rolls Quarn back instead of
// committing documents whose keys it could not write. Several rounds, each with dues of its own.
TEST_P(LedgerRegisterSeats,
       ASeatWhoseProgramLinkBreaksBeforeItsQuarnCommitPostsNothingAndTheNextRunOnce) {
  inRounds(1, [&](const QStringList& dues, Seat& a, Seat& b) {
    postHeld(a, dues, "BOOKING", 3);  // inside its last document: every claim and read done
    kill(*admin, a.programAttachment);
    expectToldAnotherSeatPosts(b, dues);

    messages->texts.clear();
    const int before = quarnCount("DOKUMENTE");
    openGate();
    endHeld();
    EXPECT_FALSE(heldResult);
    EXPECT_EQ(heldText, "Verbuchen nicht erfolgreich abgeschlossen.");
    EXPECT_THAT(messages->texts,
                ElementsAre("Fehler beim Erstellen der Buchungen: Die Verbindung zur Datenbank "
                            "ist abgebrochen. In Quarn wurde nichts gebucht."));
    EXPECT_EQ(quarnCount("DOKUMENTE"), before) << "rolled back";

    QString text;
    EXPECT_TRUE(post(b, dues, text)) << text.toStdString();
    EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  });
}

// The seat's program link breaks while Quarn holds its commit (its claims sealed, its documents
// written, not yet visible): the other seat finds the claims' attachment gone, but the seat still
// holds its year in Quarn until its commit ends, so the other seat books none of its dues,
// whatever the register does between its lock and unlock. The documents stand once, and the next
// run writes their keys.
TEST_P(LedgerRegisterSeats, ASeatWhoseProgramLinkBreaksInsideItsQuarnCommitKeepsItsDues) {
  inRounds(1, [&](const QStringList& dues, Seat& a, Seat& b) {
    postHeld(a, dues, "COMMIT");
    kill(*admin, a.programAttachment);
    expectToldAnotherSeatPosts(b, dues);

    openGate();
    endHeld();
    EXPECT_FALSE(heldResult) << "its keys could not be written";
    QString text;
    EXPECT_FALSE(post(b, dues, text)) << "nothing new to book";
    EXPECT_EQ(text,
              "Aus einem früheren Lauf wurden die Dokumente von 3 Fälligkeiten eingetragen.\r\n"
              "Verbuchen abgeschlossen: Es wurde nichts neu gebucht, nur die Dokumente eines "
              "früheren Laufs wurden eingetragen.");
    EXPECT_EQ(quarnCount("REGISTERSPERREN"), 0) << "every reservation ended";
  });
}

// A seat that books in another year holds that year in Quarn while its program link is gone:
// the other seat, posting in its own year, passes the seat's dues over and books its own; once
// the seat has rolled back, the next run books them, each once.
TEST_P(LedgerRegisterSeats, DuesOfAYearAnotherSeatHoldsArePassedOverAndTheRunBooksItsOwn) {
  const QStringList otherYears = newDues(2);
  const QStringList own = newDues(1);
  Seat& a = seat(kHeldQuarnLockSeconds);
  Seat& b = seat(1);
  bookingDate = QDate(2023, 6, 30);
  postHeld(a, otherYears, "BOOKING", 2);
  bookingDate = QDate(2024, 6, 30);
  kill(*admin, a.programAttachment);

  QString text;
  EXPECT_TRUE(post(b, otherYears + own, text));
  EXPECT_EQ(text,
            "2 Fälligkeiten werden gerade an einem anderen Arbeitsplatz verbucht und wurden "
            "übergangen. Bitte versuchen Sie es später erneut.\r\nVerbuchen mit Fehlern "
            "teilweise erfolgreich abgeschlossen.");
  EXPECT_EQ(quarnCount("DOKUMENTE"), 1) << "its own due's only";

  openGate();
  endHeld();
  EXPECT_FALSE(heldResult);
  EXPECT_TRUE(post(b, otherYears, text)) << text.toStdString();
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  expectEachDueOnce(3);
}

// Two seats whose business years cross (the one holds 2024 and then 2023, the other the reverse)
// never hold them crossed, which would keep each waiting for the other: a seat takes its years in
// one order, so while it waits for 2023, which a Quarn user holds, it holds no 2024, and another
// seat takes 2024 at once. Once the user lets go the waiting seat holds both.
TEST_F(LedgerSeats, SeatsWhoseYearsCrossTakeThemInOneOrder) {
  auto quarnUser = quarnSessionHolding(
      "update JAHRE set UPDATECNT = UPDATECNT + 1 where FIRMAID = '001' and JAHRTYP = 2 and "
      "JAHRKODE = '20232023'");
  Seat& a = seat(kHeldQuarnLockSeconds);
  Seat& b = seat(1);
  QList<QPair<QString, qdl::YearHold>> heldByA;
  a.quarn->startTransaction();
  held = std::async(std::launch::async, [&] {
    heldByA = qdl::BusinessYearHold(*a.quarn).Hold({"20242024", "20232023"});
  });
  ASSERT_TRUE(waitFor([&] { return statementRuns(*quarnAdmin, a.quarnAttachment, "JAHRKODE"); }))
      << "the seat never waited for a year";
  b.quarn->startTransaction();
  const auto heldByB = qdl::BusinessYearHold(*b.quarn).Hold({"20232023", "20242024"});
  ASSERT_EQ(heldByB.size(), 2);
  EXPECT_EQ(heldByB[0].first, "20232023");
  EXPECT_EQ(heldByB[0].second.Outcome, qdl::YearHold::Result::Busy);
  EXPECT_EQ(heldByB[1].first, "20242024");
  EXPECT_EQ(heldByB[1].second.Outcome, qdl::YearHold::Result::Held)
      << "the seat waiting for 2023 holds no 2024";
  b.quarn->rollback();
  quarnUser->rollback();
  endHeld();
  ASSERT_EQ(heldByA.size(), 2);
  EXPECT_EQ(heldByA[0].first, "20232023");
  EXPECT_EQ(heldByA[1].first, "20242024");
  for (const auto& [year, hold] : std::as_const(heldByA))
    EXPECT_EQ(hold.Outcome, qdl::YearHold::Result::Held) << year.toStdString();
  a.quarn->rollback();
}

// Each booking reserves its number and ends the reservation itself, and a run reserves nothing
// besides: runs one after the other on two seats number their bookings 1, 2, 3 on every kind of
// register, and no reservation stays open.
TEST_P(LedgerRegisterSeats, RunsReservePerBookingOnlyAndNumberTheirBookingsWithoutGaps) {
  Seat& a = seat();
  Seat& b = seat();
  QString text;
  EXPECT_TRUE(post(a, {"11", "12"}, text)) << text.toStdString();
  EXPECT_TRUE(post(b, {"13"}, text)) << text.toStdString();
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_THAT(
      testsupport::queryRows(*quarnAdmin, "select BUCHUNGJOURNALNR from BUCHUNGEN order by 1"),
      ElementsAre("1", "2", "3"));
  EXPECT_EQ(quarnCount("REGISTERSPERREN"), 0) << "every reservation ended";
}

// A progress window for the posting that presses "Abbrechen" at its third refresh, which comes
// while the run waits for its business year, or at the refresh given (a later one comes only
// while a wait lasts: a waiting run refreshes every few milliseconds, one that books once per
// due).
class PressingProgressView : public qdl::ProgressView {
 public:
  explicit PressingProgressView(int pressAt = 3) : pressAt_(pressAt) {}
  void SetMessage(const QString&) override {}
  void SetRemainingText(const QString&) override {}
  void SetRange(int, int) override {}
  void Refresh() override {
    if (cancel_ && ++refreshes_ == pressAt_) cancel_();
  }
  void AllowCancel(std::function<void()> cancel) override { cancel_ = std::move(cancel); }

 private:
  int pressAt_;
  int refreshes_ = 0;
  std::function<void()> cancel_;
};

// Two seats through Qt SQL, the path of a site's Oracle link, on every kind of register: the
// second waits for the business year the first holds inside its booking, and once the first
// commits it books its own due after it (a snapshot transaction failed there).
TEST_P(LedgerRegisterSeats, ASeatThroughQtSqlWaitingForTheYearBooksOnceTheOtherSeatCommits) {
  quarnParams.qtDriver = QStringLiteral("QIBASE");
  Seat& a = seat(kHeldQuarnLockSeconds);
  Seat& b = seat(kHeldQuarnLockSeconds);
  quarnParams.qtDriver.clear();
  postHeld(a, {"11"}, "BOOKING");
  QString text;
  auto second = std::async(std::launch::async, [this, &b, &text] { return post(b, {"12"}, text); });
  EXPECT_TRUE(waitFor([&] { return statementRuns(*quarnAdmin, b.quarnAttachment, "JAHRKODE"); }))
      << "the second seat never waited for its year";
  openGate();
  endHeld();
  EXPECT_TRUE(heldResult) << heldText.toStdString();
  ASSERT_EQ(second.wait_for(std::chrono::seconds(120)), std::future_status::ready);
  EXPECT_TRUE(second.get()) << text.toStdString();
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_THAT(
      testsupport::queryRows(*quarnAdmin, "select BUCHUNGJOURNALNR from BUCHUNGEN order by 1"),
      ElementsAre("1", "2"));
  expectEachDueOnce(2);
}

// A Quarn user holds the business year's row (an open change of it): the run waits no longer
// than its Quarn lock time-out, through our Firebird backend and through Qt SQL, and tells that a
// Quarn user holds the year, since no seat of ours has claimed dues; "Abbrechen" in the posting's
// progress window ends the wait before (a lock time-out of a minute). Nothing is claimed or
// booked, and once the user lets go the run books.
TEST_F(LedgerSeats, AYearAQuarnUserHoldsIsToldSoAndItsWaitEndsAtTheLockTimeOutOrAtAbbrechen) {
  struct Case {
    const char* driver;
    bool abbrechen;
  };
  const Case cases[] = {{"", false}, {"QIBASE", false}, {"", true}, {"QIBASE", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.abbrechen ? " Abbrechen" : " time-out"));
    const QStringList dues = newDues(1);
    Seat& b = seatThrough(c.driver, c.abbrechen ? 60 : 1);
    messages->texts.clear();
    auto quarnUser = quarnSessionHolding(kYearEdited);
    if (c.abbrechen)
      qdl::setProgressViewFactory([](const QString&, const QString&, int, int) {
        return std::make_unique<PressingProgressView>();
      });
    QString text;
    EXPECT_FALSE(post(b, dues, text));
    qdl::setProgressViewFactory({});
    if (c.abbrechen) {
      EXPECT_EQ(text, kStoppedRun);
      EXPECT_THAT(messages->texts, IsEmpty());
    } else {
      EXPECT_EQ(text, "Verbuchen nicht erfolgreich abgeschlossen.");
      EXPECT_THAT(messages->texts,
                  ElementsAre("Fehler beim Erstellen der Buchungen: Das Geschäftsjahr 2024 ist "
                              "in Quarn gesperrt, ohne dass an einem anderen Arbeitsplatz "
                              "Mitgliedsbeiträge verbucht werden: Vermutlich bearbeitet es "
                              "gerade jemand in Quarn. Bitte versuchen Sie es später erneut; hält "
                              "die Sperre an, klären Sie in Quarn, wer das Geschäftsjahr "
                              "bearbeitet."));
    }
    EXPECT_EQ(pending(), 0);
    EXPECT_TRUE(quarnUser->inTransaction()) << "the user still holds the year";
    quarnUser->rollback();

    messages->texts.clear();
    EXPECT_TRUE(post(b, dues, text)) << text.toStdString();
  }
}

// A Quarn program holds the journal register's row for the year (a booking of its own, not yet
// committed), which the booking's register call then waits for: no longer than the Quarn lock
// time-out, which its transaction gives every lock wait through either driver, after which the
// refusal is told as Quarn's; and at "Abbrechen" in the posting's progress window (a lock
// time-out of a minute). The window keeps its events meanwhile. Nothing is booked, no claim
// stays, and once the Quarn program lets go the run books.
TEST_F(LedgerSeats, ARegisterAQuarnProgramHoldsEndsTheBookingsWaitAtItsBoundOrAtAbbrechen) {
  QString text;
  ASSERT_TRUE(post(seat(), newDues(1), text)) << "the register's row for the year is made";
  int posted = 1;
  struct Case {
    const char* driver;
    bool abbrechen;
    const char* told;  // the error dialog, or none
  };
  const Case cases[] = {{"", false, kRegisterRefused},
                        {"QIBASE", false, kRegisterRefused},
                        {"", true, nullptr},
                        {"QIBASE", true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.abbrechen ? " Abbrechen" : " bound"));
    const QStringList dues = newDues(2);
    Seat& b = seatThrough(c.driver, c.abbrechen ? 60 : 1);
    messages->texts.clear();
    auto quarnProgram = quarnSessionHolding("update REGISTERNUMMERN set NUMMER = NUMMER");
    if (c.abbrechen)
      qdl::setProgressViewFactory([](const QString&, const QString&, int, int) {
        return std::make_unique<PressingProgressView>(25);
      });
    const QDeadlineTimer took(std::chrono::seconds(30));  // the bound of a hang
    EXPECT_FALSE(post(b, dues, text));
    EXPECT_FALSE(took.hasExpired()) << "the wait ends at its bound or at Abbrechen";
    qdl::setProgressViewFactory({});
    if (c.told) {
      EXPECT_EQ(text, "Verbuchen nicht erfolgreich abgeschlossen.");
      ASSERT_EQ(messages->texts.size(), 1);
      EXPECT_TRUE(messages->texts[0].startsWith(QString::fromUtf8(c.told)))
          << messages->texts[0].toStdString();
    } else {
      EXPECT_EQ(text, kStoppedRun);
      EXPECT_THAT(messages->texts, IsEmpty());
    }
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(quarnCount("DOKUMENTE"), posted) << "nothing booked";
    EXPECT_TRUE(quarnProgram->inTransaction()) << "the Quarn program still holds the register";
    quarnProgram->rollback();

    messages->texts.clear();
    EXPECT_TRUE(post(b, dues, text)) << text.toStdString();
    posted += 2;
    expectEachDueOnce(posted);
  }
}

// Quarn's journal registers keep each reservation as a row (Register::AsRows).
class LedgerKeptReservationSeats : public LedgerSeats {
 protected:
  void SetUp() override {
    registerKind = Register::AsRows;
    LedgerSeats::SetUp();
  }
};

// Quarn kept the reservation of a session that is gone, so its register refuses every booking of
// the year: the run, which holds the year, tells it as Quarn's refusal with what an administrator
// does, not as another seat's posting, and books nothing. Once the reservation is freed in Quarn
// the run books.
TEST_F(LedgerKeptReservationSeats, AReservationQuarnKeptIsToldAsQuarnsRefusal) {
  const QStringList dues = newDues(1);
  Seat& on = seat();
  quarnAdmin->executeImmediate(
      "insert into REGISTERRESERVIERUNGEN (LOCKHANDLE, FIRMAID, REGID, JAHR, ATTACHMENT) values "
      "('001/00100000000090/20242024/0', '001', '00100000000090', '20242024', -1)");
  QString text;
  EXPECT_FALSE(post(on, dues, text));
  EXPECT_EQ(text, "Verbuchen nicht erfolgreich abgeschlossen.");
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_TRUE(messages->texts[0].startsWith(kRegisterRefused)) << messages->texts[0].toStdString();
  EXPECT_TRUE(messages->texts[0].contains("Register von einer anderen Sitzung reserviert"))
      << "the server's words";
  EXPECT_EQ(pending(), 0);
  EXPECT_EQ(quarnCount("DOKUMENTE"), 0);

  quarnAdmin->executeImmediate("delete from REGISTERRESERVIERUNGEN");
  messages->texts.clear();
  EXPECT_TRUE(post(on, dues, text)) << text.toStdString();
  expectEachDueOnce(1);
}

// Quarn stops answering while a booking is under way (its document's insert held in Quarn,
// then the link silenced and the insert let go): the booking ends at its bound, the cancel finds
// no answer either, so the link is ended from the client's side; the run says so and books
// nothing, and once Quarn has let the lost session go the next run books the due once.
TEST_F(LedgerSeats, ABookingToAQuarnThatStopsAnsweringEndsAtItsBound) {
  const QStringList dues = newDues(1);
  auto proxy = std::make_unique<testsupport::SilentProxy>(quarnParams.database);
  Seat& a = seatThrough("", 1, proxy.get());
  postHeld(a, dues, "BOOKING", 1);
  proxy->silence();
  openGate();
  endHeld();
  EXPECT_FALSE(heldResult);
  EXPECT_EQ(heldText, "Verbuchen nicht erfolgreich abgeschlossen.");
  EXPECT_THAT(messages->texts,
              ElementsAre("Fehler beim Erstellen der Buchungen: Quarn hat 6 Sekunden lang nicht "
                          "geantwortet: Vermutlich sperrt gerade jemand in Quarn das "
                          "Journalregister, oder die Verbindung zu Quarn ist gestört. In Quarn "
                          "wurde nichts gebucht. Bitte versuchen Sie es später erneut."));
  EXPECT_EQ(pending(), 0);
  proxy.reset();  // the server sees the link go, or is told below
  kill(*quarnAdmin, a.quarnAttachment, true);
  EXPECT_EQ(quarnCount("DOKUMENTE"), 0) << "nothing booked";

  messages->texts.clear();
  QString text;
  EXPECT_TRUE(post(seat(), dues, text)) << text.toStdString();
  expectEachDueOnce(1);
}

// A due the operator marks unpaid or deletes while the run books the dues before it (held in
// the first booking) is passed over: its claim keeps other runs away, not the operator.
TEST_F(LedgerSeats, ADueChangedWhileTheDuesBeforeItAreBookedIsNotBooked) {
  int documents = 0;
  for (const char* change : {"update MITGLIEDSCHAFT_FAELLIGKEIT set BEZAHLT = 0 where ID = %1",
                             "delete from MITGLIEDSCHAFT_FAELLIGKEIT where ID = %1"}) {
    SCOPED_TRACE(change);
    const QStringList dues = newDues(2);
    resetGate();
    postHeld(seat(kHeldQuarnLockSeconds), dues, "BOOKING", 1);
    admin->executeImmediate(QString::fromLatin1(change).arg(dues[1]));
    openGate();
    endHeld();
    EXPECT_TRUE(heldResult) << heldText.toStdString();
    EXPECT_EQ(quarnCount("DOKUMENTE"), ++documents) << "the first due alone";
    EXPECT_EQ(testsupport::queryValue(*admin, QStringLiteral("select count(*) from "
                                                             "MITGLIEDSCHAFT_FAELLIGKEIT where "
                                                             "ID = %1 and DOKID <> ''")
                                                  .arg(dues[1]))
                  .toInt(),
              0);
    EXPECT_EQ(pending(), 0);
  }
}

// Quarn stops answering while the run waits for its business year (a Quarn user holds the
// year's row, then the link is silenced, so that neither the server's lock time-out nor the
// cancel of the look comes back): through our Firebird backend and through Qt SQL the look ends
// at its bound (the lock time-out and a margin), its link is ended from the client's side, and
// the run says so; nothing is claimed or booked, and once the user lets go a run books the due.
TEST_F(LedgerSeats, AYearWaitOnAQuarnThatStopsAnsweringEndsAtItsBound) {
  int posted = 0;
  for (const char* driver : {"", "QIBASE"}) {
    SCOPED_TRACE(driver);
    const QStringList dues = newDues(1);
    auto proxy = std::make_unique<testsupport::SilentProxy>(quarnParams.database);
    // Long enough to silence the link while the look waits.
    Seat& a = seatThrough(driver, 3, proxy.get());
    messages->texts.clear();
    auto quarnUser = quarnSessionHolding(kYearEdited);
    BaseConfig.Connection = a.program.get();
    const QDeadlineTimer took(std::chrono::seconds(40));  // the bound of a hang
    held = std::async(std::launch::async, [this, &a, dues, date = bookingDate] {
      heldResult = PostMembershipDues(dues, heldText, QDateTime(date, QTime(0, 0)),
                                      qdl::membershipDuesAccess, a.quarn.get(), a.program.get());
    });
    ASSERT_TRUE(waitFor([&] { return statementRuns(*quarnAdmin, a.quarnAttachment, "JAHRKODE"); }))
        << "the seat never waited for its year";
    proxy->silence();
    endHeld();
    EXPECT_FALSE(took.hasExpired()) << "the wait ends at its bound";
    EXPECT_FALSE(heldResult);
    EXPECT_EQ(heldText, "Verbuchen nicht erfolgreich abgeschlossen.");
    EXPECT_THAT(messages->texts,
                ElementsAre("Fehler beim Erstellen der Buchungen: Quarn hat 8 Sekunden lang nicht "
                            "geantwortet: Vermutlich ist die Verbindung zu Quarn gestört. In Quarn "
                            "wurde nichts gebucht. Bitte versuchen Sie es später erneut."));
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(quarnCount("DOKUMENTE"), posted) << "nothing booked";
    proxy.reset();  // the server sees the link go, or is told below
    kill(*quarnAdmin, a.quarnAttachment, true);
    quarnUser->rollback();

    messages->texts.clear();
    QString text;
    EXPECT_TRUE(post(seat(), dues, text)) << text.toStdString();
    expectEachDueOnce(++posted);
  }
}

// Quarn stops answering inside the run's commit (held in Quarn, then the link silenced and the
// commit let go, which Quarn then completes): the commit ends at its bound, in doubt, since only
// Quarn knows whether it kept the documents. The run says so and leaves its claims; the next run
// finds the documents in Quarn and writes their keys, so that every due is booked once.
TEST_F(LedgerSeats, ACommitToAQuarnThatStopsAnsweringEndsAtItsBoundAndTheNextRunFindsItsDocuments) {
  const QStringList dues = newDues(2);
  auto proxy = std::make_unique<testsupport::SilentProxy>(quarnParams.database);
  Seat& a = seatThrough("", 1, proxy.get());
  postHeld(a, dues, "COMMIT");
  proxy->silence();
  openGate();
  endHeld();
  EXPECT_FALSE(heldResult);
  EXPECT_THAT(messages->texts,
              ElementsAre("Fehler beim Erstellen der Buchungen: Die Verbindung zu Quarn ist beim "
                          "Speichern der Buchungen abgebrochen. Ob Quarn sie behalten hat, stellt "
                          "der nächste Lauf fest und trägt dann die Dokumente ein."));
  EXPECT_EQ(pending(), 2) << "the claims wait for the next run";
  proxy.reset();
  kill(*quarnAdmin, a.quarnAttachment, true);
  expectNextRunWritesTheEarlierKeys(dues, 2);
}

// The attachment the run made of its own to the program's database: the one its claims name.
qlonglong runLinkOf(db::Connection& admin) {
  return testsupport::queryValue(admin, "select max(ATTACHMENT_ID) from FAELLIGKEIT_VERBUCHUNG")
      .toLongLong();
}

// The program's database stops answering while a run books (held inside its first booking in
// Quarn, then the link of the run's own attachment to the program's database silenced and the
// booking let go): the read of the second due, in the call that would book it, ends at its bound
// and is told as the program database's, through our Firebird backend and through Qt SQL, whose
// Firebird calls wait without end; the window's thread is not held meanwhile. The run rolls
// Quarn back and says so. Its claims stay behind its lost link, and once the server has let that
// go the next run books the dues once.
TEST_F(LedgerSeats, AProgramDatabaseThatStopsAnsweringEndsTheRunAtItsBound) {
  int posted = 0;
  for (const char* driver : {"", "QIBASE"}) {
    SCOPED_TRACE(driver);
    const QStringList dues = newDues(2);
    auto proxy = std::make_unique<testsupport::SilentProxy>(programDatabase->params().database);
    db::ConnectionParams params = programDatabase->params();
    params.database = proxy->database();
    params.qtDriver = QString::fromLatin1(driver);
    params.lockTimeoutSeconds = 1;
    Seat& a = seat(kHeldQuarnLockSeconds);
    a.program = db::createConnection(params);
    a.program->open();
    messages->texts.clear();
    const int offThread = db::qtSqlUsesOffTheirThread();
    postHeld(a, dues, "BOOKING", 1, true);
    const qlonglong runLink = runLinkOf(*admin);
    ASSERT_NE(runLink, 0);
    EXPECT_NE(runLink, attachmentOf(*admin));
    proxy->silence();
    const QDeadlineTimer took(std::chrono::seconds(40));  // the bound of a hang
    openGate();
    endHeld();
    EXPECT_FALSE(took.hasExpired()) << "the wait ends at its bound";
    // Through Qt SQL the run's own link is made, used and ended on one thread.
    EXPECT_EQ(db::qtSqlUsesOffTheirThread(), offThread);
    EXPECT_FALSE(heldResult);
    EXPECT_EQ(heldText, "Verbuchen nicht erfolgreich abgeschlossen.");
    EXPECT_THAT(messages->texts,
                ElementsAre("Fehler beim Erstellen der Buchungen: Die Datenbank hat 6 Sekunden "
                            "lang nicht geantwortet. Vermutlich bearbeitet gerade ein anderer "
                            "Arbeitsplatz dieselben Fälligkeiten, oder die Verbindung zur "
                            "Datenbank ist gestört. In Quarn wurde nichts gebucht. Bitte versuchen "
                            "Sie es später erneut."));
    EXPECT_EQ(quarnCount("DOKUMENTE"), posted) << "nothing booked";
    EXPECT_EQ(pending(), 2) << "the claims stay behind the lost link";
    proxy.reset();  // the server sees the link go, or is told below
    kill(*admin, runLink, true);
    a.program.reset();
    resetGate();

    QString text;
    EXPECT_TRUE(post(seat(), dues, text)) << text.toStdString();
    posted += 2;
    expectEachDueOnce(posted);
  }
}

// "Abbrechen" reaches a wait on the program's database: the run's key write after its Quarn
// commit waits (held inside the write, on the run's own attachment); the press ends it, the
// run says that the keys wait for the next run, and that run writes them, each due once.
TEST_F(LedgerSeats, AbbrechenEndsTheRunsWaitOnTheProgramsDatabase) {
  const QStringList dues = newDues(1);
  Seat& a = seat();
  heldWindow = true;
  // The run's link is known once it claimed its due: held inside its booking until then.
  postHeld(a, dues, "BOOKING", 1, true);
  holdKeyWriteOf(runLinkOf(*admin));
  openGate();
  ASSERT_TRUE(waitFor([&] {
    return testsupport::queryValue(*admin, "select count(*) from GATE_WAITING").toInt() > 0;
  })) << "the run never reached its key write";
  const QDeadlineTimer took(std::chrono::seconds(30));  // the gate itself holds a minute
  pressHeld();
  endHeld();
  EXPECT_FALSE(took.hasExpired()) << "Abbrechen ends the wait";
  EXPECT_FALSE(heldResult);
  EXPECT_EQ(heldText,
            "In Quarn gebucht: 1 Fälligkeit, davon mit eingetragenem Dokument: 0. Die übrigen "
            "Dokumente trägt der nächste Lauf ein.\r\nVerbuchen mit Fehlern teilweise erfolgreich "
            "abgeschlossen.");
  EXPECT_THAT(
      messages->texts,
      ElementsAre(
          QStringLiteral("Die Buchungen sind in Quarn gespeichert, die Dokumente "
                         "konnten aber nicht bei den Fälligkeiten eingetragen "
                         "werden (der nächste Lauf holt es nach): Das Eintragen "
                         "wurde abgebrochen.\r\nFälligkeit %1 → Dokument %2")
              .arg(
                  dues.first(),
                  testsupport::queryValue(*quarnAdmin, "select DOKID from DOKUMENTE").toString())));
  EXPECT_EQ(quarnCount("DOKUMENTE"), 1);
  EXPECT_EQ(pending(), 1) << "the key waits for the next run";

  admin->executeImmediate("insert into GATE_OPEN values (1)");
  messages->texts.clear();
  expectNextRunWritesTheEarlierKeys(dues, 1);
}

// "Abbrechen" pressed while the run's Quarn commit is under way (held in Quarn) comes too late for
// the run: the key write after the commit is not stopped by it. Held inside that write on the
// run's own attachment, the write ends at its bound, not at the press, and the next run writes
// the key, each due once.
TEST_F(LedgerSeats, AbbrechenDuringTheQuarnCommitLeavesTheKeyWriteAfterIt) {
  const QStringList dues = newDues(1);
  Seat& a = seatWaiting(1);
  heldWindow = true;
  postHeld(a, dues, "COMMIT", 1, true);
  holdKeyWriteOf(runLinkOf(*admin));
  pressHeld();
  openGate();
  endHeld();
  EXPECT_FALSE(heldResult);
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_TRUE(messages->texts[0].contains(
      "(der nächste Lauf holt es nach): Die Datenbank hat 6 Sekunden lang nicht geantwortet."))
      << "the write ends at its bound, not at the press: " << messages->texts[0].toStdString();
  EXPECT_EQ(quarnCount("DOKUMENTE"), 1);

  admin->executeImmediate("insert into GATE_OPEN values (1)");
  messages->texts.clear();
  expectNextRunWritesTheEarlierKeys(dues, 1);
}

// Another session holds the run's claim rows while the run seals them before its Quarn commit.
// "Abbrechen" ends that wait, and so does the lock time-out through Qt SQL, where it is told as
// another seat's posting; either way the clean-up that would forget the claims does not wait for
// the same lock a second time (its own wait would be as long again, or a minute after the press):
// the run ends, nothing is booked, and the claims stay as a lost link leaves them. Once the run's
// link is gone the next run books the dues once.
TEST_F(LedgerSeats, AWaitForTheRunsClaimsEndsOnceAtAbbrechenOrItsBound) {
  struct Case {
    const char* driver;
    int lockSeconds;
    bool abbrechen;
  };
  const Case cases[] = {{"", 60, true}, {"QIBASE", 12, false}};
  int posted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.abbrechen ? " Abbrechen" : " bound"));
    const QStringList dues = newDues(2);
    Seat& a = seatWaiting(c.lockSeconds, c.driver);
    heldWindow = c.abbrechen;
    resetGate();
    postHeld(a, dues, "BOOKING", 1, true);
    const qlonglong runLink = runLinkOf(*admin);
    auto holder = programDatabase->connect();
    holder->startTransaction();
    holder->executeImmediate("update FAELLIGKEIT_VERBUCHUNG set BEFEHL = BEFEHL");
    openGate();
    ASSERT_TRUE(waitFor([&] {
      return statementRuns(*admin, runLink, "update FAELLIGKEIT_VERBUCHUNG");
    })) << "the run never waited for its claims";
    // Below the press and the clean-up's own bound, or below two lock time-outs.
    const QDeadlineTimer took(std::chrono::seconds(c.abbrechen ? 30 : 2 * c.lockSeconds));
    if (c.abbrechen) pressHeld();
    endHeld();
    EXPECT_FALSE(took.hasExpired()) << "the lock is waited for once";
    if (c.abbrechen) {
      EXPECT_EQ(heldText, kStoppedRun);
      EXPECT_THAT(messages->texts, IsEmpty());
    } else {
      EXPECT_EQ(heldText, "Verbuchen nicht erfolgreich abgeschlossen.");
      ASSERT_EQ(messages->texts.size(), 1);
      EXPECT_TRUE(messages->texts[0].contains(qdl::kOtherSeatPosting))
          << messages->texts[0].toStdString();
    }
    EXPECT_EQ(quarnCount("DOKUMENTE"), posted) << "nothing booked";
    holder->rollback();
    EXPECT_EQ(pending(), 2) << "the claims stay with the run's link";

    messages->texts.clear();
    QString text;
    EXPECT_TRUE(post(seat(), dues, text)) << text.toStdString();
    posted += 2;
    expectEachDueOnce(posted);
  }
}

// The second seat reaches Quarn through Qt SQL: it is told that another seat posts after its lock
// time-out, while the first seat still holds its year, and the first seat books its dues.
TEST_F(LedgerSeats, ASecondSeatThroughQtSqlIsToldWhileTheFirstStillHoldsItsYear) {
  const QStringList dues = newDues(2);
  Seat& a = seat(kHeldQuarnLockSeconds);
  quarnParams.qtDriver = QStringLiteral("QIBASE");
  Seat& b = seat(1);
  quarnParams.qtDriver.clear();
  postHeld(a, dues, "BOOKING", 1);
  expectToldAnotherSeatPosts(b, newDues(1));
  EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "told while the first seat still holds its year";
  openGate();
  endHeld();
  EXPECT_TRUE(heldResult) << heldText.toStdString();
  EXPECT_EQ(heldText, "Verbuchen erfolgreich abgeschlossen.");
}

// The Quarn link breaks inside the booking or inside the commit, through our Firebird layer and
// through Qt SQL: the operator reads so, nothing stays in Quarn (the server rolls the attachment's
// work back), and the next run posts each due once. Inside the booking the run gives its claims
// up; inside the commit it cannot know what Quarn kept and leaves them to the next run.
TEST_F(LedgerSeats, ALostQuarnLinkIsToldInWordsAndTheNextRunPostsOnce) {
  struct Case {
    const char* driver;
    const char* point;
    const char* message;
    int claimsLeft;
  };
  const char* const inBooking = "Die Verbindung zu Quarn ist abgebrochen. Es wurde nichts gebucht.";
  const char* const inCommit =
      "Die Verbindung zu Quarn ist beim Speichern der Buchungen abgebrochen. Ob Quarn sie "
      "behalten hat, stellt der nächste Lauf fest und trägt dann die Dokumente ein.";
  const Case cases[] = {{"", "BOOKING", inBooking, 0},
                        {"QIBASE", "BOOKING", inBooking, 0},
                        {"", "COMMIT", inCommit, 2},
                        {"QIBASE", "COMMIT", inCommit, 2}};
  int posted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " " + c.point);
    quarnParams.qtDriver = QString::fromLatin1(c.driver);
    const QStringList dues = newDues(2);
    Seat& a = seat(kHeldQuarnLockSeconds);
    resetGate();
    postHeld(a, dues, c.point, 2);
    kill(*quarnAdmin, a.quarnAttachment);
    endHeld();
    EXPECT_FALSE(heldResult);
    EXPECT_EQ(heldText, "Verbuchen nicht erfolgreich abgeschlossen.");
    EXPECT_THAT(messages->texts, ElementsAre("Fehler beim Erstellen der Buchungen: " +
                                             QString::fromUtf8(c.message)));
    EXPECT_EQ(quarnCount("DOKUMENTE"), posted);
    EXPECT_EQ(pending(), c.claimsLeft);

    messages->texts.clear();
    Seat& b = seat();
    QString text;
    EXPECT_TRUE(post(b, dues, text)) << text.toStdString();
    EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
    posted += 2;
    expectEachDueOnce(posted);
  }
}

// The same races with the program's database on Firebird and on a server without Firebird's
// monitoring tables (there no claim names its attachment, and every claim may be a live run's),
// each against every kind of register.
enum class ProgramServer { Firebird, WithoutMonitoring };

class LedgerSeatRaces : public LedgerSeats,
                        public testing::WithParamInterface<std::tuple<ProgramServer, Register>> {
 protected:
  void SetUp() override {
    otherServer = server() == ProgramServer::WithoutMonitoring;
    registerKind = std::get<1>(GetParam());
    LedgerSeats::SetUp();
  }
  ProgramServer server() const { return std::get<0>(GetParam()); }
};

const char kPostedByTheOtherSeat[] =
    "3 Fälligkeiten waren bereits verbucht (vermutlich inzwischen an einem anderen Arbeitsplatz) "
    "und wurden übergangen. Das ist kein Fehler.\r\nVerbuchen abgeschlossen: Es wurde nichts neu "
    "gebucht, die Fälligkeiten waren bereits verbucht.";

// A seat that looked at the pending rows stops before its Quarn transaction while the other
// seat posts the same dues to the end: its claims after that find the rows gone and the dues'
// keys there, so it books none of them again, and says that another seat posted them, which is
// no fault.
TEST_P(LedgerSeatRaces, ASeatHeldBeforeItsRegisterBooksNothingTheOtherSeatPostedMeanwhile) {
  inRounds(0, [&](const QStringList& dues, Seat& a, Seat& b) {
    postHeld(b, dues, "START");
    QString text;
    EXPECT_TRUE(post(a, dues, text)) << text.toStdString();
    EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
    openGate();
    endHeld();
    EXPECT_FALSE(heldResult);
    EXPECT_EQ(heldText, kPostedByTheOtherSeat);
    EXPECT_THAT(messages->texts, ElementsAre("Es wurden 3 von 3 erfolgreich erstellt."))
        << "no error dialog";
  });
}

// A seat inside its booking holds its claims and its business year: the other seat passes
// its dues over (on Firebird it sees the seat's attachment; elsewhere the year's lock tells it),
// and the seat commits them once.
TEST_P(LedgerSeatRaces, ASeatInsideItsBookingKeepsItsDuesWhetherOrNotTheOtherSeatSeesItsLink) {
  inRounds(1, [&](const QStringList& dues, Seat& a, Seat& b) {
    postHeld(a, dues, "BOOKING", 2);
    QString text;
    EXPECT_FALSE(post(b, dues, text));
    if (server() == ProgramServer::Firebird) {
      EXPECT_EQ(text,
                "3 Fälligkeiten werden gerade an einem anderen Arbeitsplatz verbucht und wurden "
                "übergangen. Bitte versuchen Sie es später erneut.\r\nVerbuchen nicht "
                "erfolgreich abgeschlossen.");
      EXPECT_THAT(messages->texts, IsEmpty());
    } else {
      EXPECT_EQ(text, "Verbuchen nicht erfolgreich abgeschlossen.");
      EXPECT_THAT(messages->texts,
                  ElementsAre("Fehler beim Erstellen der Buchungen: " + kOtherSeat));
    }
    openGate();
    endHeld();
    EXPECT_TRUE(heldResult) << heldText.toStdString();
    EXPECT_EQ(heldText, "Verbuchen erfolgreich abgeschlossen.");
  });
}

std::string raceName(const testing::TestParamInfo<std::tuple<ProgramServer, Register>>& param) {
  return std::string(std::get<0>(param.param) == ProgramServer::Firebird ? "Firebird"
                                                                         : "WithoutMonitoring") +
         testsupport::quarnRegisterName(std::get<1>(param.param));
}

INSTANTIATE_TEST_SUITE_P(
    , LedgerSeatRaces,
    testing::Combine(testing::Values(ProgramServer::Firebird, ProgramServer::WithoutMonitoring),
                     testing::Values(Register::RowLocked, Register::ByHandle, Register::Exclusive,
                                     Register::AsRows, Register::NumberOnLock)),
    raceName);

// Seats that reach the program's database as a server without Firebird's monitoring tables,
// where no claim names its attachment: a run settles every claim whose document Quarn holds.
class LedgerKeySeats : public LedgerSeats {
 protected:
  void SetUp() override {
    otherServer = true;
    LedgerSeats::SetUp();
  }
  int programCount(const char* table) {
    return testsupport::queryValue(*admin, QStringLiteral("select count(*) from %1").arg(table))
        .toInt();
  }
  // Whether the seat's key write runs (it waits there for another's).
  bool writesKeys(const Seat& seat) {
    return statementRuns(*admin, seat.programAttachment, "Mitgliedschaft_Faelligkeit set DOKID");
  }
  // The seat's runs stop inside their key write (the gate's point KEYS).
  void holdKeyWrites(const Seat& seat) {
    admin->executeImmediate(
        QStringLiteral("insert into GATE_HOLD (ATTACHMENT_ID, POINT) values (%1, 'KEYS')")
            .arg(seat.programAttachment));
  }
  // Opens the program database's gate and waits for the held run and the other one.
  void endBoth() {
    admin->executeImmediate("insert into GATE_OPEN values (1)");
    endHeld();
    ASSERT_EQ(other.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    other.get();
  }
  // Starts the seat's posting of the dues as the other run.
  void postOther(Seat& on, const QStringList& dues) {
    BaseConfig.Connection = on.program.get();
    other = std::async(std::launch::async, [this, &on, dues, date = bookingDate] {
      otherResult = PostMembershipDues(dues, otherText, QDateTime(date, QTime(0, 0)),
                                       qdl::membershipDuesAccess, on.quarn.get(), on.program.get());
    });
  }
};

// A seat that books nothing writes the keys of an earlier run while that run writes them itself:
// its write waits for the run's and finds them written. That is no fault: no error dialog, and
// the run that booked them tells its own success.
TEST_F(LedgerKeySeats, ASeatWritingKeysTheirRunIsWritingMeanwhileTellsNoFault) {
  const QStringList dues = newDues(2);
  Seat& a = seat();
  Seat& b = seat();
  holdKeyWrites(a);
  const QDateTime date(bookingDate, QTime(0, 0));
  BaseConfig.Connection = a.program.get();
  held = std::async(std::launch::async, [this, &a, dues, date] {
    heldResult = PostMembershipDues(dues, heldText, date, qdl::membershipDuesAccess, a.quarn.get(),
                                    a.program.get());
  });
  ASSERT_TRUE(waitFor([&] { return programCount("GATE_WAITING") > 0; }))
      << "the run never reached its key write";

  postOther(b, dues);
  ASSERT_TRUE(waitFor([&] { return writesKeys(b); })) << "the seat never met the run's key write";
  ASSERT_NO_FATAL_FAILURE(endBoth());

  EXPECT_TRUE(heldResult) << heldText.toStdString();
  EXPECT_EQ(heldText, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_FALSE(otherResult);
  EXPECT_EQ(otherText,
            "2 Fälligkeiten waren bereits verbucht (vermutlich inzwischen an einem anderen "
            "Arbeitsplatz) und wurden übergangen. Das ist kein Fehler.\r\nVerbuchen "
            "abgeschlossen: Es wurde nichts neu gebucht, die Fälligkeiten waren bereits "
            "verbucht.");
  EXPECT_THAT(messages->texts, ElementsAre("Es wurden 2 von 2 erfolgreich erstellt."));
  expectEachDueOnce(2);
}

// The other way round: the run that booked the dues starts its key write after another seat
// began writing the same keys, waits for that seat's write and finds them written. Its dues
// carry its documents: it tells its success, not documents without their due.
TEST_F(LedgerKeySeats, ARunWhoseKeysAnotherSeatWroteMeanwhileTellsItsSuccess) {
  const QStringList dues = newDues(2);
  Seat& a = seat();
  Seat& b = seat();
  holdKeyWrites(b);
  const QDateTime date(bookingDate, QTime(0, 0));
  // The run stops before its first key write (its Quarn transaction committed) until the other
  // seat holds a key of its dues.
  std::promise<void> atKeys;
  std::future<void> reachedKeys = atKeys.get_future();
  std::promise<void> goOn;
  std::shared_future<void> mayGoOn = goOn.get_future().share();
  BaseConfig.Connection = a.program.get();
  const qdl::DuesLedgerSource source = [&atKeys, mayGoOn](db::Connection& link) {
    qdl::DuesLedgerAccess access = qdl::membershipDuesAccess(link);
    access.WriteDocumentKey = [write = access.WriteDocumentKey, &atKeys, mayGoOn,
                               first = std::make_shared<bool>(true)](
                                  db::Connection& connection, int dueID, const QString& key) {
      if (std::exchange(*first, false)) {
        atKeys.set_value();
        mayGoOn.wait_for(std::chrono::seconds(60));  // the bound of a hang
      }
      return write(connection, dueID, key);
    };
    return access;
  };
  held = std::async(std::launch::async, [this, &a, dues, date, source] {
    heldResult = PostMembershipDues(dues, heldText, date, source, a.quarn.get(), a.program.get());
  });
  ASSERT_EQ(reachedKeys.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << "the run never reached its key write";

  postOther(b, dues);
  const bool bHolds = waitFor([&] { return programCount("GATE_WAITING") > 0; });
  goOn.set_value();
  ASSERT_TRUE(bHolds) << "the other seat never wrote the run's keys";
  ASSERT_TRUE(waitFor([&] { return writesKeys(a); })) << "the run never met the seat's key write";
  ASSERT_NO_FATAL_FAILURE(endBoth());

  EXPECT_TRUE(heldResult) << heldText.toStdString();
  EXPECT_EQ(heldText, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_THAT(messages->texts, ElementsAre("Es wurden 2 von 2 erfolgreich erstellt."));
  EXPECT_FALSE(otherResult);
  EXPECT_THAT(otherText.toStdString(),
              testing::EndsWith("nur die Dokumente eines früheren Laufs wurden eingetragen."));
  expectEachDueOnce(2);
}

// Seats under two database users who are not administrators of the server: each sees only its
// own user's attachments in the monitoring tables, so the other's claims are decided under the
// business year's lock alone. A dead seat's claims are then dropped and its dues posted once; a
// live seat keeps its dues.
class LedgerUserSeats : public LedgerSeats {
 protected:
  void SetUp() override {
    LedgerSeats::SetUp();
    if (IsSkipped()) return;
    userPassword = QUuid::createUuid().toString(QUuid::Id128);
    for (QString& user : users) {
      // Users are the server's, shared by every case: a name of its own, dropped at the end.
      user = QStringLiteral("QDL_") + QUuid::createUuid().toString(QUuid::Id128).left(20).toUpper();
      admin->executeImmediate(
          QStringLiteral("create user %1 password '%2'").arg(user, userPassword));
    }
    const QStringList grants = testsupport::queryRows(
        *admin,
        "select 'grant all on ' || trim(rdb$relation_name) || ' to public' from rdb$relations "
        "where coalesce(rdb$system_flag, 0) = 0 union all select 'grant usage on sequence ' || "
        "trim(rdb$generator_name) || ' to public' from rdb$generators where "
        "coalesce(rdb$system_flag, 0) = 0 union all select 'grant execute on procedure ' || "
        "trim(rdb$procedure_name) || ' to public' from rdb$procedures where "
        "coalesce(rdb$system_flag, 0) = 0");
    for (const QString& grant : grants) admin->executeImmediate(grant);
  }
  void TearDown() override {
    LedgerSeats::TearDown();
    seats.clear();
    for (const QString& user : users) {
      if (user.isEmpty() || !admin) continue;
      try {
        admin->executeImmediate(QStringLiteral("drop user %1").arg(user));
      } catch (const db::SqlError& error) {
        ADD_FAILURE() << error.message().toStdString();
      }
    }
  }

  QString users[2];
};

TEST_F(LedgerUserSeats, ADeadSeatOfAnotherUserIsDecidedAndALiveOneKeepsItsDues) {
  {
    SCOPED_TRACE("a dead seat");
    const QStringList dues = newDues(3);
    Seat& a = seat(kHeldQuarnLockSeconds, users[0]);
    Seat& b = seat(1, users[1]);
    postHeld(a, dues, "BOOKING", 2);
    kill(*admin, a.programAttachment);
    kill(*quarnAdmin, a.quarnAttachment);  // the server rolls its Quarn transaction back
    endHeld();
    EXPECT_FALSE(heldResult);
    ASSERT_EQ(pending(), 3) << "its claims stay behind";

    messages->texts.clear();
    QString text;
    EXPECT_TRUE(post(b, dues, text)) << text.toStdString();
    EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
    expectEachDueOnce(3);
  }
  {
    SCOPED_TRACE("a live seat");
    resetGate();
    const QStringList dues = newDues(3);
    Seat& a = seat(kHeldQuarnLockSeconds, users[0]);
    Seat& b = seat(1, users[1]);
    postHeld(a, dues, "BOOKING", 2);
    expectToldAnotherSeatPosts(b, dues);
    openGate();
    endHeld();
    EXPECT_TRUE(heldResult) << heldText.toStdString();
    expectEachDueOnce(6);
  }
}

// A Quarn account of the site's own, no administrator. What Quarn grants itself (its packages
// their tables, its key view its sequences) and the tests' gate tables are granted here; the
// account gets what the README names, step by step.
class LedgerQuarnAccount : public LedgerSeats {
 protected:
  void SetUp() override {
    LedgerSeats::SetUp();
    if (IsSkipped()) return;
    password = QUuid::createUuid().toString(QUuid::Id128);
    // Users are the server's, shared by every case: a name of its own, dropped at the end.
    user = QStringLiteral("QDL_Q") + QUuid::createUuid().toString(QUuid::Id128).left(20).toUpper();
    quarnAdmin->executeImmediate(
        QStringLiteral("create user %1 password '%2'").arg(user, password));
    for (const char* grant : {
             "grant all on REGISTERNUMMERN to package PACKREGISTERNUMMERN",
             "grant all on REGISTERBELEGUNGEN to package PACKREGISTERNUMMERN",
             "grant all on REGISTERSPERREN to package PACKREGISTERNUMMERN",
             "grant usage on sequence REGISTERSPERREN_SEQ to package PACKREGISTERNUMMERN",
             "grant execute on procedure FEHLERPUNKT to package PACKREGISTERNUMMERN",
             "grant execute on procedure FEHLERPUNKT to package PACKKORE",
             "grant all on FEHLERPUNKTE to procedure FEHLERPUNKT",
             "grant all on KOSTENBUCHUNGEN to package PACKKORE",
             "grant usage on exception E_QUARN to package PACKREGISTERNUMMERN",
             "grant usage on exception E_QUARN to procedure FEHLERPUNKT",
             "grant all on GATE_HOLD to public",
             "grant all on GATE_OPEN to public",
             "grant all on GATE_WAITING to public",
         })
      quarnAdmin->executeImmediate(QString::fromLatin1(grant));
  }
  void TearDown() override {
    LedgerSeats::TearDown();
    seats.clear();
    if (user.isEmpty() || !quarnAdmin) return;
    try {
      quarnAdmin->executeImmediate(QStringLiteral("drop user %1").arg(user));
    } catch (const db::SqlError& error) {
      ADD_FAILURE() << error.message().toStdString();
    }
  }
  void grant(const QString& rights) {
    for (const QString& right : rights.split(u';'))
      quarnAdmin->executeImmediate(right.trimmed() + QStringLiteral(" to ") + user);
  }
  // A seat that reaches Quarn as the account.
  Seat& accountSeat() {
    const db::ConnectionParams saved = quarnParams;
    quarnParams.user = user;
    quarnParams.password = password;
    Seat& on = seat(1);
    quarnParams = saved;
    return on;
  }

  QString user;
  QString password;
};

// Without any right on JAHRE the checks cannot read the business year; with SELECT alone the
// year cannot be locked (Firebird locks a row for UPDATE only). Each time the run says so in
// German, with what the account needs and who grants it, and claims and books nothing. With
// exactly the rights the README names it posts.
TEST_F(LedgerQuarnAccount, AnAccountIsToldWhatItLacksAndPostsWithTheRightsTheReadmeNames) {
  grant(QStringLiteral(
      "grant select on WAEHRUNGEN; grant select on BUCHUNGSSCHABLONEN; grant select on KONTEN; "
      "grant select, insert on DOKUMENTE; grant select on DUAL; grant usage on sequence "
      "DOKUMENTE_SEQ; grant usage on sequence BUCHUNGEN_SEQ; grant usage on sequence "
      "JOURNALBEWEGUNGEN_SEQ; grant insert on BUCHUNGEN; "
      "grant insert on JOURNALBEWEGUNGEN; grant execute on package PACKREGISTERNUMMERN; "
      "grant execute on package PACKKORE"));
  struct Step {
    const char* grant;
    const char* dialogStart;
  };
  const Step steps[] = {
      {"",
       "Fehler beim Erstellen der Buchungen: Das Quarn-Konto %1 darf nicht alles, was das "
       "Verbuchen der Mitgliedsbeiträge braucht. Unter Firebird braucht es: SELECT auf "
       "WAEHRUNGEN, BUCHUNGSSCHABLONEN, KONTEN, DOKUMENTE und DUAL; SELECT und UPDATE auf "
       "JAHRE; INSERT auf DOKUMENTE, BUCHUNGEN und JOURNALBEWEGUNGEN; USAGE auf die "
       "Sequenzen DOKUMENTE_SEQ, BUCHUNGEN_SEQ und JOURNALBEWEGUNGEN_SEQ (die "
       "Schlüsselfunktionen in DUAL); EXECUTE auf die Packages PACKREGISTERNUMMERN und "
       "PACKKORE. Erteilen kann sie der Eigentümer der Quarn-Datenbank oder SYSDBA, ohne die "
       "Trigger der Datenbank, mit\r\nisql -nodbtriggers -user SYSDBA "},
      {"grant select on JAHRE",
       "Fehler beim Erstellen der Buchungen: Das Quarn-Konto %1 darf das Geschäftsjahr nicht "
       "sperren, unter dem verbucht wird. Unter Firebird braucht es dafür die Rechte SELECT und "
       "UPDATE auf die Tabelle JAHRE (eine Sperre mit WITH LOCK verlangt UPDATE; geändert wird "
       "nichts). Erteilen kann sie der Eigentümer der Quarn-Datenbank oder SYSDBA, ohne die "
       "Trigger der Datenbank, mit\r\nisql -nodbtriggers -user SYSDBA "},
      {"grant update on JAHRE", nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.grant);
    if (*step.grant) grant(QString::fromLatin1(step.grant));
    const QStringList dues = newDues(2);
    Seat& on = accountSeat();
    messages->texts.clear();
    QString text;
    const bool posted = post(on, dues, text);
    if (!step.dialogStart) {
      EXPECT_TRUE(posted) << text.toStdString() << messages->texts.join(u'|').toStdString();
      EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
      continue;
    }
    EXPECT_FALSE(posted);
    EXPECT_EQ(text, "Verbuchen nicht erfolgreich abgeschlossen.");
    ASSERT_EQ(messages->texts.size(), 1);
    EXPECT_TRUE(messages->texts[0].startsWith(QString::fromUtf8(step.dialogStart).arg(user)))
        << messages->texts[0].toStdString();
    EXPECT_TRUE(messages->texts[0].contains("JAHRE", Qt::CaseInsensitive))
        << "the server's words name the table";
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(quarnCount("DOKUMENTE"), 0);
  }
}

std::string registerName(const testing::TestParamInfo<Register>& param) {
  return testsupport::quarnRegisterName(param.param);
}

INSTANTIATE_TEST_SUITE_P(, LedgerRegisterSeats,
                         testing::Values(Register::RowLocked, Register::ByHandle,
                                         Register::Exclusive, Register::AsRows,
                                         Register::NumberOnLock),
                         registerName);

}  // namespace test_ledger_seats

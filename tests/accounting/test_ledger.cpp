// The Quarn ledger on its stand-in and the program's own database: the ledger records, the
// number registers and cost postings of the stand-in's packages (with their fail points), and
// the posting of paid dues with its checks, its lines, its rollback and the write of the
// document keys after the Quarn commit. The dues overview posting through its dialog is a case
// of the shell's tests (MainWindowPosting).

#include "accounting/AccountingService.h"
#include "accounting/DuesClaims.h"
#include "accounting/DuesPostingReport.h"
#include "accounting/uBuchungen.h"
#include "accounting/uDokumente.h"
#include "accounting/uJahre.h"
#include "accounting/uJournalbewegungen.h"
#include "accounting/uKostenbuchung.h"
#include "accounting/uRegisterNummern.h"
#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"
#include "members/MembersService.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/QuarnStandIn.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"


#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_ledger {

using testing::ElementsAre;
using testing::IsEmpty;

// Keys of the stand-in's seed.
const char kTemplate[] = "00100000000042";  // "SH", journal register 00100000000090
const char kRegister[] = "00100000000090";
// The account the posting fixture configures as default. kRevenue is the account of the district
// NORD, so the two sides of a booking can be told apart in the rows.
const char kBank[] = "00100000000007";
const char kRevenue[] = "00100000000008";
const char kCash[] = "00100000000009";
// Differs from kBank in the company prefix alone, 002 instead of 001. A due that carries it shows
// that the company of an account is checked and not just whether the account exists.
const char kOtherCompanysBank[] = "00200000000007";

// Over both ways to the stand-in: the program's own Firebird backend and Qt SQL (QIBASE).
class LedgerFixture : public ::testing::TestWithParam<testsupport::ConnectionKind> {
 protected:
  // The company and the key prefix are set after UseForRecords, and LedgerPosting sets both again
  // after its own call of it; keep that order when adding settings. The year 2024 fits the seeded
  // business year 20242024.
  void SetUp() override {
    quarn = standIn.connect(testsupport::connectionKindOf(*this));
    testsupport::UseForRecords(nullptr);
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    BaseConfig.CurrentYear = 2024;
  }
  // Replaces the whole configuration, so no field that a test changed, such as the company,
  // survives into the next test.
  void TearDown() override { BaseConfig = TBaseConfig{}; }
  QStringList quarnRows(const QString& sql) { return testsupport::queryRows(*quarn, sql); }
  QString quarnValue(const QString& sql) {
    return testsupport::queryValue(*quarn, sql).toString();
  }

  testsupport::QuarnStandIn standIn;
  std::unique_ptr<db::Connection> quarn;
};

using LedgerRecords = LedgerFixture;
using LedgerRegisters = LedgerFixture;

TEST_P(LedgerRecords, OneObjectWritesSeveralRowsEachWithANewKey) {
  auto document = qdl::createRecord<TDokumente>(quarn.get());
  auto booking = qdl::createRecord<TBuchungen>(quarn.get());
  auto line = qdl::createRecord<TJournalbewegungen>(quarn.get());
  // One list per table in the order document, booking, line, each collecting the key of both
  // rounds.
  QStringList keys[3];
  for (const char* number : {"A-1", "A-2"}) {
    // The same three objects serve both rounds. Reset has to come before the fields are filled, so
    // that the second WriteData inserts a further row under a new key and carries over nothing
    // from the first.
    document->Reset();
    document->DOKNUMMER = QString::fromLatin1(number);
    ASSERT_EQ(document->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    booking->Reset();
    // The key exists once the document is written, so the order document, booking, line is fixed:
    // each WriteData supplies the reference for the next record.
    booking->DOKID = document->IDAlpha;
    booking->BUCHUNGJOURNALNR = 7;
    ASSERT_EQ(booking->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    line->Reset();
    line->BUCHUNGID = booking->IDAlpha;
    ASSERT_EQ(line->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    keys[0] << document->IDAlpha;
    keys[1] << booking->IDAlpha;
    keys[2] << line->IDAlpha;
  }
  for (const QStringList& table : keys) {
    EXPECT_NE(table[0], table[1]);
    // The prefix comes from BaseConfig.AlphaIDPrefix, which the fixture sets to 001.
    for (const QString& key : table) EXPECT_TRUE(key.startsWith("001")) << key.toStdString();
  }
  EXPECT_THAT(quarnRows("select DOKID from BUCHUNGEN order by BUCHUNGID"),
              ElementsAre(keys[0][0], keys[0][1]));
  // Unset dates and MODIFYDATE are NULL, integers 0, texts empty; the audit pair is filled.
  EXPECT_THAT(quarnRows("select DOKNUMMER, FIRMAID, iif(DOKDATUM is null, 'null', 'set'), DOKBUCHUNG, "
                        "'[' || KONTOID || ']', CREATEUSER, UPDATECNT from DOKUMENTE order by DOKID"),
              ElementsAre("A-1|001|null|0|[]|TESTER|0", "A-2|001|null|0|[]|TESTER|0"));
  // count(MODIFYDATE) skips NULL, so 2|0|0 means two rows, no modification date in either, and 0
  // rather than NULL as the smallest cancel flag.
  EXPECT_THAT(quarnRows("select count(*), count(MODIFYDATE), min(BUCHUNGSTORNO) from BUCHUNGEN"),
              ElementsAre("2|0|0"));
  EXPECT_THAT(quarnRows("select count(*), count(MODIFYDATE), min(JOURNALBEWTYP) from "
                        "JOURNALBEWEGUNGEN"),
              ElementsAre("2|0|0"));
}

TEST_P(LedgerRecords, YearsFindOnlyBusinessYearsOfTheirCompany) {
  // This year differs from a findable one by its type, the next by its company. Each of the two
  // failed searches below therefore rests on one condition.
  quarn->executeImmediate(
      "insert into JAHRE (JAHRID, FIRMAID, JAHRTYP, JAHRKODE, UPDATECNT) values "
      "('00100000000003', '001', 1, '20252025', 0)");
  quarn->executeImmediate(
      "insert into JAHRE (JAHRID, FIRMAID, JAHRTYP, JAHRKODE, UPDATECNT) values "
      "('00200000000003', '002', 2, '20262026', 0)");
  auto years = qdl::createRecord<TJahre>(quarn.get());
  EXPECT_FALSE(years->FindBusinessYear("20252025")) << "a year of another type";
  EXPECT_FALSE(years->FindBusinessYear("20262026")) << "a year of another company";
  EXPECT_FALSE(years->FindBusinessYear("2024")) << "the code is the year written twice";
  // Fatal on failure, because the lines below read the fields that a successful search has loaded
  // into the record.
  ASSERT_TRUE(years->FindBusinessYear("20242024"));
  EXPECT_EQ(years->IDAlpha, "00100000000002");
  EXPECT_EQ(years->JAHRDATUMBEGINN.date(), QDate(2024, 1, 1));
}

// One number through the register protocol, as the posting draws it.
int drawNumber(db::Connection* connection, const QString& registerKey, const QString& year,
               const QString& document) {
  // One object must carry all three steps, because it keeps the lock handle from Lock for Update
  // and UnLock. The transaction belongs to the caller, which is why a rollback there also takes
  // back the number. The checks don't abort, so UnLock is reached even if an earlier step has
  // failed.
  TRegisterNummer_Lock_UnLock numbers(connection);
  numbers.Lock(registerKey, year);
  // The outcome is read from LastResult, since Lock and Update return a number and no result code.
  EXPECT_EQ(numbers.LastResult, TBaseResult::bcOK) << LastErrorText.toStdString();
  const int number = numbers.Update(registerKey, year, document);
  EXPECT_EQ(numbers.LastResult, TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_EQ(numbers.UnLock(), TBaseResult::bcOK) << LastErrorText.toStdString();
  return number;
}

// Draws numbers in one committed transaction, one rolled back and another committed. D1 and D2 get
// 1 and 2, while another year, another register and another company each start at 1 again. D6 gets
// 3 and is rolled back, so D7 gets the same 3 and the sequence has no gap.
TEST_P(LedgerRegisters, NumbersFollowEachOtherPerCompanyRegisterAndYearNoneKeptAfterARollback) {
  quarn->startTransaction();
  EXPECT_EQ(drawNumber(quarn.get(), "R1", "20242024", "D1"), 1);
  EXPECT_EQ(drawNumber(quarn.get(), "R1", "20242024", "D2"), 2);
  EXPECT_EQ(drawNumber(quarn.get(), "R1", "20232023", "D3"), 1);
  EXPECT_EQ(drawNumber(quarn.get(), "R2", "20242024", "D4"), 1);
  // The company is no argument of the register calls; they take it from BaseConfig. It has to be
  // switched back before the next draws, or these would continue the numbers of company 002.
  BaseConfig.FirmaID = QStringLiteral("002");
  EXPECT_EQ(drawNumber(quarn.get(), "R1", "20242024", "D5"), 1);
  BaseConfig.FirmaID = QStringLiteral("001");
  quarn->commit();

  quarn->startTransaction();
  EXPECT_EQ(drawNumber(quarn.get(), "R1", "20242024", "D6"), 3);
  quarn->rollback();
  quarn->startTransaction();
  EXPECT_EQ(drawNumber(quarn.get(), "R1", "20242024", "D7"), 3) << "the rolled-back 3 is free";
  quarn->commit();

  // D6 must be missing here: its row went with the rollback, and number 3 belongs to D7.
  EXPECT_THAT(quarnRows("select FIRMAID, REGID, JAHR, NUMMER, DOKID from REGISTERBELEGUNGEN "
                        "where FIRMAID = '001' and REGID = 'R1' and JAHR = '20242024' order by "
                        "NUMMER"),
              ElementsAre("001|R1|20242024|1|D1", "001|R1|20242024|2|D2",
                          "001|R1|20242024|3|D7"));
  EXPECT_EQ(quarnValue("select count(*) from REGISTERSPERREN"), "0") << "every lock ended";
}

// An error raised in a database procedure must not leave the wrapper as an exception. It becomes
// bcUnknownError with the database's text in LastErrorText, and the caller has to check for it.
TEST_P(LedgerRegisters, RaisingProcedureGivesUnknownErrorWithItsText) {
  // NACH is the number of calls that pass before the failing one, so 0 makes the very first call
  // fail.
  quarn->executeImmediate("insert into FEHLERPUNKTE (PUNKT, NACH) values ('LockNummer', 0)");
  TRegisterNummer_Lock_UnLock numbers(quarn.get());
  // The 0 returned here doesn't explain the failure; LastResult does. The handle must stay empty,
  // because no lock was obtained that could be released.
  EXPECT_EQ(numbers.Lock(kRegister, "20242024"), 0);
  EXPECT_EQ(numbers.LastResult, TBaseResult::bcUnknownError);
  EXPECT_TRUE(LastErrorText.contains("LockNummer fehlgeschlagen")) << LastErrorText.toStdString();
  EXPECT_TRUE(numbers.LockHandle.isEmpty());

  quarn->executeImmediate(
      "insert into FEHLERPUNKTE (PUNKT, NACH) values ('create_kostenbuchung', 0)");
  EXPECT_EQ(CreateCostPosting("B1", {}, {}, quarn.get()), TBaseResult::bcUnknownError);
  EXPECT_TRUE(LastErrorText.contains("create_kostenbuchung fehlgeschlagen"))
      << LastErrorText.toStdString();
}

// The procedure with account and second key runs when both are given. If one is missing, the
// simple procedure runs and the other key is dropped: B2 passes K1, yet its row shows null for the
// account.
TEST_P(LedgerRegisters, CostPostingTakesTheSecondProcedureOnlyWithBothKeys) {
  struct Case {
    const char* booking;
    const char* account;
    const char* second;
    const char* row;  // BUCHUNGID|KONTOID|KOEID|ART
  };
  const Case cases[] = {
      {"B1", "K1", "E1", "B1|K1|E1|create_kostenbuchung_koe"},
      {"B2", "K1", "", "B2|null|null|create_kostenbuchung"},
      {"B3", "", "E1", "B3|null|null|create_kostenbuchung"},
      {"", "", "", "null|null|null|create_kostenbuchung"},  // an empty booking goes as NULL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // Each case expects exactly one row, so the row of the case before has to go first.
    quarn->executeImmediate("delete from KOSTENBUCHUNGEN");
    ASSERT_EQ(CreateCostPosting(c.booking, c.account, c.second, quarn.get()), TBaseResult::bcOK)
        << LastErrorText.toStdString();
    EXPECT_THAT(quarnRows("select BUCHUNGID, KONTOID, KOEID, ART from KOSTENBUCHUNGEN"),
                ElementsAre(c.row));
  }
}

// What the register and cost-posting calls run on Quarn (Oracle): the stand-in runs the same
// wrappers as Firebird procedures, so their Oracle blocks are checked as texts.
TEST(LedgerOracleCalls, RegisterAndCostPostingBlocksNameEveryParameter) {
  db::ConnectionParams oracleParams;
  // The server kind decides which call text is built, so an Oracle connection object is enough and
  // no Oracle server is needed.
  oracleParams.kind = db::ServerKind::Oracle;
  oracleParams.qtDriver = QStringLiteral("QOCI");
  const auto oracle = db::createConnection(oracleParams);  // never opened
  // This test has no fixture, so it sets the company itself and resets the configuration at its
  // end.
  BaseConfig.FirmaID = QStringLiteral("001");
  // LockNummer and UpdateNummer are functions and assign to :result; the other three are
  // procedures and have no result. Parameters are passed by name, so the text has to name each one
  // exactly as the package declares it.
  const std::pair<QString, const char*> cases[] = {
      {qdl::createStoredProc<TSPLockNummerPR>(oracle.get())->OracleCallText(),
       "BEGIN :result := Quarn.PackRegisterNummern.LockNummer(p_firmaid => :p_firmaid, "
       "p_regid => :p_regid, p_jahr => :p_jahr, p_lockhandle => :p_lockhandle); END;"},
      {qdl::createStoredProc<TSPUpdateNummerPR>(oracle.get())->OracleCallText(),
       "BEGIN :result := Quarn.PackRegisterNummern.UpdateNummer(p_firmaid => :p_firmaid, "
       "p_regid => :p_regid, p_jahr => :p_jahr, p_dokid => :p_dokid, p_naechstenummer => "
       ":p_naechstenummer, p_lockhandle => :p_lockhandle); END;"},
      {qdl::createStoredProc<TSPUnLockNummerPR>(oracle.get())->OracleCallText(),
       "BEGIN Quarn.PackRegisterNummern.UnLockNummer(p_lockhandle => :p_lockhandle); END;"},
      {qdl::createStoredProc<TSPKostenbuchung>(oracle.get())->OracleCallText(),
       "BEGIN Quarn.PACKKORE.create_kostenbuchung(p_buchungid => :p_buchungid); END;"},
      {qdl::createStoredProc<TSPKostenbuchung_Koe>(oracle.get())->OracleCallText(),
       "BEGIN Quarn.PACKKORE.create_kostenbuchung_koe(p_buchungid => :p_buchungid, p_kontoid => "
       ":p_kontoid, p_koeid => :p_koeid); END;"},
  };
  for (const auto& [call, expected] : cases) EXPECT_EQ(call, QString::fromLatin1(expected));
  BaseConfig = TBaseConfig{};
}

TEST(LedgerTexts, DocumentNumberBookingNumberAndLineText) {
  // The number is the year and a running part, right-aligned to 12 characters: "2024-17" has 7 and
  // gets 5 leading blanks. "2024-123456789" has 14 and loses its last two digits, so it becomes
  // the same text as the number 1234567.
  EXPECT_EQ(qdl::duesDocumentNumber(QDate(2024, 3, 1), 17), "     2024-17");
  EXPECT_EQ(qdl::duesDocumentNumber(QDate(2024, 1, 1), 1234567), "2024-1234567");
  EXPECT_EQ(qdl::duesDocumentNumber(QDate(2024, 1, 1), 123456789), "2024-1234567") << "cut";
  // Padded with blanks to a fixed 30 characters. A long template text is shortened in front of the
  // hyphen, here to the nine characters MITGLIEDS, so that the number itself stays whole.
  EXPECT_EQ(qdl::duesBookingNumber("SH", 5), QStringLiteral("SH-       5                   "));
  EXPECT_EQ(qdl::duesBookingNumber("MITGLIEDSBEITRAG", 12),
            QStringLiteral("MITGLIEDS-12                  "));
  EXPECT_EQ(qdl::duesBookingNumber("SH", 5).size(), 30);
  qdl::PaidDue due;
  due.NAME1 = QStringLiteral("Huber");
  due.VORNAME = QStringLiteral("Anna");
  due.ORT = QStringLiteral("Bozen");
  due.BESCHREIBUNG = QStringLiteral("Mitgliedsbeitrag 2024");
  EXPECT_EQ(qdl::duesLineText(due), "Huber  Anna, Bozen, Mitgliedsbeitrag 2024");
  // Two blanks and 60 letters show the order of the steps: trimming first leaves 50 letters after
  // the cut, whereas cutting first would keep two blanks and 48 letters.
  due.NAME1 = QStringLiteral("  ") + QString(60, u'x');
  EXPECT_EQ(qdl::duesLineText(due), QString(50, u'x')) << "trimmed, then cut";
  EXPECT_EQ(qdl::postingCommand("00100000001000", 3), "SH-Buchung ID: 00100000001000 JoNr.: 3");
}

// The summary of a run from what it did: its last line, the information dialog only when it
// booked something without failure, a warning where booked documents stand without their due.
TEST(LedgerTexts, RunSummaryFollowsWhatTheRunDid) {
  const char* const success = "Es wurden 2 von 3 erfolgreich erstellt.";
  struct Case {
    const char* title;
    qdl::DuesRunCounts counts;
    const char* lines;
    bool posted;
    const char* dialog;  // none: no dialog
  };
  // Counts that a case doesn't name keep their defaults. Dues posted elsewhere count as done: 1
  // elsewhere and 2 booked make up a total of 3 and give the plain success line, while 2 of 3
  // without that count give the line with errors. Booked 3 and written 1 leave 2 documents, the
  // number in the warning. With KeysPending set, that warning is left out, because the next run
  // will write the keys.
  const Case cases[] = {
      {"all booked and written",
       {.Total = 2, .Booked = 2, .Written = 2},
       "Verbuchen erfolgreich abgeschlossen.",
       true,
       "Es wurden 2 von 2 erfolgreich erstellt."},
      {"some passed over",
       {.Total = 3, .Booked = 2, .Written = 2},
       "Verbuchen mit Fehlern teilweise erfolgreich abgeschlossen.",
       true,
       success},
      {"the rest posted by another seat meanwhile",
       {.Total = 3, .PostedElsewhere = 1, .Booked = 2, .Written = 2},
       "Verbuchen erfolgreich abgeschlossen.",
       true,
       success},
      {"all posted by another seat meanwhile",
       {.Total = 2, .PostedElsewhere = 2},
       "Verbuchen abgeschlossen: Es wurde nichts neu gebucht, die Fälligkeiten waren bereits "
       "verbucht.",
       false,
       nullptr},
      {"keys left to the next run",
       {.Total = 2, .Booked = 2, .KeysPending = true, .Failed = true},
       "In Quarn gebucht: 2 Fälligkeiten, davon mit eingetragenem Dokument: 0. Die übrigen "
       "Dokumente trägt der nächste Lauf ein.\r\nVerbuchen mit Fehlern teilweise erfolgreich "
       "abgeschlossen.",
       false,
       nullptr},
      {"documents whose dues carry others",
       {.Total = 3, .Booked = 3, .Written = 1},
       "In Quarn gebucht: 3 Fälligkeiten, davon mit eingetragenem Dokument: 1. Die übrigen "
       "Dokumente sind keiner Fälligkeit zugeordnet.\r\nVerbuchen mit Fehlern teilweise "
       "erfolgreich abgeschlossen.",
       false,
       "Die Buchungen sind in Quarn gespeichert, aber 2 Dokumente konnten nicht bei ihrer "
       "Fälligkeit eingetragen werden. Bitte prüfen Sie die Meldungen und die genannten "
       "Dokumente in Quarn."},
      {"only an earlier run's keys",
       {.Total = 2, .EarlierKeys = 2},
       "Verbuchen abgeschlossen: Es wurde nichts neu gebucht, nur die Dokumente eines früheren "
       "Laufs wurden eingetragen.",
       false,
       nullptr},
      {"an earlier run's keys, then a failure",
       {.Total = 2, .EarlierKeys = 1, .Failed = true},
       "Verbuchen nicht erfolgreich abgeschlossen.",
       false,
       nullptr},
      {"nothing", {.Total = 1}, "Verbuchen nicht erfolgreich abgeschlossen.", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A fresh recorder for each case, so the comparison also proves that no dialog appeared where
    // none is expected.
    auto messages = std::make_shared<testsupport::RecordingMessages>();
    qdl::setMessageDialogService(messages);
    QString text;
    // The lines write through to text, so the text can be compared directly after the call.
    qdl::ResultLines lines(text);
    EXPECT_EQ(qdl::finishDuesPosting(lines, c.counts), c.posted);
    EXPECT_EQ(text, QString::fromUtf8(c.lines));
    EXPECT_EQ(messages->texts, c.dialog ? QStringList{QString::fromUtf8(c.dialog)} : QStringList{});
    qdl::setMessageDialogService(nullptr);
  }
}

// The business years a run holds before it decides about rows other runs left: its own and
// those the rows name, each once and in one order whatever the rows' order, so that two runs
// never wait for each other's second year.
// In any order: the hold takes them in one (LedgerSeats.SeatsWhoseYearsCrossTakeThemInOneOrder).
TEST(LedgerTexts, YearsToHoldAreTheRunsAndTheRowsEachOnce) {
  qdl::DuesPostingSetup setup;
  setup.JournalRegister = QStringLiteral("R2");
  setup.YearCode = QStringLiteral("20242024");
  // Builds a row with just the two fields that matter here; the remaining fields of the pair keep
  // their defaults.
  const auto row = [](const char* journalRegister, const char* year) {
    qdl::DueDocument pair;
    pair.JournalRegister = QString::fromLatin1(journalRegister);
    pair.YearCode = QString::fromLatin1(year);
    return pair;
  };
  EXPECT_EQ(qdl::yearsToHold({}, setup), QStringList({"20242024"}));
  // Five rows and the run's own year give three years. R2 with 20242024 equals the run's own, R1
  // and R3 share 20232023 because the register doesn't count, and the row with empty texts adds
  // nothing.
  EXPECT_THAT(qdl::yearsToHold({row("R2", "20242024"), row("", ""), row("R1", "20232023"),
                                row("R3", "20232023"), row("R1", "20252025")},
                               setup),
              testing::UnorderedElementsAre("20232023", "20242024", "20252025"))
      << "an older row without register and year is held for by none";
}

// The posting of dues: the program's database with the membership area's tables and our pending
// table, the stand-in as Quarn. Dues (description = key): HUBER (district NORD with revenue
// account) "H1" and "H2" paid, "H3" open, "H4" posted; KOFLER (district LEER without revenue
// account) "K1" paid with an asset account of another company.
class LedgerPosting : public LedgerFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because it points the records at no database; the next line then
    // points them at the program's own one.
    LedgerFixture::SetUp();
    testsupport::UseForRecords(&program.connection());
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    qdl::setMessageDialogService(messages);
    // IniDaten is global, so it is saved before the template and the default account are
    // overwritten, and TearDown restores it.
    savedIniDaten = IniDaten;
    IniDaten.BHQuarn.BuchSchabID_Quarn = QString::fromLatin1(kTemplate);
    IniDaten.BHQuarn.KontoID_Quarn = QString::fromLatin1(kBank);
    const int nord = district("NORD", kRevenue);
    const int leer = district("LEER", "");
    const int huber = membership(7, nord, "HUBER", "Huber", "Anna", "Bozen");
    const int kofler = membership(8, leer, "KOFLER", "Kofler", "Max", "Meran");
    due(huber, "H1", 1, 30, "");
    due(huber, "H2", 1, 45.5, "");
    due(huber, "H3", 0, 0, "");
    // Already carries a document key, so a run must pass it over. keys() leaves it out so that it
    // doesn't mix with what the tests post.
    due(huber, "H4", 1, 30, "00100000000777");
    due(kofler, "K1", 1, 30, "", kOtherCompanysBank);
  }
  void TearDown() override {
    IniDaten = savedIniDaten;
    qdl::setMessageDialogService(nullptr);
    LedgerFixture::TearDown();
  }

  // An empty account is stored as NULL, which is the state of a district without revenue account.
  // Returns the new key for membership().
  int district(const char* key, const char* account) {
    const int id = program.nextID();
    program.execute(QStringLiteral("insert into BEZIRK (ID, RVS, VKEY, KONTEN_ID_ERLOESQUARN) "
                                   "values (%1, 0, '%2', %3)")
                        .arg(id)
                        .arg(QString::fromLatin1(key))
                        .arg(*account ? QStringLiteral("'%1'").arg(QString::fromLatin1(account))
                                      : QStringLiteral("NULL")));
    return id;
  }
  // Writes three rows: the address, the membership with its number as VKEY, and the link that
  // marks the address as the main one. It returns the key of the membership, not of the address,
  // because the dues refer to the membership.
  int membership(int number, int districtID, const char* key, const char* name,
                 const char* firstName, const char* place) {
    const int address = program.nextID();
    program.execute(QStringLiteral("insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, "
                                   "IS_VERSTORBEN, IS_MITGLIED, PERSPEKTIVE) values (%1, 0, '%2', "
                                   "'%3', '%4', '%5', 0, 1, 0)")
                        .arg(address)
                        .arg(QString::fromLatin1(key), QString::fromLatin1(name),
                             QString::fromLatin1(firstName), QString::fromLatin1(place)));
    const int id = program.nextID();
    program.execute(QStringLiteral("insert into MITGLIEDSCHAFT (ID, RVS, VKEY, BEZIRK_ID, "
                                   "AUFNAHMEDATUM) values (%1, 0, %2, %3, '2015-01-01')")
                        .arg(id)
                        .arg(number)
                        .arg(districtID));
    program.execute(QStringLiteral("insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, "
                                   "MITGLIEDSCHAFT_ID, ADRESSE_ID, HAUPTADRESSE) values (%1, 0, "
                                   "%2, %3, 1)")
                        .arg(program.nextID())
                        .arg(id)
                        .arg(address));
    return id;
  }
  // Adds a due of 30 with a fixed payment date. The payment date is also filled for an open due,
  // so the paid flag alone marks it as open. The amount paid may differ from the 30 owed: H2 has
  // 45.5, and that is the sum the posting books.
  void due(int membershipID, const char* key, int paid, double amount, const char* dokid,
           const char* account = "") {
    // Successive arg() calls fill the lowest placeholder left, so their order must follow the
    // numbers in the SQL: the amount fills %4 and the paid flag %5, the reverse of the parameter
    // order.
    program.execute(
        QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                       "BESCHREIBUNG, GUELTIG_VON, GUELTIG_BIS, FAELLIGKEITSDATUM, "
                       "FAELLIGKEITSBETRAG, BEZAHLT_DATUM, BEZAHLTER_BETRAG, BEZAHLT, DOKID, "
                       "KONTEN_ID_AKTIVAQUARN) values (%1, 0, %2, '%3', '2024-01-01', "
                       "'2024-12-31', '2024-02-28', 30, '2024-03-10', %4, %5, '%6', %7)")
            .arg(program.nextID())
            .arg(membershipID)
            .arg(QString::fromLatin1(key))
            .arg(amount)
            .arg(paid)
            .arg(QString::fromLatin1(dokid))
            .arg(*account ? QStringLiteral("'%1'").arg(QString::fromLatin1(account))
                          : QStringLiteral("NULL")));
  }
  // Looks the due up by its description, so each description may be used once per test.
  QString dueID(const char* key) {
    return program
        .value(QStringLiteral("select ID from MITGLIEDSCHAFT_FAELLIGKEIT where BESCHREIBUNG = '%1'")
                   .arg(QString::fromLatin1(key)))
        .toString();
  }
  // Keeps the order of the names, which is also the order in which the tests expect the dues to be
  // posted.
  QStringList ids(std::initializer_list<const char*> keys) {
    QStringList list;
    for (const char* key : keys) list << dueID(key);
    return list;
  }
  // Over a link of the run's own, or over `link`.
  bool post(const QStringList& dues, QString& text, const QDate& date = QDate(2024, 6, 30),
            db::Connection* link = nullptr) {
    // An invalid date is passed on as an empty QDateTime, so that the run's own check for a
    // missing booking date is reached. A null link makes the run open its own.
    return PostMembershipDues(dues, text, date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime(),
                              qdl::membershipDuesAccess, quarn.get(), link);
  }
  // The due's description and document key, for the dues that carry one.
  QStringList keys() {
    // An unposted due has an empty text or NULL in DOKID; the comparison with '' is true for
    // neither, so both drop out.
    return program.rows(
        "select BESCHREIBUNG, DOKID from MITGLIEDSCHAFT_FAELLIGKEIT where DOKID <> '' and "
        "BESCHREIBUNG <> 'H4' order by BESCHREIBUNG");
  }
  QStringList protocol() {
    return program.rows("select BEFEHL, MELDUNG from PROTOKOLL order by ID");
  }
  // Counts in Quarn. Tables of the program's database, such as the pending table, are read through
  // program instead.
  QString count(const char* table) {
    return quarnValue(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table)));
  }

  // Static, so that its address can be passed as a plain function when the database below is
  // created.
  static void registerTables(TSchemaRegistry& registry) {
    qdl::registerAddressesSchema(registry);
    qdl::registerMembersSchema(registry);
    qdl::registerAccountingSchema(registry);
  }
  testsupport::AreaDatabase program{QStringLiteral("ledger"), &registerTables};
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>();
  TIniDaten savedIniDaten;
};

// Starts each case from a valid call, the paid due H1 on 2024-06-30, and spoils one thing through
// `set`. The message can then come from that check alone. Afterwards there must be no document in
// Quarn and no protocol row.
TEST_P(LedgerPosting, ChecksBeforeTheRunRefuseWithTheirTextAndWriteNothing) {
  struct Case {
    const char* message;
    std::function<void(QStringList&, QDate&)> set;
  };
  // The template case uses the key of an account, which exists in Quarn but is no template. The
  // year case uses 2025, for which the seed has no business year.
  const Case cases[] = {
      {"Buchungsdatum muss angegeben werden", [](QStringList&, QDate& date) { date = {}; }},
      {"Keine bezahlten Fälligkeiten zum Verbuchen angegeben",
       [](QStringList& dues, QDate&) { dues.clear(); }},
      {"Keine gültige Währung angegeben",
       [&](QStringList&, QDate&) { BaseConfig.FirmaID = QStringLiteral("003"); }},
      {"Keine gültige Buchungsschablone angegeben",
       [](QStringList&, QDate&) { IniDaten.BHQuarn.BuchSchabID_Quarn = kRevenue; }},
      {"Für das angegeben Buchsdatum gibt es kein Buchhaltungsjahr",
       [](QStringList&, QDate& date) { date = QDate(2025, 1, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    QStringList dues = ids({"H1"});
    QDate date(2024, 6, 30);
    c.set(dues, date);
    messages->texts.clear();
    // Filled beforehand to show that a refused run also empties the caller's text instead of
    // leaving the lines of an earlier one.
    QString text = QStringLiteral("vorher");
    EXPECT_FALSE(post(dues, text, date));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(messages->texts, QStringList{QString::fromUtf8(c.message)});
    // The cases share one fixture, so the two global settings they may change are put back before
    // the next case.
    BaseConfig.FirmaID = QStringLiteral("001");
    IniDaten.BHQuarn.BuchSchabID_Quarn = QString::fromLatin1(kTemplate);
  }
  EXPECT_EQ(count("DOKUMENTE"), "0");
  EXPECT_THAT(protocol(), IsEmpty());
}

TEST_P(LedgerPosting, TwoPaidDuesArePostedAndCarryTheirDocuments) {
  QString text;
  EXPECT_TRUE(post(ids({"H1", "H2"}), text));
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_EQ(messages->texts, QStringList{"Es wurden 2 von 2 erfolgreich erstellt."});

  // Ordered by key, and keys are given out in posting order, so the first row belongs to H1 and
  // the second to H2.
  const QStringList documents = quarnRows(
      "select DOKID, DOKNUMMER, cast(DOKDATUM as date), DOKKJAHR, WAEHRID, HAUPTWAEHRID, DOKKURSDIVI, "
      "BUCHSCHABID, DOKBUCHUNG, DOKMWSTBERECHNUNG from DOKUMENTE order by DOKID");
  ASSERT_EQ(documents.size(), 2);
  const QString first = documents[0].section('|', 0, 0);
  const QString second = documents[1].section('|', 0, 0);
  EXPECT_THAT(keys(), ElementsAre("H1|" + first, "H2|" + second));
  // The document takes its date and the year in its number from the payment, 2024-03-10, and the
  // running part from membership number 7. The booking below is dated with the run's day instead,
  // 2024-06-30.
  EXPECT_EQ(documents[0].section('|', 1),
            "      2024-7|2024-03-10|20242024|00100000000011|00100000000011|1|" +
                QString::fromLatin1(kTemplate) + "|1|1");
  EXPECT_THAT(quarnRows("select DOKID, BUCHUNGJOURNALNR, JOURNALREGID, BUCHUNGBJAHR, "
                        "BUCHUNGKJAHR, cast(BUCHUNGDATUM as date), BUCHUNGJOURNALART, BUCHUNGSTORNO from "
                        "BUCHUNGEN order by BUCHUNGJOURNALNR"),
              ElementsAre(first + "|1|" + kRegister + "|20242024|20242024|2024-06-30|11|0",
                          second + "|2|" + kRegister +
                              "|20242024|20242024|2024-06-30|11|0"));
  // The member's account (the configured one: the due names none) against the district's.
  EXPECT_THAT(
      quarnRows("select j.JOURNALBEWPOSITION, j.KONTOID, j.GEGENKONTOID, "
                "j.JOURNALBEWSOLLBETRAGOW, j.JOURNALBEWHABENBETRAGHW, j.JOURNALBEWBUCHUNGNR, "
                "j.JOURNALBEWBESCHREIBUNG, j.JOURNALBEWTYP, iif(j.BUCHUNGID = b.BUCHUNGID, 'same', "
                "'other') from "
                "JOURNALBEWEGUNGEN j join BUCHUNGEN b on b.DOKID = j.DOKID where j.DOKID = '" +
                second + "' order by j.JOURNALBEWPOSITION"),
      ElementsAre(QStringLiteral("1|%1|%2|45.5|0|SH-       2                   |Huber  Anna, "
                                 "Bozen, H2|2|same")
                      .arg(kBank, kRevenue),
                  QStringLiteral("2|%1|%2|0|45.5|SH-       2                   |Huber  Anna, "
                                 "Bozen, H2|2|same")
                      .arg(kRevenue, kBank)));
  // One cost posting for each of the two bookings, and no register lock left behind.
  EXPECT_EQ(count("KOSTENBUCHUNGEN"), "2");
  EXPECT_EQ(count("REGISTERSPERREN"), "0");
  const QStringList bookings = quarnRows("select BUCHUNGID from BUCHUNGEN order by BUCHUNGJOURNALNR");
  EXPECT_THAT(protocol(), ElementsAre("SH-Buchung ID: " + bookings[0] + " JoNr.: 1|OK",
                                      "SH-Buchung ID: " + bookings[1] + " JoNr.: 2|OK"));
  // The pending pairs exist just between the claim and the write of the keys; after a complete run
  // none may remain.
  EXPECT_EQ(program.value("select count(*) from FAELLIGKEIT_VERBUCHUNG").toInt(), 0);

  // Posted ones (H1, and H4 before) are passed over as such, an open one (H3) without a trace.
  messages->texts.clear();
  // False although nothing failed, because this run booked nothing. The count of 2 in the text
  // stands for H1 and H4; H3 is unpaid and isn't mentioned.
  EXPECT_FALSE(post(ids({"H1", "H3", "H4"}), text));
  EXPECT_EQ(text,
            "2 Fälligkeiten waren bereits verbucht (vermutlich inzwischen an einem anderen "
            "Arbeitsplatz) und wurden übergangen. Das ist kein Fehler.\r\nVerbuchen nicht "
            "erfolgreich abgeschlossen.");
  EXPECT_THAT(messages->texts, IsEmpty());
  EXPECT_EQ(count("DOKUMENTE"), "2");
  EXPECT_EQ(protocol().size(), 2);
}

TEST_P(LedgerPosting, AllPostedIsCompleteAndTheOwnAccountOfAnotherCompanyGivesWayToTheConfigured) {
  // K1's district has no revenue account: give it one; its own account is of company 002.
  program.execute(QStringLiteral("update BEZIRK set KONTEN_ID_ERLOESQUARN = '%1' where VKEY = "
                                 "'LEER'")
                      .arg(kRevenue));
  // Differs from the account the fixture configures, so the row below proves that the current
  // setting was used.
  IniDaten.BHQuarn.KontoID_Quarn = QString::fromLatin1(kCash);
  QString text;
  EXPECT_TRUE(post(ids({"K1"}), text));
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_THAT(quarnRows("select KONTOID from JOURNALBEWEGUNGEN where JOURNALBEWPOSITION = 1"),
              ElementsAre(kCash));
}

// K1 lacks both sides: the configured account is cleared, its own belongs to another company, and
// its district has none. Both gaps must be told in one run, so the check may not stop at the
// first. As the due is passed over before anything is booked, there is neither a dialog nor a
// protocol row.
TEST_P(LedgerPosting, MissingAccountsGiveTwoLinesAccountFirstAndPassTheDueOver) {
  IniDaten.BHQuarn.KontoID_Quarn.clear();
  QString text;
  EXPECT_FALSE(post(ids({"K1"}), text));
  EXPECT_EQ(text,
            "Es muss ein Konto (Konfiguration oder Adresse) für Mitglied \"Max Kofler\"  angegeben "
            "werden.\r\nEs muss ein Gegenkonto im Bezirk \"LEER\" angegeben werden.\r\nVerbuchen "
            "nicht erfolgreich abgeschlossen.");
  EXPECT_THAT(messages->texts, IsEmpty());
  EXPECT_EQ(count("DOKUMENTE"), "0");
  EXPECT_THAT(protocol(), IsEmpty());
}

// A run is one unit in Quarn: if the second booking fails, the first is taken back as well and the
// third isn't kept either. What remains is one protocol row with the error, in the program's own
// database, which the rollback in Quarn doesn't touch.
TEST_P(LedgerPosting, FailureInTheSecondOfThreeLeavesNoQuarnRowAndNoKey) {
  struct Case {
    const char* point;
    const char* error;
    int passing;  // calls that pass before the failing one
  };
  // The cost posting of the second booking; the register's lock and update of the second (a
  // failed register call fails the due instead of booking journal number 0). The run locks the
  // register once before its first booking.
  const Case cases[] = {{"create_kostenbuchung", "create_kostenbuchung fehlgeschlagen", 1},
                        {"LockNummer", "LockNummer fehlgeschlagen", 2},
                        {"UpdateNummer", "UpdateNummer fehlgeschlagen", 1}};
  // A third due, so that the failure falls in the middle of the run and not on its last booking.
  due(program.value("select MITGLIEDSCHAFT_ID from MITGLIEDSCHAFT_FAELLIGKEIT where "
                    "BESCHREIBUNG = 'H1'")
          .toInt(),
      "H5", 1, 30, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    // Removes the fail point of the case before, so that one point alone acts in each case.
    quarn->executeImmediate("delete from FEHLERPUNKTE");
    quarn->executeImmediate(
        QStringLiteral("insert into FEHLERPUNKTE (PUNKT, NACH) values ('%1', %2)")
            .arg(c.point)
            .arg(c.passing));
    program.execute("delete from PROTOKOLL");
    messages->texts.clear();
    QString text;
    EXPECT_FALSE(post(ids({"H1", "H2", "H5"}), text));
    EXPECT_EQ(text, "Verbuchen nicht erfolgreich abgeschlossen.");
    ASSERT_EQ(messages->texts.size(), 1);
    EXPECT_TRUE(messages->texts[0].startsWith("Fehler beim Erstellen der Buchungen: "));
    EXPECT_TRUE(messages->texts[0].contains(c.error)) << messages->texts[0].toStdString();
    const QStringList rows = protocol();
    // The first booking had succeeded before it was rolled back, so it must not show up here with
    // an OK row.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith("SH-Buchung ID: ")) << rows[0].toStdString();
    EXPECT_TRUE(rows[0].contains(c.error)) << rows[0].toStdString();
    for (const char* table : {"DOKUMENTE", "BUCHUNGEN", "JOURNALBEWEGUNGEN", "KOSTENBUCHUNGEN",
                              "REGISTERBELEGUNGEN", "REGISTERSPERREN"})
      EXPECT_EQ(count(table), "0") << table;
    // With nothing booked, the claims must be withdrawn too; a pair left behind would make the
    // next run look for a document that doesn't exist.
    EXPECT_THAT(keys(), IsEmpty());
    EXPECT_EQ(program.value("select count(*) from FAELLIGKEIT_VERBUCHUNG").toInt(), 0);
  }
}

// Quarn commits first and the keys are written afterwards in another database, so both can't
// succeed or fail as one. The pending table bridges that gap: it keeps which due belongs to which
// document until a later run has written the keys.
TEST_P(LedgerPosting, KeysThatCannotBeWrittenAreNamedAndTheNextRunWritesThemWithoutPosting) {
  // The exception must exist before the trigger that names it can be created.
  program.execute("create exception NO_KEY 'kein Schlüssel'");
  // Fires on a change of DOKID alone; "is distinct from" also compares NULL properly. Other
  // updates of a due still pass, so it is the key write that fails.
  program.execute("create trigger NO_KEY_DOKID for MITGLIEDSCHAFT_FAELLIGKEIT before update as "
                  "begin if (old.DOKID is distinct from new.DOKID) then exception NO_KEY; end");
  QString text;
  EXPECT_FALSE(post(ids({"H1", "H2"}), text));
  const QStringList documents = quarnRows("select DOKID from DOKUMENTE order by DOKID");
  ASSERT_EQ(documents.size(), 2) << "Quarn committed";
  ASSERT_EQ(messages->texts.size(), 1);
  for (const char* due : {"H1", "H2"})
    EXPECT_TRUE(messages->texts[0].contains(QStringLiteral("Fälligkeit %1 → Dokument ")
                                                .arg(dueID(due))))
        << messages->texts[0].toStdString();
  EXPECT_TRUE(messages->texts[0].contains(documents[0]) && messages->texts[0].contains(documents[1]));
  EXPECT_THAT(keys(), IsEmpty());
  EXPECT_THAT(protocol(), IsEmpty()) << "the OK rows go with the keys";
  // Both pairs stay behind; they are what the next run works from.
  EXPECT_EQ(program.value("select count(*) from FAELLIGKEIT_VERBUCHUNG").toInt(), 2);

  // A pair whose document Quarn does not hold is dropped; the others get their keys.
  program.execute("drop trigger NO_KEY_DOKID");
  // The third pair names a document that Quarn doesn't have. It carries a register and a year, so
  // the run can tell that its recorder is finished and may drop it.
  program.execute(
      QStringLiteral("insert into FAELLIGKEIT_VERBUCHUNG (MITGLIEDSCHAFT_FAELLIGKEIT_ID, DOKID, "
                     "BEFEHL, JOURNALREGID, JAHRKODE) values (%1, '00100000099999', "
                     "'x', '00100000000090', '20242024')")
          .arg(dueID("H3")));
  messages->texts.clear();
  // False although the keys get written, because the return value speaks of new bookings and this
  // run makes none.
  EXPECT_FALSE(post(ids({"H1", "H2"}), text)) << "nothing left to post";
  EXPECT_THAT(messages->texts, IsEmpty());
  EXPECT_EQ(count("DOKUMENTE"), "2") << "not posted again";
  // H3 is absent: its pair was removed without leaving a key in the due.
  EXPECT_THAT(keys(), ElementsAre("H1|" + documents[0], "H2|" + documents[1]));
  EXPECT_EQ(protocol().size(), 2);
  EXPECT_EQ(program.value("select count(*) from FAELLIGKEIT_VERBUCHUNG").toInt(), 0);
}

// Between the commit in Quarn and the write of the key, another seat has written the key this
// run drew for the due (it settled the run's claim), another key, or the due is gone. The same
// key ties the document as well; the others name the document and what to check in Quarn, and
// the run neither says it succeeded nor returns true.
TEST_P(LedgerPosting, AKeyWrittenMeanwhileTiesTheDocumentAndAnotherKeyOrAGoneDueIsNamed) {
  // The new dues S1 to S3 are attached to the same member as H1, whose district has a revenue
  // account, so that they can be posted.
  const int huber = program
                        .value(
                            "select MITGLIEDSCHAFT_ID from MITGLIEDSCHAFT_FAELLIGKEIT "
                            "where BESCHREIBUNG = 'H1'")
                        .toInt();
  struct Case {
    const char* due;
    const char* meanwhile;  // run on another seat before the key write; %1 the run's key
    const char* line;       // before the closing lines; %1 the due, %2 the run's document
    bool posted;
  };
  // S1 gets the same key, S2 a different one, and S3 is deleted. S1 counts as success, since the
  // document ends up with its due either way.
  const Case cases[] = {
      {"S1", "update MITGLIEDSCHAFT_FAELLIGKEIT set DOKID = '%1' where BESCHREIBUNG = 'S1'",
       nullptr, true},
      {"S2",
       "update MITGLIEDSCHAFT_FAELLIGKEIT set DOKID = '00100000000555' where BESCHREIBUNG = 'S2'",
       "Fälligkeit %1 trägt bereits das Dokument 00100000000555; das in Quarn gebuchte Dokument "
       "%2 wurde ihr nicht zugeordnet. Bitte prüfen Sie in Quarn, ob die Fälligkeit doppelt "
       "gebucht ist, und stornieren Sie gegebenenfalls das Dokument %2.",
       false},
      {"S3", "delete from MITGLIEDSCHAFT_FAELLIGKEIT where BESCHREIBUNG = 'S3'",
       "Fälligkeit %1 wurde nicht gefunden; das in Quarn gebuchte Dokument %2 wurde ihr nicht "
       "zugeordnet. Bitte prüfen Sie das Dokument in Quarn und stornieren Sie es gegebenenfalls.",
       false},
  };
  // A connection of its own, so its changes reach the run as those of another user would.
  auto otherSeat = program.database().connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.due);
    // Each case posts a due of its own, so the outcome of one case can't influence the next.
    due(huber, c.due, 1, 30, "");
    const QString id = dueID(c.due);
    // Wraps the normal access and replaces one function in it. The change from the other seat
    // therefore falls exactly between the commit in Quarn and the key write, without any timing.
    const qdl::DuesLedgerSource dues = [&](db::Connection& link) {
      qdl::DuesLedgerAccess access = qdl::membershipDuesAccess(link);
      // The original function is copied into `write` before the member is overwritten. Calling
      // access.WriteDocumentKey inside would refer to a local that is gone by then.
      access.WriteDocumentKey = [&, write = access.WriteDocumentKey](
                                    db::Connection& connection, int dueID, const QString& key) {
        // Statements without %1 pass through arg() unchanged, so the key is filled in for S1
        // alone.
        otherSeat->executeImmediate(QString::fromUtf8(c.meanwhile).arg(key));
        return write(connection, dueID, key);
      };
      return access;
    };
    messages->texts.clear();
    program.execute("delete from PROTOKOLL");
    QString text;
    EXPECT_EQ(PostMembershipDues({id}, text, QDateTime(QDate(2024, 6, 30), QTime(0, 0)), dues,
                                 quarn.get()),
              c.posted);
    // Documents of the earlier cases are still there, so the newest key is the one this run has
    // booked.
    const QString document = quarnValue("select DOKID from DOKUMENTE order by DOKID desc rows 1");
    if (c.posted) {
      EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
      EXPECT_EQ(messages->texts, QStringList{"Es wurden 1 von 1 erfolgreich erstellt."});
      EXPECT_EQ(
          program.value("select DOKID from MITGLIEDSCHAFT_FAELLIGKEIT where ID = " + id).toString(),
          document);
      EXPECT_THAT(protocol(), IsEmpty()) << "the seat that wrote the key wrote its row";
    } else {
      // The second case names the document twice, and arg() replaces both places. The line about
      // the due comes first and the closing lines follow.
      EXPECT_EQ(text, QString::fromUtf8(c.line).arg(id, document) +
                          "\r\nIn Quarn gebucht: 1 Fälligkeit, davon mit eingetragenem "
                          "Dokument: 0. Die übrigen Dokumente sind keiner Fälligkeit "
                          "zugeordnet.\r\nVerbuchen mit Fehlern teilweise erfolgreich "
                          "abgeschlossen.");
      EXPECT_EQ(messages->texts,
                QStringList{"Die Buchungen sind in Quarn gespeichert, aber 1 Dokument konnte "
                            "nicht bei seiner Fälligkeit eingetragen werden. Bitte prüfen Sie "
                            "die Meldungen und die genannten Dokumente in Quarn."});
    }
    // The claim is settled in each of the three cases, also when the due has gone; otherwise later
    // runs would keep taking it up.
    EXPECT_EQ(program.value("select count(*) from FAELLIGKEIT_VERBUCHUNG").toInt(), 0);
  }
}

TEST_P(LedgerPosting, ADueNamedTwiceIsPostedOnce) {
  QString text;
  QStringList dues = ids({"H1", "H2"});
  // The list becomes H1, H1, H2. The summary says 2 of 2, so the repeated due is left out of the
  // total as well and the run still counts as complete.
  dues.insert(1, dues[0]);
  EXPECT_TRUE(post(dues, text));
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_EQ(messages->texts, QStringList{"Es wurden 2 von 2 erfolgreich erstellt."});
  EXPECT_EQ(count("DOKUMENTE"), "2");
  EXPECT_EQ(keys().size(), 2);
}

// One locked due holds back the keys of the whole run: H2 is free, yet the text reports 0 keys
// written. The keys are written together or not at all, and both pairs are left for a later run.
TEST_P(LedgerPosting, KeysOfDuesAnotherSeatHoldsAreNamedInWordsAndAnySeatWritesThemLater) {
  // Another seat edits H1 and keeps its transaction open past the lock time-out.
  auto editor = program.database().connect();
  editor->startTransaction();
  // The uncommitted update keeps a lock on the row of H1, against which the key write of the run
  // fails.
  editor->executeImmediate("update MITGLIEDSCHAFT_FAELLIGKEIT set RVS = RVS + 1 where ID = " +
                           dueID("H1"));
  QString text;
  EXPECT_FALSE(post(ids({"H1", "H2"}), text));
  EXPECT_EQ(text,
            "In Quarn gebucht: 2 Fälligkeiten, davon mit eingetragenem Dokument: 0. Die übrigen "
            "Dokumente trägt der nächste Lauf ein.\r\nVerbuchen mit Fehlern teilweise erfolgreich "
            "abgeschlossen.");
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_TRUE(messages->texts[0].contains(
      "Die Fälligkeiten werden gerade an einem anderen Arbeitsplatz bearbeitet."))
      << messages->texts[0].toStdString();
  // Frees the row, so that the run below can write both keys.
  editor->rollback();

  // A second seat writes them while the first one stays connected: its run is over.
  auto other = program.database().connect();
  // The run takes its seat from the global connection, so this makes it run as another seat. It is
  // set back right after the call, because `other` is a local of this test and ends with it.
  BaseConfig.Connection = other.get();
  messages->texts.clear();
  EXPECT_FALSE(post(ids({"H1", "H2"}), text));
  BaseConfig.Connection = &program.connection();
  EXPECT_EQ(text,
            "Aus einem früheren Lauf wurden die Dokumente von 2 Fälligkeiten eingetragen.\r\n"
            "Verbuchen abgeschlossen: Es wurde nichts neu gebucht, nur die Dokumente eines "
            "früheren Laufs wurden eingetragen.");
  // Keys written late are told in the text alone; no dialog opens for them.
  EXPECT_THAT(messages->texts, IsEmpty());
  EXPECT_EQ(count("DOKUMENTE"), "2");
  EXPECT_EQ(keys().size(), 2);
}

// A pair left in the pending table is settled only once the run that recorded it is over:
// while the server still has its attachment, Quarn may hold its document uncommitted. A pair
// without register (an older version wrote it) is settled only when its document stands in
// Quarn: no hold shows whether its run is over.
TEST_P(LedgerPosting, PendingPairsAreSettledOnlyOnceTheirRunIsOver) {
  // Says who left the pair. From it follow the attachment stored with the pair, whether register
  // and year are filled, and for ThisSeat also the link the run uses.
  enum class Recorder { OtherSeat, GoneSeat, OlderProgram, ThisSeat };
  struct Case {
    const char* title;
    Recorder recorder;
    bool documentInQuarn;
    const char* text;
    bool pairStays;
    int newDocuments;
    const char* year = "20242024";  // of the row's register
  };
  const char* const passedOver =
      "1 Fälligkeit wird gerade an einem anderen Arbeitsplatz verbucht und wurde übergangen. "
      "Bitte versuchen Sie es später erneut.\r\nVerbuchen nicht erfolgreich abgeschlossen.";
  const char* const earlierKey =
      "Aus einem früheren Lauf wurde das Dokument von 1 Fälligkeit eingetragen.\r\nVerbuchen "
      "abgeschlossen: Es wurde nichts neu gebucht, nur die Dokumente eines früheren Laufs "
      "wurden eingetragen.";
  // Each case gives the state of one left pair and what a run over H2 makes of it. A running
  // recorder wins over the document: even with the document in Quarn the pair stays. Once the
  // recorder is gone, the document decides: if it is there the key is written, if not the pair is
  // dropped and the due is booked anew.
  const Case cases[] = {
      {"another seat's running run, no document yet", Recorder::OtherSeat, false, passedOver,
       true, 0},
      {"another seat's running run, document committed", Recorder::OtherSeat, true, passedOver,
       true, 0},
      {"a killed seat's run without document", Recorder::GoneSeat, false,
       "Verbuchen erfolgreich abgeschlossen.", false, 1},
      {"a killed seat's run with its document", Recorder::GoneSeat, true, earlierKey, false, 0},
      {"a pair of the older form", Recorder::OlderProgram, false,
       "1 Fälligkeit wurde von einer älteren Programmversion zum Verbuchen vorgemerkt und "
       "übergangen, da sich nicht feststellen lässt, ob deren Lauf sie noch in Quarn bucht:\r\n"
       "Fälligkeit <H2> → Dokument 00100000099999\r\nBitte beenden Sie die ältere "
       "Programmversion an allen Arbeitsplätzen. Trägt danach kein Lauf das Dokument einer "
       "Fälligkeit ein, weil Quarn es nicht enthält, lassen Sie ihre Vormerkung (Tabelle "
       "FAELLIGKEIT_VERBUCHUNG) von der Datenbankbetreuung löschen und verbuchen Sie sie "
       "erneut.\r\nVerbuchen nicht erfolgreich abgeschlossen.",
       true, 0},
      {"a pair of the older form with its document", Recorder::OlderProgram, true, earlierKey,
       false, 0},
      {"a killed seat's run in a year Quarn no longer has", Recorder::GoneSeat, false,
       "1 Fälligkeit übergangen: Das Geschäftsjahr 19991999, unter dem ein früherer Lauf sie "
       "vorgemerkt hat, fehlt in Quarn.\r\nVerbuchen nicht erfolgreich abgeschlossen.",
       true, 0, "19991999"},
      {"an earlier run over the run's link", Recorder::ThisSeat, false,
       "Verbuchen erfolgreich abgeschlossen.", false, 1},
  };
  // Firebird answers with the id of the connection that asks, so the query has to run on the very
  // connection whose id is wanted.
  const auto attachmentOf = [](db::Connection& connection) {
    return testsupport::queryValue(connection, "select current_connection from rdb$database")
        .toLongLong();
  };
  auto otherSeat = program.database().connect();
  auto goneSeat = program.database().connect();
  // Read before closing. Afterwards the id belongs to no live attachment, which is just how a
  // killed seat looks to the server.
  const qlonglong gone = attachmentOf(*goneSeat);
  goneSeat->close();
  QString text;
  // Posts H1 to get a real document. Cases with documentInQuarn let the pair of H2 point to its
  // key; the others use a key that Quarn doesn't hold.
  ASSERT_TRUE(post(ids({"H1"}), text));  // a document Quarn holds
  const QString committed = quarnValue("select DOKID from DOKUMENTE");
  const QString h2 = dueID("H2");

  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Both the pending pair and the key of H2 are put back, because a case that settles or posts
    // would change the start of the next.
    program.execute("delete from FAELLIGKEIT_VERBUCHUNG");
    program.execute("update MITGLIEDSCHAFT_FAELLIGKEIT set DOKID = '' where ID = " + h2);
    // Stays NULL for the older form, which gets no register and no year either.
    QString attachment = QStringLiteral("NULL");
    if (c.recorder == Recorder::OtherSeat) attachment = QString::number(attachmentOf(*otherSeat));
    if (c.recorder == Recorder::GoneSeat) attachment = QString::number(gone);
    if (c.recorder == Recorder::ThisSeat)
      attachment = QString::number(attachmentOf(program.connection()));
    const QString document = c.documentInQuarn ? committed : QStringLiteral("00100000099999");
    const QString journalRegister = c.recorder == Recorder::OlderProgram
                                        ? QStringLiteral("NULL")
                                        : QStringLiteral("'00100000000090'");
    const QString year = c.recorder == Recorder::OlderProgram
                             ? QStringLiteral("NULL")
                             : QStringLiteral("'%1'").arg(QString::fromLatin1(c.year));
    program.execute(
        QStringLiteral("insert into FAELLIGKEIT_VERBUCHUNG (MITGLIEDSCHAFT_FAELLIGKEIT_ID, DOKID, "
                       "BEFEHL, ATTACHMENT_ID, ATTACHMENT_USER, JOURNALREGID, "
                       "JAHRKODE) values (%1, '%2', 'x', %3, 'SYSDBA', %4, %5)")
            .arg(h2, document, attachment, journalRegister, year));
    // Documents pile up over the cases, so each one is measured by how many it adds.
    const int before = count("DOKUMENTE").toInt();
    messages->texts.clear();

    // For ThisSeat the run gets the same link whose id stands in the pair. That attachment is
    // alive, but the earlier run on it must be over if a new one can start there, so the pair is
    // settled and not passed over.
    post({h2}, text, QDate(2024, 6, 30),
         c.recorder == Recorder::ThisSeat ? &program.connection() : nullptr);
    EXPECT_EQ(text, QString::fromUtf8(c.text).replace(QStringLiteral("<H2>"), h2));
    EXPECT_EQ(program.value("select count(*) from FAELLIGKEIT_VERBUCHUNG").toInt(),
              c.pairStays ? 1 : 0);
    EXPECT_EQ(count("DOKUMENTE").toInt(), before + c.newDocuments);
    const QString key =
        program.value("select DOKID from MITGLIEDSCHAFT_FAELLIGKEIT where ID = " + h2).toString();
    // Three outcomes: a pair that stays leaves the due without key, a settled one gives it the
    // document from H1's run, and a new booking gives it the highest key in Quarn.
    const QString expected = c.pairStays            ? QString()
                             : c.newDocuments == 0 ? committed
                                                   : quarnValue("select max(DOKID) from DOKUMENTE");
    EXPECT_EQ(key, expected);
  }
}

// The run's own link to the program's database is lost while it writes the key of an earlier
// run's document: that failure and the run's claims, which the lost link cannot write, are told
// in German, nothing is booked, and the next run writes the key and books the due once.
TEST_P(LedgerPosting, ALinkLostWhileSettlingAnEarlierRunIsToldInWordsAndTheNextRunPosts) {
  QString text;
  ASSERT_TRUE(post(ids({"H1"}), text));
  const QString h1 = dueID("H1");
  const QString committed = quarnValue("select DOKID from DOKUMENTE");
  // An earlier run that lost its link after its commit: its document stands, its key does not.
  program.execute("update MITGLIEDSCHAFT_FAELLIGKEIT set DOKID = '' where ID = " + h1);
  // The pair carries register and year but no attachment, and its document does stand in Quarn, so
  // the next run tries to write the key at once.
  program.execute(QStringLiteral("insert into FAELLIGKEIT_VERBUCHUNG (MITGLIEDSCHAFT_FAELLIGKEIT_ID, "
                                 "DOKID, BEFEHL, JOURNALREGID, JAHRKODE) values (%1, '%2', 'x', "
                                 "'00100000000090', '20242024')")
                      .arg(h1, committed));
  // Cuts the link right before the first key write. That write belongs to H1 from the earlier run,
  // so H2 hasn't been booked at this point.
  const qdl::DuesLedgerSource losing = [&](db::Connection& link) {
    qdl::DuesLedgerAccess access = qdl::membershipDuesAccess(link);
    access.WriteDocumentKey = [&, write = access.WriteDocumentKey](
                                  db::Connection& connection, int dueID, const QString& key) {
      // Ends the attachment the run has passed in, not the test's own connection, so the checks
      // below can still read the database.
      testsupport::killAttachment(connection, program.database().params());
      return write(connection, dueID, key);
    };
    return access;
  };
  messages->texts.clear();
  EXPECT_FALSE(PostMembershipDues(ids({"H2"}), text, QDateTime(QDate(2024, 6, 30), QTime(0, 0)),
                                  losing, quarn.get()));
  EXPECT_THAT(messages->texts,
              ElementsAre("Die Buchungen sind in Quarn gespeichert, die Dokumente konnten aber "
                          "nicht bei den Fälligkeiten eingetragen werden (der nächste Lauf holt es "
                          "nach): Die Verbindung zur Datenbank ist abgebrochen.\r\nFälligkeit " +
                              h1 + " → Dokument " + committed,
                          "Fehler beim Erstellen der Buchungen: Die Verbindung zur Datenbank ist "
                          "abgebrochen. In Quarn wurde nichts gebucht."));
  // Just the document of H1: the run stopped before booking H2, as the second message says.
  EXPECT_EQ(count("DOKUMENTE"), "1");

  messages->texts.clear();
  // The ordinary access over a new link. This run writes the key of H1 and then books H2, and
  // returns true because it has booked something itself.
  EXPECT_TRUE(post(ids({"H2"}), text)) << text.toStdString();
  EXPECT_EQ(text, "Aus einem früheren Lauf wurde das Dokument von 1 Fälligkeit eingetragen.\r\n"
                  "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_EQ(count("DOKUMENTE"), "2");
  EXPECT_EQ(keys().size(), 2);
  EXPECT_EQ(program.value("select count(*) from FAELLIGKEIT_VERBUCHUNG").toInt(), 0);
}

// The accounting server dropped the program's attachment since the last use (a restart, a
// network cut): the run's first read connects again and the run posts as if nothing happened.
TEST_P(LedgerPosting, DroppedQuarnAttachmentIsReconnectedByTheRunsFirstRead) {
  // Ends the connection from the server's side, while the test goes on using the same connection
  // object.
  testsupport::killAttachment(*quarn, standIn.params());
  QString text;
  EXPECT_TRUE(post(ids({"H1"}), text)) << messages->texts.join(u'\n').toStdString();
  EXPECT_EQ(text, "Verbuchen erfolgreich abgeschlossen.");
  EXPECT_TRUE(quarn->isOpen());
  // Read over the same object, so it also shows that the renewed connection serves later queries.
  EXPECT_EQ(count("DOKUMENTE"), "1");
  EXPECT_THAT(keys(), ElementsAre("H1|" + quarnValue("select DOKID from DOKUMENTE")));
}

// Runs the suite over the program's own backend without a name prefix; the second instantiation
// needs a different one, QtSql, so that the test names don't clash.
INSTANTIATE_TEST_SUITE_P(, LedgerRecords, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, LedgerRecords, testsupport::throughQtSql(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(, LedgerRegisters, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, LedgerRegisters, testsupport::throughQtSql(),
                         testsupport::connectionKindName);
// The kind of connection changes the way to Quarn alone; the program's own database is opened the
// same way in both.
INSTANTIATE_TEST_SUITE_P(, LedgerPosting, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, LedgerPosting, testsupport::throughQtSql(),
                         testsupport::connectionKindName);

}  // namespace test_ledger

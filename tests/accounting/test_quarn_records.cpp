// The records of the accounting system's schema on its Firebird stand-in: the conventions every
// Quarn record shares (keys, statements, row version, company), and the customer, address,
// account, currency, template, classification and text records.

#include "accounting/uAdressen.h"
#include "accounting/uBuchungsschablonen.h"
#include "accounting/uKlassifizierungen.h"
#include "accounting/uKonten.h"
#include "accounting/uKontenKontennummern.h"
#include "accounting/uKunden.h"
#include "accounting/uKundenadressen.h"
#include "accounting/uTexte.h"
#include "accounting/uWaehrungen.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/CallBound.h"
#include "framework/sql/uConnectionGuard.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/QuarnStandIn.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/ResumingPrompt.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QScopeGuard>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_quarn_records {

using testsupport::queryRows;
using testsupport::queryValue;

// The expected insert text, compared character by character with what the record produced, so
// spaces and the capital in "Values" count. Columns and placeholders run in the same order, and a
// column added to the record must be added in both halves. UPDATECNT is bound here like any other
// column, unlike in the update below.
const char* const kCustomerInsert =
    "insert into Kunden (KUNID, FIRMAID, ADRID, VERWALTUNGADRID, MWSTID, WAEHRID, ZARTID, "
    "BANKID, BNKGRPID, FRAID, VERTRID, KUNRECHNTRAEGERID, KONTOID, ERLOESKONTOID, VERSARTID, "
    "VERSMITTELID, KZUSADRID, PROJEKTKZUSADRID, MAHNGRUPPENID, KUNNUMMER, KUNKUERZEL, "
    "KUNLIEFNUMMER, KUNKUNDESEIT, KUNRECHTSFORM, KUNHERKUNFT, KUNMWSTBERECHNUNG, "
    "KUNZAHLSTOP1VON, KUNZAHLSTOP1BIS, KUNZAHLSTOP1ZIEL, KUNZAHLSTOP2VON, KUNZAHLSTOP2BIS, "
    "KUNZAHLSTOP2ZIEL, PREISSCHLID, KUNKONTONUMMER, KUNKONTONUMMERCIN, KUNKREDITLIMIT, "
    "KUNKREDITLIMITBEMERKUNG, KUNKREDITLIMITPRUEFEN, KUNRABATTEANZEIGEN, KUNBESUCHSZYKLUS, "
    "LIEFBEDID, KUNLIEFBEDWERT, KUNVERPACKSPESEN, KUNLIEFBEDANZAHLKM, "
    "KUNLIEFBEDANZAHLFAHRTZEIT, KUNVERPACKART, KUNSPESENBERECH, KUNRECHNUNGSKOPIEN, "
    "KUNLIEFERSCHEINKOPIEN, KUNSAMMELRECHN, KUNFAKTURIERPERIODE, KUNDOKVORSCHLAG, "
    "KUNPREISDRUCKLFS, KUNPREISINKLUSIVE, KUNVERKAUFGESPERRT, KUNRESTPOSTEN, "
    "KUNNICHTLIEFERBAR, KUNMAHNEN, KUNSONDERMASSE, KUNSTATISTIK, KUNABC, KUNBEMERKUNG, "
    "KUNGESPERRT, KUNINAKTIV, CREATEDATE, UPDATEDATE, UPDATECNT, CREATEUSER, UPDATEUSER, "
    "KUNRECHNUNGSRABATT1, KUNRECHNUNGSRABATT2, KUNRECHNUNGSRABATT3, KUNRECHNUNGSRABATT4, "
    "KUNRECHNUNGSRABATT5, KUNTEILLIEFERUNGERLAUBT, KUNMWSTAUFSCHUB, KUNIBAN, "
    "KUNZAHLUNGSNOTIZ, KUNFIDOBLOCKIERT, BENID, KUNZAHLFIXERTAG, VERTRID2, VERTRID3, "
    "VERTRID4, VERTRID5, KUNVERTRLABEL, KUNVERTR2LABEL, KUNVERTR3LABEL, KUNVERTR4LABEL, "
    "KUNVERTR5LABEL, KUNKREDITSTART, KUNKREDITENDE, KUNZAHLDOKUEBERKUNDE, LIEFBEDID2, "
    "KUNLIEFBEDWERT2, KUNLIEFBEDANZAHLKM2, KUNLIEFBEDANZAHLFAHRTZEIT2, KUNLEERGUTKAUTIONEN, "
    "KUNEVRECHNUNG, KUNEVRECHNUNGEMAIL, KUNEVMAHNUNG, KUNEVMAHNUNGEMAIL, KUNEVSTATUS, "
    "KUNEVDATUM, KUNEVBEZUGSPERSON, KUNEVAN, KOEID, KUNEXTERNKEY, KUNKONDOMINIUM, "
    "KUNKOMMISSIONIERART, STGRPID, KUNKONTROLLEMINDESTVKPREIS, KUNZUSCHLAG1, KUNZUSCHLAG2, "
    "KUNFAKTURIERMODUS, KUNFAKTURIERMODUSLIMIT, KUNGEBURTSDATUM, KUNEXPORTUERNUMMER, "
    "KUNEXPORTUERDATUM, KUNEXPORTUERPOSITION, KUNEXPORTEURGUELTIGBIS, KUNEVZAHLUNGSDOK, "
    "KUNEVZAHLUNGSDOKEMAIL, KUNCODICESIA, KUNCODICEDESTINARIO, KUNMWSTSPLITPAYMENT) Values "
    "(:KUNID, :FIRMAID, :ADRID, :VERWALTUNGADRID, :MWSTID, :WAEHRID, :ZARTID, :BANKID, "
    ":BNKGRPID, :FRAID, :VERTRID, :KUNRECHNTRAEGERID, :KONTOID, :ERLOESKONTOID, :VERSARTID, "
    ":VERSMITTELID, :KZUSADRID, :PROJEKTKZUSADRID, :MAHNGRUPPENID, :KUNNUMMER, :KUNKUERZEL, "
    ":KUNLIEFNUMMER, :KUNKUNDESEIT, :KUNRECHTSFORM, :KUNHERKUNFT, :KUNMWSTBERECHNUNG, "
    ":KUNZAHLSTOP1VON, :KUNZAHLSTOP1BIS, :KUNZAHLSTOP1ZIEL, :KUNZAHLSTOP2VON, "
    ":KUNZAHLSTOP2BIS, :KUNZAHLSTOP2ZIEL, :PREISSCHLID, :KUNKONTONUMMER, :KUNKONTONUMMERCIN, "
    ":KUNKREDITLIMIT, :KUNKREDITLIMITBEMERKUNG, :KUNKREDITLIMITPRUEFEN, :KUNRABATTEANZEIGEN, "
    ":KUNBESUCHSZYKLUS, :LIEFBEDID, :KUNLIEFBEDWERT, :KUNVERPACKSPESEN, :KUNLIEFBEDANZAHLKM, "
    ":KUNLIEFBEDANZAHLFAHRTZEIT, :KUNVERPACKART, :KUNSPESENBERECH, :KUNRECHNUNGSKOPIEN, "
    ":KUNLIEFERSCHEINKOPIEN, :KUNSAMMELRECHN, :KUNFAKTURIERPERIODE, :KUNDOKVORSCHLAG, "
    ":KUNPREISDRUCKLFS, :KUNPREISINKLUSIVE, :KUNVERKAUFGESPERRT, :KUNRESTPOSTEN, "
    ":KUNNICHTLIEFERBAR, :KUNMAHNEN, :KUNSONDERMASSE, :KUNSTATISTIK, :KUNABC, :KUNBEMERKUNG, "
    ":KUNGESPERRT, :KUNINAKTIV, :CREATEDATE, :UPDATEDATE, :UPDATECNT, :CREATEUSER, "
    ":UPDATEUSER, :KUNRECHNUNGSRABATT1, :KUNRECHNUNGSRABATT2, :KUNRECHNUNGSRABATT3, "
    ":KUNRECHNUNGSRABATT4, :KUNRECHNUNGSRABATT5, :KUNTEILLIEFERUNGERLAUBT, :KUNMWSTAUFSCHUB, "
    ":KUNIBAN, :KUNZAHLUNGSNOTIZ, :KUNFIDOBLOCKIERT, :BENID, :KUNZAHLFIXERTAG, :VERTRID2, "
    ":VERTRID3, :VERTRID4, :VERTRID5, :KUNVERTRLABEL, :KUNVERTR2LABEL, :KUNVERTR3LABEL, "
    ":KUNVERTR4LABEL, :KUNVERTR5LABEL, :KUNKREDITSTART, :KUNKREDITENDE, "
    ":KUNZAHLDOKUEBERKUNDE, :LIEFBEDID2, :KUNLIEFBEDWERT2, :KUNLIEFBEDANZAHLKM2, "
    ":KUNLIEFBEDANZAHLFAHRTZEIT2, :KUNLEERGUTKAUTIONEN, :KUNEVRECHNUNG, :KUNEVRECHNUNGEMAIL, "
    ":KUNEVMAHNUNG, :KUNEVMAHNUNGEMAIL, :KUNEVSTATUS, :KUNEVDATUM, :KUNEVBEZUGSPERSON, "
    ":KUNEVAN, :KOEID, :KUNEXTERNKEY, :KUNKONDOMINIUM, :KUNKOMMISSIONIERART, :STGRPID, "
    ":KUNKONTROLLEMINDESTVKPREIS, :KUNZUSCHLAG1, :KUNZUSCHLAG2, :KUNFAKTURIERMODUS, "
    ":KUNFAKTURIERMODUSLIMIT, :KUNGEBURTSDATUM, :KUNEXPORTUERNUMMER, :KUNEXPORTUERDATUM, "
    ":KUNEXPORTUERPOSITION, :KUNEXPORTEURGUELTIGBIS, :KUNEVZAHLUNGSDOK, "
    ":KUNEVZAHLUNGSDOKEMAIL, :KUNCODICESIA, :KUNCODICEDESTINARIO, :KUNMWSTSPLITPAYMENT)";
// The expected update text, including the three spaces after "set". The version is raised by the
// server, not bound as a new value: the bound updatecnt appears only in the condition. A row is
// therefore changed only if its stored version equals the held one or is null; in all other cases
// the statement touches no row, which is how a concurrent change shows. KUNID is left out of the
// set list because the key never changes on an update.
const char* const kCustomerUpdate =
    "update Kunden set   updatecnt = updatecnt + 1, FIRMAID = :FIRMAID, ADRID = :ADRID, "
    "VERWALTUNGADRID = :VERWALTUNGADRID, MWSTID = :MWSTID, WAEHRID = :WAEHRID, ZARTID = "
    ":ZARTID, BANKID = :BANKID, BNKGRPID = :BNKGRPID, FRAID = :FRAID, VERTRID = :VERTRID, "
    "KUNRECHNTRAEGERID = :KUNRECHNTRAEGERID, KONTOID = :KONTOID, ERLOESKONTOID = "
    ":ERLOESKONTOID, VERSARTID = :VERSARTID, VERSMITTELID = :VERSMITTELID, KZUSADRID = "
    ":KZUSADRID, PROJEKTKZUSADRID = :PROJEKTKZUSADRID, MAHNGRUPPENID = :MAHNGRUPPENID, "
    "KUNNUMMER = :KUNNUMMER, KUNKUERZEL = :KUNKUERZEL, KUNLIEFNUMMER = :KUNLIEFNUMMER, "
    "KUNKUNDESEIT = :KUNKUNDESEIT, KUNRECHTSFORM = :KUNRECHTSFORM, KUNHERKUNFT = "
    ":KUNHERKUNFT, KUNMWSTBERECHNUNG = :KUNMWSTBERECHNUNG, KUNZAHLSTOP1VON = "
    ":KUNZAHLSTOP1VON, KUNZAHLSTOP1BIS = :KUNZAHLSTOP1BIS, KUNZAHLSTOP1ZIEL = "
    ":KUNZAHLSTOP1ZIEL, KUNZAHLSTOP2VON = :KUNZAHLSTOP2VON, KUNZAHLSTOP2BIS = "
    ":KUNZAHLSTOP2BIS, KUNZAHLSTOP2ZIEL = :KUNZAHLSTOP2ZIEL, PREISSCHLID = :PREISSCHLID, "
    "KUNKONTONUMMER = :KUNKONTONUMMER, KUNKONTONUMMERCIN = :KUNKONTONUMMERCIN, "
    "KUNKREDITLIMIT = :KUNKREDITLIMIT, KUNKREDITLIMITBEMERKUNG = :KUNKREDITLIMITBEMERKUNG, "
    "KUNKREDITLIMITPRUEFEN = :KUNKREDITLIMITPRUEFEN, KUNRABATTEANZEIGEN = "
    ":KUNRABATTEANZEIGEN, KUNBESUCHSZYKLUS = :KUNBESUCHSZYKLUS, LIEFBEDID = :LIEFBEDID, "
    "KUNLIEFBEDWERT = :KUNLIEFBEDWERT, KUNVERPACKSPESEN = :KUNVERPACKSPESEN, "
    "KUNLIEFBEDANZAHLKM = :KUNLIEFBEDANZAHLKM, KUNLIEFBEDANZAHLFAHRTZEIT = "
    ":KUNLIEFBEDANZAHLFAHRTZEIT, KUNVERPACKART = :KUNVERPACKART, KUNSPESENBERECH = "
    ":KUNSPESENBERECH, KUNRECHNUNGSKOPIEN = :KUNRECHNUNGSKOPIEN, KUNLIEFERSCHEINKOPIEN = "
    ":KUNLIEFERSCHEINKOPIEN, KUNSAMMELRECHN = :KUNSAMMELRECHN, KUNFAKTURIERPERIODE = "
    ":KUNFAKTURIERPERIODE, KUNDOKVORSCHLAG = :KUNDOKVORSCHLAG, KUNPREISDRUCKLFS = "
    ":KUNPREISDRUCKLFS, KUNPREISINKLUSIVE = :KUNPREISINKLUSIVE, KUNVERKAUFGESPERRT = "
    ":KUNVERKAUFGESPERRT, KUNRESTPOSTEN = :KUNRESTPOSTEN, KUNNICHTLIEFERBAR = "
    ":KUNNICHTLIEFERBAR, KUNMAHNEN = :KUNMAHNEN, KUNSONDERMASSE = :KUNSONDERMASSE, "
    "KUNSTATISTIK = :KUNSTATISTIK, KUNABC = :KUNABC, KUNBEMERKUNG = :KUNBEMERKUNG, "
    "KUNGESPERRT = :KUNGESPERRT, KUNINAKTIV = :KUNINAKTIV, CREATEDATE = :CREATEDATE, "
    "UPDATEDATE = :UPDATEDATE, CREATEUSER = :CREATEUSER, UPDATEUSER = :UPDATEUSER, "
    "KUNRECHNUNGSRABATT1 = :KUNRECHNUNGSRABATT1, KUNRECHNUNGSRABATT2 = :KUNRECHNUNGSRABATT2, "
    "KUNRECHNUNGSRABATT3 = :KUNRECHNUNGSRABATT3, KUNRECHNUNGSRABATT4 = :KUNRECHNUNGSRABATT4, "
    "KUNRECHNUNGSRABATT5 = :KUNRECHNUNGSRABATT5, KUNTEILLIEFERUNGERLAUBT = "
    ":KUNTEILLIEFERUNGERLAUBT, KUNMWSTAUFSCHUB = :KUNMWSTAUFSCHUB, KUNIBAN = :KUNIBAN, "
    "KUNZAHLUNGSNOTIZ = :KUNZAHLUNGSNOTIZ, KUNFIDOBLOCKIERT = :KUNFIDOBLOCKIERT, BENID = "
    ":BENID, KUNZAHLFIXERTAG = :KUNZAHLFIXERTAG, VERTRID2 = :VERTRID2, VERTRID3 = :VERTRID3, "
    "VERTRID4 = :VERTRID4, VERTRID5 = :VERTRID5, KUNVERTRLABEL = :KUNVERTRLABEL, "
    "KUNVERTR2LABEL = :KUNVERTR2LABEL, KUNVERTR3LABEL = :KUNVERTR3LABEL, KUNVERTR4LABEL = "
    ":KUNVERTR4LABEL, KUNVERTR5LABEL = :KUNVERTR5LABEL, KUNKREDITSTART = :KUNKREDITSTART, "
    "KUNKREDITENDE = :KUNKREDITENDE, KUNZAHLDOKUEBERKUNDE = :KUNZAHLDOKUEBERKUNDE, "
    "LIEFBEDID2 = :LIEFBEDID2, KUNLIEFBEDWERT2 = :KUNLIEFBEDWERT2, KUNLIEFBEDANZAHLKM2 = "
    ":KUNLIEFBEDANZAHLKM2, KUNLIEFBEDANZAHLFAHRTZEIT2 = :KUNLIEFBEDANZAHLFAHRTZEIT2, "
    "KUNLEERGUTKAUTIONEN = :KUNLEERGUTKAUTIONEN, KUNEVRECHNUNG = :KUNEVRECHNUNG, "
    "KUNEVRECHNUNGEMAIL = :KUNEVRECHNUNGEMAIL, KUNEVMAHNUNG = :KUNEVMAHNUNG, "
    "KUNEVMAHNUNGEMAIL = :KUNEVMAHNUNGEMAIL, KUNEVSTATUS = :KUNEVSTATUS, KUNEVDATUM = "
    ":KUNEVDATUM, KUNEVBEZUGSPERSON = :KUNEVBEZUGSPERSON, KUNEVAN = :KUNEVAN, KOEID = "
    ":KOEID, KUNEXTERNKEY = :KUNEXTERNKEY, KUNKONDOMINIUM = :KUNKONDOMINIUM, "
    "KUNKOMMISSIONIERART = :KUNKOMMISSIONIERART, STGRPID = :STGRPID, "
    "KUNKONTROLLEMINDESTVKPREIS = :KUNKONTROLLEMINDESTVKPREIS, KUNZUSCHLAG1 = :KUNZUSCHLAG1, "
    "KUNZUSCHLAG2 = :KUNZUSCHLAG2, KUNFAKTURIERMODUS = :KUNFAKTURIERMODUS, "
    "KUNFAKTURIERMODUSLIMIT = :KUNFAKTURIERMODUSLIMIT, KUNGEBURTSDATUM = :KUNGEBURTSDATUM, "
    "KUNEXPORTUERNUMMER = :KUNEXPORTUERNUMMER, KUNEXPORTUERDATUM = :KUNEXPORTUERDATUM, "
    "KUNEXPORTUERPOSITION = :KUNEXPORTUERPOSITION, KUNEXPORTEURGUELTIGBIS = "
    ":KUNEXPORTEURGUELTIGBIS, KUNEVZAHLUNGSDOK = :KUNEVZAHLUNGSDOK, KUNEVZAHLUNGSDOKEMAIL = "
    ":KUNEVZAHLUNGSDOKEMAIL, KUNCODICESIA = :KUNCODICESIA, KUNCODICEDESTINARIO = "
    ":KUNCODICEDESTINARIO, KUNMWSTSPLITPAYMENT = :KUNMWSTSPLITPAYMENT where kunid = :kunid "
    "and (updatecnt = :updatecnt or updatecnt is NULL)";

// The customers and accounts over both ways to the stand-in: the program's own Firebird backend
// and Qt SQL (QIBASE).
class QuarnFixture : public ::testing::TestWithParam<testsupport::ConnectionKind> {
 protected:
  // BaseConfig is global and is read by the records, so it is filled before any test body creates
  // one; construction with an empty FirmaID throws. Company 001 and year 2024 are what the
  // look-ups below count on, for example account 00100000000007 with its number for 2024. A test
  // that needs another company or year changes BaseConfig and then creates a new record.
  void SetUp() override {
    quarn = standIn.connect(kind());
    testsupport::UseForRecords(nullptr);
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    BaseConfig.CurrentYear = 2024;
  }
  // Puts the global configuration back to its defaults, so that a company or year changed inside a
  // test does not reach the next one. GoogleTest runs this even when an ASSERT ended the test body
  // early.
  void TearDown() override { BaseConfig = TBaseConfig{}; }
  // The kind belongs to the running test, so a test that opens a further database, as the main
  // currency test does, can reach it in the same way as the fixture's own connection.
  testsupport::ConnectionKind kind() const { return testsupport::connectionKindOf(*this); }
  QStringList rows(const QString& sql) { return queryRows(*quarn, sql); }
  QString value(const QString& sql) { return queryValue(*quarn, sql).toString(); }
  // The next value of a sequence without drawing it.
  qint64 sequence(const char* name) {
    // gen_id with a step of 0 returns the current value and leaves the sequence as it is, so a
    // caller that wants the number of the next insert adds 1. The name is placed in the text
    // because a sequence name cannot be a bound parameter, and rdb$database serves as the table
    // with exactly one row.
    return queryValue(*quarn, QStringLiteral("select gen_id(%1, 0) from rdb$database")
                                  .arg(QString::fromLatin1(name)))
        .toLongLong();
  }

  testsupport::QuarnStandIn standIn;
  std::unique_ptr<db::Connection> quarn;
};

using QuarnConventions = QuarnFixture;
using QuarnCustomers = QuarnFixture;
using QuarnAccounts = QuarnFixture;

// Without the dualKeyFunctions mark a write that needs a new key must fail before it has any
// effect. The record works on its own unmarked connection, while the sequence and the row count
// are read through the fixture's connection.
TEST_F(QuarnConventions, KeyFunctionRefusedOnAFirebirdConnectionWithoutTheMark) {
  db::ConnectionParams params = standIn.params();
  params.dualKeyFunctions = false;
  auto unmarked = db::createConnection(params);
  unmarked->open();
  auto customer = qdl::createRecord<TKunden>(unmarked.get());
  customer->Reset();
  // Firebird sequences stand outside transactions: a value once drawn stays drawn even after a
  // rollback. An unchanged sequence therefore proves that the key was never drawn, which the empty
  // table alone would not show.
  const qint64 before = sequence("KUNDEN_SEQ");
  EXPECT_THROW(customer->WriteData(), std::exception);
  EXPECT_EQ(sequence("KUNDEN_SEQ"), before);
  EXPECT_EQ(value(QStringLiteral("select count(*) from KUNDEN")), QStringLiteral("0"));
}

// A key is the three-character company prefix followed by the number, padded with zeros to eleven
// digits, 14 characters in all. So 4711 becomes 001 and 00000004711.
TEST_F(QuarnConventions, FormatAlphaIDPutsTheCompanyBeforeElevenDigits) {
  // The length decides what happens. At 14 characters the first three are dropped, so
  // 99900000004711 leaves 00000004711 and gets the prefix 001. Twelve characters are neither
  // padded nor shortened, which gives a key of 15. An empty text counts as zero and yields eleven
  // zeros after the prefix.
  const std::pair<const char*, const char*> cases[] = {
      {"4711", "00100000004711"},
      {"00000004711", "00100000004711"},
      {"99900000004711", "00100000004711"},  // 14 characters: the foreign prefix goes
      {"123456789012", "001123456789012"},   // nothing is cut
      {"", "00100000000000"},
  };
  // The input is streamed into the message so that a failure names the case, since all of them
  // share one assertion.
  for (const auto& [text, key] : cases)
    EXPECT_EQ(FormatAlphaID(QString::fromLatin1(text)), QString::fromLatin1(key)) << text;
}

TEST_F(QuarnConventions, EmptyCompanyIsRefusedAtConstruction) {
  // Cleared after SetUp has opened the connection, so the error can come only from creating the
  // record.
  BaseConfig.FirmaID.clear();
  try {
    qdl::createRecord<TKunden>(quarn.get());
    FAIL() << "no error";
  } catch (const std::exception& error) {
    // The whole message is compared, so a changed wording fails here too.
    EXPECT_EQ(
        QString::fromUtf8(error.what()),
        QStringLiteral("Ist FirmaIDActive, dann darf die BaseConfig.FirmaID nicht leer sein"));
  }
}

// Follows one customer through insert, re-read, update and a look-up by a second record, and
// checks both the statements and the stored row at each step.
TEST_P(QuarnCustomers, InsertDrawsTheKeyAndWritesEveryColumnUpdateRaisesTheVersion) {
  auto customer = qdl::createRecord<TKunden>(quarn.get());
  customer->Reset();
  // A reset record carries the number 0 as its visible key. The insert below leaves it alone,
  // which is why the row is expected with KUNNUMMER 0.
  EXPECT_EQ(customer->VKey, QStringLiteral("0"));
  customer->ADRID = QStringLiteral("00100000000902");
  customer->KUNKREDITLIMIT = 1500.5;
  // Zero is set explicitly to tell it from a field that was never set: the row must show 0 here
  // but null for the untouched KUNVERKAUFGESPERRT. The untouched text KUNBEMERKUNG is stored as an
  // empty string, seen as nothing between two bars.
  customer->KUNINAKTIV = 0;
  customer->KUNGESPERRT = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
  customer->KUNMWSTSPLITPAYMENT = 1;
  // Has to be read before the write, because the write draws the value. If the sequence stands at
  // 0, next is 1 and the expected key is 00100000000001.
  const qint64 next = sequence("KUNDEN_SEQ") + 1;
  ASSERT_EQ(customer->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_EQ(customer->WriteQuery()->sql(), QString::fromLatin1(kCustomerInsert));
  EXPECT_EQ(customer->IDAlpha, QStringLiteral("001%1").arg(next, 11, 10, QLatin1Char('0')));
  // The version starts at 0 and the creating user is filled in by the write, while UPDATEDATE
  // stays null until a first update.
  EXPECT_THAT(
      rows(QStringLiteral(
          "select FIRMAID, KUNNUMMER, ADRID, KUNKREDITLIMIT, KUNINAKTIV, KUNGESPERRT, "
          "KUNBEMERKUNG, KUNVERKAUFGESPERRT, UPDATECNT, CREATEUSER, UPDATEDATE from KUNDEN")),
      testing::ElementsAre(
          "001|0|00100000000902|1500.5|0|2024-03-05T00:00:00.000||null|0|TESTER|null"));

  // Loads the stored row back into the same record, so the next write is an update that starts
  // from the version in the database.
  ASSERT_TRUE(customer->FindByIDAlpha(customer->IDAlpha));
  customer->VKey = QStringLiteral("1234");
  customer->KUNBEMERKUNG = QStringLiteral("Stammkunde");
  ASSERT_EQ(customer->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_EQ(customer->WriteQuery()->sql(), QString::fromLatin1(kCustomerUpdate));
  // The record's own version follows the server's from 0 to 1, in step with UPDATECNT in the row.
  EXPECT_EQ(customer->RVS, 1);
  EXPECT_THAT(
      rows(QStringLiteral("select KUNNUMMER, KUNBEMERKUNG, UPDATECNT, UPDATEUSER from KUNDEN")),
      testing::ElementsAre("1234|Stammkunde|1|TESTER"));

  // A new record has nothing in memory from the first one, so its values can only come from the
  // database. It is found by the number assigned in the update, which shows that the visible key
  // was changed while IDAlpha stayed the same.
  auto again = qdl::createRecord<TKunden>(quarn.get());
  ASSERT_TRUE(again->FindByVKey(QStringLiteral("1234")));
  EXPECT_EQ(again->IDAlpha, customer->IDAlpha);
  // 1500.5 has an exact binary form, so it can be compared for equality after the trip through the
  // database.
  EXPECT_EQ(again->KUNKREDITLIMIT, 1500.5);
  EXPECT_EQ(again->KUNGESPERRT.date(), QDate(2024, 3, 5));
  EXPECT_EQ(again->InsertUser, QStringLiteral("TESTER"));
}

// Exercises the version condition of the update statement. With null stored, the held 7 is
// accepted through "is NULL", and null + 1 remains null. With 3 stored and 3 held the row goes to
// 4. With 4 stored and 3 held no row matches, so the write reports bcRecordChanged and the 4
// stays.
TEST_P(QuarnCustomers, VersionNullAcceptsAnyUpdateAStaleOneIsRefused) {
  struct Case {
    const char* title;
    const char* stored;  // UPDATECNT in the row
    int held;            // the version the record writes with
    TBaseResult result;
    const char* after;
  } cases[] = {
      {"null", "null", 7, TBaseResult::bcOK, "null"},
      {"current", "3", 3, TBaseResult::bcOK, "4"},
      {"stale", "4", 3, TBaseResult::bcRecordChanged, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each case needs exactly one row: the key is the same every time, and the query at the end of
    // the loop has no condition.
    quarn->executeImmediate(QStringLiteral("delete from KUNDEN"));
    quarn->executeImmediate(
        QStringLiteral("insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, UPDATECNT) values "
                       "('00100000000001', '001', 5, %1)")
            .arg(QString::fromLatin1(c.stored)));
    auto customer = qdl::createRecord<TKunden>(quarn.get());
    ASSERT_TRUE(customer->FindByIDAlpha(QStringLiteral("00100000000001")));
    // Set after the look-up, so that it replaces the version the record holds. This plays the part
    // of a record loaded before somebody else changed the row.
    customer->RVS = c.held;
    customer->KUNKUERZEL = QStringLiteral("X");
    EXPECT_EQ(customer->WriteData(), c.result);
    // The cast lets the number and the word 'null' share one text type, so a null version can be
    // told from an empty result and compared with the expected text.
    EXPECT_EQ(value(QStringLiteral(
                  "select coalesce(cast(UPDATECNT as varchar(10)), 'null') from KUNDEN")),
              QString::fromLatin1(c.after));
  }
}

// Both kinds of look-up, by key and by number, must miss a row of company 002 while 001 is
// configured, even when the full key is given.
TEST_P(QuarnCustomers, RowsOfAnotherCompanyAreNeverFound) {
  quarn->executeImmediate(
      QStringLiteral("insert into ADRESSEN (ADRID, FIRMAID, ADRBEZEICHNUNG, ADRSUCHBEGRIFF) values "
                     "('00200000000002', '002', 'ROSSI', 'ROSSI')"));
  quarn->executeImmediate(QStringLiteral(
      "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, ADRID) values ('00200000000001', '002', 7, "
      "'00200000000002')"));
  auto customer = qdl::createRecord<TKunden>(quarn.get());
  EXPECT_FALSE(customer->FindByIDAlpha(QStringLiteral("00200000000001")));
  EXPECT_FALSE(customer->FindByVKey(QStringLiteral("7")));
  auto address = qdl::createRecord<TAdressen>(quarn.get());
  EXPECT_FALSE(address->FindByIDAlpha(QStringLiteral("00200000000002")));
  // The counter-check: under company 002 a newly created record finds the very same key. The
  // misses above therefore come from the company and not from a faulty row.
  BaseConfig.FirmaID = QStringLiteral("002");
  auto other = qdl::createRecord<TKunden>(quarn.get());
  EXPECT_TRUE(other->FindByIDAlpha(QStringLiteral("00200000000001")));
}

// The address window's history: a copy of the old address and a history row pointing at it.
TEST_P(QuarnCustomers, HistoryRowWritesNeitherVersionNorAudit) {
  // The address is written first because its key is drawn during the write, and the history row
  // needs that key for its ADRID.
  auto address = qdl::createRecord<TAdressen>(quarn.get());
  address->Reset();
  address->VKey = QStringLiteral("ROSSI");
  address->ADRSTRASSE = QStringLiteral("Via Roma");
  address->ADRHAUSNUMMER = QStringLiteral("1");
  ASSERT_EQ(address->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto history = qdl::createRecord<TKundenadressen>(quarn.get());
  history->Reset();
  history->KUNID = QStringLiteral("00100000000001");
  history->ADRID = address->IDAlpha;
  history->KUNADRGUELTIGBIS = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
  ASSERT_EQ(history->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // The column list has no UPDATECNT and no date or user columns for creation or update, so this
  // record must not try to bind them. KUNADRIMPORTID was never set and is still part of the
  // statement.
  EXPECT_EQ(history->WriteQuery()->sql(),
            QStringLiteral("insert into Kundenadressen (KUNADRID, FIRMAID, KUNID, ADRID, "
                           "KUNADRGUELTIGBIS, KUNADRIMPORTID) Values (:KUNADRID, :FIRMAID, :KUNID, "
                           ":ADRID, :KUNADRGUELTIGBIS, :KUNADRIMPORTID)"));
  // The join succeeds only if the history row points at the address just written. It also shows
  // the contrast: the address carries version 0 and its creating user, the history row has
  // neither.
  EXPECT_THAT(
      rows(QStringLiteral("select h.FIRMAID, h.KUNID, a.ADRSTRASSE, a.ADRHAUSNUMMER, "
                          "a.UPDATECNT, a.CREATEUSER, h.KUNADRGUELTIGBIS from "
                          "KUNDENADRESSEN h join ADRESSEN a on a.ADRID = h.ADRID")),
      testing::ElementsAre("001|00100000000001|Via Roma|1|0|TESTER|2024-03-05T00:00:00.000"));
  // The key follows the common form although the record has no version: 001 plus eleven digits
  // makes 14 characters.
  EXPECT_TRUE(history->IDAlpha.startsWith(QStringLiteral("001")));
  EXPECT_EQ(history->IDAlpha.size(), 14);
}

// The account's visible key is its number for the configured year, so the same look-up can hit or
// miss depending on BaseConfig.CurrentYear. The record is for reading only.
TEST_P(QuarnAccounts, AccountNumbersAreThoseOfTheCurrentYearAndCannotBeWritten) {
  auto accounts = qdl::createRecord<TKontenKontennummern>(quarn.get());
  // The year filter holds the year twice in a row, so 2024 becomes 20242024.
  EXPECT_THAT(accounts->GetDefaultWhere().toStdString(),
              testing::HasSubstr("Kontennummern.Kontonumbjahr = '20242024'"));
  EXPECT_FALSE(accounts->FindByIDAlpha(QStringLiteral("00100000000009")));  // 2023 only
  EXPECT_FALSE(accounts->FindByIDAlpha(QStringLiteral("00200000000007")));  // other company
  ASSERT_TRUE(accounts->FindByIDAlpha(QStringLiteral("00100000000007")));
  EXPECT_EQ(accounts->VKey, QStringLiteral("2800"));
  EXPECT_EQ(accounts->KONTOBEZEICHNUNG1, QStringLiteral("Bank"));
  EXPECT_EQ(accounts->KONTOBEWEGUNGSTYP, 1);

  // The write must be refused whatever the exact result code. The value is then read directly from
  // KONTEN, because the record in memory still holds the changed text.
  accounts->KONTOBEZEICHNUNG1 = QStringLiteral("Geändert");
  EXPECT_NE(accounts->WriteData(), TBaseResult::bcOK);
  EXPECT_EQ(value(QStringLiteral("select KONTOBEZEICHNUNG1 from KONTEN where KONTOID = "
                                 "'00100000000007'")),
            QStringLiteral("Bank"));

  // The year is changed before a new record is created. Account 00100000000009, missed under 2024,
  // is now found with its number 2700.
  BaseConfig.CurrentYear = 2023;
  auto earlier = qdl::createRecord<TKontenKontennummern>(quarn.get());
  ASSERT_TRUE(earlier->FindByIDAlpha(QStringLiteral("00100000000009")));
  EXPECT_EQ(earlier->VKey, QStringLiteral("2700"));
}

// The result must be clear for every number of marked currencies. With none the look-up returns
// false and empties the key, with one it gives that currency, and with two either of the company's
// own is accepted, since no order is promised.
TEST_P(QuarnAccounts, MainCurrencyWithNoneOneAndTwoMarked) {
  struct Case {
    const char* title;
    const char* change;
    bool found;
    QStringList keys;  // any of them
  } cases[] = {
      {"none", "update WAEHRUNGEN set WAEHRHAUPTWAEHRUNG = 0 where FIRMAID = '001'", false, {}},
      {"one", nullptr, true, {QStringLiteral("00100000000011")}},
      {"two",
       "update WAEHRUNGEN set WAEHRHAUPTWAEHRUNG = 1",
       true,
       {QStringLiteral("00100000000011"), QStringLiteral("00100000000012")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // A new database for each case, because the changes would otherwise carry over: after "none"
    // has removed the mark, "one", which changes nothing, would find no main currency.
    testsupport::QuarnStandIn fresh;
    auto connection = fresh.connect(kind());
    if (c.change) connection->executeImmediate(QString::fromLatin1(c.change));
    auto currencies = qdl::createRecord<TWaehrungen>(connection.get());
    // Filled beforehand to show that the look-up clears the key when nothing is found, instead of
    // leaving the caller's old value in it.
    QString key = QStringLiteral("stale");
    EXPECT_EQ(currencies->FindMainCurrency(key), c.found);
    if (c.found) {
      EXPECT_TRUE(c.keys.contains(key)) << key.toStdString();
      // Besides returning the key, the look-up leaves the record standing on that currency's row.
      EXPECT_EQ(currencies->IDAlpha, key);
    } else {
      EXPECT_TRUE(key.isEmpty());
    }
  }
}

TEST_P(QuarnAccounts, TemplatesAccountsAndClassificationsReadWithTheirTexts) {
  auto templates = qdl::createRecord<TBuchungsschablonen>(quarn.get());
  ASSERT_TRUE(templates->FindByIDAlpha(QStringLiteral("00100000000042")));
  EXPECT_EQ(templates->VKey, QStringLiteral("SH"));
  EXPECT_EQ(templates->JOURNALREGID, QStringLiteral("00100000000090"));
  auto accounts = qdl::createRecord<TKonten>(quarn.get());
  ASSERT_TRUE(accounts->FindByVKey(QStringLiteral("erloes")));
  EXPECT_EQ(accounts->KONTOBEZEICHNUNG1, QStringLiteral("Erlöse Beiträge"));
  EXPECT_EQ(accounts->KONTOBEWEGUNGSTYP, 5);

  // A classification with its German text, written as the export will write them.
  auto text = qdl::createRecord<TTexte>(quarn.get());
  // The text goes first: the classification stores its key in TXTID, and that key exists only
  // after the text has been written.
  text->Reset();
  text->SPRID = QStringLiteral("DE");
  text->TXTTEXT = QStringLiteral("Nord");
  ASSERT_EQ(text->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto zone = qdl::createRecord<TKlassifizierungen>(quarn.get());
  zone->Reset();
  zone->VKey = QStringLiteral("N1");
  zone->KLADEFID = QStringLiteral("ZONE");
  zone->TXTID = text->IDAlpha;
  ASSERT_EQ(zone->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // Two conditions naming Texte (as the customer window's zone field passes them) join it once.
  auto found = qdl::createRecord<TKlassifizierungen>(quarn.get());
  // The conditions write the table as Texte and as TEXTE; both must be taken for the same table,
  // so that one join serves them. The search text n1 also differs in case from the stored N1.
  ASSERT_TRUE(found->LocateVKey(QStringLiteral("n1"), false,
                                QStringLiteral("Texte.TXTTEXT = 'Nord'"),
                                QStringLiteral("TEXTE.SPRID = 'DE'")));
  EXPECT_EQ(found->IDAlpha, zone->IDAlpha);
  // Trimmed so that blanks padding the stored key do not matter to the comparison.
  EXPECT_EQ(found->VKey.trimmed(), QStringLiteral("N1"));
}

// Quarn's shared connection through Qt SQL (QIBASE) on a server reached through a link the test
// can silence: a look-up that meets a silent server ends at its bound as after a lost
// connection, the operator is asked, and once the server is back the look-up is repeated on a
// new attachment and finds its row.
TEST(QuarnOnASilentServer, ALookUpEndsAtItsBoundAndIsRepeatedAfterTheReconnect) {
  // This needs a real server, so the test is skipped with the reason where none can be had.
  auto server = testsupport::TestServerDatabase::create();
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  {
    // The tables and the one customer are set up over a direct connection, not through the proxy.
    // The block closes that connection before the link is put in place.
    db::ConnectionParams params = server->params();
    params.dualKeyFunctions = true;
    auto admin = db::createConnection(params);
    admin->open();
    testsupport::buildQuarnStandIn(*admin);
    admin->executeImmediate(
        "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, KUNINAKTIV, UPDATECNT) values "
        "('00100000000301', '001', 1234, 0, 0)");
  }
  // From here on the program's connection knows only the proxy's address, so silencing the proxy
  // cuts it off while the server itself keeps running.
  testsupport::SilentProxy proxy(server->params().database);
  db::ConnectionParams params = server->params();
  params.database = proxy.database();
  params.qtDriver = QStringLiteral("QIBASE");
  params.dualKeyFunctions = true;
  params.connectTimeoutSeconds = 2;  // a reconnect to a server still silent
  auto quarn = db::createConnection(params);
  quarn->open();
  qdl::boundProgramCalls(*quarn);
  // Checked before the next line replaces the value, as it is the program's own bound that has to
  // exist. Afterwards the test would only see its own second.
  ASSERT_GT(quarn->eachCallBound().count(), 0);
  quarn->boundEachCall(std::chrono::seconds(1));  // the generous bound, shortened for the test

  // The prompt is given the proxy because nothing in the test body ends the silence; that has to
  // happen when the operator is asked.
  auto prompt = std::make_shared<testsupport::ResumingPrompt>(proxy);
  qdl::setReconnectPrompt(prompt);
  // The prompt is global. The guard removes it on every way out, including a failed ASSERT, and
  // runs before the proxy is destroyed, since locals go in reverse order.
  const auto noPrompt = qScopeGuard([] { qdl::setReconnectPrompt(nullptr); });
  // This test does not use the fixture, so it sets the company itself and restores the defaults
  // through its own guard.
  BaseConfig.FirmaID = QStringLiteral("001");
  BaseConfig.AlphaIDPrefix = QStringLiteral("001");
  const auto noConfig = qScopeGuard([] { BaseConfig = TBaseConfig{}; });
  auto customer = qdl::createRecord<TKunden>(quarn.get());

  // Silenced only after the connection is open and the record created, so that the look-up is the
  // first call to meet the silence.
  proxy.silence();
  // The timer does not interrupt anything; it is examined once the look-up has returned. Its 45
  // seconds leave ample room for the one-second bound, the two-second connect timeout and the
  // repeated look-up.
  const QDeadlineTimer hang(std::chrono::seconds(45));  // the bound of a hang
  ASSERT_TRUE(customer->FindByIDAlpha(QStringLiteral("00100000000301")));
  EXPECT_FALSE(hang.hasExpired()) << "the look-up waited for the silent server";
  // The number shows that the repeated look-up really loaded the row. The message list that
  // follows must hold exactly one entry, so the operator is asked once, and its "1 Sekunde" is the
  // bound set above.
  EXPECT_EQ(customer->VKey, QStringLiteral("1234"));
  // Asked at the call's bound, before a reconnect to the silent server, and told why.
  EXPECT_EQ(prompt->messages,
            QStringList{QStringLiteral("Die Datenbankverbindung ging verloren.\n\nDer "
                                       "Datenbankserver hat nicht innerhalb von 1 Sekunde "
                                       "geantwortet; die Verbindung wurde getrennt.")});
}

// TEST_P bodies run only through these instantiations. The empty prefix leaves the names of the
// program's own backend as plain QuarnCustomers, while the second set needs a prefix of its own,
// QtSql, to keep the two apart. The QuarnConventions tests are TEST_F and are not listed here.
INSTANTIATE_TEST_SUITE_P(, QuarnCustomers, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, QuarnCustomers, testsupport::throughQtSql(),
                         testsupport::connectionKindName);
// The account tests run over the same two ways; a further parameterised suite needs its own pair
// of lines like these.
INSTANTIATE_TEST_SUITE_P(, QuarnAccounts, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, QuarnAccounts, testsupport::throughQtSql(),
                         testsupport::connectionKindName);

}  // namespace test_quarn_records

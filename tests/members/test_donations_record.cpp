// The donation record: a round trip with and without donor, its snapshot's XML, its numbers, and
// two seats on the loopback server saving new donations at the same moment.

#include "framework/data/uBaseStore.h"
#include "framework/data/uSchemaRegistry.h"
#include "members/MembersService.h"
#include "tests/members/MembersTestDatabase.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QDeadlineTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

using memberstest::MembersDatabase;
using testing::ElementsAre;

namespace test_donations_record {

// Saves donations to SPENDE and compares the stored rows, the fields read back, the XML and the
// numbers with fixed expectations. newDonation fills an unsaved record on a given connection, and
// the tests alter single fields before writing it. The DonationsRecord tests work on one
// connection, while DonationsSeats opens two on one server database so that their saves overlap.
// There the order is the point: the first seat inserts and stays uncommitted, the second runs into
// its key from a thread, and the commit lets it go on.
std::unique_ptr<TSpende> newDonation(db::Connection* connection, int number, int address,
                                     double amount) {
  auto donation = qdl::createRecord<TSpende>(connection);
  donation->VKey = QString::number(number);
  donation->ADRESSE_ID = address;
  donation->DATUM = QDate(2024, 3, 5);
  donation->BETRAG = amount;
  // The angle brackets here and the umlaut below give the XML test something to escape:
  // &lt;fest&gt; and zw&#246;lf.
  donation->AKTION = QStringLiteral("Sommer <fest>");
  donation->BETRAGINEURO = QStringLiteral("zwölf");
  donation->ZAHLUNGSART = QStringLiteral("Bank");
  donation->SetModified(true);
  return donation;
}

class DonationsRecord : public testing::Test {
 protected:
  MembersDatabase db;
};

TEST_F(DonationsRecord, RoundTripWithAndWithoutDonor) {
  const int address = db.addAddress("ROSSI", "Rossi", "Luca", 0);
  auto withDonor = newDonation(&db.connection(), 1, address, 12.5);
  ASSERT_EQ(withDonor->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto anonymous = newDonation(&db.connection(), 2, 0, 7);
  // An invalid date is stored as null, like the address 0 above, but the two cleared texts are
  // stored as empty strings. The second expected row shows the difference: "null" twice, then
  // nothing between the bars.
  anonymous->DATUM = {};
  anonymous->AKTION.clear();
  anonymous->ZAHLUNGSART.clear();
  ASSERT_EQ(anonymous->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  EXPECT_THAT(
      db.rows("select VKEY, ADRESSE_ID, DATUM, BETRAG, AKTION, BETRAGINEURO, "
              "ZAHLUNGSART, INSERTUSER is not null, RVS from SPENDE order by VKEY"),
      ElementsAre(
          QStringLiteral("1|%1|2024-03-05|12.5|Sommer <fest>|zwölf|Bank|true|0").arg(address),
          "2|null|null|7||zwölf||true|0"));

  // One record object loads both rows in turn, so the second FindByID has to replace the 0 and the
  // invalid date left by the first.
  auto read = qdl::createRecord<TSpende>(&db.connection());
  ASSERT_TRUE(read->FindByID(anonymous->ID));
  EXPECT_EQ(read->ADRESSE_ID, 0);
  EXPECT_FALSE(read->DATUM.isValid());
  EXPECT_EQ(read->VKey, "2");
  ASSERT_TRUE(read->FindByID(withDonor->ID));
  EXPECT_EQ(read->ADRESSE_ID, address);
  EXPECT_EQ(read->DATUM, QDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(read->BETRAG, 12.5);
  EXPECT_EQ(read->BETRAGINEURO, QStringLiteral("zwölf"));

  // A change writes the row version on.
  read->ZAHLUNGSART = QStringLiteral("Post");
  read->SetModified(true);
  ASSERT_EQ(read->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // The row was inserted with RVS 0, and the one update makes it 1 under the same ID.
  EXPECT_THAT(
      db.rows(
          QStringLiteral("select ZAHLUNGSART, RVS from SPENDE where ID = %1").arg(withDonor->ID)),
      ElementsAre("Post|1"));
}

TEST_F(DonationsRecord, SnapshotWritesItsColumnsAsXmlInOrder) {
  // Nothing is written to the database here, so the address 9 need not exist; the snapshot takes
  // its values from the record in memory.
  auto donation = newDonation(&db.connection(), 4, 9, 12.5);
  auto store = donation->CreateStore();
  store->AssignFromBase(*donation);
  QStringList lines;
  store->BuildXML(lines);
  EXPECT_THAT(lines.join(u'\n').toStdString(),
              testing::HasSubstr("<ADRESSE_ID>9</ADRESSE_ID>\n"
                                 "<DATUM>2024-03-05</DATUM>\n"
                                 "<BETRAG>12.5</BETRAG>\n"
                                 "<AKTION>Sommer &lt;fest&gt;</AKTION>\n"
                                 "<BETRAGINEURO>zw&#246;lf</BETRAGINEURO>\n"
                                 "<ZAHLUNGSART>Bank</ZAHLUNGSART>"));
}

TEST_F(DonationsRecord, NumbersStartAtOneAndAreUnique) {
  auto donation = qdl::createRecord<TSpende>(&db.connection());
  donation->Clear();
  EXPECT_EQ(donation->VKey, "0");  // a new record's numeric key starts at "0"
  // SPENDE is still empty, which gives 1. Once a row with VKEY 1 is stored, the same call gives 2.
  EXPECT_EQ(donation->GetNextNumber(), 1);
  auto first = newDonation(&db.connection(), 1, 0, 1);
  ASSERT_EQ(first->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_EQ(donation->GetNextNumber(), 2);
  auto twice = newDonation(&db.connection(), 1, 0, 2);
  EXPECT_EQ(twice->WriteData(), TBaseResult::bcDoubleKey);
}

// Two seats on the server: the second saves the number the first one holds uncommitted, waits
// for it, meets the duplicate and takes the next number once.
class DonationsSeats : public testing::Test {
 protected:
  void SetUp() override {
    server = testsupport::TestServerDatabase::create();
    // The skip leaves SetUp at once, with both connections still null; the test body does not run
    // then, but TearDown does.
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    auto ddl = server->connect();
    for (const QString& sql : qdl::splitSqlScript(memberstest::membersSchemaScript()))
      ddl->executeImmediate(sql);
    ddl->close();
    first = server->connect();
    // This seat's insert has to wait for a key held by an open transaction, so it gets its
    // connection from connectWaiting.
    second = server->connectWaiting();
    testsupport::UseForRecords(first.get());
  }
  // BaseConfig outlives the fixture, whose connections are destroyed after TearDown, so no pointer
  // to one of them may stay in it.
  void TearDown() override { BaseConfig.Connection = nullptr; }

  // Whether another attachment's insert into SPENDE is running, that is, waits for the key.
  static bool otherSeatWaits(db::Connection& monitor) {
    // Firebird keeps the picture of its MON$ tables for the length of a transaction, so each poll
    // needs a new one to see a change.
    monitor.startTransaction();
    // This query contains 'SPENDE' itself and is active while it runs; leaving out
    // CURRENT_CONNECTION keeps it from counting itself.
    auto query = monitor.prepare(QStringLiteral(
        "select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID <> "
        "CURRENT_CONNECTION and MON$SQL_TEXT containing 'SPENDE'"));
    query->open();
    const bool waiting = query->next() && query->value(0).toInt() > 0;
    query->close();
    monitor.commit();
    return waiting;
  }

  // Declared before the connections and therefore destroyed after them.
  std::optional<testsupport::TestServerDatabase> server;
  std::unique_ptr<db::Connection> first;
  std::unique_ptr<db::Connection> second;
};

TEST_F(DonationsSeats, NewDonationsSavedAtOnceGetDistinctNumbers) {
  auto one = newDonation(first.get(), 0, 0, 1);
  auto two = newDonation(second.get(), 0, 0, 2);
  // Keeps the insert of the first seat uncommitted until EndTransaction, which is what the second
  // seat has to wait for.
  ASSERT_EQ(one->StartTransaction(), TBaseResult::bcOK);
  one->VKey = QString::number(one->GetNextNumber());
  two->VKey = QString::number(two->GetNextNumber());
  // Asking for a number does not reserve it: both seats get 1, and the collision below depends on
  // that.
  ASSERT_EQ(one->VKey, two->VKey);
  ASSERT_EQ(one->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  TBaseResult secondResult = TBaseResult::bcUnknownError;
  std::thread seat([&] {
    // The callback supplies a new number after the duplicate: 1 is taken by then, so it sets 2 and
    // the save ends as "2|2".
    secondResult = two->WriteDataNumbered([&] {
      two->VKey = QString::number(two->GetNextNumber());
      return true;
    });
  });
  // A third connection does the watching, as the first is inside its transaction and the second is
  // in use by the thread.
  auto monitor = server->connect();
  const QDeadlineTimer deadline(30000);  // the bound of a hang, not a wait for the clock
  bool seen = false;
  while (!(seen = otherSeatWaits(*monitor)) && !deadline.hasExpired()) {
  }
  // No ASSERT may stand between the start of the thread and its join, since leaving the test with
  // a joinable std::thread ends the whole program.
  EXPECT_TRUE(seen) << "the second seat never waited for the first one's number";
  // The commit has to come before the join; the other way round, the thread would wait for the key
  // and this one for the thread.
  EXPECT_EQ(one->EndTransaction(TBaseResult::bcOK), TBaseResult::bcOK);
  seat.join();
  ASSERT_EQ(secondResult, TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(memberstest::queryRows(*monitor, QStringLiteral("select VKEY, BETRAG from SPENDE "
                                                              "order by VKEY")),
              ElementsAre("1|1", "2|2"));
  monitor->close();
}

}  // namespace test_donations_record

// The persistence core on a real embedded database: reading, writing with row versions,
// deleting, result codes, own transactions and the connection guard.

#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uSqlErrors.h"
#include "tests/framework/data/RecordFixtures.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

using namespace recordtest;

namespace test_base {

// Gives each test a database of its own with empty tables and one open connection that the records
// use. Tests reach the data in two ways: through records, and past them with database.execute or
// countRows, to check what was really stored.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection = database.connect();
    CreateTables([this](const QString& sql) { database.execute(sql); });
    testsupport::UseForRecords(connection.get());
  }
  void TearDown() override {
    // Both handlers are process-wide and may hold lambdas that refer to a finished test's locals,
    // so they are removed after each test.
    qdl::setReconnectPrompt(nullptr);
    qdl::setProgramAbortHandler(nullptr);
  }

  // A row written and committed through a record of its own.
  int insertAdresse(const QString& vkey, const QString& name) {
    auto adresse = qdl::createRecord<TTestAdresse>();
    adresse->Clear();
    adresse->VKey = vkey;
    adresse->Name = name;
    // The function returns a value, which rules out gtest's fatal ASSERT. A failed write still
    // marks the test as failed.
    EXPECT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
    return adresse->ID;
  }

  int countRows(const QString& sql) {
    auto statement = connection->prepare(sql);
    statement->open();
    // A statement without a row gives -1, which cannot be mistaken for a count of 0.
    const int count = statement->next() ? statement->value(0).toInt() : -1;
    statement->close();
    return count;
  }

  // Declared before the connection and therefore destroyed after it: the connection is gone before
  // the database is taken down.
  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
};

TEST_F(RecordTest, InsertedRowReadsBackWithEveryColumnTypeAndAuditValues) {
  auto beruf = qdl::createRecord<TTestBeruf>();
  beruf->Clear();
  beruf->Bezeichnung = QStringLiteral("Pfleger");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, beruf->WriteData(), *beruf);

  auto adresse = qdl::createRecord<TTestAdresse>();
  adresse->Clear();
  adresse->VKey = QStringLiteral("K1");
  adresse->Name = QStringLiteral("Müller Weiß");
  adresse->Betrag = 1234.56;
  adresse->Geburt = QDate(1950, 2, 28);
  adresse->Termin = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
  adresse->Aktiv = true;
  adresse->Info = QStringLiteral("Zeile 1\r\nZeile 2 – äöü");
  adresse->Beruf_ID = beruf->ID;
  // The length is given because the data starts with a zero byte; measured as a C string it would
  // be empty.
  adresse->Bild = QByteArray("\x00\x01\xff", 3);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
  EXPECT_GT(adresse->ID, 0);
  // An insert leaves the state as it was, for the detail lists.
  EXPECT_EQ(adresse->State(), TRecordState::rsNew);
  EXPECT_EQ(adresse->RVS, 0);

  // A second record does the reading, so the values compared come from the database and not from
  // the memory of the record that wrote them.
  auto read = qdl::createRecord<TTestAdresse>();
  ASSERT_TRUE(read->FindByID(adresse->ID));
  EXPECT_TRUE(read->Found());
  EXPECT_EQ(read->State(), TRecordState::rsLoaded);
  EXPECT_EQ(read->Name, adresse->Name);
  EXPECT_DOUBLE_EQ(read->Betrag, 1234.56);
  EXPECT_EQ(read->Geburt, adresse->Geburt);
  EXPECT_EQ(read->Termin, adresse->Termin);
  EXPECT_TRUE(read->Aktiv);
  EXPECT_EQ(read->Info, adresse->Info);
  EXPECT_EQ(read->Beruf_ID, beruf->ID);
  EXPECT_EQ(read->Bild, adresse->Bild);
  EXPECT_EQ(read->InsertUser, QStringLiteral("TESTER"));
  EXPECT_TRUE(read->InsertDate.isValid());
  EXPECT_TRUE(read->UpdateUser.isEmpty());
  EXPECT_FALSE(read->UpdateDate.isValid());  // written as NULL
}

// insertAdresse leaves Beruf_ID at 0. Stored as 0 it would violate the reference to TESTBERUF, so
// the insert succeeding and the column being NULL belong together.
TEST_F(RecordTest, ZeroReferenceIsStoredAsNull) {
  const int id = insertAdresse(QStringLiteral("K1"), QStringLiteral("Ohne Beruf"));
  EXPECT_EQ(countRows(QStringLiteral(
                          "select count(*) from TESTADRESSE where BERUF_ID is null and ID = %1")
                          .arg(id)),
            1);
}

// Both records load version 0. The first save raises the stored version to 1; the second still
// carries 0, no longer matches the row and gets bcRecordChanged instead of overwriting the first
// change.
TEST_F(RecordTest, UpdateRaisesTheRowVersionAndAChangedVersionIsRefused) {
  const int id = insertAdresse(QStringLiteral("K1"), QStringLiteral("Alt"));
  auto first = qdl::createRecord<TTestAdresse>();
  auto second = qdl::createRecord<TTestAdresse>();
  ASSERT_TRUE(first->FindByID(id));
  ASSERT_TRUE(second->FindByID(id));

  first->Name = QStringLiteral("Erster");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, first->WriteData(), *first);
  EXPECT_EQ(first->RVS, 1);
  EXPECT_EQ(first->UpdateUser, QStringLiteral("TESTER"));

  second->Name = QStringLiteral("Zweiter");
  EXPECT_EQ(second->WriteData(), TBaseResult::bcRecordChanged);
  EXPECT_EQ(second->RVS, 0);                           // unchanged in memory
  EXPECT_EQ(second->Name, QStringLiteral("Zweiter"));  // what the user typed stays

  auto check = qdl::createRecord<TTestAdresse>();
  ASSERT_TRUE(check->FindByID(id));
  EXPECT_EQ(check->Name, QStringLiteral("Erster"));
  EXPECT_EQ(check->RVS, 1);
}

TEST_F(RecordTest, SaveWithoutChangesRunsNoStatementButCallsAfterWrite) {
  const int id = insertAdresse(QStringLiteral("K1"), QStringLiteral("Name"));
  auto adresse = qdl::createRecord<TTestAdresse>();
  ASSERT_TRUE(adresse->FindByID(id));
  // Assigning a member does not raise the modified flag. With the flag cleared, the new name stays
  // in memory only: the version remains 0 and the stored name is unchanged.
  adresse->SetModified(false);
  adresse->Name = QStringLiteral("nicht gespeichert");
  EXPECT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
  EXPECT_EQ(adresse->afterWriteCalls, 1);
  EXPECT_EQ(adresse->RVS, 0);
  auto check = qdl::createRecord<TTestAdresse>();
  ASSERT_TRUE(check->FindByID(id));
  EXPECT_EQ(check->Name, QStringLiteral("Name"));
}

TEST_F(RecordTest, FindFirstWithoutRowsLeavesTheObjectCleared) {
  auto adresse = qdl::createRecord<TTestAdresse>();
  // A value is set beforehand so that the search can be seen to clear it.
  adresse->Name = QStringLiteral("vorher");
  EXPECT_FALSE(adresse->FindFirst(QStringLiteral("TESTADRESSE.ID = -1")));
  EXPECT_FALSE(adresse->Found());
  EXPECT_EQ(adresse->State(), TRecordState::rsNew);
  EXPECT_TRUE(adresse->Modified());
  EXPECT_TRUE(adresse->Name.isEmpty());
}

TEST_F(RecordTest, OpenAndNextWalkTheRowsInOrderAndClearAtTheEnd) {
  // The rows go in out of alphabetical order, so that Anna before Berta can only come from the
  // order clause. Carl is filtered out by the condition.
  insertAdresse(QStringLiteral("B"), QStringLiteral("Berta"));
  insertAdresse(QStringLiteral("A"), QStringLiteral("Anna"));
  insertAdresse(QStringLiteral("C"), QStringLiteral("Carl"));
  auto adresse = qdl::createRecord<TTestAdresse>();
  QStringList names;
  // Open already stands on the first row and Next returns false after the last one, so the loop
  // body sees each row once and is skipped for an empty result.
  for (bool row = adresse->Open(QStringLiteral("NAME <> 'Carl'"), QStringLiteral("order by NAME"));
       row; row = adresse->Next())
    names << adresse->Name;
  EXPECT_EQ(names, (QStringList{QStringLiteral("Anna"), QStringLiteral("Berta")}));
  EXPECT_FALSE(adresse->Found());
  EXPECT_TRUE(adresse->Name.isEmpty());
  adresse->Close();
  EXPECT_FALSE(adresse->Next());  // closed cursor
  EXPECT_EQ(adresse->GetRecordCount(QStringLiteral("NAME starting with 'A'")), 1);
}

// Reads its table through a select list the test sets.
class TListedAdresse : public TTestAdresse {
 public:
  using TTestAdresse::TTestAdresse;
  // Must be set before the first read: the class has no default of its own, and the list is handed
  // on as it stands.
  QString SelectList;

 protected:
  QString GetSelectFields() const override { return SelectList; }
};

TEST_F(RecordTest, FieldPositionsAreFoundAnewWhenTheSelectListChanges) {
  const int anna = insertAdresse(QStringLiteral("A"), QStringLiteral("Anna"));
  const int berta = insertAdresse(QStringLiteral("B"), QStringLiteral("Berta"));
  // The same columns in reverse order: positions kept from an earlier open would read the key,
  // version and audit values from the wrong columns.
  QStringList reversed;
  // The statement is only prepared, never opened; that is enough to learn the column names.
  // Prepending each name turns the order round.
  const auto all = connection->prepare(QStringLiteral("select * from TESTADRESSE"));
  for (int i = 0; i < all->fieldCount(); ++i) reversed.prepend(all->fieldName(i));
  const QString user = BaseConfig.OperatorName;
  // Each line holds ID, version, name, visible key and insert user, for example "1 0 Anna A
  // TESTER" for a first key of 1. A column read from a wrong position would change the line.
  const QStringList expected{QStringLiteral("%1 0 Anna A %2").arg(anna).arg(user),
                             QStringLiteral("%1 0 Berta B %2").arg(berta).arg(user)};

  auto adresse = qdl::createRecord<TListedAdresse>();
  // The normal order comes twice, before and after the reversed one, so that the change is tested
  // in both directions on the same record object.
  for (const QString& list : {QStringLiteral("TESTADRESSE.*"), reversed.join(QStringLiteral(", ")),
                              QStringLiteral("TESTADRESSE.*")}) {
    adresse->SelectList = list;
    QStringList rows;
    for (bool row = adresse->Open({}, QStringLiteral("order by NAME")); row; row = adresse->Next())
      rows << QStringLiteral("%1 %2 %3 %4 %5")
                  .arg(adresse->ID)
                  .arg(adresse->RVS)
                  .arg(adresse->Name, adresse->VKey, adresse->InsertUser);
    EXPECT_EQ(rows, expected) << qPrintable(list);
  }
}

TEST_F(RecordTest, PositionsAreNotKeptFromAStatementThatFailedAtItsFirstRow) {
  const int anna = insertAdresse(QStringLiteral("A"), QStringLiteral("Anna"));
  QStringList reversed;
  const auto all = connection->prepare(QStringLiteral("select * from TESTADRESSE"));
  for (int i = 0; i < all->fieldCount(); ++i) reversed.prepend(all->fieldName(i));
  auto adresse = qdl::createRecord<TListedAdresse>();
  adresse->SelectList = QStringLiteral("TESTADRESSE.*");
  // This successful read makes the record learn the field positions of the normal column order,
  // which the next statement must not inherit.
  ASSERT_TRUE(adresse->FindByID(anna));

  // A new statement whose first fetch fails ("Anna" is no number), then the same statement
  // again once the row converts: it must not read through the positions of the first list.
  adresse->SelectList = reversed.join(QStringLiteral(", "));
  const QString condition =
      QStringLiteral("TESTADRESSE.VKEY = 'A' and cast(TESTADRESSE.NAME as integer) = 0");
  EXPECT_THROW(adresse->FindFirst(condition), db::SqlError);
  // The cast now works and gives 0, so the same condition text finds the row that it failed on
  // before.
  database.execute(QStringLiteral("update TESTADRESSE set NAME = '0'"));
  ASSERT_TRUE(adresse->FindFirst(condition));
  // The 0 after the ID is the new name, not the row version, which is left out here.
  EXPECT_EQ(QStringLiteral("%1 %2 %3 %4").arg(adresse->ID).arg(adresse->Name, adresse->VKey,
                                                                adresse->InsertUser),
            QStringLiteral("%1 0 A %2").arg(anna).arg(BaseConfig.OperatorName));
}

TEST_F(RecordTest, DeleteRemovesTheRowAndRefusesAReferencedOrVanishedRow) {
  const int id = insertAdresse(QStringLiteral("K1"), QStringLiteral("Name"));
  auto notiz = qdl::createRecord<TTestNotiz>();
  notiz->Clear();
  // The note refers to the address, so the foreign key blocks deleting the address until the note
  // itself is deleted further down.
  notiz->TestAdresse_ID = id;
  ASSERT_PRED_FORMAT2(testsupport::recordOk, notiz->WriteData(), *notiz);

  auto adresse = qdl::createRecord<TTestAdresse>();
  ASSERT_TRUE(adresse->FindByID(id));
  EXPECT_EQ(adresse->DeleteData(), TBaseResult::bcForeignKey);
  // A refused delete must not mark the record as deleted, since the same object deletes the row
  // successfully later on.
  EXPECT_EQ(adresse->State(), TRecordState::rsLoaded);

  ASSERT_PRED_FORMAT2(testsupport::recordOk, notiz->DeleteData(), *notiz);
  EXPECT_EQ(notiz->State(), TRecordState::rsDeleted);
  // Writing a deleted record is a programming error and raises an exception, unlike database
  // conflicts, which come back as result codes.
  EXPECT_THROW(notiz->WriteData(), qdl::BaseError);

  // Loaded while the row still exists. When its own delete runs, the row is gone, and a vanished
  // row is reported with the same code as a changed version.
  auto other = qdl::createRecord<TTestAdresse>();
  ASSERT_TRUE(other->FindByID(id));
  ASSERT_PRED_FORMAT2(testsupport::recordOk, adresse->DeleteData(), *adresse);
  EXPECT_EQ(other->DeleteData(), TBaseResult::bcRecordChanged);
}

TEST_F(RecordTest, CheckDeleteCanStopTheDeleteBeforeAnyTransaction) {
  const int id = insertAdresse(QStringLiteral("K1"), QStringLiteral("Name"));
  auto adresse = qdl::createRecord<TTestAdresse>();
  ASSERT_TRUE(adresse->FindByID(id));
  adresse->checkDeleteHook = [] { return TBaseResult::bcCustomError; };
  EXPECT_EQ(adresse->DeleteData(), TBaseResult::bcCustomError);
  // The hook stopped the delete, so no transaction may have been left open, and the row must still
  // be there.
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTADRESSE")), 1);
}

TEST_F(RecordTest, DuplicateKeyIsReportedAndNothingIsLeftBehind) {
  insertAdresse(QStringLiteral("K1"), QStringLiteral("Erste"));
  auto adresse = qdl::createRecord<TTestAdresse>();
  adresse->Clear();
  adresse->VKey = QStringLiteral("K1");
  EXPECT_EQ(adresse->WriteData(), TBaseResult::bcDoubleKey);
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_GT(adresse->ID, 0);  // the fetched key stays for the next attempt
  adresse->VKey = QStringLiteral("K2");
  // The key drawn for the failed insert is remembered to show that the retry uses it again and
  // does not draw a new one.
  const int key = adresse->ID;
  EXPECT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
  EXPECT_EQ(adresse->ID, key);
}

// A save whose commit is in doubt (its link broke inside the commit, or its bound ended it) may
// have stood. Written again, the record finds its row by the key it kept and changes it instead of
// inserting a second one; a row that did not stand is inserted.
TEST_F(RecordTest, ASaveWhoseCommitWasInDoubtIsWrittenAgainWithoutASecondRow) {
  // The rows are not cleared between the passes, so each pass uses its own visible key and the
  // total grows from 1 to 2.
  for (const bool stood : {true, false}) {
    SCOPED_TRACE(stood ? "the commit stood" : "the commit did not stand");
    const QString vkey = stood ? QStringLiteral("S1") : QStringLiteral("S2");
    auto adresse = qdl::createRecord<TTestAdresse>();
    adresse->Clear();
    adresse->VKey = vkey;
    adresse->Name = QStringLiteral("Erst");
    // With the transaction started here, WriteData does not commit by itself. The test can then
    // end it directly on the connection, and the record does not hear of the outcome.
    ASSERT_EQ(adresse->StartTransaction(), TBaseResult::bcOK);
    ASSERT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
    // What the server did with the commit, while the record learnt nothing of it.
    stood ? connection->commit() : connection->rollback();
    // If the commit stood, this write must update the row under the kept key; if not, it must
    // insert it. Either way exactly one row with the new name is left for this visible key.
    adresse->Name = QStringLiteral("Zweit");
    ASSERT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
    EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTADRESSE where VKEY = '%1' and "
                                       "NAME = 'Zweit'")
                            .arg(vkey)),
              1);
    EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTADRESSE")), stood ? 1 : 2);
  }
}

// Once the server confirmed that the insert did not stand (a rollback seen by the record, or by
// the owner of the transaction it wrote in), or once the record starts anew, its key is another
// seat's to take: the next save of that key meets the other seat's row as a duplicate key.
TEST_F(RecordTest, AKeyWhoseInsertWasRolledBackIsNotTakenAsTheRecordsOwnRow) {
  // Each ending writes the record once and takes the insert back in a different way. All of them
  // must leave the connection without a transaction and the record with the key DE, because the
  // common part below relies on both.
  const std::vector<std::pair<const char*, std::function<void(TTestLand&)>>> endings = {
      {"the record rolled back",
       [](TTestLand& land) {
         ASSERT_EQ(land.StartTransaction(), TBaseResult::bcOK);
         ASSERT_PRED_FORMAT2(testsupport::recordOk, land.WriteData(), land);
         // Any result other than bcOK would do here: ending the transaction with an error code
         // rolls it back.
         land.EndTransaction(TBaseResult::bcUnknownError);
       }},
      {"the owner of the transaction rolled back",
       [](TTestLand& land) {
         // The profession record owns the transaction and the country merely writes in it. The
         // rollback therefore goes through another object, and the country's claim to its key must
         // still be dropped.
         auto owner = qdl::createRecord<TTestBeruf>();
         ASSERT_EQ(owner->StartTransaction(), TBaseResult::bcOK);
         ASSERT_PRED_FORMAT2(testsupport::recordOk, land.WriteData(), land);
         owner->EndTransaction(TBaseResult::bcUnknownError);
       }},
      {"a commit in doubt, then a new record",
       [this](TTestLand& land) {
         ASSERT_EQ(land.StartTransaction(), TBaseResult::bcOK);
         ASSERT_PRED_FORMAT2(testsupport::recordOk, land.WriteData(), land);
         connection->rollback();  // unseen by the record
         // Reset makes the object a new record, so the key has to be set again; DE is reused on
         // purpose to meet the other row.
         land.Reset();
         land.IDAlpha = QStringLiteral("DE");
       }},
  };
  for (const auto& [name, ending] : endings) {
    SCOPED_TRACE(name);
    // The foreign row of the previous pass still holds the key DE and would block this pass's
    // insert.
    database.execute(QStringLiteral("delete from TESTLAND"));
    auto land = qdl::createRecord<TTestLand>();
    land->Clear();
    land->IDAlpha = QStringLiteral("DE");
    land->Name = QStringLiteral("Erst");
    ending(*land);
    // A fatal assertion inside an ending leaves only the lambda, not the test, so the state is
    // checked here before going on.
    ASSERT_FALSE(connection->inTransaction());
    // TESTLAND has no audit columns, so nothing in the row tells whose it is. The record must know
    // by itself that it no longer owns the key.
    database.execute(
        QStringLiteral("insert into TESTLAND (ID, RVS, NAME) values ('DE', 0, 'Fremd')"));
    land->Name = QStringLiteral("Unser");
    EXPECT_EQ(land->WriteData(), TBaseResult::bcDoubleKey);
    EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTLAND where NAME = 'Fremd'")), 1);
  }
}

// Where the table keeps who inserted a row and when, a record whose commit is in doubt takes
// only a row with its own insert user and time: another seat's row under the same key is a
// duplicate key.
TEST_F(RecordTest, AfterACommitInDoubtAnotherSeatsRowUnderTheSameKeyIsADuplicate) {
  auto adresse = qdl::createRecord<TTestAdresse>();
  adresse->Clear();
  adresse->VKey = QStringLiteral("S1");
  ASSERT_EQ(adresse->StartTransaction(), TBaseResult::bcOK);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
  connection->rollback();  // unseen by the record
  // The foreign row takes the same ID but the visible key A1 instead of S1, so the conflict can
  // only come from the primary key. Its insert user differs from the operator's, which tells the
  // two rows apart.
  database.execute(QStringLiteral("insert into TESTADRESSE (ID, RVS, INSERTUSER, INSERTDATE, "
                                  "VKEY, NAME) values (%1, 0, 'Andere', current_timestamp, "
                                  "'A1', 'Fremd')")
                       .arg(adresse->ID));
  adresse->Name = QStringLiteral("Unser");
  EXPECT_EQ(adresse->WriteData(), TBaseResult::bcDoubleKey);
  // The foreign row must still have its own name and key; an update by ID alone would have
  // replaced both.
  EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTADRESSE where NAME = 'Fremd' and "
                                     "VKEY = 'A1'")),
            1);
}

// The assertion the record tests use: a failed write names its code, the server's message and
// the statement the record ran.
TEST_F(RecordTest, AFailedWriteIsReportedWithItsCodeErrorTextAndStatement) {
  auto adresse = qdl::createRecord<TTestAdresse>();
  adresse->Clear();
  adresse->VKey = QStringLiteral("K1");
  adresse->Beruf_ID = 4711;  // no such profession
  const TBaseResult code = adresse->WriteData();
  // The predicate is called directly with the two expression texts that EXPECT_PRED_FORMAT2 would
  // otherwise supply, so that its failure message can be examined without failing this test.
  const ::testing::AssertionResult result =
      testsupport::recordOk("adresse->WriteData()", "*adresse", code, *adresse);
  ASSERT_FALSE(result);
  ASSERT_FALSE(LastErrorText.isEmpty());
  const QString message = QString::fromStdString(result.message());
  EXPECT_TRUE(message.startsWith(
      QStringLiteral("adresse->WriteData() gave bcUnknownError instead of bcOK\n")))
      << message;
  EXPECT_TRUE(message.contains(QStringLiteral("error text: ") + LastErrorText)) << message;
  EXPECT_TRUE(message.contains(QStringLiteral("of TTestAdresse: Insert into TestAdresse (")))
      << message;

  // A zero reference is stored as NULL, so the same record can now be saved; the predicate must
  // then report success.
  adresse->Beruf_ID = 0;
  EXPECT_TRUE(testsupport::recordOk("", "", adresse->WriteData(), *adresse));
}

TEST_F(RecordTest, AFailingLaterWriteInTheOwnTransactionLeavesNothingBehind) {
  insertAdresse(QStringLiteral("K1"), QStringLiteral("Erste"));
  auto master = qdl::createRecord<TTestAdresse>();
  auto detail = qdl::createRecord<TTestAdresse>();
  master->Clear();
  master->VKey = QStringLiteral("NEU");
  // The hook runs after the master's row is inserted and inside the master's transaction, which
  // the detail joins. Its duplicate key becomes the result of the master's write and rolls back
  // the master's row as well.
  master->afterWriteHook = [&] {
    detail->Clear();
    detail->VKey = QStringLiteral("K1");  // collides
    return detail->WriteData();
  };
  EXPECT_EQ(master->WriteData(), TBaseResult::bcDoubleKey);
  EXPECT_FALSE(connection->inTransaction());
  EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTADRESSE where VKEY = 'NEU'")), 0);
}

TEST_F(RecordTest, CallersTransactionIsUsedAndEndedOnlyByTheCaller) {
  auto adresse = qdl::createRecord<TTestAdresse>();
  // The first record owns the transaction from here on. Writes by either record join it and do not
  // commit.
  ASSERT_EQ(adresse->StartTransaction(), TBaseResult::bcOK);
  adresse->Clear();
  adresse->VKey = QStringLiteral("T1");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
  auto second = qdl::createRecord<TTestAdresse>();
  second->Clear();
  second->VKey = QStringLiteral("T2");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, second->WriteData(), *second);
  EXPECT_TRUE(connection->inTransaction());  // neither record owned it
  // The code passed in comes back unchanged, and because it is an error both rows are rolled back.
  EXPECT_EQ(adresse->EndTransaction(TBaseResult::bcUnknownError), TBaseResult::bcUnknownError);
  EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTADRESSE")), 0);
}

TEST_F(RecordTest, NextNumberIsOneOnAnEmptyTableAndARacingDuplicateIsNumberedAgain) {
  auto first = qdl::createRecord<TTestAdresse>();
  EXPECT_EQ(first->GetNextNumber(), 1);
  auto second = qdl::createRecord<TTestAdresse>();
  first->Clear();
  second->Clear();
  first->VKey = QStringLiteral("A");
  second->VKey = QStringLiteral("B");
  // The next number is worked out from the stored rows and reserves nothing. With the table empty
  // both records get 1, and the second one's save collides on the unique NUMMER.
  first->Nummer = first->GetNextNumber();
  second->Nummer = second->GetNextNumber();  // both saw the same maximum
  ASSERT_PRED_FORMAT2(testsupport::recordOk, first->WriteData(), *first);
  // The callback is asked after the clash; it draws 2, since 1 is now stored, and returns true to
  // have the save tried again.
  EXPECT_PRED_FORMAT2(testsupport::recordOk, second->WriteDataNumbered([&] {
    second->Nummer = second->GetNextNumber();
    return true;
  }),
                      *second);
  EXPECT_EQ(second->Nummer, 2);
  EXPECT_THROW(first->GetNextNumber(QStringLiteral("KEINE_SPALTE")), db::SqlError);
  auto beruf = qdl::createRecord<TTestBeruf>();
  // The profession class names no number column, so the call fails in the record layer. The
  // unknown column above gets as far as the database and raises an SQL error.
  EXPECT_THROW(beruf->GetNextNumber(), qdl::BaseError);
}

TEST_F(RecordTest, ANumberTakenAgainIsDrawnAfreshUntilFreeWithinTheBound) {
  struct Case {
    const char* name;
    // For 2 taken draws: number 1 is drawn and taken, then 2 is drawn and taken, then 3 is free
    // and saves, making 3 draws. The second case takes more numbers than the bound allows tries,
    // so no draw is ever free.
    int takenDraws;  // another seat saves the drawn number right after each of these draws
    TBaseResult result;
    int draws;
  };
  const int bound = TCustomBase::kNumberDraws;
  const Case cases[] = {
      {"two numbers taken, the third saves", 2, TBaseResult::bcOK, 3},
      {"every number taken, the bound ends it", bound + 5, TBaseResult::bcDoubleKey, bound},
  };
  for (const Case& c : cases) {
    // Emptied for each case so that numbering starts at 1 again, which lets the saved number be
    // compared with the count of draws.
    database.execute(QStringLiteral("delete from TESTADRESSE"));
    auto record = qdl::createRecord<TTestAdresse>();
    record->Clear();
    record->VKey = QStringLiteral("S");
    int draws = 0;
    const auto draw = [&] {
      record->Nummer = record->GetNextNumber();
      if (++draws <= c.takenDraws) {
        // Another record saves the number just drawn, before the record under test can write it;
        // its visible key is made unique by the draw count.
        auto other = qdl::createRecord<TTestAdresse>();
        other->Clear();
        other->VKey = QStringLiteral("O%1").arg(draws);
        other->Nummer = record->Nummer;
        EXPECT_PRED_FORMAT2(testsupport::recordOk, other->WriteData(), *other);
      }
    };
    // The first draw happens before the save and counts too, so the bound covers all the attempts
    // to write and not just the repeats.
    draw();
    EXPECT_EQ(record->WriteDataNumbered([&] {
      draw();
      return true;
    }),
              c.result)
        << c.name;
    EXPECT_EQ(draws, c.draws) << c.name;
    if (c.result == TBaseResult::bcOK) {
      EXPECT_EQ(record->Nummer, c.draws) << c.name;
    }
  }

  // A clash that a fresh number does not mend (a typed key) is not drawn for again.
  auto typed = qdl::createRecord<TTestAdresse>();
  typed->Clear();
  // Left over from the last case, where the first draw was saved under O1. The clash is therefore
  // on VKEY and not on the number.
  typed->VKey = QStringLiteral("O1");  // another seat's
  typed->Nummer = typed->GetNextNumber();
  int calls = 0;
  EXPECT_EQ(typed->WriteDataNumbered([&] {
    ++calls;
    // The failed save stored nothing, so the next number is still the same and the callback
    // returns false. That ends the retries after one call with the duplicate key as the result.
    return typed->GetNextNumber() != typed->Nummer;
  }),
            TBaseResult::bcDoubleKey);
  EXPECT_EQ(calls, 1);
}

TEST_F(RecordTest, KeysComeFromAStoredProcedureWhenTheClassAsksForOne) {
  // The procedure advances the generator by 10 per call. Two saves in a row must then get keys
  // exactly 10 apart, which shows that the procedure was used and called once per insert.
  database.execute(
      QStringLiteral("CREATE PROCEDURE P_GET_COMMON_ID RETURNS (ID INTEGER) AS "
                     "BEGIN ID = GEN_ID(G_COMMON_ID, 10); END"));
  BaseConfig.NewIDMode = TNewIDMode::niStoredProc;
  BaseConfig.NewIDSource = QStringLiteral("P_GET_COMMON_ID");
  auto first = qdl::createRecord<TTestBeruf>();
  first->Clear();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, first->WriteData(), *first);
  auto second = qdl::createRecord<TTestBeruf>();
  second->Clear();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, second->WriteData(), *second);
  EXPECT_EQ(second->ID - first->ID, 10);
}

TEST_F(RecordTest, AKeySourceThatCouldNotBePreparedIsPreparedAgainAtTheNextWrite) {
  // The first save finds no key source (as after a lost connection); the record's next save
  // must take its key from the source, not write the row without one.
  BaseConfig.NewIDMode = TNewIDMode::niStoredProc;
  // This procedure does not exist yet, so the key source cannot be prepared.
  BaseConfig.NewIDSource = QStringLiteral("P_GET_LATER_ID");
  auto beruf = qdl::createRecord<TTestBeruf>();
  beruf->Clear();
  EXPECT_NE(beruf->WriteData(), TBaseResult::bcOK);
  EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTBERUF")), 0);

  // The offset of 100 marks the keys from this procedure: an ID above 100 shows that the same
  // record object went back to the key source.
  database.execute(
      QStringLiteral("CREATE PROCEDURE P_GET_LATER_ID RETURNS (ID INTEGER) AS "
                     "BEGIN ID = GEN_ID(G_COMMON_ID, 1) + 100; END"));
  beruf->Clear();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, beruf->WriteData(), *beruf);
  EXPECT_GT(beruf->ID, 100);
  EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTBERUF where ID > 100")), 1);
}

TEST_F(RecordTest, AKeyOutsideTheIntegerRangeIsRefusedWithAMessageAndNothingIsStored) {
  // The generator is 64 bits wide; cut to 32 bits these became negative or another row's key.
  const struct {
    // The value the generator is set to; the save draws the next one. From 4294954377 it draws
    // 4294954378, which cut to 32 bits would be -12918, and from -1 it draws 0, which is refused
    // like a negative key.
    qint64 generator;
    const char* value;
  } cases[] = {{2147483647LL, "2147483648"}, {4294954377LL, "4294954378"}, {-12919, "-12918"},
               {-1, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    database.execute(QStringLiteral("set generator G_COMMON_ID to %1").arg(c.generator));
    auto beruf = qdl::createRecord<TTestBeruf>();
    beruf->Clear();
    EXPECT_EQ(beruf->WriteData(), TBaseResult::bcUnknownError);
    EXPECT_EQ(LastErrorText,
              QStringLiteral("Die Schlüsselquelle lieferte den Wert %1; ein Schlüssel muss "
                             "zwischen 1 und 2147483647 liegen. Der Datensatz wurde nicht "
                             "gespeichert.")
                  .arg(QString::fromLatin1(c.value)));
    // A refused key is not kept in the record, unlike a valid key whose insert failed.
    EXPECT_EQ(beruf->ID, 0);
  }
  EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTBERUF")), 0);
  // The next value is 2147483647, the largest key allowed, so the upper limit itself is still
  // accepted.
  database.execute(QStringLiteral("set generator G_COMMON_ID to 2147483646"));
  auto last = qdl::createRecord<TTestBeruf>();
  last->Clear();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, last->WriteData(), *last);
  EXPECT_EQ(last->ID, 2147483647);
}

TEST_F(RecordTest, SecondSaveOfSavedDetailsIsRefused) {
  auto adresse = qdl::createRecord<TTestAdresse>();
  adresse->Clear();
  // Puts the record into the state after a master-detail save without having to write any details.
  adresse->SetDetailsSaved(true);
  try {
    adresse->WriteData();
    // Reached only when WriteData does not throw. The try block is used instead of EXPECT_THROW so
    // that the message text can be compared.
    FAIL() << "no exception";
  } catch (const qdl::BaseError& error) {
    EXPECT_EQ(error.text(),
              QStringLiteral("Interner Fehler: Master-Detail Objekte dürfen nicht mehrfach "
                             "hintereinander gespeichert werden!"));
  }
}

TEST_F(RecordTest, AlphaKeyedClassesRefuseIntegerKeysAndFindByTextKey) {
  auto land = qdl::createRecord<TTestLand>();
  land->Clear();
  // The class draws no key, so it has to be set before the write.
  land->IDAlpha = QStringLiteral("IT");
  land->Name = QStringLiteral("Italien");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, land->WriteData(), *land);

  auto read = qdl::createRecord<TTestLand>();
  ASSERT_TRUE(read->FindByIDAlpha(QStringLiteral("it")));  // the key is compared in upper case
  EXPECT_EQ(read->Name, QStringLiteral("Italien"));
  try {
    // Using the wrong kind of key raises an exception that names the class. Both directions are
    // checked: an integer key on a text-keyed class here, a text key on an integer-keyed one
    // below.
    read->GetID();
    FAIL() << "no exception";
  } catch (const qdl::BaseError& error) {
    EXPECT_EQ(error.text(),
              QStringLiteral("Für die Klasse TTestLand muss IDAlpha verwendet werden"));
  }
  auto beruf = qdl::createRecord<TTestBeruf>();
  try {
    beruf->SetIDAlpha(QStringLiteral("X"));
    FAIL() << "no exception";
  } catch (const qdl::BaseError& error) {
    EXPECT_EQ(error.text(), QStringLiteral("Für die Klasse TTestBeruf muss ID verwendet werden"));
  }
}

TEST_F(RecordTest, CompanyBoundClassesNeedACompanyAndSeeOnlyItsRows) {
  // No company is configured yet, and creating the record already fails, before any read or write.
  EXPECT_THROW(qdl::createRecord<TTestKonto>(), qdl::BaseError);
  BaseConfig.FirmaID = QStringLiteral("F1");
  auto konto = qdl::createRecord<TTestKonto>();
  konto->Clear();
  konto->Name = QStringLiteral("eins");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, konto->WriteData(), *konto);
  // The switch takes place between the two records, so the table ends up with one row for F1 and
  // one for F2.
  BaseConfig.FirmaID = QStringLiteral("F2");
  auto other = qdl::createRecord<TTestKonto>();
  other->Clear();
  other->Name = QStringLiteral("zwei");
  ASSERT_PRED_FORMAT2(testsupport::recordOk, other->WriteData(), *other);

  EXPECT_EQ(other->GetRecordCount(), 1);
  EXPECT_FALSE(other->FindByID(konto->ID));
  // Lifts the company filter for this object only. The count goes from 1 to 2, and the row of F1,
  // not found just before, can now be read.
  other->SetIgnoreFirmaID(true);
  EXPECT_EQ(other->GetRecordCount(), 2);
  EXPECT_TRUE(other->FindByID(konto->ID));
  // The company comes from the row that was read and not from the configuration, which still says
  // F2.
  EXPECT_EQ(other->FirmaID, QStringLiteral("F1"));
}

// ---- lost connection -----------------------------------------------------------------------

class ScriptedPrompt : public qdl::ReconnectPrompt {
 public:
  // The answer function decides each prompt: true tries the connection again, false gives up. It
  // may also act first, such as bringing the database back. The messages are kept for the test to
  // compare.
  explicit ScriptedPrompt(std::function<bool()> answer) : answer_(std::move(answer)) {}
  bool AskRetry(const QString& message) override {
    messages << message;
    return answer_();
  }
  QStringList messages;

 private:
  std::function<bool()> answer_;
};

TEST_F(RecordTest, AWriteOnALostConnectionWritesNothingAndTheNextOneReconnects) {
  auto adresse = qdl::createRecord<TTestAdresse>();
  adresse->Clear();
  adresse->VKey = QStringLiteral("K1");
  // Ends the connection's attachment from outside, so that the record finds out only when it tries
  // to write.
  testsupport::killAttachment(*connection, database.params());
  EXPECT_EQ(adresse->WriteData(), TBaseResult::bcLostConnection);
  EXPECT_FALSE(connection->isOpen());
  // The write that failed closed the connection, so this one opens it again and stores the row.
  // The count of 1 shows that nothing of the first attempt remained.
  EXPECT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
  EXPECT_EQ(countRows(QStringLiteral("select count(*) from TESTADRESSE")), 1);
}

TEST_F(RecordTest, AReadOnALostConnectionAsksUntilTheDatabaseIsBackAndRepeats) {
  const int id = insertAdresse(QStringLiteral("K1"), QStringLiteral("Name"));
  const QString moved = database.path() + QStringLiteral(".away");
  // Answering the prompt also moves the database file back, so the reconnect that follows the
  // answer can succeed.
  auto prompt = std::make_shared<ScriptedPrompt>([&] {
    QFile::rename(moved, database.path());
    return true;
  });
  qdl::setReconnectPrompt(prompt);
  // Closed before the rename: the read must open the file anew and find it missing.
  connection->close();
  ASSERT_TRUE(QFile::rename(database.path(), moved));

  auto adresse = qdl::createRecord<TTestAdresse>();
  EXPECT_TRUE(adresse->FindByID(id));
  // Exactly one message means that one connect failed and was asked about, and that the read was
  // then repeated without asking again.
  EXPECT_EQ(prompt->messages,
            QStringList{QStringLiteral("Die Datenbankverbindung ging verloren.")});
}

// A connection whose reconnects are refused stays closed, and a connect that fails off the
// application's thread asks nobody (no dialog can show there): both raise the lost connection.
TEST_F(RecordTest, AReconnectRefusedOrOffTheApplicationsThreadRaisesTheLostConnectionUnasked) {
  int argc = 1;
  char name[] = "test_base";
  char* argv[] = {name};
  std::optional<QCoreApplication> application;
  // The check for the application's thread needs an application object. Qt allows only one per
  // process, so it is created only if none exists.
  if (!QCoreApplication::instance()) application.emplace(argc, argv);
  auto prompt = std::make_shared<ScriptedPrompt>([] { return false; });
  qdl::setReconnectPrompt(prompt);
  // Throws instead of ending the process, so that a wrongly shown prompt appears as a failed
  // expectation.
  qdl::setProgramAbortHandler([] { throw std::runtime_error("abort"); });
  // True only if EnsureConnection raises the lost connection. Returning normally, or ending in the
  // abort handler after a prompt, gives false.
  const auto lostConnection = [&] {
    try {
      EnsureConnection(*connection);
    } catch (const db::SqlError& error) {
      return error.kind() == db::ErrorKind::LostConnection;
    } catch (const std::exception&) {
      return false;  // asked, and the program would end
    }
    return false;
  };

  connection->close();
  {
    // The database file is still in place here, so the refusal alone keeps the connection closed.
    // It ends with this block, and the last lines check that connecting works again.
    const qdl::ReconnectRefused refused(*connection);
    EXPECT_TRUE(lostConnection());
    EXPECT_FALSE(connection->isOpen());
  }
  const QString moved = database.path() + QStringLiteral(".away");
  ASSERT_TRUE(QFile::rename(database.path(), moved));
  bool offThread = false;
  // Joined at once, so the result is complete before it is read and the captured locals outlive
  // the thread.
  std::thread([&] { offThread = lostConnection(); }).join();
  EXPECT_TRUE(offThread);
  ASSERT_TRUE(QFile::rename(moved, database.path()));
  EXPECT_THAT(prompt->messages, testing::IsEmpty());
  EnsureConnection(*connection);
  EXPECT_TRUE(connection->isOpen()) << "connected again once allowed";
}

TEST_F(RecordTest, AbortInTheReconnectPromptEndsTheProgram) {
  // The database client runs threads of its own: the child must be a fresh process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs only in the child process, so closing the connection and removing the file
  // do not touch the parent's fixture. No abort handler is set, and the refused prompt must end
  // the process with code 1.
  EXPECT_EXIT(
      {
        qdl::setReconnectPrompt(std::make_shared<ScriptedPrompt>([] { return false; }));
        connection->close();
        QFile::remove(database.path());
        auto adresse = qdl::createRecord<TTestAdresse>();
        adresse->FindByID(1);
      },
      ::testing::ExitedWithCode(1), "");
}

// ---- plain routines ------------------------------------------------------------------------

TEST(RecordRoutines, FormatAlphaIdPadsBehindThePrefix) {
  // The value is filled with zeros to eleven characters behind the prefix: 12345 gets six zeros,
  // giving ABC00000012345.
  struct Case {
    const char* prefix;
    const char* value;
    const char* expected;
  } cases[] = {
      {"ABC", "12345", "ABC00000012345"},
      {"ABC", "XYZ12345678901", "ABC12345678901"},  // 14 characters lose the first three
      {"", "123456789012", "123456789012"},         // longer than eleven: no zeros
      {"", "7", "00000000007"},
  };
  for (const auto& c : cases) {
    BaseConfig.AlphaIDPrefix = QString::fromLatin1(c.prefix);
    EXPECT_EQ(FormatAlphaID(QString::fromLatin1(c.value)), QString::fromLatin1(c.expected))
        << c.value;
  }
  // BaseConfig is shared by the whole test program, so the prefix must not stay set for later
  // tests.
  BaseConfig.AlphaIDPrefix.clear();
}

TEST(RecordRoutines, ResultCodeTextsCarryTheErrorTexts) {
  // Both texts are globals and stay set during the whole test. The last two checks thus show that
  // other codes do not pick them up.
  LastErrorText = QStringLiteral("kaputt");
  CustomErrorText = QStringLiteral("Prüfung");
  EXPECT_EQ(GetResultCodeText(TBaseResult::bcUnknownError),
            QStringLiteral("bcUnknownError (kaputt)"));
  EXPECT_EQ(GetResultCodeText(TBaseResult::bcCustomError),
            QStringLiteral("bcCustomError (Prüfung)"));
  EXPECT_EQ(GetResultCodeText(TBaseResult::bcRecordChanged), QStringLiteral("bcRecordChanged"));
  EXPECT_EQ(GetResultCodeText(TBaseResult::bcLostConnection), QStringLiteral("bcLostConnection"));
}

TEST(RecordRoutines, RemoveColumnReferenceSkipsNamesInsideOtherWords) {
  // Only the standing name "ID," is removed, and the blank behind it stays. "XID," is part of a
  // longer word and ":ID," is a parameter, so both are kept.
  EXPECT_EQ(
      RemoveColumnReference(QStringLiteral("insert into T (ID, XID, A) values (:ID, :XID, :A)"),
                            QStringLiteral("ID,")),
      QStringLiteral("insert into T ( XID, A) values (:ID, :XID, :A)"));
  EXPECT_EQ(RemoveColumnReference(QStringLiteral("abc"), QStringLiteral("zz")),
            QStringLiteral("abc"));
}

}  // namespace test_base

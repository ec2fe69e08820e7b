// The holiday turn: participants and carers saved, copied and deleted with it in one
// transaction, references of 0 stored as NULL, status values kept as stored, the cache by ID and
// the participation view.

#include "care/CareService.h"
#include "tests/care/CareTestDatabase.h"
#include "tests/care/HolidayTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using caretest::CareDatabase;
using holidaytest::newTurn;
using testing::ElementsAre;
using testing::IsEmpty;

namespace test_holiday_record {

// Saves holiday turns through TFerienturnus and then checks the stored rows with plain SQL, so
// that a mistake in the record's own loading cannot hide one in its saving. Each test builds a
// turn with newTurn(), calls WriteData() and goes on with the ID this assigns. Tests of loading,
// deleting, copying and caching start from a new record or buffer, which has to fetch its data
// from the database. The two addresses from SetUp() are shared by all tests, and their IDs are
// inserted into the expected texts because the database assigns them.
class HolidayRecord : public testing::Test {
 protected:
  void SetUp() override {
    anna = db.addAddress("ANNA", "Rossi", "Anna");
    luca = db.addAddress("LUCA", "Verdi", "Luca");
  }
  // Gives each participant as one text with "|" between the fields and "null" for NULL. The row's
  // own ID and the turn's ID are left out, so the lists of two turns can be compared directly;
  // ordering by ID keeps the order of insertion.
  QStringList participants(int turn) {
    return db.rows(QStringLiteral("select ADRESSE_ID, STATUS, PREIS_PRO_TAG, INFO, BEZAHLT, "
                                  "NUMMER, BEZAHLT_DATUM from FERIENTURNUS_TEILNEHMER where "
                                  "FERIENTURNUS_ID = %1 order by ID")
                       .arg(turn));
  }
  // The counterpart for carers, again without IDs so that a copy can be compared with its source.
  QStringList carers(int turn) {
    return db.rows(QStringLiteral("select ADRESSE_ID, TAGESHONORAR, INFO, NUMMER from "
                                  "FERIENTURNUS_BETREUER where FERIENTURNUS_ID = %1 order by ID")
                       .arg(turn));
  }

  CareDatabase db;
  int anna = 0;
  int luca = 0;
};

TEST_F(HolidayRecord, RowsAreSavedAndLoadedWithTheTurnAndZeroReferencesAreNull) {
  // A participant is given as address, status, price per day, note and number. The second one has
  // address 0, which stands for no reference.
  auto turn = newTurn("Meer 2025", QDate(2025, 6, 1), QDate(2025, 6, 14),
                      {{anna, 7, 35.5, "Diät", 1}, {0, 1, 30}}, {{luca, 80, "Fahrer", 1}});
  turn->BEGIN_ORT = QStringLiteral("Bozen");
  turn->BEGIN_ZEIT = QStringLiteral("08:30");
  ASSERT_EQ(turn->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  const int id = turn->ID;

  // Fields left unset are stored differently by kind: the hotel reference as NULL, the maximum as
  // 0 and ENDE_ORT as an empty text, which is why the line ends with "|".
  EXPECT_THAT(db.rows(QStringLiteral("select VKEY, DATUM_VON, ADRESSE_ID_HOTEL, MAX_TEILNEHMER, "
                                     "BEGIN_ORT, BEGIN_ZEIT, ENDE_ORT from FERIENTURNUS")),
              ElementsAre("Meer 2025|2025-06-01|null|0|Bozen|08:30|"));
  // STATUS 7 stays 7; a participant without address has ADRESSE_ID NULL; NUMMER 0 is 0.
  EXPECT_THAT(participants(id), ElementsAre(QStringLiteral("%1|7|35.5|Diät|0|1|null").arg(anna),
                                            "null|1|30||0|0|null"));
  EXPECT_THAT(carers(id), ElementsAre(QStringLiteral("%1|80|Fahrer|1").arg(luca)));

  auto loaded = qdl::createRecord<TFerienturnus>();
  ASSERT_TRUE(loaded->FindByID(id));
  ASSERT_EQ(loaded->Teilnehmer->GetRowCount(), 2);
  // The fields of Teilnehmer show the current row, so row 0 has to be selected before they are
  // read.
  loaded->Teilnehmer->GotoRow(0);
  EXPECT_EQ(loaded->Teilnehmer->STATUS, 7);
  // The unlisted value 7 reads like 0, yet the stored number must not be replaced by the one its
  // text suggests.
  EXPECT_EQ(qdl::participantStatusText(loaded->Teilnehmer->STATUS), QStringLiteral("angemeldet"));
  EXPECT_EQ(loaded->Teilnehmer->INFO, QStringLiteral("Diät"));
  EXPECT_EQ(loaded->Betreuer->GetRowCount(), 1);
  EXPECT_EQ(loaded->BEGIN_ZEIT, QStringLiteral("08:30"));
}

TEST_F(HolidayRecord, AFailingParticipantRowRollsBackTurnAndCarers) {
  db.execute(QStringLiteral("create exception E_HOLIDAY_TEST 'participant refused'"));
  // Makes the server refuse status 99, so the write fails at Luca's row while the turn, Anna's row
  // and the carer are valid.
  db.execute(QStringLiteral(
      "create trigger T_HOLIDAY_TEST for FERIENTURNUS_TEILNEHMER before insert as begin "
      "if (new.STATUS = 99) then exception E_HOLIDAY_TEST; end"));
  auto turn = newTurn("Berg", QDate(2025, 7, 1), QDate(2025, 7, 8), {{anna, 1}, {luca, 99}},
                      {{luca, 60}});
  EXPECT_NE(turn->WriteData(), TBaseResult::bcOK);
  // All three tables must be empty: even Anna's row, which passes the trigger, may not remain.
  EXPECT_EQ(db.value("select count(*) from FERIENTURNUS").toInt(), 0);
  EXPECT_EQ(db.value("select count(*) from FERIENTURNUS_BETREUER").toInt(), 0);
  EXPECT_EQ(db.value("select count(*) from FERIENTURNUS_TEILNEHMER").toInt(), 0);
}

TEST_F(HolidayRecord, DeletingATurnTakesItsRowsAlongAndBulkDeletionIsRefused) {
  auto turn = newTurn("See", QDate(2025, 8, 1), QDate(2025, 8, 8), {{anna}, {luca}}, {{luca}});
  ASSERT_EQ(turn->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // A second turn with rows of its own shows whether a deletion takes too much.
  auto other = newTurn("Stadt", QDate(2025, 9, 1), QDate(2025, 9, 3), {{anna}}, {{anna}});
  ASSERT_EQ(other->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // The condition matches both turns, and both must still be there after the refusal.
  EXPECT_EQ(turn->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_EQ(db.value("select count(*) from FERIENTURNUS").toInt(), 2);

  auto record = qdl::createRecord<TFerienturnus>();
  ASSERT_TRUE(record->FindByID(turn->ID));
  EXPECT_EQ(record->DeleteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(db.rows("select ID from FERIENTURNUS"),
              ElementsAre(QString::number(other->ID)));
  // Distinct turn IDs are enough here: one row left behind by the deleted turn would add a second
  // value.
  EXPECT_THAT(db.rows("select distinct FERIENTURNUS_ID from FERIENTURNUS_TEILNEHMER"),
              ElementsAre(QString::number(other->ID)));
  EXPECT_THAT(db.rows("select distinct FERIENTURNUS_ID from FERIENTURNUS_BETREUER"),
              ElementsAre(QString::number(other->ID)));
}

TEST_F(HolidayRecord, ACopyTakesParticipantsAndCarersAsNewRows) {
  auto turn = newTurn("Meer", QDate(2025, 6, 1), QDate(2025, 6, 14),
                      {{anna, 2, 40, "a", 1}, {luca, 3, 41, "b", 2}}, {{luca, 70, "c", 1}});
  ASSERT_EQ(turn->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto record = qdl::createRecord<TFerienturnus>();
  ASSERT_TRUE(record->FindByID(turn->ID));
  // Turns the loaded record into a new one, so the write below inserts instead of updating the
  // source.
  record->PrepareCopy();
  record->VKey = QStringLiteral("Meer 2");
  record->SetModified(true);
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  ASSERT_NE(record->ID, turn->ID);
  // Equal lists for both turns also show that the source kept its rows.
  EXPECT_EQ(participants(record->ID), participants(turn->ID));
  EXPECT_EQ(carers(record->ID), carers(turn->ID));
  // Two participants in two turns make 4 distinct IDs, and one carer in two turns makes 2, so the
  // rows were duplicated rather than moved.
  EXPECT_EQ(db.value("select count(distinct ID) from FERIENTURNUS_TEILNEHMER").toInt(), 4);
  EXPECT_EQ(db.value("select count(distinct ID) from FERIENTURNUS_BETREUER").toInt(), 2);
}

TEST_F(HolidayRecord, TheCacheFindsATurnByIDWithKeyAndDatesWithoutItsRows) {
  auto turn = newTurn("Meer", QDate(2025, 6, 1), QDate(2025, 6, 14), {{anna}});
  ASSERT_EQ(turn->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto buffer = qdl::createBuffer<TFerienturnusBuffer>();
  ASSERT_TRUE(buffer->FindByID(turn->ID));
  const TFerienturnusStore* store = buffer->GetStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->VKey, QStringLiteral("Meer"));
  EXPECT_EQ(store->Value("DATUM_VON").toDate(), QDate(2025, 6, 1));
  EXPECT_EQ(store->Value("DATUM_BIS").toDate(), QDate(2025, 6, 14));
  // The stored turn has one participant, but the cached record is filled without its rows; code
  // that needs them has to load the turn itself.
  EXPECT_EQ(buffer->GetRecord().Teilnehmer->GetRowCount(), 0);
  EXPECT_FALSE(buffer->FindByID(turn->ID + 1000));
}

TEST_F(HolidayRecord, TheViewKeepsTwoRowsOfOneAddressWithEqualNotes) {
  // Anna's two rows are alike in every field the view reads, so any merging of equal rows would
  // lose one of them.
  auto summer = newTurn("Sommer", QDate(2025, 7, 1), QDate(2025, 7, 8),
                        {{anna, 0, 0, "gleich"}, {anna, 0, 0, "gleich"}, {luca}});
  ASSERT_EQ(summer->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto spring = newTurn("Frühling", QDate(2025, 4, 1), QDate(), {{anna}});
  ASSERT_EQ(spring->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  auto view = qdl::createRecord<TFerienturnusTeilnehmerView>();
  QStringList rows;
  // The column is qualified with its table name because the view also reads from Ferienturnus.
  // Luca's row falls out here.
  const QString condition =
      QStringLiteral("Ferienturnus_teilnehmer.Adresse_id = %1").arg(anna);
  // Open() already stands on the first row, so the body runs before Next() is called.
  for (bool found = view->Open(condition, QStringLiteral("order by Ferienturnus.Datum_von")); found;
       found = view->Next()) {
    rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                .arg(view->VKEY, view->DATUM_VON.toString(Qt::ISODate),
                     view->DATUM_BIS.toString(Qt::ISODate))
                .arg(view->ADRESSE_ID)
                .arg(view->INFO)
                .arg(view->ID);
  }
  view->Close();
  // "Frühling" was saved last but starts first, so it leads. Its missing end date and empty note
  // leave empty fields, and the ID is 0 in every row, so it cannot be used to tell the rows apart.
  EXPECT_THAT(rows, ElementsAre(QStringLiteral("Frühling|2025-04-01||%1||0").arg(anna),
                                QStringLiteral("Sommer|2025-07-01|2025-07-08|%1|gleich|0").arg(anna),
                                QStringLiteral("Sommer|2025-07-01|2025-07-08|%1|gleich|0").arg(anna)));
}

}  // namespace test_holiday_record

// The sports event: trainers, units, athletes and billing lines saved, copied and deleted with it
// in one transaction, the billing amount always the product, the cache without rows and the
// athlete view.

#include "addresses/AddressesService.h"
#include "courses/CoursesService.h"
#include "tests/courses/CoursesTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using coursestest::CoursesDatabase;
using testing::ElementsAre;

namespace test_sport_records {

// Builds a sports event with its four detail lists in memory, writes it with WriteData into a
// Firebird test database and checks the outcome with plain SQL or a freshly loaded record. Each
// test starts from newEvent, whose values the expectations depend on, among them the missing
// DATUM_VON, an athlete without address and a quantity of 2.5. rowsOf renders the lists of one
// event without keys, so a copy can be compared with its original.
class SportsRecord : public testing::Test {
 protected:
  void SetUp() override {
    qdl::registerCoursesArea();
    anna = db.addAddress("ANNA", "Rossi");
    luca = db.addAddress("LUCA", "Verdi");
    trainer = db.addRole("Trainer");
  }

  // One row in each list; the billing line's amount deliberately not the product.
  std::unique_ptr<TSport> newEvent(const QString& name) {
    // DATUM_VON is left unset, to be checked as null; tests that need a begin date set it
    // afterwards.
    auto event = qdl::createRecord<TSport>();
    event->VKey = name;
    event->DATUM_BIS = QDate(2026, 3, 31);
    event->BEGIN_ZEIT = QStringLiteral("08:30");
    event->BETRAG = 45.5;
    event->INFO = QStringLiteral("Ski");
    TSport_Betreuer& betreuer = *event->Betreuer;
    // NewRow opens a row, the fields set after it belong to that row and PostRow puts it into the
    // list; the other lists follow the same order.
    betreuer.NewRow();
    betreuer.NUMMER = 1;
    betreuer.ADRESSE_ID = luca;
    betreuer.FUNKTION_ID = trainer;
    betreuer.HONORAR_STUNDE = 40;
    betreuer.ART_ANSTELLUNG = QStringLiteral("Voucher");
    betreuer.PostRow();
    TSport_Einheit& einheit = *event->Einheit;
    einheit.NewRow();
    einheit.DATUM = QDate(2026, 3, 2);
    einheit.BEGIN_ZEIT = QStringLiteral("09:00");
    einheit.ENDE_ZEIT = QStringLiteral("11:30");
    einheit.PostRow();
    TSport_Teilnehmer& teilnehmer = *event->Teilnehmer;
    // Anna gets number 2 and is posted first, the athlete without address gets number 0. Sorted by
    // number they change places.
    for (const int address : {anna, 0}) {
      teilnehmer.NewRow();
      teilnehmer.ADRESSE_ID = address;
      teilnehmer.NUMMER = address ? 2 : 0;
      teilnehmer.STATUS = address ? TSport_Teilnehmer::Definitiv : 0;
      teilnehmer.IS_AERZTLICHESZEUGNIS = address != 0;
      teilnehmer.INFO = address ? QStringLiteral("Helm") : QString();
      teilnehmer.PostRow();
    }
    TSport_Abrechnung& abrechnung = *event->Abrechnung;
    abrechnung.NewRow();
    abrechnung.ADRESSE_ID = luca;
    abrechnung.DATUM = QDate(2026, 3, 2);
    abrechnung.SPESEN_ART = TSport_Abrechnung::Stundenlohn;
    abrechnung.MENGE = 2.5;
    abrechnung.PREIS = 40;
    abrechnung.BETRAG = 7;
    abrechnung.PostRow();
    // Marks the event as changed by hand, so that the caller's WriteData saves it.
    event->SetModified(true);
    return event;
  }
  // The table name goes into the text of the statement, because SQL takes no parameter in that
  // place.
  int count(const char* table) {
    return db.value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
  }
  // Every detail row of an event, without keys.
  QStringList rowsOf(int event) {
    // Neither ID nor SPORT_ID is selected, which lets a copy equal its original. The order is
    // trainers, units, athletes, billing lines; only the athletes are sorted, being two per event
    // where the others have one.
    const QString id = QString::number(event);
    return db.rows(
               "select NUMMER, ADRESSE_ID, FUNKTION_ID, HONORAR_STUNDE, ART_ANSTELLUNG from "
               "SPORT_BETREUER where SPORT_ID = " +
               id) +
           db.rows("select DATUM, BEGIN_ZEIT, ENDE_ZEIT from SPORT_EINHEIT where SPORT_ID = " +
                   id) +
           db.rows(
               "select NUMMER, ADRESSE_ID, STATUS, IS_BEZAHLT, IS_AERZTLICHESZEUGNIS, INFO "
               "from SPORT_TEILNEHMER where SPORT_ID = " +
               id + " order by NUMMER") +
           db.rows(
               "select ADRESSE_ID, DATUM, SPESEN_ART, MENGE, PREIS, BETRAG, IS_ABGERECHNET "
               "from SPORT_ABRECHNUNG where SPORT_ID = " +
               id);
  }

  CoursesDatabase db;
  int anna = 0;
  // Named by the trainer row and by the billing line; the delete test relies on these references.
  int luca = 0;
  int trainer = 0;
};

TEST_F(SportsRecord, RowsAreSavedInOrderWithTheAmountAsProductAndZeroesAsNull) {
  auto event = newEvent(QStringLiteral("Skiwoche"));
  ASSERT_EQ(event->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  EXPECT_THAT(db.rows("select VKEY, DATUM_VON, DATUM_BIS, BEGIN_ZEIT, BETRAG, INFO, "
                      "INSERTUSER is not null from SPORT"),
              ElementsAre("Skiwoche|null|2026-03-31|08:30|45.5|Ski|true"));
  // 2.5 × 40 whatever the amount held; an athlete without address refers to none.
  EXPECT_THAT(rowsOf(event->ID),
              ElementsAre(QStringLiteral("1|%1|%2|40|Voucher").arg(luca).arg(trainer),
                          "2026-03-02T00:00:00.000|09:00|11:30", "0|null|0|0|0|",
                          QStringLiteral("2|%1|1|0|1|Helm").arg(anna),
                          QStringLiteral("%1|2026-03-02T00:00:00.000|3|2.5|40|100|0").arg(luca)));
  // Trainers, units, athletes, billing lines: the keys are drawn in the order of the inserts.
  EXPECT_THAT(db.rows("select (select max(ID) from SPORT_BETREUER) < (select min(ID) from "
                      "SPORT_EINHEIT), (select max(ID) from SPORT_EINHEIT) < (select min(ID) from "
                      "SPORT_TEILNEHMER), (select max(ID) from SPORT_TEILNEHMER) < (select "
                      "min(ID) from SPORT_ABRECHNUNG) from RDB$DATABASE"),
              ElementsAre("true|true|true"));

  // A second record, so that the values come from the database and not from the object that wrote
  // them.
  auto loaded = qdl::createRecord<TSport>();
  ASSERT_TRUE(loaded->FindByID(event->ID));
  EXPECT_FALSE(loaded->DATUM_VON.isValid());
  EXPECT_EQ(loaded->BEGIN_ZEIT, QStringLiteral("08:30"));
  ASSERT_EQ(loaded->Teilnehmer->GetRowCount(), 2);
  loaded->Teilnehmer->GotoRow(1);  // by number
  EXPECT_EQ(loaded->Teilnehmer->ADRESSE_ID, anna);
  EXPECT_TRUE(loaded->Teilnehmer->IS_AERZTLICHESZEUGNIS);
  EXPECT_EQ(loaded->Teilnehmer->INFO, QStringLiteral("Helm"));
  ASSERT_EQ(loaded->Abrechnung->GetRowCount(), 1);
  loaded->Abrechnung->GotoRow(0);
  EXPECT_EQ(loaded->Abrechnung->BETRAG, 100);
  EXPECT_EQ(loaded->Einheit->GetRowCount(), 1);
  EXPECT_EQ(loaded->Betreuer->GetRowCount(), 1);
}

TEST_F(SportsRecord, AFailingBillingLineLeavesNothing) {
  db.execute(QStringLiteral("create exception E_SPORT_TEST 'line refused'"));
  // Billing lines are inserted last, so by the time the trigger refuses the quantity 2.5 of
  // newEvent, the event and its other three lists have been inserted and must be rolled back.
  db.execute(
      QStringLiteral("create trigger T_SPORT_TEST for SPORT_ABRECHNUNG before insert as begin "
                     "if (new.MENGE = 2.5) then exception E_SPORT_TEST; end"));
  auto event = newEvent(QStringLiteral("Skiwoche"));
  EXPECT_NE(event->WriteData(), TBaseResult::bcOK);
  for (const char* table :
       {"SPORT", "SPORT_BETREUER", "SPORT_EINHEIT", "SPORT_TEILNEHMER", "SPORT_ABRECHNUNG"})
    EXPECT_EQ(count(table), 0) << table;
}

TEST_F(SportsRecord, ACopyGetsNewRowsInAllFourListsAndLeavesTheOriginalAlone) {
  auto event = newEvent(QStringLiteral("Skiwoche"));
  ASSERT_EQ(event->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // Read before the copy is made, to show later that saving the copy did not touch these rows.
  const QStringList original = rowsOf(event->ID);

  auto copy = qdl::createRecord<TSport>();
  ASSERT_TRUE(copy->FindByID(event->ID));
  // Comes after loading and before WriteData: it turns the loaded event into a new one, so saving
  // inserts under a new ID instead of updating the original.
  copy->PrepareCopy();
  copy->VKey = QStringLiteral("Skiwoche 2");
  copy->SetModified(true);
  ASSERT_EQ(copy->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  EXPECT_NE(copy->ID, event->ID);
  EXPECT_EQ(rowsOf(copy->ID), original);
  EXPECT_EQ(rowsOf(event->ID), original);
  for (const char* table : {"SPORT_BETREUER", "SPORT_EINHEIT", "SPORT_ABRECHNUNG"})
    EXPECT_EQ(count(table), 2) << table;
  EXPECT_EQ(count("SPORT_TEILNEHMER"), 4);
}

TEST_F(SportsRecord, DeletingByConditionIsRefusedAndAnEventTakesItsRowsAlong) {
  auto event = newEvent(QStringLiteral("Skiwoche"));
  ASSERT_EQ(event->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto other = newEvent(QStringLiteral("Turnier"));
  ASSERT_EQ(other->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // The condition fits both events, yet an error code comes back and both stay; deletion goes
  // through a loaded record and DeleteData.
  EXPECT_EQ(event->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_EQ(count("SPORT"), 2);

  auto record = qdl::createRecord<TSport>();
  ASSERT_TRUE(record->FindByID(event->ID));
  EXPECT_EQ(record->DeleteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(db.rows("select ID from SPORT"), ElementsAre(QString::number(other->ID)));
  // union drops duplicates: a single key remains if none of the four tables still names the
  // deleted event.
  EXPECT_THAT(db.rows("select distinct SPORT_ID from SPORT_BETREUER union select SPORT_ID from "
                      "SPORT_EINHEIT union select SPORT_ID from SPORT_TEILNEHMER union select "
                      "SPORT_ID from SPORT_ABRECHNUNG"),
              ElementsAre(QString::number(other->ID)));

  // An address or role that rows still name stays.
  auto adresse = qdl::createRecord<TAdresse>();
  // The other event still names Luca in its trainer row and billing line, and the role in its
  // trainer row, so both deletions end in bcForeignKey.
  ASSERT_TRUE(adresse->FindByID(luca));
  EXPECT_EQ(adresse->DeleteData(), TBaseResult::bcForeignKey);
  auto funktion = qdl::createRecord<TFunktion>();
  ASSERT_TRUE(funktion->FindByID(trainer));
  EXPECT_EQ(funktion->DeleteData(), TBaseResult::bcForeignKey);
}

TEST_F(SportsRecord, TheCacheReadsNoRowsAndTheViewListsAnAthletesEvents) {
  // March is saved before January, so the order expected below comes from the sorting by Datum_von
  // and not from the order of saving.
  auto march = newEvent(QStringLiteral("Skiwoche"));
  march->DATUM_VON = QDate(2026, 3, 1);
  ASSERT_EQ(march->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto january = newEvent(QStringLiteral("Turnier"));
  january->DATUM_VON = QDate(2026, 1, 10);
  ASSERT_EQ(january->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  auto buffer = qdl::createBuffer<TSportBuffer>();
  ASSERT_TRUE(buffer->FindByID(march->ID));
  ASSERT_NE(buffer->GetStore(), nullptr);
  EXPECT_EQ(buffer->GetStore()->VKey, QStringLiteral("Skiwoche"));
  // The buffer has the event's own fields. Its athletes and billing line exist in the database but
  // are not loaded, so code that needs them has to load a TSport.
  EXPECT_EQ(buffer->GetRecord().Teilnehmer->GetRowCount(), 0);
  EXPECT_EQ(buffer->GetRecord().Abrechnung->GetRowCount(), 0);

  auto view = qdl::createRecord<TSportTeilnehmerView>();
  QStringList rows;
  // Open positions on the first row and returns false if there is none; Next moves on. The athlete
  // without address does not fit the condition, so each event gives one row, Anna's.
  for (bool found = view->Open(QStringLiteral("Sport_teilnehmer.Adresse_id = %1").arg(anna),
                               QStringLiteral("order by Sport.Datum_von"));
       found; found = view->Next())
    rows << QStringLiteral("%1|%2|%3|%4")
                .arg(view->VKEY, view->DATUM_VON.toString(Qt::ISODate))
                .arg(view->ADRESSE_ID == anna)
                .arg(view->INFO);
  view->Close();
  // The 1 in third place is the comparison of ADRESSE_ID with anna.
  EXPECT_THAT(rows, ElementsAre("Turnier|2026-01-10|1|Helm", "Skiwoche|2026-03-01|1|Helm"));
}

}  // namespace test_sport_records

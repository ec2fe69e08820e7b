// The care case record: its three lists saved, loaded, copied and deleted with it in one
// transaction, keys of 0 kept as NULL, its snapshots' XML and the references it protects.

#include "care/CareService.h"
#include "care/Recurrence.h"
#include "framework/data/uClassCollector.h"
#include "tests/care/CareTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_care_case_record {

using testing::ElementsAre;
using testing::IsEmpty;

// Each test gets its own fixture object and so its own database member, where SetUp stores three
// addresses and one activity type. Their IDs are kept in the members below, and fullCase puts them
// into the key fields of a case and its lists. The tests then save, load, copy or delete through
// the record class and check the outcome with plain SQL through db, so a mistake made alike in
// saving and loading would still show. Where a failure has to come from the server, refuseReports
// makes the service report table reject rows.
class CareCaseRecord : public testing::Test {
 protected:
  void SetUp() override {
    qdl::registerCareParts();
    client =
        db.addAddress(QStringLiteral("KLIENT"), QStringLiteral("Rossi"), QStringLiteral("Anna"));
    worker =
        db.addAddress(QStringLiteral("HELFER"), QStringLiteral("Verdi"), QStringLiteral("Luca"));
    service = db.addAddress(QStringLiteral("DIENST"), QStringLiteral("Hauspflege"));
    auto type = qdl::createRecord<TTaetigkeit>();
    type->Reset();
    type->VKey = QStringLiteral("Pflege");
    type->SetModified(true);
    EXPECT_EQ(type->WriteData(), TBaseResult::bcOK);
    // Read after the write and kept as a plain number, because the record itself is gone when
    // SetUp ends.
    activityType = type->ID;
  }

  // A care case with one row in each list.
  std::unique_ptr<TBetreuung> fullCase(int number) {
    // The case exists only in memory until the caller calls WriteData. The snapshot test relies on
    // this and reads the rows unsaved.
    auto record = qdl::createRecord<TBetreuung>();
    record->Reset();
    record->VKey = QString::number(number);
    record->ADRESSE_ID_BETREUTER = client;
    record->PREIS1 = 21.5;
    record->PREIS2 = 80;
    record->PREIS3 = 0.42;
    // The line break inside the text is there to show that CR and LF both come through saving,
    // loading and the XML unchanged.
    record->BEEINTRAECHTIGUNG = QStringLiteral("Gehbehinderung\r\nzweite Zeile");
    record->UNTERSTUETZUNG = QStringLiteral("Einkauf");
    record->SetModified(true);

    // The list object doubles as its current row: NewRow starts a row, the assignments fill its
    // fields, and PostRow puts it into the list. BETREUUNG_ID is not set in any of the three
    // lists, since the case's key is only filled in when the case is saved.
    TBetreuung_Taetigkeit& activity = *record->Taetigkeiten;
    activity.NewRow();
    activity.ADRESSE_ID_MITARBEITER = worker;
    activity.TAETIGKEIT_ID = activityType;
    activity.SERIENTYP = 2;
    // 4 March 2024 is a Monday, so the start fits the weekday flag for Monday set below.
    activity.BEGINN = QDate(2024, 3, 4);
    // Times of day are minutes since midnight: 480 is 8 * 60, so 08:00, and 570 is 9 * 60 + 30, so
    // 09:30.
    activity.UHRZEIT_VON = 480;
    activity.UHRZEIT_BIS = 570;
    activity.ST_W_WOCHE = 2;
    activity.ST_W_MONTAG = 1;
    activity.ST_W_FREITAG = 1;
    activity.ST_LV_INFO = QStringLiteral("nach Absprache");
    activity.PostRow();

    TBetreuung_Dienst& dienst = *record->Dienste;
    dienst.NewRow();
    dienst.ADRESSE_ID_DIENST = service;
    dienst.INFO = QStringLiteral("Dienstag Vormittag");
    dienst.PostRow();

    TBetreuung_Meldung& report = *record->Meldungen;
    report.NewRow();
    report.ADRESSE_ID_MITARBEITER = worker;
    report.TAETIGKEIT_ID = activityType;
    report.DATUM = QDate(2024, 3, 4);
    // The same 90 minutes as the activity above, 570 - 480. The report's own UHRZEIT_VON and
    // UHRZEIT_BIS stay unset and show up as 0 in the snapshot test.
    report.ZEIT_MIN = 90;
    report.MENGE = 1;
    report.ART = 1;
    report.LOHN = 14.5;
    report.SPESEN = 3.2;
    report.IS_ZUVERRECHNENBETREUER = true;
    report.PostRow();
    return record;
  }

  // Gives a single string such as "2|2|2|2": cases, activities, services, reports, in that order.
  // RDB$DATABASE is Firebird's system table with exactly one row, so the four subqueries are
  // returned once. The counts cover the whole tables, not one case.
  QStringList listCounts() {
    return db.rows(QStringLiteral(
        "select (select count(*) from BETREUUNG), (select count(*) from BETREUUNG_TAETIGKEIT), "
        "(select count(*) from BETREUUNG_DIENST), (select count(*) from BETREUUNG_MELDUNG) "
        "from RDB$DATABASE"));
  }

  // Makes every insert and delete of a service report fail, as a server would refuse it.
  void refuseReports() {
    // The exception has to exist before the trigger that names it is created. The trigger covers
    // inserts and deletes only, so an update of a report still works. Dropping the trigger is
    // enough to lift the refusal.
    db.execute(QStringLiteral("create exception E_CARE_TEST 'refused'"));
    db.execute(QStringLiteral(
        "create trigger T_CARE_TEST for BETREUUNG_MELDUNG before insert or delete as begin "
        "exception E_CARE_TEST; end"));
  }

  caretest::CareDatabase db;
  // 0 means no key, as in the records themselves, until SetUp has stored the rows.
  int client = 0;
  int worker = 0;
  int service = 0;
  int activityType = 0;
};

// Only the number is set, so the rest shows what an untouched field becomes in the database and
// after loading.
TEST_F(CareCaseRecord, EmptyCaseSavesWithNullKeysAndLoadsWithThreeEmptyLists) {
  auto record = qdl::createRecord<TBetreuung>();
  record->Reset();
  record->VKey = QStringLiteral("7");
  record->SetModified(true);
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // The expected row tells three kinds of empty apart: keys of 0 are NULL, the unset price is a
  // real 0, and the unset text is an empty string between two bars. INSERTUSER is filled by the
  // save, as the test never sets it.
  EXPECT_THAT(db.rows(QStringLiteral("select VKEY, ADRESSE_ID_BETREUTER, ADRESSE_ID_RECHNUNG, "
                                     "PREIS1, BEEINTRAECHTIGUNG, INSERTUSER from BETREUUNG")),
              ElementsAre("7|null|null|0||TESTER"));

  // A second record object makes sure the values come from the database and not from what the
  // first one still holds in memory.
  auto loaded = qdl::createRecord<TBetreuung>();
  ASSERT_TRUE(loaded->FindByID(record->ID));
  EXPECT_EQ(loaded->VKey, QStringLiteral("7"));
  EXPECT_EQ(loaded->ADRESSE_ID_BETREUTER, 0);
  EXPECT_EQ(loaded->Taetigkeiten->GetRowCount(), 0);
  EXPECT_EQ(loaded->Dienste->GetRowCount(), 0);
  EXPECT_EQ(loaded->Meldungen->GetRowCount(), 0);
}

TEST_F(CareCaseRecord, ListsSaveWithTheirCaseAndLoadBack) {
  auto record = fullCase(1);
  // Keys of 0 in the rows are kept as NULL and read back as 0.
  record->Taetigkeiten->NewRow();
  record->Taetigkeiten->TAETIGKEIT_INFO = QStringLiteral("ohne Typ");
  // A valid QDate that nevertheless counts as empty: the column is expected to be NULL, and after
  // loading BEGINN is an invalid date.
  record->Taetigkeiten->BEGINN = QDate(1899, 12, 30);  // day zero: no day
  record->Taetigkeiten->PostRow();
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // Ordering by ID gives the rows in the order they were posted: first the one from fullCase, then
  // the nearly empty one with its two NULL keys and NULL dates.
  EXPECT_THAT(db.rows(QStringLiteral(
                  "select ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, SERIENTYP, BEGINN, ENDE, "
                  "ST_W_WOCHE, ST_W_MONTAG, ST_W_DIENSTAG, ST_W_FREITAG, ST_LV_INFO, NACHT "
                  "from BETREUUNG_TAETIGKEIT order by ID")),
              ElementsAre(QStringLiteral("%1|%2|2|2024-03-04|null|2|1|0|1|nach Absprache|0")
                              .arg(worker)
                              .arg(activityType),
                          "null|null|0|null|null|0|0|0|0||0"));
  EXPECT_THAT(db.rows(QStringLiteral("select ADRESSE_ID_DIENST, INFO from BETREUUNG_DIENST")),
              ElementsAre(QStringLiteral("%1|Dienstag Vormittag").arg(service)));
  // The flag is stored as the number 1, while the billing date that was never set is NULL and not
  // day zero.
  EXPECT_THAT(db.rows(QStringLiteral("select DATUM, ZEIT_MIN, MENGE, ART, LOHN, SPESEN, "
                                     "IS_ZUVERRECHNENBETREUER, ABRECHNUNG_BT, ABRECHNUNG_BT_DATUM "
                                     "from BETREUUNG_MELDUNG")),
              ElementsAre("2024-03-04|90|1|1|14.5|3.2|1|0|null"));
  // Both activity rows carry the ID of the case although no code here assigned it: the save passes
  // the new key on to the lists.
  EXPECT_EQ(db.value(QStringLiteral("select count(*) from BETREUUNG_TAETIGKEIT where "
                                    "BETREUUNG_ID = %1")
                         .arg(record->ID))
                .toInt(),
            2);

  auto loaded = qdl::createRecord<TBetreuung>();
  ASSERT_TRUE(loaded->FindByID(record->ID));
  EXPECT_EQ(loaded->BEEINTRAECHTIGUNG, QStringLiteral("Gehbehinderung\r\nzweite Zeile"));
  // Compared without a tolerance, so the price must come back as exactly the double that the
  // literal 0.42 gives.
  EXPECT_EQ(loaded->PREIS3, 0.42);
  // Stops the test on a wrong count, because the steps below move to rows 0 and 1.
  ASSERT_EQ(loaded->Taetigkeiten->GetRowCount(), 2);
  // The recurrence text reads the pattern of the list's current row.
  loaded->Taetigkeiten->GotoRow(0);
  QString text;
  // Row 0 gives the expected text piece by piece: the Monday and Friday flags become "Mo/Fr",
  // ST_W_WOCHE 2 becomes "alle 2 Wochen", and 480 and 570 become 08:00 and 09:30. The activity's
  // name is passed in, as the row only holds its key.
  GetRecurrenceText(*loaded->Taetigkeiten, QStringLiteral("Pflege"), text);
  EXPECT_EQ(text, QStringLiteral("Pflege Mo/Fr alle 2 Wochen von 08:00 bis 09:30"));
  loaded->Taetigkeiten->GotoRow(1);
  EXPECT_EQ(loaded->Taetigkeiten->ADRESSE_ID_MITARBEITER, 0);
  EXPECT_EQ(loaded->Taetigkeiten->TAETIGKEIT_ID, 0);
  EXPECT_FALSE(loaded->Taetigkeiten->BEGINN.isValid());
  ASSERT_EQ(loaded->Meldungen->GetRowCount(), 1);
  loaded->Meldungen->GotoRow(0);
  EXPECT_TRUE(loaded->Meldungen->IS_ZUVERRECHNENBETREUER);

  // Only 1 is true.
  db.execute(QStringLiteral("update BETREUUNG_MELDUNG set IS_ZUVERRECHNENBETREUER = 2"));
  // Finding the same ID again reloads the lists as well, so the 2 written behind the record's back
  // is seen. The row has to be chosen again before its fields are read.
  ASSERT_TRUE(loaded->FindByID(record->ID));
  loaded->Meldungen->GotoRow(0);
  EXPECT_FALSE(loaded->Meldungen->IS_ZUVERRECHNENBETREUER);

  // Without details the case comes alone.
  auto alone = qdl::createRecord<TBetreuung>();
  // Has to be set before FindByID. Two activity rows are in the database at this point, so a count
  // of 0 means they were not loaded.
  alone->SetSkipDetails(true);
  ASSERT_TRUE(alone->FindByID(record->ID));
  EXPECT_EQ(alone->Taetigkeiten->GetRowCount(), 0);
}

// Goes from a refused bulk delete through a delete that fails on the server to one that succeeds,
// with a second case present to show that foreign rows are left alone.
TEST_F(CareCaseRecord, DeleteRemovesTheListsAndAFailingListLeavesEverything) {
  auto record = fullCase(1);
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto other = fullCase(2);
  ASSERT_EQ(other->WriteData(), TBaseResult::bcOK);
  // The condition would match both cases. The call returns an error instead, and the counts
  // confirm that no row was deleted.
  EXPECT_EQ(record->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_THAT(listCounts(), ElementsAre("2|2|2|2"));

  refuseReports();
  // Only the reports are refused, yet the counts of the case and the other two lists must not
  // change either, which holds only if the whole delete is rolled back.
  EXPECT_NE(record->DeleteData(), TBaseResult::bcOK);
  EXPECT_THAT(listCounts(), ElementsAre("2|2|2|2"));

  db.execute(QStringLiteral("drop trigger T_CARE_TEST"));
  // Loads the case afresh after the failed delete, so the second attempt starts from what the
  // database holds.
  ASSERT_TRUE(record->FindByID(record->ID));
  EXPECT_EQ(record->DeleteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_THAT(listCounts(), ElementsAre("1|1|1|1"));
  // The totals alone would not tell whose rows went; the one report left must belong to the other
  // case.
  EXPECT_EQ(db.value(QStringLiteral("select count(*) from BETREUUNG_MELDUNG where BETREUUNG_ID = "
                                    "%1")
                         .arg(other->ID))
                .toInt(),
            1);
}

// The trigger blocks only the report, so zeros in the other three tables show that the case, its
// activity and its service were not kept without it.
TEST_F(CareCaseRecord, SaveWhoseReportsFailLeavesNothing) {
  refuseReports();
  auto record = fullCase(1);
  EXPECT_NE(record->WriteData(), TBaseResult::bcOK);
  EXPECT_THAT(listCounts(), ElementsAre("0|0|0|0"));
}

TEST_F(CareCaseRecord, CopyInsertsNewRowsWithTheSameValues) {
  auto record = fullCase(1);
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK);
  // Taken before the copy is saved, because the same record object then carries the new ID.
  const int original = record->ID;
  // Turns the saved record into an unsaved one that keeps its values and list rows, so the next
  // WriteData inserts and does not update.
  record->PrepareCopy();
  record->VKey = QStringLiteral("2");
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  EXPECT_NE(record->ID, original);
  EXPECT_THAT(listCounts(), ElementsAre("2|2|2|2"));
  // With one activity per case, max() simply reads that row's value. The original sorts first,
  // since the copy's ID was drawn later and is higher.
  const QString perCase = QStringLiteral(
      "select BETREUUNG_ID, count(distinct ID), max(ST_W_FREITAG), max(ST_LV_INFO) from "
      "BETREUUNG_TAETIGKEIT group by BETREUUNG_ID order by BETREUUNG_ID");
  EXPECT_THAT(db.rows(perCase),
              ElementsAre(QStringLiteral("%1|1|1|nach Absprache").arg(original),
                          QStringLiteral("%1|1|1|nach Absprache").arg(record->ID)));
  EXPECT_THAT(db.rows(QStringLiteral("select BETREUUNG_ID, ZEIT_MIN, SPESEN from BETREUUNG_MELDUNG "
                                     "order by BETREUUNG_ID")),
              ElementsAre(QStringLiteral("%1|90|3.2").arg(original),
                          QStringLiteral("%1|90|3.2").arg(record->ID)));
  EXPECT_THAT(db.rows(QStringLiteral("select INFO from BETREUUNG_DIENST")),
              ElementsAre("Dienstag Vormittag", "Dienstag Vormittag"));
}

TEST_F(CareCaseRecord, SnapshotsWriteTheirElementsInColumnOrder) {
  auto record = fullCase(1);
  // Takes the common base class, so the same steps serve the case and its lists: create the
  // matching store, copy the fields into it, then let it write its lines.
  const auto xmlOf = [](const TCustomBase& source) {
    auto store = source.CreateStore();
    store->AssignFromBase(source);
    QStringList lines;
    store->BuildXML(lines);
    return lines.join('\n').toStdString();
  };
  // One substring over several adjacent lines checks the order too: a swapped, missing or
  // additional element in between would break the match.
  EXPECT_THAT(xmlOf(*record),
              testing::HasSubstr(QStringLiteral("<ADRESSE_ID_BETREUTER>%1</ADRESSE_ID_BETREUTER>\n"
                                                "<ADRESSE_ID_RECHNUNG>0</ADRESSE_ID_RECHNUNG>\n"
                                                "<PREIS1>21.5</PREIS1>\n"
                                                "<PREIS2>80</PREIS2>\n"
                                                "<PREIS3>0.42</PREIS3>\n"
                                                "<BEEINTRAECHTIGUNG>Gehbehinderung\r\nzweite "
                                                "Zeile</BEEINTRAECHTIGUNG>\n"
                                                "<UNTERSTUETZUNG>Einkauf</UNTERSTUETZUNG>")
                                     .arg(client)
                                     .toStdString()));
  // A list is written as its current row, so the row is chosen first. BETREUUNG_ID is still 0 here
  // because the case has not been saved.
  record->Dienste->GotoRow(0);
  EXPECT_THAT(xmlOf(*record->Dienste),
              testing::HasSubstr(QStringLiteral("<ADRESSE_ID_DIENST>%1</ADRESSE_ID_DIENST>\n"
                                                "<INFO>Dienstag Vormittag</INFO>\n"
                                                "<BETREUUNG_ID>0</BETREUUNG_ID>")
                                     .arg(service)
                                     .toStdString()));
  record->Meldungen->GotoRow(0);
  // An unset date gives an empty element, an unset number gives 0, and the flag is written as
  // "true", unlike the 1 in its column.
  EXPECT_THAT(xmlOf(*record->Meldungen),
              testing::HasSubstr("<DATUM>2024-03-04</DATUM>\n"
                                 "<ANZAHLKM_GE>0</ANZAHLKM_GE>\n"
                                 "<ANZAHLKM_RE>0</ANZAHLKM_RE>\n"
                                 "<UHRZEIT_VON>0</UHRZEIT_VON>\n"
                                 "<UHRZEIT_BIS>0</UHRZEIT_BIS>\n"
                                 "<MENGE>1</MENGE>\n"
                                 "<ART>1</ART>\n"
                                 "<LOHN>14.5</LOHN>\n"
                                 "<ABRECHNUNG_BT>0</ABRECHNUNG_BT>\n"
                                 "<ABRECHNUNG_MA>0</ABRECHNUNG_MA>\n"
                                 "<ABRECHNUNG_BT_DATUM></ABRECHNUNG_BT_DATUM>\n"
                                 "<ABRECHNUNG_MA_DATUM></ABRECHNUNG_MA_DATUM>\n"
                                 "<SPESEN>3.2</SPESEN>\n"
                                 "<IS_ZUVERRECHNENBETREUER>true</IS_ZUVERRECHNENBETREUER>\n"
                                 "<ZEIT_MIN>90</ZEIT_MIN>"));
  record->Taetigkeiten->GotoRow(0);
  EXPECT_THAT(xmlOf(*record->Taetigkeiten),
              testing::HasSubstr("<NACHT>0</NACHT>\n"
                                 "<ST_T_TAGE>0</ST_T_TAGE>\n"
                                 "<ST_W_WOCHE>2</ST_W_WOCHE>\n"
                                 "<ST_W_MONTAG>1</ST_W_MONTAG>\n"
                                 "<ST_W_DIENSTAG>0</ST_W_DIENSTAG>\n"
                                 "<ST_W_MITTWOCH>0</ST_W_MITTWOCH>\n"
                                 "<ST_W_DONNERSTAG>0</ST_W_DONNERSTAG>\n"
                                 "<ST_W_FREITAG>1</ST_W_FREITAG>\n"
                                 "<ST_W_SAMSTAG>0</ST_W_SAMSTAG>\n"
                                 "<ST_W_SONNTAG>0</ST_W_SONNTAG>\n"
                                 "<ST_M_TAG>0</ST_M_TAG>\n"
                                 "<ST_M_MONAT>0</ST_M_MONAT>\n"
                                 "<ST_M_ART>0</ST_M_ART>\n"
                                 "<ST_M_WTAG>0</ST_M_WTAG>\n"
                                 "<ST_J_ART>0</ST_J_ART>\n"
                                 "<ST_J_TAG>0</ST_J_TAG>\n"
                                 "<ST_J_MONAT>0</ST_J_MONAT>\n"
                                 "<ST_J_WTAG>0</ST_J_WTAG>\n"
                                 "<ST_LV_INFO>nach Absprache</ST_LV_INFO>"));
}

// The activity type is used twice by the case, in an activity and in a report, and can be deleted
// only once both rows are gone.
TEST_F(CareCaseRecord, AddressesAndActivityTypesInUseAreNotDeleted) {
  auto record = fullCase(1);
  ASSERT_EQ(record->WriteData(), TBaseResult::bcOK);
  auto type = qdl::createRecord<TTaetigkeit>();
  ASSERT_TRUE(type->FindByID(activityType));
  // Expects the specific foreign key result and not just any failure, with the type's row still in
  // its table.
  EXPECT_EQ(type->DeleteData(), TBaseResult::bcForeignKey);
  EXPECT_EQ(db.value(QStringLiteral("select count(*) from TAETIGKEIT")).toInt(), 1);

  // Deleting the case takes its list rows with it and so removes the references; the same type can
  // then be loaded and deleted.
  ASSERT_TRUE(record->FindByID(record->ID));
  ASSERT_EQ(record->DeleteData(), TBaseResult::bcOK);
  ASSERT_TRUE(type->FindByID(activityType));
  EXPECT_EQ(type->DeleteData(), TBaseResult::bcOK);
  EXPECT_THAT(db.rows(QStringLiteral("select ID from TAETIGKEIT")), IsEmpty());
}

}  // namespace test_care_case_record

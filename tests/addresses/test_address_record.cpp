// The address with its eight detail lists on a real database: what every save derives, how the
// lists are saved, deleted and copied with it, and what is refused.

#include "addresses/uAdresse.h"
#include "framework/sql/uSqlConditions.h"
#include "tests/addresses/AddressTestDatabase.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordAssertions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace test_address_record {

// GoogleTest builds a new fixture object for each test, so db_ is constructed anew as well. The
// helpers below fill a record in memory; an address and its detail rows reach the tables only when
// a test calls WriteData.
class AddressCoreRecord : public testing::Test {
 protected:
  // The record comes back unsaved and marked as modified. The test sets fields and posts rows on
  // it, calls WriteData, and reads ID only after that.
  std::unique_ptr<TAdresse> newAddress(const QString& vkey) {
    auto address = qdl::createRecord<TAdresse>(&db_.connection());
    address->Reset();
    address->VKey = vkey;
    address->SetModified(true);
    return address;
  }
  // Loads into a second record, so expectations on it see what the database returned and not what
  // the saved record still holds in memory. EXPECT_TRUE does not stop the test: for an ID that is
  // not found the failure is noted and the record is returned all the same.
  std::unique_ptr<TAdresse> read(int id) {
    auto address = qdl::createRecord<TAdresse>(&db_.connection());
    EXPECT_TRUE(address->FindByID(id));
    address->SetModified(true);
    return address;
  }
  // The column members belong to the list's current row, so they are set between NewRow and
  // PostRow. A default QDate is a null date and stands for a function without a start or an end.
  static void addFunction(TAdresse& address, const QString& name, QDate from = {}, QDate to = {}) {
    TAdresse_Ehrenamtliche& list = *address.Adresse_Ehrenamtliche;
    list.NewRow();
    list.BESCHREIBUNG_FUNKTION = name;
    list.DATUM_VON = from;
    list.DATUM_BIS = to;
    list.PostRow();
  }
  // The ID is not checked against the catalogue here; one test relies on that and passes 999999.
  static void addProperty(TAdresse& address, int propertyID) {
    address.Adresse_Eigenschaft->NewRow();
    address.Adresse_Eigenschaft->EIGENSCHAFT_ID = propertyID;
    address.Adresse_Eigenschaft->PostRow();
  }
  // Taking the common base type lets one helper fill each of the six certificate lists. The due
  // date comes before the visit in the parameters, and since both are QDate, swapped arguments
  // would compile without a word.
  static void addCertificate(qdl::AddressCertificate& list, QDate due, QDate visited = {}) {
    list.NewRow();
    list.DATUM_BESUCHT = visited;
    list.DATUM_FAELLIG = due;
    list.PostRow();
  }
  // The counts of the address's rows in the eight detail tables.
  QString detailRows(int id) {
    // The order of the tables below fixes the meaning of each position in the result:
    // "0,0,1,0,1,0,0,1" is one row each in BRANDSCHUTZ, ERSTEHILFE and STRAFAUSZUG. Reordering
    // them would break the expected strings of the tests.
    QStringList counts;
    for (const char* table :
         {"ADRESSE_EIGENSCHAFT", "ADRESSE_EHRENAMTLICHE", "ADRESSE_BRANDSCHUTZ",
          "ADRESSE_DEFIBRILLATOR", "ADRESSE_ERSTEHILFE", "ADRESSE_ARBEITSMEDIZIN",
          "ADRESSE_ARBEITSSICHERHEIT", "ADRESSE_STRAFAUSZUG"}) {
      counts << db_.value(QStringLiteral("select count(*) from %1 where ADRESSE_ID = %2")
                              .arg(QString::fromLatin1(table))
                              .arg(id))
                    .toString();
    }
    return counts.join(u',');
  }
  // An address with a row in each of its eight lists.
  int saveFullAddress(const QString& vkey) {
    // The property key is built from the address key, "A1-P" and "A2-P" for instance, so two full
    // addresses in one test do not share a catalogue key.
    auto address = newAddress(vkey);
    address->NAME1 = QStringLiteral("Rossi");
    addProperty(*address, db_.addProperty(vkey + QStringLiteral("-P")));
    addFunction(*address, QStringLiteral("Kassier"), QDate(2020, 2, 1));
    for (qdl::AddressCertificate* list : certificateLists(*address))
      addCertificate(*list, QDate(2024, 6, 30), QDate(2023, 6, 30));
    // An ASSERT macro returns without a value and so cannot stand in a function returning int; a
    // failed save is noted here and the test runs on.
    EXPECT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);
    return address->ID;
  }
  // The pointers stay owned by the address and must not be used after it is gone. Their order is
  // that of the last six tables in detailRows.
  static std::vector<qdl::AddressCertificate*> certificateLists(TAdresse& address) {
    return {address.Adresse_Brandschutz.get(),       address.Adresse_Defibrillator.get(),
            address.Adresse_Erstehilfe.get(),        address.Adresse_Arbeitsmedizin.get(),
            address.Adresse_Arbeitssicherheit.get(), address.Adresse_Strafauszug.get()};
  }

  addresstest::AddressDatabase db_;
};

// A plain TEST without the fixture, because the function works on three strings and needs no
// database.
TEST(AddressCoreName, JoinsTheTrimmedPartsAndKeepsALeadingBlankOfAnEmptySurname) {
  struct Case {
    QString name1, name2, vorname, expected;
  };
  // Parts are trimmed before they are joined, so a part of blanks adds nothing: "Verdi" stays
  // "Verdi". The separator before NAME2 stays even if NAME1 is empty, hence " Rossi". The long
  // case loses its last two characters: 50 + 1 + 50 + 1 + 48 = 150.
  const Case cases[] = {
      {"Rossi", "", "  Anna ", "Rossi Anna"},
      {"", "Rossi", "", " Rossi"},
      {" Bianchi ", " & Co ", "", "Bianchi & Co"},
      {"", "", "", ""},
      {"Verdi", " ", " ", "Verdi"},
      // Three full parts give 152 characters; the column holds 150.
      {QString(50, u'a'), QString(50, u'b'), QString(50, u'c'),
       QString(50, u'a') + u' ' + QString(50, u'b') + u' ' + QString(48, u'c')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name1 + u'|' + c.name2 + u'|' + c.vorname);
    EXPECT_EQ(qdl::addressDisplayName(c.name1, c.name2, c.vorname), c.expected);
  }
}

// The two catalogue entries come first because the cases below refer to them by ID.
TEST_F(AddressCoreRecord, SaveDerivesNameAndTextsFromTheRowsInMemory) {
  const int kassier = db_.addProperty(QStringLiteral("Kassier"));
  const int fahrer = db_.addProperty(QStringLiteral("Fahrer"));
  struct Case {
    const char* name;
    QString name1, name2, vorname;
    std::vector<std::tuple<QString, QDate, QDate>> functions;
    std::vector<int> properties;
    QString name_, functionsText, propertiesText;
  };
  // Entries are joined by a line break and a blank, so each one after the first starts with a
  // blank. Missing dates leave neither a blank nor a hyphen behind: "Wart" alone, or "04.03.2021
  // Wart" with a start only. The ID 999999 has no catalogue entry and adds neither text nor a
  // separator between "Fahrer" and "Kassier".
  const Case cases[] = {
      {"nothing in the lists", "Rossi", "", " Anna ", {}, {}, "Rossi Anna", "", ""},
      {"a function with its period and one without dates",
       "",
       "Rossi",
       "",
       {{"Kassier", QDate(2020, 2, 1), QDate(2020, 12, 31)}, {"Wart", {}, {}}},
       {},
       " Rossi",
       "01.02.2020 - 31.12.2020 Kassier\r\n Wart",
       ""},
      {"a function without dates alone", "A", "", "", {{"Wart", {}, {}}}, {}, "A", "Wart", ""},
      {"a function with a start only",
       "A",
       "",
       "",
       {{"Wart", QDate(2021, 3, 4), {}}},
       {},
       "A",
       "04.03.2021 Wart",
       ""},
      {"properties in list order, one gone from the catalogue",
       "A",
       "",
       "",
       {},
       {fahrer, 999999, kassier},
       "A",
       "",
       "Fahrer\r\n Kassier"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so each address gets its own key, K1 to K5.
    auto address = newAddress(QStringLiteral("K%1").arg(++n));
    address->NAME1 = c.name1;
    address->NAME2 = c.name2;
    address->VORNAME = c.vorname;
    for (const auto& [function, from, to] : c.functions) addFunction(*address, function, from, to);
    for (int property : c.properties) addProperty(*address, property);
    ASSERT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);
    // NAME is checked twice: here on the record that was saved, which must carry the derived value
    // without a reload, and below on a fresh record, which shows that the value reached the table.
    EXPECT_EQ(address->NAME, c.name_);
    auto stored = read(address->ID);
    EXPECT_EQ(stored->NAME, c.name_);
    EXPECT_EQ(stored->TEMPTEXT_EHRENA_FUNKTIONEN, c.functionsText);
    EXPECT_EQ(stored->TEMPTEXT_EIGENSCHAFTEN, c.propertiesText);
  }
}

// A due date on the address is the latest of its list's rows, and a later save may raise it but
// not lower it. The first save sets the dates, the second one tries to lower two of them.
TEST_F(AddressCoreRecord, DueDatesTakeTheLatestRowAndAreNeverLowered) {
  auto address = newAddress(QStringLiteral("D"));
  addCertificate(*address->Adresse_Brandschutz, QDate(2024, 6, 30), QDate(2022, 6, 30));
  addCertificate(*address->Adresse_Brandschutz, QDate(2025, 12, 31), QDate(2023, 12, 31));
  addCertificate(*address->Adresse_Erstehilfe, QDate(2023, 1, 15));
  addCertificate(*address->Adresse_Strafauszug, {});  // undated: no due date
  ASSERT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);
  // Kept as a string because the same query runs after both saves and must give the same row.
  const QString dues =
      QStringLiteral(
          "select FAELLIGKEIT_BS, FAELLIGKEIT_EH, FAELLIGKEIT_SA, FAELLIGKEIT_AS, FAELLIGKEIT_AM, "
          "FAELLIGKEIT_DEF from ADRESSE where ID = %1")
          .arg(address->ID);
  // In column order: the later of the two fire rows, the single first-aid row, then null for the
  // list whose only row is undated and null for the three lists without rows.
  EXPECT_THAT(db_.rows(dues), ElementsAre("2025-12-31T00:00:00.000|2023-01-15T00:00:00.000|"
                                          "null|null|null|null"));
  // The undated row is stored all the same; it merely contributes no due date.
  EXPECT_EQ(db_.value(QStringLiteral("select count(*) from ADRESSE_STRAFAUSZUG where "
                                     "DATUM_FAELLIG is null and ADRESSE_ID = %1")
                          .arg(address->ID))
                .toInt(),
            1);

  // The 2025 row goes, the first-aid row is back-dated: both dates stay.
  auto again = read(address->ID);
  TAdresse_Brandschutz& fire = *again->Adresse_Brandschutz;
  ASSERT_EQ(fire.GetRowCount(), 2);
  fire.GotoRow(0);  // newest first
  // Makes sure that the row about to be deleted is the one that gave the address its due date.
  // Deleting the 2024 row would leave the date unchanged for the wrong reason.
  ASSERT_EQ(fire.DATUM_FAELLIG, QDate(2025, 12, 31));
  fire.DeleteRow(0);
  again->Adresse_Erstehilfe->GotoRow(0);
  again->Adresse_Erstehilfe->DATUM_FAELLIG = QDate(2022, 1, 1);
  again->Adresse_Erstehilfe->PostRow();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, again->WriteData(), *again);
  // Derived from the remaining rows alone, the dates would now be 2024-06-30 and 2022-01-01.
  EXPECT_THAT(db_.rows(dues), ElementsAre("2025-12-31T00:00:00.000|2023-01-15T00:00:00.000|"
                                          "null|null|null|null"));
  // One fire row is left of two, so the deletion did reach the database and the unchanged dates
  // above are not the result of a save that did nothing.
  EXPECT_EQ(detailRows(address->ID), QStringLiteral("0,0,1,0,1,0,0,1"));
}

TEST_F(AddressCoreRecord, ZeroReferencesAreStoredAsNullAndTheCustomerNumberAsZero) {
  auto address = newAddress(QStringLiteral("Z"));
  address->NAME1 = QString();  // an empty text stays an empty text
  ASSERT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);
  // The two adjacent bars after the customer number are NAME1 as an empty text; a null would show
  // as "null", as the birth date does.
  EXPECT_THAT(db_.rows(QStringLiteral("select LAND_ID, SPRACHE_ID, WAEHRUNG_ID, BEZIRK_ID, "
                                      "LAND_ID_ZA, KUNNUMMER_QUARN, NAME1, IS_MITGLIED, "
                                      "GEBURTS_DATUM from ADRESSE where ID = %1")
                           .arg(address->ID)),
              ElementsAre("null|null|null|null|null|0||0|null"));
}

TEST_F(AddressCoreRecord, ASaveOrDeleteWhoseFifthListFailsChangesNothing) {
  // Saved before the trigger exists, because its own first-aid row could not be inserted
  // afterwards.
  const int kept = saveFullAddress(QStringLiteral("KEEP"));
  db_.execute(QStringLiteral("create exception E_FIRST_AID 'first aid refused'"));
  // One trigger refuses inserts and deletes alike, so it serves both halves of the test: the save
  // of a new address and the deletion of the one kept.
  db_.execute(
      QStringLiteral("create trigger T_FIRST_AID for ADRESSE_ERSTEHILFE before insert or delete as "
                     "begin exception E_FIRST_AID; end"));

  auto address = newAddress(QStringLiteral("FAIL"));
  address->NAME1 = QStringLiteral("Neu");
  addProperty(*address, db_.addProperty(QStringLiteral("P")));
  addFunction(*address, QStringLiteral("Wart"));
  for (qdl::AddressCertificate* list : certificateLists(*address))
    addCertificate(*list, QDate(2024, 1, 1));
  EXPECT_NE(address->WriteData(), TBaseResult::bcOK);
  EXPECT_EQ(db_.value(QStringLiteral("select count(*) from ADRESSE where VKEY = 'FAIL'")).toInt(),
            0);
  // The single row in each table is that of KEEP. A count of 2 would mean that rows of the failed
  // address survived although its save was refused.
  EXPECT_EQ(db_.value(QStringLiteral("select count(*) from ADRESSE_EIGENSCHAFT")).toInt(), 1);
  EXPECT_EQ(db_.value(QStringLiteral("select count(*) from ADRESSE_BRANDSCHUTZ")).toInt(), 1);

  auto existing = read(kept);
  EXPECT_NE(existing->DeleteData(), TBaseResult::bcOK);
  EXPECT_EQ(
      db_.value(QStringLiteral("select count(*) from ADRESSE where ID = %1").arg(kept)).toInt(), 1);
  // The delete is undone as a whole: besides the refused first-aid row, the rows of the seven
  // other lists are still there.
  EXPECT_EQ(detailRows(kept), QStringLiteral("1,1,1,1,1,1,1,1"));
}

TEST_F(AddressCoreRecord, DeletingRemovesEveryListAndADeleteByConditionIsRefused) {
  const int first = saveFullAddress(QStringLiteral("A1"));
  const int second = saveFullAddress(QStringLiteral("A2"));
  auto address = read(first);
  // The condition would match both addresses. The call answers with an error code and the count
  // below shows that neither was touched.
  EXPECT_EQ(address->DeleteWhere(QStringLiteral("ID > 0")), TBaseResult::bcUnknownError);
  EXPECT_EQ(db_.value(QStringLiteral("select count(*) from ADRESSE")).toInt(), 2);

  ASSERT_PRED_FORMAT2(testsupport::recordOk, address->DeleteData(), *address);
  EXPECT_EQ(detailRows(first), QStringLiteral("0,0,0,0,0,0,0,0"));
  // The second address shows that the list rows are deleted by their address and not table by
  // table.
  EXPECT_EQ(detailRows(second), QStringLiteral("1,1,1,1,1,1,1,1"));
}

TEST_F(AddressCoreRecord, ACopyInsertsItsDetailRowsAsNewRows) {
  const int original = saveFullAddress(QStringLiteral("ORIG"));
  auto copy = read(original);
  // PrepareCopy turns the loaded record, lists included, into one still to be inserted. The new
  // key is set after it and before the save.
  copy->PrepareCopy();
  copy->VKey = QStringLiteral("COPY");
  copy->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, copy->WriteData(), *copy);
  EXPECT_NE(copy->ID, original);
  EXPECT_EQ(detailRows(copy->ID), QStringLiteral("1,1,1,1,1,1,1,1"));
  // The original still has its rows, so those of the copy were inserted and not moved over from
  // it.
  EXPECT_EQ(detailRows(original), QStringLiteral("1,1,1,1,1,1,1,1"));
  EXPECT_EQ(read(copy->ID)->TEMPTEXT_EHRENA_FUNKTIONEN, QStringLiteral("01.02.2020 Kassier"));
}

TEST_F(AddressCoreRecord, PropertiesOfAnAddressReadWithoutItsListsAreNotKnown) {
  auto address = newAddress(QStringLiteral("H"));
  const int known = db_.addProperty(QStringLiteral("Known"));
  const int other = db_.addProperty(QStringLiteral("Other"));
  // The order matters: "Known" becomes the second row, which is why the row index expected below
  // is 1.
  addProperty(*address, other);
  addProperty(*address, known);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);

  auto loaded = read(address->ID);
  EXPECT_TRUE(loaded->HasEigenschaft(known));
  EXPECT_EQ(loaded->Adresse_Eigenschaft->RowIndex(), 1);  // it stopped there
  // With positive IDs the sum is larger than either of them, so it matches neither row.
  EXPECT_FALSE(loaded->HasEigenschaft(known + other));

  auto lookup = qdl::createRecord<TAdresse>(&db_.connection());
  // Must be set before FindByID, which otherwise loads the lists. HasEigenschaft searches the
  // loaded rows, so false on such a record does not mean that the address lacks the property.
  lookup->SetSkipDetails(true);
  ASSERT_TRUE(lookup->FindByID(address->ID));
  EXPECT_FALSE(lookup->HasEigenschaft(known));
}

TEST_F(AddressCoreRecord, APropertyRowWhoseCatalogueEntryIsGoneIsHiddenAndGoesWithItsAddress) {
  auto address = newAddress(QStringLiteral("O"));
  const int gone = db_.addProperty(QStringLiteral("Gone"));
  const int kept = db_.addProperty(QStringLiteral("Kept"));
  addProperty(*address, gone);
  addProperty(*address, kept);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);
  // Deleted by SQL behind the record's back, which leaves an ADRESSE_EIGENSCHAFT row pointing to
  // nothing.
  db_.execute(QStringLiteral("delete from EIGENSCHAFT where ID = %1").arg(gone));

  auto loaded = read(address->ID);
  ASSERT_EQ(loaded->Adresse_Eigenschaft->GetRowCount(), 1);
  loaded->Adresse_Eigenschaft->GotoRow(0);
  EXPECT_EQ(loaded->Adresse_Eigenschaft->EIGENSCHAFT_ID, kept);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, loaded->WriteData(), *loaded);
  // The save knew of one row only, yet both are still stored: a row hidden on loading is not taken
  // for one the user deleted.
  EXPECT_EQ(detailRows(address->ID).section(u',', 0, 0), QStringLiteral("2"));
  EXPECT_EQ(read(address->ID)->TEMPTEXT_EIGENSCHAFTEN, QStringLiteral("Kept"));

  auto gonner = read(address->ID);
  // Deleting must reach further than the loaded list, or the hidden row would stay behind without
  // its address.
  ASSERT_PRED_FORMAT2(testsupport::recordOk, gonner->DeleteData(), *gonner);
  EXPECT_EQ(detailRows(address->ID), QStringLiteral("0,0,0,0,0,0,0,0"));
}

TEST_F(AddressCoreRecord, ListsLoadInTheirOrderAndACompletedMarkOtherThanOneReadsFalse) {
  auto address = newAddress(QStringLiteral("L"));
  // Entered in reverse, so that "Earlier" in row 0 below can only come from the order in which the
  // list is loaded.
  addFunction(*address, QStringLiteral("Later"), QDate(2022, 1, 1));
  addFunction(*address, QStringLiteral("Earlier"), QDate(2019, 1, 1));
  addCertificate(*address->Adresse_Arbeitssicherheit, QDate(2024, 1, 1), QDate(2020, 1, 1));
  addCertificate(*address->Adresse_Arbeitssicherheit, QDate(2025, 1, 1), QDate(2021, 1, 1));
  ASSERT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);
  // Without a where clause both safety rows get the mark 2, a value that is neither 0 nor 1.
  db_.execute(
      QStringLiteral("update ADRESSE_ARBEITSSICHERHEIT set IS_ABGESCHLOSSEN = 2, "
                     "STUNDE = 1.5"));

  auto loaded = read(address->ID);
  loaded->Adresse_Ehrenamtliche->GotoRow(0);
  EXPECT_EQ(loaded->Adresse_Ehrenamtliche->BESCHREIBUNG_FUNKTION, QStringLiteral("Earlier"));
  TAdresse_Arbeitssicherheit& safety = *loaded->Adresse_Arbeitssicherheit;
  safety.GotoRow(0);
  EXPECT_EQ(safety.DATUM_BESUCHT, QDate(2021, 1, 1));  // newest visit first
  EXPECT_FALSE(safety.IS_ABGESCHLOSSEN);
  EXPECT_DOUBLE_EQ(safety.STUNDE, 1.5);
  // Only this row, the visit of 2021, is posted again, and with it the false that was read.
  safety.PostRow();
  ASSERT_PRED_FORMAT2(testsupport::recordOk, loaded->WriteData(), *loaded);
  // By visit date, the 2020 row comes first and keeps its 2, since it was not posted. The 2021 row
  // was written back as 0.
  EXPECT_THAT(db_.rows(QStringLiteral(
                  "select IS_ABGESCHLOSSEN from ADRESSE_ARBEITSSICHERHEIT order by DATUM_BESUCHT")),
              ElementsAre("2", "0"));
}

TEST_F(AddressCoreRecord, TheFunctionViewListsOneRowPerFunction) {
  auto address = newAddress(QStringLiteral("V"));
  address->NAME1 = QStringLiteral("Rossi");
  address->ORT = QStringLiteral("Bozen");
  addFunction(*address, QStringLiteral("Kassier"), QDate(2020, 1, 1));
  addFunction(*address, QStringLiteral("Kassier-Stv"), QDate(2021, 1, 1));
  ASSERT_PRED_FORMAT2(testsupport::recordOk, address->WriteData(), *address);

  // Open moves to the first hit and Next to the following one, each answering false when there is
  // none. The pattern matches both functions, so the same address comes up twice, each time with
  // its own start date.
  auto view = qdl::createRecord<TAdresse_EhrenamtlicheView>(&db_.connection());
  QStringList rows;
  for (bool row = view->Open(QStringLiteral("Adresse_Ehrenamtliche.Beschreibung_funktion like "
                                            "'Kassier%'"),
                             QStringLiteral("order by Adresse_ehrenamtliche.Datum_von"));
       row; row = view->Next())
    rows << QStringList{QString::number(view->ADRESSE_ID),
                        view->BESCHREIBUNG_FUNKTION,
                        view->DATUM_VON.toString(Qt::ISODate),
                        view->VKEY,
                        view->NAME1,
                        view->ORT}
                .join(u'|');
  EXPECT_THAT(
      rows,
      ElementsAre(QStringLiteral("%1|Kassier|2020-01-01|V|Rossi|Bozen").arg(address->ID),
                  QStringLiteral("%1|Kassier-Stv|2021-01-01|V|Rossi|Bozen").arg(address->ID)));
}

TEST_F(AddressCoreRecord, ASearchNamingTheMembershipPersonsJoinsThemByTableName) {
  auto address = qdl::createRecord<TAdresse>(&db_.connection());
  // Only the text of the join is compared and no query runs. The alias equals the table name, so a
  // condition written with that name fits the joined table as it stands.
  EXPECT_EQ(
      address->BuildLookupJoins(QStringLiteral("Mitgliedschaft_Adresse.MITGLIEDSCHAFT_ID = 4"))
          .trimmed(),
      QStringLiteral("inner join Mitgliedschaft_Adresse Mitgliedschaft_Adresse on "
                     "Adresse.ID = Mitgliedschaft_Adresse.ADRESSE_ID"));
  // A condition that names only the address itself must not bring in a join.
  EXPECT_TRUE(address->BuildLookupJoins(QStringLiteral("Adresse.NAME1 = 'x'")).isEmpty());
}

}  // namespace test_address_record

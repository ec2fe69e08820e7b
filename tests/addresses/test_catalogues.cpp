// The catalogue records on a real database: properties, professions, districts and postal
// places with their streets; and the professions a database starts with.

#include "addresses/uBeruf.h"
#include "addresses/uBezirk.h"
#include "addresses/uEigenschaft.h"
#include "addresses/uPlz_ort.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "tests/addresses/CatalogueFixtures.h"
#include "tests/support/RecordAssertions.h"

#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_catalogues {

using AddressCoreCatalogues = cataloguetest::CatalogueTest;

// Goes through a store, which is filled from the record and then writes the XML, one element to a
// line, so tests can look for whole lines.
QStringList xmlOf(const TCustomBase& record) {
  auto store = record.CreateStore();
  store->AssignFromBase(record);
  QStringList lines;
  store->BuildXML(lines);
  return lines;
}

TEST_F(AddressCoreCatalogues, PropertyKeepsEmptyDescriptionsAsEmptyTextsAndWritesItsOwnXmlNames) {
  auto eigenschaft = qdl::createRecord<TEigenschaft>();
  eigenschaft->VKey = QStringLiteral("SPEND");
  eigenschaft->BESCHREIBUNG_1 = QStringLiteral("Spender <groß>");
  eigenschaft->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, eigenschaft->WriteData(), *eigenschaft);
  // In SQL, joining text with null gives null, so the brackets tell the two apart: [] proves that
  // the second description is an empty text.
  EXPECT_THAT(rows(QStringLiteral(
                  "select VKEY, BESCHREIBUNG_1, '[' || BESCHREIBUNG_2 || ']', BESCHREIBUNG_5, "
                  "IS_INAKTIV, INSERTUSER from EIGENSCHAFT")),
              testing::ElementsAre("SPEND|Spender <groß>|[]||0|TESTER"));

  // The saved row is read back before the change and again after it, so the flag checked below
  // comes from the database and not from the assignment.
  ASSERT_TRUE(eigenschaft->FindByID(eigenschaft->ID));
  eigenschaft->IS_INAKTIV = true;
  eigenschaft->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, eigenschaft->WriteData(), *eigenschaft);
  ASSERT_TRUE(eigenschaft->FindByID(eigenschaft->ID));
  EXPECT_TRUE(eigenschaft->IS_INAKTIV);
  const QStringList xml = xmlOf(*eigenschaft);
  // The XML uses the record's own spelling VKey where the column is VKEY. Special characters are
  // escaped, ß as &#223;, and the flag reads true where the database holds 1.
  EXPECT_THAT(xml, testing::Contains(QStringLiteral("<VKey>SPEND</VKey>")));
  EXPECT_THAT(xml,
              testing::IsSupersetOf(
                  {QStringLiteral("<BESCHREIBUNG[1]>Spender &lt;gro&#223;&gt;</BESCHREIBUNG[1]>"),
                   QStringLiteral("<BESCHREIBUNG[5]></BESCHREIBUNG[5]>"),
                   QStringLiteral("<IS_INAKTIV>true</IS_INAKTIV>")}));
}

TEST_F(AddressCoreCatalogues, DistrictWithoutAccountStoresNullAndTheBufferFindsItsKey) {
  auto bezirk = qdl::createRecord<TBezirk>();
  bezirk->VKey = QStringLiteral("Bozen");
  bezirk->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, bezirk->WriteData(), *bezirk);
  auto meran = qdl::createRecord<TBezirk>();
  meran->VKey = QStringLiteral("Meran");
  meran->KONTEN_ID_ERLOESQUARN = QStringLiteral("00100000004");
  meran->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, meran->WriteData(), *meran);
  // A district whose account was never set stores null, not an empty text, which rows prints as
  // NULL.
  EXPECT_THAT(rows(QStringLiteral("select VKEY, KONTEN_ID_ERLOESQUARN from BEZIRK order by VKEY")),
              testing::ElementsAre("Bozen|NULL", "Meran|00100000004"));

  // A buffer reads rows by id and offers the last one found through GetStore. An id 1000 above the
  // last one saved belongs to no row, so the search returns false.
  auto buffer = qdl::createBuffer<TBezirkBuffer>();
  ASSERT_TRUE(buffer->FindByID(meran->ID));
  EXPECT_EQ(buffer->GetStore()->VKey, QStringLiteral("Meran"));
  EXPECT_EQ(buffer->GetStore()->Value(QStringLiteral("KONTEN_ID_ERLOESQUARN")).toString(),
            QStringLiteral("00100000004"));
  EXPECT_FALSE(buffer->FindByID(meran->ID + 1000));

  // A second district of the same key is refused.
  auto twin = qdl::createRecord<TBezirk>();
  twin->VKey = QStringLiteral("Meran");
  twin->SetModified(true);
  EXPECT_EQ(twin->WriteData(), TBaseResult::bcDoubleKey);
  EXPECT_THAT(xmlOf(*meran), testing::Contains(QStringLiteral(
                                 "<KONTEN_ID_ERLOESQUARN>00100000004</KONTEN_ID_ERLOESQUARN>")));
}

class AddressCorePlaces : public cataloguetest::CatalogueTest {
 protected:
  // Bolzano with two streets, saved.
  std::unique_ptr<TPlz_ort> savedPlace() {
    auto place = qdl::createRecord<TPlz_ort>();
    place->VKey = QStringLiteral("39100Bolzano");
    place->PLZ = QStringLiteral("39100");
    place->ORT = QStringLiteral("Bolzano");
    place->PROVINZ = QStringLiteral("BZ");
    place->SetModified(true);
    // The names are decoded as UTF-8 because of the accented letter in Libertà. PostRow closes
    // each new row, and WriteData then saves both along with the place.
    for (const char* name : {"Via Roma", "Corso Libertà"}) {
      place->Plz_ort_strasse->NewRow();
      place->Plz_ort_strasse->STRASSE = QString::fromUtf8(name);
      place->Plz_ort_strasse->ART = QStringLiteral("Strasse");
      place->Plz_ort_strasse->PLZ = QStringLiteral("39100");
      place->Plz_ort_strasse->PostRow();
    }
    EXPECT_PRED_FORMAT2(testsupport::recordOk, place->WriteData(), *place);
    return place;
  }
};

TEST_F(AddressCorePlaces, PlaceSavesItsStreetsAndReadsThemBackUnlessSkippingDetails) {
  auto place = savedPlace();
  EXPECT_THAT(rows(QStringLiteral("select VKEY, PLZ, ORT, PROVINZ, LAND_ID from PLZ_ORT")),
              testing::ElementsAre("39100Bolzano|39100|Bolzano|BZ|NULL"));
  // The place's id is assigned during the write and reaches the streets from there, since
  // savedPlace never sets PLZ_ORT_ID itself.
  EXPECT_THAT(rows(QStringLiteral("select PLZ_ORT_ID, STRASSE from PLZ_ORT_STRASSE order by ID")),
              testing::ElementsAre(QString::number(place->ID) + "|Via Roma",
                                   QString::number(place->ID) + "|Corso Libertà"));

  auto read = qdl::createRecord<TPlz_ort>();
  ASSERT_TRUE(read->FindByID(place->ID));
  ASSERT_EQ(read->Plz_ort_strasse->GetRowCount(), 2);
  read->Plz_ort_strasse->GotoRow(1);
  EXPECT_EQ(read->Plz_ort_strasse->STRASSE, QStringLiteral("Corso Libertà"));

  // A record that skips its details still finds the place but loads no streets, which suits one
  // used only for lookups.
  auto lookup = qdl::createRecord<TPlz_ort>();
  lookup->SetSkipDetails(true);
  ASSERT_TRUE(lookup->FindByID(place->ID));
  EXPECT_EQ(lookup->Plz_ort_strasse->GetRowCount(), 0);
  EXPECT_EQ(lookup->SelectedStreet->Value(QStringLiteral("STRASSE")).toString(), QString());

  const QStringList xml = xmlOf(*read);
  // The country is null in the database, yet the XML shows 0, because the record holds a missing
  // id as zero.
  EXPECT_THAT(xml, testing::IsSupersetOf({QStringLiteral("<ORT>Bolzano</ORT>"),
                                          QStringLiteral("<LAND_ID>0</LAND_ID>")}));
}

TEST_F(AddressCorePlaces, ACopyInsertsNewStreetsAndDeletingAPlaceTakesItsStreets) {
  auto place = savedPlace();
  ASSERT_TRUE(place->FindByID(place->ID));
  auto copy = qdl::createRecord<TPlz_ort>();
  ASSERT_TRUE(copy->FindByID(place->ID));
  // PrepareCopy turns the loaded place into a new one, so the write inserts it and its streets
  // instead of updating the old rows. Two streets for each of two places give 4 rows with 2
  // distinct owners.
  copy->PrepareCopy();
  copy->VKey = QStringLiteral("39100Bozen");
  copy->ORT = QStringLiteral("Bozen");
  copy->SetModified(true);
  ASSERT_PRED_FORMAT2(testsupport::recordOk, copy->WriteData(), *copy);
  EXPECT_THAT(
      rows(QStringLiteral("select count(*), count(distinct PLZ_ORT_ID) from PLZ_ORT_STRASSE")),
      testing::ElementsAre("4|2"));

  // Deleting the original takes only its own two streets; those of the copy stay.
  ASSERT_EQ(place->DeleteData(), TBaseResult::bcOK);
  EXPECT_THAT(rows(QStringLiteral("select distinct PLZ_ORT_ID from PLZ_ORT_STRASSE")),
              testing::ElementsAre(QString::number(copy->ID)));
  // A delete by free condition is refused for places, even with one that matches every row, and
  // the copy is still there afterwards.
  EXPECT_EQ(copy->DeleteWhere(QStringLiteral("1 = 1")), TBaseResult::bcUnknownError);
  EXPECT_THAT(rows(QStringLiteral("select VKEY from PLZ_ORT")), testing::ElementsAre("39100Bozen"));
}

TEST_F(AddressCorePlaces, AStreetThatCannotBeSavedTakesThePlaceWithIt) {
  auto place = qdl::createRecord<TPlz_ort>();
  place->VKey = QStringLiteral("39012Merano");
  place->SetModified(true);
  place->Plz_ort_strasse->NewRow();
  place->Plz_ort_strasse->STRASSE = QString(60, u'x');  // wider than the column
  place->Plz_ort_strasse->PostRow();
  // Place and streets are written as one unit: when the street fails, the place is not kept
  // either, so the count is 0 and not 1.
  EXPECT_NE(place->WriteData(), TBaseResult::bcOK);
  EXPECT_THAT(rows(QStringLiteral("select count(*) from PLZ_ORT")), testing::ElementsAre("0"));
}

TEST_F(AddressCoreCatalogues, InitialProfessionsAreTheFourGroupsInGerman) {
  ASSERT_EQ(qdl::insertInitialProfessions(connection.get()), TBaseResult::bcOK);
  // Ordering by ID compares the order of insertion too, not just the set of names.
  EXPECT_EQ(rows(QStringLiteral("select VKEY from BERUF order by ID")), qdl::initialProfessions());
  EXPECT_THAT(qdl::initialProfessions(),
              testing::ElementsAre("Student/in und unter 25 Jahre", "Pensionist/in",
                                   "teilzeitbeschäftigt", "als arbeitslos gemeldet"));
  // A second run meets the unique key and says so.
  EXPECT_EQ(qdl::insertInitialProfessions(connection.get()), TBaseResult::bcDoubleKey);
}

TEST(AddressCoreCatalogueSchema, ANewDatabaseStartsWithTheProfessions) {
  QTemporaryDir dataDir;
  ASSERT_TRUE(dataDir.isValid());
  // The data directory is set before the update runs and points to a temporary folder, which keeps
  // files of the run out of the user's own directory.
  qputenv("QUENDORLAST_DATA_DIR", dataDir.path().toUtf8());
  TSchemaRegistry registry;
  // The framework's tables are registered ahead of the catalogues'. The registry is handed to the
  // update by address, so it has to live until Execute has finished.
  RegisterFrameworkSchema(registry);
  qdl::registerCatalogueSchema(registry);
  testsupport::TestDatabase database;
  auto connection = database.connect();
  testsupport::UseForRecords(connection.get());
  TDBStrukturUpdate update(connection.get(), QStringLiteral("Version"));
  update.SetSchemaRegistry(&registry);
  ASSERT_TRUE(update.Execute());

  auto query = connection->prepare(QStringLiteral("select VKEY from BERUF order by ID"));
  query->open();
  QStringList names;
  while (query->next()) names << query->value(0).toString();
  EXPECT_EQ(names, qdl::initialProfessions());
  // BaseConfig outlives this test while the connection is local to it, so the pointer is cleared
  // before the connection is destroyed.
  BaseConfig.Connection = nullptr;
  qunsetenv("QUENDORLAST_DATA_DIR");
}

}  // namespace test_catalogues

// The two read-only views over memberships: one row per person, one row per due.

#include "members/uMitgliedView.h"
#include "members/uMitgliedschaft.h"
#include "members/uMitgliedschaftFaelligkeitView.h"
#include "tests/members/MembersTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_membership_views {

using testing::ElementsAre;
using testing::IsEmpty;

// Each test saves memberships through TMitgliedschaft, reads them back through a view and flattens
// each view row into one string, so that a whole result is compared at once, order included.
// Address and district changes go in as plain SQL, past the records and past a view that is open.
class MembershipsViews : public testing::Test {
 protected:
  void SetUp() override {
    language = db.addLanguage("DE", 0);
    nord = db.addDistrict("NORD");
    sued = db.addDistrict("SUED");
  }

  // A membership of the persons (address, main flag) with `dues` dues of consecutive years.
  int membership(int number, int district, const std::vector<std::pair<int, int>>& persons,
                 int dues) {
    auto record = qdl::createRecord<TMitgliedschaft>();
    record->VKey = QString::number(number);
    record->BEZIRK_ID = district;
    record->SetModified(true);
    for (const auto& [address, main] : persons) {
      record->Adressen->NewRow();
      record->Adressen->ADRESSE_ID = address;
      record->Adressen->HAUPTADRESSE = main;
      record->Adressen->PostRow();
    }
    // Due n starts on 1 January of 2020 + n and costs 10 + n: `dues` = 2 gives 2020 with 10 and
    // 2021 with 11, so year and amount tell the rows apart.
    for (int n = 0; n < dues; ++n) {
      record->Faelligkeiten->NewRow();
      record->Faelligkeiten->BESCHREIBUNG = QStringLiteral("Beitrag");
      record->Faelligkeiten->GUELTIG_VON = QDate(2020 + n, 1, 1);
      record->Faelligkeiten->FAELLIGKEITSBETRAG = 10 + n;
      record->Faelligkeiten->PostRow();
    }
    // ASSERT needs a function returning void, so a failed save is only reported here and the test
    // runs on with whatever ID the record holds.
    EXPECT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return record->ID;
  }
  void setAddressDistrict(int address, int district) {
    db.execute(QStringLiteral("update ADRESSE set BEZIRK_ID = %1 where ID = %2")
                   .arg(district)
                   .arg(address));
  }
  // Person rows of the view: address key, main address key, main person's district.
  QStringList persons(TMitgliedView& view, const QString& condition = {}) {
    QStringList rows;
    // Open already stands on the first row and returns whether there is one, so the body runs
    // before Next is called.
    for (bool found = view.Open(condition, QStringLiteral("order by Mitgliedschaft_adresse.Id"));
         found; found = view.Next())
      rows << view.ADRESSE_VKEY + u'|' + view.ADRESSE_VKEY_HAUPT + u'|' + view.BEZIRK_HAUPT + u'|' +
                  view.BEZIRK;
    view.Close();
    return rows;
  }

  memberstest::MembersDatabase db;
  int language = 0;
  int nord = 0;
  int sued = 0;
};

// Three dues on membership 1 must not multiply its persons: Anna, Paul and Ohne give one row each.
// Paul is also the main person of membership 2, but that one has no district and adds no row.
TEST_F(MembershipsViews, PersonsAppearOnceWithTheMainPersonsKeysWithOrWithoutLanguage) {
  const int anna = db.addAddress("ANNA", "Muster", "Anna", language);
  const int paul = db.addAddress("PAUL", "Muster", "Paul", language);
  const int ohne = db.addAddress("OHNE", "Ohne", "Sprache", 0);
  const int solo = db.addAddress("SOLO", "Solo", "Sam", language);
  // Only Anna gets an address district, so SUED in the rows of Paul and Ohne comes from their main
  // person, while NORD is the membership's own district. Solo's address has none, and then the
  // main person's key stays empty along with the district: `SOLO|||NORD`.
  setAddressDistrict(anna, sued);
  membership(1, nord, {{anna, 1}, {paul, 0}, {ohne, 0}}, 3);
  membership(2, 0, {{paul, 1}}, 1);     // no district: in neither view
  membership(3, nord, {{solo, 1}}, 0);  // main person without address district

  auto view = qdl::createRecord<TMitgliedView>();
  // The person without a language is a member like the others.
  EXPECT_THAT(persons(*view), ElementsAre("ANNA|ANNA|SUED|NORD", "PAUL|ANNA|SUED|NORD",
                                          "OHNE|ANNA|SUED|NORD", "SOLO|||NORD"));
  ASSERT_TRUE(view->Open(QStringLiteral("Adresse.Vkey = 'OHNE'"), {}));
  EXPECT_EQ(view->DOKUMENTSPRACHE, 0);
  view->Close();
}

TEST_F(MembershipsViews, MainPersonKeysAreCachedWhileOpenAndReadAgainAtTheNextOpen) {
  const int anna = db.addAddress("ANNA", "Muster", "Anna", language);
  const int paul = db.addAddress("PAUL", "Muster", "Paul", language);
  setAddressDistrict(anna, sued);
  // Anna is added first so that her row is read first and fills the keys that Paul's row then
  // reuses.
  membership(1, nord, {{anna, 1}, {paul, 0}}, 0);

  auto view = qdl::createRecord<TMitgliedView>();
  ASSERT_TRUE(view->Open({}, QStringLiteral("order by Mitgliedschaft_adresse.Id")));
  EXPECT_EQ(view->BEZIRK_HAUPT, QStringLiteral("SUED"));
  // The main person moves meanwhile: the second person of the same membership takes the keys
  // read for the first, without a second query.
  setAddressDistrict(anna, nord);
  ASSERT_TRUE(view->Next());
  EXPECT_EQ(view->ADRESSE_VKEY, QStringLiteral("PAUL"));
  EXPECT_EQ(view->BEZIRK_HAUPT, QStringLiteral("SUED"));
  view->Close();
  // `persons` opens the view again, so the keys are read anew and both rows now show NORD.
  EXPECT_THAT(persons(*view), ElementsAre("ANNA|ANNA|NORD|NORD", "PAUL|ANNA|NORD|NORD"));
}

TEST_F(MembershipsViews, DuesComeOncePerMainPersonOfAMembershipWithDistrict) {
  const int anna = db.addAddress("ANNA", "Muster", "Anna", language);
  const int paul = db.addAddress("PAUL", "Muster", "Paul", language);
  db.execute(
      QStringLiteral("update BEZIRK set KONTEN_ID_ERLOESQUARN = '4100' where ID = %1").arg(nord));
  const int one = membership(1, nord, {{anna, 1}, {paul, 0}}, 2);
  membership(2, nord, {{anna, 0}, {paul, 0}}, 1);                  // no main person: no rows
  const int two = membership(3, nord, {{anna, 1}, {paul, 1}}, 1);  // two: each due twice
  membership(4, 0, {{anna, 1}}, 1);                                // no district: no rows

  auto view = qdl::createRecord<TMitgliedschaftFaelligkeitView>();
  QStringList rows;
  // The comparison depends on the order, and the first name is what separates the two rows of
  // membership 3, which share number and start date.
  for (bool found = view->Open({}, QStringLiteral("order by Mitgliedschaft.Vkey, "
                                                  "Mitgliedschaft_faelligkeit.Gueltig_von, "
                                                  "Adresse.Vorname"));
       found; found = view->Next())
    rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                .arg(view->MITGLIEDSCHAFTNR)
                .arg(view->GUELTIG_VON.year())
                .arg(view->FAELLIGKEITSBETRAG)
                .arg(view->VORNAME, view->BEZIRK, view->KONTEN_ID_ERLOESQUARN);
  view->Close();
  EXPECT_THAT(rows, ElementsAre("1|2020|10|Anna|NORD|4100", "1|2021|11|Anna|NORD|4100",
                                "3|2020|10|Anna|NORD|4100", "3|2020|10|Paul|NORD|4100"));

  // One due by its ID, as the posting reads them.
  const QString due = db.value(QStringLiteral("select min(ID) from MITGLIEDSCHAFT_FAELLIGKEIT "
                                              "where MITGLIEDSCHAFT_ID = %1")
                                   .arg(one))
                          .toString();
  // FindByID takes the due's ID, not the membership's. Membership 1 has one main person, so the
  // due matches a single row.
  ASSERT_TRUE(view->FindByID(due.toInt()));
  EXPECT_EQ(view->MITGLIEDSCHAFT_ID, one);
  EXPECT_NE(one, two);
}

}  // namespace test_membership_views

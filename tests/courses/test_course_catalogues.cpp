// The course types, centres and helper roles as records: their columns through a round trip,
// NULL and odd values read as the billing needs them, a duplicate and a used centre.

#include "courses/CoursesService.h"
#include "tests/courses/CoursesTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using coursestest::CoursesDatabase;
using testing::ElementsAre;

namespace test_course_catalogues {

// Works on the records alone, so neither an application object nor a message recorder is set up.
// The database member is built before SetUp registers the area.
class CoursesCatalogues : public testing::Test {
 protected:
  void SetUp() override { qdl::registerCoursesArea(); }
  CoursesDatabase db;
};

// Writes one type through the record, then changes its row behind the record's back to see how
// unusual values are read.
TEST_F(CoursesCatalogues, ACourseTypeRoundTripsAndReadsNullAndOddFlagsAsZeroAndFalse) {
  auto type = qdl::createRecord<TKursart>();
  type->VKey = QStringLiteral("Reiten");
  type->ABRECHNUNGSART = 1;
  type->TYP = 1;
  type->STUNDENFAKTOR = 2;
  type->IS_SET_VERSICH_VERR = true;
  // The record is marked as changed by hand once its fields are filled, as before every WriteData
  // in these tests.
  type->SetModified(true);
  ASSERT_EQ(type->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // Units 0 stay 0, not NULL; flags are 1 and 0.
  EXPECT_THAT(db.rows("select VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
                      "IS_SET_VERSICH_VERR, IS_INAKTIV, INSERTUSER from KURSART"),
              ElementsAre("Reiten|1|0|1|2|1|0|TESTER"));

  // The first member is the SET part of an update statement; the others are what a record must
  // read afterwards.
  struct Case {
    const char* stored;
    int stundenfaktor;
    bool versicherung;
    bool inaktiv;
  };
  // NULL reads as 0 and false. In the second case the flag holding 2 reads as false as well, since
  // only 1 counts as true.
  for (const Case& c :
       {Case{"STUNDENFAKTOR = null, IS_SET_VERSICH_VERR = null, IS_INAKTIV = "
             "null",
             0, false, false},
        Case{"STUNDENFAKTOR = 1, IS_SET_VERSICH_VERR = 2, IS_INAKTIV = 1", 1, false, true}}) {
    SCOPED_TRACE(c.stored);
    // No WHERE is needed, as the table holds just the one row written above.
    db.execute(QStringLiteral("update KURSART set %1").arg(QLatin1String(c.stored)));
    // A fresh record is used so that no value left in the first one can hide a wrong read.
    auto read = qdl::createRecord<TKursart>();
    ASSERT_TRUE(read->FindByID(type->ID));
    EXPECT_EQ(read->STUNDENFAKTOR, c.stundenfaktor);
    EXPECT_EQ(read->IS_SET_VERSICH_VERR, c.versicherung);
    EXPECT_EQ(read->IS_INAKTIV, c.inaktiv);
    // Neither update touches this column, so it shows that the rest of the row is still read
    // properly.
    EXPECT_EQ(read->ABRECHNUNGSART, 1);
  }
}

TEST_F(CoursesCatalogues, ARoleKeepsEmptyDescriptionsAsEmptyTexts) {
  auto role = qdl::createRecord<TFunktion>();
  role->VKey = QStringLiteral("Pferdewart");
  // The index counts from 1 and matches the column: Beschreibung(1) is stored in BESCHREIBUNG_1.
  role->Beschreibung(1) = QStringLiteral("Pferdewart");
  role->PFERDEWART = 1;
  role->SetModified(true);
  ASSERT_EQ(role->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // Descriptions 2 and 5 were never assigned, and "is null" gives false for them: they are stored
  // as empty texts.
  EXPECT_THAT(db.rows("select BESCHREIBUNG_1, BESCHREIBUNG_2 is null, BESCHREIBUNG_5 is null, "
                      "PFERDEWART from FUNKTION"),
              ElementsAre("Pferdewart|false|false|1"));
  auto read = qdl::createRecord<TFunktion>();
  ASSERT_TRUE(read->FindByVKey(QStringLiteral("Pferdewart")));
  EXPECT_EQ(read->Beschreibung(1), QStringLiteral("Pferdewart"));
  EXPECT_EQ(read->PFERDEWART, 1);
}

TEST_F(CoursesCatalogues, ACentreRoundTripsAndRefusesADuplicateAndItsDeletionWhileUsed) {
  auto centre = qdl::createRecord<TZentrum>();
  centre->VKey = QStringLiteral("Meran");
  // 17.25 has an exact binary form, so the comparison after reading can ask for equality without a
  // tolerance.
  centre->KOSTEN_PRO_STUNDE = 17.25;
  // The long text would show if the column or the reading cut it off.
  centre->TEXT = QString(5000, u'x');
  centre->SetModified(true);
  ASSERT_EQ(centre->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  auto read = qdl::createRecord<TZentrum>();
  ASSERT_TRUE(read->FindByVKey(QStringLiteral("Meran")));
  EXPECT_EQ(read->KOSTEN_PRO_STUNDE, 17.25);
  EXPECT_EQ(read->TEXT, QString(5000, u'x'));

  auto second = qdl::createRecord<TZentrum>();
  second->VKey = QStringLiteral("Meran");
  second->SetModified(true);
  // The duplicate comes back as a result code of its own, so callers can tell it from other
  // failures.
  EXPECT_EQ(second->WriteData(), TBaseResult::bcDoubleKey);

  auto course = qdl::createRecord<TKurs>();
  course->VKey = QStringLiteral("1");
  course->ZENTRUM_ID = centre->ID;
  course->SetModified(true);
  ASSERT_EQ(course->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  // The deletion goes through the second record of the same row. The course still names that
  // centre, so the foreign key refuses and the row stays.
  EXPECT_EQ(read->DeleteData(), TBaseResult::bcForeignKey);
  EXPECT_EQ(db.value("select count(*) from ZENTRUM").toInt(), 1);

  // A course naming a centre that is not there breaks the same key.
  auto orphan = qdl::createRecord<TKurs>();
  orphan->VKey = QStringLiteral("2");
  // Only one centre exists, so an ID 1000 higher belongs to none.
  orphan->ZENTRUM_ID = centre->ID + 1000;
  orphan->SetModified(true);
  // Any failure will do here; the count after it shows that just the first course was stored.
  EXPECT_NE(orphan->WriteData(), TBaseResult::bcOK);
  EXPECT_EQ(db.value("select count(*) from KURS").toInt(), 1);
}

TEST_F(CoursesCatalogues, TheCachesFindTypesAndCentresByID) {
  const int type = db.addCourseType("Schwimmen");
  const int centre = db.addCentre("Bozen");
  auto types = qdl::createBuffer<TKursartBuffer>();
  ASSERT_TRUE(types->FindByID(type));
  EXPECT_EQ(types->GetStore()->VKey, QStringLiteral("Schwimmen"));
  // A column can also be read by name; 10 is the number of units addCourseType gives a type.
  EXPECT_EQ(types->GetStore()->Value("EINHEITEN").toInt(), 10);
  auto centres = qdl::createBuffer<TZentrumBuffer>();
  ASSERT_TRUE(centres->FindByID(centre));
  EXPECT_EQ(centres->GetStore()->VKey, QStringLiteral("Bozen"));
  // The ID of the course type belongs to no centre, so the centre cache must report a miss and not
  // return the row it found before.
  EXPECT_FALSE(centres->FindByID(type));
}

}  // namespace test_course_catalogues

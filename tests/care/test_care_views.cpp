// The two read-only views of the planned activities, by client and by worker, on a real
// database with memos under "distinct".

#include "care/CareService.h"
#include "tests/care/CareTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_care_views {

using testing::ElementsAre;

// Checks which rows the two read-only care views return and how their columns read. The fixture
// inserts one client, one worker and one activity type before a test starts, and the add helpers
// then write cases and activities in plain SQL that refer to those ids. Both tests open a view
// with a where clause, step through it with Open and Next, join the shown columns into one text
// per row and compare the texts. The expected rows rest on what was inserted, so the ids are drawn
// and never fixed.
class CareViews : public testing::Test {
 protected:
  void SetUp() override {
    client = db.addAddress(QStringLiteral("KLIENT"), QStringLiteral("Rossi"));
    worker = db.addAddress(QStringLiteral("HELFER"), QStringLiteral("Verdi"));
    pflege = db.nextID();
    db.execute(QStringLiteral("insert into TAETIGKEIT (ID, RVS, VKEY) values (%1, 0, 'Pflege')")
                   .arg(pflege));
  }

  // The new id fills both ID and VKEY, because the marker %1 stands in the statement twice. The
  // reason goes between quotes as it is, so it must not contain an apostrophe.
  int addCase(const QString& reason) {
    const int id = db.nextID();
    db.execute(QStringLiteral("insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, "
                              "BEEINTRAECHTIGUNG, UNTERSTUETZUNG) values (%1, 0, %1, %2, '%3', "
                              "'Einkauf')")
                   .arg(id)
                   .arg(client)
                   .arg(reason));
    return id;
  }
  // A type of 0 is written as SQL null, which gives an activity without a type. The series starts
  // on 2024-01-02, a Tuesday, and so agrees with ST_W_DIENSTAG = 1; ENDE and ST_M_TAG are left out
  // of the insert.
  int addActivity(int careCase, int type, const QString& info) {
    const int id = db.nextID();
    db.execute(QStringLiteral("insert into BETREUUNG_TAETIGKEIT (ID, RVS, BETREUUNG_ID, "
                              "ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, INFO, TAETIGKEIT_INFO, "
                              "SERIENTYP, BEGINN, ST_W_WOCHE, ST_W_DIENSTAG, ST_LV_INFO) values "
                              "(%1, 0, %2, %3, %4, '%5', 'Waschen', 2, '2024-01-02', 1, 1, "
                              "null)")
                   .arg(id)
                   .arg(careCase)
                   .arg(worker)
                   .arg(type ? QString::number(type) : QStringLiteral("null"))
                   .arg(info));
    return id;
  }

  caretest::CareDatabase db;
  int client = 0;
  int worker = 0;
  int pflege = 0;
};

TEST_F(CareViews, ClientViewGivesOneRowPerActivityWithItsMemos) {
  // At 3000 characters the reason shows further down that the memo is read back whole; the row
  // texts use its first 12 characters to stay readable.
  const QString longReason = QString(3000, u'x');
  const int first = addCase(longReason);
  const int second = addCase(QStringLiteral("Sehschwäche"));
  addActivity(first, pflege, QStringLiteral("morgens"));
  addActivity(first, pflege, QStringLiteral("morgens"));  // the same in every shown column
  addActivity(second, pflege, QStringLiteral("abends"));
  addActivity(second, 0, QStringLiteral("ohne Typ"));

  auto view = qdl::createRecord<TBetreuungAdresseView>();
  QStringList rows;
  // Open already stands on the first row when it returns true, so the body runs before Next, and
  // an empty result skips the loop.
  for (bool found = view->Open(QStringLiteral("Betreuung.Adresse_id_betreuter = %1").arg(client));
       found; found = view->Next())
    rows << QStringLiteral("%1|%2|%3|%4|%5")
                .arg(view->BEEINTRAECHTIGUNG.left(12), view->UNTERSTUETZUNG)
                .arg(view->ADRESSE_ID)
                .arg(view->VKEY, view->INFO);
  view->Close();
  // The query asks for no order, so the texts are sorted first. "Sehschwäche" comes before the x
  // rows because capitals sort ahead of small letters.
  rows.sort();
  const QString x12(12, u'x');
  // Four activities went in and three rows come out: the twins both stay although their texts are
  // equal, and the one without a type is missing.
  EXPECT_THAT(rows,
              ElementsAre(QStringLiteral("Sehschwäche|Einkauf|%1|Pflege|abends").arg(client),
                          QStringLiteral("%1|Einkauf|%2|Pflege|morgens").arg(x12).arg(client),
                          QStringLiteral("%1|Einkauf|%2|Pflege|morgens").arg(x12).arg(client)));

  // Both twins match this condition, but they agree in the columns checked below, so it doesn't
  // matter which one is found.
  ASSERT_TRUE(view->FindFirst(QStringLiteral("Betreuung.Id = %1").arg(first)));
  EXPECT_EQ(view->BEEINTRAECHTIGUNG, longReason);
  auto store = view->CreateStore();
  store->AssignFromBase(*view);
  QStringList lines;
  store->BuildXML(lines);
  // The fragment spans four neighbouring elements with their line breaks, so it pins their order
  // as well as their values.
  EXPECT_THAT(lines.join('\n').toStdString(),
              testing::HasSubstr(QStringLiteral("<UNTERSTUETZUNG>Einkauf</UNTERSTUETZUNG>\n"
                                                "<ADRESSE_ID>%1</ADRESSE_ID>\n"
                                                "<VKEY>Pflege</VKEY>\n"
                                                "<INFO>morgens</INFO>")
                                     .arg(client)
                                     .toStdString()));
}

TEST_F(CareViews, WorkerViewReadsTheSeriesAndLeavesActivitiesWithoutTypeOut) {
  const int careCase = addCase(QStringLiteral("Gehbehinderung"));
  const int activity = addActivity(careCase, pflege, QStringLiteral("morgens"));
  // This case has the same worker as the first, so the where clause would let its activity
  // through; only the missing type can keep it out.
  const int untyped = addCase(QStringLiteral("ohne"));
  addActivity(untyped, 0, QStringLiteral("ohne Typ"));

  auto view = qdl::createRecord<TBetreuungMitarbeiterView>();
  QStringList rows;
  for (bool found = view->Open(
           QStringLiteral("Betreuung_taetigkeit.Adresse_id_mitarbeiter = %1").arg(worker));
       found; found = view->Next())
    rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                .arg(view->GetIDAlpha())
                .arg(view->ADRESSE_ID_MITARBEITER)
                .arg(view->TAETIGKEIT, view->BEGINN.toString(Qt::ISODate),
                     view->ENDE.isValid() ? QStringLiteral("end") : QStringLiteral("open"),
                     view->TAETIGKEIT_INFO)
                .arg(view->ST_W_WOCHE)
                .arg(view->ST_W_DIENSTAG)
                .arg(view->ST_M_TAG);
  view->Close();
  // The first column is the id of the activity, not of the case. The missing ENDE reads as "open"
  // and the unset ST_M_TAG as 0.
  EXPECT_THAT(
      rows,
      ElementsAre(
          QStringLiteral("%1|%2|Pflege|2024-01-02|open|Waschen|1|1|0").arg(activity).arg(worker)));

  auto clients = qdl::createRecord<TBetreuungAdresseView>();
  // The only activity of this case has no type, so the client view has no row for the case either
  // and Open returns false.
  EXPECT_FALSE(clients->Open(QStringLiteral("Betreuung.Id = %1").arg(untyped)));
  clients->Close();
}

}  // namespace test_care_views

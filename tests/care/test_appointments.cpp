// The appointments of the planned care activities read from a real database: which activities
// take part, the texts and colour of each row, splits at midnight and a failing query.

#include "care/Appointments.h"
#include "care/CareService.h"
#include "framework/data/uBaseTypes.h"
#include "tests/care/CareTestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_appointments {

using testing::ElementsAre;

const QDate kStart(2024, 3, 1);

// Sets up one client, one worker, one care case and one type with a key and a colour. Each test
// adds the activities it needs to that case, so a difference between rows comes from the activity,
// its worker or its type.
class CareAppointments : public testing::Test {
 protected:
  void SetUp() override {
    client =
        db.addAddress(QStringLiteral("KLIENT"), QStringLiteral(" Rossi "), QStringLiteral("Anna"));
    worker =
        db.addAddress(QStringLiteral("HELFER"), QStringLiteral("Verdi"), QStringLiteral("Luca"));
    careCase = db.nextID();
    db.execute(QStringLiteral("insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER) values "
                              "(%1, 0, 1, %2)")
                   .arg(careCase)
                   .arg(client));
    pflege = addType(QStringLiteral("Pflege"), QStringLiteral("65280"));
  }

  // The colour goes into the statement without quotes, so it is passed as text: "65280" becomes a
  // number and "null" a real null. The key stands between quotes, so a type without a key is
  // written with ''.
  int addType(const QString& key, const QString& colour) {
    const int id = db.nextID();
    db.execute(
        QStringLiteral("insert into TAETIGKEIT (ID, RVS, VKEY, FARBE) values (%1, 0, '%2', %3)")
            .arg(id)
            .arg(key, colour));
    return id;
  }
  // A planned activity; `columns` and `values` add to the key, case, worker and type.
  int addActivity(int workerID, int typeID, const QString& columns, const QString& values) {
    const int id = db.nextID();
    // A worker or type ID of 0 means that the activity has none, and it is written as null.
    const auto orNull = [](int key) { return key ? QString::number(key) : QStringLiteral("null"); };
    db.execute(QStringLiteral("insert into BETREUUNG_TAETIGKEIT (ID, RVS, BETREUUNG_ID, "
                              "ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, %1) values (%2, 0, %3, %4, "
                              "%5, %6)")
                   .arg(columns)
                   .arg(id)
                   .arg(careCase)
                   .arg(orNull(workerID), orNull(typeID), values));
    return id;
  }

  // Turns each appointment into one line that can be compared. The times are minutes since
  // midnight, so 1320 is 22:00. The last mark is "-" as long as Top has no value, which is what
  // the tests expect of freshly built sets.
  static QStringList describe(const qdl::AppointmentSet& set) {
    QStringList rows;
    for (const qdl::Appointment& a : set)
      rows << QStringLiteral("%1 %2-%3 %4 %5 %6")
                  .arg(a.Datum.toString(Qt::ISODate))
                  .arg(a.VonZeit)
                  .arg(a.BisZeit)
                  .arg(a.Taetigkeit)
                  .arg(a.Farbe)
                  .arg(a.Top.has_value() ? QStringLiteral("drawn") : QStringLiteral("-"));
    return rows;
  }

  caretest::CareDatabase db;
  int client = 0;
  int worker = 0;
  int careCase = 0;
  int pflege = 0;
};

TEST_F(CareAppointments, NightAndLateDutiesSplitAtMidnightAndTheDayAfterTheRangeCounts) {
  // A night duty ignores the stored times, here 0 and 0: it runs from 1080 to 1440 and goes on
  // from 0 to 480 the next day, that is from 18:00 to 08:00.
  addActivity(worker, pflege, "SERIENTYP, BEGINN, NACHT, UHRZEIT_VON, UHRZEIT_BIS",
              "0, '2024-03-02', 1, 0, 0");
  // Repeats every 7 days from 4 March. An end before the start means the duty runs past midnight,
  // so 1320 to 120 becomes 1320-1440 and 0-120 on the day after. The start on 11 March still
  // counts for 10 days from 1 March, and its second half falls on the 12th.
  addActivity(worker, pflege, "SERIENTYP, BEGINN, ST_T_TAGE, UHRZEIT_VON, UHRZEIT_BIS",
              "1, '2024-03-04', 7, 1320, 120");
  std::unique_ptr<qdl::AppointmentSet> set;
  // The returned list names activities that could not be planned; here there are none.
  EXPECT_TRUE(BuildAppointments(10, {}, set, kStart).isEmpty());
  ASSERT_NE(set, nullptr);
  QStringList rows = describe(*set);
  rows.sort();
  EXPECT_THAT(
      rows, ElementsAre("2024-03-02 1080-1440 Pflege 65280 -", "2024-03-03 0-480 Pflege 65280 -",
                        "2024-03-04 1320-1440 Pflege 65280 -", "2024-03-05 0-120 Pflege 65280 -",
                        "2024-03-11 1320-1440 Pflege 65280 -", "2024-03-12 0-120 Pflege 65280 -"));
  // The set's own first row, not the first of the sorted texts. That makes no difference here, as
  // both activities share case, worker and type.
  const qdl::Appointment& first = set->front();
  EXPECT_EQ(first.Betreuung_id, careCase);
  // The client's name is stored as " Rossi " with a blank on each side. Name, blank and first name
  // are joined first and only the ends trimmed, so two blanks stay in the middle. The ID text
  // trims the name alone and gives "Rossi" with the number right behind it.
  EXPECT_EQ(first.Betreuter, QStringLiteral("Rossi  Anna"));
  EXPECT_EQ(first.Betreuter_id, QStringLiteral("Rossi%1").arg(client));
  EXPECT_EQ(first.Mitarbeiter, QStringLiteral("Verdi Luca"));
  EXPECT_EQ(first.Mitarbeiter_id, QStringLiteral("Verdi%1").arg(worker));
  EXPECT_EQ(first.Taetigkeit_id, QStringLiteral("Pflege%1").arg(pflege));
  EXPECT_EQ(first.Beschreibung,
            QStringLiteral("Betreuter: Rossi  Anna\rMitarbeiter: Verdi Luca\rTätigkeit: Pflege"));

  // A set given again is rebuilt, not added to.
  BuildAppointments(0, QStringLiteral("where Betreuung.Id = %1").arg(careCase), set,
                    QDate(2024, 3, 2));
  EXPECT_THAT(describe(*set), ElementsAre("2024-03-02 1080-1440 Pflege 65280 -",
                                          "2024-03-03 0-480 Pflege 65280 -"));
}

TEST_F(CareAppointments, OnlyActivitiesWithWorkerTypeAndDatesGiveRowsAndImpossibleOnesAreNamed) {
  const QString daily = QStringLiteral("SERIENTYP, BEGINN, ST_T_TAGE, UHRZEIT_VON, UHRZEIT_BIS");
  const QString today = QStringLiteral("1, '2024-03-01', 1, 600, 660");
  addActivity(0, pflege, daily, today);  // no worker
  addActivity(worker, 0, daily, today);  // no type
  // This series type carries only a text and no date to work from. It gives no row, and it is not
  // reported as refused either.
  addActivity(worker, pflege, "SERIENTYP, BEGINN, ST_LV_INFO", "5, '2024-03-01', 'nach Anruf'");
  // A monthly series with month step 0 can never come round, so its ID must be in the returned
  // list.
  const int refused = addActivity(worker, pflege, "SERIENTYP, BEGINN, ST_M_MONAT, ST_M_TAG",
                                  "3, '2024-01-01', 0, 5");
  // A type without key: its activity's description stands in, cut to 50 characters.
  const int noKey = addType(QString(), QStringLiteral("null"));
  // The description has two blanks in front of 60 letters. A result of 50 letters shows that it is
  // trimmed before it is cut; the other way round only 48 would be left.
  addActivity(worker, noKey, daily + QStringLiteral(", TAETIGKEIT_INFO"),
              today + QStringLiteral(", '  %1'").arg(QString(60, u'K')));
  std::unique_ptr<qdl::AppointmentSet> set;
  EXPECT_THAT(BuildAppointments(0, {}, set, kStart), ElementsAre(refused));
  ASSERT_EQ(set->size(), 1u);
  const qdl::Appointment& a = set->front();
  EXPECT_EQ(a.Taetigkeit, QString(50, u'K'));
  EXPECT_EQ(a.Taetigkeit_id, QString::number(noKey));
  EXPECT_TRUE(a.Beschreibung.endsWith(QStringLiteral("Tätigkeit: ") + QString(50, u'K')));
  // The type's colour is null, and 255 is the colour given in its place.
  EXPECT_EQ(a.Farbe, 255);
  EXPECT_EQ(a.Datum, kStart);
  EXPECT_EQ(a.VonZeit, 600);
  EXPECT_EQ(a.BisZeit, 660);
}

// Two activities share the keyless type but have different workers and descriptions, so a name or
// text carried over from the row before would show. The third has a type with a key, and its
// description "Bad" must not replace "Pflege".
TEST_F(CareAppointments, EachRowNamesItsOwnPersonsAndTheDescriptionOfAKeylessType) {
  const QString once =
      QStringLiteral("SERIENTYP, BEGINN, UHRZEIT_VON, UHRZEIT_BIS, TAETIGKEIT_INFO");
  const int other =
      db.addAddress(QStringLiteral("HELFER2"), QStringLiteral("Bruni"), QStringLiteral("Ugo"));
  const int noKey = addType(QString(), QStringLiteral("null"));
  addActivity(worker, noKey, once, QStringLiteral("0, '2024-03-01', 600, 660, 'Einkauf'"));
  addActivity(other, noKey, once, QStringLiteral("0, '2024-03-01', 700, 760, 'Arzt'"));
  addActivity(worker, pflege, once, QStringLiteral("0, '2024-03-01', 800, 860, 'Bad'"));
  std::unique_ptr<qdl::AppointmentSet> set;
  BuildAppointments(0, {}, set, kStart);
  QStringList rows;
  for (const qdl::Appointment& a : *set)
    rows << QStringLiteral("%1 %2 %3 %4")
                .arg(a.VonZeit)
                .arg(a.Mitarbeiter, a.Mitarbeiter_id, a.Taetigkeit);
  // All start times have three digits, so sorting the texts puts the rows in order of time.
  rows.sort();
  EXPECT_THAT(rows, ElementsAre(QStringLiteral("600 Verdi Luca Verdi%1 Einkauf").arg(worker),
                                QStringLiteral("700 Bruni Ugo Bruni%1 Arzt").arg(other),
                                QStringLiteral("800 Verdi Luca Verdi%1 Pflege").arg(worker)));
}

TEST_F(CareAppointments, AFailingQueryRaisesWithTheServersMessage) {
  std::unique_ptr<qdl::AppointmentSet> set;
  try {
    BuildAppointments(7, QStringLiteral("NO_SUCH_COLUMN = 1"), set, kStart);
    // Reached only when nothing was thrown. An exception of an unrelated type is not caught below,
    // and GoogleTest then fails the test itself.
    FAIL() << "no error";
  } catch (const qdl::BaseError& error) {
    EXPECT_THAT(error.text().toStdString(), testing::HasSubstr("NO_SUCH_COLUMN"));
  }
}

}  // namespace test_appointments

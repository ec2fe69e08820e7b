// The course reports' figures without a database: units and amounts of the participants' bill,
// the insurance row, summed rows; the helpers' fee note with its meetings and kilometres; the
// statistics' merged time spans and costs.

#include "base/uCommon.h"
#include "base/uFormatSettings.h"
#include "courses/CourseBilling.h"
#include "courses/CourseFeeNote.h"
#include "courses/CourseStatistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_course_billing_figures {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Participants 1 ("ANNA") and 2 ("BERT"); 2 had the insurance billed already.
bool findParticipant(int id, qdl::CourseBillingParticipant& participant) {
  // Ids other than 1 and 2 answer false, which is how the lookup reports an address that is gone;
  // the billing must then drop the attendance instead of printing a blank name.
  if (id != 1 && id != 2) return false;
  participant = {};
  participant.VKey = id == 1 ? QStringLiteral("ANNA") : QStringLiteral("BERT");
  participant.Name1 = QStringLiteral("Huber");
  participant.Vorname = QStringLiteral("Anna");
  // The blanks around the street are deliberate input: the bill has to trim them before it appends
  // the house number, so that " Gasse " and "3" print as "Gasse 3".
  participant.Strasse = QStringLiteral(" Gasse ");
  participant.Hausnummer = QStringLiteral("3");
  participant.Plz = QStringLiteral("39100");
  participant.Ort = QStringLiteral("Bozen");
  participant.Cofi = QStringLiteral("HBRNNA");
  participant.VersicherungVerrechnet = id == 2;
  // 7.125 is exactly representable as a double and lies midway between two cents. The bill shows
  // 7.13, so halves round up; rounding to the even digit would give 7.12.
  participant.Versicherungspraemie = 7.125;
  return true;
}

// Types 10, 11, 12 by their hour factor 0, 1, 2; 10 and 11 charge the insurance.
bool findType(int id, qdl::CourseBillingType& type) {
  // Ids outside 10 to 12 stand for a deleted course type, and attendances of such a type are left
  // out of the bill.
  if (id < 10 || id > 12) return false;
  // The hour factor is the id minus 10, and the flag after it says whether the type charges the
  // insurance: type 11 gets factor 1 and charges it, type 12 gets factor 2 and does not.
  type = {QStringLiteral("T%1").arg(id), id - 10, id != 12, 3};
  return true;
}

// Builds one attendance as the query would deliver it, with the times as minutes since midnight,
// so 540 is 09:00. The price can be overridden to test an attendance that costs nothing.
qdl::CourseBillingAttendance attendance(int id, int kurs, int kursart, int adresse, int von,
                                        int bis, double preis = 12.5) {
  qdl::CourseBillingAttendance row;
  row.ID = id;
  row.Kurs = kurs;
  row.KursartID = kursart;
  row.AdresseID = adresse;
  // The day follows from the id and stays within 1 to 28, so each row falls into the March period
  // of filter(). Id 5 gives 06.03.2025, the date expected in the texts below.
  row.Datum = QDate(2025, 3, id % 28 + 1);
  row.UhrzeitVon = von;
  row.UhrzeitBis = bis;
  row.PreisProEinheit = preis;
  row.Seminarort = QStringLiteral("Halle");
  row.VKey = QStringLiteral("info");
  return row;
}

// The period is March 2025, which also appears in the text of summed rows. Drucken 1, the default,
// stands for the open bills and is the one value of 0, 1 and 2 for which the insurance is charged.
qdl::CourseReportFilter filter(int drucken = 1, bool nurSummen = false) {
  qdl::CourseReportFilter result;
  result.Von = QDate(2025, 3, 1);
  result.Bis = QDate(2025, 3, 31);
  result.Drucken = drucken;
  result.NurSummen = nurSummen;
  return result;
}

// Uses participant 2, whose insurance is billed already, so that types 10 and 11 add no premium
// row and exactly one row is left to check.
TEST(CourseBillingFigures, UnitsAndAmountsFollowTheHourFactor) {
  qdl::setFormatSettings(qdl::germanFormatSettings());
  // All three cases bill the same 90 minutes at 12.50. Factor 0 counts hours (1.5, so 18.75),
  // factor 1 counts half hours (3, so 37.50) and factor 2 counts the attendance as one unit
  // whatever its length (12.50).
  struct Case {
    int kursart;
    double units;
    double betrag;
  } cases[] = {{10, 1.5, 18.75}, {11, 3, 37.50}, {12, 1, 12.50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kursart);
    const qdl::CourseBillingPrint print = qdl::courseBillingRows(
        {attendance(5, 100, c.kursart, 2, 9 * 60, 10 * 60 + 30)}, filter(), "2025",
        &findParticipant, &findType);
    ASSERT_EQ(print.Rows.RowCount(), 1);
    EXPECT_DOUBLE_EQ(print.Rows.Value(0, "DauerEh").toDouble(), c.units);
    EXPECT_DOUBLE_EQ(print.Rows.Value(0, "Betrag").toDouble(), c.betrag);
    EXPECT_EQ(print.Rows.Value(0, "Dauer").toString(), "01:30");
    // The hours shown stay 1.5 for each factor; the factor changes the units that are charged, not
    // the time reported.
    EXPECT_DOUBLE_EQ(print.Rows.Value(0, "DauerStd").toDouble(), 1.5);
  }
  // No price bills 0.00; a start of 0 shows only the end.
  const qdl::CourseBillingPrint free = qdl::courseBillingRows(
      {attendance(5, 100, 10, 2, 0, 60, 0)}, filter(), "2025", &findParticipant, &findType);
  EXPECT_DOUBLE_EQ(free.Rows.Value(0, "Betrag").toDouble(), 0);
  EXPECT_EQ(free.Rows.Value(0, "Beschreibung").toString(), "06.03.2025 01:00 info");
  EXPECT_EQ(free.Rows.Value(0, "Kursbeschreibung").toString(), " 100 - T10 Ort: Halle");
  EXPECT_EQ(free.Rows.Value(0, "Strasse").toString(), "Gasse 3");
  EXPECT_EQ(free.Rows.Value(0, "MWSTNR").toString(), "Steuernr.: HBRNNA");
}

// Six attendances give five rows: four that can be resolved plus one premium row. Attendances 5
// and 6 fail the participant and the type lookup and must be missing from the printed ids too,
// because those ids decide what is marked as billed.
TEST(CourseBillingFigures, InsuranceOncePerParticipantAndOnlyForOpenBills) {
  // Anna in two insurance courses and one without; Bert billed already; a participant and a
  // type that are gone are left out.
  const std::vector<qdl::CourseBillingAttendance> rows = {
      attendance(1, 100, 12, 1, 540, 600), attendance(2, 101, 10, 1, 540, 600),
      attendance(3, 102, 11, 1, 540, 600), attendance(4, 101, 10, 2, 540, 600),
      attendance(5, 101, 10, 99, 540, 600), attendance(6, 101, 99, 1, 540, 600)};
  const qdl::CourseBillingPrint open =
      qdl::courseBillingRows(rows, filter(1), "2025", &findParticipant, &findType);
  // These are the addresses whose insurance is to be marked as billed. Anna is listed once
  // although attendances 2 and 3 both charge it, and Bert is missing because his flag is already
  // set.
  EXPECT_THAT(open.InsuranceAddressIDs, ElementsAre(1));
  EXPECT_THAT(qdl::printedIDs(open.Printed), ElementsAre(1, 2, 3, 4));
  ASSERT_EQ(open.Rows.RowCount(), 5);
  // Anna's insurance row first, on the first attendance of such a type.
  EXPECT_EQ(open.Rows.Value(0, "Kurs").toInt(), 0);
  // Attendance 1 is of type 12, which charges no insurance, so the premium row takes its ID from
  // attendance 2.
  EXPECT_EQ(open.Rows.Value(0, "ID").toInt(), 2);
  EXPECT_EQ(open.Rows.Value(0, "Kursbeschreibung").toString(), " Versicherungsbeitrag");
  EXPECT_EQ(open.Rows.Value(0, "Beschreibung").toString(), "Versicherungsbeitrag für das Jahr 2025");
  EXPECT_DOUBLE_EQ(open.Rows.Value(0, "Betrag").toDouble(), 7.13);
  // The premium bills no time: time, hours and units stay empty, not 0 or 1.
  EXPECT_FALSE(open.Rows.Value(0, "Dauer").isValid());
  EXPECT_FALSE(open.Rows.Value(0, "DauerInt").isValid());
  EXPECT_FALSE(open.Rows.Value(0, "DauerStd").isValid());
  EXPECT_FALSE(open.Rows.Value(0, "DauerEh").isValid());
  EXPECT_DOUBLE_EQ(open.Rows.Value(1, "DauerStd").toDouble(), 1.0);
  // The rows are grouped by participant: Anna's premium and her three attendances fill rows 0 to
  // 3, so Bert's single attendance comes last.
  EXPECT_EQ(open.Rows.Value(4, "Adresse").toString(), "BERT");
  // The same six attendances with the other two choices keep their four rows and lose just the
  // premium. courseBillingRows does not filter by the billed state itself; it bills the rows it is
  // handed.
  for (int drucken : {0, 2}) {
    const qdl::CourseBillingPrint other =
        qdl::courseBillingRows(rows, filter(drucken), "2025", &findParticipant, &findType);
    EXPECT_TRUE(other.InsuranceAddressIDs.isEmpty());
    EXPECT_EQ(other.Rows.RowCount(), 4);
  }
}

// Summing is per participant and course: five attendances of course 100 become one row and the one
// of course 101 another. The printed ids must still list all six, or the summed attendances would
// stay open after the print.
TEST(CourseBillingFigures, SumsFiveAttendancesIntoOneRowWithTheirIDs) {
  std::vector<qdl::CourseBillingAttendance> rows;
  for (int id = 1; id <= 5; ++id) rows.push_back(attendance(id, 100, 11, 2, 540, 585));
  rows.push_back(attendance(6, 101, 11, 2, 540, 600));
  const qdl::CourseBillingPrint print =
      qdl::courseBillingRows(rows, filter(1, true), "2025", &findParticipant, &findType);
  EXPECT_THAT(qdl::printedIDs(print.Printed), ElementsAre(1, 2, 3, 4, 5, 6));
  ASSERT_EQ(print.Rows.RowCount(), 2);
  // Five times 45 minutes are 225 minutes, shown as 03:45 or 3.75 hours. Type 11 counts half
  // hours, so that is 7.5 units, and 7.5 times 12.50 is 93.75.
  EXPECT_EQ(print.Rows.Value(0, "DauerInt").toInt(), 225);
  EXPECT_EQ(print.Rows.Value(0, "Dauer").toString(), "03:45");
  EXPECT_DOUBLE_EQ(print.Rows.Value(0, "DauerStd").toDouble(), 3.75);
  EXPECT_DOUBLE_EQ(print.Rows.Value(0, "DauerEh").toDouble(), 7.5);
  EXPECT_DOUBLE_EQ(print.Rows.Value(0, "Betrag").toDouble(), 93.75);
  EXPECT_EQ(print.Rows.Value(0, "Beschreibung").toString(),
            "Abrechnung vom Zeitraum 01.03.2025 bis 31.03.2025");
  // A summed row covers several days, so its date stays empty and the description names the whole
  // period of the filter instead.
  EXPECT_FALSE(print.Rows.Value(0, "Datum").isValid());
}

// Helper 1 ("ROSSI") by default; 99 is gone.
bool findHelper(int id, qdl::CourseFeeNoteHelper& helper) {
  if (id != 1 && id != 2) return false;
  helper = {};
  helper.VKey = id == 1 ? QStringLiteral("ROSSI") : QStringLiteral("VERDI");
  helper.Name1 = QStringLiteral("Rossi");
  helper.Vorname = QStringLiteral("Luca");
  helper.Bankname = QStringLiteral("Raika");
  return true;
}

bool findFeeType(int id, QString& vkey) {
  // The key is written even for an unknown id, so the return value alone tells whether the type
  // was found.
  vkey = QStringLiteral("REITEN");
  return id == 10;
}

// One helper row as it is read per participant of a meeting: 20.00 an hour, another 3.00 an hour,
// and a one-way distance with separate flags for the outward and the return trip.
qdl::CourseFeeNoteRow helperRow(int id, int kurs, QDate datum, int von, int bis, double km,
                                bool hin = true, bool rueck = true, int adresse = 1) {
  qdl::CourseFeeNoteRow row;
  // Each row starts with its own id as the sole printed entry. Folding has to join these lists,
  // since every helper row behind a paid meeting must be marked later.
  row.Printed = {{id, {0, 0, 0, 0}, {}}};
  row.Kurs = kurs;
  row.KursartID = 10;
  row.AdresseID = adresse;
  row.Datum = datum;
  row.UhrzeitVon = von;
  row.UhrzeitBis = bis;
  row.PreisProEinheit = 20;
  row.BetragSonstige = 3;
  row.Kilometer = km;
  row.Hinfahrt = hin;
  row.Rueckfahrt = rueck;
  return row;
}

// Looks up the kilometres charged for one helper. The result is -1 if the helper has no row at
// all, which a caller can tell apart from a row with 0 km.
double refund(const qdl::CourseFeeNotePrint& print, const QString& adresse) {
  for (int row = 0; row < print.Kilometer.RowCount(); ++row)
    if (print.Kilometer.Value(row, "ADRESSE") == adresse)
      return print.Kilometer.Value(row, "KILOMETER").toDouble();
  return -1;
}

TEST(CourseBillingFeeNote, MeetingIsPaidOnceWithFeeOtherAmountAndDistance) {
  const QDate day(2025, 3, 4);
  // One meeting 14:00-16:30 with three participants, the rows with 10, 12 and 0 km.
  const std::vector<qdl::CourseFeeNoteRow> meetings = qdl::foldCourseMeetings(
      {helperRow(1, 100, day, 840, 990, 10, true, false),
       helperRow(2, 100, day, 840, 990, 12, false, false),
       helperRow(3, 100, day, 840, 990, 0, false, true)});
  // The helper has one row per participant but worked once. Without the folding, the three rows
  // would pay the same two and a half hours three times.
  ASSERT_EQ(meetings.size(), 1u);
  EXPECT_THAT(qdl::printedIDs(meetings[0].Printed), ElementsAre(1, 2, 3));
  const qdl::CourseFeeNotePrint print =
      qdl::courseFeeNoteRows(meetings, filter(), &findHelper, &findFeeType);
  ASSERT_EQ(print.Rows.RowCount(), 1);
  // 14:00 to 16:30 are 2.5 hours: 2.5 times 20.00 is 50.00, 2.5 times 3.00 is 7.50, together
  // 57.50.
  EXPECT_DOUBLE_EQ(print.Rows.Value(0, "Betrag_Einheit").toDouble(), 50.0);
  EXPECT_DOUBLE_EQ(print.Rows.Value(0, "Betrag_Sonstige").toDouble(), 7.5);
  EXPECT_DOUBLE_EQ(print.Rows.Value(0, "Betrag").toDouble(), 57.5);
  EXPECT_EQ(print.Rows.Value(0, "Beschreibung").toString(), "14:00 - 16:30");
  EXPECT_EQ(print.Rows.Value(0, "Dauer").toString(), "02:30");
  // helperRow sets no place, so the label ends right after "Ort: ".
  EXPECT_EQ(print.Rows.Value(0, "KursBeschreibung").toString(), " 100 - REITEN Ort: ");
  // The longest distance, both ways from the ORed flags.
  EXPECT_DOUBLE_EQ(refund(print, "ROSSI"), 24);
  EXPECT_THAT(qdl::printedIDs(print.Printed), ElementsAre(1, 2, 3));
}

// The refund takes the longest distance per course and day. Two courses give 2 * 10 + 2 * 15 = 50
// km; the same course twice on one day gives 2 * 15 = 30 km, not 50. Rows without a distance or
// without a date refund nothing.
TEST(CourseBillingFeeNote, KilometresCountPerCourseAndDay) {
  const QDate day(2025, 3, 4);
  struct Case {
    const char* what;
    std::vector<qdl::CourseFeeNoteRow> rows;
    double km;
  } cases[] = {
      {"two courses", {helperRow(1, 100, day, 540, 600, 10), helperRow(2, 101, day, 660, 720, 15)}, 50},
      {"one course twice",
       {helperRow(1, 100, day, 540, 600, 10), helperRow(2, 100, day, 660, 720, 15)}, 30},
      {"one way each in two rows",
       {helperRow(1, 100, day, 540, 600, 12, true, false),
        helperRow(2, 100, day, 660, 720, 12, false, true)}, 24},
      {"no distance, no date",
       {helperRow(1, 100, day, 540, 600, 0), helperRow(2, 100, QDate(), 540, 600, 7)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qdl::CourseFeeNotePrint print = qdl::courseFeeNoteRows(
        qdl::foldCourseMeetings(c.rows), filter(), &findHelper, &findFeeType);
    // refund() gives -1 where the helper has no kilometre row; the maximum turns that into the 0
    // km the last case expects.
    EXPECT_DOUBLE_EQ(std::max(0.0, refund(print, "ROSSI")), c.km);
  }
}

// Three meetings of 20 minutes on different days end up in one row for course and helper. Row 4
// belongs to helper 99, whom the lookup does not find.
TEST(CourseBillingFeeNote, SumsPerCourseAndHelperAndLeavesOutHelpersNotFound) {
  const std::vector<qdl::CourseFeeNoteRow> rows = {
      helperRow(1, 100, QDate(2025, 3, 4), 540, 560, 0),
      helperRow(2, 100, QDate(2025, 3, 5), 540, 560, 0),
      helperRow(3, 100, QDate(2025, 3, 6), 540, 560, 0),
      helperRow(4, 100, QDate(2025, 3, 6), 540, 600, 30, true, true, 99)};
  const qdl::CourseFeeNotePrint print = qdl::courseFeeNoteRows(
      qdl::foldCourseMeetings(rows), filter(1, true), &findHelper, &findFeeType);
  ASSERT_EQ(print.Rows.RowCount(), 1);
  // 60 minutes are the three found meetings; the hour of helper 99 would make it 120.
  EXPECT_EQ(print.Rows.Value(0, "DauerInt").toInt(), 60);
  // 6.67 three times: each sum is rounded after every addition.
  EXPECT_DOUBLE_EQ(print.Rows.Value(0, "Betrag_Einheit").toDouble(), 20.01);
  EXPECT_DOUBLE_EQ(print.Rows.Value(0, "Betrag_Sonstige").toDouble(), 3.0);
  EXPECT_EQ(print.Rows.Value(0, "Beschreibung").toString(),
            "Abrechnung vom Zeitraum 01.03.2025 bis 31.03.2025");
  // Id 4 is absent, so the row of the missing helper is not marked as paid, and its 30 km do not
  // reach the kilometre table either.
  EXPECT_THAT(qdl::printedIDs(print.Printed), ElementsAre(1, 2, 3));
  EXPECT_EQ(print.Kilometer.RowCount(), 0);
}

TEST(CourseBillingStatistics, TimeSpansMergeWhenOverlappingOrTouching) {
  // Spans are pairs of minutes since midnight. In the third case the gap from 600 to 601 keeps
  // them apart, giving 60 + 59 = 119. The fourth is unsorted and has a duplicate; in the fifth the
  // last span bridges the other two into 540 to 720.
  struct Case {
    std::vector<qdl::TimeSpan> spans;
    int minutes;
  } cases[] = {
      {{{540, 600}, {570, 660}}, 120},
      {{{540, 600}, {600, 660}}, 120},
      {{{540, 600}, {601, 660}}, 119},
      {{{600, 660}, {540, 600}, {540, 600}, {550, 560}}, 120},
      {{{540, 560}, {700, 720}, {555, 705}}, 180},
      {{}, 0},
  };
  // The loop variable is not const because MergeTimeSpans changes the list in place. The merge has
  // to run before SumMinutes, or overlapping minutes would be counted twice.
  for (Case& c : cases) {
    qdl::MergeTimeSpans(c.spans);
    EXPECT_EQ(qdl::SumMinutes(c.spans), c.minutes);
  }
}

// Stands in for the database with one centre at 6.00 an hour, two courses at 8.00 a participation
// and one helper at 0.50 a kilometre. An id that is not known answers false, and the statistics
// have to cope with that.
qdl::CourseStatLookups statLookups() {
  qdl::CourseStatLookups lookups;
  lookups.Centre = [](int id, qdl::CourseStatCentre& centre) {
    if (id != 1) return false;
    centre = {QStringLiteral("NORD"), 6};
    return true;
  };
  lookups.Course = [](int id, qdl::CourseStatCourse& course) {
    if (id != 100 && id != 101) return false;
    // Course 101 gets type 99, which the type lookup does not know, so that its label is tested
    // without a type in front. The number shown is the id plus 1000, which tells the two apart in
    // the results.
    course = {id + 1000, QStringLiteral("Halle"), id == 100 ? 10 : 99, 8};
    return true;
  };
  lookups.CourseType = [](int id, QString& vkey) {
    vkey = QStringLiteral("THERAPEUTISCH");
    return id == 10;
  };
  lookups.Helper = [](int id, qdl::CourseStatHelper& helper) {
    if (id != 7) return false;
    helper = {QStringLiteral("Rossi"), QString(), QStringLiteral("Luca"), 0.5};
    return true;
  };
  return lookups;
}

// All rows belong to centre 1 and pay 30.00 an hour; the other amount is left alone and set by the
// test where it is needed.
qdl::CourseStatHelperRow statRow(int kurs, int helper, QDate datum, int von, int bis, double km,
                                 bool hin = true, bool rueck = true) {
  qdl::CourseStatHelperRow row;
  row.ZentrumID = 1;
  row.KursID = kurs;
  row.AdresseID = helper;
  row.Honorar = 30;
  row.Datum = datum;
  row.UhrzeitVon = von;
  row.UhrzeitBis = bis;
  row.Kilometer = km;
  row.Hinfahrt = hin;
  row.Rueckfahrt = rueck;
  return row;
}

TEST(CourseBillingStatistics, HelperCourseAndCentreFigures) {
  const QDate day(2025, 3, 4);
  // Course 100: helper 7 at two overlapping attendances (12 km one way, 20 km both ways);
  // course 101: a helper without address for 20 minutes.
  std::vector<qdl::CourseStatHelperRow> rows = {
      statRow(100, 7, day, 540, 600, 12, true, false),
      statRow(100, 7, day, 570, 660, 20),
      statRow(101, 8, day, 540, 560, 0)};
  // 3.00 an hour for the 20 minutes of this row give the 1.00 expected under KOSTEN_SONSTIGE
  // below.
  rows[2].BetragSonstige = 3;
  // Each entry is centre, course, participant and number of attendances. Person 50 is in two
  // courses, so the centre must count people and not entries.
  const std::vector<qdl::CourseStatParticipant> participants = {
      {1, 100, 50, 3}, {1, 100, 51, 2}, {1, 101, 50, 4}, {1, 102, 52, 9}};
  const qdl::CourseStatistics stats =
      qdl::courseStatistics(participants, rows, statLookups());

  ASSERT_EQ(stats.Daten.RowCount(), 2);
  EXPECT_EQ(stats.Daten.Value(0, "BETREUER").toString(), "Rossi Luca");
  // 09:00-10:00 and 09:30-11:00 merge to 120 minutes; adding them up would give 150.
  EXPECT_EQ(stats.Daten.Value(0, "ZEIT_MIN").toInt(), 120);
  EXPECT_EQ(stats.Daten.Value(0, "ZEIT_TEXT").toString(), "02:00");
  // The longer distance of the day counts, both ways: 2 * 20 = 40 km, which at 0.50 cost 20.00.
  // With 2 hours at 30.00 the sum is 80.00, or 40.00 an hour.
  EXPECT_DOUBLE_EQ(stats.Daten.Value(0, "ANZAHL_KM").toDouble(), 40);
  EXPECT_DOUBLE_EQ(stats.Daten.Value(0, "KOSTEN_KM").toDouble(), 20);
  EXPECT_DOUBLE_EQ(stats.Daten.Value(0, "KOSTEN_HONORAR").toDouble(), 60);
  // Neither row of course 100 has another amount, so the cell stays empty instead of showing 0.
  EXPECT_FALSE(stats.Daten.Value(0, "KOSTEN_SONSTIGE").isValid());
  EXPECT_DOUBLE_EQ(stats.Daten.Value(0, "KOSTEN_SUMME").toDouble(), 80);
  EXPECT_DOUBLE_EQ(stats.Daten.Value(0, "KOSTEN_PRO_STUNDE").toDouble(), 40);
  // 20 minutes at 30.00 cost 10.00 (not 0.333 hours' 9.99); the hours stay rounded to show.
  EXPECT_EQ(stats.Daten.Value(1, "BETREUER").toString(), "");
  EXPECT_DOUBLE_EQ(stats.Daten.Value(1, "ZEIT_STUNDEN").toDouble(), 0.333);
  EXPECT_DOUBLE_EQ(stats.Daten.Value(1, "KOSTEN_HONORAR").toDouble(), 10);
  EXPECT_DOUBLE_EQ(stats.Daten.Value(1, "KOSTEN_SONSTIGE").toDouble(), 1);

  ASSERT_EQ(stats.Kurs.RowCount(), 2);
  // The type's key is cut to its first ten characters in the label.
  EXPECT_EQ(stats.Kurs.Value(0, "KURS").toString(), "THERAPEUTI - 1100 Ort: Halle");
  EXPECT_EQ(stats.Kurs.Value(1, "KURS").toString(), "1101 Ort: Halle");
  EXPECT_EQ(stats.Kurs.Value(0, "ANZAHL_TEILNEHMER").toInt(), 2);
  // Three and two attendances make 5, at 8.00 each 40.00. Less the costs of 80.00 the balance is
  // -40.00, and over 2 hours -20.00.
  EXPECT_EQ(stats.Kurs.Value(0, "ANZAHL_TEILNAHMEN").toInt(), 5);
  EXPECT_DOUBLE_EQ(stats.Kurs.Value(0, "BETRAG_SUMME_TEILNEHMER").toDouble(), 40);
  EXPECT_DOUBLE_EQ(stats.Kurs.Value(0, "KOSTEN_SUMME").toDouble(), 80);
  EXPECT_DOUBLE_EQ(stats.Kurs.Value(0, "BETRAG_SALDO").toDouble(), -40);
  EXPECT_DOUBLE_EQ(stats.Kurs.Value(0, "BETRAG_SALDO_PRO_STUNDE").toDouble(), -20);

  // The centre: the union of the day's times (09:00-11:00), its own 6.00 an hour, and every
  // participant of its courses, also of course 102 without helpers.
  ASSERT_EQ(stats.Zentrum.RowCount(), 1);
  EXPECT_EQ(stats.Zentrum.Value(0, "ZENTRUM").toString(), "NORD");
  // The 20 minutes of course 101 lie within 09:00 to 11:00, so they add nothing to the centre's
  // time although their cost is counted.
  EXPECT_EQ(stats.Zentrum.Value(0, "MIN").toInt(), 120);
  EXPECT_EQ(stats.Zentrum.Value(0, "ANZAHL_TEILNEHMER").toInt(), 3);
  // 3 + 2 + 4 + 9 = 18 by persons 50, 51 and 52. Course 102 is unknown to the lookup and has no
  // price, so it raises the counts but not the amount checked below.
  EXPECT_EQ(stats.Zentrum.Value(0, "ANZAHL_TEILNAHMEN").toInt(), 18);
  EXPECT_DOUBLE_EQ(stats.Zentrum.Value(0, "KOSTEN_SONSTIGE").toDouble(), 12 + 1);
  // 80.00 for course 100, 11.00 for course 101 and 2 hours at the centre's own 6.00.
  EXPECT_DOUBLE_EQ(stats.Zentrum.Value(0, "KOSTEN_SUMME").toDouble(), 80 + 11 + 12);
  EXPECT_DOUBLE_EQ(stats.Zentrum.Value(0, "BETRAG_SUMME_TEILNEHMER").toDouble(), 40 + 32);
}

// A span from 540 to 540 has no minutes, but its 10 km still cost money, so each figure per hour
// would divide by zero. Cost quotients then show 0 and balance quotients stay empty.
TEST(CourseBillingStatistics, NoHoursGiveNoQuotients) {
  const qdl::CourseStatistics stats = qdl::courseStatistics(
      {}, {statRow(100, 7, QDate(2025, 3, 4), 540, 540, 10)}, statLookups());
  EXPECT_DOUBLE_EQ(stats.Daten.Value(0, "KOSTEN_PRO_STUNDE").toDouble(), 0);
  EXPECT_DOUBLE_EQ(stats.Kurs.Value(0, "KOSTEN_SUMME_PRO_STUNDE").toDouble(), 0);
  EXPECT_FALSE(stats.Kurs.Value(0, "BETRAG_SALDO_PRO_STUNDE").isValid());
  EXPECT_FALSE(stats.Zentrum.Value(0, "BETRAG_SADLO_PRO_STUNDE").isValid());
}

}  // namespace test_course_billing_figures

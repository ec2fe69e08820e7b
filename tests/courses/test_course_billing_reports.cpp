// The course reports on Firebird through their dialogs: a seeded month billed, paid and counted,
// each output through the dialog's PDF stand-in and read back; the marks after the print (only
// the printed rows, many of them, one that another seat marked meanwhile, an update that fails);
// a statement that fails.

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "base/uProgress.h"
#include "courses/CoursesService.h"
#include "courses/rDruckAbrechnung_Kurs.h"
#include "courses/rDruckHonorarnote_Kurs.h"
#include "courses/rDruckKursstatistik.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/courses/AttendanceFixture.h"
#include "tests/support/FormTestSupport.h"
#include "tests/support/PdfTextFit.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingProgress.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace test_course_billing_reports {

using testing::ElementsAre;
using testing::HasSubstr;

// The pinned clock makes the date of the marks predictable: whatever a dialog marks in these tests
// carries 2026-03-20.
const QDateTime kNow(QDate(2026, 3, 20), QTime(9, 0));

// Runs a command line tool and returns what it writes to standard output, waiting up to 60
// seconds. A tool that is not installed gives an empty text and shows up as missing expected
// texts, so pdftotext and pdfinfo must be on the path.
QString pdfTool(const char* tool, const QStringList& args) {
  QProcess process;
  process.start(QString::fromLatin1(tool), args);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Each test gets the same seeded month: two participants, one helper and two courses. The helper
// methods create a dialog, build its report and run it into a PDF, while messages records what the
// user would have been asked or told.
class CourseBillingReports : public testing::Test {
 protected:
  // The application has to exist before any form, and the areas are registered before a dialog is
  // opened. The database and the recorder are members and therefore ready by now.
  void SetUp() override {
    testsupport::formsApplication("test_courses");
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return kNow; });
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerAddressesArea();
    qdl::registerCoursesArea();
    reiten = db.addCourseType("REITEN");
    // REITEN charges the insurance, so both participants of course 100 owe a premium.
    db.execute(QStringLiteral("update KURSART set IS_SET_VERSICH_VERR = 1 where ID = %1").arg(reiten));
    tanz = db.addCourseType("TANZ");
    // Factor 1 bills half hours: one hour of TANZ at 10.00 costs 20.00.
    db.execute(QStringLiteral("update KURSART set STUNDENFAKTOR = 1 where ID = %1").arg(tanz));
    nord = db.addCentre("NORD");
    db.execute(QStringLiteral("update ZENTRUM set KOSTEN_PRO_STUNDE = 6 where ID = %1").arg(nord));
    const int leitung = data.addRole("LEITUNG");
    anna = data.addPerson("ANNA", "Huber", "Anna", "Bozen");
    bert = data.addPerson("BERT", "Moser", "Bert", "Meran");
    // This update has no where clause and must stay ahead of the creation of ROSSI; it is meant
    // for the two participants and would otherwise give the helper a premium and their address
    // too.
    db.execute(QStringLiteral("update ADRESSE set VERSICHERUNGSPRAEMIE = 15, "
                              "VERSICHERUNG_VERRECHNET = 0, PLZ = '39100', STRASSE = 'Gasse', "
                              "HAUSNUMMER = '3'"));
    rossi = data.addPerson("ROSSI", "Rossi", "Luca", "Brixen");
    db.execute(QStringLiteral("update ADRESSE set BANKNAME = 'Raika', IBAN = 'IT60X054', "
                              "SWIFT = 'RZSBIT', BETRAG_PRO_KM = 0.4 where ID = %1")
                   .arg(rossi));
    c100 = data.addCourse(100, {anna, bert}, {{rossi, leitung}});
    c101 = data.addCourse(101, {anna}, {{rossi, leitung}});
    for (const auto& [course, type, price] :
         {std::tuple{c100, reiten, 12.5}, std::tuple{c101, tanz, 10.0}})
      db.execute(QStringLiteral("update KURS set KURSART_ID = %1, PREIS_PRO_EINHEIT = %2, "
                                "ZENTRUM_ID = %3 where ID = %4")
                     .arg(type)
                     .arg(price)
                     .arg(nord)
                     .arg(course.kurs));
    // Applies to the helper in both courses: 20.00 an hour plus 3.00 an hour, so the 90 minute
    // meeting pays 30.00 + 4.50.
    db.execute("update KURS_BETREUER set PREIS_PRO_EINHEIT = 20, BETRAG_SONSTIGER_PRO_STUNDE = 3");
    // One meeting of course 100 with both participants; Anna in course 101 too; one attendance
    // billed already, one in April.
    annaMeeting = data.addAttendance(c100.teilnehmer[0], QDate(2026, 3, 3), 840, 930, c100.betreuer);
    // The same day and time as Anna's attendance, so the helper has two rows for one meeting. The
    // fee note must pay it once but mark both rows.
    bertMeeting = data.addAttendance(c100.teilnehmer[1], QDate(2026, 3, 3), 840, 930, c100.betreuer);
    annaTanz = data.addAttendance(c101.teilnehmer[0], QDate(2026, 3, 5), 540, 600, c101.betreuer);
    // Billed already and without a helper: it tests the choice of billed attendances, yet adds
    // nothing to the fee note or to the helper's hours.
    billed = data.addAttendance(c100.teilnehmer[0], QDate(2026, 3, 10), 540, 600, {}, 1);
    // Lies outside the March period, so it has to stay open whatever is printed, for the
    // participant as well as for the helper.
    april = data.addAttendance(c100.teilnehmer[0], QDate(2026, 4, 2), 540, 600, c100.betreuer);
  }
  // The message service and the clock are set through free functions and outlive the fixture, so
  // they are reset here; otherwise the next test would inherit this one's recorder and date.
  void TearDown() override {
    testsupport::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
  }

  // Opens a dialog the way the program does and sets March 2026 as its period. The fixture keeps
  // ownership, so the pointer stays valid until the end of the test, also when a loop opens
  // several dialogs.
  template <class Dialog>
  Dialog* dialog() {
    auto* form = new Dialog;
    form->InitForm();
    form->edDatum_von->SetDateValue(QDate(2026, 3, 1));
    form->edDatum_bis->SetDateValue(QDate(2026, 3, 31));
    dialogs_.emplace_back(form);
    return form;
  }
  // A null report is recorded as a failure together with the dialog's error text, but the test
  // goes on, so callers check the pointer. Tests that expect no report call BuildReport
  // themselves.
  report::Report* build(TfmBaseReportStart* form) {
    bool again = false;
    QString overrideFile;
    report::Report* built = form->BuildReport(again, overrideFile);
    EXPECT_NE(built, nullptr) << form->ErrorText.toStdString();
    return built;
  }
  // Builds and outputs the report as the dialog's preview would, into a PDF read back as text;
  // AfterPrint follows as after a preview.
  QString output(TfmBaseReportStart* form) {
    // The report is built afresh, so a call after build() reads the database again and replaces
    // what the dialog had noted as printed.
    report::Report* report = build(form);
    if (!report) return {};
    // The running number gives each output its own file; a loop over several layouts does not read
    // back the PDF of an earlier one.
    const QString file = dir_.filePath(QStringLiteral("report%1.pdf").arg(++outputs_));
    // Replaces the dialog's way of showing a report. The path is captured by value because the
    // function is kept in the form beyond this call.
    form->OutputReport = [file](report::Report& shown) {
      report::PdfDevice(file).Render(report::layoutReport(shown));
    };
    form->OutputMode = qdl::ReportOutput::Preview;
    // Runs the whole sequence of output and AfterPrint, so on return the question has been asked
    // and the marks are written.
    form->RunReport(report, {});
    lastPdf_ = file;
    // The dash sends the text to standard output, where pdfTool picks it up; -layout keeps the
    // columns of a line together.
    return pdfTool("pdftotext", {QStringLiteral("-layout"), file, QStringLiteral("-")});
  }
  // The texts of the report's PDF that paper would not show whole (none when all fit).
  QStringList cutTextsOf(report::Report& report) {
    // The same laid out document goes into the PDF and into the check, so both speak of the same
    // positions. RunReport is bypassed: nothing is asked and nothing is marked.
    const report::Document document = report::layoutReport(report);
    const QString file = dir_.filePath(QStringLiteral("fit%1.pdf").arg(++outputs_));
    report::PdfDevice(file).Render(document);
    return testsupport::cutTexts(document, file, report.MarginLeft);
  }
  // Returns each attendance as "id|flag|date", with "null" for a missing date, in the order of the
  // ids. row() below builds the expected lines in the same form.
  QStringList billedAttendances() {
    return db.rows("select ID, ABGERECHNET_TN, ABGERECHNET_TN_DATUM from "
                   "KURS_TEILNEHMER_ANWESEND order by ID");
  }
  QString row(int id, int flag, const char* date) {
    return QStringLiteral("%1|%2|%3").arg(id).arg(flag).arg(QString::fromLatin1(date));
  }

  coursestest::CoursesDatabase db;
  coursestest::AttendanceData data{db};
  // The recorder is made with mrYes, so the question whether to mark the printed rows is answered
  // with yes.
  std::shared_ptr<testsupport::RecordingMessages> messages =
      std::make_shared<testsupport::RecordingMessages>(qdl::mrYes);
  int reiten = 0, tanz = 0, nord = 0, anna = 0, bert = 0, rossi = 0;
  coursestest::AttendanceCourse c100, c101;
  int annaMeeting = 0, bertMeeting = 0, annaTanz = 0, billed = 0, april = 0;
  QTemporaryDir dir_;
  QString lastPdf_;
  int outputs_ = 0;
  // Declared last and so destroyed first: the dialogs are gone before the database and the
  // recorder they work with.
  std::vector<std::unique_ptr<TfmBaseReportStart>> dialogs_;
};

TEST_F(CourseBillingReports, ParticipantBillPrintsTheMonthAndMarksExactlyThePrinted) {
  auto* form = dialog<TrptDruckAbrechnung_Kurs>();
  EXPECT_EQ(form->ReportKey, "Abrechnung Kursbesuche");
  EXPECT_EQ(form->cbDrucken->currentIndex(), 1);
  // An attendance entered after the build is not marked with the printed ones.
  report::Report* report = build(form);
  ASSERT_NE(report, nullptr);
  // The attendance of 10 March is missing because it is billed already, the one in April because
  // it is outside the period.
  EXPECT_THAT(qdl::printedIDs(form->Print.Printed), testing::UnorderedElementsAre(annaMeeting, bertMeeting, annaTanz));
  // Both take part in an insurance-charging course: one premium each.
  EXPECT_THAT(form->Print.InsuranceAddressIDs, ElementsAre(anna, bert));
  // Anna owes 15.00 premium, 1.5 hours at 12.50 = 18.75 and two half hours at 10.00 = 20.00, so
  // 53.75. Bert owes 15.00 + 18.75 = 33.75. Together that is the 87.50 of the total.
  const QString text = output(form);
  for (const char* expected :
       {"Abrechnung der Kursbesuche", "vom 01.03.2026 bis 31.03.2026 - alle NICHT abgerechnete",
        "Huber Anna", "Gasse 3", "39100 Bozen", "Versicherungsbeitrag für das Jahr", "15,00",
        "100 - REITEN Ort: Reithalle", "Rossi Luca", "LEITUNG", "03.03.2026 14:00 - 15:30",
        "18,75", "01:30", "101 - TANZ Ort: Reithalle", "20,00", "Moser Bert", "Gesamtsumme",
        "87,50", "Seite 2"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("00:01"))) << "the premium is no minute";
  // Exactly one question: building the report on its own asks nothing, and a complete marking adds
  // no message about its result.
  EXPECT_THAT(messages->texts,
              ElementsAre("Sollen die Anwesenheiten als abgerechnet gesetzt werden?"));
  const int later = data.addAttendance(c100.teilnehmer[1], QDate(2026, 3, 12), 840, 930);
  // RunReport asked and marked already; the row added later stays open.
  EXPECT_THAT(billedAttendances(),
              ElementsAre(row(annaMeeting, 1, "2026-03-20"), row(bertMeeting, 1, "2026-03-20"),
                          row(annaTanz, 1, "2026-03-20"), row(billed, 1, "2026-04-30"),
                          row(april, 0, "null"), row(later, 0, "null")));
  // The premium is marked together with the attendances; without this flag the next bill would
  // charge it again.
  EXPECT_THAT(db.rows("select VKEY, VERSICHERUNG_VERRECHNET from ADRESSE where VKEY in "
                      "('ANNA', 'BERT') order by VKEY"),
              ElementsAre("ANNA|1", "BERT|1"));
}

// The period is kept with the other choices and offered again at the next start.
TEST_F(CourseBillingReports, ParticipantBillRemembersItsPeriod) {
  auto* first = dialog<TrptDruckAbrechnung_Kurs>();
  // February differs from the March that dialog() sets, so the dates read back can only come from
  // the saved choices.
  first->edDatum_von->SetDateValue(QDate(2026, 2, 1));
  first->edDatum_bis->SetDateValue(QDate(2026, 2, 28));
  first->cbNurSummen->setChecked(true);
  SaveReportParameters(*first);
  // Created without dialog(), which would put its own period into the fields.
  auto* again = new TrptDruckAbrechnung_Kurs;
  dialogs_.emplace_back(again);
  again->InitForm();
  LoadReportParameters(*again);
  EXPECT_EQ(again->edDatum_von->GetDateValue(), QDate(2026, 2, 1));
  EXPECT_EQ(again->edDatum_bis->GetDateValue(), QDate(2026, 2, 28));
  EXPECT_TRUE(again->cbNurSummen->isChecked());
}

// Asking makes sense only where something can be marked. All attendances (0), those already billed
// (2) and open ones in a period without any (1 from 25 March) must each print without a question
// or a premium.
TEST_F(CourseBillingReports, ParticipantBillAsksOnlyForOpenAttendancesWithRows) {
  auto* form = dialog<TrptDruckAbrechnung_Kurs>();
  struct Case {
    int drucken;
    QDate von;
    std::vector<int> ids;
  } cases[] = {{0, QDate(2026, 3, 1), {annaMeeting, bertMeeting, annaTanz, billed}},
               {2, QDate(2026, 3, 1), {billed}},
               {1, QDate(2026, 3, 25), {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drucken);
    form->cbDrucken->setCurrentIndex(c.drucken);
    form->edDatum_von->SetDateValue(c.von);
    output(form);
    EXPECT_THAT(qdl::printedIDs(form->Print.Printed),
                testing::UnorderedElementsAreArray(c.ids));
    EXPECT_TRUE(form->Print.InsuranceAddressIDs.isEmpty());
  }
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
  // Still the one attendance that was seeded as billed, after three outputs.
  EXPECT_EQ(db.value("select count(*) from KURS_TEILNEHMER_ANWESEND where ABGERECHNET_TN = 1"), 1);
}

TEST_F(CourseBillingReports, FeeNotePaysEachMeetingOnceAndMarksThePrintedHelperRows) {
  // The meeting's two helper rows carry 8 and 12 km, the outward trip only.
  db.execute(QStringLiteral("update KURS_BETREUER_ANWESEND set KILOMETER = 12 where "
                            "KURS_TEILNEHMER_ANWESEND_ID = %1")
                 .arg(bertMeeting));
  auto* form = dialog<TrptDruckHonorarnote_Kurs>();
  EXPECT_EQ(form->ReportKey, "Honorarnote Kurse");
  ASSERT_NE(build(form), nullptr);
  // Two rows, the folded meeting of course 100 and the hour of course 101, stand for three helper
  // rows that have to be marked.
  ASSERT_EQ(form->Print.Rows.RowCount(), 2);
  // 1.5 hours at 20.00 and at 3.00 give 34.50. The hour of course 101 adds 23.00, which makes the
  // 57.50 in the printed total.
  EXPECT_DOUBLE_EQ(form->Print.Rows.Value(0, "Betrag").toDouble(), 34.5);
  EXPECT_EQ(qdl::printedIDs(form->Print.Printed).size(), 3);
  const QString text = output(form);
  // The distance is the longer 12 km for the meeting plus 8 km for course 101, 20 km in all,
  // because no return trip is flagged.
  for (const char* expected :
       {"Honorarnote Kurse", "Rossi Luca", "IT60X054", "RZSBIT", "100 - REITEN Ort: Reithalle",
        "14:00 - 15:30", "03.03.2026", "30,00", "4,50", "Summe Strecke:", "20", "02:30", "57,50",
        "Gesamtsumme"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_THAT(db.rows("select count(*), min(ABGERECHNET_DATUM) from KURS_BETREUER_ANWESEND "
                      "where ABGERECHNET = 1"),
              ElementsAre("3|2026-03-20"));
  // The one helper row left open belongs to the attendance in April.
  EXPECT_EQ(db.value("select count(*) from KURS_BETREUER_ANWESEND where ABGERECHNET = 0"), 1);

  // Both dates are needed.
  form->edDatum_von->clear();
  form->edDatum_bis->clear();
  QString error;
  // With both fields empty the message names the end of the period.
  form->CheckParameters(error);
  EXPECT_EQ(error, "\"BIS\" des Zeitraums darf nicht leer sein");
}

// Another seat makes Anna's meeting of one and a half hours three after the print: the bill and
// the fee note leave it open and name it; the rest of what they printed is marked.
TEST_F(CourseBillingReports, AnAttendanceChangedAfterThePrintStaysOpenAndIsNamed) {
  auto* bill = dialog<TrptDruckAbrechnung_Kurs>();
  auto* fee = dialog<TrptDruckHonorarnote_Kurs>();
  // Both reports are built before the change, so each dialog holds the row versions from before
  // it. Building after the update would read the new version and mark the row.
  ASSERT_NE(build(bill), nullptr);
  ASSERT_NE(build(fee), nullptr);
  // As the attendance window writes it: the row version moves on.
  db.execute(QStringLiteral("update KURS_TEILNEHMER_ANWESEND set UHRZEIT_BIS = 1020, RVS = RVS + 1 "
                            "where ID = %1")
                 .arg(annaMeeting));
  // The bill marks first. Bert's helper row is still marked by the fee note afterwards, so the
  // bill's own mark must not count as a change to the attendance.
  bill->AfterPrint();
  fee->AfterPrint();

  EXPECT_THAT(billedAttendances(),
              ElementsAre(row(annaMeeting, 0, "null"), row(bertMeeting, 1, "2026-03-20"),
                          row(annaTanz, 1, "2026-03-20"), row(billed, 1, "2026-04-30"),
                          row(april, 0, "null")));
  // The fee note marks helper rows, but the change was made to the attendance they belong to. It
  // therefore has to compare the attendance's version as well, or Anna's meeting would be closed
  // with the shorter time.
  EXPECT_THAT(db.rows(QStringLiteral("select KURS_TEILNEHMER_ANWESEND_ID, ABGERECHNET from "
                                     "KURS_BETREUER_ANWESEND where KURS_TEILNEHMER_ANWESEND_ID in "
                                     "(%1, %2) order by 1")
                          .arg(annaMeeting)
                          .arg(bertMeeting)),
              ElementsAre(QStringLiteral("%1|0").arg(annaMeeting),
                          QStringLiteral("%1|1").arg(bertMeeting)));
  // Each dialog leaves two messages, the question and then the result, so the results are at 1 and
  // 3.
  ASSERT_EQ(messages->texts.size(), 4) << messages->texts.join('\n').toStdString();
  // The label shows the time as it was printed, 14:00 to 15:30, and not the new end at 17:00, so
  // that it can be found on the paper.
  EXPECT_EQ(messages->texts[1],
            "Es wurden 2 von 3 Einträgen geändert.\nNicht markiert, weil nach dem Druck geändert, "
            "inzwischen schon markiert oder gelöscht:\nHuber Anna, 03.03.2026 14:00 - 15:30");
  EXPECT_EQ(messages->texts[3],
            "Es wurden 2 von 3 Einträgen geändert.\nNicht markiert, weil nach dem Druck geändert, "
            "inzwischen schon markiert oder gelöscht:\nRossi Luca, 03.03.2026 14:00");
}

// The centre's 02:30 are the meeting's 90 minutes plus the 60 of course 101 on another day. The
// attendance of 10 March has no helper and adds no time.
TEST_F(CourseBillingReports, StatisticsPrintEachLayoutInLandscape) {
  auto* form = dialog<TrptDruckKursstatistik>();
  struct Case {
    int listenart;
    std::vector<const char*> texts;
  } cases[] = {
      {0, {"Kursgesamtliste - Zentrum/Kurs/Betreuer", "NORD", "REITEN - 100 Ort: Reithalle",
           "Rossi Luca", "01:30", "Summe Kurs", "Summe Zentrum", "02:30"}},
      {1, {"Kursgesamtliste - Zentrum/Kurs", "TANZ - 101 Ort: Reithalle", "Summe Zentrum"}},
      {2, {"Kursgesamtliste - Zentrum", "NORD", "02:30", "Anz. Teil."}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listenart);
    form->SetListenart(c.listenart);
    const QString text = output(form);
    for (const char* expected : c.texts)
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // 842 x 595 points is A4 with the long side across; pdfinfo reads it from the file that
    // output() wrote last.
    EXPECT_THAT(pdfTool("pdfinfo", {lastPdf_}).toStdString(), HasSubstr("842 x 595 pts (A4)"));
  }
  // Two participants in course 100 with one attendance each; 90 minutes at 20.00 and 3.00 an
  // hour and 12 km (8 and 12 km rows on one day count once, the longer; here both 8).
  const report::RowSet& kurs = form->Statistics.Kurs;
  // The last layout printed shows centres alone, yet the course and helper tables are filled, so
  // the figures do not depend on the layout chosen.
  ASSERT_EQ(kurs.RowCount(), 2);
  EXPECT_EQ(kurs.Value(0, "ANZAHL_TEILNEHMER").toInt(), 2);
  // The two helper rows cover the same 90 minutes and merge into one span; added up they would be
  // 180.
  EXPECT_EQ(kurs.Value(0, "MIN").toInt(), 90);
  EXPECT_DOUBLE_EQ(form->Statistics.Daten.Value(0, "ANZAHL_KM").toDouble(), 8);
  // 1.5 hours at 20.00, the same at 3.00, and 8 km one way at 0.40 a kilometre: 37.70.
  EXPECT_DOUBLE_EQ(form->Statistics.Daten.Value(0, "KOSTEN_SUMME").toDouble(), 30 + 4.5 + 3.2);
  // Statistics mark nothing, so they must not ask anything either.
  EXPECT_TRUE(messages->texts.isEmpty());
}

// Headings, sums and their units print whole in the bill (by attendance and summed) and in each
// list of the statistics: right-aligned headings cut on the left ("nz. Teiln.") and a sum's
// unit cut on the right ("unc") are found here.
TEST_F(CourseBillingReports, EveryTextOfTheBillAndTheStatisticsPrintsWhole) {
  // Many hours, so that the sums are as wide as in a real month.
  for (int day = 2; day <= 27; ++day)
    data.addAttendance(c101.teilnehmer[0], QDate(2026, 3, day), 480, 1020, c101.betreuer);
  // The 26 added days have 9 hours each, 234 hours in all. At 18 half hours a day for 10.00 they
  // bill 4680.00, which widens the sum columns.
  auto* bill = dialog<TrptDruckAbrechnung_Kurs>();
  for (const bool summed : {false, true}) {
    SCOPED_TRACE(summed ? "summed" : "by attendance");
    // The summed bill is checked separately because its rows carry other texts, such as the period
    // in place of a date.
    bill->cbNurSummen->setChecked(summed);
    report::Report* report = build(bill);
    ASSERT_NE(report, nullptr);
    EXPECT_THAT(cutTextsOf(*report), testing::IsEmpty());
  }
  auto* statistics = dialog<TrptDruckKursstatistik>();
  for (int listenart = 0; listenart < 3; ++listenart) {
    SCOPED_TRACE(listenart);
    statistics->SetListenart(listenart);
    report::Report* report = build(statistics);
    ASSERT_NE(report, nullptr);
    EXPECT_THAT(cutTextsOf(*report), testing::IsEmpty());
  }
}

TEST_F(CourseBillingReports, MarksManyPrintedAttendancesAndCountsOnesMarkedMeanwhile) {
  // A single block inserts 2500 open attendances for Anna in course 101, each 10:00 to 11:00 on
  // one day. Equal date and time give them the same label in the message.
  db.execute(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 2500) do begin "
      "insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, KURS_TEILNEHMER_ID, DATUM, UHRZEIT_VON, "
      "UHRZEIT_BIS, ABGERECHNET_TN) values (gen_id(G_COMMON_ID, 1), 0, %1, '2026-03-16', 600, "
      "660, 0); i = i + 1; end end")
                 .arg(c101.teilnehmer[0]));
  auto* form = dialog<TrptDruckAbrechnung_Kurs>();
  ASSERT_NE(build(form), nullptr);
  // The 2500 inserted attendances and the three open ones of the seeded month.
  ASSERT_EQ(qdl::printedIDs(form->Print.Printed).size(), 2503);
  // Another seat bills ten of them after this one printed.
  db.execute("update KURS_TEILNEHMER_ANWESEND set ABGERECHNET_TN = 1, RVS = RVS + 1 where ID in "
             "(select first 10 ID from KURS_TEILNEHMER_ANWESEND where DATUM = '2026-03-16' "
             "order by ID)");
  form->AfterPrint();
  ASSERT_EQ(messages->texts.size(), 2);
  // The ten share one label: it is named once.
  EXPECT_EQ(messages->texts[1],
            "Es wurden 2493 von 2503 Einträgen geändert.\nNicht markiert, weil nach dem Druck "
            "geändert, inzwischen schon markiert oder gelöscht:\nHuber Anna, 16.03.2026 10:00 - "
            "11:00");
  // 2493 marked by this dialog, 10 by the other seat and the one seeded as billed.
  EXPECT_EQ(db.value("select count(*) from KURS_TEILNEHMER_ANWESEND where ABGERECHNET_TN = 1"),
            2503 + 1);
  // Attendances that were left out do not hold back the premium: it was printed and is marked all
  // the same.
  EXPECT_EQ(db.value("select VERSICHERUNG_VERRECHNET from ADRESSE where VKEY = 'ANNA'"), 1);
}

// The marks are all or nothing. A refused attendance must undo the marks of the others and the
// insurance; a refused address must undo the attendances as well.
TEST_F(CourseBillingReports, AFailingMarkWritesNothingInsuranceIncluded) {
  db.execute("create exception E_MARK_REFUSED 'refused by the fixture'");
  struct Case {
    const char* table;
    int refused;
  } cases[] = {{"KURS_TEILNEHMER_ANWESEND", bertMeeting}, {"ADRESSE", anna}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // The trigger refuses a single row while the other updates would succeed, so a partial write
    // would show up in the counts below.
    db.execute(QStringLiteral("create or alter trigger T_MARK_REFUSE for %1 before update as "
                              "begin if (new.ID = %2) then exception E_MARK_REFUSED; end")
                   .arg(QString::fromLatin1(c.table))
                   .arg(c.refused));
    // Both rounds share the recorder; without clearing it the positions of question and error
    // would shift in the second round.
    messages->texts.clear();
    auto* form = dialog<TrptDruckAbrechnung_Kurs>();
    ASSERT_NE(build(form), nullptr);
    form->AfterPrint();
    // The question comes first, then the database's own error text.
    ASSERT_EQ(messages->texts.size(), 2);
    EXPECT_THAT(messages->texts[1].toStdString(), HasSubstr("refused by the fixture"));
    EXPECT_EQ(db.value("select count(*) from KURS_TEILNEHMER_ANWESEND where ABGERECHNET_TN = 1"),
              1);
    EXPECT_EQ(db.value("select VERSICHERUNG_VERRECHNET from ADRESSE where VKEY = 'ANNA'"), 0);
    // Both rounds use the same trigger name on different tables, and the refusal of the first must
    // not affect the second.
    db.execute("drop trigger T_MARK_REFUSE");
  }
}

// The bill and the fee note count their rows in the progress window, which can stop them before
// anything is printed or marked: then no report, no message and no mark.
TEST_F(CourseBillingReports, PreparationCountsItsRowsAndCanBeStopped) {
  struct Case {
    const char* what;
    bool fee;
    bool cancel;
    const char* message;
    int rows;
  };
  const Case cases[] = {
      {"bill", false, false, "Druck vorbereiten", 3},
      {"bill stopped", false, true, "Druck vorbereiten", 3},
      // the fee note counts the meetings, one per course and day
      {"fee note", true, false, "Druck wird vorbereitet. Bitte um Geduld...", 2},
      {"fee note stopped", true, true, "Druck wird vorbereitet. Bitte um Geduld...", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the recorder that fills it, so the figures can still be read once the
    // recorder is gone.
    testsupport::ProgressSeen seen;
    seen.pressCancel = c.cancel;
    // The optional allows the recorder to be ended by reset() right after the build, before the
    // checks, and not at the end of the round.
    std::optional<testsupport::RecordingProgress> progress(std::in_place, seen);
    TfmBaseReportStart* form = c.fee ? static_cast<TfmBaseReportStart*>(
                                           dialog<TrptDruckHonorarnote_Kurs>())
                                     : dialog<TrptDruckAbrechnung_Kurs>();
    bool again = false;
    QString overrideFile;
    // Called directly and not through build(), which would report the null of a stopped
    // preparation as a failure.
    report::Report* built = form->BuildReport(again, overrideFile);
    progress.reset();
    EXPECT_FALSE(qdl::progressVisible()) << "closed with the preparation";
    ASSERT_FALSE(seen.messages.isEmpty());
    EXPECT_EQ(seen.messages.front(), QString::fromUtf8(c.message));
    EXPECT_TRUE(seen.cancelOffered);
    if (!c.cancel) {
      EXPECT_NE(built, nullptr) << form->ErrorText.toStdString();
      EXPECT_EQ(seen.max, c.rows);
      EXPECT_EQ(seen.position, c.rows);
      EXPECT_TRUE(seen.busy) << "computing the report from the rows is not counted";
      // These rounds end without printing, so they leave no marks that would disturb the counts of
      // the stopped ones.
      continue;
    }
    EXPECT_EQ(built, nullptr);
    // The empty error text tells a stop by the user from a failing statement, which also returns
    // no report but does set a text.
    EXPECT_TRUE(form->ErrorText.isEmpty()) << form->ErrorText.toStdString();
    form->OutputMode = qdl::ReportOutput::Preview;
    // Running without a report and calling AfterPrint by hand must both do nothing: no file, no
    // question and no marks.
    form->RunReport(built, {});
    form->AfterPrint();
    EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join(u'\n').toStdString();
    EXPECT_EQ(db.value("select count(*) from KURS_TEILNEHMER_ANWESEND where ABGERECHNET_TN = 1"),
              1);
    EXPECT_EQ(db.value("select count(*) from KURS_BETREUER_ANWESEND where ABGERECHNET = 1"), 0);
  }
}

TEST_F(CourseBillingReports, AFailingStatementOutputsNoReport) {
  // Dropping a column that both statements read makes them fail in the database; its name in the
  // error text shows that the cause reaches the user.
  db.execute("alter table KURS_BETREUER_ANWESEND drop KILOMETER");
  auto* fee = dialog<TrptDruckHonorarnote_Kurs>();
  auto* stats = dialog<TrptDruckKursstatistik>();
  // The list names the base type explicitly because the two pointers have different types and none
  // could be deduced from them.
  for (TfmBaseReportStart* form : std::initializer_list<TfmBaseReportStart*>{fee, stats}) {
    bool again = false;
    QString overrideFile;
    EXPECT_EQ(form->BuildReport(again, overrideFile), nullptr);
    EXPECT_THAT(form->ErrorText.toStdString(), HasSubstr("KILOMETER"));
  }
  // With nothing noted as printed, a later AfterPrint has no rows it could mark.
  EXPECT_TRUE(fee->Print.Printed.isEmpty());
  // The bill reads other columns than the fee note and the statistics, so it needs its own drop.
  // This happens after their checks, which keeps the cause of each failure separate.
  db.execute("alter table KURS_TEILNEHMER_ANWESEND drop ABGERECHNET_TN_DATUM");
  db.execute("alter table KURS_TEILNEHMER_ANWESEND drop ABGERECHNET_TN");
  auto* bill = dialog<TrptDruckAbrechnung_Kurs>();
  bool again = false;
  QString overrideFile;
  EXPECT_EQ(bill->BuildReport(again, overrideFile), nullptr);
  EXPECT_THAT(bill->ErrorText.toStdString(), HasSubstr("ABGERECHNET_TN"));
}

}  // namespace test_course_billing_reports

// The clients' billing sheet of the mobile care service: lines priced with the care case's rates,
// sums without dates, clients of one payer kept in one block, rows skipped without address or
// type; on Firebird the chargeable filter and the print filter, the PDF read back with its
// minutes per payer, and the billing mark after the question.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "care/CareBilling.h"
#include "care/CareService.h"
#include "care/rDruckAbrechnung_Betreuung.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/care/CareBillingTestSupport.h"
#include "tests/care/CareFormSupport.h"
#include "tests/support/PdfTextFit.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_care_billing {

using testing::ElementsAre;

// The dialog's clock is fixed to this moment, which is why the billing date is expected as
// 2025-03-20.
const QDateTime kNow(QDate(2025, 3, 20), QTime(9, 0));

// Payer 1 ("ZAHLER") pays for clients 2 ("BERG") and 3 ("ALT"); activity 10 ("PFLEGE").
qdl::CareBillingReport report(int id, int betreuter, QDate datum, int art, int zeitMin,
                              double menge) {
  qdl::CareBillingReport row;
  row.ID = id;
  row.RechnungID = 1;
  row.BetreuterID = betreuter;
  // Preis1 is charged per hour, on weekends too, and Preis2 per night: 45 minutes come to 15.00
  // and two nights to 110.00.
  row.Preis1 = 20;
  row.Preis2 = 55;
  row.TaetigkeitID = 10;
  row.Datum = datum;
  // Printed in front of the activity: 0 as "(Normal)", 1 as "(Wochenende)" and 2 as "(Nacht)".
  row.Art = art;
  row.ZeitMin = zeitMin;
  row.Menge = menge;
  return row;
}

// Stands in for the address lookup of both payer and client. It returns false for an unknown ID
// such as 99 and leaves the address as it was; the range check has to come before the ID is used
// as an index.
bool findAddress(int id, qdl::CareBillingAddress& address) {
  const char* keys[] = {"", "ZAHLER", "BERG", "ALT"};
  if (id < 1 || id > 3) return false;
  address = {QString::fromLatin1(keys[id]), QStringLiteral("Name%1").arg(id),
             QStringLiteral("Vor"), QStringLiteral("Weg"), QString(), QStringLiteral("39100"),
             QStringLiteral("Bozen")};
  return true;
}

bool findActivity(int id, QString& vkey) {
  if (id != 10) return false;
  vkey = QStringLiteral("PFLEGE");
  return true;
}

TEST(BillingClient, LinesArePricedWithTheCaseRatesAndEachClientOfAPayerStaysTogether) {
  qdl::setFormatSettings(qdl::germanFormatSettings());
  // The info text is printed behind the activity as "PFLEGE - Bad".
  qdl::CareBillingReport withInfo = report(4, 2, QDate(2025, 3, 5), 1, 30, 0);
  withInfo.Info = QStringLiteral("Bad");
  qdl::CareBillingReport noPayer = report(5, 2, QDate(2025, 3, 5), 0, 30, 0);
  // 99 is known to neither lookup. This report, the one with an unknown type and report 7 with an
  // unknown client must give no line and must not count as printed.
  noPayer.RechnungID = 99;
  qdl::CareBillingReport noType = report(6, 2, QDate(2025, 3, 5), 0, 30, 0);
  noType.TaetigkeitID = 99;
  QList<qdl::PrintedRow> ids;
  const report::RowSet rows = qdl::careBillingRows(
      {report(1, 2, QDate(2025, 3, 1), 0, 45, 0), report(2, 3, QDate(2025, 3, 2), 2, 0, 2),
       report(3, 2, QDate(2025, 3, 3), 0, 100, 0.29), withInfo, noPayer, noType,
       report(7, 99, QDate(2025, 3, 3), 0, 10, 0)},
      false, &findAddress, &findAddress, &findActivity, &ids);
  // The printed IDs follow the order of the input, although the lines themselves are sorted and
  // begin with report 2.
  EXPECT_THAT(qdl::printedIDs(ids), ElementsAre(1, 2, 3, 4));
  // Nights show a quantity and no minutes, timed work shows minutes and no quantity, so an empty
  // field leaves two blanks together. Report 3 has 100 minutes and the quantity 0.29, which makes
  // 29 minutes and 29 / 60 * 20 = 9.67. As a double 0.29 * 100 lies just under 29, so cutting it
  // off would give 28.
  QStringList got;
  for (int row = 0; row < rows.RowCount(); ++row)
    got << QStringLiteral("%1 %2 %3 %4 %5 %6")
               .arg(rows.Value(row, "Betreuer").toString(),
                    rows.Value(row, "Datum").toDate().toString(Qt::ISODate),
                    rows.Value(row, "Taetigkeit").toString(), rows.Value(row, "Menge").toString(),
                    rows.Value(row, "DauerInt").toString())
               .arg(rows.Value(row, "Betrag").toDouble(), 0, 'f', 2);
  // ALT's night stands before BERG's block, though its date lies between BERG's.
  EXPECT_THAT(got, ElementsAre("ALT 2025-03-02 (Nacht) PFLEGE 2  110.00",
                               "BERG 2025-03-01 (Normal) PFLEGE  45 15.00",
                               "BERG 2025-03-03 (Normal) PFLEGE  29 9.67",
                               "BERG 2025-03-05 (Wochenende) PFLEGE - Bad  30 10.00"));
  EXPECT_EQ(rows.Value(0, "Name_Rechnung").toString(), "Name1 Vor");
  EXPECT_EQ(rows.Value(0, "Strasse_Rechnung").toString(), "Weg");
  EXPECT_EQ(rows.Value(0, "Ort_Betreuter").toString(), "39100 Bozen");
  EXPECT_EQ(rows.Value(1, "Dauer").toString(), "00:45");
}

TEST(BillingClient, SumsMergeAClientsKindAndActivityWithoutDate) {
  // In the sums this report must join the other two weekend reports, since its text is not shown
  // there: 30 + 45 + 60 = 135 minutes, and at 20 an hour that is 45. The two nights make one line
  // of 2 * 55 = 110.
  qdl::CareBillingReport info = report(3, 2, QDate(2025, 3, 9), 1, 60, 0);
  info.Info = QStringLiteral("not shown");
  const report::RowSet rows = qdl::careBillingRows(
      {report(1, 2, QDate(2025, 3, 1), 1, 30, 0), report(2, 2, QDate(2025, 3, 8), 1, 45, 0), info,
       report(4, 2, QDate(2025, 3, 8), 2, 0, 1), report(5, 2, QDate(2025, 3, 9), 2, 0, 1)},
      true, &findAddress, &findAddress, &findActivity, nullptr);
  ASSERT_EQ(rows.RowCount(), 2);
  EXPECT_EQ(rows.Value(0, "Taetigkeit").toString(), "(Nacht) PFLEGE");
  EXPECT_DOUBLE_EQ(rows.Value(0, "Menge").toDouble(), 2);
  EXPECT_DOUBLE_EQ(rows.Value(0, "Betrag").toDouble(), 110);
  EXPECT_EQ(rows.Value(1, "Taetigkeit").toString(), "(Wochenende) PFLEGE");
  EXPECT_EQ(rows.Value(1, "DauerInt").toInt(), 135);
  EXPECT_DOUBLE_EQ(rows.Value(1, "Betrag").toDouble(), 45);
  // A summed line covers several days, so it has no date of its own.
  EXPECT_FALSE(rows.Value(1, "Datum").isValid());
}

// Runs the real dialog on a database with one payer and two clients, whose cases differ in the
// hourly rate: 20 for Bergmann and 30 for Altmann. The different rates let a test see from the
// amounts which case a line was priced with.
class BillingClientDialog : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return kNow; });
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
    worker = caretest::addBillingAddress(db, {"ROSSI", "Rossi", "Luca", "Bozen"});
    payer = caretest::addBillingAddress(db, {"ZAHLER", "Zahler", "Max", "Meran"});
    berg = caretest::addBillingAddress(db, {"BERG", "Bergmann", "Eva", "Brixen"});
    alt = caretest::addBillingAddress(db, {"ALT", "Altmann", "Otto", "Brixen"});
    pflege = caretest::addActivityType(db, "PFLEGE");
    fallBerg = caretest::addCareCase(db, {1, berg, payer, 20, 55, 0.35});
    fallAlt = caretest::addCareCase(db, {2, alt, payer, 30, 55, 0.35});
  }
  void TearDown() override {
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
  }
  // By default a report is chargeable and not yet billed. Each one also carries 40 kilometres, so
  // that a test would notice if they were charged.
  int addReport(int fall, QDate datum, int zeitMin, int zuverrechnen = 1, int billed = 0) {
    caretest::ServiceReport row;
    row.Betreuung = fall;
    row.Mitarbeiter = worker;
    row.Taetigkeit = pflege;
    row.Datum = datum;
    row.ZeitMin = zeitMin;
    row.KmGe = 40;
    row.Zuverrechnen = zuverrechnen;
    row.AbrechnungBt = billed;
    return caretest::addServiceReport(db, row);
  }
  // The fixture keeps the dialog, and the plain pointer is good until the test ends.
  TrptDruckAbrechnung_Betreuung* dialog() {
    auto* form = new TrptDruckAbrechnung_Betreuung;
    form->InitForm();
    dialogs_.emplace_back(form);
    return form;
  }
  // A failed build is reported with the dialog's error text, but null still goes back to the
  // caller, so the tests assert on the result before going on.
  report::Report* build(TrptDruckAbrechnung_Betreuung* form) {
    bool again = false;
    QString overrideFile;
    report::Report* built = form->BuildReport(again, overrideFile);
    EXPECT_NE(built, nullptr) << form->ErrorText.toStdString();
    return built;
  }

  caretest::CareDatabase db;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
  int worker = 0, payer = 0, berg = 0, alt = 0, pflege = 0, fallBerg = 0, fallAlt = 0;
  // Declared after the database, so the dialogs are destroyed first and the database is still
  // there while they go.
  std::vector<std::unique_ptr<TrptDruckAbrechnung_Betreuung>> dialogs_;
};

TEST_F(BillingClientDialog, PrintsThePayerWithItsMinutesAndMarksBilledAfterYes) {
  const int first = addReport(fallBerg, QDate(2025, 3, 3), 45);
  const int second = addReport(fallAlt, QDate(2025, 3, 4), 90);
  const int notCharged = addReport(fallBerg, QDate(2025, 3, 5), 60, 0);
  auto* form = dialog();
  EXPECT_EQ(form->ReportKey, "Abrechnung QUMO");
  // The dialog starts with the choice that prints only reports not yet billed.
  EXPECT_EQ(form->cbDrucken->currentIndex(), 1);
  // The variable hides the helper function of the same name. The report:: below still finds the
  // namespace, as a name in front of :: is looked up among namespaces and types only.
  report::Report* report = build(form);
  ASSERT_NE(report, nullptr);
  EXPECT_THAT(qdl::printedIDs(form->Printed), testing::UnorderedElementsAre(first, second));
  QTemporaryDir dir;
  const QString file = dir.filePath("abrechnung.pdf");
  const report::Document document = report::layoutReport(*report);
  report::PdfDevice(file).Render(document);
  const QString text = caretest::pdfToText(file);
  // the header, the dates and the amounts whole, inside the page's margins
  EXPECT_THAT(testsupport::cutTexts(document, file, 10), testing::IsEmpty());
  // 45 min at 20 and 90 min at 30; the kilometres are not billed.
  for (const char* expected :
       {"Abrechnung für Quendorlast Mobil", "Rechnungsanschrift", "Zahler Max", "39100 Meran",
        "Bergmann Eva", "Altmann Otto", "Betreute/r", "Dauer in Min:", "135", "15,00", "45,00",
        "60,00", "03.03.2025", "Seite 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // 40 kilometres at the case's third rate of 0.35 would come to 14,00, so that amount must not
  // appear anywhere.
  EXPECT_FALSE(text.contains("14,00")) << text.toStdString();

  // Has to be set before AfterPrint, because the question is asked and answered inside that call.
  messages->answer = qdl::mrYes;
  form->AfterPrint();
  EXPECT_THAT(messages->texts,
              ElementsAre("Sollen die Rückmeldungen als abgerechnet gesetzt werden?"));
  // Only the two printed reports get the mark and the clock's date. ABRECHNUNG_MA stays 0, so
  // billing the client leaves that other mark alone, and the report that is not chargeable keeps
  // its null date.
  EXPECT_THAT(db.rows(QStringLiteral("select ID, ABRECHNUNG_BT, ABRECHNUNG_BT_DATUM, "
                                     "ABRECHNUNG_MA from BETREUUNG_MELDUNG order by ID")),
              ElementsAre(QStringLiteral("%1|1|2025-03-20|0").arg(first),
                          QStringLiteral("%1|1|2025-03-20|0").arg(second),
                          QStringLiteral("%1|0|null|0").arg(notCharged)));
}

TEST_F(BillingClientDialog, FiltersRunOnFirebirdAndOnlyOpenReportsAsk) {
  const int bergOpen = addReport(fallBerg, QDate(2025, 3, 3), 45);
  const int bergBilled = addReport(fallBerg, QDate(2025, 3, 4), 45, 1, 1);
  const int altOpen = addReport(fallAlt, QDate(2025, 3, 4), 45);
  // Neither this report, which is not chargeable, nor the one of 1 April may turn up in any of the
  // cases below.
  addReport(fallAlt, QDate(2025, 3, 6), 45, 0);
  addReport(fallAlt, QDate(2025, 4, 1), 45);
  auto* form = dialog();
  // The first number is the print choice: 0 takes all, 1 the open and 2 the billed reports. ROSSI
  // is the worker's address and pays for nobody, so that case prints no IDs, yet a report must
  // still be built.
  struct Case {
    int drucken;
    const char* rechnung;
    const char* betreuter;
    std::vector<int> ids;
  } cases[] = {{0, "", "", {bergOpen, bergBilled, altOpen}},
               {1, "", "", {bergOpen, altOpen}},
               {2, "", "", {bergBilled}},
               {0, "ZAHLER", "ALT", {altOpen}},
               {0, "ROSSI", "", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rechnung);
    SCOPED_TRACE(c.drucken);
    form->cbDrucken->setCurrentIndex(c.drucken);
    form->edAdresse_Id_Rechnung->setText(QString::fromLatin1(c.rechnung));
    // Setting the text from code does not leave the field, so the exit handler is called by hand
    // to take up the key. The dialog is used for all cases, so an empty text has to go through it
    // as well to clear the filter of the case before.
    form->edAdresse_IdExit(form->edAdresse_Id_Rechnung);
    form->edAdresse_id_Betreuter->setText(QString::fromLatin1(c.betreuter));
    form->edAdresse_IdExit(form->edAdresse_id_Betreuter);
    ASSERT_NE(build(form), nullptr);
    EXPECT_THAT(qdl::printedIDs(form->Printed),
                testing::UnorderedElementsAreArray(c.ids));
    // Choice 1 is left out because it would rightly ask about billing. After the other two no
    // question may come, which the empty message list confirms at the end.
    if (c.drucken != 1) form->AfterPrint();
  }
  EXPECT_TRUE(messages->texts.isEmpty());
}

}  // namespace test_care_billing

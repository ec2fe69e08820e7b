// The care workers' fee note: its lines built from service reports (kinds, minutes, kilometres,
// expenses, sums, skipped rows), the statement on Firebird with its print filter, the PDF read
// back, and the settling of the printed reports (many IDs, a seat that settled some meanwhile, a
// failing update, no question where nothing is to be settled).

#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uFormatSettings.h"
#include "care/CareFeeNote.h"
#include "care/CareService.h"
#include "care/rDruckHonorarnote_Betreuung.h"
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

namespace test_care_fee_note {

using testing::ElementsAre;

// Checks the fee note at two levels. The plain tests hand made-up reports and the lookups
// findWorker and findActivity to careFeeNoteRows and compare the lines that come back. The dialog
// tests store reports with addReport, let BuildReport fill Printed and then call AfterPrint, which
// asks and settles what Printed holds, so a build has to come first. The clock is held at 20 March
// 2025, which gives the dialog its default month and the settled rows their date.
const QDateTime kNow(QDate(2025, 3, 20), QTime(9, 0));

// A service report of worker 1 ("ROSSI") and activity 10 ("PFLEGE") unless said otherwise.
qdl::CareFeeNoteReport report(int id, int art, int zeitMin, double menge, double lohn) {
  qdl::CareFeeNoteReport row;
  row.MitarbeiterID = 1;
  row.ID = id;
  row.TaetigkeitID = 10;
  row.Art = art;
  row.ZeitMin = zeitMin;
  row.Menge = menge;
  row.Lohn = lohn;
  // The blanks around the name matter: the lines must show it trimmed and cut to four letters,
  // "Berg".
  row.Betreuter = QStringLiteral("  Bergmann ");
  return row;
}

// Returning false plays a worker whose address is gone. The two known workers differ in their key
// alone, and the higher ID has the lower key, so sorting by ID instead of by key would show up in
// the sums test.
bool findWorker(int id, qdl::CareFeeNoteWorker& worker) {
  if (id != 1 && id != 2) return false;
  worker = {id == 1 ? QStringLiteral("ROSSI") : QStringLiteral("AAA"),
            QStringLiteral("Rossi"),
            QStringLiteral("Luca"),
            QStringLiteral("Bozen"),
            QStringLiteral("Raika"),
            QStringLiteral("IT60X"),
            QStringLiteral("RZS")};
  return true;
}

bool findActivity(int id, QString& vkey) {
  if (id != 10 && id != 11) return false;
  vkey = id == 10 ? QStringLiteral("PFLEGE") : QStringLiteral("HAUSHALT");
  return true;
}

// Menge and Dauer stay QVariant so that an empty cell can be told from a zero: a night has no
// minutes and a timed line no quantity. Dauer is filled from DauerInt, the minutes as a number,
// not from the formatted column.
struct Line {
  QString Taetigkeit;
  QVariant Menge;
  QVariant Dauer;
  double Betrag;
};

std::vector<Line> lines(const report::RowSet& rows) {
  std::vector<Line> result;
  for (int row = 0; row < rows.RowCount(); ++row)
    result.push_back({rows.Value(row, "Taetigkeit").toString(), rows.Value(row, "Menge"),
                      rows.Value(row, "DauerInt"), rows.Value(row, "Betrag").toDouble()});
  return result;
}

// The quantity multiplies the minutes, and 0 counts as no factor, so 90 x 0 stays 90. A fraction
// of a minute is dropped: 33.3 becomes 33. The row 100 x 0.29 guards the decimal step, because in
// binary doubles the product is 28.999999999999996 and cutting that would give 28 instead of 29.
TEST(BillingFeeNote, MinutesAreCutOnTheDecimalProduct) {
  struct Case {
    int zeitMin;
    double menge;
    int minutes;
  } cases[] = {{90, 0, 90}, {90, 1.5, 135}, {100, 0.333, 33}, {100, 0.29, 29}, {60, -0.5, -30}};
  for (const Case& c : cases)
    EXPECT_EQ(qdl::careReportMinutes(c.zeitMin, c.menge), c.minutes) << c.zeitMin << " x " << c.menge;
}

TEST(BillingFeeNote, LinesPriceEachKindOfReport) {
  qdl::setFormatSettings(qdl::germanFormatSettings());
  // This report alone gives four lines: its hour of work at 10.00, 12 km x 0.35 = 4.20, 8 km x
  // 0.35 = 2.80, and the expenses, which keep their third decimal.
  qdl::CareFeeNoteReport kilometres = report(5, 0, 60, 0, 10);
  kilometres.KmGe = 12;
  kilometres.KmRe = 8;
  kilometres.Preis3 = 0.35;
  kilometres.Spesen = 3.333;
  qdl::CareFeeNoteReport withInfo = report(6, 1, 30, 0, 20);
  withInfo.Info = QStringLiteral("Arzt");
  // The lookups know neither worker 99 nor activity 99, so reports 7 and 8 must yield no line and
  // no ID. An ID without a line would stand for a report that the note does not show.
  qdl::CareFeeNoteReport noWorker = report(7, 0, 60, 0, 10);
  noWorker.MitarbeiterID = 99;
  qdl::CareFeeNoteReport noType = report(8, 0, 60, 0, 10);
  noType.TaetigkeitID = 99;
  QList<qdl::PrintedRow> ids;
  const report::RowSet rows = qdl::careFeeNoteRows(
      {report(1, 2, 0, 3, 40), report(2, 0, 90, 0, 15), report(3, 0, 90, 1.5, 15),
       report(4, 0, 100, 0.333, 60), kilometres, withInfo, noWorker, noType},
      false, &findWorker, &findActivity, &ids);
  EXPECT_THAT(qdl::printedIDs(ids), ElementsAre(1, 2, 3, 4, 5, 6));
  const std::vector<Line> got = lines(rows);
  ASSERT_EQ(got.size(), 9u);
  // Ordered by line text within the worker; each report its own line.
  struct Expected {
    // Lines of equal text keep the order of the reports, so the four "(Normal)" lines are reports
    // 2, 3, 4 and 5. A night is priced by count, 3 x 40 = 120, and timed work by the hour: 135 /
    // 60 x 15 = 33.75. Report 4 is charged for its 33 cut minutes, 33 / 60 x 60 = 33, not for
    // 33.3.
    const char* text;
    QVariant menge;
    QVariant minutes;
    double betrag;
  } expected[] = {
      {"(Nacht) PFLEGE - Berg", 3.0, QVariant(), 120.0},
      {"(Normal) PFLEGE - Berg", QVariant(), 90, 22.5},
      {"(Normal) PFLEGE - Berg", QVariant(), 135, 33.75},
      {"(Normal) PFLEGE - Berg", QVariant(), 33, 33.0},
      {"(Normal) PFLEGE - Berg", QVariant(), 60, 10.0},
      {"(Wochenende) PFLEGE - Berg - Arzt", QVariant(), 30, 10.0},
      {"Kilometer (GE)", 12.0, QVariant(), 4.2},
      {"Kilometer (RE)", 8.0, QVariant(), 2.8},
      {"Spesen", 1.0, QVariant(), 3.333},
  };
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Taetigkeit, QString::fromUtf8(expected[i].text));
    EXPECT_EQ(got[i].Menge, expected[i].menge);
    EXPECT_EQ(got[i].Dauer, expected[i].minutes);
    EXPECT_DOUBLE_EQ(got[i].Betrag, expected[i].betrag);
  }
  EXPECT_EQ(rows.Value(1, "Dauer").toString(), MinutesToTimeText(90, false));
  EXPECT_EQ(rows.Value(0, "Dauer"), QVariant());
  EXPECT_EQ(rows.Value(0, "Betreuer").toString(), "Rossi Luca (Bozen)");
  EXPECT_EQ(rows.Value(0, "Bankdaten").toString(), "Raika IBAN: IT60X Swift: RZS");
  EXPECT_EQ(rows.Value(0, "Adresse").toString(), "ROSSI");
}

TEST(BillingFeeNote, SumsMergeOneWorkersKindAndActivity) {
  qdl::CareFeeNoteReport first = report(1, 0, 60, 0, 15);
  first.KmGe = 10;
  first.Preis3 = 0.35;
  first.Spesen = 2;
  qdl::CareFeeNoteReport second = report(2, 0, 45, 0, 15);
  second.KmGe = 5;
  second.Preis3 = 0.35;
  second.Spesen = 1.5;
  qdl::CareFeeNoteReport otherWorker = report(5, 0, 30, 0, 15);
  otherWorker.MitarbeiterID = 2;
  const report::RowSet rows = qdl::careFeeNoteRows(
      {first, second, report(3, 1, 30, 0, 20), report(4, 2, 0, 2, 40), report(6, 2, 0, 1, 40),
       otherWorker},
      true, &findWorker, &findActivity, nullptr);
  const std::vector<Line> got = lines(rows);
  ASSERT_EQ(got.size(), 6u);
  // AAA sorts before ROSSI; no client name in summed lines.
  EXPECT_EQ(got[0].Taetigkeit, "(Normal) PFLEGE");
  EXPECT_EQ(rows.Value(0, "Adresse").toString(), "AAA");
  EXPECT_EQ(got[1].Taetigkeit, "(Nacht) PFLEGE");
  EXPECT_EQ(got[1].Menge, QVariant(3.0));
  EXPECT_DOUBLE_EQ(got[1].Betrag, 120.0);
  EXPECT_EQ(got[2].Taetigkeit, "(Normal) PFLEGE");
  EXPECT_EQ(got[2].Dauer, QVariant(105));
  EXPECT_DOUBLE_EQ(got[2].Betrag, 26.25);
  EXPECT_EQ(got[3].Taetigkeit, "(Wochenende) PFLEGE");
  EXPECT_EQ(got[4].Taetigkeit, "Kilometer (GE)");
  EXPECT_EQ(got[4].Menge, QVariant(15.0));
  EXPECT_DOUBLE_EQ(got[4].Betrag, 5.25);
  EXPECT_EQ(got[5].Taetigkeit, "Spesen");
  EXPECT_DOUBLE_EQ(got[5].Betrag, 3.5);
}

// Gives a test two workers with bank data, a client and one care case, and a message service that
// records the texts shown and replies with messages->answer.
class BillingFeeNoteDialog : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return kNow; });
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
    rossi = caretest::addBillingAddress(db, {"ROSSI", "Rossi", "Luca", "Bozen", "IT60X0542811101"});
    verdi = caretest::addBillingAddress(db, {"VERDI", "Verdi", "Anna", "Meran", "IT99Y"});
    client = caretest::addBillingAddress(db, {"BERG", "Bergmann", "Eva", "Brixen"});
    pflege = caretest::addActivityType(db, "PFLEGE");
    fall = caretest::addCareCase(db, {1, client, client, 20, 55, 0.35});
  }
  void TearDown() override {
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
  }
  // The pointer is borrowed: dialogs_ owns the form until the fixture is destroyed, so a test must
  // not delete it.
  TrptDruckHonorarnote_Betreuung* dialog() {
    auto* form = new TrptDruckHonorarnote_Betreuung;
    form->InitForm();
    dialogs_.emplace_back(form);
    return form;
  }
  // The wage is fixed at 15 an hour, so 30 minutes cost 7.50. Passing 1 as abrechnungMa stores a
  // report that is already settled.
  int addReport(int worker, QDate datum, int zeitMin, int abrechnungMa = 0) {
    caretest::ServiceReport row;
    row.Betreuung = fall;
    row.Mitarbeiter = worker;
    row.Taetigkeit = pflege;
    row.Datum = datum;
    row.ZeitMin = zeitMin;
    row.Lohn = 15;
    row.AbrechnungMa = abrechnungMa;
    return caretest::addServiceReport(db, row);
  }
  // Checks with EXPECT because gtest's ASSERT macros need a function returning void; callers add
  // their own ASSERT_NE before they go on.
  report::Report* build(TrptDruckHonorarnote_Betreuung* form) {
    bool again = false;
    QString overrideFile;
    report::Report* built = form->BuildReport(again, overrideFile);
    EXPECT_NE(built, nullptr) << form->ErrorText.toStdString();
    return built;
  }

  // Declared before dialogs_ and therefore destroyed after it, so the forms go while the database
  // still exists.
  caretest::CareDatabase db;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
  int rossi = 0, verdi = 0, client = 0, pflege = 0, fall = 0;
  std::vector<std::unique_ptr<TrptDruckHonorarnote_Betreuung>> dialogs_;
};

TEST_F(BillingFeeNoteDialog, PrintsEachWorkerWithBankDataAndSumAndSettlesAfterYes) {
  const int march3 = addReport(rossi, QDate(2025, 3, 3), 90);
  const int march4 = addReport(rossi, QDate(2025, 3, 4), 60);
  const int april = addReport(rossi, QDate(2025, 4, 1), 60);
  const int settled = addReport(verdi, QDate(2025, 3, 5), 60, 1);
  const int verdiOpen = addReport(verdi, QDate(2025, 3, 6), 30);
  auto* form = dialog();
  EXPECT_EQ(form->ReportKey, "Honorarnote QUMO");
  EXPECT_EQ(form->edDatum_von->GetDateValue(), QDate(2025, 3, 1));
  EXPECT_EQ(form->edDatum_bis->GetDateValue(), QDate(2025, 3, 31));
  EXPECT_EQ(form->cbDrucken->currentIndex(), 1);
  report::Report* report = build(form);
  ASSERT_NE(report, nullptr);
  EXPECT_THAT(qdl::printedIDs(form->Printed), testing::UnorderedElementsAre(march3, march4, verdiOpen));
  QTemporaryDir dir;
  const QString file = dir.filePath("honorar.pdf");
  // The local variable named report does not hide the namespace, since lookup of a name before ::
  // ignores variables. The layout is kept because the PDF and the check for cut texts must work on
  // the same document.
  const report::Document document = report::layoutReport(*report);
  report::PdfDevice(file).Render(document);
  const QString text = caretest::pdfToText(file);
  // the header, the dates and the amounts whole, inside the page's margins
  EXPECT_THAT(testsupport::cutTexts(document, file, 10), testing::IsEmpty());
  for (const char* expected :
       {"Honorarnote für Quendorlast Mobil", "Rossi Luca (Bozen)", "Bank Rossi IBAN:",
        "IT60X0542811101", "Verdi Anna (Meran)", "(Normal) PFLEGE - Berg", "01:30", "22,50",
        "37,50", "7,50", "Nächte/Km/Menge", "Seite 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

  // No comes first: the one flagged row is then the report settled beforehand, and Printed has to
  // outlast the refusal so that the second AfterPrint can ask again.
  messages->answer = qdl::mrNo;
  form->AfterPrint();
  EXPECT_THAT(messages->texts,
              ElementsAre("Sollen die Rückmeldungen als abgerechnet gesetzt werden?"));
  EXPECT_EQ(db.value("select count(*) from BETREUUNG_MELDUNG where ABRECHNUNG_MA = 1").toInt(), 1);

  messages->answer = qdl::mrYes;
  form->AfterPrint();
  // The two texts are the two questions; when every printed row could be settled, no result
  // message follows.
  EXPECT_EQ(messages->texts.size(), 2);
  // Settled rows get the clock's date and RVS raised from 0 to 1. The April report and the one
  // settled beforehand keep RVS 0 and no date, which shows that the update passed them by.
  EXPECT_THAT(db.rows(QStringLiteral("select ID, ABRECHNUNG_MA, ABRECHNUNG_MA_DATUM, RVS from "
                                     "BETREUUNG_MELDUNG order by ID")),
              ElementsAre(QStringLiteral("%1|1|2025-03-20|1").arg(march3),
                          QStringLiteral("%1|1|2025-03-20|1").arg(march4),
                          QStringLiteral("%1|0|null|0").arg(april),
                          QStringLiteral("%1|1|null|0").arg(settled),
                          QStringLiteral("%1|1|2025-03-20|1").arg(verdiOpen)));
}

TEST_F(BillingFeeNoteDialog, PrintFilterAndWorkerRunOnFirebirdAndOnlyOpenReportsAsk) {
  const int open = addReport(rossi, QDate(2025, 3, 3), 60);
  const int settled = addReport(rossi, QDate(2025, 3, 4), 60, 1);
  const int other = addReport(verdi, QDate(2025, 3, 4), 60);
  auto* form = dialog();
  // drucken is the index in cbDrucken: 0 takes all reports, 1 the open ones, 2 the settled ones. A
  // worker of 0 means no worker filter.
  struct Case {
    int drucken;
    int worker;
    std::vector<int> ids;
  } cases[] = {{0, 0, {open, settled, other}}, {1, 0, {open, other}}, {2, 0, {settled}},
               {0, verdi, {other}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drucken);
    // The form is reused, so each round sets both fields, even to empty, or the previous choice
    // would linger. The exit handler is called by hand because setText does not move the focus.
    form->cbDrucken->setCurrentIndex(c.drucken);
    form->edAdresse_Id->setText(c.worker ? QStringLiteral("VERDI") : QString());
    form->edAdresse_IdExit();
    ASSERT_NE(build(form), nullptr);
    EXPECT_THAT(qdl::printedIDs(form->Printed),
                testing::UnorderedElementsAreArray(c.ids));
    if (c.drucken != 1) form->AfterPrint();
  }
  // "Alle" and "nur abgerechnete" never ask.
  EXPECT_TRUE(messages->texts.isEmpty());

  // With both dates empty only "BIS" is named; "VON" comes up once "BIS" is filled.
  form->edDatum_von->clear();
  form->edDatum_bis->clear();
  QString error;
  form->CheckParameters(error);
  EXPECT_EQ(error, "\"BIS\" des Zeitraums darf nicht leer sein");
  form->edDatum_bis->SetDateValue(QDate(2025, 3, 31));
  error.clear();
  form->CheckParameters(error);
  EXPECT_EQ(error, "\"VON\" des Zeitraums darf nicht leer sein");
}

TEST_F(BillingFeeNoteDialog, SettlesTwoThousandReportsAndShowsWhatAnotherSeatSettledMeanwhile) {
  // One block inside Firebird inserts the rows, which spares 2,000 separate calls. The number lies
  // above the 1,500 values Firebird long allowed in one IN list, so settling must not depend on a
  // single plain list of IDs.
  db.execute(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 2000) do begin "
      "insert into BETREUUNG_MELDUNG (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, "
      "DATUM, ZEIT_MIN, MENGE, ART, LOHN, ABRECHNUNG_MA) values (gen_id(G_COMMON_ID, 1), 0, %1, "
      "%2, %3, '2025-03-10', 30, 0, 0, 12, 0); i = i + 1; end end")
                 .arg(fall)
                 .arg(rossi)
                 .arg(pflege));
  auto* form = dialog();
  ASSERT_NE(build(form), nullptr);
  ASSERT_EQ(form->Printed.size(), 2000);
  // Another seat settles ten of them after this one printed.
  db.execute("update BETREUUNG_MELDUNG set ABRECHNUNG_MA = 1, RVS = RVS + 1 where ID in "
             "(select first 10 ID from BETREUUNG_MELDUNG order by ID)");
  messages->answer = qdl::mrYes;
  form->AfterPrint();
  ASSERT_EQ(messages->texts.size(), 2);
  // 2000 printed less the ten changed elsewhere leaves 1990. The ten share worker, date and
  // client, so their equal descriptions appear as a single line.
  EXPECT_EQ(messages->texts[1],
            "Es wurden 1990 von 2000 Einträgen geändert.\nNicht markiert, weil nach dem Druck "
            "geändert, inzwischen schon markiert oder gelöscht:\nRossi Luca, 10.03.2025, Bergmann");
  // Had the ten been updated a second time, their RVS would be 2 and they would form a group of
  // their own.
  EXPECT_THAT(db.rows("select ABRECHNUNG_MA, RVS, count(*) from BETREUUNG_MELDUNG group by 1, 2"),
              ElementsAre("1|1|2000"));
}

TEST_F(BillingFeeNoteDialog, AFailingUpdateChangesNothingAndIsShown) {
  addReport(rossi, QDate(2025, 3, 3), 60);
  const int refused = addReport(rossi, QDate(2025, 3, 4), 60);
  db.execute("create exception E_SETTLE_REFUSED 'refused by the fixture'");
  db.execute(QStringLiteral("create trigger T_SETTLE_REFUSE for BETREUUNG_MELDUNG before update "
                            "as begin if (new.ID = %1) then exception E_SETTLE_REFUSED; end")
                 .arg(refused));
  auto* form = dialog();
  ASSERT_NE(build(form), nullptr);
  messages->answer = qdl::mrYes;
  form->AfterPrint();
  ASSERT_EQ(messages->texts.size(), 2);
  EXPECT_THAT(messages->texts[1].toStdString(), testing::HasSubstr("refused by the fixture"));
  // The trigger refuses just the second report, yet the first must stay open too: settling is all
  // or nothing.
  EXPECT_EQ(db.value("select count(*) from BETREUUNG_MELDUNG where ABRECHNUNG_MA = 1").toInt(), 0);
}

// Without the column the select fails inside BuildReport, which is called directly here because
// build() expects a report. Printed has to be empty, as nothing was printed that could be settled.
TEST_F(BillingFeeNoteDialog, AFailingStatementOutputsNoReport) {
  db.execute("alter table BETREUUNG_MELDUNG drop SPESEN");
  auto* form = dialog();
  bool again = false;
  QString overrideFile;
  EXPECT_EQ(form->BuildReport(again, overrideFile), nullptr);
  EXPECT_THAT(form->ErrorText.toStdString(), testing::HasSubstr("SPESEN"));
  EXPECT_TRUE(form->Printed.isEmpty());
}

}  // namespace test_care_fee_note

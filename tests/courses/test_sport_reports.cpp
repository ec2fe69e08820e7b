// The sports reports on a real database: the fee note summed and line by line, the
// participations of the events inside the period, the units of every listed event however many,
// the marks set on exactly the printed rows (counted, errors shown), a failing statement that
// prints nothing, and the PDFs read back.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "courses/SportReports.h"
#include "courses/fSportSearch.h"
#include "courses/rDruckAbrechnung_Sport.h"
#include "courses/rDruckHonorarnote_Sport.h"
#include "courses/rDruckSport_Einheiten.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "framework/ui/uMessageDialogService.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/courses/SportTestSupport.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/RecordingProgress.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using sporttest::SportsDatabase;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace test_sport_reports {

// Drives three sports report dialogs as a user would and, without a database, the functions that
// build the rows of two of them. Events are saved from a short specification, a dialog is created
// with its defaults, and build fills PrintTable for the printout and Printed with the rows behind
// it. For the fee note and the participations AfterPrint then asks whether to mark what was
// printed, so it has to follow a successful build. The fixed time here decides the default period,
// the year 2026, and the date written with the marks.
const QDateTime kNow(QDate(2026, 3, 20), QTime(10, 0));

// Renders the report to a PDF and reads its text back with the pdftotext program: -layout keeps
// the columns in place and - writes to standard output. Without the program the text is empty and
// the checks on it fail. The folder is removed on return, so the reading has to finish here.
QString pdfText(report::Report& report) {
  QTemporaryDir dir;
  const QString file = dir.filePath("report.pdf");
  report::PdfDevice(file).Render(report::layoutReport(report));
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  tool.waitForFinished(60000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

// Joins the named columns of each row with |. Dates are written in ISO form, independent of the
// format settings; an empty value leaves an empty field.
QStringList tableRows(const report::RowSet& rows, const QStringList& columns) {
  QStringList lines;
  for (int row = 0; row < rows.RowCount(); ++row) {
    QStringList values;
    for (const QString& column : columns) {
      const QVariant value = rows.Value(row, column);
      values << (value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                                                    : value.toString());
    }
    lines << values.join(u'|');
  }
  return lines;
}

// Typed text, then leaving the field.
void typeInto(TEnhEdit* edit, const QString& text, const std::function<void()>& exit) {
  edit->setText(text);
  // setText moves no focus, so the form's exit handler is called by hand; it looks up the key for
  // the text.
  exit();
}

// Many trainers: the rows keep the persons found while the cache of persons grows.
TEST(SportsReportRows, AFeeNoteOfManyTrainersNamesEachLinesOwnTrainer) {
  // 400 lines for 200 trainers: 1 + n % 200 gives n = 0 and n = 200 the same trainer 1, so each
  // trainer turns up a second time after all the others.
  std::vector<qdl::SportBillingLine> lines;
  for (int n = 0; n < 400; ++n)
    lines.push_back(
        {n + 1, 1, QStringLiteral("Ski"), 1 + n % 200, QDate(2026, 3, 2), 3, 2, 20, 40, 0});
  // Finds everyone without a database. Three digits keep the text order of the VKeys equal to the
  // order of the numbers: T002 before T010.
  auto find = [](int id, qdl::SportPerson& person) {
    person.VKey = QStringLiteral("T%1").arg(id, 3, 10, QLatin1Char('0'));
    person.Name1 = QStringLiteral("Name%1").arg(id);
    return true;
  };
  qdl::SportReportFilter filter;
  const report::RowSet rows = qdl::sportFeeNoteRows(lines, filter, find, nullptr);
  ASSERT_EQ(rows.RowCount(), 400);
  for (int row = 0; row < rows.RowCount(); ++row) {
    const int id = rows.Value(row, "Adresse_id").toInt();
    ASSERT_EQ(rows.Value(row, "Adresse").toString(),
              QStringLiteral("T%1").arg(id, 3, 10, QLatin1Char('0')));
    // The lambda fills Name1 and no second name; the blank after the first name stays.
    ASSERT_EQ(rows.Value(row, "Name").toString(), QStringLiteral("Name%1 ").arg(id));
  }
  EXPECT_EQ(rows.Value(0, "Adresse").toString(), QStringLiteral("T001"));
}

// A person's events follow their keys (the printouts' indexes "Adresse;Sport;Datum" and
// "Adresse;Sport"), not their names: "Yoga" (key 3) before "Aerobic" (key 7).
TEST(SportsReportRows, APersonsEventsFollowTheirKeysNotTheirNames) {
  auto find = [](int id, qdl::SportPerson& person) {
    person.VKey = QStringLiteral("P%1").arg(id);
    return true;
  };
  qdl::SportReportFilter filter;
  // One person, given out of order: Aerobic has the earliest date and comes last because 7 follows
  // 3, and the two Yoga lines change places because 5 March precedes 9 March.
  const std::vector<qdl::SportBillingLine> lines = {
      {1, 7, QStringLiteral("Aerobic"), 1, QDate(2026, 3, 1), 3, 1, 20, 20, 0},
      {2, 3, QStringLiteral("Yoga"), 1, QDate(2026, 3, 9), 3, 1, 20, 20, 0},
      {3, 3, QStringLiteral("Yoga"), 1, QDate(2026, 3, 5), 3, 1, 20, 20, 0}};
  EXPECT_THAT(tableRows(qdl::sportFeeNoteRows(lines, filter, find, nullptr),
                        {"Sport", "SportBeschreibung", "Datum"}),
              ElementsAre("3|Yoga|2026-03-05", "3|Yoga|2026-03-09", "7|Aerobic|2026-03-01"));
  std::vector<qdl::SportParticipation> participations(2);
  participations[0].ID = 1;
  participations[0].SportID = 7;
  participations[0].Sport = QStringLiteral("Aerobic");
  participations[0].AdresseID = 1;
  participations[1].ID = 2;
  participations[1].SportID = 3;
  participations[1].Sport = QStringLiteral("Yoga");
  participations[1].AdresseID = 1;
  EXPECT_THAT(tableRows(qdl::sportParticipationRows(participations, find, nullptr),
                        {"Sport", "SportBeschreibung"}),
              ElementsAre("3|Yoga", "7|Aerobic"));
}

class SportsReports : public testing::Test {
 protected:
  void SetUp() override {
    sporttest::application();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return kNow; });
    qdl::setMessageDialogService(dialogs);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerAddressesArea();
    qdl::registerCoursesArea();
    // One person with a VAT number, one with a tax number, as the participations print a different
    // label for each.
    rossi = db.addPerson({"ROSSI", "Rossi", "Luca", "IT0123"});
    verdi = db.addPerson({"VERDI", "Verdi", "Anna", "", "VRDNNA"});
  }
  void TearDown() override {
    sporttest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
  }
  int save(const sporttest::Event& spec) {
    auto event = sporttest::newEvent(spec);
    // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. After a
    // failed save the test therefore goes on.
    EXPECT_EQ(event->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    return event->ID;
  }
  template <class Dialog>
  Dialog* dialog() {
    // InitForm fills in the defaults that the tests read or change. The fixture owns the form, and
    // the pointer returned is valid until the test ends.
    auto* form = new Dialog;
    form->InitForm();
    dialogs_.emplace_back(form);
    return form;
  }
  static report::Report* build(TfmBaseReportStart* form) {
    // BuildReport wants both as output; no test here looks at them. Null means no report, with the
    // reason in ErrorText unless the user stopped it.
    bool again = false;
    QString overrideFile;
    return form->BuildReport(again, overrideFile);
  }
  QStringList lineMarks() {
    // One row for each billing line with an address, sorted by event, person and date. The inner
    // joins drop lines without an address.
    return db.rows(
        "select a.VKEY, s.VKEY, l.DATUM, l.IS_ABGERECHNET, l.ABGERECHNET_AM from "
        "SPORT_ABRECHNUNG l join SPORT s on s.ID = l.SPORT_ID join ADRESSE a on a.ID = "
        "l.ADRESSE_ID order by s.VKEY, a.VKEY, l.DATUM");
  }

  // Declared first and so destroyed last, after the dialogs that work on it.
  SportsDatabase db;
  std::shared_ptr<testsupport::RecordingMessages> dialogs =
      std::make_shared<testsupport::RecordingMessages>();
  std::vector<std::unique_ptr<TfmBaseReportStart>> dialogs_;
  int rossi = 0, verdi = 0;
};

TEST_F(SportsReports, FeeNoteSumsPerEventAndTrainerOrListsEachLine) {
  const QDate d1(2026, 3, 2), d2(2026, 3, 3);
  // Rossi: 2.5 × 20 = 50 and 3 × 20 = 60, together 110 for 5.5 hours. Verdi: 1 × 12.345, rounded
  // to 12.35.
  save({"Skiwoche",
        d1,
        d2,
        {},
        {},
        {},
        {{rossi, d1, 3, 2.5, 20}, {rossi, d2, 3, 3, 20}, {verdi, d1, 0, 1, 12.345}}});
  // A line of a trainer whose address is gone is left out.
  save({"Turnier", d1, d2, {}, {}, {}, {{0, d1, 1, 1, 150}}});
  auto* form = dialog<TrptDruckHonorarnote_Sport>();
  EXPECT_EQ(form->ReportKey, QStringLiteral("Honorarnote Sport"));
  EXPECT_EQ(form->edDatum_von->GetDateValue(), QDate(2026, 1, 1));
  EXPECT_EQ(form->edDatum_bis->GetDateValue(), QDate(2026, 12, 31));
  EXPECT_EQ(form->cbDrucken->currentText(), QStringLiteral("nur nicht abgerechnete"));

  form->cbNurSummen->setChecked(true);
  report::Report* report = build(form);
  ASSERT_NE(report, nullptr) << form->ErrorText.toStdString();
  EXPECT_THAT(
      tableRows(form->PrintTable,
                {"Adresse", "SportBeschreibung", "Beschreibung", "Datum", "Menge", "Betrag"}),
      ElementsAre("ROSSI|Skiwoche|Abrechnung vom Zeitraum 01.01.2026 bis 31.12.2026||5.5|110",
                  "VERDI|Skiwoche|Abrechnung vom Zeitraum 01.01.2026 bis 31.12.2026||1|12.35"));
  // Two sums are printed but three billing lines stand behind them; Printed counts the lines,
  // since those get the mark. The line without an address is not among them.
  EXPECT_EQ(form->Printed.size(), 3);

  form->cbNurSummen->setChecked(false);
  report = build(form);
  ASSERT_NE(report, nullptr) << form->ErrorText.toStdString();
  EXPECT_THAT(tableRows(form->PrintTable, {"Adresse", "Beschreibung", "Datum", "Betrag"}),
              ElementsAre("ROSSI|Stundenlohn 2,5 x 20,00|2026-03-02|50",
                          "ROSSI|Stundenlohn 3 x 20,00|2026-03-03|60",
                          "VERDI|Spesen 1 x 12,35|2026-03-02|12.35"));
  const QString text = pdfText(*report);
  for (const char* expected :
       {"Honorarnote Sport", "vom 01.01.2026 bis 31.12.2026 - alle NICHT abgerechnete",
        "Rossi Luca", "Lauben 5", "39100 Bozen", "IT60X05", "Sport:", "Skiwoche",
        "Stundenlohn 2,5 x 20,00", "110,00", "Gesamtsumme", "122,35", "Seite 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                            << text.toStdString();
}

TEST_F(SportsReports, FeeNoteMarksExactlyThePrintedLinesAndCountsThoseMarkedMeanwhile) {
  const QDate d1(2026, 3, 2), d2(2026, 3, 3);
  // With the Turnier line below there are four lines, of which the filter on Rossi and Skiwoche
  // leaves two; the others must stay unmarked.
  const int ski = save({"Skiwoche",
                        d1,
                        d2,
                        {},
                        {},
                        {},
                        {{rossi, d1, 3, 2, 20}, {rossi, d2, 3, 2, 20}, {verdi, d1, 1, 1, 150}}});
  save({"Turnier", d1, d2, {}, {}, {}, {{rossi, d1, 1, 1, 150}}});
  auto* form = dialog<TrptDruckHonorarnote_Sport>();
  typeInto(form->edAdresse_Id, QStringLiteral("ROSSI"), [form] { form->edAdresse_IdExit(); });
  typeInto(form->edSport_Id, QStringLiteral("Skiwoche"), [form] { form->edSport_IdExit(); });
  EXPECT_EQ(form->edSport_Id->LookupID, ski);
  ASSERT_NE(build(form), nullptr) << form->ErrorText.toStdString();
  EXPECT_EQ(form->Printed.size(), 2);

  // Another seat marks one of the printed lines meanwhile, and a new line comes in.
  db.execute(QStringLiteral("update SPORT_ABRECHNUNG set IS_ABGERECHNET = 1 where DATUM = '%1' "
                            "and ADRESSE_ID = %2 and SPORT_ID = %3")
                 .arg(d2.toString(Qt::ISODate))
                 .arg(rossi)
                 .arg(ski));
  // Set beforehand, because AfterPrint asks its question and uses the answer within the one call.
  dialogs->answer = qdl::mrYes;
  form->AfterPrint();
  // The line of 2 March was still open and is marked; that of 3 March has been marked since the
  // printout, so it is not counted and is named in the message.
  EXPECT_THAT(dialogs->texts, ElementsAre("Sollen die Abrechnungen als abgerechnet gesetzt werden?",
                                          "Es wurden 1 von 2 Einträgen geändert.\nNicht "
                                          "markiert, weil nach dem Druck geändert, inzwischen "
                                          "schon markiert oder gelöscht:\nRossi Luca, "
                                          "03.03.2026 Stundenlohn"));
  // The marked line carries the day of the fixed clock. The line marked elsewhere keeps its null
  // date, which shows that AfterPrint left it alone.
  EXPECT_THAT(lineMarks(),
              ElementsAre("ROSSI|Skiwoche|2026-03-02T00:00:00.000|1|2026-03-20T00:00:00.000",
                          "ROSSI|Skiwoche|2026-03-03T00:00:00.000|1|null",
                          "VERDI|Skiwoche|2026-03-02T00:00:00.000|0|null",
                          "ROSSI|Turnier|2026-03-02T00:00:00.000|0|null"));
}

TEST_F(SportsReports, AFailingMarkChangesNothingAndIsShown) {
  const QDate d1(2026, 3, 2);
  save({"Skiwoche", d1, d1, {}, {}, {}, {{rossi, d1, 3, 2, 20}, {verdi, d1, 3, 2, 20}}});
  db.execute(QStringLiteral("create exception E_SPORT_TEST 'line locked'"));
  // The trigger refuses Verdi's line only. Rossi's update could succeed by itself, so the count of
  // 0 at the end shows that the marks are set together or not at all.
  db.execute(QStringLiteral("create trigger T_SPORT_TEST for SPORT_ABRECHNUNG before update as "
                            "begin if (new.ADRESSE_ID = %1) then exception E_SPORT_TEST; end")
                 .arg(verdi));
  auto* form = dialog<TrptDruckHonorarnote_Sport>();
  ASSERT_NE(build(form), nullptr) << form->ErrorText.toStdString();
  dialogs->answer = qdl::mrYes;
  form->AfterPrint();
  ASSERT_EQ(dialogs->texts.size(), 2);
  EXPECT_TRUE(dialogs->texts[1].contains(QStringLiteral("line locked")))
      << dialogs->texts[1].toStdString();
  EXPECT_EQ(db.value("select count(*) from SPORT_ABRECHNUNG where IS_ABGERECHNET = 1").toInt(), 0);
}

TEST_F(SportsReports, ParticipationsOfEventsInsideThePeriodAreMarkedPaid) {
  // Status 1 prints as definitiv, 0 as angemeldet, 2 as wartet; 120.005 is rounded to 120.01. The
  // third athlete has no address and is not printed.
  save({"Skiwoche",
        QDate(2026, 3, 1),
        QDate(2026, 3, 7),
        {{rossi, 1, 1, 120.005}, {verdi, 2, 0, 80, true, QDate(2000, 12, 31)}, {0, 3}}});
  save({"Sommer",
        QDate(2026, 7, 1),
        QDate(2026, 7, 7),
        {{verdi, 1, 2, 50, true, QDate(2026, 6, 1)}}});
  // Across the end of the period: not inside it.
  save({"Silvester", QDate(2026, 12, 30), QDate(2027, 1, 2), {{rossi, 1, 0, 60}}});
  auto* form = dialog<TrptDruckAbrechnung_Sport>();
  EXPECT_EQ(form->ReportKey, QStringLiteral("Teilnahmen Sport"));
  // Entry 0 lists paid and unpaid participations alike, entry 1 the unpaid ones.
  form->cbDrucken->setCurrentIndex(0);
  ASSERT_NE(build(form), nullptr) << form->ErrorText.toStdString();
  EXPECT_THAT(tableRows(form->PrintTable, {"Adresse", "SportBeschreibung", "Name", "Mwstnr",
                                           "Status", "Betrag", "Is_Bezahlt", "Bezahlt_am"}),
              ElementsAre("ROSSI|Skiwoche|Rossi Luca|MwSt. Nr.: IT0123|definitiv|120.01|0|",
                          "VERDI|Skiwoche|Verdi Anna|Steuernr.: VRDNNA|angemeldet|80|1|",
                          "VERDI|Sommer|Verdi Anna|Steuernr.: VRDNNA|wartet|50|1|2026-06-01"));

  // Building again replaces the printed rows: what remains is Rossi's unpaid participation, the
  // one AfterPrint then marks.
  form->cbDrucken->setCurrentIndex(1);
  report::Report* report = build(form);
  ASSERT_NE(report, nullptr) << form->ErrorText.toStdString();
  const QString text = pdfText(*report);
  for (const char* expected : {"Teilnahmen Sport", "alle NICHT bezahlte Teilnahmen", "Rossi Luca",
                               "MwSt. Nr.: IT0123", "Summe Sportler", "120,01", "Gesamtsumme"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                            << text.toStdString();
  dialogs->answer = qdl::mrYes;
  form->AfterPrint();
  EXPECT_THAT(dialogs->texts, ElementsAre("Sollen die Teilnahmen als bezahlt gesetzt werden?"));
  // Verdi's participations keep their earlier payment dates; Rossi's in Skiwoche gets the day of
  // the fixed clock.
  EXPECT_THAT(db.rows("select s.VKEY, t.NUMMER, t.IS_BEZAHLT, t.BEZAHLT_AM from SPORT_TEILNEHMER t "
                      "join SPORT s on s.ID = t.SPORT_ID order by s.VKEY, t.NUMMER"),
              ElementsAre("Silvester|1|0|null", "Skiwoche|1|1|2026-03-20T00:00:00.000",
                          "Skiwoche|2|1|2000-12-31T00:00:00.000",
                          // without an address: not printed, so not marked
                          "Skiwoche|3|0|null", "Sommer|1|1|2026-06-01T00:00:00.000"));
}

TEST_F(SportsReports, AFailingStatementPrintsNothingAndEmptyDatesAreRefused) {
  auto* form = dialog<TrptDruckHonorarnote_Sport>();
  QString error;
  form->edDatum_von->SetDateValue(QDate());
  form->CheckParameters(error);
  EXPECT_EQ(error, QStringLiteral("\"VON\" des Zeitraums darf nicht leer sein"));
  form->edDatum_bis->SetDateValue(QDate());
  form->CheckParameters(error);
  EXPECT_EQ(error, QStringLiteral("\"BIS\" des Zeitraums darf nicht leer sein"));

  // Puts the default dates back, so that the next failure comes from the dropped table and not
  // from the period.
  form->InitForm();
  db.execute(QStringLiteral("drop table SPORT_ABRECHNUNG"));
  EXPECT_EQ(build(form), nullptr);
  EXPECT_FALSE(form->ErrorText.isEmpty());
  EXPECT_TRUE(form->Printed.isEmpty());
}

TEST_F(SportsReports, TheUnitsListPrintsEveryListedEventHoweverMany) {
  const int year = qdl::businessYear();
  // 2,000 events of the business year with one unit each, and one of the year before.
  db.execute(
      QStringLiteral("execute block as declare n integer = 0; declare id integer; begin "
                     "while (n < 2000) do begin id = gen_id(G_COMMON_ID, 1); "
                     "insert into SPORT (ID, RVS, VKEY, DATUM_VON, DATUM_BIS) values (:id, 0, "
                     "'E' || lpad(:n, 4, '0'), '%1-03-01', '%1-03-02'); "
                     "insert into SPORT_EINHEIT (ID, RVS, SPORT_ID, DATUM, BEGIN_ZEIT, BEGIN_ORT) "
                     "values (gen_id(G_COMMON_ID, 1), 0, :id, '%1-03-01', '09:00', 'Halle'); "
                     "n = n + 1; end end")
          .arg(year));
  // Outside the period the list opens on, so the report must count 2,000 and not 2,001.
  save({"Alt", QDate(year - 1, 3, 1), QDate(year - 1, 3, 2), {}, {}, {{QDate(year - 1, 3, 1)}}});

  auto list = qdl::createRecord<TSport>();
  list->ShowForm(0);
  auto* search = dynamic_cast<TfmSportSearch*>(list->fmSearchForm());
  ASSERT_NE(search, nullptr);
  // The condition is taken out as text before the list is closed and destroyed; the report selects
  // its events by it.
  const QString condition = search->ListedEventsCondition();
  search->close();
  sporttest::processDeletes();

  auto* form = dialog<TrptDruckSport_Einheiten>();
  EXPECT_EQ(form->ReportKey, QStringLiteral("Sporteinheiten"));
  TDruckSport_EinheitenStartParameter parameters;
  parameters.Condition = condition;
  // The form keeps just the address of a local object. As part of the fixture it outlives the test
  // body, so the pointer is set back to null at the end.
  form->Parameters = &parameters;
  report::Report* report = build(form);
  ASSERT_NE(report, nullptr) << form->ErrorText.toStdString();
  ASSERT_EQ(form->PrintTable.RowCount(), 2000);
  EXPECT_EQ(form->PrintTable.Value(0, "Sport").toString(), QStringLiteral("E0000"));
  EXPECT_EQ(form->PrintTable.Value(0, "VonZeitOrt").toString(), QStringLiteral("09:00 - Halle"));
  form->Parameters = nullptr;
}

TEST_F(SportsReports, TheUnitsListGroupsByEventWithinThePeriod) {
  const int year = 2026;
  // The unit of 27 February lies before the period and is left out; the one on 31 March, its last
  // day, is kept.
  save({"Ski",
        QDate(year, 3, 1),
        QDate(year, 3, 31),
        {},
        {},
        {{QDate(year, 2, 27), "09:00", "10:00"},
         {QDate(year, 3, 2), "09:00", "11:00"},
         {QDate(year, 3, 31), "14:00", "15:00"}}});
  save({"Berg", QDate(year, 3, 1), QDate(year, 3, 31), {}, {}, {{QDate(year, 3, 5)}}});
  auto* form = dialog<TrptDruckSport_Einheiten>();
  form->edDatum_von->SetDateValue(QDate(year, 3, 1));
  form->edDatum_bis->SetDateValue(QDate(year, 3, 31));
  report::Report* report = build(form);
  ASSERT_NE(report, nullptr) << form->ErrorText.toStdString();
  // Berg was saved last but comes first: events are sorted by name here, their units by date.
  EXPECT_THAT(tableRows(form->PrintTable, {"Sport", "Datum"}),
              ElementsAre("Berg|2026-03-05", "Ski|2026-03-02", "Ski|2026-03-31"));
  const QString text = pdfText(*report);
  for (const char* expected : {"Einheiten Sport", "vom 01.03.2026 bis 31.03.2026", "Berg",
                               "Einheiten:", "Einheiten gesamt:", "Von Zeit - Ort", "09:00 -"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                            << text.toStdString();
}

// The units list reads under the progress window with "Abbrechen"; stopped, it prints nothing
// and says nothing.
TEST_F(SportsReports, TheUnitsListShowsItsProgressAndStopsOnAbbrechen) {
  save({"Ski", QDate(2026, 3, 1), QDate(2026, 3, 31), {}, {}, {{QDate(2026, 3, 2)}}});
  // The same event both times, so a missing report in the second pass is due to the cancelling
  // alone.
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped" : "run through");
    testsupport::ProgressSeen seen;
    seen.pressCancel = stop;
    // Writes what it sees into seen, so seen is declared first and pressCancel is set before the
    // build starts.
    testsupport::RecordingProgress progress(seen);
    auto* form = dialog<TrptDruckSport_Einheiten>();
    report::Report* report = build(form);
    // value(0) gives an empty string when no message came, so the check fails instead of reading
    // past the end.
    EXPECT_EQ(seen.messages.value(0), QStringLiteral("Druck wird vorbereitet. Bitte um Geduld..."));
    EXPECT_TRUE(seen.cancelOffered);
    EXPECT_EQ(report == nullptr, stop) << form->ErrorText.toStdString();
    if (stop) {
      // An empty ErrorText is what sets a stopped report apart from a failed one, which fills it.
      EXPECT_TRUE(form->ErrorText.isEmpty()) << form->ErrorText.toStdString();
    }
  }
}

}  // namespace test_sport_reports

// The clients' index card: its rows built from planned activities (time of day, recurrence text
// with notes, a worker that is gone, a type that is gone, one card per client across distant
// care cases); on Firebird the period, client and worker filters, the PDF read back with one card
// per client and page numbers starting again, and the lookup's preset.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "care/CareIndexCard.h"
#include "care/CareService.h"
#include "care/rDruckBetreuung_Karteikarte.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/care/CareBillingTestSupport.h"
#include "tests/care/CareFormSupport.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_care_index_card {

using testing::ElementsAre;

// Checks the index card in two steps: careIndexCardRows turns planned activities into sorted rows,
// using lookups passed in as functions, and the dialog builds such rows from Firebird and lays
// them out as pages. The dialog tests store care cases, attach activities with addActivity and
// read PrintTable after BuildReport has filled it. No test sets the period; it is the dialog's
// default under a clock held at 20 March 2025, so activities are measured against March.
const QDateTime kNow(QDate(2025, 3, 20), QTime(9, 0));

// von and bis are minutes after midnight, so 480 is 08:00 and 630 is 10:30; 0 means that no time
// is given.
qdl::CareIndexCardActivity activity(int id, int nummer, int betreuter, int mitarbeiter,
                                    QDate beginn, int von, int bis) {
  qdl::CareIndexCardActivity row;
  row.ID = id;
  row.Nummer = nummer;
  row.BetreuterID = betreuter;
  row.MitarbeiterID = mitarbeiter;
  row.TaetigkeitID = 10;
  row.Pattern.SERIENTYP = 2;
  row.Pattern.ST_W_TAGE = {1, 0, 1, 0, 0, 0, 0};
  row.Pattern.BEGINN = beginn;
  row.Pattern.UHRZEIT_VON = von;
  row.Pattern.UHRZEIT_BIS = bis;
  return row;
}

// Addresses 1 to 3 exist, so worker 9 counts as gone. The ID is worked into the name, the
// telephone number and the day of birth, which lets a check tell whose address a cell came from.
bool findAddress(int id, qdl::CareIndexCardAddress& address) {
  if (id < 1 || id > 3) return false;
  // No key: the card does not print it.
  address = {QString(), QStringLiteral("Name%1").arg(id), QStringLiteral("Vor"),
             QStringLiteral("Weg"), QStringLiteral("3"), QStringLiteral("39042"),
             QStringLiteral("Brixen"), QStringLiteral("0472 %1").arg(id), QDate(1940, 1, id),
             QStringLiteral("Lana")};
  return true;
}

bool findActivity(int id, QString& vkey) {
  if (id != 10) return false;
  vkey = QStringLiteral("PFLEGE");
  return true;
}

TEST(BillingIndexCard, RowsShowTimesRecurrenceAndNotesAndKeepAClientsCasesOnOneCard) {
  qdl::setFormatSettings(qdl::germanFormatSettings());
  // Client 1 has cases 1 and 5, client 2 case 3; worker 9 is gone.
  qdl::CareIndexCardActivity notes = activity(104, 5, 1, 3, QDate(2025, 1, 1), 0, 630);
  notes.TaetigkeitInfo = QStringLiteral("Schlüssel beim Nachbarn");
  notes.StLvInfo = QStringLiteral("LV 12");
  // findActivity does not know type 99, so activity 105 must vanish. A gone worker is treated
  // differently: that row stays, with an empty name.
  qdl::CareIndexCardActivity goneType = activity(105, 1, 1, 3, QDate(2025, 1, 1), 0, 0);
  goneType.TaetigkeitID = 99;
  const std::vector<qdl::CareIndexCardActivity> activities = {
      activity(101, 3, 2, 3, QDate(2025, 1, 1), 480, 540), notes,
      activity(102, 1, 1, 9, QDate(2025, 2, 1), 480, 630),
      activity(103, 1, 1, 3, QDate(2025, 1, 1), 0, 0), goneType};
  const report::RowSet rows = qdl::careIndexCardRows(activities, &findAddress, &findActivity);
  QStringList got;
  for (int row = 0; row < rows.RowCount(); ++row)
    got << QStringLiteral("%1|%2|%3|%4|%5")
               .arg(rows.Value(row, "ID").toString(), rows.Value(row, "Betreuter_id").toString(),
                    rows.Value(row, "Nummer").toString(), rows.Value(row, "Mitarbeiter").toString(),
                    rows.Value(row, "Uhrzeit").toString());
  // Rows are ordered by client and then by case number, so client 1's case 5 stands before client
  // 2's case 3; ordering by case number alone would tear the card of client 1 apart. Within case
  // 1, activity 103 from January precedes 102 from February, against the order of their IDs. A
  // missing start leaves " - 10:30", and with neither time the cell is empty.
  EXPECT_THAT(got, ElementsAre("103|1|1|Name3 Vor (Brixen)|", "102|1|1||08:00 - 10:30",
                               "104|1|5|Name3 Vor (Brixen)| - 10:30",
                               "101|2|3|Name3 Vor (Brixen)|08:00 - 09:00"));
  // Row 2 is activity 104. Its notes follow the recurrence text on lines of their own,
  // TaetigkeitInfo before StLvInfo.
  EXPECT_EQ(rows.Value(2, "Info").toString(),
            qdl::recurrenceText(notes.Pattern, QStringLiteral("PFLEGE")) +
                QStringLiteral("\r\nSchlüssel beim Nachbarn\r\nLV 12"));
  EXPECT_EQ(rows.Value(0, "Betreuter").toString(), "Name1 Vor");
  EXPECT_EQ(rows.Value(0, "Strasse").toString(), "Weg 3");
  EXPECT_EQ(rows.Value(0, "Ort").toString(), "39042 Brixen");
  EXPECT_EQ(rows.Value(0, "Telefon").toString(), "0472 1");
  EXPECT_EQ(rows.Value(0, "Geburtsdatum").toDate(), QDate(1940, 1, 1));
  EXPECT_EQ(rows.Value(0, "Taetigkeit").toString(), "PFLEGE");
  EXPECT_EQ(rows.Value(0, "Beginn").toDate(), QDate(2025, 1, 1));
  EXPECT_FALSE(rows.Value(0, "Ende").isValid());
  // Row 1 came in with worker 9; the ID of a gone worker is dropped along with the name.
  EXPECT_FALSE(rows.Value(1, "Mitarbeiter_id").isValid());
}

// Provides two workers, two clients and an activity type but no care case. The tests add the cases
// themselves, since they need different case numbers.
class BillingIndexCardDialog : public testing::Test {
 protected:
  void SetUp() override {
    caretest::careApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return kNow; });
    qdl::setMessageDialogService(messages);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerCareParts();
    rossi = caretest::addBillingAddress(db, {"ROSSI", "Rossi", "Luca", "Bozen"});
    verdi = caretest::addBillingAddress(db, {"VERDI", "Verdi", "Anna", "Meran"});
    berg = caretest::addBillingAddress(db, {"BERG", "Bergmann", "Eva", "Brixen"});
    alt = caretest::addBillingAddress(db, {"ALT", "Altmann", "Otto", "Klausen"});
    pflege = caretest::addActivityType(db, "PFLEGE");
  }
  // Queued deletes run while the message service and the clock are still set. The forms in
  // dialogs_ are freed later, together with the fixture.
  void TearDown() override {
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
  }
  // Plans a Monday activity from 08:00 to 09:30, stored as the minutes 480 and 570. The worker's
  // ID is stored as given, so a test can pass one that has no address.
  int addActivity(int fall, int worker, QDate beginn, QDate ende) {
    const int id = db.nextID();
    auto insert = db.connection().prepare(QStringLiteral(
        "insert into BETREUUNG_TAETIGKEIT (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, "
        "SERIENTYP, BEGINN, ENDE, TAETIGKEIT_ID, UHRZEIT_VON, UHRZEIT_BIS, ST_W_WOCHE, "
        "ST_W_MONTAG, TAETIGKEIT_INFO) values (:ID, 0, :B, :M, 2, :BEGINN, :ENDE, :T, 480, 570, "
        "1, 1, 'Zweiter Eingang')"));
    insert->setParam(QStringLiteral("ID"), id);
    insert->setParam(QStringLiteral("B"), fall);
    insert->setParam(QStringLiteral("M"), worker);
    insert->setParam(QStringLiteral("BEGINN"), beginn);
    // The tests write {} for an activity without end. That is an invalid QDate, which is stored as
    // null.
    insert->setParam(QStringLiteral("ENDE"), ende.isValid() ? QVariant(ende) : QVariant());
    insert->setParam(QStringLiteral("T"), pflege);
    insert->execute();
    return id;
  }
  TrptDruckBetreuung_Karteikarte* dialog() {
    auto* form = new TrptDruckBetreuung_Karteikarte;
    form->InitForm();
    dialogs_.emplace_back(form);
    return form;
  }
  // Builds the report anew on each call, so the filter fields must be set beforehand. The IDs keep
  // the order of the table, which means a comparison also checks the sorting.
  QStringList printedIDs(TrptDruckBetreuung_Karteikarte* form) {
    bool again = false;
    QString overrideFile;
    EXPECT_NE(form->BuildReport(again, overrideFile), nullptr) << form->ErrorText.toStdString();
    QStringList ids;
    for (int row = 0; row < form->PrintTable.RowCount(); ++row)
      ids << form->PrintTable.Value(row, "ID").toString();
    return ids;
  }

  caretest::CareDatabase db;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
  int rossi = 0, verdi = 0, berg = 0, alt = 0, pflege = 0;
  std::vector<std::unique_ptr<TrptDruckBetreuung_Karteikarte>> dialogs_;
};

TEST_F(BillingIndexCardDialog, PeriodClientAndWorkerFiltersRunOnFirebird) {
  const int fallBerg = caretest::addCareCase(db, {1, berg, berg});
  const int fallAlt = caretest::addCareCase(db, {2, alt, alt});
  const int open = addActivity(fallBerg, rossi, QDate(2024, 6, 1), {});
  addActivity(fallBerg, rossi, QDate(2024, 6, 1), QDate(2025, 2, 28));  // ended before March
  addActivity(fallBerg, rossi, QDate(2025, 4, 1), {});                  // begins after March
  // The activity ends on 1 March, the first day of the period, and must still be found: that day
  // counts as inside.
  const int endsInside = addActivity(fallAlt, verdi, QDate(2025, 1, 1), QDate(2025, 3, 1));
  auto* form = dialog();
  EXPECT_EQ(form->ReportKey, "Karteikarte QUMO");
  auto ids = [](std::initializer_list<int> values) {
    QStringList list;
    for (int value : values) list << QString::number(value);
    return list;
  };
  // Bergmann's activity comes before Altmann's, so the cards do not follow the alphabet.
  EXPECT_EQ(printedIDs(form), ids({open, endsInside}));
  form->edAdresse_id_Mitarbeiter->setText(QStringLiteral("VERDI"));
  // The form has two address fields with one exit handler, so the handler is told which field was
  // left. The call is needed because setting the text does not trigger it.
  form->edAdresse_IdExit(form->edAdresse_id_Mitarbeiter);
  EXPECT_EQ(printedIDs(form), ids({endsInside}));
  // The worker has to be emptied and left again before the client is tried. With VERDI still set,
  // BERG would find nothing, as Bergmann's activities here are all Rossi's.
  form->edAdresse_id_Mitarbeiter->clear();
  form->edAdresse_IdExit(form->edAdresse_id_Mitarbeiter);
  form->edAdresse_Id_Betreuter->setText(QStringLiteral("BERG"));
  form->edAdresse_IdExit(form->edAdresse_Id_Betreuter);
  EXPECT_EQ(printedIDs(form), ids({open}));

  // Typing "BE" must look for keys that begin with it. Upper-casing the clause keeps the check
  // independent of how the SQL is written.
  EXPECT_THAT(form->LookupPreset(QStringLiteral("BE")).toUpper().toStdString(),
              testing::HasSubstr("VKEY) LIKE 'BE%'"));
}

TEST_F(BillingIndexCardDialog, EachClientGetsOneCardWithPageNumbersStartingAgain) {
  const int fallBerg = caretest::addCareCase(db, {1, berg, berg});
  const int fallAlt = caretest::addCareCase(db, {3, alt, alt});
  const int fallBergSpaeter = caretest::addCareCase(db, {5, berg, berg});
  addActivity(fallBerg, rossi, QDate(2025, 1, 1), {});
  addActivity(fallAlt, verdi, QDate(2025, 1, 1), {});
  // Bergmann's second case brings Verdi and the period up to 30 June. Finding both on the first
  // page shows that cases 1 and 5 share a card, although Altmann's case 3 lies between them.
  addActivity(fallBergSpaeter, verdi, QDate(2025, 2, 1), QDate(2025, 6, 30));
  // A gone worker leaves the column empty.
  addActivity(fallAlt, 999999, QDate(2025, 2, 1), {});
  auto* form = dialog();
  bool again = false;
  QString overrideFile;
  report::Report* report = form->BuildReport(again, overrideFile);
  ASSERT_NE(report, nullptr) << form->ErrorText.toStdString();
  ASSERT_EQ(form->PrintTable.RowCount(), 4);
  QTemporaryDir dir;
  const QString file = dir.filePath("karteikarte.pdf");
  report::PdfDevice(file).Render(report::layoutReport(*report));
  QStringList pages = caretest::pdfToText(file).split(u'\f');
  // Splitting at form feeds leaves an empty piece when the text ends with one; unless it is
  // dropped, two pages would count as three.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  ASSERT_EQ(pages.size(), 2) << pages.join("\n=====\n").toStdString();
  for (const char* expected :
       {"Betreute/r:", "Bergmann Eva", "Hauptstraße 7", "39100 Brixen", "Nummer:", "Telefon:",
        "0471 123", "Betreuungsgrund:", "Gehbehindert", "Zusatzinfo / Tätigkeit:",
        "Einkauf am Montag", "Rossi Luca (Bozen)", "Verdi Anna (Meran)", "PFLEGE Mo von 08:00 bis 09:30", "08:00 -",
        "Zweiter Eingang", "Beginn - Ende", "Seite 1"})
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << pages[0].toStdString();
  // A period prints as "von - bis"; an open one keeps the dash.
  for (const char* period : {R"(01\.02\.2025\s*-\s*30\.06\.2025)", R"(01\.01\.2025\s*-)"})
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QString::fromLatin1(period))))
        << period << "\n" << pages[0].toStdString();
  EXPECT_FALSE(pages[0].contains("Altmann"));
  EXPECT_TRUE(pages[1].contains("Altmann Otto")) << pages[1].toStdString();
  EXPECT_TRUE(pages[1].contains("Seite 1")) << pages[1].toStdString();
  EXPECT_FALSE(pages[1].contains("Seite 2"));
}

}  // namespace test_care_index_card

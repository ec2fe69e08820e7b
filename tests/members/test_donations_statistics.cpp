// The donation statistics: the five kinds of list over one set of donations, their order, the
// subtitle, the donations read from Firebird with their donors, and the report printed to PDF
// and xlsx through its dialog and read back.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "framework/data/uClassCollector.h"
#include "members/DonationStatistics.h"
#include "members/MembersService.h"
#include "members/rDruckSpende_Statistik.h"
#include "platform/report/Report.h"
#include "platform/report/ReportOutput.h"
#include "tests/members/MembersFormSupport.h"
#include "tests/members/MembersTestDatabase.h"
#include "tests/support/FileReading.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

namespace test_donations_statistics {

using qdl::DonationEntry;
using qdl::DonationListKind;
using testing::ElementsAre;
using testing::HasSubstr;

// Checks the donation statistics in three stages: rows built from donations in memory, rows built
// from donations read out of SPENDE, and the printed report. In the first two, lines() flattens
// each row into seven fields joined by bars, with "-" for an empty one, so that whole lists can be
// compared as text, order included. The database fixture fixes the clock at 20 March 2024 and sets
// German formats, and the dialog test relies on both for its period and its amounts. That test
// reads the finished PDF and xlsx files back instead of looking into the report object.
QString text(const QVariant& value) {
  return value.isNull() ? QStringLiteral("-") : value.toString();
}
QString text(const QString& value) { return value.isEmpty() ? QStringLiteral("-") : value; }

QStringList lines(const std::vector<qdl::DonationStatisticsRow>& rows) {
  QStringList result;
  for (const auto& row : rows)
    result << QStringList{text(row.Adresse_ID_Spender),
                          text(row.Name),
                          text(row.Ort),
                          QString::number(row.Betrag),
                          text(row.Datum.toString(Qt::ISODate)),
                          row.Jahr ? QString::number(row.Jahr) : QStringLiteral("-"),
                          text(row.Aktion)}
                  .join(u'|');
  return result;
}

// A donor in two years, a second donor, donations without donor, and one campaign written in two
// letter cases.
DonationEntry entry(int address, const QDate& date, double amount, const char* campaign) {
  DonationEntry donation{address, date, amount, QString::fromLatin1(campaign)};
  // Any address but 0 counts as found, even one without a name here; namedAlike below relies on
  // that for 11 and 12 and fills in name and place itself.
  donation.DonorFound = address != 0;
  if (address == 7) {
    donation.DonorName = QStringLiteral("Rossi Luca");
    donation.DonorPlace = QStringLiteral("39100 Bozen");
  } else if (address == 8) {
    donation.DonorName = QStringLiteral("Bauer Paul");
    donation.DonorPlace = QStringLiteral("Meran");
  }
  return donation;
}

// The dates are out of order on purpose of the sorting checks. The amounts add up to 45 in every
// grouping: 13 and 32 by year, 30, 5 and 10 by donor, 20, 17 and 8 by campaign.
std::vector<DonationEntry> fixture() {
  return {entry(7, QDate(2024, 2, 1), 20, "SOMMER"), entry(8, QDate(2024, 3, 1), 5, "Winter"),
          entry(0, QDate(2024, 1, 15), 7, "Sommer"), entry(7, QDate(2023, 5, 1), 10, "Sommer"),
          entry(0, QDate(2023, 7, 1), 3, "Winter")};
}

TEST(DonationsStatistics, EachKindGroupsOnItsExactKeysInItsOrder) {
  struct Case {
    DonationListKind kind;
    QStringList expected;
  };
  // Lists with a date or year run by it first and by name after it: in the list by donor and year,
  // both lines of 2023 precede those of 2024, where Bauer precedes Rossi although his address is
  // the higher one. A field that is no key of the list prints "-", except that the lists by year
  // and by campaign put "Diverse Spender" in place of a name.
  const Case cases[] = {
      {DonationListKind::Detailliert,
       {"7|Rossi Luca|39100 Bozen|10|2023-05-01|2023|Sommer", "0|-|-|3|2023-07-01|2023|Winter",
        "0|-|-|7|2024-01-15|2024|Sommer", "7|Rossi Luca|39100 Bozen|20|2024-02-01|2024|SOMMER",
        "8|Bauer Paul|Meran|5|2024-03-01|2024|Winter"}},
      // Without year, date and campaign the name orders; the donations without donor are one
      // line with an empty name.
      {DonationListKind::SummiertSpender,
       {"0|-|-|10|-|-|-", "8|Bauer Paul|Meran|5|-|-|-", "7|Rossi Luca|39100 Bozen|30|-|-|-"}},
      {DonationListKind::SummiertSpenderJahr,
       {"0|-|-|3|-|2023|-", "7|Rossi Luca|39100 Bozen|10|-|2023|-", "0|-|-|7|-|2024|-",
        "8|Bauer Paul|Meran|5|-|2024|-", "7|Rossi Luca|39100 Bozen|20|-|2024|-"}},
      {DonationListKind::SummiertJahr,
       {"-|Diverse Spender|-|13|-|2023|-", "-|Diverse Spender|-|32|-|2024|-"}},
      // "Sommer" and "SOMMER" stay apart.
      {DonationListKind::SummiertAktion,
       {"-|Diverse Spender|-|20|-|-|SOMMER", "-|Diverse Spender|-|17|-|-|Sommer",
        "-|Diverse Spender|-|8|-|-|Winter"}},
  };
  for (const Case& c : cases) {
    // All five kinds share one EXPECT_EQ, so the trace tells which of them failed.
    SCOPED_TRACE(qdl::donationListKindText(c.kind).toStdString());
    EXPECT_EQ(lines(qdl::buildDonationStatistics(fixture(), c.kind)), c.expected);
  }
  // No donations give no rows at all, not a row with the sum 0.
  EXPECT_TRUE(qdl::buildDonationStatistics({}, DonationListKind::SummiertJahr).empty());
  EXPECT_EQ(qdl::donationListKindOf(-1), DonationListKind::Detailliert);  // no choice
}

// Two donors of one name and place with equal donations print in the order of their addresses,
// whichever the donations came in.
TEST(DonationsStatistics, DonorsEqualInWhatIsPrintedKeepTheOrderOfTheirAddresses) {
  const auto namedAlike = [](int address) {
    DonationEntry donation = entry(address, QDate(2024, 2, 1), 5, "Sommer");
    donation.DonorName = QStringLiteral("Rossi Anna");
    donation.DonorPlace = QStringLiteral("Bozen");
    return donation;
  };
  // Both input orders must give the same list. A stable sort on the printed fields alone would
  // leave 12 before 11 in the first round.
  for (const auto& donations : {std::vector<DonationEntry>{namedAlike(12), namedAlike(11)},
                                std::vector<DonationEntry>{namedAlike(11), namedAlike(12)}}) {
    EXPECT_THAT(lines(qdl::buildDonationStatistics(donations, DonationListKind::Detailliert)),
                ElementsAre("11|Rossi Anna|Bozen|5|2024-02-01|2024|Sommer",
                            "12|Rossi Anna|Bozen|5|2024-02-01|2024|Sommer"));
    // The two stay separate lines of 5 instead of one line of 10, because the grouping goes by
    // address and not by the printed name.
    EXPECT_THAT(lines(qdl::buildDonationStatistics(donations, DonationListKind::SummiertSpender)),
                ElementsAre("11|Rossi Anna|Bozen|5|-|-|-", "12|Rossi Anna|Bozen|5|-|-|-"));
  }
}

TEST(DonationsStatistics, SubtitleNamesThePeriodAndTheKind) {
  const QDate from(2024, 3, 1);
  const QDate to(2024, 3, 31);
  EXPECT_EQ(qdl::donationStatisticsSubtitle(from, to, DonationListKind::SummiertSpender),
            QStringLiteral(" vom 01.03.2024 bis 31.03.2024 - Summiert: Spender"));
  // An invalid date drops its half of the period. With both missing, the leading blank and the
  // dash go as well, and the kind stands alone.
  EXPECT_EQ(qdl::donationStatisticsSubtitle(from, {}, DonationListKind::Detailliert),
            QStringLiteral(" vom 01.03.2024 - Detailliert"));
  EXPECT_EQ(qdl::donationStatisticsSubtitle({}, to, DonationListKind::SummiertAktion),
            QStringLiteral(" bis 31.03.2024 - Summiert: Aktion"));
  EXPECT_EQ(qdl::donationStatisticsSubtitle({}, {}, DonationListKind::SummiertJahr),
            QStringLiteral("Summiert: Jahr"));
}

class DonationsStatisticsDatabase : public testing::Test {
 protected:
  void SetUp() override {
    memberstest::membersApplication();
    // The report prints amounts in this format, such as 1.234,50, and the PDF is searched for that
    // text.
    qdl::setFormatSettings(qdl::germanFormatSettings());
    // The dialog test sets no dates and expects the whole of March 2024, the month of this fixed
    // day.
    qdl::setClock([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
    qdl::registerMembersArea();
  }
  // The clock is shared by the whole program, so the fixed day must not reach the tests that
  // follow.
  void TearDown() override { qdl::setClock(nullptr); }
  // Inserts the row by plain SQL, without going through TSpende. Address 0 becomes null, and an
  // address that does not exist can be stored too. The amount is written with a decimal point
  // whatever the format settings are, as SQL needs it.
  void donation(int number, int address, const char* date, double amount, const char* campaign) {
    db.execute(QStringLiteral("insert into SPENDE (ID, RVS, VKEY, ADRESSE_ID, DATUM, BETRAG, "
                              "AKTION) values (gen_id(G_COMMON_ID, 1), 0, %1, %2, '%3', %4, '%5')")
                   .arg(number)
                   .arg(address ? QString::number(address) : QStringLiteral("null"))
                   .arg(QString::fromLatin1(date))
                   .arg(amount)
                   .arg(QString::fromLatin1(campaign)));
  }
  // Takes the whole way from the filter to the printed rows: condition, query, grouping, text. An
  // invalid date leaves its side of the period open, and an empty campaign lets all campaigns
  // through.
  QStringList read(const QDate& from, const QDate& to, const QString& campaign,
                   DonationListKind kind) {
    const auto donations =
        qdl::readDonations(db.connection(), qdl::donationStatisticsCondition(from, to, campaign));
    return lines(qdl::buildDonationStatistics(donations, kind));
  }

  memberstest::MembersDatabase db;
};

TEST_F(DonationsStatisticsDatabase, PeriodAndCampaignSelectTheDonationsWithTheirDonors) {
  const int rossi = db.addAddress("ROSSI", "Rossi", "Luca", 0);
  db.execute(
      QStringLiteral("update ADRESSE set PLZ = '39100', ORT = 'Bozen' where ID = %1").arg(rossi));
  // The first two dates are the bounds of March and belong to the period; the next two lie one day
  // outside it on either side.
  donation(1, rossi, "2024-03-01", 10, "Sommerfest");
  donation(2, rossi, "2024-03-31", 20, "SOMMER");
  donation(3, 0, "2024-04-01", 5, "Sommer");
  donation(4, 0, "2024-02-29", 7, "Winter");
  donation(5, 999999, "2024-02-28", 1, "Winter");  // names no address

  EXPECT_THAT(
      read(QDate(2024, 3, 1), QDate(2024, 3, 31), {}, DonationListKind::Detailliert),
      ElementsAre(
          QStringLiteral("%1|Rossi Luca|39100 Bozen|10|2024-03-01|2024|Sommerfest").arg(rossi),
          QStringLiteral("%1|Rossi Luca|39100 Bozen|20|2024-03-31|2024|SOMMER").arg(rossi)));
  // The campaign filter takes every campaign that starts with the text, in any letter case.
  EXPECT_THAT(read({}, {}, QStringLiteral("sOMMER"), DonationListKind::SummiertAktion),
              ElementsAre("-|Diverse Spender|-|20|-|-|SOMMER", "-|Diverse Spender|-|5|-|-|Sommer",
                          "-|Diverse Spender|-|10|-|-|Sommerfest"));
  // Without a filter all five donations count, the one with the unknown address included: 10 + 20
  // + 5 + 7 + 1 = 43.
  EXPECT_THAT(read({}, {}, {}, DonationListKind::SummiertJahr),
              ElementsAre("-|Diverse Spender|-|43|-|2024|-"));
  // The last day of the period counts, so the donation of 29 February is in. The unknown address
  // keeps its number and a line of its own, apart from the donations without donor. Both lines
  // have an empty name, and the test leaves their order open.
  EXPECT_THAT(read({}, QDate(2024, 2, 29), {}, DonationListKind::SummiertSpender),
              testing::UnorderedElementsAre("0|-|-|7|-|-|-", "999999|-|-|1|-|-|-"));
  EXPECT_THAT(read(QDate(2025, 1, 1), {}, {}, DonationListKind::Detailliert), testing::IsEmpty());
}

// The shell's company as the dialog reads it: by class name, its list name by column name.
class TFirma : public TBaseVKey {
  QDL_RECORD_CLASS(TFirma)
 public:
  using TBaseVKey::TBaseVKey;
  QString LISTENBEZ;
  const qdl::ColumnList& Columns() const override {
    // Ties the column name to the member. The list is built at the first call and then shared by
    // all records of the class.
    static const qdl::ColumnList columns{{"LISTENBEZ", &TFirma::LISTENBEZ}};
    return columns;
  }
};

// Clicks the given buttons of the dialog, one per showing.
class DialogClicks : public QObject {
 public:
  DialogClicks(QWidget* dialog, std::deque<QToolButton*> buttons)
      : dialog_(dialog), buttons_(std::move(buttons)) {
    // Qt drops the filter by itself when either of the two objects is destroyed, so the order in
    // which they go does not matter.
    dialog->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each Show event uses up one button; once none are left, further showings pass without a
    // click.
    if (watched == dialog_ && event->type() == QEvent::Show && !buttons_.empty()) {
      QToolButton* button = buttons_.front();
      buttons_.pop_front();
      // The click is put off until the event loop runs again, because the dialog is still being
      // shown at this point. With the button as context, the click is dropped if the button is
      // deleted first.
      QTimer::singleShot(0, button, &QToolButton::click);
    }
    // False lets the dialog handle the event itself as well.
    return false;
  }

 private:
  QWidget* dialog_;
  std::deque<QToolButton*> buttons_;
};

QString pdfText(const QString& file) {
  QProcess process;
  // -layout keeps the columns of a line side by side, and the final "-" sends the text to standard
  // output. If the program cannot be started, the result is empty and the first search in it
  // fails.
  process.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), file, QStringLiteral("-")});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(DonationsStatisticsDatabase, DialogPrintsThePeriodsDonationsToPdfAndXlsx) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const int rossi = db.addAddress("ROSSI", "Rossi", "Luca", 0);
  donation(1, rossi, "2024-03-05", 1234.5, "Sommer");
  donation(2, 0, "2024-03-06", 10, "Winter");
  donation(3, rossi, "2024-04-01", 99, "Sommer");  // outside the month
  // The test creates the company's table itself; the LISTENBEZ of its one row is expected again in
  // the PDF.
  db.execute(
      QStringLiteral("create table FIRMA (ID integer not null primary key, RVS integer, "
                     "VKEY varchar(10), LISTENBEZ varchar(100))"));
  db.execute(
      QStringLiteral("insert into FIRMA (ID, RVS, VKEY, LISTENBEZ) values (1, 0, 'F', "
                     "'Verein Quendorlast')"));
  qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<TFirma>());

  auto dialog = std::make_unique<TrptDruckSpende_Statistik>();
  // Ownership goes to ShowReportStartForm below, so this pointer serves to set the form up
  // beforehand and must not be used after that call.
  TrptDruckSpende_Statistik* form = dialog.get();
  EXPECT_EQ(form->ReportKey, QStringLiteral("rptDruckSpende_Statistik"));
  QStringList outputs;
  // Takes the place of the normal output and prints to a file in the temporary directory. The
  // number of outputs so far goes into the name, so the first is statistik0.pdf. The captured
  // locals stay alive while the dialog runs, as it is shown from within this function.
  form->OutputReport = [&](report::Report& report) {
    const QString file = dir.filePath(QStringLiteral("statistik%1.pdf").arg(outputs.size()));
    report.DeviceType = QStringLiteral("PDF");
    report.TextFileName = file;
    report::printReport(report);
    outputs << file;
  };
  // The first showing clicks the preview, the next one the cancel button, which ends the dialog.
  DialogClicks clicks(form, {form->sbPreview, form->sbCancel});
  ShowReportStartForm(std::move(dialog));
  // The preview has printed once and the cancel nothing. It has to be an ASSERT, because
  // outputs.front() below needs an element.
  ASSERT_EQ(outputs.size(), 1);

  const QString pdf = pdfText(outputs.front());
  EXPECT_THAT(pdf.toStdString(), HasSubstr("Druck Spendenstatistik"));
  EXPECT_THAT(pdf.toStdString(), HasSubstr("Verein Quendorlast"));
  // Neither the period nor the kind was chosen by the test: these are the values the dialog starts
  // with.
  EXPECT_THAT(pdf.toStdString(), HasSubstr("vom 01.03.2024 bis 31.03.2024 - Detailliert"));
  for (const char* heading : {"Aktion", "Spender", "Jahr", "Datum", "Betrag", "Seite 1"})
    EXPECT_THAT(pdf.toStdString(), HasSubstr(heading));
  EXPECT_THAT(pdf.toStdString(), HasSubstr("Rossi Luca"));
  EXPECT_THAT(pdf.toStdString(), HasSubstr("1.234,50"));
  // 1234.50 and 10.00 make 1244.50; with the donation of April it would be 1.343,50.
  EXPECT_THAT(pdf.toStdString(), HasSubstr("1.244,50"));  // the sum
  EXPECT_THAT(pdf.toStdString(), testing::Not(HasSubstr("99,00")));

  // An empty period prints the headings and a sum of 0,00.
  TrptDruckSpende_Statistik empty;
  // This form is never shown. InitForm is called directly, the fields are filled in by hand, and
  // BuildReport hands over the report, which the test then prints itself.
  empty.InitForm();
  empty.edDatum_von->SetDateValue(QDate(2030, 1, 1));
  empty.edDatum_bis->SetDateValue(QDate(2030, 1, 31));
  // Index 1 is the list summed by donor, as the subtitle checked below shows.
  empty.cbArt->setCurrentIndex(1);
  bool again = false;
  QString layout;
  report::Report* report = empty.BuildReport(again, layout);
  ASSERT_NE(report, nullptr);
  report->DeviceType = QStringLiteral("PDF");
  report->TextFileName = dir.filePath(QStringLiteral("leer.pdf"));
  report::printReport(*report);
  const QString emptyPdf = pdfText(report->TextFileName);
  EXPECT_THAT(emptyPdf.toStdString(),
              HasSubstr("vom 01.01.2030 bis 31.01.2030 - Summiert: Spender"));
  EXPECT_THAT(emptyPdf.toStdString(), HasSubstr("Betrag"));
  EXPECT_THAT(emptyPdf.toStdString(), HasSubstr("0,00"));

  // The spreadsheet export of the by-donor list.
  empty.edDatum_von->SetDateValue(QDate(2024, 3, 1));
  empty.edDatum_bis->SetDateValue(QDate(2024, 3, 31));
  // The same form builds a second report from the new dates; the kind chosen above still applies.
  report = empty.BuildReport(again, layout);
  report->DeviceType = QStringLiteral("XLSReport");
  report->TextFileName = dir.filePath(QStringLiteral("statistik.xlsx"));
  report::printReport(*report);
  // An xlsx file is a zip archive in which texts usually sit in the shared strings and numbers in
  // the sheet, so both members are joined for the search.
  const QString cells =
      testsupport::ReadZipMember(report->TextFileName, "xl/sharedStrings.xml") +
      testsupport::ReadZipMember(report->TextFileName, "xl/worksheets/sheet1.xml");
  EXPECT_THAT(cells.toStdString(), HasSubstr("Rossi Luca"));
  // The cell holds the bare number with a decimal point, not the German text of the PDF.
  EXPECT_THAT(cells.toStdString(), HasSubstr("1234.5"));
  EXPECT_THAT(cells.toStdString(), HasSubstr("Summiert: Spender"));
}

}  // namespace test_donations_statistics

// The service-report overview: each filter run as a statement on Firebird, the values a row
// shows (amount, times, charged flag, invoice address gone), the footer over the amounts, the
// mail-merge clauses of the last filter and of 2,000 selected rows run on Firebird, and the
// xlsx export read back.

#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uFormatSettings.h"
#include "care/CareService.h"
#include "care/fBetreuungUebersicht.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "members/MembersService.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "tests/care/CareBillingTestSupport.h"
#include "tests/care/CareFormSupport.h"
#include "tests/support/FileReading.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_care_overview {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Drives the overview as a user would: the tests fill filter fields, call sbStartFilterClick and
// read what reached the grid's memory model. The stored values and the displayed texts are read
// separately, because they differ for times. The filter also leaves its clause in LastWhere, and
// the mail-merge test appends that clause, or one made from the selected rows, to a select of its
// own, so the filter has to run first. The amounts are checked without a window, through
// careOverviewAmount.
const QDateTime kNow(QDate(2025, 3, 20), QTime(9, 0));

// Kinds 0 and 1 are paid by time: 45 minutes x 2 are 1.5 hours, at 15.5 that makes 23.25. There a
// quantity of 0 counts as 1, so 90 minutes at 20 stay 30. Kind 2 is paid by quantity alone, so 600
// minutes with quantity 0 give 0. The result is rounded to cents, 1.668 to 1.67. The price is
// rounded before it is multiplied: 2 x 7.01 = 14.02, where 2 x 7.005 would give 14.01.
TEST(BillingOverview, AmountsOfEachKind) {
  struct Case {
    int art;
    int zeitMin;
    double menge;
    double lohn;
    double betrag;
  } cases[] = {{0, 90, 1, 20, 30},     {0, 90, 0, 20, 30},  {1, 45, 2, 15.5, 23.25},
               {2, 0, 2, 45.5, 91},     {2, 600, 0, 45, 0},  {0, 10, 1, 10.01, 1.67},
               // From the price rounded to cents: 7.005 shows as 7.01.
               {2, 0, 2, 7.005, 14.02}, {0, 60, 2, 7.005, 14.02}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(qdl::careOverviewAmount({c.art, c.zeitMin, c.menge, c.lohn}), c.betrag)
        << c.art << " " << c.zeitMin << " " << c.menge << " " << c.lohn;
}

// Holds two care cases that differ in who pays: Bergmann's case 7 is invoiced to Zahler, Altmann's
// case 8 to Altmann himself. This lets the filter on the invoice address be told from the one on
// the client.
class BillingOverviewWindow : public testing::Test {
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
    payer = caretest::addBillingAddress(db, {"ZAHLER", "Zahler", "Max", "Lana"});
    pflege = caretest::addActivityType(db, "PFLEGE");
    fallBerg = caretest::addCareCase(db, {7, berg, payer});
    fallAlt = caretest::addCareCase(db, {8, alt, alt});
  }
  void TearDown() override {
    // The windows are owned by the test bodies and are gone by now, so this clears up what they
    // queued for deletion while the services are still set.
    caretest::processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
    // The chooser set by the export test captures a local variable by reference. It must not
    // outlive that test, or a later export would read a dead string.
    grid::setExportFileChooser({});
  }
  int addReport(int fall, int worker, QDate datum, int art, int zeitMin, double menge,
                double lohn) {
    caretest::ServiceReport row;
    row.Betreuung = fall;
    row.Mitarbeiter = worker;
    row.Taetigkeit = pflege;
    row.Datum = datum;
    row.Art = art;
    row.ZeitMin = zeitMin;
    row.Menge = menge;
    row.Lohn = lohn;
    return caretest::addServiceReport(db, row);
  }
  // Reads the stored values of one field in row order, not the texts the grid displays: a time of
  // 08:00 comes back here as "480", an empty cell as "".
  static QStringList column(const TfmBetreuungUebersicht& form, const char* field) {
    const grid::RowStore& store = form.dxDBGrid->MemoryModel()->Store();
    const int index = store.FieldIndex(QString::fromLatin1(field));
    QStringList values;
    for (int row = 0; row < store.RowCount(); ++row) values << store.Value(row, index).toString();
    return values;
  }
  static void clear(TfmBetreuungUebersicht& form) {
    // Changing cbArt starts the filter at once. Blocking its signals keeps this reset from running
    // a query while the other fields still hold old values.
    const QSignalBlocker quiet(form.cbArt);
    form.cbArt->setCurrentIndex(0);
    for (TEnhEdit* edit : {form.edVKey, form.edAdresse_ID_Betreuter, form.edDatum_von,
                           form.edDatum_bis, form.edAdresse_ID_Mitarbeiter,
                           form.edAdresse_id_Rechnungstraeger}) {
      edit->clear();
      // Emptying the text is not enough: the address found earlier is kept apart from it in
      // LookupID and has to be reset as well.
      edit->LookupID = 0;
    }
  }
  // Setting the text from code does not leave the field, so the exit handler is called by hand to
  // look the key up.
  static void setAddress(TEnhEdit* edit, const char* key, TfmBetreuungUebersicht& form) {
    edit->setText(QString::fromLatin1(key));
    form.edAdresseExit(edit);
  }

  caretest::CareDatabase db;
  std::shared_ptr<caretest::RecordingMessages> messages =
      std::make_shared<caretest::RecordingMessages>();
  int rossi = 0, verdi = 0, berg = 0, alt = 0, payer = 0, pflege = 0, fallBerg = 0, fallAlt = 0;
};

TEST_F(BillingOverviewWindow, EveryFilterRunsOnFirebird) {
  // One report lies on 10 March itself, the date used for both "von" and "bis". Both filters must
  // keep it, so the range includes its two ends.
  const int normal = addReport(fallBerg, rossi, QDate(2025, 3, 3), 0, 90, 1, 20);
  const int night = addReport(fallBerg, verdi, QDate(2025, 3, 10), 2, 0, 2, 45.5);
  const int weekend = addReport(fallAlt, rossi, QDate(2025, 3, 15), 1, 60, 0, 18);
  std::unique_ptr<TfmBetreuungUebersicht> form(new TfmBetreuungUebersicht);
  auto ids = [](std::initializer_list<int> values) {
    QStringList list;
    for (int value : values) list << QString::number(value);
    return list;
  };
  struct Filter {
    const char* name;
    std::function<void(TfmBetreuungUebersicht&)> set;
    QStringList ids;
  };
  const Filter filters[] = {
      {"alle", [](auto&) {}, ids({normal, night, weekend})},
      {"Nummer", [](auto& f) { f.edVKey->setText("8"); }, ids({weekend})},
      {"Betreuter", [](auto& f) { setAddress(f.edAdresse_ID_Betreuter, "BERG", f); },
       ids({normal, night})},
      {"von", [](auto& f) { f.edDatum_von->SetDateValue(QDate(2025, 3, 10)); }, ids({night, weekend})},
      {"bis", [](auto& f) { f.edDatum_bis->SetDateValue(QDate(2025, 3, 10)); }, ids({normal, night})},
      {"Mitarbeiter", [](auto& f) { setAddress(f.edAdresse_ID_Mitarbeiter, "VERDI", f); },
       ids({night})},
      {"Rechnungsträger",
       [](auto& f) { setAddress(f.edAdresse_id_Rechnungstraeger, "ZAHLER", f); },
       ids({normal, night})},
  };
  // The window is shared by all rounds, so clear has to run before a filter is set; otherwise the
  // conditions would add up and a round would test more than its own field.
  for (const Filter& filter : filters) {
    SCOPED_TRACE(filter.name);
    clear(*form);
    filter.set(*form);
    form->sbStartFilterClick();
    EXPECT_THAT(column(*form, "ID"), testing::UnorderedElementsAreArray(filter.ids));
  }
  // Choosing a kind filters at once.
  clear(*form);
  // Index 3 of the box selects kind 2, the night: the kinds sit one place further down, because
  // index 0 is the choice without a filter. sbStartFilterClick is not called, since the change
  // alone must filter.
  form->cbArt->setCurrentIndex(3);
  EXPECT_THAT(column(*form, "ID"), ElementsAre(QString::number(night)));
  EXPECT_TRUE(form->LastWhere.contains("Betreuung_meldung.Art")) << form->LastWhere.toStdString();
  // A filter that brings up a message has not run cleanly, even if the grid happens to hold the
  // expected rows.
  EXPECT_TRUE(messages->texts.isEmpty()) << messages->texts.join('\n').toStdString();
}

TEST_F(BillingOverviewWindow, RowsShowTheirValuesAndTheFooterTotalsTheAmounts) {
  addReport(fallBerg, rossi, QDate(2025, 3, 3), 0, 90, 0, 20);
  addReport(fallBerg, verdi, QDate(2025, 3, 10), 2, 0, 2, 45.5);
  // Touches the night report only. Its flag set to null must still show as charged, "true" in the
  // last column, and the end time 0 must show as empty, while the start 480 stays.
  db.execute(QStringLiteral("update BETREUUNG_MELDUNG set IS_ZUVERRECHNENBETREUER = null, "
                            "UHRZEIT_VON = 480, UHRZEIT_BIS = 0 where ART = 2"));
  // An invoice address that is gone leaves its column empty.
  db.execute(QStringLiteral("update BETREUUNG set ADRESSE_ID_RECHNUNG = 999999 where ID = %1")
                 .arg(fallAlt));
  addReport(fallAlt, rossi, QDate(2025, 3, 4), 1, 30, 1, 10);
  std::unique_ptr<TfmBetreuungUebersicht> form(new TfmBetreuungUebersicht);
  form->edDatum_bis->SetDateValue(QDate(2025, 3, 31));
  form->sbStartFilterClick();
  const QStringList rows = [&] {
    QStringList result;
    const QStringList betreuung = column(*form, "Betreuung"), art = column(*form, "Art"),
                      rechnung = column(*form, "Rechnungstraeger"),
                      mitarbeiter = column(*form, "Mitarbeiter"), zeit = column(*form, "Zeit_min"),
                      von = column(*form, "Uhrzeit_von"), bis = column(*form, "Uhrzeit_bis"),
                      betrag = column(*form, "Betrag"), verrechnen = column(*form, "Verrechnen"),
                      betreuter = column(*form, "Betreuter");
    // Joins ten columns into one text per row, so a mismatch shows the whole row. The amounts are
    // 90 minutes at 20 = 30, 2 nights at 45.5 = 91 and 30 minutes at 10 = 5.
    for (qsizetype i = 0; i < betreuung.size(); ++i)
      result << QStringList{betreuung[i], betreuter[i], rechnung[i], mitarbeiter[i], art[i],
                            zeit[i],      von[i],       bis[i],      betrag[i],      verrechnen[i]}
                    .join('|');
    return result;
  }();
  // The times are minutes, shown as "hh:mm" (and exported as time values).
  EXPECT_THAT(rows, UnorderedElementsAre(
                        "7|Bergmann Eva (Brixen)|Zahler Max (Lana)|Rossi Luca (Bozen)|Normal|"
                        "90|||30|true",
                        "7|Bergmann Eva (Brixen)|Zahler Max (Lana)|Verdi Anna (Meran)|Nacht||"
                        "480||91|true",
                        "8|Altmann Otto (Klausen)||Rossi Luca (Bozen)|Wochenende|30|||5|true"));
  // Reads the display texts through the model index, in contrast to column. The position of a
  // column in State().Columns() serves as its column number in the model.
  const auto shown = [&](const char* field) {
    const auto& columns = form->dxDBGrid->State().Columns();
    int at = 0;
    while (columns[size_t(at)]->FieldName != QLatin1String(field)) ++at;
    QStringList texts;
    const grid::MemoryModel* model = form->dxDBGrid->MemoryModel();
    for (int row = 0; row < model->rowCount(); ++row)
      texts << model->index(row, at).data().toString();
    return texts;
  };
  EXPECT_THAT(shown("Zeit_min"),
              UnorderedElementsAre(MinutesToTimeText(90, false), "", MinutesToTimeText(30, false)));
  EXPECT_THAT(shown("Uhrzeit_von"), UnorderedElementsAre("", "08:00", ""));
  grid::Column* betrag = form->dxDBGrid->State().ColumnByField("Betrag");
  EXPECT_EQ(betrag->SummaryKind, grid::SummaryKind::skSum);
  EXPECT_EQ(form->dxDBGrid->State().ColumnByField("Preis")->SummaryKind,
            grid::SummaryKind::skNone);
  // The footer adds the calculated amounts: 30 + 91 + 5 = 126. Preis has no sum, as adding up
  // hourly and nightly rates would mean nothing.
  EXPECT_DOUBLE_EQ(form->dxDBGrid->MemoryModel()->TotalSummary(betrag).toDouble(), 126.0);
}

TEST_F(BillingOverviewWindow, MailMergeClausesOfTheFilterAndOfTwoThousandSelectedRows) {
  // Inserts the rows inside Firebird in one go. They all belong to Rossi and Bergmann's case, and
  // the single report added next differs in both, so a clause that catches too much counts 2001.
  db.execute(QStringLiteral(
      "execute block as declare i integer = 0; begin while (i < 2000) do begin "
      "insert into BETREUUNG_MELDUNG (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, TAETIGKEIT_ID, "
      "DATUM, ZEIT_MIN, MENGE, ART, LOHN) values (gen_id(G_COMMON_ID, 1), 0, %1, %2, %3, "
      "'2025-03-10', 30, 0, 0, 12); i = i + 1; end end")
                 .arg(fallBerg)
                 .arg(rossi)
                 .arg(pflege));
  const int other = addReport(fallAlt, verdi, QDate(2025, 3, 11), 0, 30, 0, 12);
  // Names the tables and the aliases ab and am that the clauses may refer to, and ends in a blank
  // because a clause is appended directly.
  const QString from = QStringLiteral(
      "select count(*) from Betreuung inner join adresse ab on ab.id = "
      "Betreuung.Adresse_id_betreuter inner join Betreuung_meldung on "
      "Betreuung_meldung.Betreuung_id = Betreuung.Id inner join adresse am on am.id = "
      "Betreuung_meldung.Adresse_id_mitarbeiter ");
  std::unique_ptr<TfmBetreuungUebersicht> form(new TfmBetreuungUebersicht);
  // Before any filter: every care case.
  EXPECT_EQ(qdl::careOverviewMergeClause(form->LastWhere).simplified(), "where (Betreuung.id > 0)");
  // An empty filter must still yield a complete where clause. The select joins the reports, so it
  // counts reports, not cases: 2000 + 1.
  EXPECT_EQ(db.value(from + qdl::careOverviewMergeClause(QString())).toInt(), 2001);

  setAddress(form->edAdresse_ID_Mitarbeiter, "ROSSI", *form);
  form->sbStartFilterClick();
  ASSERT_EQ(form->dxDBGrid->MemoryModel()->rowCount(), 2000);
  // A filter that is present is passed on unchanged, so the letters go to the same rows that the
  // grid shows.
  EXPECT_EQ(qdl::careOverviewMergeClause(form->LastWhere), form->LastWhere);
  EXPECT_EQ(db.value(from + form->LastWhere).toInt(), 2000);

  form->dxDBGrid->ActiveView()->selectAll();
  QStringList selected;
  // Collects the IDs of the selected rows from column 0. With 2,000 of them the clause has to cope
  // with a long list, and running it shows whether Firebird accepts it.
  ASSERT_TRUE(GetSelectedIDs(*form->dxDBGrid, 0, selected));
  ASSERT_EQ(selected.size(), 2000);
  const QString clause = qdl::careOverviewSelectionClause(selected, -1);
  EXPECT_EQ(db.value(from + clause).toInt(), 2000) << clause.left(200).toStdString();
  // With nothing selected, the ID given as second argument decides, here a single report. The call
  // above passes -1 there, as its selection is filled.
  EXPECT_EQ(db.value(from + qdl::careOverviewSelectionClause({}, other)).toInt(), 1);
}

TEST_F(BillingOverviewWindow, ExportWritesTheRowsToAnXlsxFile) {
  addReport(fallBerg, rossi, QDate(2025, 3, 3), 1, 90, 1, 20);
  QTemporaryDir dir;
  const QString file = dir.filePath("uebersicht.xlsx");
  // Answers the question for a file name, so that no dialog waits for input. The path lies in a
  // QTemporaryDir, which removes the file at the end of the test.
  grid::setExportFileChooser([&](QWidget*) { return file; });
  std::unique_ptr<TfmBetreuungUebersicht> form(new TfmBetreuungUebersicht);
  // The filter fetches the rows; the export then writes what the grid holds.
  form->sbStartFilterClick();
  EXPECT_TRUE(form->Overview->ExportView());
  // An xlsx file is a zip archive, and cell texts are commonly kept in this member. The words
  // looked for cover a column heading, an address, the name of kind 1 and the activity, so
  // headings and rows are both proved.
  const QString strings = testsupport::ReadZipMember(file, "xl/sharedStrings.xml");
  for (const char* text : {"Rechnungsträger", "Bergmann Eva (Brixen)", "Wochenende", "PFLEGE"})
    EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text << "\n" << strings.toStdString();
}

}  // namespace test_care_overview

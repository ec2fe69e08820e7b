// The member overview on a real database: its filters and the row tests after the query, the
// calendar age, the SMS numbers, and the card labels: one dialog per row, each closing after its
// preview, with 50 × 25 mm pages read back and the printed persons' cards marked.

#include "base/uClock.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "members/MemberAddressFilter.h"
#include "members/MembersService.h"
#include "members/fMitgliedschaftUebersicht.h"
#include "members/rDruckEtikette.h"
#include "platform/grid/GridGroupByBox.h"
#include "platform/grid/GridView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/members/MembersFormSupport.h"
#include "tests/members/MembersTestDatabase.h"


#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace test_member_overview {

using memberstest::processDeletes;

// The fixed today of this fixture. BERT leaves on this very day and must still count as active,
// ANNA is 24 on it, and the printed cards carry it as their date.
const QDate kOverviewToday(2024, 6, 15);

// Waits at most 60 seconds and returns standard output only. If the tool cannot be started the
// result is empty, and the checks that expect a text in it fail.
QString runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The values of a field in the overview's grid, in the order shown.
QStringList shown(const TfmMitgliedschaftUebersicht& overview, const char* field) {
  const grid::MemoryModel* model = overview.dxDBGrid->MemoryModel();
  const int index = model->Store().FieldIndex(QString::fromLatin1(field));
  QStringList values;
  for (const int row : model->VisibleRows()) values << model->Store().Value(row, index).toString();
  return values;
}

// Sorts its own copy, so tests can compare which persons are listed without depending on the
// grid's order.
QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

// Three memberships of six persons:
//   1 family, district NORD: ANNA (main, IT, born 29.02.2000, mobile, "Schule"), BERT (impaired,
//     leaves today), CARL (left 30.06.2023); their addresses in NORD;
//   2 single, district SUED: DORA (main, admitted 01.02.2024, mobile, "Sport"), address in OST;
//   3 family, district NORD: EMIL (main), FRED (without own admission); addresses in SUED.
class DuesMemberOverview : public testing::Test {
 protected:
  // The services and ini files are prepared before the forms are registered, and the addresses
  // exist before properties and memberships refer to them by key.
  void SetUp() override {
    memberstest::membersApplication();
    ASSERT_TRUE(folder.isValid());
    qdl::setClock([] { return QDateTime(kOverviewToday, QTime(10, 30)); });
    qdl::setMessageDialogService(messages);
    qdl::setIniConfigFolder(folder.path());
    qdl::initializeIniFiles();
    QFile setting(QDir(folder.path()).filePath(QStringLiteral("Setting.Ini")));
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
    setting.write("[INI-DATEI]\nGlobal=" + QFile::encodeName(folder.path()) + "/\n");
    // Closed explicitly so that the path is written to the file before anything reads it back. The
    // global file created next stays empty.
    setting.close();
    QFile installation(QDir(folder.path()).filePath(GlobalIniFileName()));
    ASSERT_TRUE(installation.open(QIODevice::WriteOnly));
    installation.close();
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerMembersArea();
    BaseConfig.CurrentYear = 2024;
    // ANNA gets the second language and the others the first. The label test relies on this: her
    // card must come out in Italian and BERT's in German.
    const int de = db.addLanguage("DE", 0);
    const int it = db.addLanguage("IT", 1);
    for (const char* district : {"NORD", "SUED", "OST"}) db.addDistrict(district);
    db.addAddress("ANNA", "Muster", "Anna", it);
    db.addAddress("BERT", "Muster", "Bert", de);
    db.addAddress("CARL", "Muster", "Carl", de);
    db.addAddress("DORA", "Rossi", "Dora", de);
    db.addAddress("EMIL", "Verdi", "Emil", de);
    db.addAddress("FRED", "Verdi", "Fred", de);
    // Street and house number are stored apart, and the overview has to show them joined as
    // "Hauptstraße 1". The leap-day birthday also serves the filter for a single birth date.
    db.execute("update ADRESSE set GEBURTS_DATUM = '2000-02-29', TELEFON2 = '3331112222', "
               "STRASSE = 'Hauptstraße', HAUSNUMMER = '1', PLZ = '39100', ORT = 'Bozen' "
               "where VKEY = 'ANNA'");
    db.execute("update ADRESSE set TELEFON2 = '3332223333' where VKEY = 'DORA'");
    // BERT is not a main member. His mark is what separates ANNA from DORA and EMIL in the two
    // filters on main members with and without impaired family members.
    db.execute("update ADRESSE set BEHINDERUNG = 1 where VKEY = 'BERT'");
    // The second argument goes into the IN list as it stands, so the caller has to supply the
    // quotes and commas.
    const auto inDistrict = [&](const char* district, const char* addresses) {
      db.execute(QStringLiteral("update ADRESSE set BEZIRK_ID = (select ID from BEZIRK where "
                                "VKEY = '%1') where VKEY in (%2)")
                     .arg(QString::fromLatin1(district), QString::fromLatin1(addresses)));
    };
    inDistrict("NORD", "'ANNA', 'BERT', 'CARL'");
    // DORA, EMIL and FRED live in other districts than their memberships belong to. A filter on
    // "OST;SUED" that read the membership's district would find DORA alone instead of all three.
    inDistrict("OST", "'DORA'");
    inDistrict("SUED", "'EMIL', 'FRED'");
    for (const char* property : {"Schule", "Sport"})
      db.execute(QStringLiteral("insert into EIGENSCHAFT (ID, RVS, VKEY, IS_INAKTIV) values "
                                "(gen_id(G_COMMON_ID, 1), 0, '%1', 0)")
                     .arg(QString::fromLatin1(property)));
    // Looks up both IDs by key within the insert, so an unknown address or property adds no row
    // and gives no error.
    const auto tag = [&](const char* address, const char* property) {
      db.execute(QStringLiteral("insert into ADRESSE_EIGENSCHAFT (ID, RVS, ADRESSE_ID, "
                                "EIGENSCHAFT_ID) select gen_id(G_COMMON_ID, 1), 0, a.ID, e.ID "
                                "from ADRESSE a, EIGENSCHAFT e where a.VKEY = '%1' and e.VKEY = "
                                "'%2'")
                     .arg(QString::fromLatin1(address), QString::fromLatin1(property)));
    };
    tag("ANNA", "Schule");
    tag("DORA", "Sport");
    // The three persons cover the cases of leaving: no date, today, and a date in the past. The
    // first one in the list becomes the main member.
    membership(1, "NORD", 0, QDate(2020, 1, 1),
               {{"ANNA", QDate(2020, 1, 1), {}},
                {"BERT", QDate(2020, 1, 1), kOverviewToday},
                {"CARL", QDate(2020, 1, 1), QDate(2023, 6, 30)}});
    membership(2, "SUED", 1, QDate(2024, 2, 1), {{"DORA", QDate(2024, 2, 1), {}}});
    // FRED has no admission of his own, so the overview has to fall back on the membership's
    // 01.01.2019, while EMIL keeps his own 03.03.2019.
    membership(3, "NORD", 0, QDate(2019, 1, 1),
               {{"EMIL", QDate(2019, 3, 3), {}}, {"FRED", {}, {}}});
  }
  // Leftover forms are deleted first, while the services they may call are still set. After that
  // the global state is handed back.
  void TearDown() override {
    processDeletes();
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder(QString());
    // Both hooks are static and may hold lambdas that refer to variables of the finished test.
    // They are set back to working functions that show the real dialog, so a later test that does
    // not replace them still finds one to call.
    TfmMitgliedschaftUebersicht::RunLabelDialog =
        [](std::unique_ptr<TfmBaseReportStart> form, std::unique_ptr<TBaseParameters> parameters) {
          ShowReportStartForm(std::move(form), std::move(parameters));
        };
    TfmMitgliedschaftUebersicht::RunSmsWindow = [](TfmSendSMS& window) { window.ShowModal(); };
  }

  struct Person {
    const char* address;
    QDate admitted;
    QDate left;
  };
  // Builds a membership with its persons in one record and stores it with a single WriteData. A
  // kind of 0 stands for a family and 1 for a single person.
  void membership(int number, const char* district, int kind, const QDate& admitted,
                  const std::vector<Person>& persons) {
    auto record = qdl::createRecord<TMitgliedschaft>();
    record->VKey = QString::number(number);
    record->BEZIRK_ID =
        db.value(QStringLiteral("select ID from BEZIRK where VKEY = '%1'").arg(district)).toInt();
    record->ART_MITGLIEDSCHAFT = kind;
    record->AUFNAHMEDATUM = admitted;
    record->SetModified(true);
    // Makes the first person of the list the main member and the following ones family members, so
    // the order in SetUp matters.
    bool first = true;
    for (const Person& person : persons) {
      record->Adressen->NewRow();
      record->Adressen->ADRESSE_ID =
          db.value(QStringLiteral("select ID from ADRESSE where VKEY = '%1'").arg(person.address))
              .toInt();
      record->Adressen->HAUPTADRESSE = first ? 1 : 0;
      record->Adressen->AUFNAHMEDATUM = person.admitted;
      record->Adressen->AUSTRITTSDATUM = person.left;
      record->Adressen->PostRow();
      first = false;
    }
    // A fatal failure ends this helper only. Since it is called from SetUp, googletest then does
    // not run the test body.
    ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }

  // The overview as the main window opens it: created, searched with its default filter.
  TfmMitgliedschaftUebersicht* open() {
    auto* form = dynamic_cast<TfmMitgliedschaftUebersicht*>(
        qdl::FormRegistry::Instance().Create(QStringLiteral("TfmMitgliedschaftUebersicht")));
    form->StartSearch({}, {});
    return form;
  }
  // The row is found by the property's name in the filter column, while the tick goes into the
  // column given, which is either the filter or the exclusion. A name that is not in the tree
  // ticks nothing.
  static void tickProperty(QTreeWidget* properties, const char* key, int column) {
    for (int row = 0; row < properties->topLevelItemCount(); ++row)
      if (properties->topLevelItem(row)->text(qdl::MemberAddressFilter::kPropertyFilter) ==
          QLatin1String(key))
        properties->topLevelItem(row)->setCheckState(column, Qt::Checked);
  }

  QTemporaryDir folder;
  memberstest::MembersDatabase db;
  std::shared_ptr<memberstest::RecordingMessages> messages =
      std::make_shared<memberstest::RecordingMessages>();
};

TEST_F(DuesMemberOverview, OpensEmptyAndEachFilterListsItsPersons) {
  struct Case {
    const char* name;
    std::function<void(TfmMitgliedschaftUebersicht&)> set;
    QStringList persons;
  };
  using Overview = TfmMitgliedschaftUebersicht;
  // Despite its name this is the number of the exclusion column and not a property. The cases pass
  // it to tickProperty to exclude persons.
  const int schule = qdl::MemberAddressFilter::kPropertyExclude;
  // Persons are listed by address key, in sorted order. The default leaves out CARL alone, who
  // left in 2023; BERT stays in because his leaving date is today. For the kind of membership,
  // index 2 of the combo box finds the kind stored as 1, so DORA is the result.
  const Case cases[] = {
      {"nur aktive (default)", [](Overview&) {}, {"ANNA", "BERT", "DORA", "EMIL", "FRED"}},
      {"Stand zum 31.12.2023",
       [](Overview& o) {
         // The status is set to its first entry so that the date decides. On 31.12.2023 DORA was
         // not yet admitted and CARL had already left. FRED, who has no admission date of his own,
         // is expected to be missing as well.
         o.cbStatus->setCurrentIndex(0);
         o.edMitgliedsstand_zum->setText("31.12.2023");
       },
       {"ANNA", "BERT", "EMIL"}},
      {"nur nicht aktive", [](Overview& o) { o.cbStatus->setCurrentIndex(2); }, {"CARL"}},
      {"Hauptmitglieder mit behinderten Fam.Mtgl.",
       [](Overview& o) { o.cbAdressen->setCurrentIndex(2); },
       {"ANNA"}},
      {"Hauptmitglieder ohne behinderten Fam.Mtgl.",
       [](Overview& o) { o.cbAdressen->setCurrentIndex(3); },
       {"DORA", "EMIL"}},
      {"alle ausser Hauptmitglieder", [](Overview& o) { o.cbAdressen->setCurrentIndex(4); },
       {"BERT", "FRED"}},
      {"Ausser without Filtern",
       [&](Overview& o) { tickProperty(o.Zusatz->cxGridEigenschaft, "Schule", schule); },
       {"BERT", "DORA", "EMIL", "FRED"}},
      {"Ausser with Filtern",
       [&](Overview& o) {
         // The filter ticks alone would find ANNA by Schule and DORA by Sport. The exclusion of
         // Schule then removes ANNA, so it has to win over the filter tick on the same property.
         tickProperty(o.Zusatz->cxGridEigenschaft, "Schule", schule);
         tickProperty(o.Zusatz->cxGridEigenschaft, "Schule",
                      qdl::MemberAddressFilter::kPropertyFilter);
         tickProperty(o.Zusatz->cxGridEigenschaft, "Sport",
                      qdl::MemberAddressFilter::kPropertyFilter);
       },
       {"DORA"}},
      {"UND of one property",
       [&](Overview& o) {
         // With a single property ticked, the UND condition must give the same person as a plain
         // filter on Sport.
         o.Zusatz->rbUnd->setChecked(true);
         tickProperty(o.Zusatz->cxGridEigenschaft, "Sport",
                      qdl::MemberAddressFilter::kPropertyFilter);
       },
       {"DORA"}},
      {"excluded address districts",
       [](Overview& o) { o.Zusatz->edBezirkAusser->setText("NORD;OST;GIBTESNICHT"); },
       {"EMIL", "FRED"}},
      {"address districts, not the membership's",
       [](Overview& o) { o.Zusatz->edBEZIRK->setText("OST;SUED"); },
       {"DORA", "EMIL", "FRED"}},
      {"Art Einzelperson", [](Overview& o) { o.cbArt_Mitgliedschaft->setCurrentIndex(2); },
       {"DORA"}},
      {"Geburtsdatum one day", [](Overview& o) { o.Zusatz->edGeburts_datum->setText("29.02.2000"); },
       {"ANNA"}},
  };
  // Each case gets a new overview, so that no tick or text of the case before remains, and the
  // closed one is deleted before the next is opened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfmMitgliedschaftUebersicht* overview = open();
    ASSERT_NE(overview, nullptr);
    // Opening alone must not run the search. The rows come with sbStartFilterClick after the case
    // has set its filters.
    EXPECT_EQ(overview->dxDBGrid->MemoryModel()->Store().RowCount(), 0) << "opens empty";
    EXPECT_EQ(overview->Zusatz->cbVerstorben->currentText(), "Nein");
    EXPECT_EQ(overview->cbAdressen->currentText(), "alle");
    EXPECT_EQ(overview->cbArt_Mitgliedschaft->currentText(), "Alle");
    c.set(*overview);
    overview->sbStartFilterClick();
    EXPECT_EQ(sorted(shown(*overview, "ADRESSE")), c.persons);
    EXPECT_THAT(messages->texts, testing::IsEmpty());
    overview->close();
    processDeletes();
  }
}

TEST_F(DuesMemberOverview, RowsShowAdmissionFallbackAgeAndMainPersonKeys) {
  TfmMitgliedschaftUebersicht* overview = open();
  overview->sbStartFilterClick();
  // The lists are read from the same visible rows, so one position belongs to the same person in
  // each of them.
  const QStringList persons = shown(*overview, "ADRESSE");
  const QStringList admitted = shown(*overview, "AUFNAHMEDATUM");
  const QStringList ages = shown(*overview, "ALTER");
  const QStringList mains = shown(*overview, "ADRESSE_HAUPT");
  const QStringList streets = shown(*overview, "STRASSE");
  const int anna = persons.indexOf("ANNA");
  const int fred = persons.indexOf("FRED");
  ASSERT_GE(anna, 0);
  ASSERT_GE(fred, 0);
  EXPECT_EQ(admitted[fred], "2019-01-01") << "the membership's admission";
  // The birthday of 29.02.2000 has already passed on 15.06.2024, which makes 24 full years.
  EXPECT_EQ(ages[anna], "24");
  EXPECT_EQ(ages[fred], "0") << "no birth date";
  // FRED is a family member, so his row has to name the main member of his membership and not
  // himself.
  EXPECT_EQ(mains[fred], "EMIL");
  EXPECT_EQ(streets[anna], "Hauptstraße 1");
  overview->close();
}

// Grouped through the group-by box's column: a group row per district of the membership, each
// with a footer counting its persons, and the total footer counting all.
TEST_F(DuesMemberOverview, GroupsByDistrictWithThePersonsCountedInEachGroupFooter) {
  TfmMitgliedschaftUebersicht* overview = open();
  overview->sbStartFilterClick();
  grid::View& view = *overview->dxDBGrid;
  grid::GroupByBox* box = view.GroupBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisibleTo(overview));
  // The field holds the membership's district. By the districts of the addresses the same five
  // persons would fall into three groups, with DORA alone in OST.
  grid::Column* district = view.State().ColumnByField(QStringLiteral("BEZIRK"));
  grid::Column* number = view.State().ColumnByField(QStringLiteral("NUMMER"));
  ASSERT_NE(district, nullptr);
  ASSERT_NE(number, nullptr);
  view.GroupBy(district);
  EXPECT_THAT(box->Captions(), testing::ElementsAre("Bezirk"));

  const grid::MemoryModel* model = view.MemoryModel();
  const auto& columns = view.State().Columns();
  // The model addresses cells by column position, so the column's place is worked out from its
  // pointer in the view's list.
  const int numberColumn =
      static_cast<int>(std::find(columns.begin(), columns.end(), number) - columns.begin());
  QStringList groups;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex group = model->index(row, 0);
    ASSERT_EQ(model->RowKind(group), grid::MemoryModel::RowType::rkGroup);
    // The footer is the last child of its group, after the rows of the persons.
    const QModelIndex footer = model->index(model->rowCount(group) - 1, numberColumn, group);
    ASSERT_EQ(model->RowKind(footer), grid::MemoryModel::RowType::rkGroupFooter);
    // Puts value, row count and footer text into one string. NORD becomes "NORD=4/Count: 4" from
    // ANNA, BERT, EMIL and FRED, so a footer that disagrees with the model's count shows at once.
    groups << model->GroupValue(group).toString() + u'=' +
                  QString::number(model->GroupRowCount(group)) + u'/' +
                  footer.data(Qt::DisplayRole).toString();
  }
  EXPECT_THAT(groups, testing::ElementsAre("NORD=4/Count: 4", "SUED=1/Count: 1"));
  EXPECT_EQ(model->TotalSummary(number).toInt(), 5);

  // The box's button takes the column out of the grouping again.
  box->findChild<QToolButton*>(QStringLiteral("GroupBydxDBGridBEZIRK"))->click();
  // Without a grouping the five persons stand on the top level again, with no group rows between
  // them.
  EXPECT_TRUE(view.State().GroupItems().empty());
  EXPECT_EQ(model->rowCount(), 5);
  overview->close();
}

// Takes both dates as arguments and needs neither clock nor database, which is why it runs without
// the fixture.
TEST(DuesCalendarAge, CountsWholeYearsUpToTheBirthday) {
  struct Case {
    QDate birth, today;
    int age;
  };
  // A year counts from the birthday itself: born on 16.06.1990, a person is 33 on 15.06.2024, one
  // born a day earlier is 34. In a year without a 29 February the leap-day birthday is reached on
  // 1 March, so 28.02.2023 gives 22 and 01.03.2023 gives 23. A missing birth date gives 0.
  const Case cases[] = {{QDate(1990, 6, 16), QDate(2024, 6, 15), 33},
                        {QDate(1990, 6, 15), QDate(2024, 6, 15), 34},
                        {QDate(2000, 2, 29), QDate(2023, 2, 28), 22},
                        {QDate(2000, 2, 29), QDate(2023, 3, 1), 23},
                        {QDate(2000, 2, 29), QDate(2024, 2, 29), 24},
                        {QDate(2000, 3, 1), QDate(2024, 2, 29), 23},
                        {QDate(), QDate(2024, 6, 15), 0}};
  for (const Case& c : cases)
    EXPECT_EQ(qdl::calendarAge(c.birth, c.today), c.age)
        << c.birth.toString(Qt::ISODate).toStdString() << " on "
        << c.today.toString(Qt::ISODate).toStdString();
}

TEST_F(DuesMemberOverview, FailingRowTestIsShownAndEndsTheFill) {
  TfmMitgliedschaftUebersicht* overview = open();
  // The exclusion is tested row by row after the main query. Without this tick the renamed column
  // would not be used in that test.
  tickProperty(overview->Zusatz->cxGridEigenschaft, "Schule",
               qdl::MemberAddressFilter::kPropertyExclude);
  // The excluded properties' test names a column the server no longer has.
  db.execute("alter table ADRESSE_EIGENSCHAFT alter column EIGENSCHAFT_ID to EIGENSCHAFT_ALT");
  overview->sbStartFilterClick();
  // The main query still works and would find five persons, but the list must stay empty once the
  // row test fails.
  EXPECT_EQ(shown(*overview, "ADRESSE"), QStringList{});
  // One message and not one for each person: the fill stops at the first failure instead of trying
  // the remaining rows.
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_THAT(messages->texts.front().toStdString(), testing::HasSubstr("EIGENSCHAFT_ID"));
  overview->close();
}

TEST_F(DuesMemberOverview, SmsGoesOnlyToRowsWithAMobileNumber) {
  TfmMitgliedschaftUebersicht* overview = open();
  overview->sbStartFilterClick();
  QStringList numbers;
  // Takes the place of the modal window, which would otherwise wait for a user, and keeps the
  // numbers the window was given.
  TfmMitgliedschaftUebersicht::RunSmsWindow = [&](TfmSendSMS& window) {
    numbers = window.Numbers();
  };
  overview->acSendSMS->trigger();
  // Five persons are listed, but only ANNA and DORA have a value in TELEFON2. The other three must
  // not add empty entries.
  EXPECT_EQ(sorted(numbers), (QStringList{"3331112222", "3332223333"}));
  overview->close();
}

TEST(DuesLabelPortions, ThousandIDsPerStatementAndTheConditionWithoutAList) {
  TDruckEtiketteStartParameter parameters;
  parameters.WhereClause = QStringLiteral("Mitgliedschaft_adresse.id = 7");
  // Without a list of IDs the caller's own condition is passed on as the single portion.
  EXPECT_EQ(qdl::labelPortions(parameters), QStringList{"Mitgliedschaft_adresse.id = 7"});
  // The condition from above remains set, yet the portions must now be built from the IDs. 1200 of
  // them make one portion of 1000 and one of 200, since Oracle refuses an IN list with more than
  // 1000 entries.
  for (int id = 1; id <= 1200; ++id) parameters.IDList << QString::number(id);
  parameters.IDList << QStringLiteral("7 or 1 = 1");
  const QStringList portions = qdl::labelPortions(parameters);
  ASSERT_EQ(portions.size(), 2);
  // The entries are counted by their separators, so 999 commas mean 1000 IDs.
  EXPECT_EQ(portions[0].count(u',') + 1, 1000);
  EXPECT_TRUE(portions[0].startsWith("Mitgliedschaft_adresse.id in (1,2,"));
  EXPECT_EQ(portions[1].count(u',') + 1, 200);
  EXPECT_FALSE(portions[1].contains("or")) << "a text that is no number stays out";
}

// Drives each label dialog as it shows: the tick as wanted, then the preview.
class LabelDriver : public QObject {
 public:
  // The filter sits on the application object and so sees the events of dialogs that do not exist
  // yet. The vector holds one wanted tick for each dialog, in the order in which they appear.
  explicit LabelDriver(std::vector<bool> memberData) : memberData_(std::move(memberData)) {
    qApp->installEventFilter(this);
  }
  // Removing the filter ties the driver's effect to its scope, so dialogs opened after the block
  // are not touched.
  ~LabelDriver() override { qApp->removeEventFilter(this); }
  int shown = 0;

 protected:
  // Returns false on each path, so the events still reach their targets and the dialog shows as
  // usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<TrptDruckEtikette*>(watched);
    if (!dialog || event->type() != QEvent::Show) return false;
    const int index = shown++;
    // Becomes null if the dialog is deleted before the timer fires, which the queued function
    // checks first.
    QPointer<TrptDruckEtikette> target(dialog);
    // The show event comes while the dialog is still being opened. The clicks are put off to the
    // event loop, and with the driver as context the function is dropped if the driver has gone by
    // then.
    QTimer::singleShot(0, this, [this, target, index] {
      if (!target) return;
      // One dialog more than expected would wait without end. It is reported as a failure and
      // cancelled, so that the test can finish.
      if (index >= static_cast<int>(memberData_.size())) {
        ADD_FAILURE() << "a label dialog came up again";
        target->sbCancel->click();
        return;
      }
      target->cbDruckenMitgliedsDaten->setChecked(memberData_[static_cast<size_t>(index)]);
      target->sbPreview->click();
    });
    return false;
  }

 private:
  std::vector<bool> memberData_;
};

TEST_F(DuesMemberOverview, LabelsOneDialogPerRowEachClosingAfterItsPreviewAndMarkingItsCard) {
  TfmMitgliedschaftUebersicht* overview = open();
  // With the first status entry and membership number 1, CARL is listed as well although he has
  // left, which gives the three rows for three dialogs.
  overview->cbStatus->setCurrentIndex(0);
  overview->edMitgliedschaftsNr->setText("1");
  overview->sbStartFilterClick();
  ASSERT_EQ(shown(*overview, "ADRESSE"), (QStringList{"ANNA", "BERT", "CARL"}));
  // Gives each row a definite 0. A NULL would turn the joined string of the later query into NULL
  // as a whole.
  db.execute("update MITGLIEDSCHAFT_ADRESSE set IS_DRUCKMITGLIEDSKARTE = 0");

  int dialogs = 0;
  QStringList files;
  // Runs once for each row. It gives the form its own numbered file and then shows the real
  // dialog, so the driver still has something to click.
  TfmMitgliedschaftUebersicht::RunLabelDialog = [&](std::unique_ptr<TfmBaseReportStart> form,
                                                    std::unique_ptr<TBaseParameters> parameters) {
    const QString file = folder.filePath(QStringLiteral("etikette%1.pdf").arg(++dialogs));
    files << file;
    // The preview's output is laid out and written as a PDF instead of shown. The file name is
    // captured by value because the form calls this after the line that set it.
    form->OutputReport = [file](report::Report& built) {
      report::PdfDevice(file).Render(report::layoutReport(built));
    };
    ShowReportStartForm(std::move(form), std::move(parameters));
  };
  {
    // The driver lives just as long as the trigger runs. ANNA and BERT are printed with their
    // member data, CARL without.
    LabelDriver driver({true, true, false});
    overview->AcDruckMitgliedskarten->trigger();
    EXPECT_EQ(driver.shown, 3);
  }
  EXPECT_THAT(messages->texts, testing::IsEmpty());
  ASSERT_EQ(files.size(), 3);
  for (const QString& file : files) {
    const QString info = runTool("pdfinfo", {file});
    // 50 mm are 50 / 25.4 × 72 = 141.73 points and 25 mm are 70.87 points. The pattern also
    // accepts the rounded values 142 and 71.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Page size:\\s+(141\\.7\\d|142) x (70\\.8\\d|71) pts"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  }
  const auto text = [&](int index) {
    // simplified() folds line breaks and runs of blanks into single blanks, so the checks can look
    // for text that spans several lines of the label.
    return runTool("pdftotext", {"-layout", files[index], "-"}).simplified();
  };
  const QString anna = text(0);
  EXPECT_TRUE(anna.contains("Anno: 2024 n° soci: ")) << anna.toStdString();
  EXPECT_TRUE(anna.contains("Anna Muster Hauptstraße 1 39100 Bozen")) << anna.toStdString();
  const QString bert = text(1);
  EXPECT_TRUE(bert.contains("Jahr: 2024 Mitgl.Nr. ")) << bert.toStdString();
  EXPECT_TRUE(bert.contains("Bert Muster")) << bert.toStdString();
  const QString carl = text(2);
  // The word belongs to the member data, which was not ticked for this dialog. The name must be
  // there all the same.
  EXPECT_FALSE(carl.contains("Jahr")) << "without the member data: " << carl.toStdString();
  EXPECT_TRUE(carl.contains("Carl Muster")) << carl.toStdString();

  // The three printed persons carry the mark and the fixed clock's date. Persons of the other
  // memberships keep 0 and no date.
  EXPECT_EQ(db.rows("select a.VKEY || '|' || ma.IS_DRUCKMITGLIEDSKARTE || '|' || "
                    "coalesce(cast(ma.DATUM_DRUCKMITGLIEDSKARTE as varchar(10)), '-') from "
                    "MITGLIEDSCHAFT_ADRESSE ma join ADRESSE a on a.ID = ma.ADRESSE_ID order by "
                    "a.VKEY"),
            (QStringList{"ANNA|1|2024-06-15", "BERT|1|2024-06-15", "CARL|1|2024-06-15",
                         "DORA|0|-", "EMIL|0|-", "FRED|0|-"}));
  // The marks were 0 in the database before the printing, and the test starts no new search
  // itself, so these values come from one that the action ran.
  EXPECT_EQ(shown(*overview, "IS_DRUCKMITGLIEDSKARTE"),
            (QStringList{"true", "true", "true"}))
      << "the list was searched again";
  overview->close();
}

TEST_F(DuesMemberOverview, ACardMarkThatCannotBeWrittenIsShownAndMarksNone) {
  // The trigger refuses any update that leaves the mark at 1, so the card mark fails on the server
  // while reading the rows still works.
  db.execute("create exception NO_MARK 'keine Markierung'");
  db.execute("create trigger NO_CARD_MARK for MITGLIEDSCHAFT_ADRESSE before update as begin if "
             "(new.IS_DRUCKMITGLIEDSKARTE = 1) then exception NO_MARK; end");
  auto parameters = std::make_unique<TDruckEtiketteStartParameter>();
  // The IDs of both persons go into one dialog, unlike the overview's action, which opens one per
  // row.
  parameters->IDList =
      db.rows("select ma.ID from MITGLIEDSCHAFT_ADRESSE ma join ADRESSE a on a.ID = "
              "ma.ADRESSE_ID where a.VKEY in ('ANNA', 'BERT') order by ma.ID");
  ASSERT_EQ(parameters->IDList.size(), 2);
  auto form = std::make_unique<TrptDruckEtikette>();
  // The output does nothing here. What follows it, the marking of the cards, is what the test is
  // about.
  form->OutputReport = [](report::Report&) {};
  {
    LabelDriver driver({true});
    ShowReportStartForm(std::move(form), std::move(parameters));
    EXPECT_EQ(driver.shown, 1) << "the dialog closes after its output all the same";
  }
  // One message covers both persons, opening with the general sentence.
  ASSERT_EQ(messages->texts.size(), 1);
  EXPECT_TRUE(messages->texts.front().startsWith(
      "Die Mitgliedskarten konnten nicht als gedruckt gesetzt werden."))
      << messages->texts.front().toStdString();
  // The failure must leave neither ANNA nor BERT marked.
  EXPECT_EQ(db.value("select count(*) from MITGLIEDSCHAFT_ADRESSE where IS_DRUCKMITGLIEDSKARTE "
                     "= 1")
                .toInt(),
            0);
}

}  // namespace test_member_overview

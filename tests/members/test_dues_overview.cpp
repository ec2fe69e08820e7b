// The dues overview on a real database: the default filter and the standard preset, the payment
// and posting filters, properties with ODER and UND, excluded districts, booking numbers from a
// stand-in journal on a stand-in Quarn link, the posting dialog with a recording posting, and
// the removal of ledger links.

#include "base/uClock.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/FrameworkTableForms.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uFormClasses.h"
#include "members/MemberAddressFilter.h"
#include "members/MembersService.h"
#include "members/fBuchenMitgliedsbeitraege.h"
#include "members/fFaelligkeitSearch.h"
#include "platform/grid/GridGroupByBox.h"
#include "platform/grid/GridView.h"
#include "tests/members/MembersFormSupport.h"
#include "tests/members/MembersTestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace test_dues_overview {

using memberstest::processDeletes;

// The clock in SetUp stands on this day. The overview is then expected to open with 01.01.2019 as
// its earliest due date, so A18, due on 28.02.2018, drops out while A22 stays, and the posting
// dialog proposes 15.06.2024.
const QDate kDuesToday(2024, 6, 15);

// Quarn's journal lines as far as the overview reads them.
class TJournalbewegungen : public TBaseVKeyAlpha {
  QDL_RECORD_CLASS(TJournalbewegungen)
 public:
  using TBaseVKeyAlpha::TBaseVKeyAlpha;
  // DOKID is matched against the DOKID of a due, and JOURNALBEWBUCHUNGNR is the text expected in
  // the overview's DokQuarn column.
  QString DOKID;
  QString JOURNALBEWBUCHUNGNR;
  QString GetTableName() const override { return QStringLiteral("JOURNALBEWEGUNGEN"); }
  const qdl::ColumnList& Columns() const override {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid for callers that hold on to it.
    static const qdl::ColumnList columns{
        {"DOKID", &TJournalbewegungen::DOKID},
        {"JOURNALBEWBUCHUNGNR", &TJournalbewegungen::JOURNALBEWBUCHUNGNR}};
    return columns;
  }

 protected:
  // The base class's settings run first, so the names assigned after them are the ones that stand.
  // They have to match the columns that linkQuarn creates.
  void InitSettings() override {
    TBaseVKeyAlpha::InitSettings();
    IDField = QStringLiteral("JOURNALBEWID");
    VKeyField = QStringLiteral("JOURNALBEWNR");
    RVSField = QStringLiteral("UPDATECNT");
    // The journal table made by linkQuarn has five columns, and none of them holds a firm to
    // filter by.
    FirmaIDActive = false;
  }
};

// Hands out whatever the public field holds at the moment of the call. SetUp installs it with an
// empty link, and linkQuarn fills the field later through the same shared object, without
// installing the service again.
class StandInShell : public qdl::ShellServices {
 public:
  qdl::QuarnLink Quarn() const override { return quarn; }
  qdl::QuarnLink quarn;
};

// Reads the store through the visible rows, so the values come in the grid's order and not in the
// order of the store. A null value comes out as an empty string.
QStringList shown(const TfmFaelligkeitSearch& overview, const char* field) {
  const grid::MemoryModel* model = overview.dxDBGrid->MemoryModel();
  const int index = model->Store().FieldIndex(QString::fromLatin1(field));
  QStringList values;
  for (const int row : model->VisibleRows()) values << model->Store().Value(row, index).toString();
  return values;
}

// Works on its own copy, so the caller's list keeps its order. The filter tests compare through it
// because they check which dues are listed and not how they are ordered.
QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

// Four memberships with their main persons and dues (description = key of the due):
//   ANNA (NORD, "Schule"): A22 paid 2022, A24 open 2024, A18 due 2018 (before the five years);
//   PAUL (SUED, "Schule" and "Sport"): P24 paid short (20 of 30), posted with DOKID 'D1';
//   GINA (OST, "Sport"): G24 paid, DOKID '' (not posted);
//   LUCA (NORD, left 2023): L23 open; a membership without district: N24.
class DuesOverview : public testing::Test {
 protected:
  // The folder, clock and message service are global and have to stand before any form opens. The
  // ini folder is set before the ini files are initialised, and the addresses and properties are
  // inserted before the memberships and tags that look up their IDs by key.
  void SetUp() override {
    memberstest::membersApplication();
    ASSERT_TRUE(folder.isValid());
    qdl::setClock([] { return QDateTime(kDuesToday, QTime(10, 30)); });
    // Messages are recorded instead of shown, so a refusal cannot block the test in a modal box,
    // and the tests can compare the texts.
    qdl::setMessageDialogService(messages);
    qdl::setIniConfigFolder(folder.path());
    qdl::initializeIniFiles();
    // Setting.Ini points to the same temporary folder for the global file, and the global file
    // itself is left empty. Each QFile closes at the end of its round, which writes its content
    // out before the ini files are read.
    for (const QString& name : {QStringLiteral("Setting.Ini"), GlobalIniFileName()}) {
      QFile file(QDir(folder.path()).filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      if (name == QLatin1String("Setting.Ini"))
        file.write("[INI-DATEI]\nGlobal=" + QFile::encodeName(folder.path()) + "/\n");
    }
    qdl::setShellServices(shell);
    qdl::registerSearchForms();
    qdl::registerBaseForms();
    qdl::registerFrameworkTableForms();
    qdl::registerMembersArea();
    BaseConfig.CurrentYear = 2024;
    // The standard preset in a later test is stored for this operator name. With another name the
    // two would no longer match.
    BaseConfig.OperatorName = QStringLiteral("TESTER");
    const int de = db.addLanguage("DE", 0);
    for (const char* district : {"NORD", "SUED", "OST"}) db.addDistrict(district);
    for (const char* key : {"ANNA", "PAUL", "GINA", "LUCA", "NINA"})
      db.addAddress(key, key, "Vorname", de);
    for (const char* property : {"Schule", "Sport"})
      db.execute(QStringLiteral("insert into EIGENSCHAFT (ID, RVS, VKEY, IS_INAKTIV) values "
                                "(gen_id(G_COMMON_ID, 1), 0, '%1', 0)")
                     .arg(QString::fromLatin1(property)));
    // Both keys are resolved inside the insert. A misspelt key therefore inserts no row and raises
    // no error, and it would show up only as a wrong list in a filter test.
    const auto tag = [&](const char* address, const char* property) {
      db.execute(QStringLiteral("insert into ADRESSE_EIGENSCHAFT (ID, RVS, ADRESSE_ID, "
                                "EIGENSCHAFT_ID) select gen_id(G_COMMON_ID, 1), 0, a.ID, e.ID "
                                "from ADRESSE a, EIGENSCHAFT e where a.VKEY = '%1' and e.VKEY = "
                                "'%2'")
                     .arg(QString::fromLatin1(address), QString::fromLatin1(property)));
    };
    tag("ANNA", "Schule");
    tag("PAUL", "Schule");
    tag("PAUL", "Sport");
    tag("GINA", "Sport");
    // Each due is given as key, year, paid flag, amount, paid amount and document key. The
    // trailing {} is a null string, so these dues carry no document key at all.
    membership(1, "NORD", "ANNA", {},
               {{"A22", 2022, 1, 30, 30, {}}, {"A24", 2024, 0, 30, 0, {}},
                {"A18", 2018, 1, 30, 30, {}}});
    // Flagged as paid, but with 20 of 30 received. This is the one due with a shortfall, and the
    // one with a filled document key.
    membership(2, "SUED", "PAUL", {}, {{"P24", 2024, 1, 30, 20, QStringLiteral("D1")}});
    // An empty string that is not null. Together with the null keys of the other dues it covers
    // both forms of "not posted" that the filter has to find.
    membership(3, "OST", "GINA", {}, {{"G24", 2024, 1, 30, 30, QStringLiteral("")}});
    // The leaving date lies before the fixed today, so L23 is missing from the default list
    // although its due date of 28.02.2023 is inside the period.
    membership(4, "NORD", "LUCA", QDate(2023, 12, 31), {{"L23", 2023, 0, 30, 0, {}}});
    // The empty key finds no BEZIRK row. N24 is open and due in 2024, so the missing district is
    // what keeps it out of the lists.
    membership(5, "", "NINA", {}, {{"N24", 2024, 0, 30, 0, {}}});
  }
  // Runs after each test, also after a failed one, and gives back the global services so that the
  // next test starts without this fixture's objects.
  void TearDown() override {
    // Forms that were closed but not yet deleted go first, while the shell, message service and
    // clock they may use are still installed.
    processDeletes();
    qdl::setShellServices(nullptr);
    qdl::setMessageDialogService(nullptr);
    qdl::setClock(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder(QString());
    // The hook is static and may hold a lambda that refers to local variables of the finished
    // test, so it must not outlive that test.
    TfmFaelligkeitSearch::Posting = {};
  }

  // Filled by position with braces in SetUp, so a change in the order of the fields changes the
  // meaning of those lists.
  struct Due {
    const char* key;
    int year;
    int paid;
    double amount;
    double paidAmount;
    QString dokid;
  };
  // Builds one membership with a single main person and its dues in one record, then stores them
  // together with a single WriteData. The dues can be found later by their description, which
  // holds the test's key.
  void membership(int number, const char* district, const char* main, const QDate& left,
                  const std::vector<Due>& dues) {
    auto record = qdl::createRecord<TMitgliedschaft>();
    record->VKey = QString::number(number);
    record->BEZIRK_ID =
        db.value(QStringLiteral("select ID from BEZIRK where VKEY = '%1'").arg(district)).toInt();
    record->AUFNAHMEDATUM = QDate(2015, 1, 1);
    record->AUSTRITTSDATUM = left;
    record->SetModified(true);
    // The fields between NewRow and PostRow belong to the new person row. AUFNAHMEDATUM is not set
    // for the person, which is why a later test expects the membership's 2015-01-01 in the
    // overview.
    record->Adressen->NewRow();
    record->Adressen->ADRESSE_ID =
        db.value(QStringLiteral("select ID from ADRESSE where VKEY = '%1'").arg(main)).toInt();
    record->Adressen->HAUPTADRESSE = 1;
    record->Adressen->AUSTRITTSDATUM = left;
    record->Adressen->PostRow();
    for (const Due& due : dues) {
      record->Faelligkeiten->NewRow();
      record->Faelligkeiten->BESCHREIBUNG = QString::fromLatin1(due.key);
      // A due is valid for its whole calendar year and falls due on 28 February, so 2018 gives
      // 28.02.2018, ten months before the default start date.
      record->Faelligkeiten->GUELTIG_VON = QDate(due.year, 1, 1);
      record->Faelligkeiten->GUELTIG_BIS = QDate(due.year, 12, 31);
      record->Faelligkeiten->FAELLIGKEITSDATUM = QDate(due.year, 2, 28);
      record->Faelligkeiten->FAELLIGKEITSBETRAG = due.amount;
      record->Faelligkeiten->BEZAHLTER_BETRAG = due.paidAmount;
      record->Faelligkeiten->BEZAHLT = due.paid;
      record->Faelligkeiten->DOKID = due.dokid;
      record->Faelligkeiten->PostRow();
    }
    // A fatal failure here leaves only this helper, but googletest then skips the test body,
    // because the failure happened during SetUp.
    ASSERT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  }
  // Creates the form through the registry under its class name, so SetUp must have registered the
  // forms before. After StartSearch the grid is still empty: a test sets its filters and then
  // calls sbStartFilterClick to fill it.
  TfmFaelligkeitSearch* open() {
    auto* form = dynamic_cast<TfmFaelligkeitSearch*>(
        qdl::FormRegistry::Instance().Create(QStringLiteral("TfmFaelligkeitSearch")));
    form->StartSearch({}, {});
    return form;
  }
  // The filter column holds both the property's name and its tick box. Without an exact match
  // nothing is ticked and no error is raised.
  static void tick(QTreeWidget* properties, const char* key) {
    for (int row = 0; row < properties->topLevelItemCount(); ++row)
      if (properties->topLevelItem(row)->text(qdl::MemberAddressFilter::kPropertyFilter) ==
          QLatin1String(key))
        properties->topLevelItem(row)->setCheckState(qdl::MemberAddressFilter::kPropertyFilter,
                                                     Qt::Checked);
  }
  // The stand-in Quarn: the journal table on a second connection, its class registered.
  void linkQuarn() {
    // Table and rows are made through the fixture's own connection before the second connection is
    // opened.
    db.execute("create table JOURNALBEWEGUNGEN (JOURNALBEWID varchar(14) not null primary key, "
               "UPDATECNT integer, JOURNALBEWNR varchar(20), DOKID varchar(20), "
               "JOURNALBEWBUCHUNGNR varchar(20))");
    db.execute("insert into JOURNALBEWEGUNGEN values ('1', 0, 'J1', 'D1', 'B-2024-7')");
    // Differs from the first line only in the case of its document key. P24 carries 'D1', so
    // 'falsch' would appear in the overview if the keys were compared without regard to case.
    db.execute("insert into JOURNALBEWEGUNGEN values ('2', 0, 'J2', 'd1', 'falsch')");
    quarn = db.database().connect();
    qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<TJournalbewegungen>());
    // The link takes a plain pointer. The connection stays owned by the fixture's quarn member,
    // which must live as long as the link is in use.
    shell->quarn = {quarn.get(), true};
  }

  // Members are destroyed from the last to the first: the fixture gives up its shell before the
  // connection that the shell points to, that connection before the database, and the folder goes
  // last.
  QTemporaryDir folder;
  memberstest::MembersDatabase db;
  std::unique_ptr<db::Connection> quarn;
  std::shared_ptr<StandInShell> shell = std::make_shared<StandInShell>();
  std::shared_ptr<memberstest::RecordingMessages> messages =
      std::make_shared<memberstest::RecordingMessages>();
};

// Each case changes the filters of a freshly opened overview and names the dues that must remain,
// sorted by key.
TEST_F(DuesOverview, OpensEmptyWithTheDefaultFilterThenEachFilterListsItsDues) {
  struct Case {
    const char* name;
    std::function<void(TfmFaelligkeitSearch&)> set;
    QStringList dues;
  };
  using Overview = TfmFaelligkeitSearch;
  // The default drops three of the seven dues: A18 is too old, L23 belongs to a member who has
  // left, and N24 has no district. The later cases narrow the remaining four. "nein", for example,
  // leaves A24, since the other open dues L23 and N24 are already out.
  const Case cases[] = {
      {"default: active, alive, due since 2019, with a district", [](Overview&) {},
       {"A22", "A24", "G24", "P24"}},
      {"ja mit Fehlbetrag", [](Overview& o) { o.cbBezahlt->setCurrentIndex(3); }, {"P24"}},
      {"nein", [](Overview& o) { o.cbBezahlt->setCurrentIndex(2); }, {"A24"}},
      {"Verbucht ja", [](Overview& o) { o.cbVerbucht->setCurrentIndex(1); }, {"P24"}},
      {"Verbucht nein ('' and NULL)", [](Overview& o) { o.cbVerbucht->setCurrentIndex(2); },
       {"A22", "A24", "G24"}},
      {"ODER of two properties, each due once",
       [](Overview& o) {
         // Schule matches ANNA and PAUL, Sport matches PAUL and GINA. PAUL is found through both
         // properties, so a plain join would list P24 twice.
         tick(o.Zusatz->cxGridEigenschaft, "Schule");
         tick(o.Zusatz->cxGridEigenschaft, "Sport");
       },
       {"A22", "A24", "G24", "P24"}},
      {"UND of two properties",
       [](Overview& o) {
         // Both properties must be present on the same person, which holds for PAUL alone.
         o.Zusatz->rbUnd->setChecked(true);
         tick(o.Zusatz->cxGridEigenschaft, "Schule");
         tick(o.Zusatz->cxGridEigenschaft, "Sport");
       },
       {"P24"}},
      {"excluded districts", [](Overview& o) { o.Zusatz->edBezirkAusser->setText("NORD;OST"); },
       {"P24"}},
      {"nur nicht aktive, whole time",
       [](Overview& o) {
         // With the start date cleared, the status alone decides: LUCA is the one member whose
         // leaving date has passed.
         o.cbStatus->setCurrentIndex(2);
         o.edFaelligkeitsdatum_von->clear();
       },
       {"L23"}},
  };
  // A new form for each case keeps ticks and texts of the previous one from leaking in.
  // processDeletes removes the closed form before the next is created.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfmFaelligkeitSearch* overview = open();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->dxDBGrid->MemoryModel()->Store().RowCount(), 0) << "opens empty";
    EXPECT_EQ(overview->edFaelligkeitsdatum_von->text(), "01.01.2019");
    EXPECT_EQ(overview->Zusatz->cbVerstorben->currentText(), "Nein");
    // No test code has filled the shell's link here, so the action is disabled and its tooltip has
    // to give the reason.
    EXPECT_FALSE(overview->acVerbuchen->isEnabled()) << "no Quarn link";
    EXPECT_EQ(overview->acVerbuchen->toolTip(),
              QStringLiteral("Keine Anbindung an die Buchhaltung Quarn eingerichtet (ServerData im Abschnitt [BHQuarn] der Installations-INI)."));
    c.set(*overview);
    overview->sbStartFilterClick();
    EXPECT_EQ(sorted(shown(*overview, "Faelligkeit")), c.dues);
    EXPECT_THAT(messages->texts, testing::IsEmpty());
    overview->close();
    processDeletes();
  }
}

// Grouped through the group-by box's column: one group row per main person naming its count;
// no column carries a summary, so the groups have no footer rows.
TEST_F(DuesOverview, GroupsByAnyColumnWithTheCountInTheGroupRow) {
  TfmFaelligkeitSearch* overview = open();
  overview->sbStartFilterClick();
  grid::View& view = *overview->dxDBGrid;
  grid::GroupByBox* box = view.GroupBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisibleTo(overview));
  // Grouping goes through the column object of the view's state, found by its field name, and the
  // box then has to show that column's caption.
  view.GroupBy(view.State().ColumnByField(QStringLiteral("Name1")));
  EXPECT_THAT(box->Captions(), testing::ElementsAre("Name"));
  const grid::MemoryModel* model = view.MemoryModel();
  QStringList groups;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex group = model->index(row, 0);
    // A footer would be one more child below the group, so the number of children would exceed the
    // number of dues counted.
    EXPECT_EQ(model->rowCount(group), model->GroupRowCount(group)) << "no footer row";
    groups << group.data(Qt::DisplayRole).toString();
  }
  // The four dues of the default filter fall into three groups, and ANNA's count of 2 comes from
  // A22 and A24.
  EXPECT_THAT(groups, testing::ElementsAre("Name : ANNA (2)", "Name : GINA (1)", "Name : PAUL (1)"));
  // The button's name is made of GroupBy, the view's name and the column's field. Its click takes
  // the grouping back, so the top level holds the four dues again.
  box->findChild<QToolButton*>(QStringLiteral("GroupBydxDBGridName1"))->click();
  EXPECT_EQ(model->rowCount(), 4);
  overview->close();
}

TEST_F(DuesOverview, StandardPresetOfTheOperatorIsAppliedAtOpening) {
  // The preset names the form and its filter panel as container, and its child row sets one
  // component by name, with the combo box's index kept as text. Both rows must exist before open,
  // because the preset is applied during opening.
  db.execute("insert into VORBELEGUNG (ID, RVS, VKEY, OPERATOR, STANDARD, CONTAINER) values "
             "(9001, 1, 'Bezahlte', 'TESTER', 1, 'TfmFaelligkeitSearch.paFilters')");
  db.execute("insert into VORBELEGUNG_KOMPONENTE (ID, RVS, KOMPONENTENNAME, KOMPONENTENWERT, "
             "VORBELEGUNG_ID) values (9002, 1, 'cbBezahlt', '1', 9001)");
  TfmFaelligkeitSearch* overview = open();
  EXPECT_EQ(overview->cbBezahlt->currentText(), "ja");
  overview->sbStartFilterClick();
  // A18 is paid too but stays out, so the default start date still holds beside the preset. P24
  // counts as paid despite its shortfall.
  EXPECT_EQ(sorted(shown(*overview, "Faelligkeit")), (QStringList{"A22", "G24", "P24"}));
  overview->close();
}

TEST_F(DuesOverview, BookingNumberComesFromTheJournalLineOfTheDocument) {
  // The link has to stand before the overview opens, as the state of its actions is checked right
  // after opening.
  linkQuarn();
  TfmFaelligkeitSearch* overview = open();
  // Removing links is possible with the link alone. Posting also needs the Posting hook, which is
  // empty in this test.
  EXPECT_TRUE(overview->acVerbuchenReset->isEnabled());
  EXPECT_FALSE(overview->acVerbuchen->isEnabled()) << "no posting yet";
  overview->cbVerbucht->setCurrentIndex(1);
  overview->sbStartFilterClick();
  EXPECT_EQ(shown(*overview, "DokQuarn"), QStringList{"B-2024-7"});
  // The row's values in their types: dates without time, the membership's admission where the
  // person has none, no payment date as null, the amounts.
  const QStringList values{shown(*overview, "Gueltig_von").join(""),
                           shown(*overview, "Aufnahmedatum").join(""),
                           shown(*overview, "Bezahlt_datum").join(""),
                           shown(*overview, "Faelligkeitsbetrag").join(""),
                           shown(*overview, "Bezahlter_betrag").join(""),
                           shown(*overview, "Bezahlt").join("")};
  // The filter leaves one row, so joining each list yields just that row's value.
  EXPECT_EQ(values, (QStringList{"2024-01-01", "2015-01-01", "", "30", "20", "1"}));
  overview->close();
}

TEST_F(DuesOverview, PostingDialogHandsTheMarkedDuesAndDateToThePostingAndShowsItsLog) {
  linkQuarn();
  QList<int> posted;
  QDate postedOn;
  // Replaces the posting with one that records what it is given. The captured variables live in
  // this test, and TearDown clears the hook.
  TfmFaelligkeitSearch::Posting = [&](const QList<int>& dues, QString& log, const QDate& date) {
    posted = dues;
    postedOn = date;
    log = QStringLiteral("Beleg 1 gebucht\r\nBeleg 2 gebucht");
  };
  TfmFaelligkeitSearch* overview = open();
  ASSERT_TRUE(overview->acVerbuchen->isEnabled());
  overview->sbStartFilterClick();
  overview->dxDBGrid->SelectAll();
  const QStringList chosen = overview->GetSelectedIDs();
  // The default filter's four dues are all marked, including P24, which already has a document
  // key.
  ASSERT_EQ(chosen.size(), 4);

  QString info;
  QStringList refusals;
  // trigger() does not return while the modal dialog is open. The timer's function is queued
  // beforehand and runs inside the dialog's own event loop, where it can operate the dialog.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfmBuchenMitgliedsbeitraege*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    info = dialog->laInfo->text();
    EXPECT_EQ(dialog->edBuchungsdatum->text(), "15.06.2024") << "today when none was kept";
    dialog->edBuchungsdatum->clear();
    dialog->sbBuchen->click();
    // Copied between the two clicks, so it holds just what the click without a date reported.
    refusals = messages->texts;
    EXPECT_TRUE(posted.isEmpty()) << "no date, no posting";
    dialog->edBuchungsdatum->setText("30.06.2024");
    dialog->sbBuchen->click();
    // The log arrives with carriage returns and line feeds, while the text box gives back plain
    // line feeds.
    EXPECT_EQ(dialog->meError->toPlainText(), "Beleg 1 gebucht\nBeleg 2 gebucht");
    // The dialog stays open after posting to show the log. Closing it ends the modal loop and lets
    // trigger() return.
    dialog->close();
  });
  overview->acVerbuchen->trigger();
  EXPECT_EQ(info, "Es wurden 4 Fälligkeiten zum Verbuchen ausgewählt!");
  EXPECT_EQ(refusals, QStringList{"Bitte kontrollieren Sie die angegeben Daten!"});
  EXPECT_EQ(posted.size(), 4);
  EXPECT_EQ(postedOn, QDate(2024, 6, 30));
  // The posting date must have been kept in the local ini file, where the dialog would find it at
  // its next opening. The file is opened for the check and closed again before the overview goes.
  ASSERT_TRUE(OpenIniFiles());
  EXPECT_EQ(LocalIniReadDateTime("Buchenmitgliedsbeitrag", "Buchungsdatum", {}).date(),
            QDate(2024, 6, 30));
  CloseIniFiles();
  overview->close();
}

TEST_F(DuesOverview, RemovingLedgerLinksChangesOnlyTheDocumentAndNamesWhatFailed) {
  const QString paul =
      db.value("select ID from MITGLIEDSCHAFT_FAELLIGKEIT where BESCHREIBUNG = 'P24'").toString();
  // Joins the due's fields into one string. coalesce makes a NULL key readable as 'null', so it
  // can be told apart from an empty one, and without it the whole string would become NULL.
  const auto state = [&] {
    return db.rows("select BESCHREIBUNG || '|' || coalesce(DOKID, 'null') || '|' || BEZAHLT || "
                   "'|' || BEZAHLTER_BETRAG from MITGLIEDSCHAFT_FAELLIGKEIT where BESCHREIBUNG "
                   "= 'P24'");
  };
  const QStringList before = state();
  // One existing and one unknown key go in together: the unknown one is reported by its number and
  // does not stop the other from being reset.
  const qdl::LedgerLinkRemoval result =
      qdl::removeLedgerLinks({paul, QStringLiteral("999999")}, &db.connection());
  EXPECT_EQ(result.Reset, 1);
  ASSERT_EQ(result.Failed.size(), 1);
  EXPECT_TRUE(result.Failed.front().startsWith("999999")) << result.Failed.front().toStdString();
  ASSERT_EQ(before.size(), 1);
  // The key must end as an empty string and not as NULL, with the paid flag and paid amount
  // unchanged.
  EXPECT_EQ(state(), QStringList{QString(before.front()).replace("|D1|", "||")});

  // A save that fails is named, and the link stays.
  db.execute("update MITGLIEDSCHAFT_FAELLIGKEIT set DOKID = 'D1' where ID = " + paul);
  // The link is restored before the trigger exists. From here on, an update that changes DOKID
  // fails, while updates of other fields would still pass.
  db.execute("create exception NO_RESET 'kein Zurücksetzen'");
  db.execute("create trigger NO_RESET_DOKID for MITGLIEDSCHAFT_FAELLIGKEIT before update as "
             "begin if (old.DOKID is distinct from new.DOKID) then exception NO_RESET; end");
  const qdl::LedgerLinkRemoval failed = qdl::removeLedgerLinks({paul}, &db.connection());
  EXPECT_EQ(failed.Reset, 0);
  EXPECT_EQ(failed.Failed.size(), 1);
  EXPECT_EQ(state(), before);
}

}  // namespace test_dues_overview

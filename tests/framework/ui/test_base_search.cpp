#include "base/PostedCall.h"
#include "base/uProgress.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/TextColumnLengths.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/MailMergeHook.h"
#include "framework/ui/fBaseSearch.h"
#include "framework/ui/fProgress.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <ostream>
#include <stdexcept>

namespace test_base_search {

class TSPerson : public TBaseVKey {
  QDL_RECORD_CLASS(TSPerson)
 public:
  using TBaseVKey::TBaseVKey;
  QString Name;
  QString Ort;

 protected:
  void InitSettings() override {
    TBaseVKey::InitSettings();
    SearchFormClass = QStringLiteral("TfmSPersonSearch");
    EditFormClass = QStringLiteral("TfmSPersonEdit");
  }
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"NAME", &TSPerson::Name}, {"ORT", &TSPerson::Ort}};
    return columns;
  }
};

// Answers the dialogs in the order given (Yes when none is left) and keeps their texts.
class ScriptedDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType type, std::uint32_t) override {
    texts.push_back(text);
    types.push_back(type);
    if (answers.empty()) return qdl::mrYes;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<int> answers;
  std::vector<QString> texts;
  std::vector<qdl::MsgDlgType> types;
};

struct SearchSetup {
  bool quickFilters = true;
  bool defaultOrder = true;
  bool unboundFirstColumn = false;
};

// The search list of the persons: a place filter and a name filter on the panel, two quick
// filters by place, a computed column ordered by an expression with a function call.
class TfmSPersonSearch : public TfmBaseSearch {
  Q_OBJECT
 public:
  explicit TfmSPersonSearch(SearchSetup setup = {}) : setup_(setup) {
    setObjectName(QStringLiteral("fmSPersonSearch"));
    grid::ViewState& state = dxDBGrid->State();
    if (setup_.unboundFirstColumn) {
      grid::Column* marker =
          state.AddColumn(QStringLiteral("dxDBGridMarker"), QString(), QStringLiteral("!"));
      marker->Index = -1;
    }
    state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"), QStringLiteral("Nr"));
    state.AddColumn(QStringLiteral("dxDBGridNAME"), QStringLiteral("NAME"), QStringLiteral("Name"));
    state.AddColumn(QStringLiteral("dxDBGridORT"), QStringLiteral("ORT"), QStringLiteral("Ort"));
    state.AddColumn(QStringLiteral("dxDBGridNameOrt"), QStringLiteral("NAME_ORT"),
                    QStringLiteral("Name, Ort"));
    state.NotifyChanged();
    auto* layout = static_cast<QHBoxLayout*>(paFilters->layout());
    edName = new TEnhEdit(paFilters);
    edName->setObjectName(QStringLiteral("edName"));
    edOrt = new TEnhEdit(paFilters);
    edOrt->setObjectName(QStringLiteral("edOrt"));
    layout->addWidget(edName);
    layout->addWidget(edOrt);
    FormCreate();
  }

  void BuildQuickFilters() override {
    TfmBaseSearch::BuildQuickFilters();
    if (!setup_.quickFilters) return;
    AddQuickFilter(QStringLiteral("Berlin"), QStringLiteral("SPERSON.ORT = 'Berlin'"));
    AddQuickFilter(QStringLiteral("Hamburg"), QStringLiteral("SPERSON.ORT = 'Hamburg'"));
  }
  QString GetSelectSQL(const QString& where, const QString& order) override {
    return QStringLiteral(
               "select SPERSON.ID, SPERSON.VKEY, SPERSON.NAME, SPERSON.ORT, "
               "coalesce(SPERSON.NAME, SPERSON.ORT) || ', ' || SPERSON.ORT as NAME_ORT "
               "from SPERSON ") +
           where + u' ' + BuildOrderBy(order);
  }
  QString GetDefaultOrder() override {
    return setup_.defaultOrder ? TfmBaseSearch::GetDefaultOrder() : QString();
  }
  QString GetColumnOrder(const grid::Column& column, bool descending) override {
    if (column.objectName() == QLatin1String("dxDBGridNameOrt"))
      return MakeOrderDescending(QStringLiteral("coalesce(SPERSON.NAME, SPERSON.ORT), SPERSON.ORT"),
                                 descending);
    return TfmBaseSearch::GetColumnOrder(column, descending);
  }
  QString GetFilterCondition(QWidget* control) override {
    if (HasFilterValue(control, edName, true))
      return QStringLiteral("SPERSON.NAME like '%1%'").arg(edName->text());
    if (HasFilterValue(control, edOrt, true))
      return QStringLiteral("SPERSON.ORT = '%1'").arg(edOrt->text());
    return {};
  }
  void SetFilterValue(const QString&, const QString& field, const QString&,
                      const QString& value) override {
    if (field.compare(QLatin1String("ORT"), Qt::CaseInsensitive) == 0) edOrt->setText(value);
  }
  void OpenQuery(const QString& where, const QString& order) override {
    ++queries;
    TfmBaseSearch::OpenQuery(where, order);
  }

  // The values of a field in the grid, top to bottom.
  QStringList Values(const QString& field) const {
    QStringList values;
    const grid::QueryModel* model = dxDBGrid->QueryModel();
    const int index = model->Store().FieldIndex(field);
    for (int row = 0; row < model->rowCount(); ++row)
      values << model->Store().Value(row, index).toString();
    return values;
  }
  QStringList Names() const { return Values(QStringLiteral("NAME")); }
  grid::Column* Column(const char* name) const {
    return dxDBGrid->State().ColumnByName(QString::fromLatin1(name));
  }
  void SelectRows(const std::vector<int>& rows) {
    QAbstractItemView* view = dxDBGrid->ActiveView();
    view->clearSelection();
    for (const int row : rows)
      view->selectionModel()->select(dxDBGrid->QueryModel()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  TEnhEdit* edName;
  TEnhEdit* edOrt;
  int queries = 0;

 private:
  SearchSetup setup_;
};

class BaseSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    connection = database.connect();
    Fill([this](const QString& sql) { database.execute(sql); });
    testsupport::UseForRecords(connection.get());
    qdl::setMessageDialogService(dialogs);
    person = qdl::createRecord<TSPerson>();
  }
  void TearDown() override {
    person.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qdl::setMessageDialogService(nullptr);
    qdl::FormRegistry::Instance().Unregister(QStringLiteral("TfmSPersonSearch"));
    BaseConfig.Connection = nullptr;  // the case's connection goes with it
  }

  // The tables and their five persons.
  static void Fill(const std::function<void(const QString&)>& execute) {
    for (const char* sql : {
             "CREATE GENERATOR G_COMMON_ID",
             "SET GENERATOR G_COMMON_ID TO 100",
             "CREATE TABLE SPERSON (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
             "VKEY VARCHAR(20) NOT NULL UNIQUE, NAME VARCHAR(60), ORT VARCHAR(40))",
             "CREATE TABLE SNOTIZ (ID INTEGER NOT NULL PRIMARY KEY, "
             "SPERSON_ID INTEGER NOT NULL REFERENCES SPERSON(ID))",
         })
      execute(QString::fromUtf8(sql));
    int id = 0;
    for (const auto& [name, ort] :
         std::initializer_list<std::pair<const char*, const char*>>{{"Anna", "Berlin"},
                                                                    {"Bert", "Berlin"},
                                                                    {"Anna", "Hamburg"},
                                                                    {"Carl", "Hamburg"},
                                                                    {"Anna", "Köln"}}) {
      ++id;
      execute(QStringLiteral("INSERT INTO SPERSON VALUES (%1, 1, 'P%1', '%2', '%3')")
                  .arg(id)
                  .arg(QString::fromUtf8(name), QString::fromUtf8(ort)));
    }
  }

  std::unique_ptr<TfmSPersonSearch> openList(const QString& preset = {}, SearchSetup setup = {}) {
    auto form = std::make_unique<TfmSPersonSearch>(setup);
    form->SetDataObject(person.get());
    form->StartSearch(preset, QString());
    return form;
  }

  int personCount() {
    auto statement = connection->prepare(QStringLiteral("select count(*) from SPERSON"));
    statement->open();
    statement->next();
    return statement->value(0).toInt();
  }

  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  std::unique_ptr<TSPerson> person;
};

TEST_F(BaseSearchTest, OpeningAppliesTheFirstQuickFilterOrThePresetUnderTheStar) {
  auto plain = openList();
  EXPECT_EQ(plain->cxTQuickFilter->currentItem()->text(0), "Berlin");
  EXPECT_EQ(plain->queries, 1);
  EXPECT_EQ(plain->Names(), QStringList({"Anna", "Bert"}));
  EXPECT_EQ(plain->CurrentOrder, "order by " + person->GetTableName() + ".VKEY");

  auto preset = openList(QStringLiteral("SPERSON.ORT = 'Hamburg'"));
  EXPECT_EQ(preset->cxTQuickFilter->currentItem(), preset->AllQuickFilterNode);
  EXPECT_EQ(preset->edOrt->text(), "Hamburg");
  EXPECT_EQ(preset->queries, 1);
  EXPECT_EQ(preset->Names(), QStringList({"Anna", "Carl"}));

  // Without quick filters of its own the list shows "*" alone, the tree hidden, every row.
  auto bare = openList({}, {.quickFilters = false});
  EXPECT_EQ(bare->cxTQuickFilter->currentItem(), bare->AllQuickFilterNode);
  EXPECT_TRUE(bare->cxTQuickFilter->isHidden());
  EXPECT_EQ(bare->Names().size(), 5);
  bare->acCountExecute();
  ASSERT_EQ(dialogs->texts.size(), 1u);
  EXPECT_EQ(dialogs->texts[0], "Es wurden 5 Einträge gezählt.");
}

TEST_F(BaseSearchTest, PanelFilterResetsTheQuickFilterAndAQuickFilterCombinesWithThePanel) {
  auto form = openList();
  form->edName->setText(QStringLiteral("Anna"));
  form->sbStartFilterClick();
  EXPECT_EQ(form->queries, 2);  // moving the quick filter to "*" ran no query of its own
  EXPECT_EQ(form->cxTQuickFilter->currentItem(), form->AllQuickFilterNode);
  EXPECT_EQ(form->Names(), QStringList({"Anna", "Anna", "Anna"}));

  form->cxTQuickFilter->setCurrentItem(form->cxTQuickFilter->topLevelItem(1));  // Hamburg
  EXPECT_EQ(form->queries, 3);
  EXPECT_EQ(form->Names(), QStringList({"Anna"}));
  EXPECT_TRUE(form->CurrentWhere.contains("Hamburg"));
  EXPECT_TRUE(form->CurrentWhere.contains("Anna"));
}

TEST_F(BaseSearchTest, FilterFieldsTakeNoMoreThanTheirColumnsSoALongTextStillFilters) {
  auto form = openList();
  EXPECT_EQ(form->edName->maxLength(), 60);
  EXPECT_EQ(form->edOrt->maxLength(), 40);
  // Past 16,383 characters the server refused the query as a whole and showed its own words.
  form->edName->setText(QString(20000, u'A'));
  form->sbStartFilterClick();
  EXPECT_EQ(form->edName->text(), QString(60, u'A'));
  EXPECT_TRUE(dialogs->texts.empty()) << dialogs->texts.front().toStdString();
  EXPECT_TRUE(form->Names().isEmpty());
  // A whole number as many characters as its least value written out; the longest text column
  // stays the database's longest text.
  const qdl::TextColumnLengths notes =
      qdl::textColumnLengths(*connection, QStringLiteral("SNOTIZ"));
  EXPECT_EQ(notes.columns.value(QStringLiteral("SPERSON_ID")), 11);
  EXPECT_EQ(notes.longest, 60);
}

TEST(FilterTextLimit, TheNamedColumnElseTheLongestTextColumnNeverPastTheLiteralLimit) {
  qdl::TextColumnLengths lengths;
  lengths.columns = {{QStringLiteral("NAME1"), 60}, {QStringLiteral("INFO"), 32000}};
  lengths.longest = 32000;
  EXPECT_EQ(qdl::filterTextLimit(lengths, QStringLiteral("edName1")), 60);
  EXPECT_EQ(qdl::filterTextLimit(lengths, QStringLiteral("edInfo")), qdl::kFilterTextLimit);
  lengths.longest = 200;
  EXPECT_EQ(qdl::filterTextLimit(lengths, QStringLiteral("edBezirkAusser")), 200);
  EXPECT_EQ(qdl::filterTextLimit({}, QStringLiteral("edName1")), qdl::kFilterTextLimit);
}

TEST_F(BaseSearchTest, HeaderSortRunsOneQueryWithTheColumnsOrderAndKeepsTheFilter) {
  auto form = openList({}, {.quickFilters = false});
  form->show();
  struct Case {
    const char* column;
    bool addToSorting;
    const char* order;
    const char* field;
    QStringList values;
  };
  const Case cases[] = {
      {"dxDBGridNAME", false, "order by NAME", "NAME", {"Anna", "Anna", "Anna", "Bert", "Carl"}},
      {"dxDBGridNAME",
       false,
       "order by NAME Desc",
       "NAME",
       {"Carl", "Bert", "Anna", "Anna", "Anna"}},
      {"dxDBGridORT",
       true,
       "order by NAME Desc, ORT",
       "ORT",
       {"Hamburg", "Berlin", "Berlin", "Hamburg", "Köln"}},
      {"dxDBGridORT",
       true,
       "order by NAME Desc, ORT Desc",
       "ORT",
       {"Hamburg", "Berlin", "Köln", "Hamburg", "Berlin"}},
      // A comma inside the function call is no separator of the descending order.
      {"dxDBGridNameOrt",
       false,
       "order by coalesce(SPERSON.NAME, SPERSON.ORT), SPERSON.ORT",
       "ORT",
       {"Berlin", "Hamburg", "Köln", "Berlin", "Hamburg"}},
      {"dxDBGridNameOrt",
       false,
       "order by coalesce(SPERSON.NAME, SPERSON.ORT) Desc,  SPERSON.ORT Desc",
       "ORT",
       {"Hamburg", "Berlin", "Köln", "Hamburg", "Berlin"}},
  };
  int queries = form->queries;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    form->dxDBGrid->SortByColumn(form->Column(c.column), c.addToSorting);
    EXPECT_EQ(form->queries, ++queries);
    EXPECT_EQ(form->CurrentOrder, c.order);
    EXPECT_TRUE(form->dxDBGrid->QueryModel()->CurrentSql().endsWith(c.order));
    EXPECT_EQ(form->Values(QString::fromLatin1(c.field)), c.values);
  }
  // The filter of the moment stays under a new sorting.
  form->edOrt->setText(QStringLiteral("Hamburg"));
  form->sbStartFilterClick();
  form->dxDBGrid->SortByColumn(form->Column("dxDBGridNAME"), false);
  EXPECT_EQ(form->Names(), QStringList({"Anna", "Carl"}));
}

TEST(BaseSearch, MakeOrderDescendingSplitsOnlyAtTopLevelCommas) {
  struct Case {
    const char* order;
    bool descending;
    const char* result;
  };
  const Case cases[] = {
      {"NAME", false, "NAME"},
      {"NAME, ORT", false, "NAME, ORT"},
      {"NAME", true, "NAME Desc"},
      {"NAME, ORT", true, "NAME Desc,  ORT Desc"},
      {"NAME,ORT", true, "NAME Desc, ORT Desc"},
      {"coalesce(NAME, ORT)", true, "coalesce(NAME, ORT) Desc"},
      {"coalesce(NAME, substring(ORT from 1 for 2)), ORT", true,
       "coalesce(NAME, substring(ORT from 1 for 2)) Desc,  ORT Desc"},
      {"NAME || ', ' || ORT", true, "NAME || ', ' || ORT Desc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TfmBaseSearch::MakeOrderDescending(QString::fromUtf8(c.order), c.descending),
              QString::fromUtf8(c.result))
        << c.order;
}

TEST_F(BaseSearchTest, DeletingRowsOfWhichOneIsReferencedDeletesNoneAndSaysWhy) {
  database.execute(QStringLiteral("INSERT INTO SNOTIZ VALUES (100, 2)"));
  auto form = openList({}, {.quickFilters = false});
  form->SelectRows({0, 1, 2});
  ASSERT_EQ(form->GetSelectedCount(), 3);
  dialogs->answers = {qdl::mrYes, qdl::mrOk};
  form->acDeleteExecute();
  ASSERT_EQ(dialogs->texts.size(), 2u);
  EXPECT_EQ(dialogs->texts[0], "Wollen Sie wirklich die 3 ausgewählten Datensätze löschen?");
  EXPECT_EQ(dialogs->texts[1],
            "Die Einträge konnten nicht gelöscht werden, da sie noch von anderen Einträgen "
            "benötigt werden.");
  EXPECT_EQ(dialogs->types[1], qdl::MsgDlgType::mtError);
  EXPECT_EQ(personCount(), 5);
  EXPECT_EQ(form->Names().size(), 5);

  // Two free rows go, from the database and from the grid, in one go.
  dialogs->texts.clear();
  form->SelectRows({2, 3});
  form->acDeleteExecute();
  EXPECT_EQ(dialogs->texts.size(), 1u);
  EXPECT_EQ(personCount(), 3);
  EXPECT_EQ(form->Names(), QStringList({"Anna", "Bert", "Anna"}));

  // Answering No deletes nothing.
  dialogs->answers = {qdl::mrNo};
  form->SelectRows({0});
  form->acDeleteExecute();
  EXPECT_EQ(personCount(), 3);
}

TEST_F(BaseSearchTest, SelectModeReturnsTheChosenRecordOrSeveralKeys) {
  qdl::FormRegistry::Instance().Register(QStringLiteral("TfmSPersonSearch"), [] {
    return new TfmSPersonSearch(SearchSetup{.quickFilters = false});
  });
  auto choose = [this](std::vector<int> rows) {
    QTimer::singleShot(0, [this, rows] {
      auto* form = dynamic_cast<TfmSPersonSearch*>(person->fmSearchForm());
      ASSERT_NE(form, nullptr);
      EXPECT_TRUE(form->SelectMode);
      form->SelectRows(rows);
      if (rows.size() == 1)
        form->dxDBGrid->ActiveView()->setCurrentIndex(
            form->dxDBGrid->QueryModel()->index(rows.front(), 0));
      form->acOKExecute();
    });
  };
  choose({1});
  ASSERT_TRUE(person->ShowSearchModal(QStringLiteral("SPERSON.ORT = 'Hamburg'"), QString()));
  EXPECT_EQ(person->ID, 4);
  EXPECT_EQ(person->Name, "Carl");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(person->fmSearchForm(), nullptr);

  QStringList keys;
  choose({0, 2});
  ASSERT_TRUE(person->SelectMultiple(keys, QString(), QStringLiteral("SPERSON.NAME = 'Anna'")));
  EXPECT_EQ(keys, QStringList({"1", "5"}));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Esc in select mode closes with Cancel.
  QTimer::singleShot(0, [this] {
    auto* form = dynamic_cast<TfmSPersonSearch*>(person->fmSearchForm());
    PressKey(form->dxDBGrid->ActiveView(), Qt::Key_Escape);
  });
  EXPECT_FALSE(person->ShowSearchModal(QString(), QString()));
}

TEST_F(BaseSearchTest, MailMergeNamesEveryRowOrTheMarkedOnesAndAnActionShowsItsError) {
  QStringList clauses;
  qdl::setMailMergeHook([&clauses](const QString& where) { clauses << where; });
  auto form = std::make_unique<TfmSPersonSearch>();
  form->SetDataObject(person.get());
  form->SetMultiSelect(true);
  form->StartSearch(QString(), QString());  // Berlin: Anna (1), Bert (2)
  form->MailMergeAllRows(QStringLiteral("SPERSON.ID"));
  form->SelectRows({1});
  form->MailMergeMarkedRows(QStringLiteral("SPERSON.ID"));
  form->SelectRows({0, 1});
  form->MailMergeMarkedRows(QStringLiteral("SPERSON.ID"), QStringLiteral("SPERSON.NAME = 'Anna'"));
  form->SelectRows({});
  form->MailMergeMarkedRows(QStringLiteral("SPERSON.ID"));
  // Without rows there is nothing to merge: no dialog.
  form->edName->setText(QStringLiteral("Zoe"));
  form->sbStartFilterClick();
  form->MailMergeAllRows(QStringLiteral("SPERSON.ID"));
  qdl::setMailMergeHook({});

  // Each clause read back on the table: the rows the dialog would merge.
  auto merged = [this](const QString& clause) {
    auto statement = connection->prepare(QStringLiteral("select NAME from SPERSON") +
                                         BuildWhereClause(clause) + QStringLiteral(" order by ID"));
    statement->open();
    QStringList names;
    while (statement->next()) names << statement->value(0).toString();
    return names;
  };
  ASSERT_EQ(clauses.size(), 4);
  EXPECT_EQ(merged(clauses[0]), QStringList({"Anna", "Bert"}));
  EXPECT_EQ(merged(clauses[1]), QStringList({"Bert"}));
  EXPECT_EQ(merged(clauses[2]), QStringList({"Anna"}));
  EXPECT_EQ(merged(clauses[3]), QStringList());

  QAction* failing = form->AddListAction(
      "acFehler", "Fehler", [] { throw std::runtime_error("Die Aktion ging schief"); },
      form->mAktionen);
  EXPECT_EQ(failing->objectName(), "acFehler");
  EXPECT_TRUE(form->mAktionen->actions().contains(failing));
  EXPECT_TRUE(form->actions().contains(failing));
  failing->trigger();
  ASSERT_EQ(dialogs->texts.size(), 1u);
  EXPECT_EQ(dialogs->texts[0], "Die Aktion ging schief");
}

TEST_F(BaseSearchTest, EscClosesAnOverviewOnlyWhereTheSettingSaysSo) {
  for (const bool escCloses : {false, true}) {
    BaseConfig.EscClosesOverviews = escCloses;
    QPointer<TfmSPersonSearch> form = new TfmSPersonSearch;  // frees itself when closed
    form->SetDataObject(person.get());
    form->StartSearch(QString(), QString());
    form->show();
    PressKey(form->dxDBGrid->ActiveView(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.isNull(), escCloses);
    delete form.data();
  }
}

// The keyboard reaches what the mouse does: each button shows its accelerator and Alt+letter
// runs it (pressed as the user does, through Qt's shortcuts); a button whose action is hidden is
// not there at all; every menu entry has an accelerator of its own, none taken twice.
TEST_F(BaseSearchTest, ButtonsAndMenusAnswerAltLetterAndHiddenActionsLeaveNoButton) {
  auto form = openList();
  form->show();
  QApplication::setActiveWindow(form.get());
  QCoreApplication::processEvents();

  const struct {
    QToolButton* button;
    const char* text;
    bool shown;
  } buttons[] = {
      {form->sbNew, "&Neu", true},        {form->sbChange, "&Ändern", true},
      {form->sbDelete, "&Löschen", true}, {form->sbView, "An&zeigen", true},
      {form->sbOK, "&Auswählen", false},  {form->sbCancel, "&Schliessen", false},
  };
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.text);
    EXPECT_EQ(b.button->text(), QString::fromUtf8(b.text));
    EXPECT_EQ(b.button->isVisible(), b.shown);  // hidden, never shown greyed out
  }

  // Alt+L deletes the selected row after the question, answered No here: nothing goes. A
  // button clicks a short moment after its accelerator (it shows itself pressed first), so the
  // test waits for the question; the deadline only bounds a hang.
  EXPECT_EQ(form->sbDelete->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));
  dialogs->answers = {qdl::mrNo};
  form->SelectRows({0});
  // Shortcuts reach the focus window only: activated as a window manager would.
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 60000));  // the bound of a hang
  form->dxDBGrid->ActiveView()->setFocus();
  QTest::keyClick(form->dxDBGrid->ActiveView(), Qt::Key_L, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs->texts.empty(); }, 60000));
  ASSERT_EQ(dialogs->texts.size(), 1u);
  EXPECT_EQ(dialogs->texts[0], "Wollen Sie wirklich den ausgewählten Datensatz löschen?");
  EXPECT_EQ(personCount(), 5);

  // The menus: an accelerator for every entry, unique in its menu; the bar's also apart from
  // the buttons'.
  const auto letterOf = [](const QString& text) {
    const qsizetype at = QString(text).replace(QStringLiteral("&&"), QString()).indexOf(u'&');
    return at < 0 ? QChar()
                  : QString(text).replace(QStringLiteral("&&"), QString())[at + 1].toLower();
  };
  QString taken = QStringLiteral("nälzas");
  for (QAction* menu : form->MainMenu->actions()) {
    SCOPED_TRACE(menu->text().toStdString());
    const QChar letter = letterOf(menu->text());
    ASSERT_FALSE(letter.isNull());
    EXPECT_FALSE(taken.contains(letter));
    taken += letter;
    QString inMenu;
    for (const QAction* entry : menu->menu()->actions()) {
      if (entry->isSeparator()) continue;
      const QChar entryLetter = letterOf(entry->text());
      EXPECT_FALSE(entryLetter.isNull()) << entry->text().toStdString();
      EXPECT_FALSE(inMenu.contains(entryLetter)) << entry->text().toStdString();
      inMenu += entryLetter;
    }
  }
}

// Columns start as wide as their header and the rows on screen, instead of a fixed width that
// clips the header; a width the operator drags stays through new queries and comes back the next
// time the list opens on this seat.
TEST_F(BaseSearchTest, ColumnsFitHeaderAndRowsAndDraggedWidthsStayWithTheList) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  qdl::setIniConfigFolder(folder.path());
  qdl::initializeIniFiles();
  for (const QString& fileName : {QStringLiteral("Setting.Ini"), GlobalIniFileName()}) {
    QFile file(QDir(folder.path()).filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(OpenIniFiles());
  LoadLayoutSettings();  // as the start does
  database.execute(QStringLiteral(
      "update SPERSON set NAME = 'Annabella Maria Theresia von Hohenberg-Ebersdorf' where ID = 1"));

  constexpr int kDragged = 222;
  for (const bool reopened : {false, true}) {
    SCOPED_TRACE(reopened ? "opened again" : "first opening");
    auto form = openList({}, {.quickFilters = false});
    form->show();
    QCoreApplication::processEvents();
    auto* table = qobject_cast<QTableView*>(form->dxDBGrid->ActiveView());
    ASSERT_NE(table, nullptr);
    QHeaderView* header = table->horizontalHeader();
    const auto& columns = form->dxDBGrid->State().Columns();
    const int name = static_cast<int>(
        std::find(columns.begin(), columns.end(), form->Column("dxDBGridNAME")) - columns.begin());
    const int ort = static_cast<int>(
        std::find(columns.begin(), columns.end(), form->Column("dxDBGridNameOrt")) -
        columns.begin());
    EXPECT_GE(header->sectionSize(ort), header->sectionSizeHint(ort));  // "Name, Ort" whole
    if (!reopened) {
      EXPECT_GT(header->sectionSize(name),  // the long name whole
                table->fontMetrics().horizontalAdvance(
                    QStringLiteral("Annabella Maria Theresia von Hohenberg-Ebersdorf")));
      // The list as the user first sees it, left beside the tests for a look.
      EXPECT_TRUE(form->grab().save(QStringLiteral(QDL_SCREENSHOT_DIR "/searchlist.png"), "PNG"));
      header->resizeSection(name, kDragged);  // as the operator drags it
    }
    form->sbStartFilterClick();  // a new query fits no dragged column
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(name), kDragged);
    EXPECT_EQ(form->Column("dxDBGridNAME")->Width, kDragged);
    form.reset();  // the list closes
  }
  ASSERT_TRUE(CloseIniFiles());
  qdl::finalizeIniFiles();
  qdl::setIniConfigFolder({});
}

TEST_F(BaseSearchTest, ChangeAndDeleteStandEnabledOnlyWithASelectedRow) {
  TfmSPersonSearch form;
  form.SetDataObject(person.get());
  EXPECT_FALSE(form.acChange->isEnabled());
  EXPECT_FALSE(form.acDelete->isEnabled());
  EXPECT_TRUE(form.acNew->isEnabled());

  form.StartSearch(QString(), QString());
  EXPECT_TRUE(form.acChange->isEnabled());
  EXPECT_TRUE(form.acDelete->isEnabled());

  form.edOrt->setText(QStringLiteral("Nirgendwo"));
  form.sbStartFilterClick();
  EXPECT_FALSE(form.acChange->isEnabled());
  EXPECT_FALSE(form.acDelete->isEnabled());

  // A record class without edit form offers none of the record actions.
  person->EditFormClass.clear();
  TfmSPersonSearch plain;
  plain.SetDataObject(person.get());
  for (QAction* action : {plain.acNew, plain.acChange, plain.acDelete, plain.acView})
    EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
  EXPECT_TRUE(plain.acOK->isVisible());
}

TEST_F(BaseSearchTest, SortMarkGoesOnlyToTheColumnOfTheOrder) {
  // An overview without default order: no column is marked, not even one without field name.
  auto unordered = openList({}, {.defaultOrder = false, .unboundFirstColumn = true});
  EXPECT_TRUE(unordered->CurrentOrder.isEmpty());
  EXPECT_TRUE(unordered->dxDBGrid->State().SortItems().empty());

  // The order of a column marks it.
  auto form = std::make_unique<TfmSPersonSearch>(SearchSetup{.unboundFirstColumn = true});
  form->SetDataObject(person.get());
  form->dxDBGrid->State().SetSortItems({{form->Column("dxDBGridORT"), true}});
  form->StartSearch(QString(), QString());
  EXPECT_EQ(form->CurrentOrder, "order by ORT Desc");
  ASSERT_EQ(form->dxDBGrid->State().SortItems().size(), 1u);
  EXPECT_EQ(form->dxDBGrid->State().SortItems()[0].Column, form->Column("dxDBGridORT"));
  EXPECT_TRUE(form->dxDBGrid->State().SortItems()[0].Descending);
}

TEST_F(BaseSearchTest, SavedRecordUpdatesItsRowOrGainsOne) {
  qdl::FormRegistry::Instance().Register(QStringLiteral("TfmSPersonSearch"), [] {
    return new TfmSPersonSearch(SearchSetup{.quickFilters = false});
  });
  person->ShowForm(0);
  auto* form = dynamic_cast<TfmSPersonSearch*>(person->fmSearchForm());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(person->FindByID(2));
  person->VKey = QStringLiteral("P2X");
  person->SetModified(true);
  ASSERT_EQ(person->WriteData(), TBaseResult::bcOK);
  const grid::RowStore& store = form->dxDBGrid->QueryModel()->Store();
  const int vkey = store.FieldIndex(QStringLiteral("VKEY"));
  EXPECT_EQ(store.Value(1, vkey).toString(), "P2X");

  person->Clear();
  person->VKey = QStringLiteral("P9");
  person->Name = QStringLiteral("Dora");
  person->SetModified(true);
  ASSERT_EQ(person->WriteData(), TBaseResult::bcOK);
  ASSERT_EQ(store.RowCount(), 6);
  EXPECT_EQ(store.Value(5, vkey).toString(), "P9");
  EXPECT_EQ(form->CurrentRow(), 5);
}

// The keys and the mouse on the rows of the list, with several rows to select and with one:
// "Ändern" opens and "Löschen" deletes the one row highlighted, the row the key or click reached
// (with several, Ctrl with a move moves the current row only and leaves the row marked
// highlighted).
struct ListMove {
  const char* name;
  int key;  // 0: a click on row 3 instead
  Qt::KeyboardModifiers modifiers;
  int expectedRow;  // of 5 rows, from row 1
  bool keepsMarks = false;
};

void PrintTo(const ListMove& move, std::ostream* out) { *out << move.name; }

class BaseSearchRowMoves : public BaseSearchTest,
                           public testing::WithParamInterface<std::tuple<bool, ListMove>> {};

TEST_P(BaseSearchRowMoves, ChangeAndDeleteTakeTheRowHighlighted) {
  const auto& [several, move] = GetParam();
  auto form = openList({}, {.quickFilters = false});
  form->SetMultiSelect(several);
  form->resize(800, 500);
  form->show();
  QAbstractItemView* view = form->dxDBGrid->ActiveView();
  const grid::QueryModel* model = form->dxDBGrid->QueryModel();
  ASSERT_EQ(model->rowCount(), 5);
  const auto clickRow = [view](int row) {
    const QRect rect = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  };
  clickRow(1);
  ASSERT_EQ(view->currentIndex().row(), 1);
  if (move.key == 0)
    clickRow(3);
  else
    QTest::keyClick(view, static_cast<Qt::Key>(move.key), move.modifiers);
  ASSERT_EQ(view->currentIndex().row(), move.expectedRow);

  // What the operator sees highlighted.
  const QModelIndexList highlighted = view->selectionModel()->selectedRows();
  ASSERT_EQ(highlighted.size(), 1);
  const int shown = model->Key(highlighted.front().row()).toInt();
  EXPECT_EQ(model->Key(several && move.keepsMarks ? 1 : move.expectedRow).toInt(), shown);

  person->SetID(-1);
  form->acChange->trigger();  // no edit window is registered: the record is positioned only
  EXPECT_EQ(person->ID, shown);

  dialogs->texts.clear();
  dialogs->answers = {qdl::mrYes};
  form->acDelete->trigger();
  ASSERT_FALSE(dialogs->texts.empty());
  EXPECT_EQ(dialogs->texts.front(), "Wollen Sie wirklich den ausgewählten Datensatz löschen?");
  EXPECT_EQ(personCount(), 4);
  auto left = connection->prepare(QStringLiteral("select count(*) from SPERSON where ID = :ID"));
  left->setParam(QStringLiteral("ID"), shown);
  left->open();
  ASSERT_TRUE(left->next());
  EXPECT_EQ(left->value(0).toInt(), 0) << "the record highlighted is the one gone";
}

const ListMove kListMoves[] = {
    {"CtrlEnd", Qt::Key_End, Qt::ControlModifier, 4, true},
    {"CtrlHome", Qt::Key_Home, Qt::ControlModifier, 0, true},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier, 4},
    {"Down", Qt::Key_Down, Qt::NoModifier, 2},
    {"Up", Qt::Key_Up, Qt::NoModifier, 0},
    {"CtrlDown", Qt::Key_Down, Qt::ControlModifier, 2, true},
    {"Click", 0, Qt::NoModifier, 3},
};

std::string ListMoveName(const testing::TestParamInfo<std::tuple<bool, ListMove>>& param) {
  return std::string(std::get<0>(param.param) ? "Several" : "One") + std::get<1>(param.param).name;
}

INSTANTIATE_TEST_SUITE_P(Moves, BaseSearchRowMoves,
                         testing::Combine(testing::Bool(), testing::ValuesIn(kListMoves)),
                         ListMoveName);

// The actions that need every row of a list larger than a packet fetch it to its end; stopped
// ("Abbrechen", the run's stop), they keep the rows fetched so far and the list open for the
// next scroll, do nothing with part of the rows and say they stopped.
struct FullFetch {
  const char* name;
  // Runs the action on the list, with row 0 marked; gives what it left: the rows selected,
  // the keys read (the texts shown are compared apart).
  std::function<QString(TfmSPersonSearch&)> act;
  const char* whole;
  const char* stopped;
  const char* toldWhole = nullptr;
};

void PrintTo(const FullFetch& fetch, std::ostream* out) { *out << fetch.name; }

QString SelectedRows(TfmSPersonSearch& form) {
  return QString::number(form.dxDBGrid->ActiveView()->selectionModel()->selectedRows().size());
}

class BaseSearchFullFetches : public BaseSearchTest,
                              public testing::WithParamInterface<std::tuple<bool, FullFetch>> {};

TEST_P(BaseSearchFullFetches, FetchToTheEndOrStopAndKeepTheRowsFetched) {
  const auto& [stop, fetch] = GetParam();
  constexpr int kPersons = 155;
  database.execute(QStringLiteral(
      "execute block as declare i integer = 6; begin while (i <= 155) do begin "
      "insert into SPERSON values (:i, 1, 'Q' || lpad(:i, 3, '0'), 'Erich', 'Bonn'); "
      "i = i + 1; end end"));
  auto form = openList({}, {.quickFilters = false});
  const grid::QueryModel* model = form->dxDBGrid->QueryModel();
  ASSERT_LT(model->rowCount(), kPersons) << "one packet first";
  form->SelectRows({0});
  dialogs->texts.clear();
  QString left;
  {
    qdl::ProgressRun run;
    if (stop) run.Stop();
    left = fetch.act(*form);
  }
  EXPECT_EQ(left, QString::fromUtf8(stop ? fetch.stopped : fetch.whole));
  if (!stop) {
    EXPECT_EQ(model->rowCount(), kPersons);
    EXPECT_EQ(dialogs->texts,
              fetch.toldWhole ? std::vector<QString>{fetch.toldWhole} : std::vector<QString>{});
    return;
  }
  EXPECT_EQ(dialogs->texts, std::vector<QString>{"Der Vorgang wurde abgebrochen."});
  const int fetched = model->rowCount();
  EXPECT_GT(fetched, form->dxDBGrid->QueryModel()->PacketSize) << "the rows fetched stay";
  EXPECT_LT(fetched, kPersons);
  form->dxDBGrid->QueryModel()->fetchMore({});
  EXPECT_GT(model->rowCount(), fetched) << "the list fetches on";
}

const FullFetch kFullFetches[] = {
    {"Count",
     [](TfmSPersonSearch& form) {
       form.acCountExecute();
       return QString();
     },
     "", "", "Es wurden 155 Einträge gezählt."},
    {"SelectAll",
     [](TfmSPersonSearch& form) {
       form.acSelectAllExecute();
       return SelectedRows(form);
     },
     "155", "1"},
    {"SelectInvert",
     [](TfmSPersonSearch& form) {
       form.acSelectInvertExecute();
       return SelectedRows(form);
     },
     "154", "1"},
    {"AllKeys",
     [](TfmSPersonSearch& form) {
       QStringList keys;
       form.GetAllIDs(keys);
       return QString::number(keys.size());
     },
     "155", "0"},
};

std::string FullFetchName(const testing::TestParamInfo<std::tuple<bool, FullFetch>>& param) {
  return std::string(std::get<1>(param.param).name) + (std::get<0>(param.param) ? "Stopped" : "");
}

INSTANTIATE_TEST_SUITE_P(Actions, BaseSearchFullFetches,
                         testing::Combine(testing::Bool(), testing::ValuesIn(kFullFetches)),
                         FullFetchName);

// The list on a server reached through a link the test can silence, with the program's
// windows and their waits.
class BaseSearchOnAServerTest : public BaseSearchTest {
 protected:
  void SetUp() override {
    server = testsupport::TestServerDatabase::create();
    if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    TestApplication();
    Fill([this](const QString& sql) { server->execute(sql); });
    proxy = std::make_unique<testsupport::SilentProxy>(server->params().database);
    db::ConnectionParams through = server->params();
    through.database = proxy->database();
    connection = db::createConnection(through);
    connection->open();
    testsupport::UseForRecords(connection.get());
    qdl::setMessageDialogService(dialogs);
    qdl::installProgressWindows();
    person = qdl::createRecord<TSPerson>();
  }
  void TearDown() override {
    if (!server) return;
    proxy->resume();
    qdl::uninstallProgressWindows();
    BaseSearchTest::TearDown();
  }

  std::optional<testsupport::TestServerDatabase> server;
  std::unique_ptr<testsupport::SilentProxy> proxy;
};

// What runs while the server pauses for three seconds in a list's refresh.
enum class Meanwhile { Paints, WindowTimerReads, HandlerRaises };

// A list that shows a row is filtered anew while the server stops answering for three seconds:
// the waiting window shows, the list shows its old row meanwhile and its new rows afterwards;
// a timer of the window (one that reads the same connection) runs only after the wait, and an
// error raised by a handler meanwhile ends no wait and is told in German once it is over.
TEST_F(BaseSearchOnAServerTest, AListRefreshedWhileTheServerPausesStaysWholeAndTheProgramGoesOn) {
  for (const Meanwhile meanwhile :
       {Meanwhile::Paints, Meanwhile::WindowTimerReads, Meanwhile::HandlerRaises}) {
    SCOPED_TRACE(static_cast<int>(meanwhile));
    auto form = openList({}, {.quickFilters = false});
    form->resize(640, 400);
    form->show();
    form->edName->setText(QStringLiteral("Carl"));
    form->sbStartFilterClick();
    ASSERT_EQ(form->Names(), QStringList{QStringLiteral("Carl")});
    dialogs->texts.clear();

    bool waited = false;
    QStringList seen;  // what the list showed while the server was silent
    int windowTicksWhileSilent = 0;
    int windowTicks = 0;
    std::optional<db::SqlError> windowFailure;
    QTimer windowTimer(form.get());  // a timer of the window, reading its connection
    windowTimer.setInterval(20);
    QObject::connect(&windowTimer, &QTimer::timeout, [&] {
      ++windowTicks;
      if (waited && !qdl::serverWaitWindow()) return;
      if (qdl::serverWaitWindow()) ++windowTicksWhileSilent;
      try {
        auto look = connection->prepare(QStringLiteral("select count(*) from SPERSON"));
        look->open();
        look->next();
      } catch (const db::SqlError& error) {
        windowFailure = error;
      }
    });
    QTimer driver;  // the test's own, outside every window
    driver.setInterval(20);
    bool raised = false;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (!qdl::serverWaitWindow()) return;
      waited = true;
      form->dxDBGrid->ActiveView()->viewport()->repaint();
      const QStringList names = form->Names();
      if (!seen.contains(names.join(u','))) seen << names.join(u',');
      if (meanwhile == Meanwhile::HandlerRaises && !raised) {
        raised = true;
        throw std::runtime_error("Fehler im Ereignis");
      }
    });
    driver.start();
    if (meanwhile == Meanwhile::WindowTimerReads) windowTimer.start();
    proxy->silence();
    QTimer::singleShot(3000, [this] { proxy->resume(); });
    const QDeadlineTimer hang(std::chrono::seconds(40));  // the bound of a hang
    form->edName->setText(QStringLiteral("Anna"));
    form->sbStartFilterClick();
    driver.stop();
    EXPECT_FALSE(hang.hasExpired());
    EXPECT_TRUE(waited) << "the waiting window did not show";
    EXPECT_EQ(seen, QStringList{QStringLiteral("Carl")}) << "the list changed while it waited";
    EXPECT_EQ(form->Names(), QStringList({"Anna", "Anna", "Anna"}));
    EXPECT_EQ(windowTicksWhileSilent, 0) << "the window's timer ran while its call waited";
    EXPECT_FALSE(windowFailure.has_value()) << windowFailure->message().toStdString();
    if (meanwhile == Meanwhile::WindowTimerReads) {
      const QDeadlineTimer late(std::chrono::seconds(10));
      while (windowTicks == 0 && !late.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      EXPECT_GT(windowTicks, 0) << "the window's timer was dropped";
    }
    windowTimer.stop();
    QCoreApplication::processEvents();  // the message comes once the call is over
    if (meanwhile == Meanwhile::HandlerRaises) {
      EXPECT_EQ(dialogs->texts,
                std::vector<QString>{QStringLiteral("Während auf die Datenbank gewartet wurde, "
                                                    "ist ein Fehler aufgetreten:\nFehler im "
                                                    "Ereignis")});
    } else {
      EXPECT_TRUE(dialogs->texts.empty()) << dialogs->texts.front().toStdString();
    }
  }
}

// Calls posted to a window and to a control inside it just before its call waits run once the
// wait is over, in the order they were posted, each once; a call posted to an object outside
// every window runs meanwhile.
TEST_F(BaseSearchOnAServerTest, CallsPostedToTheWindowBeforeItsCallWaitsRunAfterTheWaitInOrder) {
  auto form = openList({}, {.quickFilters = false});
  form->show();
  form->edName->setText(QStringLiteral("Carl"));
  form->sbStartFilterClick();
  bool waiting = false;  // the window's call runs
  bool waitShown = false;
  QStringList ran;
  const auto call = [&](const char* name) {
    return [&ran, &waiting, name] {
      ran << QString::fromUtf8(name) + (waiting ? QStringLiteral(" während") : QString());
    };
  };
  QTimer driver;  // the test's own, outside every window
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout,
                   [&] { waitShown = waitShown || qdl::serverWaitWindow(); });
  driver.start();
  QObject outside;
  qdl::postCall(form.get(), call("erster"));
  qdl::postCall(form->dxDBGrid, call("zweiter"));
  qdl::postCall(&outside, call("außen"));
  qdl::postCall(form.get(), call("dritter"));
  proxy->silence();
  QTimer::singleShot(3000, [this] { proxy->resume(); });
  const QDeadlineTimer hang(std::chrono::seconds(40));  // the bound of a hang
  waiting = true;
  form->edName->setText(QStringLiteral("Anna"));
  form->sbStartFilterClick();
  waiting = false;
  driver.stop();
  EXPECT_FALSE(hang.hasExpired());
  EXPECT_TRUE(waitShown) << "the waiting window did not show";
  EXPECT_EQ(ran, QStringList{QStringLiteral("außen während")});
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, QStringList({QStringLiteral("außen während"), QStringLiteral("erster"),
                              QStringLiteral("zweiter"), QStringLiteral("dritter")}));
  EXPECT_EQ(form->Names(), QStringList({"Anna", "Anna", "Anna"}));
}

}  // namespace test_base_search

#include "test_base_search.moc"

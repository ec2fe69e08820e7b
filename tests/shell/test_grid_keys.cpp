// The keys of the program's lists, in the windows the main menu opens on a database of some
// hundred rows: Ctrl+End reaches the last record (a grid-mode list fetching the rest first) and
// Ctrl+Home the first, both in the column the user was in and in view; they, and Ctrl+Down,
// move the current row and keep the rows marked (every row after "Alle markieren"), and
// Ctrl+Space marks the row too;
// a record, once saved, is the one row selected and in view, at its place in the list's order
// and there once, also where the list had fetched only its first rows, and on a server seat whose
// answers come late, saved through the windows' buttons, with the focus back in the list.

#include "courses/fKursEdit.h"
#include "base/PostedCall.h"
#include "courses/fKursSearch.h"
#include "framework/ui/fBaseSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"
#include "tests/support/SilentProxy.h"
#include "tests/support/TestDatabase.h"
#include "tests/shell/ProgramRunSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace test_grid_keys {

using programrun::Marked;
using programrun::VisibleWindow;

constexpr int kRows = 300;

// A record saved from a list: the list's query run anew first (its first packet only), the
// record new or the current one changed in the edit window, and where the saved row is to
// stand once every row is fetched.
struct Save {
  const char* name;
  std::function<void(TfmBaseSearch& list)> runList;
  bool changeCurrent;
  std::function<void(QWidget& edit)> type;
  int rowsAtEnd;
  std::function<int(int rows)> placeAtEnd;
};

// A list the main menu opens, with the rows it is to show and, where it has one, the records
// saved from it.
struct ListShape {
  const char* name;
  const char* action;
  const char* window;
  const char* rows;  // an EXECUTE BLOCK inserting kRows rows
  const char* editWindow;
  std::vector<Save> saves;
  // Runs the list where it opens empty.
  void (*open)(TfmBaseSearch& list) = nullptr;
};

void PrintTo(const ListShape& shape, std::ostream* out) { *out << shape.name; }

void TypeInto(TfmBaseChecks& form, TEnhEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(true);
  form.ControlExit(edit);
}

// The rows the view shows of its model.
int RowsShown(const QAbstractItemView& view) { return view.model()->rowCount(); }

// Whether the row of `index` lies whole in the view, its first shown column in sight. A hidden
// column (the list's key in column 0) has no place: its empty rectangle says nothing.
bool InView(const QAbstractItemView& view, const QModelIndex& index) {
  QRect row;
  for (int column = 0; row.isEmpty() && column < view.model()->columnCount(); ++column)
    row = view.visualRect(index.siblingAtColumn(column));
  return !row.isEmpty() && row.top() >= 0 && row.bottom() < view.viewport()->height() &&
         row.left() >= 0 && row.left() < view.viewport()->width();
}

// How often `key` stands among the rows the list fetched.
int TimesListed(const grid::QueryModel& model, const QVariant& key) {
  int times = 0;
  for (int row = 0; row < model.rowCount(); ++row) times += model.Key(row) == key ? 1 : 0;
  return times;
}

class GridKeys : public programrun::ProgramTest, public testing::WithParamInterface<ListShape> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    database_.execute(QString::fromLatin1(GetParam().rows));
  }
};

TEST_P(GridKeys, TheKeysReachTheEndsAndKeepTheMarksAndASavedRecordIsInView) {
  const ListShape& shape = GetParam();
  enum class Step { Open, Keys, Edit, Saved, Done } step = Step::Open;
  QPointer<QWidget> list;
  QPointer<QWidget> edit;
  size_t save = 0;
  QDeadlineTimer stepBound;  // the bound of a hang in a step of a save
  bool placed = false;
  bool opened = false;
  // Runs the list anew as the next save asks and opens its edit window.
  const auto startSave = [&] {
    QTimer::singleShot(0, list, [&, form = qobject_cast<TfmBaseSearch*>(list.data())] {
      const Save& next = shape.saves[save];
      placed = false;
      QObject::connect(
          form, &TfmBaseSearch::SavedRowPlaced, form, [&] { placed = true; },
          Qt::SingleShotConnection);
      next.runList(*form);
      QAbstractItemView* view = form->dxDBGrid->ActiveView();
      ASSERT_LT(RowsShown(*view), kRows) << "the list holds its first packet only";
      view->selectionModel()->setCurrentIndex(
          view->model()->index(0, 0),
          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      (next.changeCurrent ? form->acChange : form->acNew)->trigger();
    });
    stepBound = QDeadlineTimer(20000);
    step = Step::Edit;
  };
  const int exitCode = RunProgram([&](TfmMain& main) {
    switch (step) {
      case Step::Open:
        TriggerSoon(main, shape.action);
        step = Step::Keys;
        return false;
      case Step::Keys: {
        list = VisibleWindow(shape.window);
        if (list && shape.open && !opened) {
          opened = true;
          shape.open(*qobject_cast<TfmBaseSearch*>(list.data()));
        }
        auto* grid = list ? list->findChild<grid::View*>(QStringLiteral("dxDBGrid")) : nullptr;
        if (!grid || qdl::progressWindow() || RowsShown(*grid->ActiveView()) == 0) return false;
        QAbstractItemView* view = grid->ActiveView();
        view->setFocus();
        // The first row, in the second column: Qt's own keys would leave it. Marked through the
        // selection model: the view would ask Qt for the modifiers held, which keeps the Ctrl of
        // an earlier case's last key for the whole process.
        view->selectionModel()->setCurrentIndex(
            view->model()->index(0, 1),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        {
          SCOPED_TRACE("Ctrl+End");
          QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
          const QModelIndex current = view->currentIndex();
          EXPECT_EQ(RowsShown(*view), kRows) << "every row fetched";
          EXPECT_EQ(current.row(), kRows - 1);
          EXPECT_EQ(current.column(), 1);
          EXPECT_EQ(Marked(*view), std::vector<int>{0}) << "the mark stays";
          EXPECT_TRUE(InView(*view, current));
        }
        {
          SCOPED_TRACE("Ctrl+Home");
          QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
          const QModelIndex current = view->currentIndex();
          EXPECT_EQ(current.row(), 0);
          EXPECT_EQ(current.column(), 1);
          EXPECT_EQ(Marked(*view), std::vector<int>{0});
          EXPECT_TRUE(InView(*view, current));
        }
        {
          SCOPED_TRACE("Ctrl+Down, Ctrl+Space");
          QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
          EXPECT_EQ(view->currentIndex().row(), 1);
          EXPECT_EQ(Marked(*view), std::vector<int>{0}) << "the mark stays";
          QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
          EXPECT_EQ(view->currentIndex().row(), 1);
          EXPECT_EQ(Marked(*view), (std::vector<int>{0, 1}));
        }
        {
          SCOPED_TRACE("Alle markieren, Ctrl+End, Ctrl+Home");
          qobject_cast<TfmBaseSearch*>(list.data())->acSelectAll->trigger();
          const std::vector<int> all = Marked(*view);
          EXPECT_EQ(static_cast<int>(all.size()), kRows);
          for (const auto key : {Qt::Key_End, Qt::Key_Home}) {
            QTest::keyClick(view, key, Qt::ControlModifier);
            const QModelIndex current = view->currentIndex();
            EXPECT_EQ(current.row(), key == Qt::Key_End ? kRows - 1 : 0);
            EXPECT_TRUE(InView(*view, current));
            EXPECT_EQ(Marked(*view), all) << "the marks stay";
          }
        }
        if (shape.saves.empty()) return true;
        startSave();
        return false;
      }
      case Step::Edit:
        edit = VisibleWindow(shape.editWindow);
        if (!edit && !stepBound.hasExpired()) return false;
        if (!edit) {
          ADD_FAILURE() << "no edit window: " << dialogs_->texts.join(u'\n').toStdString();
          return true;
        }
        shape.saves[save].type(*edit);
        stepBound = QDeadlineTimer(20000);
        step = Step::Saved;
        return false;
      case Step::Saved: {
        const Save& saved = shape.saves[save];
        SCOPED_TRACE(saved.name);
        if (edit && edit->isVisible()) {
          ADD_FAILURE() << "not saved: " << dialogs_->texts.join(u'\n').toStdString();
          return true;
        }
        auto* form = qobject_cast<TfmBaseSearch*>(list.data());
        if (!form) {
          ADD_FAILURE() << "the list closed";
          return true;
        }
        QAbstractItemView* view = form->dxDBGrid->ActiveView();
        const grid::QueryModel& model = *form->dxDBGrid->QueryModel();
        const QVariant key = form->DataObject->ID;
        // The list runs anew once the save's transaction has ended.
        if (!placed && !stepBound.hasExpired()) return false;
        EXPECT_TRUE(placed);
        {
          SCOPED_TRACE("saved");
          const QModelIndex current = view->currentIndex();
          EXPECT_EQ(model.Key(current.row()), key) << "the saved record is the current row";
          EXPECT_EQ(Marked(*view), std::vector<int>{current.row()});
          EXPECT_TRUE(InView(*view, current));
          EXPECT_EQ(TimesListed(model, key), 1);
        }
        {
          SCOPED_TRACE("Ctrl+End after the save");
          QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
          EXPECT_EQ(RowsShown(*view), saved.rowsAtEnd);
          EXPECT_EQ(TimesListed(model, key), 1);
          EXPECT_EQ(model.RowOfKey(key), saved.placeAtEnd(saved.rowsAtEnd));
        }
        if (++save == shape.saves.size()) return true;
        startSave();
        return false;
      }
      case Step::Done:
        return true;
    }
    return true;
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
}

void RunAnew(TfmBaseSearch& list) { list.sbStartFilterClick(); }

std::function<void(TfmBaseSearch&)> FilteredTo(const char* place) {
  return [place](TfmBaseSearch& list) {
    dynamic_cast<TfmKursSearch&>(list).edSeminarort->setText(QString::fromLatin1(place));
    list.sbStartFilterClick();
  };
}

// Unfiltered, then sorted.
std::function<void(TfmBaseSearch&)> SortedBy(const char* field, bool descending) {
  return [field, descending](TfmBaseSearch& list) {
    FilteredTo("")(list);
    for (grid::Column* column : list.dxDBGrid->State().Columns())
      if (column->FieldName == QLatin1String(field))
        list.dxDBGrid->State().SetSortItems({{column, descending}});
  };
}

std::function<void(QWidget&)> NewCourse(const char* place) {
  return [place](QWidget& window) {
    auto& form = dynamic_cast<TfmKursEdit&>(window);
    TypeInto(form, form.edKursart_Id, QStringLiteral("REITEN"));
    TypeInto(form, form.edSeminarort, QString::fromLatin1(place));
    TypeInto(form, form.edZentrum_Id, QStringLiteral("MERAN"));
    TypeInto(form, form.edBeginn, QDate::currentDate().addDays(1).toString("dd.MM.yyyy"));
    form.sbSaveClick();
  };
}

std::function<void(QWidget&)> ChangedSeminarort(const char* place) {
  return [place](QWidget& window) {
    auto& form = dynamic_cast<TfmKursEdit&>(window);
    TypeInto(form, form.edSeminarort, QString::fromLatin1(place));
    form.sbSaveClick();
  };
}

int First(int) { return 0; }
int Last(int rows) { return rows - 1; }

const ListShape kShapes[] = {
    // A grid-mode list: 64 rows come first, the rest as the user scrolls.
    {"QueryList",
     "AcKurs",
     "TfmKursSearch",
     "execute block as declare i integer = 0; begin "
     "insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
     "  IS_SET_VERSICH_VERR, IS_INAKTIV) values (900001, 0, 'REITEN', 0, 10, 0, 1, 0, 0); "
     "insert into ZENTRUM (ID, RVS, VKEY) values (900002, 0, 'MERAN'); "
     "while (i < 300) do begin "
     "  insert into KURS (ID, RVS, VKEY, KURSART_ID, ZENTRUM_ID, SEMINARORT, BEGINN, ENDE) "
     "    values (901000 + :i, 0, 1 + :i, 900001, 900002, 'Halle', "
     "    dateadd(:i day to current_date), dateadd(:i + 30 day to current_date)); "
     "  i = i + 1; end end",
     "TfmKursEdit",
     {// Its own order, by course number: the new course is the last of every row.
      {"a new record, 64 rows fetched", RunAnew, false, NewCourse("Stall"), kRows + 1, Last},
      // The new course is the first, not after the rows fetched so far.
      {"a new record, the list sorted by a column clicked", SortedBy("VKEY", true), false,
       NewCourse("Stall"), kRows + 2, First},
      // Outside the filter: kept last, never between the rows still to come.
      {"a new record that the filter leaves out", FilteredTo("Halle"), false, NewCourse("Stall"),
       kRows + 1, Last},
      // The first course moves to the end of the list's order.
      {"a changed record whose sort key moved", SortedBy("SEMINARORT", false), true,
       ChangedSeminarort("Zirkus"), kRows + 3, Last}}},
    // A list read whole into memory.
    {"MemoryList",
     "AcSpende",
     "TfmSpendeSearch",
     "execute block as declare i integer = 0; begin "
     "while (i < 300) do begin "
     "  insert into SPENDE (ID, VKEY, DATUM, BETRAG) values (910000 + :i, 1 + :i, "
     "    current_date, 10); "
     "  i = i + 1; end end",
     nullptr,
     {}},
    // Masters with their details in a tree: each address with the course it takes part in.
    {"MasterDetailTree",
     "AcAdresseTaetigkeitUebersicht",
     "TfmAdresseTaetigkeitUebersicht",
     "execute block as declare i integer = 0; begin "
     "insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
     "  IS_SET_VERSICH_VERR, IS_INAKTIV) values (900001, 0, 'REITEN', 0, 10, 0, 1, 0, 0); "
     "insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE) values (900002, 0, "
     "  100, 900001, 'Halle', current_date, current_date); "
     "while (i < 300) do begin "
     "  insert into ADRESSE (ID, RVS, VKEY, NAME1) values (901000 + :i, 0, 'P' || :i, "
     "    'Person ' || :i); "
     "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values (902000 + :i, 0, "
     "    900002, 901000 + :i); "
     "  i = i + 1; end end",
     nullptr,
     {},
     // It opens on no address: every address with an activity.
     [](TfmBaseSearch& list) { list.sbStartFilterClick(); }},
};

INSTANTIATE_TEST_SUITE_P(Lists, GridKeys, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ListShape>& shape) {
                           return std::string(shape.param.name);
                         });

// A record saved as a user saves it on a seat of a server, whose rows come a packet at a time:
// the list run and sorted, fetched and scrolled far from where the new row will stand, "Neu"
// clicked, the edit window's values typed and "Speichern" clicked. The saved row stands there
// once, the one row selected, in view, and the focus back in the list.
struct SeatSave {
  const char* name;
  std::function<void(TfmBaseSearch& list)> runList;
  std::function<int(int rows)> place;  // of the saved row, the list holding `rows`
  bool topNeverShown;  // while the row is placed: the list keeps its place until it shows it
};

void PrintTo(const SeatSave& save, std::ostream* out) { *out << save.name; }

class SavedRowOnAServerSeat : public programrun::ProgramTest,
                              public testing::WithParamInterface<SeatSave> {};

TEST_P(SavedRowOnAServerSeat, StandsOnceSelectedInViewWithTheFocus) {
  auto server = testsupport::TestServerDatabase::copyOf(startuptest::TemplateDatabase().path());
  if (!server) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
  server->execute(QString::fromLatin1(kShapes[0].rows));
  // Once the program runs, every answer comes a moment late, as over a network: the program's
  // calls wait with its events.
  testsupport::SilentProxy network(server->params().database);
  db::ConnectionParams seat = server->params();
  seat.database = network.database();
  constexpr int kScrolledTo = 259;
  const SeatSave& save = GetParam();
  // The user's steps run as calls posted to the windows, as the windows' own code runs: never
  // inside a wait for the server, whose events the driver sees.
  enum class Step { Open, List, Edit, Saved, Posted, Done } step = Step::Open;
  QPointer<TfmBaseSearch> list;
  QPointer<QWidget> edit;
  bool placed = false;
  bool topShown = false;  // by the list while the saved row was placed
  QDeadlineTimer stepBound;  // the bound of a hang in a step
  const int exitCode = RunProgram(
      [&](TfmMain& main) {
        switch (step) {
          case Step::Open:
            step = Step::Posted;
            qdl::postCall(&main, [&] {
              main.FindAction(QStringLiteral("AcKurs"))->trigger();
              step = Step::List;
            });
            return false;
          case Step::List:
            list = qobject_cast<TfmBaseSearch*>(VisibleWindow("TfmKursSearch"));
            if (!list || qdl::progressWindow()) return false;
            step = Step::Posted;
            qdl::postCall(list, [&] {
              network.lag(std::chrono::milliseconds(60));
              save.runList(*list);
              QAbstractItemView* view = list->dxDBGrid->ActiveView();
              view->setFocus();
              // Scrolled down as far as the row, the list fetching as it scrolls.
              while (view->model()->rowCount() <= kScrolledTo && view->model()->canFetchMore({}))
                view->model()->fetchMore({});
              const QModelIndex far = view->model()->index(kScrolledTo, 1);
              view->scrollTo(far, QAbstractItemView::PositionAtCenter);
              QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                view->visualRect(far).center());
              EXPECT_EQ(view->currentIndex().row(), kScrolledTo);
              QObject::connect(
                  list, &TfmBaseSearch::SavedRowPlaced, list, [&] { placed = true; },
                  Qt::SingleShotConnection);
              auto* newButton = list->findChild<QToolButton*>(QStringLiteral("sbNew"));
              ASSERT_NE(newButton, nullptr);
              qdl::postCall(newButton, [newButton] { QTest::mouseClick(newButton, Qt::LeftButton); });
              stepBound = QDeadlineTimer(30000);
              step = Step::Edit;
            });
            return false;
          case Step::Edit: {
            auto* form = qobject_cast<TfmKursEdit*>(VisibleWindow("TfmKursEdit"));
            if (!form && !stepBound.hasExpired()) return false;
            if (!form) {
              ADD_FAILURE() << "no edit window: " << dialogs_->texts.join(u'\n').toStdString();
              return true;
            }
            edit = form;
            step = Step::Posted;
            qdl::postCall(form, [&, form] {
              TypeInto(*form, form->edKursart_Id, QStringLiteral("REITEN"));
              TypeInto(*form, form->edSeminarort, QStringLiteral("Stall"));
              TypeInto(*form, form->edZentrum_Id, QStringLiteral("MERAN"));
              TypeInto(*form, form->edBeginn,
                       QDate::currentDate().addDays(1).toString("dd.MM.yyyy"));
              qdl::postCall(form->sbSave, [&, button = form->sbSave] {
                QObject::connect(list->dxDBGrid->ActiveView()->verticalScrollBar(),
                                 &QScrollBar::valueChanged, list, [&](int value) {
                                   if (!placed) topShown = topShown || value == 0;
                                 });
                QTest::mouseClick(button, Qt::LeftButton);
              });
              stepBound = QDeadlineTimer(30000);
              step = Step::Saved;
            });
            return false;
          }
          case Step::Saved:
            if ((!placed || edit) && !stepBound.hasExpired()) return false;
            EXPECT_TRUE(placed);
            EXPECT_FALSE(edit) << "not saved: " << dialogs_->texts.join(u'\n').toStdString();
            if (!list) {
              ADD_FAILURE() << "the list closed";
              return true;
            }
            step = Step::Posted;
            qdl::postCall(list, [&] {
              QAbstractItemView* view = list->dxDBGrid->ActiveView();
              const grid::QueryModel& model = *list->dxDBGrid->QueryModel();
              const QVariant key = list->DataObject->ID;
              const QModelIndex current = view->currentIndex();
              EXPECT_EQ(model.Key(current.row()), key) << "the saved record is the current row";
              EXPECT_EQ(Marked(*view), std::vector<int>{current.row()});
              EXPECT_TRUE(InView(*view, current));
              EXPECT_EQ(TimesListed(model, key), 1);
              EXPECT_EQ(list->focusWidget(), view) << "the focus is in the list";
              if (save.topNeverShown) {
                EXPECT_FALSE(topShown) << "the list jumped to its top";
              }
              QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
              EXPECT_EQ(model.RowOfKey(key), save.place(RowsShown(*view)));
              EXPECT_EQ(TimesListed(model, key), 1);
              step = Step::Done;
            });
            return false;
          case Step::Posted:
            return false;
          case Step::Done:
            return true;
        }
        return true;
      },
      seat);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
}

const SeatSave kSeatSaves[] = {
    // The new course's number is the highest: the first row.
    {"SortedDescending", SortedBy("VKEY", true), First, false},
    // Outside the filter: the last row, every row fetched.
    {"OutsideTheFilter", FilteredTo("Halle"), Last, true},
};

INSTANTIATE_TEST_SUITE_P(Saves, SavedRowOnAServerSeat, testing::ValuesIn(kSeatSaves),
                         [](const testing::TestParamInfo<SeatSave>& save) {
                           return std::string(save.param.name);
                         });

}  // namespace test_grid_keys

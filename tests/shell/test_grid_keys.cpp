// The keys of the program's lists, in the windows the main menu opens on a database of some
// hundred rows: Ctrl+End reaches the last record (a grid-mode list fetching the rest first) and
// Ctrl+Home the first, both in the column the user was in, the row reached alone selected and in
// view; Ctrl+Down moves the current row and keeps the row marked, and Ctrl+Space marks it too;
// a new record, once saved, is the one row selected and in view.

#include "courses/fKursEdit.h"
#include "framework/ui/fBaseSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"
#include "tests/shell/ProgramRunSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace test_grid_keys {

using programrun::VisibleWindow;

constexpr int kRows = 300;

// A list the main menu opens, with the rows it is to show and, where it has one, the way a
// new record is typed into its edit window.
struct ListShape {
  const char* name;
  const char* action;
  const char* window;
  const char* rows;  // an EXECUTE BLOCK inserting kRows rows
  const char* editWindow;
  std::function<void(QWidget& edit)> typeNewRecord;
};

void PrintTo(const ListShape& shape, std::ostream* out) { *out << shape.name; }

void TypeInto(TfmBaseChecks& form, TEnhEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setModified(true);
  form.ControlExit(edit);
}

// The rows the view shows of its model.
int RowsShown(const QAbstractItemView& view) { return view.model()->rowCount(); }

// Whether the row of `index` lies whole in the view, its first column in sight.
bool InView(const QAbstractItemView& view, const QModelIndex& index) {
  const QRect row = view.visualRect(index.siblingAtColumn(0));
  return row.top() >= 0 && row.bottom() < view.viewport()->height() && row.left() >= 0 &&
         row.left() < view.viewport()->width();
}

// The rows selected, by their place in the view.
std::vector<int> Marked(const QAbstractItemView& view) {
  std::vector<int> rows;
  for (const QModelIndex& index : view.selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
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
  enum class Step { Open, Keys, NewRecord, Saved, Done } step = Step::Open;
  QPointer<QWidget> list;
  QPointer<QWidget> edit;
  const int exitCode = RunProgram([&](TfmMain& main) {
    switch (step) {
      case Step::Open:
        TriggerSoon(main, shape.action);
        step = Step::Keys;
        return false;
      case Step::Keys: {
        list = VisibleWindow(shape.window);
        auto* grid = list ? list->findChild<grid::View*>(QStringLiteral("dxDBGrid")) : nullptr;
        if (!grid || qdl::progressWindow() || RowsShown(*grid->ActiveView()) == 0) return false;
        QAbstractItemView* view = grid->ActiveView();
        view->setFocus();
        // The first row, in the second column: Qt's own keys would leave it.
        view->setCurrentIndex(view->model()->index(0, 1));
        {
          SCOPED_TRACE("Ctrl+End");
          QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
          const QModelIndex current = view->currentIndex();
          EXPECT_EQ(RowsShown(*view), kRows) << "every row fetched";
          EXPECT_EQ(current.row(), kRows - 1);
          EXPECT_EQ(current.column(), 1);
          EXPECT_EQ(Marked(*view), std::vector<int>{kRows - 1});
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
        if (!shape.editWindow) return true;
        QTimer::singleShot(0, list, [form = qobject_cast<TfmBaseSearch*>(list.data())] {
          form->acNew->trigger();
        });
        step = Step::NewRecord;
        return false;
      }
      case Step::NewRecord:
        edit = VisibleWindow(shape.editWindow);
        if (!edit) return false;
        shape.typeNewRecord(*edit);
        step = Step::Saved;
        return false;
      case Step::Saved: {
        if (edit && edit->isVisible()) {
          ADD_FAILURE() << "not saved: " << dialogs_->texts.join(u'\n').toStdString();
          return true;
        }
        auto* grid = list ? list->findChild<grid::View*>(QStringLiteral("dxDBGrid")) : nullptr;
        if (!grid) {
          ADD_FAILURE() << "the list closed";
          return true;
        }
        SCOPED_TRACE("a new record saved");
        QAbstractItemView* view = grid->ActiveView();
        EXPECT_EQ(RowsShown(*view), kRows + 1);
        const QModelIndex current = view->currentIndex();
        EXPECT_EQ(current.row(), kRows) << "the new record, last in the list's order";
        EXPECT_EQ(Marked(*view), std::vector<int>{kRows});
        EXPECT_TRUE(InView(*view, current));
        return true;
      }
      case Step::Done:
        return true;
    }
    return true;
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
}

const ListShape kShapes[] = {
    // A grid-mode list: 64 rows come first, the rest as the user scrolls.
    {"QueryList", "AcKurs", "TfmKursSearch",
     "execute block as declare i integer = 0; begin "
     "insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
     "  IS_SET_VERSICH_VERR, IS_INAKTIV) values (900001, 0, 'REITEN', 0, 10, 0, 1, 0, 0); "
     "insert into ZENTRUM (ID, RVS, VKEY) values (900002, 0, 'MERAN'); "
     "while (i < 300) do begin "
     "  insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE) values "
     "    (901000 + :i, 0, 1 + :i, 900001, 'Halle', dateadd(:i day to current_date), "
     "    dateadd(:i + 30 day to current_date)); "
     "  i = i + 1; end end",
     "TfmKursEdit",
     [](QWidget& window) {
       auto& form = dynamic_cast<TfmKursEdit&>(window);
       TypeInto(form, form.edKursart_Id, QStringLiteral("REITEN"));
       TypeInto(form, form.edSeminarort, QStringLiteral("Stall"));
       TypeInto(form, form.edZentrum_Id, QStringLiteral("MERAN"));
       form.sbSaveClick();
     }},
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
};

INSTANTIATE_TEST_SUITE_P(Lists, GridKeys, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ListShape>& shape) {
                           return std::string(shape.param.name);
                         });

}  // namespace test_grid_keys

// A list of the program on a server seat that is run anew while the server stays silent, and
// whose run the operator stops in the waiting window: the list stays as it was, with its rows,
// its current row and its marks.

#include "framework/ui/fBaseSearch.h"
#include "framework/ui/fProgress.h"
#include "platform/grid/GridView.h"
#include "tests/shell/ProgramRunSupport.h"
#include "tests/support/SilentProxy.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace test_list_reload {

using programrun::Marked;
using programrun::VisibleWindow;

struct ListShape {
  const char* name;
  const char* action;
  const char* window;
  const char* rows;  // an EXECUTE BLOCK inserting the list's rows
};

void PrintTo(const ListShape& shape, std::ostream* out) { *out << shape.name; }

const ListShape kShapes[] = {
    {"Adressen", "AcAdresse", "TfmAdresseSearch",
     "execute block as declare i integer = 0; begin "
     "while (i < 300) do begin "
     "  insert into ADRESSE (ID, RVS, VKEY, NAME1, INAKTIV, IS_VERSTORBEN) values (901000 + :i, "
     "    0, 'P' || :i, 'Person ' || :i, 0, 0); "
     "  i = i + 1; end end"},
    {"Kurse", "AcKurs", "TfmKursSearch",
     "execute block as declare i integer = 0; begin "
     "insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
     "  IS_SET_VERSICH_VERR, IS_INAKTIV) values (900001, 0, 'REITEN', 0, 10, 0, 1, 0, 0); "
     "while (i < 300) do begin "
     "  insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE) "
     "    values (901000 + :i, 0, 1 + :i, 900001, 'Halle', "
     "    dateadd(:i day to current_date), dateadd(:i + 30 day to current_date)); "
     "  i = i + 1; end end"},
};

// What the list shows.
struct Shown {
  int rows;
  int current;
  std::vector<int> marked;
  QVariant firstKey;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << shown.rows << " rows, current " << shown.current << ", " << shown.marked.size()
       << " marked, first key " << shown.firstKey.toString().toStdString();
}

Shown ShownBy(const QAbstractItemView& view) {
  return {view.model()->rowCount(), view.currentIndex().row(), Marked(view),
          view.model()->index(0, 0).data()};
}

class ListReload : public programrun::ProgramTest, public testing::WithParamInterface<ListShape> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    server_ = testsupport::TestServerDatabase::create();
    if (!server_) GTEST_SKIP() << testsupport::TestServerDatabase::skipReason().toStdString();
    database_.execute(QString::fromLatin1(GetParam().rows));
    // The test's own copy of the program's database, through the loopback server.
    db::ConnectionParams params = server_->params();
    params.database = params.database.left(params.database.indexOf(u':') + 1) + database_.path();
    proxy_ = std::make_unique<testsupport::SilentProxy>(params.database);
    params.database = proxy_->database();
    seat_ = params;
  }
  void TearDown() override {
    if (proxy_) proxy_->resume();
    ProgramTest::TearDown();
  }

  std::optional<testsupport::TestServerDatabase> server_;
  std::unique_ptr<testsupport::SilentProxy> proxy_;
  std::optional<db::ConnectionParams> seat_;  // the test's database through the proxy
};

// The list runs anew on a silent server, and "Abbrechen" in the waiting window stops it: the
// operator is told so, and the list shows what it showed before.
TEST_P(ListReload, AStoppedRunKeepsTheRowsTheCurrentRowAndTheMarks) {
  const ListShape& shape = GetParam();
  enum class Step { Open, Rows, Stopping } step = Step::Open;
  QPointer<TfmBaseSearch> list;
  bool filtered = false;  // the list run once where it opens empty
  bool ran = false;       // the run anew is over
  Shown before{};
  QDeadlineTimer stepBound;
  // A step that did not come about: the server answers again, so that the program can end.
  const auto fail = [&](const char* what) {
    ADD_FAILURE() << what << ": " << dialogs_->texts.join(u'\n').toStdString();
    proxy_->resume();
    return true;
  };
  const int exitCode = RunProgram([&](TfmMain& main) {
    switch (step) {
      case Step::Open:
        TriggerSoon(main, shape.action);
        step = Step::Rows;
        return false;
      case Step::Rows: {
        list = qobject_cast<TfmBaseSearch*>(VisibleWindow(shape.window));
        if (!list || qdl::progressWindow() || qdl::serverWaitWindow()) return false;
        QAbstractItemView* view = list->dxDBGrid->ActiveView();
        if (view->model()->rowCount() == 0) {
          if (!std::exchange(filtered, true))
            QTimer::singleShot(0, list->sbStartFilter, &QToolButton::click);
          return false;
        }
        // The fourth row current, the second and the fourth marked.
        list->SetMultiSelect(true);
        const QAbstractItemModel& model = *view->model();
        view->selectionModel()->setCurrentIndex(
            model.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->selectionModel()->setCurrentIndex(
            model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        before = ShownBy(*view);
        EXPECT_EQ(before.marked, (std::vector<int>{1, 3}));
        dialogs_->texts.clear();
        proxy_->silence();
        QTimer::singleShot(0, list->sbStartFilter, [&, button = list->sbStartFilter] {
          button->click();
          ran = true;
        });
        stepBound = QDeadlineTimer(60000);
        step = Step::Stopping;
        return false;
      }
      case Step::Stopping: {
        // "Abbrechen" in every waiting window until the run is over: the run's, and one of a
        // call the program made meanwhile.
        if (QDialog* wait = qdl::serverWaitWindow()) {
          auto* cancel = wait->findChild<QPushButton*>(QStringLiteral("btCancel"));
          if (cancel && cancel->isEnabled()) cancel->click();
        }
        if (!ran) return stepBound.hasExpired() && fail("the run did not end");
        EXPECT_TRUE(dialogs_->texts.contains(QStringLiteral("Der Vorgang wurde abgebrochen.")))
            << dialogs_->texts.join(u'\n').toStdString();
        dialogs_->texts.clear();
        if (!list) return fail("the list closed");
        EXPECT_EQ(ShownBy(*list->dxDBGrid->ActiveView()), before);
        EXPECT_EQ(list->GetSelectedIDs().size(), 2);
        proxy_->resume();
        return true;
      }
    }
    return true;
  }, seat_);
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lists, ListReload, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<ListShape>& shape) {
                           return std::string(shape.param.name);
                         });

}  // namespace test_list_reload

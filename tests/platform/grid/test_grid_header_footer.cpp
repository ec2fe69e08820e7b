// Band captions over the column header, the aligned total footer, and the column filter
// drop-down with its custom condition dialog, on a shown in-memory grid.
#include "base/uComponentTexts.h"
#include "platform/grid/GridBandHeader.h"
#include "platform/grid/GridCustomFilterDialog.h"
#include "platform/grid/GridFilterDropDown.h"
#include "platform/grid/GridFilterHeader.h"
#include "platform/grid/GridFooterRow.h"
#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridSectionStrip.h"
#include "platform/grid/GridView.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDate>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace test_grid_header_footer {

// An overview with two bands (person, amounts), shown narrower than its columns so that it
// scrolls sideways.
struct ShownOverview {
  ShownOverview() : grid(new grid::View("dxDBGrid", &window)) {
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    grid::ViewState& state = grid->State();
    state.BeginUpdate();
    person = state.AddBand("dxDBGridBand0", 0, "Person");
    amounts = state.AddBand("dxDBGridBand1", 1, "Beträge");
    name = state.AddColumn("dxDBGridNAME", "NAME", "Name");
    ort = state.AddColumn("dxDBGridORT", "ORT", "Ort");
    betrag = state.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
    datum = state.AddColumn("dxDBGridDATUM", "DATUM", "Datum");
    ort->Index = 1;
    betrag->BandIndex = datum->BandIndex = 1;
    betrag->Index = 0;  // within its band
    datum->Index = 1;
    // Four columns of 120 make 480 pixels against a window 320 wide, which is what gives the
    // horizontal scroll bar a range.
    for (grid::Column* column : {name, ort, betrag, datum}) column->Width = 120;
    betrag->SummaryKind = grid::SummaryKind::skSum;
    betrag->DisplayFormat = ",0.00";
    name->SummaryKind = grid::SummaryKind::skCount;
    state.EndUpdate();
    model = grid->UseMemoryMode();
    // ID comes first and has no column of its own; Ids() reads it back as field 0 to tell which
    // rows a filter left.
    model->SetFields({"ID", "NAME", "ORT", "BETRAG", "DATUM"});
    // The rows are chosen for their edge cases: "Berta" and "berta" differ by case alone, ORT is
    // blank once as an empty string and once as a null value, and 1 February 2024 occurs twice.
    // The amounts add up to 17.5. Expected ids and totals of the tests on this overview rest on
    // these four rows.
    model->AppendRow({1, "Berta", "Bozen", 2.5, QDate(2024, 1, 10)});
    model->AppendRow({2, "Anton", "Meran", 1.0, QDate(2024, 2, 1)});
    model->AppendRow({3, "Cäsar", "", 4.0, QDate(2024, 3, 5)});
    model->AppendRow({4, "berta", QVariant(), 10.0, QDate(2024, 2, 1)});
    model->Rebuild();
    window.resize(320, 240);
    window.show();
    QApplication::processEvents();
  }

  QHeaderView* Header() const { return grid->findChild<QTableView*>()->horizontalHeader(); }
  // Turns a column into the header's logical section number, which relies on the model offering
  // its columns in the order of State().Columns(). Dragging changes a section's visual index but
  // not this number. A column that is not in the list would give the list's size, one past the
  // last column.
  int Logical(const grid::Column* column) const {
    const auto& columns = grid->State().Columns();
    return static_cast<int>(std::find(columns.begin(), columns.end(), column) - columns.begin());
  }
  // Screen x of where a column's section begins, and of a strip rectangle's left edge.
  int SectionX(const grid::Column* column) const {
    // sectionViewportPosition already takes the scroll offset into account. Going to screen
    // coordinates makes the result comparable with StripX, whose strip is a different widget with
    // its own origin.
    return Header()
        ->viewport()
        ->mapToGlobal(QPoint(Header()->sectionViewportPosition(Logical(column)), 0))
        .x();
  }
  static int StripX(const QWidget* strip, const QRect& rect) {
    return strip->mapToGlobal(rect.topLeft()).x();
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const int row : model->VisibleRows()) ids.push_back(model->Store().Value(row, 0).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  QLabel* FilterBar() const { return grid->findChild<QLabel*>("FilterBar"); }
  QStringList Entries(const grid::FilterDropDown& dropDown) const {
    QStringList texts;
    for (int row = 0; row < dropDown.List()->count(); ++row)
      texts << dropDown.List()->item(row)->text();
    return texts;
  }

  // Must stay declared before grid: members are initialised in this order, and the grid's
  // constructor is handed the window as its parent, which later deletes it.
  QWidget window;
  grid::View* grid;
  grid::MemoryModel* model;
  grid::Band *person, *amounts;
  grid::Column *name, *ort, *betrag, *datum;
};

TEST(GridBandHeader, CaptionsSpanTheirColumnsThroughResizeBandMovesAndScrolling) {
  ShownOverview overview;
  auto* bands = overview.grid->findChild<grid::BandHeader*>();
  ASSERT_NE(bands, nullptr);
  ASSERT_TRUE(bands->isVisible()) << "two bands show their captions";
  // The caller names the column that should come first in each band, because dragging changes it;
  // the left edge is checked against that column. The width is the sum of both columns of the band
  // in whatever order they stand. Spans are told apart by their Band pointer, so the check also
  // holds after the bands swap places.
  const auto expectSpans = [&](const grid::Column* firstOfPerson,
                               const grid::Column* firstOfAmounts) {
    const QHeaderView* header = overview.Header();
    for (const grid::BandSpan& span : bands->Spans()) {
      const bool isPerson = span.Band == overview.person;
      SCOPED_TRACE(span.Band->Caption);
      EXPECT_EQ(ShownOverview::StripX(bands, span.Rect),
                overview.SectionX(isPerson ? firstOfPerson : firstOfAmounts));
      const int width = isPerson ? header->sectionSize(overview.Logical(overview.name)) +
                                       header->sectionSize(overview.Logical(overview.ort))
                                 : header->sectionSize(overview.Logical(overview.betrag)) +
                                       header->sectionSize(overview.Logical(overview.datum));
      EXPECT_EQ(span.Rect.width(), width);
    }
  };
  ASSERT_EQ(bands->Spans().size(), 2u);
  expectSpans(overview.name, overview.betrag);

  overview.Header()->resizeSection(overview.Logical(overview.ort), 200);
  expectSpans(overview.name, overview.betrag);

  // the operator drags "Ort" before "Name": the band still covers both
  QHeaderView* header = overview.Header();
  header->moveSection(header->visualIndex(overview.Logical(overview.ort)),
                      header->visualIndex(overview.Logical(overview.name)));
  expectSpans(overview.ort, overview.betrag);

  overview.grid->State().MoveBand(overview.amounts, 0);
  ASSERT_EQ(bands->Spans().size(), 2u);
  EXPECT_EQ(bands->Spans()[0].Band, overview.amounts) << "the moved band comes first";
  EXPECT_LT(bands->Spans()[0].Rect.left(), bands->Spans()[1].Rect.left());
  expectSpans(overview.ort, overview.betrag);

  QApplication::processEvents();  // the view lays out its scroll range
  const int before = bands->Spans()[0].Rect.left();
  // A scroll bar clamps setValue to its range, so without the layout pass above the value could be
  // cut back. How far 2 moves the view is left open; the caption has to move left and still sit on
  // its columns.
  overview.grid->findChild<QTableView*>()->horizontalScrollBar()->setValue(2);
  QApplication::processEvents();
  EXPECT_LT(bands->Spans()[0].Rect.left(), before) << "scrolled to the right";
  expectSpans(overview.ort, overview.betrag);

  overview.datum->Visible = overview.betrag->Visible = false;
  overview.grid->State().NotifyChanged();
  ASSERT_EQ(bands->Spans().size(), 1u) << "a band without a shown column has no caption";
  EXPECT_EQ(bands->Spans()[0].Band, overview.person);
}

TEST(GridBandHeader, ShownForSeveralBandsUnlessTheViewHidesThem) {
  ShownOverview overview;
  auto* bands = overview.grid->findChild<grid::BandHeader*>();
  overview.grid->SetBandHeadersVisible(false);
  EXPECT_FALSE(bands->isVisible());
  overview.grid->SetBandHeadersVisible(true);
  EXPECT_TRUE(bands->isVisible());

  QWidget window;
  auto* plain = new grid::View("dxDBGrid", &window);
  plain->State().AddColumn("dxDBGridNAME", "NAME", "Name");
  // isVisible is false for a child of a window that is not shown, so without this call the check
  // below would pass without proving anything.
  window.show();
  EXPECT_FALSE(plain->findChild<grid::BandHeader*>()->isVisible()) << "no bands, no captions";
}

TEST(GridFooterRow, CellsLineUpWithTheirColumnsAndSumTheFilteredRows) {
  ShownOverview overview;
  auto* footer = overview.grid->findChild<grid::FooterRow*>();
  ASSERT_NE(footer, nullptr);
  ASSERT_TRUE(footer->isVisible());
  // Collects the cell texts by column and, on the way, checks each cell's left edge and width
  // against the header. A call therefore also verifies the alignment at that moment.
  const auto texts = [&] {
    std::map<const grid::Column*, QString> byColumn;
    for (const grid::FooterCell& cell : footer->Cells()) {
      EXPECT_EQ(ShownOverview::StripX(footer, cell.Rect), overview.SectionX(cell.Column))
          << cell.Column->Caption;
      EXPECT_EQ(cell.Rect.width(), overview.Header()->sectionSize(overview.Logical(cell.Column)));
      byColumn[cell.Column] = cell.Text;
    }
    return byColumn;
  };
  auto shown = texts();
  EXPECT_EQ(shown[overview.betrag], "Summe: 17,50");
  EXPECT_EQ(shown[overview.name], "Anzahl: 4");
  // count is used because operator[] would insert an empty entry for "Ort" and could not tell a
  // missing cell from an empty one.
  EXPECT_EQ(shown.count(overview.ort), 0u) << "no summary, no cell";

  // Below 5.0 lie 2.5, 1.0 and 4.0, so three rows with a sum of 7.5 remain; the row with 10.0
  // drops out.
  overview.model->SetColumnFilter(overview.betrag, {{grid::FilterOperator::foLess, 5.0}});
  QHeaderView* header = overview.Header();
  header->moveSection(header->visualIndex(overview.Logical(overview.datum)),
                      header->visualIndex(overview.Logical(overview.betrag)));
  header->resizeSection(overview.Logical(overview.name), 60);
  shown = texts();
  EXPECT_EQ(shown[overview.betrag], "Summe: 7,50") << "the filtered rows only";
  EXPECT_EQ(shown[overview.name], "Anzahl: 3");

  overview.betrag->Visible = overview.name->Visible = false;
  overview.grid->State().NotifyChanged();
  EXPECT_FALSE(footer->isVisible()) << "no shown column has a summary";
}

// A strip watches its header's events; a header that goes first (its view deleted on its own)
// must not meet the strip's filter half destroyed, and the strip then follows nothing.
TEST(GridSectionStrip, OutlivesTheHeaderItFollows) {
  ShownOverview overview;
  // The strip is a stack object with a parent. Declared after the overview, it is destroyed first
  // and takes itself out of the window's children; the other way round the window would try to
  // delete it.
  grid::SectionStrip strip(&overview.window);
  auto* table = new QTableView(&overview.window);
  table->setModel(overview.model);
  table->show();
  strip.Follow(table->horizontalHeader());
  QApplication::processEvents();
  EXPECT_FALSE(strip.SectionsRect({0}).isEmpty());
  delete table;
  EXPECT_EQ(strip.Header(), nullptr);
  EXPECT_TRUE(strip.SectionsRect({0}).isEmpty());
  strip.repaint();
}

// The four fixed entries take rows 0 to 3 and the values follow from row 4, so in this test item 4
// is "Anton", 5 is "Berta" and 6 is "Cäsar".
TEST(GridFilterDropDown, ListsDistinctValuesAndTickedValuesFilterTheRows) {
  ShownOverview overview;
  grid::FilterDropDown* dropDown = overview.grid->ShowColumnFilter(overview.name);
  ASSERT_NE(dropDown, nullptr);
  EXPECT_EQ(overview.Entries(*dropDown), QStringList({"(Alle)", "(Benutzerdefiniert...)", "(Leer)",
                                                      "(Nicht leer)", "Anton", "Berta", "Cäsar"}))
      << "sorted, each value once whatever its case";

  // Ticking the box is enough to filter, without a click or a confirmation. The match ignores
  // case, so the tick on "Berta" also finds row 4 with "berta".
  dropDown->List()->item(5)->setCheckState(Qt::Checked);  // Berta
  EXPECT_EQ(overview.Ids(), std::vector<int>({1, 4}));
  EXPECT_TRUE(overview.FilterBar()->isVisible());
  EXPECT_EQ(overview.FilterBar()->text(), "Name = 'Berta'");
  // Emitting the signal stands in for a mouse click. The new tick adds to the first one, so row 2
  // joins rows 1 and 4, and the bar changes from "=" to "in" once there are two values.
  emit dropDown->List()->itemClicked(dropDown->List()->item(4));  // a click on "Anton" ticks it
  EXPECT_EQ(overview.Ids(), std::vector<int>({1, 2, 4}));
  EXPECT_EQ(overview.FilterBar()->text(), "Name in ('Anton', 'Berta')");
  dropDown->close();

  dropDown = overview.grid->ShowColumnFilter(overview.name);
  EXPECT_EQ(dropDown->List()->item(4)->checkState(), Qt::Checked) << "opens with its ticks";
  EXPECT_EQ(dropDown->List()->item(6)->checkState(), Qt::Unchecked);
  emit dropDown->List()->itemClicked(dropDown->List()->item(0));  // "(Alle)"
  EXPECT_EQ(overview.Ids(), std::vector<int>({1, 2, 3, 4}));
  EXPECT_FALSE(overview.FilterBar()->isVisible());
  dropDown = overview.grid->ShowColumnFilter(overview.name);
  EXPECT_EQ(dropDown->List()->item(5)->checkState(), Qt::Unchecked) << "cleared, no ticks left";
  dropDown->close();

  // A filter the window sets on the rows shows as ticks too.
  overview.model->SetColumnFilter(overview.name,
                                  {grid::FilterCondition(grid::FilterOperator::foEqual, "Cäsar")});
  dropDown = overview.grid->ShowColumnFilter(overview.name);
  EXPECT_EQ(dropDown->List()->item(6)->checkState(), Qt::Checked);
  dropDown->close();
}

// "Ort" is an empty string in row 3 and null in row 4; both count as blank, so entry 2 keeps rows
// 3 and 4 and entry 3 keeps rows 1 and 2.
TEST(GridFilterDropDown, BlankEntriesAndTheFilterBarsClearButton) {
  struct Case {
    int entry;
    std::vector<int> ids;
    const char* filterBar;
  };
  const Case cases[] = {
      {2, {3, 4}, "Ort = (Leer)"},
      {3, {1, 2}, "Ort <> (Leer)"},
  };
  for (const Case& c : cases) {
    ShownOverview overview;
    grid::FilterDropDown* dropDown = overview.grid->ShowColumnFilter(overview.ort);
    emit dropDown->List()->itemClicked(dropDown->List()->item(c.entry));
    EXPECT_EQ(overview.Ids(), c.ids) << c.filterBar;
    EXPECT_EQ(overview.FilterBar()->text(), c.filterBar);
    auto* header = qobject_cast<grid::FilterHeader*>(overview.Header());
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->Filtered(overview.Logical(overview.ort)));

    overview.FilterBar()->findChild<QToolButton*>("FilterBarClear")->click();
    EXPECT_EQ(overview.Ids(), std::vector<int>({1, 2, 3, 4}));
    EXPECT_FALSE(overview.FilterBar()->isVisible());
    EXPECT_FALSE(header->Filtered(overview.Logical(overview.ort)));
  }
}

TEST(GridFilterHeader, APressOnTheFilterButtonOpensTheDropDownAndDoesNotSort) {
  ShownOverview overview;
  auto* header = qobject_cast<grid::FilterHeader*>(overview.Header());
  ASSERT_NE(header, nullptr);
  const int logical = overview.Logical(overview.name);
  const QRect button = header->FilterButtonRect(logical);
  ASSERT_FALSE(button.isEmpty());
  // Sends press and release straight to the header's viewport, which is the widget that receives
  // mouse input in an item view. The buttons argument holds what is down after the event, so it is
  // the left button for the press and none for the release.
  const auto click = [&](const QPoint& at) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(header->viewport(), &event);
    }
  };
  click(button.center());
  auto* dropDown = overview.grid->findChild<grid::FilterDropDown*>();
  ASSERT_NE(dropDown, nullptr);
  EXPECT_TRUE(dropDown->isVisible());
  EXPECT_TRUE(overview.grid->State().SortItems().empty());
  dropDown->close();

  // Ten pixels in from the section's left edge lies on the caption, clear of both the filter
  // button and the edge where a press would begin resizing.
  click(QPoint(header->sectionViewportPosition(logical) + 10, button.center().y()));
  ASSERT_EQ(overview.grid->State().SortItems().size(), 1u) << "the caption still sorts";

  overview.grid->SetColumnFiltering(false);
  EXPECT_TRUE(header->FilterButtonRect(logical).isEmpty());
  EXPECT_EQ(overview.grid->ShowColumnFilter(overview.name), nullptr);
}

// Fills the custom filter dialog once it is up, and confirms it.
void AnswerCustomFilter(QWidget* owner, int operatorIndex, const QString& value) {
  // The zero timer fires at the next event processing, when the caller's locals are gone, so the
  // values are captured by copy. With owner as context the call is dropped if the owner is
  // destroyed first.
  QTimer::singleShot(0, owner, [owner, operatorIndex, value] {
    auto* dialog = owner->findChild<grid::CustomFilterDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->OperatorBox()->setCurrentIndex(operatorIndex);
    dialog->ValueBox()->setEditText(value);
    dialog->accept();
  });
}

// The answer is queued after the click, so the click has to return without waiting for the dialog;
// a nested dialog loop inside the emit would block before the timer exists. processEvents then
// lets the dialog be filled in and accepted.
TEST(GridCustomFilterDialog, TheCustomEntryFiltersByTheChosenOperator) {
  ShownOverview overview;
  grid::FilterDropDown* dropDown = overview.grid->ShowColumnFilter(overview.betrag);
  emit dropDown->List()->itemClicked(dropDown->List()->item(1));  // "(Benutzerdefiniert...)"
  AnswerCustomFilter(overview.grid, 4, "2,5");                    // "größer als"
  QApplication::processEvents();
  EXPECT_EQ(overview.Ids(), std::vector<int>({3, 4}));
  EXPECT_EQ(overview.FilterBar()->text(), "Betrag > 2,50") << "as the cells show it";

  grid::CustomFilterDialog again(*overview.betrag, {}, {{grid::FilterOperator::foGreater, 2.5}});
  EXPECT_EQ(again.OperatorBox()->currentText(), "größer als") << "opens with the filter in force";
  EXPECT_EQ(again.ValueBox()->currentText(), "2,50");
}

TEST(GridCustomFilterDialog, ReadsTheValueAsTheColumnsKind) {
  ShownOverview overview;
  struct Case {
    grid::Column* ShownOverview::*column;
    grid::FilterOperator op;
    const char* typed;
    std::vector<int> ids;  // empty: the value does not read, the dialog stays open
  };
  // Amounts are read with a decimal comma and dates day first, so "01.02.2024" is 1 February and
  // finds rows 2 and 4. "zehn" is no number and 31 February no date; both give no condition. The
  // pattern "b%" ignores case and finds "Berta" and "berta". The blank operator needs no text.
  const Case cases[] = {
      {&ShownOverview::betrag, grid::FilterOperator::foLessEqual, "2,5", {1, 2}},
      {&ShownOverview::betrag, grid::FilterOperator::foEqual, "zehn", {}},
      {&ShownOverview::datum, grid::FilterOperator::foEqual, "01.02.2024", {2, 4}},
      {&ShownOverview::datum, grid::FilterOperator::foGreater, "31.02.2024", {}},
      {&ShownOverview::name, grid::FilterOperator::foLike, "b%", {1, 4}},
      {&ShownOverview::name, grid::FilterOperator::foNotEqual, "Anton", {1, 3, 4}},
      {&ShownOverview::ort, grid::FilterOperator::foBlank, "", {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    grid::Column* column = overview.*c.column;
    const grid::RowStore& store = overview.model->Store();
    grid::CustomFilterDialog dialog(
        *column, grid::distinctValues(store, store.FieldIndex(column->FieldName), 100), {});
    // Looked up by the operator stored as item data, so the table does not depend on the order of
    // entries in the box.
    dialog.OperatorBox()->setCurrentIndex(dialog.OperatorBox()->findData(static_cast<int>(c.op)));
    dialog.ValueBox()->setEditText(QString::fromUtf8(c.typed));
    const auto condition = dialog.Condition();
    // accept is expected to refuse an unreadable value. result() starts as Rejected, so it still
    // says Rejected when accept did not go through.
    dialog.accept();
    ASSERT_EQ(condition.has_value(), !c.ids.empty());
    EXPECT_EQ(dialog.result(), c.ids.empty() ? QDialog::Rejected : QDialog::Accepted);
    if (!condition) continue;
    overview.model->SetColumnFilter(column, {*condition});
    EXPECT_EQ(overview.Ids(), c.ids);
    overview.model->ClearFilters();
  }
}

TEST(GridFilterDropDown, ItalianOperatorsAndEntriesFromTheComponentTexts) {
  SetComponentTextsItalian();
  // The texts are switched outside this test's own objects. The guard puts German back on any way
  // out of the test, and the tests that expect German entries depend on it.
  struct BackToGerman {
    ~BackToGerman() { SetComponentTextsGerman(); }
  } restore;
  ShownOverview overview;
  grid::FilterDropDown* dropDown = overview.grid->ShowColumnFilter(overview.name);
  EXPECT_EQ(overview.Entries(*dropDown).mid(0, 4),
            QStringList({"(Tutti)", "(Personalizzato...)", "(Vuoti)", "(Non vuoti)"}));
  dropDown->close();
  grid::CustomFilterDialog dialog(*overview.name, {}, {});
  EXPECT_EQ(dialog.OperatorBox()->itemText(0), "uguale");
  EXPECT_EQ(dialog.OperatorBox()->itemText(1), "diverso");
}

// Numeric order matters for the cap: sorted as text, 10 would come before 2 and the first three
// would be 1, 10 and 2. The second 3 and the null value are dropped.
TEST(GridFilterValues, DistinctValuesAreSortedWithoutBlanksAndCapped) {
  grid::RowStore store(QStringList{"WERT"});
  for (const QVariant& value :
       {QVariant(3), QVariant(), QVariant(1), QVariant(3), QVariant(2), QVariant(10)})
    store.AppendRow({value});
  const auto values = grid::distinctValues(store, 0, 3);
  EXPECT_EQ(values, std::vector<QVariant>({1, 2, 3})) << "numbers by value, the first three";
  EXPECT_TRUE(grid::distinctValues(store, 5, 3).empty()) << "an unknown field has none";
}

// A list whose columns fit their content (as the search lists and overviews do): each money
// column's total and each caption beside its filter button show whole.
TEST(GridFooterRow, FittedColumnsShowTheirTotalsAndCaptionsWhole) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* grid = new grid::View("dxDBGrid", &window);
  layout->addWidget(grid);
  // Set before columns and rows exist, so that the widths come from the content; ShownOverview is
  // not used here since it sets each width to 120.
  grid->setProperty("FitColumnsToContent", true);
  grid::ViewState& state = grid->State();
  grid::Column* name = state.AddColumn("dxDBGridNAME", "NAME", "Name");
  grid::Column* betrag = state.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
  grid::Column* spende = state.AddColumn("dxDBGridSPENDE", "SPENDE", "Spendenbetrag im Jahr");
  for (grid::Column* money : {betrag, spende}) {
    money->SetMoney();
    money->SummaryKind = grid::SummaryKind::skSum;
  }
  grid::MemoryModel* model = grid->UseMemoryMode();
  model->SetFields({"NAME", "BETRAG", "SPENDE"});
  // 120 rows of 25.0 make 3000, and 1234.5 on top gives 4234.5; 120 times 12.5 is 1500, and the
  // million on top gives 1001500. With its label a total is longer than the amounts above it, so
  // fitting to the cells alone would cut it off.
  for (int row = 0; row < 120; ++row) model->AppendRow({"Huber", 25.0, 12.5});
  model->AppendRow({"Muster", 1234.5, 1000000.0});
  model->Rebuild();
  window.resize(900, 300);
  window.show();
  QApplication::processEvents();

  const QModelIndex first = model->index(0, 1);
  EXPECT_EQ(first.data().toString(), "25,00");
  EXPECT_EQ(first.siblingAtColumn(2).data().toString(), "12,50");
  EXPECT_EQ(model->index(120, 1).data().toString(), "1.234,50");
  EXPECT_TRUE(betrag->IsMoney());
  EXPECT_FALSE(name->IsMoney());

  auto* footer = grid->findChild<grid::FooterRow*>();
  ASSERT_NE(footer, nullptr);
  std::map<const grid::Column*, QString> shown;
  for (const grid::FooterCell& cell : footer->Cells()) {
    shown[cell.Column] = cell.Text;
    // the painted text rectangle keeps 9 pixels of frame and margin
    EXPECT_LE(footer->fontMetrics().horizontalAdvance(cell.Text), cell.Rect.width() - 9)
        << cell.Text;
  }
  EXPECT_EQ(shown[betrag], "Summe: 4.234,50");
  EXPECT_EQ(shown[spende], "Summe: 1.001.500,00");

  auto* header =
      qobject_cast<grid::FilterHeader*>(grid->findChild<QTableView*>()->horizontalHeader());
  ASSERT_NE(header, nullptr);
  const int logical = 2;
  // An empty rectangle would make the position check below meaningless, so the button has to exist
  // first.
  ASSERT_FALSE(header->FilterButtonRect(logical).isEmpty());
  const int caption = header->fontMetrics().horizontalAdvance(spende->Caption);
  EXPECT_GE(header->FilterButtonRect(logical).left() - header->sectionViewportPosition(logical),
            caption)
      << "the caption has its room left of the filter button";
}

}  // namespace test_grid_header_footer

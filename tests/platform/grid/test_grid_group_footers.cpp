/*
 * Shows a grouped grid in a real window and checks what its tree view holds, where it places it
 * and what it paints. GroupedMembers builds a small member list grouped by place, with or without
 * a detail level, because the tree works on a different model in the two cases. The tests then
 * look up a group by its caption and examine the row itself or its last child, the footer. Further
 * tests send mouse events to the expander and to the header, whose sections can be dragged onto
 * the group box. Geometry and pixels are read after the window is shown and pending events are
 * processed.
 */
#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridGroupByBox.h"
#include "platform/grid/GridView.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableView>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace test_grid_group_footers {

// A member overview grouped by place: the member number counts, the dues sum per group.
struct GroupedMembers {
  // Fills the columns and rows first, then rebuilds the model and groups it, and looks up the tree
  // last. The window is the grid's parent and deletes it, so nothing here frees the grid.
  explicit GroupedMembers(bool withDetailLevel) : grid(new grid::View("dxDBGrid", &window)) {
    window.setProperty("FormClassName", "TfmMitgliedUebersicht");
    grid::ViewState& state = grid->State();
    state.AddColumn("dxDBGridVKEY", "VKEY", "Mitgl. Nr.")->SummaryKind = grid::SummaryKind::skCount;
    state.AddColumn("dxDBGridNAME1", "NAME1", "Name1");
    ort = state.AddColumn("dxDBGridORT", "ORT", "Ort");
    betrag = state.AddColumn("dxDBGridBETRAG", "BETRAG", "Betrag");
    betrag->SummaryKind = grid::SummaryKind::skSum;
    betrag->DisplayFormat = ",0.00";
    grid::MemoryModel* model = grid->UseMemoryMode();
    model->SetFields({"ID", "VKEY", "NAME1", "ORT", "BETRAG"});
    model->AppendRow({1, 101, "Muster", "Bozen", 1000.25});
    model->AppendRow({2, 102, "Huber", "Meran", 20.0});
    model->AppendRow({3, 103, "Gruber", "Bozen", 100.5});
    // A row without a member number separates two counts: Bozen's caption counts rows and says 3,
    // while the footer counts the numbers present and says 2.
    model->AppendRow({4, QVariant(), "Egger", "Bozen", 3.0});
    if (withDetailLevel) {  // the tree then runs through the detail rows' model
      grid::DetailLevel* kurse = grid->AddDetailLevel("cxGridDBKurs", "Kurse");
      kurse->State().AddColumn("cxGridDBKursVKEY", "VKEY", "Kurs Nr.");
      kurse->DetailKeyField = "ADRESSE_ID";
      kurse->MasterKeyField = "ID";
      kurse->SetFields({"ADRESSE_ID", "VKEY"});
      kurse->AppendRow({1, 501});
    }
    model->Rebuild();
    state.SetGroupItems({ort});
    tree = grid->findChild<QTreeView*>();
  }

  // Finds the top-level row whose caption starts with the place, since the count in brackets
  // follows it. An unknown place gives an invalid index, which callers must check. Look the group
  // up again after a rebuild instead of keeping the index.
  QModelIndex Group(const QString& place) const {
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      if (index.data().toString().startsWith("Ort : " + place)) return index;
    }
    return {};
  }

  // Stands first because the grid is created with its address in the initialiser list.
  QWidget window;
  grid::View* grid;
  grid::Column *ort, *betrag;
  QTreeView* tree;
};

// Bozen's dues are 1000.25 + 100.5 + 3.0 = 1103.75, and its count is 2 although it has three
// members.
TEST(GridGroupFooters, EachSummaryStandsRightAlignedInItsOwnColumn) {
  struct Case {
    QString place;
    QStringList texts;  // per column: member number, name, place, dues
  };
  const Case cases[] = {
      {"Bozen", {"Anzahl: 2", "", "", "Summe: 1.103,75"}},  // a member without number
      {"Meran", {"Anzahl: 1", "", "", "Summe: 20,00"}},
  };
  // Both variants must give identical footers, whichever model the tree runs through.
  for (const bool withDetailLevel : {false, true}) {
    GroupedMembers members(withDetailLevel);
    const QAbstractItemModel* model = members.tree->model();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.place + (withDetailLevel ? " with a detail level" : ""));
      const QModelIndex group = members.Group(c.place);
      ASSERT_TRUE(group.isValid());
      ASSERT_TRUE(members.tree->isExpanded(group));
      // The footer is the last child of its group, after the data rows.
      const int footerRow = model->rowCount(group) - 1;
      // A spanned first column would spread over the whole line and cover the sums of the other
      // columns.
      EXPECT_FALSE(members.tree->isFirstColumnSpanned(footerRow, group));
      QStringList texts;
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex cell = model->index(footerRow, column, group);
        texts << cell.data().toString();
        const QVariant alignment = cell.data(Qt::TextAlignmentRole);
        // Cells without a summary must report no alignment at all, not merely a left one.
        if (texts.last().isEmpty())
          EXPECT_FALSE(alignment.isValid()) << column;
        else
          EXPECT_EQ(alignment.value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter) << column;
      }
      EXPECT_EQ(texts, c.texts);
    }
  }
}

TEST(GridGroupFooters, FooterCellsFollowTheirColumnsWhenMovedAndResized) {
  GroupedMembers members(false);
  members.grid->resize(700, 400);
  members.window.show();
  QHeaderView* header = members.tree->header();
  // moveSection takes visual positions, so the dues' logical number 3 is translated first. The
  // model's column number does not change with the move, which is why the footer is still fetched
  // from column 3.
  header->moveSection(header->visualIndex(3), 1);  // the dues right after the member number
  header->resizeSection(3, 150);
  // Lets the layout settle; before that the rectangles could still be the old ones.
  QCoreApplication::processEvents();
  const QModelIndex group = members.Group("Bozen");
  const QModelIndex footer =
      members.tree->model()->index(members.tree->model()->rowCount(group) - 1, 3, group);
  // Both sides are in viewport coordinates, so they can be compared directly.
  const QRect cell = members.tree->visualRect(footer);
  EXPECT_EQ(cell.left(), header->sectionViewportPosition(3));
  EXPECT_EQ(cell.width(), 150);
  EXPECT_EQ(footer.data().toString(), "Summe: 1.103,75");
}

// The member number comes first and is narrow: a group row's caption, value and count run
// across the row from the first shown column, whichever that is, also after the rows came anew.
TEST(GridGroupRows, ShowTheGroupValueAcrossTheRow) {
  for (const bool withDetailLevel : {false, true}) {
    SCOPED_TRACE(withDetailLevel ? "with a detail level" : "plain");
    GroupedMembers members(withDetailLevel);
    // Far too narrow for the caption, so the text depends on the row being spanned.
    members.tree->header()->resizeSection(0, 30);
    members.window.resize(700, 300);
    members.window.show();
    QCoreApplication::processEvents();
    // An ASSERT in a lambda leaves only the lambda, so the checks after a failed one still run.
    const auto check = [&](const QString& place, const QString& text) {
      const QModelIndex group = members.Group(place);
      ASSERT_TRUE(group.isValid()) << place;
      EXPECT_TRUE(members.tree->isFirstColumnSpanned(group.row(), group.parent()));
      const int first = members.tree->header()->logicalIndex(0);
      EXPECT_EQ(group.siblingAtColumn(first).data().toString(), text);
    };
    check("Bozen", "Ort : Bozen (3)");
    // The rebuild replaces the rows, and the spanning has to be set again for the new ones.
    members.grid->MemoryModel()->Rebuild();
    check("Meran", "Ort : Meran (1)");
    // The first column hidden: the next one carries the text.
    members.grid->State().Columns()[0]->Visible = false;
    // The view takes over the changed column from this notification.
    members.grid->State().NotifyChanged();
    QHeaderView* header = members.tree->header();
    // A hidden section keeps its visual position, so position 0 may be one that is not shown. The
    // search moves on to the first visible section.
    int first = 0;
    while (header->isSectionHidden(header->logicalIndex(first))) ++first;
    EXPECT_EQ(members.Group("Bozen").siblingAtColumn(header->logicalIndex(first)).data().toString(),
              "Ort : Bozen (3)");
  }
}

// What the tree paints on a group's line: its text, wherever the first shown column stands (the
// services overview hides its first column, the statistics group by a column moved to the left).
TEST(GridGroupRows, PaintTheirTextWhicheverColumnShowsFirst) {
  struct Case {
    const char* label;
    bool hideFirst;
    bool moveFirst;
    bool withDetailLevel;
  };
  const Case cases[] = {
      {"plain", false, false, false},
      {"first column hidden", true, false, false},
      {"first column moved right", false, true, false},
      {"hidden, with a detail level", true, false, true},
  };
  // Goes beyond the model's data to the picture itself: a caption can be present in the model and
  // still not be painted if it belongs to a column that is not drawn first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GroupedMembers members(c.withDetailLevel);
    if (c.hideFirst) members.grid->State().Columns()[0]->Visible = false;
    // Turns the order by one place: the indexes become 3, 0, 1, 2, so the first column goes to the
    // far right and the second one leads.
    if (c.moveFirst)
      for (size_t i = 0; i < 4; ++i) members.grid->State().Columns()[i]->Index = (int(i) + 3) % 4;
    members.grid->State().NotifyChanged();
    members.window.resize(700, 300);
    members.window.show();
    QCoreApplication::processEvents();
    const QImage image = members.tree->viewport()->grab().toImage();
    for (const QString place : {"Bozen", "Meran"}) {
      const QModelIndex group = members.Group(place);
      ASSERT_TRUE(group.isValid()) << place.toStdString();
      // With the first column hidden, visual position 1 is the first one shown, as position 0
      // still belongs to the hidden section.
      const QRect row = members.tree->visualRect(
          group.siblingAtColumn(members.tree->header()->logicalIndex(
              c.hideFirst ? 1 : 0)));
      ASSERT_TRUE(row.isValid()) << place.toStdString();
      // Counts dark pixels over the full width of the line, since the text may begin at different
      // places. More than 30 is far less than a caption needs, but more than an empty line should
      // have.
      int dark = 0;
      for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) < 100) ++dark;
      EXPECT_GT(dark, 30) << place.toStdString() << ": the group's line is blank";
    }
    // The expander before the text opens and closes the group.
    const QModelIndex bozen = members.Group("Bozen");
    const int first = members.tree->header()->logicalIndex(c.hideFirst ? 1 : 0);
    const QRect text = members.tree->visualRect(bozen.siblingAtColumn(first));
    // The expander is drawn in the indentation at the left edge of the first shown column, so half
    // an indentation in from there hits its middle. The height comes from the caption's rectangle.
    const QPoint expander(members.tree->columnViewportPosition(first) +
                              members.tree->indentation() / 2,
                          text.center().y());
    ASSERT_TRUE(members.tree->isExpanded(bozen));
    // A click needs both events. On release the left button is the cause but no longer among the
    // buttons held, so that argument is empty.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, expander, members.tree->viewport()->mapToGlobal(expander),
                        Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(members.tree->viewport(), &click);
    }
    EXPECT_FALSE(members.tree->isExpanded(bozen)) << "the expander is not where it is drawn";
  }
}

// Presses on a header section, drags it and lets it go at a point of the screen.
void DragSection(QHeaderView* header, int logical, const QPoint& globalTarget) {
  QWidget* viewport = header->viewport();
  // The middle of the section keeps clear of its edges, where a press would start resizing instead
  // of moving.
  const QPoint start(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                     viewport->height() / 2);
  // Events are delivered directly and synchronously to the viewport, so the header also receives
  // positions outside itself, as it would while a real drag holds the mouse.
  const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  // sideways first, as a hand does, so that the header starts moving the section
  const QPoint aside = start + QPoint(QApplication::startDragDistance() * 3, 0);
  send(QEvent::MouseMove, aside, Qt::NoButton, Qt::LeftButton);
  // The target comes in screen coordinates so that it can lie on another widget; in the viewport's
  // coordinates it may then be negative.
  const QPoint target = viewport->mapFromGlobal(globalTarget);
  send(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
}

TEST(GridGroupByBox, AHeaderDroppedOnTheBoxGroupsByItsColumnAndStaysInPlace) {
  QWidget window;
  auto* grid = new grid::View("dxDBGrid", &window);
  grid->setGeometry(0, 0, 600, 300);
  grid::ViewState& state = grid->State();
  state.AddColumn("dxDBGridNAME1", "NAME1", "Name1");
  grid::Column* ort = state.AddColumn("dxDBGridORT", "ORT", "Ort");
  state.AddColumn("dxDBGridPLZ", "PLZ", "PLZ");
  // Three sections of 150 fit into the width of 600, so all of them can be reached without
  // scrolling.
  for (grid::Column* column : state.Columns()) column->Width = 150;
  grid::MemoryModel* model = grid->UseMemoryMode();
  model->SetFields({"NAME1", "ORT", "PLZ"});
  model->AppendRow({"Muster", "Bozen", "39100"});
  model->AppendRow({"Huber", "Meran", "39012"});
  model->Rebuild();
  grid->SetGroupByBoxVisible(true);
  window.resize(600, 300);
  window.show();
  QCoreApplication::processEvents();
  // Without grouping, the rows stand in the table view, so its header is the one to drag. The
  // pointer is kept over the drop to check that the column did not move there.
  auto* header = grid->findChild<QTableView*>()->horizontalHeader();
  QWidget* box = grid->GroupBox();

  // readable: the hint in the window's text colour, well set off from the box
  auto* hint = box->findChild<QLabel*>();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isEnabled());
  // Relative luminance as WCAG defines it, from 0 for black to 1 for white, with each channel made
  // linear before weighting.
  const auto luminance = [](const QColor& color) {
    const auto channel = [](double c) {
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
  };
  const double text = luminance(hint->palette().color(hint->foregroundRole()));
  const double ground = luminance(box->palette().color(box->backgroundRole()));
  // The contrast ratio puts the lighter value on top, whichever of the two it is: black on white
  // gives 1.05 / 0.05 = 21. WCAG asks for at least 4.5 for normal text.
  EXPECT_GE((std::max(text, ground) + 0.05) / (std::min(text, ground) + 0.05), 4.5);

  // dropped within the header, a section moves
  DragSection(header, 2, header->viewport()->mapToGlobal(QPoint(5, header->height() / 2)));
  EXPECT_EQ(header->visualIndex(2), 0);
  EXPECT_TRUE(state.GroupItems().empty());

  // Drops the place column in the middle of the box, outside the header.
  DragSection(header, 1, box->mapToGlobal(box->rect().center()));
  ASSERT_EQ(state.GroupItems().size(), 1u);
  EXPECT_EQ(state.GroupItems()[0], ort);
  // Position 2 is the result of the first drag, not of this one; the drop on the box must leave it
  // unchanged.
  EXPECT_EQ(header->visualIndex(1), 2) << "the column stays where it was";
  EXPECT_TRUE(state.SortItems().empty()) << "a drop is no click";
}

}  // namespace test_grid_group_footers

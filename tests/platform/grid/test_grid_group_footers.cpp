#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridView.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include <gtest/gtest.h>

namespace test_grid_group_footers {

// A member overview grouped by place: the member number counts, the dues sum per group.
struct GroupedMembers {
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

  QModelIndex Group(const QString& place) const {
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      if (index.data().toString().startsWith("Ort : " + place)) return index;
    }
    return {};
  }

  QWidget window;
  grid::View* grid;
  grid::Column *ort, *betrag;
  QTreeView* tree;
};

TEST(GridGroupFooters, EachSummaryStandsRightAlignedInItsOwnColumn) {
  struct Case {
    QString place;
    QStringList texts;  // per column: member number, name, place, dues
  };
  const Case cases[] = {
      {"Bozen", {"Anzahl: 2", "", "", "Summe: 1.103,75"}},  // a member without number
      {"Meran", {"Anzahl: 1", "", "", "Summe: 20,00"}},
  };
  for (const bool withDetailLevel : {false, true}) {
    GroupedMembers members(withDetailLevel);
    const QAbstractItemModel* model = members.tree->model();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.place + (withDetailLevel ? " with a detail level" : ""));
      const QModelIndex group = members.Group(c.place);
      ASSERT_TRUE(group.isValid());
      ASSERT_TRUE(members.tree->isExpanded(group));
      const int footerRow = model->rowCount(group) - 1;
      EXPECT_FALSE(members.tree->isFirstColumnSpanned(footerRow, group));
      QStringList texts;
      for (int column = 0; column < model->columnCount(); ++column) {
        const QModelIndex cell = model->index(footerRow, column, group);
        texts << cell.data().toString();
        const QVariant alignment = cell.data(Qt::TextAlignmentRole);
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
  header->moveSection(header->visualIndex(3), 1);  // the dues right after the member number
  header->resizeSection(3, 150);
  QCoreApplication::processEvents();
  const QModelIndex group = members.Group("Bozen");
  const QModelIndex footer =
      members.tree->model()->index(members.tree->model()->rowCount(group) - 1, 3, group);
  const QRect cell = members.tree->visualRect(footer);
  EXPECT_EQ(cell.left(), header->sectionViewportPosition(3));
  EXPECT_EQ(cell.width(), 150);
  EXPECT_EQ(footer.data().toString(), "Summe: 1.103,75");
}

}  // namespace test_grid_group_footers

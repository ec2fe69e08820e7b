// The keys of chosen grid rows that other areas' overviews act on.

#include "members/GridSelection.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "tests/members/MembersFormSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_grid_selection {

TEST(MembershipsGridSelection, ClosedGridsAndNullKeysGiveNoKey) {
  memberstest::membersApplication();
  grid::View closed(QStringLiteral("dxGrid"));
  closed.UseGridMode();
  // The list starts filled, to show that it is emptied even when the function finds no open grid
  // and returns false.
  QStringList keys{QStringLiteral("old")};
  EXPECT_EQ(GetSelectedID(closed, 0), -1);
  EXPECT_FALSE(GetSelectedIDs(closed, 0, keys));
  EXPECT_TRUE(keys.isEmpty());

  grid::View rows(QStringLiteral("dxGrid"));
  rows.State().AddColumn(QStringLiteral("dxGridID"), QStringLiteral("ID"), QStringLiteral("ID"));
  rows.State().NotifyChanged();
  grid::MemoryModel* model = rows.UseMemoryMode();
  model->SetFields({QStringLiteral("ID")});
  // The first row has a NULL key and the two after it have real ones.
  model->AppendRow({QVariant()});
  model->AppendRow({7});
  model->AppendRow({9});
  model->Rebuild();
  EXPECT_EQ(GetSelectedID(rows, 0), -1) << "nothing selected";
  rows.SetMultiSelect(true);
  rows.SelectAll();
  EXPECT_TRUE(GetSelectedIDs(rows, 0, keys));
  EXPECT_THAT(keys, testing::ElementsAre("7", "9")) << "the NULL key is left out";
  // The two functions treat NULL differently: GetSelectedIDs skips that row and goes on, while
  // GetSelectedID looks at the first selected row and answers -1 instead of moving on to 7.
  EXPECT_EQ(GetSelectedID(rows, 0), -1) << "the first selected row holds NULL";
}

}  // namespace test_grid_selection

#pragma once
// The row lists of the master tree with its detail rows.

#include "platform/grid/GridDetailProxyModel.h"

#include <QtCore/QModelIndex>

#include <vector>

namespace grid {

// A list of child rows: the root, a group row's rows, or a master's single detail row.
struct DetailProxyModel::Entry {
  QModelIndex source;         // the source row whose children these are; invalid for the root
  int parent = -1;            // the entry the owning row belongs to
  int row = 0;                // the owning row's row there
  int masterStoreRow = -1;    // >= 0: the detail row of this stored master row
  std::vector<int> children;  // per row: the entry of its child rows, or -1
};

}  // namespace grid

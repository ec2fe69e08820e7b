#pragma once
// The group tree of the in-memory model: the root and one node per group row.

#include "platform/grid/GridMemoryModel.h"

#include <QtCore/QVariant>

#include <vector>

namespace grid {

struct MemoryModel::Node {
  int parent = -1;
  int rowInParent = 0;
  int level = -1;  // -1 for the root
  QVariant value;
  std::vector<int> groups;          // child group nodes
  int firstRow = 0, rowCount = 0;   // the group's span in visibleRows_
  bool leaf = true;                 // its children are data rows
  std::vector<QVariant> summaries;  // per view column
};

}  // namespace grid

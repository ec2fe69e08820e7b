/*
 * Switches the record actions off again each time the base class has updated them, so nothing it
 * enabled for a selection stays on.
 */
#include "accounting/QuarnLookup.h"

namespace qdl {

QuarnLookup::QuarnLookup(TableSearchDesign design, RecordActions actions, QWidget* parent,
                         bool view)
    : TableSearch(std::move(design), parent), actions_(actions), view_(view) {}

void QuarnLookup::EnableActions(int selectedCount) {
  TableSearch::EnableActions(selectedCount);
  switchOffRecordActions(*this, actions_, view_);
}

}  // namespace qdl

#pragma once
// The summary captions under their former names, for the cell formats until they take
// grid::texts (GridTexts_p.h) themselves.

#include "platform/grid/GridTexts_p.h"

namespace GridTexts {
inline QString Count() { return grid::texts::count(); }
inline QString Sum() { return grid::texts::sum(); }
inline QString Min() { return grid::texts::min(); }
inline QString Max() { return grid::texts::max(); }
inline QString Average() { return grid::texts::average(); }
}  // namespace GridTexts

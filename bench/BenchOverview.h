#pragma once
// An overview window until it shows its rows: made, its filter run, shown and closed again, as a
// user opens one; what the overview figures hold against the overview's SELECT read bare.

#include "bench/BenchSupport.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QApplication>

#include <cstdlib>

namespace bench {

template <typename Overview>
double overviewShownSeconds(int expectedRows) {
  return secondsOf([expectedRows] {
    auto* form = new Overview;
    form->sbStartFilterClick();
    form->show();
    QApplication::processEvents();
    if (form->dxDBGrid->MemoryModel()->Store().RowCount() != expectedRows) std::abort();
    delete form;
  });
}

}  // namespace bench

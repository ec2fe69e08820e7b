/*
 * Adds overview actions to a search list. The actions exist only after UseOverviewActions, so
 * FormCreate and FormDestroy test for them and also work without.
 */
#include "framework/ui/SearchOverview.h"

#include "framework/ui/OverviewActions.h"

#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>

namespace qdl {

SearchOverview::SearchOverview(QWidget* parent) : TfmBaseSearch(parent) {}

// Defined here because destroying the unique_ptr needs the complete OverviewActions, which the
// header only declares.
SearchOverview::~SearchOverview() = default;

void SearchOverview::UseOverviewActions(FilterPresets presets) {
  Overview = std::make_unique<OverviewActions>(
      *this, *dxDBGrid, presets == FilterPresets::OfFilterPanel ? paFilters : nullptr);
  for (QAction* unused : {Overview->acGridLayout, Overview->acPrint, Overview->acExport})
    unused->setVisible(false);
  mBearbeiten->addSeparator();
  mBearbeiten->addActions({Overview->AcOeffnen, Overview->AcSchliessen});
}

void SearchOverview::FormCreate() {
  pc->setCurrentWidget(tsGrid);
  TfmBaseSearch::FormCreate();
  // Runs before StartFilters, since resetting afterwards would overwrite the choices a derived
  // overview makes there.
  for (QComboBox* box : paFilters->findChildren<QComboBox*>()) box->setCurrentIndex(0);
  StartFilters();
  if (Overview) Overview->Created();
}

void SearchOverview::FormDestroy() {
  if (Overview) Overview->Destroying();
  TfmBaseSearch::FormDestroy();
}

}  // namespace qdl

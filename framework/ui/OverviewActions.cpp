/*
 * Connects the menu actions that overview windows share to one grid and to the presets of one
 * filter panel. The constructor makes the actions on the window, and each trigger runs its handler
 * through guarded(). Created() loads the stored grid layout and then applies the standard preset;
 * Destroying() stores the layout at most once. The grid is held by a QPointer, so once it is gone
 * the handlers that need it do nothing.
 */
#include "framework/ui/OverviewActions.h"

#include "framework/data/uVorbelegung.h"
#include "framework/ui/PresetPanels.h"
#include "framework/ui/fBase.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace qdl {

OverviewActions::OverviewActions(TfmBase& window, grid::View& view, QWidget* filterPanel,
                                 db::Connection* connection)
    : QObject(&window), window_(window), view_(&view) {
  // The action is a child of the window, but its connection has this object as context: once this
  // object is destroyed, a trigger no longer reaches a handler.
  auto make = [this](const char* name, const char* caption, void (OverviewActions::*handler)()) {
    auto* action = new QAction(QString::fromUtf8(caption), &window_);
    action->setObjectName(QString::fromLatin1(name));
    window_.addAction(action);
    connect(action, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    return action;
  };
  acGridLayout = make("acGridLayout", "Ansichtlayout", &OverviewActions::ShowCustomization);
  acPrint = make("acPrint", "Ansicht Drucken", &OverviewActions::PrintView);
  acExport = make("acExport", "Ansicht Exportieren", &OverviewActions::ExportViewAction);
  AcFilter_Abspeichern =
      make("AcFilter_Abspeichern", "Filter abspeichern", &OverviewActions::SavePreset);
  AcFilter_auswaehlen =
      make("AcFilter_auswaehlen", "Filter auswählen", &OverviewActions::ChoosePreset);
  AcOeffnen = make("AcOeffnen", "Alles Öffnen", &OverviewActions::ExpandAll);
  AcSchliessen = make("AcSchliessen", "Alles schließen", &OverviewActions::CollapseAll);
  // Without a panel presets_ stays null and each use of it is tested. The two actions still exist,
  // only hidden, so AddPresetActions needs no test of its own.
  if (filterPanel)
    presets_ = std::make_unique<PanelPresets>(filterPanel, connection);
  else
    for (QAction* action : {AcFilter_Abspeichern, AcFilter_auswaehlen}) action->setVisible(false);
}

OverviewActions::~OverviewActions() = default;

void OverviewActions::AddViewActions(QMenu* menu) const {
  menu->addActions({acGridLayout, acPrint, acExport});
}

void OverviewActions::AddPresetActions(QMenu* menu) const {
  menu->addActions({AcFilter_Abspeichern, AcFilter_auswaehlen});
}

bool OverviewActions::Created() {
  window_.SaveBounds = true;
  window_.FreeOnClose = true;
  window_.setAttribute(Qt::WA_DeleteOnClose);
  if (view_) LoadGridViewLayout(view_->State(), nullptr);
  // Without a database (a window made for a test of its layout) there are no presets to read.
  return presets_ && presets_->Vorbelegung().Connection() && presets_->ApplyStandard();
}

void OverviewActions::Destroying() {
  // A second call ends here, so a later state of the grid cannot replace the layout already
  // stored.
  if (layoutSaved_ || !view_) return;
  layoutSaved_ = true;
  SaveGridViewLayout(view_->State(), grid::glSortingAlways | grid::glGrouping, nullptr);
}

grid::PrintOptions OverviewActions::PrintOptions() const {
  grid::PrintOptions options;
  options.HeaderCenter = window_.windowTitle();
  options.HeaderRight = QString::fromLatin1(grid::kPrintPageNo);
  return options;
}

void OverviewActions::PrintView() {
  if (view_) grid::printView(*view_, window_.windowTitle(), PrintOptions());
}

bool OverviewActions::ExportView() { return view_ && grid::exportViewAs(*view_, &window_); }

void OverviewActions::ExportViewAction() { ExportView(); }

void OverviewActions::ShowCustomization() {
  if (view_) view_->ShowCustomization();
}

void OverviewActions::SavePreset() {
  if (presets_) presets_->SaveCurrent();
}

void OverviewActions::ChoosePreset() {
  // Choose() is false when no preset was applied, so the callback, which may start the filter,
  // runs only after the panel has been filled.
  if (presets_ && presets_->Choose() && OnPresetChosen) OnPresetChosen();
}

void OverviewActions::ExpandAll() {
  if (view_) view_->ExpandAll();
}

void OverviewActions::CollapseAll() {
  if (view_) view_->CollapseAll();
}

}  // namespace qdl

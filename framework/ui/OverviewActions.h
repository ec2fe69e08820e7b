#pragma once
// What every overview window shares: its grid's layout, loaded when the window is created and
// saved when it goes; "Ansichtlayout" (the column customisation), "Ansicht Drucken" (portrait up
// to 1000 px of visible column width, landscape above, the page header the window's caption and
// the page number), "Ansicht Exportieren" (an Excel file), "Filter abspeichern" and "Filter
// auswählen" (presets of the filter panel, the operator's standard preset applied at opening)
// and "Alles Öffnen" / "Alles schließen" (every group of the grid). An overview keeps its size
// as well as its place and frees itself when closed.
//
// A window makes one OverviewActions in its constructor, puts the actions into its menu and on
// its buttons, calls Created() at the end of its FormCreate and Destroying() in its FormDestroy.
// A window whose design names an action differently renames it (setObjectName).

#include "platform/grid/GridPrintLayout.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;
class TfmBase;

namespace db {
class Connection;
}

namespace grid {
class View;
}

namespace qdl {

class PanelPresets;

class OverviewActions : public QObject {
  Q_OBJECT

 public:
  // `filterPanel` is the panel whose values the presets keep; without one the two preset actions
  // stay hidden. Presets are read and written on `connection` (null: the main connection).
  OverviewActions(TfmBase& window, grid::View& view, QWidget* filterPanel = nullptr,
                  db::Connection* connection = nullptr);
  ~OverviewActions() override;

  QAction* acGridLayout;          // "Ansichtlayout"
  QAction* acPrint;               // "Ansicht Drucken"
  QAction* acExport;              // "Ansicht Exportieren"
  QAction* AcFilter_Abspeichern;  // "Filter abspeichern"
  QAction* AcFilter_auswaehlen;   // "Filter auswählen"
  QAction* AcOeffnen;             // "Alles Öffnen"
  QAction* AcSchliessen;          // "Alles schließen"

  // The menu groups of the overviews: layout, print and export; the two preset actions.
  void AddViewActions(QMenu* menu) const;
  void AddPresetActions(QMenu* menu) const;

  // At the end of the window's FormCreate: keep-size and free-on-close set, the stored grid
  // layout applied, then the operator's standard preset (true when there was one).
  bool Created();
  // In the window's FormDestroy: the grid layout stored.
  void Destroying();

  // Runs after "Filter auswählen" filled the panel (the window may filter at once).
  std::function<void()> OnPresetChosen;

  // The printout's page header: the window's caption in the middle, the page number right.
  grid::PrintOptions PrintOptions() const;
  void PrintView();
  bool ExportView();
  PanelPresets* Presets() const { return presets_.get(); }

 private:
  void ExportViewAction();
  void ShowCustomization();
  void SavePreset();
  void ChoosePreset();
  void ExpandAll();
  void CollapseAll();

  TfmBase& window_;
  QPointer<grid::View> view_;
  std::unique_ptr<PanelPresets> presets_;
  bool layoutSaved_ = false;
};

}  // namespace qdl

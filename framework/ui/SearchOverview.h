#pragma once
// The base of the overviews built on a search list (its filter panels, grid, print and export):
// the rows are read into the grid's memory and the list gains what qdl::OverviewActions gives a
// search list lacks: "Filter abspeichern" / "Filter auswählen" for its main filter panel where
// asked, and "Alles Öffnen" / "Alles schließen" of the groups in "Bearbeiten".
//
// A derived overview calls UseOverviewActions in its constructor, after its filter controls, and
// sets its own starting values of the filters in StartFilters.

#include "framework/ui/fBaseSearch.h"

#include <memory>

namespace qdl {

class OverviewActions;

// Whether an overview keeps presets of its main filter panel.
enum class FilterPresets { None, OfFilterPanel };

class SearchOverview : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit SearchOverview(QWidget* parent = nullptr);
  ~SearchOverview() override;

  // The grid's page in front, every choice list of the main filter panel at its first entry,
  // StartFilters, then the stored grid layout and the operator's standard preset.
  void FormCreate() override;
  // Stores the grid layout.
  void FormDestroy() override;

  std::unique_ptr<OverviewActions> Overview;

 protected:
  // Makes Overview; the search list's own layout, print and export actions serve instead of its
  // view actions.
  void UseOverviewActions(FilterPresets presets);
  // The overview's own starting values of its filters, before the standard preset.
  virtual void StartFilters() {}
};

}  // namespace qdl

#pragma once
// "Übersicht Dienste": the association's services of a period in one printable list grouped by
// kind (escort lines, holiday stays, mobile care cases, course participations), each with its
// number of participants; after a run the kinds show collapsed with their totals.

#include "framework/ui/StandaloneForm.h"
#include "framework/ui/fBaseChecks.h"

class QToolButton;

namespace grid {
class View;
}

// A framework window, so that the main menu's class collector brings an open one back.
class TfmDiensteUebersicht : public qdl::StandaloneForm<TfmBaseChecks> {
  Q_OBJECT

 public:
  explicit TfmDiensteUebersicht(QWidget* parent = nullptr);
  ~TfmDiensteUebersicht() override;

  void FormCreate() override;
  // Fills the list; a failing statement shows its error and leaves the list empty.
  void sbStartFilterClick();
  void sbDruckenClick();

  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  QToolButton* sbStartFilter;
  QToolButton* sbDrucken;
  grid::View* dxDBGrid;
};

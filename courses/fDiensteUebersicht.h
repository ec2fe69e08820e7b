#pragma once
// "Übersicht Dienste": the association's services of a period in one printable list grouped by
// kind (escort lines, holiday stays, mobile care cases, course participations), each with its
// number of participants; after a run the kinds show collapsed with their totals.

#include "framework/data/uFormInterfaces.h"
#include "framework/ui/fBaseChecks.h"

class QToolButton;

namespace grid {
class View;
}

// A framework window, so that the main menu's class collector brings an open one back.
class TfmDiensteUebersicht : public TfmBaseChecks, public qdl::BaseForm {
  Q_OBJECT

 public:
  explicit TfmDiensteUebersicht(QWidget* parent = nullptr);
  ~TfmDiensteUebersicht() override;

  QString FormClassName() const override;
  using TfmBaseChecks::SetStartParameters;
  void SetStartParameters(std::unique_ptr<TBaseParameters> parameters, bool createdNow) override;
  void ShowNonModal() override;
  // Shows the window application-modal and waits until it is closed (it frees itself then).
  int ShowModal() override;
  void Release() override;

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

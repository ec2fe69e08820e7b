#pragma once
// The overview of escort positions ("Übersicht Honorarnote (Begleitdienst)"): one row per
// position with its escort person, date, duration, price per hour, value and status, filtered
// by number, person, status and period; the status of the selected positions is set by hand.

#include "framework/ui/fBaseChecks.h"

#include <QtCore/QDate>

#include <memory>

class QComboBox;
class QMenu;
class QMenuBar;
class TAdresse;

namespace grid {
class View;
}

namespace qdl {
class OverviewActions;

struct EscortOverviewFilter {
  int Nummer = 0;  // 0: any
  QString Adresse;
  // The status box: 0 "alle", then the status + 1.
  int StatusEntry = 0;
  QDate Von;
  QDate Bis;
};

// The overview's statement for the filter (conditions in the order Nummer, von, bis, Status,
// Adresse).
QString escortOverviewSql(const EscortOverviewFilter& filter);
}  // namespace qdl

class TfmBegleitdienstUebersicht : public TfmBaseChecks {
  Q_OBJECT

 public:
  explicit TfmBegleitdienstUebersicht(QWidget* parent = nullptr);
  ~TfmBegleitdienstUebersicht() override;

  void FormCreate() override;
  void FormDestroy() override;

  qdl::EscortOverviewFilter Filter();
  // "Filter anwenden": the rows of the filter; a failing statement leaves the list empty and
  // shows its error.
  void sbStartFilterClick();
  void edAdresseButtonClick();
  // Sets the selected positions' status (0 to 2) in one transaction, then filters again.
  void SetStatus(int status);

  QMenuBar* MainMenu;
  QMenu* mAktionen;
  QMenu* mBearbeiten;
  QWidget* paFilters;
  TEnhEdit* edVKey;
  TEnhEdit* edAdresse;
  QComboBox* cbStatus;
  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  QToolButton* sbStartFilter;
  grid::View* dxDBGrid;
  QAction* acStatusErfasst;
  QAction* acStatusHonorarnote;
  QAction* acStatusBezahlt;

  std::unique_ptr<qdl::OverviewActions> Overview;
  std::unique_ptr<TAdresse> Adresse;

 private:
  bool destroyed_ = false;
};

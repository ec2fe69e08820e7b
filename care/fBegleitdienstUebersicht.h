#pragma once
// The overview of escort positions ("Übersicht Honorarnote (Begleitdienst)"): one row per
// position with its escort person, date, duration, price per hour, value and status, filtered
// by number, person, status and period; the status of the selected positions is set by hand.

#include "framework/ui/OverviewWindow.h"

#include <QtCore/QDate>

#include <memory>

class QComboBox;
class QMenu;
class TAdresse;

namespace qdl {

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

class TfmBegleitdienstUebersicht : public qdl::OverviewWindow {
  Q_OBJECT

 public:
  explicit TfmBegleitdienstUebersicht(QWidget* parent = nullptr);
  ~TfmBegleitdienstUebersicht() override;

  qdl::EscortOverviewFilter Filter();
  void edAdresseButtonClick();
  // Sets the selected positions' status (0 to 2) in one transaction, then filters again.
  void SetStatus(int status);

  QMenu* mBearbeiten;
  TEnhEdit* edVKey;
  TEnhEdit* edAdresse;
  QComboBox* cbStatus;
  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  QAction* acStatusErfasst;
  QAction* acStatusHonorarnote;
  QAction* acStatusBezahlt;

  std::unique_ptr<TAdresse> Adresse;

 protected:
  db::Connection& RowsConnection() override;
  QString SelectSql() override;
  void ReadRows(db::Statement& query, grid::MemoryModel& model) override;
};

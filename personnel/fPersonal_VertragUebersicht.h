#pragma once
// The overview of employment contracts ("Übersicht Personalverträge"): one row per contract with
// its employee and address, filtered by employee, address, the contract's dates, activity and
// matriculation number; mail merges and contract documents for the listed or marked contracts.
// Opened from the main menu without a preset, or from the employee list preset to one employee's
// key or to the marked employees.

#include "framework/ui/OverviewWindow.h"
#include "framework/ui/StandaloneForm.h"

#include <QtCore/QDate>

#include <memory>

class QComboBox;
class TAdresse;

namespace qdl {

struct ContractOverviewFilter {
  QString PresetWhere;
  int Aktiv = 2;  // 0 active employees, 1 inactive, 2 all
  QString VKey;
  QString Matrikelnummer;
  QDate DatumVon, DatumBis;
  QDate GueltigVonVon, GueltigVonBis;
  QDate GueltigBisVon, GueltigBisBis;
  QDate VertragsendeVon, VertragsendeBis;
  // When both are set, the validity bounds give way: a contract counts when it is valid on at
  // least one day of the span (an open end is valid for ever).
  QDate AktivVon, AktivBis;
  QString Adresse;
};

// The where text of the filter (with "where"; empty without any condition).
QString contractOverviewCondition(const ContractOverviewFilter& filter);

}  // namespace qdl

// A framework window, so that the main menu's class collector brings an open one back.
class TfmPersonal_VertragUebersicht : public qdl::StandaloneForm<qdl::OverviewWindow> {
  Q_OBJECT

 public:
  explicit TfmPersonal_VertragUebersicht(QWidget* parent = nullptr);
  ~TfmPersonal_VertragUebersicht() override;

  // Set by the opener before the window is shown; read when it is shown.
  QString PresetPersonalKey;
  QString PresetWhere;

  qdl::ContractOverviewFilter Filter() const;
  // The contracts' IDs: every listed row, or the marked ones.
  QList<int> ListedIDs() const;
  QList<int> MarkedIDs() const;

  TEnhEdit* edVKey;
  TEnhEdit* edAdresse;
  TEnhEdit* edDatum_von_von;
  TEnhEdit* edDatum_von_bis;
  TEnhEdit* edDatum_bis_von;
  TEnhEdit* edDatum_bis_bis;
  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  TEnhEdit* edDatum_Vertragsende_von;
  TEnhEdit* edDatum_Vertragsende_bis;
  QComboBox* cbIs_Inaktiv;
  TEnhEdit* edDatumAktivVon;
  TEnhEdit* edDatumAktivBis;
  TEnhEdit* edMatrikelnummer;
  QAction* AcSeriendokument;
  QAction* AcSeriendruckSelected;
  QAction* acDruckVertrag;

  std::unique_ptr<TAdresse> Adresse;

 protected:
  void FormShow() override;
  db::Connection& RowsConnection() override;
  QString SelectSql() override;
  void ReadRows(db::Statement& query, grid::MemoryModel& model) override;

 private:
  bool presetsRead_ = false;
};

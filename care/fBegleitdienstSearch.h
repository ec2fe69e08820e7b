#pragma once
// The list of escort records with their escort person, driver and institution, filtered by
// number, persons, line, start date and institution. Supervisors renumber the records by year
// from here ("Füllen Jahr und Nummer").

#include "framework/ui/fBaseSearch.h"

#include <memory>

class TAdresse;
class TInstitution;

namespace qdl {
class PanelPresets;
}

class TfmBegleitdienstSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmBegleitdienstSearch(QWidget* parent = nullptr);
  ~TfmBegleitdienstSearch() override;

  void FormCreate() override;
  void FormShow() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  void acFuellenJahrNummerExecute();
  void acFilterSpeichernExecute();
  void acFilterLadenExecute();

  TEnhEdit* edVKey;
  TEnhEdit* edAdresse_Id;
  TEnhEdit* edAdresse_id_Fahrer;
  TEnhEdit* edLinie;
  TEnhEdit* edDatum_von_von;
  TEnhEdit* edDatum_von_bis;
  TEnhEdit* edInstitution_id;

  QAction* acFuellenJahrNummer;
  QAction* acFilterSpeichern;
  QAction* acFilterLaden;

  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TInstitution> Institution;
  std::unique_ptr<qdl::PanelPresets> Vorbelegung;

 private:
  // A lookup button: the chosen key goes into the field (the filter compares keys as text).
  void LookupButton(TEnhEdit* edit);
};

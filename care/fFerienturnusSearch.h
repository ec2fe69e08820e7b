#pragma once
// The list of holiday turns ("Ferienaufenthalt"), filtered by name and by the periods of start
// and end. From here the participants or the carers of a turn are renumbered alphabetically,
// and mail merges start over the listed or the selected turns.

#include "framework/ui/fBaseSearch.h"

class TfmFerienturnusSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmFerienturnusSearch(QWidget* parent = nullptr);
  ~TfmFerienturnusSearch() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetDefaultFilter() override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  void acSeriendokumentExecute();
  void AcSeriendruckSelectedExecute();
  void AcTeilnehmerNummerierungAktualisierenExecute();
  void AcBetreuerNummerierungAktualisierenExecute();

  TEnhEdit* edVKey;
  TEnhEdit* edDatum_von_von;
  TEnhEdit* edDatum_von_bis;
  TEnhEdit* edDatum_bis_von;
  TEnhEdit* edDatum_bis_bis;

  QAction* acSeriendokument;
  QAction* AcSeriendruckSelected;
  QAction* AcTeilnehmerNummerierungAktualisieren;
  QAction* AcBetreuerNummerierungAktualisieren;

 private:
  // Both renumberings write the turn: only for an operator who may change turns.
  void Renumber(bool carers);
};

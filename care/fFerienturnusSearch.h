#pragma once
// The list of holiday turns ("Ferienaufenthalt"), filtered by name and by the periods of start
// and end. From here the participants or the carers of a turn are renumbered alphabetically,
// and mail merges start over the listed or the selected turns.

#include "framework/ui/EventSearch.h"

class TfmFerienturnusSearch : public qdl::EventSearch {
  Q_OBJECT

 public:
  explicit TfmFerienturnusSearch(QWidget* parent = nullptr);
  ~TfmFerienturnusSearch() override;

  void SetDataObject(TBaseVKey* dataObject) override;
  void UpdateGridRow(QVariantMap& row) override;

  void acSeriendokumentExecute();
  void AcSeriendruckSelectedExecute();
  void AcTeilnehmerNummerierungAktualisierenExecute();
  void AcBetreuerNummerierungAktualisierenExecute();

  QAction* acSeriendokument;
  QAction* AcSeriendruckSelected;
  QAction* AcTeilnehmerNummerierungAktualisieren;
  QAction* AcBetreuerNummerierungAktualisieren;

 private:
  // Both renumberings write the turn: only for an operator who may change turns.
  void Renumber(bool carers);
};

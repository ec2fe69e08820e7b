#pragma once
// The look-up of the Quarn currencies by their code; it only chooses.

#include "framework/ui/fBaseSearch.h"

class TfmWaehrungenSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmWaehrungenSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void EnableActions(int selectedCount) override;

  QLabel* laWaehrung;
  TEnhEdit* edWaehrung;
};

#pragma once
// The look-up of the Quarn accounts by search term and description; it only chooses.

#include "framework/ui/fBaseSearch.h"

class TfmKontenSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmKontenSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void EnableActions(int selectedCount) override;

  QLabel* laSuchbegriff;
  TEnhEdit* edSuchbegriff;
  QLabel* laBeschreibung;
  TEnhEdit* edBeschreibung;
};

#pragma once
// The look-up of the accounts that have a number in the current business year; it only chooses.

#include "framework/ui/fBaseSearch.h"

class TfmKontenKontennummernSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmKontenKontennummernSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void EnableActions(int selectedCount) override;

  QLabel* laKontonummer;
  TEnhEdit* edKontonummer;
  QLabel* laBeschreibung;
  TEnhEdit* edBeschreibung;
};

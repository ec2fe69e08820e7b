#pragma once
// The list of professions, filtered by the profession's text.

#include "framework/ui/fBaseSearch.h"

class TfmBerufSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmBerufSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
};

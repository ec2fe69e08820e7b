#pragma once
// The list of institutions, filtered by the institution's name.

#include "framework/ui/fBaseSearch.h"

class TfmInstitutionSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmInstitutionSearch(QWidget* parent = nullptr);

  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
};

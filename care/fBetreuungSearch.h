#pragma once
// The list of care cases with the key and names of the person cared for, filtered by the case's
// number, the client's key and the client's name.

#include "framework/ui/fBaseSearch.h"

#include <memory>

class TAdresse;

class TfmBetreuungSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmBetreuungSearch(QWidget* parent = nullptr);
  ~TfmBetreuungSearch() override;

  void FormCreate() override;
  void FormDestroy() override;
  QString GetDefaultOrder() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  QLabel* laVKey;
  TEnhEdit* edVKey;
  QLabel* laAdresse;
  TEnhEdit* edAdresse;
  QLabel* laName1;
  TEnhEdit* edName1;

  // Reads the client of a changed case for its grid row; lives from FormCreate to FormDestroy.
  std::unique_ptr<TAdresse> Adresse;
};

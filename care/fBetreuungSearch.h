#pragma once
// The list of care cases with the key and names of the person cared for, filtered by the case's
// number, the client's key and the client's name.

#include "framework/ui/TableSearch.h"

#include <memory>

class TAdresse;

class TfmBetreuungSearch : public qdl::TableSearch {
  Q_OBJECT

 public:
  explicit TfmBetreuungSearch(QWidget* parent = nullptr);
  ~TfmBetreuungSearch() override;

  void FormCreate() override;
  void FormDestroy() override;
  QString GetDefaultOrder() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  void UpdateGridRow(QVariantMap& row) override;

  TEnhEdit* edVKey = FilterEdit(0);
  TEnhEdit* edAdresse = FilterEdit(1);
  TEnhEdit* edName1 = FilterEdit(2);

  // Reads the client of a changed case for its grid row; lives from FormCreate to FormDestroy.
  std::unique_ptr<TAdresse> Adresse;
};

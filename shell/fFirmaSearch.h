#pragma once
// The list of companies, for choosing one: key and name, without new, change or delete (the
// company is edited through its own window).

#include "framework/ui/fBaseSearch.h"

class TfmFirmaSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmFirmaSearch(QWidget* parent = nullptr);

  void SetDataObject(TBaseVKey* dataObject) override;
  void EnableActions(int selectedCount) override;
  QString GetSelectSQL(const QString& where, const QString& order) override;
  void UpdateGridRow(QVariantMap& row) override;
};

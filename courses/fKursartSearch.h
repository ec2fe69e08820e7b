#pragma once
// The list of course types: key and the inactive mark, filtered by key and by state. Opened
// without a preset it shows the active course types only.

#include "framework/ui/CatalogueSearch.h"

class QComboBox;

class TfmKursartSearch : public qdl::CatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmKursartSearch(QWidget* parent = nullptr);

  QString GetFilterCondition(QWidget* control) override;
  QString GetDefaultFilter() override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  QLabel* laIs_Inaktiv;
  // "aktiv", "Inaktiv", "Alle"; no item chosen when a preset said nothing of the state.
  QComboBox* cbIs_Inaktiv;
};

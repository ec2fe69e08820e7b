#pragma once
// The search list of operators: key and name, filtered by the key.

#include "framework/ui/fBaseSearch.h"

class QLabel;

class TfmOperatorSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  TfmOperatorSearch();

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;

  QLabel* laOperator = nullptr;
  TEnhEdit* edOperator = nullptr;
};

namespace qdl {
// Registers the shell's search lists with the form registry.
void registerRightsForms();
}  // namespace qdl

#pragma once
// The look-up of the Quarn booking templates by their code; it only chooses.

#include "accounting/QuarnLookup.h"

class TfmBuchungsschablonenSearch : public qdl::QuarnLookup {
  Q_OBJECT

 public:
  explicit TfmBuchungsschablonenSearch(QWidget* parent = nullptr);

  QLabel* laSuchbegriff = FilterLabel(0);
  TEnhEdit* edSuchbegriff = FilterEdit(0);
};

#pragma once
// The look-up of the Quarn currencies by their code; it only chooses.

#include "accounting/QuarnLookup.h"

class TfmWaehrungenSearch : public qdl::QuarnLookup {
  Q_OBJECT

 public:
  explicit TfmWaehrungenSearch(QWidget* parent = nullptr);

  QLabel* laWaehrung = FilterLabel(0);
  TEnhEdit* edWaehrung = FilterEdit(0);
};

#pragma once
// The look-up of the Quarn accounts by search term and description; it only chooses.

#include "accounting/QuarnLookup.h"

class TfmKontenSearch : public qdl::QuarnLookup {
  Q_OBJECT

 public:
  explicit TfmKontenSearch(QWidget* parent = nullptr);

  QLabel* laSuchbegriff = FilterLabel(0);
  TEnhEdit* edSuchbegriff = FilterEdit(0);
  QLabel* laBeschreibung = FilterLabel(1);
  TEnhEdit* edBeschreibung = FilterEdit(1);
};

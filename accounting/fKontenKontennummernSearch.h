#pragma once
// The look-up of the accounts that have a number in the current business year; it only chooses.

#include "accounting/QuarnLookup.h"

class TfmKontenKontennummernSearch : public qdl::QuarnLookup {
  Q_OBJECT

 public:
  explicit TfmKontenKontennummernSearch(QWidget* parent = nullptr);
};

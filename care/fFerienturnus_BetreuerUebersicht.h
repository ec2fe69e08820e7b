#pragma once
// The carers of all holiday turns ("Übersicht Ferienturnusbetreuer"), one row per carer row
// with the person's address, identity card and fee per day; filtered also by how often the
// carer served in the matching turns.

#include "care/HolidayOverview.h"

class TfmFerienturnus_BetreuerUebersicht : public qdl::HolidayOverview {
  Q_OBJECT

 public:
  explicit TfmFerienturnus_BetreuerUebersicht(QWidget* parent = nullptr);

  // "alle", "1 mal", "öfter als 1 mal" ... "öfter als 4 mal".
  QComboBox* cbJahr;
};

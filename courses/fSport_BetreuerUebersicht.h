#pragma once
// The trainers of all sports events ("Übersicht Sportbetreuer"): one row per trainer of an event
// with the person's address, identity card and fees; filtered also by how often the person
// trained in the events the other filters let through.

#include "courses/SportOverview.h"

class TfmSport_BetreuerUebersicht : public qdl::SportOverview {
  Q_OBJECT

 public:
  explicit TfmSport_BetreuerUebersicht(QWidget* parent = nullptr);

  // "alle", "1 mal", "öfter als 1 mal" … "öfter als 4 mal".
  QComboBox* cbJahr;
};

#pragma once
// The athletes of all sports events ("Übersicht Sportteilnehmer"): one row per athlete of an
// event with the person's address, status and payment; filtered also by status.

#include "courses/SportOverview.h"

class TfmSport_TeilnehmerUebersicht : public qdl::SportOverview {
  Q_OBJECT

 public:
  explicit TfmSport_TeilnehmerUebersicht(QWidget* parent = nullptr);

  // "alle", then the stored statuses 0 to 3.
  QComboBox* cbStatus;
};

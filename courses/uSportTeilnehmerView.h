#pragma once
// The sports events per athlete address: one row per event and athlete with the event's name,
// period and the athlete's notes. The address activity overview opens it with a condition on
// "Sport_teilnehmer.Adresse_id" and the order "Sport.Datum_von". Read only, without key.

#include "framework/data/EventParticipantView.h"
#include "framework/data/uBaseStore.h"

class TSportTeilnehmerView : public qdl::EventParticipantView {
  QDL_RECORD_CLASS(TSportTeilnehmerView)
 public:
  explicit TSportTeilnehmerView(db::Connection* connection = nullptr)
      : EventParticipantView(connection, "Sport") {}
};

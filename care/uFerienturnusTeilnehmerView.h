#pragma once
// The holiday turns per participant address: one row per turn, address and note, with the
// turn's key and dates. Read only; its rows carry no key (the turn's ID only keeps turns apart).

#include "framework/data/EventParticipantView.h"
#include "framework/data/uBaseStore.h"

class TFerienturnusTeilnehmerView : public qdl::EventParticipantView {
  QDL_RECORD_CLASS(TFerienturnusTeilnehmerView)
 public:
  explicit TFerienturnusTeilnehmerView(db::Connection* connection = nullptr)
      : EventParticipantView(connection, "Ferienturnus") {}
};

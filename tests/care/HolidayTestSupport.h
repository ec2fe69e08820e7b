#pragma once
// What the holiday-turn tests share: turns with participants and carers built through the
// record class.

#include "care/CareService.h"
#include "tests/care/CareTestDatabase.h"

#include <QtCore/QDate>

#include <memory>
#include <vector>

namespace holidaytest {

struct Participant {
  int adresse = 0;
  int status = 0;
  double preis = 0;
  QString info = {};
  int nummer = 0;
};

struct Carer {
  int adresse = 0;
  double honorar = 0;
  QString info = {};
  int nummer = 0;
};

inline void addParticipant(TFerienturnus& turn, const Participant& participant) {
  TFerienturnus_Teilnehmer& row = *turn.Teilnehmer;
  row.NewRow();
  row.ADRESSE_ID = participant.adresse;
  row.STATUS = participant.status;
  row.PREIS_PRO_TAG = participant.preis;
  row.INFO = participant.info;
  row.NUMMER = participant.nummer;
  row.PostRow();
}

inline void addCarer(TFerienturnus& turn, const Carer& carer) {
  TFerienturnus_Betreuer& row = *turn.Betreuer;
  row.NewRow();
  row.ADRESSE_ID = carer.adresse;
  row.TAGESHONORAR = carer.honorar;
  row.INFO = carer.info;
  row.NUMMER = carer.nummer;
  row.PostRow();
}

// A new turn (not yet saved) with its rows.
inline std::unique_ptr<TFerienturnus> newTurn(const QString& vkey, QDate from, QDate to,
                                              const std::vector<Participant>& participants = {},
                                              const std::vector<Carer>& carers = {}) {
  auto turn = qdl::createRecord<TFerienturnus>();
  turn->VKey = vkey;
  turn->DATUM_VON = from;
  turn->DATUM_BIS = to;
  turn->SetModified(true);
  for (const Participant& participant : participants) addParticipant(*turn, participant);
  for (const Carer& carer : carers) addCarer(*turn, carer);
  return turn;
}

}  // namespace holidaytest

#pragma once
// A sports event (a trip, a tournament, a training week): its name, period, start and end with
// times of day kept as "hh:mm" texts, the planned numbers of athletes and trainers and the price
// per athlete; below it the trainers, the units, the athletes and the trainers' billing lines,
// saved, copied and deleted with it in one transaction.

#include "courses/uSport_Abrechnung.h"
#include "courses/uSport_Betreuer.h"
#include "courses/uSport_Einheit.h"
#include "courses/uSport_Teilnehmer.h"
#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

#include <memory>

class TSchemaRegistry;

class TSport : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TSport)
 public:
  explicit TSport(db::Connection* connection = nullptr);

  const qdl::ColumnList& Columns() const override;

  QDate DATUM_VON;
  QDate DATUM_BIS;
  QString BEGIN_ORT;
  // Hours and minutes with a colon ("08:30").
  QString BEGIN_ZEIT;
  QString ENDE_ORT;
  QString ENDE_ZEIT;
  // Both only informative: nothing enforces them.
  int MAX_TEILNEHMER = 0;
  int MIN_BETREUER = 0;
  // Price per athlete, the default of a new athlete row.
  double BETRAG = 0;
  QString INFO;

  std::unique_ptr<TSport_Abrechnung> Abrechnung;
  std::unique_ptr<TSport_Teilnehmer> Teilnehmer;
  std::unique_ptr<TSport_Einheit> Einheit;
  std::unique_ptr<TSport_Betreuer> Betreuer;

 protected:
  void InitSettings() override;
};

using TSportStore = TBaseStore;

// The events read so far, by ID or name, without their rows.
class TSportBuffer : public qdl::BufferOf<TSport> {
 public:
  using BufferOf::BufferOf;
  // The snapshot of the event found or added by the last lookup.
  const TSportStore* GetStore() const { return Current(); }
};

namespace qdl {
// Sport with its four row tables, in the form the structure steps give them (no older form).
void registerSportSchema(TSchemaRegistry& registry);
}  // namespace qdl

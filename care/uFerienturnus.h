#pragma once
// A holiday turn: one stay the association organises, with its period, places and times of
// departure and return, an optional hotel, the planned maximum of participants and minimum of
// carers; below it the participants and the carers, saved with it in one transaction.

#include "care/uFerienturnus_Betreuer.h"
#include "care/uFerienturnus_Teilnehmer.h"
#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

#include <memory>

class TSchemaRegistry;

class TFerienturnus : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TFerienturnus)
 public:
  explicit TFerienturnus(db::Connection* connection = nullptr);

  const qdl::ColumnList& Columns() const override;

  QDate DATUM_VON;
  QDate DATUM_BIS;
  // The hotel's address; 0 is stored as NULL.
  int ADRESSE_ID_HOTEL = 0;
  // Both only informative: nothing enforces them.
  int MAX_TEILNEHMER = 0;
  int MIN_BETREUER = 0;
  QString INFO;
  QString BEGIN_ORT;
  // Hours and minutes with a colon ("08:30").
  QString BEGIN_ZEIT;
  QString ENDE_ORT;
  QString ENDE_ZEIT;

  std::unique_ptr<TFerienturnus_Teilnehmer> Teilnehmer;
  std::unique_ptr<TFerienturnus_Betreuer> Betreuer;

 protected:
  void InitSettings() override;
};

using TFerienturnusStore = TBaseStore;

// The turns read so far, by ID (without their participants and carers); callers read the key
// and the two dates of the hit.
class TFerienturnusBuffer : public qdl::BufferOf<TFerienturnus> {
 public:
  using BufferOf::BufferOf;
  // The snapshot of the turn found or added by the last lookup.
  const TFerienturnusStore* GetStore() const { return Current(); }
};

namespace qdl {
// Ferienturnus with its participant and carer tables, final and oldest forms.
void registerFerienturnusSchema(TSchemaRegistry& registry);
}  // namespace qdl

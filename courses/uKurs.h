#pragma once
// A course: held for a course type at a venue over a period, at a time of day, for a number of
// units at a price per unit, in a centre; below it the helpers and the participants, saved,
// copied and deleted with it in one transaction.

#include "courses/uKurs_Betreuer.h"
#include "courses/uKurs_Teilnehmer.h"
#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

#include <memory>

class TSchemaRegistry;

class TKurs : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TKurs)
 public:
  explicit TKurs(db::Connection* connection = nullptr);

  const qdl::ColumnList& Columns() const override;

  // References of 0 are stored as NULL.
  int KURSART_ID = 0;
  QString SEMINARORT;
  // First and last day; NULL when not given.
  QDate BEGINN;
  QDate ENDE;
  // Minutes after midnight; 0 when none.
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  // 0 for course types with unlimited units.
  int EINHEITEN = 0;
  double PREIS_PRO_EINHEIT = 0;
  QString INFO;
  int ZENTRUM_ID = 0;

  std::unique_ptr<TKurs_Teilnehmer> Teilnehmer;
  std::unique_ptr<TKurs_Betreuer> Betreuer;

 protected:
  void InitSettings() override;
};

using TKursStore = TBaseStore;

// The courses read so far, by ID or number, without their helpers and participants.
class TKursBuffer : public qdl::BufferOf<TKurs> {
 public:
  using BufferOf::BufferOf;
  // The snapshot of the course found or added by the last lookup.
  const TKursStore* GetStore() const { return Current(); }
};

namespace qdl {
// Kurs with its participant and helper tables, final and oldest forms, and the step that makes
// the course number unique. The centres must be registered before.
void registerKursSchema(TSchemaRegistry& registry);
}  // namespace qdl

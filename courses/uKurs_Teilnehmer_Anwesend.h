#pragma once
// A participant attendance: one participant of a course present on one day from one time to
// another, with a free information text (VKEY, not unique), the participant's billing mark and
// date, and below it the helpers who were there. Saved, copied and deleted with its helper rows
// in one transaction; attendances are deleted one by one.

#include "courses/uKurs_Betreuer_Anwesend.h"
#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

#include <memory>

class TSchemaRegistry;

class TKurs_Teilnehmer_Anwesend : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TKurs_Teilnehmer_Anwesend)
 public:
  explicit TKurs_Teilnehmer_Anwesend(db::Connection* connection = nullptr);

  const qdl::ColumnList& Columns() const override;

  std::unique_ptr<TKurs_Betreuer_Anwesend> Betreuer;
  // The course participant (Kurs_Teilnehmer); 0 is stored as NULL.
  int KURS_TEILNEHMER_ID = 0;
  QDate DATUM;  // NULL when not given
  // Minutes after midnight.
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int ABGERECHNET_TN = 0;  // 0/1: the participant was billed for it
  QDate ABGERECHNET_TN_DATUM;

 protected:
  void InitSettings() override;
};

namespace qdl {
// The attendance and its helper rows; the course tables must be registered before.
void registerKursTeilnehmerAnwesendSchema(TSchemaRegistry& registry);
}  // namespace qdl

#pragma once
// The events per participant address, for an event table with its participant table
// (`<Event>_teilnehmer`, keyed to the event by `<Event>_id`): one row per event, address and note,
// with the event's key and period. The address activity overview opens it with a condition on
// the participant's address. Read only, without key.

#include "framework/data/uBase.h"

#include <QtCore/QDate>

namespace qdl {

class EventParticipantView : public TBaseView {
 public:
  EventParticipantView(db::Connection* connection, const char* eventTable);

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const ColumnList& Columns() const override;

  QString VKEY;  // the event's key
  QDate DATUM_VON;
  QDate DATUM_BIS;
  int ADRESSE_ID = 0;  // the participant
  QString INFO;        // the participant row's note

 protected:
  QString GetSelectFields() const override;

 private:
  QString event_;
};

}  // namespace qdl

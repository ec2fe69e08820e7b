#include "framework/data/EventParticipantView.h"

namespace qdl {

EventParticipantView::EventParticipantView(db::Connection* connection, const char* eventTable)
    : TBaseView(connection), event_(QString::fromLatin1(eventTable)) {}

QString EventParticipantView::GetTableName() const { return event_; }

// The event's ID keeps two events of equal key and period apart; it is not read. "distinct"
// compares the note by its BLOB ID: two rows of one address in one event stay two, even with
// equal notes.
QString EventParticipantView::GetSelectFields() const {
  return QStringLiteral(
             "distinct %1.Id, %1.Vkey, %1.DATUM_VON, %1.DATUM_BIS, "
             "%1_teilnehmer.Adresse_id, %1_teilnehmer.Info")
      .arg(event_);
}

QString EventParticipantView::GetFromClause() const {
  return QStringLiteral("%1 inner join %1_teilnehmer on %1_teilnehmer.%1_id = %1.Id").arg(event_);
}

const ColumnList& EventParticipantView::Columns() const {
  using View = EventParticipantView;
  static const ColumnList columns{
      {"VKEY", &View::VKEY, Column::ReadOnly},
      {"DATUM_VON", &View::DATUM_VON, Column::ReadOnly},
      {"DATUM_BIS", &View::DATUM_BIS, Column::ReadOnly},
      {"ADRESSE_ID", &View::ADRESSE_ID, Column::ReadOnly},
      {"INFO", &View::INFO, Column::ReadOnly | Column::Memo},
  };
  return columns;
}

}  // namespace qdl

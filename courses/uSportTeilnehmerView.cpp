/*
 * Builds a read-only query that joins events to their athlete rows; the select list, the join and
 * the column map have to agree on the names.
 */
#include "courses/uSportTeilnehmerView.h"

QString TSportTeilnehmerView::GetTableName() const { return QStringLiteral("Sport"); }

// The event's ID keeps two events of equal name and period apart; it is not read.
QString TSportTeilnehmerView::GetSelectFields() const {
  return QStringLiteral(
      "distinct Sport.Id, Sport.Vkey, Sport.DATUM_VON, Sport.DATUM_BIS, "
      "Sport_teilnehmer.Adresse_id, Sport_teilnehmer.Info");
}

QString TSportTeilnehmerView::GetFromClause() const {
  // The inner join leaves out events that have no athletes.
  return QStringLiteral(
      "Sport inner join Sport_teilnehmer on Sport_teilnehmer.Sport_id = Sport.Id");
}

const qdl::ColumnList& TSportTeilnehmerView::Columns() const {
  using View = TSportTeilnehmerView;
  using qdl::Column;
  // ADRESSE_ID and INFO come from the athlete row; the event's own INFO is not selected.
  static const qdl::ColumnList columns{
      {"VKEY", &View::VKEY, Column::ReadOnly},
      {"DATUM_VON", &View::DATUM_VON, Column::ReadOnly},
      {"DATUM_BIS", &View::DATUM_BIS, Column::ReadOnly},
      {"ADRESSE_ID", &View::ADRESSE_ID, Column::ReadOnly},
      {"INFO", &View::INFO, Column::ReadOnly | Column::Memo},
  };
  return columns;
}

/*
 * Supplies the select list, joins and column mapping from which the base view reads an address's
 * care activities.
 */
#include "care/uBetreuungAdresseView.h"

QString TBetreuungAdresseView::GetTableName() const { return QStringLiteral("Betreuung"); }

// The activity's ID only keeps rows of different activities apart under "distinct".
QString TBetreuungAdresseView::GetSelectFields() const {
  // The alias adresse_id is what the ADRESSE_ID entry in Columns() refers to; Id is selected but
  // has no entry there.
  return QStringLiteral(
      "distinct Betreuung_taetigkeit.Id, Betreuung.Beeintraechtigung, Betreuung.Unterstuetzung, "
      "Betreuung.Adresse_id_betreuter as adresse_id, Taetigkeit.Vkey, Betreuung_taetigkeit.Info");
}

// The inner joins also drop care cases without any planned activity.
QString TBetreuungAdresseView::GetFromClause() const {
  return QStringLiteral(
      "Betreuung inner join Betreuung_taetigkeit on Betreuung_taetigkeit.Betreuung_id = "
      "Betreuung.Id  inner join Taetigkeit on Taetigkeit.id = Betreuung_taetigkeit.Taetigkeit_id");
}

const qdl::ColumnList& TBetreuungAdresseView::Columns() const {
  using View = TBetreuungAdresseView;
  using qdl::Column;
  // Combines both flags for the three blob texts, which are read but not written back.
  constexpr auto kMemo = Column::ReadOnly | Column::Memo;
  static const qdl::ColumnList columns{
      {"BEEINTRAECHTIGUNG", &View::BEEINTRAECHTIGUNG, kMemo},
      {"UNTERSTUETZUNG", &View::UNTERSTUETZUNG, kMemo},
      {"ADRESSE_ID", &View::ADRESSE_ID, Column::ReadOnly},
      {"VKEY", &View::VKEY, Column::ReadOnly},
      {"INFO", &View::INFO, kMemo},
  };
  return columns;
}

#include "care/uFerienturnusTeilnehmerView.h"

QString TFerienturnusTeilnehmerView::GetTableName() const {
  return QStringLiteral("Ferienturnus");
}

// "distinct" compares the note by its BLOB ID: two rows of one address in one turn stay two,
// even with equal notes.
QString TFerienturnusTeilnehmerView::GetSelectFields() const {
  return QStringLiteral(
      "distinct Ferienturnus.Id, Ferienturnus.Vkey, Ferienturnus.DATUM_VON, "
      "Ferienturnus.DATUM_BIS, Ferienturnus_teilnehmer.Adresse_id, Ferienturnus_teilnehmer.Info");
}

QString TFerienturnusTeilnehmerView::GetFromClause() const {
  return QStringLiteral(
      "Ferienturnus inner join Ferienturnus_teilnehmer on Ferienturnus_teilnehmer.Ferienturnus_id "
      "= Ferienturnus.Id");
}

const qdl::ColumnList& TFerienturnusTeilnehmerView::Columns() const {
  using View = TFerienturnusTeilnehmerView;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"VKEY", &View::VKEY, Column::ReadOnly},
      {"DATUM_VON", &View::DATUM_VON, Column::ReadOnly},
      {"DATUM_BIS", &View::DATUM_BIS, Column::ReadOnly},
      {"ADRESSE_ID", &View::ADRESSE_ID, Column::ReadOnly},
      {"INFO", &View::INFO, Column::ReadOnly | Column::Memo},
  };
  return columns;
}

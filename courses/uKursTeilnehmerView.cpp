#include "courses/uKursTeilnehmerView.h"

QString TKursTeilnehmerView::GetTableName() const { return QStringLiteral("kursteilnehmer"); }

// The course's ID keeps two courses of equal number and period apart; it is not read.
QString TKursTeilnehmerView::GetSelectFields() const {
  return QStringLiteral(
      "distinct Kurs.Id, Kurs.Vkey, Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, "
      "Kurs_teilnehmer.Adresse_id, Kurs_teilnehmer.Uhrzeit_von, Kurs_teilnehmer.Uhrzeit_bis, "
      "Kursart.Vkey as kursart");
}

QString TKursTeilnehmerView::GetFromClause() const {
  return QStringLiteral(
      "Kurs inner join Kurs_teilnehmer on Kurs_teilnehmer.Kurs_id = Kurs.Id inner join Kursart "
      "on Kursart.Id = Kurs.Kursart_id");
}

const qdl::ColumnList& TKursTeilnehmerView::Columns() const {
  using View = TKursTeilnehmerView;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"VKEY", &View::VKEY, Column::ReadOnly},
      {"SEMINARORT", &View::SEMINARORT, Column::ReadOnly},
      {"BEGINN", &View::BEGINN, Column::ReadOnly},
      {"ENDE", &View::ENDE, Column::ReadOnly},
      {"ADRESSE_ID", &View::ADRESSE_ID, Column::ReadOnly},
      {"UHRZEIT_VON", &View::UHRZEIT_VON, Column::ReadOnly},
      {"UHRZEIT_BIS", &View::UHRZEIT_BIS, Column::ReadOnly},
      {"KURSART", &View::KURSART, Column::ReadOnly},
  };
  return columns;
}

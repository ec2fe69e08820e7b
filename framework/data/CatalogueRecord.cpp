/*
 * Maps the five descriptions to indexes and to columns. The static column list holds member
 * pointers, not values, so one list serves all records.
 */
#include "framework/data/CatalogueRecord.h"

namespace qdl {

QString& CatalogueRecord::Beschreibung(int index) {
  switch (index) {
    case 2:
      return BESCHREIBUNG_2;
    case 3:
      return BESCHREIBUNG_3;
    case 4:
      return BESCHREIBUNG_4;
    case 5:
      return BESCHREIBUNG_5;
    default:
      // Takes 1 as well as indexes out of range, so writing through index 0 or 6 changes the first
      // description.
      return BESCHREIBUNG_1;
  }
}

const QString& CatalogueRecord::Beschreibung(int index) const {
  // The cast only reuses the switch above; nothing is modified, and the result is const again.
  return const_cast<CatalogueRecord*>(this)->Beschreibung(index);
}

const ColumnList& CatalogueRecord::Columns() const {
  static const ColumnList columns = DescriptionColumnsAnd();
  return columns;
}

ColumnList CatalogueRecord::DescriptionColumnsAnd(std::initializer_list<Column> own) {
  using Record = CatalogueRecord;
  ColumnList columns{
      {"BESCHREIBUNG_1", &Record::BESCHREIBUNG_1, Column::NoFlags, "BESCHREIBUNG[1]"},
      {"BESCHREIBUNG_2", &Record::BESCHREIBUNG_2, Column::NoFlags, "BESCHREIBUNG[2]"},
      {"BESCHREIBUNG_3", &Record::BESCHREIBUNG_3, Column::NoFlags, "BESCHREIBUNG[3]"},
      {"BESCHREIBUNG_4", &Record::BESCHREIBUNG_4, Column::NoFlags, "BESCHREIBUNG[4]"},
      {"BESCHREIBUNG_5", &Record::BESCHREIBUNG_5, Column::NoFlags, "BESCHREIBUNG[5]"},
  };
  // Own columns go last, so the descriptions keep the first five places.
  columns.insert(columns.end(), own.begin(), own.end());
  return columns;
}

}  // namespace qdl

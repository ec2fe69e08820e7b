/*
 * Ties a carer row to its turn and its address and lists the columns it is stored in.
 */
#include "care/uFerienturnus_Betreuer.h"

const TFerienturnus_Betreuer::MasterKeyList& TFerienturnus_Betreuer::MasterKeys() const {
  using Row = TFerienturnus_Betreuer;
  // Each pair joins a master's class name to the field holding that master's key, so renaming the
  // class means changing the text too.
  static const MasterKeyList keys{{"TFerienturnus", &Row::FERIENTURNUS_ID},
                                  {"TAdresse", &Row::ADRESSE_ID}};
  return keys;
}

const qdl::ColumnList& TFerienturnus_Betreuer::Columns() const {
  using Row = TFerienturnus_Betreuer;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"FERIENTURNUS_ID", &Row::FERIENTURNUS_ID, Column::ZeroAsNull},
      {"ADRESSE_ID", &Row::ADRESSE_ID, Column::ZeroAsNull},
      {"INFO", &Row::INFO, Column::Memo},
      {"TAGESHONORAR", &Row::TAGESHONORAR},
      {"NUMMER", &Row::NUMMER},
  };
  return columns;
}

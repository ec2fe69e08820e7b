/*
 * Links a further service to its care case or address and maps its columns.
 */
#include "care/uBetreuung_Dienst.h"

const TBetreuung_Dienst::MasterKeyList& TBetreuung_Dienst::MasterKeys() const {
  using Row = TBetreuung_Dienst;
  static const MasterKeyList keys{{"TBetreuung", &Row::BETREUUNG_ID},
                                  {"TAdresse", &Row::ADRESSE_ID_DIENST}};
  return keys;
}

const qdl::ColumnList& TBetreuung_Dienst::Columns() const {
  using Row = TBetreuung_Dienst;
  using qdl::Column;
  // BETREUUNG_ID has a foreign key: NULL passes it, whereas 0 would need a case with that ID.
  static const qdl::ColumnList columns{
      {"ADRESSE_ID_DIENST", &Row::ADRESSE_ID_DIENST, Column::ZeroAsNull},
      {"INFO", &Row::INFO, Column::Memo},
      {"BETREUUNG_ID", &Row::BETREUUNG_ID, Column::ZeroAsNull},
  };
  return columns;
}

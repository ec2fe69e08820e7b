/*
 * Describes how a planned activity is tied to its masters and stored. The columns and parameters
 * it shares with other series come from CareSeriesFields, which this code extends rather than
 * repeats.
 */
#include "care/uBetreuung_Taetigkeit.h"

#include "care/CareDays_p.h"

const TBetreuung_Taetigkeit::MasterKeyList& TBetreuung_Taetigkeit::MasterKeys() const {
  using Row = TBetreuung_Taetigkeit;
  static const MasterKeyList keys{{"TBetreuung", &Row::BETREUUNG_ID},
                                  {"TAdresse", &Row::ADRESSE_ID_MITARBEITER},
                                  {"TTaetigkeit", &Row::TAETIGKEIT_ID}};
  return keys;
}

void TBetreuung_Taetigkeit::SetParams() {
  // Written back to the field before the base call, so that whatever the base then sets works with
  // the adjusted day and not the raw one.
  BEGINN = qdl::careDayOrNull(BEGINN);
  CareSeriesFields::SetParams();
}

const qdl::ColumnList& TBetreuung_Taetigkeit::Columns() const {
  using Row = TBetreuung_Taetigkeit;
  using qdl::Column;
  static const qdl::ColumnList columns = WithSeriesColumns({
      {"BETREUUNG_ID", &Row::BETREUUNG_ID, Column::ZeroAsNull},
      {"ADRESSE_ID_MITARBEITER", &Row::ADRESSE_ID_MITARBEITER, Column::ZeroAsNull},
      {"INFO", &Row::INFO, Column::Memo},
      {"SERIENTYP", &Row::SERIENTYP},
      {"BEGINN", &Row::BEGINN},
      {"ENDE", &Row::ENDE},
      {"LOHN", &Row::LOHN},
      {"FAHRTZEIT", &Row::FAHRTZEIT},
      {"TAETIGKEIT_ID", &Row::TAETIGKEIT_ID, Column::ZeroAsNull},
  });
  return columns;
}

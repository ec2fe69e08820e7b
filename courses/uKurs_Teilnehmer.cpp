#include "courses/uKurs_Teilnehmer.h"

void TKurs_Teilnehmer::InitSettings() {
  MasterKeyedDetail::InitSettings();
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
}

const TKurs_Teilnehmer::MasterKeyList& TKurs_Teilnehmer::MasterKeys() const {
  static const MasterKeyList keys{{"TKurs", &TKurs_Teilnehmer::KURS_ID}};
  return keys;
}

// VKEY, the participant's number that the attendance lookup writes, is neither read nor
// written here: rows saved with a course keep it as it is.
const qdl::ColumnList& TKurs_Teilnehmer::Columns() const {
  using Row = TKurs_Teilnehmer;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"KURS_ID", &Row::KURS_ID, Column::ZeroAsNull},
      {"ADRESSE_ID", &Row::ADRESSE_ID, Column::ZeroAsNull},
      {"ANMELDEFORMULAR", &Row::ANMELDEFORMULAR},
      {"INFO", &Row::INFO, Column::Memo},
      {"UHRZEIT_VON", &Row::UHRZEIT_VON},
      {"UHRZEIT_BIS", &Row::UHRZEIT_BIS},
      {"ATTEST_ARZT", &Row::ATTEST_ARZT},
  };
  return columns;
}

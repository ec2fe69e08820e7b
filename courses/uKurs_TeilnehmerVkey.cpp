#include "courses/uKurs_TeilnehmerVkey.h"

QString TKurs_TeilnehmerVkey::GetTableName() const { return QStringLiteral("Kurs_Teilnehmer"); }

void TKurs_TeilnehmerVkey::InitSettings() {
  TBaseVKey::InitSettings();
  NumericKey = true;
  AuditActive = true;
  ExtraSearchField.clear();
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
}

const qdl::ColumnList& TKurs_TeilnehmerVkey::Columns() const {
  using Record = TKurs_TeilnehmerVkey;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"KURS_ID", &Record::KURS_ID, Column::ZeroAsNull},
      {"ADRESSE_ID", &Record::ADRESSE_ID, Column::ZeroAsNull},
      {"ANMELDEFORMULAR", &Record::ANMELDEFORMULAR},
      {"INFO", &Record::INFO, Column::Memo},
      {"UHRZEIT_VON", &Record::UHRZEIT_VON},
      {"UHRZEIT_BIS", &Record::UHRZEIT_BIS},
      {"ATTEST_ARZT", &Record::ATTEST_ARZT},
  };
  return columns;
}

/*
 * Describes a note to the record framework: its two master keys, its columns and its settings,
 * with the note text declared a Clob in InitSettings and a Memo in Columns under the same name.
 */
#include "personnel/uPersonal_Notiz.h"

void TPersonal_Notiz::InitSettings() {
  MasterKeyedDetail::InitSettings();
  AuditActive = false;
  AddLobParam(QStringLiteral("NOTIZ"), qdl::LobType::Clob);
}

const TPersonal_Notiz::MasterKeyList& TPersonal_Notiz::MasterKeys() const {
  using Row = TPersonal_Notiz;
  static const MasterKeyList keys{{"TPersonal", &Row::PERSONAL_ID},
                                  {"TNotizart", &Row::NOTIZART_ID}};
  return keys;
}

const qdl::ColumnList& TPersonal_Notiz::Columns() const {
  using Row = TPersonal_Notiz;
  using qdl::Column;
  // A key still at 0 is stored as NULL, not as ID 0.
  static const qdl::ColumnList columns{
      {"PERSONAL_ID", &Row::PERSONAL_ID, Column::ZeroAsNull},
      {"NOTIZART_ID", &Row::NOTIZART_ID, Column::ZeroAsNull},
      {"DATUM", &Row::DATUM},
      {"NOTIZ", &Row::NOTIZ, Column::Memo},
  };
  return columns;
}

#include "care/uFerienturnus_Betreuer.h"

#include "framework/sql/uSqlParams.h"

void TFerienturnus_Betreuer::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (!master) return;
  if (master->ClassName() == QLatin1String("TFerienturnus"))
    FERIENTURNUS_ID = master->ID;
  else if (master->ClassName() == QLatin1String("TAdresse"))
    ADRESSE_ID = master->ID;
}

void TFerienturnus_Betreuer::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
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

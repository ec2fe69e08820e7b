#include "care/uBetreuung_Dienst.h"

void TBetreuung_Dienst::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (!master) return;
  const QString name = master->ClassName();
  if (name == QLatin1String("TBetreuung"))
    BETREUUNG_ID = master->ID;
  else if (name == QLatin1String("TAdresse"))
    ADRESSE_ID_DIENST = master->ID;
}

void TBetreuung_Dienst::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
}

const qdl::ColumnList& TBetreuung_Dienst::Columns() const {
  using Row = TBetreuung_Dienst;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"ADRESSE_ID_DIENST", &Row::ADRESSE_ID_DIENST, Column::ZeroAsNull},
      {"INFO", &Row::INFO, Column::Memo},
      {"BETREUUNG_ID", &Row::BETREUUNG_ID, Column::ZeroAsNull},
  };
  return columns;
}

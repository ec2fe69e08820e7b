#include "members/uMitgliedschaft_Faelligkeit.h"

void TMitgliedschaft_Faelligkeit::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (!master) return;
  const QString name = master->ClassName();
  if (name == QLatin1String("TMitgliedschaft"))
    MITGLIEDSCHAFT_ID = master->ID;
  else if (name == QLatin1String("TKonten"))
    KONTEN_ID_AKTIVAQUARN = master->GetIDAlpha();
}

void TMitgliedschaft_Faelligkeit::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
}

const qdl::ColumnList& TMitgliedschaft_Faelligkeit::Columns() const {
  using Row = TMitgliedschaft_Faelligkeit;
  using qdl::Column;
  static const qdl::ColumnList columns = WithDueColumns(
      {{"MITGLIEDSCHAFT_ID", &Row::MITGLIEDSCHAFT_ID, Column::ZeroAsNull}}, Column::NoFlags,
      {
          {"DOKID", &Row::DOKID},
          {"KONTEN_ID_AKTIVAQUARN", &Row::KONTEN_ID_AKTIVAQUARN, Column::EmptyAsNull},
      });
  return columns;
}

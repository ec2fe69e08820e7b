/*
 * Ties an address to a catalogue property by their two keys, either of which can come from the
 * master the row is attached to.
 */
#include "addresses/uAdresse_Eigenschaft.h"

void TAdresse_Eigenschaft::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  // A null master changes neither key; a known one sets its own side and leaves the other key as
  // it was.
  if (!master) return;
  // By class name: the property catalogue is a unit of its own.
  if (master->ClassName() == QLatin1String("TAdresse"))
    ADRESSE_ID = master->ID;
  else if (master->ClassName() == QLatin1String("TEigenschaft"))
    EIGENSCHAFT_ID = master->ID;
}

QString TAdresse_Eigenschaft::GetFromClause() const {
  return QStringLiteral(
      "Adresse_eigenschaft inner join Eigenschaft on Eigenschaft.Id = "
      "Adresse_eigenschaft.Eigenschaft_id");
}

void TAdresse_Eigenschaft::InitSettings() {
  TBaseDetail::InitSettings();
  UseSortKey = false;
  AuditActive = true;
}

const qdl::ColumnList& TAdresse_Eigenschaft::Columns() const {
  // A key still at 0 is stored as NULL, so it never names a row 0.
  static const qdl::ColumnList columns{
      {"ADRESSE_ID", &TAdresse_Eigenschaft::ADRESSE_ID, qdl::Column::ZeroAsNull},
      {"EIGENSCHAFT_ID", &TAdresse_Eigenschaft::EIGENSCHAFT_ID, qdl::Column::ZeroAsNull},
  };
  return columns;
}

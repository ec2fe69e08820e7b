/*
 * Gives the certificate classes their link to the address and their column lists. The fields all
 * sit in the shared base class, so a list can map just those its table has, and a field left out
 * of it, such as STUNDE for most kinds, is not mapped for that kind.
 */
#include "addresses/AddressCertificates.h"

namespace qdl {

// Takes the address's ID only from a TAdresse; with a null master or one of another class,
// ADRESSE_ID keeps its value.
void AddressCertificate::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (master && master->ClassName() == QLatin1String("TAdresse")) ADRESSE_ID = master->ID;
}

void AddressCertificate::InitSettings() {
  TBaseDetail::InitSettings();
  UseSortKey = false;
  AuditActive = false;
}

// One list serves four classes, as its member pointers belong to the base.
const ColumnList& AddressCertificate::VisitColumns() {
  static const ColumnList columns{
      {"ADRESSE_ID", &AddressCertificate::ADRESSE_ID, Column::ZeroAsNull},
      {"DATUM_BESUCHT", &AddressCertificate::DATUM_BESUCHT},
      {"DATUM_FAELLIG", &AddressCertificate::DATUM_FAELLIG},
      {"NOTIZ", &AddressCertificate::NOTIZ},
  };
  return columns;
}

}  // namespace qdl

const qdl::ColumnList& TAdresse_Arbeitssicherheit::Columns() const {
  using qdl::AddressCertificate;
  static const qdl::ColumnList columns{
      {"ADRESSE_ID", &AddressCertificate::ADRESSE_ID, qdl::Column::ZeroAsNull},
      {"DATUM_BESUCHT", &AddressCertificate::DATUM_BESUCHT},
      {"STUNDE", &AddressCertificate::STUNDE},
      {"DATUM_FAELLIG", &AddressCertificate::DATUM_FAELLIG},
      {"IS_ABGESCHLOSSEN", &AddressCertificate::IS_ABGESCHLOSSEN},
      {"NOTIZ", &AddressCertificate::NOTIZ},
  };
  return columns;
}

const qdl::ColumnList& TAdresse_Strafauszug::Columns() const {
  using qdl::AddressCertificate;
  static const qdl::ColumnList columns{
      {"ADRESSE_ID", &AddressCertificate::ADRESSE_ID, qdl::Column::ZeroAsNull},
      {"DATUM_AUSGESTELLT", &AddressCertificate::DATUM_AUSGESTELLT},
      {"DATUM_FAELLIG", &AddressCertificate::DATUM_FAELLIG},
      {"NOTIZ", &AddressCertificate::NOTIZ},
  };
  return columns;
}

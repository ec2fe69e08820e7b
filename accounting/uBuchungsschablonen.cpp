#include "accounting/uBuchungsschablonen.h"

void TBuchungsschablonen::InitSettings() {
  TBaseVKeyAlpha::InitSettings();
  IDField = QStringLiteral("BUCHSCHABID");
  NewIDField = IDField;
  VKeyField = QStringLiteral("BUCHSCHABKODE");
  RVSField = QStringLiteral("UPDATECNT");
  AuditActive = true;
  InsertUserField = QStringLiteral("CREATEUSER");
  InsertDateField = QStringLiteral("CREATEDATE");
  FirmaIDActive = true;
  SearchFormClass = QStringLiteral("TfmBuchungsschablonenSearch");
}

const qdl::ColumnList& TBuchungsschablonen::Columns() const {
  static const qdl::ColumnList columns{
      {"BUCHSCHABBEZEICHNUNG1", &TBuchungsschablonen::BUCHSCHABBEZEICHNUNG1},
      {"BUCHSCHABBEZEICHNUNG2", &TBuchungsschablonen::BUCHSCHABBEZEICHNUNG2},
      {"BUCHSCHABBEZEICHNUNG3", &TBuchungsschablonen::BUCHSCHABBEZEICHNUNG3},
  };
  return columns;
}

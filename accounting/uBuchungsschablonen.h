#pragma once
// The Quarn booking templates, as far as the settings dialog looks them up: key, template code
// and descriptions, company-bound, with the row version "updatecnt".

#include "framework/data/uBaseVKey.h"

class TBuchungsschablonen : public TBaseVKeyAlpha {
  QDL_RECORD_CLASS(TBuchungsschablonen)
 public:
  using TBaseVKeyAlpha::TBaseVKeyAlpha;
  QString BUCHSCHABBEZEICHNUNG1;
  QString BUCHSCHABBEZEICHNUNG2;
  QString BUCHSCHABBEZEICHNUNG3;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

#pragma once
// The properties of an address: one row per property of the catalogue (Eigenschaft) that the
// address has. Rows are read joined with the catalogue, so a row whose property is gone from it
// is not loaded; it stays in the table and goes only with its address.

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

class TAdresse_Eigenschaft : public TBaseDetail {
  QDL_RECORD_CLASS(TAdresse_Eigenschaft)
 public:
  using TBaseDetail::TBaseDetail;

  int ADRESSE_ID = 0;
  int EIGENSCHAFT_ID = 0;

  // Takes the key of an address (ADRESSE_ID) or of a property (EIGENSCHAFT_ID).
  void SetMaster(TCustomBase* master) override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

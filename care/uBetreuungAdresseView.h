#pragma once
// The planned activities of the care cases in which an address is the person cared for, one row
// per activity with the case's two texts and the activity type's key (activities without a type
// are left out). The address activity overview opens it with a condition on the address. Read
// only; its rows carry no key.

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

class TBetreuungAdresseView : public TBaseView {
  QDL_RECORD_CLASS(TBetreuungAdresseView)
 public:
  using TBaseView::TBaseView;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  QString BEEINTRAECHTIGUNG;
  QString UNTERSTUETZUNG;
  int ADRESSE_ID = 0;  // the person cared for
  QString VKEY;        // the activity type's key
  QString INFO;        // the planned activity's notes

 protected:
  QString GetSelectFields() const override;
};

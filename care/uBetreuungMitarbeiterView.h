#pragma once
// The planned activities in which an address is the care worker, with the activity type's key,
// the series and its pattern (activities without a type are left out). The address activity
// overview opens it with a condition on the worker. Read only; keyed by the activity's ID.

#include "care/CareSeriesFields.h"
#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TBetreuungMitarbeiterView : public qdl::CareSeriesFields<TBaseView> {
  QDL_RECORD_CLASS(TBetreuungMitarbeiterView)
 public:
  using CareSeriesFields::CareSeriesFields;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  int ADRESSE_ID_MITARBEITER = 0;
  QString TAETIGKEIT;  // the activity type's key
  QDate BEGINN;
  QDate ENDE;
  double LOHN = 0;
  int FAHRTZEIT = 0;
  // TAETIGKEIT_INFO, the times and the pattern: CareSeriesFields.

 protected:
  void InitSettings() override;
  QString GetSelectFields() const override;
};

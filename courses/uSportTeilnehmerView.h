#pragma once
// The sports events per athlete address: one row per event and athlete with the event's name,
// period and the athlete's notes. The address activity overview opens it with a condition on
// "Sport_teilnehmer.Adresse_id" and the order "Sport.Datum_von". Read only, without key.

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TSportTeilnehmerView : public TBaseView {
  QDL_RECORD_CLASS(TSportTeilnehmerView)
 public:
  using TBaseView::TBaseView;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  QString VKEY;  // the event's name
  QDate DATUM_VON;
  QDate DATUM_BIS;
  int ADRESSE_ID = 0;  // the athlete
  QString INFO;        // the athlete's notes

 protected:
  QString GetSelectFields() const override;
};

using TSportTeilnehmerViewStore = TBaseStore;

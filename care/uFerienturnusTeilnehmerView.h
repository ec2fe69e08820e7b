#pragma once
// The holiday turns per participant address: one row per turn, address and note, with the
// turn's key and dates. The address activity overview opens it with a condition on the
// address. Read only; its rows carry no key (the turn's ID only keeps turns apart).

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TFerienturnusTeilnehmerView : public TBaseView {
  QDL_RECORD_CLASS(TFerienturnusTeilnehmerView)
 public:
  using TBaseView::TBaseView;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  QString VKEY;  // the turn's key
  QDate DATUM_VON;
  QDate DATUM_BIS;
  int ADRESSE_ID = 0;  // the participant
  QString INFO;        // the participant row's note

 protected:
  QString GetSelectFields() const override;
};

using TFerienturnusTeilnehmerViewStore = TBaseStore;

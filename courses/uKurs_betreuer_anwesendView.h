#pragma once
// The helper attendances with their participant attendance, course, participant (TN) and helper
// (BT): one row per helper row, keyed by its ID. Read only; the helper overview opens it.
// The two billing marks are read under the aliases TN_ANGERECHNET and BT_ANGERECHNET.

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TKurs_betreuer_anwesendView : public TBaseView {
  QDL_RECORD_CLASS(TKurs_betreuer_anwesendView)
 public:
  using TBaseView::TBaseView;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  int KURS = 0;  // the course number
  QString SEMINARORT;
  QDate DATUM;
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int TN_ANGERECHNET = 0;
  QDate TN_ABGERECHNET_DATUM;
  QString TN_VKEY;
  QString TN_NAME1;
  QString TN_NAME2;
  QString TN_VORNAME;
  QString TN_ORT;
  QString BT_VKEY;
  QString BT_NAME1;
  QString BT_NAME2;
  QString BT_VORNAME;
  QString BT_ORT;
  int BT_ANGERECHNET = 0;
  QDate BT_ABGERECHNET_DATUM;
  bool IS_KM_HINFAHRT = false;
  bool IS_KM_RUECKFAHRT = false;
  double KILOMETER = 0;

 protected:
  void InitSettings() override;
  QString GetSelectFields() const override;
};

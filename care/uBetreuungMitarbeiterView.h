#pragma once
// The planned activities in which an address is the care worker, with the activity type's key,
// the series and its pattern (activities without a type are left out). The address activity
// overview opens it with a condition on the worker. Read only; keyed by the activity's ID.

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TBetreuungMitarbeiterView : public TBaseView {
  QDL_RECORD_CLASS(TBetreuungMitarbeiterView)
 public:
  using TBaseView::TBaseView;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  int ADRESSE_ID_MITARBEITER = 0;
  QString TAETIGKEIT;  // the activity type's key
  QDate BEGINN;
  QDate ENDE;
  double LOHN = 0;
  int FAHRTZEIT = 0;
  QString TAETIGKEIT_INFO;
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int NACHT = 0;
  int ST_T_TAGE = 0;
  int ST_W_WOCHE = 0;
  int ST_W_MONTAG = 0;
  int ST_W_DIENSTAG = 0;
  int ST_W_MITTWOCH = 0;
  int ST_W_DONNERSTAG = 0;
  int ST_W_FREITAG = 0;
  int ST_W_SAMSTAG = 0;
  int ST_W_SONNTAG = 0;
  int ST_M_TAG = 0;
  int ST_M_MONAT = 0;
  int ST_M_ART = 0;
  int ST_M_WTAG = 0;
  int ST_J_ART = 0;
  int ST_J_TAG = 0;
  int ST_J_MONAT = 0;
  int ST_J_WTAG = 0;
  QString ST_LV_INFO;

 protected:
  void InitSettings() override;
  QString GetSelectFields() const override;
};

using TBetreuungMitarbeiterViewStore = TBaseStore;

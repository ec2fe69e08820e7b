#pragma once
// The courses per participant address: one row per course, address and pair of the
// participant's times, with the course's number, venue, period and type. The address activity
// overview opens it with a condition on "Kurs_teilnehmer.Adresse_id". Read only, without key.
// A course without an existing course type is not listed.

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TKursTeilnehmerView : public TBaseView {
  QDL_RECORD_CLASS(TKursTeilnehmerView)
 public:
  using TBaseView::TBaseView;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  int VKEY = 0;  // the course number
  QString SEMINARORT;
  QDate BEGINN;
  QDate ENDE;
  int ADRESSE_ID = 0;  // the participant
  // The participant's own times, minutes after midnight.
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  QString KURSART;  // the course type's key

 protected:
  QString GetSelectFields() const override;
};

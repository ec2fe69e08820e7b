#pragma once
// The persons of a membership: one row per address, with a member number of its own, the
// relationship degree, admission and exit dates and the state of the printed membership card.

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

#include <memory>

class TMitgliedschaft_Adresse : public TBaseDetail {
  QDL_RECORD_CLASS(TMitgliedschaft_Adresse)
 public:
  using TBaseDetail::TBaseDetail;
  ~TMitgliedschaft_Adresse() override;

  int MITGLIEDSCHAFT_ID = 0;
  int ADRESSE_ID = 0;
  int HAUPTADRESSE = 0;
  QString INFO;
  // 0 until the row is written: the write takes the next free number (the row in memory keeps
  // 0 until the membership is read again).
  int MITGLIEDSNUMMER = 0;
  int VERWANDSCHAFTSGRAD_ID = 0;
  QDate AUFNAHMEDATUM;
  bool IS_DRUCKMITGLIEDSKARTE = false;
  QDate DATUM_DRUCKMITGLIEDSKARTE;
  QDate AUSTRITTSDATUM;

  // Takes the key of a membership, an address or a relationship degree (by class name).
  void SetMaster(TCustomBase* master) override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  void SetParams() override;

 private:
  // The next free member number, read under a lock that every seat takes first, so that two
  // seats adding persons at once never take the same number.
  int TakeMemberNumber();

  std::unique_ptr<db::Statement> numberLock_;
};

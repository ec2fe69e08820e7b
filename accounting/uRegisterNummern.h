#pragma once
// The number registers of the Quarn ledger: the three procedures of the package
// "Quarn.PackRegisterNummern" and TRegisterNummer_Lock_UnLock, which draws one number through
// them (lock, update, unlock) inside the caller's transaction on the Quarn connection.

#include "framework/data/uBaseStoredProc.h"

#include <memory>

// Reserves the next number of a register for the company and the year code.
class TSPLockNummerPR : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;
  QString p_firmaid;
  QString p_regid;
  QString p_jahr;
  int result = 0;
  QString p_lockhandle;

 protected:
  void SetParams() override;
  void GetResults() override;
  void SetProcedureName() override;
};

// Takes the reserved number for a document; hands the number and the handle back.
class TSPUpdateNummerPR : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;
  QString p_firmaid;
  QString p_regid;
  QString p_jahr;
  QString p_dokid;
  int p_naechstenummer = 0;
  QString p_lockhandle;
  int result = 0;

 protected:
  void SetParams() override;
  void GetResults() override;
  void SetProcedureName() override;
};

// Ends the reservation of a handle.
class TSPUnLockNummerPR : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;
  QString p_lockhandle;

 protected:
  void SetParams() override;
  void SetProcedureName() override;
};

// A number of a register: Lock, Update, UnLock in this order; the caller unlocks on every path
// after a lock. LastResult tells whether the last Lock or Update ran (its text in LastErrorText):
// a failed one returns the last number the register gave, 0 on a fresh object.
class TRegisterNummer_Lock_UnLock {
 public:
  explicit TRegisterNummer_Lock_UnLock(db::Connection* connection);
  ~TRegisterNummer_Lock_UnLock();

  int Lock(const QString& registerKey, const QString& yearCode);
  // As a fresh object: number 0, no handle. A run that draws many numbers keeps one object (and
  // its prepared calls) and starts each number with it.
  void Reset();
  int Update(const QString& registerKey, const QString& yearCode, const QString& documentKey);
  TBaseResult UnLock();

  int Nummer = 0;
  QString LockHandle;
  TBaseResult LastResult = TBaseResult::bcOK;

 private:
  std::unique_ptr<TSPLockNummerPR> lock_;
  std::unique_ptr<TSPUnLockNummerPR> unlock_;
  std::unique_ptr<TSPUpdateNummerPR> update_;
};

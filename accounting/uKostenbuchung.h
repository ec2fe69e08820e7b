#pragma once
// The cost postings of a Quarn booking: the two procedures of the package "Quarn.PACKKORE" and
// CreateCostPosting, which chooses between them.

#include "framework/data/uBaseStoredProc.h"

// Creates the cost postings of a booking.
class TSPKostenbuchung : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;
  QString p_buchungid;

 protected:
  void SetParams() override;
  void SetProcedureName() override;
};

// The same with an account and a second key.
class TSPKostenbuchung_Koe : public TBaseStoredProc {
 public:
  using TBaseStoredProc::TBaseStoredProc;
  QString p_buchungid;
  QString p_kontoid;
  QString p_koeid;

 protected:
  void SetParams() override;
  void SetProcedureName() override;
};

#include <memory>

// Both procedures on one connection, each prepared at its first call and kept for the next.
class TCostPostings {
 public:
  explicit TCostPostings(db::Connection* connection = nullptr);
  ~TCostPostings();
  // As CreateCostPosting.
  TBaseResult Create(const QString& bookingKey, const QString& accountKey,
                     const QString& secondKey);

 private:
  std::unique_ptr<TSPKostenbuchung> posting_;
  std::unique_ptr<TSPKostenbuchung_Koe> postingKoe_;
};

// Runs "create_kostenbuchung_koe" when the account key and the second key are both given,
// "create_kostenbuchung" with the booking alone otherwise; on `connection` (none: the default
// one). Returns the call's result, its text in LastErrorText.
TBaseResult CreateCostPosting(const QString& bookingKey, const QString& accountKey,
                              const QString& secondKey, db::Connection* connection = nullptr);

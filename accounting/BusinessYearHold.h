#pragma once
// The hold a run of the dues posting keeps on business years for its whole Quarn transaction,
// under which it decides about the claims other runs left and books its own dues. A journal
// register promises a reservation per number only (each booking reserves, takes and ends its
// own), no exclusion of other runs; so the exclusion is the row of the business year in Quarn's
// "Jahre" (company, type 2, year code), read with the connection's row lock, which only the end
// of the transaction releases. A run takes its years in one order (the year codes sorted; the
// company and type are the same for every year of a run), so two runs never wait for each
// other's second year.
//
// The wait for a year another transaction holds ends after the Quarn lock time-out on every
// driver, and early at the run's stop ("Abbrechen"): through the program's Firebird backend as
// one wait, which the transaction's lock time-out bounds; through Qt SQL (QOCI at a site, QIBASE
// in the tests) in slices of a second, after each of which the stop is asked: Oracle waits "for
// update wait 1"; under QIBASE a cancel on the server ends each slice. Each look runs as a
// bounded call on Quarn (BoundedPostingCall.h), which keeps the progress window live, cancels the
// look at the stop, and, when Quarn does not answer within the lock time-out and a margin (a
// server or link gone silent), cancels it and then ends the link from the client's side.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <stop_token>

namespace qdl {

// What the hold of one year found.
struct YearHold {
  enum class Result {
    Held,      // the run holds the year until its Quarn transaction ends
    Busy,      // another transaction holds the row (another seat, or a Quarn user)
    Missing,   // Quarn has no such business year
    NoRight,   // the Quarn account may not read or lock "Jahre"
    LinkLost,  // the Quarn link is gone (the connection is closed)
    Stopped,   // "Abbrechen" during the wait
    NoAnswer,  // Quarn did not answer within the bound: the look was cancelled or its link ended
    Failed,    // any other failure: ServerText
  };
  Result Outcome = Result::Held;
  QString ServerText;  // the server's words of a failure
};

class BusinessYearHold {
 public:
  explicit BusinessYearHold(db::Connection& quarn, std::stop_token stop = {});

  // Inside the running Quarn transaction: locks the rows of the years in one order, each year
  // once, and tells per year what it found, in that order. After a result other than Held, Busy
  // or Missing the rest is not tried and not listed.
  QList<QPair<QString, YearHold>> Hold(const QStringList& yearCodes);

 private:
  YearHold Lock(const QString& yearCode);

  db::Connection& quarn_;
  std::stop_token stop_;
  QSet<QString> held_;
};

}  // namespace qdl

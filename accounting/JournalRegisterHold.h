#pragma once
// The hold a run of the dues posting keeps on journal registers for its whole Quarn transaction,
// under which it decides about the claims other runs left. The register's own calls promise only
// a reservation by handle, nothing locked until the transaction ends; so the hold is a lock of the
// program's own: the row of the business year in "Jahre", read with the connection's row-lock
// clause (bounded by the transaction's lock time-out, on Oracle by its wait), which only the end
// of the transaction releases. Each register's reservation is kept as well and ended only after
// the transaction ended.

#include "framework/data/uBaseTypes.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>
#include <vector>

class TRegisterNummer_Lock_UnLock;

namespace qdl {

class JournalRegisterHold {
 public:
  explicit JournalRegisterHold(db::Connection* quarn);
  ~JournalRegisterHold();  // ends the reservations still kept
  JournalRegisterHold(const JournalRegisterHold&) = delete;
  JournalRegisterHold& operator=(const JournalRegisterHold&) = delete;

  // Inside the running Quarn transaction: locks the year's row (once per year), then reserves
  // the register's next number and keeps the reservation. A run that holds the year fails this
  // with a conflict (LastErrorKind); a year Quarn lacks fails it with YearMissing set.
  TBaseResult Hold(const QString& journalRegister, const QString& yearCode);
  bool YearMissing = false;

  // Ends the kept reservations in a transaction of their own; only once the transaction in which
  // they were made has ended. Nothing on a connection that is gone.
  void Release();

 private:
  TBaseResult LockYear(const QString& yearCode);

  db::Connection* quarn_;
  QSet<QString> lockedYears_;
  std::vector<std::unique_ptr<TRegisterNummer_Lock_UnLock>> reservations_;
};

}  // namespace qdl

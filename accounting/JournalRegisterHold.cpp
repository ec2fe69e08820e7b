/*
 * Locks the business year's row and then reserves register numbers, all inside the caller's
 * transaction on the Quarn connection. Hold calls LockYear first and keeps a reservation only when
 * both steps succeed. Release, which the destructor also calls, hands the reservations back in a
 * transaction of its own, so the caller has to commit or roll back first.
 */
#include "accounting/JournalRegisterHold.h"

#include "accounting/uRegisterNummern.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlErrors.h"

namespace qdl {

JournalRegisterHold::JournalRegisterHold(db::Connection* quarn) : quarn_(quarn) {}

JournalRegisterHold::~JournalRegisterHold() { Release(); }

TBaseResult JournalRegisterHold::LockYear(const QString& yearCode) {
  // The row lock lasts as long as the transaction, so a second register of the same year needs no
  // second select.
  if (lockedYears_.contains(yearCode)) return TBaseResult::bcOK;
  const QString lock = quarn_->rowLockClause();
  if (lock.isEmpty()) {
    LastErrorText = QStringLiteral(
        "Das Sperren des Geschäftsjahrs ist nur für Firebird und "
        "Oracle umgesetzt.");
    return TBaseResult::bcUnknownError;
  }
  try {
    auto year = quarn_->prepare(
        QStringLiteral("select JAHRID from Jahre where FIRMAID = :FIRMAID and JAHRTYP = 2 and "
                       "JAHRKODE = :JAHRKODE ") +
        lock);
    year->setParam(QStringLiteral("FIRMAID"), BaseConfig.FirmaID);
    year->setParam(QStringLiteral("JAHRKODE"), yearCode);
    year->open();
    const bool found = year->next();
    year->close();
    // A select that finds no row locks nothing, so a missing year cannot serve as the hold and has
    // to fail.
    if (!found) {
      YearMissing = true;
      LastErrorText = QStringLiteral("Das Geschäftsjahr %1 fehlt in Quarn.").arg(yearCode);
      return TBaseResult::bcUnknownError;
    }
  } catch (const db::SqlError& error) {
    const TServerType type = GetServerType(*quarn_);
    // Closing the connection here makes a later Release skip its UnLock calls, as it sends them
    // only over an open one.
    if (IsConnectionLostError(error, type)) {
      CloseConnection(*quarn_);
      LastErrorKind = db::ErrorKind::LostConnection;
      return TBaseResult::bcLostConnection;
    }
    // Oracle's wait ends in ORA-30006, which a driver may leave unclassified.
    LastErrorKind = isRecordConflictError(error, type) ? db::ErrorKind::LockConflict : error.kind();
    LastErrorText = error.message();
    return TBaseResult::bcUnknownError;
  }
  lockedYears_.insert(yearCode);
  return TBaseResult::bcOK;
}

TBaseResult JournalRegisterHold::Hold(const QString& journalRegister, const QString& yearCode) {
  LastErrorKind = db::ErrorKind::Other;
  YearMissing = false;
  // The year first: the register's own wait is Quarn's and may know no bound.
  const TBaseResult year = LockYear(yearCode);
  if (year != TBaseResult::bcOK) return year;
  auto numbers = std::make_unique<TRegisterNummer_Lock_UnLock>(quarn_);
  numbers->Lock(journalRegister, yearCode);
  if (numbers->LastResult != TBaseResult::bcOK) return numbers->LastResult;
  // Only a number whose Lock succeeded gets here, so Release does not unlock one that was refused.
  reservations_.push_back(std::move(numbers));
  return TBaseResult::bcOK;
}

void JournalRegisterHold::Release() {
  if (reservations_.empty()) return;
  // The failure that ended the run is the one to report.
  const QString error = LastErrorText;
  const db::ErrorKind kind = LastErrorKind;
  // With a transaction still running no UnLock is sent: the commit below would otherwise end the
  // caller's own work.
  if (quarn_->isOpen() && !quarn_->inTransaction()) {
    try {
      quarn_->startTransaction();
      for (const auto& numbers : reservations_) numbers->UnLock();
      quarn_->commit();
    } catch (const db::SqlError&) {
      // A link lost now ends the session's reservations with it.
      if (quarn_->isOpen() && quarn_->inTransaction()) {
        try {
          quarn_->rollback();
        } catch (const db::SqlError&) {
        }
      }
    }
  }
  reservations_.clear();
  lockedYears_.clear();
  LastErrorText = error;
  LastErrorKind = kind;
}

}  // namespace qdl

#pragma once
// A database error with everything the server said: the message text, the full list of
// error codes from the status vector (Firebird GDS codes, or a driver's native code), the
// SQLCODE where the server has one, and the statement that failed.

#include <QtCore/QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace db {

// What the error means for the caller. Firebird errors are classified by their GDS codes,
// never by SQLCODE alone (-901 covers both a lost connection and a lock conflict).
enum class ErrorKind {
  Other,
  DuplicateKey,    // unique or primary key violated
  ForeignKey,      // row still referenced, or reference to a missing row
  UpdateConflict,  // row changed by another transaction (update conflict, deadlock)
  LockConflict,    // lock conflict or lock time-out
  LostConnection,  // the attachment or the network connection is gone
  Cancelled,       // the call was cancelled from another thread (Connection::cancelOperation)
  Misuse,          // the program asked something impossible (unknown parameter, no cursor, ...)
  Busy,            // the connection still waits for a call of its own; asked again after it
};

class SqlError : public std::runtime_error {
 public:
  SqlError(const QString& message, ErrorKind kind, std::vector<std::intptr_t> codes = {},
           int sqlCode = 0, const QString& statement = {});

  QString message() const { return message_; }
  ErrorKind kind() const { return kind_; }
  // Every error code of the status vector, in the order the server reported them.
  const std::vector<std::intptr_t>& codes() const { return codes_; }
  bool hasCode(std::intptr_t code) const;
  int sqlCode() const { return sqlCode_; }
  QString statement() const { return statement_; }

  bool isLostConnection() const { return kind_ == ErrorKind::LostConnection; }
  bool isCancelled() const { return kind_ == ErrorKind::Cancelled; }
  bool isDuplicateKey() const { return kind_ == ErrorKind::DuplicateKey; }
  bool isForeignKey() const { return kind_ == ErrorKind::ForeignKey; }
  bool isConflict() const {
    return kind_ == ErrorKind::UpdateConflict || kind_ == ErrorKind::LockConflict;
  }

  // The same error with the failing statement attached (for logs; never shown with secrets).
  SqlError withStatement(const QString& statement) const;

 private:
  QString message_;
  ErrorKind kind_;
  std::vector<std::intptr_t> codes_;
  int sqlCode_;
  QString statement_;
};

// A call its cancel stopped (ErrorKind::Cancelled): the operator's "Abbrechen" or a run's stop,
// told in German, whoever asked for it; the server's own words ("operation was cancelled") mean
// nothing to the operator. Only a bound's cancel says more (failureOfBoundedCall).
SqlError stoppedCall(std::vector<std::intptr_t> codes = {}, int sqlCode = 0,
                     const QString& statement = {});

// What Oracle's error numbers (ORA-nnnnn, as numbers) mean; Other for none it knows. For
// errors that reached the program through a driver that left them unclassified.
ErrorKind classifyOracleError(const std::vector<std::intptr_t>& oraNumbers);

}  // namespace db

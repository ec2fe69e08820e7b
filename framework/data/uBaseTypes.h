#pragma once
// Result codes, record states and key modes of the record classes, the two error texts that
// go with the result codes, and the exception for framework misuse.

#include "platform/sql/SqlError.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

enum class TRecordState : std::uint8_t {
  rsNew = 0,      // not yet stored
  rsLoaded = 1,   // read from the database or updated
  rsDeleted = 2,  // removed by DeleteData
};

enum class TBaseResult : std::uint8_t {
  bcRecordChanged = 0,  // the UPDATE or DELETE touched no row: another user changed or removed it
  bcOK = 1,
  bcUnknownError = 2,    // any other database error; its text is in LastErrorText
  bcDoubleKey = 3,       // unique key violated
  bcForeignKey = 4,      // row still referenced (delete)
  bcNoPosition = 5,      // no current record (set by callers)
  bcLostConnection = 6,  // the connection to the server was lost
  bcCustomError = 7,     // a check of the record class failed; its text is in CustomErrorText
};

enum class TNewIDMode : std::uint8_t {
  niStoredProc = 0,
  niGenerator = 1,
  niQuarn = 2,
  niNone = 3,
  niIdentity = 4,
};

namespace db {
class Connection;
}

// Message of the last database error reported as bcUnknownError.
extern QString LastErrorText;
// What kind of database error that was, set where a record write or a stored procedure reports
// one (Other for any other failure): callers tell a conflict with another seat in words.
extern db::ErrorKind LastErrorKind;
// Text a record class sets before it returns bcCustomError; forms read and clear it.
extern QString CustomErrorText;

namespace qdl {

// Raised when a record class is used wrongly; carries the framework's German text.
class BaseError : public std::runtime_error {
 public:
  explicit BaseError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
  QString text() const { return text_; }

 private:
  QString text_;
};

// Records and stored procedures finish their set-up in the virtual Initialize, which cannot run
// from their constructors; qdl::createRecord and qdl::createStoredProc make them through this.
template <class T>
std::unique_ptr<T> createInitialized(db::Connection* connection) {
  auto object = std::make_unique<T>(connection);
  object->Initialize();
  return object;
}

}  // namespace qdl

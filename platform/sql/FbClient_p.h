#pragma once
// The Firebird client library's entry points, shared by the backend's files.

// The OO API's inline helpers trip -Wnull-dereference once inlined; the code is Firebird's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <firebird/Interface.h>
#pragma GCC diagnostic pop

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A status for a sequence of calls; a failing call throws Firebird::FbException.
class Status final : public Firebird::ThrowStatusWrapper {
 public:
  Status() : ThrowStatusWrapper(master()->getStatus()) {}
  ~Status() { dispose(); }
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
};

// A status for clean-up calls, whose failure is looked at, never thrown.
class QuietStatus final : public Firebird::CheckStatusWrapper {
 public:
  QuietStatus() : CheckStatusWrapper(master()->getStatus()) {}
  ~QuietStatus() { dispose(); }
  QuietStatus(const QuietStatus&) = delete;
  QuietStatus& operator=(const QuietStatus&) = delete;

  bool failed() const { return (getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
};

}  // namespace db::fb

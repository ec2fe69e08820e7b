#include "accounting/BusinessYearHold.h"

#include "accounting/BoundedPostingCall.h"
#include "base/uProgress.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlErrors.h"
#include "platform/sql/CallLadder.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <chrono>
#include <optional>

// Named after the file: unity builds share a batch's file-local names.
namespace businessyearhold {

using Result = qdl::YearHold::Result;

constexpr std::chrono::milliseconds kSlice{1000};

}  // namespace businessyearhold

namespace qdl {

using businessyearhold::Result;

BusinessYearHold::BusinessYearHold(db::Connection& quarn, std::stop_token stop)
    : quarn_(quarn), stop_(std::move(stop)) {}

QList<QPair<QString, YearHold>> BusinessYearHold::Hold(const QStringList& yearCodes) {
  QStringList years = yearCodes;
  years.sort();
  years.removeDuplicates();
  QList<QPair<QString, YearHold>> found;
  for (const QString& year : std::as_const(years)) {
    YearHold hold;
    if (!held_.contains(year)) hold = Lock(year);
    if (hold.Outcome == Result::Held) held_.insert(year);
    found << qMakePair(year, hold);
    if (hold.Outcome != Result::Held && hold.Outcome != Result::Busy &&
        hold.Outcome != Result::Missing)
      break;
  }
  return found;
}

YearHold BusinessYearHold::Lock(const QString& yearCode) {
  const TServerType type = GetServerType(quarn_);
  // Firebird through the program's own backend: its transactions wait no longer than their
  // lock time-out, and a cancel on the server ends the wait.
  const bool ownBackend =
      quarn_.kind() == db::ServerKind::Firebird && quarn_.params().qtDriver.isEmpty();
  QString lock = quarn_.rowLockClause();
  if (lock.isEmpty())
    return {Result::Failed, QStringLiteral("Das Sperren des Geschäftsjahrs ist nur für Firebird "
                                           "und Oracle umgesetzt.")};
  if (type == TServerType::stOracle) lock = QStringLiteral("for update wait 1");
  const int seconds = std::max(quarn_.params().lockTimeoutSeconds, 1);
  const QDeadlineTimer deadline(std::chrono::seconds{seconds});
  for (;;) {
    if (postingStopRequested(stop_)) return {Result::Stopped, {}};
    try {
      bool found = false;
      const CallEnd end = runBoundedOn(quarn_, stop_, [&] {
        std::optional<db::CallLadder> slice;
        std::optional<db::CallLadder::Flight> sliced;
        // A cancel that reached the server as the look ended would fail the next call.
        const auto settleSlice = qScopeGuard([&] {
          if (sliced && sliced->End()) quarn_.settleCancel();
        });
        if (!ownBackend && type == TServerType::stInterBase) {
          slice.emplace(db::CallLadder::Steps{[this] { quarn_.cancelOperation(); }, {}, {}},
                        std::min(businessyearhold::kSlice,
                                 std::chrono::milliseconds{deadline.remainingTime()}));
          sliced.emplace(&*slice);
        }
        auto year = quarn_.prepare(
            QStringLiteral("select JAHRID from Jahre where FIRMAID = :FIRMAID and JAHRTYP = 2 and "
                           "JAHRKODE = :JAHRKODE ") +
            lock);
        year->setParam(QStringLiteral("FIRMAID"), BaseConfig.FirmaID);
        year->setParam(QStringLiteral("JAHRKODE"), yearCode);
        year->open();
        found = year->next();
        year->close();
      });
      if (end == CallEnd::Stopped) return {Result::Stopped, {}};
      if (end == CallEnd::OutOfTime) return {Result::NoAnswer, {}};
      return {found ? Result::Held : Result::Missing, {}};
    } catch (const db::SqlError& error) {
      if (IsConnectionLostError(error, type)) {
        CloseConnection(quarn_);
        return {Result::LinkLost, error.message()};
      }
      if (isNoPrivilegeError(error, type)) return {Result::NoRight, error.message()};
      if (error.kind() == db::ErrorKind::Cancelled && ownBackend)
        return {Result::Stopped, {}};  // only "Abbrechen" cancels there
      const bool sliceOver = error.kind() == db::ErrorKind::Cancelled ||
                             (type == TServerType::stOracle && isRecordConflictError(error, type));
      if (!sliceOver) {
        // A lock time-out, or a newer version of the row than the transaction may change.
        if (isRecordConflictError(error, type)) return {Result::Busy, error.message()};
        return {Result::Failed, error.message()};
      }
      if (deadline.hasExpired()) return {Result::Busy, error.message()};
    }
  }
}

}  // namespace qdl

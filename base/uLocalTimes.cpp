#include "base/uLocalTimes.h"

#include <limits>

namespace qdl {

LocalTimes::LocalTimes() : zone_(QTimeZone::systemTimeZone()) {}

QDateTime LocalTimes::FromMSecsSinceEpoch(qint64 msecs) {
  // A zone Qt cannot read converts as Qt does, one instant at a time.
  if (!zone_.isValid()) return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
  for (const Stretch& stretch : stretches_)
    if (msecs >= stretch.from && msecs < stretch.to)
      return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, stretch.offset);
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
  Stretch stretch{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                  zone_.offsetFromUtc(at)};
  // The transition at this very instant counts as the stretch's start.
  const QTimeZone::OffsetData before = zone_.previousTransition(at.addMSecs(1));
  if (before.atUtc.isValid()) stretch.from = before.atUtc.toMSecsSinceEpoch();
  const QTimeZone::OffsetData after = zone_.nextTransition(at);
  if (after.atUtc.isValid()) stretch.to = after.atUtc.toMSecsSinceEpoch();
  if (stretch.from <= msecs && msecs < stretch.to) stretches_.push_back(stretch);
  return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, stretch.offset);
}

}  // namespace qdl

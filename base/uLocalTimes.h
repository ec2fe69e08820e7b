#pragma once
// Local times of many instants, such as the modification times of a folder's files, without a
// time-zone lookup for each: Qt's conversion to local time asks the C library, which reads the
// system's zone file again each time (a stat of /etc/localtime when TZ is not set). The offsets
// come once per stretch between two transitions of the system's zone.

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>

#include <vector>

namespace qdl {

class LocalTimes {
 public:
  LocalTimes();
  // The instant (milliseconds since the epoch, UTC) as the local wall time with its offset.
  QDateTime FromMSecsSinceEpoch(qint64 msecs);

 private:
  struct Stretch {
    qint64 from;  // first instant, inclusive
    qint64 to;    // last instant, exclusive
    int offset;   // seconds east of UTC
  };
  QTimeZone zone_;
  std::vector<Stretch> stretches_;
};

}  // namespace qdl

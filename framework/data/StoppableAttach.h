#pragma once
// An attachment of its own for a reading (a report's, a data source's), made so that a server
// that does not answer never holds the window: the client library would wait minutes for it. The
// attach runs on a thread of its own, bounded by a connect time-out, and the caller waits for it
// as for any call (db::runLeavable: on the window's thread through the job's runner, where a
// progress window repaints and takes "Abbrechen"). Once the stop is requested the caller goes at
// once; the attach is left to end by itself, and an attachment it still makes is closed there.
// An attach that fails tells why in German.

#include "platform/sql/SqlConnection.h"
#include "platform/sql/StoppableServerWaits.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace qdl {

// The bound of a reading's connect where the parameters set none.
inline constexpr int kReadingConnectSeconds = 15;

// `params` with the connect bounded (kReadingConnectSeconds unless a bound is set).
db::ConnectionParams withBoundedConnect(db::ConnectionParams params);

// Runs `open` (which makes, opens and prepares the attachment, owning all it uses) as described
// and hands its attachment over. Throws db::SqlError: ErrorKind::Cancelled once `stop` is
// requested, else what `open` threw, its message in German with the database named. With `home`
// the attach runs on the home's thread rather than on one of its own (a task whose connections
// must stay on one thread); a home left by a stopped wait is handed to disposeCallHome.
std::unique_ptr<db::Connection> attachStoppable(
    const std::function<std::unique_ptr<db::Connection>()>& open, const QString& database,
    std::stop_token stop, db::CallHome* home = nullptr);

// Lets `home` end without waiting for it: once the work it still runs (an attach whose wait was
// stopped) is done, it runs `last` (the close of what was made there) and ends.
void disposeCallHome(std::unique_ptr<db::CallHome> home, std::function<void()> last);

}  // namespace qdl

#pragma once
// A grid-mode list's rows fetched beyond what scrolling fetched (to its end, up to a saved row)
// as one job of the operator: after a moment under the progress window, whose "Abbrechen" keeps
// the rows fetched so far and leaves the list open, to fetch the rest at the next scroll.

#include <QtCore/QVariant>

class QObject;

namespace grid {

class QueryModel;

// How a fetch ended: every row wanted is there, the operator stopped it before, or a fetch
// failed (a stop that comes once the rows are there is none).
enum class Fetched { Whole, Stopped, Failed };

// Fetches the rest of the list. A failure is told (tellFetchFailure), a stop is the caller's to
// tell.
Fetched fetchToEnd(QueryModel& model);

// Fetches the rest of the list for an output of it, which tells what went wrong: throws
// qdl::WorkStopped when the operator stopped it, std::runtime_error with the failure's text when
// a fetch failed.
void fetchWhole(QueryModel& model);

// Runs the list's query again and fetches up to the row with `key`, so that a saved row shows
// once, at its place in the list's order: its row, -1 when the list holds none or the operator
// stopped (a failure is told). Throws db::SqlError from the query's open.
int reopenAt(QueryModel& model, const QVariant& key);

// Tells, once the call under way is over, that the list's further rows could not be read, and
// `why`.
void tellFetchFailure(QObject* context, const QString& why);

}  // namespace grid

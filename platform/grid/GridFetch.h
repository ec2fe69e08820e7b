#pragma once
// A grid-mode list's rows fetched beyond what scrolling fetched (to its end, up to a saved row)
// as one job of the operator: after a moment under the progress window, whose "Abbrechen" keeps
// the rows fetched so far and leaves the list open, to fetch the rest at the next scroll.

#include <QtCore/QVariant>

namespace grid {

class QueryModel;

// How a fetch ended: every row wanted is there, the operator stopped it, or a fetch failed (the
// model reports that through FetchFailed, a busy connection not at all).
enum class Fetched { Whole, Stopped, Failed };

// Fetches the rest of the list.
Fetched fetchToEnd(QueryModel& model);

// Runs the list's query again and fetches up to the row with `key`, so that a saved row shows
// once, at its place in the list's order: its row, -1 when the list holds none or the operator
// stopped. Throws db::SqlError from the query's open.
int reopenAt(QueryModel& model, const QVariant& key);

}  // namespace grid

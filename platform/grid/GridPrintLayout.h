#pragma once
// The printout of a grid view: every shown row (groups expanded, in grid mode every row fetched)
// on A4 pages with the band and column headers repeated on each page, group rows and footers,
// the total footer and the filter line at the end, laid out for the report engine's devices.

#include "platform/report/ReportPage.h"

#include <QtCore/QString>

#include <functional>
#include <stop_token>

namespace grid {

class View;

// Placeholders of the page header parts.
inline constexpr char kPrintDateTime[] = "[Date & Time Printed]";
inline constexpr char kPrintPageNo[] = "[Page #]";
inline constexpr char kPrintPageCount[] = "[Total Pages]";

struct PrintOptions {
  // The page header; when all three are empty: print date and time, the caption, page number.
  QString HeaderLeft;
  QString HeaderCenter;
  QString HeaderRight;
  bool BandHeaders = true;  // printed when the view has bands
};

// Up to this many pixels of visible column width the page is portrait, above it landscape.
inline constexpr int kPrintPortraitWidth = 1000;

// The width the orientation goes by: the visible columns' widths, or the view's width when the
// columns fill it and are narrower together.
int printWidth(const View& view);

// Told before each row is laid out, with the rows done and their count (a progress window).
using PrintProgress = std::function<void(int done, int count)>;

// Throws db::SqlError when the rows of a grid-mode view cannot be fetched. `stop`, asked before
// each row (qdl::stopRequested), gives a document without pages once it is requested.
report::Document buildPrintDocument(View& view, const QString& caption,
                                    const PrintOptions& options = {}, std::stop_token stop = {},
                                    const PrintProgress& progress = {});

}  // namespace grid

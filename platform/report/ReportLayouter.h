#pragma once
// Lays a report out into pages of draw commands: bands in their order, groups with their
// breaks, sums and counts, stretching texts, subreports in the flow of their band, page headers
// and footers, page numbers per page set, bar codes. With a page count printed, a page band left
// off the last page (or TwoPass set) the report is laid out twice, the second time with the page
// counts of the first. Pages can stream: each goes out once nothing can change it any more.

#include "platform/report/Report.h"
#include "platform/report/ReportPage.h"

#include <functional>

namespace report {

// Lays out the report; hooks run during layout. Throws on a break or data field that the rows
// do not have, and on a band that would leave a whole page blank (it reaches far below anything
// it prints: more such pages would follow, up to no end); throws qdl::WorkStopped when the operator
// stopped it ("Abbrechen" in its progress window, or in a qdl::ProgressRun around it).
Document layoutReport(Report& report);

// Receives each finished page, in page order.
using PageSink = std::function<void(Page page)>;

// Lays out the report like layoutReport, handing each page to the sink as soon as no group kept
// together can take it back and its page count is known, so that only those pages are held.
void layoutReportTo(Report& report, const PageSink& sink);

// The name a report's document carries: its DocumentName, else the report's name.
QString documentNameOf(const Report& report);

}  // namespace report

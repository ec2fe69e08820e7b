/*
 * Turns a report and its rows into pages of draw commands in millimetres. Run makes one or two
 * passes; a pass opens a page, sends the bands through LayoutBody and its groups, and closes the
 * last page. PrintBand has Measure turn a band into an image in band coordinates, then PlaceImage
 * breaks or cuts it against the page limit and Emit appends it to the current page. The flow
 * position Y, Limit, AtPageTop, the stack of Frames and the page set counters are shared by these
 * steps, so a call that may break the page changes them for its caller too. ReleasePages hands
 * finished pages to the sink in order.
 */
#include "platform/report/ReportLayouter.h"

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "base/uProgress.h"
#include "platform/report/ReportBarCode_p.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportLayouter_p.h"
#include "platform/report/ReportRtf.h"
#include "platform/report/ReportTextMeasure.h"
#include "platform/report/ReportTexts_p.h"

#include <QtCore/QSet>
#include <QtGui/QFontMetricsF>
#include <queue>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <stdexcept>

namespace report {

namespace {

// Tolerance in millimetres for comparing positions that are sums of doubles: a band ending exactly
// at the page limit still counts as fitting when rounding puts it a hair below.
constexpr double kEpsilon = 1e-6;
// Pen widths are given in screen pixels at 96 per inch, so a pen of 2 becomes about 0.53 mm.
constexpr double kMmPerScreenPixel = kMmPerInch / 96.0;

Qt::Alignment AlignmentOf(Alignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return Qt::AlignRight | Qt::AlignTop;
    case taCenter:
      return Qt::AlignHCenter | Qt::AlignTop;
    case taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

void Translate(DrawCommand& command, double dx, double dy) {
  command.Rect.translate(dx, dy);
  for (TextLine& line : command.Lines) line.Rect.translate(dx, dy);
}

// Descends into the child report of each SubReport right after visiting the SubReport itself, so
// calcs and variables at any nesting depth are reached in one walk from the main report.
template <class F>
void ForEachComponent(Report& report, F&& visit) {
  for (Band* band : report.Bands())
    for (Component* component : allComponents(band->Components)) {
      visit(*component);
      if (auto* sub = qobject_cast<SubReport*>(component))
        ForEachComponent(sub->ChildReport(), visit);
    }
}

// The report (or child report) an element belongs to.
Report* OwnerOf(QObject* element) {
  // The walk starts at the element and stops at the nearest Report above it. A calc inside a
  // sub-report is therefore owned by the child report and not by the main one, which keeps totals
  // apart in Accumulate and ResetCalcs.
  for (QObject* object = element; object; object = object->parent())
    if (auto* owner = qobject_cast<Report*>(object)) return owner;
  return nullptr;
}

}  // namespace

Document layoutReport(Report& report) { return Layouter(report).Run(); }

void layoutReportTo(Report& report, const PageSink& sink) { Layouter(report).Run(sink); }

QString documentNameOf(const Report& report) {
  return report.DocumentName.isEmpty() ? report.objectName() : report.DocumentName;
}

// Calcs and Variables are collected once, in a fixed order. Marks store their values by position
// in these lists, so the lists must not change while a layout runs. ContentWidth is computed from
// PageSize, which has to be initialised before it.
Layouter::Layouter(Report& report)
    : Main(report),
      PageSize(report.PageSizeMm()),
      ContentWidth(PageSize.width() - report.MarginLeft - report.MarginRight) {
  ForEachComponent(Main, [this](Component& component) {
    if (auto* calc = qobject_cast<Calc*>(&component)) Calcs.push_back(calc);
    if (auto* variable = qobject_cast<Variable*>(&component)) Variables.push_back(variable);
  });
}

Document Layouter::Run() {
  Document document;
  document.Name = documentNameOf(Main);
  Run([&document](Page page) { document.Pages.push_back(std::move(page)); });
  return document;
}

void Layouter::Run(const PageSink& sink) {
  // Read once per run, so that dates and times agree on all pages and in both passes, however long
  // the layout takes.
  Now = qdl::currentDateTime();
  bool twoPass = Main.TwoPass;
  ForEachComponent(Main, [&twoPass](Component& component) {
    if (auto* variable = qobject_cast<SystemVariable*>(&component))
      twoPass = twoPass || variable->NeedsPageCount();
  });
  // A band left off the last page of a page set needs the page counts beforehand.
  for (BandKind kind : {BandKind::PageHeader, BandKind::PageFooter})
    if (Band* band = Main.FindBand(kind); band && band->Visible && !band->PrintOnLastPage)
      twoPass = true;
  // A long report shows how far its layout has come, both passes counted, unless the caller
  // shows a progress window of its own. Stopping it leaves nothing half done: the pages go
  // nowhere, and a file device that never ended writes no file.
  const int rowCount = Main.GetData() ? Main.GetData()->RowCount() : 0;
  std::optional<qdl::ProgressScope> progress;
  if (rowCount >= kLayoutProgressRows && !qdl::progressVisible()) {
    progress.emplace(QStringLiteral("Seiten werden aufgebaut"), true);
    // PrintDetail steps once for each main row it prints, in either pass, so 5000 rows laid out in
    // two passes are counted as 10000.
    progress->SetCount(rowCount * (twoPass ? 2 : 1));
    Progress = &*progress;
  }
  // Taken once the window is open: without a run around the layout, the stop is the window's.
  Stop = qdl::progressStopToken();
  if (twoPass) {
    // Counting pages is quicker than making them: the first pass says nothing of the second.
    if (Progress) Progress->HoldEstimate();
    FinalPass = false;  // only counts the pages
    RunPass();
    // From here on the page count of each set is known by its index. Sets of 3 and 2 pages leave
    // {3, 2}, which SystemText prints, PrintsPageBand uses to recognise a last page, and
    // ReleasePages uses to let pages go before their set has ended.
    PriorSetCounts = SetCounts;
    FinalPass = true;
    if (Progress) Progress->EstimateFromHere();
  }
  // Set after the counting pass, so that pages reach the caller from the final pass alone.
  Sink = sink;
  RunPass();
  Sink = nullptr;
  // The pointer refers to the local progress object, so it is cleared before that object is
  // destroyed.
  Progress = nullptr;
  // "Abbrechen" clicked at the last page is handled only as the window closes.
  progress.reset();
  qdl::throwIfStopped(Stop);
}

// Puts the running state back to its start, so that the second pass breaks pages as the first did.
// The linked rows, the loaded image files and PriorSetCounts are kept on purpose: they hold for
// both passes.
void Layouter::RunPass() {
  Pages.clear();
  PageSets.clear();
  Released = 0;
  KeepPoints.clear();
  SetCounts.clear();
  PageNo = 0;
  // With no set open, StartPage opens set 0 for the first page.
  SetIndex = -1;
  PendingReset = false;
  for (Calc* calc : Calcs) calc->Sum = 0, calc->Count = 0;
  for (Variable* variable : Variables) variable->Value = QVariant();
  // The bottom frame is the main report over the full width between the margins. It stays on the
  // stack for the whole pass, and PrintPageBand relies on finding it at the front.
  Frames = {Frame{&Main, 0, ContentWidth}};
  // Rows are passed around as lists of row indexes: all of them in their order here, a selection
  // for a linked sub-report. Groups are ranges within such a list.
  std::vector<int> rows(Main.GetData() ? static_cast<size_t>(Main.GetData()->RowCount()) : 0);
  std::iota(rows.begin(), rows.end(), 0);
  StartPage();
  LayoutBody(Main, rows);
  FinishPage(true);
  ReleasePages(true);
}

// A page goes out once it is finished, no group kept together can take it back, and the page
// count of its set is known: the set has ended for good, or the counting pass gave it. Without
// a counting pass the pages of a set wait for its end.
void Layouter::ReleasePages(bool reportEnd) {
  // Page indexes count from the start of the pass, released pages included. The last page is still
  // being filled and stays back until the report ends. With 5 pages begun, 2 released and a kept
  // group that started on index 3, the bound is min(4, 3) = 3, so one more page may go.
  size_t firstKept = reportEnd ? PageTotal() : PageTotal() - 1;
  // Sets below this index have ended and their counts are final; the set of the current page may
  // still grow.
  int openSet = reportEnd ? static_cast<int>(SetCounts.size()) : SetIndex;
  if (!KeepPoints.empty()) {
    // The first entry is enough: groups nested inside it were entered later and so begin on the
    // same page or a later one. The set counter is held back as well, because Restore may reopen a
    // set that seems to have ended.
    firstKept = std::min(firstKept, KeepPoints.front().Page);
    openSet = std::min(openSet, KeepPoints.front().SetIndex);
  }
  // The pages held to the report's end (all of them where no counting pass ran) go out at
  // once, each a file's page to paint: counted in the window, which repaints and takes
  // "Abbrechen" between them.
  const bool counted =
      reportEnd && FinalPass && Sink && Progress && firstKept >= Released + kCountedReleasePages;
  if (counted)
    UpdateProgress(QStringLiteral("Seiten werden ausgegeben"),
                   static_cast<int>(firstKept - Released), true);
  while (Released < firstKept) {
    const auto set = static_cast<size_t>(PageSets.front());
    const bool known = static_cast<int>(set) < openSet || set < PriorSetCounts.size();
    // Stops at the first page whose count is unknown instead of skipping it, which keeps the pages
    // in order.
    if (FinalPass && !known) break;  // the counting pass keeps nothing
    Page page = std::move(Pages.front());
    Pages.pop_front();
    PageSets.pop_front();
    ++Released;
    // The counting pass throws its pages away as soon as no group can take them back, so a long
    // report does not sit in memory twice.
    if (!FinalPass) continue;
    // The count of this pass is preferred once the set has ended; until then the one from the
    // counting pass stands in. In a single pass, the two pages of set 0 go out with a count of 2
    // when the first page of set 1 is started.
    page.PageCount = static_cast<int>(set) < openSet ? SetCounts[set] : PriorSetCounts[set];
    if (Sink) {
      qdl::throwIfStopped(Stop);
      Sink(std::move(page));
    }
    if (counted) Progress->Step();
  }
}

void Layouter::LayoutBody(Report& owner, const std::vector<int>& rows) {
  // A child report is laid out once per master row and must start each time from zero; the main
  // report's totals were cleared in RunPass.
  if (owner.IsChild()) ResetCalcs(owner, QString(), true);
  if (Band* title = owner.FindBand(BandKind::Title)) {
    PrintBand(title);
    if (title->NewPage && title->Visible) BreakPage();
  }
  // Switched on after the title, so pages broken while the title prints get no column header,
  // while StartPage repeats it on those begun later.
  Frames.back().ColumnHeaderActive = true;
  PrintBand(owner.FindBand(BandKind::ColumnHeader));
  if (!owner.GetData())
    PrintDetail(owner, -1);  // a report without rows prints its detail once
  else
    LayoutGroups(owner, rows, 0, 0, rows.size());
  if (Band* summary = owner.FindBand(BandKind::Summary)) {
    // At the top of a page the break is skipped, as it would leave a page with nothing but headers
    // before the summary.
    if (summary->NewPage && summary->Visible && !AtPageTop) BreakPage();
    PrintBand(summary);
  }
}

// Works through one group level for the rows in [begin, end) and calls itself through
// LayoutOneGroup for the next level. Below the last level the rows print as details. Since an
// inner level sees just its outer group's range, an inner group ends whenever the outer one does.
void Layouter::LayoutGroups(Report& owner, const std::vector<int>& rows, size_t level, size_t begin,
                            size_t end) {
  const auto& groups = owner.Groups();
  if (level == groups.size()) {
    for (size_t i = begin; i < end; ++i) PrintDetail(owner, rows[i]);
    return;
  }
  const RowSet& data = *owner.GetData();
  const int column = data.RequireColumn(groups[level]->BreakName);
  for (size_t i = begin; i < end;) {
    // Collects neighbouring rows with the same break value; nothing is sorted here. Values A, A,
    // B, A make three groups, so the rows must arrive ordered by the break fields for each value
    // to print as one group.
    size_t j = i + 1;
    const QVariant& key = data.Value(rows[i], column);
    while (j < end && data.Value(rows[j], column) == key) ++j;
    LayoutOneGroup(owner, rows, level, i, j, true);
    i = j;
  }
}

// Lays the group out where the flow stands and looks afterwards whether it ran onto another page.
// If it had to stay together, everything is undone and it is laid out once more from a new page,
// with allowKeepTogether false: a group longer than a page is then split instead of being moved
// again and again.
void Layouter::LayoutOneGroup(Report& owner, const std::vector<int>& rows, size_t level,
                              size_t begin, size_t end, bool allowKeepTogether) {
  Group& group = *owner.Groups()[level];
  // Taken before the group changes anything, a pending page number reset included, so that Restore
  // leads back to the state before its header.
  const Mark mark = TakeMark();
  // A group that already starts at the top of a page gains no room by moving, so it is not tried.
  const bool mayMove = group.KeepTogether && allowKeepTogether && !mark.AtPageTop;
  // While this entry stands, ReleasePages holds back the page the group starts on and those after
  // it; Restore needs them.
  if (mayMove) KeepPoints.push_back({mark.PageCount - 1, mark.SetIndex});
  if (group.ResetPageNo) PendingReset = true;
  // With a reset pending, the break makes StartPage open a new page set. If the page is still
  // empty below its headers, it is taken into the new set by RestartPage, which avoids an empty
  // page.
  if ((group.NewPage || group.ResetPageNo) && !AtPageTop)
    BreakPage();
  else if (PendingReset && AtPageTop)
    RestartPage();
  ResetCalcs(owner, group.objectName(), false);
  // Fields in the header read the first row of the group, those in the footer its last.
  Frames.back().Row = rows[begin];
  PrintBand(group.Header);
  LayoutGroups(owner, rows, level + 1, begin, end);
  Frames.back().Row = rows[end - 1];
  PrintBand(group.Footer);
  // Removed before the check below, so that the break after Restore is free to release the pages
  // before this group.
  if (mayMove) KeepPoints.pop_back();
  if (mayMove && PageTotal() > mark.PageCount) {
    // The group did not fit where it began: start it on a new page instead.
    Restore(mark);
    BreakPage();
    // The flag holds for this group alone: the groups inside it are still allowed to move as a
    // whole.
    LayoutOneGroup(owner, rows, level, begin, end, false);
  }
}

void Layouter::PrintDetail(Report& owner, int row) {
  if (row >= 0 && &owner == &Main && Progress) Progress->Step();
  // A sub-report's rows too: one main row may carry many (a course's attendances), and the
  // window repaints and takes "Abbrechen" at each of them.
  if (row >= 0) qdl::throwIfStopped(Stop);
  Frames.back().Row = row;
  // Done before printing, so a running sum in the detail band includes its own row: values 10 and
  // 20 show 10, then 30. The footers that follow find complete totals.
  if (row >= 0) Accumulate(owner, row);
  PrintBand(owner.FindBand(BandKind::Detail));
}

// Accepts null, so callers can pass on the result of FindBand for a band the report does not have.
// BeforePrint runs before Visible is read because it may change it, and the same order is kept for
// components and page bands.
void Layouter::PrintBand(Band* band) {
  if (!band) return;
  if (band->BeforePrint) band->BeforePrint(*band);
  if (!band->Visible) return;
  std::vector<SubReport*> subs;
  for (Component* component : band->Components)
    if (auto* sub = qobject_cast<SubReport*>(component); sub && sub->Visible) subs.push_back(sub);
  if (!subs.empty()) {
    PrintBandWithSubReports(*band, subs);
    return;
  }
  PlaceImage(*band, Measure(*band, band->Components, 0, band->Height, Frames.back()),
             band->PrintPosition, band->BottomOffset);
}

// Prints the band in three steps: the components above and beside the sub-reports, then the
// sub-reports one after another in the flow, then the components designed below them. With a
// sub-report at Top 10 and Height 5, a label at 12 belongs to the first step and one at 16 to the
// last.
void Layouter::PrintBandWithSubReports(Band& band, const std::vector<SubReport*>& subs) {
  std::vector<SubReport*> ordered = subs;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](SubReport* a, SubReport* b) { return a->Top < b->Top; });
  double subsBottom = 0;
  for (SubReport* sub : ordered) subsBottom = std::max(subsBottom, sub->Top + sub->Height);
  std::vector<Component*> above, below;
  for (Component* component : band.Components) {
    if (qobject_cast<SubReport*>(component)) continue;
    (component->Top >= subsBottom - kEpsilon ? below : above).push_back(component);
  }
  // The components beside the subreports print first; the subreports flow from their top.
  const double firstTop = std::max(ordered.front()->Top, 0.0);
  BandImage head = Measure(band, above, 0, firstTop, Frames.back());
  const double headHeight = head.Height;
  // The flow moves on by the designed top of the first sub-report, even if components beside it
  // reach lower; the sub-report thus starts next to them and not underneath.
  head.Height = firstTop;
  PlaceImage(band, std::move(head), band.PrintPosition, 0);
  const size_t pageOfHead = PageTotal();
  // Where the head really ends on the page. For a band at 50 mm with firstTop 10 and a head 25 mm
  // high, Y is now 60 and the result is 60 - 10 + 25 = 75.
  const double headBottom = Y - firstTop + headHeight;
  for (SubReport* sub : ordered) {
    // A copy, because pushing the child's frame may move the elements of Frames in memory.
    const Frame master = Frames.back();
    // Copied as well: a sub-report nested in this one may add to LinkCache while these rows are
    // being printed, and a reference into the cache might not survive that.
    const std::vector<int> rows = LinkedRows(*sub, master);
    // Frames nest to the right: the child's left edge is relative to its master. With ParentWidth
    // it takes what remains, for example 160 mm for a Left of 20 in a master 180 mm wide.
    Frames.push_back(Frame{&sub->ChildReport(), master.Left + sub->Left,
                           sub->ParentWidth ? master.Width - sub->Left : sub->Width});
    LayoutBody(sub->ChildReport(), rows);
    Frames.pop_back();
    Y += sub->BottomOffset;
  }
  // What follows must clear the head if it is taller than the sub-reports. After a page break
  // headBottom belongs to an earlier page and says nothing about this one.
  if (PageTotal() == pageOfHead) Y = std::max(Y, headBottom);
  // A band with nothing below its sub-reports and no BottomOffset ends where they end, whatever
  // its designed height.
  if (!below.empty() || band.BottomOffset > 0) {
    BandImage tail =
        Measure(band, below, subsBottom, std::max(0.0, band.Height - subsBottom), Frames.back());
    PlaceImage(band, std::move(tail), 0, band.BottomOffset);
  }
}

// Cuts a band image taller than the space left into parts, page by page from its top. The cut
// lies where no text line is cut in two and nothing but text and region frames starts above it
// and ends below it; a region kept together goes to the next page whole when an empty page holds
// it. The commands stay where they are, in band coordinates, and are visited by their top, so
// that each cut looks at what starts above it and at the few commands cut in two before: a band
// of many pages is cut in time linear in its commands.
class Layouter::BandCutter {
 public:
  explicit BandCutter(BandImage image) : Image(std::move(image)) {
    const auto& commands = Image.Commands;
    ByTop.resize(commands.size());
    std::iota(ByTop.begin(), ByTop.end(), size_t{0});
    std::stable_sort(ByTop.begin(), ByTop.end(), [&commands](size_t a, size_t b) {
      return TopOf(commands[a]) < TopOf(commands[b]);
    });
    RegionsByTop.resize(Image.Regions.size());
    std::iota(RegionsByTop.begin(), RegionsByTop.end(), size_t{0});
    std::stable_sort(RegionsByTop.begin(), RegionsByTop.end(), [this](size_t a, size_t b) {
      return Image.Regions[a].Top < Image.Regions[b].Top;
    });
    for (const RegionSpan& region : Image.Regions) RegionNames.insert(region.Name);
  }

  // Height of what is left.
  double Height() const { return Image.Height - Offset; }

  // The next part, from y 0, at most `available` mm high; `pageSpace` is what an empty page
  // holds.
  BandImage Take(double available, double pageSpace) {
    // The first guess is all the space there is. The cut moves only upwards from here, so the loop
    // below comes to an end and the commands gathered for this guess include those any higher cut
    // can meet.
    double cut = Offset + available;
    std::vector<Piece> candidates = Open;
    size_t end = NextByTop;
    for (; end < ByTop.size() && TopOf(Image.Commands[ByTop[end]]) <= cut + kEpsilon; ++end)
      candidates.push_back({ByTop[end], 0});
    // Back into the order of the commands in the image, so each part emits them in the same order
    // as an uncut band would.
    std::sort(candidates.begin(), candidates.end(),
              [](const Piece& a, const Piece& b) { return a.Index < b.Index; });
    size_t regionEnd = NextRegion;
    while (regionEnd < RegionsByTop.size() &&
           Image.Regions[RegionsByTop[regionEnd]].Top < cut - kEpsilon)
      ++regionEnd;

    // Repeated until nothing moves, since a higher cut may run through something the previous one
    // had cleared. A cut at 100 moves to 97 for a text line from 97 to 103; an image from 90 to 98
    // now crosses it and pulls it up to 90.
    for (bool moved = true; moved;) {
      moved = false;
      for (size_t r = NextRegion; r < regionEnd; ++r) {
        const RegionSpan& region = Image.Regions[RegionsByTop[r]];
        // A region starting at the top of what is left is not moved, as the part would then be
        // empty. One higher than an empty page is cut like anything else.
        if (region.KeepTogether && region.Top > Offset + kEpsilon && region.Top < cut - kEpsilon &&
            region.Bottom > cut + kEpsilon && region.Bottom - region.Top <= pageSpace + kEpsilon)
          cut = region.Top, moved = true;
      }
      for (const Piece& piece : candidates) {
        const DrawCommand& command = Image.Commands[piece.Index];
        if (command.Rect.bottom() <= cut + kEpsilon || command.Rect.top() >= cut - kEpsilon)
          continue;
        if (IsRegionFrame(command)) continue;
        // Without lines to cut between, an element moves below the cut as a whole; this includes
        // rich text, whose command is not of kind Text. For a text with 5 mm lines from 90 and a
        // cut at 102, the line from 100 to 105 crosses, so the limit is 100.
        double limit = command.Rect.top();
        if (command.Type == DrawCommand::Kind::Text)
          for (size_t i = piece.LinesTaken; i < command.Lines.size(); ++i)
            if (command.Lines[i].Rect.bottom() > cut + kEpsilon) {
              limit = std::max(command.Rect.top(), command.Lines[i].Rect.top());
              break;
            }
        if (limit < cut - kEpsilon) cut = limit, moved = true;
      }
    }
    // Stored before the early return, because Rest picks up its commands from Open and NextByTop.
    NextByTop = end;
    Open = std::move(candidates);
    // Not even the first line fits on an empty page: print it clipped rather than never.
    if (cut - Offset <= kEpsilon) return Rest();

    BandImage part;
    part.Height = cut - Offset;
    std::vector<Piece> open;
    for (const Piece& piece : Open) {
      DrawCommand& command = Image.Commands[piece.Index];
      if (command.Rect.bottom() <= cut + kEpsilon) {
        part.Commands.push_back(Release(piece));
      } else if (command.Rect.top() >= cut - kEpsilon) {
        open.push_back(piece);
      } else {  // text or a region frame crossing the cut: the lines above it go now
        // The lines are set aside while the command is copied, so a long memo does not have its
        // remaining text copied at every cut.
        std::vector<TextLine> lines = std::move(command.Lines);
        DrawCommand upper = command;
        command.Lines = std::move(lines);
        size_t taken = piece.LinesTaken;
        for (; taken < command.Lines.size() && command.Lines[taken].Rect.top() < cut - kEpsilon;
             ++taken)
          upper.Lines.push_back(std::move(command.Lines[taken]));
        // The box is divided at the cut, so a background or region frame appears on both pages,
        // each with its own share of the height.
        upper.Rect.setBottom(cut);
        command.Rect.setTop(cut);
        Translate(upper, 0, -Offset);
        part.Commands.push_back(std::move(upper));
        open.push_back({piece.Index, taken});
      }
    }
    Open = std::move(open);
    Offset = cut;
    while (NextRegion < RegionsByTop.size() &&
           Image.Regions[RegionsByTop[NextRegion]].Top <= Offset + kEpsilon)
      ++NextRegion;
    return part;
  }

  // What is left, from y 0; nothing is left afterwards.
  BandImage Rest() {
    // Also moves Offset to the end of the image, so Height becomes 0 and the loop in PlaceImage
    // stops after a clipped rest.
    std::vector<Piece> pieces = std::move(Open);
    for (; NextByTop < ByTop.size(); ++NextByTop) pieces.push_back({ByTop[NextByTop], 0});
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.Index < b.Index; });
    BandImage rest;
    rest.Height = Height();
    for (const Piece& piece : pieces) rest.Commands.push_back(Release(piece));
    Open.clear();
    Offset = Image.Height;
    return rest;
  }

  // The element printed next and its top below what is left's top; empty when none is left.
  std::pair<QString, double> NextElement() const {
    const DrawCommand* next = nullptr;
    for (const Piece& piece : Open)
      if (!next || TopOf(Image.Commands[piece.Index]) < TopOf(*next))
        next = &Image.Commands[piece.Index];
    if (NextByTop < ByTop.size() &&
        (!next || TopOf(Image.Commands[ByTop[NextByTop]]) < TopOf(*next)))
      next = &Image.Commands[ByTop[NextByTop]];
    if (!next) return {};
    return {next->Element, TopOf(*next) - Offset};
  }

 private:
  // A command still to print, of which the first lines went out already.
  struct Piece {
    size_t Index;
    size_t LinesTaken;
  };

  static double TopOf(const DrawCommand& command) {
    // Sizes in a layout may be negative, so the bottom of a rectangle can lie above its top.
    return std::min(command.Rect.top(), command.Rect.bottom());
  }
  bool IsRegionFrame(const DrawCommand& command) const {
    return command.Type == DrawCommand::Kind::Rectangle && RegionNames.contains(command.Element);
  }
  // Moves the command out of the image, so each one may be released once. Lines already printed
  // are dropped and y 0 becomes the top of the current part.
  DrawCommand Release(const Piece& piece) {
    DrawCommand command = std::move(Image.Commands[piece.Index]);
    command.Lines.erase(command.Lines.begin(),
                        command.Lines.begin() + static_cast<std::ptrdiff_t>(piece.LinesTaken));
    Translate(command, 0, -Offset);
    return command;
  }

  BandImage Image;
  double Offset = 0;          // band coordinate of what is left's top
  std::vector<size_t> ByTop;  // command indexes by their top
  size_t NextByTop = 0;       // from here on, commands not yet looked at
  std::vector<Piece> Open;    // commands looked at and left for a later part
  std::vector<size_t> RegionsByTop;
  size_t NextRegion = 0;  // from here on, regions that start below what is left's top
  QSet<QString> RegionNames;
};

// Puts an image into the flow: first down to its print position, then onto a new page if it does
// not fit, and cut into parts if even that page is too short. On return Y stands below the image
// on the page where it ended.
void Layouter::PlaceImage(const Band& band, BandImage image, double printPosition,
                          double bottomOffset) {
  if (printPosition > 0) {
    // Print positions count from the top margin. If the flow is already past the position, the
    // band goes to that position on the next page, unless the page is still empty.
    const double target = Main.MarginTop + printPosition;
    if (Y > target + kEpsilon && !AtPageTop) BreakPage();
    Y = std::max(Y, target);
  }
  // With Y at 250 and Limit at 280, an image 40 mm high would end at 290 and goes to a new page.
  // At the top of a page no break is made, since the next page would offer no more room.
  if (Y + image.Height > Limit + kEpsilon && !AtPageTop) BreakPage();
  if (Y + image.Height > Limit + kEpsilon) {
    // Taller than a whole page: print what fits, the rest on the next pages.
    BandCutter cutter(std::move(image));
    while (Y + cutter.Height() > Limit + kEpsilon) {
      const bool emptyPage = Y <= ContentTop + kEpsilon && Limit - Y > kEpsilon;
      // Asked before Take, which changes what comes next; the values are needed for the message if
      // the part turns out blank.
      const auto [nextElement, nextTop] = cutter.NextElement();
      BandImage part = cutter.Take(Limit - Y, Limit - ContentTop);
      if (part.Commands.empty() && part.Height <= kEpsilon) break;  // nothing can be cut off
      // A page of the flow left blank would be followed by more of them: the band reaches far
      // below anything it prints, or prints nothing at all.
      if (part.Commands.empty() && emptyPage) ThrowBlankPage(band, nextElement, nextTop);
      Emit(part, Y);
      BreakPage();
    }
    image = cutter.Rest();
  }
  Emit(image, Y);
  // The offset may carry Y beyond Limit; the next band with any height then finds no room and
  // starts a new page.
  Y += image.Height + bottomOffset;
  AtPageTop = false;
}

void Layouter::ThrowBlankPage(const Band& band, const QString& nextElement, double nextTop) const {
  QString message = QStringLiteral("Berichtslayout %1: Band %2 ließe eine ganze Seite leer")
                        .arg(Main.objectName(), band.objectName());
  if (!nextElement.isEmpty())
    message += QStringLiteral(" (das Element %1 liegt %2 mm tiefer)")
                   .arg(nextElement)
                   .arg(nextTop, 0, 'f', 0);
  throw std::runtime_error(message.toStdString());
}

// Shifts commands from band coordinates to the page. x is already a page position, so just y
// changes. The image keeps its Height, which callers still add to Y afterwards.
void Layouter::Emit(BandImage& image, double top) {
  auto& commands = Pages.back().Commands;
  for (DrawCommand& command : image.Commands) {
    Translate(command, 0, top);
    commands.push_back(std::move(command));
  }
  image.Commands.clear();
}

// Places the given components and returns their commands with y relative to the band's top and x
// already on the page. Elements are first sized and shifted from top to bottom, then the band's
// height is settled, and regions, shapes and lines follow, as they may depend on it. Tops are
// reduced by origin, which is above zero for the part of a band below its sub-reports.
Layouter::BandImage Layouter::Measure(Band& band, const std::vector<Component*>& components,
                                      double origin, double designedHeight, const Frame& frame) {
  std::vector<Component*> all;
  for (Component* component : allComponents(components)) {
    if (qobject_cast<SubReport*>(component)) continue;
    // Runs before sorting and measuring, so a handler can still change the visibility, position,
    // size or content of its component.
    if (component->BeforePrint) component->BeforePrint(*component);
    if (component->Visible) all.push_back(component);
  }
  std::stable_sort(all.begin(), all.end(),
                   [](Component* a, Component* b) { return a->Top < b->Top; });

  struct Placed {
    Component* Element;
    double Top;     // after shifting, from the band's top
    double Height;  // after stretching
    std::vector<DrawCommand> Commands;
  };
  std::vector<Placed> placed;
  placed.reserve(all.size());
  const double x0 = Main.MarginLeft + frame.Left;
  // Only grown elements move others. An element moves down by the largest displacement of the
  // bottom of a grown element named in ShiftRelativeTo, else of those whose designed bottom lies
  // above its top. The elements come by their top, so a grown element's displacement counts
  // for good once the tops pass its designed bottom: each element is looked at a few times
  // only, however many the band holds.
  struct Grown {
    double DesignedBottom;
    double Displacement;
    bool operator>(const Grown& other) const { return DesignedBottom > other.DesignedBottom; }
  };
  std::priority_queue<Grown, std::vector<Grown>, std::greater<>> pending;
  double shiftBelow = 0;
  QHash<QString, double> shiftByName;
  for (Component* component : all) {
    const double designedTop = component->Top - origin;
    double shift = 0;
    if (component->ShiftRelativeTo.isEmpty()) {
      // A memo designed from 0 to 5 that grew to 12 has a displacement of 7; a label designed at 6
      // then lands at 13. An element beside the memo, with its top above 5, stays where it is.
      while (!pending.empty() && component->Top >= pending.top().DesignedBottom - kEpsilon) {
        shiftBelow = std::max(shiftBelow, pending.top().Displacement);
        pending.pop();
      }
      shift = shiftBelow;
    } else if (auto it = shiftByName.constFind(component->ShiftRelativeTo);
               it != shiftByName.constEnd()) {
      shift = *it;
    }
    Placed item{component, designedTop + shift, component->Height, {}};
    const double x = x0 + component->Left;
    if (auto* barCode = qobject_cast<BarCode*>(component)) {
      MakeBarCode(*barCode, x, item.Top, frame, item.Commands);
    } else if (auto* text = qobject_cast<TextComponent*>(component)) {
      QVariant value;
      QString format;
      const QString content = TextOf(*text, frame, value, format);
      const auto* memo = qobject_cast<Memo*>(component);
      MakeText(*text, content, x, item.Top, component->Height, memo && memo->Stretch, frame,
               item.Commands, item.Height);
      // The unformatted value travels with the text command next to its format. Labels, memos and
      // system variables leave it invalid and so carry none.
      if (!item.Commands.empty() && value.isValid()) {
        item.Commands.back().Value = value;
        item.Commands.back().DisplayFormat = format;
      }
    } else if (auto* rich = qobject_cast<RichText*>(component)) {
      const QString source =
          rich->DataField.isEmpty() ? rich->Text : FieldValue(frame, rich->DataField).toString();
      DrawCommand command;
      command.Type = DrawCommand::Kind::RichText;
      command.Element = rich->objectName();
      const QString html = richTextToHtml(source);
      // The whole HTML is held as one line covering the entire box, so rich text is not split
      // between pages line by line.
      command.Lines.push_back({QRectF(), html});
      command.LayoutWidth = rich->Width * TextMeasure::Instance().PixelsPerMm();
      if (rich->Stretch)
        item.Height =
            std::max(rich->Height, TextMeasure::Instance().RichTextHeightMm(html, rich->Width));
      command.Rect = QRectF(x, item.Top, rich->Width, item.Height);
      command.Lines.front().Rect = command.Rect;
      if (!rich->Transparent) command.Fill = colorFromValue(rich->Color);
      item.Commands.push_back(std::move(command));
    } else if (auto* image = qobject_cast<Image*>(component)) {
      // The fixed picture comes first, then the data field, which may hold an image or its encoded
      // bytes, and last the file.
      QImage picture = image->Picture;
      if (picture.isNull() && !image->DataField.isEmpty()) {
        const QVariant data = FieldValue(frame, image->DataField);
        picture = data.typeId() == QMetaType::QImage ? data.value<QImage>()
                                                     : QImage::fromData(data.toByteArray());
      } else if (picture.isNull() && !image->Filename.isEmpty()) {
        auto it = ImageFiles.find(image->Filename);
        // A file that cannot be loaded is remembered as a null image too, so it is not tried again
        // for each row.
        if (it == ImageFiles.end())
          it = ImageFiles.insert(image->Filename, QImage(image->Filename));
        picture = *it;
      }
      if (!picture.isNull()) {
        // An image without a resolution of its own takes this default: 378 pixels then make 100
        // mm.
        const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 3780;
        const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 3780;
        QSizeF natural(picture.width() * 1000.0 / dpmX, picture.height() * 1000.0 / dpmY);
        if (image->AutoSize) item.Height = natural.height();
        const QSizeF box(image->AutoSize ? natural.width() : image->Width, item.Height);
        QSizeF size = natural;
        // Without Stretch the picture keeps its natural size, even beyond its box. An image of 40
        // by 20 mm stretched into 30 by 30 becomes 30 by 15 if the aspect ratio is kept, otherwise
        // it fills the box.
        if (image->Stretch)
          size = image->MaintainAspectRatio ? natural.scaled(box, Qt::KeepAspectRatio) : box;
        QRectF target(QPointF(x, item.Top), size);
        if (image->Center)
          target.moveCenter(QPointF(x + box.width() / 2, item.Top + box.height() / 2));
        DrawCommand command;
        command.Type = DrawCommand::Kind::Image;
        command.Element = image->objectName();
        command.Rect = target;
        command.Picture = picture;
        item.Commands.push_back(std::move(command));
      }
    }
    // Elements that shrank, such as a small image with AutoSize, pull nothing up; those below keep
    // their designed distance.
    if (item.Height - component->Height > kEpsilon) {
      const double designedBottom = component->Top + component->Height;
      // item.Top is relative to origin while designedBottom is a band coordinate, so origin is
      // added back. With origin 15, an element designed from 16 to 20 that grew to 10 mm ends at
      // 11, and 11 - 20 + 15 gives 6.
      const double displacement = item.Top + item.Height - designedBottom + origin;
      pending.push({designedBottom, displacement});
      double& named = shiftByName[component->objectName()];
      // Elements sharing a name count as one, with the largest displacement.
      named = std::max(named, displacement);
    }
    placed.push_back(std::move(item));
  }

  BandImage result;
  result.Height = designedHeight;
  // A dynamic band grows with its content but does not fall below its designed height; a static
  // one keeps that height, whatever its elements need.
  if (band.PrintHeight == phDynamic) {
    for (const Placed& item : placed) {
      double offset = 0;
      if (auto* memo = qobject_cast<Memo*>(item.Element)) offset = memo->BottomOffset;
      if (auto* rich = qobject_cast<RichText*>(item.Element)) offset = rich->BottomOffset;
      if (qobject_cast<Region*>(item.Element)) continue;
      result.Height = std::max(result.Height, item.Top + item.Height + offset);
    }
  }
  // Regions, shapes and lines take their final size once the band's height is known.
  QHash<const Component*, size_t> placedIndex;  // filled for the first region
  for (Placed& item : placed) {
    const double x = x0 + item.Element->Left;
    if (auto* region = qobject_cast<Region*>(item.Element)) {
      double bottom = item.Top + item.Height;
      if (region->Stretch && placedIndex.isEmpty())
        for (size_t i = 0; i < placed.size(); ++i) placedIndex.insert(placed[i].Element, i);
      // The region reaches down to the lowest of its direct components plus its BottomOffset.
      // Hidden components were not placed and do not count.
      if (region->Stretch)
        for (Component* inner : region->Components)
          if (auto found = placedIndex.constFind(inner); found != placedIndex.constEnd())
            bottom =
                std::max(bottom, placed[*found].Top + placed[*found].Height + region->BottomOffset);
      DrawCommand command;
      command.Type = DrawCommand::Kind::Rectangle;
      command.Element = region->objectName();
      command.Rect = QRectF(region->ParentWidth ? x0 : x, item.Top,
                            region->ParentWidth ? frame.Width : region->Width, bottom - item.Top);
      // Recorded even if the region draws no frame, since the cutter needs its extent to keep it
      // together across pages.
      result.Regions.push_back({region->objectName(), item.Top, bottom, region->KeepTogether});
      if (!region->Transparent) command.Fill = colorFromValue(region->Brush_Color);
      command.Color = colorFromValue(region->Pen_Color);
      command.PenWidth = region->Pen_Width * kMmPerScreenPixel;
      if (command.Fill.isValid() || command.PenWidth > 0) item.Commands.push_back(command);
      if (band.PrintHeight == phDynamic) result.Height = std::max(result.Height, bottom);
    } else if (auto* graphic = qobject_cast<Graphic*>(item.Element)) {
      // ParentWidth spans the frame of the current report, so inside a sub-report it means the
      // sub-report's width and not the page's.
      const QRectF box(graphic->ParentWidth ? x0 : x, graphic->ParentHeight ? 0 : item.Top,
                       graphic->ParentWidth ? frame.Width : graphic->Width,
                       graphic->ParentHeight ? result.Height : graphic->Height);
      DrawCommand command;
      command.Element = graphic->objectName();
      command.Color = colorFromValue(graphic->Pen_Color);
      command.PenWidth = graphic->Pen_Width * kMmPerScreenPixel;
      if (auto* shape = qobject_cast<Shape*>(graphic)) {
        command.Type = shape->ShapeType == stEllipse     ? DrawCommand::Kind::Ellipse
                       : shape->ShapeType == stRoundRect ? DrawCommand::Kind::RoundRect
                                                         : DrawCommand::Kind::Rectangle;
        command.Rect = box;
        if (!shape->Transparent) command.Fill = colorFromValue(shape->Brush_Color);
      } else if (auto* line = qobject_cast<Line*>(graphic)) {
        command.Type = DrawCommand::Kind::Line;
        // A line is one edge of its box, stored as a rectangle without height or without width.
        switch (line->Position) {
          case lpTop:
            command.Rect = QRectF(box.topLeft(), box.topRight());
            break;
          case lpBottom:
            command.Rect = QRectF(box.bottomLeft(), box.bottomRight());
            break;
          case lpLeft:
            command.Rect = QRectF(box.topLeft(), box.bottomLeft());
            break;
          case lpRight:
            command.Rect = QRectF(box.topRight(), box.bottomRight());
            break;
        }
      }
      item.Commands.push_back(std::move(command));
    }
  }
  for (Placed& item : placed)
    for (DrawCommand& command : item.Commands) {
      if (band.PrintHeight == phStatic && command.Type == DrawCommand::Kind::Text) {
        // A band of fixed height shows the lines that fit.
        auto& lines = command.Lines;
        // Lines that start inside the band stay even if they end below it, and at least one line
        // is kept.
        while (lines.size() > 1 && lines.back().Rect.top() >= result.Height - kEpsilon)
          lines.pop_back();
      }
      result.Commands.push_back(std::move(command));
    }
  return result;
}

// Returns the text to print and, for database fields, variables and calcs, also the raw value and
// its format. For the other kinds both stay untouched, which tells Measure there is no value to
// attach.
QString Layouter::TextOf(TextComponent& text, const Frame& frame, QVariant& value,
                         QString& format) {
  if (auto* label = qobject_cast<Label*>(&text)) return label->Caption;
  if (auto* field = qobject_cast<DBText*>(&text)) {
    value = FieldValue(frame, field->DataField);
    format = field->DisplayFormat;
    return formatDisplayValue(value, field->DisplayFormat, field->BlankWhenZero);
  }
  if (auto* memo = qobject_cast<Memo*>(&text))
    return memo->DataField.isEmpty() ? memo->Lines : FieldValue(frame, memo->DataField).toString();
  if (auto* variable = qobject_cast<Variable*>(&text)) {
    value = variable->Value;
    format = variable->DisplayFormat;
    return formatDisplayValue(variable->Value, variable->DisplayFormat);
  }
  if (auto* system = qobject_cast<SystemVariable*>(&text)) return SystemText(*system);
  if (auto* calc = qobject_cast<Calc*>(&text)) {
    value = calc->DBCalcType == dcSum ? QVariant(calc->Sum) : QVariant(calc->Count);
    format = calc->DisplayFormat;
    QString result = formatDisplayValue(value, calc->DisplayFormat, calc->BlankWhenZero);
    // The handler may replace the formatted text; the value passed on beside it stays the
    // calculated one.
    if (calc->OnGetText) calc->OnGetText(*calc, result);
    return result;
  }
  return {};
}

void Layouter::MakeText(TextComponent& text, const QString& value, double x, double top,
                        double designedHeight, bool stretch, const Frame& frame,
                        std::vector<DrawCommand>& out, double& height) {
  Q_UNUSED(frame);
  TextMeasure& measure = TextMeasure::Instance();
  DrawCommand command;
  command.Type = DrawCommand::Kind::Text;
  command.Element = text.objectName();
  command.Font = text.MakeFont();
  command.Alignment = static_cast<int>(AlignmentOf(text.Alignment));
  command.Color = colorFromValue(text.Font_Color);
  if (!text.Transparent) command.Fill = colorFromValue(text.Color);
  double width = text.Width;
  double left = x;
  // The box shrinks or grows to the text but stays anchored by its alignment: a text 20 mm wide in
  // a box of 60 starts 40 mm further right when right-justified and 20 mm further when centred.
  if (text.AutoSize && !text.WordWrap) {
    width = QFontMetricsF(command.Font, measure.Device()).horizontalAdvance(value) /
            measure.PixelsPerMm();
    if (text.Alignment == taRightJustify) left = x + text.Width - width;
    if (text.Alignment == taCenter) left = x + (text.Width - width) / 2;
  }
  command.Lines = measure.BreakLines(value, command.Font, width, text.WordWrap);
  const double content = command.Lines.size() * measure.LineHeightMm(command.Font);
  height = stretch ? std::max(designedHeight, content) : designedHeight;
  // Has to happen while line positions still count from the top of the text. In a box of 12 mm,
  // lines starting at 0, 5 and 10 stay and one at 15 is dropped.
  if (!stretch)
    while (command.Lines.size() > 1 && command.Lines.back().Rect.top() >= height - kEpsilon)
      command.Lines.pop_back();
  command.Rect = QRectF(left, top, width, height);
  for (TextLine& line : command.Lines) line.Rect.translate(left, top);
  out.push_back(std::move(command));
}

void Layouter::MakeBarCode(BarCode& barCode, double x, double top, const Frame& frame,
                           std::vector<DrawCommand>& out) {
  const QString data =
      barCode.DataField.isEmpty() ? barCode.Data : FieldValue(frame, barCode.DataField).toString();
  const BarSymbol symbol =
      barCode.BarCodeType == bcEAN_13 ? encodeEan13(data) : encodeCode128(data);
  const QFont font = barCode.MakeFont();
  const double textHeight =
      barCode.PrintHumanReadable ? TextMeasure::Instance().LineHeightMm(font) : 0;
  const QRectF box(x, top, barCode.Width, barCode.Height);
  // Added before the bars, so the background comes first in the command list.
  if (!barCode.Transparent) {
    DrawCommand ground;
    ground.Type = DrawCommand::Kind::Rectangle;
    ground.Element = barCode.objectName();
    ground.Rect = box;
    ground.Fill = colorFromValue(barCode.Color);
    out.push_back(std::move(ground));
  }
  double left = x;
  double width = barCode.Width;
  if (symbol.IsValid()) {
    double module = barCode.BarWidth > 0 ? barCode.BarWidth : 0.33;
    width = symbol.Modules() * module;
    // Without AutoSize a symbol too wide for its box is squeezed into it: 95 modules of 0.33 mm
    // need 31.35 mm, so in a width of 20 each module becomes about 0.21 mm. A narrower symbol is
    // not widened.
    if (!barCode.AutoSize && barCode.Width > 0 && width > barCode.Width)
      module = barCode.Width / symbol.Modules(), width = barCode.Width;
    if (barCode.Alignment == taCenter) left = x + (barCode.Width - width) / 2;
    if (barCode.Alignment == taRightJustify) left = x + barCode.Width - width;
    const double barHeight = std::max(0.0, barCode.Height - textHeight);
    double position = left;
    for (size_t i = 0; i < symbol.Widths.size(); ++i) {
      const double barWidth = symbol.Widths[i] * module;
      // Widths alternate between bars and gaps, starting with a bar. For 2, 1, 1 at 0.33 mm, bars
      // start at 0 and 0.99, and the gap between them merely moves the position on.
      if (i % 2 == 0) {
        DrawCommand bar;
        bar.Type = DrawCommand::Kind::Rectangle;
        bar.Element = barCode.objectName();
        bar.Rect = QRectF(position, top, barWidth, barHeight);
        bar.Fill = colorFromValue(barCode.BarColor);
        out.push_back(std::move(bar));
      }
      position += barWidth;
    }
  }
  if (barCode.PrintHumanReadable && !symbol.Text.isEmpty()) {
    DrawCommand text;
    text.Type = DrawCommand::Kind::Text;
    text.Element = barCode.objectName();
    text.Font = font;
    text.Alignment = static_cast<int>(Qt::AlignHCenter | Qt::AlignTop);
    text.Color = colorFromValue(barCode.Font_Color);
    text.Rect = QRectF(left, top + std::max(0.0, barCode.Height - textHeight), width, textHeight);
    text.Lines.push_back({text.Rect, symbol.Text});
    out.push_back(std::move(text));
  }
}

QString Layouter::SystemText(const SystemVariable& variable) const {
  // Until the counting pass has filled PriorSetCounts the count prints as 0; Run asks for two
  // passes when a variable needs the real number.
  const int count = SetIndex >= 0 && static_cast<size_t>(SetIndex) < PriorSetCounts.size()
                        ? PriorSetCounts[static_cast<size_t>(SetIndex)]
                        : 0;
  const QString format = variable.DisplayFormat;
  switch (variable.VarType) {
    case vtDate:
      return formatDisplayValue(Now.date(), format);
    case vtTime:
      return formatDisplayValue(Now.time(), format);
    case vtDateTime:
    case vtPrintDateTime:
      return formatDisplayValue(Now, format);
    case vtDocumentName:
      return Main.DocumentName;
    case vtPageNo:
      return QString::number(PageNo);
    case vtPageNoDesc:
      return reportText(ReportTextId::PageNoDesc).arg(PageNo);
    case vtPageCount:
      return QString::number(count);
    case vtPageSet:
      return reportText(ReportTextId::PageSet).arg(PageNo).arg(count);
    case vtPageSetDesc:
      return reportText(ReportTextId::PageSetDesc).arg(PageNo).arg(count);
  }
  return {};
}

// Gives an invalid value when the report has no data, no row is current or no field is named, so
// that bands can print without rows.
QVariant Layouter::FieldValue(const Frame& frame, const QString& field) const {
  const RowSet* data = frame.Owner->GetData();
  if (!data || frame.Row < 0 || field.isEmpty()) return {};
  return data->Value(frame.Row, data->RequireColumn(field));
}

// Sorts the child's rows by the text of their detail field on first use and looks them up
// afterwards, instead of searching all of them for each master row. Keys are compared as text, so
// a number 7 matches a text "7". The child's rows must stay unchanged during the layout, as the
// cache serves both passes. An unlinked sub-report gets all its rows every time.
const std::vector<int>& Layouter::LinkedRows(SubReport& sub, const Frame& master) {
  const bool linked = !sub.MasterField.isEmpty() && !sub.DetailField.isEmpty();
  auto it = LinkCache.find(&sub);
  if (it == LinkCache.end()) {
    it = LinkCache.insert(&sub, {});
    if (const RowSet* data = sub.ChildReport().GetData()) {
      const int column = linked ? data->RequireColumn(sub.DetailField) : -1;
      for (int row = 0; row < data->RowCount(); ++row)
        (*it)[linked ? data->Value(row, column).toString() : QString()].push_back(row);
    }
  }
  // Static, so that a reference to it can be returned.
  static const std::vector<int> none;
  const QString key = linked ? FieldValue(master, sub.MasterField).toString() : QString();
  auto rows = it->constFind(key);
  return rows == it->constEnd() ? none : *rows;
}

// Opens a page, prints its headers and sets the space for the flow. Headers are emitted directly
// and not through PlaceImage, so starting a page cannot trigger another break.
void Layouter::StartPage() {
  if (PendingReset || SetIndex < 0) {
    ++SetIndex;
    SetCounts.push_back(0);
    PageNo = 0;
    PendingReset = false;
  }
  ++PageNo;
  ++SetCounts[static_cast<size_t>(SetIndex)];
  Page page;
  page.SizeMm = PageSize;
  page.PageNo = PageNo;
  Pages.push_back(std::move(page));
  PageSets.push_back(SetIndex);
  // Called once the new page is in the queue: the one before it is finished by now, and if a new
  // set was opened, the count of the old set is final.
  ReleasePages(false);
  Y = Main.MarginTop;
  Limit = PageSize.height() - Main.MarginBottom;
  // Room is reserved by the footers' designed heights, also on pages where PrintsPageBand later
  // leaves the page footer out.
  if (Band* footer = Main.FindBand(BandKind::PageFooter); footer && footer->Visible)
    Limit -= footer->Height;
  if (Band* footer = Main.FindBand(BandKind::ColumnFooter); footer && footer->Visible)
    Limit -= footer->Height;
  Band* header = Main.FindBand(BandKind::PageHeader);
  if (header && PrintsPageBand(*header, false)) PrintPageBand(header, Y, false);
  AtPageTop = true;
  // Column headers of the reports in progress repeat on every page.
  const std::vector<Frame> frames = Frames;
  for (size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i].ColumnHeaderActive) continue;
    Band* columnHeader = frames[i].Owner->FindBand(BandKind::ColumnHeader);
    if (!columnHeader) continue;
    Frames.push_back(frames[i]);
    Frames.back().ColumnHeaderActive = false;
    if (columnHeader->BeforePrint) columnHeader->BeforePrint(*columnHeader);
    if (columnHeader->Visible) {
      BandImage image =
          Measure(*columnHeader, columnHeader->Components, 0, columnHeader->Height, Frames.back());
      Emit(image, Y);
      Y += image.Height + columnHeader->BottomOffset;
    }
    Frames.pop_back();
  }
  // Where the flow starts below all headers. PlaceImage takes Limit - ContentTop as the room on an
  // empty page and recognises a page without flow by it.
  ContentTop = Y;
}

// First and last page count within the page set; the last page is known from the first pass,
// else only at the report's end.
bool Layouter::PrintsPageBand(const Band& band, bool reportEnd) const {
  if (PageNo == 1 && !band.PrintOnFirstPage) return false;
  const auto set = static_cast<size_t>(SetIndex);
  const bool last = set < PriorSetCounts.size() ? PageNo == PriorSetCounts[set] : reportEnd;
  return !last || band.PrintOnLastPage;
}

void Layouter::PrintPageBand(Band* band, double top, bool atBottom) {
  if (band->BeforePrint) band->BeforePrint(*band);
  if (!band->Visible) return;
  // Page bands read the main report's current row and use its full width, even if the page broke
  // in the middle of a sub-report.
  Frames.push_back(Frames.front());
  BandImage image = Measure(*band, band->Components, 0, band->Height, Frames.back());
  Frames.pop_back();
  // A footer is placed by its bottom edge and grows upwards: on a page of 297 mm with a margin of
  // 10, one 15 mm high starts at 272.
  const double y = atBottom ? top - image.Height : top;
  Emit(image, y);
  if (!atBottom) Y = y + image.Height + band->BottomOffset;
}

void Layouter::FinishPage(bool last) {
  // The column footer follows directly below the flow, whereas the page footer sits on the bottom
  // margin.
  if (Band* footer = Main.FindBand(BandKind::ColumnFooter)) PrintPageBand(footer, Y, false);
  Band* footer = Main.FindBand(BandKind::PageFooter);
  if (!footer || !PrintsPageBand(*footer, last)) return;
  PrintPageBand(footer, PageSize.height() - Main.MarginBottom, true);
}

void Layouter::BreakPage() {
  FinishPage(false);
  StartPage();
}

void Layouter::RestartPage() {
  // Only the page's headers are on it: lay them out again under the new page number.
  Pages.pop_back();
  PageSets.pop_back();
  // Takes the page out of its old set. If it was the third, the set is left with 2 pages and the
  // page opens the next one. If it was the set's sole page, the set is removed and StartPage opens
  // it again under the same index.
  --SetCounts[static_cast<size_t>(SetIndex)];
  if (SetCounts[static_cast<size_t>(SetIndex)] == 0) {
    SetCounts.pop_back();
    --SetIndex;
  }
  PageNo = 0;
  if (SetIndex < 0) PendingReset = true;
  StartPage();
}

// Adds one row to every calc of the given report, whatever group it resets with; null values count
// neither in the sum nor in the count.
void Layouter::Accumulate(Report& owner, int row) {
  const RowSet& data = *owner.GetData();
  for (Calc* calc : Calcs) {
    if (calc->DataField.isEmpty() || OwnerOf(calc) != &owner) continue;
    const QVariant& value = data.Value(row, data.RequireColumn(calc->DataField));
    if (value.isNull()) continue;
    calc->Sum += value.toDouble();
    ++calc->Count;
  }
  for (Variable* variable : Variables)
    if (variable->OnCalc && OwnerOf(variable) == &owner)
      variable->OnCalc(*variable, variable->Value);
}

// With all set, clears everything the report owns; otherwise just what names the given group as
// its ResetGroup. Calcs of other reports with a group of the same name are left alone.
void Layouter::ResetCalcs(Report& owner, const QString& group, bool all) {
  for (Calc* calc : Calcs)
    if (OwnerOf(calc) == &owner && (all || calc->ResetGroup == group))
      calc->Sum = 0, calc->Count = 0;
  for (Variable* variable : Variables)
    if (OwnerOf(variable) == &owner && (all || variable->ResetGroup == group))
      variable->Value = QVariant();
}

// Saves what laying out a group changes. For pages and commands the counts are enough, since a
// group only appends to them; calcs and variables are copied in the order of their lists.
Layouter::Mark Layouter::TakeMark() const {
  Mark mark{};
  mark.PageCount = PageTotal();
  mark.CommandCount = Pages.back().Commands.size();
  mark.Y = Y;
  mark.AtPageTop = AtPageTop;
  mark.PageNo = PageNo;
  mark.SetIndex = SetIndex;
  mark.SetCounts = SetCounts;
  mark.PendingReset = PendingReset;
  for (Calc* calc : Calcs) mark.Sums.push_back(calc->Sum), mark.Counts.push_back(calc->Count);
  for (Variable* variable : Variables) mark.Values.push_back(variable->Value);
  return mark;
}

void Layouter::Restore(const Mark& mark) {
  // Pages from the mark's on were kept back while the mark was live.
  Pages.resize(mark.PageCount - Released);
  PageSets.resize(mark.PageCount - Released);
  // Also removes the footers printed on this page when the group overflowed it; the break that
  // follows prints them anew. Limit and ContentTop are not restored, so a new page must be started
  // before anything else is placed.
  Pages.back().Commands.resize(mark.CommandCount);
  Y = mark.Y;
  AtPageTop = mark.AtPageTop;
  PageNo = mark.PageNo;
  SetIndex = mark.SetIndex;
  SetCounts = mark.SetCounts;
  PendingReset = mark.PendingReset;
  for (size_t i = 0; i < Calcs.size(); ++i)
    Calcs[i]->Sum = mark.Sums[i], Calcs[i]->Count = mark.Counts[i];
  for (size_t i = 0; i < Variables.size(); ++i) Variables[i]->Value = mark.Values[i];
}

}  // namespace report

#pragma once
// The layouter behind layoutReport: the frames it prints rows in, the marks it goes back to when
// a group kept together moves to a new page, the pages it holds until they are final.

#include "platform/report/Report.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPage.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>

#include <cstddef>
#include <deque>
#include <stop_token>
#include <vector>

namespace qdl {
class ProgressScope;
}

namespace report {

// From this many rows on, the layout shows the progress window.
inline constexpr int kLayoutProgressRows = 2000;
// From this many pages on, those held to the report's end are counted in the window as they go
// out.
inline constexpr std::size_t kCountedReleasePages = 20;

class Layouter {
 public:
  explicit Layouter(Report& report);
  Document Run();
  void Run(const PageSink& sink);

 private:
  struct Frame {
    Report* Owner;
    double Left;   // mm from the left margin
    double Width;  // mm
    int Row = -1;
    bool ColumnHeaderActive = false;
  };
  struct RegionSpan {
    QString Name;
    double Top;  // from the band's top
    double Bottom;
    bool KeepTogether;
  };
  struct BandImage {
    std::vector<DrawCommand> Commands;  // x on the page, y from the band's top
    double Height = 0;
    std::vector<RegionSpan> Regions;
  };
  struct Mark {
    size_t PageCount;
    size_t CommandCount;
    double Y;
    bool AtPageTop;
    int PageNo;
    int SetIndex;
    std::vector<int> SetCounts;
    bool PendingReset;
    std::vector<double> Sums;
    std::vector<qint64> Counts;
    std::vector<QVariant> Values;
  };

  void RunPass();
  size_t PageTotal() const { return Released + Pages.size(); }
  void ReleasePages(bool reportEnd);
  void LayoutBody(Report& owner, const std::vector<int>& rows);
  void LayoutGroups(Report& owner, const std::vector<int>& rows, size_t level, size_t begin,
                    size_t end);
  void LayoutOneGroup(Report& owner, const std::vector<int>& rows, size_t level, size_t begin,
                      size_t end, bool allowKeepTogether);
  void PrintDetail(Report& owner, int row);
  void PrintBand(Band* band);
  void PrintBandWithSubReports(Band& band, const std::vector<SubReport*>& subs);
  class BandCutter;
  void PlaceImage(const Band& band, BandImage image, double printPosition, double bottomOffset);
  [[noreturn]] void ThrowBlankPage(const Band& band, const QString& nextElement,
                                   double nextTop) const;
  void Emit(BandImage& image, double top);

  BandImage Measure(Band& band, const std::vector<Component*>& components, double origin,
                    double designedHeight, const Frame& frame);
  void MakeText(TextComponent& text, const QString& value, double x, double top,
                double designedHeight, bool stretch, const Frame& frame,
                std::vector<DrawCommand>& out, double& height);
  void MakeBarCode(BarCode& barCode, double x, double top, const Frame& frame,
                   std::vector<DrawCommand>& out);
  QString TextOf(TextComponent& text, const Frame& frame, QVariant& value, QString& format);
  QString SystemText(const SystemVariable& variable) const;
  QVariant FieldValue(const Frame& frame, const QString& field) const;
  const std::vector<int>& LinkedRows(SubReport& sub, const Frame& master);

  void StartPage();
  void FinishPage(bool last);
  void BreakPage();
  void RestartPage();
  void PrintPageBand(Band* band, double top, bool atBottom);
  bool PrintsPageBand(const Band& band, bool reportEnd) const;

  void Accumulate(Report& owner, int row);
  void ResetCalcs(Report& owner, const QString& group, bool all);
  Mark TakeMark() const;
  void Restore(const Mark& mark);

  Report& Main;
  QSizeF PageSize;
  double ContentWidth;
  QDateTime Now;
  bool FinalPass = true;
  PageSink Sink;                           // receives the pages of the final pass
  qdl::ProgressScope* Progress = nullptr;  // steps at each row of the report's own data
  // The run's stop ("Abbrechen"), asked at each row of the report's own data.
  std::stop_token Stop;
  std::deque<Page> Pages;                  // the pages not yet released, from page Released on
  std::deque<int> PageSets;                // page set of each of those pages
  size_t Released = 0;                     // pages handed over (or, in the counting pass, dropped)
  // Where the groups in progress that may still move to a new page began: their first page
  // (index from the report's start) and its page set.
  struct KeepPoint {
    size_t Page;
    int SetIndex;
  };
  std::vector<KeepPoint> KeepPoints;
  std::vector<int> SetCounts;
  std::vector<int> PriorSetCounts;
  std::vector<Frame> Frames;
  double Y = 0;
  double Limit = 0;
  double ContentTop = 0;  // where the flow begins on the page in progress
  bool AtPageTop = true;
  int PageNo = 0;
  int SetIndex = -1;
  bool PendingReset = false;
  std::vector<Calc*> Calcs;
  std::vector<Variable*> Variables;
  QHash<SubReport*, QHash<QString, std::vector<int>>> LinkCache;
  QHash<QString, QImage> ImageFiles;
};

}  // namespace report

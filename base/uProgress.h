#pragma once
// The progress window with its remaining-time estimate and the small wait-message window, for
// long loops anywhere in the program. The bookkeeping lives here; the user interface installs
// the windows that show it, so data code shows progress without linking widgets. Without an
// installed window the calls only keep count.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>

namespace qdl {

// What the progress window shows.
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void SetMessage(const QString& message) = 0;
  virtual void SetRemainingText(const QString& text) = 0;
  virtual void SetRange(int max, int position) = 0;
  // Repaints and lets pending window messages run.
  virtual void Refresh() = 0;
  // Offers the user to stop the work; `cancel` is called when he does.
  virtual void AllowCancel(std::function<void()> cancel) { (void)cancel; }
};

// The wait-message window lives as long as the object.
class WaitMessageView {
 public:
  virtual ~WaitMessageView() = default;
};

using ProgressViewFactory = std::function<std::unique_ptr<ProgressView>(
    const QString& message, const QString& remainingText, int max, int position)>;
using WaitMessageViewFactory =
    std::function<std::unique_ptr<WaitMessageView>(const QString& caption, const QString& message)>;

// An empty factory shows nothing. For the calling thread.
void setProgressViewFactory(ProgressViewFactory factory);
void setWaitMessageViewFactory(WaitMessageViewFactory factory);

// The windows and runs are the calling thread's: work on another thread has its own (and a real
// window only where the factory is installed, on the thread of the program's windows).

// Whether the windows are open; the position and maximum of the progress window (0 when none).
bool progressVisible();
int progressPosition();
int progressMax();
bool waitMessageVisible();

// Offers "Abbrechen" in the open progress window, for work that can stop at any step without
// leaving anything half done; progressCancelled() then tells whether the user pressed it. The
// button stops the run that lives; outside any run the window is a run of its own, which ends
// with it.
void allowProgressCancel();
bool progressCancelled();
// The one stop that "Abbrechen" requests, the run's (a ProgressRun's or a window's offering
// "Abbrechen"), else one that never stops. Work that is not on this thread, or that a server
// runs, takes it: CPU work asks it between steps (stopRequested), a server call ends through a
// std::stop_callback on it.
std::stop_token progressStopToken();

// Whether `stop` was requested: what CPU work asks between its steps. On the thread of the
// progress window the window first repaints and takes "Abbrechen", once 100 ms passed since it
// last did, so that a click reaches the token while the work keeps that thread; elsewhere, and for
// a token that can never stop, only the token is asked. Cheap enough for every row.
bool stopRequested(const std::stop_token& stop);

// Raised by CPU work that its stop token stopped, for the run that owns the token to catch:
// nothing of the work is complete, and nothing of it is to be output.
class WorkStopped : public std::exception {
 public:
  const char* what() const noexcept override;
};

// Raises WorkStopped once stopRequested(stop).
void throwIfStopped(const std::stop_token& stop);

// Work that is not counted follows in the open progress window (ProgressScope::Uncounted), for
// work that does not own the window; false once cancelled.
bool progressUncounted(const QString& message = QString());

// One piece of work that the operator stops as a whole, whichever of its phases' windows shows
// (the progress window, the cancellable work's window: views of the one run): "Abbrechen"
// pressed in any of them stops the run, also when the click is only handled while its window
// closes, and progressCancelled() then answers true until the outermost run ends, with or
// without a window. A report's run spans reading, preparing, building the pages and the output,
// so that nothing is shown, asked or marked after it. Runs nest: an inner run, and a window
// offering "Abbrechen" within one, share the outermost's stop. The run owns that stop (a
// std::stop_source), which every part of it takes through Token(). It is made on the thread
// whose windows show it; Token, Stop and Stopped may be called from any thread.
class ProgressRun {
 public:
  ProgressRun();
  ~ProgressRun();
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;
  bool Stopped() const { return stop_.stop_requested(); }
  std::stop_token Token() const { return stop_.get_token(); }
  // Stops the run as "Abbrechen" does.
  void Stop() { stop_.request_stop(); }

 private:
  std::stop_source stop_;  // shares its state with the outermost run's
};

// The progress window for the lifetime of the object: opened with `message` (and "Abbrechen"
// where `cancellable`), counting to 1 until SetCount tells the number of rows to come. A scope
// made while a window is open shows in that window and leaves it open when it ends.
class ProgressScope {
 public:
  ProgressScope(const QString& message, bool cancellable);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  void SetCount(int count);
  // Advances by `steps`; false once the user cancelled.
  bool Step(int steps = 1);
  // For work whose rows are not counted yet (a query being read): lets the window repaint and
  // take "Abbrechen" once 100 ms passed since it last did, without advancing; false once the
  // user cancelled. Cheap enough for every row.
  bool Poll();
  // Counts `count` rows and runs `work` on them slice by slice, [first, end) of at most `slice`
  // rows, advancing after each; false when the user cancelled (the rest is left undone).
  bool EachSlice(int count, int slice, const std::function<void(int first, int end)>& work);
  // Work that is not counted follows (the report computed from the rows read): the bar shows
  // that it is busy and the window gives no estimate until SetCount. False once cancelled.
  bool Uncounted(const QString& message = QString());
  // The steps still to come cost unlike those counted so far (the first pass of a two-pass
  // layout only counts pages): no estimate is shown until EstimateFromHere, which bases it on
  // the steps from then on only.
  void HoldEstimate();
  void EstimateFromHere();
  bool Cancelled() const { return progressCancelled(); }

 private:
  bool opened_;
};

// The wait-message window with the program's title for the lifetime of the object.
class WaitMessageScope {
 public:
  explicit WaitMessageScope(const QString& message);
  ~WaitMessageScope();
  WaitMessageScope(const WaitMessageScope&) = delete;
  WaitMessageScope& operator=(const WaitMessageScope&) = delete;
};

// "Verbleibende Zeit: ..." from the steps done since the estimate began (`done` steps took
// `elapsedMs`, `left` are still to come), "1 Sekunde" and "1 Minute" in the singular;
// "unbekannt", as the window opens with, until a second has passed and a step was made.
QString remainingTimeText(qint64 done, qint64 left, qint64 elapsedMs);

}  // namespace qdl

// Opens the progress window unless one is open or Max is not positive. Language "ITA" gives
// the Italian first estimate text.
void ShowProgress(const QString& message, int max, const QString& language = QString(),
                  int startPosition = 0);
// Changes message (when not empty) and maximum (when positive) of the open window and starts
// the estimate again; opens a window when none is open.
void UpdateProgress(const QString& message, int max, bool resetPosition = false);
// Advances the bar and refreshes the estimate every 2 % of the maximum; the window repaints and
// lets pending messages ("Abbrechen") run at those points, and between them once 100 ms passed.
void StepProgress(int delta = 1);
void HideProgress();

void ShowWaitMessage(const QString& caption, const QString& message);
void HideWaitMessage();

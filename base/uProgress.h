#pragma once
// The progress window with its remaining-time estimate and the small wait-message window, for
// long loops anywhere in the program. The bookkeeping lives here; the user interface installs
// the windows that show it, so data code shows progress without linking widgets. Without an
// installed window the calls only keep count.

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>
#include <memory>

// What the progress window shows.
class TProgressView {
 public:
  virtual ~TProgressView() = default;
  virtual void SetMessage(const QString& message) = 0;
  virtual void SetRemainingText(const QString& text) = 0;
  virtual void SetRange(int max, int position) = 0;
  // Repaints and lets pending window messages run.
  virtual void Refresh() = 0;
};

// The wait-message window lives as long as the object.
class TWaitMessageView {
 public:
  virtual ~TWaitMessageView() = default;
};

using TProgressViewFactory = std::function<std::unique_ptr<TProgressView>(
    const QString& message, const QString& remainingText, int max, int position)>;
using TWaitMessageViewFactory = std::function<std::unique_ptr<TWaitMessageView>(
    const QString& caption, const QString& message)>;

// An empty factory shows nothing.
void SetProgressViewFactory(TProgressViewFactory factory);
void SetWaitMessageViewFactory(TWaitMessageViewFactory factory);

// Opens the progress window unless one is open or Max is not positive. Language "ITA" gives
// the Italian first estimate text.
void ShowProgress(const QString& message, int max, const QString& language = QString(),
                  int startPosition = 0);
// Changes message (when not empty) and maximum (when positive) of the open window and starts
// the estimate again; opens a window when none is open.
void UpdateProgress(const QString& message, int max, bool resetPosition = false);
// Advances the bar and refreshes the estimate every 2 % of the maximum.
void StepProgress(int delta = 1);
void HideProgress();
bool ProgressVisible();
int ProgressPosition();
int ProgressMax();

void ShowWaitMessage(const QString& caption, const QString& message);
void HideWaitMessage();
bool WaitMessageVisible();

// "Verbleibende Zeit: ..." for the time left when Position of Max took ElapsedSeconds.
QString RemainingTimeText(int max, int position, qint64 elapsedSeconds);

#pragma once
// A progress window for tests: keeps what it was asked to show and, where a test says so, presses
// "Abbrechen" the moment it is offered, that is before the work's first step, once the bar
// has reached a position, once it shows work that is not counted, or as the window closes.

#include "base/uProgress.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>

namespace testsupport {

struct ProgressSeen {
  QStringList messages;
  int max = 0;
  int position = 0;
  bool cancelOffered = false;
  bool pressCancel = false;
  int pressCancelAt = 0;            // a position; 0: never
  bool pressCancelOnClose = false;  // a click handled only while the window closes
  bool pressCancelWhenBusy = false;
  bool busy = false;  // the bar showed work that is not counted (max and position kept)
};

// A moment at which a test presses "Abbrechen": once the bar reaches `at` (0: not so), as the
// window closes, or once it shows work that is not counted (a workbook being written); none: the
// work runs whole.
struct CancelMoment {
  const char* name;
  int at = 0;
  bool onClose = false;
  bool whenBusy = false;
  bool Stops() const { return at > 0 || onClose || whenBusy; }
  ProgressSeen Seen() const {
    ProgressSeen seen;
    seen.pressCancelAt = at;
    seen.pressCancelOnClose = onClose;
    seen.pressCancelWhenBusy = whenBusy;
    return seen;
  }
};

class RecordingProgressView : public qdl::ProgressView {
 public:
  explicit RecordingProgressView(ProgressSeen& seen) : seen_(seen) {}
  ~RecordingProgressView() override {
    if (cancel_ && seen_.pressCancelOnClose) cancel_();
  }
  RecordingProgressView(const RecordingProgressView&) = delete;
  RecordingProgressView& operator=(const RecordingProgressView&) = delete;
  void SetMessage(const QString& message) override { seen_.messages << message; }
  void SetRemainingText(const QString&) override {}
  void SetRange(int max, int position) override {
    if (max == 0) {
      seen_.busy = true;
      if (cancel_ && seen_.pressCancelWhenBusy) cancel_();
      return;
    }
    seen_.max = max;
    seen_.position = position;
    if (cancel_ && seen_.pressCancelAt > 0 && position >= seen_.pressCancelAt) cancel_();
  }
  void Refresh() override {}
  void AllowCancel(std::function<void()> cancel) override {
    seen_.cancelOffered = true;
    if (seen_.pressCancel) cancel();
    cancel_ = std::move(cancel);
  }

 private:
  ProgressSeen& seen_;
  std::function<void()> cancel_;
};

// Shows the progress through a RecordingProgressView for its lifetime.
class RecordingProgress {
 public:
  explicit RecordingProgress(ProgressSeen& seen) {
    qdl::setProgressViewFactory([&seen](const QString& message, const QString&, int max,
                                        int position) -> std::unique_ptr<qdl::ProgressView> {
      seen.messages << message;
      seen.max = max;
      seen.position = position;
      return std::make_unique<RecordingProgressView>(seen);
    });
  }
  ~RecordingProgress() { qdl::setProgressViewFactory({}); }
  RecordingProgress(const RecordingProgress&) = delete;
  RecordingProgress& operator=(const RecordingProgress&) = delete;
};

}  // namespace testsupport

#pragma once
// Reads one page from a scanner. The reading blocks for as long as the scanner takes, so the
// dialog runs it in a worker thread and can cancel it from the user-interface thread.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <atomic>
#include <functional>

class QThread;

namespace scan {

struct ScanSettings {
  QString Device;      // SANE device name
  QString Mode;        // empty: the device's own
  int Resolution = 0;  // dots per inch; 0: the device's own
};

enum class PageStatus { Captured, Cancelled, Failed };

struct Page {
  PageStatus Status = PageStatus::Failed;
  QImage Image;   // 8 bits per channel: grey or RGB; set when captured
  QString Error;  // SANE's words when failed
};

// Lets another thread stop a running read. Only the reading thread calls SANE: it sees the request
// between two calls (after the block of data being read) and cancels the scan itself. SANE's standard
// allows sane_cancel from anywhere, but backends that end a reader thread of their own in it (the
// "test" backend among them) are not safe against a sane_start or sane_read running at the same time.
class CancelToken {
 public:
  void Cancel() { cancelled_ = true; }
  bool IsCancelled() const { return cancelled_; }

 private:
  std::atomic<bool> cancelled_{false};
};

// Opens the device, sets mode and resolution, reads every frame of one page and closes the device.
// Needs a live scan::Session. progress gets 0..100 where the page's height is known.
Page readPage(const ScanSettings& settings, CancelToken& cancel,
              const std::function<void(int)>& progress = {});

// readPage in a worker thread; Finished arrives in the thread the reader lives in.
class PageReader : public QObject {
  Q_OBJECT
 public:
  explicit PageReader(ScanSettings settings, QObject* parent = nullptr);
  // Cancels a running read and waits for its thread.
  ~PageReader() override;

  void Start();
  void Cancel() { cancel_.Cancel(); }
  bool IsRunning() const;
  const Page& Result() const { return page_; }

 signals:
  void Progress(int percent);
  void Finished();

 private:
  ScanSettings settings_;
  CancelToken cancel_;
  Page page_;
  QThread* thread_ = nullptr;
};

}  // namespace scan

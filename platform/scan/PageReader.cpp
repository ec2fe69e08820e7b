/*
 * Reads one page through SANE and turns its raw frames into a QImage. PageReader runs readPage in
 * a worker thread; that opens the device, sets the options and leaves the frame loop to
 * readOpenDevice, whose bytes toImage converts once the last frame is in. The worker shares only
 * the cancel token and the settings with the reader's thread. Progress and the finished page go
 * back as queued calls, so page_ is written only in the thread the reader lives in.
 */
#include "platform/scan/PageReader.h"

#include "platform/scan/SaneApi_p.h"

#include <QtCore/QMetaObject>
#include <QtCore/QThread>

#include <sane/saneopts.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace scan {

namespace {

// One pass of the scanner: the bytes as sane_read delivered them, to be cut into lines with this
// pass's own bytes_per_line.
struct Frame {
  SANE_Parameters Parameters{};
  QByteArray Data;
};

// One sample of a line as 0..255. Grey line art stores 1 for black; 16-bit samples are in the
// machine's byte order.
int sample8(const uchar* line, int index, int depth, bool grayLineArt) {
  switch (depth) {
    case 1: {
      // The leftmost sample sits in the highest bit: index 10 is in byte 1, shifted right by 5. In
      // grey line art a set bit equals grayLineArt and gives 0, black; in colour frames a set bit
      // gives 255.
      const bool bit = (line[index / 8] >> (7 - index % 8)) & 1;
      return (bit != grayLineArt) ? 255 : 0;
    }
    case 16: {
      quint16 value = 0;
      std::memcpy(&value, line + 2 * index, sizeof value);
      // The high byte is the 8-bit value: 0xABCD becomes 0xAB.
      return value >> 8;
    }
    default:
      return line[index];
  }
}

// The frames of one page as one image: a grey frame, an RGB frame, or three single-colour passes.
QImage toImage(const std::vector<Frame>& frames) {
  if (frames.empty()) return {};
  const SANE_Parameters& first = frames.front().Parameters;
  const int width = first.pixels_per_line;
  const int bytesPerLine = first.bytes_per_line;
  if (width <= 0 || bytesPerLine <= 0) return {};
  int height = -1;
  for (const Frame& frame : frames) {
    // The height comes from the bytes received, since SANE may not know the number of lines
    // beforehand. A partial last line is dropped: 1050 bytes at 100 a line give 10 lines. The
    // shortest pass decides, so that no pass is read past its end.
    const int lines = static_cast<int>(frame.Data.size() / frame.Parameters.bytes_per_line);
    height = height < 0 ? lines : std::min(height, lines);
  }
  if (height <= 0) return {};
  const int depth = first.depth;
  if (first.format == SANE_FRAME_GRAY) {
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const uchar*>(frames.front().Data.constData()) +
                         static_cast<qsizetype>(y) * bytesPerLine;
      // Source lines are bytesPerLine apart and QImage aligns its own lines to 32 bits, so the two
      // are addressed separately instead of being copied as one block.
      uchar* out = image.scanLine(y);
      for (int x = 0; x < width; ++x) out[x] = static_cast<uchar>(sample8(line, x, depth, true));
    }
    return image;
  }
  QImage image(width, height, QImage::Format_RGB888);
  // A single-colour pass writes only its own channel, so the others need a defined start value.
  image.fill(Qt::black);
  for (const Frame& frame : frames) {
    const SANE_Parameters& p = frame.Parameters;
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const uchar*>(frame.Data.constData()) +
                         static_cast<qsizetype>(y) * p.bytes_per_line;
      uchar* out = image.scanLine(y);
      for (int x = 0; x < width; ++x) {
        if (p.format == SANE_FRAME_RGB) {
          for (int c = 0; c < 3; ++c)
            out[3 * x + c] = static_cast<uchar>(sample8(line, 3 * x + c, p.depth, false));
        } else {
          const int channel = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
          out[3 * x + channel] = static_cast<uchar>(sample8(line, x, p.depth, false));
        }
      }
    }
  }
  return image;
}

void setStringOption(SANE_Handle handle, const char* name, const QString& value) {
  const SaneApi& sane = saneLibrary();
  const int index = findOption(handle, name);
  // Index 0 is SANE's option count and -1 means not found, so neither may be set. An empty value
  // keeps the device's own setting.
  if (index <= 0 || value.isEmpty()) return;
  const SANE_Option_Descriptor* option = sane.sane_get_option_descriptor(handle, index);
  if (option->type != SANE_TYPE_STRING || !SANE_OPTION_IS_SETTABLE(option->cap)) return;
  QByteArray buffer = value.toUtf8();
  // SANE takes a string option as a buffer of option->size bytes, terminator included. With size
  // 10, "Gray" is padded with zeros to 10 bytes; a value too long for the size still gets its
  // terminator.
  buffer.resize(std::max<qsizetype>(option->size, buffer.size() + 1), '\0');
  sane.sane_control_option(handle, index, SANE_ACTION_SET_VALUE, buffer.data(), nullptr);
}

void setResolution(SANE_Handle handle, int dpi) {
  const SaneApi& sane = saneLibrary();
  const int index = findOption(handle, SANE_NAME_SCAN_RESOLUTION);
  if (index <= 0 || dpi <= 0) return;
  const SANE_Option_Descriptor* option = sane.sane_get_option_descriptor(handle, index);
  if (!SANE_OPTION_IS_SETTABLE(option->cap)) return;
  // SANE_FIX makes a 16.16 fixed-point number: 300 becomes 300 * 65536 = 19660800. A word of the
  // wrong kind would be read as a quite different resolution.
  SANE_Word value = option->type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi;
  if (option->type == SANE_TYPE_FIXED || option->type == SANE_TYPE_INT)
    sane.sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &value, nullptr);
}

Page failed(const QString& error) { return {PageStatus::Failed, {}, error}; }

Page cancelledPage() { return {PageStatus::Cancelled, {}, {}}; }

// Once the user asked to cancel, the page is not wanted any more: however the read then ends (an
// error of the device included), it ends as that cancel.
Page endedBy(SANE_Status status, const CancelToken& cancel) {
  if (status == SANE_STATUS_CANCELLED || cancel.IsCancelled()) return cancelledPage();
  return failed(statusText(status));
}

// Each turn of the outer loop reads one frame, the inner loop its blocks up to the end of data. It
// returns from many places without ending the scan, so the caller must call sane_cancel and
// sane_close afterwards.
Page readOpenDevice(SANE_Handle handle, CancelToken& cancel,
                    const std::function<void(int)>& progress) {
  const SaneApi& sane = saneLibrary();
  std::vector<Frame> frames;
  std::vector<SANE_Byte> buffer(64 * 1024);
  for (;;) {
    if (cancel.IsCancelled()) return cancelledPage();
    SANE_Status status = sane.sane_start(handle);
    if (status != SANE_STATUS_GOOD) return endedBy(status, cancel);
    Frame frame;
    // Asked only after sane_start, because before it SANE's parameters are just an estimate.
    if ((status = sane.sane_get_parameters(handle, &frame.Parameters)) != SANE_STATUS_GOOD)
      return endedBy(status, cancel);
    // Without a known number of lines expected stays 0, which turns off both the reservation and
    // the progress. The product is taken in 64 bits because a large page can exceed an int.
    const qint64 expected =
        frame.Parameters.lines > 0
            ? static_cast<qint64>(frame.Parameters.lines) * frame.Parameters.bytes_per_line
            : 0;
    if (expected > 0) frame.Data.reserve(expected);
    for (;;) {
      SANE_Int length = 0;
      status = sane.sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
      // Checked before the end of data: a cancel asked for during the last read wins.
      if (cancel.IsCancelled()) return cancelledPage();
      if (status == SANE_STATUS_EOF) break;
      if (status != SANE_STATUS_GOOD) return endedBy(status, cancel);
      frame.Data.append(reinterpret_cast<const char*>(buffer.data()), length);
      if (progress && expected > 0) {
        const int pass = static_cast<int>(frames.size());
        const int passes = frame.Parameters.format == SANE_FRAME_GRAY ||
                                   frame.Parameters.format == SANE_FRAME_RGB
                               ? 1
                               : 3;
        // Finished passes count in full: with three passes of 1000 bytes, 500 bytes into the
        // second give 100 * (1000 + 500) / 3000 = 50.
        progress(static_cast<int>((100 * (pass * expected + frame.Data.size())) /
                                  (passes * expected)));
      }
    }
    const bool last = frame.Parameters.last_frame;
    frames.push_back(std::move(frame));
    if (last) break;
  }
  if (cancel.IsCancelled()) return cancelledPage();
  QImage image = toImage(frames);
  if (image.isNull()) return failed(QStringLiteral("Der Scanner hat keine Bilddaten geliefert."));
  return {PageStatus::Captured, image, {}};
}

}  // namespace

Page readPage(const ScanSettings& settings, CancelToken& cancel,
              const std::function<void(int)>& progress) {
  try {
    const SaneApi& sane = saneLibrary();
    SANE_Handle handle = nullptr;
    const SANE_Status status = sane.sane_open(settings.Device.toUtf8().constData(), &handle);
    if (status != SANE_STATUS_GOOD) return failed(statusText(status));
    // The mode goes first because setting an option can change others; setResolution then looks up
    // its option afresh.
    setStringOption(handle, SANE_NAME_SCAN_MODE, settings.Mode);
    setResolution(handle, settings.Resolution);
    Page page = readOpenDevice(handle, cancel, progress);
    // Ends the scan in the device, the user's cancel included; SANE asks for it after the last
    // frame as well.
    sane.sane_cancel(handle);
    sane.sane_close(handle);
    return page;
  } catch (const std::runtime_error& e) {
    return failed(QString::fromUtf8(e.what()));
  }
}

PageReader::PageReader(ScanSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

// The worker uses this object's members, so it must have ended before they go. The wait lasts
// until the SANE call in progress returns.
PageReader::~PageReader() {
  if (!thread_) return;
  cancel_.Cancel();
  thread_->wait();
  delete thread_;
}

bool PageReader::IsRunning() const { return thread_ && thread_->isRunning(); }

void PageReader::Start() {
  // The thread pointer stays set after the read, so a reader reads one page only; a further call
  // does nothing.
  if (thread_) return;
  thread_ = QThread::create([this] {
    Page page = readPage(settings_, cancel_, [this](int percent) {
      QMetaObject::invokeMethod(this, [this, percent] { emit Progress(percent); },
                                Qt::QueuedConnection);
    });
    // Queued to the same object as the progress calls, so Finished comes after the last Progress,
    // and the page is stored before anyone hears of it.
    QMetaObject::invokeMethod(
        this,
        [this, page = std::move(page)]() mutable {
          page_ = std::move(page);
          emit Finished();
        },
        Qt::QueuedConnection);
  });
  thread_->start();
}

}  // namespace scan

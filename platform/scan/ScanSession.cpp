/*
 * Keeps SANE initialised while sessions are open and copies device and option data out of it.
 * Sessions share a count under a mutex: the first successful one calls sane_init, the last one to
 * go calls sane_exit. ReadOptions opens the device for itself and closes it again before
 * returning, so no handle outlives the call.
 */
#include "platform/scan/ScanSession.h"

#include "platform/scan/SaneApi_p.h"

#include <QtCore/QMutex>

#include <sane/saneopts.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace scan {

namespace {

// Guards sessionCount and holds across sane_init and sane_exit, so that one session cannot start
// SANE while another ends it.
QMutex sessionMutex;
int sessionCount = 0;

QString text(SANE_String_Const value) { return value ? QString::fromUtf8(value) : QString(); }

// A range offers the usual steps that lie inside it, so the chooser stays short.
QList<int> resolutionsOfRange(const SANE_Range& range, bool fixed) {
  const auto value = [fixed](SANE_Word word) {
    // Fixed-point values are rounded to the nearest whole dpi, as a plain cast would turn 299.99
    // into 299.
    return fixed ? static_cast<int>(SANE_UNFIX(word) + 0.5) : static_cast<int>(word);
  };
  const int low = value(range.min);
  const int high = value(range.max);
  QList<int> result;
  for (int dpi : {75, 100, 150, 200, 300, 400, 600, 1200, 2400})
    if (dpi >= low && dpi <= high) result.append(dpi);
  // A range of 50 to 600 offers 75 up to 600. One of 110 to 140 holds none of the steps, so its
  // lower end is offered and the list is never empty.
  if (result.isEmpty()) result = {low};
  return result;
}

}  // namespace

QString Device::Caption() const {
  // With neither vendor nor model only the joining blank is left, which trimmed() removes; the
  // caption is then the bare name.
  QString caption = (Vendor + QLatin1Char(' ') + Model).trimmed();
  return caption.isEmpty() ? Name : caption + QStringLiteral(" (") + Name + QLatin1Char(')');
}

Session::Session() {
  QMutexLocker lock(&sessionMutex);
  try {
    const SaneApi& sane = saneLibrary();
    if (sessionCount == 0) {
      SANE_Int version = 0;
      const SANE_Status status = sane.sane_init(&version, nullptr);
      if (status != SANE_STATUS_GOOD) {
        error_ = statusText(status);
        return;
      }
    }
    // Counted only once SANE runs: after a failed sane_init the count is still 0, so the next
    // session tries again.
    ++sessionCount;
    open_ = true;
  } catch (const std::runtime_error& e) {
    error_ = QString::fromUtf8(e.what());
  }
}

Session::~Session() {
  // A session that did not open was not counted and must not lower the count for the others.
  if (!open_) return;
  QMutexLocker lock(&sessionMutex);
  if (--sessionCount == 0) saneLibrary().sane_exit();
}

QList<Device> Session::Devices() const {
  QList<Device> result;
  if (!open_) return result;
  const SANE_Device** list = nullptr;
  if (saneLibrary().sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list) return result;
  // The list ends with a null pointer and belongs to SANE, which may replace it on the next query,
  // so its texts are copied.
  for (; *list; ++list)
    result.append({text((*list)->name), text((*list)->vendor), text((*list)->model),
                   text((*list)->type)});
  return result;
}

bool Session::ReadOptions(const QString& deviceName, DeviceOptions& options) {
  // Reset first, so that a failure leaves nothing of a device read earlier.
  options = DeviceOptions();
  if (!open_) return false;
  const SaneApi& sane = saneLibrary();
  SANE_Handle handle = nullptr;
  const SANE_Status status = sane.sane_open(deviceName.toUtf8().constData(), &handle);
  if (status != SANE_STATUS_GOOD) {
    error_ = statusText(status);
    return false;
  }
  if (const int index = findOption(handle, SANE_NAME_SCAN_MODE); index > 0) {
    const SANE_Option_Descriptor* option = sane.sane_get_option_descriptor(handle, index);
    if (option->type == SANE_TYPE_STRING) {
      if (option->constraint_type == SANE_CONSTRAINT_STRING_LIST)
        for (const SANE_String_Const* mode = option->constraint.string_list; *mode; ++mode)
          options.Modes.append(text(*mode));
      // One byte more than the option's size, all zero, so the text ends even if the device fills
      // the whole size: size 10 gives 11 bytes.
      std::vector<char> value(static_cast<size_t>(std::max(option->size, 1)) + 1, '\0');
      if (sane.sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) ==
          SANE_STATUS_GOOD)
        options.Mode = QString::fromUtf8(value.data());
    }
  }
  if (const int index = findOption(handle, SANE_NAME_SCAN_RESOLUTION); index > 0) {
    const SANE_Option_Descriptor* option = sane.sane_get_option_descriptor(handle, index);
    const bool fixed = option->type == SANE_TYPE_FIXED;
    if (fixed || option->type == SANE_TYPE_INT) {
      const auto dpi = [fixed](SANE_Word word) {
        return fixed ? static_cast<int>(SANE_UNFIX(word) + 0.5) : static_cast<int>(word);
      };
      if (option->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* words = option->constraint.word_list;
        // The first word of the list is its length: 3, 75, 150, 300 offers three resolutions.
        for (SANE_Word i = 1; i <= words[0]; ++i) options.Resolutions.append(dpi(words[i]));
      } else if (option->constraint_type == SANE_CONSTRAINT_RANGE) {
        options.Resolutions = resolutionsOfRange(*option->constraint.range, fixed);
      }
      SANE_Word value = 0;
      // The call writes option->size bytes, so an option holding several words would overrun the
      // single one here.
      if (option->size == static_cast<SANE_Int>(sizeof(SANE_Word)) &&
          sane.sane_control_option(handle, index, SANE_ACTION_GET_VALUE, &value, nullptr) ==
              SANE_STATUS_GOOD)
        options.Resolution = dpi(value);
      // The current value is added when the list lacks it, so the chooser can select it: 240 goes
      // between 200 and 300. A value that could not be read stays 0 and is left out.
      if (options.Resolution > 0 && !options.Resolutions.contains(options.Resolution)) {
        options.Resolutions.append(options.Resolution);
        std::sort(options.Resolutions.begin(), options.Resolutions.end());
      }
    }
  }
  sane.sane_close(handle);
  return true;
}

}  // namespace scan

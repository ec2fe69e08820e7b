#pragma once
// The peak resident memory of one step, for tests that bound what a reader takes. The figure is
// the process's: run the step in a process of its own (a death test in the "threadsafe" style).

#include <QtCore/QFile>

#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

// A value of /proc/self/status in KiB ("VmHWM:"); 0 when missing.
inline long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    long value = 0;
    if (key == field && status >> value) return value;
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

// Whether the peak can be started afresh (Linux's clear_refs) and tells what the code takes:
// AddressSanitizer pads and holds back every block.
inline bool CanMeasurePeakMemory() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return false;
#endif
#endif
  return QFile(QStringLiteral("/proc/self/clear_refs")).open(QIODevice::WriteOnly);
}

// How far the peak resident memory rises above the memory in use before `step`, in bytes.
inline long long PeakMemoryOf(const std::function<void()>& step) {
  {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly)) clearRefs.write("5");
  }
  const long before = StatusKiB("VmHWM:");
  step();
  return (StatusKiB("VmHWM:") - before) * 1024LL;
}

}  // namespace testsupport

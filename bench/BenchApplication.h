#pragma once
// The application of a benchmark that opens windows: Qt's offscreen platform unless the
// environment names another, without that platform's warnings (BenchSupport.h).

#include "bench/BenchSupport.h"

#include <QtWidgets/QApplication>

namespace bench {

inline int& withOffscreenPlatform(int& argc) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return argc;
}

class OffscreenApplication : public QApplication {
 public:
  OffscreenApplication(int& argc, char** argv) : QApplication(withOffscreenPlatform(argc), argv) {
    dropOffscreenWarnings();
  }
};

}  // namespace bench

#pragma once
// Shared helpers of the office tests: a recorded debug log and message dialogs that answer OK.

#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

using RecordingDialogs = testsupport::RecordingMessages;

// Installs the dialog recorder and a debug-log recorder for the lifetime of the object.
class RecordedOutput {
 public:
  RecordedOutput() : dialogs(std::make_shared<RecordingDialogs>()) {
    qdl::setMessageDialogService(dialogs);
    qdl::setDebugLogSink([this](const QString& label, const QString& text) {
      log << label + QStringLiteral(": ") + text;
    });
  }
  ~RecordedOutput() {
    qdl::setMessageDialogService(nullptr);
    qdl::setDebugLogSink({});
  }
  RecordedOutput(const RecordedOutput&) = delete;
  RecordedOutput& operator=(const RecordedOutput&) = delete;

  std::shared_ptr<RecordingDialogs> dialogs;
  QStringList log;
};

inline void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

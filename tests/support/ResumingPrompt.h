#pragma once
// The operator asked after a lost connection, for tests whose server stopped answering through a
// SilentProxy: the answer lets the proxy speak again and asks for the retry; the questions are
// kept.

#include "framework/sql/uConnectionGuard.h"
#include "tests/support/SilentProxy.h"

#include <QtCore/QStringList>

namespace testsupport {

class ResumingPrompt : public qdl::ReconnectPrompt {
 public:
  explicit ResumingPrompt(SilentProxy& proxy) : proxy_(proxy) {}
  bool AskRetry(const QString& message) override {
    messages << message;
    proxy_.resume();
    return true;
  }
  QStringList messages;

 private:
  SilentProxy& proxy_;
};

}  // namespace testsupport

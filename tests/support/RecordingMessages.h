#pragma once
// A message service for tests: keeps every text (and its kind) it was asked to show instead of
// showing it, and answers from a script, then with `answer` once the script is used up.

#include "base/uMessageDialogs.h"

#include <QtCore/QStringList>

#include <deque>
#include <vector>

namespace testsupport {

class RecordingMessages : public qdl::MessageDialogService {
 public:
  explicit RecordingMessages(int defaultAnswer = qdl::mrOk) : answer(defaultAnswer) {}

  int Show(const QString& text, qdl::MsgDlgType type, std::uint32_t) override {
    texts << text;
    types.push_back(type);
    if (answers.empty()) return answer;
    const int next = answers.front();
    answers.pop_front();
    return next;
  }

  QStringList texts;
  std::vector<qdl::MsgDlgType> types;
  std::deque<int> answers;
  int answer;
};

}  // namespace testsupport

// What a handler's failure tells the user: the memory that ran out in German, and the stop of a
// reading's attach as a stop, whether the handler runs guarded or as an event of the windows.

#include "base/uMessageDialogs.h"
#include "framework/data/StoppableAttach.h"
#include "framework/ui/fBase.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stop_token>

namespace test_failure_texts {

// An object whose events run `handler`.
class Handling : public QObject {
 public:
  explicit Handling(std::function<void()> handler) : handler_(std::move(handler)) {}
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    handler_();
    return true;
  }

 private:
  std::function<void()> handler_;
};

void AttachStopped() {
  std::stop_source stop;
  stop.request_stop();
  qdl::attachStoppable([] { return std::unique_ptr<db::Connection>(); }, QStringLiteral("daten"),
                       stop.get_token());
}

TEST(FailureTexts, AHandlersFailureIsToldInGermanAndAStoppedAttachAsAStop) {
  TestApplication();
  struct Case {
    const char* name;
    std::function<void()> raise;
    QString text;
    qdl::MsgDlgType type;
  } cases[] = {
      {"memory", [] { throw std::bad_alloc(); },
       QStringLiteral("Für diesen Vorgang reicht der Arbeitsspeicher nicht aus. Schließen Sie "
                      "andere Fenster oder Programme und versuchen Sie es erneut."),
       qdl::MsgDlgType::mtError},
      {"stopped attach", AttachStopped, QStringLiteral("Der Vorgang wurde abgebrochen."),
       qdl::MsgDlgType::mtInformation},
  };
  const auto messages = std::make_shared<testsupport::RecordingMessages>();
  qdl::setMessageDialogService(messages);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages->texts.clear();
    messages->types.clear();
    qdl::guarded(c.raise);
    Handling handling(c.raise);
    QCoreApplication::postEvent(&handling, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // what the event raised is shown after it
    ASSERT_EQ(messages->texts.size(), 2);
    EXPECT_EQ(messages->texts[0], c.text);
    EXPECT_TRUE(messages->texts[1].endsWith(c.text)) << messages->texts[1].toStdString();
    EXPECT_EQ(messages->types, std::vector<qdl::MsgDlgType>(2, c.type));
  }
  qdl::setMessageDialogService(nullptr);
}

}  // namespace test_failure_texts

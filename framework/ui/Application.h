#pragma once
// The program's application object. What a handler raises is caught where Qt delivers the
// event, before it could unwind through the event loop (and the window system's code below it):
// during a job's wait it is shown once the wait is over (qdl::runJobWait), otherwise at once
// after the event, in German; the program goes on.

#include <QtWidgets/QApplication>

namespace qdl {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace qdl

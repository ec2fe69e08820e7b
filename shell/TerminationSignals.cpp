#include "shell/TerminationSignals.h"

#include "platform/sql/SqlConnection.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <unistd.h>

namespace {

// [0] is written by the signal handler, [1] read on the GUI thread.
int terminationSignalSockets[2] = {-1, -1};

std::function<void()>& terminationRequestCallback() {
  static std::function<void()> callback;
  return callback;
}

// Only what is safe in a signal handler: one byte into the socket, errno kept for the code that
// the signal interrupted. A full socket already holds a request.
void writeTerminationSignalByte(int /*signal*/) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(terminationSignalSockets[0], &byte, 1);
  errno = savedErrno;
}

// Signals that came together make one request.
void readTerminationSignalBytes() {
  char bytes[64];
  bool any = false;
  while (::read(terminationSignalSockets[1], bytes, sizeof bytes) > 0) any = true;
  if (any && terminationRequestCallback()) terminationRequestCallback()();
}

void installTerminationSignalHandlers() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0,
                   terminationSignalSockets) != 0)
    throw std::runtime_error("No socket pair for the termination signals");
  auto* notifier = new QSocketNotifier(terminationSignalSockets[1], QSocketNotifier::Read,
                                       QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, &readTerminationSignalBytes);

  struct sigaction action {};
  action.sa_handler = &writeTerminationSignalByte;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the interrupted reads and waits go on
  for (const int signal : {SIGTERM, SIGINT})
    if (::sigaction(signal, &action, nullptr) != 0)
      throw std::runtime_error("The termination signals' handler was refused");
}

}  // namespace

namespace qdl {

void watchTerminationSignals(std::function<void()> onRequest) {
  terminationRequestCallback() = std::move(onRequest);
  if (terminationSignalSockets[0] < 0) installTerminationSignalHandlers();
  // The request comes through our handler; the client's only must not end the engine.
  db::setTerminationRequestHandler([] {});
}

}  // namespace qdl

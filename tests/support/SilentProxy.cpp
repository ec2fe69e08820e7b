/*
 * Relays TCP connections between clients on a loopback port of its own and a database server on
 * the same host, and can stop relaying while every connection stays open. One thread does all the
 * socket work; the other methods only set a flag and then write to a pipe that wakes it.
 */
#include "tests/support/SilentProxy.h"

#include <QtCore/QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace testsupport {
namespace {

sockaddr_in loopback(unsigned short port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A write may take only part of the data: if 4 of 10 bytes go, the loop continues with the other
// 6.
bool writeAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

SilentProxy::SilentProxy(const QString& serverDatabase) {
  static const QRegularExpression form(QStringLiteral("^127\\.0\\.0\\.1/(\\d+):(.*)$"));
  const QRegularExpressionMatch match = form.match(serverDatabase);
  if (!match.hasMatch()) throw std::invalid_argument("no database on the loopback server");
  upstream_ = static_cast<unsigned short>(match.captured(1).toUInt());
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the system choose a free port, which getsockname then reads back into the address.
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_, 16) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("the proxy cannot listen");
  database_ = QStringLiteral("127.0.0.1/%1:%2").arg(ntohs(address.sin_port)).arg(match.captured(2));
  thread_ = std::thread([this] { serve(); });
}

SilentProxy::~SilentProxy() {
  // The flag must be set before the wake-up, or the thread could look too early and sleep on. The
  // descriptors are closed only after the join, when nothing uses them any more.
  ending_ = true;
  wake();
  thread_.join();
  ::close(listen_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void SilentProxy::silence() {
  silent_ = true;
  wake();
}

void SilentProxy::resume() {
  silent_ = false;
  wake();
}

// The byte carries no meaning; the thread reads the flags again after each wake-up.
void SilentProxy::wake() {
  const char byte = 0;
  (void)!::write(wake_[1], &byte, 1);
}

void SilentProxy::serve() {
  std::vector<std::pair<int, int>> links;  // client, server
  std::vector<char> buffer(65536);
  for (;;) {
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
    const bool silent = silent_;
    // While silent, only the pipe is watched. What peers send waits in the kernel's buffers and is
    // forwarded after the resume.
    if (!silent) {
      fds.push_back({listen_, POLLIN, 0});
      for (const auto& [client, server] : links) {
        fds.push_back({client, POLLIN, 0});
        fds.push_back({server, POLLIN, 0});
      }
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) {
      char drained[64];
      (void)!::read(wake_[0], drained, sizeof drained);
      if (ending_) break;
      continue;
    }
    if (silent) continue;
    std::vector<std::pair<int, int>> kept;
    for (size_t i = 0; i < links.size(); ++i) {
      const auto [client, server] = links[i];
      bool open = true;
      // Slots 0 and 1 are the pipe and the listener, so link 0 has slots 2 and 3, link 1 has 4 and
      // 5. This holds only while links keeps the order it had when fds was built.
      for (const auto& [from, to, event] : {std::tuple{client, server, fds[2 + 2 * i].revents},
                                            std::tuple{server, client, fds[3 + 2 * i].revents}}) {
        // Hang-ups and errors count as events too: the read then gives 0 or less and the link is
        // closed in both directions.
        if (!open || event == 0) continue;
        const ssize_t read = ::read(from, buffer.data(), buffer.size());
        const std::chrono::milliseconds lag = lag_;
        // Delays the server's answers only, but the sleep holds up all links, since they share
        // this thread.
        if (from == server && read > 0 && lag.count() > 0) std::this_thread::sleep_for(lag);
        open = read > 0 && writeAll(to, buffer.data(), read);
      }
      if (open) {
        kept.push_back(links[i]);
      } else {
        ::close(client);
        ::close(server);
      }
    }
    links = std::move(kept);
    // New links join after the loop above, because they have no slots in this round's fds.
    if (fds[1].revents & POLLIN) {
      const int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const sockaddr_in address = loopback(upstream_);
      if (client >= 0 && server >= 0 &&
          ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        links.emplace_back(client, server);
      } else {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
      }
    }
  }
  for (const auto& [client, server] : links) {
    ::close(client);
    ::close(server);
  }
}

}  // namespace testsupport

#pragma once
// A server that stops answering, for tests: a loopback TCP proxy in front of the test server
// (QDL_TEST_FB_SERVER) that forwards both ways until silence() is called, then reads and writes
// nothing more and accepts nothing more, keeping every connection open, as a server does that
// hangs or a network that drops every packet. resume() forwards again; lag() delays each answer,
// as a slow network does. Nothing of the server's own process is touched.

#include <QtCore/QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport {

class SilentProxy {
 public:
  // `serverDatabase` is a "127.0.0.1/<port>:<file>" database on the test server.
  explicit SilentProxy(const QString& serverDatabase);
  ~SilentProxy();
  SilentProxy(const SilentProxy&) = delete;
  SilentProxy& operator=(const SilentProxy&) = delete;

  // The same database reached through the proxy.
  QString database() const { return database_; }
  void silence();
  void resume();
  // Each answer of the server reaches the client `lag` late, as over a slow network.
  void lag(std::chrono::milliseconds lag) { lag_ = lag; }

 private:
  void serve();
  void wake();

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  unsigned short upstream_ = 0;
  QString database_;
  std::atomic<bool> silent_ = false;
  std::atomic<bool> ending_ = false;
  std::atomic<std::chrono::milliseconds> lag_{std::chrono::milliseconds(0)};
  std::thread thread_;
};

}  // namespace testsupport

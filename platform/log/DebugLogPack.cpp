/*
 * Builds one logger from the settings and sends masked, labelled lines through it. configure opens
 * the wanted destinations, collects a German description of them and then swaps the shared logger;
 * write copies that logger's pointer and logs outside the lock. A null pointer means the pack is
 * off, as it is before the first configure and after shutdown. The shared pointer is touched only
 * while PackMutex is held.
 */
#include "platform/log/DebugLogPack.h"

#include "platform/log/SecretMask.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <arpa/inet.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/sinks/tcp_sink.h>
#include <spdlog/sinks/udp_sink.h>

#include <memory>
#include <mutex>
#include <netdb.h>
#include <vector>

namespace logpack {

namespace {
// Mutex and logger are function-local statics, built on first use, so they are ready even for code
// that runs before main.
std::mutex& PackMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<spdlog::logger>& PackLogger() {
  static std::shared_ptr<spdlog::logger> logger;
  return logger;
}

// The UDP destination takes an address; a host name is resolved once here. (The resolver of the
// C library rather than Qt Network, which would load its libraries at every program start.)
QString Ipv4Address(const QString& host) {
  // Literal addresses come back in normalized spelling without a lookup, IPv6 ones too, despite
  // the name; a host name is resolved to IPv4 only. An empty result means that no address was
  // found.
  const QByteArray text = host.trimmed().toLatin1();
  char address[INET6_ADDRSTRLEN] = {};
  in_addr v4{};
  if (inet_pton(AF_INET, text.constData(), &v4) == 1)
    return QString::fromLatin1(inet_ntop(AF_INET, &v4, address, sizeof address));
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.constData(), &v6) == 1)
    return QString::fromLatin1(inet_ntop(AF_INET6, &v6, address, sizeof address));

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(QUrl::toAce(host).constData(), nullptr, &hints, &found) != 0) return {};
  QString result;
  if (found && found->ai_family == AF_INET) {
    const auto* socket = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    result = QString::fromLatin1(inet_ntop(AF_INET, &socket->sin_addr, address, sizeof address));
  }
  freeaddrinfo(found);
  return result;
}

spdlog::sink_ptr OpenFileSink(const QString& fileName, QStringList& described) {
  const QString folder = QFileInfo(fileName).absolutePath();
  QDir().mkpath(folder);
  try {
    // `false` makes the sink append. configure opens the file while the previous logger may still
    // hold it, so truncating would drop entries already written.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(fileName.toStdString(), false);
    // Debug entries may name people and records: the owner alone reads them.
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    described << QStringLiteral("Logdatei %1").arg(fileName);
    return sink;
  } catch (const spdlog::spdlog_ex&) {
    described << QStringLiteral("Logdatei %1 nicht beschreibbar").arg(fileName);
    return nullptr;
  }
}

spdlog::sink_ptr OpenNetworkSink(const Settings& settings, QStringList& described) {
  const QString target =
      QStringLiteral("%1:%2").arg(settings.NetworkHost).arg(settings.NetworkPort);
  try {
    if (settings.NetworkUdp) {
      const QString address = Ipv4Address(settings.NetworkHost);
      // Thrown to the handler below, so that an unknown host is described and skipped like a sink
      // that fails to open.
      if (address.isEmpty()) throw spdlog::spdlog_ex("unknown host");
      described << QStringLiteral("UDP %1").arg(target);
      return std::make_shared<spdlog::sinks::udp_sink_mt>(
          spdlog::sinks::udp_sink_config(address.toStdString(), settings.NetworkPort));
    }
    spdlog::sinks::tcp_sink_config config(settings.NetworkHost.toStdString(), settings.NetworkPort);
    config.lazy_connect = true;  // connects at the first entry, never while configuring
    // Names the target only; no connection has been tried at this point.
    described << QStringLiteral("TCP %1").arg(target);
    return std::make_shared<spdlog::sinks::tcp_sink_mt>(config);
  } catch (const spdlog::spdlog_ex&) {
    described << QStringLiteral("Netzwerk %1 nicht erreichbar").arg(target);
    return nullptr;
  }
}
}  // namespace

QString configure(const Settings& settings) {
  QStringList described;
  std::vector<spdlog::sink_ptr> sinks;
  if (settings.Active) {
    if (settings.LogFile && !settings.LogFileName.isEmpty())
      if (auto sink = OpenFileSink(settings.LogFileName, described)) sinks.push_back(sink);
    if (settings.LiveViewer) {
      sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
      described << QStringLiteral("Live-Ansicht stderr");
    }
    if (settings.Network)
      if (auto sink = OpenNetworkSink(settings, described)) sinks.push_back(sink);
  }

  // Stays null when the pack is inactive; storing it below is what switches logging off.
  std::shared_ptr<spdlog::logger> logger;
  if (settings.Active) {
    logger = std::make_shared<spdlog::logger>("quendorlast", sinks.begin(), sinks.end());
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
    logger->set_level(spdlog::level::trace);
    // Trace is the lowest level, so each entry is flushed at once and the last lines before a
    // crash are not left in a buffer.
    logger->flush_on(spdlog::level::trace);
    // A destination that fails (a listener gone away) must not disturb the program.
    logger->set_error_handler([](const std::string&) {});
  }
  {
    std::lock_guard lock(PackMutex());
    PackLogger() = logger;
  }
  if (!settings.Active) return QStringLiteral("Aus");
  if (described.isEmpty()) described << QStringLiteral("ohne Ziel");
  return QStringLiteral("Aktiv: ") + described.join(QStringLiteral(", "));
}

bool write(const QString& label, const QString& text) {
  std::shared_ptr<spdlog::logger> logger;
  {
    // The copy keeps the logger and its sinks alive if configure or shutdown replaces the shared
    // one meanwhile, and a slow destination does not make other callers wait for the mutex.
    std::lock_guard lock(PackMutex());
    logger = PackLogger();
  }
  if (!logger) return false;
  // Label "DB" with text "pwd=abc" gives "DB: pwd=****"; a label that itself names a secret masks
  // the whole text.
  const QString line = label + QStringLiteral(": ") + maskSecrets(label, text);
  logger->info(line.toStdString());
  // True says that the pack is on, even when it has no destination or one of them failed.
  return true;
}

void flush() {
  std::lock_guard lock(PackMutex());
  if (PackLogger()) PackLogger()->flush();
}

void shutdown() {
  std::lock_guard lock(PackMutex());
  if (PackLogger()) PackLogger()->flush();
  PackLogger().reset();
}

}  // namespace logpack

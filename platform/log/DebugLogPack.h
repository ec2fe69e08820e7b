#pragma once
// The debug logging pack: labelled texts to a log file, a live destination and a network
// destination, each switched on its own. The live destination is the program's standard error
// (start the program from a terminal, or redirect it, to watch). The network destination sends
// each entry as one line over TCP (reconnecting when the connection drops) or as one UDP
// datagram. Texts pass through maskSecrets before they go anywhere.

#include <QtCore/QString>

#include <cstdint>

namespace logpack {

struct Settings {
  bool Active = false;
  bool LiveViewer = false;
  bool LogFile = true;
  QString LogFileName;
  bool Network = false;
  QString NetworkHost = QStringLiteral("127.0.0.1");
  std::uint16_t NetworkPort = 3434;
  bool NetworkUdp = false;
};

// Switches and points the pack; returns a description of the destinations in force. A
// destination that cannot be opened is left out and named in the description.
QString configure(const Settings& settings);
// Writes one entry; false when the pack is off (the caller may log elsewhere).
bool write(const QString& label, const QString& text);
void flush();
// Switches the pack off and closes its destinations.
void shutdown();

}  // namespace logpack

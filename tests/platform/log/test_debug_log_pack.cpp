// The debug logging pack against real destinations: a file, a UDP listener and a TCP listener on
// loopback.

#include "platform/log/DebugLogPack.h"
#include "platform/log/SecretMask.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtNetwork/QUdpSocket>

#include <gtest/gtest.h>

namespace test_debug_log_pack {

// Sockets want an application object; one for the whole test program.
void EnsureApplication() {
  // Qt allows one application object per process, so an existing one is kept.
  if (QCoreApplication::instance()) return;
  // QCoreApplication holds argc by reference and keeps using argv, so both must live as long as
  // the application; locals on the stack would not.
  static int argc = 1;
  static char name[] = "test_platform_log";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

// A file that cannot be opened reads as empty, so a check that some text is absent proves
// something only beside one that finds text.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LogPackTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running without a directory.
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(dir_.isValid());
  }
  // The pack's configuration is shared by the whole process, so each test ends it. This runs
  // before the fixture is destroyed, while the temporary directory still exists.
  void TearDown() override { logpack::shutdown(); }
  QTemporaryDir dir_;
};

// A key counts when the password word is only part of it, as in DBPassword or SmtpPwd. Its value
// ends at a semicolon, comma or ampersand, and the text around it keeps its spacing. A label that
// is itself such a word masks the whole text, whatever it holds.
TEST(SecretMask, ValuesOfPasswordKeysAreMasked) {
  const struct {
    const char* label;
    const char* text;
    const char* expected;
  } cases[] = {
      {"SQL", "user=SYSDBA;password=masterkey;role=x", "user=SYSDBA;password=****;role=x"},
      {"Quarn", "DBPassword: geheim", "DBPassword: ****"},
      {"Login", "Kennwort = abc, Operator=QDL", "Kennwort = ****, Operator=QDL"},
      {"Mail", "SmtpPwd=xyz&next=1", "SmtpPwd=****&next=1"},
      {"Passwort", "anything at all", "****"},
      {"SQL", "select * from OPERATOR where ID = 5", "select * from OPERATOR where ID = 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(logpack::maskSecrets(QString::fromUtf8(c.label), QString::fromUtf8(c.text)),
              QString::fromUtf8(c.expected));
  }
}

TEST_F(LogPackTest, FileDestinationGetsEntriesWithSecretsMasked) {
  logpack::Settings settings;
  settings.Active = true;
  settings.LogFile = true;
  // The "logs" folder is not created here, so the pack has to make it.
  settings.LogFileName = dir_.filePath(QStringLiteral("logs/Quendorlast.csl"));
  const QString description = logpack::configure(settings);
  EXPECT_TRUE(description.contains(settings.LogFileName)) << description;

  ASSERT_TRUE(logpack::write(QStringLiteral("SQL"),
                             QStringLiteral("connect user=SYSDBA;password=masterkey")));
  ASSERT_TRUE(logpack::write(QStringLiteral("Passwort"), QStringLiteral("masterkey")));
  // Entries may still be buffered, so they are flushed before the file is read.
  logpack::flush();
  const QByteArray log = ReadFile(settings.LogFileName);
  EXPECT_TRUE(log.contains("SQL: connect user=SYSDBA;password=****")) << log.toStdString();
  EXPECT_TRUE(log.contains("Passwort: ****")) << log.toStdString();
  // The same word went in twice, once inside a connect text and once as a whole entry, so this
  // covers both ways of masking.
  EXPECT_FALSE(log.contains("masterkey"));
  EXPECT_FALSE(QFileInfo(settings.LogFileName).permissions() &
               (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(LogPackTest, SwitchedOffThePackWritesNothing) {
  const QString file = dir_.filePath(QStringLiteral("off.csl"));
  logpack::Settings settings;
  settings.Active = false;
  settings.LogFileName = file;
  EXPECT_EQ(logpack::configure(settings), u"Aus");
  // The return value tells the caller that the entry went nowhere.
  EXPECT_FALSE(logpack::write(QStringLiteral("SQL"), QStringLiteral("text")));
  EXPECT_FALSE(QFileInfo::exists(file));
}

// The pack writing to the network only, at `host`:`port`.
logpack::Settings NetworkSettings(const QString& host, quint16 port, bool udp) {
  logpack::Settings settings;
  settings.Active = true;
  // Switched off explicitly, so that the network is the only destination under test.
  settings.LogFile = false;
  settings.Network = true;
  settings.NetworkUdp = udp;
  settings.NetworkHost = host;
  settings.NetworkPort = port;
  return settings;
}

// By address and by name; a host that does not resolve leaves the destination out.
TEST_F(LogPackTest, UdpDestinationSendsEachEntryToTheListener) {
  for (const QString& host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
    QUdpSocket listener;
    // Port 0 lets the system pick a free port, which is read back below for the settings. Binding
    // comes first, so the datagram finds its listener.
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    // The description names the host as it was configured, also when that is a name and not an
    // address.
    EXPECT_TRUE(logpack::configure(NetworkSettings(host, listener.localPort(), true))
                    .contains(QStringLiteral("UDP ") + host + u':'));

    ASSERT_TRUE(logpack::write(QStringLiteral("Start"), QStringLiteral("Anmeldung pwd=geheim")));
    ASSERT_TRUE(listener.waitForReadyRead(60000)) << host.toStdString();  // the bound of a hang
    // The buffer takes the size of the waiting datagram, since a read into a smaller one would
    // drop the rest.
    QByteArray datagram(static_cast<int>(listener.pendingDatagramSize()), '\0');
    listener.readDatagram(datagram.data(), datagram.size());
    EXPECT_TRUE(datagram.contains("Start: Anmeldung pwd=****")) << datagram.toStdString();
  }
  // The top-level domain "invalid" is reserved and does not resolve, so the port is of no account
  // here.
  EXPECT_TRUE(logpack::configure(NetworkSettings(QStringLiteral("no-such-host.invalid"), 9, true))
                  .contains(QStringLiteral("nicht erreichbar")));
}

TEST_F(LogPackTest, TcpDestinationConnectsAtTheFirstEntry) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  logpack::configure(NetworkSettings(QStringLiteral("127.0.0.1"), server.serverPort(), false));

  // The write can succeed before the server accepts: the system completes the connection on the
  // listening socket, and the test picks it up afterwards in the same thread.
  ASSERT_TRUE(logpack::write(QStringLiteral("Start"), QStringLiteral("erste Zeile")));
  // The waits only bound a hang.
  ASSERT_TRUE(server.waitForNewConnection(60000));
  // The socket belongs to the server object and is deleted with it.
  QTcpSocket* client = server.nextPendingConnection();
  QByteArray received;
  // TCP is a stream, so the entry may arrive in pieces. The loop ends once the text is complete or
  // a wait fails; the label precedes the text and has therefore arrived by then too.
  while (!received.contains("erste Zeile") && client->waitForReadyRead(60000))
    received += client->readAll();
  EXPECT_TRUE(received.contains("Start: erste Zeile")) << received.toStdString();
}

}  // namespace test_debug_log_pack

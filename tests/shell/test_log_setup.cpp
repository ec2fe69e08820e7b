// The program's bridge from the data framework's debug log and the [CodeSite] switches of
// Setting.Ini to the debug logging pack.

#include "base/uDataPaths.h"
#include "base/uDebugLog.h"
#include "framework/config/uIniFiles.h"
#include "platform/log/DebugLogPack.h"
#include "shell/uLogSetup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace test_log_setup {

// An unreadable file gives an empty array, so a log that was never written fails the checks below.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LogSetup, CodeSiteSwitchesInSettingIniPointTheDebugLog) {
  QTemporaryDir dir_;
  ASSERT_TRUE(dir_.isValid());
  const QString config = dir_.filePath(QStringLiteral("config"));
  QDir().mkpath(config);
  QFile setting(config + QStringLiteral("/Setting.Ini"));
  ASSERT_TRUE(setting.open(QIODevice::WriteOnly));
  setting.write("[CodeSite]\nEinstellungenSetzen=True\nAktiv=True\nLogFile=True\n");
  // Closing writes out Qt's buffer; OpenIniFiles needs the text on disk.
  setting.close();
  QFile installation(config + QStringLiteral("/Quendorlast.ini"));
  ASSERT_TRUE(installation.open(QIODevice::WriteOnly));
  installation.close();
  QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
  qdl::setIniConfigFolder(config);
  qdl::setDataFolder(dir_.filePath(QStringLiteral("data")));
  qdl::initializeIniFiles();
  qdl::installDebugLogPack();

  ASSERT_TRUE(OpenIniFiles());
  qdl::debugLog(QStringLiteral("Login"), QStringLiteral("Operator=QDL Passwort=plumtreex"));
  logpack::flush();
  const QByteArray log = ReadFile(dir_.filePath(QStringLiteral("data/Quendorlast.csl")));
  // The literal is split after \xBC because a hex escape swallows each hex digit that follows, and
  // the b and e of the next word are such digits.
  EXPECT_TRUE(
      log.contains("CodeSite Einstellungen \xC3\xBC"
                   "berschrieben"))
      << log.toStdString();
  // Nine letters of password become four asterisks, so the entry does not show the length either.
  EXPECT_TRUE(log.contains("Login: Operator=QDL Passwort=****")) << log.toStdString();
  // An empty log would pass this line too; the check above shows that the entry was written.
  EXPECT_FALSE(log.contains("plumtreex"));

  qdl::finalizeIniFiles();
  // Sink and handler are unhooked before the pack they belong to shuts down.
  qdl::setDebugLogSink(nullptr);
  qdl::setCodeSiteSettingsHandler(nullptr);
  qdl::setIniConfigFolder(QString());
  qdl::setDataFolder(QString());
  logpack::shutdown();
}

}  // namespace test_log_setup

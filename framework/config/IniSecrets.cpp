/*
 * Decides whether a settings file holds a password and writes a warning to the debug log when too
 * many users may read it. logSecretReadableByOthers checks the permissions first, then the content
 * through iniHoldsSecret, and last a set shared by all calls, so that an unchanged file is not
 * reported again. The content check goes line by line and stops at the first password.
 */
#include "framework/config/IniSecrets.h"

#include "base/uDebugLog.h"
#include "framework/config/uIniFile.h"
#include "platform/log/SecretMask.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

namespace qdl {

namespace {

constexpr QFileDevice::Permissions kOthersMayRead = QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kGroupOrOthersMayRead =
    QFileDevice::ReadGroup | QFileDevice::ReadOther;

// "#" and the digits of a scrambled text (a lone "#" is an empty password).
bool isScrambledText(QStringView text) {
  // After the "#" come groups of three digits or of an "x" with five digits, so "#101102" matches
  // and "#1011" does not. Quotes around the value are allowed.
  static const QRegularExpression scrambled(QStringLiteral("^\"?#(?:\\d{3}|x\\d{5})+\"?$"));
  return scrambled.match(text.trimmed().toString()).hasMatch();
}

// A [Datenbanken] value: database;user;password (SQL Server: host;database;user;password).
bool databaseEntryHoldsPassword(const QString& key, const QString& value) {
  // Fields count from 0: in "db;user;pw" the password is field 2, while the host in front moves it
  // to 3 for keys ending in ".ms".
  const int passwordField =
      key.trimmed().endsWith(QLatin1String(".ms"), Qt::CaseInsensitive) ? 3 : 2;
  // Takes everything from the password field to the end, so a password containing ";" is seen too;
  // "db;user;" yields nothing and counts as no password.
  return !value.section(u';', passwordField).trimmed().isEmpty();
}

// The permissions as chmod writes them ("644"); Qt keeps owner, group and others in hex digits.
QString modeText(QFileDevice::Permissions permissions) {
  // Owner, group and others sit at bits 12, 4 and 0; the digit at bit 8 is for the current user
  // and is skipped. 0x6644 gives "644".
  const int bits = static_cast<int>(permissions.toInt());
  return QString::number((bits >> 12) & 7) + QString::number((bits >> 4) & 7) +
         QString::number(bits & 7);
}

}  // namespace

bool iniHoldsSecret(const IniFile& ini) {
  return iniHoldsSecret(ini.SectionNames(),
                        [&ini](const QString& section) { return ini.AllSectionLines(section); });
}

bool iniHoldsSecret(const QStringList& sections,
                    const std::function<QStringList(const QString& section)>& linesOf) {
  for (const QString& section : sections) {
    const bool databases = section.compare(QLatin1String("Datenbanken"), Qt::CaseInsensitive) == 0;
    for (const QString& line : linesOf(section)) {
      const qsizetype equals = line.indexOf(u'=');
      // A line without "=" has no value to check.
      if (equals < 0) continue;
      const QString key = line.left(equals);
      const QString value = line.mid(equals + 1);
      // A lone "#" is the scrambled form of an empty password.
      if (value.trimmed().isEmpty() || value.trimmed() == u"#") continue;
      // Either sign is enough: the form of the value or the name of the key.
      if (isScrambledText(value) || logpack::namesSecret(key.trimmed())) return true;
      if (databases && databaseEntryHoldsPassword(key, value)) return true;
    }
  }
  return false;
}

void logSecretReadableByOthers(const IniFile& ini) {
  const QFileInfo info(ini.FileName());
  // Forced permissions mark a file meant for its owner alone, so here reading by the group counts
  // as well.
  const bool ownerOnly = ini.ForcedPermissions().has_value();
  if (!info.exists() ||
      !(info.permissions() & (ownerOnly ? kGroupOrOthersMayRead : kOthersMayRead)))
    return;
  // Comes after the permission test because it has to go through all sections.
  if (!iniHoldsSecret(ini)) return;
  // The files are opened at every reading of a setting: each version of a file is named once.
  static QMutex mutex;
  static QSet<QString> logged;
  {
    QMutexLocker lock(&mutex);
    // Path and time of change together make the version, so a file saved again and still readable
    // is reported anew.
    const QString version =
        info.absoluteFilePath() + u'|' + info.lastModified().toString(Qt::ISODateWithMs);
    if (logged.contains(version)) return;
    logged.insert(version);
  }
  // Runs after the block above has released the mutex. Both values go into one arg call, so a "%2"
  // inside the path is not replaced.
  debugLog(
      QStringLiteral("Einstellungen"),
      (ownerOnly ? QStringLiteral("Die Datei %1 enthält ein Passwort und ist für andere Benutzer "
                                  "lesbar (Rechte %2). Sie wird beim nächsten Speichern nur für "
                                  "ihren Besitzer lesbar geschrieben; sofort geht es mit "
                                  "\"chmod 600 %1\".")
                 : QStringLiteral("Die Datei %1 enthält ein Passwort und ist für andere Benutzer "
                                  "lesbar (Rechte %2). Sie wird beim nächsten Speichern nur für "
                                  "ihren Besitzer und ihre Gruppe lesbar geschrieben; sofort geht "
                                  "es mit \"chmod o-rwx %1\"."))
          .arg(info.absoluteFilePath(), modeText(info.permissions())));
}

}  // namespace qdl

#include "shell/uQuarnOpenError.h"

#include "framework/sql/uOpenErrorText.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <vector>

// Named after the file: unity builds share a batch's file-local names.
namespace quarnopenerror {

// Oracle's own numbers (ORA-nnnnn) and Firebird's status codes, for the stand-in and a server
// reached through QIBASE.
constexpr std::intptr_t kLoginRefused[] = {
    1017,       // invalid username/password
    28000,      // account locked
    28001,      // password expired
    1005,       // no password given
    1045,       // no CREATE SESSION privilege
    335544472,  // isc_login
};
constexpr std::intptr_t kNotReached[] = {
    12154, 12541, 12543, 12170, 12535, 12545, 12560, 12537, 12547,  // TNS
    3113,  3114,  12571,                                                   // lost on the way
    335544721,                                                             // isc_network_error
};

enum class Cause { NoDriver, LoginRefused, NotFound, NotReached, Unknown };

// The codes of a SqlError, and every ORA number its text names (an error from elsewhere has
// only its text).
std::vector<std::intptr_t> codesOf(const std::exception& error, const QString& text) {
  std::vector<std::intptr_t> codes;
  if (const auto* sqlError = dynamic_cast<const db::SqlError*>(&error)) codes = sqlError->codes();
  static const QRegularExpression ora(QStringLiteral("ORA-(\\d+)"));
  for (const QRegularExpressionMatch& match : ora.globalMatch(text))
    codes.push_back(static_cast<std::intptr_t>(match.captured(1).toLongLong()));
  return codes;
}

template <std::size_t N>
bool anyOf(const std::vector<std::intptr_t>& codes, const std::intptr_t (&table)[N]) {
  return std::any_of(codes.begin(), codes.end(), [&table](std::intptr_t code) {
    return std::find(std::begin(table), std::end(table), code) != std::end(table);
  });
}

// A server's answer (its codes) names the cause; without one, a missing plugin is the likely one.
Cause causeOf(const std::exception& error, const QString& text, bool driverAvailable) {
  const std::vector<std::intptr_t> codes = codesOf(error, text);
  // QIBASE hands over the SQLCODE only; its text names the refusal.
  if (anyOf(codes, kLoginRefused) || text.contains(u"user name and password"))
    return Cause::LoginRefused;
  // The server answered, but knows no such database.
  if (qdl::isDatabaseNotFound(error)) return Cause::NotFound;
  const auto* sqlError = dynamic_cast<const db::SqlError*>(&error);
  if (anyOf(codes, kNotReached) || (sqlError && sqlError->isLostConnection()) ||
      text.contains(u"Unable to complete network request"))
    return Cause::NotReached;
  return driverAvailable || !codes.empty() ? Cause::Unknown : Cause::NoDriver;
}

QString causeText(Cause cause) {
  switch (cause) {
    case Cause::NoDriver:
      return QStringLiteral(
          "Auf diesem Rechner fehlt der Oracle-Treiber für Qt (QOCI). Quarn ist eine "
          "Oracle-Datenbank: Der Rechner braucht den Oracle-Client und ein dazu gebautes "
          "QOCI-Plugin.");
    case Cause::LoginRefused:
      return QStringLiteral(
          "Der Server hat die Anmeldung abgelehnt. Prüfen Sie Benutzer und Passwort im Eintrag "
          "ServerData des Abschnitts [BHQuarn] der Installations-INI.");
    case Cause::NotFound:
      return QStringLiteral(
          "Die Datenbank, die der Eintrag ServerData des Abschnitts [BHQuarn] der "
          "Installations-INI nennt, wurde auf dem Server nicht gefunden. Prüfen Sie dort den "
          "Namen der Datenbank.");
    case Cause::NotReached:
      return QStringLiteral(
          "Der Server wurde nicht erreicht. Prüfen Sie die Serverangabe im Eintrag ServerData "
          "des Abschnitts [BHQuarn] der Installations-INI und das Netzwerk.");
    case Cause::Unknown:
      break;
  }
  return {};
}

}  // namespace quarnopenerror

namespace qdl {

QString quarnOpenErrorText(const std::exception& error, bool driverAvailable,
                           const QString& password) {
  QString message = QString::fromUtf8(error.what());
  if (!password.isEmpty()) message.replace(password, QStringLiteral("***"));
  const quarnopenerror::Cause cause = quarnopenerror::causeOf(error, message, driverAvailable);
  QString text = QStringLiteral("Die Verbindung zur Buchhaltung Quarn konnte nicht geöffnet werden.");
  const QString why = quarnopenerror::causeText(cause);
  if (!why.isEmpty()) text += QStringLiteral("\n\n") + why;
  text += QStringLiteral(
      "\n\nDas Programm arbeitet ohne Quarn weiter. Bis zum nächsten Start lassen sich Adressen "
      "nicht mit Quarn-Kunden verbinden, und Mitgliedsbeiträge lassen sich nicht verbuchen.");
  return text + QStringLiteral("\n\nMeldung: ") + message;
}

}  // namespace qdl

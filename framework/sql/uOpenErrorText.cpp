/*
 * Turns a failed attempt to open a database into German text for the operator, and tells a missing
 * database from other failures. The full text is put together from a headline, advice chosen by
 * the error's status code, and the server's own message. The test for a missing database stands
 * apart from this: it takes any exception and looks at codes first, then at the message wording,
 * because some drivers pass on little more than text.
 */
#include "framework/sql/uOpenErrorText.h"

#include "platform/sql/CallLadder.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cstdint>

// Named after the file: unity builds share a batch's file-local names.
namespace openerrortext {

// Firebird's status codes (ibase.h) of the errors an opening meets.
constexpr std::intptr_t kIoError = 335544344;        // isc_io_error
constexpr std::intptr_t kBadDbFormat = 335544323;    // isc_bad_db_format
constexpr std::intptr_t kWrongOds = 335544379;       // isc_wrong_ods
constexpr std::intptr_t kUnavailable = 335544375;    // isc_unavailable
constexpr std::intptr_t kLogin = 335544472;          // isc_login
constexpr std::intptr_t kNoPrivilege = 335544352;    // isc_no_priv
constexpr std::intptr_t kNetworkError = 335544721;   // isc_network_error
constexpr std::intptr_t kShutdown = 335544528;       // isc_shutdown
constexpr std::intptr_t kNetReadError = 335544726;   // isc_net_read_err
constexpr std::intptr_t kNetWriteError = 335544727;  // isc_net_write_err

struct Advice {
  std::intptr_t code;
  const char* text;
};

// The order decides the answer, as one Firebird error can carry several codes and the first entry
// found wins. An error with both kNetworkError and kIoError gets the advice on the unreachable
// server. Put a new entry before the broader ones that may accompany it.
constexpr Advice kAdvice[] = {
    {kLogin,
     "Benutzername oder Passwort für den Datenbankserver stimmen nicht. Prüfen Sie den "
     "Datenbankeintrag oder fragen Sie die Person, die den Server betreut."},
    {kNetworkError,
     "Der Datenbankserver ist nicht erreichbar. Prüfen Sie, ob der Rechner eingeschaltet ist, "
     "der Firebird-Server dort läuft und der Rechnername im Datenbankeintrag stimmt."},
    {kNetReadError,
     "Die Verbindung zum Datenbankserver ist abgebrochen. Prüfen Sie das Netzwerk und starten "
     "Sie das Programm neu."},
    {kNetWriteError,
     "Die Verbindung zum Datenbankserver ist abgebrochen. Prüfen Sie das Netzwerk und starten "
     "Sie das Programm neu."},
    {kShutdown,
     "Die Datenbank ist heruntergefahren (zum Beispiel für eine Wartung). Warten Sie, bis sie "
     "wieder freigegeben ist, oder fragen Sie die Person, die den Server betreut."},
    {kWrongOds,
     "Die Datenbankdatei stammt von einer anderen Firebird-Version. Übertragen Sie sie mit "
     "einer Sicherung (gbak) auf diese Version."},
    {kBadDbFormat,
     "Die Datei ist keine Firebird-Datenbank oder sie ist beschädigt. Prüfen Sie den Pfad im "
     "Datenbankeintrag; eine beschädigte Datenbank stellen Sie aus einer Sicherung wieder her."},
    {kIoError,
     "Die Datenbankdatei fehlt oder kann nicht gelesen werden. Prüfen Sie den Pfad im "
     "Datenbankeintrag und ob Sie die Datei lesen und schreiben dürfen."},
    {kUnavailable,
     "Der Datenbankdienst ist nicht verfügbar. Prüfen Sie, ob Firebird installiert ist und "
     "läuft."},
    {kNoPrivilege,
     "Der Benutzer hat keine Rechte auf diese Datenbank. Fragen Sie die Person, die den Server "
     "betreut."},
};

}  // namespace openerrortext

namespace qdl {

bool isDatabaseNotFound(const std::exception& error) {
  // Null for any other exception type; the code checks below are then skipped and only the message
  // text decides.
  const auto* sqlError = dynamic_cast<const db::SqlError*>(&error);
  const QString message = sqlError ? sqlError->message() : QString::fromUtf8(error.what());
  // The file's absence is told by the operating system's error, which the message carries.
  const bool noFile = message.contains(u"No such file or directory");
  // Both parts are needed: the I/O error code alone also covers a file that exists but may not be
  // read.
  if (sqlError && sqlError->hasCode(openerrortext::kIoError) && noFile) return true;
  // QIBASE gives the SQLCODE only.
  if (noFile && message.contains(u"I/O error during \"open\" operation")) return true;
  constexpr std::intptr_t kUnknownService = 12514;  // listener does not know the service
  constexpr std::intptr_t kUnknownSid = 12505;      // listener does not know the SID
  // Shared by the two Oracle checks, first on the codes the error carries and then on numbers
  // found in its text.
  const auto oracleMissing = [](std::intptr_t code) {
    return code == kUnknownService || code == kUnknownSid;
  };
  if (sqlError && std::any_of(sqlError->codes().begin(), sqlError->codes().end(), oracleMissing))
    return true;
  // Five digits always fit the conversion below. "ORA-12505: ..." yields 12505 and counts as
  // missing, while "ORA-00942" yields 942 and does not. Every match is tried, since a message may
  // stack several ORA numbers.
  static const QRegularExpression ora(QStringLiteral("ORA-(\\d{5})"));
  for (const QRegularExpressionMatch& match : ora.globalMatch(message))
    if (oracleMissing(static_cast<std::intptr_t>(match.captured(1).toLongLong()))) return true;
  return false;
}

QString openErrorAdvice(const db::SqlError& error) {
  // Says why already, the server's words below.
  if (db::leftUnanswered(error)) return {};
  // The first code of the list that the server reported: the list runs from the most telling.
  for (const openerrortext::Advice& advice : openerrortext::kAdvice)
    if (error.hasCode(advice.code)) return QString::fromUtf8(advice.text);
  // Catches a lost link that carries none of the listed codes, with the same wording as the read
  // and write errors in the list.
  if (error.isLostConnection())
    return QStringLiteral("Die Verbindung zum Datenbankserver ist abgebrochen. Prüfen Sie das "
                          "Netzwerk und starten Sie das Programm neu.");
  // Empty means no advice is known; openErrorText then leaves that paragraph out.
  return {};
}

QString openErrorText(const QString& database, const db::SqlError& error) {
  // The name is filled in before anything is appended, so a "%1" inside the server's message stays
  // as it is.
  QString text = QStringLiteral("Die Datenbank \"%1\" konnte nicht geöffnet werden.").arg(database);
  // Leaves before the "Meldung des Servers" heading; the empty advice alone would drop only the
  // middle paragraph.
  if (db::leftUnanswered(error)) return text + QStringLiteral("\n\n") + error.message();
  const QString advice = openErrorAdvice(error);
  if (!advice.isEmpty()) text += QStringLiteral("\n\n") + advice;
  return text + QStringLiteral("\n\nMeldung des Servers:\n") + error.message();
}

}  // namespace qdl

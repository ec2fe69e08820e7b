/*
 * Supplies the wording alone, with %1 filled in where a parameter or column is named; the caller
 * picks the error kind and throws.
 */
#include "platform/sql/MisuseTexts_p.h"

namespace db {

// Session::requireOpen throws this before a prepare or a new transaction reaches the driver.
QString notOpenText() {
  return QStringLiteral(
      "Die Verbindung zur Datenbank ist nicht geöffnet: Sie wurde getrennt oder noch nicht "
      "hergestellt. Bitte versuchen Sie den Vorgang erneut; bleibt der Fehler, starten Sie das "
      "Programm neu.");
}

QString transactionRunningText() {
  return QStringLiteral(
      "Auf der Datenbankverbindung läuft noch ein anderer Vorgang. Bitte schließen Sie ihn ab "
      "und versuchen Sie es danach noch einmal.");
}

// QtSqlConnection's commit and rollback raise this for a closed connection too, since ending a
// session also clears its transaction flag.
QString noTransactionText() {
  return QStringLiteral(
      "Der Vorgang auf der Datenbank war schon beendet, etwa weil die Verbindung getrennt "
      "wurde. Bitte prüfen Sie, ob die Daten gespeichert sind, und wiederholen Sie den Vorgang "
      "sonst.");
}

QString noCursorText() {
  return QStringLiteral(
      "Die Abfrage ist nicht geöffnet, ihre Zeilen können nicht gelesen werden. Bitte führen "
      "Sie den Vorgang erneut aus.");
}

// Reading a value raises this before the first next() and after next() has returned false.
QString noRowText() {
  return QStringLiteral(
      "Die Abfrage steht auf keiner Zeile. Bitte führen Sie den Vorgang erneut aus.");
}

// QtSqlStatement passes the name as its caller spelled it, although the lookup upper-cases it.
QString noParameterText(const QString& name) {
  return QStringLiteral(
             "Die Anweisung hat keinen Parameter %1. Bitte prüfen Sie die Abfrage "
             "und ihre Parameter.")
      .arg(name);
}

// QtSqlStatement passes a position counted from 1, so a bad index 4 is reported as column 5.
QString noFieldText(const QString& field) {
  return QStringLiteral(
             "Die Abfrage liefert keine Spalte %1. Bitte prüfen Sie, ob die Spalte "
             "in der Datenbank noch besteht.")
      .arg(field);
}

QString stillWaitingText() {
  return QStringLiteral(
      "Die Datenbankverbindung wartet noch auf die Antwort des Servers. Bitte versuchen Sie es "
      "danach noch einmal.");
}

QString busyElsewhereText() {
  return QStringLiteral(
      "Die Datenbankverbindung arbeitet noch für einen anderen Vorgang. Bitte versuchen Sie es "
      "danach noch einmal.");
}

}  // namespace db

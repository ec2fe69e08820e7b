/*
 * Builds the German texts that the reader's set-up, its opening and its refusals show to users and
 * administrators, and the GRANT, REVOKE and DROP statements they quote. The code here runs no SQL:
 * it turns a right, a fault or a server error into a ReaderAccountError or a string, which the
 * set-up and opening code throws, returns or prints. Small helpers supply the parts: the noun and
 * verb for a right, the program's command line, and the statements SYSDBA may type. The longer
 * messages are joined from these, so a helper's wording and its trailing space or missing full
 * stop must fit the sentences of its callers. Errors made from a server error keep its kind and
 * codes, because callers still branch on them after the text has been replaced.
 */
#include "framework/data/ReaderAccountTexts_p.h"
#include "framework/data/ReaderGrants_p.h"
#include "framework/sql/TriggerFreeSession.h"
#include "framework/sql/uOpenErrorText.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace qdl::readeraccount {

// The part of a statement between the verb and FROM or TO, shared by the REVOKE in
// publicReadRefused and the GRANT in grantText, so that both name the object in the same way.
// Privilege X becomes EXECUTE and every other value SELECT, so a right of another kind must not be
// passed in.
QString rightText(const GrantedRight& right) {
  return (right.privilege == QStringLiteral("X") ? QStringLiteral("EXECUTE ON ")
                                                 : QStringLiteral("SELECT ON ")) +
         objectKind(right) + quotedName(right.relation);
}

namespace {

// What a text calls a forbidden right's object that is no secret table, and what the right lets
// do with it.
QString objectNoun(const GrantedRight& right) {
  // The numbers are the object types of Firebird's catalogue. Whatever is not 5, 15 or 18 is
  // called a view: publicReadRefused handles a secret table of type 0 before it asks for a noun,
  // so a relation that gets here is one that is no secret table. The article is part of the
  // result, since the sentences put the object's name straight after it.
  switch (right.objectType) {
    case 5:
      return QStringLiteral("die Prozedur");
    case 15:
      return QStringLiteral("die Funktion");
    case 18:
      return QStringLiteral("das Paket");
    default:
      return QStringLiteral("die Sicht");
  }
}

// An infinitive, because the sentences place it beside a form of "dürfen", as in "ausführen darf"
// or "nicht lesen". It tests for X just as rightText does, so that the sentence and the quoted
// statement speak of the same right.
QString verbOf(const GrantedRight& right) {
  return right.privilege == QStringLiteral("X") ? QStringLiteral("ausführen")
                                                : QStringLiteral("lesen");
}

// The program as one shell word: its own file where it runs, since nothing need put it on a
// site's PATH.
QString programWord() {
  // The path is asked for only while an application object exists, as Qt cannot tell it without
  // one. The empty string then leads to the bare program name below.
  const QString file =
      QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  // The path goes through shellWord because a directory may hold spaces or other characters a
  // shell would split or interpret; the bare name needs no quoting.
  return file.isEmpty() ? QStringLiteral("quendorlast") : shellWord(file);
}

// The administrator's own run, naming `programUser` where given, and why no seat's account may
// do it, for the texts.
QString administratorsRun(const QString& database, const QString& programUser = {}) {
  // Both values go into one arg call, which replaces the markers in a single pass, so a "%2"
  // inside a database path stays as it is. The account name is first brought to its stored form,
  // then to the form a login would write, then quoted for the shell, each layer around the one
  // before. The text ends with a space because setUpHint adds a sentence; callers that end with it
  // trim it.
  return programWord() +
         QStringLiteral(
             " --set-up-reader --database %1 --user SYSDBA%2\n"
             "(das Kennwort in der Umgebungsvariablen QUENDORLAST_DB_PASSWORD). Das Konto, mit "
             "dem sich die Arbeitsplätze anmelden, darf weder die Administratorrolle der "
             "Benutzerliste noch die Rolle RDB$ADMIN haben: sein Kennwort liegt an jedem "
             "Arbeitsplatz, und wer es kennt, wäre damit Administrator des Servers. ")
             .arg(shellWord(database), programUser.isEmpty()
                                           ? QString()
                                           : QStringLiteral(" --program-user ") +
                                                 shellWord(writtenName(storedName(programUser))));
}

// How an administrator sets the reader up, and what `main`'s account then needs, for the texts.
QString setUpHint(const db::ConnectionParams& main, bool grantNeeded) {
  // The name as the server stores it, which is what the administrator finds in the user list: an
  // unquoted kasse is shown as KASSE.
  const QString user = storedName(main.user);
  // With `grantNeeded` the command carries --program-user and the last sentence explains that
  // option; without it the command leaves the option out and the text says the account needs no
  // further right. loginNoLongerFits replaces a phrase of the first sentence, so the words
  // "richtet es einmal ein" must stay the same in both places.
  return QStringLiteral(
             "Ein Administrator des Servers richtet es einmal ein, indem er das Programm mit dem "
             "Konto SYSDBA (oder seinem eigenen Konto mit der Administratorrolle der "
             "Benutzerliste und RDB$ADMIN in der Datenbank) so startet:\n") +
         (grantNeeded
              ? administratorsRun(main.database, main.user) +
                    QStringLiteral("Mit --program-user gibt die Einrichtung dem Konto %1 das "
                                   "Recht, das Kennwort dieses Kontos zu lesen.")
                        .arg(user)
              : administratorsRun(main.database) +
                    QStringLiteral("Das Konto %1 braucht dafür kein weiteres Recht.").arg(user));
}

// `statements` for SYSDBA to type, after the way to attach that runs none of the owner's code;
// none where a name in them holds what no typed line carries.
QString statementsForSysdba(const QString& database, const QStringList& statements) {
  // One name that cannot be typed withholds the whole list, so the administrator never gets a
  // partial list that looks complete. Both results continue a sentence the caller has begun, such
  // as "SYSDBA nimmt es zurück, ", and therefore start in lower case.
  if (!std::all_of(statements.begin(), statements.end(), typeable))
    return QStringLiteral(
        "mit einer Anweisung, die dieser Text nicht nennt: ein Name darin enthält ein Zeichen, "
        "das keine getippte Zeile sicher trägt (einen Zeilenumbruch oder ein anderes "
        "Steuerzeichen). Wer das Objekt angelegt hat, legt es besser unter einem Namen ohne "
        "solche Zeichen neu an.");
  // Joining puts a semicolon between the statements and the last character closes the final one: A
  // and B become "A;", a line break, "B;". Callers pass at least one statement; an empty list
  // would leave a lone semicolon.
  return QStringLiteral("ohne die Trigger der Datenbank, mit\n") + triggerFreeSession(database) +
         QStringLiteral("\nund dort:\n") + statements.join(QStringLiteral(";\n")) + u';';
}

}  // namespace

// Raised while PUBLIC holds a right that would let data sources reach the secret tables. The
// message first gives the reason, then the remedy that fits the kind of database.
ReaderAccountError publicReadRefused(const QString& database, const GrantedRight& right) {
  // A secret table is itself the problem and is just named. Anything else is a detour through its
  // owner's rights, so the text names the kind of object and what may be done with it: type 5 with
  // privilege X gives "die Prozedur", the name, then "ausführen darf".
  const QString why =
      right.objectType == 0 && secretTable(right.relation)
          ? QStringLiteral(
                "Die Datenquellen lesen nichts, solange jedes Konto %1 lesen "
                "darf (ein Recht an PUBLIC): sie dürften sonst Kennwörter oder Rechte "
                "der Benutzer lesen. ")
                .arg(shownName(right.relation))
          : QStringLiteral(
                "Die Datenquellen lesen nichts, solange jedes Konto %1 %2 %3 "
                "darf (ein Recht an PUBLIC): Sichten, Prozeduren und Funktionen lesen "
                "mit den Rechten ihres Besitzers, die Datenquellen dürften so auch "
                "Kennwörter oder Rechte der Benutzer lesen. ")
                .arg(objectNoun(right), shownName(right.relation), verbOf(right));
  // On a server a new set-up takes the right back and reports which accounts need their own, so no
  // statement is quoted. Embedded, setUpReaderAccount does nothing, which is why the text below
  // has SYSDBA type the REVOKE.
  if (isServerDatabase(database))
    return ReaderAccountError(
        why + QStringLiteral("Ein Administrator des Servers nimmt dieses Recht zurück, indem er "
                             "das Konto der Datenquellen neu einrichtet (%1 --set-up-reader); "
                             "dabei erfährt er, welche Konten danach ein eigenes Recht brauchen.")
                  .arg(programWord()),
        db::ErrorKind::Other);
  // The example GRANT in brackets is left out where the object's name cannot be typed. The check
  // is needed here as well, because statementsForSysdba guards just the REVOKE and not this
  // sentence.
  return ReaderAccountError(
      why + QStringLiteral("SYSDBA nimmt es zurück, ") +
          statementsForSysdba(database,
                              {QStringLiteral("REVOKE %1 FROM PUBLIC").arg(rightText(right))}) +
          QStringLiteral("\nEin Konto, das %1 nur so %2 durfte, braucht danach ein eigenes "
                         "Recht%3.")
              .arg(shownName(right.relation), verbOf(right),
                   typeable(rightText(right))
                       ? QStringLiteral(" (\"GRANT %1 TO USER <Konto>\")").arg(rightText(right))
                       : QString()),
      db::ErrorKind::Other);
}

// openReaderConnection throws this when the database has no usable login row yet and its account
// may not do the set-up. `grantNeeded` is true when that account would not be able to read
// LESEKONTO without a grant of its own.
ReaderAccountError notSetUp(const db::SqlError& error, const db::ConnectionParams& main,
                            bool grantNeeded) {
  return ReaderAccountError(
      QStringLiteral("Die Datenquellen lesen unter einem eigenen Konto, das für diese Datenbank "
                     "auf dem Server noch nicht eingerichtet ist. ") +
          setUpHint(main, grantNeeded),
      error.kind(), error.codes(), error.sqlCode());
}

// The account read the row: it needs no further right.
ReaderAccountError loginNoLongerFits(const db::SqlError& error, const db::ConnectionParams& main,
                                     const QString& reader) {
  // The replace works on the hint alone and turns "einmal" into "neu", since a reader exists
  // already. If the phrase in setUpHint changes, nothing is replaced and no error shows it.
  return ReaderAccountError(
      QStringLiteral("Der Server nimmt das gespeicherte Kennwort des Kontos %1 nicht an, unter "
                     "dem die Datenquellen lesen (vermutlich wurde es außerhalb des Programms "
                     "geändert, oder die Datenbank kommt von einem anderen Server). ")
              .arg(shownName(reader)) +
          setUpHint(main, false)
              .replace(QStringLiteral("richtet es einmal ein"),
                       QStringLiteral("richtet es neu ein")),
      error.kind(), error.codes(), error.sqlCode());
}

ReaderAccountError loginTableRefused(const db::SqlError& error,
                                     const db::ConnectionParams& account) {
  // The command names the refused account after --program-user, because a set-up without it would
  // make a new reader but give this account no right to read its password. The trailing space is
  // trimmed as the text ends here.
  return ReaderAccountError(
      QStringLiteral("Das Datenbankkonto %1 darf das Kennwort des Kontos nicht lesen, unter dem "
                     "die Datenquellen lesen. Ein Administrator des Servers gibt ihm das Recht, "
                     "indem er das Konto der Datenquellen neu einrichtet und dabei dieses Konto "
                     "nennt:\n")
              .arg(storedName(account.user)) +
          administratorsRun(account.database, account.user).trimmed(),
      error.kind(), error.codes(), error.sqlCode());
}

ReaderAccountError userListRefused(const db::SqlError& error, const db::ConnectionParams& account) {
  // openAdmin also passes errors that carry kTaskDenied instead of kNoPermission.
  // openReaderConnection tests for kNoPermission to replace this text with notSetUp or
  // loginNoLongerFits, so the code is added where it is missing; without it this error would go
  // straight through to the user.
  std::vector<std::intptr_t> codes = error.codes();
  if (!error.hasCode(kNoPermission)) codes.push_back(kNoPermission);
  return ReaderAccountError(
      QStringLiteral("Das Datenbankkonto %1 darf die Benutzer des Servers nicht ändern und so "
                     "das Konto nicht einrichten, unter dem die Datenquellen lesen. Das tut ein "
                     "Administrator des Servers mit seinem eigenen Konto:\n")
              .arg(storedName(account.user)) +
          administratorsRun(account.database).trimmed(),
      error.kind(), codes, error.sqlCode());
}

// The markers are numbered by argument and not by their place in the sentence: %4, the verb, comes
// before %2, the account that could not revoke. The grantor is named because it shows the
// administrator where the right came from.
ReaderAccountError rightKeptRefused(const GrantedRight& right, const QString& user) {
  return ReaderAccountError(
      QStringLiteral("Die Datenquellen dürfen %1 nicht %4, das Datenbankkonto %2 kann "
                     "ihnen dieses Recht aber nicht nehmen (gegeben hat es %3). Ein "
                     "Administrator des Servers nimmt es zurück, indem er das Konto der "
                     "Datenquellen neu einrichtet (%5 --set-up-reader).")
          .arg(shownName(right.relation), shownName(user), shownName(right.grantor), verbOf(right),
               programWord()),
      db::ErrorKind::Other);
}

// No server error lies behind this one: it reports a state found, so it has the kind Other and no
// codes for a caller to test.
ReaderAccountError roleKeptRefused(const QString& reader) {
  return ReaderAccountError(
      QStringLiteral("Die Rolle %1 konnte anderen Konten als %2 nicht genommen werden.")
          .arg(QString::fromLatin1(kReaderRole), shownName(reader)),
      db::ErrorKind::Other);
}

ReaderAccountError loginTableUnprotected() {
  return ReaderAccountError(
      QStringLiteral("Die Tabelle %1 ist ungeschützt und konnte nicht geschützt werden.")
          .arg(QString::fromLatin1(kReaderLoginTable)),
      db::ErrorKind::Other);
}

// Thrown when, on the last attempt, the new reader turns out to have been dropped by another
// set-up. An attempt that fails with a server error throws that error instead, which setUpFailed
// then words.
ReaderAccountError setUpRaced() {
  return ReaderAccountError(
      QStringLiteral("Das Konto der Datenquellen wurde zugleich an anderer Stelle "
                     "eingerichtet; bitte noch einmal versuchen."),
      db::ErrorKind::Other);
}

// For a refusal in whose message readerRefusal finds no object name. The server's own words are
// then the one clue to what was refused, so they are appended unchanged.
QString unnamedRefusalText(const QString& serverText) {
  return QStringLiteral(
             "Die Datenquellen dürfen nicht alles lesen, was diese "
             "Abfrage liest.\nMeldung des Servers: ") +
         serverText;
}

// The cases go from what the name alone tells to what needs the catalogue. `read` is empty when no
// catalogue answer was had, so it must be tested before it is used.
QString readerRefusalText(const QString& name, const std::optional<ObjectRead>& read,
                          const QString& database) {
  const QString secrets =
      QStringLiteral(" Kennwörter und Rechte der Benutzer liest keine Datenquelle.");
  // This must come before the test of `read`: readerRefusal does not look up a secret table, so
  // `read` is empty for it too and the sentence about passwords and rights would be lost.
  if (secretTable(name))
    return QStringLiteral("Die Datenquellen dürfen %1 nicht lesen.").arg(shownName(name)) + secrets;
  if (!read) return QStringLiteral("Die Datenquellen dürfen %1 nicht lesen.").arg(shownName(name));
  if (read->kind == ObjectRead::Kind::Table) {
    const QString why = QStringLiteral(
                            "Die Datenquellen dürfen %1 nicht lesen. Das Programm konnte "
                            "ihnen das Recht nicht geben, weil ein anderes Konto die Tabelle "
                            "angelegt hat; ")
                            .arg(shownName(name));
    // The administrator's set-up grants every table, whatever its name holds.
    if (isServerDatabase(database) && !typeable(grantStatement(name)))
      return why + QStringLiteral(
                       "ein Administrator des Servers gibt es ihnen, indem er das "
                       "Konto der Datenquellen neu einrichtet (%1 --set-up-reader).")
                       .arg(programWord());
    // Also reached for an embedded database with an untypeable name; statementsForSysdba then
    // explains the problem in place of the statement.
    return why + QStringLiteral("SYSDBA gibt es ihnen ") +
           statementsForSysdba(database, {grantStatement(name)});
  }
  QString text = read->kind == ObjectRead::Kind::View
                     ? QStringLiteral(
                           "Die Datenquellen lesen keine Sichten (Views), auch %1 nicht: "
                           "eine Sicht liest mit den Rechten ihres Besitzers.")
                           .arg(shownName(name))
                     : QStringLiteral(
                           "Die Datenquellen rufen keine gespeicherten Prozeduren oder "
                           "Funktionen auf, auch %1 nicht: sie lesen mit den Rechten ihres "
                           "Besitzers.")
                           .arg(shownName(name));
  // The advice to write the query into the data source itself is given only if that can work. A
  // view or routine known to read a secret table would be refused again in that form, so the text
  // states the rule instead.
  return text + (read->readsSecret
                     ? secrets
                     : QStringLiteral(" Schreiben Sie die Abfrage, etwa die Verknüpfung "
                                      "der Tabellen, in die Datenquelle selbst."));
}

// One statement as text, without a semicolon, since statementsForSysdba adds those.
// setUpReaderAccount returns these strings and readerSetUpReport prints them. The account's name
// is quoted, so it is taken in exactly the case it is stored in.
QString grantText(const DueGrant& grant) {
  return QStringLiteral("GRANT %1 TO USER %2").arg(rightText(grant.right), quotedName(grant.user));
}

// All three faults are found before the set-up creates or changes anything, which is what the
// closing sentence promises. A new fault has to be checked equally early to use this text.
ReaderAccountError programUserRefused(const QString& user, ProgramUserFault fault) {
  QString why;
  switch (fault) {
    case ProgramUserFault::Unknown:
      why = QStringLiteral(
          "Das Konto %1 nach --program-user gibt es in der Benutzerliste des "
          "Servers nicht. Prüfen Sie den Namen (in doppelten Anführungszeichen "
          "gilt er, wie er geschrieben ist, sonst in Großbuchstaben).");
      break;
    case ProgramUserFault::Reader:
      why = QStringLiteral(
          "Das Konto %1 nach --program-user ist ein Konto der Datenquellen oder "
          "PUBLIC, kein Programmkonto.");
      break;
    case ProgramUserFault::TooLong:
      // This text has two markers and fills both at once. The limit counts bytes of the UTF-8 form
      // and not characters, hence the remark on umlauts: a name of 20 letters, 3 of them umlauts,
      // counts 23.
      why = QStringLiteral(
                "Der Name %1 nach --program-user ist länger, als der Server einen Namen "
                "hält: höchstens %2 Bytes, ein Umlaut zählt zwei.")
                .arg(user, QString::number(kFirebirdIdentifierBytes));
      break;
  }
  // TooLong is already filled in above; a second arg would find no marker of its own and could hit
  // a "%1" within the account's name.
  if (fault != ProgramUserFault::TooLong) why = why.arg(user);
  return ReaderAccountError(why + QStringLiteral(" Es wurde nichts eingerichtet."),
                            db::ErrorKind::Other);
}

ReaderAccountError loginTableMisshaped(const LoginTableFault& fault, const QString& database) {
  // The statement must match what stands there, as DROP TABLE does not remove a view; `fault.view`
  // chooses the word. Once the object is gone, the next set-up finds no LESEKONTO and creates the
  // table in its own shape.
  return ReaderAccountError(
      QStringLiteral("Die Tabelle %1 dieser Datenbank hat nicht das Programm angelegt: %2. So "
                     "bewahrt sie das Kennwort der Datenquellen nicht auf; es wurde nichts "
                     "eingerichtet. SYSDBA löscht sie ")
              .arg(QString::fromLatin1(kReaderLoginTable), fault.clause) +
          statementsForSysdba(
              database, {QStringLiteral("DROP %1 %2")
                             .arg(fault.view ? QStringLiteral("VIEW") : QStringLiteral("TABLE"),
                                  QString::fromLatin1(kReaderLoginTable))}) +
          QStringLiteral("\nDanach legt die Einrichtung sie selbst an."),
      db::ErrorKind::Other);
}

// Words the server errors that reach setUpReaderAccount; a ReaderAccountError is passed on there
// untouched, as its message is already complete.
ReaderAccountError setUpFailed(const db::SqlError& error, const db::ConnectionParams& admin) {
  QString what;
  // The first match decides, from the most specific cause to the general advice of
  // openErrorAdvice. An error may carry several codes, so changing the order can change the advice
  // given.
  if (error.hasCode(kLoginRefused))
    what = QStringLiteral(
               "Der Server nimmt das Konto %1 mit diesem Kennwort nicht an. Prüfen Sie den Namen "
               "nach --user und das Kennwort in der Umgebungsvariablen QUENDORLAST_DB_PASSWORD.")
               .arg(storedName(admin.user));
  else if (error.isConflict())
    what = QStringLiteral(
        "Eine zweite Einrichtung oder ein Arbeitsplatz hat zur selben Zeit dasselbe geändert. "
        "Starten Sie die Einrichtung noch einmal; sie macht, was noch fehlt.");
  else if (error.hasCode(kNoPermission))
    what = QStringLiteral(
        "Der Server hat einen Schritt nicht erlaubt, vermutlich weil zugleich eine zweite "
        "Einrichtung lief. Starten Sie die Einrichtung noch einmal; sie macht, was noch fehlt.");
  else if (error.isLostConnection() || error.isCancelled())
    what = QStringLiteral(
        "Die Verbindung zum Datenbankserver ist abgebrochen. Prüfen Sie das Netzwerk und "
        "starten Sie die Einrichtung noch einmal; sie macht, was noch fehlt.");
  else
    what = openErrorAdvice(error);
  // openErrorAdvice may have nothing to say about an error; the text then points to the server's
  // message, which is appended in every case.
  if (what.isEmpty())
    what = QStringLiteral(
        "Der Server hat einen Schritt der Einrichtung abgelehnt; seine Meldung unten sagt, "
        "welchen. Starten Sie die Einrichtung noch einmal, wenn die Ursache behoben ist.");
  return ReaderAccountError(
      QStringLiteral("Das Konto der Datenquellen für die Datenbank %1 wurde nicht eingerichtet. ")
              .arg(admin.database) +
          what + QStringLiteral("\nMeldung des Servers: ") + error.message(),
      error.kind(), error.codes(), error.sqlCode());
}

}  // namespace qdl::readeraccount

namespace qdl {

// The account names may come as they were typed, while `grantsDue` holds finished statements from
// grantText, which are not quoted again here.
QString readerSetUpReport(const QString& database, const QStringList& programUsers,
                          const QStringList& grantsDue) {
  using namespace readeraccount;
  QString text = QStringLiteral("Das Konto, unter dem die Datenquellen lesen, ist eingerichtet.");
  if (programUsers.isEmpty())
    text += QStringLiteral(
        " Ein Programmkonto, das weder SYSDBA noch Besitzer der Datenbank ist, liest sein "
        "Kennwort erst, wenn eine Einrichtung es nennt (--program-user <Konto>, auch mehrmals).");
  else {
    // Duplicates are removed after the names are in their stored form, so kasse and KASSE, which
    // mean the same account, are listed once.
    QStringList names;
    for (const QString& user : programUsers) names << shownName(storedName(user));
    names.removeDuplicates();
    text += QStringLiteral(" Diese Programmkonten dürfen sein Kennwort lesen: %1.")
                .arg(names.join(QStringLiteral(", ")));
  }
  // Statements are due only where a right of PUBLIC was taken back, so the text can say so without
  // a further flag. The inserted clause tells that the named program accounts have their own right
  // by now; the list is for the remaining accounts.
  if (!grantsDue.isEmpty())
    text += QStringLiteral(
                "\nJedes Konto durfte Kennwörter oder Rechte der Benutzer lesen (ein Recht an "
                "PUBLIC); dieses Recht ist zurückgenommen%1. Diese Konten des Servers durften sie "
                "nur so lesen; wer von ihnen "
                "ein Programmkonto dieser Datenbank ist, meldet sich erst wieder an, wenn SYSDBA "
                "ihm das Recht gibt, ")
                .arg(programUsers.isEmpty() ? QString()
                                            : QStringLiteral(", und die genannten Programmkonten "
                                                             "haben nun ein eigenes")) +
            statementsForSysdba(database, grantsDue);
  return text;
}

}  // namespace qdl

/*
 * Turns the outcome of a dues posting run into German text for the operator. Fixed sentences and
 * small builder functions supply the reasons for a failure, and two dialog functions show them as
 * errors. ResultLines gathers the result text line by line in a string its creator owns. The lines
 * about single dues and dues passed over have to go in first, because finishDuesPosting adds the
 * totals and the closing verdict after them. It works from the run's counters alone and also
 * decides which closing dialog appears. Nothing here writes to a database; connections are read
 * only for their server type, account and database name.
 */
#include "accounting/DuesPostingReport.h"

#include "base/FailureText.h"
#include "base/uMessageDialogs.h"
#include "framework/sql/TriggerFreeSession.h"
#include "framework/sql/uServerType.h"

namespace qdl {

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be local to this file. They are built during static
// initialisation, so initialisers of globals in other source files must not rely on them. This one
// ends in a colon and a space because showPostingFailure appends the reason directly.
const QString kDuesPostingFailure = QStringLiteral("Fehler beim Erstellen der Buchungen: ");
const QString kOtherSeatPosting = QStringLiteral(
    "An einem anderen Arbeitsplatz werden gerade Mitgliedsbeiträge verbucht. Bitte versuchen Sie "
    "es später erneut.");
// Fits only a break before the commit, since it states as a fact that nothing was booked. For a
// break during the commit there is kQuarnLinkLostInCommit.
const QString kQuarnLinkLost =
    QStringLiteral("Die Verbindung zu Quarn ist abgebrochen. Es wurde nichts gebucht.");
const QString kProgramLinkLost =
    QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen. In Quarn wurde nichts gebucht.");
// Promises neither outcome, because the commit may have reached the server before the link broke.
// The next run settles it: lookAtPendingPostings searches Quarn for the document of each pending
// row, and writeDocumentKeys then enters the keys of those found.
const QString kQuarnLinkLostInCommit = QStringLiteral(
    "Die Verbindung zu Quarn ist beim Speichern der Buchungen abgebrochen. Ob Quarn sie behalten "
    "hat, stellt der nächste Lauf fest und trägt dann die Dokumente ein.");

const QString kPostingStopped =
    QStringLiteral("Das Verbuchen wurde abgebrochen. In Quarn wurde nichts gebucht.");

// The number shown is the bound in whole seconds. A caller's value in minutes converts implicitly,
// so two minutes read as "120 Sekunden".
QString quarnNoAnswerText(std::chrono::seconds bound) {
  return QStringLiteral(
             "Quarn hat %1 Sekunden lang nicht geantwortet: Vermutlich sperrt gerade jemand in "
             "Quarn das Journalregister, oder die Verbindung zu Quarn ist gestört. In Quarn wurde "
             "nichts gebucht. Bitte versuchen Sie es später erneut.")
      .arg(bound.count());
}

// Says nothing about Quarn, because writeKeysBounded uses it when the bookings are already
// committed there. Adding "nichts gebucht" here would make that message false.
QString programNoAnswerReason(std::chrono::seconds bound) {
  return QStringLiteral("Die Datenbank hat %1 Sekunden lang nicht geantwortet.").arg(bound.count());
}

// Adds the likely cause and the statement that Quarn holds nothing to the bare reason, so it may
// be used only where the Quarn transaction was rolled back.
QString programNoAnswerText(std::chrono::seconds bound) {
  return programNoAnswerReason(bound) +
         QStringLiteral(
             " Vermutlich bearbeitet gerade ein anderer Arbeitsplatz dieselben Fälligkeiten, oder "
             "die Verbindung zur Datenbank ist gestört. In Quarn wurde nichts gebucht. Bitte "
             "versuchen Sie es später erneut.");
}

// Unlike quarnNoAnswerText it names only a disturbed link as the cause and leaves the journal
// register out.
QString quarnSilentText(std::chrono::seconds bound) {
  return QStringLiteral(
             "Quarn hat %1 Sekunden lang nicht geantwortet: Vermutlich ist die Verbindung zu "
             "Quarn gestört. In Quarn wurde nichts gebucht. Bitte versuchen Sie es später erneut.")
      .arg(bound.count());
}

// The year code holds the year twice, so its first four characters are what the operator knows:
// "20242024" is shown as "2024". A code shorter than that is shown whole.
QString quarnUserHoldsYearText(const QString& yearCode) {
  return QStringLiteral(
             "Das Geschäftsjahr %1 ist in Quarn gesperrt, ohne dass an einem anderen "
             "Arbeitsplatz Mitgliedsbeiträge verbucht werden: Vermutlich bearbeitet es gerade "
             "jemand in Quarn. Bitte versuchen Sie es später erneut; hält die Sperre an, klären "
             "Sie in Quarn, wer das Geschäftsjahr bearbeitet.")
      .arg(yearCode.left(4));
}

// The text rules out other seats of this program, which is true only while the run holds the
// business year. Calling it without that hold would send the operator to the wrong place.
QString quarnRegisterRefusedText(const QString& journalRegister, const QString& yearCode,
                                 const QString& serverText) {
  // Both values go in through one arg call, so a percent sign inside the register name is not
  // taken for a placeholder. The server's words are joined on afterwards for the same reason: they
  // may contain any characters.
  return QStringLiteral(
             "Quarn hat der Buchung keine Nummer aus dem Journalregister %1 für das "
             "Geschäftsjahr %2 gegeben. Das Register ist in Quarn selbst belegt: Entweder bucht "
             "dort gerade jemand mit diesem Register, oder Quarn hält noch die Reservierung einer "
             "Sitzung, die abgebrochen wurde. An einem anderen Arbeitsplatz dieses Programms kann "
             "es nicht liegen, denn der Lauf hielt das Geschäftsjahr. In Quarn wurde nichts "
             "gebucht. Bitte versuchen Sie es später erneut. Bleibt die Meldung, muss die "
             "Quarn-Betreuung in Quarn nachsehen, wer das Journalregister belegt, und eine "
             "Reservierung, deren Sitzung nicht mehr besteht, freigeben.\r\nMeldung des "
             "Servers: ")
             .arg(journalRegister, yearCode.left(4)) +
         serverText;
}

// Named after the file: unity builds share a batch's file-local names.
static bool duesPostingReportOnOracle(const db::Connection& quarn) {
  // Every server type other than Oracle counts as Firebird in the two texts about rights, so
  // support for a further server would need its own branch there.
  return GetServerType(quarn) == TServerType::stOracle;
}

// The rights differ by server because the lock does: Oracle's FOR UPDATE is covered by SELECT,
// while Firebird's WITH LOCK also demands UPDATE. A change to how the year is locked has to be
// followed here.
QString yearRightsText(const db::Connection& quarn, const QString& serverText) {
  const QString account = quarn.params().user;
  // In the Firebird branch the account is filled into the last literal only. The session text
  // built from the database name stands between the literals and never passes through arg, so
  // percent signs in it stay as they are.
  const QString needed =
      duesPostingReportOnOracle(quarn)
          ? QStringLiteral(
                "Unter Oracle braucht es dafür das Recht SELECT auf die Tabelle JAHRE "
                "(READ genügt nicht, denn das Geschäftsjahr wird mit FOR UPDATE "
                "gesperrt). Erteilen kann es der Eigentümer des Quarn-Schemas: GRANT "
                "SELECT ON JAHRE TO %1.")
                .arg(account)
          : QStringLiteral(
                "Unter Firebird braucht es dafür die Rechte SELECT und UPDATE auf die "
                "Tabelle JAHRE (eine Sperre mit WITH LOCK verlangt UPDATE; geändert "
                "wird nichts). Erteilen kann sie der Eigentümer der Quarn-Datenbank oder "
                "SYSDBA, ohne die Trigger der Datenbank, mit\r\n") +
                triggerFreeSession(quarn.params().database) +
                QStringLiteral("\r\nund dort: GRANT SELECT, UPDATE ON JAHRE TO %1;").arg(account);
  return QStringLiteral(
             "Das Quarn-Konto %1 darf das Geschäftsjahr nicht sperren, unter dem "
             "verbucht wird. ")
             .arg(account) +
         needed + QStringLiteral("\r\nMeldung des Servers: ") + serverText;
}

// The list is kept by hand and nothing checks it against the statements the posting runs. When the
// posting touches another table, sequence or package, both branches must be extended, or the
// administrator grants too little and the next run fails again.
QString postingRightsText(const db::Connection& quarn, const QString& serverText) {
  const QString account = quarn.params().user;
  const QString needed =
      duesPostingReportOnOracle(quarn)
          ? QStringLiteral(
                "Unter Oracle braucht es: SELECT auf WAEHRUNGEN, BUCHUNGSSCHABLONEN, JAHRE "
                "(nicht nur READ), KONTEN und DOKUMENTE; INSERT auf DOKUMENTE, BUCHUNGEN und "
                "JOURNALBEWEGUNGEN; EXECUTE auf die Packages PACKREGISTERNUMMERN und PACKKORE "
                "und auf die Schlüsselfunktionen DOKUMENTE_SEQ_VO, BUCHUNGEN_SEQ_VO und "
                "JOURNALBEWEGUNGEN_SEQ_VO, alle im Quarn-Schema. Erteilen kann sie der "
                "Eigentümer des Quarn-Schemas")
          : QStringLiteral(
                "Unter Firebird braucht es: SELECT auf WAEHRUNGEN, BUCHUNGSSCHABLONEN, KONTEN, "
                "DOKUMENTE und DUAL; SELECT und UPDATE auf JAHRE; INSERT auf DOKUMENTE, "
                "BUCHUNGEN und JOURNALBEWEGUNGEN; USAGE auf die Sequenzen DOKUMENTE_SEQ, "
                "BUCHUNGEN_SEQ und JOURNALBEWEGUNGEN_SEQ (die Schlüsselfunktionen in DUAL); "
                "EXECUTE auf die Packages PACKREGISTERNUMMERN und PACKKORE. Erteilen kann sie "
                "der Eigentümer der Quarn-Datenbank oder SYSDBA, ohne die Trigger der "
                "Datenbank, mit\r\n") +
                triggerFreeSession(quarn.params().database);
  // Neither branch above ends with a full stop; it is added here for both.
  return QStringLiteral(
             "Das Quarn-Konto %1 darf nicht alles, was das Verbuchen der "
             "Mitgliedsbeiträge braucht. ")
             .arg(account) +
         needed + QStringLiteral(".\r\nMeldung des Servers: ") + serverText;
}

// The line break goes before a line and not after it, so the text never ends in an empty line and
// text already present is continued on a new one. The string is held by reference and must outlive
// this object.
void ResultLines::Add(const QString& line) {
  if (!text_.isEmpty()) text_ += QStringLiteral("\r\n");
  text_ += line;
}

// Only exactly 1 takes the singular; 0 gives "0 Fälligkeiten".
QString dueCount(int count) {
  return count == 1 ? QStringLiteral("1 Fälligkeit")
                    : QString::number(count) + QStringLiteral(" Fälligkeiten");
}

// Besides choosing words, this decides in writeDocumentKeys whether a failed key write is tried a
// second time. Adding a kind here therefore also widens that retry.
bool isSeatConflict(db::ErrorKind kind) {
  return kind == db::ErrorKind::UpdateConflict || kind == db::ErrorKind::LockConflict;
}

// The SQL error is tested first because it carries a kind. A duplicate key counts as another
// seat's work here, though isSeatConflict does not include it.
QString failureText(const std::exception& error) {
  if (const auto* sqlError = dynamic_cast<const db::SqlError*>(&error)) {
    // A due another seat claimed meanwhile meets the pending table's key.
    if (sqlError->isConflict() || sqlError->isDuplicateKey()) return kOtherSeatPosting;
    return sqlError->message();
  }
  // Exceptions that are not SQL errors have no kind to judge, so their general text is used.
  return textOfFailure(error);
}

void showPostingFailure(const QString& text) {
  messageDlg(kDuesPostingFailure + text, MsgDlgType::mtError, mbOK);
}

// The pairs passed by writeDocumentKeys may be fewer than the run booked: after a seat conflict
// they are narrowed to those whose row is still pending, so finished ones are not listed as
// failed.
void showKeyWriteFailure(const KeyWriteBack& written, const QList<DueDocument>& pairs) {
  // Stays in place for every kind not replaced below, including a cancelled write, for which
  // writeKeysBounded has already composed a German sentence.
  QString reason = written.Error;
  if (isSeatConflict(written.Kind))
    reason = QStringLiteral(
        "Die Fälligkeiten werden gerade an einem anderen Arbeitsplatz "
        "bearbeitet.");
  else if (written.Kind == db::ErrorKind::LostConnection)
    reason = QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen.");
  messageDlg(QStringLiteral("Die Buchungen sind in Quarn gespeichert, die Dokumente konnten aber "
                            "nicht bei den Fälligkeiten eingetragen werden (der nächste Lauf holt "
                            "es nach): ") +
                 reason + QStringLiteral("\r\n") + describeDueDocuments(pairs),
             MsgDlgType::mtError, mbOK);
}

// Used when reading the due raised an error, so the line leaves open whether the document is
// assigned and asks the operator to look.
QString unreadDueLine(const DueDocument& pair) {
  return QStringLiteral(
             "Fälligkeit %1 ließ sich nicht mehr lesen; ob ihr das in Quarn gebuchte Dokument %2 "
             "zugeordnet ist, prüfen Sie bitte bei der Fälligkeit.")
      .arg(QString::number(pair.DueID), pair.DOKID);
}

// Example: the run booked document 950 for due 17, but the due already carries 900. The line then
// names 900 as the present document and 950 twice, as the one not assigned and the one to cancel
// if the due is booked double.
QString untiedDocumentLine(const DueDocument& pair, const PaidDue* due) {
  const QString id = QString::number(pair.DueID);
  // The pointer is tested first, since callers pass null for a due that was not found.
  if (due && !due->DOKID.isEmpty())
    return QStringLiteral(
               "Fälligkeit %1 trägt bereits das Dokument %2; das in Quarn gebuchte "
               "Dokument %3 wurde ihr nicht zugeordnet. Bitte prüfen Sie in Quarn, ob "
               "die Fälligkeit doppelt gebucht ist, und stornieren Sie gegebenenfalls "
               "das Dokument %3.")
        .arg(id, due->DOKID, pair.DOKID);
  return QStringLiteral(
             "Fälligkeit %1 wurde nicht gefunden; das in Quarn gebuchte Dokument %2 "
             "wurde ihr nicht zugeordnet. Bitte prüfen Sie das Dokument in Quarn und "
             "stornieren Sie es gegebenenfalls.")
      .arg(id, pair.DOKID);
}

// "N Fälligkeiten" with the words for one or for several, and the closing sentence.
static void addPassedOverLine(ResultLines& lines, int count, const char* one, const char* several,
                              const char* closing) {
  // Callers may pass their counter unchecked: with nothing passed over, no line appears.
  if (count <= 0) return;
  // The test for 1 must match the one in dueCount, or noun and verb disagree. A count of 3 gives
  // "3 Fälligkeiten werden ...". The words arrive as plain char pointers with umlauts and are
  // therefore decoded as UTF-8.
  lines.Add(dueCount(count) + u' ' + QString::fromUtf8(count == 1 ? one : several) + u' ' +
            QString::fromUtf8(closing));
}

void addRunningLine(ResultLines& lines, int running) {
  addPassedOverLine(lines, running,
                    "wird gerade an einem anderen Arbeitsplatz verbucht und wurde übergangen.",
                    "werden gerade an einem anderen Arbeitsplatz verbucht und wurden übergangen.",
                    "Bitte versuchen Sie es später erneut.");
}

// The closing sentence agrees with finishDuesPosting, which counts these dues as done when it
// judges the run.
void addPostedElsewhereLine(ResultLines& lines, int posted) {
  addPassedOverLine(lines, posted,
                    "war bereits verbucht (vermutlich inzwischen an einem anderen Arbeitsplatz) "
                    "und wurde übergangen.",
                    "waren bereits verbucht (vermutlich inzwischen an einem anderen Arbeitsplatz) "
                    "und wurden übergangen.",
                    "Das ist kein Fehler.");
}

// Example: of 5 dues named, 3 booked and written and 2 posted elsewhere add up to 5, so the run
// ends as successful. With 5 booked, 3 written and no write pending, 2 are untied: a warning
// appears and the verdict is partial success. The order of the verdicts matters, as each later one
// relies on the earlier ones having failed; the one for earlier keys is reached only when nothing
// was booked.
bool finishDuesPosting(ResultLines& lines, const DuesRunCounts& counts) {
  // Documents whose dues carry another key or are gone: the lines before name each.
  const int untied = counts.KeysPending ? 0 : counts.Booked - counts.Written;
  // The totals line is left out when every booked document has its key. Otherwise its second
  // sentence depends on whether the next run can still enter the rest.
  if (counts.Written < counts.Booked)
    lines.Add(QStringLiteral("In Quarn gebucht: %1, davon mit eingetragenem Dokument: %2.")
                  .arg(dueCount(counts.Booked))
                  .arg(counts.Written) +
              (counts.KeysPending ? QStringLiteral(" Die übrigen Dokumente trägt der nächste Lauf "
                                                   "ein.")
                                  : QStringLiteral(" Die übrigen Dokumente sind keiner Fälligkeit "
                                                   "zugeordnet.")));
  const bool posted = counts.Booked > 0 && !counts.Failed && untied == 0;
  // At most one dialog appears here. A failed run gets none, and neither does one that booked
  // nothing; for these only the lines below speak.
  if (posted)
    messageDlg(QStringLiteral("Es wurden ") + QString::number(counts.Booked) +
                   QStringLiteral(" von ") + QString::number(counts.Total) +
                   QStringLiteral(" erfolgreich erstellt."),
               MsgDlgType::mtInformation, mbOK);
  else if (untied > 0 && !counts.Failed)
    messageDlg(
        QStringLiteral("Die Buchungen sind in Quarn gespeichert, aber %1 nicht bei %2 "
                       "Fälligkeit eingetragen werden. Bitte prüfen Sie die Meldungen und "
                       "die genannten Dokumente in Quarn.")
            .arg(untied == 1 ? QStringLiteral("1 Dokument konnte")
                             : QString::number(untied) + QStringLiteral(" Dokumente konnten"),
                 untied == 1 ? QStringLiteral("seiner") : QStringLiteral("ihrer")),
        MsgDlgType::mtWarning, mbOK);
  // Dues another seat posted meanwhile are done: no fault of this run.
  if (counts.Written > 0 && counts.Written + counts.PostedElsewhere == counts.Total)
    lines.Add(QStringLiteral("Verbuchen erfolgreich abgeschlossen."));
  else if (counts.Booked >= 1)
    lines.Add(QStringLiteral("Verbuchen mit Fehlern teilweise erfolgreich abgeschlossen."));
  else if (counts.EarlierKeys > 0 && !counts.Failed)
    // The run booked nothing itself but finished what an earlier one left.
    lines.Add(
        QStringLiteral("Verbuchen abgeschlossen: Es wurde nichts neu gebucht, nur die "
                       "Dokumente eines früheren Laufs wurden eingetragen."));
  else if (counts.PostedElsewhere == counts.Total && !counts.Failed)
    lines.Add(
        QStringLiteral("Verbuchen abgeschlossen: Es wurde nichts neu gebucht, die "
                       "Fälligkeiten waren bereits verbucht."));
  else
    lines.Add(QStringLiteral("Verbuchen nicht erfolgreich abgeschlossen."));
  // Judges only what was booked, not the total: 3 booked and written of 5, with 2 passed over as
  // running, returns true although the closing line speaks of partial success.
  return posted;
}

}  // namespace qdl

#include "accounting/uBuchungMitgliedsbeitraege.h"

#include "accounting/uBuchungen.h"
#include "accounting/uBuchungsschablonen.h"
#include "accounting/uDokumente.h"
#include "accounting/uJahre.h"
#include "accounting/uJournalbewegungen.h"
#include "accounting/uKonten.h"
#include "accounting/uKostenbuchung.h"
#include "accounting/uRegisterNummern.h"
#include "accounting/uWaehrungen.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uProtokoll.h"
#include "framework/ui/ShellServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSet>

#include <algorithm>
#include <optional>

namespace qdl {

QString postingCommand(const QString& bookingKey, int journalNumber) {
  return QStringLiteral("SH-Buchung ID: ") + bookingKey + QStringLiteral(" JoNr.: ") +
         QString::number(journalNumber);
}

QString duesDocumentNumber(const QDate& validFrom, int membershipNumber) {
  return PadLeft(FormatZeroPadded(validFrom.year(), 4) + u'-' + QString::number(membershipNumber),
                 12, QStringLiteral(" "));
}

QString duesBookingNumber(const QString& templateCode, int journalNumber) {
  return PadRight(templateCode.left(9) + u'-', 10, QStringLiteral(" ")) +
         PadRight(QString::number(journalNumber), 20, QStringLiteral(" "));
}

QString duesLineText(const PaidDue& due) {
  return (due.NAME1 + u' ' + due.NAME2 + u' ' + due.VORNAME + QStringLiteral(", ") + due.ORT +
          QStringLiteral(", ") + due.BESCHREIBUNG)
      .trimmed()
      .left(50);
}

}  // namespace qdl

namespace {

using qdl::DueDocument;

const QString kFailurePrefix = QStringLiteral("Fehler beim Erstellen der Buchungen: ");

void showError(const QString& text) {
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}

// The records of one run, on the Quarn connection.
struct LedgerRecords {
  explicit LedgerRecords(db::Connection* quarn)
      : Waehrungen(qdl::createRecord<TWaehrungen>(quarn)),
        Schablonen(qdl::createRecord<TBuchungsschablonen>(quarn)),
        Jahre(qdl::createRecord<TJahre>(quarn)),
        Konten(qdl::createRecord<TKonten>(quarn)),
        Dokumente(qdl::createRecord<TDokumente>(quarn)),
        Buchungen(qdl::createRecord<TBuchungen>(quarn)),
        Journal(qdl::createRecord<TJournalbewegungen>(quarn)),
        Numbers(quarn),
        CostPostings(quarn) {}

  // The key of the Quarn account `key` of the company; empty when there is none.
  QString Account(const QString& key) {
    if (key.isEmpty() || !Konten->FindByIDAlpha(key)) return {};
    return Konten->IDAlpha;
  }

  std::unique_ptr<TWaehrungen> Waehrungen;
  std::unique_ptr<TBuchungsschablonen> Schablonen;
  std::unique_ptr<TJahre> Jahre;
  std::unique_ptr<TKonten> Konten;
  std::unique_ptr<TDokumente> Dokumente;
  std::unique_ptr<TBuchungen> Buchungen;
  std::unique_ptr<TJournalbewegungen> Journal;
  // Kept for the run with their prepared calls; the register starts each booking afresh.
  TRegisterNummer_Lock_UnLock Numbers;
  TCostPostings CostPostings;
};

// The lines the run adds to the result text, each on a line of its own.
struct ResultLines {
  explicit ResultLines(QString& text) : Text(text) {}
  void Add(const QString& line) {
    if (!Text.isEmpty()) Text += QStringLiteral("\r\n");
    Text += line;
  }
  QString& Text;
};

// Ends the register's reservation on every way out of the booking once the lock held.
class RegisterReservation {
 public:
  explicit RegisterReservation(TRegisterNummer_Lock_UnLock& numbers) : numbers_(numbers) {}
  // The unlock's own result is not examined; the text of an error before it is kept.
  ~RegisterReservation() {
    if (!held_) return;
    const QString error = LastErrorText;
    const db::ErrorKind kind = LastErrorKind;
    numbers_.UnLock();
    LastErrorText = error;
    LastErrorKind = kind;
  }
  RegisterReservation(const RegisterReservation&) = delete;
  RegisterReservation& operator=(const RegisterReservation&) = delete;
  void Held() { held_ = true; }

 private:
  TRegisterNummer_Lock_UnLock& numbers_;
  bool held_ = false;
};

// What the operator reads where another seat holds the rows, instead of the server's words.
const QString kOtherSeatPosting = QStringLiteral(
    "An einem anderen Arbeitsplatz werden gerade Mitgliedsbeiträge verbucht. Bitte versuchen Sie "
    "es später erneut.");

bool isSeatConflict(db::ErrorKind kind) {
  return kind == db::ErrorKind::UpdateConflict || kind == db::ErrorKind::LockConflict;
}

// The text of a failure that broke the run off: a due another seat recorded meanwhile meets
// the pending table's key, a row another seat holds a conflict.
QString failureText(const std::exception& error) {
  if (const auto* sqlError = dynamic_cast<const db::SqlError*>(&error)) {
    if (sqlError->isConflict() || sqlError->isDuplicateKey()) return kOtherSeatPosting;
    return sqlError->message();
  }
  return QString::fromUtf8(error.what());
}

QString dueCount(int count) {
  return count == 1 ? QStringLiteral("1 Fälligkeit")
                    : QString::number(count) + QStringLiteral(" Fälligkeiten");
}

void showKeyWriteFailure(const qdl::KeyWriteBack& written, const QList<DueDocument>& pairs) {
  QString reason = written.Error;
  if (isSeatConflict(written.Kind))
    reason = QStringLiteral("Die Fälligkeiten werden gerade an einem anderen Arbeitsplatz "
                            "bearbeitet.");
  else if (written.Kind == db::ErrorKind::LostConnection)
    reason = QStringLiteral("Die Verbindung zur Datenbank ist abgebrochen.");
  showError(QStringLiteral("Die Buchungen sind in Quarn gespeichert, die Dokumente konnten aber "
                           "nicht bei den Fälligkeiten eingetragen werden (der nächste Lauf holt "
                           "es nach): ") +
            reason + QStringLiteral("\r\n") + qdl::describeDueDocuments(pairs));
}

// Writes the keys of committed documents; names the dues that keep no key in the result. The
// number of keys written; none when the write failed (the pairs stay recorded, their run
// marked as over, so that the next run of any seat writes them).
std::optional<int> writeBack(db::Connection& program, const QList<DueDocument>& pairs,
                             const qdl::DuesLedgerAccess& dues, ResultLines& lines) {
  const qdl::KeyWriteBack written =
      qdl::writeBackDocumentKeys(program, pairs, dues.WriteDocumentKey);
  if (!written.Written) {
    try {
      qdl::releasePendingPostings(program, pairs);
    } catch (const std::exception&) {
      // A lost link ended the run's attachment as well: the pairs count as left behind anyway.
    }
    showKeyWriteFailure(written, pairs);
    return std::nullopt;
  }
  for (const DueDocument& pair : written.NotSet)
    lines.Add(QStringLiteral("Fälligkeit ") + QString::number(pair.DueID) +
              QStringLiteral(" trägt bereits ein anderes Dokument oder fehlt; Dokument ") +
              pair.DOKID + QStringLiteral(" wurde ihr nicht zugeordnet."));
  return static_cast<int>(pairs.size() - written.NotSet.size());
}

struct Settled {
  QSet<int> PassedOver;  // dues whose pairs stay recorded: the run passes them over
  QSet<int> Running;     // of them, those of a run that may still hold its Quarn transaction
  int Written = 0;       // keys of earlier runs' documents written now
};

// Pairs of runs that are over: a document that Quarn holds gets its key, one it lacks is
// forgotten. A pair whose run may still be open is left alone, as Quarn does not show that
// run's documents before its commit.
Settled settlePending(db::Connection& program, TDokumente& documents,
                      const qdl::DuesLedgerAccess& dues, ResultLines& lines) {
  Settled settled;
  QList<DueDocument> committed;
  QList<DueDocument> lost;
  try {
    for (const DueDocument& pair : qdl::readPendingPostings(program)) {
      settled.PassedOver.insert(pair.DueID);
      if (pair.RunOpen)
        settled.Running.insert(pair.DueID);
      else
        (documents.FindByIDAlpha(pair.DOKID) ? committed : lost) << pair;
    }
    documents.Close();
    if (!lost.isEmpty()) qdl::dropPendingPostings(program, lost);
    for (const DueDocument& pair : lost) settled.PassedOver.remove(pair.DueID);
  } catch (const std::exception& error) {
    showError(kFailurePrefix + failureText(error));
    return settled;
  }
  if (committed.isEmpty()) return settled;
  if (const std::optional<int> written = writeBack(program, committed, dues, lines)) {
    settled.Written = *written;
    for (const DueDocument& pair : committed) settled.PassedOver.remove(pair.DueID);
  }
  return settled;
}

}  // namespace

void AddProtocolEntry(const QString& command, const QString& message) {
  // Whether the row was written is not examined: the protocol never stops a posting.
  qdl::writeProtokoll(command, message);
}

bool PostMembershipDues(const QStringList& dueIDs, QString& resultText,
                        const QDateTime& bookingDate, const qdl::DuesLedgerAccess& dues,
                        db::Connection* quarn) {
  resultText.clear();
  if (!quarn) quarn = qdl::shellServices().Quarn().SQLConnectionQuarn;
  const auto refuse = [](const char* text) {
    showError(QString::fromUtf8(text));
    return false;
  };
  if (!bookingDate.isValid()) return refuse("Buchungsdatum muss angegeben werden");
  if (dueIDs.isEmpty()) return refuse("Keine bezahlten Fälligkeiten zum Verbuchen angegeben");

  LedgerRecords records(quarn);
  QString mainCurrency;
  if (!records.Waehrungen->FindMainCurrency(mainCurrency))
    return refuse("Keine gültige Währung angegeben");
  const QString templateKey = IniDaten.BHQuarn.BuchSchabID_Quarn;
  TBuchungsschablonen& schablone = *records.Schablonen;
  if (templateKey.isEmpty() || !schablone.FindByIDAlpha(templateKey))
    return refuse("Keine gültige Buchungsschablone angegeben");
  const QString journalRegister = schablone.JOURNALREGID;
  const QString templateCode = schablone.VKey;
  const QString year = FormatZeroPadded(bookingDate.date().year(), 4);
  if (!records.Jahre->FindBusinessYear(year + year))
    return refuse("Für das angegeben Buchsdatum gibt es kein Buchhaltungsjahr");
  const QString yearCode = records.Jahre->JAHRKODE;

  // A due named twice is posted once: a second document would meet the first one's pair.
  QList<int> ids;
  QSet<int> named;
  for (const QString& text : dueIDs) {
    const int id = text.trimmed().toInt();
    if (named.contains(id)) continue;
    named.insert(id);
    ids << id;
  }
  const int total = static_cast<int>(ids.size());

  db::Connection& program = *BaseConfig.Connection;
  ResultLines lines(resultText);
  const Settled settled = settlePending(program, *records.Dokumente, dues, lines);
  if (settled.Written > 0)
    lines.Add(settled.Written == 1
                  ? QStringLiteral("Aus einem früheren Lauf wurde das Dokument von 1 Fälligkeit "
                                   "eingetragen.")
                  : QStringLiteral("Aus einem früheren Lauf wurden die Dokumente von %1 "
                                   "Fälligkeiten eingetragen.")
                        .arg(settled.Written));
  const auto running = static_cast<int>(
      std::count_if(ids.begin(), ids.end(), [&](int id) { return settled.Running.contains(id); }));
  if (running > 0)
    lines.Add(dueCount(running) +
              (running == 1 ? QStringLiteral(" wird gerade an einem anderen Arbeitsplatz verbucht "
                                             "und wurde übergangen.")
                            : QStringLiteral(" werden gerade an einem anderen Arbeitsplatz "
                                             "verbucht und wurden übergangen.")) +
              QStringLiteral(" Bitte versuchen Sie es später erneut."));

  ShowProgress(QCoreApplication::applicationName() + QStringLiteral(" - Mitgliedsbeiträge verbuchen"),
               total);
  TDokumente& dokument = *records.Dokumente;
  TBuchungen& buchung = *records.Buchungen;
  TJournalbewegungen& journal = *records.Journal;
  TBaseResult last = TBaseResult::bcOK;
  bool failed = false;
  bool committed = false;
  QList<DueDocument> posted;
  QString command;
  try {
    last = dokument.StartTransaction();
    if (last != TBaseResult::bcOK) throw qdl::BaseError(LastErrorText);
    for (const int id : ids) {
      int journalNumber = 0;
      command.clear();
      LastErrorKind = db::ErrorKind::Other;
      qdl::PaidDue due;
      if (settled.PassedOver.contains(id) || !dues.ReadDue(id, due) || due.BEZAHLT != 1 ||
          !due.DOKID.isEmpty()) {
        StepProgress();
        continue;
      }
      QString account = records.Account(due.KONTEN_ID_AKTIVAQUARN);
      if (account.isEmpty()) account = records.Account(IniDaten.BHQuarn.KontoID_Quarn);
      const QString counterAccount = records.Account(due.KONTEN_ID_ERLOESQUARN);
      if (account.isEmpty())
        lines.Add(QStringLiteral("Es muss ein Konto (Konfiguration oder Adresse) für Mitglied \"") +
                  (due.VORNAME + u' ' + due.NAME1 + u' ' + due.NAME2).trimmed() +
                  QStringLiteral("\"  angegeben werden."));
      if (counterAccount.isEmpty())
        lines.Add(QStringLiteral("Es muss ein Gegenkonto im Bezirk \"") + due.BEZIRK +
                  QStringLiteral("\" angegeben werden."));
      if (account.isEmpty() || counterAccount.isEmpty()) {
        StepProgress();
        continue;
      }

      dokument.Reset();
      buchung.Reset();
      dokument.DOKDATUM = QDateTime(due.BEZAHLT_DATUM, QTime(0, 0));
      dokument.DOKNUMMER = qdl::duesDocumentNumber(due.GUELTIG_VON, due.MITGLIEDSCHAFTNR);
      dokument.DOKKJAHR = yearCode;
      dokument.WAEHRID = mainCurrency;
      dokument.HAUPTWAEHRID = mainCurrency;
      dokument.DOKKURSDIVI = 1;
      dokument.DOKKURSMULTI = 1;
      dokument.BUCHSCHABID = templateKey;
      dokument.DOKBUCHUNG = 1;
      dokument.DOKMWSTBERECHNUNG = 1;
      last = dokument.WriteData();

      bool registerFailed = false;
      if (last == TBaseResult::bcOK) {
        TRegisterNummer_Lock_UnLock& numbers = records.Numbers;
        numbers.Reset();
        RegisterReservation reservation(numbers);
        journalNumber = numbers.Lock(journalRegister, yearCode);
        last = numbers.LastResult;
        if (last == TBaseResult::bcOK) {
          reservation.Held();
          buchung.DOKID = dokument.IDAlpha;
          buchung.JOURNALREGID = journalRegister;
          buchung.BUCHUNGBJAHR = yearCode;
          buchung.BUCHUNGKJAHR = yearCode;
          buchung.BUCHUNGDATUM = bookingDate;
          buchung.BUCHSCHABID = templateKey;
          buchung.BUCHUNGGUTSCHRIFT = 0;
          buchung.BUCHUNGSTORNO = 0;
          buchung.BUCHUNGJOURNALART = 11;
          journalNumber = numbers.Update(journalRegister, yearCode, dokument.IDAlpha);
          last = numbers.LastResult;
        }
        registerFailed = last != TBaseResult::bcOK;
        if (last == TBaseResult::bcOK) {
          buchung.BUCHUNGJOURNALNR = journalNumber;
          last = buchung.WriteData();
        }
      }

      if (last == TBaseResult::bcOK) {
        const QString lineText = qdl::duesLineText(due);
        const QString bookingNumber = qdl::duesBookingNumber(templateCode, journalNumber);
        for (int position = 1; position <= 2 && last == TBaseResult::bcOK; ++position) {
          const bool debit = position == 1;
          journal.Reset();
          journal.BUCHUNGID = buchung.IDAlpha;
          journal.JOURNALBEWBLOCK = 1;
          journal.JOURNALBEWPOSITION = position;
          journal.DOKID = dokument.IDAlpha;
          journal.WAEHRID = mainCurrency;
          journal.HAUPTWAEHRID = mainCurrency;
          journal.JOURNALBEWKURSDIVI = 1;
          journal.JOURNALBEWKURSMULTI = 1;
          journal.BUCHSCHABID = templateKey;
          journal.BUCHSCHABDETAUTOMART = 0;
          journal.BUCHSCHABDETKONTOART = 0;
          journal.KONTOID = debit ? account : counterAccount;
          journal.GEGENKONTOID = debit ? counterAccount : account;
          journal.JOURNALBEWBESCHREIBUNG = lineText;
          journal.JOURNALBEWSCHABBESCHREIBUNG = lineText;
          const double debitAmount = debit ? due.BEZAHLTER_BETRAG : 0;
          const double creditAmount = debit ? 0 : due.BEZAHLTER_BETRAG;
          journal.JOURNALBEWSOLLBETRAGOW = debitAmount;
          journal.JOURNALBEWSOLLBETRAGHW = debitAmount;
          journal.JOURNALBEWHABENBETRAGOW = creditAmount;
          journal.JOURNALBEWHABENBETRAGHW = creditAmount;
          journal.STATISTIKFAKTOR = 1;
          journal.JOURNALBEWBJAHR = yearCode;
          journal.JOURNALBEWBUCHUNGDATUM = bookingDate;
          journal.JOURNALBEWBUCHUNGNR = bookingNumber;
          journal.JOURNALBEWREGID = journalRegister;
          journal.JOURNALBEWTYP = 2;
          last = journal.WriteData();
        }
      }
      if (last == TBaseResult::bcOK)
        last = records.CostPostings.Create(buchung.IDAlpha, QString(), QString());

      command = qdl::postingCommand(buchung.IDAlpha, journalNumber);
      if (last != TBaseResult::bcOK) {
        // A register that another seat's run uses, or makes for the year at this moment.
        const bool otherSeat =
            isSeatConflict(LastErrorKind) ||
            (registerFailed && LastErrorKind == db::ErrorKind::DuplicateKey);
        const QString error = otherSeat ? kOtherSeatPosting : LastErrorText;
        AddProtocolEntry(command, error);
        showError(kFailurePrefix + error);
        failed = true;
        break;
      }
      posted << DueDocument{id, dokument.IDAlpha, command};
      StepProgress();
    }
    // The pairs are recorded before Quarn commits, so that no committed document loses its due.
    if (last == TBaseResult::bcOK && !posted.isEmpty()) qdl::recordPendingPostings(program, posted);
    last = dokument.EndTransaction(last);
    committed = last == TBaseResult::bcOK;
    if (!committed && !failed) {
      showError(kFailurePrefix + LastErrorText);
      failed = true;
    }
    if (!committed && !posted.isEmpty()) qdl::dropPendingPostings(program, posted);
  } catch (const std::exception& error) {
    const QString text = failureText(error);
    showError(kFailurePrefix + text);
    // Nothing of a run that broke off stays in Quarn, whatever the last result said.
    if (!committed) dokument.EndTransaction(TBaseResult::bcUnknownError);
    AddProtocolEntry(command, text);
    failed = true;
    if (!committed) {
      try {
        if (!posted.isEmpty()) qdl::dropPendingPostings(program, posted);
      } catch (const std::exception&) {
        // The next run finds no document for them and forgets them.
      }
      posted.clear();
    }
  }
  HideProgress();
  if (!committed) posted.clear();
  // What the run booked in Quarn and what it wrote back into the dues.
  const int booked = static_cast<int>(posted.size());
  int written = 0;
  bool keysPending = false;
  if (!posted.isEmpty()) {
    if (const std::optional<int> count = writeBack(program, posted, dues, lines)) {
      written = *count;
    } else {
      failed = true;
      keysPending = true;
    }
  }
  if (written < booked)
    lines.Add(QStringLiteral("In Quarn gebucht: %1, davon mit eingetragenem Dokument: %2.")
                  .arg(dueCount(booked))
                  .arg(written) +
              (keysPending ? QStringLiteral(" Die übrigen Dokumente trägt der nächste Lauf ein.")
                           : QString()));

  if (booked > 0 && !failed)
    qdl::messageDlg(QStringLiteral("Es wurden ") + QString::number(booked) +
                        QStringLiteral(" von ") + QString::number(total) +
                        QStringLiteral(" erfolgreich erstellt."),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
  if (written == total)
    lines.Add(QStringLiteral("Verbuchen erfolgreich abgeschlossen."));
  else if (booked >= 1)
    lines.Add(QStringLiteral("Verbuchen mit Fehlern teilweise erfolgreich abgeschlossen."));
  else
    lines.Add(QStringLiteral("Verbuchen nicht erfolgreich abgeschlossen."));
  return booked > 0 && !failed;
}

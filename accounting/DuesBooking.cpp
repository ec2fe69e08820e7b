#include "accounting/DuesBooking.h"

#include "framework/config/uIniDaten.h"

namespace duesbooking {

// Ends the register's reservation on every way out once the lock held.
class RegisterReservation {
 public:
  RegisterReservation(TRegisterNummer_Lock_UnLock& numbers, const db::Connection& quarn)
      : numbers_(numbers), quarn_(quarn) {}
  // The unlock's own result is not examined; the text of an error before it is kept. A lost
  // link's reservation is Quarn's to end with its session: no new link is opened for it (which
  // would also ask the operator, from the thread the booking runs on).
  ~RegisterReservation() {
    if (!held_ || !quarn_.isOpen()) return;
    const QString error = LastErrorText;
    const db::ErrorKind kind = LastErrorKind;
    numbers_.UnLock();
    LastErrorText = error;
    LastErrorKind = kind;
  }
  RegisterReservation(const RegisterReservation&) = delete;
  RegisterReservation& operator=(const RegisterReservation&) = delete;
  void Held() { held_ = true; }
  // Ends the reservation on the way of a booking that went through: a reservation the register
  // could not end must not be committed with it.
  TBaseResult End() {
    held_ = false;
    return numbers_.UnLock();
  }

 private:
  TRegisterNummer_Lock_UnLock& numbers_;
  const db::Connection& quarn_;
  bool held_ = false;
};

TBaseResult writeDocument(TDokumente& dokument, const qdl::DuesPostingSetup& setup,
                          const qdl::PaidDue& due, const QString& documentKey) {
  dokument.Reset();
  dokument.IDAlpha = documentKey;
  dokument.DOKDATUM = QDateTime(due.BEZAHLT_DATUM, QTime(0, 0));
  dokument.DOKNUMMER = qdl::duesDocumentNumber(due.GUELTIG_VON, due.MITGLIEDSCHAFTNR);
  dokument.DOKKJAHR = setup.YearCode;
  dokument.WAEHRID = setup.MainCurrency;
  dokument.HAUPTWAEHRID = setup.MainCurrency;
  dokument.DOKKURSDIVI = 1;
  dokument.DOKKURSMULTI = 1;
  dokument.BUCHSCHABID = setup.TemplateKey;
  dokument.DOKBUCHUNG = 1;
  dokument.DOKMWSTBERECHNUNG = 1;
  return dokument.WriteData();
}

// The booking with the next number of the register; its journal number in `journalNumber`.
TBaseResult writeNumberedBooking(qdl::DuesLedgerRecords& records,
                                 const qdl::DuesPostingSetup& setup, int& journalNumber,
                                 bool& registerFailed) {
  TBuchungen& buchung = *records.Buchungen;
  TRegisterNummer_Lock_UnLock& numbers = records.Numbers;
  const QString& documentKey = records.Dokumente->IDAlpha;
  buchung.Reset();
  numbers.Reset();
  RegisterReservation reservation(numbers, *records.Quarn);
  journalNumber = numbers.Lock(setup.JournalRegister, setup.YearCode);
  TBaseResult last = numbers.LastResult;
  if (last == TBaseResult::bcOK) {
    reservation.Held();
    buchung.DOKID = documentKey;
    buchung.JOURNALREGID = setup.JournalRegister;
    buchung.BUCHUNGBJAHR = setup.YearCode;
    buchung.BUCHUNGKJAHR = setup.YearCode;
    buchung.BUCHUNGDATUM = setup.BookingDate;
    buchung.BUCHSCHABID = setup.TemplateKey;
    buchung.BUCHUNGGUTSCHRIFT = 0;
    buchung.BUCHUNGSTORNO = 0;
    buchung.BUCHUNGJOURNALART = 11;
    journalNumber = numbers.Update(setup.JournalRegister, setup.YearCode, documentKey);
    last = numbers.LastResult;
  }
  registerFailed = last != TBaseResult::bcOK;
  if (last != TBaseResult::bcOK) return last;
  buchung.BUCHUNGJOURNALNR = journalNumber;
  last = buchung.WriteData();
  if (last != TBaseResult::bcOK) return last;
  last = reservation.End();
  registerFailed = last != TBaseResult::bcOK;
  return last;
}

TBaseResult writeJournalLines(qdl::DuesLedgerRecords& records, const qdl::DuesPostingSetup& setup,
                              const qdl::PaidDue& due, const qdl::DueAccounts& accounts,
                              int journalNumber) {
  TJournalbewegungen& journal = *records.Journal;
  const QString lineText = qdl::duesLineText(due);
  const QString bookingNumber = qdl::duesBookingNumber(setup.TemplateCode, journalNumber);
  TBaseResult last = TBaseResult::bcOK;
  for (int position = 1; position <= 2 && last == TBaseResult::bcOK; ++position) {
    const bool debit = position == 1;
    journal.Reset();
    journal.BUCHUNGID = records.Buchungen->IDAlpha;
    journal.JOURNALBEWBLOCK = 1;
    journal.JOURNALBEWPOSITION = position;
    journal.DOKID = records.Dokumente->IDAlpha;
    journal.WAEHRID = setup.MainCurrency;
    journal.HAUPTWAEHRID = setup.MainCurrency;
    journal.JOURNALBEWKURSDIVI = 1;
    journal.JOURNALBEWKURSMULTI = 1;
    journal.BUCHSCHABID = setup.TemplateKey;
    journal.BUCHSCHABDETAUTOMART = 0;
    journal.BUCHSCHABDETKONTOART = 0;
    journal.KONTOID = debit ? accounts.Account : accounts.CounterAccount;
    journal.GEGENKONTOID = debit ? accounts.CounterAccount : accounts.Account;
    journal.JOURNALBEWBESCHREIBUNG = lineText;
    journal.JOURNALBEWSCHABBESCHREIBUNG = lineText;
    const double debitAmount = debit ? due.BEZAHLTER_BETRAG : 0;
    const double creditAmount = debit ? 0 : due.BEZAHLTER_BETRAG;
    journal.JOURNALBEWSOLLBETRAGOW = debitAmount;
    journal.JOURNALBEWSOLLBETRAGHW = debitAmount;
    journal.JOURNALBEWHABENBETRAGOW = creditAmount;
    journal.JOURNALBEWHABENBETRAGHW = creditAmount;
    journal.STATISTIKFAKTOR = 1;
    journal.JOURNALBEWBJAHR = setup.YearCode;
    journal.JOURNALBEWBUCHUNGDATUM = setup.BookingDate;
    journal.JOURNALBEWBUCHUNGNR = bookingNumber;
    journal.JOURNALBEWREGID = setup.JournalRegister;
    journal.JOURNALBEWTYP = 2;
    last = journal.WriteData();
  }
  return last;
}

}  // namespace duesbooking

namespace qdl {

DueAccounts dueAccounts(DuesLedgerRecords& records, const PaidDue& due) {
  DueAccounts accounts;
  accounts.Account = records.Account(due.KONTEN_ID_AKTIVAQUARN);
  if (accounts.Account.isEmpty()) accounts.Account = records.Account(IniDaten.BHQuarn.KontoID_Quarn);
  accounts.CounterAccount = records.Account(due.KONTEN_ID_ERLOESQUARN);
  if (accounts.Account.isEmpty())
    accounts.Missing << QStringLiteral("Es muss ein Konto (Konfiguration oder Adresse) für "
                                       "Mitglied \"") +
                            (due.VORNAME + u' ' + due.NAME1 + u' ' + due.NAME2).trimmed() +
                            QStringLiteral("\"  angegeben werden.");
  if (accounts.CounterAccount.isEmpty())
    accounts.Missing << QStringLiteral("Es muss ein Gegenkonto im Bezirk \"") + due.BEZIRK +
                            QStringLiteral("\" angegeben werden.");
  return accounts;
}

DueBooking bookDue(DuesLedgerRecords& records, const DuesPostingSetup& setup, const PaidDue& due,
                   const DueAccounts& accounts, const QString& documentKey) {
  DueBooking booking;
  int journalNumber = 0;
  records.Buchungen->Reset();
  booking.Result = duesbooking::writeDocument(*records.Dokumente, setup, due, documentKey);
  if (booking.Result == TBaseResult::bcOK)
    booking.Result =
        duesbooking::writeNumberedBooking(records, setup, journalNumber, booking.RegisterFailed);
  if (booking.Result == TBaseResult::bcOK)
    booking.Result = duesbooking::writeJournalLines(records, setup, due, accounts, journalNumber);
  if (booking.Result == TBaseResult::bcOK)
    booking.Result = records.CostPostings.Create(records.Buchungen->IDAlpha, QString(), QString());
  booking.Command = postingCommand(records.Buchungen->IDAlpha, journalNumber);
  return booking;
}

}  // namespace qdl

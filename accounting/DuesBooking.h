#pragma once
// The booking of one due in the running Quarn transaction: its document under the key its claim
// names, a booking numbered from the journal register of the template, the two journal lines
// (member's account against the district's revenue account) and the booking's cost postings.

#include "accounting/DuesPostingSetup.h"
#include "accounting/uBuchungMitgliedsbeitraege.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qdl {

// The two accounts of a due's lines; empty where the company has none.
struct DueAccounts {
  QString Account;         // the member's: the due's own, else the configured one
  QString CounterAccount;  // the district's revenue account
  // The operator's lines for what is missing, the account first; none when both are there.
  QStringList Missing;
};
DueAccounts dueAccounts(DuesLedgerRecords& records, const PaidDue& due);

struct DueBooking {
  TBaseResult Result = TBaseResult::bcOK;  // its text in LastErrorText, its kind in LastErrorKind
  QString Command;                          // the protocol command, also of a failed booking
  bool RegisterFailed = false;              // the register's lock or update failed
};
// Writes the due's rows under `documentKey` inside the running Quarn transaction; the accounts
// must both be there. A failure leaves the transaction to be rolled back.
DueBooking bookDue(DuesLedgerRecords& records, const DuesPostingSetup& setup, const PaidDue& due,
                   const DueAccounts& accounts, const QString& documentKey);

}  // namespace qdl

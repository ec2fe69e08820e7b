#pragma once
// What a run of the dues posting settles before it books anything: the Quarn records it keeps,
// and the checks of its inputs (booking date, list, main currency, configured template with its
// journal register, business year), which refuse with the operator's text before any write.

#include "accounting/uBuchungen.h"
#include "accounting/uBuchungsschablonen.h"
#include "accounting/uDokumente.h"
#include "accounting/uJahre.h"
#include "accounting/uJournalbewegungen.h"
#include "accounting/uKonten.h"
#include "accounting/uKostenbuchung.h"
#include "accounting/uRegisterNummern.h"
#include "accounting/uWaehrungen.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace qdl {

// The records of one run, on the Quarn connection.
struct DuesLedgerRecords {
  explicit DuesLedgerRecords(db::Connection* quarn);

  // The key of the Quarn account `key` of the company; empty when there is none.
  QString Account(const QString& key);

  db::Connection* Quarn;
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

// What the checks found; the same for every due of the run.
struct DuesPostingSetup {
  QDateTime BookingDate;
  QList<int> DueIDs;  // each once, in list order
  QString MainCurrency;
  QString TemplateKey;
  QString TemplateCode;  // the template's short key, the start of the booking numbers
  QString JournalRegister;
  QString YearCode;
};

// The IDs of the texts (whole numbers), each once, in list order: a due named twice would meet
// its own claim.
QList<int> distinctDueIDs(const QStringList& texts);

struct DuesPostingCheck {
  std::optional<DuesPostingSetup> Setup;
  QString Refusal;  // without a setup: what the operator reads
};
// The configured template is IniDaten's; the company is BaseConfig's.
DuesPostingCheck checkDuesPosting(const QStringList& dueIDs, const QDateTime& bookingDate,
                                  DuesLedgerRecords& records);

}  // namespace qdl

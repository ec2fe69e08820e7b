/*
 * Turns the operator's input for a dues posting run into one setup of plain values.
 * checkDuesPosting tests the arguments first, then looks up currency, template and business year
 * through the run's shared records, and copies the fields it needs out of the records it has
 * found. The first check that fails ends it with a German text and no setup, so a caller gets
 * either a complete setup or a reason.
 */
#include "accounting/DuesPostingSetup.h"

#include "base/uCommon.h"
#include "framework/config/uIniDaten.h"

#include <QtCore/QSet>

namespace qdl {

DuesLedgerRecords::DuesLedgerRecords(db::Connection* quarn)
    : Quarn(quarn),
      Waehrungen(createRecord<TWaehrungen>(quarn)),
      Schablonen(createRecord<TBuchungsschablonen>(quarn)),
      Jahre(createRecord<TJahre>(quarn)),
      Konten(createRecord<TKonten>(quarn)),
      Dokumente(createRecord<TDokumente>(quarn)),
      Buchungen(createRecord<TBuchungen>(quarn)),
      Journal(createRecord<TJournalbewegungen>(quarn)),
      Numbers(quarn),
      CostPostings(quarn) {}

// The lookup loads the shared Konten record, so a call replaces the account that was read there
// before.
QString DuesLedgerRecords::Account(const QString& key) {
  if (key.isEmpty() || !Konten->FindByIDAlpha(key)) return {};
  return Konten->IDAlpha;
}

QList<int> distinctDueIDs(const QStringList& texts) {
  QList<int> ids;
  QSet<int> named;
  for (const QString& text : texts) {
    // Duplicates are found by number, not by text: "12", " 12 " and "7" give 12, 7.
    const int id = text.trimmed().toInt();
    if (named.contains(id)) continue;
    named.insert(id);
    ids << id;
  }
  return ids;
}

DuesPostingCheck checkDuesPosting(const QStringList& dueIDs, const QDateTime& bookingDate,
                                  DuesLedgerRecords& records) {
  const auto refuse = [](const char* text) {
    return DuesPostingCheck{std::nullopt, QString::fromUtf8(text)};
  };
  if (!bookingDate.isValid()) return refuse("Buchungsdatum muss angegeben werden");
  if (dueIDs.isEmpty()) return refuse("Keine bezahlten Fälligkeiten zum Verbuchen angegeben");
  DuesPostingSetup setup;
  setup.BookingDate = bookingDate;
  if (!records.Waehrungen->FindMainCurrency(setup.MainCurrency))
    return refuse("Keine gültige Währung angegeben");
  setup.TemplateKey = IniDaten.BHQuarn.BuchSchabID_Quarn;
  TBuchungsschablonen& schablone = *records.Schablonen;
  if (setup.TemplateKey.isEmpty() || !schablone.FindByIDAlpha(setup.TemplateKey))
    return refuse("Keine gültige Buchungsschablone angegeben");
  setup.JournalRegister = schablone.JOURNALREGID;
  setup.TemplateCode = schablone.VKey;
  // Business years are looked up by the calendar year written twice: a date in 2024 asks for
  // "20242024".
  const QString year = FormatZeroPadded(bookingDate.date().year(), 4);
  if (!records.Jahre->FindBusinessYear(year + year))
    return refuse("Für das angegeben Buchsdatum gibt es kein Buchhaltungsjahr");
  setup.YearCode = records.Jahre->JAHRKODE;
  setup.DueIDs = distinctDueIDs(dueIDs);
  return {std::move(setup), {}};
}

}  // namespace qdl

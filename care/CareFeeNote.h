#pragma once
// The care workers' fee note apart from its dialog: the statement over the service reports of a
// period, the priced lines per worker built from the rows read (tested without drawing), and
// the step that marks the printed reports as settled for the worker.

#include "care/CarePrintChoice.h"
#include "care/CareReportAmount.h"
#include "framework/data/uMarkRows.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace qdl {

struct CareFeeNoteFilter : CarePrintChoice {
  // One worker; 0: all.
  int AdresseID = 0;
};

// A service report as the fee note reads it.
struct CareFeeNoteReport : CareServiceReport {
  int MitarbeiterID = 0;
  double KmGe = 0;
  double KmRe = 0;
  double Spesen = 0;
  double Lohn = 0;
  // The care case's rate per kilometre and the client's NAME1.
  double Preis3 = 0;
  QString Betreuter;
};

// What a line shows of its worker.
struct CareFeeNoteWorker {
  QString VKey;
  QString Name1;
  QString Vorname;
  QString Ort;
  QString Bankname;
  QString Iban;
  QString Swift;
};

using FindCareFeeNoteWorker = std::function<bool(int adresseID, CareFeeNoteWorker& worker)>;

QString careFeeNoteSql(const CareFeeNoteFilter& filter);
// Runs it; a failing statement raises db::SqlError.
std::vector<CareFeeNoteReport> readCareFeeNoteReports(db::Connection& connection,
                                                      const CareFeeNoteFilter& filter);

// ID, Adresse, Betreuer, Bankdaten, Taetigkeit_id, Taetigkeit, Dauer, Betrag, DauerInt, Art,
// Menge.
QStringList careFeeNoteColumns();
// The print table ordered by worker key and line text. Reports whose worker or activity type is
// not found are left out; the others go to `printed`.
report::RowSet careFeeNoteRows(const std::vector<CareFeeNoteReport>& reports, bool nurSummen,
                               const FindCareFeeNoteWorker& findWorker,
                               const FindCareActivityKey& findActivity,
                               QList<PrintedRow>* printed);

// Sets `flagColumn` to 1 and `dateColumn` to `today` on the printed service reports whose flag is
// still 0 and that are unchanged since the print, in one transaction (the fee note's
// Abrechnung_ma, the billing's Abrechnung_bt).
MarkRowsResult markCareReportsBilled(db::Connection& connection, const QList<PrintedRow>& printed,
                                     const QString& flagColumn, const QString& dateColumn,
                                     const QDate& today);

}  // namespace qdl

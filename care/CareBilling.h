#pragma once
// The clients' billing sheet of the mobile care service apart from its dialog: the statement over
// the chargeable service reports of a period, the priced lines per invoice address and client
// built from the rows read (tested without drawing).

#include "care/CarePrintChoice.h"
#include "care/CareReportAmount.h"
#include "framework/data/AddressLines.h"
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

struct CareBillingFilter : CarePrintChoice {
  // One invoice address, one client; 0: all.
  int RechnungID = 0;
  int BetreuterID = 0;
};

// A chargeable service report with the rates of its care case.
struct CareBillingReport : CareServiceReport {
  int BetreuterID = 0;
  int RechnungID = 0;
  double Preis1 = 0;
  double Preis2 = 0;
};

// What the sheet shows of an address.
using CareBillingAddress = AddressLines;

using FindCareBillingAddress = std::function<bool(int adresseID, CareBillingAddress& address)>;

QString careBillingSql(const CareBillingFilter& filter);
// Runs it; a failing statement raises db::SqlError.
std::vector<CareBillingReport> readCareBillingReports(db::Connection& connection,
                                                      const CareBillingFilter& filter);

QStringList careBillingColumns();
// The print table ordered by invoice address, client, date and line text, so each client of a
// payer stands in one block. Reports whose invoice address, client or activity type is not found
// are left out; the others go to `printed`.
report::RowSet careBillingRows(const std::vector<CareBillingReport>& reports, bool nurSummen,
                               const FindCareBillingAddress& findRechnung,
                               const FindCareBillingAddress& findBetreuter,
                               const FindCareActivityKey& findActivity,
                               QList<PrintedRow>* printed);

}  // namespace qdl

/*
 * Turns the service reports that match the filter into the rows of the billing sheet. BuildReport
 * reads the reports first, then careBillingRows asks back through callbacks for addresses and
 * activity keys while it fills PrintTable and Printed. Those two belong to the same build, so a
 * failed lookup clears both. The two address filters share their handlers and the one Adresse
 * record, which also supplies the connection.
 */
#include "care/rDruckAbrechnung_Betreuung.h"

#include "addresses/AddressesService.h"
#include "care/CareBilling.h"
#include "framework/data/FoundOnce.h"
#include "framework/data/uPrefetchBuffer.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"
#include "platform/sql/SqlError.h"

#include <QtWidgets/QFormLayout>

namespace {

// GetRecord takes no id, so it has to follow its own FindByID directly. When the id is not found,
// the address is left untouched.
bool findCareBillingAddress(TAdresseBuffer& buffer, int id, qdl::CareBillingAddress& address) {
  if (!buffer.FindByID(id)) return false;
  address = qdl::addressLines(buffer.GetRecord());
  return true;
}

}  // namespace

TrptDruckAbrechnung_Betreuung::TrptDruckAbrechnung_Betreuung(QWidget* parent)
    : CareBillingReportStart(parent, qdl::careBillingColumns(), QStringLiteral("Abrechnung QUMO"),
                             QStringLiteral("ABRECHNUNG_BT"),
                             QStringLiteral("ABRECHNUNG_BT_DATUM")) {
  setObjectName(QStringLiteral("rptDruckAbrechnung_Betreuung"));
  setWindowTitle(QStringLiteral("Druck Abrechnung für Quendorlast Mobil"));
  QFormLayout* layout = StartFilter();
  // The lambdas capture this and read the member when they run, since the member gets its value
  // only when this call returns.
  edAdresse_Id_Rechnung = AddLookupField(
      layout, "edAdresse_Id_Rechnung", QStringLiteral("Rechnung"),
      [this] { edAdresse_IdButtonClick(edAdresse_Id_Rechnung); },
      [this] { edAdresse_IdExit(edAdresse_Id_Rechnung); });
  edAdresse_id_Betreuter = AddLookupField(
      layout, "edAdresse_id_Betreuter", QStringLiteral("Betreuter"),
      [this] { edAdresse_IdButtonClick(edAdresse_id_Betreuter); },
      [this] { edAdresse_IdExit(edAdresse_id_Betreuter); });
  FinishFilter(layout);
  FormCreate();
}

qdl::CareBillingFilter TrptDruckAbrechnung_Betreuung::Filter() const {
  qdl::CareBillingFilter filter;
  // Assigns just the CarePrintChoice part of the filter; the two ids are this report's own and are
  // set below.
  static_cast<qdl::CarePrintChoice&>(filter) = PrintChoice();
  filter.RechnungID = qdl::keyFieldID(edAdresse_Id_Rechnung);
  filter.BetreuterID = qdl::keyFieldID(edAdresse_id_Betreuter);
  return filter;
}

report::Report* TrptDruckAbrechnung_Betreuung::BuildReport(bool& buildAgain,
                                                           QString& reportFileName) {
  CareBillingReportStart::BuildReport(buildAgain, reportFileName);
  StartBuild();
  // Taken once, so that reading, row building and the finish all use the same choices.
  const qdl::CareBillingFilter filter = Filter();
  std::vector<qdl::CareBillingReport> reports;
  // A failing statement outputs no report (and marks nothing).
  if (!ReadForReport(
          [&] { reports = qdl::readCareBillingReports(*Adresse->Connection(), filter); }))
    return nullptr;
  // Invoice address and client are mostly the same address: one cache serves both, and each
  // address is copied out of it once per build. A miss reads its row through the cache's
  // prepared statement; one chunked ID list read before the lines took longer, since the
  // server compiles every literal of the list.
  qdl::FoundOnce<qdl::CareBillingAddress> addresses;
  // If address 7 is both invoice address and client, the first request reads it through
  // findCareBillingAddress and the second copies the kept entry. A null pointer means not found,
  // and the caller's address then stays as it was.
  auto findAddress = [this, &addresses](int id, qdl::CareBillingAddress& address) {
    const qdl::CareBillingAddress* known =
        addresses.Get(id, [this](int key, qdl::CareBillingAddress& found) {
          return findCareBillingAddress(*adressen_, key, found);
        });
    if (known) address = *known;
    return known != nullptr;
  };
  // The lookups run SQL while the rows are being built, outside ReadForReport, so their errors
  // have to be caught here.
  try {
    PrintTable = qdl::careBillingRows(
        reports, filter.NurSummen, findAddress, findAddress,
        [this](int id, QString& vkey) { return FindActivityKey(id, vkey); }, &Printed);
  } catch (const db::SqlError& error) {
    // Printed is filled through a pointer and may already hold part of the reports when a lookup
    // fails.
    Printed.clear();
    PrintTable.Clear();
    ErrorText = error.message();
    return nullptr;
  }
  return FinishBuild(QStringLiteral(":/forms/care/rDruckAbrechnung_Betreuung.json"),
                     filter.Drucken);
}

void TrptDruckAbrechnung_Betreuung::edAdresse_IdButtonClick(TEnhEdit* edit) {
  qdl::lookupKeyField(*Adresse, edit);
}

void TrptDruckAbrechnung_Betreuung::edAdresse_IdExit(TEnhEdit* edit) {
  qdl::leaveKeyField(*Adresse, edit);
}

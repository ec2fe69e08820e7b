#include "care/rDruckAbrechnung_Betreuung.h"

#include "addresses/AddressesService.h"
#include "care/CareBilling.h"
#include "care/CareReportDialogs_p.h"
#include "care/uTaetigkeit.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QHash>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

#include <optional>

namespace {

bool findCareBillingAddress(TAdresseBuffer& buffer, int id, qdl::CareBillingAddress& address) {
  if (!buffer.FindByID(id)) return false;
  const TAdresse& found = buffer.GetRecord();
  address = {found.VKey,       found.NAME1, found.VORNAME, found.STRASSE,
             found.HAUSNUMMER, found.PLZ,   found.ORT};
  return true;
}

}  // namespace

TrptDruckAbrechnung_Betreuung::TrptDruckAbrechnung_Betreuung(QWidget* parent)
    : TfmBaseReportStart(parent), PrintTable(qdl::careBillingColumns()) {
  setObjectName(QStringLiteral("rptDruckAbrechnung_Betreuung"));
  setWindowTitle(QStringLiteral("Druck Abrechnung für Quendorlast Mobil"));
  auto* filter = new QWidget;
  auto* layout = new QFormLayout(filter);
  AddPeriodFields(layout, edDatum_von, edDatum_bis);
  edAdresse_Id_Rechnung = AddLookupField(
      layout, "edAdresse_Id_Rechnung", QStringLiteral("Rechnung"),
      [this] { edAdresse_IdButtonClick(edAdresse_Id_Rechnung); },
      [this] { edAdresse_IdExit(edAdresse_Id_Rechnung); });
  edAdresse_id_Betreuter = AddLookupField(
      layout, "edAdresse_id_Betreuter", QStringLiteral("Betreuter"),
      [this] { edAdresse_IdButtonClick(edAdresse_id_Betreuter); },
      [this] { edAdresse_IdExit(edAdresse_id_Betreuter); });
  qdl::addCareBillingChoices(layout, cbDrucken, cbNurSummen);
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(filter);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  adressen_ = qdl::createBuffer<TAdresseBuffer>(Adresse->Connection());
  taetigkeiten_ = qdl::createBuffer<TTaetigkeitBuffer>(Adresse->Connection());
  FormCreate();
}

TrptDruckAbrechnung_Betreuung::~TrptDruckAbrechnung_Betreuung() = default;

void TrptDruckAbrechnung_Betreuung::InitForm() {
  TfmBaseReportStart::InitForm();
  ReportKey = QStringLiteral("Abrechnung QUMO");
  SetPeriodToThisMonth(edDatum_von, edDatum_bis);
  cbDrucken->setCurrentIndex(1);
  ShowCompanyName(Adresse->Connection());
}

void TrptDruckAbrechnung_Betreuung::CheckParameters(QString& error) {
  TfmBaseReportStart::CheckParameters(error);
  CheckPeriod(edDatum_von, edDatum_bis, error);
}

qdl::CareBillingFilter TrptDruckAbrechnung_Betreuung::Filter() const {
  qdl::CareBillingFilter filter;
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.RechnungID = qdl::keyFieldID(edAdresse_Id_Rechnung);
  filter.BetreuterID = qdl::keyFieldID(edAdresse_id_Betreuter);
  filter.Drucken = cbDrucken->currentIndex();
  filter.NurSummen = cbNurSummen->isChecked();
  return filter;
}

report::Report* TrptDruckAbrechnung_Betreuung::BuildReport(bool& buildAgain,
                                                           QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  Printed.clear();
  PrintTable.Clear();
  builtDrucken_ = 0;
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
  QHash<int, std::optional<qdl::CareBillingAddress>> addresses;
  auto findAddress = [this, &addresses](int id, qdl::CareBillingAddress& address) {
    auto known = addresses.constFind(id);
    if (known == addresses.constEnd()) {
      qdl::CareBillingAddress found;
      known = addresses.insert(
          id, findCareBillingAddress(*adressen_, id, found) ? std::optional(found) : std::nullopt);
    }
    if (known.value()) address = *known.value();
    return known.value().has_value();
  };
  try {
    PrintTable = qdl::careBillingRows(
        reports, filter.NurSummen, findAddress, findAddress,
        [this](int id, QString& vkey) {
          if (!taetigkeiten_->FindByID(id)) return false;
          vkey = taetigkeiten_->GetRecord().VKey;
          return true;
        },
        &Printed);
  } catch (const db::SqlError& error) {
    Printed.clear();
    PrintTable.Clear();
    ErrorText = error.message();
    return nullptr;
  }
  builtDrucken_ = filter.Drucken;
  report_ = LoadLayout(QStringLiteral(":/forms/care/rDruckAbrechnung_Betreuung.json"));
  report_->SetData(&PrintTable);
  return report_.get();
}

void TrptDruckAbrechnung_Betreuung::AfterPrint() {
  TfmBaseReportStart::AfterPrint();
  if (builtDrucken_ != 1) return;
  qdl::askAndMarkCareReports(*Adresse->Connection(), Printed, QStringLiteral("ABRECHNUNG_BT"),
                             QStringLiteral("ABRECHNUNG_BT_DATUM"));
}

void TrptDruckAbrechnung_Betreuung::edAdresse_IdButtonClick(TEnhEdit* edit) {
  qdl::lookupKeyField(*Adresse, edit);
}

void TrptDruckAbrechnung_Betreuung::edAdresse_IdExit(TEnhEdit* edit) {
  qdl::leaveKeyField(*Adresse, edit);
}

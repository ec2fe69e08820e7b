#include "care/rDruckBetreuung_Karteikarte.h"

#include "addresses/AddressesService.h"
#include "care/CareIndexCard.h"
#include "care/CareReportDialogs_p.h"
#include "care/uTaetigkeit.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportComponents.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/sql/SqlError.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

TrptDruckBetreuung_Karteikarte::TrptDruckBetreuung_Karteikarte(QWidget* parent)
    : TfmBaseReportStart(parent), PrintTable(qdl::careIndexCardColumns()) {
  setObjectName(QStringLiteral("rptDruckBetreuung_Karteikarte"));
  setWindowTitle(QStringLiteral("Druck Karteikarte für QUMO"));
  auto* filter = new QWidget;
  auto* layout = new QFormLayout(filter);
  qdl::addCarePeriodFields(filter, layout, edDatum_von, edDatum_bis);
  edAdresse_Id_Betreuter = qdl::addCareAddressField(filter, layout, "edAdresse_Id_Betreuter",
                                                    QStringLiteral("Betreute/r"));
  edAdresse_id_Mitarbeiter = qdl::addCareAddressField(filter, layout, "edAdresse_id_Mitarbeiter",
                                                      QStringLiteral("Mitarbeiter"));
  laFirma = new QLabel(filter);
  laFirma->setObjectName(QStringLiteral("laFirma"));
  layout->addRow(laFirma);
  SetFilterContent(filter);
  for (TEnhEdit* edit : {edAdresse_Id_Betreuter, edAdresse_id_Mitarbeiter}) {
    connect(edit, &TEnhEdit::OnButtonClick, this,
            [this, edit] { qdl::guarded([this, edit] { edAdresse_IdButtonClick(edit); }); });
    connect(edit, &QLineEdit::editingFinished, this,
            [this, edit] { qdl::guarded([this, edit] { edAdresse_IdExit(edit); }); });
  }
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  FormCreate();
}

TrptDruckBetreuung_Karteikarte::~TrptDruckBetreuung_Karteikarte() = default;

void TrptDruckBetreuung_Karteikarte::InitForm() {
  TfmBaseReportStart::InitForm();
  ReportKey = QStringLiteral("Karteikarte QUMO");
  qdl::setCarePeriodToThisMonth(edDatum_von, edDatum_bis);
  const QString company = qdl::careCompanyListName(Adresse->Connection());
  if (!company.isEmpty()) laFirma->setText(company);
}

void TrptDruckBetreuung_Karteikarte::CheckParameters(QString& error) {
  TfmBaseReportStart::CheckParameters(error);
  qdl::checkCarePeriod(edDatum_von, edDatum_bis, error);
}

qdl::CareIndexCardFilter TrptDruckBetreuung_Karteikarte::Filter() const {
  qdl::CareIndexCardFilter filter;
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.BetreuterID = qdl::careAddressFieldID(edAdresse_Id_Betreuter);
  filter.MitarbeiterID = qdl::careAddressFieldID(edAdresse_id_Mitarbeiter);
  return filter;
}

report::Report* TrptDruckBetreuung_Karteikarte::BuildReport(bool& buildAgain,
                                                            QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  PrintTable.Clear();
  db::Connection* connection = Adresse->Connection();
  std::vector<qdl::CareIndexCardActivity> activities;
  try {
    activities = qdl::readCareIndexCardActivities(*connection, Filter());
  } catch (const db::SqlError& error) {
    ErrorText = error.message();
    return nullptr;
  }
  // Both caches live for this build only.
  auto adressen = qdl::createBuffer<TAdresseBuffer>(connection);
  auto taetigkeiten = qdl::createBuffer<TTaetigkeitBuffer>(connection);
  PrintTable = qdl::careIndexCardRows(
      activities,
      [&adressen](int id, qdl::CareIndexCardAddress& address) {
        if (!adressen->FindByID(id)) return false;
        const TAdresse& found = adressen->GetRecord();
        address = {found.NAME1,  found.VORNAME, found.STRASSE,       found.HAUSNUMMER, found.PLZ,
                   found.ORT,    found.TELEFON, found.GEBURTS_DATUM, found.GEBURTS_ORT};
        return true;
      },
      [&taetigkeiten](int id, QString& vkey) {
        if (!taetigkeiten->FindByID(id)) return false;
        vkey = taetigkeiten->GetRecord().VKey;
        return true;
      });
  report_ = report::loadReportLayoutFile(QStringLiteral(":/forms/care/rDruckBetreuung_Karteikarte.json"));
  report_->Get<report::Label>(QStringLiteral("laFirma")).Caption = laFirma->text();
  report_->SetData(&PrintTable);
  return report_.get();
}

QString TrptDruckBetreuung_Karteikarte::LookupPreset(const QString& text) const {
  if (text.isEmpty()) return {};
  return BuildSqlCondition(QStringLiteral("vkey"), QStringLiteral("like"), text, false, false);
}

void TrptDruckBetreuung_Karteikarte::edAdresse_IdButtonClick(TEnhEdit* edit) {
  qdl::careAddressLookup(*Adresse, edit, LookupPreset(edit->text()));
}

void TrptDruckBetreuung_Karteikarte::edAdresse_IdExit(TEnhEdit* edit) {
  qdl::careAddressExit(*Adresse, edit);
}

/*
 * Prints index cards of the planned care for a period, optionally narrowed to one client or
 * worker. InitForm sets the current month, CheckParameters tests the period, and BuildReport reads
 * the activities and turns them into rows with the help of two buffers. The Adresse record serves
 * the lookups of both fields and lends its connection to the reads. The finished report points at
 * the member PrintTable.
 */
#include "care/rDruckBetreuung_Karteikarte.h"

#include "addresses/AddressesService.h"
#include "care/CareIndexCard.h"
#include "care/uTaetigkeit.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/report/Report.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>

TrptDruckBetreuung_Karteikarte::TrptDruckBetreuung_Karteikarte(QWidget* parent)
    : PeriodReportStart(parent), PrintTable(qdl::careIndexCardColumns()) {
  setObjectName(QStringLiteral("rptDruckBetreuung_Karteikarte"));
  setWindowTitle(QStringLiteral("Druck Karteikarte für QUMO"));
  auto* filter = new QWidget;
  auto* layout = new QFormLayout(filter);
  AddPeriodFields(layout, edDatum_von, edDatum_bis);
  edAdresse_Id_Betreuter = AddLookupField(
      layout, "edAdresse_Id_Betreuter", QStringLiteral("Betreute/r"),
      [this] { edAdresse_IdButtonClick(edAdresse_Id_Betreuter); },
      [this] { edAdresse_IdExit(edAdresse_Id_Betreuter); });
  edAdresse_id_Mitarbeiter = AddLookupField(
      layout, "edAdresse_id_Mitarbeiter", QStringLiteral("Mitarbeiter"),
      [this] { edAdresse_IdButtonClick(edAdresse_id_Mitarbeiter); },
      [this] { edAdresse_IdExit(edAdresse_id_Mitarbeiter); });
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(filter);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  FormCreate();
}

// Needs the full type of TAdresse, which the header only declares.
TrptDruckBetreuung_Karteikarte::~TrptDruckBetreuung_Karteikarte() = default;

void TrptDruckBetreuung_Karteikarte::InitForm() {
  PeriodReportStart::InitForm();
  ReportKey = QStringLiteral("Karteikarte QUMO");
  SetPeriodToThisMonth(edDatum_von, edDatum_bis);
  ShowCompanyName(Adresse->Connection());
}

void TrptDruckBetreuung_Karteikarte::CheckParameters(QString& error) {
  // Base and period check write to the same error text, the base first.
  PeriodReportStart::CheckParameters(error);
  CheckPeriod(edDatum_von, edDatum_bis, error);
}

qdl::CareIndexCardFilter TrptDruckBetreuung_Karteikarte::Filter() const {
  qdl::CareIndexCardFilter filter;
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.BetreuterID = qdl::keyFieldID(edAdresse_Id_Betreuter);
  filter.MitarbeiterID = qdl::keyFieldID(edAdresse_id_Mitarbeiter);
  return filter;
}

report::Report* TrptDruckBetreuung_Karteikarte::BuildReport(bool& buildAgain,
                                                            QString& reportFileName) {
  PeriodReportStart::BuildReport(buildAgain, reportFileName);
  // Emptied before reading, so that a failed read leaves no rows of an earlier build behind.
  PrintTable.Clear();
  db::Connection* connection = Adresse->Connection();
  std::vector<qdl::CareIndexCardActivity> activities;
  if (!ReadForReport([&] { activities = qdl::readCareIndexCardActivities(*connection, Filter()); }))
    return nullptr;
  // Both caches live for this build only.
  auto adressen = qdl::createBuffer<TAdresseBuffer>(connection);
  auto taetigkeiten = qdl::createBuffer<TTaetigkeitBuffer>(connection);
  // The callbacks hold the two buffers by reference, so they are valid only while this method
  // runs.
  PrintTable = qdl::careIndexCardRows(
      activities,
      [&adressen](int id, qdl::CareIndexCardAddress& address) {
        // An unknown id returns false and leaves the address unfilled.
        if (!adressen->FindByID(id)) return false;
        const TAdresse& found = adressen->GetRecord();
        // Assigns only the AddressLines part; telephone and birth data are fields of the card's
        // own address type and follow one by one.
        static_cast<qdl::AddressLines&>(address) = qdl::addressLines(found);
        address.Telefon = found.TELEFON;
        address.GeburtsDatum = found.GEBURTS_DATUM;
        address.GeburtsOrt = found.GEBURTS_ORT;
        return true;
      },
      [&taetigkeiten](int id, QString& vkey) {
        if (!taetigkeiten->FindByID(id)) return false;
        vkey = taetigkeiten->GetRecord().VKey;
        return true;
      });
  report::Report* report =
      FinishBuild(LoadLayout(QStringLiteral(":/forms/care/rDruckBetreuung_Karteikarte.json")));
  // The report gets a pointer, not a copy. PrintTable is a member and outlives this call, as a
  // local row set would not.
  report->SetData(&PrintTable);
  return report;
}

QString TrptDruckBetreuung_Karteikarte::LookupPreset(const QString& text) const {
  // An empty field gives an empty preset instead of a like condition on nothing.
  if (text.isEmpty()) return {};
  return BuildSqlCondition(QStringLiteral("vkey"), QStringLiteral("like"), text, false, false);
}

void TrptDruckBetreuung_Karteikarte::edAdresse_IdButtonClick(TEnhEdit* edit) {
  // With "Mu" typed, the lookup gets a condition that compares vkey with "Mu" by like.
  qdl::lookupKeyField(*Adresse, edit, LookupPreset(edit->text()));
}

void TrptDruckBetreuung_Karteikarte::edAdresse_IdExit(TEnhEdit* edit) {
  qdl::leaveKeyField(*Adresse, edit);
}

#include "care/HolidayOverview.h"

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "care/uFerienturnus.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembersService.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace qdl {

std::vector<HolidayOverviewField> holidayPersonFields(const char* addressCaption) {
  return {{"Datum_von", "Datum (von)"},
          {"Datum_bis", "Datum (bis)"},
          {"Adresse", addressCaption},
          {"Name1", "Name1"},
          {"Vorname", "Vorname"},
          {"Plz", "Plz", false},
          {"Ort", "Ort"},
          {"Telefon1", "Telefon1"},
          {"Telefon2", "Telefon2", false},
          {"Fax", "Fax", false},
          {"EMail", "EMail", false}};
}

QVariantList holidayPersonValues(db::Statement& query) {
  QVariantList values{overviewDate(query.value(QStringLiteral("DATUM_VON"))),
                      overviewDate(query.value(QStringLiteral("DATUM_BIS")))};
  for (const char* column :
       {"ADRESSE", "NAME1", "VORNAME", "PLZ", "ORT", "TELEFON", "TELEFON2", "FAX", "EMAIL"})
    values << query.value(QString::fromLatin1(column));
  return values;
}

HolidayOverview::HolidayOverview(const QString& formClass, const QString& caption, QWidget* parent)
    : AddressOverview(formClass, caption, parent) {
  edVKey = AddEdit("edVKey", "Turnus", CheckEdit::cNone, true);
  AddAddressFilter();
  AddPeriodFilter("Datum (von - bis)");
  FinishFilters();
  sbStartFilter->setToolTip(QStringLiteral("Filter anwenden"));

  AcSeriendokument =
      AddAction("AcSeriendokument", "Seriendokument", [this] { AcSeriendokumentExecute(); });
  AcSeriendruckSelected = AddAction("AcSeriendruckSelected", "Seriendruck (nur markierte Adresse)",
                                    [this] { AcSeriendruckSelectedExecute(); });
  mAktionen->addSeparator();
  mAktionen->addAction(Overview->AcOeffnen);
  mAktionen->addSeparator();
  acSMSSenden = AddAction("acSMSSenden", "SMS senden (alle Zeilen)", [this] { SendSms(); });

  connect(edVKey, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edVKeyButtonClick(); }); });

  Ferienturnus = createRecord<TFerienturnus>();
  Ferienturnus->SetSkipDetails(true);
}

HolidayOverview::~HolidayOverview() = default;

void HolidayOverview::SetFields(const std::vector<HolidayOverviewField>& fields) {
  OverviewWindow::SetFields(fields);
  // The footers count the rows by their names.
  CountIn("Name1");
}

QComboBox* HolidayOverview::AddChoice(const char* name, const char* caption,
                                      const QStringList& items) {
  auto* filters = static_cast<QHBoxLayout*>(paFilters->layout());
  auto* choice = new QComboBox(paFilters);
  choice->setObjectName(QString::fromLatin1(name));
  choice->addItems(items);
  auto* label = new QLabel(QString::fromUtf8(caption), paFilters);
  label->setBuddy(choice);
  // After the address: its label and edit are the fourth and fifth items.
  filters->insertWidget(4, label);
  filters->insertWidget(5, choice);
  FilterOnChange(choice);
  return choice;
}

HolidayOverviewFilter HolidayOverview::Filter() const {
  HolidayOverviewFilter filter;
  filter.Turnus = edVKey->text();
  filter.Adresse = edAdresse->text();
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  CompleteFilter(filter);
  return filter;
}

QString HolidayOverview::SelectSql() { return OverviewSql(Filter()); }

void HolidayOverview::ReadRows(db::Statement& query, grid::MemoryModel& model) {
  StartRows();
  while (query.next()) model.AppendRow(RowOf(query));
}

void HolidayOverview::edVKeyButtonClick() {
  if (Ferienturnus->ShowSearchModal(QString(), QString())) edVKey->setText(Ferienturnus->VKey);
}

QString HolidayOverview::MailMergeClause(const QStringList& ids) const {
  const QString condition = ids.isEmpty()
                                ? BuildSqlEqualsInt(MailMergeKey(), GetSelectedID(*dxDBGrid, 0))
                                : buildIdListCondition(MailMergeKey(), ids);
  return BuildWhereClause(condition);
}

void HolidayOverview::AcSeriendokumentExecute() {
  ShowMailMergeDialog(MailMergeClause(AllRowIDs()), 0, QString());
}

void HolidayOverview::AcSeriendruckSelectedExecute() {
  QStringList ids;
  GetSelectedIDs(*dxDBGrid, 0, ids);
  ShowMailMergeDialog(MailMergeClause(ids), 0, QString());
}

}  // namespace qdl

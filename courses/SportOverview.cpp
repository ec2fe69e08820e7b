#include "courses/SportOverview.h"

#include "addresses/AddressesService.h"
#include "courses/uSport.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/OverviewActions.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace qdl {

SportOverview::SportOverview(const QString& formClass, const QString& caption,
                             QString (*sql)(const SportOverviewFilter& filter),
                             const char* mailMergeKey, QWidget* parent)
    : AddressOverview(formClass, caption, parent),
      sql_(sql),
      mailMergeKey_(QString::fromLatin1(mailMergeKey)) {
  Sport = createRecord<TSport>();
  Sport->SetSkipDetails(true);
}

SportOverview::~SportOverview() = default;

QComboBox* SportOverview::AddFilters(const char* choiceName, const char* caption,
                                     const QStringList& items, bool afterAddress,
                                     int SportOverviewFilter::*entry) {
  edVKey = AddEdit("edVKey", "Sport", CheckEdit::cNone, true);
  connect(edVKey, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edVKeyButtonClick(); }); });
  AddPeriodFilter("Datum (von - bis)");
  auto* choice = new QComboBox(paFilters);
  choice->addItems(items);
  if (afterAddress) AddAddressFilter();
  Filters().add(choice, choiceName, caption);
  if (!afterAddress) AddAddressFilter();
  FilterOnChange(choice);
  FinishFilters();
  sbStartFilter->setToolTip(QStringLiteral("Filter anwenden"));
  choice_ = choice;
  choiceEntry_ = entry;
  return choice;
}

void SportOverview::FinishActions() {
  AcSeriendokument = AddAction("AcSeriendokument", "Seriendokument (alle Zeilen)",
                               [this] { AcSeriendokumentExecute(); });
  AcSeriendruckSelected = AddAction("AcSeriendruckSelected", "Seriendruck (nur markierte Zeilen)",
                                    [this] { AcSeriendruckSelectedExecute(); });
  mAktionen->addSeparator();
  mAktionen->addAction(Overview->AcOeffnen);
  mAktionen->addSeparator();
  AddAction("acSMSsenden", "SMS senden (alle Zeilen)", [this] { SendSms(); });
}

SportOverviewFilter SportOverview::Filter() const {
  SportOverviewFilter filter;
  filter.Event = edVKey->text();
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.Adresse = edAdresse->text();
  if (choice_) filter.*choiceEntry_ = choice_->currentIndex();
  return filter;
}

QString SportOverview::SelectSql() { return sql_(Filter()); }

void SportOverview::edVKeyButtonClick() {
  if (Sport->ShowSearchModal(QString(), QString())) edVKey->setText(Sport->VKey);
}

QStringList SportOverview::SelectedRowIDs() const {
  const grid::RowStore& store = dxDBGrid->MemoryModel()->Store();
  QStringList ids;
  for (int row : dxDBGrid->SelectedRows()) ids << store.Value(row, 0).toString();
  return ids;
}

QString SportOverview::MailMergeClause(const QStringList& ids) const {
  if (!ids.isEmpty()) {
    QList<int> keys;
    keys.reserve(ids.size());
    for (const QString& id : ids) keys << id.toInt();
    return BuildWhereClause(buildIdListCondition(mailMergeKey_, keys));
  }
  const QStringList selected = SelectedRowIDs();
  return BuildWhereClause(
      BuildSqlEqualsInt(mailMergeKey_, selected.isEmpty() ? -1 : selected.front().toInt()));
}

void SportOverview::AcSeriendokumentExecute() {
  ShowMailMergeDialog(MailMergeClause(AllRowIDs()), 0, QString());
}

void SportOverview::AcSeriendruckSelectedExecute() {
  ShowMailMergeDialog(MailMergeClause(SelectedRowIDs()), 0, QString());
}

std::vector<OverviewColumn> sportPersonColumns(const char* addressCaption) {
  return {{{"Datum_von", "Datum (von)"}, "DATUM_VON", OverviewValue::Date},
          {{"Datum_bis", "Datum (bis)"}, "DATUM_BIS", OverviewValue::Date},
          {{"Nummer", "Nummer"}, "NUMMER", OverviewValue::Int},
          {{"Adresse", addressCaption}, "ADRESSE"},
          {{"Name1", "Name1"}, "NAME1"},
          {{"Name2", "Name2"}, "NAME2"},
          {{"Vorname", "Vorname"}, "VORNAME"},
          {{"Strasse", "Strasse"}, "STRASSE"},
          {{"Plz", "Plz", false}, "PLZ"},
          {{"Ort", "Ort"}, "ORT"},
          {{"Telefon1", "Telefon1"}, "TELEFON"},
          {{"Telefon2", "Telefon2"}, "TELEFON2"},
          {{"Fax", "Fax", false}, "FAX"},
          {{"EMail", "EMail", false}, "EMAIL"},
          {{"Geburtsort", "Geburtsort"}, "GEBURTS_ORT"},
          {{"Geburtsdatum", "Geburtsdatum"}, "GEBURTS_DATUM", OverviewValue::Date}};
}

}  // namespace qdl

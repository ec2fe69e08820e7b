#include "care/HolidayOverview.h"

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "care/uFerienturnus.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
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

std::function<void(TfmSendSMS&)> HolidayOverview::RunSmsWindow = [](TfmSendSMS& window) {
  window.ShowModal();
};

QVariant holidayOverviewDate(const QVariant& value) {
  const QDate date = value.toDate();
  return date.isValid() ? QVariant(date) : QVariant();
}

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
  QVariantList values{holidayOverviewDate(query.value(QStringLiteral("DATUM_VON"))),
                      holidayOverviewDate(query.value(QStringLiteral("DATUM_BIS")))};
  for (const char* column :
       {"ADRESSE", "NAME1", "VORNAME", "PLZ", "ORT", "TELEFON", "TELEFON2", "FAX", "EMAIL"})
    values << query.value(QString::fromLatin1(column));
  return values;
}

HolidayOverview::HolidayOverview(const QString& formClass, const QString& caption, QWidget* parent)
    : OverviewWindow(formClass, caption, parent) {
  const FilterRow& row = Filters();
  edVKey = row.add(new TEnhEdit(paFilters), "edVKey", "Turnus");
  edAdresse = row.add(new TEnhEdit(paFilters), "edAdresse", "Adresse - Kürzel");
  edDatum_von = row.add(new TEnhEdit(paFilters), "edDatum_von", "Datum (von - bis)");
  edDatum_bis = row.add(new TEnhEdit(paFilters), "edDatum_bis", nullptr);
  for (TEnhEdit* edit : {edVKey, edAdresse, edDatum_von, edDatum_bis}) edit->SetButtonVisible(true);
  for (TEnhEdit* date : {edDatum_von, edDatum_bis}) date->SetCheckMode(TEnhEdit::cDate);
  FinishFilters();
  sbStartFilter->setToolTip(QStringLiteral("Filter anwenden"));

  auto action = [this](QAction*& target, const char* name, const char* text,
                       void (HolidayOverview::*handler)()) {
    target = mAktionen->addAction(QString::fromUtf8(text));
    target->setObjectName(QString::fromLatin1(name));
    connect(target, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
  };
  action(AcSeriendokument, "AcSeriendokument", "Seriendokument",
         &HolidayOverview::AcSeriendokumentExecute);
  action(AcSeriendruckSelected, "AcSeriendruckSelected", "Seriendruck (nur markierte Adresse)",
         &HolidayOverview::AcSeriendruckSelectedExecute);
  mAktionen->addSeparator();
  mAktionen->addAction(Overview->AcOeffnen);
  mAktionen->addSeparator();
  action(acSMSSenden, "acSMSSenden", "SMS senden (alle Zeilen)",
         &HolidayOverview::acSMSSendenExecute);

  connect(edVKey, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edVKeyButtonClick(); }); });
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edAdresseButtonClick(); }); });

  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Ferienturnus = createRecord<TFerienturnus>();
  Ferienturnus->SetSkipDetails(true);
}

HolidayOverview::~HolidayOverview() = default;

void HolidayOverview::SetFields(const std::vector<HolidayOverviewField>& fields) {
  OverviewWindow::SetFields(fields);
  // The footers count the rows by their names.
  grid::ViewState& state = dxDBGrid->State();
  if (grid::Column* names1 = state.ColumnByField(QStringLiteral("Name1"))) {
    names1->SummaryKind = grid::SummaryKind::skCount;
    state.NotifyChanged();
  }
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

void HolidayOverview::FormCreate() {
  OverviewWindow::FormCreate();
  if (edDatum_von->text().isEmpty()) edDatum_von->SetDateValue(QDate(qdl::businessYear(), 1, 1));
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

db::Connection& HolidayOverview::RowsConnection() { return *Adresse->Connection(); }

QString HolidayOverview::SelectSql() { return OverviewSql(Filter()); }

void HolidayOverview::ReadRows(db::Statement& query, grid::MemoryModel& model) {
  StartRows();
  while (query.next()) model.AppendRow(RowOf(query));
}

void HolidayOverview::edVKeyButtonClick() {
  if (Ferienturnus->ShowSearchModal(QString(), QString())) edVKey->setText(Ferienturnus->VKey);
}

void HolidayOverview::edAdresseButtonClick() {
  const QString preset =
      edAdresse->text().isEmpty()
          ? QString()
          : BuildSqlCondition(QStringLiteral("Adresse.vkey"), QStringLiteral("like"),
                              edAdresse->text(), false, false);
  if (Adresse->ShowSearchModal(preset, QString())) edAdresse->setText(Adresse->VKey);
}

QString HolidayOverview::MailMergeClause(const QStringList& ids) const {
  const QString condition = ids.isEmpty()
                                ? BuildSqlEqualsInt(MailMergeKey(), GetSelectedID(*dxDBGrid, 0))
                                : buildIdListCondition(MailMergeKey(), ids);
  return BuildWhereClause(condition);
}

QStringList HolidayOverview::AllRowIDs() const {
  const grid::RowStore& store = dxDBGrid->MemoryModel()->Store();
  QStringList ids;
  for (int row = 0; row < store.RowCount(); ++row) ids << store.Value(row, 0).toString();
  return ids;
}

void HolidayOverview::AcSeriendokumentExecute() {
  ShowMailMergeDialog(MailMergeClause(AllRowIDs()), 0, QString());
}

void HolidayOverview::AcSeriendruckSelectedExecute() {
  QStringList ids;
  GetSelectedIDs(*dxDBGrid, 0, ids);
  ShowMailMergeDialog(MailMergeClause(ids), 0, QString());
}

void HolidayOverview::acSMSSendenExecute() {
  auto window = std::make_unique<TfmSendSMS>();
  window->ClearNumbers();
  if (window->AddNumbersOfRows(*dxDBGrid->MemoryModel(), QStringLiteral("Telefon2"),
                               QStringLiteral("Name1"), QStringLiteral("Vorname")))
    RunSmsWindow(*window);
}

}  // namespace qdl

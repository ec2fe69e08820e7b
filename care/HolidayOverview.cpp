#include "care/HolidayOverview.h"

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "care/uFerienturnus.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "framework/ui/FilterRow.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembersService.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace qdl {

std::function<void(TfmSendSMS&)> HolidayOverview::RunSmsWindow = [](TfmSendSMS& window) {
  window.ShowModal();
};

QVariant holidayOverviewDate(const QVariant& value) {
  const QDate date = value.toDate();
  return date.isValid() ? QVariant(date) : QVariant();
}

HolidayOverview::HolidayOverview(const QString& formClass, const QString& caption, QWidget* parent)
    : TfmBaseChecks(parent) {
  setObjectName(QStringLiteral("fm") + formClass.mid(3));
  setProperty("FormClassName", formClass);
  setWindowTitle(caption);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  MainMenu = new QMenuBar(content);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  layout->setMenuBar(MainMenu);
  mAktionen = MainMenu->addMenu(QStringLiteral("Aktionen"));
  mAktionen->setObjectName(QStringLiteral("mAktionen"));

  paFilters = new QWidget(content);
  paFilters->setObjectName(QStringLiteral("paFilters"));
  auto* filters = new QHBoxLayout(paFilters);
  const FilterRow row(paFilters, filters);
  edVKey = row.add(new TEnhEdit(paFilters), "edVKey", "Turnus");
  edAdresse = row.add(new TEnhEdit(paFilters), "edAdresse", "Adresse - Kürzel");
  edDatum_von = row.add(new TEnhEdit(paFilters), "edDatum_von", "Datum (von - bis)");
  edDatum_bis = row.add(new TEnhEdit(paFilters), "edDatum_bis", nullptr);
  for (TEnhEdit* edit : {edVKey, edAdresse, edDatum_von, edDatum_bis}) edit->SetButtonVisible(true);
  for (TEnhEdit* date : {edDatum_von, edDatum_bis}) date->SetCheckMode(TEnhEdit::cDate);
  sbStartFilter = new QToolButton(paFilters);
  sbStartFilter->setObjectName(QStringLiteral("sbStartFilter"));
  sbStartFilter->setText(QStringLiteral("Filter anwenden"));
  sbStartFilter->setToolTip(QStringLiteral("Filter anwenden"));
  filters->addWidget(sbStartFilter);
  filters->addStretch();
  layout->addWidget(paFilters);

  dxDBGrid = new grid::View(QStringLiteral("dxDBGrid"), content);
  // Columns as wide as their captions, rows and totals: none cut to a few letters.
  dxDBGrid->setProperty("FitColumnsToContent", true);
  dxDBGrid->setObjectName(QStringLiteral("dxDBGrid"));
  layout->addWidget(dxDBGrid, 1);
  SetMasterContent(content);

  Overview = std::make_unique<OverviewActions>(*this, *dxDBGrid, paFilters);
  Overview->OnPresetChosen = [this] { sbStartFilterClick(); };
  Overview->AddViewActions(mAktionen);
  mAktionen->addSeparator();
  Overview->AddPresetActions(mAktionen);
  mAktionen->addSeparator();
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
  action(acSMSSenden, "acSMSSenden", "SMS senden", &HolidayOverview::acSMSSendenExecute);

  connect(sbStartFilter, &QToolButton::clicked, this,
          [this] { guarded([this] { sbStartFilterClick(); }); });
  connect(edVKey, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edVKeyButtonClick(); }); });
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edAdresseButtonClick(); }); });
  connect(sbAbort, &QToolButton::clicked, this, &QWidget::close);

  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Ferienturnus = createRecord<TFerienturnus>();
  Ferienturnus->SetSkipDetails(true);
}

HolidayOverview::~HolidayOverview() { FormDestroy(); }

void HolidayOverview::SetFields(const std::vector<HolidayOverviewField>& fields) {
  fields_ = fields;
  grid::ViewState& state = dxDBGrid->State();
  QStringList names;
  for (const HolidayOverviewField& field : fields_) {
    const QString name = QString::fromLatin1(field.Field);
    grid::Column* column =
        state.AddColumn(QStringLiteral("dxDBGrid") + name, name, QString::fromUtf8(field.Caption));
    column->Visible = field.Visible;
    column->ReadOnly = true;
    names << name;
  }
  // The footers count the rows by their names.
  if (grid::Column* names1 = state.ColumnByField(QStringLiteral("Name1")))
    names1->SummaryKind = grid::SummaryKind::skCount;
  state.NotifyChanged();
  grid::MemoryModel* model = dxDBGrid->UseMemoryMode();
  model->SetFields(names);
  model->ShowGroupFooters = true;
  dxDBGrid->SetMultiSelect(true);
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
  connect(choice, &QComboBox::currentIndexChanged, this,
          [this] { guarded([this] { sbStartFilterClick(); }); });
  return choice;
}

void HolidayOverview::FormCreate() {
  TfmBaseChecks::FormCreate();
  Overview->Created();
  // Without a start from the operator's standard preset the list begins with the business year.
  if (edDatum_von->text().isEmpty())
    edDatum_von->SetDateValue(QDate(qdl::businessYear(), 1, 1));
}

void HolidayOverview::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  Overview->Destroying();
  TfmBaseChecks::FormDestroy();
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

void HolidayOverview::sbStartFilterClick() {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  QStringList names;
  for (const HolidayOverviewField& field : fields_) names << QString::fromLatin1(field.Field);
  model->SetFields(names);
  db::Connection& connection = *Adresse->Connection();
  try {
    auto query =
        connection.prepare(TransformSql(OverviewSql(Filter()), GetServerType(connection), {}));
    StartRows();
    query->open();
    while (query->next()) model->AppendRow(RowOf(*query));
    query->close();
  } catch (const db::SqlError& error) {
    model->SetFields(names);
    model->Rebuild();
    messageDlg(error.message(), MsgDlgType::mtError, mbOK);
    return;
  }
  model->Rebuild();
  dxDBGrid->setFocus();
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
  const grid::MemoryModel* model = dxDBGrid->MemoryModel();
  const grid::RowStore& store = model->Store();
  const int mobile = store.FieldIndex(QStringLiteral("Telefon2"));
  const int name1 = store.FieldIndex(QStringLiteral("Name1"));
  const int vorname = store.FieldIndex(QStringLiteral("Vorname"));
  const std::vector<int>& rows = model->VisibleRows();
  ShowProgress(QCoreApplication::applicationName() + QStringLiteral(" - Telefonnummer lesen"),
               static_cast<int>(rows.size()));
  for (const int row : rows) {
    StepProgress();
    const QString number = store.Value(row, mobile).toString();
    // The window names those without a mobile number.
    window->AddNumber(
        number, (store.Value(row, name1).toString() + u' ' + store.Value(row, vorname).toString())
                    .trimmed());
  }
  HideProgress();
  RunSmsWindow(*window);
}

}  // namespace qdl

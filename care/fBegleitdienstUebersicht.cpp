#include "care/fBegleitdienstUebersicht.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "care/uBegleitdienst_Position.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uMarkRows.h"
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

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace escortoverview {

// Grid fields in column order: field, caption, visible.
struct OverviewField {
  const char* field;
  const char* caption;
  bool visible;
};
const OverviewField kFields[] = {
    {"ID", "ID", false},
    {"Nummer", "Nummer", true},
    {"Adresse", "Adresskürzel", true},
    {"Name1", "Name", true},
    {"Vorname", "Vorname", true},
    {"Plz", "Plz", false},
    {"Ort", "Ort", false},
    {"Telefon1", "Telefon1", false},
    {"Telefon2", "Telefon2", false},
    {"Fax", "Fax", false},
    {"EMail", "EMail", false},
    {"Jahr", "Jahr", true},
    {"Monat", "Monat", true},
    {"Datum", "Datum", true},
    {"Dauer", "Dauer", true},
    {"Preis", "Preis/Std", true},
    {"Wert", "Wert", true},
    {"Status", "Status", true},
    {"Info", "Info", false},
    {"DauerStd", "DauerStd", false},
};
constexpr int kIdColumn = 0;

QDateTime overviewDay(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

}  // namespace escortoverview

namespace qdl {

QString escortOverviewSql(const EscortOverviewFilter& filter) {
  QStringList conditions;
  if (filter.Nummer != 0)
    conditions << BuildSqlEqualsInt(QStringLiteral("Begleitdienst.Vkey"), filter.Nummer);
  if (filter.Von.isValid())
    conditions << BuildSqlConditionDate(QStringLiteral("Begleitdienst_position.datum"),
                                        QStringLiteral(">="),
                                        escortoverview::overviewDay(filter.Von), false);
  if (filter.Bis.isValid())
    conditions << BuildSqlConditionDate(QStringLiteral("Begleitdienst_position.datum"),
                                        QStringLiteral("<="),
                                        escortoverview::overviewDay(filter.Bis), false);
  if (filter.StatusEntry > 0)
    conditions << BuildSqlConditionInt(QStringLiteral("Begleitdienst_position.Status"),
                                       QStringLiteral("="), filter.StatusEntry - 1);
  if (!filter.Adresse.isEmpty())
    conditions << BuildSqlCondition(QStringLiteral("Adresse.vkey"), QStringLiteral("like"),
                                    filter.Adresse, false, false);
  QString sql = QStringLiteral(
      " Select Begleitdienst_position.Id, Begleitdienst.Vkey, Begleitdienst_position.datum, "
      "Begleitdienst_position.dauer, Begleitdienst_position.preis,  "
      "Begleitdienst_position.status, Begleitdienst_position.Info,  "
      "Begleitdienst.adresse_Id as Begleitdienst_adresse_id,  Adresse.vkey as Adresse, "
      "Adresse.Name1, Adresse.Name2, Adresse.Vorname, Adresse.Plz, Adresse.Ort, Adresse.Provinz, "
      " Adresse.Telefon, Adresse.Telefon2, Adresse.Fax, Adresse.Email, Adresse.Geburts_datum,  "
      "Adresse.Geburts_ort, Adresse.Cofi, Adresse.Piva  FROM Begleitdienst  inner join "
      "Begleitdienst_position on Begleitdienst_position.Begleitdienst_id = Begleitdienst.Id  "
      "inner join Adresse on Begleitdienst.Adresse_id = Adresse.Id ");
  for (qsizetype i = 0; i < conditions.size(); ++i)
    sql += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + conditions[i];
  return sql;
}

}  // namespace qdl

TfmBegleitdienstUebersicht::TfmBegleitdienstUebersicht(QWidget* parent) : TfmBaseChecks(parent) {
  setObjectName(QStringLiteral("fmBegleitdienstUebersicht"));
  setProperty("FormClassName", QStringLiteral("TfmBegleitdienstUebersicht"));
  setWindowTitle(QStringLiteral("Übersicht Honorarnote (Begleitdienst)"));
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  MainMenu = new QMenuBar(content);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  layout->setMenuBar(MainMenu);
  mAktionen = MainMenu->addMenu(QStringLiteral("Aktionen"));
  mAktionen->setObjectName(QStringLiteral("mAktionen"));
  mBearbeiten = MainMenu->addMenu(QStringLiteral("Bearbeiten"));
  mBearbeiten->setObjectName(QStringLiteral("mBearbeiten"));

  paFilters = new QWidget(content);
  paFilters->setObjectName(QStringLiteral("paFilters"));
  auto* filters = new QHBoxLayout(paFilters);
  const qdl::FilterRow row(paFilters, filters);
  edVKey = row.add(new TEnhEdit(paFilters), "edVKey", "Nummer");
  edVKey->SetCheckMode(TEnhEdit::cInteger);
  edAdresse = row.add(new TEnhEdit(paFilters), "edAdresse", "Adresse - Kürzel");
  edAdresse->SetButtonVisible(true);
  cbStatus = row.add(new QComboBox(paFilters), "cbStatus", "Status");
  cbStatus->addItems({QStringLiteral("alle"), QStringLiteral("erfasst"),
                      QStringLiteral("Honorarnote ausgestellt"), QStringLiteral("bezahlt")});
  edDatum_von = row.add(new TEnhEdit(paFilters), "edDatum_von", "Datum (von - bis)");
  edDatum_bis = row.add(new TEnhEdit(paFilters), "edDatum_bis", nullptr);
  for (TEnhEdit* date : {edDatum_von, edDatum_bis}) {
    date->SetCheckMode(TEnhEdit::cDate);
    date->SetButtonVisible(true);
  }
  sbStartFilter = row.add(new QToolButton(paFilters), "sbStartFilter", nullptr);
  sbStartFilter->setText(QStringLiteral("Filter anwenden"));
  filters->addStretch();
  layout->addWidget(paFilters);

  dxDBGrid = new grid::View(QStringLiteral("dxDBGrid"), content);
  // Columns as wide as their captions, rows and totals: none cut to a few letters.
  dxDBGrid->setProperty("FitColumnsToContent", true);
  dxDBGrid->setObjectName(QStringLiteral("dxDBGrid"));
  layout->addWidget(dxDBGrid, 1);
  SetMasterContent(content);

  grid::ViewState& state = dxDBGrid->State();
  QStringList fields;
  for (const auto& field : escortoverview::kFields) {
    const QString name = QString::fromLatin1(field.field);
    grid::Column* column =
        state.AddColumn(QStringLiteral("dxDBGrid") + name, name, QString::fromUtf8(field.caption));
    column->Visible = field.visible;
    column->ReadOnly = true;
    fields << name;
  }
  grid::Column* price = state.ColumnByField(QStringLiteral("Preis"));
  price->SetMoney();
  // The footers total the values, not the rates per hour.
  grid::Column* value = state.ColumnByField(QStringLiteral("Wert"));
  value->SetMoney();
  value->SummaryKind = grid::SummaryKind::skSum;
  grid::Column* hours = state.ColumnByField(QStringLiteral("DauerStd"));
  hours->DisplayFormat = QStringLiteral("0.## h");
  hours->SummaryKind = grid::SummaryKind::skSum;
  state.NotifyChanged();
  grid::MemoryModel* model = dxDBGrid->UseMemoryMode();
  model->SetFields(fields);
  model->ShowGroupFooters = true;
  dxDBGrid->SetMultiSelect(true);

  Overview = std::make_unique<qdl::OverviewActions>(*this, *dxDBGrid, paFilters);
  Overview->OnPresetChosen = [this] { sbStartFilterClick(); };
  Overview->AddViewActions(mAktionen);
  mAktionen->addSeparator();
  Overview->AddPresetActions(mAktionen);
  mAktionen->addSeparator();
  mAktionen->addAction(Overview->AcOeffnen);

  auto statusAction = [this](QAction*& target, const char* name, const char* caption, int status) {
    target = mBearbeiten->addAction(QString::fromUtf8(caption));
    target->setObjectName(QString::fromLatin1(name));
    connect(target, &QAction::triggered, this,
            [this, status] { qdl::guarded([this, status] { SetStatus(status); }); });
  };
  statusAction(acStatusErfasst, "acStatusErfasst", "Status auf \"erfasst\" setzten", 0);
  statusAction(acStatusHonorarnote, "acStatusHonorarnote",
               "Status auf \"Honorarnote ausgestellt\" setzten", 1);
  statusAction(acStatusBezahlt, "acStatusBezahlt", "Status auf \"bezahlt\" setzten", 2);

  connect(sbStartFilter, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbStartFilterClick(); }); });
  connect(cbStatus, &QComboBox::currentIndexChanged, this,
          [this] { qdl::guarded([this] { sbStartFilterClick(); }); });
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edAdresseButtonClick(); }); });
  connect(sbAbort, &QToolButton::clicked, this, &QWidget::close);

  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  FormCreate();
}

TfmBegleitdienstUebersicht::~TfmBegleitdienstUebersicht() { FormDestroy(); }

void TfmBegleitdienstUebersicht::FormCreate() {
  TfmBaseChecks::FormCreate();
  const QSignalBlocker quiet(cbStatus);
  cbStatus->setCurrentIndex(0);
  Overview->Created();
}

void TfmBegleitdienstUebersicht::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  Overview->Destroying();
  TfmBaseChecks::FormDestroy();
}

qdl::EscortOverviewFilter TfmBegleitdienstUebersicht::Filter() {
  qdl::EscortOverviewFilter filter;
  filter.Nummer = edVKey->GetIntValue();
  filter.Adresse = edAdresse->text();
  filter.StatusEntry = cbStatus->currentIndex();
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  return filter;
}

void TfmBegleitdienstUebersicht::sbStartFilterClick() {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  QStringList fields;
  for (const auto& field : escortoverview::kFields) fields << QString::fromLatin1(field.field);
  model->SetFields(fields);
  db::Connection& connection = *Adresse->Connection();
  try {
    auto query = connection.prepare(
        TransformSql(qdl::escortOverviewSql(Filter()), GetServerType(connection), {}));
    query->open();
    auto number = [&query](const char* name) { return query->value(QString::fromLatin1(name)); };
    while (query->next()) {
      const QDate date = number("DATUM").toDate();
      const int minutes = number("DAUER").toInt();
      const double price = number("PREIS").toDouble();
      const QVariant status = number("STATUS");
      model->AppendRow({number("ID").toInt(),
                        number("VKEY").toInt(),
                        number("ADRESSE"),
                        number("NAME1"),
                        number("VORNAME"),
                        number("PLZ"),
                        number("ORT"),
                        number("TELEFON"),
                        number("TELEFON2"),
                        number("FAX"),
                        number("EMAIL"),
                        date.isValid() ? QVariant(date.year()) : QVariant(0),
                        date.isValid() ? QVariant(date.month()) : QVariant(0),
                        date.isValid() ? QVariant(date) : QVariant(),
                        MinutesToTimeText(minutes, false),
                        price,
                        price * (minutes / 60.0),
                        status.isNull() ? QString() : qdl::escortStatusText(status.toInt()),
                        number("INFO"),
                        minutes / 60.0});
    }
    query->close();
  } catch (const db::SqlError& error) {
    model->SetFields(fields);
    model->Rebuild();
    qdl::messageDlg(error.message(), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  model->Rebuild();
  dxDBGrid->setFocus();
}

void TfmBegleitdienstUebersicht::edAdresseButtonClick() {
  const QString preset =
      edAdresse->text().isEmpty()
          ? QString()
          : BuildSqlCondition(QStringLiteral("Adresse.vkey"), QStringLiteral("like"),
                              edAdresse->text(), false, false);
  if (Adresse->ShowSearchModal(preset, QString())) edAdresse->setText(Adresse->VKey);
}

void TfmBegleitdienstUebersicht::SetStatus(int status) {
  QStringList selected;
  if (!GetSelectedIDs(*dxDBGrid, escortoverview::kIdColumn, selected)) return;
  qdl::MarkRowsRequest request;
  request.Table = QStringLiteral("Begleitdienst_position");
  request.FlagColumn = QStringLiteral("STATUS");
  request.FlagValue = status;
  // Every chosen row is written, also one that has the status already: the count then tells
  // the rows that are gone.
  request.OnlyWhereDiffers = false;
  for (const QString& id : selected) request.IDs << id.toInt();
  const qdl::MarkRowsResult result = qdl::markRows(*Adresse->Connection(), request);
  sbStartFilterClick();
  const QString message = qdl::markRowsMessage(result);
  if (!message.isEmpty())
    qdl::messageDlg(
        message,
        result.Result == TBaseResult::bcOK ? qdl::MsgDlgType::mtWarning : qdl::MsgDlgType::mtError,
        qdl::mbOK);
}

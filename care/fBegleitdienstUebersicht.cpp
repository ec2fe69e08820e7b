#include "care/fBegleitdienstUebersicht.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "care/uBegleitdienst_Position.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uMarkRows.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembersService.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace escortoverview {

// Grid fields in column order.
const std::vector<qdl::OverviewField> kFields{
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
    {"Dauer", "Dauer", true, "duration"},
    {"Preis", "Preis/Std", true},
    {"Wert", "Wert", true},
    {"Status", "Status", true},
    {"Info", "Info", false},
    {"DauerStd", "DauerStd", false},
};
constexpr int kIdColumn = 0;

}  // namespace escortoverview

namespace qdl {

QString escortOverviewSql(const EscortOverviewFilter& filter) {
  QStringList conditions;
  if (filter.Nummer != 0)
    conditions << BuildSqlEqualsInt(QStringLiteral("Begleitdienst.Vkey"), filter.Nummer);
  addDayRangeConditions(conditions, QStringLiteral("Begleitdienst_position.datum"), filter.Von,
                        filter.Bis);
  if (filter.StatusEntry > 0)
    conditions << BuildSqlConditionInt(QStringLiteral("Begleitdienst_position.Status"),
                                       QStringLiteral("="), filter.StatusEntry - 1);
  if (!filter.Adresse.isEmpty())
    conditions << likeCondition(QStringLiteral("Adresse.vkey"), filter.Adresse);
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

TfmBegleitdienstUebersicht::TfmBegleitdienstUebersicht(QWidget* parent)
    : OverviewWindow(QStringLiteral("TfmBegleitdienstUebersicht"),
                     QStringLiteral("Übersicht Honorarnote (Begleitdienst)"), parent) {
  mBearbeiten = MainMenu->addMenu(QStringLiteral("Bearbeiten"));
  mBearbeiten->setObjectName(QStringLiteral("mBearbeiten"));

  const qdl::FilterRow& row = Filters();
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
  FinishFilters();

  SetFields(escortoverview::kFields);
  grid::ViewState& state = dxDBGrid->State();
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

  mAktionen->addAction(Overview->AcOeffnen);

  auto statusAction = [this](QAction*& target, const char* name, const char* caption, int status) {
    target = mBearbeiten->addAction(QString::fromUtf8(caption));
    target->setObjectName(QString::fromLatin1(name));
    connect(target, &QAction::triggered, this,
            [this, status] { qdl::guarded([this, status] { SetStatus(status); }); });
  };
  statusAction(acStatusErfasst, "acStatusErfasst", "Status auf \"erfasst\" setzen", 0);
  statusAction(acStatusHonorarnote, "acStatusHonorarnote",
               "Status auf \"Honorarnote ausgestellt\" setzen", 1);
  statusAction(acStatusBezahlt, "acStatusBezahlt", "Status auf \"bezahlt\" setzen", 2);

  FilterOnChange(cbStatus);
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edAdresseButtonClick(); }); });

  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  FormCreate();
}

TfmBegleitdienstUebersicht::~TfmBegleitdienstUebersicht() = default;

qdl::EscortOverviewFilter TfmBegleitdienstUebersicht::Filter() {
  qdl::EscortOverviewFilter filter;
  filter.Nummer = edVKey->GetIntValue();
  filter.Adresse = edAdresse->text();
  filter.StatusEntry = cbStatus->currentIndex();
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  return filter;
}

db::Connection& TfmBegleitdienstUebersicht::RowsConnection() { return *Adresse->Connection(); }

QString TfmBegleitdienstUebersicht::SelectSql() { return qdl::escortOverviewSql(Filter()); }

void TfmBegleitdienstUebersicht::ReadRows(db::Statement& query, grid::MemoryModel& model) {
  // Each field found by its name once, not once per row.
  const auto fieldOf = [&query](const char* name) {
    const QString field = QString::fromLatin1(name);
    const int index = query.fieldIndex(field);
    if (index < 0) query.value(field);  // throws the driver's error for an unknown field
    return index;
  };
  const int datum = fieldOf("DATUM"), dauer = fieldOf("DAUER"), preis = fieldOf("PREIS"),
            statusField = fieldOf("STATUS"), id = fieldOf("ID"), vkey = fieldOf("VKEY"),
            adresse = fieldOf("ADRESSE"), name1 = fieldOf("NAME1"), vorname = fieldOf("VORNAME"),
            plz = fieldOf("PLZ"), ort = fieldOf("ORT"), telefon = fieldOf("TELEFON"),
            telefon2 = fieldOf("TELEFON2"), fax = fieldOf("FAX"), email = fieldOf("EMAIL"),
            info = fieldOf("INFO");
  while (query.next()) {
    const QDate date = query.value(datum).toDate();
    const int minutes = query.value(dauer).toInt();
    const double price = query.value(preis).toDouble();
    const QVariant status = query.value(statusField);
    model.AppendRow({query.value(id).toInt(),
                     query.value(vkey).toInt(),
                     query.value(adresse),
                     query.value(name1),
                     query.value(vorname),
                     query.value(plz),
                     query.value(ort),
                     query.value(telefon),
                     query.value(telefon2),
                     query.value(fax),
                     query.value(email),
                     date.isValid() ? QVariant(date.year()) : QVariant(0),
                     date.isValid() ? QVariant(date.month()) : QVariant(0),
                     date.isValid() ? QVariant(date) : QVariant(),
                     minutes,
                     price,
                     price * (minutes / 60.0),
                     status.isNull() ? QString() : qdl::escortStatusText(status.toInt()),
                     query.value(info),
                     minutes / 60.0});
  }
}

void TfmBegleitdienstUebersicht::edAdresseButtonClick() {
  qdl::searchKeyFilter(*Adresse, edAdresse, QStringLiteral("Adresse.vkey"));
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

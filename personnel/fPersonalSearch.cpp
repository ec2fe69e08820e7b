/*
 * Lists employees joined with their address and turns the filter controls, or presets set by name,
 * into SQL conditions on that join. The actions work on the result: reports and the contract
 * overview receive the marked employees as an ID condition or a key, while the SMS action reads
 * the listed rows. One address record is shared by the row refresh and the address chooser, so its
 * content is valid only directly after the lookup that filled it.
 */
#include "personnel/fPersonalSearch.h"

#include "addresses/AddressesService.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "personnel/fPersonal_VertragUebersicht.h"
#include "personnel/rDruckPersonal_Notizen.h"
#include "personnel/uPersonal.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace personalsearch {

// The outer join keeps employees without an address in the list, with ADRESSE and TELEFON2 null.
// The alias ADRESSE holds the address key, and it is the name the grid columns, the row refresh
// and the SMS action use.
const char* const kSelect =
    "Select Personal.ID, Personal.RVS, Personal.VKEY, Personal.ADRESSE_ID,   "
    "Personal.INSERTUSER, Personal.INSERTDATE, Personal.UPDATEUSER,   Personal.UPDATEDATE, "
    "Personal.IS_INAKTIV, Adresse.vkey ADRESSE, adresse.Telefon2  from Personal left outer join "
    "Adresse on Personal.Adresse_id = Adresse.id ";

}  // namespace personalsearch

TfmPersonalSearch::TfmPersonalSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmPersonalSearch"));
  setWindowTitle(QStringLiteral("Übersicht Personal"));
  SelectStatement = QString::fromLatin1(personalsearch::kSelect);
  AddListColumns({{"VKEY", "Personal"}, {"ADRESSE", "Name"}, {"TELEFON2", "Handy"}});

  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Personal"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
  std::tie(laName, edName) =
      AddFilterEdit(QStringLiteral("Name"), QStringLiteral("laName"), QStringLiteral("edName"));
  edName->SetButtonVisible(true);
  // The click runs inside qdl::guarded, as the slot is called straight from Qt's event handling.
  connect(edName, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edNameButtonClick(); }); });
  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  auto* label = new QLabel(QStringLiteral("Aktiv / Inaktiv"), paFilters);
  cbIs_Inaktiv = new QComboBox(paFilters);
  cbIs_Inaktiv->setObjectName(QStringLiteral("cbIs_Inaktiv"));
  // The order matters: index 0 and 1 are used directly as the Is_inaktiv value in the filter, and
  // 2 stands for no restriction.
  cbIs_Inaktiv->addItems(
      {QStringLiteral("aktiv"), QStringLiteral("Inaktiv"), QStringLiteral("Alle")});
  label->setBuddy(cbIs_Inaktiv);
  filters->addWidget(label);
  filters->addWidget(cbIs_Inaktiv);

  mAktionen->addSeparator();
  AddListAction(acDruckenPersonal_Notizen, "acDruckenPersonal_Notizen", "Drucken Personalnotizen",
                &TfmPersonalSearch::acDruckenPersonal_NotizenExecute, mAktionen);
  AddListAction(acDruckenVertrag, "acDruckenVertrag", "Erstellen Vertragsdruck",
                &TfmPersonalSearch::acDruckenVertragExecute, mAktionen);
  AddMailMergeActions(AcSeriendokument, "Seriendruck", AcSeriendruckSelected,
                      "Seriendruck (nur markiertes Personal)", QStringLiteral("Personal.id"),
                      mAktionen);
  AddListAction(acSendSMS, "acSendSMS", "SMS senden (alle Zeilen)",
                &TfmPersonalSearch::acSendSMSExecute, mAktionen);

  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

TfmPersonalSearch::~TfmPersonalSearch() = default;

// Sets the box as well as returning the condition, so that the filter on display agrees with the
// rows first read.
QString TfmPersonalSearch::GetDefaultFilter() {
  cbIs_Inaktiv->setCurrentIndex(0);
  return BuildWhereClause(
      BuildSqlConditionInt(QStringLiteral("Personal.Is_inaktiv"), QStringLiteral("="), 0));
}

// Translates one control at a time. Key and name are compared with "like", so they act as
// patterns, and the name is matched against the address key. "Alle" (index 2) matches no branch
// here and falls through to the base class.
QString TfmPersonalSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Personal.VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  if (HasFilterValue(control, edName, true))
    return BuildSqlCondition(QStringLiteral("Adresse.VKey"), QStringLiteral("like"), edName->text(),
                             false, false);
  if (control == cbIs_Inaktiv &&
      (cbIs_Inaktiv->currentIndex() == 0 || cbIs_Inaktiv->currentIndex() == 1))
    return BuildSqlConditionInt(QStringLiteral("personal.Is_inaktiv"), QStringLiteral("="),
                                cbIs_Inaktiv->currentIndex());
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmPersonalSearch::SetFilterValue(const QString& table, const QString& field,
                                       const QString& op, const QString& value) {
  // The base sees every preset first; only fields of the Personal table are then mirrored into the
  // controls here, compared without regard to case.
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Personal"), Qt::CaseInsensitive) != 0) return;
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0) {
    edVKey->setText(value);
  } else if (field.compare(QLatin1String("is_inaktiv"), Qt::CaseInsensitive) == 0) {
    // Clamps the preset to the three entries: "1" selects "Inaktiv", "5" becomes 2 ("Alle"), "-1"
    // becomes 0. Text that is no number also gives 0, hence "aktiv".
    const int item = value.toInt();
    cbIs_Inaktiv->setCurrentIndex(item > 1 ? 2 : std::max(item, 0));
  }
}

// Brings a grid row up to date from the data object instead of running the query again, so the
// joined address columns have to be looked up separately. Without a TPersonal as data object only
// the base class's changes apply.
void TfmPersonalSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  auto* personal = dynamic_cast<TPersonal*>(DataObject);
  if (!personal) return;
  row.insert(QStringLiteral("ADRESSE_ID"), personal->ADRESSE_ID);
  row.insert(QStringLiteral("IS_INAKTIV"), personal->IS_INAKTIV ? 1 : 0);
  // The list's own select does not read BEMERKUNG, so it is written only into rows that already
  // carry it.
  if (row.contains(QStringLiteral("BEMERKUNG")))
    row.insert(QStringLiteral("BEMERKUNG"), personal->BEMERKUNG);
  // An ID of 0 means no address and skips the lookup.
  if (personal->ADRESSE_ID != 0 && Adresse->FindByID(personal->ADRESSE_ID)) {
    row.insert(QStringLiteral("ADRESSE"), Adresse->VKey);
    row.insert(QStringLiteral("TELEFON2"), Adresse->TELEFON2);
  }
}

QString TfmPersonalSearch::MarkedCondition() const {
  QStringList ids;
  // The -1 condition keeps the statement valid when nothing can be selected; an empty condition
  // would widen the callers' queries to all employees.
  return GetSelectedIDs(ids) ? qdl::buildIdListCondition(QStringLiteral("Personal.id"), ids)
                             : BuildSqlEqualsInt(QStringLiteral("Personal.id"), -1);
}

void TfmPersonalSearch::acDruckenPersonal_NotizenExecute() {
  auto parameters = std::make_unique<TDruckPersonal_NotizenStartParameter>();
  // MarkedCondition returns a bare condition, so the keyword is added here. The contract overview
  // below gets it bare, because it builds its own where clause.
  parameters->WhereClause = QStringLiteral("where ") + MarkedCondition();
  ShowReportStartForm(std::make_unique<TrptDruckPersonal_Notizen>(), std::move(parameters));
}

// One employee: the overview by its key, only while active; several: by their IDs, all.
void TfmPersonalSearch::acDruckenVertragExecute() {
  // Frees itself when closed.
  auto* overview = new TfmPersonal_VertragUebersicht;
  QString key;
  if (GetSelectedCount() == 1) {
    const int row = CurrentRow();
    const grid::RowStore& store = dxDBGrid->QueryModel()->Store();
    // With no current row the key stays empty, and the overview is then opened by ID condition
    // instead.
    if (row >= 0) key = store.Value(row, store.FieldIndex(QStringLiteral("VKEY"))).toString();
  }
  if (key.isEmpty())
    overview->PresetWhere = MarkedCondition();
  else
    overview->PresetPersonalKey = key;
  overview->ShowModal();
}

// Each listed employee's mobile number once, named by the address key.
void TfmPersonalSearch::acSendSMSExecute() {
  TfmSendSMS sms;
  sms.ClearNumbers();
  grid::QueryModel* model = dxDBGrid->QueryModel();
  // Loads the rows the grid has not fetched yet, since the loop below sees only what is in the
  // store. If that fails, no SMS window opens, so a partial list is never offered.
  if (!FetchAllRows()) return;
  const grid::RowStore& store = model->Store();
  const int mobile = store.FieldIndex(QStringLiteral("TELEFON2"));
  const int name = store.FieldIndex(QStringLiteral("ADRESSE"));
  for (int row = 0; row < store.RowCount(); ++row) {
    const QString number = store.Value(row, mobile).toString();
    // Employees with a blank mobile number, or with no address at all, are left out.
    if (!number.trimmed().isEmpty())
      sms.AddNumber(number, store.Value(row, name).toString().trimmed());
  }
  sms.ShowModal();
}

void TfmPersonalSearch::edNameButtonClick() {
  // The filter text changes only when the chooser reports a choice; otherwise the previous filter
  // stays.
  if (Adresse->ShowSearchModal(QString(), QString())) edName->setText(Adresse->VKey);
}

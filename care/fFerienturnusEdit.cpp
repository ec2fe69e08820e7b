#include "care/fFerienturnusEdit.h"

#include "addresses/AddressesService.h"
#include "base/uNumberFormat.h"
#include "base/uRoundValue.h"
#include "care/HolidayNumbering.h"
#include "care/uFerienturnus.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/MarkedRowDelegate.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembersService.h"
#include "ui_fFerienturnusEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace ferienturnusedit {

constexpr int kRecordNrColumn = 0;
// Participant tree.
constexpr int kTeilnehmerNummer = 1;
constexpr int kTeilnehmerName = 2;
constexpr int kTeilnehmerPreis = 3;
constexpr int kTeilnehmerBezahlt = 4;
constexpr int kTeilnehmerBezahltAm = 5;
constexpr int kTeilnehmerInfo = 6;
constexpr int kTeilnehmerStatus = 7;
constexpr int kTeilnehmerPersonalbogen = 8;
constexpr int kTeilnehmerMitglied = 9;
constexpr int kTeilnehmerBeitragBezahlt = 10;
// Carer tree.
constexpr int kBetreuerNummer = 1;
constexpr int kBetreuerName = 2;
constexpr int kBetreuerInfo = 3;
constexpr int kBetreuerHonorar = 4;

QString holidayPersonName(const TAdresse& address) {
  return address.NAME1 + u' ' + address.VORNAME;
}

void setCheckColumn(QTreeWidgetItem* node, int column, bool on) {
  node->setCheckState(column, on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace ferienturnusedit

namespace fedit = ferienturnusedit;

TfmFerienturnusEdit::TfmFerienturnusEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmFerienturnusEdit>()) {
  setObjectName(QStringLiteral("fmFerienturnusEdit"));
  ui->setupUi(this);
  edDatum_Von = ui->edDatum_Von;
  edDatum_Bis = ui->edDatum_Bis;
  edAdresse_Id_Hotel = ui->edAdresse_Id_Hotel;
  laAdresse_id_hotel = ui->laAdresse_id_hotel;
  edMax_Teilnehmer = ui->edMax_Teilnehmer;
  edMin_Betreuer = ui->edMin_Betreuer;
  edBegin_Zeit = ui->edBegin_Zeit;
  edBegin_Ort = ui->edBegin_Ort;
  edEnde_Zeit = ui->edEnde_Zeit;
  edEnde_Ort = ui->edEnde_Ort;
  meInfo = ui->meInfo;
  laTeilnehmerCount = ui->laTeilnehmerCount;
  laTeilnehmerAngemeldetCount = ui->laTeilnehmerAngemeldetCount;
  laTeilnehmerDefinitivCount = ui->laTeilnehmerDefinitivCount;
  laTeilnehmerWartetCount = ui->laTeilnehmerWartetCount;
  laTeilnehmerStorniertCount = ui->laTeilnehmerStorniertCount;
  laBetreuerCount = ui->laBetreuerCount;
  pcDetail = ui->pcDetail;
  tsTeilnehmer = ui->tsTeilnehmer;
  tsBetreuer = ui->tsBetreuer;
  dxTeilnehmer = ui->dxTeilnehmer;
  sbTeilnehmer_New = ui->sbTeilnehmer_New;
  sbTeilnehmer_Delete = ui->sbTeilnehmer_Delete;
  btTeilnehmer_Save = ui->btTeilnehmer_Save;
  btTeilnehmer_Cancel = ui->btTeilnehmer_Cancel;
  edTeilnehmer_Adresse_id = ui->edTeilnehmer_Adresse_id;
  laTeilnehmer_Adresse_id = ui->laTeilnehmer_Adresse_id;
  edTeilnehmer_Preis = ui->edTeilnehmer_Preis;
  meTeilnehmer_Info = ui->meTeilnehmer_Info;
  cbTeilnehmer_Status = ui->cbTeilnehmer_Status;
  cbTeilnehmer_BEZAHLT = ui->cbTeilnehmer_BEZAHLT;
  cbTeilnehmer_Personalbogen = ui->cbTeilnehmer_Personalbogen;
  edTeilnehmer_Bezahlt_am = ui->edTeilnehmer_Bezahlt_am;
  edTeilnehmer_Nummer = ui->edTeilnehmer_Nummer;
  dxBetreuer = ui->dxBetreuer;
  sbBetreuer_New = ui->sbBetreuer_New;
  sbBetreuer_Delete = ui->sbBetreuer_Delete;
  btBetreuer_Save = ui->btBetreuer_Save;
  btBetreuer_Cancel = ui->btBetreuer_Cancel;
  meBetreuer_Info = ui->meBetreuer_Info;
  edBetreuer_Adresse_id = ui->edBetreuer_Adresse_id;
  laBetreuer_Adresse_id = ui->laBetreuer_Adresse_id;
  edBetreuer_Tageshonorar = ui->edBetreuer_Tageshonorar;
  edBetreuer_Nummer = ui->edBetreuer_Nummer;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Ferienaufenthalt"));
  edvKey->setMaxLength(100);
  pcDetail->setCurrentWidget(tsTeilnehmer);
  dxTeilnehmer->setColumnHidden(fedit::kRecordNrColumn, true);
  dxBetreuer->setColumnHidden(fedit::kRecordNrColumn, true);
  dxTeilnehmer->setItemDelegate(new qdl::MarkedRowDelegate(dxTeilnehmer, fedit::kTeilnehmerStatus,
                                                           QStringLiteral("definitv"),
                                                           qdl::confirmedRowColour()));

  for (QWidget* control : std::initializer_list<QWidget*>{edDatum_Von,
                                                          edDatum_Bis,
                                                          edAdresse_Id_Hotel,
                                                          edMax_Teilnehmer,
                                                          edMin_Betreuer,
                                                          edBegin_Zeit,
                                                          edBegin_Ort,
                                                          edEnde_Zeit,
                                                          edEnde_Ort,
                                                          meInfo,
                                                          edTeilnehmer_Adresse_id,
                                                          edTeilnehmer_Preis,
                                                          meTeilnehmer_Info,
                                                          cbTeilnehmer_Status,
                                                          cbTeilnehmer_BEZAHLT,
                                                          cbTeilnehmer_Personalbogen,
                                                          edTeilnehmer_Bezahlt_am,
                                                          edTeilnehmer_Nummer,
                                                          meBetreuer_Info,
                                                          edBetreuer_Adresse_id,
                                                          edBetreuer_Tageshonorar,
                                                          edBetreuer_Nummer})
    BindControlExit(control);
  for (TEnhEdit* lookup : {edAdresse_Id_Hotel, edTeilnehmer_Adresse_id, edBetreuer_Adresse_id})
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edLookupButtonClick(lookup); }); });

  AdresseHotel = qdl::createRecord<TAdresse>();
  AdresseHotel->SetSkipDetails(true);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

TfmFerienturnusEdit::~TfmFerienturnusEdit() = default;

void TfmFerienturnusEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Ferienturnus = dynamic_cast<TFerienturnus*>(dataObject);
  if (!Ferienturnus) return;
  BindDetailPage({Ferienturnus->Teilnehmer.get(), dxTeilnehmer, fedit::kRecordNrColumn,
                  sbTeilnehmer_New, btTeilnehmer_Save, btTeilnehmer_Cancel, sbTeilnehmer_Delete,
                  nullptr});
  BindDetailPage({Ferienturnus->Betreuer.get(), dxBetreuer, fedit::kRecordNrColumn, sbBetreuer_New,
                  btBetreuer_Save, btBetreuer_Cancel, sbBetreuer_Delete, nullptr});
  // After the list's own handlers: the counters follow a confirmed and a deleted row, and a
  // confirmed participant takes its place by name.
  connect(btTeilnehmer_Save, &QAbstractButton::clicked, this, [this] {
    qdl::guarded([this] {
      RefreshTeilnehmerCounters();
      SortByName(Ferienturnus->Teilnehmer.get(), dxTeilnehmer);
    });
  });
  connect(sbTeilnehmer_Delete, &QAbstractButton::clicked, this,
          [this] { qdl::guarded([this] { RefreshTeilnehmerCounters(); }); });
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(btBetreuer_Save),
                                  static_cast<QAbstractButton*>(sbBetreuer_Delete)})
    connect(button, &QAbstractButton::clicked, this,
            [this] { qdl::guarded([this] { RefreshBetreuerCount(); }); });
}

bool TfmFerienturnusEdit::IsTeilnehmer(const TBaseDetail* detail) const {
  return Ferienturnus && detail == Ferienturnus->Teilnehmer.get();
}

void TfmFerienturnusEdit::GetLookupInfo(QWidget* control, qdl::LookupUse use,
                                        TBaseVKey*& lookupObject, QString& presetWhere,
                                        QString& fixedWhere) {
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (control == edAdresse_Id_Hotel)
    lookupObject = AdresseHotel.get();
  else if (control == edTeilnehmer_Adresse_id || control == edBetreuer_Adresse_id)
    lookupObject = Adresse.get();
  else
    return;
  fixedWhere.clear();
}

bool TfmFerienturnusEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  if (control == edAdresse_Id_Hotel) {
    // The hotel is optional: a key that finds nothing leaves it empty, without an error.
    if (!CheckLookup(edAdresse_Id_Hotel, interaction)) edAdresse_Id_Hotel->Clear();
    return true;
  }
  return true;
}

bool TfmFerienturnusEdit::CheckDetailControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckDetailControl(control, interaction)) return false;
  if (control == edTeilnehmer_Adresse_id)
    return CheckCondition(
        CheckLookup(edTeilnehmer_Adresse_id, interaction) && edTeilnehmer_Adresse_id->LookupID != 0,
        control, QStringLiteral("Adresse des Teilnehmers muss angegeben sein"));
  if (control == edBetreuer_Adresse_id)
    return CheckCondition(
        CheckLookup(edBetreuer_Adresse_id, interaction) && edBetreuer_Adresse_id->LookupID != 0,
        control, QStringLiteral("Adresse des Betreuers muss angegeben sein"));
  return true;
}

void TfmFerienturnusEdit::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                          bool changed) {
  TfmBaseEditMaster::SetLookupValues(edit, lookupObject, found, changed);
  if (edit == edAdresse_Id_Hotel)
    laAdresse_id_hotel->setText(found ? fedit::holidayPersonName(*AdresseHotel) : QString());
  else if (edit == edTeilnehmer_Adresse_id)
    laTeilnehmer_Adresse_id->setText(found ? fedit::holidayPersonName(*Adresse) : QString());
  else if (edit == edBetreuer_Adresse_id)
    laBetreuer_Adresse_id->setText(found ? fedit::holidayPersonName(*Adresse) : QString());
}

void TfmFerienturnusEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  const TFerienturnus& record = *Ferienturnus;
  edDatum_Von->SetDateValue(record.DATUM_VON);
  edDatum_Bis->SetDateValue(record.DATUM_BIS);
  SetLookupValues(edAdresse_Id_Hotel, AdresseHotel.get(),
                  record.ADRESSE_ID_HOTEL != 0 && AdresseHotel->FindByID(record.ADRESSE_ID_HOTEL),
                  true);
  edMax_Teilnehmer->SetIntValue(record.MAX_TEILNEHMER);
  edMin_Betreuer->SetIntValue(record.MIN_BETREUER);
  meInfo->setPlainText(record.INFO);
  edBegin_Ort->setText(record.BEGIN_ORT);
  edBegin_Zeit->setText(record.BEGIN_ZEIT);
  edEnde_Ort->setText(record.ENDE_ORT);
  edEnde_Zeit->setText(record.ENDE_ZEIT);
  // Both lists are shown by name: the rows themselves are put in that order, so that each tree
  // keeps its nodes in the order of its rows.
  SortByName(Ferienturnus->Teilnehmer.get(), nullptr);
  LoadDetailTree(Ferienturnus->Teilnehmer.get(), dxTeilnehmer);
  RefreshTeilnehmerCounters();
  SortByName(Ferienturnus->Betreuer.get(), nullptr);
  LoadDetailTree(Ferienturnus->Betreuer.get(), dxBetreuer);
  RefreshBetreuerCount();
}

void TfmFerienturnusEdit::StoreControls() {
  TFerienturnus& record = *Ferienturnus;
  record.DATUM_VON = edDatum_Von->GetDateValue();
  record.DATUM_BIS = edDatum_Bis->GetDateValue();
  record.ADRESSE_ID_HOTEL = edAdresse_Id_Hotel->text().isEmpty() ? 0 : edAdresse_Id_Hotel->LookupID;
  record.MAX_TEILNEHMER = edMax_Teilnehmer->GetIntValue();
  record.MIN_BETREUER = edMin_Betreuer->GetIntValue();
  record.INFO = meInfo->toPlainText();
  record.BEGIN_ORT = edBegin_Ort->text();
  record.BEGIN_ZEIT = edBegin_Zeit->text();
  record.ENDE_ORT = edEnde_Ort->text();
  record.ENDE_ZEIT = edEnde_Zeit->text();
  TfmBaseEditMaster::StoreControls();
}

bool TfmFerienturnusEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Ferienturnus) return TfmBaseEditMaster::IsMasterModified();
  auto* self = const_cast<TfmFerienturnusEdit*>(this);
  const TFerienturnus& record = *Ferienturnus;
  const int hotel = edAdresse_Id_Hotel->text().isEmpty() ? 0 : edAdresse_Id_Hotel->LookupID;
  return TfmBaseEditMaster::IsMasterModified() || hotel != record.ADRESSE_ID_HOTEL ||
         self->edDatum_Von->GetDateValue() != record.DATUM_VON ||
         self->edDatum_Bis->GetDateValue() != record.DATUM_BIS ||
         self->edMax_Teilnehmer->GetIntValue() != record.MAX_TEILNEHMER ||
         self->edMin_Betreuer->GetIntValue() != record.MIN_BETREUER ||
         meInfo->toPlainText() != record.INFO || edBegin_Ort->text() != record.BEGIN_ORT ||
         edBegin_Zeit->text() != record.BEGIN_ZEIT || edEnde_Ort->text() != record.ENDE_ORT ||
         edEnde_Zeit->text() != record.ENDE_ZEIT;
}

// The number fields are left out: a changed number alone is no unconfirmed change.
bool TfmFerienturnusEdit::IsDetailModified() const {
  if (TfmBaseEditMaster::IsDetailModified()) return true;
  if (EditMode == TEditMode::emView || !Ferienturnus) return false;
  auto* self = const_cast<TfmFerienturnusEdit*>(this);
  const TFerienturnus_Teilnehmer& participant = *Ferienturnus->Teilnehmer;
  const int statusIndex = cbTeilnehmer_Status->currentIndex();
  const int status = statusIndex < 0 ? participant.STATUS : statusIndex;
  if (edTeilnehmer_Adresse_id->LookupID != participant.ADRESSE_ID ||
      !SameValueRounded(8, self->edTeilnehmer_Preis->GetFloatValue(), participant.PREIS_PRO_TAG) ||
      self->edTeilnehmer_Bezahlt_am->GetDateValue() != participant.BEZAHLT_DATUM ||
      meTeilnehmer_Info->toPlainText() != participant.INFO || status != participant.STATUS ||
      cbTeilnehmer_BEZAHLT->isChecked() != (participant.BEZAHLT == 1) ||
      cbTeilnehmer_Personalbogen->isChecked() != (participant.PERSONALBOGEN == 1))
    return true;
  const TFerienturnus_Betreuer& carer = *Ferienturnus->Betreuer;
  return edBetreuer_Adresse_id->LookupID != carer.ADRESSE_ID ||
         meBetreuer_Info->toPlainText() != carer.INFO ||
         !SameValueRounded(8, self->edBetreuer_Tageshonorar->GetFloatValue(), carer.TAGESHONORAR);
}

bool TfmFerienturnusEdit::AreDetailsModified() const {
  return TfmBaseEditMaster::AreDetailsModified() ||
         (Ferienturnus &&
          (Ferienturnus->Teilnehmer->IsModified() || Ferienturnus->Betreuer->IsModified()));
}

QWidget* TfmFerienturnusEdit::GetFirstDetailControl(TBaseDetail* detail) {
  return IsTeilnehmer(detail) ? edTeilnehmer_Adresse_id : edBetreuer_Adresse_id;
}

int TfmFerienturnusEdit::GetRecordNrColumn(TBaseDetail* /*detail*/) {
  return fedit::kRecordNrColumn;
}

void TfmFerienturnusEdit::LoadDetailControls(TBaseDetail* detail) {
  if (IsTeilnehmer(detail)) {
    const TFerienturnus_Teilnehmer& row = *Ferienturnus->Teilnehmer;
    SetLookupValues(edTeilnehmer_Adresse_id, Adresse.get(),
                    row.ADRESSE_ID != 0 && Adresse->FindByID(row.ADRESSE_ID), true);
    edTeilnehmer_Preis->SetFloatValue(row.PREIS_PRO_TAG);
    edTeilnehmer_Bezahlt_am->SetDateValue(row.BEZAHLT_DATUM);
    meTeilnehmer_Info->setPlainText(row.INFO);
    // A stored status outside the list shows no entry.
    cbTeilnehmer_Status->setCurrentIndex(
        row.STATUS >= 0 && row.STATUS < cbTeilnehmer_Status->count() ? row.STATUS : -1);
    cbTeilnehmer_BEZAHLT->setChecked(row.BEZAHLT == 1);
    cbTeilnehmer_Personalbogen->setChecked(row.PERSONALBOGEN == 1);
    edTeilnehmer_Nummer->SetIntValue(row.NUMMER);
    return;
  }
  const TFerienturnus_Betreuer& row = *Ferienturnus->Betreuer;
  SetLookupValues(edBetreuer_Adresse_id, Adresse.get(),
                  row.ADRESSE_ID != 0 && Adresse->FindByID(row.ADRESSE_ID), true);
  meBetreuer_Info->setPlainText(row.INFO);
  edBetreuer_Tageshonorar->SetFloatValue(row.TAGESHONORAR);
  edBetreuer_Nummer->SetIntValue(row.NUMMER);
}

void TfmFerienturnusEdit::StoreDetailControls(TBaseDetail* detail) {
  if (IsTeilnehmer(detail)) {
    TFerienturnus_Teilnehmer& row = *Ferienturnus->Teilnehmer;
    row.ADRESSE_ID = edTeilnehmer_Adresse_id->LookupID;
    row.PREIS_PRO_TAG = edTeilnehmer_Preis->GetFloatValue();
    row.BEZAHLT_DATUM = edTeilnehmer_Bezahlt_am->GetDateValue();
    row.INFO = meTeilnehmer_Info->toPlainText();
    // With no entry chosen the stored status stays: -1 is no status.
    if (cbTeilnehmer_Status->currentIndex() >= 0) row.STATUS = cbTeilnehmer_Status->currentIndex();
    row.BEZAHLT = cbTeilnehmer_BEZAHLT->isChecked() ? 1 : 0;
    row.PERSONALBOGEN = cbTeilnehmer_Personalbogen->isChecked() ? 1 : 0;
    row.NUMMER = edTeilnehmer_Nummer->GetIntValue();
    return;
  }
  TFerienturnus_Betreuer& row = *Ferienturnus->Betreuer;
  row.ADRESSE_ID = edBetreuer_Adresse_id->LookupID;
  row.INFO = meBetreuer_Info->toPlainText();
  row.TAGESHONORAR = edBetreuer_Tageshonorar->GetFloatValue();
  row.NUMMER = edBetreuer_Nummer->GetIntValue();
}

void TfmFerienturnusEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TfmBaseEditMaster::FillDetailNode(detail, node, keep);
  const auto money = [](double value) { return qdl::formatFloat(QStringLiteral("0,.00"), value); };
  if (IsTeilnehmer(detail)) {
    const TFerienturnus_Teilnehmer& row = *Ferienturnus->Teilnehmer;
    node->setText(fedit::kTeilnehmerNummer, QString::number(row.NUMMER));
    node->setText(fedit::kTeilnehmerName, PersonName(row.ADRESSE_ID));
    node->setText(fedit::kTeilnehmerPreis, money(row.PREIS_PRO_TAG));
    fedit::setCheckColumn(node, fedit::kTeilnehmerBezahlt, row.BEZAHLT == 1);
    node->setText(fedit::kTeilnehmerStatus, qdl::participantStatusText(row.STATUS));
    node->setText(fedit::kTeilnehmerBezahltAm,
                  row.BEZAHLT_DATUM.isValid()
                      ? row.BEZAHLT_DATUM.toString(QStringLiteral("dd.MM.yyyy"))
                      : QString());
    node->setText(fedit::kTeilnehmerInfo, row.INFO.trimmed());
    fedit::setCheckColumn(node, fedit::kTeilnehmerPersonalbogen, row.PERSONALBOGEN == 1);
    fedit::setCheckColumn(node, fedit::kTeilnehmerMitglied, CachedActiveMember(row.ADRESSE_ID));
    fedit::setCheckColumn(node, fedit::kTeilnehmerBeitragBezahlt,
                          CachedFeePaid(row.ADRESSE_ID, FeeYear()));
    node->setTextAlignment(fedit::kTeilnehmerPreis, Qt::AlignRight | Qt::AlignVCenter);
    return;
  }
  const TFerienturnus_Betreuer& row = *Ferienturnus->Betreuer;
  node->setText(fedit::kBetreuerNummer, QString::number(row.NUMMER));
  node->setText(fedit::kBetreuerName, PersonName(row.ADRESSE_ID));
  node->setText(fedit::kBetreuerInfo, row.INFO.trimmed());
  node->setText(fedit::kBetreuerHonorar, money(row.TAGESHONORAR));
  node->setTextAlignment(fedit::kBetreuerHonorar, Qt::AlignRight | Qt::AlignVCenter);
  RefreshBetreuerCount();
}

void TfmFerienturnusEdit::SetDetailDefaults(TBaseDetail* detail) {
  QList<int> numbers;
  for (const auto& row : detail->Rows()) numbers << row->Value(QStringLiteral("NUMMER")).toInt();
  const int number = qdl::holidayDefaultNumber(numbers);
  (IsTeilnehmer(detail) ? edTeilnehmer_Nummer : edBetreuer_Nummer)->SetIntValue(number);
}

void TfmFerienturnusEdit::RefreshTeilnehmerCounters() {
  if (!Ferienturnus) return;
  TFerienturnus_Teilnehmer& rows = *Ferienturnus->Teilnehmer;
  int counts[4] = {0, 0, 0, 0};
  // Read from the snapshots: the row being edited stays where it is.
  for (const auto& row : rows.Rows())
    ++counts[static_cast<int>(
        qdl::participantStatusOf(row->Value(QStringLiteral("STATUS")).toInt()))];
  laTeilnehmerCount->setText(QString::number(rows.GetRowCount()));
  laTeilnehmerAngemeldetCount->setText(QString::number(counts[0]));
  laTeilnehmerDefinitivCount->setText(QString::number(counts[1]));
  laTeilnehmerWartetCount->setText(QString::number(counts[2]));
  laTeilnehmerStorniertCount->setText(QString::number(counts[3]));
}

void TfmFerienturnusEdit::RefreshBetreuerCount() {
  if (Ferienturnus)
    laBetreuerCount->setText(QString::number(Ferienturnus->Betreuer->GetRowCount()));
}

QString TfmFerienturnusEdit::PersonName(int addressID) {
  if (addressID == 0) return {};
  const auto known = names_.constFind(addressID);
  if (known != names_.constEnd()) return *known;
  const QString name =
      Adresse->FindByID(addressID) ? fedit::holidayPersonName(*Adresse) : QString();
  names_.insert(addressID, name);
  return name;
}

void TfmFerienturnusEdit::SortByName(TBaseDetail* detail, QTreeWidget* tree) {
  const QString addressField = QStringLiteral("ADRESSE_ID");
  SortDetail(detail, tree, [this, &addressField](const TBaseStore& a, const TBaseStore& b) {
    return PersonName(a.Value(addressField).toInt())
               .localeAwareCompare(PersonName(b.Value(addressField).toInt())) < 0;
  });
}

int TfmFerienturnusEdit::FeeYear() const {
  if (Ferienturnus && Ferienturnus->DATUM_VON.isValid()) return Ferienturnus->DATUM_VON.year();
  return BaseConfig.CurrentYear;
}

bool TfmFerienturnusEdit::CachedActiveMember(int addressID) {
  if (addressID == 0) return false;
  const auto known = activeMembers_.constFind(addressID);
  if (known != activeMembers_.constEnd()) return *known;
  const bool member = IsActiveMember(addressID, Ferienturnus->Connection());
  activeMembers_.insert(addressID, member);
  return member;
}

bool TfmFerienturnusEdit::CachedFeePaid(int addressID, int year) {
  if (addressID == 0) return false;
  const auto key = std::make_pair(addressID, year);
  const auto known = paidFees_.find(key);
  if (known != paidFees_.end()) return known->second;
  const bool paid = IsMembershipFeePaid(addressID, year, Ferienturnus->Connection());
  paidFees_.emplace(key, paid);
  return paid;
}

#include "care/fFerienturnusEdit.h"

#include "addresses/AddressesService.h"
#include "base/uNumberFormat.h"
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
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmFerienturnusEdit>()) {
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
  BindLookup(edAdresse_Id_Hotel, AdresseHotel.get(), laAdresse_id_hotel,
             [this] { return fedit::holidayPersonName(*AdresseHotel); });
  for (auto [edit, label] : {std::pair{edTeilnehmer_Adresse_id, laTeilnehmer_Adresse_id},
                             std::pair{edBetreuer_Adresse_id, laBetreuer_Adresse_id}})
    BindLookup(edit, Adresse.get(), label, [this] { return fedit::holidayPersonName(*Adresse); });
}

TfmFerienturnusEdit::~TfmFerienturnusEdit() = default;

void TfmFerienturnusEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Ferienturnus = dynamic_cast<TFerienturnus*>(dataObject);
  if (!Ferienturnus) return;
  TFerienturnus& record = *Ferienturnus;
  BindFields(
      {qdl::bindField(edDatum_Von, record.DATUM_VON), qdl::bindField(edDatum_Bis, record.DATUM_BIS),
       LookupKey(edAdresse_Id_Hotel, record.ADRESSE_ID_HOTEL, qdl::KeyUse::EmptyIsNone),
       qdl::bindField(edMax_Teilnehmer, record.MAX_TEILNEHMER),
       qdl::bindField(edMin_Betreuer, record.MIN_BETREUER), qdl::bindField(meInfo, record.INFO),
       qdl::bindField(edBegin_Ort, record.BEGIN_ORT),
       qdl::bindField(edBegin_Zeit, record.BEGIN_ZEIT), qdl::bindField(edEnde_Ort, record.ENDE_ORT),
       qdl::bindField(edEnde_Zeit, record.ENDE_ZEIT)});
  // The number fields are left out of the comparison: a changed number alone is no
  // unconfirmed change.
  TFerienturnus_Teilnehmer& participant = *record.Teilnehmer;
  BindDetail({&participant, dxTeilnehmer, fedit::kRecordNrColumn, sbTeilnehmer_New,
              btTeilnehmer_Save, btTeilnehmer_Cancel, sbTeilnehmer_Delete, nullptr},
             edTeilnehmer_Adresse_id,
             {LookupKey(edTeilnehmer_Adresse_id, participant.ADRESSE_ID),
              qdl::bindField(edTeilnehmer_Preis, participant.PREIS_PRO_TAG),
              qdl::bindField(edTeilnehmer_Bezahlt_am, participant.BEZAHLT_DATUM),
              qdl::bindField(meTeilnehmer_Info, participant.INFO),
              qdl::bindIndex(cbTeilnehmer_Status, participant.STATUS),
              qdl::bindField(cbTeilnehmer_BEZAHLT, participant.BEZAHLT),
              qdl::bindField(cbTeilnehmer_Personalbogen, participant.PERSONALBOGEN),
              qdl::uncompared(qdl::bindField(edTeilnehmer_Nummer, participant.NUMMER))});
  TFerienturnus_Betreuer& carer = *record.Betreuer;
  BindDetail({&carer, dxBetreuer, fedit::kRecordNrColumn, sbBetreuer_New, btBetreuer_Save,
              btBetreuer_Cancel, sbBetreuer_Delete, nullptr},
             edBetreuer_Adresse_id,
             {LookupKey(edBetreuer_Adresse_id, carer.ADRESSE_ID),
              qdl::bindField(meBetreuer_Info, carer.INFO),
              qdl::bindField(edBetreuer_Tageshonorar, carer.TAGESHONORAR),
              qdl::uncompared(qdl::bindField(edBetreuer_Nummer, carer.NUMMER))});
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

bool TfmFerienturnusEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!BoundEditWindow::CheckMasterControl(control, interaction)) return false;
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
  if (!BoundEditWindow::CheckDetailControl(control, interaction)) return false;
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

void TfmFerienturnusEdit::LoadControls() {
  BoundEditWindow::LoadControls();
  // Both lists are shown by name: the rows themselves are put in that order, so that each tree
  // keeps its nodes in the order of its rows.
  SortByName(Ferienturnus->Teilnehmer.get(), nullptr);
  LoadDetailTree(Ferienturnus->Teilnehmer.get(), dxTeilnehmer);
  RefreshTeilnehmerCounters();
  SortByName(Ferienturnus->Betreuer.get(), nullptr);
  LoadDetailTree(Ferienturnus->Betreuer.get(), dxBetreuer);
  RefreshBetreuerCount();
}

void TfmFerienturnusEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  BoundEditWindow::FillDetailNode(detail, node, keep);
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
  return names_.Get(addressID, [this, addressID] {
    return Adresse->FindByID(addressID) ? fedit::holidayPersonName(*Adresse) : QString();
  });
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
  return activeMembers_.Get(addressID, [this, addressID] {
    return IsActiveMember(addressID, Ferienturnus->Connection());
  });
}

bool TfmFerienturnusEdit::CachedFeePaid(int addressID, int year) {
  if (addressID == 0) return false;
  return paidFees_.Get(std::make_pair(addressID, year), [this, addressID, year] {
    return IsMembershipFeePaid(addressID, year, Ferienturnus->Connection());
  });
}

/*
 * Ties one holiday turn and its two detail lists, participants and carers, to the controls of a
 * tour window. The constructor does what needs no record: it takes over the designed controls and
 * sets up lookups, required fields and membership queries. SetDataObject then binds the fields of
 * a given turn, and LoadControls sorts the rows and fills both trees, whose nodes get their texts
 * in FillDetailNode. The counters are worked out again from the rows in memory after loading,
 * saving and deleting. The pointer Ferienturnus is shared by all these steps; loading and filling
 * rely on it being set.
 */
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

// Both trees keep the record number in column 0, which the constructor hides, so the visible
// columns start at 1. The numbers below must match the column order of the trees in the form.
constexpr int kRecordNrColumn = 0;
// Participant tree.
constexpr int kTeilnehmerNummer = 1;
constexpr int kTeilnehmerName = 2;
constexpr int kTeilnehmerPreis = 3;
constexpr int kTeilnehmerBezahlt = 4;
constexpr int kTeilnehmerBezahltAm = 5;
constexpr int kTeilnehmerInfo = 6;
// This column is also handed to the row delegate in the constructor, so it must stay the one
// FillDetailNode writes the status text to.
constexpr int kTeilnehmerStatus = 7;
constexpr int kTeilnehmerPersonalbogen = 8;
constexpr int kTeilnehmerMitglied = 9;
constexpr int kTeilnehmerBeitragBezahlt = 10;
// Carer tree.
constexpr int kBetreuerNummer = 1;
constexpr int kBetreuerName = 2;
constexpr int kBetreuerInfo = 3;
constexpr int kBetreuerHonorar = 4;

// The text beside a lookup field, NAME1 first: "Muster" and "Eva" give "Muster Eva".
QString holidayPersonName(const TAdresse& address) {
  return address.NAME1 + u' ' + address.VORNAME;
}

}  // namespace ferienturnusedit

namespace fedit = ferienturnusedit;

TfmFerienturnusEdit::TfmFerienturnusEdit(QWidget* parent)
    : TourEditWindow(parent), ui(std::make_unique<Ui::TfmFerienturnusEdit>()) {
  setObjectName(QStringLiteral("fmFerienturnusEdit"));
  // setupUi creates the widgets, so it has to run before any pointer is taken from ui. The members
  // filled below only point at them; the widgets belong to their Qt parents.
  ui->setupUi(this);
  AdoptTourControls();
  edAdresse_Id_Hotel = ui->edAdresse_Id_Hotel;
  laAdresse_id_hotel = ui->laAdresse_id_hotel;
  cbTeilnehmer_Personalbogen = ui->cbTeilnehmer_Personalbogen;
  meBetreuer_Info = ui->meBetreuer_Info;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Ferienaufenthalt"));
  edvKey->setMaxLength(100);
  pcDetail->setCurrentWidget(tsTeilnehmer);
  dxTeilnehmer->setColumnHidden(fedit::kRecordNrColumn, true);
  dxBetreuer->setColumnHidden(fedit::kRecordNrColumn, true);
  // A Qt view does not take ownership of its delegate; the tree passed as parent is what deletes
  // it.
  dxTeilnehmer->setItemDelegate(new qdl::MarkedRowDelegate(dxTeilnehmer, fedit::kTeilnehmerStatus,
                                                           QStringLiteral("definitv"),
                                                           qdl::confirmedRowColour()));

  // The list type is spelled out because the controls are of different classes, from which no
  // common element type could be deduced.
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
  BindLookupButtons({edAdresse_Id_Hotel, edTeilnehmer_Adresse_id, edBetreuer_Adresse_id});

  // The hotel has a record of its own, apart from the one participants and carers share, so that
  // looking up a person does not overwrite the hotel whose name is shown.
  AdresseHotel = qdl::createRecord<TAdresse>();
  AdresseHotel->SetSkipDetails(true);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  // The hotel is optional.
  BindLookup(edAdresse_Id_Hotel, AdresseHotel.get(), laAdresse_id_hotel,
             [this] { return fedit::holidayPersonName(*AdresseHotel); });
  BindLookupRule(edAdresse_Id_Hotel, LookupRule::Dropped);
  // Both person fields read into the same Adresse. The function for the text looks at the record
  // only when it is called, so it gives the person found last.
  BindPersonLookups(
      Adresse.get(), [this] { return fedit::holidayPersonName(*Adresse); },
      QStringLiteral("Adresse des Teilnehmers muss angegeben sein"),
      QStringLiteral("Adresse des Betreuers muss angegeben sein"));
  BindRequired(edvKey);  // named as its caption reads
  // Both queries use the connection of the turn and do not test the pointer: they may run only
  // once SetDataObject has received a turn.
  SetMembershipQueries(
      [this](int addressID) { return IsActiveMember(addressID, Ferienturnus->Connection()); },
      [this](int addressID, int year) {
        return IsMembershipFeePaid(addressID, year, Ferienturnus->Connection());
      });
}

// Defined here because the header only declares TAdresse and the Ui class, and unique_ptr needs
// the complete types to delete them.
TfmFerienturnusEdit::~TfmFerienturnusEdit() = default;

void TfmFerienturnusEdit::SetDataObject(TBaseVKey* dataObject) {
  TourEditWindow::SetDataObject(dataObject);
  // The cast gives null for a null object as well as for a record of another type; then nothing is
  // bound here and the methods that test Ferienturnus do nothing.
  Ferienturnus = dynamic_cast<TFerienturnus*>(dataObject);
  if (!Ferienturnus) return;
  TFerienturnus& record = *Ferienturnus;
  qdl::BoundFields fields = TourFields(record);
  fields.push_back(
      LookupKey(edAdresse_Id_Hotel, record.ADRESSE_ID_HOTEL, qdl::KeyUse::EmptyIsNone));
  BindFields(std::move(fields));
  // The list object itself carries the fields of its current row, so one binding to these fields
  // serves all participants.
  TFerienturnus_Teilnehmer& participant = *record.Teilnehmer;
  qdl::BoundFields participantFields =
      TeilnehmerFields(participant.NUMMER, participant.PREIS_PRO_TAG, participant.STATUS,
                       participant.BEZAHLT, participant.BEZAHLT_DATUM, participant.INFO);
  participantFields.push_back(
      qdl::bindField(cbTeilnehmer_Personalbogen, participant.PERSONALBOGEN));
  BindPersonPage(Person::Teilnehmer, &participant, fedit::kRecordNrColumn, participant.ADRESSE_ID,
                 std::move(participantFields));
  TFerienturnus_Betreuer& carer = *record.Betreuer;
  qdl::BoundFields carerFields = BetreuerFields(carer.NUMMER, carer.TAGESHONORAR);
  carerFields.push_back(qdl::bindField(meBetreuer_Info, carer.INFO));
  BindPersonPage(Person::Betreuer, &carer, fedit::kRecordNrColumn, carer.ADRESSE_ID,
                 std::move(carerFields));
  // After the list's own handlers: the counters follow a confirmed and a deleted row, and a
  // confirmed participant takes its place by name.
  connect(btTeilnehmer_Save, &QAbstractButton::clicked, this, [this] {
    // Qt runs the slots of a signal in the order they were connected, so these connects must stay
    // behind the calls that attach the list's own handlers.
    qdl::guarded([this] {
      RefreshTeilnehmerCounters();
      SortByPersonName(Ferienturnus->Teilnehmer.get(), dxTeilnehmer);
    });
  });
  connect(sbTeilnehmer_Delete, &QAbstractButton::clicked, this,
          [this] { qdl::guarded([this] { RefreshTeilnehmerCounters(); }); });
  // The casts give both buttons one type, which the braced list needs. These handlers refresh only
  // the count and do not sort the carers.
  for (QAbstractButton* button : {static_cast<QAbstractButton*>(btBetreuer_Save),
                                  static_cast<QAbstractButton*>(sbBetreuer_Delete)})
    connect(button, &QAbstractButton::clicked, this,
            [this] { qdl::guarded([this] { RefreshBetreuerCount(); }); });
}

// Compares the object's address, not its type. Callers treat whatever is not the participant list
// as the carers, so a third list would need a test of its own.
bool TfmFerienturnusEdit::IsTeilnehmer(const TBaseDetail* detail) const {
  return Ferienturnus && detail == Ferienturnus->Teilnehmer.get();
}

void TfmFerienturnusEdit::LoadControls() {
  TourEditWindow::LoadControls();
  // Both lists are shown by name: the rows themselves are put in that order, so that each tree
  // keeps its nodes in the order of its rows.
  SortByPersonName(Ferienturnus->Teilnehmer.get(), nullptr);
  // The sort above gets no tree because the nodes are only made here, from the sorted rows. The
  // save handler passes dxTeilnehmer, as its nodes exist by then.
  LoadDetailTree(Ferienturnus->Teilnehmer.get(), dxTeilnehmer);
  RefreshTeilnehmerCounters();
  SortByPersonName(Ferienturnus->Betreuer.get(), nullptr);
  LoadDetailTree(Ferienturnus->Betreuer.get(), dxBetreuer);
  RefreshBetreuerCount();
}

// Reads the fields of the list object, not of the node, so the row to show must be the current one
// when this is called.
void TfmFerienturnusEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TourEditWindow::FillDetailNode(detail, node, keep);
  const auto money = [](double value) { return qdl::formatFloat(QStringLiteral("0,.00"), value); };
  if (IsTeilnehmer(detail)) {
    const TFerienturnus_Teilnehmer& row = *Ferienturnus->Teilnehmer;
    node->setText(fedit::kTeilnehmerNummer, QString::number(row.NUMMER));
    node->setText(fedit::kTeilnehmerName, PersonName(row.ADRESSE_ID));
    node->setText(fedit::kTeilnehmerPreis, money(row.PREIS_PRO_TAG));
    // Only the value 1 ticks the column; 0 or another number leaves it clear.
    SetCheckColumn(node, fedit::kTeilnehmerBezahlt, row.BEZAHLT == 1);
    node->setText(fedit::kTeilnehmerStatus, qdl::participantStatusText(row.STATUS));
    node->setText(fedit::kTeilnehmerBezahltAm,
                  row.BEZAHLT_DATUM.isValid()
                      ? row.BEZAHLT_DATUM.toString(QStringLiteral("dd.MM.yyyy"))
                      : QString());
    node->setText(fedit::kTeilnehmerInfo, row.INFO.trimmed());
    SetCheckColumn(node, fedit::kTeilnehmerPersonalbogen, row.PERSONALBOGEN == 1);
    // Membership and fee are not stored in the row: both marks come from the address, and the fee
    // is looked up for the same year for all participants of the turn.
    SetCheckColumn(node, fedit::kTeilnehmerMitglied, ActiveMemberMark(row.ADRESSE_ID));
    SetCheckColumn(node, fedit::kTeilnehmerBeitragBezahlt, FeePaidMark(row.ADRESSE_ID, FeeYear()));
    node->setTextAlignment(fedit::kTeilnehmerPreis, Qt::AlignRight | Qt::AlignVCenter);
    return;
  }
  const TFerienturnus_Betreuer& row = *Ferienturnus->Betreuer;
  node->setText(fedit::kBetreuerNummer, QString::number(row.NUMMER));
  node->setText(fedit::kBetreuerName, PersonName(row.ADRESSE_ID));
  node->setText(fedit::kBetreuerInfo, row.INFO.trimmed());
  node->setText(fedit::kBetreuerHonorar, money(row.TAGESHONORAR));
  node->setTextAlignment(fedit::kBetreuerHonorar, Qt::AlignRight | Qt::AlignVCenter);
  // Runs for each carer node filled. LoadControls still calls it afterwards, since an empty list
  // fills no node and would leave the old count standing.
  RefreshBetreuerCount();
}

// Proposes a number for a new row from the numbers already in the same list, so participants and
// carers are counted apart. It goes into the edit field, not directly into the record.
void TfmFerienturnusEdit::SetDetailDefaults(TBaseDetail* detail) {
  const int number = qdl::holidayDefaultNumber(RowNumbers(*detail));
  (IsTeilnehmer(detail) ? edTeilnehmer_Nummer : edBetreuer_Nummer)->SetIntValue(number);
}

void TfmFerienturnusEdit::RefreshTeilnehmerCounters() {
  if (!Ferienturnus) return;
  TFerienturnus_Teilnehmer& rows = *Ferienturnus->Teilnehmer;
  // One slot per participant status, with the status as index, so participantStatusOf must stay
  // within 0 to 3. Three rows with the statuses 0, 0 and 2 give {2, 0, 1, 0} and a total of 3. A
  // STATUS that is null reads as 0 before it is mapped. A further status needs a larger array here
  // and in ShowTeilnehmerCounts.
  std::array<int, 4> counts{};
  // Read from the snapshots: the row being edited stays where it is.
  for (const auto& row : rows.Rows())
    ++counts[static_cast<size_t>(
        qdl::participantStatusOf(row->Value(QStringLiteral("STATUS")).toInt()))];
  ShowTeilnehmerCounts(rows.GetRowCount(), counts);
}

void TfmFerienturnusEdit::RefreshBetreuerCount() {
  if (Ferienturnus) ShowBetreuerCount(Ferienturnus->Betreuer->GetRowCount());
}

// The start of the turn decides: one that begins in December 2024 and ends in January 2025 gives
// 2024. Without a turn or a valid start date the configured current year is used.
int TfmFerienturnusEdit::FeeYear() const {
  if (Ferienturnus && Ferienturnus->DATUM_VON.isValid()) return Ferienturnus->DATUM_VON.year();
  return BaseConfig.CurrentYear;
}

#include "care/fBegleitdienstEdit.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uConvertError.h"
#include "base/uNumberFormat.h"
#include "base/uRoundValue.h"
#include "care/uBegleitdienst.h"
#include "care/uInstitution.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fBegleitdienstEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <optional>

namespace begleitdienstedit {

constexpr int kRecordNrColumn = 0;

// A list's index, or the stored value where the list has no item for it (another program may
// have stored one), so that loading alone changes nothing.
int listValue(const QComboBox* list, int stored) {
  return list->currentIndex() >= 0 ? list->currentIndex() : stored;
}

QString escortPersonName(const TAdresse& address) { return address.NAME1 + u' ' + address.VORNAME; }

// The minutes of a duration field; none when the text is no duration.
std::optional<int> durationMinutes(TEnhEdit* edit) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return 0;
  try {
    return TimeTextToMinutes(text);
  } catch (const qdl::ConvertError&) {
    return std::nullopt;
  }
}

}  // namespace begleitdienstedit

namespace bedit = begleitdienstedit;

TfmBegleitdienstEdit::TfmBegleitdienstEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmBegleitdienstEdit>()) {
  setObjectName(QStringLiteral("fmBegleitdienstEdit"));
  ui->setupUi(this);
  edLinie = ui->edLinie;
  edAdresse_Id = ui->edAdresse_Id;
  laAdresse_id = ui->laAdresse_id;
  edAdresse_Id_Fahrer = ui->edAdresse_Id_Fahrer;
  laAdresse_Id_Fahrer = ui->laAdresse_Id_Fahrer;
  edDatum_Von = ui->edDatum_Von;
  edDatum_Bis = ui->edDatum_Bis;
  edJahr = ui->edJahr;
  edNummer = ui->edNummer;
  meInfoAdresse = ui->meInfoAdresse;
  edInstitution_Id = ui->edInstitution_Id;
  cbArt_Anstellung = ui->cbArt_Anstellung;
  paPosition = ui->paPosition;
  dxPosition = ui->dxPosition;
  sbPosition_New = ui->sbPosition_New;
  sbPosition_Delete = ui->sbPosition_Delete;
  btPosition_Save = ui->btPosition_Save;
  btPosition_Cancel = ui->btPosition_Cancel;
  edPosition_Datum = ui->edPosition_Datum;
  edPosition_Dauer = ui->edPosition_Dauer;
  edPosition_Preis = ui->edPosition_Preis;
  cbPosition_Status = ui->cbPosition_Status;
  mePosition_Info = ui->mePosition_Info;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Fortl. Nummer"));
  edvKey->SetCheckMode(TEnhEdit::cInteger);
  drawnKey_ = &SaveNumbers().Add([this] { return edvKey->text().toInt(); },
                                 [this](int number) {
                                   edvKey->setText(QString::number(number));
                                   Begleitdienst->VKey = edvKey->text();
                                 },
                                 [this] { return Begleitdienst->GetNextNumber(); });
  drawnNumber_ =
      &SaveNumbers().Add([this] { return edNummer->GetIntValue(); },
                         [this](int number) {
                           edNummer->SetIntValue(number);
                           Begleitdienst->NUMMER = number;
                         },
                         [this] { return Begleitdienst->NextNumberOfYear(edJahr->GetIntValue()); });
  dxPosition->setColumnHidden(bedit::kRecordNrColumn, true);

  for (QWidget* control : std::initializer_list<QWidget*>{
           edLinie, edAdresse_Id, edAdresse_Id_Fahrer, edDatum_Von, edDatum_Bis, edJahr, edNummer,
           edInstitution_Id, cbArt_Anstellung, edPosition_Datum, edPosition_Dauer, edPosition_Preis,
           cbPosition_Status, mePosition_Info})
    BindControlExit(control);
  for (TEnhEdit* lookup : {edAdresse_Id, edAdresse_Id_Fahrer, edInstitution_Id})
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edLookupButtonClick(lookup); }); });

  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  AdresseFahrer = qdl::createRecord<TAdresse>();
  AdresseFahrer->SetSkipDetails(true);
  Institution = qdl::createRecord<TInstitution>();
  Institution->SetSkipDetails(true);
}

TfmBegleitdienstEdit::~TfmBegleitdienstEdit() = default;

void TfmBegleitdienstEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Begleitdienst = dynamic_cast<TBegleitdienst*>(dataObject);
  if (!Begleitdienst) return;
  BindDetailPage({Begleitdienst->Positionen.get(), dxPosition, bedit::kRecordNrColumn,
                  sbPosition_New, btPosition_Save, btPosition_Cancel, sbPosition_Delete, nullptr});
}

void TfmBegleitdienstEdit::GetLookupInfo(QWidget* control, qdl::LookupUse use,
                                         TBaseVKey*& lookupObject, QString& presetWhere,
                                         QString& fixedWhere) {
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (control == edAdresse_Id)
    lookupObject = Adresse.get();
  else if (control == edAdresse_Id_Fahrer)
    lookupObject = AdresseFahrer.get();
  else if (control == edInstitution_Id)
    lookupObject = Institution.get();
  else
    return;
  fixedWhere.clear();
}

bool TfmBegleitdienstEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  if (control == edAdresse_Id)
    return CheckCondition(CheckLookup(edAdresse_Id, interaction) && edAdresse_Id->LookupID != 0,
                          control, QStringLiteral("Begleitperson darf nicht leer sein."));
  if (control == edAdresse_Id_Fahrer)
    return CheckCondition(
        CheckLookup(edAdresse_Id_Fahrer, interaction) && edAdresse_Id_Fahrer->LookupID != 0,
        control, QStringLiteral("Fahrer darf nicht leer sein."));
  if (control == edInstitution_Id) {
    // Optional; a typed name that names nothing stays with its message.
    if (edInstitution_Id->text().isEmpty()) {
      SetLookupValues(edInstitution_Id, Institution.get(), false, true);
      return true;
    }
    return CheckCondition(CheckLookup(edInstitution_Id, interaction), control, MsgKeyNotFound);
  }
  if (control == edJahr)
    return CheckCondition(edJahr->GetIntValue() != 0, control,
                          QStringLiteral("Jahr darf nicht leer sein."));
  if (control == edDatum_Von && edDatum_Von->GetDateValue().isValid()) {
    // The year follows the start date.
    edJahr->SetIntValue(edDatum_Von->GetDateValue().year());
    CheckControl(edJahr, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Master);
  }
  return true;
}

bool TfmBegleitdienstEdit::CheckDetailControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckDetailControl(control, interaction)) return false;
  if (control == edPosition_Datum)
    return CheckCondition(edPosition_Datum->GetDateValue().isValid(), control,
                          QStringLiteral("Datum der Position muss angegeben sein"));
  if (control == edPosition_Dauer)
    return CheckCondition(bedit::durationMinutes(edPosition_Dauer).value_or(0) != 0, control,
                          QStringLiteral("Dauer der Position muss angegeben sein"));
  return true;
}

void TfmBegleitdienstEdit::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                           bool changed) {
  TfmBaseEditMaster::SetLookupValues(edit, lookupObject, found, changed);
  if (edit == edAdresse_Id) {
    laAdresse_id->setText(found ? bedit::escortPersonName(*Adresse) : QString());
    meInfoAdresse->setPlainText(found ? Adresse->INFO : QString());
  } else if (edit == edAdresse_Id_Fahrer) {
    laAdresse_Id_Fahrer->setText(found ? bedit::escortPersonName(*AdresseFahrer) : QString());
  }
}

void TfmBegleitdienstEdit::SetReadOnlyState() {
  TfmBaseEditMaster::SetReadOnlyState();
  edvKey->setReadOnly(true);
  meInfoAdresse->setReadOnly(true);
}

void TfmBegleitdienstEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  const TBegleitdienst& record = *Begleitdienst;
  edLinie->setText(record.LINIE);
  SetLookupValues(edAdresse_Id, Adresse.get(),
                  record.ADRESSE_ID != 0 && Adresse->FindByID(record.ADRESSE_ID), false);
  SetLookupValues(
      edAdresse_Id_Fahrer, AdresseFahrer.get(),
      record.ADRESSE_ID_FAHRER != 0 && AdresseFahrer->FindByID(record.ADRESSE_ID_FAHRER), false);
  SetLookupValues(edInstitution_Id, Institution.get(),
                  record.INSTITUTION_ID != 0 && Institution->FindByID(record.INSTITUTION_ID),
                  false);
  edDatum_Von->SetDateValue(record.DATUM_VON);
  edDatum_Bis->SetDateValue(record.DATUM_BIS);
  edJahr->SetIntValue(record.JAHR);
  edNummer->SetIntValue(record.NUMMER);
  cbArt_Anstellung->setCurrentIndex(record.ART_ANSTELLUNG);
  LoadDetailTree(Begleitdienst->Positionen.get(), dxPosition);
}

void TfmBegleitdienstEdit::StoreControls() {
  drawnKey_->DrawIfEmpty();
  drawnNumber_->DrawIfEmpty();
  TBegleitdienst& record = *Begleitdienst;
  record.LINIE = edLinie->text();
  record.ADRESSE_ID = edAdresse_Id->LookupID;
  record.ADRESSE_ID_FAHRER = edAdresse_Id_Fahrer->LookupID;
  record.DATUM_VON = edDatum_Von->GetDateValue();
  record.DATUM_BIS = edDatum_Bis->GetDateValue();
  record.JAHR = edJahr->GetIntValue();
  record.NUMMER = edNummer->GetIntValue();
  // A name that cannot be resolved leaves no institution.
  record.INSTITUTION_ID = edInstitution_Id->text().isEmpty() ? 0 : edInstitution_Id->LookupID;
  record.ART_ANSTELLUNG = bedit::listValue(cbArt_Anstellung, record.ART_ANSTELLUNG);
  TfmBaseEditMaster::StoreControls();
}

bool TfmBegleitdienstEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Begleitdienst) return TfmBaseEditMaster::IsMasterModified();
  auto* self = const_cast<TfmBegleitdienstEdit*>(this);
  const TBegleitdienst& record = *Begleitdienst;
  const int institution = edInstitution_Id->text().isEmpty() ? 0 : edInstitution_Id->LookupID;
  return TfmBaseEditMaster::IsMasterModified() || edLinie->text() != record.LINIE ||
         edAdresse_Id->LookupID != record.ADRESSE_ID ||
         edAdresse_Id_Fahrer->LookupID != record.ADRESSE_ID_FAHRER ||
         self->edDatum_Von->GetDateValue() != record.DATUM_VON ||
         self->edDatum_Bis->GetDateValue() != record.DATUM_BIS ||
         self->edJahr->GetIntValue() != record.JAHR ||
         self->edNummer->GetIntValue() != record.NUMMER || institution != record.INSTITUTION_ID ||
         bedit::listValue(cbArt_Anstellung, record.ART_ANSTELLUNG) != record.ART_ANSTELLUNG;
}

bool TfmBegleitdienstEdit::IsDetailModified() const {
  if (TfmBaseEditMaster::IsDetailModified()) return true;
  if (EditMode == TEditMode::emView || !Begleitdienst) return false;
  const TBegleitdienst_Position& position = *Begleitdienst->Positionen;
  return bedit::durationMinutes(edPosition_Dauer) != std::optional<int>(position.DAUER) ||
         !SameValueRounded(8, edPosition_Preis->GetFloatValue(), position.PREIS) ||
         edPosition_Datum->GetDateValue() != position.DATUM ||
         bedit::listValue(cbPosition_Status, position.STATUS) != position.STATUS ||
         mePosition_Info->toPlainText() != position.INFO;
}

bool TfmBegleitdienstEdit::AreDetailsModified() const {
  return TfmBaseEditMaster::AreDetailsModified() ||
         (Begleitdienst && Begleitdienst->Positionen->IsModified());
}

QWidget* TfmBegleitdienstEdit::GetFirstDetailControl(TBaseDetail* /*detail*/) {
  return edPosition_Datum;
}

int TfmBegleitdienstEdit::GetRecordNrColumn(TBaseDetail* /*detail*/) {
  return bedit::kRecordNrColumn;
}

void TfmBegleitdienstEdit::LoadDetailControls(TBaseDetail* /*detail*/) {
  const TBegleitdienst_Position& position = *Begleitdienst->Positionen;
  edPosition_Datum->SetDateValue(position.DATUM);
  edPosition_Dauer->setText(MinutesToTimeText(position.DAUER, false));
  edPosition_Preis->SetFloatValue(position.PREIS);
  cbPosition_Status->setCurrentIndex(position.STATUS);
  mePosition_Info->setPlainText(position.INFO);
}

void TfmBegleitdienstEdit::StoreDetailControls(TBaseDetail* /*detail*/) {
  TBegleitdienst_Position& position = *Begleitdienst->Positionen;
  position.DATUM = edPosition_Datum->GetDateValue();
  position.DAUER = bedit::durationMinutes(edPosition_Dauer).value_or(0);
  position.PREIS = edPosition_Preis->GetFloatValue();
  position.STATUS = bedit::listValue(cbPosition_Status, position.STATUS);
  position.INFO = mePosition_Info->toPlainText();
}

void TfmBegleitdienstEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TfmBaseEditMaster::FillDetailNode(detail, node, keep);
  const TBegleitdienst_Position& position = *Begleitdienst->Positionen;
  node->setText(1, position.DATUM.isValid() ? position.DATUM.toString(QStringLiteral("dd.MM.yyyy"))
                                            : QString());
  node->setText(2, MinutesToTimeText(position.DAUER, false));
  node->setText(3, qdl::formatFloat(QStringLiteral("0,.00"), position.PREIS));
  node->setText(4, qdl::formatFloat(QStringLiteral("0,.00"),
                                    qdl::escortPositionValue(position.DAUER, position.PREIS)));
  node->setText(5, qdl::escortStatusText(position.STATUS));
  node->setText(6, position.INFO.trimmed());
  for (int column : {2, 3, 4}) node->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

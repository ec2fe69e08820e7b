#include "shell/fFirmaEdit.h"

#include "base/uMessageDialogs.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uUserCan.h"
#include "framework/ui/uEnhEdit.h"
#include "shell/fFirmaSearch.h"
#include "shell/uMainActions.h"
#include "ui_fFirmaEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

namespace {

int lookupKey(const TEnhEdit* edit) { return edit->text().isEmpty() ? 0 : edit->LookupID; }

}  // namespace

TfmFirmaEdit::TfmFirmaEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmFirmaEdit>()) {
  setObjectName(QStringLiteral("fmFirmaEdit"));
  ui->setupUi(this);
  edMaskenbez = ui->edMaskenbez;
  edListenbez = ui->edListenbez;
  edName1 = ui->edName1;
  edName2 = ui->edName2;
  edStrasse = ui->edStrasse;
  edLand_id = ui->edLand_id;
  edPlz = ui->edPlz;
  edOrt = ui->edOrt;
  edProvinz = ui->edProvinz;
  edTelefon = ui->edTelefon;
  edFax = ui->edFax;
  edTel_mobil = ui->edTel_mobil;
  edE_mail = ui->edE_mail;
  edPiva = ui->edPiva;
  edCofi = ui->edCofi;
  edWaehrung_id = ui->edWaehrung_id;
  edStdlagernr = ui->edStdlagernr;
  edStdpreislnr = ui->edStdpreislnr;
  edVorwahl = ui->edVorwahl;
  edGeburtsort = ui->edGeburtsort;
  edGeburtsdatum = ui->edGeburtsdatum;
  edRegistrotribunale = ui->edRegistrotribunale;
  edCodeHandelskammer = ui->edCodeHandelskammer;
  edKapital = ui->edKapital;
  edURL = ui->edURL;
  cbPhysischePerson = ui->cbPhysischePerson;
  rgGeschlechtM = ui->rgGeschlechtM;
  rgGeschlechtW = ui->rgGeschlechtW;
  tsAdresseIta = ui->tsAdresseIta;
  edName1_ita = ui->edName1_ita;
  edName2_ita = ui->edName2_ita;
  edStrasse_ita = ui->edStrasse_ita;
  edOrt_ita = ui->edOrt_ita;
  laLand = ui->laLand;
  laPLZ = ui->laPLZ;
  laProvinz = ui->laProvinz;
  tsRechnungsversand = ui->tsRechnungsversand;
  edFirmaID = ui->edFirmaID;
  edFirmaIDSequenz = ui->edFirmaIDSequenz;
  laFirmaID = ui->laFirmaID;
  laFirmaIDSequenz = ui->laFirmaIDSequenz;

  AdoptPages(ui->pcDesigned);
  pc->setTabText(pc->indexOf(tsMaster), QStringLiteral("Firmendaten"));
  laBez->setText(QStringLiteral("Kürzel"));
  edvKey->setMaxLength(20);
  for (QWidget* control : std::initializer_list<QWidget*>{edMaskenbez,
                                                          edListenbez,
                                                          edName1,
                                                          edName2,
                                                          edStrasse,
                                                          edLand_id,
                                                          edPlz,
                                                          edOrt,
                                                          edProvinz,
                                                          edTelefon,
                                                          edFax,
                                                          edTel_mobil,
                                                          edE_mail,
                                                          edPiva,
                                                          edCofi,
                                                          edWaehrung_id,
                                                          edStdlagernr,
                                                          edStdpreislnr,
                                                          edVorwahl,
                                                          edGeburtsort,
                                                          edGeburtsdatum,
                                                          edRegistrotribunale,
                                                          edCodeHandelskammer,
                                                          edKapital,
                                                          edURL,
                                                          cbPhysischePerson,
                                                          rgGeschlechtM,
                                                          rgGeschlechtW,
                                                          edName1_ita,
                                                          edName2_ita,
                                                          edStrasse_ita,
                                                          edOrt_ita})
    BindControlExit(control);
  for (TEnhEdit* lookup : {edLand_id, edWaehrung_id})
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edLookupButtonClick(lookup); }); });
  LandLookup = qdl::createRecord<TLand>();
  WaehrungLookup = qdl::createRecord<TWaehrung>();
  HideInvoiceFields();
  FormCreate();
}

TfmFirmaEdit::~TfmFirmaEdit() = default;

void TfmFirmaEdit::HideInvoiceFields() {
  pc->setTabVisible(pc->indexOf(tsRechnungsversand), false);
  for (QWidget* field :
       std::initializer_list<QWidget*>{edFirmaID, edFirmaIDSequenz, laFirmaID, laFirmaIDSequenz})
    field->setVisible(false);
}

void TfmFirmaEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Firma = dynamic_cast<TFirma*>(dataObject);
}

void TfmFirmaEdit::InitForm() {
  // Always the current company; a new one only while there is none. An operator who may not
  // change the company (or a window opened for viewing) keeps view mode.
  if (Firma && Firma->ReadCurrentCompany()) {
    const TUserCan* rights = Firma->GetUserCan();
    const bool mayChange = EditMode != TEditMode::emView && (!rights || rights->CanChange);
    EditMode = mayChange ? TEditMode::emChange : TEditMode::emView;
  }
  HideInvoiceFields();
  TfmBaseEditMaster::InitForm();
}

bool TfmFirmaEdit::Save(qdl::SaveFor saveFor) {
  // The business year is not edited here; one that no date can hold is not written back (0 is
  // "not yet set" and is filled in at the next start).
  if (Firma && Firma->LFDJAHR != 0 && !qdl::isValidBusinessYear(Firma->LFDJAHR)) {
    qdl::messageDlg(QStringLiteral("Das laufende Jahr %1 der Firma ist ungültig (erlaubt sind "
                                   "die Jahre %2 bis %3). Die Firma wird nicht gespeichert.")
                        .arg(Firma->LFDJAHR)
                        .arg(qdl::kFirstBusinessYear)
                        .arg(qdl::kLastBusinessYear),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  return TfmBaseEditMaster::Save(saveFor);
}

void TfmFirmaEdit::GetLookupInfo(QWidget* control, qdl::LookupUse /*use*/, TBaseVKey*& lookupObject,
                                 QString& presetWhere, QString& fixedWhere) {
  if (control == edLand_id)
    lookupObject = LandLookup.get();
  else if (control == edWaehrung_id)
    lookupObject = WaehrungLookup.get();
  else
    lookupObject = nullptr;
  presetWhere.clear();
  fixedWhere.clear();
}

bool TfmFirmaEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  // A typed key that names nothing stays in the field with its own message.
  if (control == edLand_id) {
    const bool found = CheckLookup(edLand_id, interaction);
    laLand->setText(found ? edLand_id->text() : QString());
    return CheckCondition(found, control,
                          edLand_id->text().isEmpty()
                              ? QStringLiteral("Das Land darf nicht leer sein.")
                              : MsgKeyNotFound);
  }
  if (control == edWaehrung_id) {
    const bool found = CheckLookup(edWaehrung_id, interaction);
    return CheckCondition(found, control,
                          edWaehrung_id->text().isEmpty()
                              ? QStringLiteral("Die Währung darf nicht leer sein.")
                              : MsgKeyNotFound);
  }
  if (control == edMaskenbez) {
    const bool ok = CheckCondition(!edMaskenbez->text().isEmpty(), control,
                                   QStringLiteral("Die Firma darf nicht leer sein."));
    if (edListenbez->text().isEmpty()) {
      edListenbez->setText(edMaskenbez->text());
      // Offered, not typed: the first key typed into the field replaces it.
      edListenbez->selectAll();
    }
    return ok;
  }
  if (control == edPlz) laPLZ->setText(edPlz->text());
  if (control == edProvinz) laProvinz->setText(edProvinz->text());
  return true;
}

void TfmFirmaEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  if (!Firma) return;
  edMaskenbez->setText(Firma->MASKENBEZ);
  edListenbez->setText(Firma->LISTENBEZ);
  edName1->setText(Firma->NAME1);
  edName2->setText(Firma->NAME2);
  edStrasse->setText(Firma->STRASSE);
  edPlz->setText(Firma->PLZ);
  edOrt->setText(Firma->ORT);
  edProvinz->setText(Firma->PROVINZ);
  edName1_ita->setText(Firma->NAME1_ITA);
  edName2_ita->setText(Firma->NAME2_ITA);
  edStrasse_ita->setText(Firma->STRASSE_ITA);
  edOrt_ita->setText(Firma->ORT_ITA);
  edTelefon->setText(Firma->TELEFON);
  edFax->setText(Firma->FAX);
  edTel_mobil->setText(Firma->TEL_MOBIL);
  edE_mail->setText(Firma->E_MAIL);
  edURL->setText(Firma->URL);
  edPiva->setText(Firma->PIVA);
  edCofi->setText(Firma->COFI);
  edVorwahl->setText(Firma->VORWAHL);
  edGeburtsort->setText(Firma->GEBURTSORT);
  edRegistrotribunale->setText(Firma->REGISTROTRIBUNALE);
  edCodeHandelskammer->setText(Firma->CODEHANDELSKAMMER);
  SetLookupValues(edLand_id, LandLookup.get(),
                  Firma->LAND_ID != 0 && LandLookup->FindByID(Firma->LAND_ID), true);
  SetLookupValues(edWaehrung_id, WaehrungLookup.get(),
                  Firma->WAEHRUNG_ID != 0 && WaehrungLookup->FindByID(Firma->WAEHRUNG_ID), true);
  laLand->setText(edLand_id->text());
  laPLZ->setText(Firma->PLZ);
  laProvinz->setText(Firma->PROVINZ);
  edStdlagernr->SetIntValue(Firma->STDLAGERNR);
  edStdpreislnr->SetIntValue(Firma->STDPREISLNR);
  edGeburtsdatum->SetDateValue(Firma->GEBURTSDATUM);
  edKapital->SetFloatValue(Firma->KAPITAL);
  cbPhysischePerson->setChecked(Firma->PHYSISCHEPERSON == 1);
  // Radio buttons of one group cannot be unchecked together while they exclude each other.
  for (QRadioButton* button : {rgGeschlechtM, rgGeschlechtW}) button->setAutoExclusive(false);
  rgGeschlechtM->setChecked(Firma->GESCHLECHT == QLatin1String("M"));
  rgGeschlechtW->setChecked(Firma->GESCHLECHT == QLatin1String("W"));
  for (QRadioButton* button : {rgGeschlechtM, rgGeschlechtW}) button->setAutoExclusive(true);
}

QString TfmFirmaEdit::Geschlecht() const {
  if (rgGeschlechtM->isChecked()) return QStringLiteral("M");
  if (rgGeschlechtW->isChecked()) return QStringLiteral("W");
  return Firma ? Firma->GESCHLECHT : QString();
}

void TfmFirmaEdit::StoreControls() {
  if (Firma) {
    Firma->MASKENBEZ = edMaskenbez->text();
    Firma->LISTENBEZ = edListenbez->text();
    Firma->NAME1 = edName1->text();
    Firma->NAME2 = edName2->text();
    Firma->STRASSE = edStrasse->text();
    Firma->LAND_ID = lookupKey(edLand_id);
    Firma->LandVKey = edLand_id->text();
    Firma->PLZ = edPlz->text();
    Firma->ORT = edOrt->text();
    Firma->PROVINZ = edProvinz->text();
    Firma->NAME1_ITA = edName1_ita->text();
    Firma->NAME2_ITA = edName2_ita->text();
    Firma->STRASSE_ITA = edStrasse_ita->text();
    Firma->ORT_ITA = edOrt_ita->text();
    Firma->TELEFON = edTelefon->text();
    Firma->FAX = edFax->text();
    Firma->TEL_MOBIL = edTel_mobil->text();
    Firma->E_MAIL = edE_mail->text();
    Firma->URL = edURL->text();
    Firma->PIVA = edPiva->text();
    Firma->COFI = edCofi->text();
    Firma->WAEHRUNG_ID = lookupKey(edWaehrung_id);
    Firma->STDLAGERNR = edStdlagernr->GetIntValue();
    Firma->STDPREISLNR = edStdpreislnr->GetIntValue();
    Firma->PHYSISCHEPERSON = cbPhysischePerson->isChecked() ? 1 : 0;
    Firma->VORWAHL = edVorwahl->text();
    Firma->GEBURTSORT = edGeburtsort->text();
    Firma->GEBURTSDATUM = edGeburtsdatum->GetDateValue();
    Firma->GESCHLECHT = Geschlecht();
    Firma->REGISTROTRIBUNALE = edRegistrotribunale->text();
    Firma->KAPITAL = edKapital->GetFloatValue();
    Firma->CODEHANDELSKAMMER = edCodeHandelskammer->text();
  }
  TfmBaseEditMaster::StoreControls();
}

bool TfmFirmaEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Firma) return TfmBaseEditMaster::IsMasterModified();
  auto* self = const_cast<TfmFirmaEdit*>(this);
  const std::initializer_list<std::pair<const QString*, const TEnhEdit*>> texts{
      {&Firma->MASKENBEZ, edMaskenbez},
      {&Firma->LISTENBEZ, edListenbez},
      {&Firma->NAME1, edName1},
      {&Firma->NAME2, edName2},
      {&Firma->STRASSE, edStrasse},
      {&Firma->PLZ, edPlz},
      {&Firma->ORT, edOrt},
      {&Firma->PROVINZ, edProvinz},
      {&Firma->NAME1_ITA, edName1_ita},
      {&Firma->NAME2_ITA, edName2_ita},
      {&Firma->STRASSE_ITA, edStrasse_ita},
      {&Firma->ORT_ITA, edOrt_ita},
      {&Firma->TELEFON, edTelefon},
      {&Firma->FAX, edFax},
      {&Firma->TEL_MOBIL, edTel_mobil},
      {&Firma->E_MAIL, edE_mail},
      {&Firma->URL, edURL},
      {&Firma->PIVA, edPiva},
      {&Firma->COFI, edCofi},
      {&Firma->VORWAHL, edVorwahl},
      {&Firma->GEBURTSORT, edGeburtsort},
      {&Firma->REGISTROTRIBUNALE, edRegistrotribunale},
      {&Firma->CODEHANDELSKAMMER, edCodeHandelskammer},
  };
  for (const auto& [value, edit] : texts)
    if (*value != edit->text()) return true;
  const bool differs = Firma->LAND_ID != lookupKey(edLand_id) ||
                       Firma->WAEHRUNG_ID != lookupKey(edWaehrung_id) ||
                       Firma->STDLAGERNR != self->edStdlagernr->GetIntValue() ||
                       Firma->STDPREISLNR != self->edStdpreislnr->GetIntValue() ||
                       Firma->GEBURTSDATUM != self->edGeburtsdatum->GetDateValue() ||
                       Firma->KAPITAL != self->edKapital->GetFloatValue() ||
                       Firma->PHYSISCHEPERSON != (cbPhysischePerson->isChecked() ? 1 : 0) ||
                       Firma->GESCHLECHT != Geschlecht();
  return differs || TfmBaseEditMaster::IsMasterModified();
}

namespace qdl {

void registerCompanyForms() {
  RecordClassRegistry::Instance().Register(RecordClass::Of<TFirma>());
  setCurrentCompanyReader([]() -> std::optional<CurrentCompany> {
    auto firma = createRecord<TFirma>();
    if (!firma->ReadCurrentCompany()) return std::nullopt;
    return CurrentCompany{firma->MASKENBEZ, firma->LFDJAHR};
  });
  FormRegistry& registry = FormRegistry::Instance();
  registry.Register(QStringLiteral("TfmFirmaEdit"), []() -> BaseForm* { return new TfmFirmaEdit; });
  registry.Register(QStringLiteral("TfmFirmaSearch"),
                    []() -> BaseForm* { return new TfmFirmaSearch; });
}

}  // namespace qdl

#include "shell/fLandEdit.h"

#include "framework/data/uFormInterfaces.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/uMultiLangEdit.h"
#include "shell/fLandSearch.h"
#include "ui_fLandEdit.h"
#include "ui_fWaehrungEdit.h"

#include <QtWidgets/QCheckBox>

namespace {

void loadNames(tMultiLangEdit* edit, const std::function<QString&(int)>& name) {
  for (int i = 1; i <= tMultiLangEdit::kLanguageCount; ++i) edit->SetLanguageText(i, name(i));
}

void storeNames(const tMultiLangEdit* edit, const std::function<QString&(int)>& name) {
  for (int i = 1; i <= tMultiLangEdit::kLanguageCount; ++i) name(i) = edit->GetLanguageText(i);
}

bool namesDiffer(const tMultiLangEdit* edit, const std::function<QString&(int)>& name) {
  for (int i = 1; i <= tMultiLangEdit::kLanguageCount; ++i)
    if (name(i) != edit->GetLanguageText(i)) return true;
  return false;
}

int flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

// ---- TfmLandEdit ----------------------------------------------------------------------------

TfmLandEdit::TfmLandEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmLandEdit>()) {
  setObjectName(QStringLiteral("fmLandEdit"));
  ui->setupUi(this);
  mlBeschreibung = ui->mlBeschreibung;
  edSprache_id = ui->edSprache_id;
  edWaehrung_id = ui->edWaehrung_id;
  edIsokennzeichen = ui->edIsokennzeichen;
  edMwstnummerlaenge = ui->edMwstnummerlaenge;
  cbProvinzverwaltung = ui->cbProvinzverwaltung;
  cbEgMitglied = ui->cbEgMitglied;
  rgMwstnummerpruefart = ui->rgMwstnummerpruefart;
  edLaendervorwahl = ui->edLaendervorwahl;
  rgMwstnummerpruefart->setItems(
      {QStringLiteral("Nein"), QStringLiteral("Länge"), QStringLiteral("Italien")});
  rgMwstnummerpruefart->setColumns(3);
  edMwstnummerlaenge->CheckProperties()->SetCheckMode(CheckEdit::cInteger);
  mlBeschreibung->SetAutoHide(false);
  mlBeschreibung->SetMaxLength(30);
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Länderkennzeichen"));
  edvKey->setMaxLength(3);
  for (QWidget* control :
       {static_cast<QWidget*>(edSprache_id), static_cast<QWidget*>(edWaehrung_id),
        static_cast<QWidget*>(edIsokennzeichen), static_cast<QWidget*>(edMwstnummerlaenge),
        static_cast<QWidget*>(cbProvinzverwaltung), static_cast<QWidget*>(cbEgMitglied),
        static_cast<QWidget*>(edLaendervorwahl)})
    BindControlExit(control);
  connect(rgMwstnummerpruefart, &qdl::RadioGroup::itemClicked, this,
          [this] { qdl::guarded([this] { ControlExit(rgMwstnummerpruefart); }); });
  for (TEnhEdit* lookup : {edSprache_id, edWaehrung_id})
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edLookupButtonClick(lookup); }); });
  Sprache = qdl::createRecord<TSprache>();
  Waehrung = qdl::createRecord<TWaehrung>();
  FormCreate();
}

TfmLandEdit::~TfmLandEdit() = default;

void TfmLandEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Land = dynamic_cast<TLand*>(dataObject);
}

void TfmLandEdit::GetLookupInfo(QWidget* control, qdl::LookupUse /*use*/, TBaseVKey*& lookupObject,
                                QString& presetWhere, QString& fixedWhere) {
  if (control == edSprache_id)
    lookupObject = Sprache.get();
  else if (control == edWaehrung_id)
    lookupObject = Waehrung.get();
  else
    lookupObject = nullptr;
  presetWhere.clear();
  fixedWhere.clear();
}

bool TfmLandEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  // Both references are optional; a typed key that names nothing is refused with its message
  // rather than emptied without a word.
  if (control == edSprache_id || control == edWaehrung_id) {
    auto* lookup = static_cast<TEnhEdit*>(control);
    const bool found = CheckLookup(lookup, interaction);
    return CheckCondition(found || lookup->text().isEmpty(), control, MsgKeyNotFound);
  }
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Länderkennzeichen darf nicht leer sein."));
  if (control == rgMwstnummerpruefart) {
    CheckControl(edMwstnummerlaenge, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Both);
    return true;
  }
  if (control == edMwstnummerlaenge)
    return CheckCondition(
        edMwstnummerlaenge->GetIntValue() > 0 ||
            rgMwstnummerpruefart->itemIndex() != static_cast<int>(TMwstNummerPruefart::mpLaenge),
        control, QStringLiteral("Länge der MwSt-Nummer darf nicht leer oder 0 sein."));
  return true;
}

void TfmLandEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  edLaendervorwahl->setText(Land->Laendervorwahl);
  SetLookupValues(edSprache_id, Sprache.get(),
                  Land->SpracheID != 0 && Sprache->FindByID(Land->SpracheID), false);
  SetLookupValues(edWaehrung_id, Waehrung.get(),
                  Land->WaehrungID != 0 && Waehrung->FindByID(Land->WaehrungID), false);
  cbProvinzverwaltung->setChecked(Land->Provinzverwaltung == 1);
  cbEgMitglied->setChecked(Land->EgMitglied == 1);
  edIsokennzeichen->setText(Land->Isokennzeichen);
  edMwstnummerlaenge->SetIntValue(Land->MwstNummerLaenge);
  rgMwstnummerpruefart->setItemIndex(Land->MwstNummerPruefart);
  loadNames(mlBeschreibung, [this](int i) -> QString& { return Land->Beschreibung(i); });
}

void TfmLandEdit::StoreControls() {
  Land->Laendervorwahl = edLaendervorwahl->text();
  Land->SpracheID = edSprache_id->text().isEmpty() ? 0 : edSprache_id->LookupID;
  Land->WaehrungID = edWaehrung_id->text().isEmpty() ? 0 : edWaehrung_id->LookupID;
  Land->Provinzverwaltung = flag(cbProvinzverwaltung);
  Land->EgMitglied = flag(cbEgMitglied);
  Land->Isokennzeichen = edIsokennzeichen->text();
  Land->MwstNummerLaenge = edMwstnummerlaenge->GetIntValue();
  Land->MwstNummerPruefart = rgMwstnummerpruefart->itemIndex();
  storeNames(mlBeschreibung, [this](int i) -> QString& { return Land->Beschreibung(i); });
  TfmBaseEditMaster::StoreControls();
}

void TfmLandEdit::SetNewDefaults() {
  TfmBaseEditMaster::SetNewDefaults();
  cbProvinzverwaltung->setChecked(false);
  cbEgMitglied->setChecked(true);
  rgMwstnummerpruefart->setItemIndex(static_cast<int>(TMwstNummerPruefart::mpNein));
}

bool TfmLandEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Land) return TfmBaseEditMaster::IsMasterModified();
  const bool differs =
      Land->Laendervorwahl != edLaendervorwahl->text() ||
      Land->SpracheID != (edSprache_id->text().isEmpty() ? 0 : edSprache_id->LookupID) ||
      Land->WaehrungID != (edWaehrung_id->text().isEmpty() ? 0 : edWaehrung_id->LookupID) ||
      Land->Provinzverwaltung != flag(cbProvinzverwaltung) ||
      Land->EgMitglied != flag(cbEgMitglied) || Land->Isokennzeichen != edIsokennzeichen->text() ||
      Land->MwstNummerLaenge != edMwstnummerlaenge->text().toInt() ||
      Land->MwstNummerPruefart != rgMwstnummerpruefart->itemIndex() ||
      namesDiffer(mlBeschreibung, [this](int i) -> QString& { return Land->Beschreibung(i); });
  return differs || TfmBaseEditMaster::IsMasterModified();
}

// ---- TfmWaehrungEdit ------------------------------------------------------------------------

TfmWaehrungEdit::TfmWaehrungEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmWaehrungEdit>()) {
  setObjectName(QStringLiteral("fmWaehrungEdit"));
  ui->setupUi(this);
  mlBeschreibung = ui->mlBeschreibung;
  edAnzahlkomma = ui->edAnzahlkomma;
  edAbdatumfixkurs = ui->edAbdatumfixkurs;
  edFixkurs = ui->edFixkurs;
  cbEuroteilnehmer = ui->cbEuroteilnehmer;
  edAnzahlkomma->CheckProperties()->SetCheckMode(CheckEdit::cInteger);
  edAbdatumfixkurs->CheckProperties()->SetCheckMode(CheckEdit::cDate);
  edFixkurs->CheckProperties()->SetCheckMode(CheckEdit::cReal);
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Währung"));
  edvKey->setMaxLength(3);
  for (QWidget* control :
       {static_cast<QWidget*>(edAnzahlkomma), static_cast<QWidget*>(edAbdatumfixkurs),
        static_cast<QWidget*>(edFixkurs), static_cast<QWidget*>(cbEuroteilnehmer)})
    BindControlExit(control);
  FormCreate();
}

TfmWaehrungEdit::~TfmWaehrungEdit() = default;

void TfmWaehrungEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Waehrung = dynamic_cast<TWaehrung*>(dataObject);
}

bool TfmWaehrungEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == cbEuroteilnehmer) {
    const bool euro = cbEuroteilnehmer->isChecked();
    EnableControl(cbEuroteilnehmer, edAbdatumfixkurs, qdl::WhenDisabled::ClearContent, euro);
    EnableControl(cbEuroteilnehmer, edFixkurs, qdl::WhenDisabled::ClearContent, euro);
  }
  return true;
}

void TfmWaehrungEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  loadNames(mlBeschreibung, [this](int i) -> QString& { return Waehrung->Beschreibung(i); });
  edAnzahlkomma->SetIntValue(Waehrung->AnzahlKomma);
  cbEuroteilnehmer->setChecked(Waehrung->Euroteilnehmer == 1);
  edAbdatumfixkurs->SetDateValue(Waehrung->AbDatumFixkurs.date());
  edFixkurs->SetFloatValue(Waehrung->Fixkurs);
}

void TfmWaehrungEdit::StoreControls() {
  storeNames(mlBeschreibung, [this](int i) -> QString& { return Waehrung->Beschreibung(i); });
  Waehrung->AnzahlKomma = edAnzahlkomma->GetIntValue();
  Waehrung->Euroteilnehmer = flag(cbEuroteilnehmer);
  const QDate date = edAbdatumfixkurs->GetDateValue();
  Waehrung->AbDatumFixkurs = date.isValid() ? QDateTime(date, QTime()) : QDateTime();
  Waehrung->Fixkurs = edFixkurs->GetFloatValue();
  TfmBaseEditMaster::StoreControls();
}

bool TfmWaehrungEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Waehrung) return TfmBaseEditMaster::IsMasterModified();
  auto* self = const_cast<TfmWaehrungEdit*>(this);
  const bool differs =
      namesDiffer(mlBeschreibung,
                  [this](int i) -> QString& { return Waehrung->Beschreibung(i); }) ||
      Waehrung->AnzahlKomma != self->edAnzahlkomma->GetIntValue() ||
      Waehrung->Euroteilnehmer != flag(cbEuroteilnehmer) ||
      Waehrung->AbDatumFixkurs.date() != self->edAbdatumfixkurs->GetDateValue() ||
      Waehrung->Fixkurs != self->edFixkurs->GetFloatValue();
  return differs || TfmBaseEditMaster::IsMasterModified();
}

namespace qdl {

void registerCountryForms() {
  FormRegistry& registry = FormRegistry::Instance();
  registry.Register(QStringLiteral("TfmLandEdit"), []() -> BaseForm* { return new TfmLandEdit; });
  registry.Register(QStringLiteral("TfmWaehrungEdit"),
                    []() -> BaseForm* { return new TfmWaehrungEdit; });
  registry.Register(QStringLiteral("TfmLandSearch"),
                    []() -> BaseForm* { return new TfmLandSearch; });
  registry.Register(QStringLiteral("TfmWaehrungSearch"),
                    []() -> BaseForm* { return new TfmWaehrungSearch; });
}

}  // namespace qdl

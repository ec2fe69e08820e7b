/*
 * Sets up two edit windows whose controls are bound to the fields of a record. Each constructor
 * fixes the input modes, rules and dependencies of its controls and ends with FormCreate;
 * SetDataObject later binds the same controls to the record it is handed. Controls that depend on
 * each other are linked by checks: the kind of VAT number check decides whether a length is
 * required, and the euro check box enables the fixed rate and its date. A registration function
 * offers these windows and the matching search windows by class name.
 */
#include "shell/fLandEdit.h"

#include "framework/data/uFormInterfaces.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/uMultiLangEdit.h"
#include "shell/fLandSearch.h"
#include "ui_fLandEdit.h"
#include "ui_fWaehrungEdit.h"

#include <QtWidgets/QCheckBox>

// ---- TfmLandEdit ----------------------------------------------------------------------------

TfmLandEdit::TfmLandEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmLandEdit>()) {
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
  // The item index is compared with mpLaenge, set from mpNein and bound to the record's field. The
  // order of the items therefore has to follow the values of TMwstNummerPruefart; reordering them
  // would change the meaning of saved records.
  rgMwstnummerpruefart->setItems(
      {QStringLiteral("Nein"), QStringLiteral("Länge"), QStringLiteral("Italien")});
  rgMwstnummerpruefart->setColumns(3);
  edMwstnummerlaenge->CheckProperties()->SetCheckMode(CheckEdit::cInteger);
  mlBeschreibung->SetAutoHide(false);
  mlBeschreibung->SetMaxLength(30);
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Länderkennzeichen"));
  edvKey->setMaxLength(3);
  // The casts give the braced list a single element type, without which the loop could not deduce
  // it. The radio group is missing here because it is connected to its click below.
  for (QWidget* control :
       {static_cast<QWidget*>(edSprache_id), static_cast<QWidget*>(edWaehrung_id),
        static_cast<QWidget*>(edIsokennzeichen), static_cast<QWidget*>(edMwstnummerlaenge),
        static_cast<QWidget*>(cbProvinzverwaltung), static_cast<QWidget*>(cbEgMitglied),
        static_cast<QWidget*>(edLaendervorwahl)})
    BindControlExit(control);
  // Choosing an item is treated like leaving the control, so ControlExit runs at the click and not
  // only once the focus moves on.
  connect(rgMwstnummerpruefart, &qdl::RadioGroup::itemClicked, this,
          [this] { qdl::guarded([this] { ControlExit(rgMwstnummerpruefart); }); });
  // The edit is captured by value, since the loop variable is gone by the time a button is
  // clicked.
  for (TEnhEdit* lookup : {edSprache_id, edWaehrung_id})
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edLookupButtonClick(lookup); }); });
  // The window owns both lookup records. They have to exist before BindLookup, which receives only
  // the plain pointers.
  Sprache = qdl::createRecord<TSprache>();
  Waehrung = qdl::createRecord<TWaehrung>();
  BindRequired(edvKey, QStringLiteral("Länderkennzeichen darf nicht leer sein."));
  BindLookup(edSprache_id, Sprache.get());
  BindLookup(edWaehrung_id, Waehrung.get());
  // Both references are optional; a typed key that names nothing is refused with its message
  // rather than emptied without a word.
  BindLookupRule(edSprache_id, LookupRule::Optional);
  BindLookupRule(edWaehrung_id, LookupRule::Optional);
  // The choice itself is never refused, hence the constant true. The check is there to judge the
  // length again, whose validity depends on the choice: its text has not changed, so an earlier
  // result could be out of date. That result is dropped here, as it belongs to the length's own
  // check.
  BindCheck(rgMwstnummerpruefart, [this](qdl::Interaction) {
    CheckControl(edMwstnummerlaenge, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Both);
    return true;
  });
  // A length is required only when "Länge" is chosen. In that case 0 fails and 11 passes; with
  // "Nein" or "Italien" the second half of the condition is true, so 0 passes as well.
  BindCheck(edMwstnummerlaenge, [this](qdl::Interaction) {
    return CheckCondition(
        edMwstnummerlaenge->GetIntValue() > 0 ||
            rgMwstnummerpruefart->itemIndex() != static_cast<int>(TMwstNummerPruefart::mpLaenge),
        edMwstnummerlaenge, QStringLiteral("Länge der MwSt-Nummer darf nicht leer oder 0 sein."));
  });
  // Comes last, when the controls, lookups and checks are complete.
  FormCreate();
}

TfmLandEdit::~TfmLandEdit() = default;

void TfmLandEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  // The cast gives null for a null pointer or a record of another class, and then no fields are
  // bound. Land does not own the record.
  Land = dynamic_cast<TLand*>(dataObject);
  if (!Land) return;
  // EmptyIsNone goes with the optional lookups of the constructor: an empty language or currency
  // edit stands for no reference. The lambda for the descriptions keeps its own copy of the
  // pointer, so a later change of Land does not redirect it, and the record has to outlive the
  // binding.
  BindFields({qdl::bindField(edLaendervorwahl, Land->Laendervorwahl),
              LookupKey(edSprache_id, Land->SpracheID, qdl::KeyUse::EmptyIsNone),
              LookupKey(edWaehrung_id, Land->WaehrungID, qdl::KeyUse::EmptyIsNone),
              qdl::bindField(cbProvinzverwaltung, Land->Provinzverwaltung),
              qdl::bindField(cbEgMitglied, Land->EgMitglied),
              qdl::bindField(edIsokennzeichen, Land->Isokennzeichen),
              qdl::bindField(edMwstnummerlaenge, Land->MwstNummerLaenge),
              qdl::bindIndex(rgMwstnummerpruefart, Land->MwstNummerPruefart),
              qdl::bindNames(mlBeschreibung,
                             [land = Land](int n) -> QString& { return land->Beschreibung(n); })});
}

// A new country starts as an EU member without province administration. Since the VAT number check
// starts at "Nein", the empty length does not block saving by its own rule.
void TfmLandEdit::SetNewDefaults() {
  BoundEditWindow::SetNewDefaults();
  cbProvinzverwaltung->setChecked(false);
  cbEgMitglied->setChecked(true);
  rgMwstnummerpruefart->setItemIndex(static_cast<int>(TMwstNummerPruefart::mpNein));
}

// ---- TfmWaehrungEdit ------------------------------------------------------------------------

TfmWaehrungEdit::TfmWaehrungEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmWaehrungEdit>()) {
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
  // The fixed rate and its date apply only to a euro participant. Clearing the box disables both
  // and empties them, so that no rate is left behind for a currency outside the euro. The box
  // accepts either state, hence the constant true.
  BindCheck(cbEuroteilnehmer, [this](qdl::Interaction) {
    const bool euro = cbEuroteilnehmer->isChecked();
    EnableControl(cbEuroteilnehmer, edAbdatumfixkurs, qdl::WhenDisabled::ClearContent, euro);
    EnableControl(cbEuroteilnehmer, edFixkurs, qdl::WhenDisabled::ClearContent, euro);
    return true;
  });
  FormCreate();
}

TfmWaehrungEdit::~TfmWaehrungEdit() = default;

void TfmWaehrungEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  // As for countries, a record of another class leaves Waehrung null and nothing is bound.
  Waehrung = dynamic_cast<TWaehrung*>(dataObject);
  if (!Waehrung) return;
  BindFields({qdl::bindNames(
                  mlBeschreibung,
                  [waehrung = Waehrung](int n) -> QString& { return waehrung->Beschreibung(n); }),
              qdl::bindField(edAnzahlkomma, Waehrung->AnzahlKomma),
              qdl::bindField(cbEuroteilnehmer, Waehrung->Euroteilnehmer),
              qdl::bindField(edAbdatumfixkurs, Waehrung->AbDatumFixkurs),
              qdl::bindExact(edFixkurs, Waehrung->Fixkurs)});
}

namespace qdl {

// Each factory creates a new window without a parent and keeps no pointer to it, so the receiver
// has to take care of its lifetime. The names are the keys for finding a window and have to equal
// those used for opening it; registration must come before the first such request.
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

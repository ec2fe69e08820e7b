/*
 * Edits the master data of the current company in a tabbed window whose controls are bound to a
 * TFirma record. The constructor takes over the designed pages and creates the lookup records,
 * SetDataObject pairs controls with record members, and InitForm reads the company and settles the
 * edit mode before the base goes on. CheckMasterControl validates single controls and keeps the
 * address captions in step with them, while Save holds back a record with an impossible business
 * year. At the end, registerCompanyForms makes the window, its search list and the record class
 * known to the registries.
 */
#include "shell/fFirmaEdit.h"

#include "base/uMessageDialogs.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uUserCan.h"
#include "framework/ui/FieldCaptions.h"
#include "framework/ui/uEnhEdit.h"
#include "shell/fFirmaSearch.h"
#include "shell/uMainActions.h"
#include "ui_fFirmaEdit.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

namespace {

// The field, and once loaded its text also in `caption`, the address as printed.
qdl::BoundField shownIn(qdl::BoundField field, QLabel* caption, const QLineEdit* edit) {
  // The old Load moves into the closure before the closure is assigned over it, so the wrapper
  // calls the original and not itself. The caption is set after load(), when the edit already
  // holds the new text. Both widgets are captured as plain pointers and must outlive the field.
  field.Load = [load = std::move(field.Load), caption, edit] {
    load();
    caption->setText(edit->text());
  };
  return field;
}

}  // namespace

TfmFirmaEdit::TfmFirmaEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmFirmaEdit>()) {
  setObjectName(QStringLiteral("fmFirmaEdit"));
  ui->setupUi(this);
  // The header gives these pointers no initial value, so they are unusable until this block has
  // run. They are aliases: the widgets belong to their Qt parents and are not deleted through
  // them.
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

  // The pages must be in pc before HideInvoiceFields runs below, since that looks up a tab by its
  // page and indexOf gives -1 for a page pc does not hold.
  AdoptPages(ui->pcDesigned);
  pc->setTabText(pc->indexOf(tsMaster), QStringLiteral("Firmendaten"));
  laBez->setText(QStringLiteral("Kürzel"));
  edvKey->setMaxLength(20);
  // The list type is spelled out because the controls are of different classes and the compiler
  // could not deduce a common pointer type. A new control that needs its check on exit has to be
  // added here as well as to the bindings in SetDataObject.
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
  // The loop variable is captured by value, so each handler keeps its own edit after the loop has
  // moved on.
  for (TEnhEdit* lookup : {edLand_id, edWaehrung_id})
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edLookupButtonClick(lookup); }); });
  // The records have to exist before BindLookup, which receives bare pointers; the members keep
  // the ownership for the life of the window.
  LandLookup = qdl::createRecord<TLand>();
  WaehrungLookup = qdl::createRecord<TWaehrung>();
  BindLookup(edLand_id, LandLookup.get());
  BindLookup(edWaehrung_id, WaehrungLookup.get());
  HideInvoiceFields();
  FormCreate();
}

// Defined here because the header only forward-declares Ui::TfmFirmaEdit, and unique_ptr needs the
// complete type to delete it.
TfmFirmaEdit::~TfmFirmaEdit() = default;

// The tab and the four controls are hidden separately. Repeating the call changes nothing more, so
// both the constructor and InitForm use it.
void TfmFirmaEdit::HideInvoiceFields() {
  pc->setTabVisible(pc->indexOf(tsRechnungsversand), false);
  for (QWidget* field :
       std::initializer_list<QWidget*>{edFirmaID, edFirmaIDSequenz, laFirmaID, laFirmaIDSequenz})
    field->setVisible(false);
}

// Runs the base first, then binds the record. For null or a record of another class the cast gives
// null and nothing is bound, which is why InitForm, Save and Geschlecht test Firma before using
// it.
void TfmFirmaEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Firma = dynamic_cast<TFirma*>(dataObject);
  if (!Firma) return;
  qdl::BoundFields fields;
  // Text fields that need no extra step are bound from this table. The pointers lead into the
  // record itself, so a binding works on the live member and not on a copy.
  for (const auto& [edit, value] : std::initializer_list<std::pair<TEnhEdit*, QString*>>{
           {edMaskenbez, &Firma->MASKENBEZ},
           {edListenbez, &Firma->LISTENBEZ},
           {edName1, &Firma->NAME1},
           {edName2, &Firma->NAME2},
           {edStrasse, &Firma->STRASSE},
           {edOrt, &Firma->ORT},
           {edName1_ita, &Firma->NAME1_ITA},
           {edName2_ita, &Firma->NAME2_ITA},
           {edStrasse_ita, &Firma->STRASSE_ITA},
           {edOrt_ita, &Firma->ORT_ITA},
           {edTelefon, &Firma->TELEFON},
           {edFax, &Firma->FAX},
           {edTel_mobil, &Firma->TEL_MOBIL},
           {edE_mail, &Firma->E_MAIL},
           {edURL, &Firma->URL},
           {edPiva, &Firma->PIVA},
           {edCofi, &Firma->COFI},
           {edVorwahl, &Firma->VORWAHL},
           {edGeburtsort, &Firma->GEBURTSORT},
           {edRegistrotribunale, &Firma->REGISTROTRIBUNALE},
           {edCodeHandelskammer, &Firma->CODEHANDELSKAMMER}})
    fields.push_back(qdl::bindField(edit, *value));
  // An empty country counts as no key when it is bound; that it is required is enforced
  // separately, in CheckMasterControl.
  qdl::BoundField land = shownIn(LookupKey(edLand_id, Firma->LAND_ID, qdl::KeyUse::EmptyIsNone),
                                 laLand, edLand_id);
  // Wraps Store in the same way as shownIn wraps Load: the lookup's own store runs first, then the
  // key text is copied, so LAND_ID and LandVKey are set together.
  land.Store = [this, store = std::move(land.Store)] {
    store();
    Firma->LandVKey = edLand_id->text();
  };
  // Radio buttons of one group cannot be unchecked together while they exclude each other.
  const qdl::BoundField geschlecht{[this] {
                                     // Example: the last record had "M" and this one has an empty
                                     // value. Both setChecked calls then pass false, and an
                                     // exclusive group would refuse to uncheck its checked button,
                                     // leaving "M" on screen. Exclusivity returns once both states
                                     // are set.
                                     for (QRadioButton* button : {rgGeschlechtM, rgGeschlechtW})
                                       button->setAutoExclusive(false);
                                     rgGeschlechtM->setChecked(Firma->GESCHLECHT == u"M");
                                     rgGeschlechtW->setChecked(Firma->GESCHLECHT == u"W");
                                     for (QRadioButton* button : {rgGeschlechtM, rgGeschlechtW})
                                       button->setAutoExclusive(true);
                                   },
                                   [this] { Firma->GESCHLECHT = Geschlecht(); },
                                   [this] { return Firma->GESCHLECHT != Geschlecht(); }};
  // The list copies land and geschlecht, so a change made to either of them after this statement
  // would not reach the window.
  fields.insert(fields.end(),
                {shownIn(qdl::bindField(edPlz, Firma->PLZ), laPLZ, edPlz),
                 shownIn(qdl::bindField(edProvinz, Firma->PROVINZ), laProvinz, edProvinz), land,
                 LookupKey(edWaehrung_id, Firma->WAEHRUNG_ID, qdl::KeyUse::EmptyIsNone),
                 qdl::bindField(edStdlagernr, Firma->STDLAGERNR),
                 qdl::bindField(edStdpreislnr, Firma->STDPREISLNR),
                 qdl::bindField(edGeburtsdatum, Firma->GEBURTSDATUM),
                 qdl::bindExact(edKapital, Firma->KAPITAL),
                 qdl::bindField(cbPhysischePerson, Firma->PHYSISCHEPERSON), geschlecht});
  BindFields(std::move(fields));
}

void TfmFirmaEdit::InitForm() {
  // Always the current company; a new one only while there is none. An operator who may not
  // change the company (or a window opened for viewing) keeps view mode.
  if (Firma && Firma->ReadCurrentCompany()) {
    // A record without a rights object counts as changeable; only an existing one with CanChange
    // off forbids it.
    const TUserCan* rights = Firma->GetUserCan();
    const bool mayChange = EditMode != TEditMode::emView && (!rights || rights->CanChange);
    // An existing company turns emNew into emChange, so no second one is created: emNew with the
    // right to change becomes emChange, without it emView. If no company could be read, the mode
    // stays as the caller set it.
    EditMode = mayChange ? TEditMode::emChange : TEditMode::emView;
  }
  HideInvoiceFields();
  // Comes last so that the base starts with the record already read and the final mode.
  BoundEditWindow::InitForm();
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
    // Returning before the base's Save means that nothing is written, whatever saveFor asks for.
    return false;
  }
  return BoundEditWindow::Save(saveFor);
}

// The base's check goes first and its refusal is final. The checks here then depend on the
// control, and one without a rule of its own is accepted.
bool TfmFirmaEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!BoundEditWindow::CheckMasterControl(control, interaction)) return false;
  // A typed key that names nothing stays in the field with its own message.
  if (control == edLand_id) {
    // The caption follows the result of the lookup and not just the text: a key that was not found
    // empties laLand, so the printed address does not show a country that was refused.
    const bool found = CheckLookup(edLand_id, interaction);
    laLand->setText(found ? edLand_id->text() : QString());
    // The text decides the message: an empty field is told that the country is required, while an
    // unknown key such as "XX" gets MsgKeyNotFound.
    return CheckCondition(found, control,
                          edLand_id->text().isEmpty()
                              ? QStringLiteral("Das Land darf nicht leer sein.")
                              : MsgKeyNotFound);
  }
  if (control == edWaehrung_id) {
    // Same rule as for the country, but the currency has no caption to update.
    const bool found = CheckLookup(edWaehrung_id, interaction);
    return CheckCondition(found, control,
                          edWaehrung_id->text().isEmpty()
                              ? QStringLiteral("Die Währung darf nicht leer sein.")
                              : MsgKeyNotFound);
  }
  if (control == edMaskenbez) {
    // The result is kept instead of returned at once, because the list name is still to be offered
    // below.
    const bool ok = CheckCondition(!edMaskenbez->text().isEmpty(), control,
                                   qdl::emptyFieldMessage(edMaskenbez, MsgCheckInput));
    // Only an empty list name is filled. With "Muster" as window name it becomes "Muster",
    // selected and remembered in offeredListName_. If both are empty, the remembered text is empty
    // too, which means that no offer is open.
    if (edListenbez->text().isEmpty()) {
      edListenbez->setText(edMaskenbez->text());
      // Offered, not typed: the first key typed into the field replaces it.
      edListenbez->selectAll();
      offeredListName_ = edListenbez->text();
    }
    return ok;
  }
  // shownIn refreshes these captions on loading only; this keeps them right after the operator has
  // edited the field.
  if (control == edPlz) laPLZ->setText(edPlz->text());
  if (control == edProvinz) laProvinz->setText(edProvinz->text());
  return true;
}

// A non-empty offeredListName_ marks an open offer. The filter sees the key before the edit does,
// so a selection made here is already in place when the same key is inserted. The event is then
// passed on to the base.
bool TfmFirmaEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edListenbez && !offeredListName_.isEmpty()) {
    if (event->type() == QEvent::KeyPress)
      TypeOverOfferedListName(*static_cast<QKeyEvent*>(event));
    else if (event->type() == QEvent::FocusOut)
      offeredListName_.clear();
  }
  return BoundEditWindow::eventFilter(watched, event);
}

void TfmFirmaEdit::TypeOverOfferedListName(const QKeyEvent& key) {
  // Pressing Shift for a capital letter arrives as a key of its own and must not use up the offer.
  switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
      return;  // a key still to come
    default:
      break;
  }
  // Only a typed character replaces it: Backspace, Delete and a paste edit it where the cursor
  // stands, as in any field.
  const bool typed = !key.text().isEmpty() && key.text().at(0).isPrint() &&
                     !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
  // Example: "Muster" is offered, a click removes the selection, then X is typed. The text still
  // matches, so all of it is selected and X replaces it. The offer ends with this key, so a
  // following Y gives "XY". An arrow key or Ctrl+V also ends it, but selects nothing.
  if (typed && edListenbez->text() == offeredListName_) edListenbez->selectAll();
  offeredListName_.clear();
}

QString TfmFirmaEdit::Geschlecht() const {
  if (rgGeschlechtM->isChecked()) return QStringLiteral("M");
  if (rgGeschlechtW->isChecked()) return QStringLiteral("W");
  // Giving back the record's own value makes the comparison in the binding report no change and
  // lets a store leave the value alone when neither button is checked.
  return Firma ? Firma->GESCHLECHT : QString();
}

namespace qdl {

void registerCompanyForms() {
  RecordClassRegistry::Instance().Register(RecordClass::Of<TFirma>());
  // Each call reads through a new record, so the caller gets the company as it is stored at that
  // moment, or nullopt while there is none.
  setCurrentCompanyReader([]() -> std::optional<CurrentCompany> {
    auto firma = createRecord<TFirma>();
    if (!firma->ReadCurrentCompany()) return std::nullopt;
    return CurrentCompany{firma->MASKENBEZ, firma->LFDJAHR};
  });
  FormRegistry& registry = FormRegistry::Instance();
  // The window is created without a parent, so no Qt parent deletes it; that falls to whoever
  // receives it.
  registry.Register(QStringLiteral("TfmFirmaEdit"), []() -> BaseForm* { return new TfmFirmaEdit; });
  registry.Register(QStringLiteral("TfmFirmaSearch"),
                    []() -> BaseForm* { return new TfmFirmaSearch; });
}

}  // namespace qdl

/*
 * Edits a membership in one window together with its two detail lists, the persons and the dues.
 * The constructor wires checks and lookups once; SetDataObject then ties the controls to the
 * fields of the given record, and the overridden hooks add what is particular to a membership.
 * Both lists work alike: the detail object holds one current row, the controls show that row and
 * FillDetailNode writes it as a line of the tree. Data runs from the controls through the bindings
 * to the record, with BeforeSave deriving the exit date and AfterSave reading it back from its
 * control to update the persons' addresses.
 */
#include "members/fMitgliedschaftEdit.h"

#include "accounting/AccountingService.h"
#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "base/uNumberFormat.h"
#include "base/uRoundValue.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/uClassCollector.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uEnhEdit.h"
#include "members/uMitgliedschaft.h"
#include "members/uVerwandschaftsgrad.h"
#include "ui_fMitgliedschaftEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace mitgliedschaftedit {

// Both trees keep the record number in this column, which is why the constructor hides it and
// FillDetailNode starts its visible cells at 1. SetDataObject hands the same constant to
// BindDetail, so moving the column means changing all of these together.
constexpr int kRecordNrColumn = 0;
const QColor kUnpaidColor(255, 0, 0);

// The inner trim removes the blanks that an empty part leaves at the ends: NAME1 "A", NAME2 empty
// and VORNAME "C" give "A  ", then "A", then "A C". The address label and the persons' tree both
// use this text, so they name a person the same way.
QString personName(const TAdresse& address) {
  return (address.NAME1 + u' ' + address.NAME2 + u' ').trimmed() + u' ' + address.VORNAME;
}

// An unset date is an invalid QDate and becomes an empty cell; 28 February 2024 becomes
// "28.02.2024".
QString shownDate(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

Qt::CheckState flagState(bool on) { return on ? Qt::Checked : Qt::Unchecked; }

}  // namespace mitgliedschaftedit

namespace medit = mitgliedschaftedit;

// Sets up what does not depend on a particular record. The lookup records must be created before
// the BindLookup calls, since those receive raw pointers to them. Bindings to record fields have
// to wait for SetDataObject, because no membership is known yet.
TfmMitgliedschaftEdit::TfmMitgliedschaftEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmMitgliedschaftEdit>()) {
  setObjectName(QStringLiteral("fmMitgliedschaftEdit"));
  ui->setupUi(this);
  // These members are second names for the widgets of the generated form and own nothing. They can
  // be filled only after setupUi has created the widgets, and everything below relies on them.
  edAufnahmedatum = ui->edAufnahmedatum;
  edAustrittsdatum = ui->edAustrittsdatum;
  edBezirk_Id = ui->edBezirk_Id;
  cbArt_Mitgliedschaft = ui->cbArt_Mitgliedschaft;
  pcDetail = ui->pcDetail;
  tsMitglieder = ui->tsMitglieder;
  tsFaelligkeit = ui->tsFaelligkeit;
  tsInfo = ui->tsInfo;
  meInfo = ui->meInfo;
  dxAdresse = ui->dxAdresse;
  sbPerson_New = ui->sbPerson_New;
  sbPerson_Delete = ui->sbPerson_Delete;
  btPerson_Save = ui->btPerson_Save;
  btPerson_Cancel = ui->btPerson_Cancel;
  edPerson_Adresse_id = ui->edPerson_Adresse_id;
  laPerson_Adresse_id = ui->laPerson_Adresse_id;
  cbPerson_Hauptadresse = ui->cbPerson_Hauptadresse;
  edPerson_Mitgliedsnummer = ui->edPerson_Mitgliedsnummer;
  edPerson_Verwandschaftsgrad_id = ui->edPerson_Verwandschaftsgrad_id;
  edPerson_Aufnahmedatum = ui->edPerson_Aufnahmedatum;
  cbPerson_ISDRUCKMITGLIEDSKARTE = ui->cbPerson_ISDRUCKMITGLIEDSKARTE;
  edPerson_Datum_DruckMitgliedskarte = ui->edPerson_Datum_DruckMitgliedskarte;
  edPerson_Austrittsdatum = ui->edPerson_Austrittsdatum;
  dxFaelligkeit = ui->dxFaelligkeit;
  sbFaelligkeit_New = ui->sbFaelligkeit_New;
  sbFaelligkeit_Delete = ui->sbFaelligkeit_Delete;
  btFaelligkeit_Save = ui->btFaelligkeit_Save;
  btFaelligkeit_Cancel = ui->btFaelligkeit_Cancel;
  edFaelligkeit_Beschreibung = ui->edFaelligkeit_Beschreibung;
  edFaelligkeit_gueltig_von = ui->edFaelligkeit_gueltig_von;
  edFaelligkeit_gueltig_bis = ui->edFaelligkeit_gueltig_bis;
  edFaelligkeit_Faelligkeitsdatum = ui->edFaelligkeit_Faelligkeitsdatum;
  edFaelligkeit_Faelligkeitsbetrag = ui->edFaelligkeit_Faelligkeitsbetrag;
  edFaelligkeit_BEZAHLTER_BETRAG = ui->edFaelligkeit_BEZAHLTER_BETRAG;
  edFaelligkeit_BEZAHLT_DATUM = ui->edFaelligkeit_BEZAHLT_DATUM;
  cbFaelligkeit_bezahlt = ui->cbFaelligkeit_bezahlt;
  edKonten_Id_Aktivaquarn = ui->edKonten_Id_Aktivaquarn;
  laKonten_Id_AktivaquarnBeschr = ui->laKonten_Id_AktivaquarnBeschr;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Mitgliedschaft Nr."));
  edvKey->SetCheckMode(TEnhEdit::cInteger);
  // Three callbacks describe the membership number: read the one shown, show a newly drawn one,
  // and fetch the next one. Empty or non-numeric text reads as 0, because toInt returns 0 when it
  // cannot convert. The address of the returned entry is kept so that StoreControls can ask for a
  // number later.
  drawnKey_ = &SaveNumbers().Add([this] { return edvKey->text().toInt(); },
                                 [this](int number) {
                                   edvKey->setText(QString::number(number));
                                   // The key is set in the record as well as in the control, from
                                   // the same text, so that the two cannot differ after a number
                                   // is drawn.
                                   Mitgliedschaft->VKey = edvKey->text();
                                 },
                                 [this] { return Mitgliedschaft->GetNextNumber(); });
  dxAdresse->setColumnHidden(medit::kRecordNrColumn, true);
  dxFaelligkeit->setColumnHidden(medit::kRecordNrColumn, true);

  // Controls whose checks are to run when the operator leaves them. The membership number, the
  // exit date and the person's member number are missing on purpose: SetReadOnlyState locks them,
  // so nobody types there.
  for (QWidget* control : std::initializer_list<QWidget*>{edAufnahmedatum,
                                                          edBezirk_Id,
                                                          cbArt_Mitgliedschaft,
                                                          meInfo,
                                                          edPerson_Adresse_id,
                                                          cbPerson_Hauptadresse,
                                                          edPerson_Verwandschaftsgrad_id,
                                                          edPerson_Aufnahmedatum,
                                                          cbPerson_ISDRUCKMITGLIEDSKARTE,
                                                          edPerson_Datum_DruckMitgliedskarte,
                                                          edPerson_Austrittsdatum,
                                                          edFaelligkeit_Beschreibung,
                                                          edFaelligkeit_gueltig_von,
                                                          edFaelligkeit_gueltig_bis,
                                                          edFaelligkeit_Faelligkeitsdatum,
                                                          edFaelligkeit_Faelligkeitsbetrag,
                                                          edFaelligkeit_BEZAHLTER_BETRAG,
                                                          edFaelligkeit_BEZAHLT_DATUM,
                                                          cbFaelligkeit_bezahlt,
                                                          edKonten_Id_Aktivaquarn})
    BindControlExit(control);
  // The kind's change runs its check (the fee switch) as its exit does.
  connect(cbArt_Mitgliedschaft, &QComboBox::currentIndexChanged, this,
          [this] { qdl::guarded([this] { ControlExit(cbArt_Mitgliedschaft); }); });
  // The account field is not in this loop, because its button is connected further down and only
  // if there is an account list to search.
  for (TEnhEdit* lookup : {edBezirk_Id, edPerson_Adresse_id, edPerson_Verwandschaftsgrad_id})
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edLookupButtonClick(lookup); }); });

  // These lookup records are shared. FillDetailNode moves Adresse and Verwandschaftsgrad to the
  // row it is painting, so code must not assume that they still hold what the edit fields name; it
  // has to find the record again first.
  Bezirk = qdl::createRecord<TBezirk>();
  Bezirk->SetSkipDetails(true);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Verwandschaftsgrad = qdl::createRecord<TVerwandschaftsgrad>();
  // The pointer is empty when there is no account list. The button, the read-only state and the
  // proposed account of a new due each test it.
  KontenKontennummern = qdl::createAccountNumberLookup();
  BindRequired(edvKey);  // named as its caption reads
  // The due's fields are its row's: a row left unconfirmed is not saved, so they never stop the
  // membership's save.
  for (const auto& [edit, message] : std::initializer_list<std::pair<TEnhEdit*, const char*>>{
           {edFaelligkeit_Beschreibung, "Fälligkeitsbeschreibung muss angegeben sein"},
           {edFaelligkeit_gueltig_von, "Gültig von muss angegeben sein"},
           {edFaelligkeit_gueltig_bis, "Gültig bis muss angegeben sein"},
           {edFaelligkeit_Faelligkeitsdatum, "Fälligkeitsdatum muss angegeben sein"}})
    BindRequired(edit, QString::fromUtf8(message), qdl::CheckKind::Detail);
  BindLookup(edBezirk_Id, Bezirk.get());
  // The label's text is computed when the callback runs, from whatever address the record holds at
  // that moment.
  BindLookup(edPerson_Adresse_id, Adresse.get(), laPerson_Adresse_id,
             [this] { return medit::personName(*Adresse); });
  BindLookup(edPerson_Verwandschaftsgrad_id, Verwandschaftsgrad.get());
  BindLookupRule(edBezirk_Id, LookupRule::Required, QStringLiteral("Bezirk darf nicht leer sein."));
  BindLookupRule(edPerson_Adresse_id, LookupRule::Required,
                 QStringLiteral("Adresse der Person muss angegeben sein"));
  // An empty degree or account passes; a typed one that names nothing stays with its message.
  // Without Quarn the stored account stands unchecked.
  BindLookupRule(edPerson_Verwandschaftsgrad_id, LookupRule::Optional);
  BindLookupRule(edKonten_Id_Aktivaquarn, LookupRule::Optional);
  // The check always passes, so a change of kind is never refused; its purpose is the side effect
  // on the fee. The test for a record is needed because SwitchFee reaches into the membership's
  // dues, and the combo exists before SetDataObject has supplied one.
  BindCheck(cbArt_Mitgliedschaft, [this](qdl::Interaction interaction) {
    if (Mitgliedschaft) SwitchFee(interaction);
    return true;
  });
  // A paid date marks the due paid; a person's entry date stands for the membership's when it
  // has none.
  BindCheck(edFaelligkeit_BEZAHLT_DATUM, [this](qdl::Interaction) {
    const QDate paid = edFaelligkeit_BEZAHLT_DATUM->GetDateValue();
    // The mark goes one way: a date ticks the box, but clearing the date does not untick it. Dates
    // up to the end of 2000 are ignored, so 31.12.2000 leaves the box as it is and 01.01.2001
    // ticks it.
    if (paid.isValid() && paid.year() > 2000 && !cbFaelligkeit_bezahlt->isChecked())
      cbFaelligkeit_bezahlt->setChecked(true);
    return true;
  });
  BindCheck(edPerson_Aufnahmedatum, [this](qdl::Interaction) {
    // Fills a gap and never overwrites: once the membership has an entry date, a person's later or
    // earlier date leaves it alone. SetDetailDefaults copies in the other direction, from the
    // membership to a new person.
    if (!edAufnahmedatum->GetDateValue().isValid() &&
        edPerson_Aufnahmedatum->GetDateValue().isValid())
      edAufnahmedatum->SetDateValue(edPerson_Aufnahmedatum->GetDateValue());
    return true;
  });
  // Only asset accounts.
  BindLookup(
      edKonten_Id_Aktivaquarn, KontenKontennummern.get(), laKonten_Id_AktivaquarnBeschr,
      [this] {
        // The lookup is held as a plain TBaseVKey, so the account's name has to be read by column
        // name instead of through a typed field.
        return qdl::columnValue(*KontenKontennummern, QStringLiteral("KONTOBEZEICHNUNG1"))
            .toString();
      },
      BuildSqlEqualsInt(QStringLiteral("Konten.Kontobewegungstyp"), 1));
  if (KontenKontennummern) {
    connect(edKonten_Id_Aktivaquarn, &TEnhEdit::OnButtonClick, this,
            [this] { qdl::guarded([this] { edLookupButtonClick(edKonten_Id_Aktivaquarn); }); });
  } else {
    // It shows the stored key, which is longer than an account number.
    edKonten_Id_Aktivaquarn->setMaxLength(14);
    // Without an account list there is nothing to pick from, so the button goes and the tooltip
    // gives the reason. SetReadOnlyState locks the field for the same condition.
    edKonten_Id_Aktivaquarn->SetButtonVisible(false);
    edKonten_Id_Aktivaquarn->setToolTip(qdl::quarnLinkOffReason(qdl::shellServices().Quarn()));
  }
}

// Defined here because the header only forward-declares the lookup classes and the form; the
// unique_ptr members need the complete types to delete them.
TfmMitgliedschaftEdit::~TfmMitgliedschaftEdit() = default;

void TfmMitgliedschaftEdit::FormCreate() {
  BoundEditWindow::FormCreate();
  pcDetail->setCurrentWidget(tsMitglieder);
}

// Binds the controls to the fields of this very record. The bindings written out here capture it
// by reference, so the record must outlive them, and another record needs another call. An object
// that is not a membership leaves Mitgliedschaft null and nothing further is bound.
void TfmMitgliedschaftEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Mitgliedschaft = dynamic_cast<TMitgliedschaft*>(dataObject);
  if (!Mitgliedschaft) return;
  TMitgliedschaft& record = *Mitgliedschaft;
  // Reduces the combo to the two stored values: index 1 is 1, and everything else, also -1 for no
  // selection, is 0. A value of 1 goes with the single fee and 0 with the family fee, as SwitchFee
  // and SetDueDefaults show.
  const auto kind = [this] { return cbArt_Mitgliedschaft->currentIndex() == 1 ? 1 : 0; };
  const qdl::BoundField art{[this, &record] {
                              // Loading is no change of kind: the fee switch waits for the
                              // operator.
                              const QSignalBlocker blocker(cbArt_Mitgliedschaft);
                              cbArt_Mitgliedschaft->setCurrentIndex(
                                  record.ART_MITGLIEDSCHAFT == 1 ? 1 : 0);
                            },
                            [kind, &record] { record.ART_MITGLIEDSCHAFT = kind(); },
                            [kind, &record] { return kind() != record.ART_MITGLIEDSCHAFT; }};
  // The exit date is bound although the operator cannot edit it: BeforeSave puts the derived date
  // into the control, and this binding connects the control with the record.
  BindFields({qdl::bindField(edAufnahmedatum, record.AUFNAHMEDATUM),
              qdl::bindField(edAustrittsdatum, record.AUSTRITTSDATUM),
              LookupKey(edBezirk_Id, record.BEZIRK_ID), qdl::bindField(meInfo, record.INFO), art},
             [this] { pcDetail->setCurrentWidget(tsMitglieder); });

  // The fields of the detail object are those of its current row; GotoRow changes what they hold.
  // Binding to them once therefore serves whichever person is current.
  TMitgliedschaft_Adresse& person = *record.Adressen;
  // The card box and its date count too: a card marked by hand is a change to keep.
  BindDetail({&person, dxAdresse, medit::kRecordNrColumn, sbPerson_New, btPerson_Save,
              btPerson_Cancel, sbPerson_Delete, nullptr},
             edPerson_Adresse_id,
             {LookupKey(edPerson_Adresse_id, person.ADRESSE_ID),
              LookupKey(edPerson_Verwandschaftsgrad_id, person.VERWANDSCHAFTSGRAD_ID,
                        qdl::KeyUse::EmptyIsNone),
              qdl::bindField(cbPerson_Hauptadresse, person.HAUPTADRESSE),
              // Read-only here: shown, never stored.
              {[this, &person] { edPerson_Mitgliedsnummer->SetIntValue(person.MITGLIEDSNUMMER); },
               [] {}, {}},
              qdl::bindField(edPerson_Aufnahmedatum, person.AUFNAHMEDATUM),
              qdl::bindField(edPerson_Austrittsdatum, person.AUSTRITTSDATUM),
              qdl::bindField(cbPerson_ISDRUCKMITGLIEDSKARTE, person.IS_DRUCKMITGLIEDSKARTE),
              qdl::bindField(edPerson_Datum_DruckMitgliedskarte,
                             person.DATUM_DRUCKMITGLIEDSKARTE)});

  // The dues follow the same scheme as the persons. The account is bound with AlphaLookupKey
  // because its key is text, as the FindByIDAlpha call in SetDueDefaults also shows, while the
  // other lookup keys are numbers.
  TMitgliedschaft_Faelligkeit& due = *record.Faelligkeiten;
  BindDetail({&due, dxFaelligkeit, medit::kRecordNrColumn, sbFaelligkeit_New, btFaelligkeit_Save,
              btFaelligkeit_Cancel, sbFaelligkeit_Delete, nullptr},
             edFaelligkeit_Beschreibung,
             {qdl::bindField(edFaelligkeit_Beschreibung, due.BESCHREIBUNG),
              qdl::bindField(edFaelligkeit_gueltig_von, due.GUELTIG_VON),
              qdl::bindField(edFaelligkeit_gueltig_bis, due.GUELTIG_BIS),
              qdl::bindField(edFaelligkeit_Faelligkeitsdatum, due.FAELLIGKEITSDATUM),
              qdl::bindField(edFaelligkeit_Faelligkeitsbetrag, due.FAELLIGKEITSBETRAG),
              qdl::bindField(edFaelligkeit_BEZAHLT_DATUM, due.BEZAHLT_DATUM),
              qdl::bindField(edFaelligkeit_BEZAHLTER_BETRAG, due.BEZAHLTER_BETRAG),
              qdl::bindField(cbFaelligkeit_bezahlt, due.BEZAHLT),
              AlphaLookupKey(edKonten_Id_Aktivaquarn, due.KONTEN_ID_AKTIVAQUARN)});
}

void TfmMitgliedschaftEdit::GetLookupInfo(QWidget* control, qdl::LookupUse use,
                                          TBaseVKey*& lookupObject, QString& presetWhere,
                                          QString& fixedWhere) {
  BoundEditWindow::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  // Text already typed into the address field narrows the search list to matching keys. It goes
  // out as the preset, leaving the fixed condition as the base set it; with an empty field the
  // base's preset stands.
  if (control == edPerson_Adresse_id && !edPerson_Adresse_id->text().isEmpty())
    presetWhere = BuildSqlCondition(QStringLiteral("Adresse.vkey"), QStringLiteral("like"),
                                    edPerson_Adresse_id->text(), false, false);
}

// Replaces the fee of the due in the controls when the kind changes, provided the amount is
// exactly one of the two configured fees. With a single fee of 30 and a family fee of 50, choosing
// the single kind turns 50 into 30 and going back turns 30 into 50, while 45 stays 45.
void TfmMitgliedschaftEdit::SwitchFee(qdl::Interaction interaction) {
  const double single = IniDaten.MitgliedsbeitragEinzel;
  const double family = IniDaten.MitgliedsbeitragFamilien;
  const double amount = edFaelligkeit_Faelligkeitsbetrag->GetFloatValue();
  // An amount typed by hand is the operator's.
  if (amount != single && amount != family) return;
  bool switched = false;
  // Equal fees leave nothing to switch. Without that test the amount would be replaced by itself
  // and the row confirmed for no reason.
  if (cbArt_Mitgliedschaft->currentIndex() == 1 && amount == family && family != single) {
    edFaelligkeit_Faelligkeitsbetrag->SetFloatValue(single);
    switched = true;
  } else if (cbArt_Mitgliedschaft->currentIndex() == 0 && amount == single && family != single) {
    edFaelligkeit_Faelligkeitsbetrag->SetFloatValue(family);
    switched = true;
  }
  // Confirming the row depends on a real switch, so a mere check of the kind does not save the
  // due. The dues' page comes forward so that the operator sees which amount was changed.
  if (switched && interaction == qdl::Interaction::Silent) {
    pcDetail->setCurrentWidget(tsFaelligkeit);
    SaveDetail(Mitgliedschaft->Faelligkeiten.get(), dxFaelligkeit);
  }
}

// These locks come after the base has set its general state, so they hold even when the rest of
// the window is open for editing. The values come from elsewhere: the key is drawn, the member
// number is only displayed, and the exit date is derived in BeforeSave.
void TfmMitgliedschaftEdit::SetReadOnlyState() {
  BoundEditWindow::SetReadOnlyState();
  edvKey->setReadOnly(true);
  edPerson_Mitgliedsnummer->setReadOnly(true);
  edAustrittsdatum->setReadOnly(true);
  if (!KontenKontennummern) edKonten_Id_Aktivaquarn->setReadOnly(true);
}

void TfmMitgliedschaftEdit::LoadControls() {
  BoundEditWindow::LoadControls();
  // The trees are filled after the base has loaded the controls; FillDetailNode supplies the cells
  // of their lines.
  LoadDetailTree(Mitgliedschaft->Adressen.get(), dxAdresse);
  LoadDetailTree(Mitgliedschaft->Faelligkeiten.get(), dxFaelligkeit);
}

void TfmMitgliedschaftEdit::StoreControls() {
  // The number has to be drawn before the base stores the controls, or the record would be stored
  // with an empty key. A number that is already there is kept, and memberships without a numeric
  // key skip the step.
  if (Mitgliedschaft->NumericKey) drawnKey_->DrawIfEmpty();
  BoundEditWindow::StoreControls();
}

// Serves both trees and tells them apart by comparing the detail pointer; whatever is not the
// persons' list is treated as the dues. It reads the current row of the detail, so that row must
// be the one the node stands for. The cell numbers have to match the column order of the designed
// trees.
void TfmMitgliedschaftEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  BoundEditWindow::FillDetailNode(detail, node, keep);
  if (detail == Mitgliedschaft->Adressen.get()) {
    const TMitgliedschaft_Adresse& person = *Mitgliedschaft->Adressen;
    node->setText(1, QString::number(person.MITGLIEDSNUMMER));
    node->setCheckState(2, medit::flagState(person.HAUPTADRESSE == 1));
    // An ID of 0 or one that is not found gives an empty cell. Without the test the shared lookup
    // record could supply the name of a person painted earlier.
    node->setText(3, person.ADRESSE_ID != 0 && Adresse->FindByID(person.ADRESSE_ID)
                         ? medit::personName(*Adresse)
                         : QString());
    node->setText(4, person.VERWANDSCHAFTSGRAD_ID != 0 &&
                             Verwandschaftsgrad->FindByID(person.VERWANDSCHAFTSGRAD_ID)
                         ? Verwandschaftsgrad->VKey
                         : QString());
    node->setText(5, medit::shownDate(person.AUFNAHMEDATUM));
    node->setText(6, medit::shownDate(person.AUSTRITTSDATUM));
    node->setCheckState(7, medit::flagState(person.IS_DRUCKMITGLIEDSKARTE));
    node->setText(8, medit::shownDate(person.DATUM_DRUCKMITGLIEDSKARTE));
    return;
  }
  const TMitgliedschaft_Faelligkeit& due = *Mitgliedschaft->Faelligkeiten;
  node->setText(1, due.BESCHREIBUNG);
  node->setText(2, medit::shownDate(due.GUELTIG_VON));
  node->setText(3, medit::shownDate(due.GUELTIG_BIS));
  node->setText(4, medit::shownDate(due.FAELLIGKEITSDATUM));
  node->setText(5, qdl::formatFloat(QStringLiteral("0,.00"), due.FAELLIGKEITSBETRAG));
  node->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
  node->setText(6, medit::shownDate(due.BEZAHLT_DATUM));
  node->setText(7, qdl::formatFloat(QStringLiteral("0,.00"), due.BEZAHLTER_BETRAG));
  // Box and colour both come from BEZAHLT, not from the date or amount paid. A due that is not
  // unpaid gets an empty brush, which takes away the red that an earlier painting may have left on
  // the same line.
  node->setCheckState(8, medit::flagState(due.BEZAHLT == 1));
  // Unpaid dues stand out in red.
  for (int column = 0; column < node->columnCount(); ++column)
    node->setBackground(column, due.BEZAHLT == 0 ? QBrush(medit::kUnpaidColor) : QBrush());
}

void TfmMitgliedschaftEdit::SetDetailDefaults(TBaseDetail* detail) {
  BoundEditWindow::SetDetailDefaults(detail);
  // A new person starts with the entry date of the membership, which is empty if none has been
  // entered yet. Any other detail is a due and gets the yearly proposal.
  if (detail == Mitgliedschaft->Adressen.get())
    edPerson_Aufnahmedatum->SetDateValue(edAufnahmedatum->GetDateValue());
  else
    SetDueDefaults();
  // The new row holds what it offers: values nobody typed are no unconfirmed change to ask
  // about at the save. It joins the list only when confirmed.
  StoreDetailControls(detail);
}

// For the business year 2025 the proposal reads "Mitgliedsbeitrag 2025", valid from 01.01.2025 to
// 31.12.2025 and due on 28.02.2025. The controls are filled here; storing them in the row is left
// to SetDetailDefaults.
void TfmMitgliedschaftEdit::SetDueDefaults() {
  const int year = qdl::businessYear();
  edFaelligkeit_Beschreibung->setText(QStringLiteral("Mitgliedsbeitrag ") + QString::number(year));
  edFaelligkeit_gueltig_von->SetDateValue(QDate(year, 1, 1));
  edFaelligkeit_gueltig_bis->SetDateValue(QDate(year, 12, 31));
  // The 28th is used in leap years too. The membership search bounds its years of open dues by the
  // same day, so changing it here shifts what that search counts.
  edFaelligkeit_Faelligkeitsdatum->SetDateValue(QDate(year, 2, 28));
  // The amount has to be exactly a configured fee, because that is how SwitchFee later recognises
  // it as a proposal it may replace.
  edFaelligkeit_Faelligkeitsbetrag->SetFloatValue(cbArt_Mitgliedschaft->currentIndex() == 1
                                                      ? IniDaten.MitgliedsbeitragEinzel
                                                      : IniDaten.MitgliedsbeitragFamilien);
  if (KontenKontennummern) {
    // The cast is unchecked and relies on createAccountNumberLookup delivering a record with a
    // text key.
    auto* accounts = static_cast<TBaseVKeyAlpha*>(KontenKontennummern.get());
    const QString key = IniDaten.BHQuarn.KontoID_Quarn;
    const bool found = !key.isEmpty() && accounts->FindByIDAlpha(key);
    // Without a configured account, or with one that is not found, the field is emptied so that
    // the account of the row shown before does not slip into the new due.
    if (!found) edKonten_Id_Aktivaquarn->Clear();
    SetLookupValues(edKonten_Id_Aktivaquarn, accounts, found, false);
  }
  // The values were set by code and not typed, so the checks are run here explicitly, and silently
  // so that a new row opens without messages. The amount is not listed because no rule is bound to
  // it.
  for (QWidget* control : std::initializer_list<QWidget*>{
           edFaelligkeit_Beschreibung, edFaelligkeit_gueltig_von, edFaelligkeit_gueltig_bis,
           edFaelligkeit_Faelligkeitsdatum, edKonten_Id_Aktivaquarn})
    CheckControl(control, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Detail);
}

void TfmMitgliedschaftEdit::SetNewDefaults() {
  // The base goes first, since SaveDetail takes the due as the controls hold it at that moment.
  BoundEditWindow::SetNewDefaults();
  // A new membership starts with the proposed due of the current year, confirmed.
  SaveDetail(Mitgliedschaft->Faelligkeiten.get(), dxFaelligkeit);
  // If the row was not accepted the tree is empty and there is no first line to select.
  if (dxFaelligkeit->topLevelItemCount() > 0)
    dxFaelligkeit->setCurrentItem(dxFaelligkeit->topLevelItem(0));
}

// Adds the rules for the persons once the base's own checks have passed. Any result other than
// bcOK stops the save, and the message has already been shown by then.
TBaseResult TfmMitgliedschaftEdit::BeforeSave() {
  TBaseResult code = BoundEditWindow::BeforeSave();
  if (code != TBaseResult::bcOK) return code;
  TMitgliedschaft_Adresse& persons = *Mitgliedschaft->Adressen;
  // This test also protects the loop below: with no persons, allLeft would stay true although
  // nobody has left.
  if (persons.GetRowCount() == 0) {
    qdl::messageDlg(QStringLiteral("Es muss mindestens eine Person angegeben werden!"),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return TBaseResult::bcUnknownError;
  }
  // One pass gathers both facts, the number of main persons and the latest exit date. Persons
  // leaving on 31.03.2024 and 30.06.2024 give 30.06.2024; a third person without an exit date
  // keeps the membership running and the result is empty.
  int mainPersons = 0;
  bool allLeft = true;
  QDate latest;
  for (int index = 0; index < persons.GetRowCount(); ++index) {
    persons.GotoRow(index);
    if (persons.HAUPTADRESSE == 1) ++mainPersons;
    if (!persons.AUSTRITTSDATUM.isValid())
      allLeft = false;
    else if (!latest.isValid() || persons.AUSTRITTSDATUM > latest)
      latest = persons.AUSTRITTSDATUM;
  }
  // An invalid date is set on purpose when somebody is still a member, which clears an exit date
  // derived earlier. AfterSave takes this control as the sign that the membership has ended.
  edAustrittsdatum->SetDateValue(allLeft ? latest : QDate());
  if (mainPersons != 1) {
    qdl::messageDlg(
        mainPersons == 0
            ? QStringLiteral("Es muss eine Person als Hauptadresse angelegt werden!")
            : QStringLiteral("Es darf nur eine Person als Hauptadresse angelegt werden!"),
        qdl::MsgDlgType::mtError, qdl::mbOK);
    return TBaseResult::bcUnknownError;
  }
  return code;
}

// Carries the result of the save over to the persons' addresses, one write per person. It works on
// an address record of its own, on the membership's connection, and leaves the window's lookup
// record alone.
TBaseResult TfmMitgliedschaftEdit::AfterSave() {
  TBaseResult code = BoundEditWindow::AfterSave();
  if (code != TBaseResult::bcOK) return code;
  // The persons' addresses follow the membership: members while it runs (the main person also
  // as prospect), no longer once it has ended. Read with their detail lists, which every save of
  // an address derives columns from; a write that fails fails the whole save.
  auto address = qdl::createRecord<TAdresse>(Mitgliedschaft->Connection());
  const bool ended = edAustrittsdatum->GetDateValue().isValid();
  TMitgliedschaft_Adresse& persons = *Mitgliedschaft->Adressen;
  for (int index = 0; index < persons.GetRowCount(); ++index) {
    persons.GotoRow(index);
    // A person whose address cannot be found is passed over and does not fail the save.
    if (!address->FindByID(persons.ADRESSE_ID)) continue;
    address->IS_MITGLIED = !ended;
    // Both conditions are joined before the choice is made: the main person of a running
    // membership gets 1, other persons get 0, and once it has ended the main person gets 0 as
    // well.
    address->PERSPEKTIVE = !ended && persons.HAUPTADRESSE == 1 ? 1 : 0;
    address->SetModified(true);
    code = address->WriteData();
    if (code != TBaseResult::bcOK) return code;
  }
  return code;
}

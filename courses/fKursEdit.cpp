/*
 * Connects the designed form of a course with its record and with the two detail lists of helpers
 * and participants. The constructor creates the lookup records and ties edits to lookups, checks
 * and messages; SetDataObject then binds the edits to the fields of one course, so it has to come
 * before loading and storing. The lookup records are shared: a search for a tree row or a check
 * moves them to another entry, so their fields are valid only right after a successful find. On
 * storing, a missing course number is drawn before the base window writes the fields.
 */
#include "courses/fKursEdit.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uNumberFormat.h"
#include "courses/uFunktion.h"
#include "courses/uKurs.h"
#include "courses/uKursart.h"
#include "courses/uZentrum.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/DrawnNumbers.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fKursEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace kursedit {

// Helper tree.
constexpr int kBetreuerName = 0;
// These constants are column positions in the designed trees, so a column moved in the form has to
// be moved here too.
constexpr int kBetreuerPreis = 1;
constexpr int kBetreuerFunktion = 2;
constexpr int kBetreuerKilometer = 3;
constexpr int kBetreuerRecordNr = 4;
// Participant tree.
constexpr int kTeilnehmerName = 0;
constexpr int kTeilnehmerInfo = 1;
constexpr int kTeilnehmerVon = 2;
constexpr int kTeilnehmerBis = 3;
constexpr int kTeilnehmerAnmeldeformular = 4;
constexpr int kTeilnehmerAttest = 5;
constexpr int kTeilnehmerVersicherung = 6;
constexpr int kTeilnehmerRecordNr = 7;

// Course types whose units are not limited.
constexpr int kUnlimitedUnits = 1;

// Reads the address as it stands at the call, so the caller must have found the right one before.
QString personName(const TAdresse& address) { return address.NAME1 + u' ' + address.VORNAME; }

// A time of 0 minutes counts as not entered and is shown as blank, which also applies to midnight.
QString timeText(int minutes) {
  return minutes > 0 ? MinutesToTimeText(minutes, false) : QString();
}

}  // namespace kursedit

namespace kedit = kursedit;

TfmKursEdit::TfmKursEdit(QWidget* parent)
    : EventEditWindow(parent), ui(std::make_unique<Ui::TfmKursEdit>()) {
  setObjectName(QStringLiteral("fmKursEdit"));
  ui->setupUi(this);
  // The address edits, both trees and the key edit used further down belong to the base window, so
  // the adopting calls stand before their first use.
  AdoptPersonPages();
  edKursart_Id = ui->edKursart_Id;
  edSeminarort = ui->edSeminarort;
  edBeginn = ui->edBeginn;
  edEnde = ui->edEnde;
  edUhrzeit_Von = ui->edUhrzeit_Von;
  edUhrzeit_Bis = ui->edUhrzeit_Bis;
  laEinheitenCap = ui->laEinheitenCap;
  edEinheiten = ui->edEinheiten;
  edPreis_Pro_Einheit = ui->edPreis_Pro_Einheit;
  meInfo = ui->meInfo;
  edZentrum_Id = ui->edZentrum_Id;
  edBetreuer_Preis_pro_einheit = ui->edBetreuer_Preis_pro_einheit;
  edBetreuer_Funktion_id = ui->edBetreuer_Funktion_id;
  edBetreuer_Kilometer = ui->edBetreuer_Kilometer;
  cbBetreuer_IS_KM_HINFAHRT = ui->cbBetreuer_IS_KM_HINFAHRT;
  cbBetreuer_IS_KM_RUECKFAHRT = ui->cbBetreuer_IS_KM_RUECKFAHRT;
  edBetreuer_Kosten_Sonstige = ui->edBetreuer_Kosten_Sonstige;
  cbTeilnehmer_Anmeldeformular = ui->cbTeilnehmer_Anmeldeformular;
  meTeilnehmerInfo = ui->meTeilnehmerInfo;
  edTeilnehmer_Uhrzeit_von = ui->edTeilnehmer_Uhrzeit_von;
  edTeilnehmer_Uhrzeit_bis = ui->edTeilnehmer_Uhrzeit_bis;
  cbTeilnehmer_Attest = ui->cbTeilnehmer_Attest;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Kursnummer"));
  edvKey->SetCheckMode(TEnhEdit::cInteger);
  // The number is drawn at the save, afresh while another seat took it.
  drawnKey_ = &SaveNumbers().Add([this] { return edvKey->text().toInt(); },
                                 [this](int number) {
                                   // Edit and record take the number together; the key is read
                                   // back from the edit, so both hold the same text.
                                   edvKey->setText(QString::number(number));
                                   Kurs->VKey = edvKey->text();
                                 },
                                 [this] { return Kurs->GetNextNumber(); });
  // The record number column serves the binding of the person pages in SetDataObject and is of no
  // use to the reader.
  dxBetreuer->setColumnHidden(kedit::kBetreuerRecordNr, true);
  dxTeilnehmer->setColumnHidden(kedit::kTeilnehmerRecordNr, true);

  for (QWidget* control : std::initializer_list<QWidget*>{
           edKursart_Id, edSeminarort, edBeginn, edEnde, edUhrzeit_Von, edUhrzeit_Bis, edEinheiten,
           edPreis_Pro_Einheit, edZentrum_Id, edBetreuer_Adresse_id, edBetreuer_Preis_pro_einheit,
           edBetreuer_Funktion_id, edBetreuer_Kilometer, edBetreuer_Kosten_Sonstige,
           edTeilnehmer_Adresse_id, edTeilnehmer_Uhrzeit_von, edTeilnehmer_Uhrzeit_bis})
    BindControlExit(control);
  BindLookupButtons({edKursart_Id, edZentrum_Id, edBetreuer_Adresse_id, edBetreuer_Funktion_id,
                     edTeilnehmer_Adresse_id});

  // The window owns these records and passes plain pointers to the lookups below, so they have to
  // be created first and kept as long as the window lives.
  Kursart = qdl::createRecord<TKursart>();
  Kursart->SetSkipDetails(true);
  Zentrum = qdl::createRecord<TZentrum>();
  Zentrum->SetSkipDetails(true);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Funktion = qdl::createRecord<TFunktion>();
  // Only active course types are offered.
  BindLookup(edKursart_Id, Kursart.get(), nullptr, {},
             BuildSqlConditionInt(QStringLiteral("Kursart.IS_INAKTIV"), QStringLiteral("="), 0));
  BindLookupRule(edKursart_Id, LookupRule::Required,
                 QStringLiteral("Kursart darf nicht leer sein."));
  // The units follow the course type found.
  BindCheck(edKursart_Id, [this](qdl::Interaction) {
    // This check is used only for its side effect; it returns true for whatever type was found and
    // so never holds the user back.
    ShowUnitsFor(edKursart_Id->LookupID);
    return true;
  });
  BindLookup(edZentrum_Id, Zentrum.get());
  BindLookupRule(edZentrum_Id, LookupRule::Required,
                 QStringLiteral("Zentrum darf nicht leer sein."));
  BindRequired(edSeminarort, QStringLiteral("Seminarort darf nicht leer sein."));
  // The name is built when it is asked for, from the address that the shared record holds at that
  // moment.
  BindPersonLookups(
      Adresse.get(), [this] { return kedit::personName(*Adresse); },
      QStringLiteral("Adresse des Teilnehmers muss angegeben sein"),
      QStringLiteral("Adresse des Betreuers muss angegeben sein"));
  BindLookup(edBetreuer_Funktion_id, Funktion.get());
  BindLookupRule(edBetreuer_Funktion_id, LookupRule::Required,
                 QStringLiteral("Funktion des Betreuers muss angegeben sein"));
}

TfmKursEdit::~TfmKursEdit() = default;

void TfmKursEdit::SetDataObject(TBaseVKey* dataObject) {
  EventEditWindow::SetDataObject(dataObject);
  Kurs = dynamic_cast<TKurs*>(dataObject);
  // Without a course there are no fields to bind; Kurs is then null and IsTeilnehmer answers
  // false.
  if (!Kurs) return;
  TKurs& record = *Kurs;
  BindFields({qdl::bindKey(edKursart_Id, record.KURSART_ID, qdl::KeyUse::Found,
                           [this](int kursartID) {
                             // Showing the type's key also settles whether the units are visible,
                             // so a loaded course looks the same as one whose type was just
                             // chosen.
                             ShowLookupKey(edKursart_Id, kursartID);
                             ShowUnitsFor(kursartID);
                           }),
              qdl::bindField(edSeminarort, record.SEMINARORT),
              qdl::bindField(edBeginn, record.BEGINN), qdl::bindField(edEnde, record.ENDE),
              qdl::bindTime(edUhrzeit_Von, record.UHRZEIT_VON),
              qdl::bindTime(edUhrzeit_Bis, record.UHRZEIT_BIS),
              qdl::bindField(edPreis_Pro_Einheit, record.PREIS_PRO_EINHEIT),
              qdl::bindField(edEinheiten, record.EINHEITEN), qdl::bindField(meInfo, record.INFO),
              LookupKey(edZentrum_Id, record.ZENTRUM_ID)});
  // The helper page is bound to the fields of the detail object itself, as is the participant page
  // below; FillDetailNode reads the same fields when it draws a row.
  TKurs_Betreuer& helper = *record.Betreuer;
  BindPersonPage(Person::Betreuer, &helper, kedit::kBetreuerRecordNr, helper.ADRESSE_ID,
                 {LookupKey(edBetreuer_Funktion_id, helper.FUNKTION_ID),
                  qdl::bindField(edBetreuer_Preis_pro_einheit, helper.PREIS_PRO_EINHEIT),
                  qdl::bindField(edBetreuer_Kilometer, helper.KILOMETER),
                  qdl::bindField(edBetreuer_Kosten_Sonstige, helper.BETRAG_SONSTIGER_PRO_STUNDE),
                  qdl::bindField(cbBetreuer_IS_KM_HINFAHRT, helper.IS_KM_HINFAHRT),
                  qdl::bindField(cbBetreuer_IS_KM_RUECKFAHRT, helper.IS_KM_RUECKFAHRT)});
  TKurs_Teilnehmer& participant = *record.Teilnehmer;
  BindPersonPage(Person::Teilnehmer, &participant, kedit::kTeilnehmerRecordNr,
                 participant.ADRESSE_ID,
                 {qdl::bindField(cbTeilnehmer_Anmeldeformular, participant.ANMELDEFORMULAR),
                  qdl::bindField(cbTeilnehmer_Attest, participant.ATTEST_ARZT),
                  qdl::bindField(meTeilnehmerInfo, participant.INFO),
                  qdl::bindTime(edTeilnehmer_Uhrzeit_von, participant.UHRZEIT_VON),
                  qdl::bindTime(edTeilnehmer_Uhrzeit_bis, participant.UHRZEIT_BIS)});
  // After the list's own handler: a confirmed participant takes its place by name.
  connect(btTeilnehmer_Save, &QAbstractButton::clicked, this, [this] {
    // The tree is already filled here and is passed along; LoadControls passes null because it
    // loads the tree only after sorting.
    qdl::guarded([this] { SortByPersonName(Kurs->Teilnehmer.get(), dxTeilnehmer); });
  });
}

// The number is never typed: a new course gets it at the save.
void TfmKursEdit::SetReadOnlyState() {
  EventEditWindow::SetReadOnlyState();
  // Comes after the base call, so that the state set there cannot make the number editable again.
  edvKey->setReadOnly(true);
}

bool TfmKursEdit::IsTeilnehmer(const TBaseDetail* detail) const {
  // Compares the object's identity, which tells the two detail lists of this course apart.
  return Kurs && detail == Kurs->Teilnehmer.get();
}

void TfmKursEdit::ShowUnitsFor(int kursartID) {
  // Limited is the default: with no type chosen, or one that is not found, the units remain
  // visible.
  bool limited = true;
  // A type with TYP 1 hides the units, any other value shows them. The search also moves the
  // shared Kursart record to this type.
  if (kursartID != 0 && Kursart->FindByID(kursartID))
    limited = Kursart->TYP != kedit::kUnlimitedUnits;
  laEinheitenCap->setVisible(limited);
  edEinheiten->setVisible(limited);
  // Keeps a hidden number from being stored: with 12 units entered, a change to an unlimited type
  // empties the edit.
  if (!limited) edEinheiten->clear();
}

void TfmKursEdit::LoadControls() {
  EventEditWindow::LoadControls();
  // The participants are shown by name: the rows themselves are put in that order, so that the
  // tree keeps its nodes in the order of its rows.
  SortByPersonName(Kurs->Teilnehmer.get(), nullptr);
  LoadDetailTree(Kurs->Teilnehmer.get(), dxTeilnehmer);
  // The helpers are not sorted by name; they appear in the order of their list.
  LoadDetailTree(Kurs->Betreuer.get(), dxBetreuer);
}

// The key edit reads as 0 when it is empty, which marks a course that still needs its number; a
// course that shows 17 keeps 17.
void TfmKursEdit::StoreControls() {
  // A maximum that cannot be read raises: the save fails and the window stays open.
  if (Kurs->NumericKey) drawnKey_->DrawIfEmpty();
  // Runs after the draw, so that the key edit already holds the number when the base stores.
  EventEditWindow::StoreControls();
}

void TfmKursEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  EventEditWindow::FillDetailNode(detail, node, keep);
  // Called for rows of both lists; the participant branch returns at its end, and whatever is left
  // is treated as a helper.
  if (IsTeilnehmer(detail)) {
    const TKurs_Teilnehmer& row = *Kurs->Teilnehmer;
    // Emptied first because only one of the cases below fills it; a node drawn again would
    // otherwise keep the insurance text of an earlier address or course type.
    node->setText(kedit::kTeilnehmerVersicherung, QString());
    // An ID of 0 means no address and is not searched. After a hit the shared record holds this
    // participant, whose name and premium are read from it.
    if (row.ADRESSE_ID != 0 && Adresse->FindByID(row.ADRESSE_ID)) {
      node->setText(kedit::kTeilnehmerName, kedit::personName(*Adresse));
      // Shown only if the course type has the insurance mark set. The premium gets one decimal and
      // is followed by BEZ. for a flag of exactly 1, by NICHT BEZ. for any other value.
      if (Kursart->FindByID(Kurs->KURSART_ID) && Kursart->IS_SET_VERSICH_VERR)
        node->setText(kedit::kTeilnehmerVersicherung,
                      qdl::formatFloat(QStringLiteral("0,.0"), Adresse->VERSICHERUNGSPRAEMIE) +
                          (Adresse->VERSICHERUNG_VERRECHNET == 1 ? QStringLiteral(" BEZ.")
                                                                 : QStringLiteral(" NICHT BEZ.")));
    } else {
      node->setText(kedit::kTeilnehmerName, QString());
    }
    node->setText(kedit::kTeilnehmerInfo, row.INFO);
    // Only a stored 1 counts as ticked.
    SetCheckColumn(node, kedit::kTeilnehmerAnmeldeformular, row.ANMELDEFORMULAR == 1);
    SetCheckColumn(node, kedit::kTeilnehmerAttest, row.ATTEST_ARZT == 1);
    node->setText(kedit::kTeilnehmerVon, kedit::timeText(row.UHRZEIT_VON));
    node->setText(kedit::kTeilnehmerBis, kedit::timeText(row.UHRZEIT_BIS));
    node->setTextAlignment(kedit::kTeilnehmerVon, Qt::AlignCenter);
    node->setTextAlignment(kedit::kTeilnehmerBis, Qt::AlignCenter);
    return;
  }
  const TKurs_Betreuer& row = *Kurs->Betreuer;
  node->setText(kedit::kBetreuerName, PersonName(row.ADRESSE_ID));
  node->setText(kedit::kBetreuerPreis,
                qdl::formatFloat(QStringLiteral("0,.00"), row.PREIS_PRO_EINHEIT));
  node->setText(kedit::kBetreuerKilometer,
                qdl::formatFloat(QStringLiteral("0,.##"), row.KILOMETER));
  node->setTextAlignment(kedit::kBetreuerKilometer, Qt::AlignRight | Qt::AlignVCenter);
  // Blank when no role is set or its record is not found; the test for 0 comes first and saves the
  // search.
  node->setText(
      kedit::kBetreuerFunktion,
      row.FUNKTION_ID != 0 && Funktion->FindByID(row.FUNKTION_ID) ? Funktion->VKey : QString());
}

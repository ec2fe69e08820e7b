#include "courses/fKursEdit.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uNumberFormat.h"
#include "base/uRoundValue.h"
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

QString personName(const TAdresse& address) { return address.NAME1 + u' ' + address.VORNAME; }

QString timeText(int minutes) {
  return minutes > 0 ? MinutesToTimeText(minutes, false) : QString();
}

}  // namespace kursedit

namespace kedit = kursedit;

TfmKursEdit::TfmKursEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmKursEdit>()) {
  setObjectName(QStringLiteral("fmKursEdit"));
  ui->setupUi(this);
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
  tsBetreuer = ui->tsBetreuer;
  dxBetreuer = ui->dxBetreuer;
  sbBetreuer_New = ui->sbBetreuer_New;
  sbBetreuer_Delete = ui->sbBetreuer_Delete;
  btBetreuer_Save = ui->btBetreuer_Save;
  btBetreuer_Cancel = ui->btBetreuer_Cancel;
  edBetreuer_Adresse_id = ui->edBetreuer_Adresse_id;
  laBetreuer_Adresse_id = ui->laBetreuer_Adresse_id;
  edBetreuer_Preis_pro_einheit = ui->edBetreuer_Preis_pro_einheit;
  edBetreuer_Funktion_id = ui->edBetreuer_Funktion_id;
  edBetreuer_Kilometer = ui->edBetreuer_Kilometer;
  cbBetreuer_IS_KM_HINFAHRT = ui->cbBetreuer_IS_KM_HINFAHRT;
  cbBetreuer_IS_KM_RUECKFAHRT = ui->cbBetreuer_IS_KM_RUECKFAHRT;
  edBetreuer_Kosten_Sonstige = ui->edBetreuer_Kosten_Sonstige;
  tsTeilnehmer = ui->tsTeilnehmer;
  dxTeilnehmer = ui->dxTeilnehmer;
  sbTeilnehmer_New = ui->sbTeilnehmer_New;
  sbTeilnehmer_Delete = ui->sbTeilnehmer_Delete;
  btTeilnehmer_Save = ui->btTeilnehmer_Save;
  btTeilnehmer_Cancel = ui->btTeilnehmer_Cancel;
  edTeilnehmer_Adresse_id = ui->edTeilnehmer_Adresse_id;
  laTeilnehmer_Adresse_id = ui->laTeilnehmer_Adresse_id;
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
                                   edvKey->setText(QString::number(number));
                                   Kurs->VKey = edvKey->text();
                                 },
                                 [this] { return Kurs->GetNextNumber(); });
  dxBetreuer->setColumnHidden(kedit::kBetreuerRecordNr, true);
  dxTeilnehmer->setColumnHidden(kedit::kTeilnehmerRecordNr, true);

  for (QWidget* control : std::initializer_list<QWidget*>{
           edKursart_Id, edSeminarort, edBeginn, edEnde, edUhrzeit_Von, edUhrzeit_Bis,
           edEinheiten, edPreis_Pro_Einheit, edZentrum_Id, edBetreuer_Adresse_id,
           edBetreuer_Preis_pro_einheit, edBetreuer_Funktion_id, edBetreuer_Kilometer,
           edBetreuer_Kosten_Sonstige, edTeilnehmer_Adresse_id, edTeilnehmer_Uhrzeit_von,
           edTeilnehmer_Uhrzeit_bis})
    BindControlExit(control);
  BindLookupButtons({edKursart_Id, edZentrum_Id, edBetreuer_Adresse_id, edBetreuer_Funktion_id,
                     edTeilnehmer_Adresse_id});

  Kursart = qdl::createRecord<TKursart>();
  Kursart->SetSkipDetails(true);
  Zentrum = qdl::createRecord<TZentrum>();
  Zentrum->SetSkipDetails(true);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Funktion = qdl::createRecord<TFunktion>();
}

TfmKursEdit::~TfmKursEdit() = default;

void TfmKursEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Kurs = dynamic_cast<TKurs*>(dataObject);
  if (!Kurs) return;
  BindDetailPage({Kurs->Betreuer.get(), dxBetreuer, kedit::kBetreuerRecordNr, sbBetreuer_New,
                  btBetreuer_Save, btBetreuer_Cancel, sbBetreuer_Delete, nullptr});
  BindDetailPage({Kurs->Teilnehmer.get(), dxTeilnehmer, kedit::kTeilnehmerRecordNr,
                  sbTeilnehmer_New, btTeilnehmer_Save, btTeilnehmer_Cancel, sbTeilnehmer_Delete,
                  nullptr});
  // After the list's own handler: a confirmed participant takes its place by name.
  connect(btTeilnehmer_Save, &QAbstractButton::clicked, this,
          [this] { qdl::guarded([this] { SortParticipantsByName(dxTeilnehmer); }); });
}

// The number is never typed: a new course gets it at the save.
void TfmKursEdit::SetReadOnlyState() {
  TfmBaseEditMaster::SetReadOnlyState();
  edvKey->setReadOnly(true);
}

bool TfmKursEdit::IsTeilnehmer(const TBaseDetail* detail) const {
  return Kurs && detail == Kurs->Teilnehmer.get();
}

void TfmKursEdit::GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                                QString& presetWhere, QString& fixedWhere) {
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (control == edKursart_Id) {
    lookupObject = Kursart.get();
    // Only active course types are offered.
    fixedWhere = BuildSqlConditionInt(QStringLiteral("Kursart.IS_INAKTIV"), QStringLiteral("="), 0);
  } else if (control == edZentrum_Id) {
    lookupObject = Zentrum.get();
    fixedWhere.clear();
  } else if (control == edBetreuer_Adresse_id || control == edTeilnehmer_Adresse_id) {
    lookupObject = Adresse.get();
    fixedWhere.clear();
  } else if (control == edBetreuer_Funktion_id) {
    lookupObject = Funktion.get();
    fixedWhere.clear();
  }
}

void TfmKursEdit::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                  bool changed) {
  TfmBaseEditMaster::SetLookupValues(edit, lookupObject, found, changed);
  if (edit == edBetreuer_Adresse_id)
    laBetreuer_Adresse_id->setText(found ? kedit::personName(*Adresse) : QString());
  else if (edit == edTeilnehmer_Adresse_id)
    laTeilnehmer_Adresse_id->setText(found ? kedit::personName(*Adresse) : QString());
}

bool TfmKursEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edKursart_Id) {
    const bool chosen = CheckLookup(edKursart_Id, interaction) && edKursart_Id->LookupID != 0;
    if (!CheckCondition(chosen, control, QStringLiteral("Kursart darf nicht leer sein.")))
      return false;
    ShowUnitsFor(edKursart_Id->LookupID);
    return true;
  }
  if (control == edSeminarort)
    return CheckCondition(!edSeminarort->text().isEmpty(), control,
                          QStringLiteral("Seminarort darf nicht leer sein."));
  if (control == edZentrum_Id)
    return CheckCondition(CheckLookup(edZentrum_Id, interaction) && edZentrum_Id->LookupID != 0,
                          control, QStringLiteral("Zentrum darf nicht leer sein."));
  return true;
}

void TfmKursEdit::ShowUnitsFor(int kursartID) {
  bool limited = true;
  if (kursartID != 0 && Kursart->FindByID(kursartID)) limited = Kursart->TYP != kedit::kUnlimitedUnits;
  laEinheitenCap->setVisible(limited);
  edEinheiten->setVisible(limited);
  if (!limited) edEinheiten->clear();
}

bool TfmKursEdit::CheckDetailControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckDetailControl(control, interaction)) return false;
  const std::pair<TEnhEdit*, const char*> lookups[] = {
      {edBetreuer_Adresse_id, "Adresse des Betreuers muss angegeben sein"},
      {edBetreuer_Funktion_id, "Funktion des Betreuers muss angegeben sein"},
      {edTeilnehmer_Adresse_id, "Adresse des Teilnehmers muss angegeben sein"}};
  for (const auto& [edit, message] : lookups)
    if (control == edit)
      return CheckCondition(CheckLookup(edit, interaction) && edit->LookupID != 0, control,
                            QString::fromUtf8(message));
  return true;
}

void TfmKursEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  const TKurs& record = *Kurs;
  SetLookupValues(edKursart_Id, Kursart.get(),
                  record.KURSART_ID != 0 && Kursart->FindByID(record.KURSART_ID), true);
  ShowUnitsFor(record.KURSART_ID);
  edSeminarort->setText(record.SEMINARORT);
  edBeginn->SetDateValue(record.BEGINN);
  edEnde->SetDateValue(record.ENDE);
  edUhrzeit_Von->setText(MinutesToTimeText(record.UHRZEIT_VON, false));
  edUhrzeit_Bis->setText(MinutesToTimeText(record.UHRZEIT_BIS, false));
  edPreis_Pro_Einheit->SetFloatValue(record.PREIS_PRO_EINHEIT);
  edEinheiten->SetIntValue(record.EINHEITEN);
  meInfo->setPlainText(record.INFO);
  SetLookupValues(edZentrum_Id, Zentrum.get(),
                  record.ZENTRUM_ID != 0 && Zentrum->FindByID(record.ZENTRUM_ID), true);
  // The participants are shown by name: the rows themselves are put in that order, so that the
  // tree keeps its nodes in the order of its rows.
  SortParticipantsByName(nullptr);
  LoadDetailTree(Kurs->Teilnehmer.get(), dxTeilnehmer);
  LoadDetailTree(Kurs->Betreuer.get(), dxBetreuer);
}

void TfmKursEdit::StoreControls() {
  // A maximum that cannot be read raises: the save fails and the window stays open.
  if (Kurs->NumericKey) drawnKey_->DrawIfEmpty();
  TKurs& record = *Kurs;
  record.KURSART_ID = edKursart_Id->LookupID;
  record.SEMINARORT = edSeminarort->text();
  record.BEGINN = edBeginn->GetDateValue();
  record.ENDE = edEnde->GetDateValue();
  record.UHRZEIT_VON = TimeTextToMinutes(edUhrzeit_Von->text());
  record.UHRZEIT_BIS = TimeTextToMinutes(edUhrzeit_Bis->text());
  record.EINHEITEN = edEinheiten->GetIntValue();
  record.PREIS_PRO_EINHEIT = edPreis_Pro_Einheit->GetFloatValue();
  record.INFO = meInfo->toPlainText();
  record.ZENTRUM_ID = edZentrum_Id->LookupID;
  TfmBaseEditMaster::StoreControls();
}

bool TfmKursEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Kurs) return TfmBaseEditMaster::IsMasterModified();
  auto* self = const_cast<TfmKursEdit*>(this);
  const TKurs& record = *Kurs;
  return TfmBaseEditMaster::IsMasterModified() || edKursart_Id->LookupID != record.KURSART_ID ||
         edSeminarort->text() != record.SEMINARORT ||
         self->edBeginn->GetDateValue() != record.BEGINN ||
         self->edEnde->GetDateValue() != record.ENDE ||
         TimeTextToMinutes(edUhrzeit_Von->text()) != record.UHRZEIT_VON ||
         TimeTextToMinutes(edUhrzeit_Bis->text()) != record.UHRZEIT_BIS ||
         self->edEinheiten->GetIntValue() != record.EINHEITEN ||
         !SameValueRounded(8, self->edPreis_Pro_Einheit->GetFloatValue(),
                           record.PREIS_PRO_EINHEIT) ||
         meInfo->toPlainText() != record.INFO || edZentrum_Id->LookupID != record.ZENTRUM_ID;
}

bool TfmKursEdit::IsDetailModified() const {
  if (TfmBaseEditMaster::IsDetailModified()) return true;
  if (EditMode == TEditMode::emView || !Kurs) return false;
  auto* self = const_cast<TfmKursEdit*>(this);
  const TKurs_Betreuer& helper = *Kurs->Betreuer;
  if (edBetreuer_Adresse_id->LookupID != helper.ADRESSE_ID ||
      !SameValueRounded(8, self->edBetreuer_Preis_pro_einheit->GetFloatValue(),
                        helper.PREIS_PRO_EINHEIT) ||
      edBetreuer_Funktion_id->LookupID != helper.FUNKTION_ID ||
      !SameValueRounded(8, self->edBetreuer_Kilometer->GetFloatValue(), helper.KILOMETER) ||
      cbBetreuer_IS_KM_HINFAHRT->isChecked() != helper.IS_KM_HINFAHRT ||
      cbBetreuer_IS_KM_RUECKFAHRT->isChecked() != helper.IS_KM_RUECKFAHRT ||
      !SameValueRounded(8, self->edBetreuer_Kosten_Sonstige->GetFloatValue(),
                        helper.BETRAG_SONSTIGER_PRO_STUNDE))
    return true;
  const TKurs_Teilnehmer& participant = *Kurs->Teilnehmer;
  return edTeilnehmer_Adresse_id->LookupID != participant.ADRESSE_ID ||
         cbTeilnehmer_Anmeldeformular->isChecked() != (participant.ANMELDEFORMULAR == 1) ||
         cbTeilnehmer_Attest->isChecked() != (participant.ATTEST_ARZT == 1) ||
         meTeilnehmerInfo->toPlainText() != participant.INFO ||
         TimeTextToMinutes(edTeilnehmer_Uhrzeit_von->text()) != participant.UHRZEIT_VON ||
         TimeTextToMinutes(edTeilnehmer_Uhrzeit_bis->text()) != participant.UHRZEIT_BIS;
}

bool TfmKursEdit::AreDetailsModified() const {
  return TfmBaseEditMaster::AreDetailsModified() ||
         (Kurs && (Kurs->Betreuer->IsModified() || Kurs->Teilnehmer->IsModified()));
}

QWidget* TfmKursEdit::GetFirstDetailControl(TBaseDetail* detail) {
  return IsTeilnehmer(detail) ? edTeilnehmer_Adresse_id : edBetreuer_Adresse_id;
}

int TfmKursEdit::GetRecordNrColumn(TBaseDetail* detail) {
  return IsTeilnehmer(detail) ? kedit::kTeilnehmerRecordNr : kedit::kBetreuerRecordNr;
}

void TfmKursEdit::LoadDetailControls(TBaseDetail* detail) {
  if (IsTeilnehmer(detail)) {
    const TKurs_Teilnehmer& row = *Kurs->Teilnehmer;
    SetLookupValues(edTeilnehmer_Adresse_id, Adresse.get(),
                    row.ADRESSE_ID != 0 && Adresse->FindByID(row.ADRESSE_ID), true);
    cbTeilnehmer_Anmeldeformular->setChecked(row.ANMELDEFORMULAR == 1);
    cbTeilnehmer_Attest->setChecked(row.ATTEST_ARZT == 1);
    meTeilnehmerInfo->setPlainText(row.INFO);
    edTeilnehmer_Uhrzeit_von->setText(MinutesToTimeText(row.UHRZEIT_VON, false));
    edTeilnehmer_Uhrzeit_bis->setText(MinutesToTimeText(row.UHRZEIT_BIS, false));
    return;
  }
  const TKurs_Betreuer& row = *Kurs->Betreuer;
  SetLookupValues(edBetreuer_Adresse_id, Adresse.get(),
                  row.ADRESSE_ID != 0 && Adresse->FindByID(row.ADRESSE_ID), true);
  SetLookupValues(edBetreuer_Funktion_id, Funktion.get(),
                  row.FUNKTION_ID != 0 && Funktion->FindByID(row.FUNKTION_ID), true);
  edBetreuer_Preis_pro_einheit->SetFloatValue(row.PREIS_PRO_EINHEIT);
  edBetreuer_Kilometer->SetFloatValue(row.KILOMETER);
  edBetreuer_Kosten_Sonstige->SetFloatValue(row.BETRAG_SONSTIGER_PRO_STUNDE);
  cbBetreuer_IS_KM_HINFAHRT->setChecked(row.IS_KM_HINFAHRT);
  cbBetreuer_IS_KM_RUECKFAHRT->setChecked(row.IS_KM_RUECKFAHRT);
}

void TfmKursEdit::StoreDetailControls(TBaseDetail* detail) {
  if (IsTeilnehmer(detail)) {
    TKurs_Teilnehmer& row = *Kurs->Teilnehmer;
    row.ADRESSE_ID = edTeilnehmer_Adresse_id->LookupID;
    row.ANMELDEFORMULAR = cbTeilnehmer_Anmeldeformular->isChecked() ? 1 : 0;
    row.ATTEST_ARZT = cbTeilnehmer_Attest->isChecked() ? 1 : 0;
    row.INFO = meTeilnehmerInfo->toPlainText();
    row.UHRZEIT_VON = TimeTextToMinutes(edTeilnehmer_Uhrzeit_von->text());
    row.UHRZEIT_BIS = TimeTextToMinutes(edTeilnehmer_Uhrzeit_bis->text());
    return;
  }
  TKurs_Betreuer& row = *Kurs->Betreuer;
  row.ADRESSE_ID = edBetreuer_Adresse_id->LookupID;
  row.FUNKTION_ID = edBetreuer_Funktion_id->LookupID;
  row.PREIS_PRO_EINHEIT = edBetreuer_Preis_pro_einheit->GetFloatValue();
  row.KILOMETER = edBetreuer_Kilometer->GetFloatValue();
  row.BETRAG_SONSTIGER_PRO_STUNDE = edBetreuer_Kosten_Sonstige->GetFloatValue();
  row.IS_KM_HINFAHRT = cbBetreuer_IS_KM_HINFAHRT->isChecked();
  row.IS_KM_RUECKFAHRT = cbBetreuer_IS_KM_RUECKFAHRT->isChecked();
}

void TfmKursEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TfmBaseEditMaster::FillDetailNode(detail, node, keep);
  if (IsTeilnehmer(detail)) {
    const TKurs_Teilnehmer& row = *Kurs->Teilnehmer;
    node->setText(kedit::kTeilnehmerVersicherung, QString());
    if (row.ADRESSE_ID != 0 && Adresse->FindByID(row.ADRESSE_ID)) {
      node->setText(kedit::kTeilnehmerName, kedit::personName(*Adresse));
      if (Kursart->FindByID(Kurs->KURSART_ID) && Kursart->IS_SET_VERSICH_VERR)
        node->setText(kedit::kTeilnehmerVersicherung,
                      qdl::formatFloat(QStringLiteral("0,.0"), Adresse->VERSICHERUNGSPRAEMIE) +
                          (Adresse->VERSICHERUNG_VERRECHNET == 1 ? QStringLiteral(" BEZ.")
                                                                 : QStringLiteral(" NICHT BEZ.")));
    } else {
      node->setText(kedit::kTeilnehmerName, QString());
    }
    node->setText(kedit::kTeilnehmerInfo, row.INFO);
    node->setCheckState(kedit::kTeilnehmerAnmeldeformular,
                        row.ANMELDEFORMULAR == 1 ? Qt::Checked : Qt::Unchecked);
    node->setCheckState(kedit::kTeilnehmerAttest, row.ATTEST_ARZT == 1 ? Qt::Checked : Qt::Unchecked);
    node->setText(kedit::kTeilnehmerVon, kedit::timeText(row.UHRZEIT_VON));
    node->setText(kedit::kTeilnehmerBis, kedit::timeText(row.UHRZEIT_BIS));
    node->setTextAlignment(kedit::kTeilnehmerVon, Qt::AlignCenter);
    node->setTextAlignment(kedit::kTeilnehmerBis, Qt::AlignCenter);
    return;
  }
  const TKurs_Betreuer& row = *Kurs->Betreuer;
  node->setText(kedit::kBetreuerName, PersonName(row.ADRESSE_ID));
  node->setText(kedit::kBetreuerPreis, qdl::formatFloat(QStringLiteral("0,.00"), row.PREIS_PRO_EINHEIT));
  node->setText(kedit::kBetreuerKilometer, qdl::formatFloat(QStringLiteral("0,.##"), row.KILOMETER));
  node->setTextAlignment(kedit::kBetreuerKilometer, Qt::AlignRight | Qt::AlignVCenter);
  node->setText(kedit::kBetreuerFunktion,
                row.FUNKTION_ID != 0 && Funktion->FindByID(row.FUNKTION_ID) ? Funktion->VKey
                                                                           : QString());
}

QString TfmKursEdit::PersonName(int addressID) {
  if (addressID == 0) return {};
  const auto known = names_.constFind(addressID);
  if (known != names_.constEnd()) return *known;
  const QString name = Adresse->FindByID(addressID) ? kedit::personName(*Adresse) : QString();
  names_.insert(addressID, name);
  return name;
}

void TfmKursEdit::SortParticipantsByName(QTreeWidget* tree) {
  TBaseDetail* detail = Kurs->Teilnehmer.get();
  const QString addressField = QStringLiteral("ADRESSE_ID");
  SortDetail(detail, tree, [this, &addressField](const TBaseStore& a, const TBaseStore& b) {
    return PersonName(a.Value(addressField).toInt())
               .localeAwareCompare(PersonName(b.Value(addressField).toInt())) < 0;
  });
}

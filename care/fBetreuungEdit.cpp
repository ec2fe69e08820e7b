#include "care/fBetreuungEdit.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uConvertError.h"
#include "base/uNumberFormat.h"
#include "base/uRoundValue.h"
#include "care/CareBufferPrefetch_p.h"
#include "care/Recurrence.h"
#include "care/uBetreuung.h"
#include "care/uTaetigkeit.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fBetreuungEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <vector>

namespace betreuungedit {

constexpr int kRecordNrColumn = 0;
// Items of "Art" and "Serienmuster" on the activity page, of "Art" on the report page.
constexpr int kArtNormal = 0;
constexpr int kArtNachtdienst = 1;
constexpr int kSerieTaeglich = 1;
constexpr int kSerieWoechentlich = 2;
constexpr int kSerieMonatlich = 3;
constexpr int kSerieJaehrlich = 4;
constexpr int kSerieLautVereinbarung = 5;
constexpr int kMeldungWochenende = 1;
constexpr int kMeldungNacht = 2;

// The minutes of a time or duration field; 0 for an empty or unreadable text.
int careMinutesOf(TEnhEdit* edit) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return 0;
  try {
    return TimeTextToMinutes(text);
  } catch (const qdl::ConvertError&) {
    return 0;
  }
}

// A time field shows nothing for 0 minutes, as a field that was never filled.
void setCareMinutes(TEnhEdit* edit, int minutes) {
  edit->setText(minutes != 0 ? MinutesToTimeText(minutes, false) : QString());
}

// An integer field shows nothing for 0.
void setCareInt(TEnhEdit* edit, int value) {
  if (value != 0)
    edit->SetIntValue(value);
  else
    edit->clear();
}

QString careDate(const QDate& date) {
  if (!date.isValid()) return QString();
  int year = 0;
  int month = 0;
  int day = 0;
  date.getDate(&year, &month, &day);
  if (year < 1 || year > 9999) return date.toString(QStringLiteral("dd.MM.yyyy"));
  // "dd.MM.yyyy" digit by digit: QDate::toString reads its format anew for each of a list's
  // thousand rows.
  const char16_t text[] = {char16_t(u'0' + day / 10),           char16_t(u'0' + day % 10),
                           u'.',
                           char16_t(u'0' + month / 10),         char16_t(u'0' + month % 10),
                           u'.',
                           char16_t(u'0' + year / 1000),        char16_t(u'0' + year / 100 % 10),
                           char16_t(u'0' + year / 10 % 10),     char16_t(u'0' + year % 10)};
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

Qt::CheckState careCheckState(bool on) { return on ? Qt::Checked : Qt::Unchecked; }

// What the node of a service report shows, taken from the report's snapshot.
struct CareReportNodeValues {
  QDate DATUM;
  int ADRESSE_ID_MITARBEITER = 0;
  int ART = 0;
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int ZEIT_MIN = 0;
  double MENGE = 0;
  int TAETIGKEIT_ID = 0;
  QString INFO;
  double SPESEN = 0;
  bool IS_ZUVERRECHNENBETREUER = false;
};

}  // namespace betreuungedit

namespace cedit = betreuungedit;

TfmBetreuungEdit::TfmBetreuungEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmBetreuungEdit>()) {
  setObjectName(QStringLiteral("fmBetreuungEdit"));
  ui->setupUi(this);
  edAdresse_Id_Betreuter = ui->edAdresse_Id_Betreuter;
  laAdresse_Id_Betreuter = ui->laAdresse_Id_Betreuter;
  edAdresse_Id_Rechnung = ui->edAdresse_Id_Rechnung;
  laAdresse_Id_Rechnung = ui->laAdresse_Id_Rechnung;
  edPreis1 = ui->edPreis1;
  edPreis2 = ui->edPreis2;
  edPreis3 = ui->edPreis3;
  meBeeintraechtigung = ui->meBeeintraechtigung;
  meUnterstuetzung = ui->meUnterstuetzung;

  dxTaetigkeit = ui->dxTaetigkeit;
  sbTaetigkeit_New = ui->sbTaetigkeit_New;
  sbTaetigkeit_Delete = ui->sbTaetigkeit_Delete;
  sbTaetigkeit_Copy = ui->sbTaetigkeit_Copy;
  btTaetigkeit_Save = ui->btTaetigkeit_Save;
  btTaetigkeit_Cancel = ui->btTaetigkeit_Cancel;
  edTaetigkeit_Adresse_id_Mitarbeiter = ui->edTaetigkeit_Adresse_id_Mitarbeiter;
  laTaetigkeit_Adresse_id_Mitarbeiter = ui->laTaetigkeit_Adresse_id_Mitarbeiter;
  edTaetigkeit_Lohn = ui->edTaetigkeit_Lohn;
  edTaetigkeit_Fahrtzeit = ui->edTaetigkeit_Fahrtzeit;
  edTaetigkeit_Taetigkeit_id = ui->edTaetigkeit_Taetigkeit_id;
  meTaetigkeit_Taetigkeit_info = ui->meTaetigkeit_Taetigkeit_info;
  meTaetigkeit_Info = ui->meTaetigkeit_Info;
  edTaetigkeit_Beginn = ui->edTaetigkeit_Beginn;
  edTaetigkeit_Ende = ui->edTaetigkeit_Ende;
  rgTaetigkeit_Art = ui->rgTaetigkeit_Art;
  gbTaetigkeit_Termin = ui->gbTaetigkeit_Termin;
  edTaetigkeit_Uhrzeit_von = ui->edTaetigkeit_Uhrzeit_von;
  edTaetigkeit_Uhrzeit_bis = ui->edTaetigkeit_Uhrzeit_bis;
  rgTaetigkeit_Serientyp = ui->rgTaetigkeit_Serientyp;
  paTaeglich = ui->paTaeglich;
  edST_T_Tage = ui->edST_T_Tage;
  paWoechentlich = ui->paWoechentlich;
  edST_W_Woche = ui->edST_W_Woche;
  cbST_W_Montag = ui->cbST_W_Montag;
  cbST_W_Dienstag = ui->cbST_W_Dienstag;
  cbST_W_Mittwoch = ui->cbST_W_Mittwoch;
  cbST_W_Donnerstag = ui->cbST_W_Donnerstag;
  cbST_W_Freitag = ui->cbST_W_Freitag;
  cbST_W_Samstag = ui->cbST_W_Samstag;
  cbST_W_Sonntag = ui->cbST_W_Sonntag;
  paMonatlich = ui->paMonatlich;
  rbST_M_Art0 = ui->rbST_M_Art0;
  rbST_M_Art1 = ui->rbST_M_Art1;
  edST_M_Tag0 = ui->edST_M_Tag0;
  edST_M_Monat0 = ui->edST_M_Monat0;
  cbST_M_Tag1 = ui->cbST_M_Tag1;
  cbST_M_WTag1 = ui->cbST_M_WTag1;
  edST_M_Monat1 = ui->edST_M_Monat1;
  paJaehrlich = ui->paJaehrlich;
  rbST_J_Art0 = ui->rbST_J_Art0;
  rbST_J_Art1 = ui->rbST_J_Art1;
  edST_J_Tag0 = ui->edST_J_Tag0;
  cbST_J_Monat0 = ui->cbST_J_Monat0;
  cbST_J_Tag1 = ui->cbST_J_Tag1;
  cbST_J_WTag1 = ui->cbST_J_WTag1;
  cbST_J_Monat1 = ui->cbST_J_Monat1;
  paLautVereinbarung = ui->paLautVereinbarung;
  edST_LV_Info = ui->edST_LV_Info;

  dxMeldung = ui->dxMeldung;
  sbMeldung_New = ui->sbMeldung_New;
  sbMeldung_Delete = ui->sbMeldung_Delete;
  sbMeldung_Copy = ui->sbMeldung_Copy;
  btMeldung_Save = ui->btMeldung_Save;
  btMeldung_Cancel = ui->btMeldung_Cancel;
  cbMeldung_Art = ui->cbMeldung_Art;
  cbMeldung_IS_zuverrechnen = ui->cbMeldung_IS_zuverrechnen;
  edMeldung_Datum = ui->edMeldung_Datum;
  laMeldung_Uhrzeit_von = ui->laMeldung_Uhrzeit_von;
  edMeldung_Uhrzeit_von = ui->edMeldung_Uhrzeit_von;
  laMeldung_Uhrzeit_bis = ui->laMeldung_Uhrzeit_bis;
  edMeldung_Uhrzeit_bis = ui->edMeldung_Uhrzeit_bis;
  laMeldung_Zeit = ui->laMeldung_Zeit;
  edMeldung_Zeit = ui->edMeldung_Zeit;
  edMeldung_Adresse_id_Mitarbeiter = ui->edMeldung_Adresse_id_Mitarbeiter;
  laMeldung_Adresse_id_Mitarbeiter = ui->laMeldung_Adresse_id_Mitarbeiter;
  edMeldung_KM_Ge = ui->edMeldung_KM_Ge;
  edMeldung_KM_Re = ui->edMeldung_KM_Re;
  edMeldung_Taetigkeit_id = ui->edMeldung_Taetigkeit_id;
  edMeldung_Menge = ui->edMeldung_Menge;
  edMeldung_Lohn = ui->edMeldung_Lohn;
  edMeldung_Spesen = ui->edMeldung_Spesen;
  meMeldung_Info = ui->meMeldung_Info;
  cbMeldung_Abgerechnet_ma = ui->cbMeldung_Abgerechnet_ma;
  cbMeldung_Abgerechnet_bt = ui->cbMeldung_Abgerechnet_bt;

  dxDienst = ui->dxDienst;
  sbDienst_New = ui->sbDienst_New;
  sbDienst_Delete = ui->sbDienst_Delete;
  btDienst_Save = ui->btDienst_Save;
  btDienst_Cancel = ui->btDienst_Cancel;
  edDienst_Adresse_id = ui->edDienst_Adresse_id;
  laDienst_Adresse_id = ui->laDienst_Adresse_id;
  meDienst_Info = ui->meDienst_Info;

  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Nummer"));
  edvKey->SetCheckMode(TEnhEdit::cInteger);
  drawnKey_ = &SaveNumbers().Add([this] { return edvKey->text().toInt(); },
                                 [this](int number) {
                                   edvKey->setText(QString::number(number));
                                   Betreuung->VKey = edvKey->text();
                                 },
                                 [this] { return Betreuung->GetNextNumber(); });
  for (QTreeWidget* tree : {dxTaetigkeit, dxMeldung, dxDienst})
    tree->setColumnHidden(cedit::kRecordNrColumn, true);
  dxMeldung->setColumnHidden(8, true);  // "Spesen"

  // Every control is checked when left; the pattern and kind controls have their own handlers.
  for (QWidget* control : std::initializer_list<QWidget*>{edAdresse_Id_Betreuter,
                                                          edAdresse_Id_Rechnung,
                                                          edPreis1,
                                                          edPreis2,
                                                          edPreis3,
                                                          meBeeintraechtigung,
                                                          meUnterstuetzung,
                                                          edTaetigkeit_Adresse_id_Mitarbeiter,
                                                          edTaetigkeit_Lohn,
                                                          edTaetigkeit_Fahrtzeit,
                                                          edTaetigkeit_Taetigkeit_id,
                                                          meTaetigkeit_Taetigkeit_info,
                                                          meTaetigkeit_Info,
                                                          edTaetigkeit_Beginn,
                                                          edTaetigkeit_Ende,
                                                          edTaetigkeit_Uhrzeit_von,
                                                          edTaetigkeit_Uhrzeit_bis,
                                                          edST_T_Tage,
                                                          edST_W_Woche,
                                                          cbST_W_Dienstag,
                                                          cbST_W_Mittwoch,
                                                          cbST_W_Donnerstag,
                                                          cbST_W_Freitag,
                                                          cbST_W_Samstag,
                                                          cbST_W_Sonntag,
                                                          edST_M_Tag0,
                                                          edST_M_Monat0,
                                                          cbST_M_Tag1,
                                                          cbST_M_WTag1,
                                                          edST_M_Monat1,
                                                          edST_J_Tag0,
                                                          cbST_J_Monat0,
                                                          cbST_J_Tag1,
                                                          cbST_J_WTag1,
                                                          cbST_J_Monat1,
                                                          edST_LV_Info,
                                                          cbMeldung_IS_zuverrechnen,
                                                          edMeldung_Datum,
                                                          edMeldung_Uhrzeit_von,
                                                          edMeldung_Uhrzeit_bis,
                                                          edMeldung_Zeit,
                                                          edMeldung_Adresse_id_Mitarbeiter,
                                                          edMeldung_KM_Ge,
                                                          edMeldung_KM_Re,
                                                          edMeldung_Taetigkeit_id,
                                                          edMeldung_Menge,
                                                          edMeldung_Lohn,
                                                          edMeldung_Spesen,
                                                          meMeldung_Info,
                                                          cbMeldung_Abgerechnet_ma,
                                                          cbMeldung_Abgerechnet_bt,
                                                          edDienst_Adresse_id,
                                                          meDienst_Info})
    BindControlExit(control);
  BindLookupButtons({edAdresse_Id_Betreuter, edAdresse_Id_Rechnung,
                     edTaetigkeit_Adresse_id_Mitarbeiter, edTaetigkeit_Taetigkeit_id,
                     edMeldung_Adresse_id_Mitarbeiter, edMeldung_Taetigkeit_id,
                     edDienst_Adresse_id});

  connect(rgTaetigkeit_Serientyp, &qdl::RadioGroup::itemClicked, this,
          [this] { qdl::guarded([this] { rgTaetigkeit_SerientypClick(); }); });
  connect(rgTaetigkeit_Art, &qdl::RadioGroup::itemClicked, this,
          [this] { qdl::guarded([this] { rgTaetigkeit_ArtClick(); }); });
  for (QRadioButton* button : {rbST_M_Art0, rbST_M_Art1})
    connect(button, &QRadioButton::clicked, this,
            [this, button] { qdl::guarded([this, button] { rbST_M_ArtClick(button); }); });
  for (QRadioButton* button : {rbST_J_Art0, rbST_J_Art1})
    connect(button, &QRadioButton::clicked, this,
            [this, button] { qdl::guarded([this, button] { rbST_J_ArtClick(button); }); });
  connect(cbST_W_Montag, &QCheckBox::clicked, this,
          [this] { qdl::guarded([this] { cbST_WTagClick(); }); });
  // Only the operator's choice of another kind: loading a row sets the kind too and must keep
  // the row's times. The billing flags are plain fields.
  connect(cbMeldung_Art, &QComboBox::activated, this,
          [this] { qdl::guarded([this] { cbMeldung_ArtChange(); }); });

  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  AdresseLookup = qdl::createRecord<TAdresse>();
  AdresseLookup->SetSkipDetails(true);
  Taetigkeit = qdl::createRecord<TTaetigkeit>();
  AdresseBuffer = qdl::createBuffer<qdl::CarePrefetchBuffer<TAdresseBuffer>>();
  TaetigkeitBuffer = qdl::createBuffer<qdl::CarePrefetchBuffer<TTaetigkeitBuffer>>();
}

TfmBetreuungEdit::~TfmBetreuungEdit() = default;

void TfmBetreuungEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Betreuung = dynamic_cast<TBetreuung*>(dataObject);
  if (!Betreuung) return;
  BindDetailPage({Betreuung->Taetigkeiten.get(), dxTaetigkeit, cedit::kRecordNrColumn,
                  sbTaetigkeit_New, btTaetigkeit_Save, btTaetigkeit_Cancel, sbTaetigkeit_Delete,
                  sbTaetigkeit_Copy});
  BindDetailPage({Betreuung->Meldungen.get(), dxMeldung, cedit::kRecordNrColumn, sbMeldung_New,
                  btMeldung_Save, btMeldung_Cancel, sbMeldung_Delete, sbMeldung_Copy});
  BindDetailPage({Betreuung->Dienste.get(), dxDienst, cedit::kRecordNrColumn, sbDienst_New,
                  btDienst_Save, btDienst_Cancel, sbDienst_Delete, nullptr});
}

void TfmBetreuungEdit::GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                                     QString& presetWhere, QString& fixedWhere) {
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (control == edAdresse_Id_Betreuter)
    lookupObject = Adresse.get();
  else if (control == edAdresse_Id_Rechnung || control == edTaetigkeit_Adresse_id_Mitarbeiter ||
           control == edMeldung_Adresse_id_Mitarbeiter || control == edDienst_Adresse_id)
    lookupObject = AdresseLookup.get();
  else if (control == edTaetigkeit_Taetigkeit_id || control == edMeldung_Taetigkeit_id)
    lookupObject = Taetigkeit.get();
  else
    return;
  presetWhere.clear();
  fixedWhere.clear();
}

QLabel* TfmBetreuungEdit::NameLabelOf(const QWidget* edit) const {
  const std::pair<const QWidget*, QLabel*> names[] = {
      {edAdresse_Id_Betreuter, laAdresse_Id_Betreuter},
      {edAdresse_Id_Rechnung, laAdresse_Id_Rechnung},
      {edTaetigkeit_Adresse_id_Mitarbeiter, laTaetigkeit_Adresse_id_Mitarbeiter},
      {edDienst_Adresse_id, laDienst_Adresse_id},
      {edMeldung_Adresse_id_Mitarbeiter, laMeldung_Adresse_id_Mitarbeiter}};
  for (const auto& [control, label] : names)
    if (control == edit) return label;
  return nullptr;
}

void TfmBetreuungEdit::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                       bool changed) {
  TfmBaseEditMaster::SetLookupValues(edit, lookupObject, found, changed);
  if (QLabel* label = NameLabelOf(edit)) {
    const auto* address = dynamic_cast<const TAdresse*>(lookupObject);
    label->setText(found && address ? address->NAME1 + u' ' + address->VORNAME : QString());
  }
}

bool TfmBetreuungEdit::ShowsCachedLookup(const TEnhEdit* edit) const {
  if (edit->LookupID == 0) return false;
  const bool type = edit == edTaetigkeit_Taetigkeit_id || edit == edMeldung_Taetigkeit_id;
  const TBaseStore* row =
      type ? static_cast<const qdl::CarePrefetchBuffer<TTaetigkeitBuffer>&>(*TaetigkeitBuffer)
                 .Cached(edit->LookupID)
           : static_cast<const qdl::CarePrefetchBuffer<TAdresseBuffer>&>(*AdresseBuffer)
                 .Cached(edit->LookupID);
  return row && row->VKey == edit->text();
}

void TfmBetreuungEdit::ShowLookup(TEnhEdit* edit, TBaseVKey* lookupObject, TBaseBuffer& names,
                                  int id) {
  if (id == 0 || !names.FindByID(id)) {
    SetLookupValues(edit, lookupObject, false, false);
    return;
  }
  const bool modified = edit->isModified();
  edit->setText(names.Current()->VKey);
  edit->LookupID = id;
  edit->LookupIDAlpha.clear();
  edit->setModified(modified);
  if (QLabel* label = NameLabelOf(edit)) label->setText(AddressName(id));
}

bool TfmBetreuungEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  if (control == edAdresse_Id_Betreuter)
    return CheckCondition(ShowsCachedLookup(edAdresse_Id_Betreuter) ||
                              (CheckLookup(edAdresse_Id_Betreuter, interaction) &&
                               edAdresse_Id_Betreuter->LookupID != 0),
                          control, QStringLiteral("Betreute/r darf nicht leer sein."));
  if (control == edAdresse_Id_Rechnung)
    return CheckCondition(ShowsCachedLookup(edAdresse_Id_Rechnung) ||
                              (CheckLookup(edAdresse_Id_Rechnung, interaction) &&
                               edAdresse_Id_Rechnung->LookupID != 0),
                          control, QStringLiteral("Rechnungsanschrift darf nicht leer sein."));
  return true;
}

bool TfmBetreuungEdit::CheckDetailControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckDetailControl(control, interaction)) return false;
  const std::pair<TEnhEdit*, const char*> lookups[] = {
      {edTaetigkeit_Adresse_id_Mitarbeiter, "Adresse des Mitarbeiters muss angegeben sein"},
      {edTaetigkeit_Taetigkeit_id, "Tätigkeit des Mitarbeiters muss angegeben sein"},
      {edDienst_Adresse_id, "Adresse des Dienstes muss angegeben sein"},
      {edMeldung_Taetigkeit_id, "Tätigkeit des Mitarbeiters muss angegeben sein"},
      {edMeldung_Adresse_id_Mitarbeiter, "Adresse des Mitarbeites muss angegeben sein"}};
  for (const auto& [edit, message] : lookups) {
    if (control != edit) continue;
    const bool ok =
        ShowsCachedLookup(edit) || (CheckLookup(edit, interaction) && edit->LookupID != 0);
    if (ok && edit == edMeldung_Taetigkeit_id && edMeldung_Lohn->GetFloatValue() == 0) {
      // A report without a wage takes the type's rate for its kind.
      TTaetigkeit& type = *Taetigkeit;
      if (type.FindByID(edit->LookupID)) {
        edMeldung_Lohn->SetFloatValue(cbMeldung_Art->currentIndex() == cedit::kMeldungWochenende
                                          ? type.LOHN_WOCHENENDE
                                          : type.LOHN);
        CheckControl(edMeldung_Lohn, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                     qdl::CheckKind::Detail);
      }
    }
    return CheckCondition(ok, control, QString::fromUtf8(message));
  }
  return CheckActivityControl(control) && CheckReportControl(control);
}

bool TfmBetreuungEdit::CheckActivityControl(QWidget* control) {
  if (control == edTaetigkeit_Beginn)
    return CheckCondition(edTaetigkeit_Beginn->GetDateValue().isValid(), control,
                          QStringLiteral("Ein Datum für den Beginn muss angegeben sein"));
  if (control == rgTaetigkeit_Serientyp)
    return CheckCondition(rgTaetigkeit_Serientyp->itemIndex() >= 0, control,
                          QStringLiteral("Ein Serientyp muss angegeben sein"));
  if (control == rgTaetigkeit_Art)
    return CheckCondition(rgTaetigkeit_Art->itemIndex() >= 0, control,
                          QStringLiteral("Eine Art muss angegeben sein"));
  const bool normal = rgTaetigkeit_Art->itemIndex() == cedit::kArtNormal;
  if (control == edTaetigkeit_Uhrzeit_von && normal)
    return CheckCondition(cedit::careMinutesOf(edTaetigkeit_Uhrzeit_von) != 0, control,
                          QStringLiteral("Eine Beginnzeit für den Termin muss angegeben sein"));
  if (control == edTaetigkeit_Uhrzeit_bis && normal)
    return CheckCondition(cedit::careMinutesOf(edTaetigkeit_Uhrzeit_bis) != 0, control,
                          QStringLiteral("Eine Endezeit für den Termin muss angegeben sein"));

  const int pattern = rgTaetigkeit_Serientyp->itemIndex();
  if (pattern == cedit::kSerieTaeglich && control == edST_T_Tage)
    return CheckCondition(edST_T_Tage->GetIntValue() != 0, control,
                          QStringLiteral("Tag(e) muss angegeben sein"));
  if (pattern == cedit::kSerieWoechentlich) {
    if (control == edST_W_Woche)
      return CheckCondition(edST_W_Woche->GetIntValue() != 0, control,
                            QStringLiteral("Woche(n) muss angegeben sein"));
    const QCheckBox* days[] = {cbST_W_Montag,  cbST_W_Dienstag, cbST_W_Mittwoch, cbST_W_Donnerstag,
                               cbST_W_Freitag, cbST_W_Samstag,  cbST_W_Sonntag};
    if (std::find(std::begin(days), std::end(days), control) != std::end(days)) {
      const bool any = std::any_of(std::begin(days), std::end(days),
                                   [](const QCheckBox* box) { return box->isChecked(); });
      // One result for the seven boxes: the mark goes off every box once one is ticked.
      for (const QCheckBox* box : days)
        if (box != control)
          StoreCheckResult(const_cast<QCheckBox*>(box), any, qdl::CheckKind::Detail);
      return CheckCondition(any, control,
                            QStringLiteral("Mindestens ein Wochentag muss angegeben sein"));
    }
  }
  const QString eitherOr = QStringLiteral("\"Jeden\" oder \"Am\" muss angegeben sein");
  if (pattern == cedit::kSerieMonatlich) {
    if (control == rbST_M_Art0 || control == rbST_M_Art1)
      return CheckCondition(rbST_M_Art0->isChecked() || rbST_M_Art1->isChecked(), control,
                            eitherOr);
    if (rbST_M_Art0->isChecked()) {
      if (control == edST_M_Tag0)
        return CheckCondition(edST_M_Tag0->GetIntValue() > 0, control,
                              QStringLiteral("Wert \". Tag\" muss grösser 0 sein"));
      if (control == edST_M_Monat0)
        return CheckCondition(edST_M_Monat0->GetIntValue() > 0, control,
                              QStringLiteral("Wert \". Monats\" muss grösser 0 sein"));
    }
    if (rbST_M_Art1->isChecked()) {
      if (control == cbST_M_Tag1)
        return CheckCondition(
            cbST_M_Tag1->currentIndex() > 0, control,
            QStringLiteral("Wert für welchen Wochentag im Monat muss angegeben sein"));
      if (control == cbST_M_WTag1)
        return CheckCondition(cbST_M_WTag1->currentIndex() > 0, control,
                              QStringLiteral("Wert für Wochentag muss angegeben sein"));
      if (control == edST_M_Monat1)
        return CheckCondition(edST_M_Monat1->GetIntValue() > 0, control,
                              QStringLiteral("Wert \".Monats\" muss grösser 0 sein"));
    }
  }
  if (pattern == cedit::kSerieJaehrlich) {
    if (control == rbST_J_Art0 || control == rbST_J_Art1)
      return CheckCondition(rbST_J_Art0->isChecked() || rbST_J_Art1->isChecked(), control,
                            eitherOr);
    if (rbST_J_Art0->isChecked()) {
      if (control == edST_J_Tag0)
        return CheckCondition(edST_J_Tag0->GetIntValue() > 0, control,
                              QStringLiteral("Wert für welchen Tag muss grösser 0 sein"));
      if (control == cbST_J_Monat0)
        return CheckCondition(cbST_J_Monat0->currentIndex() > 0, control,
                              QStringLiteral("Wert für Monat muss angegeben sein"));
    }
    if (rbST_J_Art1->isChecked()) {
      if (control == cbST_J_Tag1)
        return CheckCondition(
            cbST_J_Tag1->currentIndex() > 0, control,
            QStringLiteral("Wert für welchen Wochentag im Monat muss angegeben sein"));
      if (control == cbST_J_WTag1)
        return CheckCondition(cbST_J_WTag1->currentIndex() > 0, control,
                              QStringLiteral("Wert für Wochentag muss angegeben sein"));
      if (control == cbST_J_Monat1)
        return CheckCondition(cbST_J_Monat1->currentIndex() > 0, control,
                              QStringLiteral("Wert für Monat muss angegeben sein"));
    }
  }
  return true;
}

bool TfmBetreuungEdit::CheckReportControl(QWidget* control) {
  const int kind = cbMeldung_Art->currentIndex();
  if (control == cbMeldung_Art) {
    UpdateReportTimeControls();
    return true;
  }
  if (control == edMeldung_Datum)
    return CheckCondition(edMeldung_Datum->GetDateValue().isValid(), control,
                          QStringLiteral("Datum muss angegeben sein"));
  if (control == edMeldung_Lohn)
    return CheckCondition(edMeldung_Lohn->GetFloatValue() != 0, control,
                          QStringLiteral("Lohn muss angegeben sein"));
  if (control == edMeldung_Menge)
    return CheckCondition(edMeldung_Menge->GetIntValue() != 0, control,
                          QStringLiteral("Menge muss angegeben sein"));
  const int von = cedit::careMinutesOf(edMeldung_Uhrzeit_von);
  const int bis = cedit::careMinutesOf(edMeldung_Uhrzeit_bis);
  if ((control == edMeldung_Uhrzeit_von || control == edMeldung_Uhrzeit_bis) && von != 0 &&
      bis != 0) {
    cedit::setCareMinutes(edMeldung_Zeit, bis - von);
    if (bis == von) edMeldung_Zeit->setText(MinutesToTimeText(0, false));
  }
  if (control == edMeldung_Zeit) {
    // A duration typed against the times leaves no times that contradict it.
    if (cedit::careMinutesOf(edMeldung_Zeit) != bis - von) {
      edMeldung_Uhrzeit_von->clear();
      edMeldung_Uhrzeit_bis->clear();
    }
    for (QWidget* time : {edMeldung_Uhrzeit_von, edMeldung_Uhrzeit_bis})
      CheckControl(time, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                   qdl::CheckKind::Detail);
  }
  const bool withTimes = kind == 0 || kind == cedit::kMeldungWochenende;
  const int zeit = cedit::careMinutesOf(edMeldung_Zeit);
  if (control == edMeldung_Uhrzeit_von && withTimes)
    return CheckCondition(cedit::careMinutesOf(edMeldung_Uhrzeit_von) != 0 || zeit != 0, control,
                          QStringLiteral("\"Uhrzeit von\" muss angegeben sein"));
  if (control == edMeldung_Uhrzeit_bis && withTimes)
    return CheckCondition(cedit::careMinutesOf(edMeldung_Uhrzeit_bis) != 0 || zeit != 0, control,
                          QStringLiteral("\"Uhrzeit bis\" muss angegeben sein"));
  if (control == edMeldung_Zeit)
    return CheckCondition(zeit != 0 || kind == cedit::kMeldungNacht, control,
                          QStringLiteral("Zeit muss angegeben sein"));
  return true;
}

void TfmBetreuungEdit::UpdateReportTimeControls() {
  const bool withTimes = cbMeldung_Art->currentIndex() != cedit::kMeldungNacht;
  for (QWidget* widget : std::initializer_list<QWidget*>{
           edMeldung_Uhrzeit_von, laMeldung_Uhrzeit_von, edMeldung_Uhrzeit_bis,
           laMeldung_Uhrzeit_bis, edMeldung_Zeit, laMeldung_Zeit})
    widget->setVisible(withTimes);
  if (!withTimes)
    for (TEnhEdit* edit : {edMeldung_Uhrzeit_von, edMeldung_Uhrzeit_bis, edMeldung_Zeit})
      edit->clear();
}

void TfmBetreuungEdit::SetReadOnlyState() {
  TfmBaseEditMaster::SetReadOnlyState();
  edvKey->setReadOnly(true);
}

void TfmBetreuungEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  const TBetreuung& record = *Betreuung;
  PrefetchDetailNames();
  ShowLookup(edAdresse_Id_Betreuter, Adresse.get(), *AdresseBuffer, record.ADRESSE_ID_BETREUTER);
  ShowLookup(edAdresse_Id_Rechnung, AdresseLookup.get(), *AdresseBuffer,
             record.ADRESSE_ID_RECHNUNG);
  edPreis1->SetFloatValue(record.PREIS1);
  edPreis2->SetFloatValue(record.PREIS2);
  edPreis3->SetFloatValue(record.PREIS3);
  meBeeintraechtigung->setPlainText(record.BEEINTRAECHTIGUNG);
  meUnterstuetzung->setPlainText(record.UNTERSTUETZUNG);
  LoadDetailTree(Betreuung->Taetigkeiten.get(), dxTaetigkeit);
  LoadDetailTree(Betreuung->Dienste.get(), dxDienst);
  LoadDetailTree(Betreuung->Meldungen.get(), dxMeldung);
}

void TfmBetreuungEdit::StoreControls() {
  // A maximum that cannot be read raises: the save fails and the window stays open.
  if (Betreuung->NumericKey) drawnKey_->DrawIfEmpty();
  TBetreuung& record = *Betreuung;
  record.ADRESSE_ID_BETREUTER = edAdresse_Id_Betreuter->LookupID;
  record.ADRESSE_ID_RECHNUNG = edAdresse_Id_Rechnung->LookupID;
  record.PREIS1 = edPreis1->GetFloatValue();
  record.PREIS2 = edPreis2->GetFloatValue();
  record.PREIS3 = edPreis3->GetFloatValue();
  record.BEEINTRAECHTIGUNG = meBeeintraechtigung->toPlainText();
  record.UNTERSTUETZUNG = meUnterstuetzung->toPlainText();
  TfmBaseEditMaster::StoreControls();
}

bool TfmBetreuungEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Betreuung) return TfmBaseEditMaster::IsMasterModified();
  auto* self = const_cast<TfmBetreuungEdit*>(this);
  const TBetreuung& record = *Betreuung;
  return TfmBaseEditMaster::IsMasterModified() ||
         edAdresse_Id_Betreuter->LookupID != record.ADRESSE_ID_BETREUTER ||
         edAdresse_Id_Rechnung->LookupID != record.ADRESSE_ID_RECHNUNG ||
         !SameValueRounded(8, self->edPreis1->GetFloatValue(), record.PREIS1) ||
         !SameValueRounded(8, self->edPreis2->GetFloatValue(), record.PREIS2) ||
         !SameValueRounded(8, self->edPreis3->GetFloatValue(), record.PREIS3) ||
         meBeeintraechtigung->toPlainText() != record.BEEINTRAECHTIGUNG ||
         meUnterstuetzung->toPlainText() != record.UNTERSTUETZUNG;
}

bool TfmBetreuungEdit::IsDetailModified() const {
  if (TfmBaseEditMaster::IsDetailModified()) return true;
  if (EditMode == TEditMode::emView || !Betreuung) return false;
  return IsActivityModified() || IsReportModified() || IsServiceModified();
}

bool TfmBetreuungEdit::IsActivityModified() const {
  auto* self = const_cast<TfmBetreuungEdit*>(this);
  const TBetreuung_Taetigkeit& row = *Betreuung->Taetigkeiten;
  if (edTaetigkeit_Adresse_id_Mitarbeiter->LookupID != row.ADRESSE_ID_MITARBEITER ||
      edTaetigkeit_Taetigkeit_id->LookupID != row.TAETIGKEIT_ID ||
      self->edTaetigkeit_Beginn->GetDateValue() != row.BEGINN ||
      self->edTaetigkeit_Ende->GetDateValue() != row.ENDE ||
      !SameValueRounded(8, self->edTaetigkeit_Lohn->GetFloatValue(), row.LOHN) ||
      cedit::careMinutesOf(edTaetigkeit_Fahrtzeit) != row.FAHRTZEIT ||
      meTaetigkeit_Info->toPlainText() != row.INFO ||
      meTaetigkeit_Taetigkeit_info->toPlainText() != row.TAETIGKEIT_INFO ||
      rgTaetigkeit_Serientyp->itemIndex() != row.SERIENTYP ||
      rgTaetigkeit_Art->itemIndex() != row.NACHT ||
      cedit::careMinutesOf(edTaetigkeit_Uhrzeit_von) != row.UHRZEIT_VON ||
      cedit::careMinutesOf(edTaetigkeit_Uhrzeit_bis) != row.UHRZEIT_BIS)
    return true;
  switch (row.SERIENTYP) {
    case cedit::kSerieTaeglich:
      return self->edST_T_Tage->GetIntValue() != row.ST_T_TAGE;
    case cedit::kSerieWoechentlich: {
      const std::pair<const QCheckBox*, int> days[] = {
          {cbST_W_Montag, row.ST_W_MONTAG},     {cbST_W_Dienstag, row.ST_W_DIENSTAG},
          {cbST_W_Mittwoch, row.ST_W_MITTWOCH}, {cbST_W_Donnerstag, row.ST_W_DONNERSTAG},
          {cbST_W_Freitag, row.ST_W_FREITAG},   {cbST_W_Samstag, row.ST_W_SAMSTAG},
          {cbST_W_Sonntag, row.ST_W_SONNTAG}};
      for (const auto& [box, flag] : days)
        if (box->isChecked() != (flag == 1)) return true;
      return self->edST_W_Woche->GetIntValue() != row.ST_W_WOCHE;
    }
    case cedit::kSerieMonatlich:
      if (rbST_M_Art1->isChecked())
        return row.ST_M_ART == 0 || self->edST_M_Monat1->GetIntValue() != row.ST_M_MONAT ||
               cbST_M_Tag1->currentIndex() != row.ST_M_TAG ||
               cbST_M_WTag1->currentIndex() != row.ST_M_WTAG;
      return row.ST_M_ART != 0 || self->edST_M_Tag0->GetIntValue() != row.ST_M_TAG ||
             self->edST_M_Monat0->GetIntValue() != row.ST_M_MONAT;
    case cedit::kSerieJaehrlich:
      if (rbST_J_Art1->isChecked())
        return row.ST_J_ART == 0 || cbST_J_Monat1->currentIndex() != row.ST_J_MONAT ||
               cbST_J_Tag1->currentIndex() != row.ST_J_TAG ||
               cbST_J_WTag1->currentIndex() != row.ST_J_WTAG;
      return row.ST_J_ART != 0 || self->edST_J_Tag0->GetIntValue() != row.ST_J_TAG ||
             cbST_J_Monat0->currentIndex() != row.ST_J_MONAT;
    case cedit::kSerieLautVereinbarung:
      return edST_LV_Info->text() != row.ST_LV_INFO;
    default:
      return false;
  }
}

bool TfmBetreuungEdit::IsReportModified() const {
  auto* self = const_cast<TfmBetreuungEdit*>(this);
  const TBetreuung_Meldung& row = *Betreuung->Meldungen;
  return edMeldung_Adresse_id_Mitarbeiter->LookupID != row.ADRESSE_ID_MITARBEITER ||
         edMeldung_Taetigkeit_id->LookupID != row.TAETIGKEIT_ID ||
         cbMeldung_Art->currentIndex() != row.ART ||
         cbMeldung_Abgerechnet_ma->currentIndex() != row.ABRECHNUNG_MA ||
         cbMeldung_Abgerechnet_bt->currentIndex() != row.ABRECHNUNG_BT ||
         self->edMeldung_Datum->GetDateValue() != row.DATUM ||
         cedit::careMinutesOf(edMeldung_Uhrzeit_von) != row.UHRZEIT_VON ||
         cedit::careMinutesOf(edMeldung_Uhrzeit_bis) != row.UHRZEIT_BIS ||
         cedit::careMinutesOf(edMeldung_Zeit) != row.ZEIT_MIN ||
         !SameValueRounded(8, self->edMeldung_KM_Ge->GetFloatValue(), row.ANZAHLKM_GE) ||
         !SameValueRounded(8, self->edMeldung_KM_Re->GetFloatValue(), row.ANZAHLKM_RE) ||
         meMeldung_Info->toPlainText() != row.INFO ||
         !SameValueRounded(8, self->edMeldung_Menge->GetIntValue(), row.MENGE) ||
         !SameValueRounded(8, self->edMeldung_Lohn->GetFloatValue(), row.LOHN) ||
         cbMeldung_IS_zuverrechnen->isChecked() != row.IS_ZUVERRECHNENBETREUER ||
         !SameValueRounded(8, self->edMeldung_Spesen->GetFloatValue(), row.SPESEN);
}

bool TfmBetreuungEdit::IsServiceModified() const {
  const TBetreuung_Dienst& row = *Betreuung->Dienste;
  return edDienst_Adresse_id->LookupID != row.ADRESSE_ID_DIENST ||
         meDienst_Info->toPlainText() != row.INFO;
}

bool TfmBetreuungEdit::AreDetailsModified() const {
  return TfmBaseEditMaster::AreDetailsModified() ||
         (Betreuung && (Betreuung->Taetigkeiten->IsModified() || Betreuung->Dienste->IsModified() ||
                        Betreuung->Meldungen->IsModified()));
}

void TfmBetreuungEdit::SetDetailDefaults(TBaseDetail* detail) {
  TfmBaseEditMaster::SetDetailDefaults(detail);
  if (!Betreuung) return;
  std::vector<QWidget*> defaulted;
  if (detail == Betreuung->Taetigkeiten.get()) {
    rgTaetigkeit_Art->setItemIndex(cedit::kArtNormal);
    rgTaetigkeit_Serientyp->setItemIndex(cedit::kSerieWoechentlich);
    rgTaetigkeit_SerientypClick();
    defaulted = {rgTaetigkeit_Art, rgTaetigkeit_Serientyp};
  } else if (detail == Betreuung->Meldungen.get()) {
    cbMeldung_Abgerechnet_ma->setCurrentIndex(0);
    cbMeldung_Abgerechnet_bt->setCurrentIndex(0);
    edMeldung_Menge->SetIntValue(1);
    cbMeldung_IS_zuverrechnen->setChecked(true);
    defaulted = {cbMeldung_Abgerechnet_ma, cbMeldung_Abgerechnet_bt, edMeldung_Menge,
                 cbMeldung_IS_zuverrechnen};
  } else {
    return;
  }
  // The checks of the row ran before its defaults were set.
  for (QWidget* control : defaulted)
    CheckControl(control, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Detail);
  // The unconfirmed row holds its defaults: only what the operator types counts as a change.
  if (detail->RowIndex() == -1) StoreDetailControls(detail);
}

QWidget* TfmBetreuungEdit::GetFirstDetailControl(TBaseDetail* detail) {
  if (Betreuung && detail == Betreuung->Dienste.get()) return edDienst_Adresse_id;
  if (Betreuung && detail == Betreuung->Meldungen.get()) return cbMeldung_Art;
  return edTaetigkeit_Adresse_id_Mitarbeiter;
}

int TfmBetreuungEdit::GetRecordNrColumn(TBaseDetail* /*detail*/) { return cedit::kRecordNrColumn; }

void TfmBetreuungEdit::EnableDetailButtons(TBaseDetail* detail,
                                           const qdl::DetailButtonStates& states) {
  TfmBaseEditMaster::EnableDetailButtons(detail, states);
  sbTaetigkeit_Copy->setEnabled(true);
  sbMeldung_Copy->setEnabled(true);
}

void TfmBetreuungEdit::LoadDetailControls(TBaseDetail* detail) {
  if (!Betreuung) return;
  if (detail == Betreuung->Taetigkeiten.get()) {
    const TBetreuung_Taetigkeit& row = *Betreuung->Taetigkeiten;
    ShowLookup(edTaetigkeit_Adresse_id_Mitarbeiter, AdresseLookup.get(), *AdresseBuffer,
               row.ADRESSE_ID_MITARBEITER);
    edTaetigkeit_Beginn->SetDateValue(row.BEGINN);
    edTaetigkeit_Ende->SetDateValue(row.ENDE);
    edTaetigkeit_Lohn->SetFloatValue(row.LOHN);
    edTaetigkeit_Fahrtzeit->setText(MinutesToTimeText(row.FAHRTZEIT, false));
    ShowLookup(edTaetigkeit_Taetigkeit_id, Taetigkeit.get(), *TaetigkeitBuffer, row.TAETIGKEIT_ID);
    meTaetigkeit_Info->setPlainText(row.INFO);
    meTaetigkeit_Taetigkeit_info->setPlainText(row.TAETIGKEIT_INFO);
    ClearPatternControls();
    rgTaetigkeit_Serientyp->setItemIndex(row.SERIENTYP);
    rgTaetigkeit_Art->setItemIndex(row.NACHT);
    cedit::setCareMinutes(edTaetigkeit_Uhrzeit_von, row.UHRZEIT_VON);
    cedit::setCareMinutes(edTaetigkeit_Uhrzeit_bis, row.UHRZEIT_BIS);
    switch (row.SERIENTYP) {
      case cedit::kSerieLautVereinbarung:
        edST_LV_Info->setText(row.ST_LV_INFO);
        break;
      case cedit::kSerieJaehrlich:
        if (row.ST_J_ART != 0) {
          rbST_J_Art1->setChecked(true);
          cbST_J_Monat1->setCurrentIndex(row.ST_J_MONAT);
          cbST_J_Tag1->setCurrentIndex(row.ST_J_TAG);
          cbST_J_WTag1->setCurrentIndex(row.ST_J_WTAG);
        } else {
          rbST_J_Art0->setChecked(true);
          cedit::setCareInt(edST_J_Tag0, row.ST_J_TAG);
          cbST_J_Monat0->setCurrentIndex(row.ST_J_MONAT);
        }
        break;
      case cedit::kSerieMonatlich:
        if (row.ST_M_ART != 0) {
          rbST_M_Art1->setChecked(true);
          cedit::setCareInt(edST_M_Monat1, row.ST_M_MONAT);
          cbST_M_Tag1->setCurrentIndex(row.ST_M_TAG);
          cbST_M_WTag1->setCurrentIndex(row.ST_M_WTAG);
        } else {
          rbST_M_Art0->setChecked(true);
          cedit::setCareInt(edST_M_Tag0, row.ST_M_TAG);
          cedit::setCareInt(edST_M_Monat0, row.ST_M_MONAT);
        }
        break;
      case cedit::kSerieWoechentlich:
        if (row.ST_W_WOCHE > 0) {
          edST_W_Woche->SetIntValue(row.ST_W_WOCHE);
          const std::pair<QCheckBox*, int> days[] = {
              {cbST_W_Montag, row.ST_W_MONTAG},     {cbST_W_Dienstag, row.ST_W_DIENSTAG},
              {cbST_W_Mittwoch, row.ST_W_MITTWOCH}, {cbST_W_Donnerstag, row.ST_W_DONNERSTAG},
              {cbST_W_Freitag, row.ST_W_FREITAG},   {cbST_W_Samstag, row.ST_W_SAMSTAG},
              {cbST_W_Sonntag, row.ST_W_SONNTAG}};
          for (const auto& [box, flag] : days) box->setChecked(flag == 1);
        }
        break;
      case cedit::kSerieTaeglich:
        if (row.ST_T_TAGE > 0) edST_T_Tage->SetIntValue(row.ST_T_TAGE);
        break;
      default:
        break;
    }
    ShowPatternPanels();
  } else if (detail == Betreuung->Meldungen.get()) {
    const TBetreuung_Meldung& row = *Betreuung->Meldungen;
    ShowLookup(edMeldung_Adresse_id_Mitarbeiter, AdresseLookup.get(), *AdresseBuffer,
               row.ADRESSE_ID_MITARBEITER);
    ShowLookup(edMeldung_Taetigkeit_id, Taetigkeit.get(), *TaetigkeitBuffer, row.TAETIGKEIT_ID);
    cbMeldung_Art->setCurrentIndex(row.ART);
    cbMeldung_Abgerechnet_ma->setCurrentIndex(row.ABRECHNUNG_MA);
    cbMeldung_Abgerechnet_bt->setCurrentIndex(row.ABRECHNUNG_BT);
    edMeldung_Datum->SetDateValue(row.DATUM);
    cedit::setCareMinutes(edMeldung_Uhrzeit_von, row.UHRZEIT_VON);
    cedit::setCareMinutes(edMeldung_Uhrzeit_bis, row.UHRZEIT_BIS);
    cedit::setCareMinutes(edMeldung_Zeit, row.ZEIT_MIN);
    edMeldung_KM_Ge->SetFloatValue(row.ANZAHLKM_GE);
    edMeldung_KM_Re->SetFloatValue(row.ANZAHLKM_RE);
    meMeldung_Info->setPlainText(row.INFO);
    edMeldung_Menge->SetIntValue(static_cast<int>(row.MENGE));
    edMeldung_Lohn->SetFloatValue(row.LOHN);
    cbMeldung_IS_zuverrechnen->setChecked(row.IS_ZUVERRECHNENBETREUER);
    edMeldung_Spesen->SetFloatValue(row.SPESEN);
    UpdateReportTimeControls();
  } else if (detail == Betreuung->Dienste.get()) {
    const TBetreuung_Dienst& row = *Betreuung->Dienste;
    ShowLookup(edDienst_Adresse_id, AdresseLookup.get(), *AdresseBuffer, row.ADRESSE_ID_DIENST);
    meDienst_Info->setPlainText(row.INFO);
  }
}

void TfmBetreuungEdit::StoreDetailControls(TBaseDetail* detail) {
  if (!Betreuung) return;
  if (detail == Betreuung->Taetigkeiten.get()) {
    TBetreuung_Taetigkeit& row = *Betreuung->Taetigkeiten;
    row.ADRESSE_ID_MITARBEITER = edTaetigkeit_Adresse_id_Mitarbeiter->LookupID;
    row.BEGINN = edTaetigkeit_Beginn->GetDateValue();
    row.ENDE = edTaetigkeit_Ende->GetDateValue();
    row.LOHN = edTaetigkeit_Lohn->GetFloatValue();
    row.FAHRTZEIT = cedit::careMinutesOf(edTaetigkeit_Fahrtzeit);
    row.TAETIGKEIT_ID = edTaetigkeit_Taetigkeit_id->LookupID;
    row.INFO = meTaetigkeit_Info->toPlainText();
    row.TAETIGKEIT_INFO = meTaetigkeit_Taetigkeit_info->toPlainText();
    row.SERIENTYP = rgTaetigkeit_Serientyp->itemIndex();
    row.NACHT = rgTaetigkeit_Art->itemIndex();
    row.UHRZEIT_VON = cedit::careMinutesOf(edTaetigkeit_Uhrzeit_von);
    row.UHRZEIT_BIS = cedit::careMinutesOf(edTaetigkeit_Uhrzeit_bis);
    // Only the chosen pattern is kept: values typed into another panel before go.
    row.ST_LV_INFO.clear();
    for (int* column :
         {&row.ST_J_ART, &row.ST_J_TAG, &row.ST_J_MONAT, &row.ST_J_WTAG, &row.ST_M_ART,
          &row.ST_M_TAG, &row.ST_M_MONAT, &row.ST_M_WTAG, &row.ST_T_TAGE, &row.ST_W_WOCHE,
          &row.ST_W_MONTAG, &row.ST_W_DIENSTAG, &row.ST_W_MITTWOCH, &row.ST_W_DONNERSTAG,
          &row.ST_W_FREITAG, &row.ST_W_SAMSTAG, &row.ST_W_SONNTAG})
      *column = 0;
    switch (row.SERIENTYP) {
      case cedit::kSerieLautVereinbarung:
        row.ST_LV_INFO = edST_LV_Info->text();
        break;
      case cedit::kSerieJaehrlich:
        if (rbST_J_Art1->isChecked()) {
          row.ST_J_ART = 1;
          row.ST_J_MONAT = cbST_J_Monat1->currentIndex();
          row.ST_J_TAG = cbST_J_Tag1->currentIndex();
          row.ST_J_WTAG = cbST_J_WTag1->currentIndex();
        } else {
          row.ST_J_TAG = edST_J_Tag0->GetIntValue();
          row.ST_J_MONAT = cbST_J_Monat0->currentIndex();
        }
        break;
      case cedit::kSerieMonatlich:
        if (rbST_M_Art1->isChecked()) {
          row.ST_M_ART = 1;
          row.ST_M_MONAT = edST_M_Monat1->GetIntValue();
          row.ST_M_TAG = cbST_M_Tag1->currentIndex();
          row.ST_M_WTAG = cbST_M_WTag1->currentIndex();
        } else {
          row.ST_M_TAG = edST_M_Tag0->GetIntValue();
          row.ST_M_MONAT = edST_M_Monat0->GetIntValue();
        }
        break;
      case cedit::kSerieWoechentlich: {
        row.ST_W_WOCHE = edST_W_Woche->GetIntValue();
        const std::pair<QCheckBox*, int*> days[] = {
            {cbST_W_Montag, &row.ST_W_MONTAG},     {cbST_W_Dienstag, &row.ST_W_DIENSTAG},
            {cbST_W_Mittwoch, &row.ST_W_MITTWOCH}, {cbST_W_Donnerstag, &row.ST_W_DONNERSTAG},
            {cbST_W_Freitag, &row.ST_W_FREITAG},   {cbST_W_Samstag, &row.ST_W_SAMSTAG},
            {cbST_W_Sonntag, &row.ST_W_SONNTAG}};
        for (const auto& [box, flag] : days) *flag = box->isChecked() ? 1 : 0;
        break;
      }
      case cedit::kSerieTaeglich:
        row.ST_T_TAGE = edST_T_Tage->GetIntValue();
        break;
      default:
        break;
    }
  } else if (detail == Betreuung->Meldungen.get()) {
    TBetreuung_Meldung& row = *Betreuung->Meldungen;
    row.ADRESSE_ID_MITARBEITER = edMeldung_Adresse_id_Mitarbeiter->LookupID;
    row.TAETIGKEIT_ID = edMeldung_Taetigkeit_id->LookupID;
    row.ART = cbMeldung_Art->currentIndex();
    row.ABRECHNUNG_MA = cbMeldung_Abgerechnet_ma->currentIndex();
    row.ABRECHNUNG_BT = cbMeldung_Abgerechnet_bt->currentIndex();
    row.DATUM = edMeldung_Datum->GetDateValue();
    row.UHRZEIT_VON = cedit::careMinutesOf(edMeldung_Uhrzeit_von);
    row.UHRZEIT_BIS = cedit::careMinutesOf(edMeldung_Uhrzeit_bis);
    row.ZEIT_MIN = cedit::careMinutesOf(edMeldung_Zeit);
    row.ANZAHLKM_GE = edMeldung_KM_Ge->GetFloatValue();
    row.ANZAHLKM_RE = edMeldung_KM_Re->GetFloatValue();
    row.INFO = meMeldung_Info->toPlainText();
    row.MENGE = edMeldung_Menge->GetIntValue();
    row.LOHN = edMeldung_Lohn->GetFloatValue();
    row.IS_ZUVERRECHNENBETREUER = cbMeldung_IS_zuverrechnen->isChecked();
    row.SPESEN = edMeldung_Spesen->GetFloatValue();
  } else if (detail == Betreuung->Dienste.get()) {
    TBetreuung_Dienst& row = *Betreuung->Dienste;
    row.ADRESSE_ID_DIENST = edDienst_Adresse_id->LookupID;
    row.INFO = meDienst_Info->toPlainText();
  }
}

void TfmBetreuungEdit::PrefetchDetailNames() {
  // The rows are read afresh for each case: the checks take a field that shows a cached row's
  // key as found.
  AdresseBuffer->Clear();
  TaetigkeitBuffer->Clear();
  addressNames_.clear();
  typeKeys_.clear();
  dateTexts_.clear();
  minuteTexts_.clear();
  timeRangeTexts_.clear();
  quantityTexts_.clear();
  expenseTexts_.clear();
  recurrenceTexts_.clear();
  QList<int> addresses;
  QList<int> types;
  // The column's position is found once per list: its rows share the list's columns.
  const auto collect = [](const TBaseDetail& list, const char* column, QList<int>& ids) {
    const QString field = QString::fromLatin1(column);
    const qdl::ColumnList* columns = nullptr;
    int index = -1;
    for (const auto& row : list.Rows()) {
      if (row->Columns() != columns) {
        columns = row->Columns();
        index = row->ColumnIndex(field);
      }
      ids << (index < 0 ? 0 : qdl::valueAs<int>(row->ValueAt(index)));
    }
  };
  addresses << Betreuung->ADRESSE_ID_BETREUTER << Betreuung->ADRESSE_ID_RECHNUNG;
  collect(*Betreuung->Taetigkeiten, "ADRESSE_ID_MITARBEITER", addresses);
  collect(*Betreuung->Meldungen, "ADRESSE_ID_MITARBEITER", addresses);
  collect(*Betreuung->Dienste, "ADRESSE_ID_DIENST", addresses);
  collect(*Betreuung->Taetigkeiten, "TAETIGKEIT_ID", types);
  collect(*Betreuung->Meldungen, "TAETIGKEIT_ID", types);
  static_cast<qdl::CarePrefetchBuffer<TAdresseBuffer>&>(*AdresseBuffer).Prefetch(addresses);
  static_cast<qdl::CarePrefetchBuffer<TTaetigkeitBuffer>&>(*TaetigkeitBuffer).Prefetch(types);
}

QString TfmBetreuungEdit::AddressName(int id) {
  if (id == 0) return QString();
  if (const auto known = addressNames_.constFind(id); known != addressNames_.constEnd())
    return *known;
  QString name;
  if (AdresseBuffer->FindByID(id)) {
    const TBaseStore* address = AdresseBuffer->GetStore();
    name = address->Value(QStringLiteral("NAME1")).toString() + u' ' +
           address->Value(QStringLiteral("VORNAME")).toString();
  }
  addressNames_.insert(id, name);
  return name;
}

std::optional<QString> TfmBetreuungEdit::TypeKey(int id) {
  if (id == 0) return std::nullopt;
  if (const auto known = typeKeys_.constFind(id); known != typeKeys_.constEnd()) return *known;
  std::optional<QString> key;
  if (TaetigkeitBuffer->FindByID(id)) key = TaetigkeitBuffer->GetStore()->VKey;
  typeKeys_.insert(id, key);
  return key;
}

QString TfmBetreuungEdit::DateText(const QDate& date) {
  if (!date.isValid()) return QString();
  const qint64 day = date.toJulianDay();
  if (const auto known = dateTexts_.constFind(day); known != dateTexts_.constEnd()) return *known;
  return *dateTexts_.insert(day, cedit::careDate(date));
}

QString TfmBetreuungEdit::RecurrenceText(const TBetreuung_Taetigkeit& row, const QString& prefix) {
  // The text is made of the pattern, the times and the prefix; the dates do not show in it.
  const qdl::RecurrencePattern p = qdl::recurrencePatternOf(row);
  const int fields[] = {p.SERIENTYP,   p.UHRZEIT_VON,  p.UHRZEIT_BIS,  p.NACHT,       p.ST_T_TAGE,
                        p.ST_W_WOCHE,  p.ST_W_TAGE[0], p.ST_W_TAGE[1], p.ST_W_TAGE[2], p.ST_W_TAGE[3],
                        p.ST_W_TAGE[4], p.ST_W_TAGE[5], p.ST_W_TAGE[6], p.ST_M_TAG,    p.ST_M_MONAT,
                        p.ST_M_ART,    p.ST_M_WTAG,    p.ST_J_ART,     p.ST_J_TAG,     p.ST_J_MONAT,
                        p.ST_J_WTAG};
  QByteArray key(reinterpret_cast<const char*>(fields), sizeof fields);
  key.append(reinterpret_cast<const char*>(prefix.constData()),
             static_cast<qsizetype>(prefix.size() * sizeof(QChar)));
  if (const auto known = recurrenceTexts_.constFind(key); known != recurrenceTexts_.constEnd())
    return *known;
  QString text;
  GetRecurrenceText(row, prefix, text);
  return *recurrenceTexts_.insert(key, text);
}

QString TfmBetreuungEdit::MinutesText(int minutes) {
  if (const auto known = minuteTexts_.constFind(minutes); known != minuteTexts_.constEnd())
    return *known;
  return *minuteTexts_.insert(minutes, MinutesToTimeText(minutes, false));
}

QString TfmBetreuungEdit::TimeRangeText(int from, int to) {
  const qint64 key = (static_cast<qint64>(from) << 32) | static_cast<quint32>(to);
  if (const auto known = timeRangeTexts_.constFind(key); known != timeRangeTexts_.constEnd())
    return *known;
  return *timeRangeTexts_.insert(key, MinutesText(from) + QStringLiteral(" - ") + MinutesText(to));
}

QString TfmBetreuungEdit::AmountText(QHash<double, QString>& texts, const QString& format,
                                     double value) {
  if (const auto known = texts.constFind(value); known != texts.constEnd()) return *known;
  return *texts.insert(value, qdl::formatFloat(format, value));
}

void TfmBetreuungEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TfmBaseEditMaster::FillDetailNode(detail, node, keep);
  if (!Betreuung) return;
  const auto addressName = [this](int id) { return AddressName(id); };
  const auto typeKey = [this](int id, const QString& info, int length) {
    const std::optional<QString> key = TypeKey(id);
    return key ? *key : info.trimmed().left(length);
  };
  if (detail == Betreuung->Taetigkeiten.get()) {
    const TBetreuung_Taetigkeit& row = *Betreuung->Taetigkeiten;
    node->setText(1, addressName(row.ADRESSE_ID_MITARBEITER));
    node->setText(2, typeKey(row.TAETIGKEIT_ID, row.TAETIGKEIT_INFO, 50));
    node->setText(3, DateText(row.BEGINN));
    node->setText(4, DateText(row.ENDE));
    node->setText(5, row.NACHT == 1 ? QStringLiteral("Nachtdienst") : QStringLiteral("Normal"));
    // The pattern's own item text; an unknown value reads as a single appointment.
    static const char* const kinds[] = {"Einmalig",  "Täglich",  "Wöchentlich",
                                        "Monatlich", "Jährlich", "Laut Vereinbarung"};
    node->setText(6,
                  QString::fromUtf8(row.SERIENTYP >= 1 && row.SERIENTYP <= 5 ? kinds[row.SERIENTYP]
                                                                             : kinds[0]));
    node->setText(7, RecurrenceText(row, node->text(2)));
  } else if (detail == Betreuung->Dienste.get()) {
    const TBetreuung_Dienst& row = *Betreuung->Dienste;
    node->setText(1, addressName(row.ADRESSE_ID_DIENST));
    node->setText(2, row.INFO);
  } else if (detail == Betreuung->Meldungen.get()) {
    FillReportNode(node, *Betreuung->Meldungen);
  }
}

template <class Report>
void TfmBetreuungEdit::FillReportNode(QTreeWidgetItem* node, const Report& row) {
  const bool withTimes = row.ART == 0 || row.ART == cedit::kMeldungWochenende;
  node->setText(1, DateText(row.DATUM));
  node->setText(2, AddressName(row.ADRESSE_ID_MITARBEITER));
  node->setText(3, row.ART == cedit::kMeldungWochenende ? QStringLiteral("Wochenende")
                   : row.ART == cedit::kMeldungNacht    ? QStringLiteral("Nacht")
                                                        : QStringLiteral("Normal"));
  node->setText(4, withTimes && (row.UHRZEIT_VON > 0 || row.UHRZEIT_BIS > 0)
                       ? TimeRangeText(row.UHRZEIT_VON, row.UHRZEIT_BIS)
                       : QString());
  node->setText(5, withTimes && row.ZEIT_MIN > 0 ? MinutesText(row.ZEIT_MIN) : QString());
  node->setText(6, AmountText(quantityTexts_, QStringLiteral("0,.##"), row.MENGE));
  const std::optional<QString> type = TypeKey(row.TAETIGKEIT_ID);
  node->setText(7, type ? *type : row.INFO.trimmed().left(100));
  node->setText(8, AmountText(expenseTexts_, QStringLiteral("0,.00"), row.SPESEN));
  node->setCheckState(9, cedit::careCheckState(row.IS_ZUVERRECHNENBETREUER));
}

bool TfmBetreuungEdit::FillDetailNodeFromRow(TBaseDetail* detail, const TBaseStore& row,
                                             QTreeWidgetItem* node, bool& keep) {
  // The thousand reports of a case are filled from their snapshots, without each being copied
  // back into the record first; the few activities and services take the common way.
  if (!Betreuung || detail != Betreuung->Meldungen.get()) return false;
  if (row.Columns() != reportColumns_) {
    reportColumns_ = row.Columns();
    static const char* const names[] = {
        "DATUM", "ADRESSE_ID_MITARBEITER", "ART",     "UHRZEIT_VON",
        "UHRZEIT_BIS", "ZEIT_MIN",         "MENGE",   "TAETIGKEIT_ID",
        "INFO",  "SPESEN",                 "IS_ZUVERRECHNENBETREUER"};
    for (std::size_t i = 0; i < reportPositions_.size(); ++i)
      reportPositions_[i] = row.ColumnIndex(QString::fromLatin1(names[i]));
  }
  if (std::find(reportPositions_.begin(), reportPositions_.end(), -1) != reportPositions_.end())
    return false;
  // The values as the record would hold them: a snapshot keeps each in its column's type.
  const auto value = [&row, this](std::size_t column) -> const QVariant& {
    return row.ValueAt(reportPositions_[column]);
  };
  cedit::CareReportNodeValues report;
  report.DATUM = qdl::valueAs<QDate>(value(0));
  report.ADRESSE_ID_MITARBEITER = qdl::valueAs<int>(value(1));
  report.ART = qdl::valueAs<int>(value(2));
  report.UHRZEIT_VON = qdl::valueAs<int>(value(3));
  report.UHRZEIT_BIS = qdl::valueAs<int>(value(4));
  report.ZEIT_MIN = qdl::valueAs<int>(value(5));
  report.MENGE = qdl::valueAs<double>(value(6));
  report.TAETIGKEIT_ID = qdl::valueAs<int>(value(7));
  report.INFO = qdl::valueAs<QString>(value(8));
  report.SPESEN = qdl::valueAs<double>(value(9));
  report.IS_ZUVERRECHNENBETREUER = qdl::valueAs<bool>(value(10));
  // The record number, as the common way sets it.
  node->setData(cedit::kRecordNrColumn, Qt::DisplayRole, row.RecordNr());
  keep = true;
  FillReportNode(node, report);
  return true;
}


QTreeWidgetItem* TfmBetreuungEdit::NewDetailNode(TBaseDetail* detail, QTreeWidgetItem* parent) {
  // FillDetailNode sets every column of a list's nodes. A copy of an empty node that holds them
  // all takes their storage in one step; an empty node grows it column by column, which made a
  // tenth of opening a case with a thousand reports.
  const int list = !Betreuung                                  ? -1
                   : detail == Betreuung->Taetigkeiten.get() ? 0
                   : detail == Betreuung->Dienste.get()      ? 1
                   : detail == Betreuung->Meldungen.get()    ? 2
                                                             : -1;
  if (list < 0) return TfmBaseEditMaster::NewDetailNode(detail, parent);
  std::unique_ptr<QTreeWidgetItem>& shape = nodeShapes_[static_cast<std::size_t>(list)];
  if (!shape) {
    constexpr int kTexts[] = {8, 3, 9};  // the record number's column and the texts
    shape = std::make_unique<QTreeWidgetItem>();
    shape->setData(cedit::kRecordNrColumn, Qt::DisplayRole, 0);
    for (int column = 1; column < kTexts[list]; ++column) shape->setText(column, QString());
    if (list == 2) shape->setCheckState(9, Qt::Unchecked);
  }
  auto* node = new QTreeWidgetItem(*shape);
  if (parent) parent->addChild(node);
  return node;
}

// ---- pattern handling ---------------------------------------------------------------------

void TfmBetreuungEdit::ShowPatternPanels() {
  const int art = rgTaetigkeit_Art->itemIndex();
  gbTaetigkeit_Termin->setVisible(art == cedit::kArtNormal);
  if (art == cedit::kArtNachtdienst) {
    edTaetigkeit_Uhrzeit_von->clear();
    edTaetigkeit_Uhrzeit_bis->clear();
  }
  for (QWidget* time : {edTaetigkeit_Uhrzeit_von, edTaetigkeit_Uhrzeit_bis})
    CheckControl(time, qdl::CheckCache::Recheck, qdl::Interaction::Silent, qdl::CheckKind::Detail);
  const int pattern = rgTaetigkeit_Serientyp->itemIndex();
  const std::pair<QWidget*, int> panels[] = {{paTaeglich, cedit::kSerieTaeglich},
                                             {paWoechentlich, cedit::kSerieWoechentlich},
                                             {paMonatlich, cedit::kSerieMonatlich},
                                             {paJaehrlich, cedit::kSerieJaehrlich},
                                             {paLautVereinbarung, cedit::kSerieLautVereinbarung}};
  for (const auto& [panel, kind] : panels) panel->setVisible(pattern == kind);
  RecheckPatternControls();
}

void TfmBetreuungEdit::ClearPatternControls(QRadioButton* keep) {
  for (QRadioButton* button : {rbST_M_Art0, rbST_M_Art1, rbST_J_Art0, rbST_J_Art1})
    button->setChecked(button == keep);
  for (TEnhEdit* edit :
       {edST_T_Tage, edST_W_Woche, edST_M_Tag0, edST_M_Monat0, edST_M_Monat1, edST_J_Tag0})
    edit->clear();
  for (QComboBox* combo :
       {cbST_M_Tag1, cbST_M_WTag1, cbST_J_Monat0, cbST_J_Tag1, cbST_J_WTag1, cbST_J_Monat1})
    combo->setCurrentIndex(0);
  for (QCheckBox* box : {cbST_W_Montag, cbST_W_Dienstag, cbST_W_Mittwoch, cbST_W_Donnerstag,
                         cbST_W_Freitag, cbST_W_Samstag, cbST_W_Sonntag})
    box->setChecked(false);
}

void TfmBetreuungEdit::RecheckPatternControls() {
  for (QWidget* panel : {paTaeglich, paWoechentlich, paMonatlich, paJaehrlich, paLautVereinbarung})
    for (QWidget* control : panel->findChildren<QWidget*>())
      if (qobject_cast<TEnhEdit*>(control) || qobject_cast<QComboBox*>(control) ||
          qobject_cast<QAbstractButton*>(control))
        CheckControl(control, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                     qdl::CheckKind::Detail);
}

void TfmBetreuungEdit::rgTaetigkeit_SerientypClick() {
  ShowPatternPanels();
  ClearPatternControls();
  const QDate today = qdl::currentDateTime().date();
  switch (rgTaetigkeit_Serientyp->itemIndex()) {
    case cedit::kSerieTaeglich:
      edST_T_Tage->SetIntValue(1);
      break;
    case cedit::kSerieWoechentlich:
      edST_W_Woche->SetIntValue(1);
      break;
    case cedit::kSerieMonatlich:
      rbST_M_Art0->setChecked(true);
      edST_M_Tag0->SetIntValue(today.day());
      edST_M_Monat0->SetIntValue(1);
      break;
    case cedit::kSerieJaehrlich:
      rbST_J_Art0->setChecked(true);
      edST_J_Tag0->SetIntValue(today.day());
      cbST_J_Monat0->setCurrentIndex(today.month());
      break;
    default:
      break;
  }
  RecheckPatternControls();
}

void TfmBetreuungEdit::rgTaetigkeit_ArtClick() { ShowPatternPanels(); }

void TfmBetreuungEdit::rbST_M_ArtClick(QRadioButton* clicked) {
  ClearPatternControls(clicked);
  const QDate today = qdl::currentDateTime().date();
  if (clicked == rbST_M_Art0) {
    edST_M_Tag0->SetIntValue(today.day());
    edST_M_Monat0->SetIntValue(1);
  } else {
    cbST_M_Tag1->setCurrentIndex(1);
    edST_M_Monat1->SetIntValue(1);
    cbST_M_WTag1->setCurrentIndex(GetWeekdayNumber(today));
  }
  RecheckPatternControls();
}

void TfmBetreuungEdit::rbST_J_ArtClick(QRadioButton* clicked) {
  ClearPatternControls(clicked);
  const QDate today = qdl::currentDateTime().date();
  if (clicked == rbST_J_Art0) {
    edST_J_Tag0->SetIntValue(today.day());
    cbST_J_Monat0->setCurrentIndex(today.month());
  } else {
    cbST_J_Tag1->setCurrentIndex(1);
    cbST_J_WTag1->setCurrentIndex(GetWeekdayNumber(today));
    cbST_J_Monat1->setCurrentIndex(today.month());
  }
  RecheckPatternControls();
}

void TfmBetreuungEdit::cbST_WTagClick() {
  for (QCheckBox* box : {cbST_W_Montag, cbST_W_Dienstag, cbST_W_Mittwoch, cbST_W_Donnerstag,
                         cbST_W_Freitag, cbST_W_Samstag, cbST_W_Sonntag})
    CheckControl(box, qdl::CheckCache::Recheck, qdl::Interaction::Silent, qdl::CheckKind::Detail);
  ControlExit(cbST_W_Montag);
}

void TfmBetreuungEdit::cbMeldung_ArtChange() {
  for (TEnhEdit* edit : {edMeldung_Zeit, edMeldung_Uhrzeit_von, edMeldung_Uhrzeit_bis}) {
    edit->clear();
    CheckControl(edit, qdl::CheckCache::Recheck, qdl::Interaction::Silent, qdl::CheckKind::Detail);
  }
  ControlExit(cbMeldung_Art);
}

#include "care/fBetreuungEdit.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uNumberFormat.h"
#include "care/CareCaseNodeTexts.h"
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

}  // namespace betreuungedit

namespace cedit = betreuungedit;

TfmBetreuungEdit::TfmBetreuungEdit(QWidget* parent)
    : qdl::BoundEditWindow(parent), ui(std::make_unique<Ui::TfmBetreuungEdit>()) {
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
  nodeTexts_ = std::make_unique<qdl::CareCaseNodeTexts>();

  // The lookups of a loaded case show from the rows read for its tree names.
  auto* addresses = &nodeTexts_->Addresses();
  auto* types = &nodeTexts_->Types();
  const std::pair<TEnhEdit*, QLabel*> addressEdits[] = {
      {edAdresse_Id_Betreuter, laAdresse_Id_Betreuter},
      {edAdresse_Id_Rechnung, laAdresse_Id_Rechnung},
      {edTaetigkeit_Adresse_id_Mitarbeiter, laTaetigkeit_Adresse_id_Mitarbeiter},
      {edMeldung_Adresse_id_Mitarbeiter, laMeldung_Adresse_id_Mitarbeiter},
      {edDienst_Adresse_id, laDienst_Adresse_id}};
  for (const auto& [edit, label] : addressEdits) {
    TAdresse* address = edit == edAdresse_Id_Betreuter ? Adresse.get() : AdresseLookup.get();
    BindLookup(edit, address, label,
               [address] { return address->NAME1 + u' ' + address->VORNAME; });
    BindLookupRows(
        edit, *addresses, [addresses](int id) { return addresses->Cached(id); },
        [this](int id) { return nodeTexts_->AddressName(id); });
  }
  for (TEnhEdit* edit : {edTaetigkeit_Taetigkeit_id, edMeldung_Taetigkeit_id}) {
    BindLookup(edit, Taetigkeit.get());
    BindLookupRows(
        edit, *types, [types](int id) { return types->Cached(id); }, {});
  }

  using qdl::CheckKind;
  BindRequired(edvKey, CheckKind::Master);  // named as its caption reads
  BindRequired(edAdresse_Id_Betreuter, QStringLiteral("Betreute/r darf nicht leer sein."),
               CheckKind::Master);
  BindRequired(edAdresse_Id_Rechnung, QStringLiteral("Rechnungsanschrift darf nicht leer sein."),
               CheckKind::Master);
  const std::pair<TEnhEdit*, const char*> rowRequired[] = {
      {edTaetigkeit_Adresse_id_Mitarbeiter, "Adresse des Mitarbeiters muss angegeben sein"},
      {edTaetigkeit_Taetigkeit_id, "Tätigkeit des Mitarbeiters muss angegeben sein"},
      {edTaetigkeit_Beginn, "Ein Datum für den Beginn muss angegeben sein"},
      {edDienst_Adresse_id, "Adresse des Dienstes muss angegeben sein"},
      {edMeldung_Taetigkeit_id, "Tätigkeit des Mitarbeiters muss angegeben sein"},
      {edMeldung_Adresse_id_Mitarbeiter, "Adresse des Mitarbeiters muss angegeben sein"},
      {edMeldung_Datum, "Datum muss angegeben sein"}};
  for (const auto& [edit, message] : rowRequired)
    BindRequired(edit, QString::fromUtf8(message), CheckKind::Detail);
}

TfmBetreuungEdit::~TfmBetreuungEdit() = default;

void TfmBetreuungEdit::SetDataObject(TBaseVKey* dataObject) {
  qdl::BoundEditWindow::SetDataObject(dataObject);
  Betreuung = dynamic_cast<TBetreuung*>(dataObject);
  if (!Betreuung) return;
  TBetreuung& record = *Betreuung;
  BindFields({LookupKey(edAdresse_Id_Betreuter, record.ADRESSE_ID_BETREUTER),
              LookupKey(edAdresse_Id_Rechnung, record.ADRESSE_ID_RECHNUNG),
              qdl::bindField(edPreis1, record.PREIS1), qdl::bindField(edPreis2, record.PREIS2),
              qdl::bindField(edPreis3, record.PREIS3),
              qdl::bindField(meBeeintraechtigung, record.BEEINTRAECHTIGUNG),
              qdl::bindField(meUnterstuetzung, record.UNTERSTUETZUNG)});
  TBetreuung_Taetigkeit& activity = *record.Taetigkeiten;
  BindDetail({&activity, dxTaetigkeit, cedit::kRecordNrColumn, sbTaetigkeit_New,
              btTaetigkeit_Save, btTaetigkeit_Cancel, sbTaetigkeit_Delete, sbTaetigkeit_Copy},
             edTaetigkeit_Adresse_id_Mitarbeiter, ActivityFields(activity));
  TBetreuung_Meldung& report = *record.Meldungen;
  using qdl::ZeroTime;
  BindDetail({&report, dxMeldung, cedit::kRecordNrColumn, sbMeldung_New, btMeldung_Save,
              btMeldung_Cancel, sbMeldung_Delete, sbMeldung_Copy},
             cbMeldung_Art,
             {LookupKey(edMeldung_Adresse_id_Mitarbeiter, report.ADRESSE_ID_MITARBEITER),
              LookupKey(edMeldung_Taetigkeit_id, report.TAETIGKEIT_ID),
              qdl::bindPosition(cbMeldung_Art, report.ART),
              qdl::bindPosition(cbMeldung_Abgerechnet_ma, report.ABRECHNUNG_MA),
              qdl::bindPosition(cbMeldung_Abgerechnet_bt, report.ABRECHNUNG_BT),
              qdl::bindField(edMeldung_Datum, report.DATUM),
              qdl::bindMinutes(edMeldung_Uhrzeit_von, report.UHRZEIT_VON, ZeroTime::Empty),
              qdl::bindMinutes(edMeldung_Uhrzeit_bis, report.UHRZEIT_BIS, ZeroTime::Empty),
              qdl::bindMinutes(edMeldung_Zeit, report.ZEIT_MIN, ZeroTime::Empty),
              qdl::bindField(edMeldung_KM_Ge, report.ANZAHLKM_GE),
              qdl::bindField(edMeldung_KM_Re, report.ANZAHLKM_RE),
              qdl::bindField(meMeldung_Info, report.INFO),
              qdl::bindWhole(edMeldung_Menge, report.MENGE),
              qdl::bindField(edMeldung_Lohn, report.LOHN),
              qdl::bindField(cbMeldung_IS_zuverrechnen, report.IS_ZUVERRECHNENBETREUER),
              qdl::bindField(edMeldung_Spesen, report.SPESEN)});
  TBetreuung_Dienst& service = *record.Dienste;
  BindDetail({&service, dxDienst, cedit::kRecordNrColumn, sbDienst_New, btDienst_Save,
              btDienst_Cancel, sbDienst_Delete, nullptr},
             edDienst_Adresse_id,
             {LookupKey(edDienst_Adresse_id, service.ADRESSE_ID_DIENST),
              qdl::bindField(meDienst_Info, service.INFO)});
}

qdl::BoundFields TfmBetreuungEdit::ActivityFields(TBetreuung_Taetigkeit& row) {
  using qdl::bindField;
  using qdl::bindNonZero;
  using qdl::bindPosition;
  using qdl::ZeroTime;
  qdl::BoundFields fields{
      LookupKey(edTaetigkeit_Adresse_id_Mitarbeiter, row.ADRESSE_ID_MITARBEITER),
      bindField(edTaetigkeit_Beginn, row.BEGINN),
      bindField(edTaetigkeit_Ende, row.ENDE),
      bindField(edTaetigkeit_Lohn, row.LOHN),
      qdl::bindMinutes(edTaetigkeit_Fahrtzeit, row.FAHRTZEIT, ZeroTime::Shown),
      LookupKey(edTaetigkeit_Taetigkeit_id, row.TAETIGKEIT_ID),
      bindField(meTaetigkeit_Info, row.INFO),
      bindField(meTaetigkeit_Taetigkeit_info, row.TAETIGKEIT_INFO),
      qdl::bindIndex(rgTaetigkeit_Serientyp, row.SERIENTYP),
      qdl::bindIndex(rgTaetigkeit_Art, row.NACHT),
      qdl::bindMinutes(edTaetigkeit_Uhrzeit_von, row.UHRZEIT_VON, ZeroTime::Empty),
      qdl::bindMinutes(edTaetigkeit_Uhrzeit_bis, row.UHRZEIT_BIS, ZeroTime::Empty),
      // Only the chosen pattern is kept: values typed into another panel before go.
      {[this] { ClearPatternControls(); },
       [&row] {
         row.ST_LV_INFO.clear();
         for (int* column :
              {&row.ST_J_ART, &row.ST_J_TAG, &row.ST_J_MONAT, &row.ST_J_WTAG, &row.ST_M_ART,
               &row.ST_M_TAG, &row.ST_M_MONAT, &row.ST_M_WTAG, &row.ST_T_TAGE, &row.ST_W_WOCHE,
               &row.ST_W_MONTAG, &row.ST_W_DIENSTAG, &row.ST_W_MITTWOCH, &row.ST_W_DONNERSTAG,
               &row.ST_W_FREITAG, &row.ST_W_SAMSTAG, &row.ST_W_SONNTAG})
           *column = 0;
       },
       {}}};
  // The pattern's fields, each while its pattern (a month's or year's by its kind) is chosen.
  const auto when = [&fields, &row](int pattern, std::function<bool()> also,
                                    std::initializer_list<qdl::BoundField> panel) {
    for (const qdl::BoundField& field : panel)
      fields.push_back(qdl::onlyWhen(
          [&row, pattern, also] { return row.SERIENTYP == pattern && (!also || also()); },
          field));
  };
  const auto onDay = [](int& kind) { return [&kind] { return kind == 0; }; };
  const auto onWeekday = [](int& kind) { return [&kind] { return kind != 0; }; };
  when(cedit::kSerieTaeglich, {}, {bindNonZero(edST_T_Tage, row.ST_T_TAGE)});
  when(cedit::kSerieWoechentlich, {},
       {bindNonZero(edST_W_Woche, row.ST_W_WOCHE), bindField(cbST_W_Montag, row.ST_W_MONTAG),
        bindField(cbST_W_Dienstag, row.ST_W_DIENSTAG),
        bindField(cbST_W_Mittwoch, row.ST_W_MITTWOCH),
        bindField(cbST_W_Donnerstag, row.ST_W_DONNERSTAG),
        bindField(cbST_W_Freitag, row.ST_W_FREITAG), bindField(cbST_W_Samstag, row.ST_W_SAMSTAG),
        bindField(cbST_W_Sonntag, row.ST_W_SONNTAG)});
  when(cedit::kSerieMonatlich, {}, {qdl::bindChoice(rbST_M_Art0, rbST_M_Art1, row.ST_M_ART)});
  when(cedit::kSerieMonatlich, onDay(row.ST_M_ART),
       {bindNonZero(edST_M_Tag0, row.ST_M_TAG), bindNonZero(edST_M_Monat0, row.ST_M_MONAT)});
  when(cedit::kSerieMonatlich, onWeekday(row.ST_M_ART),
       {bindNonZero(edST_M_Monat1, row.ST_M_MONAT), bindPosition(cbST_M_Tag1, row.ST_M_TAG),
        bindPosition(cbST_M_WTag1, row.ST_M_WTAG)});
  when(cedit::kSerieJaehrlich, {}, {qdl::bindChoice(rbST_J_Art0, rbST_J_Art1, row.ST_J_ART)});
  when(cedit::kSerieJaehrlich, onDay(row.ST_J_ART),
       {bindNonZero(edST_J_Tag0, row.ST_J_TAG), bindPosition(cbST_J_Monat0, row.ST_J_MONAT)});
  when(cedit::kSerieJaehrlich, onWeekday(row.ST_J_ART),
       {bindPosition(cbST_J_Monat1, row.ST_J_MONAT), bindPosition(cbST_J_Tag1, row.ST_J_TAG),
        bindPosition(cbST_J_WTag1, row.ST_J_WTAG)});
  when(cedit::kSerieLautVereinbarung, {}, {bindField(edST_LV_Info, row.ST_LV_INFO)});
  return fields;
}

bool TfmBetreuungEdit::CheckDetailControl(QWidget* control, qdl::Interaction interaction) {
  if (!qdl::BoundEditWindow::CheckDetailControl(control, interaction)) return false;
  if (control == edMeldung_Taetigkeit_id && edMeldung_Lohn->GetFloatValue() == 0) {
    // A report without a wage takes the type's rate for its kind.
    TTaetigkeit& type = *Taetigkeit;
    if (type.FindByID(edMeldung_Taetigkeit_id->LookupID)) {
      edMeldung_Lohn->SetFloatValue(cbMeldung_Art->currentIndex() == cedit::kMeldungWochenende
                                        ? type.LOHN_WOCHENENDE
                                        : type.LOHN);
      CheckControl(edMeldung_Lohn, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                   qdl::CheckKind::Detail);
    }
  }
  return CheckActivityControl(control) && CheckReportControl(control);
}

bool TfmBetreuungEdit::CheckActivityControl(QWidget* control) {
  if (control == rgTaetigkeit_Serientyp)
    return CheckCondition(rgTaetigkeit_Serientyp->itemIndex() >= 0, control,
                          QStringLiteral("Ein Serientyp muss angegeben sein"));
  if (control == rgTaetigkeit_Art)
    return CheckCondition(rgTaetigkeit_Art->itemIndex() >= 0, control,
                          QStringLiteral("Eine Art muss angegeben sein"));
  const bool normal = rgTaetigkeit_Art->itemIndex() == cedit::kArtNormal;
  if (control == edTaetigkeit_Uhrzeit_von && normal)
    return CheckCondition(qdl::minutesOf(edTaetigkeit_Uhrzeit_von) != 0, control,
                          QStringLiteral("Eine Beginnzeit für den Termin muss angegeben sein"));
  if (control == edTaetigkeit_Uhrzeit_bis && normal)
    return CheckCondition(qdl::minutesOf(edTaetigkeit_Uhrzeit_bis) != 0, control,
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
  if (control == edMeldung_Lohn)
    return CheckCondition(edMeldung_Lohn->GetFloatValue() != 0, control,
                          QStringLiteral("Lohn muss angegeben sein"));
  if (control == edMeldung_Menge)
    return CheckCondition(edMeldung_Menge->GetIntValue() != 0, control,
                          QStringLiteral("Menge muss angegeben sein"));
  const int von = qdl::minutesOf(edMeldung_Uhrzeit_von);
  const int bis = qdl::minutesOf(edMeldung_Uhrzeit_bis);
  if ((control == edMeldung_Uhrzeit_von || control == edMeldung_Uhrzeit_bis) && von != 0 &&
      bis != 0) {
    edMeldung_Zeit->setText(bis - von != 0 ? MinutesToTimeText(bis - von, false) : QString());
    if (bis == von) edMeldung_Zeit->setText(MinutesToTimeText(0, false));
  }
  if (control == edMeldung_Zeit) {
    // A duration typed against the times leaves no times that contradict it.
    if (qdl::minutesOf(edMeldung_Zeit) != bis - von) {
      edMeldung_Uhrzeit_von->clear();
      edMeldung_Uhrzeit_bis->clear();
    }
    for (QWidget* time : {edMeldung_Uhrzeit_von, edMeldung_Uhrzeit_bis})
      CheckControl(time, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                   qdl::CheckKind::Detail);
  }
  const bool withTimes = kind == 0 || kind == cedit::kMeldungWochenende;
  const int zeit = qdl::minutesOf(edMeldung_Zeit);
  if (control == edMeldung_Uhrzeit_von && withTimes)
    return CheckCondition(qdl::minutesOf(edMeldung_Uhrzeit_von) != 0 || zeit != 0, control,
                          QStringLiteral("\"Uhrzeit von\" muss angegeben sein"));
  if (control == edMeldung_Uhrzeit_bis && withTimes)
    return CheckCondition(qdl::minutesOf(edMeldung_Uhrzeit_bis) != 0 || zeit != 0, control,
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
  qdl::BoundEditWindow::SetReadOnlyState();
  edvKey->setReadOnly(true);
}

void TfmBetreuungEdit::LoadControls() {
  // The lookups show from the rows read for the tree names.
  nodeTexts_->Prefetch(*Betreuung);
  qdl::BoundEditWindow::LoadControls();
  LoadDetailTree(Betreuung->Taetigkeiten.get(), dxTaetigkeit);
  LoadDetailTree(Betreuung->Dienste.get(), dxDienst);
  LoadDetailTree(Betreuung->Meldungen.get(), dxMeldung);
}

void TfmBetreuungEdit::StoreControls() {
  // A maximum that cannot be read raises: the save fails and the window stays open.
  if (Betreuung->NumericKey) drawnKey_->DrawIfEmpty();
  qdl::BoundEditWindow::StoreControls();
}

void TfmBetreuungEdit::SetDetailDefaults(TBaseDetail* detail) {
  qdl::BoundEditWindow::SetDetailDefaults(detail);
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

void TfmBetreuungEdit::EnableDetailButtons(TBaseDetail* detail,
                                           const qdl::DetailButtonStates& states) {
  qdl::BoundEditWindow::EnableDetailButtons(detail, states);
  sbTaetigkeit_Copy->setEnabled(true);
  sbMeldung_Copy->setEnabled(true);
}

void TfmBetreuungEdit::LoadDetailControls(TBaseDetail* detail) {
  qdl::BoundEditWindow::LoadDetailControls(detail);
  if (!Betreuung) return;
  if (detail == Betreuung->Taetigkeiten.get())
    ShowPatternPanels();
  else if (detail == Betreuung->Meldungen.get())
    UpdateReportTimeControls();
}

void TfmBetreuungEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  qdl::BoundEditWindow::FillDetailNode(detail, node, keep);
  if (!Betreuung) return;
  if (detail == Betreuung->Taetigkeiten.get())
    nodeTexts_->FillActivity(node, *Betreuung->Taetigkeiten);
  else if (detail == Betreuung->Dienste.get())
    nodeTexts_->FillService(node, *Betreuung->Dienste);
  else if (detail == Betreuung->Meldungen.get())
    nodeTexts_->FillReport(node, *Betreuung->Meldungen);
}

bool TfmBetreuungEdit::FillDetailNodeFromRow(TBaseDetail* detail, const TBaseStore& row,
                                             QTreeWidgetItem* node, bool& keep) {
  // The thousand reports of a case are filled from their snapshots, without each being copied
  // back into the record first; the few activities and services take the common way.
  if (!Betreuung || detail != Betreuung->Meldungen.get() || !nodeTexts_->FillReport(node, row))
    return false;
  // The record number, as the common way sets it.
  node->setData(cedit::kRecordNrColumn, Qt::DisplayRole, row.RecordNr());
  keep = true;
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
  if (list < 0) return qdl::BoundEditWindow::NewDetailNode(detail, parent);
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

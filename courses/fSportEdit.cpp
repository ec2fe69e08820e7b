/*
 * Edits a sport event with its four lists: units, athletes, trainers and billing lines. The
 * constructor takes over the designed controls and sets up lookups and checks that do not depend
 * on a record; SetDataObject then binds the event and the current row of each list. Rows pass
 * through the same hooks: SetDetailDefaults prepares a new one, LoadDetailControls shows it,
 * StoreDetailControls takes it back and FillDetailNode writes its tree line. Trainer rates feed
 * the billing lines, either one by one when a fee kind is chosen or together through the fill
 * button. Sport has to be set before controls are loaded or lists are sorted, since those steps
 * use it unchecked.
 */
#include "courses/fSportEdit.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uNumberFormat.h"
#include "courses/SportRows.h"
#include "courses/uFunktion.h"
#include "courses/uSport.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/MarkedRowDelegate.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembersService.h"
#include "ui_fSportEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace sportedit {

// Column 0 carries the record number of the row behind a tree node, and the constructor hides it
// in each of the four trees. The constants below must match the column order of the designed form.
constexpr int kRecordNrColumn = 0;
// Unit tree.
constexpr int kEinheitDatum = 1;
constexpr int kEinheitVon = 2;
constexpr int kEinheitBis = 3;
// Athlete tree.
constexpr int kTeilnehmerNummer = 1;
constexpr int kTeilnehmerName = 2;
constexpr int kTeilnehmerMitglied = 3;
constexpr int kTeilnehmerBegleitpersonen = 4;
constexpr int kTeilnehmerBeitragBezahlt = 5;
constexpr int kTeilnehmerStatus = 6;
constexpr int kTeilnehmerPreis = 7;
constexpr int kTeilnehmerBezahlt = 8;
constexpr int kTeilnehmerBezahltAm = 9;
constexpr int kTeilnehmerAnmeldeformular = 10;
constexpr int kTeilnehmerZeugnis = 11;
constexpr int kTeilnehmerInfo = 12;
// Trainer tree.
constexpr int kBetreuerNummer = 1;
constexpr int kBetreuerName = 2;
constexpr int kBetreuerFunktion = 3;
constexpr int kBetreuerArt = 4;
constexpr int kBetreuerTag = 5;
constexpr int kBetreuerHalbtag = 6;
constexpr int kBetreuerStunde = 7;
// Billing tree.
constexpr int kAbrechnungDatum = 1;
constexpr int kAbrechnungName = 2;
constexpr int kAbrechnungArt = 3;
constexpr int kAbrechnungMenge = 4;
constexpr int kAbrechnungPreis = 5;
constexpr int kAbrechnungBetrag = 6;

// The pattern gives grouped thousands and two decimals: 1234.5 reads as 1,234.50, apart from the
// separators in use.
QString money(double value) { return qdl::formatFloat(QStringLiteral("0,.00"), value); }

void alignRight(QTreeWidgetItem* node, std::initializer_list<int> columns) {
  for (int column : columns) node->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace sportedit

namespace sedit = sportedit;

TfmSportEdit::TfmSportEdit(QWidget* parent)
    : TourEditWindow(parent), ui(std::make_unique<Ui::TfmSportEdit>()) {
  setObjectName(QStringLiteral("fmSportEdit"));
  ui->setupUi(this);
  // Comes after setupUi, before which none of the designed widgets exist.
  AdoptTourControls();
  edBetrag = ui->edBetrag;
  tsEinheit = ui->tsEinheit;
  tsAbrechnung = ui->tsAbrechnung;
  dxEinheit = ui->dxEinheit;
  sbEinheit_New = ui->sbEinheit_New;
  sbEinheit_Delete = ui->sbEinheit_Delete;
  btEinheit_Save = ui->btEinheit_Save;
  btEinheit_Cancel = ui->btEinheit_Cancel;
  edEinheit_Datum = ui->edEinheit_Datum;
  edEinheitBegin_Zeit = ui->edEinheitBegin_Zeit;
  edEinheitBegin_Ort = ui->edEinheitBegin_Ort;
  edEinheitEnde_Zeit = ui->edEinheitEnde_Zeit;
  edEinheitEnde_Ort = ui->edEinheitEnde_Ort;
  cbTeilnehmer_Anmeldeformular = ui->cbTeilnehmer_Anmeldeformular;
  cbTeilnehmer_ArztlichesZeugnis = ui->cbTeilnehmer_ArztlichesZeugnis;
  edTeilnehmer_AnzahlBetreuer = ui->edTeilnehmer_AnzahlBetreuer;
  edBetreuer_Funktion_id = ui->edBetreuer_Funktion_id;
  edBetreuer_Halbtageshonorar = ui->edBetreuer_Halbtageshonorar;
  edBetreuer_Stundenlohn = ui->edBetreuer_Stundenlohn;
  cbBetreuer_ArtAnstellung = ui->cbBetreuer_ArtAnstellung;
  dxAbrechnung = ui->dxAbrechnung;
  sbAbrechnung_New = ui->sbAbrechnung_New;
  sbAbrechnung_Delete = ui->sbAbrechnung_Delete;
  sbPositionAbrechnung_Fuellen = ui->sbPositionAbrechnung_Fuellen;
  btAbrechnung_Save = ui->btAbrechnung_Save;
  btAbrechnung_Cancel = ui->btAbrechnung_Cancel;
  edAbrechnung_Datum = ui->edAbrechnung_Datum;
  edAbrechnung_Adresse_id = ui->edAbrechnung_Adresse_id;
  laAbrechnung_Adresse_id = ui->laAbrechnung_Adresse_id;
  cbAbrechnung_Spesenart = ui->cbAbrechnung_Spesenart;
  edAbrechnung_Preis = ui->edAbrechnung_Preis;
  edAbrechnung_Menge = ui->edAbrechnung_Menge;
  cbAbrechnung_IsAbgerechnet = ui->cbAbrechnung_IsAbgerechnet;
  edAbrechnung_Abgerechnetam = ui->edAbrechnung_Abgerechnetam;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Sport"));
  edvKey->setMaxLength(30);
  pcDetail->setCurrentWidget(tsEinheit);
  // The record number is needed in the node but means nothing to the user.
  for (QTreeWidget* tree : {dxEinheit, dxTeilnehmer, dxBetreuer, dxAbrechnung})
    tree->setColumnHidden(sedit::kRecordNrColumn, true);
  dxTeilnehmer->setItemDelegate(new qdl::MarkedRowDelegate(dxTeilnehmer, sedit::kTeilnehmerStatus,
                                                           QStringLiteral("definitv"),
                                                           qdl::confirmedRowColour()));

  // Each input control whose leaving should be handled has to be in this list, so a new field must
  // be added here as well. The element type is spelled out because the controls are of different
  // classes.
  for (QWidget* control : std::initializer_list<QWidget*>{edDatum_Von,
                                                          edDatum_Bis,
                                                          edBegin_Zeit,
                                                          edBegin_Ort,
                                                          edEnde_Zeit,
                                                          edEnde_Ort,
                                                          edMax_Teilnehmer,
                                                          edMin_Betreuer,
                                                          edBetrag,
                                                          meInfo,
                                                          edEinheit_Datum,
                                                          edEinheitBegin_Zeit,
                                                          edEinheitBegin_Ort,
                                                          edEinheitEnde_Zeit,
                                                          edEinheitEnde_Ort,
                                                          edTeilnehmer_Adresse_id,
                                                          edTeilnehmer_Nummer,
                                                          edTeilnehmer_Preis,
                                                          cbTeilnehmer_Status,
                                                          cbTeilnehmer_BEZAHLT,
                                                          edTeilnehmer_Bezahlt_am,
                                                          cbTeilnehmer_Anmeldeformular,
                                                          cbTeilnehmer_ArztlichesZeugnis,
                                                          edTeilnehmer_AnzahlBetreuer,
                                                          meTeilnehmer_Info,
                                                          edBetreuer_Adresse_id,
                                                          edBetreuer_Nummer,
                                                          edBetreuer_Funktion_id,
                                                          edBetreuer_Tageshonorar,
                                                          edBetreuer_Halbtageshonorar,
                                                          edBetreuer_Stundenlohn,
                                                          cbBetreuer_ArtAnstellung,
                                                          edAbrechnung_Datum,
                                                          edAbrechnung_Adresse_id,
                                                          cbAbrechnung_Spesenart,
                                                          edAbrechnung_Preis,
                                                          edAbrechnung_Menge,
                                                          cbAbrechnung_IsAbgerechnet,
                                                          edAbrechnung_Abgerechnetam})
    BindControlExit(control);
  BindLookupButtons({edTeilnehmer_Adresse_id, edBetreuer_Adresse_id, edBetreuer_Funktion_id,
                     edAbrechnung_Adresse_id});
  // This signal also fires when code sets the index, for example while a row is loaded; the
  // handler tells the cases apart with loadingRow_.
  connect(cbAbrechnung_Spesenart, &QComboBox::currentIndexChanged, this,
          [this] { qdl::guarded([this] { cbAbrechnung_SpesenartChange(); }); });
  // The clicked signal is sent for user clicks but not for setChecked, so loading a line leaves
  // its billing date alone.
  connect(cbAbrechnung_IsAbgerechnet, &QAbstractButton::clicked, this,
          [this] { qdl::guarded([this] { cbAbrechnung_IsAbgerechnetClick(); }); });
  connect(sbPositionAbrechnung_Fuellen, &QAbstractButton::clicked, this,
          [this] { qdl::guarded([this] { sbPositionAbrechnung_FuellenClick(); }); });

  // One address record serves the lookups of athletes, trainers and billing lines, so it holds
  // whichever person was read last.
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Funktion = qdl::createRecord<TFunktion>();
  // Reads the shared record at the moment of the call, so the name belongs to the address that
  // record holds just then.
  const auto name = [this] { return Adresse->NAME1 + u' ' + Adresse->VORNAME; };
  BindPersonLookups(Adresse.get(), name,
                    QStringLiteral("Adresse des Sportlers muss angegeben sein"),
                    QStringLiteral("Adresse des Trainiers muss angegeben sein"));
  // The billing page is not one of the two person pages bound above, so its address field needs
  // its own lookup and rule.
  BindLookup(edAbrechnung_Adresse_id, Adresse.get(), laAbrechnung_Adresse_id, name);
  BindLookupRule(edAbrechnung_Adresse_id, LookupRule::Required,
                 QStringLiteral("Adresse des Trainers muss angegeben sein"));
  // The role is optional.
  BindLookup(edBetreuer_Funktion_id, Funktion.get());
  BindLookupRule(edBetreuer_Funktion_id, LookupRule::Dropped);
  BindRequired(edvKey);  // named as its caption reads
  BindRequired(edDatum_Von, QStringLiteral("Datum von darf nicht leer sein."));
  BindRequired(edDatum_Bis, QStringLiteral("Datum bis darf nicht leer sein."));
  // Marked as a detail check because it concerns the billing row being edited and not the event
  // itself.
  BindRequired(edAbrechnung_Datum, QStringLiteral("Datum der Abrechnung muss angegeben sein"),
               qdl::CheckKind::Detail);
  // The fee of the year in which the event starts.
  SetMembershipQueries(
      [this](int addressID) { return IsActiveMember(addressID, Sport->Connection()); },
      [this](int addressID, int year) {
        // The connection is taken from Sport when the question is asked, not when the query is set
        // up; the constructor runs while no event is present yet.
        return IsMembershipFeePaid(addressID, year, Sport->Connection());
      });
}

TfmSportEdit::~TfmSportEdit() = default;

// Binds the event first and then the four lists, each to the current row of its detail object.
// With a record of another type Sport is null and the window has no bindings of its own.
void TfmSportEdit::SetDataObject(TBaseVKey* dataObject) {
  TourEditWindow::SetDataObject(dataObject);
  Sport = dynamic_cast<TSport*>(dataObject);
  if (!Sport) return;
  TSport& record = *Sport;
  // The fields shared by tours come from the base class; the price is what a sport event adds to
  // them.
  qdl::BoundFields fields = TourFields(record);
  fields.push_back(qdl::bindField(edBetrag, record.BETRAG));
  BindFields(std::move(fields));
  TSport_Einheit& unit = *record.Einheit;
  // Names the row, its tree, the record number column and the buttons for new, save, cancel and
  // delete, followed by the fields that make up a row.
  BindDetail({&unit, dxEinheit, sedit::kRecordNrColumn, sbEinheit_New, btEinheit_Save,
              btEinheit_Cancel, sbEinheit_Delete, nullptr},
             edEinheit_Datum,
             {qdl::bindField(edEinheit_Datum, unit.DATUM),
              qdl::bindField(edEinheitBegin_Zeit, unit.BEGIN_ZEIT),
              qdl::bindField(edEinheitBegin_Ort, unit.BEGIN_ORT),
              qdl::bindField(edEinheitEnde_Zeit, unit.ENDE_ZEIT),
              qdl::bindField(edEinheitEnde_Ort, unit.ENDE_ORT)});
  TSport_Teilnehmer& athlete = *record.Teilnehmer;
  // The common athlete fields come from the base class; the registration form, the medical
  // certificate and the number of accompanying persons are added for sport. The address is handed
  // over separately below because it is a lookup key.
  qdl::BoundFields athleteFields =
      TeilnehmerFields(athlete.NUMMER, athlete.BETRAG, athlete.STATUS, athlete.IS_BEZAHLT,
                       athlete.BEZAHLT_AM, athlete.INFO);
  athleteFields.insert(
      athleteFields.end(),
      {qdl::bindField(cbTeilnehmer_Anmeldeformular, athlete.IS_ANMELDEFORMULAR),
       qdl::bindField(cbTeilnehmer_ArztlichesZeugnis, athlete.IS_AERZTLICHESZEUGNIS),
       qdl::bindField(edTeilnehmer_AnzahlBetreuer, athlete.ANZAHL_BEGLEITPERSONEN)});
  BindPersonPage(Person::Teilnehmer, &athlete, sedit::kRecordNrColumn, athlete.ADRESSE_ID,
                 std::move(athleteFields));
  // The half-day fee, hourly rate, role and kind of employment extend the common trainer fields.
  // The kind of employment is stored as the text of the box, not as its position.
  TSport_Betreuer& trainer = *record.Betreuer;
  qdl::BoundFields trainerFields = BetreuerFields(trainer.NUMMER, trainer.HONORAR_TAG);
  trainerFields.insert(
      trainerFields.end(),
      {// The role is optional: an empty field stores none.
       LookupKey(edBetreuer_Funktion_id, trainer.FUNKTION_ID, qdl::KeyUse::EmptyIsNone),
       qdl::bindField(edBetreuer_Halbtageshonorar, trainer.HONORAR_HALBTAG),
       qdl::bindField(edBetreuer_Stundenlohn, trainer.HONORAR_STUNDE),
       qdl::bindText(cbBetreuer_ArtAnstellung, trainer.ART_ANSTELLUNG)});
  BindPersonPage(Person::Betreuer, &trainer, sedit::kRecordNrColumn, trainer.ADRESSE_ID,
                 std::move(trainerFields));
  // The expense kind is stored as the index of the box, which lets cbAbrechnung_SpesenartChange
  // compare the two directly. BETRAG has no field here because StoreDetailControls works it out
  // from price and quantity.
  TSport_Abrechnung& line = *record.Abrechnung;
  BindDetail({&line, dxAbrechnung, sedit::kRecordNrColumn, sbAbrechnung_New, btAbrechnung_Save,
              btAbrechnung_Cancel, sbAbrechnung_Delete, nullptr},
             edAbrechnung_Datum,
             {qdl::bindField(edAbrechnung_Datum, line.DATUM),
              LookupKey(edAbrechnung_Adresse_id, line.ADRESSE_ID),
              qdl::bindIndex(cbAbrechnung_Spesenart, line.SPESEN_ART),
              qdl::bindField(edAbrechnung_Preis, line.PREIS),
              qdl::bindField(edAbrechnung_Menge, line.MENGE),
              qdl::bindField(cbAbrechnung_IsAbgerechnet, line.IS_ABGERECHNET),
              qdl::bindField(edAbrechnung_Abgerechnetam, line.ABGERECHNET_AM)});
  // After the list's own handlers: a confirmed athlete is counted and takes its place by
  // number; a confirmed trainer is counted. Deleting a row does not recount.
  connect(btTeilnehmer_Save, &QAbstractButton::clicked, this, [this] {
    // Qt calls slots in the order they were connected, so this connection must stay below
    // BindPersonPage. Otherwise the counts and the order would be taken before the row is stored.
    qdl::guarded([this] {
      RefreshTeilnehmerCounters();
      SortTeilnehmer();
    });
  });
  connect(btBetreuer_Save, &QAbstractButton::clicked, this,
          [this] { qdl::guarded([this] { RefreshBetreuerCount(); }); });
}

// Shows the whole event: the base class loads the event's own fields, then each list is loaded in
// turn. The counters follow their lists, and the units page comes to the front on each load,
// whichever page was open before.
void TfmSportEdit::LoadControls() {
  TourEditWindow::LoadControls();
  pcDetail->setCurrentWidget(tsEinheit);
  LoadDetailTree(Sport->Einheit.get(), dxEinheit);
  LoadDetailTree(Sport->Teilnehmer.get(), dxTeilnehmer);
  RefreshTeilnehmerCounters();
  LoadDetailTree(Sport->Betreuer.get(), dxBetreuer);
  RefreshBetreuerCount();
  LoadDetailTree(Sport->Abrechnung.get(), dxAbrechnung);
}

// The membership marks are asked once per athlete each time the athletes' tree is loaded.
void TfmSportEdit::LoadDetailTree(TBaseDetail* detail, QTreeWidget* tree) {
  // Must precede the base class call, as filling the nodes asks for the marks again; marks kept
  // from an earlier load could be out of date.
  if (Sport && detail == Sport->Teilnehmer.get()) ForgetMembershipMarks();
  TourEditWindow::LoadDetailTree(detail, tree);
}

// Filling the controls changes the index of cbAbrechnung_Spesenart and so calls its handler.
// Without loadingRow_, merely selecting a line with price 0 could put in the trainer's rate and
// make the line look changed.
void TfmSportEdit::LoadDetailControls(TBaseDetail* detail) {
  loadingRow_ = true;
  TourEditWindow::LoadDetailControls(detail);
  loadingRow_ = false;
}

// The amount is worked out after the base class has moved price and quantity into the row; before
// that it would use the old values. A price of 120 and a quantity of 2.5 give 300. The product is
// not rounded here.
void TfmSportEdit::StoreDetailControls(TBaseDetail* detail) {
  TourEditWindow::StoreDetailControls(detail);
  if (detail != Sport->Abrechnung.get()) return;
  TSport_Abrechnung& row = *Sport->Abrechnung;
  row.BETRAG = row.PREIS * row.MENGE;
}

// Writes the current row of the given detail into its node, so the detail must already stand on
// the row meant. The list is recognised by comparing pointers; whatever is not units, athletes or
// trainers is treated as billing.
void TfmSportEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TourEditWindow::FillDetailNode(detail, node, keep);
  // A date that is not set leaves the cell empty.
  const auto day = [](const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
  };
  if (detail == Sport->Einheit.get()) {
    const TSport_Einheit& row = *Sport->Einheit;
    node->setText(sedit::kEinheitDatum, day(row.DATUM));
    // Time and place share a cell, as in 08:00 - Bern. The dash remains when one of them is empty.
    node->setText(sedit::kEinheitVon, row.BEGIN_ZEIT + QStringLiteral(" - ") + row.BEGIN_ORT);
    node->setText(sedit::kEinheitBis, row.ENDE_ZEIT + QStringLiteral(" - ") + row.ENDE_ORT);
  } else if (detail == Sport->Teilnehmer.get()) {
    const TSport_Teilnehmer& row = *Sport->Teilnehmer;
    node->setText(sedit::kTeilnehmerNummer, QString::number(row.NUMMER));
    node->setText(sedit::kTeilnehmerName, PersonName(row.ADRESSE_ID));
    SetCheckColumn(node, sedit::kTeilnehmerMitglied, ActiveMemberMark(row.ADRESSE_ID));
    node->setText(sedit::kTeilnehmerBegleitpersonen, QString::number(row.ANZAHL_BEGLEITPERSONEN));
    // The year is read from the record and not from edDatum_Von, so a start date that is typed but
    // not yet stored has no effect here.
    SetCheckColumn(node, sedit::kTeilnehmerBeitragBezahlt,
                   FeePaidMark(row.ADRESSE_ID, Sport->DATUM_VON.year()));
    node->setText(sedit::kTeilnehmerStatus, qdl::sportGridStatusText(row.STATUS));
    node->setText(sedit::kTeilnehmerPreis, sedit::money(row.BETRAG));
    SetCheckColumn(node, sedit::kTeilnehmerBezahlt, row.IS_BEZAHLT);
    node->setText(sedit::kTeilnehmerBezahltAm, day(row.BEZAHLT_AM));
    SetCheckColumn(node, sedit::kTeilnehmerAnmeldeformular, row.IS_ANMELDEFORMULAR);
    SetCheckColumn(node, sedit::kTeilnehmerZeugnis, row.IS_AERZTLICHESZEUGNIS);
    node->setText(sedit::kTeilnehmerInfo, row.INFO.trimmed());
    sedit::alignRight(node, {sedit::kTeilnehmerPreis});
  } else if (detail == Sport->Betreuer.get()) {
    const TSport_Betreuer& row = *Sport->Betreuer;
    node->setText(sedit::kBetreuerNummer, QString::number(row.NUMMER));
    node->setText(sedit::kBetreuerName, PersonName(row.ADRESSE_ID));
    node->setText(sedit::kBetreuerFunktion, RoleName(row.FUNKTION_ID));
    node->setText(sedit::kBetreuerArt, row.ART_ANSTELLUNG);
    node->setText(sedit::kBetreuerTag, sedit::money(row.HONORAR_TAG));
    node->setText(sedit::kBetreuerHalbtag, sedit::money(row.HONORAR_HALBTAG));
    node->setText(sedit::kBetreuerStunde, sedit::money(row.HONORAR_STUNDE));
    sedit::alignRight(node, {sedit::kBetreuerTag, sedit::kBetreuerHalbtag, sedit::kBetreuerStunde});
    // Keeps the count shown in step with the rows whenever a trainer line is written, not just
    // after saving one.
    RefreshBetreuerCount();
  } else {
    const TSport_Abrechnung& row = *Sport->Abrechnung;
    node->setText(sedit::kAbrechnungDatum, day(row.DATUM));
    node->setText(sedit::kAbrechnungName, PersonName(row.ADRESSE_ID));
    node->setText(sedit::kAbrechnungArt, qdl::sportBillingKindText(row.SPESEN_ART));
    // Up to three decimals without trailing zeros: 2.5 stays 2.5 and 3 stays 3.
    node->setText(sedit::kAbrechnungMenge, qdl::formatFloat(QStringLiteral("0,.###"), row.MENGE));
    node->setText(sedit::kAbrechnungPreis, sedit::money(row.PREIS));
    // Shows the stored amount and does not multiply again, so a line must have its BETRAG set
    // before it is drawn.
    node->setText(sedit::kAbrechnungBetrag, sedit::money(row.BETRAG));
    sedit::alignRight(node,
                      {sedit::kAbrechnungMenge, sedit::kAbrechnungPreis, sedit::kAbrechnungBetrag});
  }
}

// The defaults go into the new row as well: a row holding only its defaults is no unconfirmed
// change.
void TfmSportEdit::SetDetailDefaults(TBaseDetail* detail) {
  // A unit starts with the times and places of the event. They are read from the edit fields, so
  // changes to the event that are not saved yet count as well. The date is left for the user to
  // enter.
  if (detail == Sport->Einheit.get()) {
    TSport_Einheit& row = *Sport->Einheit;
    row.BEGIN_ZEIT = edBegin_Zeit->text();
    row.BEGIN_ORT = edBegin_Ort->text();
    row.ENDE_ZEIT = edEnde_Zeit->text();
    row.ENDE_ORT = edEnde_Ort->text();
    edEinheitBegin_Zeit->setText(row.BEGIN_ZEIT);
    edEinheitBegin_Ort->setText(row.BEGIN_ORT);
    edEinheitEnde_Zeit->setText(row.ENDE_ZEIT);
    edEinheitEnde_Ort->setText(row.ENDE_ORT);
    return;
  }
  // Billing lines get no defaults.
  if (detail != Sport->Teilnehmer.get() && detail != Sport->Betreuer.get()) return;
  // Numbers come from the rows of the same list, so athletes and trainers are numbered
  // independently of each other.
  const int number = qdl::sportNextNumber(RowNumbers(*detail));
  if (detail == Sport->Betreuer.get()) {
    Sport->Betreuer->NUMMER = number;
    edBetreuer_Nummer->SetIntValue(number);
    return;
  }
  TSport_Teilnehmer& row = *Sport->Teilnehmer;
  row.NUMMER = number;
  // The athlete's price starts as the event price now in the field and can then be changed for
  // that athlete. Later changes to the event price do not touch this row.
  row.BETRAG = edBetrag->GetFloatValue();
  edTeilnehmer_Nummer->SetIntValue(number);
  edTeilnehmer_Preis->SetFloatValue(row.BETRAG);
}

// Counts the athletes by status from the record's rows, not from the tree. The four numbers must
// be passed in the order registered, confirmed, waiting, cancelled, because ShowTeilnehmerCounts
// receives them by position.
void TfmSportEdit::RefreshTeilnehmerCounters() {
  if (!Sport) return;
  const qdl::SportStatusCounts counts = qdl::countSportStatuses(*Sport);
  ShowTeilnehmerCounts(counts.Total,
                       {counts.Angemeldet, counts.Definitiv, counts.Wartet, counts.Storniert});
}

// May be called before an event is set and then does nothing.
void TfmSportEdit::RefreshBetreuerCount() {
  if (Sport) ShowBetreuerCount(Sport->Betreuer->GetRowCount());
}

// A fee kind takes the rate of the line's trainer, unless the line keeps its kind and already
// has a price (typed by hand).
void TfmSportEdit::cbAbrechnung_SpesenartChange() {
  // Setting the index from code while a row is loaded is no choice by the user and must not alter
  // the price.
  if (loadingRow_ || !Sport) return;
  const int kind = cbAbrechnung_Spesenart->currentIndex();
  const int address = edAbrechnung_Adresse_id->LookupID;
  // Kinds up to Spesen have no rate to look up, and address 0 means that no trainer has been
  // chosen yet.
  if (kind <= TSport_Abrechnung::Spesen || address == 0) return;
  // Compares the box with the kind held in the row. If a day fee was lowered by hand from 300 to
  // 250, choosing another kind and then the day fee again keeps whatever price the field shows at
  // that point, while a kind that differs from the row brings in its own rate.
  if (edAbrechnung_Preis->GetFloatValue() != 0 && kind == Sport->Abrechnung->SPESEN_ART) return;
  // Looks through the stored rows by address without moving the current trainer row. The first
  // match decides, even if the same person is listed twice. When the person is not among the
  // trainers, the price stays as it is.
  for (const auto& row : Sport->Betreuer->Rows()) {
    if (row->Value(QStringLiteral("ADRESSE_ID")).toInt() != address) continue;
    // A kind that is neither day nor half-day fee is charged by the hour.
    const char* rate = kind == TSport_Abrechnung::Tageshonorar       ? "HONORAR_TAG"
                       : kind == TSport_Abrechnung::Halbtageshonorar ? "HONORAR_HALBTAG"
                                                                     : "HONORAR_STUNDE";
    edAbrechnung_Preis->SetFloatValue(row->Value(QString::fromLatin1(rate)).toDouble());
    return;
  }
}

// Fills in today's date when the field has none; a valid date that is already there is kept.
void TfmSportEdit::cbAbrechnung_IsAbgerechnetClick() {
  if (!edAbrechnung_Abgerechnetam->GetDateValue().isValid())
    edAbrechnung_Abgerechnetam->SetDateValue(qdl::currentDateTime().date());
}

// Does nothing in view mode, where the event must not change. A result of 0 means that no line was
// added, so the tree needs no reload. Otherwise the new lines exist just in the record at first;
// the tree is loaded before it is sorted so that it has a node for each of them.
void TfmSportEdit::sbPositionAbrechnung_FuellenClick() {
  if (!Sport || EditMode == TEditMode::emView) return;
  if (qdl::fillSportFeeLines(*Sport) == 0) return;
  LoadDetailTree(Sport->Abrechnung.get(), dxAbrechnung);
  SortAbrechnung();
}

// Gives the key of the role, or empty text for id 0 and for a role that is not found. The result
// goes through roles_ by id, so trainers who share a role need not each cause a database read.
// Funktion is also the record behind the role lookup, and a read here replaces what it holds.
QString TfmSportEdit::RoleName(int funktionID) {
  if (funktionID == 0) return {};
  return roles_.Get(funktionID, [this, funktionID] {
    return Funktion->FindByID(funktionID) ? Funktion->VKey : QString();
  });
}

// Compares as numbers, so 10 follows 9; compared as text it would come before 2. Called after an
// athlete is saved, because a changed number may move the row.
void TfmSportEdit::SortTeilnehmer() {
  const QString field = QStringLiteral("NUMMER");
  SortDetail(Sport->Teilnehmer.get(), dxTeilnehmer,
             [&field](const TBaseStore& a, const TBaseStore& b) {
               return a.Value(field).toInt() < b.Value(field).toInt();
             });
}

// Puts the lines in date order after the fill button has added some. Lines without a valid date
// come first, since an invalid QDate is less than any valid one. The field name is captured by
// reference, which requires the comparison to run before this method returns.
void TfmSportEdit::SortAbrechnung() {
  const QString field = QStringLiteral("DATUM");
  SortDetail(Sport->Abrechnung.get(), dxAbrechnung,
             [&field](const TBaseStore& a, const TBaseStore& b) {
               return a.Value(field).toDate() < b.Value(field).toDate();
             });
}

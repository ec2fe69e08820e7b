/*
 * Loads one course into two in-memory grids and turns the ticks made there into stored
 * attendances. Choosing a course places Kurs on it, and RefreshGrids then runs LoadGrids, ReadRows
 * and FillGrids in that order, so the grids are touched only after the whole read has succeeded.
 * shownKurs_ and shownOpenOnly_ remember what the grids hold, which lets a stopped or failed load
 * put the key field and the check box back. Recording takes its input from the grids' stores, not
 * from the database, and adds each new attendance to the grid without a reload.
 */
#include "courses/fKurs_Teilnehmer_Anwesend.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "courses/AttendanceRecording.h"
#include "courses/uFunktion.h"
#include "courses/uKurs.h"
#include "courses/uKurs_Teilnehmer_Anwesend.h"
#include "courses/uKursart.h"
#include "framework/data/StoppableReading.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/NamedWidget.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"
#include "ui_fKurs_Teilnehmer_Anwesend.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include <cstdlib>
#include <vector>

namespace kursteilnehmeranwesend {

// The order is a contract: kTeilnehmerID, kTeilnehmerName and kTeilnehmerEintragen index into it,
// and FillGrids appends its values in the same order. A field moved here has to move there too.
const QStringList& teilnehmerFields() {
  static const QStringList fields{QStringLiteral("ID"), QStringLiteral("Name"),
                                  QStringLiteral("Eintragen")};
  return fields;
}

// AppendAttendanceRow lists its ten values in exactly this order. Teilnehmer_id also carries the
// link to the participant's row above.
const QStringList& anwesendFields() {
  static const QStringList fields{QStringLiteral("ID"),
                                  QStringLiteral("Teilnehmer_id"),
                                  QStringLiteral("Datum"),
                                  QStringLiteral("Zeit_von"),
                                  QStringLiteral("Zeit_bis"),
                                  QStringLiteral("Dauer"),
                                  QStringLiteral("Abgerechnet"),
                                  QStringLiteral("Info"),
                                  QStringLiteral("Abgerechnet_Datum"),
                                  QStringLiteral("BETREUER")};
  return fields;
}

// Seven fields in the order of FillGrids' AppendRow. The kBetreuer positions below pick out the
// five that are read or needed when recording, without NAME and FUNKTION.
const QStringList& betreuerFields() {
  static const QStringList fields{QStringLiteral("ID"),
                                  QStringLiteral("NAME"),
                                  QStringLiteral("FUNKTION"),
                                  QStringLiteral("AUSWAHL"),
                                  QStringLiteral("KILOMETER"),
                                  QStringLiteral("IS_KM_HINFAHRT"),
                                  QStringLiteral("IS_KM_RUECKFAHRT")};
  return fields;
}

// Positions in the tables' fields.
constexpr int kTeilnehmerID = 0;
constexpr int kTeilnehmerName = 1;
constexpr int kTeilnehmerEintragen = 2;
constexpr int kBetreuerID = 0;
constexpr int kBetreuerAuswahl = 3;
constexpr int kBetreuerKilometer = 4;
constexpr int kBetreuerHinfahrt = 5;
constexpr int kBetreuerRueckfahrt = 6;

// An invalid date gives an empty text, as QDate::toString does, so callers that must leave out the
// words around it test isValid() first.
QString dayText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// "hh:mm", with a leading "-" for a span that ends before it starts.
QString spanText(int minutes) {
  // The sign is taken off before formatting and put back as text: from 540 to 510 minutes is -30,
  // which is formatted as 30 and then gets the "-".
  const QString text = MinutesToTimeText(std::abs(minutes), false);
  return minutes < 0 ? u'-' + text : text;
}

// The load's steps in the progress window: its three statements and the grids' filling.
constexpr int kLoadSteps = 4;

// The window greyed while it lives: what is typed meanwhile is visibly refused (the progress
// window above it takes no text either), and the focus goes back where it was.
class InputRefused {
 public:
  // The focus widget is noted in the initializer list, before the body disables the window,
  // because disabling takes the focus away from it.
  explicit InputRefused(QWidget& window) : window_(&window), focus_(window.focusWidget()) {
    window.setEnabled(false);
  }
  // Both pointers turn null if their widget is destroyed in the meantime, which can happen while
  // events are handled during a load. The window is enabled first, since a disabled widget cannot
  // take the focus.
  ~InputRefused() {
    if (!window_) return;
    window_->setEnabled(true);
    if (focus_) focus_->setFocus();
  }
  // A copy would enable the window again at its own end, while the first guard still means to
  // refuse input.
  InputRefused(const InputRefused&) = delete;
  InputRefused& operator=(const InputRefused&) = delete;

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

}  // namespace kursteilnehmeranwesend

namespace kta = kursteilnehmeranwesend;

// The order matters: the designed controls come first, then the grids placed into the designed
// layouts, then the connections. FormCreate comes last because it clears labels and edits through
// the pointers set here.
TfmKurs_Teilnehmer_Anwesend::TfmKurs_Teilnehmer_Anwesend(QWidget* parent)
    : TfmBaseChecks(parent), ui(std::make_unique<Ui::TfmKurs_Teilnehmer_Anwesend>()) {
  setObjectName(QStringLiteral("fmKurs_Teilnehmer_Anwesend"));
  setProperty("FormClassName", QStringLiteral("TfmKurs_Teilnehmer_Anwesend"));
  setWindowTitle(QStringLiteral("Anwesenheit Kursteilnehmer"));
  auto* content = new QWidget;
  ui->setupUi(content);
  edKurs_Id = ui->edKurs_Id;
  laKurs_Kursart = ui->laKurs_Kursart;
  laKurs_Datum_Zeit = ui->laKurs_Datum_Zeit;
  sbStartFilter = ui->sbStartFilter;
  cbNurOffene = ui->cbNurOffene;
  edDatum = ui->edDatum;
  edUhrzeit_Von = ui->edUhrzeit_Von;
  edUhrzeit_bis = ui->edUhrzeit_bis;
  edVKEY = ui->edVKEY;

  // The grids are made here: a grid is named at its making.
  cxGrid = new grid::View(QStringLiteral("cxGridDBTeilnehmer"), content);
  cxGrid->setObjectName(QStringLiteral("cxGrid"));
  grid::ViewState& teilnehmer = cxGrid->State();
  teilnehmer
      .AddColumn(QStringLiteral("cxGridDBTeilnehmerName"), QStringLiteral("Name"),
                 QStringLiteral("Name"))
      ->ReadOnly = true;
  // The only column of this grid that takes input. It holds 1 for a ticked participant, the value
  // sbSet_AnwesendClick looks for.
  teilnehmer
      .AddColumn(QStringLiteral("cxGridDBTeilnehmerEintragen"), QStringLiteral("Eintragen"),
                 QStringLiteral("Eintragen"))
      ->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  teilnehmer.NotifyChanged();
  // The rows live in memory: a tick changes only the grid's store, and nothing reaches the
  // database until sbSet_AnwesendClick records it.
  cdsTeilnehmer = cxGrid->UseMemoryMode();
  cdsTeilnehmer->Editable = true;
  cdsTeilnehmer->ShowGroupFooters = false;
  cdsTeilnehmer->SetFields(kta::teilnehmerFields());
  cdsAnwesend =
      cxGrid->AddDetailLevel(QStringLiteral("cxGridDBAnwesend"), QStringLiteral("Anwesenheit"));
  // An attendance appears below the participant whose ID equals its Teilnehmer_id: one with
  // Teilnehmer_id 12 belongs under the row with ID 12.
  cdsAnwesend->DetailKeyField = QStringLiteral("Teilnehmer_id");
  cdsAnwesend->MasterKeyField = QStringLiteral("ID");
  // The helper column can hold several lines, one per helper, so the rows have to grow with their
  // text.
  cdsAnwesend->AutoRowHeight = true;
  cdsAnwesend->SetFields(kta::anwesendFields());
  const std::pair<const char*, const char*> anwesendColumns[] = {
      {"Datum", "Datum"},
      {"Zeit_von", "Zeit Von"},
      {"Zeit_bis", "Zeit Bis"},
      {"Dauer", "Dauer"},
      {"Abgerechnet", "Abgerechnet"},
      {"Abgerechnet_Datum", "Abgerechnet am"},
      {"BETREUER", "Betreuer"},
      {"Info", "Info"}};
  for (const auto& [field, caption] : anwesendColumns)
    cdsAnwesend->State()
        .AddColumn(QStringLiteral("cxGridDBAnwesend") + QString::fromLatin1(field),
                   QString::fromLatin1(field), QString::fromUtf8(caption))
        ->ReadOnly = true;
  cdsAnwesend->State().NotifyChanged();
  ui->loTeilnehmer->addWidget(cxGrid);

  cxGridBetreuer = new grid::View(QStringLiteral("cxGridBetreuer"), ui->gbBetreuer);
  cxGridBetreuer->setObjectName(QStringLiteral("cxGridBetreuer"));
  grid::ViewState& betreuer = cxGridBetreuer->State();
  betreuer
      .AddColumn(QStringLiteral("cxGridBetreuerNAME"), QStringLiteral("NAME"),
                 QStringLiteral("Name"))
      ->ReadOnly = true;
  betreuer
      .AddColumn(QStringLiteral("cxGridBetreuerFUNKTION"), QStringLiteral("FUNKTION"),
                 QStringLiteral("Funktion"))
      ->ReadOnly = true;
  // Kept as the integers 0 and 1, unlike the two journey columns below, which are booleans. The
  // recording compares with 1 here and uses toBool there.
  betreuer
      .AddColumn(QStringLiteral("cxGridBetreuerAUSWAHL"), QStringLiteral("AUSWAHL"),
                 QStringLiteral("Auswahl"))
      ->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  // Not read-only: FillGrids puts in the course helper's own distance, and what stands here when
  // recording goes into the attendance's helper row.
  betreuer
      .AddColumn(QStringLiteral("cxGridBetreuerKILOMETER"), QStringLiteral("KILOMETER"),
                 QStringLiteral("Kilometer"))
      ->DisplayFormat = QStringLiteral("0,.###");
  betreuer
      .AddColumn(QStringLiteral("cxGridBetreuerIS_KM_HINFAHRT"), QStringLiteral("IS_KM_HINFAHRT"),
                 QStringLiteral("Hinfahrt"))
      ->CheckBoxKind = grid::CheckBoxKind::ckBoolean;
  betreuer
      .AddColumn(QStringLiteral("cxGridBetreuerIS_KM_RUECKFAHRT"),
                 QStringLiteral("IS_KM_RUECKFAHRT"), QStringLiteral("Rückfahrt"))
      ->CheckBoxKind = grid::CheckBoxKind::ckBoolean;
  betreuer.NotifyChanged();
  cdsBetreuer = cxGridBetreuer->UseMemoryMode();
  cdsBetreuer->Editable = true;
  cdsBetreuer->ShowGroupFooters = false;
  cdsBetreuer->SetFields(kta::betreuerFields());
  ui->loBetreuer->addWidget(cxGridBetreuer);
  SetMasterContent(content);
  // Names and helpers whole, and the participants with their attendances in the free height.
  for (grid::View* view : {cxGrid, cxGridBetreuer}) view->setProperty("FitColumnsToContent", true);
  qdl::sizeToScreenShare(this, 85, 90, QSize(1200, 900));

  sbSet_Anwesend = qdl::newNamedBefore<QToolButton>(
      sbAbort, "sbSet_Anwesend", QStringLiteral("Gewählte Teilnehmer als &Anwesend setzen"));
  sbAbort->setText(QStringLiteral("&Schliessen"));

  connect(edKurs_Id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edKurs_IdButtonClick(); }); });
  BindControlExit(edKurs_Id);
  // clicked rather than toggled: setChecked does not emit it, so ShowCourseOfGrids can set the box
  // back without starting another load.
  connect(cbNurOffene, &QCheckBox::clicked, this,
          [this] { qdl::guarded([this] { cbNurOffeneClick(); }); });
  connect(sbStartFilter, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbStartFilterClick(); }); });
  connect(sbSet_Anwesend, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbSet_AnwesendClick(); }); });
  connect(sbAbort, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbAbortClick(); }); });
  FormCreate();
}

// Runs while the members and the base class still exist. It is defined here, where the types held
// by unique_ptr are complete, as their deleters require.
TfmKurs_Teilnehmer_Anwesend::~TfmKurs_Teilnehmer_Anwesend() { FormDestroy(); }

void TfmKurs_Teilnehmer_Anwesend::FormCreate() {
  TfmBaseChecks::FormCreate();
  Kurs = qdl::createRecord<TKurs>();
  Adresse = qdl::createRecord<TAdresse>();
  // Only the name and first name of the address are used here, so its detail rows are not needed.
  Adresse->SetSkipDetails(true);
  Anwesend = qdl::createRecord<TKurs_Teilnehmer_Anwesend>();
  Kursart = qdl::createRecord<TKursart>();
  Funktion = qdl::createRecord<TFunktion>();
  DataAccess = std::make_unique<TCustomDataAccess>();
  laKurs_Kursart->clear();
  laKurs_Datum_Zeit->clear();
  for (TEnhEdit* control : {edDatum, edUhrzeit_Von, edUhrzeit_bis, edVKEY}) control->clear();
}

// The reading attachment is closed first, then the data access and records go in the reverse order
// of their making in FormCreate, and the base class comes last.
void TfmKurs_Teilnehmer_Anwesend::FormDestroy() {
  DropReader();
  DataAccess.reset();
  Funktion.reset();
  Kursart.reset();
  Anwesend.reset();
  Adresse.reset();
  Kurs.reset();
  TfmBaseChecks::FormDestroy();
}

// The attribute takes effect only if the close event is accepted; a refused close leaves the
// window alive.
void TfmKurs_Teilnehmer_Anwesend::FormClose(QCloseEvent* event) {
  TfmBaseChecks::FormClose(event);
  // Freed whichever way it closes.
  setAttribute(Qt::WA_DeleteOnClose);
}

void TfmKurs_Teilnehmer_Anwesend::ControlExit(QWidget* control) {
  TfmBaseChecks::ControlExit(control);
  // The search list takes the focus away from the key field. Without the flag that exit would look
  // up the half-entered number and open a second list on top of the first.
  if (control == edKurs_Id && !choosingCourse_) edKurs_IdExit();
}

void TfmKurs_Teilnehmer_Anwesend::sbAbortClick() { close(); }

// Puts the course's number (VKey) into the field, not its ID; the callers set LookupID themselves.
// A cancelled list empties the field, and that is how they recognise it.
void TfmKurs_Teilnehmer_Anwesend::ChooseCourse() {
  choosingCourse_ = true;
  const bool chosen = Kurs->ShowSearchModal(QString(), QString());
  choosingCourse_ = false;
  if (chosen)
    edKurs_Id->SetIntValue(Kurs->VKey.toInt());
  else
    edKurs_Id->clear();
}

void TfmKurs_Teilnehmer_Anwesend::edKurs_IdButtonClick() {
  edKurs_Id->setFocus();
  ChooseCourse();
  // An empty field means the list was cancelled, and Kurs then need not stand on a chosen course.
  if (!edKurs_Id->text().isEmpty()) edKurs_Id->LookupID = Kurs->ID;
  cxGrid->setFocus();
  edKurs_IdExit();
}

// The typed number is the course's VKey and LookupID its record ID: 1204 typed is searched as
// "1204", and the ID of the course found is what counts from then on. Zero, a negative number or
// an unknown one leads to the search list.
void TfmKurs_Teilnehmer_Anwesend::edKurs_IdExit() {
  const int number = edKurs_Id->GetIntValue();
  if (number > 0 && Kurs->FindByVKey(QString::number(number))) {
    edKurs_Id->LookupID = Kurs->ID;
  } else {
    // A number that names no course: the list to choose one from.
    ChooseCourse();
    if (!edKurs_Id->text().isEmpty()) edKurs_Id->LookupID = Kurs->ID;
  }
  // A cancelled choice leaves the course and what the grids show as they were.
  if (edKurs_Id->LookupID == 0 || !Kurs->FindByID(edKurs_Id->LookupID)) return;
  // Kurs now stands on the course to load. LoadGrids reads by Kurs->ID, and FillGrids walks the
  // participants and helpers Kurs holds.
  RefreshGrids();
}

// Called only after a complete load, so the heading and the offered times belong to the rows in
// the grids.
void TfmKurs_Teilnehmer_Anwesend::ShowCourse() {
  edKurs_Id->SetIntValue(Kurs->VKey.toInt());
  edKurs_Id->LookupID = Kurs->ID;
  // A course without a type, or whose type is not found, gives an empty text here, and the line
  // then names only the place.
  const QString kursart =
      Kurs->KURSART_ID != 0 && Kursart->FindByID(Kurs->KURSART_ID) ? Kursart->VKey : QString();
  laKurs_Kursart->setText(kursart + QStringLiteral(" in ") + Kurs->SEMINARORT);
  QString period = QStringLiteral("Vom ") + kta::dayText(Kurs->BEGINN);
  if (Kurs->ENDE.isValid()) period += QStringLiteral(" bis ") + kta::dayText(Kurs->ENDE);
  // Times are minutes since midnight, and 0 counts as not given: 540 adds " jeweils von 09:00", 0
  // adds nothing.
  if (Kurs->UHRZEIT_VON > 0)
    period += QStringLiteral(" jeweils von ") + MinutesToTimeText(Kurs->UHRZEIT_VON, false);
  if (Kurs->UHRZEIT_BIS > 0)
    period += QStringLiteral(" bis ") + MinutesToTimeText(Kurs->UHRZEIT_BIS, false);
  laKurs_Datum_Zeit->setText(period);
  OfferCourseTimes();
}

// Puts the filter box back as well as the key field, because both have to describe the rows still
// on show.
void TfmKurs_Teilnehmer_Anwesend::ShowCourseOfGrids() {
  cbNurOffene->setChecked(shownOpenOnly_);
  // The abandoned load may have left Kurs on another course, and the next refresh reads by
  // Kurs->ID. So Kurs is moved back too, with a lookup only if it is not already there.
  if (shownKurs_ != 0 && (Kurs->ID == shownKurs_ || Kurs->FindByID(shownKurs_))) {
    edKurs_Id->SetIntValue(Kurs->VKey.toInt());
    edKurs_Id->LookupID = shownKurs_;
  } else {
    edKurs_Id->clear();
    edKurs_Id->LookupID = 0;
  }
}

// With "09:00" offered before and a new course starting at 600 minutes, a field holding "09:00" or
// nothing becomes "10:00", while a typed "08:45" stays.
void TfmKurs_Teilnehmer_Anwesend::OfferCourseTimes() {
  const auto offer = [](TEnhEdit* field, QString& offered, int minutes) {
    const QString time = minutes > 0 ? MinutesToTimeText(minutes, false) : QString();
    if (field->text().isEmpty() || field->text() == offered) field->setText(time);
    // Remembered even if the field kept its own text, so the next course is compared with the
    // latest offer. A course without a time stores an empty offer.
    offered = time;
  };
  offer(edUhrzeit_Von, offeredVon_, Kurs->UHRZEIT_VON);
  offer(edUhrzeit_bis, offeredBis_, Kurs->UHRZEIT_BIS);
}

// Reloads the course Kurs stands on under the new filter. If the key field holds no number,
// LoadGrids refuses and the box returns to the state of the rows shown.
void TfmKurs_Teilnehmer_Anwesend::cbNurOffeneClick() { RefreshGrids(); }

void TfmKurs_Teilnehmer_Anwesend::sbStartFilterClick() { RefreshGrids(); }

// Needed only for attendances recorded in this window, since loaded ones bring their helper text
// along. If five participants are recorded with the same two helpers, the first costs two
// statements and the other four none. The walk moves the current row of Anwesend->Betreuer.
QString TfmKurs_Teilnehmer_Anwesend::HelperLines() {
  QStringList lines;
  TKurs_Betreuer_Anwesend& helpers = *Anwesend->Betreuer;
  for (int row = 0; row < helpers.GetRowCount(); ++row) {
    helpers.GotoRow(row);
    auto known = helperLines_.constFind(helpers.KURS_BETREUER_ID);
    if (known == helperLines_.constEnd()) {
      const QString sql = QStringLiteral(
                              "Select Adresse.Name1, Adresse.Name2, Adresse.Vorname, "
                              "Funktion.vkey funktion  from kurs_betreuer  inner join funktion on "
                              "kurs_betreuer.funktion_id = funktion.id  inner join Adresse on "
                              "kurs_betreuer.adresse_id = Adresse.id  where ") +
                          BuildSqlConditionInt(QStringLiteral("kurs_betreuer.id"),
                                               QStringLiteral("="), helpers.KURS_BETREUER_ID);
      // A helper without role or address gives no line.
      QString line;
      // The inner joins return a row only if both role and address exist. The line reads "role:
      // name first name", and trimmed() drops the blank left by a missing first name.
      if (DataAccess->Open(sql))
        line = (DataAccess->GetValue(QStringLiteral("funktion")) + QStringLiteral(": ") +
                DataAccess->GetValue(QStringLiteral("Name1")) + u' ' +
                DataAccess->GetValue(QStringLiteral("Vorname")))
                   .trimmed();
      DataAccess->Close();
      // An empty line is stored as well, so a helper that gave nothing is not queried again for
      // the next attendance.
      known = helperLines_.insert(helpers.KURS_BETREUER_ID, line);
    }
    if (!known->isEmpty()) lines << *known;
  }
  return lines.join(QStringLiteral("\r\n"));
}

// Serves loaded and newly recorded attendances alike, so both look the same. The length is the
// difference of the two times: 540 to 630 minutes shows "01:30". Any ABGERECHNET_TN other than 1
// reads "Offen", and the Info column takes the record's VKey.
void TfmKurs_Teilnehmer_Anwesend::AppendAttendanceRow(const TKurs_Teilnehmer_Anwesend& row,
                                                      const QString& helpers) {
  cdsAnwesend->AppendRow(
      {row.ID, row.KURS_TEILNEHMER_ID, row.DATUM.isValid() ? QVariant(row.DATUM) : QVariant(),
       MinutesToTimeText(row.UHRZEIT_VON, false), MinutesToTimeText(row.UHRZEIT_BIS, false),
       kta::spanText(row.UHRZEIT_BIS - row.UHRZEIT_VON),
       row.ABGERECHNET_TN == 1 ? QStringLiteral("Abgerechnet") : QStringLiteral("Offen"), row.VKey,
       row.ABGERECHNET_TN_DATUM.isValid() ? kta::dayText(row.ABGERECHNET_TN_DATUM) : QString(),
       helpers});
}

// Has to run before Anwesend is reset for the next participant, because values and helper rows are
// taken from it.
void TfmKurs_Teilnehmer_Anwesend::AppendRecordedRow() {
  AppendAttendanceRow(*Anwesend, HelperLines());
}

// Each way out leaves key field, filter box and rows in agreement: a finished load shows the new
// course, while a stopped, refused or failed one goes back to the course before.
void TfmKurs_Teilnehmer_Anwesend::RefreshGrids() {
  // Until the course and its rows stand, also while the progress window closes.
  const kta::InputRefused refused(*this);
  bool loaded = false;
  try {
    loaded = LoadGrids();
  } catch (...) {
    // The heading is put right before the error travels on, so the window is consistent by the
    // time it is reported.
    ShowCourseOfGrids();
    throw;
  }
  if (loaded)
    ShowCourse();
  else
    ShowCourseOfGrids();
}

// The rows are read completely before FillGrids clears anything, which is what keeps the old rows
// intact after a stop.
bool TfmKurs_Teilnehmer_Anwesend::LoadGrids() {
  if (edKurs_Id->GetIntValue() <= 0) return false;
  // "Abbrechen" handled only as the progress window closes stops the load as well.
  const qdl::ProgressRun run;
  qdl::ProgressScope progress(QStringLiteral("Die Anwesenheiten werden gelesen"), true);
  progress.SetCount(kta::kLoadSteps);
  const std::optional<qdl::AttendanceEntryRows> rows = ReadRows(run.Token());
  // A stop can arrive after the last statement has delivered its rows, so the run is asked once
  // more before the grids are changed.
  if (!rows || run.Stopped()) return false;
  FillGrids(*rows);
  // Set only after the grids are filled: ShowCourseOfGrids relies on these two describing rows
  // that are really there.
  shownKurs_ = Kurs->ID;
  shownOpenOnly_ = cbNurOffene->isChecked();
  // The last of the four steps, for the filling.
  progress.Step();
  return true;
}

// Returns nothing for a stop, in whichever form it shows itself, and throws only for a real
// database error.
std::optional<qdl::AttendanceEntryRows> TfmKurs_Teilnehmer_Anwesend::ReadRows(
    const std::stop_token& stop) {
  db::Connection& main = *Kurs->Connection();
  try {
    // Attached at the first load and reused by later ones until DropReader discards it.
    if (!reader_) reader_ = qdl::StoppableReading::Attach(main, stop, readerAttachment_);
    if (!reader_)  // other drivers read over the program's connection
      return qdl::readAttendanceEntryRows(main, Kurs->ID, cbNurOffene->isChecked(), stop);
    std::optional<qdl::AttendanceEntryRows> rows;
    bool cancelled = false;
    {
      // Lives only in this block, so it has ended before DropReader closes the connection it
      // refers to.
      const qdl::StoppableReading reading(main.params(), *reader_, readerAttachment_, stop);
      try {
        rows = qdl::readAttendanceEntryRows(*reader_, Kurs->ID, cbNurOffene->isChecked(), stop);
      } catch (const qdl::WorkStopped&) {
      }
      // A statement may finish just as the stop arrives. Both signs are asked, because the rows
      // can be complete although a cancel was sent.
      cancelled = reading.Cancelled() || stop.stop_requested();
    }
    if (cancelled) DropReader();
    return cancelled ? std::nullopt : rows;
  } catch (const qdl::WorkStopped&) {
    // Reached when the stop shows itself outside the inner block, as in the read over the
    // program's own connection.
    return std::nullopt;
  } catch (const db::SqlError& error) {
    // A cancelled statement can also come back as a database error. With a stop requested it
    // counts as stopped; otherwise the caller gets the error. In both cases the next load attaches
    // anew.
    DropReader();
    if (stop.stop_requested()) return std::nullopt;
    throw;
  }
}

// May be called without a reader. The attachment's key goes with the connection, so that no later
// cancel is aimed at an attachment already closed.
void TfmKurs_Teilnehmer_Anwesend::DropReader() {
  if (reader_) reader_->close();
  reader_.reset();
  readerAttachment_.clear();
}

// Rows are appended first, and the views are brought up to date once at the end rather than row by
// row.
void TfmKurs_Teilnehmer_Anwesend::FillGrids(const qdl::AttendanceEntryRows& rows) {
  // Emptied with each load, so a name or role changed since then is read again.
  helperLines_.clear();
  cdsTeilnehmer->SetFields(kta::teilnehmerFields());
  cdsAnwesend->ClearRows();
  cdsBetreuer->SetFields(kta::betreuerFields());
  // Each attendance shown through a record of its own, whatever the one recorded last holds.
  const auto shown = qdl::createRecord<TKurs_Teilnehmer_Anwesend>(Kurs->Connection());
  TKurs_Teilnehmer& participants = *Kurs->Teilnehmer;
  for (int row = 0; row < participants.GetRowCount(); ++row) {
    participants.GotoRow(row);
    // A participant whose address is gone is left out, with his attendances.
    const auto name = rows.Names.constFind(participants.ADRESSE_ID);
    if (participants.ADRESSE_ID == 0 || name == rows.Names.constEnd()) continue;
    // Eintragen starts at 0, so a reload drops ticks that were set but not recorded.
    cdsTeilnehmer->AppendRow({participants.ID, *name, 0});
    const auto attendances = rows.ByParticipant.constFind(participants.ID);
    // A participant without attendances, or without open ones under the filter, keeps his row and
    // can still be ticked.
    if (attendances == rows.ByParticipant.constEnd()) continue;
    for (const qdl::AttendanceEntryRows::Attendance& attendance : *attendances) {
      attendance.Row.CopyToBase(*shown);
      AppendAttendanceRow(*shown, attendance.Helpers);
    }
  }

  // PFERDEWART decides the first tick: 0 gives |0 - 1| = 1, chosen, and 1 gives |1 - 1| = 0, not
  // chosen. The operator can change it before recording.
  TKurs_Betreuer& helpers = *Kurs->Betreuer;
  for (int row = 0; row < helpers.GetRowCount(); ++row) {
    helpers.GotoRow(row);
    // A helper lacking a role or an address is not offered and so cannot be recorded. Both lookups
    // also place Funktion and Adresse on the records whose texts the row below uses.
    if (helpers.FUNKTION_ID == 0 || !Funktion->FindByID(helpers.FUNKTION_ID)) continue;
    if (helpers.ADRESSE_ID == 0 || !Adresse->FindByID(helpers.ADRESSE_ID)) continue;
    // Every helper is chosen but the horse-keepers.
    cdsBetreuer->AppendRow({helpers.ID, Adresse->NAME1 + u' ' + Adresse->VORNAME, Funktion->VKey,
                            std::abs(Funktion->PFERDEWART - 1), helpers.KILOMETER,
                            helpers.IS_KM_HINFAHRT, helpers.IS_KM_RUECKFAHRT});
  }
  cdsBetreuer->Rebuild();
  cdsAnwesend->Refresh();
  cdsTeilnehmer->Rebuild();
}

// Four results have texts chosen here; every other code falls back to the general result text.
QString TfmKurs_Teilnehmer_Anwesend::FailureText(int code) const {
  switch (static_cast<TBaseResult>(code)) {
    case TBaseResult::bcRecordChanged:
      return MsgRecordChanged;
    case TBaseResult::bcDoubleKey:
      return MsgDoubleKey;
    case TBaseResult::bcLostConnection:
      return MsgLostConnection;
    case TBaseResult::bcUnknownError:
      return UnknownErrorText(QStringLiteral(" "));
    default:
      return GetResultCodeText(static_cast<TBaseResult>(code));
  }
}

// Checks the input as a whole, then records the ticked participants one after the other. One
// participant's failed result does not end the loop; the outcomes are gathered and reported
// afterwards.
void TfmKurs_Teilnehmer_Anwesend::sbSet_AnwesendClick() {
  // The focus leaves the grids and edits first, so that what is being typed counts.
  sbSet_Anwesend->setFocus();
  const grid::RowStore& helpers = cdsBetreuer->Store();
  bool helperChosen = false;
  for (int row = 0; row < helpers.RowCount(); ++row)
    helperChosen = helperChosen || helpers.Value(row, kta::kBetreuerAuswahl).toInt() == 1;
  // All complaints are collected and shown in one message, and nothing is written while any of
  // them stands.
  QStringList errors;
  if (!edDatum->GetDateValue().isValid())
    errors << (edDatum->text().trimmed().isEmpty()
                   ? QStringLiteral("Anwesenheitsdatum muss eingegeben werden!")
                   : QStringLiteral("Das Anwesenheitsdatum ist ungültig!"));
  if (edUhrzeit_Von->text().trimmed().isEmpty())
    errors << QStringLiteral("Uhrzeit \"von\" muss eingegeben werden!");
  if (edUhrzeit_bis->text().trimmed().isEmpty())
    errors << QStringLiteral("Uhrzeit \"bis\" muss eingegeben werden!");
  if (!helperChosen) errors << QStringLiteral("Es wurden keine Betreuer ausgewählt!");
  if (!errors.isEmpty()) {
    qdl::messageDlg(errors.join(QStringLiteral("\r\n")), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }

  const QDate datum = edDatum->GetDateValue();
  const int von = TimeTextToMinutes(edUhrzeit_Von->text());
  const int bis = TimeTextToMinutes(edUhrzeit_bis->text());
  QStringList failed;
  QStringList recordedAlready;
  const grid::RowStore& participants = cdsTeilnehmer->Store();
  // The keys are gathered before the loop, because the loop itself clears the ticks in the store
  // it would otherwise be walking.
  QVariantList ticked;
  for (int row = 0; row < participants.RowCount(); ++row)
    if (participants.Value(row, kta::kTeilnehmerEintragen).toInt() == 1)
      ticked << participants.Value(row, kta::kTeilnehmerID);
  qdl::AttendanceRecorder recorder;
  for (const QVariant& key : ticked) {
    const int teilnehmer = key.toInt();
    // One record object serves all participants in turn, so it is reset before each, and nothing
    // of the one before carries over.
    Anwesend->Reset();
    Anwesend->KURS_TEILNEHMER_ID = teilnehmer;
    Anwesend->DATUM = datum;
    Anwesend->UHRZEIT_VON = von;
    Anwesend->UHRZEIT_BIS = bis;
    Anwesend->ABGERECHNET_TN = 0;
    Anwesend->VKey = edVKEY->text();
    // Each attendance gets its own copy of the chosen helpers: five participants ticked and two
    // helpers chosen make up to five attendances with ten helper rows.
    TKurs_Betreuer_Anwesend& rows = *Anwesend->Betreuer;
    for (int row = 0; row < helpers.RowCount(); ++row) {
      if (helpers.Value(row, kta::kBetreuerAuswahl).toInt() != 1) continue;
      rows.NewRow();
      rows.KURS_BETREUER_ID = helpers.Value(row, kta::kBetreuerID).toInt();
      rows.ABGERECHNET = 0;
      rows.KILOMETER = helpers.Value(row, kta::kBetreuerKilometer).toDouble();
      rows.IS_KM_HINFAHRT = helpers.Value(row, kta::kBetreuerHinfahrt).toBool();
      rows.IS_KM_RUECKFAHRT = helpers.Value(row, kta::kBetreuerRueckfahrt).toBool();
      rows.PostRow();
    }
    Anwesend->SetModified(true);
    // Another seat may be entering the same lesson right now: it is stored once.
    const qdl::AttendanceRecording outcome = recorder.Record(*Anwesend);
    // The row is found by key at this moment instead of by a position noted earlier.
    const QString name =
        participants.Value(cdsTeilnehmer->RowOfKey(key), kta::kTeilnehmerName).toString();
    if (outcome.Result != TBaseResult::bcOK) {
      // Named after the loop; the other participants are still recorded.
      failed << name + QStringLiteral(": ") + FailureText(static_cast<int>(outcome.Result));
    } else if (outcome.AlreadyRecorded) {
      recordedAlready << name;
    } else {
      // Only an attendance stored just now is added. It is open, so it belongs in the grid whether
      // or not the filter for open ones is set.
      AppendRecordedRow();
    }
    // The tick goes whatever the outcome; a participant whose write failed has to be ticked again
    // for another attempt.
    cdsTeilnehmer->UpdateRow(key, {{QStringLiteral("Eintragen"), 0}}, false);
  }
  cdsAnwesend->Refresh();
  // The next lesson starts with empty fields. As OfferCourseTimes fills empty ones, the next load
  // offers the course's times again.
  for (TEnhEdit* control : {edDatum, edUhrzeit_Von, edUhrzeit_bis, edVKEY}) control->clear();
  if (!recordedAlready.isEmpty())
    qdl::messageDlg(QStringLiteral("Für diese Teilnehmer war die Anwesenheit an diesem Tag zu "
                                   "dieser Zeit schon erfasst:") +
                        QStringLiteral("\r\n") + recordedAlready.join(QStringLiteral("\r\n")),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
  if (!failed.isEmpty())
    qdl::messageDlg(QStringLiteral("Für diese Teilnehmer wurde keine Anwesenheit gespeichert:") +
                        QStringLiteral("\r\n") + failed.join(QStringLiteral("\r\n")),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
}

/*
 * Edits one stored attendance together with its helper rows. The constructor prepares what does
 * not depend on a record: the participant lookup and the checks on date and times. SetDataObject
 * then binds the fields to the given attendance and its helper detail, and has to come before
 * LoadControls, which fills the helper tree from that record. Names and roles of helpers are not
 * part of the bound rows, so they are read by statements through the shared DataAccess, which each
 * reader closes again.
 */
#include "courses/fKurs_Teilnehmer_AnwesendEdit.h"

#include "addresses/AddressesService.h"
#include "base/uNumberFormat.h"
#include "courses/uFunktion.h"
#include "courses/uKurs_TeilnehmerVkey.h"
#include "courses/uKurs_Teilnehmer_Anwesend.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fKurs_Teilnehmer_AnwesendEdit.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <utility>

namespace kursteilnehmeranwesendedit {

// Column positions in the helper tree dxBetreuer, so they have to match the columns designed
// there. FillDetailNode writes all but kRecordNr, which is handed to BindDetail instead.
constexpr int kBetreuer = 0;
constexpr int kFunktion = 1;
constexpr int kAbgerechnet = 2;
constexpr int kAbgerechnetAm = 3;
constexpr int kKilometer = 4;
constexpr int kHinfahrt = 5;
constexpr int kRueckfahrt = 6;
constexpr int kRecordNr = 7;

}  // namespace kursteilnehmeranwesendedit

namespace ktae = kursteilnehmeranwesendedit;

TfmKurs_Teilnehmer_AnwesendEdit::TfmKurs_Teilnehmer_AnwesendEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmKurs_Teilnehmer_AnwesendEdit>()) {
  setObjectName(QStringLiteral("fmKurs_Teilnehmer_AnwesendEdit"));
  setWindowTitle(QStringLiteral("Kursteilnehmer Anwesenheit Detail"));
  ui->setupUi(this);
  edKurs_Teilnehmer_Id = ui->edKurs_Teilnehmer_Id;
  // The field only carries the participant's key for the lookup; the operator sees the label
  // beside it, which shows name and place.
  edKurs_Teilnehmer_Id->hide();
  laKurs_Teilnehmer_Id = ui->laKurs_Teilnehmer_Id;
  edDatum = ui->edDatum;
  edUhrzeit_Von = ui->edUhrzeit_Von;
  edUhrzeit_Bis = ui->edUhrzeit_Bis;
  cbAbgerechnet_tn = ui->cbAbgerechnet_tn;
  edAbgerechnet_Tn_Datum = ui->edAbgerechnet_Tn_Datum;
  tsBetreuer = ui->tsBetreuer;
  dxBetreuer = ui->dxBetreuer;
  laKurs_BetreuerName = ui->laKurs_BetreuerName;
  cbKurs_Betreuer_abgerechnet = ui->cbKurs_Betreuer_abgerechnet;
  edKurs_Betreuer_abgerechnet_am = ui->edKurs_Betreuer_abgerechnet_am;
  edKurs_Betreuer_Kilometer = ui->edKurs_Betreuer_Kilometer;
  cbKurs_Betreuer_IS_KM_HINFAHRT = ui->cbKurs_Betreuer_IS_KM_HINFAHRT;
  cbKurs_Betreuer_IS_KM_RUECKFAHRT = ui->cbKurs_Betreuer_IS_KM_RUECKFAHRT;
  sbBetreuer_Delete = ui->sbBetreuer_Delete;
  btBetreuer_Save = ui->btBetreuer_Save;
  btBetreuer_Cancel = ui->btBetreuer_Cancel;
  AdoptPages(ui->pcDesigned);

  // The attendance's information text is its key: shown and edited in the key line, so that
  // the window holds what its title names.
  laBez->setText(QStringLiteral("Info"));
  edvKey->setMaxLength(100);
  // The fields stand together at the top; the room below them stays free (it made a band
  // above and below the key line).
  if (auto* master = qobject_cast<QBoxLayout*>(tsMaster->layout())) master->addStretch(1);
  for (QWidget* control : std::initializer_list<QWidget*>{
           edDatum, edUhrzeit_Von, edUhrzeit_Bis, edAbgerechnet_Tn_Datum,
           edKurs_Betreuer_abgerechnet_am, edKurs_Betreuer_Kilometer})
    BindControlExit(control);
  // The control being left is checked before the row is confirmed.
  connect(btBetreuer_Save, &QPushButton::pressed, btBetreuer_Save, qOverload<>(&QWidget::setFocus));

  // Participant and address serve only the lookup text below, so their detail rows are not needed.
  Teilnehmer = qdl::createRecord<TKurs_TeilnehmerVkey>();
  Teilnehmer->SetSkipDetails(true);
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  DataAccess = std::make_unique<TCustomDataAccess>();
  Funktion = qdl::createRecord<TFunktion>();
  // Goes from the participant to his address and builds "name first name (place)". If the address
  // is not found, the label stays empty.
  BindLookup(edKurs_Teilnehmer_Id, Teilnehmer.get(), laKurs_Teilnehmer_Id, [this] {
    return Adresse->FindByID(Teilnehmer->ADRESSE_ID)
               ? Adresse->NAME1 + u' ' + Adresse->VORNAME + QStringLiteral(" (") + Adresse->ORT +
                     u')'
               : QString();
  });
  // A date typed wrong is no empty date: the operator is told which.
  BindCheck(edDatum, [this](qdl::Interaction) {
    // An invalid date value has two causes, told apart by the text: nothing typed, or something
    // typed that is no date.
    return CheckCondition(edDatum->GetDateValue().isValid(), edDatum,
                          edDatum->text().trimmed().isEmpty()
                              ? QStringLiteral("Datum darf nicht leer sein.")
                              : QStringLiteral("Das Datum ist ungültig."));
  });
  // For the times the check asks only whether something is typed, with a message of its own for
  // each field.
  const std::pair<TEnhEdit*, const char*> times[] = {
      {edUhrzeit_Von, "Uhrzeit von darf nicht leer sein."},
      {edUhrzeit_Bis, "Uhrzeit bis darf nicht leer sein."}};
  // The check runs long after this loop has ended, so it captures the edit pointer and a finished
  // QString by value.
  for (const auto& [edit, text] : times)
    BindCheck(edit, [this, edit, message = QString::fromUtf8(text)](qdl::Interaction) {
      return CheckCondition(!edit->text().trimmed().isEmpty(), edit, message);
    });
}

// Defined here, where the generated Ui class is complete, as the deleter of its unique_ptr
// requires.
TfmKurs_Teilnehmer_AnwesendEdit::~TfmKurs_Teilnehmer_AnwesendEdit() = default;

// The base class gets the record first. A null record or one of another type leaves Anwesend null
// and nothing is bound; the methods below use Anwesend without asking again.
void TfmKurs_Teilnehmer_AnwesendEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Anwesend = dynamic_cast<TKurs_Teilnehmer_Anwesend*>(dataObject);
  if (!Anwesend) return;
  TKurs_Teilnehmer_Anwesend& record = *Anwesend;
  // The two times are kept as minutes, 540 for 09:00, and so go through bindTime instead of
  // bindField. The participant's key goes through LookupKey to the lookup set up in the
  // constructor.
  BindFields({LookupKey(edKurs_Teilnehmer_Id, record.KURS_TEILNEHMER_ID),
              qdl::bindField(edDatum, record.DATUM),
              qdl::bindTime(edUhrzeit_Von, record.UHRZEIT_VON),
              qdl::bindTime(edUhrzeit_Bis, record.UHRZEIT_BIS),
              qdl::bindField(cbAbgerechnet_tn, record.ABGERECHNET_TN),
              qdl::bindField(edAbgerechnet_Tn_Datum, record.ABGERECHNET_TN_DATUM)});
  TKurs_Betreuer_Anwesend& helper = *record.Betreuer;
  // Ties the helper rows to the tree, to the save, cancel and delete buttons and to the five
  // fields that edit the current row. The helper's name is not among them: it belongs to the
  // address and is filled in by LoadDetailControls.
  BindDetail({&helper, dxBetreuer, ktae::kRecordNr, nullptr, btBetreuer_Save, btBetreuer_Cancel,
              sbBetreuer_Delete, nullptr},
             cbKurs_Betreuer_abgerechnet,
             {qdl::bindField(cbKurs_Betreuer_abgerechnet, helper.ABGERECHNET),
              qdl::bindField(edKurs_Betreuer_abgerechnet_am, helper.ABGERECHNET_DATUM),
              qdl::bindField(edKurs_Betreuer_Kilometer, helper.KILOMETER),
              qdl::bindField(cbKurs_Betreuer_IS_KM_HINFAHRT, helper.IS_KM_HINFAHRT),
              qdl::bindField(cbKurs_Betreuer_IS_KM_RUECKFAHRT, helper.IS_KM_RUECKFAHRT)});
}

// Needs the record from SetDataObject. The tree is filled after the base class has loaded the
// attendance's own fields.
void TfmKurs_Teilnehmer_AnwesendEdit::LoadControls() {
  BoundEditWindow::LoadControls();
  LoadDetailTree(Anwesend->Betreuer.get(), dxBetreuer);
}

// There is no button to add a helper: only save, cancel and delete follow the row's state.
void TfmKurs_Teilnehmer_AnwesendEdit::EnableDetailButtons(TBaseDetail* detail,
                                                          const qdl::DetailButtonStates& states) {
  BoundEditWindow::EnableDetailButtons(detail, states);
  btBetreuer_Save->setEnabled(states.CanSave);
  btBetreuer_Cancel->setEnabled(states.CanCancel);
  sbBetreuer_Delete->setEnabled(states.CanDelete);
}

// Finds a helper only if both role and address exist, because both are inner joins. Otherwise it
// returns false and sets both texts to empty, so the caller never keeps values from an earlier
// row.
bool TfmKurs_Teilnehmer_AnwesendEdit::ReadHelper(int kursBetreuerID, QString& name,
                                                 QString& funktion) {
  const QString sql =
      QStringLiteral(
          "Select Adresse.Name1, Adresse.Name2, Adresse.Vorname, Funktion.vkey "
          "funktion  from kurs_betreuer  inner join funktion on "
          "kurs_betreuer.funktion_id = funktion.id  inner join Adresse on "
          "kurs_betreuer.adresse_id = Adresse.id  where ") +
      BuildSqlConditionInt(QStringLiteral("kurs_betreuer.id"), QStringLiteral("="), kursBetreuerID);
  const bool found = DataAccess->Open(sql);
  // The values are taken before Close ends the result they come from. trimmed() removes the blank
  // that stays when one part of the name is missing.
  name = found ? (DataAccess->GetValue(QStringLiteral("Name1")) + u' ' +
                  DataAccess->GetValue(QStringLiteral("Vorname")))
                     .trimmed()
               : QString();
  funktion = found ? DataAccess->GetValue(QStringLiteral("funktion")) : QString();
  DataAccess->Close();
  return found;
}

// Fills the one display above the edit fields that is not bound. It reads the helper detail's
// current row, so that row has to be the one being shown.
void TfmKurs_Teilnehmer_AnwesendEdit::LoadDetailControls(TBaseDetail* detail) {
  BoundEditWindow::LoadDetailControls(detail);
  const TKurs_Betreuer_Anwesend& row = *Anwesend->Betreuer;
  // The name even of a helper without a role.
  const QString sql =
      QStringLiteral(
          "Select Adresse.Name1, Adresse.Name2, Adresse.Vorname  from kurs_betreuer  "
          "inner join Adresse on kurs_betreuer.adresse_id = Adresse.id  where ") +
      BuildSqlConditionInt(QStringLiteral("kurs_betreuer.id"), QStringLiteral("="),
                           row.KURS_BETREUER_ID);
  // No row found, as for a course helper whose address is gone, clears the label instead of
  // leaving the previous helper's name there.
  laKurs_BetreuerName->setText(DataAccess->Open(sql)
                                   ? (DataAccess->GetValue(QStringLiteral("Name1")) + u' ' +
                                      DataAccess->GetValue(QStringLiteral("Vorname")))
                                         .trimmed()
                                   : QString());
  DataAccess->Close();
}

// Writes the helper detail's current row into one tree node, at the cost of one statement per node
// for name and role. The keep flag is left to the base class.
void TfmKurs_Teilnehmer_AnwesendEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node,
                                                     bool& keep) {
  BoundEditWindow::FillDetailNode(detail, node, keep);
  const TKurs_Betreuer_Anwesend& row = *Anwesend->Betreuer;
  QString name;
  QString funktion;
  // The result needs no test: if nothing is found, both texts are empty and the node just shows
  // blank cells.
  ReadHelper(row.KURS_BETREUER_ID, name, funktion);
  node->setText(ktae::kBetreuer, name);
  node->setText(ktae::kFunktion, funktion);
  // Only the value 1 counts as settled. The flag is an integer, while the two journey flags below
  // are booleans.
  node->setCheckState(ktae::kAbgerechnet, row.ABGERECHNET == 1 ? Qt::Checked : Qt::Unchecked);
  node->setText(ktae::kAbgerechnetAm,
                row.ABGERECHNET_DATUM.isValid()
                    ? row.ABGERECHNET_DATUM.toString(QStringLiteral("dd.MM.yyyy"))
                    : QString());
  // Uses the same number format as the Kilometer column of the attendance entry, so a distance
  // reads alike in both windows.
  node->setText(ktae::kKilometer, qdl::formatFloat(QStringLiteral("0,.###"), row.KILOMETER));
  node->setTextAlignment(ktae::kKilometer, Qt::AlignRight | Qt::AlignVCenter);
  node->setCheckState(ktae::kHinfahrt, row.IS_KM_HINFAHRT ? Qt::Checked : Qt::Unchecked);
  node->setCheckState(ktae::kRueckfahrt, row.IS_KM_RUECKFAHRT ? Qt::Checked : Qt::Unchecked);
}

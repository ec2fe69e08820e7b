/*
 * Edits one employee together with the contracts, notes and document folder that belong to it. The
 * constructor wires the controls, lookups and checks once; SetDataObject then binds them to the
 * fields of a concrete record, and LoadControls fills the trees and opens the folder. A new
 * employee works in a temporary folder, which AfterCommit renames once the record is saved and the
 * destructor removes if it was never saved and is still empty. The lookup records are shared
 * between the edit fields and the trees, so their current row changes whenever either side looks
 * something up.
 */
#include "personnel/fPersonalEdit.h"

#include "addresses/AddressesService.h"
#include "base/FileDialogFolder.h"
#include "base/uFormatSettings.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniDaten.h"
#include "framework/ui/uEnhEdit.h"
#include "personnel/ContractGeneration.h"
#include "personnel/uPersonal.h"
#include "personnel/uPersonalKataloge.h"
#include "ui_fPersonalEdit.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <utility>

namespace personaledit {

// The contract generator opens its folders under this same group, so the documents it makes appear
// on this window's documents page.
const QString kDocumentGroup = QStringLiteral("Personal");
// Column 0 of both trees carries the record number that BindDetail is given; it is hidden from the
// user. The column numbers below must match the columns of the designed trees.
constexpr int kRecordNrColumn = 0;
// Contract tree.
constexpr int kVertragDatum = 1;
constexpr int kVertragVon = 2;
constexpr int kVertragBis = 3;
constexpr int kVertragMatrikel = 4;
constexpr int kVertragKostengruppe = 5;
constexpr int kVertragVertragsart = 6;
constexpr int kVertragKategorie = 7;
constexpr int kVertragBerufsbild = 8;
// Note tree.
constexpr int kNotizDatum = 1;
constexpr int kNotizNotizart = 2;
constexpr int kNotizText = 3;

// For display in the trees, in the configured short format; the contract documents use a fixed
// "dd.MM.yyyy" instead. An invalid date gives an empty cell.
QString dateText(const QDate& date) {
  return date.isValid() ? date.toString(qdl::formatSettings().ShortDateFormat) : QString();
}

// Dates before 1951 are typing errors, an empty one too.
bool plausibleDate(const QDate& date) { return date.isValid() && date.year() > 1950; }

// NAME1, NAME2 and VORNAME joined by blanks and trimmed, then ", " and ORT; blanks inside the
// names stay as typed (an empty NAME2 leaves two between the others).
QString addressText(const TAdresse& address) {
  const QString names =
      (address.NAME1 + u' ' + address.NAME2 + u' ' + address.VORNAME).trimmed();
  return names + QStringLiteral(", ") + address.ORT;
}

}  // namespace personaledit

namespace pedit = personaledit;

// The order matters: setupUi creates the controls, the members are then pointed at them, and the
// lookup records must exist before BindLookup receives them.
TfmPersonalEdit::TfmPersonalEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmPersonalEdit>()) {
  setObjectName(QStringLiteral("fmPersonalEdit"));
  ui->setupUi(this);
  edAdresse_Id = ui->edAdresse_Id;
  laAdresse = ui->laAdresse;
  cbIs_Inaktiv = ui->cbIs_Inaktiv;
  pcData = ui->pcData;
  tsVertraege = ui->tsVertraege;
  tsNotizen = ui->tsNotizen;
  tsDokumente = ui->tsDokumente;
  tsBemerkung = ui->tsBemerkung;
  meBemerkung = ui->meBemerkung;
  FrameDokumentenexplorer = ui->FrameDokumentenexplorer;
  dxVertragpos = ui->dxVertragpos;
  sbVertrag_New = ui->sbVertrag_New;
  sbVertrag_Delete = ui->sbVertrag_Delete;
  btVertrag_Save = ui->btVertrag_Save;
  btVertrag_Cancel = ui->btVertrag_Cancel;
  edVertrag_Vertragsart_id = ui->edVertrag_Vertragsart_id;
  laVertrag_Vertragsart = ui->laVertrag_Vertragsart;
  edVertrag_Datum = ui->edVertrag_Datum;
  edVertrag_Datum_von = ui->edVertrag_Datum_von;
  edVertrag_Datum_bis = ui->edVertrag_Datum_bis;
  edVertrag_Beschreibung = ui->edVertrag_Beschreibung;
  edVertrag_Kategorie_id = ui->edVertrag_Kategorie_id;
  laVertrag_Kategorie = ui->laVertrag_Kategorie;
  edVertrag_Berufsbild_id = ui->edVertrag_Berufsbild_id;
  laVertrag_Berufsbild = ui->laVertrag_Berufsbild;
  edVertrag_DatumVertragende = ui->edVertrag_DatumVertragende;
  edVertrag_Matrikelnummer = ui->edVertrag_Matrikelnummer;
  edVertrag_Kostengruppe_id = ui->edVertrag_Kostengruppe_id;
  laVertrag_Kostengruppe = ui->laVertrag_Kostengruppe;
  edVertrag_WORDVORLAGE = ui->edVertrag_WORDVORLAGE;
  lbVariablen = ui->lbVariablen;
  dxNotizPos = ui->dxNotizPos;
  sbNotiz_New = ui->sbNotiz_New;
  sbNotiz_Delete = ui->sbNotiz_Delete;
  btNotiz_Save = ui->btNotiz_Save;
  btNotiz_Cancel = ui->btNotiz_Cancel;
  edNotiz_Notizart_ID = ui->edNotiz_Notizart_ID;
  laNotiz_Notizart_ID = ui->laNotiz_Notizart_ID;
  edNotiz_Datum = ui->edNotiz_Datum;
  meNotiz = ui->meNotiz;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Personal"));
  SaveBounds = true;
  // Set before the page change is connected below, so choosing the first page does not touch the
  // document frame.
  pcData->setCurrentWidget(tsVertraege);
  dxVertragpos->setColumnHidden(pedit::kRecordNrColumn, true);
  dxNotizPos->setColumnHidden(pedit::kRecordNrColumn, true);

  for (QWidget* control : std::initializer_list<QWidget*>{
           edAdresse_Id, cbIs_Inaktiv, meBemerkung, edVertrag_Vertragsart_id, edVertrag_Datum,
           edVertrag_Datum_von, edVertrag_Datum_bis, edVertrag_Beschreibung,
           edVertrag_Kategorie_id, edVertrag_Berufsbild_id, edVertrag_DatumVertragende,
           edVertrag_Matrikelnummer, edVertrag_Kostengruppe_id, edVertrag_WORDVORLAGE,
           edNotiz_Notizart_ID, edNotiz_Datum, meNotiz})
    BindControlExit(control);
  BindLookupButtons({edAdresse_Id, edVertrag_Vertragsart_id, edVertrag_Kategorie_id,
                     edVertrag_Berufsbild_id, edVertrag_Kostengruppe_id, edNotiz_Notizart_ID});
  connect(edVertrag_WORDVORLAGE, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edVertrag_WORDVORLAGEButtonClick(); }); });
  // The folder is shown when the documents page is opened, not when the record is loaded. The flag
  // is false in view mode and true in the other modes.
  connect(pcData, &QTabWidget::currentChanged, this, [this] {
    if (pcData->currentWidget() == tsDokumente)
      FrameDokumentenexplorer->ShowFolder(EditMode != TEditMode::emView);
  });

  // Owned by the window and separate from the employee being edited: a lookup moves these records
  // without changing the employee. Just the address's own fields are shown, so its details are
  // skipped.
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Notizart = qdl::createRecord<TNotizart>();
  Vertragsart = qdl::createRecord<TVertragsart>();
  Berufsbild = qdl::createRecord<TBerufsbild>();
  Kategorie = qdl::createRecord<TKategorie>();
  Kostengruppe = qdl::createRecord<TKostengruppe>();
  BindLookup(edAdresse_Id, Adresse.get(), laAdresse,
             [this] { return pedit::addressText(*Adresse); });
  // The catalogues' lookups show their first description.
  const std::pair<TEnhEdit*, QLabel*> catalogueEdits[] = {
      {edVertrag_Vertragsart_id, laVertrag_Vertragsart},
      {edVertrag_Kategorie_id, laVertrag_Kategorie},
      {edVertrag_Berufsbild_id, laVertrag_Berufsbild},
      {edVertrag_Kostengruppe_id, laVertrag_Kostengruppe},
      {edNotiz_Notizart_ID, laNotiz_Notizart_ID}};
  // CatalogueOf returns the records created above, so this loop cannot move ahead of them. The
  // lambda keeps a plain pointer, which holds as long as the window keeps the same record.
  for (const auto& [edit, label] : catalogueEdits) {
    qdl::CatalogueRecord* catalogue = CatalogueOf(edit);
    BindLookup(edit, catalogue, label, [catalogue] { return catalogue->BESCHREIBUNG_1; });
  }
  // A contract's catalogues may stay empty: text that finds nothing empties them.
  for (TEnhEdit* edit : {edVertrag_Vertragsart_id, edVertrag_Kategorie_id, edVertrag_Berufsbild_id,
                         edVertrag_Kostengruppe_id})
    BindLookupRule(edit, LookupRule::Dropped);
  // Unlike a contract's catalogues, a note's kind must be given, although the column NOTIZART_ID
  // would accept null.
  BindLookupRule(edNotiz_Notizart_ID, LookupRule::Required,
                 QStringLiteral("Bitte geben Sie eine Notizart ein."));
  BindRequired(edvKey);  // named as its caption reads
  // This text and the Matrikelnummer belong to a contract row, so they are marked as checks of a
  // detail, not of the employee.
  BindRequired(edVertrag_Beschreibung, QStringLiteral("Bitte geben Sie eine Beschreibung ein."),
               qdl::CheckKind::Detail);
  BindRequired(edVertrag_Matrikelnummer, QStringLiteral("Bitte geben Sie eine Matrikelnummer ein."),
               qdl::CheckKind::Detail);
  // The window does not require an address; the database does.
  BindCheck(edAdresse_Id, [this](qdl::Interaction interaction) {
    // An empty field is not looked up, and the check returns true in either case. ADRESSE_ID is
    // not null in the table, so there the missing address is refused.
    if (!edAdresse_Id->text().isEmpty()) CheckLookup(edAdresse_Id, interaction);
    return true;
  });
  // The end dates, "bis" and the contract's actual end, are not listed and may stay empty. For the
  // three listed here 31.12.1950 is refused and 01.01.1951 accepted.
  const std::pair<TEnhEdit*, const char*> dates[] = {
      {edVertrag_Datum, "Bitte geben Sie eine Vertragsdatum ein."},
      {edVertrag_Datum_von, "Bitte geben Sie ein \"Gültigkeit von\" Datum ein."},
      {edNotiz_Datum, "Bitte geben Sie eine Datum ein."}};
  for (const auto& [edit, text] : dates)
    BindCheck(edit, [this, edit, message = QString::fromUtf8(text)](qdl::Interaction) {
      return CheckCondition(pedit::plausibleDate(edit->GetDateValue()), edit, message);
    });
  FillContractPlaceholders();
}

// NewObjectFolder is non-empty just between loading a new employee and the successful rename after
// its save, so other employees' folders are not considered here.
TfmPersonalEdit::~TfmPersonalEdit() {
  // A folder made for a new employee that was never saved goes when nothing was put into it.
  if (!NewObjectFolder.isEmpty()) {
    const QString folder = FrameDokumentenexplorer->GetFolderPath();
    // rmdir removes empty directories only, so a folder with documents in it stays. The "~" test
    // makes sure the frame still stands on the temporary folder and not on an employee's own.
    if (!folder.isEmpty() && QDir(folder).dirName().startsWith(u'~')) QDir().rmdir(folder);
  }
}

// Uses the same function as the contract generator. If the two names differed, generated contracts
// would land in a folder this window does not open.
QString TfmPersonalEdit::GetDocumentFolderName(const QString& VKey, int ID) {
  return qdl::employeeFolderName(VKey, ID);
}

// Shows the user which placeholders a template may contain, taken from the list the generator
// replaces, so the two cannot drift apart. The list is cleared first, and a repeated call does not
// double the entries.
void TfmPersonalEdit::FillContractPlaceholders() {
  if (!lbVariablen) return;
  lbVariablen->clear();
  lbVariablen->addItems(qdl::contractPlaceholders());
}

void TfmPersonalEdit::FormCreate() {
  BoundEditWindow::FormCreate();
  // The same settings as the generator's own frame, so both resolve an employee's folder alike.
  FrameDokumentenexplorer->Initialize(QStringLiteral("Personal_Standard"), QString(), true,
                                      QString());
}

void TfmPersonalEdit::FormDestroy() {
  BoundEditWindow::FormDestroy();
  FrameDokumentenexplorer->Close();
}

// The bindings refer directly to fields of the record passed in, so that record must outlive them,
// and a different record object needs a new call. An object that is not a TPersonal leaves
// Personal null and nothing is bound here.
void TfmPersonalEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Personal = dynamic_cast<TPersonal*>(dataObject);
  if (!Personal) return;
  TPersonal& record = *Personal;
  BindFields({LookupKey(edAdresse_Id, record.ADRESSE_ID, qdl::KeyUse::EmptyIsNone),
              qdl::bindField(cbIs_Inaktiv, record.IS_INAKTIV),
              qdl::bindField(meBemerkung, record.BEMERKUNG)});
  // The list object's fields hold its current row, so one set of bindings serves whichever
  // contract is selected in the tree.
  TPersonal_Vertrag& contract = *record.VertragList;
  BindDetail({&contract, dxVertragpos, pedit::kRecordNrColumn, sbVertrag_New, btVertrag_Save,
              btVertrag_Cancel, sbVertrag_Delete, nullptr},
             edVertrag_Datum,
             {qdl::bindField(edVertrag_Datum, contract.DATUM),
              qdl::bindField(edVertrag_Datum_von, contract.DATUM_VON),
              qdl::bindField(edVertrag_Datum_bis, contract.DATUM_BIS),
              qdl::bindField(edVertrag_DatumVertragende, contract.DATUM_VERTRAGSENDE),
              qdl::bindField(edVertrag_Beschreibung, contract.BESCHREIBUNG),
              qdl::bindField(edVertrag_Matrikelnummer, contract.MATRIKELNUMMER),
              qdl::bindField(edVertrag_WORDVORLAGE, contract.WORDVORLAGE),
              LookupKey(edVertrag_Vertragsart_id, contract.VERTRAGSART_ID),
              LookupKey(edVertrag_Kategorie_id, contract.KATEGORIE_ID),
              LookupKey(edVertrag_Berufsbild_id, contract.BERUFSBILD_ID),
              LookupKey(edVertrag_Kostengruppe_id, contract.KOSTENGRUPPE_ID)});
  // The three functions of the binding below fill the field, store it and tell whether it changed.
  // Only days are compared, so a note of 14:30 does not count as changed when it is merely shown;
  // storing it sets the time to 00:00.
  TPersonal_Notiz& note = *record.NotizList;
  // The note's day, stored at its start.
  const qdl::BoundField noteDay{
      [this, &note] { edNotiz_Datum->SetDateValue(note.DATUM.date()); },
      [this, &note] { note.DATUM = edNotiz_Datum->GetDateValue().startOfDay(); },
      [this, &note] { return edNotiz_Datum->GetDateValue() != note.DATUM.date(); }};
  BindDetail({&note, dxNotizPos, pedit::kRecordNrColumn, sbNotiz_New, btNotiz_Save, btNotiz_Cancel,
              sbNotiz_Delete, nullptr},
             edNotiz_Notizart_ID,
             {LookupKey(edNotiz_Notizart_ID, note.NOTIZART_ID), noteDay,
              qdl::bindField(meNotiz, note.NOTIZ)});
}

// Compares identity, not type: true just for the contract list of the current employee, and false
// while no employee is set.
bool TfmPersonalEdit::IsVertrag(const TBaseDetail* detail) const {
  return Personal && detail == Personal->VertragList.get();
}

// The one place that pairs a catalogue field with its record; a new catalogue field has to be
// added here or its lookup is bound to nullptr. The address field also gives nullptr, as its
// record is not among the catalogues.
qdl::CatalogueRecord* TfmPersonalEdit::CatalogueOf(const QWidget* control) const {
  if (control == edVertrag_Vertragsart_id) return Vertragsart.get();
  if (control == edVertrag_Kategorie_id) return Kategorie.get();
  if (control == edVertrag_Berufsbild_id) return Berufsbild.get();
  if (control == edVertrag_Kostengruppe_id) return Kostengruppe.get();
  if (control == edNotiz_Notizart_ID) return Notizart.get();
  return nullptr;
}

// Needs the employee that SetDataObject has set, since Personal is dereferenced without a test.
void TfmPersonalEdit::LoadControls() {
  BoundEditWindow::LoadControls();
  const TPersonal& record = *Personal;
  LoadDetailTree(Personal->VertragList.get(), dxVertragpos);
  LoadDetailTree(Personal->NotizList.get(), dxNotizPos);
  // A new employee gets a hidden folder of its own window that the save moves to the employee's
  // name: never one folder that all new employees would share.
  if (record.State() == TRecordState::rsNew) {
    // Id128 writes the UUID as 32 hex digits without braces or dashes, which fits a folder name.
    // The leading "~" is what the destructor looks for.
    NewObjectFolder = QStringLiteral("~PERSONAL_") + QUuid::createUuid().toString(QUuid::Id128);
    FrameDokumentenexplorer->OpenFolder(pedit::kDocumentGroup, NewObjectFolder, QString());
  } else {
    // Without this, a name left from a new employee loaded earlier would make the destructor treat
    // this folder as temporary.
    NewObjectFolder.clear();
    FrameDokumentenexplorer->OpenFolder(pedit::kDocumentGroup,
                                        GetDocumentFolderName(record.VKey, record.ID), QString());
  }
  pcData->setCurrentWidget(tsVertraege);
}

// Key and first description, such as "B1 - Buchhalter"; empty for ID 0 or an entry that is not
// found. The search moves the catalogue record passed in, which is the one the edit fields use
// too.
QString TfmPersonalEdit::CatalogueText(qdl::CatalogueRecord& catalogue, int id) {
  if (id == 0 || !catalogue.FindByID(id)) return {};
  return catalogue.VKey + QStringLiteral(" - ") + catalogue.BESCHREIBUNG_1;
}

// Writes the cells from the list's current row, so the list must already stand on the row that
// belongs to the node. A detail that is not the contract list is treated as the notes; a third
// detail would need its own branch.
void TfmPersonalEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  BoundEditWindow::FillDetailNode(detail, node, keep);
  if (IsVertrag(detail)) {
    const TPersonal_Vertrag& row = *Personal->VertragList;
    node->setText(pedit::kVertragDatum, pedit::dateText(row.DATUM));
    node->setText(pedit::kVertragVon, pedit::dateText(row.DATUM_VON));
    node->setText(pedit::kVertragBis, pedit::dateText(row.DATUM_BIS));
    node->setText(pedit::kVertragMatrikel, row.MATRIKELNUMMER);
    node->setText(pedit::kVertragKostengruppe, CatalogueText(*Kostengruppe, row.KOSTENGRUPPE_ID));
    node->setText(pedit::kVertragVertragsart, CatalogueText(*Vertragsart, row.VERTRAGSART_ID));
    node->setText(pedit::kVertragKategorie, CatalogueText(*Kategorie, row.KATEGORIE_ID));
    node->setText(pedit::kVertragBerufsbild, CatalogueText(*Berufsbild, row.BERUFSBILD_ID));
    return;
  }
  const TPersonal_Notiz& row = *Personal->NotizList;
  node->setText(pedit::kNotizDatum, pedit::dateText(row.DATUM.date()));
  node->setText(pedit::kNotizNotizart, CatalogueText(*Notizart, row.NOTIZART_ID));
  node->setText(pedit::kNotizText, row.NOTIZ);
}

void TfmPersonalEdit::edVertrag_WORDVORLAGEButtonClick() {
  // A reference, so the assignment at the end changes the configuration held in memory.
  QString& configured = IniDaten.Allgemein.VerzeichnisVorlagenPersonalbrief;
  const QString current = edVertrag_WORDVORLAGE->text();
  // Starts in the folder of the template already entered, and in the configured folder when the
  // field is empty.
  const QString start = current.isEmpty() ? configured : QFileInfo(current).absolutePath();
  // ChooseTemplate, when set, takes the place of the file dialog and receives the same start
  // folder.
  const QString chosen =
      ChooseTemplate ? ChooseTemplate(start)
                     : QFileDialog::getOpenFileName(this, QString(), qdl::fileDialogStart(start),
                                                    QStringLiteral("Word Dateien (*.docx *.doc)"));
  // An empty choice means the dialog was cancelled: the field and the remembered folders stay as
  // they were.
  if (chosen.isEmpty()) return;
  qdl::rememberFileDialogChoice(chosen);
  edVertrag_WORDVORLAGE->setText(QDir::toNativeSeparators(chosen));
  // Only in memory: the configuration dialog writes it to the INI.
  configured = QFileInfo(chosen).absolutePath();
}

// The folder is renamed after the commit, so a save that fails leaves it under its old name.
void TfmPersonalEdit::AfterCommit() {
  BoundEditWindow::AfterCommit();
  qdl::guarded([this] { MoveDocumentFolder(); });
}

// Renames the open folder to the name made of the saved key and ID. This covers both the temporary
// folder of a new employee and an existing folder whose employee got another key.
void TfmPersonalEdit::MoveDocumentFolder() {
  if (!Personal) return;
  if (FrameDokumentenexplorer->RenameFolder(pedit::kDocumentGroup,
                                            GetDocumentFolderName(Personal->VKey, Personal->ID),
                                            QString(), QString())) {
    // The folder now belongs to a saved employee, so the destructor must leave it alone.
    NewObjectFolder.clear();
    return;
  }
  // The employee is already saved at this point; the message concerns the folder alone, and
  // NewObjectFolder keeps its value.
  qdl::messageDlg(QStringLiteral("Das Hauptverzeichnis der Dokumente dieses Objektes konnte "
                                 "nicht umbenannt werden, da es von einem anderen Programm "
                                 "benutzt wird."),
                  qdl::MsgDlgType::mtError, qdl::mbOK);
}

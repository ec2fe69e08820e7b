/*
 * Moves a test person between its record and the controls of an edit window, and adds the checks
 * for its required fields. The constructor wires up the designed controls; SetDataObject then ties
 * the record and its two detail lists to them and has to run before anything that loads, stores or
 * compares. The detail methods work on the one row the detail record holds at the time, and treat
 * any list other than Telefone as the notes.
 */
#include "tests/framework/ui/TfmTestPersonEdit.h"

#include "ui_TfmTestPersonEdit.h"

#include <QtWidgets/QTreeWidgetItem>

using edittest::TEPerson;

TfmTestPersonEdit::TfmTestPersonEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmTestPersonEdit>()) {
  setObjectName(QStringLiteral("fmTestPersonEdit"));
  ui->setupUi(this);
  // ui is private, so these public pointers are the way for a test to reach the controls.
  edName = ui->edName;
  edBeruf = ui->edBeruf;
  tvTelefon = ui->tvTelefon;
  edNummer = ui->edNummer;
  sbTelefonNew = ui->sbTelefonNew;
  sbTelefonSave = ui->sbTelefonSave;
  sbTelefonCancel = ui->sbTelefonCancel;
  sbTelefonDelete = ui->sbTelefonDelete;
  sbTelefonCopy = ui->sbTelefonCopy;
  tvNotiz = ui->tvNotiz;
  edNotiz = ui->edNotiz;
  sbNotizNew = ui->sbNotizNew;
  sbNotizSave = ui->sbNotizSave;
  sbNotizCancel = ui->sbNotizCancel;
  sbNotizDelete = ui->sbNotizDelete;
  // The pages move into the base window's page control; the pointers above stay valid because the
  // widgets only change their parent.
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Kürzel"));
  for (QWidget* control : {edName, edBeruf, edNummer, edNotiz}) BindControlExit(control);
  connect(edBeruf, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edLookupButtonClick(edBeruf); }); });
  Beruf = qdl::createRecord<edittest::TEBeruf>();
  // Last, when the controls, the object name and the lookup record are in place.
  FormCreate();
}

TfmTestPersonEdit::~TfmTestPersonEdit() = default;

void TfmTestPersonEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  // Another kind of record, or none, leaves Person null and binds no detail lists.
  Person = dynamic_cast<TEPerson*>(dataObject);
  if (!Person) return;
  BindDetailPage({Person->Telefone.get(), tvTelefon, 1, sbTelefonNew, sbTelefonSave,
                  sbTelefonCancel, sbTelefonDelete, sbTelefonCopy});
  // The notes have no copy button, hence the null at the end.
  BindDetailPage({Person->Notizen.get(), tvNotiz, 1, sbNotizNew, sbNotizSave, sbNotizCancel,
                  sbNotizDelete, nullptr});
}

void TfmTestPersonEdit::GetLookupInfo(QWidget* /*control*/, qdl::LookupUse /*use*/,
                                      TBaseVKey*& lookupObject, QString& presetWhere,
                                      QString& fixedWhere) {
  // The window has a single lookup edit, so the control needn't be told apart. The window keeps
  // ownership of the record it hands out. Both conditions are emptied so that nothing narrows the
  // search.
  lookupObject = Beruf.get();
  presetWhere.clear();
  fixedWhere.clear();
}

bool TfmTestPersonEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (control == edName)
    return CheckCondition(!edName->text().isEmpty(), control,
                          QStringLiteral("Name darf nicht leer sein."));
  // A profession is optional: an empty text passes without a lookup, and only a typed one such as
  // "Maurer" has to be found.
  if (control == edBeruf)
    return CheckCondition(edBeruf->text().isEmpty() || CheckLookup(edBeruf, interaction), control,
                          QStringLiteral("Beruf nicht gefunden."));
  return true;
}

// Only the phone number is required; a note may be empty.
bool TfmTestPersonEdit::CheckDetailControl(QWidget* control, qdl::Interaction /*interaction*/) {
  if (control == edNummer)
    return CheckCondition(!edNummer->text().isEmpty(), control,
                          QStringLiteral("Nummer darf nicht leer sein."));
  return true;
}

void TfmTestPersonEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  edName->setText(Person->Name);
  edBeruf->LookupID = Person->EBeruf_ID;
  // FindByID fills Beruf, so VKey may be read only after it succeeded. An ID of 0 skips the query,
  // and an ID that isn't found shows an empty text.
  edBeruf->setText(Person->EBeruf_ID && Beruf->FindByID(Person->EBeruf_ID) ? Beruf->VKey
                                                                           : QString());
  LoadDetailTree(Person->Telefone.get(), tvTelefon);
  LoadDetailTree(Person->Notizen.get(), tvNotiz);
}

void TfmTestPersonEdit::StoreControls() {
  TfmBaseEditMaster::StoreControls();
  Person->Name = edName->text();
  // The record keeps the ID behind the lookup; the visible text isn't stored.
  Person->EBeruf_ID = edBeruf->LookupID;
}

void TfmTestPersonEdit::SetNewDefaults() { edName->setText(QString()); }

// Compares with the record instead of noting edits, so a name typed back to its old value counts
// as unmodified.
bool TfmTestPersonEdit::IsMasterModified() const {
  return TfmBaseEditMaster::IsMasterModified() || Person->Name != edName->text() ||
         Person->EBeruf_ID != edBeruf->LookupID;
}

// Looks at the row now in the edits; AreDetailsModified asks the lists as a whole.
bool TfmTestPersonEdit::IsDetailModified() const {
  return EditMode != TEditMode::emView &&
         (Person->Telefone->Nummer != edNummer->text() || Person->Notizen->Text != edNotiz->text());
}

bool TfmTestPersonEdit::AreDetailsModified() const {
  return Person->Telefone->IsModified() || Person->Notizen->IsModified();
}

QWidget* TfmTestPersonEdit::GetFirstDetailControl(TBaseDetail* detail) {
  return detail == Person->Telefone.get() ? edNummer : edNotiz;
}

void TfmTestPersonEdit::LoadDetailControls(TBaseDetail* detail) {
  if (detail == Person->Telefone.get())
    edNummer->setText(Person->Telefone->Nummer);
  else
    edNotiz->setText(Person->Notizen->Text);
}

void TfmTestPersonEdit::StoreDetailControls(TBaseDetail* detail) {
  if (detail == Person->Telefone.get())
    Person->Telefone->Nummer = edNummer->text();
  else
    Person->Notizen->Text = edNotiz->text();
}

void TfmTestPersonEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TfmBaseEditMaster::FillDetailNode(detail, node, keep);
  // The text comes from the detail record's current fields, so the record must hold the row of
  // this node when the call is made.
  node->setText(
      0, detail == Person->Telefone.get() ? Person->Telefone->Nummer : Person->Notizen->Text);
}

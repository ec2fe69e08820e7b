#include "tests/framework/ui/TfmTestPersonEdit.h"

#include "ui_TfmTestPersonEdit.h"

#include <QtWidgets/QTreeWidgetItem>

using edittest::TEPerson;

TfmTestPersonEdit::TfmTestPersonEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmTestPersonEdit>()) {
  setObjectName(QStringLiteral("fmTestPersonEdit"));
  ui->setupUi(this);
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Kürzel"));
  for (QWidget* control : {ui->edName, ui->edBeruf, ui->edNummer, ui->edNotiz})
    BindControlExit(control);
  connect(ui->edBeruf, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edLookupButtonClick(ui->edBeruf); }); });
  Beruf = qdl::createRecord<edittest::TEBeruf>();
  FormCreate();
}

TfmTestPersonEdit::~TfmTestPersonEdit() = default;

void TfmTestPersonEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Person = dynamic_cast<TEPerson*>(dataObject);
  if (!Person) return;
  BindDetailPage({Person->Telefone.get(), ui->tvTelefon, 1, ui->sbTelefonNew, ui->sbTelefonSave,
                  ui->sbTelefonCancel, ui->sbTelefonDelete, ui->sbTelefonCopy});
  BindDetailPage({Person->Notizen.get(), ui->tvNotiz, 1, ui->sbNotizNew, ui->sbNotizSave,
                  ui->sbNotizCancel, ui->sbNotizDelete, nullptr});
}

void TfmTestPersonEdit::GetLookupInfo(QWidget* /*control*/, qdl::LookupUse /*use*/,
                                      TBaseVKey*& lookupObject, QString& presetWhere,
                                      QString& fixedWhere) {
  lookupObject = Beruf.get();
  presetWhere.clear();
  fixedWhere.clear();
}

bool TfmTestPersonEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (control == ui->edName)
    return CheckCondition(!ui->edName->text().isEmpty(), control,
                          QStringLiteral("Name darf nicht leer sein."));
  if (control == ui->edBeruf)
    return CheckCondition(ui->edBeruf->text().isEmpty() || CheckLookup(ui->edBeruf, interaction),
                          control, QStringLiteral("Beruf nicht gefunden."));
  return true;
}

bool TfmTestPersonEdit::CheckDetailControl(QWidget* control, qdl::Interaction /*interaction*/) {
  if (control == ui->edNummer)
    return CheckCondition(!ui->edNummer->text().isEmpty(), control,
                          QStringLiteral("Nummer darf nicht leer sein."));
  return true;
}

void TfmTestPersonEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  ui->edName->setText(Person->Name);
  ui->edBeruf->LookupID = Person->EBeruf_ID;
  ui->edBeruf->setText(Person->EBeruf_ID && Beruf->FindByID(Person->EBeruf_ID) ? Beruf->VKey
                                                                               : QString());
  LoadDetailTree(Person->Telefone.get(), ui->tvTelefon);
  LoadDetailTree(Person->Notizen.get(), ui->tvNotiz);
}

void TfmTestPersonEdit::StoreControls() {
  TfmBaseEditMaster::StoreControls();
  Person->Name = ui->edName->text();
  Person->EBeruf_ID = ui->edBeruf->LookupID;
}

void TfmTestPersonEdit::SetNewDefaults() { ui->edName->setText(QString()); }

bool TfmTestPersonEdit::IsMasterModified() const {
  return TfmBaseEditMaster::IsMasterModified() || Person->Name != ui->edName->text() ||
         Person->EBeruf_ID != ui->edBeruf->LookupID;
}

bool TfmTestPersonEdit::IsDetailModified() const {
  return EditMode != TEditMode::emView && (Person->Telefone->Nummer != ui->edNummer->text() ||
                                           Person->Notizen->Text != ui->edNotiz->text());
}

bool TfmTestPersonEdit::AreDetailsModified() const {
  return Person->Telefone->IsModified() || Person->Notizen->IsModified();
}

QWidget* TfmTestPersonEdit::GetFirstDetailControl(TBaseDetail* detail) {
  return detail == Person->Telefone.get() ? ui->edNummer : ui->edNotiz;
}

void TfmTestPersonEdit::LoadDetailControls(TBaseDetail* detail) {
  if (detail == Person->Telefone.get())
    ui->edNummer->setText(Person->Telefone->Nummer);
  else
    ui->edNotiz->setText(Person->Notizen->Text);
}

void TfmTestPersonEdit::StoreDetailControls(TBaseDetail* detail) {
  if (detail == Person->Telefone.get())
    Person->Telefone->Nummer = ui->edNummer->text();
  else
    Person->Notizen->Text = ui->edNotiz->text();
}

void TfmTestPersonEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TfmBaseEditMaster::FillDetailNode(detail, node, keep);
  node->setText(
      0, detail == Person->Telefone.get() ? Person->Telefone->Nummer : Person->Notizen->Text);
}

/*
 * Binds the fields of a mail-merge document to its edit window and, when a copied document is
 * saved, copies its Word file as well. The constructor sets up the controls and the rules that
 * need no record. SetDataObject then ties them to the record handed in and creates lookup records
 * on the same connection. AfterSave relies on the record pointer that SetDataObject stored.
 */
#include "addresses/fSeriendruckEdit.h"

#include "addresses/MailMergeDocuments.h"
#include "addresses/MailMergeFiles.h"
#include "addresses/uSeriendruck.h"
#include "addresses/uSeriendruck_definition.h"
#include "addresses/uSeriendruck_gruppe.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fSeriendruckEdit.h"

#include <QtWidgets/QLabel>

TfmSeriendruckEdit::TfmSeriendruckEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmSeriendruckEdit>()) {
  setObjectName(QStringLiteral("fmSeriendruckEdit"));
  ui->setupUi(this);
  edSeriendruck_definition_id = ui->edSeriendruck_definition_id;
  edSeriendruck_gruppe_id = ui->edSeriendruck_gruppe_id;
  AdoptPages(ui->pcDesigned);
  setWindowTitle(QStringLiteral("Seriendruck Detail"));
  laBez->setText(QStringLiteral("Dokument"));
  edvKey->setMaxLength(100);
  // The lambdas capture the pointer by value, so each button still knows its own edit once the
  // loop has ended.
  for (TEnhEdit* edit : {edSeriendruck_definition_id, edSeriendruck_gruppe_id}) {
    BindControlExit(edit);
    connect(edit, &TEnhEdit::OnButtonClick, this,
            [this, edit] { qdl::guarded([this, edit] { edLookupButtonClick(edit); }); });
  }
  BindRequired(edvKey);  // named as its caption reads
  BindLookupRule(edSeriendruck_definition_id, LookupRule::Required,
                 QStringLiteral("Definition darf nicht leer sein."));
  // The group is optional.
  BindLookupRule(edSeriendruck_gruppe_id, LookupRule::Optional);
}

TfmSeriendruckEdit::~TfmSeriendruckEdit() = default;

void TfmSeriendruckEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  // A null object or one of another type leaves Seriendruck null. The lookups are bound even then,
  // but the two key fields are not, and AfterSave copies no file.
  Seriendruck = dynamic_cast<TSeriendruck*>(dataObject);
  db::Connection* connection = dataObject ? dataObject->Connection() : nullptr;
  Definition = qdl::createRecord<TSeriendruck_definition>(connection);
  Definition->SetSkipDetails(true);
  Gruppe = qdl::createRecord<TSeriendruck_gruppe>(connection);
  Gruppe->SetSkipDetails(true);
  BindLookup(edSeriendruck_definition_id, Definition.get());
  BindLookup(edSeriendruck_gruppe_id, Gruppe.get());
  if (!Seriendruck) return;
  // The group is optional: an empty edit stands for none.
  BindFields({LookupKey(edSeriendruck_definition_id, Seriendruck->SERIENDRUCK_DEFINITION_ID),
              LookupKey(edSeriendruck_gruppe_id, Seriendruck->SERIENDRUCK_GRUPPE_ID,
                        qdl::KeyUse::EmptyIsNone)});
}

// A copy takes the file of the copied document along, inside the save.
TBaseResult TfmSeriendruckEdit::AfterSave() {
  TBaseResult code = BoundEditWindow::AfterSave();
  // A failed save passes its own code on and no file is touched.
  if (code != TBaseResult::bcOK || EditMode != TEditMode::emCopy || !Seriendruck) return code;
  qdl::MailMergeSettings settings;
  QString error;
  // Without the settings the merge folder is unknown, so the save fails and LastErrorText carries
  // the reason.
  if (!qdl::loadMailMergeSettings(&settings, &error)) {
    LastErrorText = error;
    return TBaseResult::bcUnknownError;
  }
  return qdl::copyMailMergeDocumentFile(*Seriendruck, settings.MergeFolder);
}

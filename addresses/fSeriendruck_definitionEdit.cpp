/*
 * Edits a mail-merge data source and lets it be saved only if its SQL passes the check and a
 * sample of its result can be written. The constructor registers the check, SetDataObject binds
 * the SQL text to the record, and BeforeSave writes the sample from what the controls hold at that
 * moment.
 */
#include "addresses/fSeriendruck_definitionEdit.h"

#include "addresses/MailMergeDocuments.h"
#include "addresses/MailMergeFiles.h"
#include "addresses/MailMergeQuery.h"
#include "addresses/uSeriendruck_definition.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fSeriendruck_definitionEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

TfmSeriendruck_definitionEdit::TfmSeriendruck_definitionEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmSeriendruck_definitionEdit>()) {
  setObjectName(QStringLiteral("fmSeriendruck_definitionEdit"));
  ui->setupUi(this);
  meSqltext = ui->meSqltext;
  AdoptPages(ui->pcDesigned);
  setWindowTitle(QStringLiteral("Seriendruckdefinition"));
  laBez->setText(QStringLiteral("Definition"));
  edvKey->setMaxLength(100);
  BindControlExit(meSqltext);
  BindRequired(edvKey);  // named as its caption reads
  // Checks the text as it stands in the edit, not the one stored in the record. The query object
  // is new for each check, so Cancelled speaks of this run alone.
  BindCheck(meSqltext, [this](qdl::Interaction) {
    qdl::MailMergeQuery query(DataObject ? DataObject->Connection() : nullptr);
    QString error;
    const bool valid = query.Check(meSqltext->toPlainText(), &error);
    // A check the operator stopped has not shown the SQL to be wrong.
    return CheckCondition(valid, meSqltext,
                          query.Cancelled()
                              ? QStringLiteral("Die Prüfung der SQL Abfrage wurde abgebrochen.")
                              : QStringLiteral("SQL Abfrage ist ungültig."));
  });
}

TfmSeriendruck_definitionEdit::~TfmSeriendruck_definitionEdit() = default;

void TfmSeriendruck_definitionEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  // With a null object or one of another type the pointer is null and the SQL text stays unbound.
  Seriendruck_definition = dynamic_cast<TSeriendruck_definition*>(dataObject);
  if (Seriendruck_definition)
    BindFields({qdl::bindField(meSqltext, Seriendruck_definition->SQLTEXT)});
}

// The sample is written before the record, inside the save: a SELECT the export refuses (a
// single column, for one) stops the save with its text.
TBaseResult TfmSeriendruck_definitionEdit::BeforeSave() {
  // The base class goes first, so no sample is written for a save it has already turned down.
  const TBaseResult code = BoundEditWindow::BeforeSave();
  if (code != TBaseResult::bcOK) return code;
  qdl::MailMergeSettings settings;
  QString error;
  // One error text serves both steps: it holds the reason why the settings could not be loaded or,
  // if they were, the result of writing the sample. An empty text lets the save go on.
  if (qdl::loadMailMergeSettings(&settings, &error))
    error = qdl::writeMailMergeSample(settings, edvKey->text(), meSqltext->toPlainText(),
                                      DataObject ? DataObject->Connection() : nullptr);
  if (error.isEmpty()) return TBaseResult::bcOK;
  LastErrorText = error;
  return TBaseResult::bcUnknownError;
}

/*
 * Lists the mail-merge documents and starts the work on the selected one. The select joins the
 * names of data source and group, and the filter, sort and row-refresh methods translate between
 * those joined names and the grid's columns. The menu actions take the selected ID: editing hands
 * a separate record to the document editor and then refreshes the row, while copying goes through
 * the edit form of DataObject. Settings is loaded in FormCreate and shared by the editor call and
 * the template choice.
 */
#include "addresses/fSeriendruckSearch.h"

#include "addresses/MailMergeDocuments.h"
#include "addresses/uDocumentChoosers.h"
#include "addresses/uSeriendruck.h"
#include "addresses/uSeriendruck_definition.h"
#include "addresses/uSeriendruck_gruppe.h"
#include "base/uMessageDialogs.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtGui/QActionGroup>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <tuple>

namespace {

// The menu owns the returned action; the object name makes it possible to find it by name.
QAction* addDocumentAction(QMenu* menu, const char* name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  return action;
}

// The inner join drops a document whose data source does not exist, while the outer join keeps one
// without a group and leaves its Gruppe null. The aliases Definition and Gruppe supply the grid
// columns of the same name, so they must change together with AddListColumns and UpdateGridRow.
const char* const kDocumentSelect =
    "Select Seriendruck.ID, Seriendruck.RVS, Seriendruck.VKEY, "
    "Seriendruck.SERIENDRUCK_DEFINITION_ID,  SERIENDRUCK_DEFINITION.VKEY as Definition, "
    "Seriendruck.SERIENDRUCK,  Seriendruck.SERIENDRUCK_GRUPPE_ID, Seriendruck_gruppe.Vkey "
    "as Gruppe  from  Seriendruck inner join Seriendruck_definition on "
    "Seriendruck.SERIENDRUCK_DEFINITION_ID = Seriendruck_definition.ID  left outer join "
    "Seriendruck_Gruppe on Seriendruck.SERIENDRUCK_GRUPPE_ID = Seriendruck_gruppe.ID ";

}  // namespace

TfmSeriendruckSearch::TfmSeriendruckSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmSeriendruckSearch"));
  setWindowTitle(QStringLiteral("Übersicht Seriendrucke"));
  SelectStatement = QString::fromLatin1(kDocumentSelect);
  AddListColumns({{"VKEY", "Dokument"},
                  {"GRUPPE", "Gruppe"},
                  {"DEFINITION", "Definition"},
                  {"SERIENDRUCK", "Datei"}});
  std::tie(laGruppe, edGruppe) = AddFilterEdit(QStringLiteral("Gruppe"), QStringLiteral("laGruppe"),
                                               QStringLiteral("edGruppe"));
  std::tie(laDefinition, edDefinition) = AddFilterEdit(
      QStringLiteral("Definition"), QStringLiteral("laDefinition"), QStringLiteral("edDefinition"));
  std::tie(laVkey, edVkey) =
      AddFilterEdit(QStringLiteral("Dokument"), QStringLiteral("laVkey"), QStringLiteral("edVkey"));
  edGruppe->SetButtonVisible(true);
  edDefinition->SetButtonVisible(true);
  connect(edGruppe, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edGruppeButtonClick(); }); });
  connect(edDefinition, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edDefinitionButtonClick(); }); });

  mDokument = MainMenu->addMenu(QStringLiteral("Dokument"));
  mDokument->setObjectName(QStringLiteral("mDokument"));
  acDokumentbearbeiten =
      addDocumentAction(mDokument, "acDokumentbearbeiten", QStringLiteral("Dokument bearbeiten"));
  AcCopy = addDocumentAction(mDokument, "AcCopy", QStringLiteral("Dokument kopieren"));
  mDokument->addSeparator();
  acStandardvorlage = addDocumentAction(mDokument, "acStandardvorlage",
                                        QStringLiteral("Standardvorlage verwenden"));
  acVorlageauswaehlen =
      addDocumentAction(mDokument, "acVorlageauswaehlen", QStringLiteral("Vorlage auswählen"));
  // A QActionGroup is exclusive by default, so checking one template kind clears the other.
  auto* templateKinds = new QActionGroup(this);
  for (QAction* action : {acStandardvorlage, acVorlageauswaehlen}) {
    action->setCheckable(true);
    templateKinds->addAction(action);
  }
  connect(acDokumentbearbeiten, &QAction::triggered, this,
          [this] { qdl::guarded([this] { acDokumentbearbeitenExecute(); }); });
  connect(AcCopy, &QAction::triggered, this, [this] { qdl::guarded([this] { AcCopyExecute(); }); });
  // triggered fires on the user's choice but not on setChecked, so setting the mark in FormCreate
  // does not save the kind again. The numbers passed here are the values of TemplateKind: 1 for
  // the standard template, 2 for one chosen each time.
  connect(acStandardvorlage, &QAction::triggered, this,
          [this] { qdl::guarded([this] { acVorlageExecute(1); }); });
  connect(acVorlageauswaehlen, &QAction::triggered, this,
          [this] { qdl::guarded([this] { acVorlageExecute(2); }); });
}

// Answers for one control per call: the first filter edit that HasFilterValue accepts decides the
// field, and other controls go to the base class. The fields carry their table name because all
// three joined tables have a VKEY column.
QString TfmSeriendruckSearch::GetFilterCondition(QWidget* control) {
  const auto like = [](const char* field, const TEnhEdit* edit) {
    return BuildSqlCondition(QString::fromLatin1(field), QStringLiteral("like"), edit->text(),
                             false, false);
  };
  if (HasFilterValue(control, edGruppe, true)) return like("Seriendruck_gruppe.vkey", edGruppe);
  if (HasFilterValue(control, edDefinition, true))
    return like("Seriendruck_Definition.vkey", edDefinition);
  if (HasFilterValue(control, edVkey, true)) return like("Seriendruck.VKey", edVkey);
  return TfmBaseSearch::GetFilterCondition(control);
}

// Translates a grid column into the qualified column of the select, since a bare VKEY would be
// ambiguous between the joined tables. Sorting GRUPPE downwards, for example, gives
// "Seriendruck_gruppe.Vkey Desc". A column not named here, such as SERIENDRUCK, is left to the
// base class.
QString TfmSeriendruckSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  QString order;
  if (column.FieldName.compare(u"VKEY", Qt::CaseInsensitive) == 0)
    order = QStringLiteral("Seriendruck.Vkey");
  else if (column.FieldName.compare(u"GRUPPE", Qt::CaseInsensitive) == 0)
    order = QStringLiteral("Seriendruck_gruppe.Vkey");
  else if (column.FieldName.compare(u"DEFINITION", Qt::CaseInsensitive) == 0)
    order = QStringLiteral("Seriendruck_definition.Vkey");
  else
    return TfmBaseSearch::GetColumnOrder(column, descending);
  return descending ? order + QStringLiteral(" Desc") : order;
}

// Brings one grid row up to date from DataObject. The record holds only the IDs of its data source
// and group, so the names that the select gets by its joins are looked up one by one here.
void TfmSeriendruckSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* document = dynamic_cast<const TSeriendruck*>(DataObject);
  if (!document) return;
  row.insert(QStringLiteral("SERIENDRUCK_DEFINITION_ID"), document->SERIENDRUCK_DEFINITION_ID);
  row.insert(QStringLiteral("SERIENDRUCK_GRUPPE_ID"), document->SERIENDRUCK_GRUPPE_ID);
  row.insert(QStringLiteral("SERIENDRUCK"), document->SERIENDRUCK);
  auto definition = qdl::createRecord<TSeriendruck_definition>(document->Connection());
  row.insert(QStringLiteral("DEFINITION"), definition->FindByID(document->SERIENDRUCK_DEFINITION_ID)
                                               ? definition->VKey
                                               : QString());
  // An ID of 0 means no group and saves the lookup. A group that is not found shows an empty name
  // as well.
  auto group = qdl::createRecord<TSeriendruck_gruppe>(document->Connection());
  row.insert(QStringLiteral("GRUPPE"), document->SERIENDRUCK_GRUPPE_ID != 0 &&
                                               group->FindByID(document->SERIENDRUCK_GRUPPE_ID)
                                           ? group->VKey
                                           : QString());
}

void TfmSeriendruckSearch::FormCreate() {
  TfmBaseSearch::FormCreate();
  QString error;
  // A failure is reported but does not stop the window. Below, 2 marks the choice of a template,
  // and every other value marks the standard template.
  if (!qdl::loadMailMergeSettings(&Settings, &error))
    qdl::messageDlg(error, qdl::MsgDlgType::mtError, qdl::mbOK);
  (Settings.TemplateKind == 2 ? acVorlageauswaehlen : acStandardvorlage)->setChecked(true);
}

void TfmSeriendruckSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  acDokumentbearbeiten->setEnabled(selectedCount > 0);
  // Copying creates a new record, so it needs CanNew besides a selection.
  AcCopy->setEnabled(selectedCount > 0 && CanNew);
}

void TfmSeriendruckSearch::acDokumentbearbeitenExecute() {
  const int id = GetSelectedID();
  if (id <= 0 || !DataObject) return;
  // The editor gets a record of its own with just the ID set, so DataObject stays as it is until
  // the edit has succeeded.
  auto document = qdl::createRecord<TSeriendruck>(DataObject->Connection());
  document->ID = id;
  QString error;
  const bool edited = qdl::editMailMergeDocument(
      *document, Settings,
      [this](const QString& start) {
        return qdl::chooseDocumentFile(qdl::DocumentChoice::MergeTemplate, this, start);
      },
      &error);
  // There are three outcomes: an error with a text is shown, a success refreshes the row, and a
  // false result without a text ends silently.
  if (!edited && !error.isEmpty()) {
    qdl::messageDlg(error, qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  if (edited) {
    // The list shows the file name a new document got.
    DataObject->SetID(id);
    // The record is read again first; if it can no longer be found, the row is left alone.
    if (DataObject->FindByID(id)) RefreshEditedRow(true);
  }
}

// Opens the edit form in copy mode. The file of the document follows only when that form is saved,
// in TfmSeriendruckEdit::AfterSave.
void TfmSeriendruckSearch::AcCopyExecute() {
  const int id = GetSelectedID();
  if (id <= 0 || !DataObject) return;
  DataObject->SetID(id);
  DataObject->ShowEditForm(TEditMode::emCopy, SelectMode, GetEditParameters(0));
}

// Changes the loaded settings as well as the saved ones, so the next edit from this window already
// uses the new kind.
void TfmSeriendruckSearch::acVorlageExecute(int kind) {
  Settings.TemplateKind = kind;
  qdl::saveMailMergeTemplateKind(kind);
}

// Without a DataObject the search record is created with a null connection. The filter text
// changes only if ShowSearchModal returns true.
void TfmSeriendruckSearch::edGruppeButtonClick() {
  auto group =
      qdl::createRecord<TSeriendruck_gruppe>(DataObject ? DataObject->Connection() : nullptr);
  if (group->ShowSearchModal(QString(), QString())) edGruppe->setText(group->VKey);
}

void TfmSeriendruckSearch::edDefinitionButtonClick() {
  auto definition =
      qdl::createRecord<TSeriendruck_definition>(DataObject ? DataObject->Connection() : nullptr);
  if (definition->ShowSearchModal(QString(), QString())) edDefinition->setText(definition->VKey);
}

/*
 * Offers the mail-merge documents and data sources that fit a where clause, and turns the chosen
 * one into letters, an open Word document or a CSV file. ShowMailMergeDialog normalizes the clause
 * and has LoadChoices fill two lists, whose entries already carry their finished SQL. The trees
 * show these lists and store list indexes in their items, which the click handlers read back.
 * RunDocument works on a copy of the document and on an exported data file, guarded by a lock, and
 * stores the path of what it made in LastResult.
 */
#include "addresses/fSeriendruck_drucken.h"

#include "addresses/MailMergeChoices.h"
#include "addresses/MailMergeDocuments.h"
#include "addresses/MailMergeFiles.h"
#include "addresses/MailMergeQuery.h"
#include "addresses/uDocumentChoosers.h"
#include "addresses/uSeriendruck.h"
#include "addresses/uSeriendruck_definition.h"
#include "addresses/uSeriendruck_gruppe.h"
#include "base/FileDialogFolder.h"
#include "base/uClock.h"
#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/WidgetWindow.h"
#include "framework/ui/fBase.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/office/DocxDataSource.h"
#include "platform/office/DocxMerge.h"
#include "platform/office/HtmlDataFile.h"
#include "platform/office/WordConversion.h"
#include "platform/office/uShellOpen.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLockFile>
#include <QtCore/QPair>
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

// Holds the index of an item's entry in cdsDokumente or cdsDefinitionen. Group nodes do not have
// it, which is how they are told apart from documents. The indexes hold only until the lists are
// filled again, so list and tree must be rebuilt together.
constexpr int kMergeRowRole = Qt::UserRole + 1;

// The runner lives in a function-local static, created empty on first use. While it is empty,
// ShowMailMergeDialog runs the dialog itself.
qdl::MailMergeDialogRunner& mergeDialogRunner() {
  static qdl::MailMergeDialogRunner runner;
  return runner;
}

void showMergeError(const QString& text) {
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}

const char* const kMergeRunErrorPrefix =
    "Beim erstellen des Serienbriefes ist ein Fehler aufgetreten:";

}  // namespace

namespace qdl {
void setMailMergeDialogRunner(MailMergeDialogRunner runner) {
  mergeDialogRunner() = std::move(runner);
}
}  // namespace qdl

TfmSeriendruck_drucken::TfmSeriendruck_drucken(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmSeriendruck_drucken"));
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmSeriendruck_drucken"));
  setWindowTitle(QStringLiteral("Seriendruck"));
  auto* layout = new QVBoxLayout(this);
  pc = new QTabWidget(this);
  pc->setObjectName(QStringLiteral("pc"));
  layout->addWidget(pc);

  tsDokumente = new QWidget(pc);
  tsDokumente->setObjectName(QStringLiteral("tsDokumente"));
  auto* documents = new QVBoxLayout(tsDokumente);
  dxDBDokumente = new QTreeWidget(tsDokumente);
  dxDBDokumente->setObjectName(QStringLiteral("dxDBDokumente"));
  dxDBDokumente->setHeaderLabels({QStringLiteral("Dokumente"), QStringLiteral("Gruppe")});
  documents->addWidget(dxDBDokumente);
  auto* documentButtons = new QHBoxLayout;
  sbAusfuehren = new QPushButton(QStringLiteral("&Ausführen"), tsDokumente);
  sbAusfuehren->setObjectName(QStringLiteral("sbAusfuehren"));
  sbOeffnen = new QPushButton(QStringLiteral("&Öffnen"), tsDokumente);
  sbOeffnen->setObjectName(QStringLiteral("sbOeffnen"));
  documentButtons->addStretch();
  documentButtons->addWidget(sbAusfuehren);
  documentButtons->addWidget(sbOeffnen);
  documents->addLayout(documentButtons);
  pc->addTab(tsDokumente, QStringLiteral("Dokumente"));

  tsDatenquellen = new QWidget(pc);
  tsDatenquellen->setObjectName(QStringLiteral("tsDatenquellen"));
  auto* sources = new QVBoxLayout(tsDatenquellen);
  dxDBDefinitionen = new QTreeWidget(tsDatenquellen);
  dxDBDefinitionen->setObjectName(QStringLiteral("dxDBDefinitionen"));
  dxDBDefinitionen->setHeaderLabels({QStringLiteral("Definitionen")});
  dxDBDefinitionen->setRootIsDecorated(false);
  sources->addWidget(dxDBDefinitionen);
  auto* exportLine = new QHBoxLayout;
  auto* fileLabel = new QLabel(QStringLiteral("Datei"), tsDatenquellen);
  edExportFile = new TEnhEdit(tsDatenquellen);
  edExportFile->setObjectName(QStringLiteral("edExportFile"));
  edExportFile->SetButtonVisible(true);
  fileLabel->setBuddy(edExportFile);
  sbExportieren = new QPushButton(QStringLiteral("&Exportieren"), tsDatenquellen);
  sbExportieren->setObjectName(QStringLiteral("sbExportieren"));
  exportLine->addWidget(fileLabel);
  exportLine->addWidget(edExportFile, 1);
  exportLine->addWidget(sbExportieren);
  sources->addLayout(exportLine);
  paRunExport =
      new QLabel(QStringLiteral("Daten werden exportiert. Bitte warten...."), tsDatenquellen);
  paRunExport->setObjectName(QStringLiteral("paRunExport"));
  paRunExport->hide();
  sources->addWidget(paRunExport);
  pc->addTab(tsDatenquellen, QStringLiteral("Datenquellen"));
  pc->setCurrentWidget(tsDokumente);

  connect(sbAusfuehren, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbAusfuehrenClick(false); }); });
  connect(sbOeffnen, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbAusfuehrenClick(true); }); });
  connect(sbExportieren, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbExportierenClick(); }); });
  // An empty result from the file choice keeps the name already entered.
  connect(edExportFile, &TEnhEdit::OnButtonClick, this, [this] {
    qdl::guarded([this] {
      const QString file =
          qdl::chooseDocumentFile(qdl::DocumentChoice::CsvExport, this, edExportFile->text());
      if (!file.isEmpty()) edExportFile->setText(file);
    });
  });
}

TfmSeriendruck_drucken::~TfmSeriendruck_drucken() = default;

// The dialog comes back where the operator left it.
void TfmSeriendruck_drucken::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once; only the first time restores the position, so a later
  // show does not move it again.
  if (placed_) return;
  placed_ = true;
  qdl::restoreDialogPosition(this);
}

// Rebuilds both lists and both trees for the clause. The result is false only if neither a
// document nor a data source fits; one of the two is enough to show the dialog.
bool TfmSeriendruck_drucken::LoadChoices(const QString& clause) {
  cdsDokumente.clear();
  cdsDefinitionen.clear();
  const QStringList whereTables = qdl::ExtractWhereTables(clause);

  // Data sources and groups by ID; the documents in the order the database returns them.
  QHash<int, QPair<QString, QString>> sources;
  auto source = qdl::createRecord<TSeriendruck_definition>();
  for (bool found = source->Open(QString()); found; found = source->Next()) {
    // Every source goes into the lookup, but only a fitting one goes into the visible list, with
    // the clause already merged into its SQL.
    sources.insert(source->ID, {source->VKey, source->SQLTEXT});
    if (qdl::mailMergeSourceFits(whereTables, source->SQLTEXT))
      cdsDefinitionen.append(
          {source->ID, source->VKey, qdl::MergeWhereClause(source->SQLTEXT, clause)});
  }
  source->Close();
  QHash<int, QString> groups;
  auto group = qdl::createRecord<TSeriendruck_gruppe>();
  for (bool found = group->Open(QString()); found; found = group->Next())
    groups.insert(group->ID, group->VKey);
  group->Close();

  int changes = 0;
  int previousGroup = 0;
  auto document = qdl::createRecord<TSeriendruck>();
  for (bool found = document->Open(QString()); found; found = document->Next()) {
    const auto it = sources.constFind(document->SERIENDRUCK_DEFINITION_ID);
    // Documents whose source is missing or does not fit are skipped before the groups are counted,
    // so they have no influence on Grouped.
    if (it == sources.constEnd() || !qdl::mailMergeSourceFits(whereTables, it->second)) continue;
    // Counts how often the group ID differs from the one before, starting from 0. Group IDs 3, 3
    // give one change and a flat list; 3, 3, 5 give two, and the list is grouped.
    if (document->SERIENDRUCK_GRUPPE_ID != previousGroup) ++changes;
    previousGroup = document->SERIENDRUCK_GRUPPE_ID;
    Dokument row;
    row.ID = document->ID;
    row.BEZ = document->VKey;
    row.DOKUMENT = document->SERIENDRUCK;
    // A group ID that is not in the table yields an empty name.
    row.GRUPPE = groups.value(document->SERIENDRUCK_GRUPPE_ID);
    row.SQLTEXT = qdl::MergeWhereClause(it->second, clause);
    cdsDokumente.append(row);
  }
  document->Close();
  Grouped = changes > 1;

  FillDocumentGrid();
  dxDBDefinitionen->clear();
  for (int i = 0; i < cdsDefinitionen.size(); ++i) {
    auto* item = new QTreeWidgetItem(dxDBDefinitionen, {cdsDefinitionen[i].BEZ});
    item->setData(0, kMergeRowRole, i);
  }
  // With an empty list, -1 matches no item and nothing is selected.
  SetCurrentDocument(cdsDokumente.isEmpty() ? -1 : 0);
  SetCurrentDefinition(cdsDefinitionen.isEmpty() ? -1 : 0);
  return !cdsDokumente.isEmpty() || !cdsDefinitionen.isEmpty();
}

// Shows cdsDokumente flat or, if Grouped is set, below one node per group name. LoadChoices must
// have set Grouped before.
void TfmSeriendruck_drucken::FillDocumentGrid() {
  dxDBDokumente->clear();
  dxDBDokumente->setColumnHidden(1, !Grouped);
  dxDBDokumente->setRootIsDecorated(Grouped);
  QHash<QString, QTreeWidgetItem*> groupNodes;
  for (int i = 0; i < cdsDokumente.size(); ++i) {
    const Dokument& row = cdsDokumente[i];
    QTreeWidgetItem* parent = nullptr;
    if (Grouped) {
      // Nodes are found by name, so documents of one group share a node even if others stand
      // between them in the list. The first document of a group creates its node.
      parent = groupNodes.value(row.GRUPPE);
      if (!parent) {
        parent = new QTreeWidgetItem(dxDBDokumente, {row.GRUPPE});
        parent->setExpanded(true);
        groupNodes.insert(row.GRUPPE, parent);
      }
    }
    auto* item = parent ? new QTreeWidgetItem(parent, {row.BEZ, row.GRUPPE})
                        : new QTreeWidgetItem(dxDBDokumente, {row.BEZ, row.GRUPPE});
    item->setData(0, kMergeRowRole, i);
  }
  dxDBDokumente->expandAll();
}

// Gives the index into cdsDokumente, or -1 if nothing or just a group node is selected.
int TfmSeriendruck_drucken::CurrentDocument() const {
  const QTreeWidgetItem* item = dxDBDokumente->currentItem();
  return item && item->data(0, kMergeRowRole).isValid() ? item->data(0, kMergeRowRole).toInt() : -1;
}

// This tree has no group nodes, so each item carries an index and -1 only means that nothing is
// selected.
int TfmSeriendruck_drucken::CurrentDefinition() const {
  const QTreeWidgetItem* item = dxDBDefinitionen->currentItem();
  return item ? item->data(0, kMergeRowRole).toInt() : -1;
}

// Walks the whole tree, because a document may sit below a group node and its position there says
// nothing about its index.
void TfmSeriendruck_drucken::SetCurrentDocument(int row) {
  for (QTreeWidgetItemIterator it(dxDBDokumente); *it; ++it)
    if ((*it)->data(0, kMergeRowRole).isValid() && (*it)->data(0, kMergeRowRole).toInt() == row) {
      dxDBDokumente->setCurrentItem(*it);
      return;
    }
}

// The tree is flat and filled in list order, so the index is also the position of the top-level
// item.
void TfmSeriendruck_drucken::SetCurrentDefinition(int row) {
  if (row >= 0 && row < dxDBDefinitionen->topLevelItemCount())
    dxDBDefinitionen->setCurrentItem(dxDBDefinitionen->topLevelItem(row));
}

void TfmSeriendruck_drucken::sbAusfuehrenClick(bool open) {
  const int row = CurrentDocument();
  // RunDocument uses the current index unchecked, so this test must come first. A null file name
  // ends silently here, while one that is empty but not null gets a message in RunDocument.
  if (row < 0 || cdsDokumente[row].DOKUMENT.isNull()) return;
  RunDocument(open);
}

// Exports the data, copies the document into the work folder and converts it if it has an old
// format. Then it either attaches the data and opens the copy, or merges the letters into a file
// of their own. Each failing step shows its message and ends the run; the lock is released on
// every way out.
void TfmSeriendruck_drucken::RunDocument(bool open) {
  const Dokument& row = cdsDokumente[CurrentDocument()];
  qdl::MailMergeSettings settings;
  QString error;
  if (!qdl::loadMailMergeSettings(&settings, &error)) {
    qdl::messageDlg(error, qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  // One run at a time per data folder: the lock stands for the data file in use.
  const QString dataFile = settings.DataFolder + QStringLiteral("daten.htm");
  QLockFile lock(dataFile + QStringLiteral(".lock"));
  // Zero turns off the ageing of the lock, so a long run does not lose it to another one just
  // because time has passed.
  lock.setStaleLockTime(0);
  // The lock is tried once without waiting, and the old data file is removed only after it is
  // held. A data file that cannot be removed counts as in use too, for instance when another
  // program still has it open after an earlier run has released its lock.
  if (!lock.tryLock(0) || (QFileInfo::exists(dataFile) && !QFile::remove(dataFile))) {
    showMergeError(QStringLiteral("Es wird bereits ein Seriendruck ausgeführt."));
    return;
  }
  const QString workFolder = qdl::mailMergeWorkFolder();
  // Removes the copies of earlier runs, so the folder holds only what this run makes.
  QDir(workFolder).removeRecursively();
  if (!QDir().mkpath(workFolder)) {
    showMergeError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(workFolder));
    return;
  }

  qdl::MailMergeQuery query;
  error = query.ExportHtml(row.SQLTEXT, dataFile, -1, QStringLiteral("Fehler in SQL: "));
  if (!error.isEmpty()) {
    showMergeError(error);
    return;
  }

  // A document name that would leave the folder is not read.
  const QString document = row.DOKUMENT.trimmed();
  // An empty name would make the path below point to the folder itself.
  if (document.isEmpty() || qdl::mailMergeFileName(document, QString()) != document) {
    showMergeError(QStringLiteral("Kann temporäre Datei nicht öffnen!"));
    return;
  }
  const QString source = settings.MergeFolder + document;
  const QString suffix = QFileInfo(document).suffix();
  // The number runs from 0 to 9999. With 42, "brief.docx" becomes "Seriendruck_n42.docx"; a name
  // without a suffix gets no dot either.
  const QString workFile =
      workFolder +
      QStringLiteral("Seriendruck_n%1").arg(QRandomGenerator::global()->bounded(10000)) +
      (suffix.isEmpty() ? QString() : u'.' + suffix);
  QFile input(source);
  // Opening the file first gives the system's own reason if it is missing or cannot be read.
  if (!input.open(QIODevice::ReadOnly)) {
    showMergeError(input.errorString() + QStringLiteral(": ") + source);
    return;
  }
  // QFile::copy does not overwrite, so a file already present under the work name makes it fail.
  if (!input.copy(workFile) || !QFileInfo::exists(workFile)) {
    showMergeError(QStringLiteral("Kann temporäre Datei nicht öffnen!"));
    return;
  }
  input.close();

  QString docx = workFile;
  // From here on docx names the file to work with: the copy itself or its converted form. An empty
  // result means the conversion failed and error holds the reason.
  if (office::isLegacyWordFile(workFile)) {
    docx = office::convertToDocx(workFile, workFolder, office::kConversionTimeoutMs, &error);
    if (docx.isEmpty()) {
      showMergeError(error);
      return;
    }
  }
  if (!QFileInfo::exists(dataFile)) {
    showMergeError(QStringLiteral("Kann Datei %1 nicht öffnen!").arg(dataFile));
    return;
  }
  const QString runError = QString::fromUtf8(kMergeRunErrorPrefix) + QStringLiteral("\r\n");
  // Opening makes no letters: the copy gets the data file as its source and goes to the word
  // processor. LastResult then names this copy in the work folder, which the next run clears.
  if (open) {
    if (!office::attachMergeDataSource(docx, dataFile, &error)) {
      showMergeError(runError + error);
      return;
    }
    LastResult = docx;
    if (!qdl::openMailMergeDocument(docx))
      qdl::messageDlg(office::noProgramText(docx), qdl::MsgDlgType::mtWarning, qdl::mbOK);
    return;
  }

  office::MergeData rows;
  if (!office::readHtmlDataFile(dataFile, &rows, &error)) {
    showMergeError(runError + error);
    return;
  }
  // The letters stay where the user finds them again, each run under a name of its own.
  QString target;
  if (!SaveAsPath.isEmpty()) {
    const QFileInfo saveAs(SaveAsPath);
    // If the folder of the wanted path cannot be created, target stays empty and the letters go to
    // the usual folder instead.
    if (QDir().mkpath(saveAs.absolutePath())) target = saveAs.absoluteFilePath();
  }
  if (target.isEmpty()) {
    const QString letters = qdl::mailMergeLettersFolder();
    if (!QDir().mkpath(letters)) {
      showMergeError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(letters));
      return;
    }
    // The name joins the document's name with date and time. The time is written with a hyphen,
    // 14:07 as 14-07, because Windows does not allow a colon in file names.
    target = letters + qdl::freeMailMergeFileName(
                           letters,
                           row.BEZ.trimmed() + u' ' +
                               qdl::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm")),
                           QStringLiteral(".docx"));
  }
  const office::MergeOutcome outcome = office::mergeDocx(docx, rows, target);
  if (!outcome.ok) {
    showMergeError(runError + outcome.error);
    return;
  }
  // Fields without data do not fail the run; their names only go to the log.
  if (!outcome.unknownFields.isEmpty())
    qdl::debugLog(QStringLiteral("Seriendruck"),
                  QStringLiteral("Felder ohne Daten: ") + outcome.unknownFields.join(u','));
  // Set only after the merge has succeeded, so a failed run leaves the earlier value.
  LastResult = target;
  // The letters are saved by now, so a failure to open them only turns the message into a warning
  // and adds the reason.
  const bool opened = qdl::openMailMergeDocument(target);
  QString made =
      outcome.letters == 1
          ? QStringLiteral("Es wurde 1 Brief erstellt und gespeichert unter:\n%1").arg(target)
          : QStringLiteral("Es wurden %1 Briefe erstellt und gespeichert unter:\n%2")
                .arg(outcome.letters)
                .arg(target);
  if (!opened) made += QStringLiteral("\n\n") + office::noProgramText(target);
  qdl::messageDlg(made, opened ? qdl::MsgDlgType::mtInformation : qdl::MsgDlgType::mtWarning,
                  qdl::mbOK);
}

void TfmSeriendruck_drucken::sbExportierenClick() {
  const int row = CurrentDefinition();
  if (row < 0) return;
  const QString file = edExportFile->text().trimmed();
  if (file.isEmpty()) {
    showMergeError(QStringLiteral("Das Feld Datei darf nicht leer sein"));
    return;
  }
  // A bare name goes where the file dialogs start, not into the program's working folder.
  QString target = qdl::fileDialogStart(file);
  // "liste" becomes "liste.csv", while "liste.txt" keeps its own suffix.
  if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".csv");
  paRunExport->show();
  paRunExport->raise();
  // Draws the notice at once; an ordinary update would wait for the event loop, and the export
  // starts within this same call.
  repaint();
  qdl::MailMergeQuery query;
  const QString error = query.ExportCsv(cdsDefinitionen[row].SQLText, target);
  // Hidden before the result is looked at, so the notice is gone on failure as well.
  paRunExport->hide();
  if (!error.isEmpty()) {
    showMergeError(error);
    return;
  }
  // Only a file that was really written becomes the remembered choice.
  qdl::rememberFileDialogChoice(target);
  qdl::messageDlg(QStringLiteral("Die CSV-Datei %1 wurde geschrieben.")
                      .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())),
                  qdl::MsgDlgType::mtInformation, qdl::mbOK);
}

// Loads the choices before anything is shown; if nothing fits, the user gets a message instead of
// an empty dialog. The dialog lives on the stack and ends with this call.
void ShowMailMergeDialog(const QString& WhereClause, int HelpContext, const QString& SaveAsPath) {
  const QString clause = qdl::normalizeMailMergeClause(WhereClause);
  TfmSeriendruck_drucken dialog;
  dialog.SaveAsPath = SaveAsPath;
  dialog.HelpContext = HelpContext;
  dialog.paRunExport->hide();
  if (!dialog.LoadChoices(clause)) {
    qdl::messageDlg(QString::fromUtf8(kNoMergeDocuments), qdl::MsgDlgType::mtInformation,
                    qdl::mbOK);
    return;
  }
  // A runner that has been set takes the place of exec, and the window's position is then not
  // saved.
  if (mergeDialogRunner()) {
    mergeDialogRunner()(dialog);
    return;
  }
  dialog.exec();
  // Saved after every exec, however the dialog was closed; showEvent restores the position next
  // time.
  qdl::saveDialogBounds(&dialog);
}

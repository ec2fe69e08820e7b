/*
 * Shows an object's document folder below DocumentRoot as a folder tree beside a file grid, with
 * menus and buttons to create, rename, copy, link and mail documents. A host calls Initialize for
 * the settings and root folders, then OpenFolder to settle CurrentFolder, then ShowFolder to build
 * the tree. Selecting a tree node fills the grid through LoadFileList, and selection changes end
 * in SetButtonState, which enables actions and buttons. Paths are the shared currency: a folder's
 * path ends with a slash, a file's does not, and paths are held against DocumentRoot before they
 * are listed or written to.
 */
#include "addresses/fDokumentenexplorer.h"

#include "addresses/FileSizeText.h"
#include "addresses/fDokumentenexplorerNewEdit.h"
#include "addresses/uDocumentChoosers.h"
#include "addresses/uDocumentFolders.h"
#include "base/uDataPaths.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniCsvItems.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/FlowLayout.h"
#include "framework/ui/fBase.h"
#include "framework/ui/uTranslate.h"
#include "platform/grid/GridView.h"
#include "platform/office/FolderEntries.h"
#include "platform/office/uFileIcon.h"
#include "platform/office/uSendMail.h"
#include "platform/office/uShellFileOps.h"
#include "platform/office/uShellOpen.h"
#include "ui_fDokumentenexplorer.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace {

// The ini section from which Initialize reads its settings and into which it writes the default
// paths.
const QString kSection = QStringLiteral("Dokumentexplorer");

// Without a Translator the German source text stands, so callers need no case of their own for it.
QString translated(const QString& text, int kind) {
  return Translator ? Translator->TranslateText(text, kind) : text;
}

void showMessage(const QString& text, qdl::MsgDlgType type) {
  qdl::messageDlg(text, type, qdl::mbOK);
}

// A link to a folder also counts, since isDir follows links. Where the place matters, callers ask
// InsideRoot as well.
bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Whether a path names anything, a dangling link included.
bool isPresent(const QString& path) {
  // exists() follows a link and is false once the target is gone, yet the link still occupies the
  // name. isSymLink() catches that case, so nothing is moved or created onto it.
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// The final slash has to go first: for "/d/4711/" absolutePath would give "/d/4711" itself, while
// "/d/4711" gives the parent "/d".
QString parentOf(const QString& path) {
  return QFileInfo(qdl::withoutFinalSlash(path)).absolutePath();
}

// Appends the text case-folded as QString::toCaseFolded does; plain ASCII, the usual file name,
// without a look-up in the Unicode tables per character. The keys of a listing share one buffer
// rather than each taking an allocation of its own.
void appendCaseFolded(std::u16string& keys, QStringView text) {
  // The buffer grows once by the length of the text and is then written in place. This holds for
  // ASCII, where folding never changes the length.
  const size_t start = keys.size();
  keys.resize(start + static_cast<size_t>(text.size()));
  char16_t* out = keys.data() + start;
  const QChar* in = text.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = in[i].unicode();
    if (c >= 0x80) {
      // The first character beyond ASCII drops what was written so far and folds the whole text
      // through Qt. Folding may change the length there, so the result is appended instead of
      // written into the reserved space.
      keys.resize(start);
      const QString folded = text.toString().toCaseFolded();
      keys.append(reinterpret_cast<const char16_t*>(folded.constData()),
                  static_cast<size_t>(folded.size()));
      return;
    }
    out[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
  }
}

// Whether the extension (from the name's last dot) stands in the name only at its end, case
// ignored. It begins with its dot, so an earlier place can only begin at an earlier dot: a name
// with one dot, the usual one, needs no comparison (a case-blind search through the whole name
// costs more than the rest of the row).
bool extensionOnlyAtEnd(QStringView name, QStringView extension) {
  // The position where the final extension begins. "a.txt.txt" with ".txt" gives 5: the dot at 1
  // lies before it and matches, so the answer is false. "brief.txt" also gives 5, its only dot
  // stands at 5, and the loop never runs. A dot before this position leaves enough characters for
  // the slice.
  const qsizetype stem = name.size() - extension.size();
  for (qsizetype dot = name.indexOf(u'.'); dot >= 0 && dot < stem;
       dot = name.indexOf(u'.', dot + 1))
    if (name.sliced(dot, extension.size()).compare(extension, Qt::CaseInsensitive) == 0)
      return false;
  return true;
}

}  // namespace

// Builds the widgets, menus and connections but reads no settings and no folder. The explorer
// stays empty until a host has called Initialize, OpenFolder and ShowFolder.
TfrmDokumentenexplorer::TfrmDokumentenexplorer(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TfrmDokumentenexplorer>()) {
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfrmDokumentenexplorer"));
  ui_->setupUi(this);
  paNavigation = ui_->paNavigation;
  sbNewFromScanner = ui_->sbNewFromScanner;
  sbLadenStandard = ui_->sbLadenStandard;
  cxStruktur = ui_->cxStruktur;
  // Hidden columns still hold their texts. NodePath reads a node's folder from tcFullPath, and
  // GotoDir uses tcMasterPath to find a node's own part of the path.
  cxStruktur->setColumnHidden(qdl::tcFullPath, true);
  cxStruktur->setColumnHidden(qdl::tcMasterPath, true);
  cxStruktur->setContextMenuPolicy(Qt::CustomContextMenu);
  cxStruktur->setAcceptDrops(true);
  cxStruktur->viewport()->setAcceptDrops(true);
  // In a Qt scroll area the viewport receives the mouse and drop events, not the area itself, so
  // the filter is installed there.
  cxStruktur->viewport()->installEventFilter(this);
  CreateGrid();
  ui_->spDokumente->addWidget(cxDateien);
  ui_->spDokumente->setStretchFactor(1, 2);
  // The actions must exist before the navigation bar, which takes pmVPapierkorb as the default
  // action of a button. The translation follows once the widgets and menus are there.
  CreateActions();
  CreateNavigationBar();

  // SendSelectedFiles mails through this member, so a host can put another function in its place.
  // The default leaves the first and third text empty and passes on the subject and the
  // attachments.
  SendDocumentMail = [](const QString& subject, const QStringList& attachments) {
    return SendMail(QString(), subject, QString(), attachments, true);
  };
  TranslateTexts();
  // These three stay off until Initialize has a usable StandardName. SetButtonState does not touch
  // them, so their state is decided here and in Initialize.
  for (QAction* action : {pmVStandardLaden, pmVAlsStandardabspeichern, pmVStandardloeschen})
    action->setEnabled(false);
  sbLadenStandard->setEnabled(false);

  // The node is null when the tree has no current item any more. The grid is then left as it is,
  // but the buttons are still brought up to date.
  connect(cxStruktur, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* node, QTreeWidgetItem*) {
            qdl::guarded([&] {
              if (node) LoadFileList(node);
              SetButtonState();
            });
          });
  // Reads one level ahead: when a node opens, the subfolders of its children are loaded, so that
  // each child can show whether it opens in turn. Children that already have nodes are passed
  // over, because LoadSubFolders appends and would double them.
  connect(cxStruktur, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    if (!node) return;
    qdl::guarded([&] {
      for (int i = 0; i < node->childCount(); ++i)
        if (QTreeWidgetItem* child = node->child(i); child && child->childCount() == 0)
          LoadSubFolders(child);
    });
  });
  // The clipboard may have changed since the last selection, so the states are worked out again
  // before the menu appears.
  connect(cxStruktur, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    SetButtonState();
    pmDV_Struktur->popup(cxStruktur->viewport()->mapToGlobal(at));
  });
  connect(cxDateien, &grid::View::SelectionChanged, this, [this] { SetButtonState(); });
  connect(cxDateien, &grid::View::DoubleClicked, this,
          [this] { qdl::guarded([this] { RowDoubleClick(); }); });
}

TfrmDokumentenexplorer::~TfrmDokumentenexplorer() = default;

void TfrmDokumentenexplorer::CreateGrid() {
  cxDateien = new grid::View(QStringLiteral("cxDateienData"), this);
  cxDateien->setObjectName(QStringLiteral("cxDateien"));
  grid::ViewState& view = cxDateien->State();
  // Hidden, but it identifies the row: FocusedRowPath, SelectedRowPaths, FocusRow and SelectRows
  // read this path as field 0 of the store.
  cxDateienDataFullFilename = view.AddColumn(QStringLiteral("cxDateienDataFullFilename"),
                                             QStringLiteral("FULLFILENAME"), {});
  cxDateienDataFullFilename->Visible = false;
  cxDateienDataTyp = view.AddColumn(QStringLiteral("cxDateienDataTyp"), QStringLiteral("TYP"), {});
  cxDateienDataTyp->Width = 24;
  cxDateienDataTyp->WidthSource = grid::WidthSource::wsLayout;
  // The screen shows the type's icon; paper and files read what it stands for.
  cxDateienDataTyp->IconOnly = true;
  // Answers by role: the icon for the decoration, the words for the display text, and an invalid
  // value for other roles, so that the grid keeps its defaults there.
  cxDateienDataTyp->Presenter = [this](const QVariant& value, int role) -> QVariant {
    if (role == Qt::DecorationRole) return TypeIcon(value.toString());
    if (role == Qt::DisplayRole) return TypeText(value.toString());
    return {};
  };
  cxDateienDataCaption =
      view.AddColumn(QStringLiteral("cxDateienDataCaption"), QStringLiteral("CAPTION"),
                     QStringLiteral("Ordner - Datei"));
  cxDateienDataCaption->Width = 260;
  // The first character only sorts folders before files.
  cxDateienDataCaption->Presenter = [](const QVariant& value, int role) -> QVariant {
    // "0Briefe" is shown as "Briefe" and "1Angebot" as "Angebot".
    if (role == Qt::DisplayRole) return value.toString().mid(1);
    return {};
  };
  cxDateienDataSize = view.AddColumn(QStringLiteral("cxDateienDataSize"), QStringLiteral("SIZE"),
                                     QStringLiteral("Größe"));
  // Bytes, shown with their unit; folders show none.
  cxDateienDataSize->Presenter = [](const QVariant& value, int role) -> QVariant {
    // LoadFileList leaves the size unset for folders. Without the test for null, toLongLong would
    // turn that into 0 and a folder would seem to hold zero bytes.
    if (role == Qt::DisplayRole)
      return value.isNull() ? QString() : qdl::fileSizeText(value.toLongLong());
    return {};
  };
  cxDateienDataModify = view.AddColumn(QStringLiteral("cxDateienDataModify"),
                                       QStringLiteral("MODIFY"), QStringLiteral("Letzte Änderung"));
  cxDateienDataSortindex = view.AddColumn(QStringLiteral("cxDateienDataSortindex"),
                                          QStringLiteral("SORTINDEX"), QStringLiteral("Sortindex"));
  cxDateienDataSortindex->Visible = false;
  // The rows come sorted by the sort index (LoadFileList); a header click sorts otherwise.
  grid::MemoryModel* model = cxDateien->UseMemoryMode();
  // The order of the names fixes the field indexes. The enum Field in LoadFileList and the reads
  // of field 0 count on it, and LoadFileList sets the same list again, so a change has to be made
  // in all of these places.
  model->SetFields({QStringLiteral("FULLFILENAME"), QStringLiteral("TYP"),
                    QStringLiteral("CAPTION"), QStringLiteral("SIZE"), QStringLiteral("MODIFY"),
                    QStringLiteral("SORTINDEX")});
  // The columns as wide as their texts ("Letzte Änderung" was cut to its date beside an empty
  // half of the list).
  cxDateien->setProperty("FitColumnsToContent", true);
  cxDateien->SetMultiSelect(true);
  cxDateien->SetColumnFiltering(false);
  cxDateien->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cxDateien, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    SetButtonState();
    pmDV_Datei->popup(cxDateien->mapToGlobal(at));
  });
  if (QAbstractItemView* rows = cxDateien->ActiveView()) rows->viewport()->installEventFilter(this);
}

void TfrmDokumentenexplorer::CreateNavigationBar() {
  // In a row of their own the buttons set the page's least width and were cut, and a tool bar
  // hid the last ones behind "»": the row goes on in a further line where the page ends.
  sbPapierkorb = new QToolButton(paNavigation);
  sbPapierkorb->setObjectName(QStringLiteral("sbPapierkorb"));
  // A default action gives the button its text, its enabled state and its click. That is why this
  // button appears neither in the button table of CreateActions nor in SetButtonState.
  sbPapierkorb->setDefaultAction(pmVPapierkorb);
  const QList<QToolButton*> buttons{
      ui_->sbNewDir,    ui_->sbNewFile,    ui_->sbNewFromFile, sbNewFromScanner,
      ui_->sbChangeDir, ui_->sbChangeFile, ui_->sbDelDir,      ui_->sbDelFile,
      ui_->sbOpenFile,  ui_->sbCopyFile,   ui_->sbPastFile,    sbLadenStandard,
      ui_->sbBack,      ui_->sbHome,       ui_->sbRefresh,     sbPapierkorb};
  // A widget accepts a new layout only when it has none. Deleting the old one leaves the buttons
  // alive, since they are children of the panel and not of the layout.
  delete paNavigation->layout();  // the row of the form, with its spacer
  auto* row = new qdl::FlowLayout(paNavigation);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (QToolButton* button : buttons) {
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(button);
  }
  paNavigation->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TfrmDokumentenexplorer::ShowRecycleFolder() {
  if (RootMissing()) return;
  const QString recycle = DocumentRoot + QStringLiteral("Papierkorb");
  // The bin is not created here. A folder that does not exist yet is reported as an empty bin, as
  // information rather than as an error.
  if (!folderExists(recycle)) {
    showMessage(translated(QStringLiteral("Der Papierkorb ist leer."), qdl::kMessageTexts),
                qdl::MsgDlgType::mtInformation);
    return;
  }
  if (!office::shellOpenDocument(QUrl::fromLocalFile(recycle)))
    showMessage(office::noProgramText(recycle), qdl::MsgDlgType::mtWarning);
}

void TfrmDokumentenexplorer::CreateActions() {
  pmDV_Struktur = new QMenu(this);
  pmDV_Struktur->setObjectName(QStringLiteral("pmDV_Struktur"));
  pmDV_Datei = new QMenu(this);
  pmDV_Datei->setObjectName(QStringLiteral("pmDV_Datei"));
  // Creates an action, appends it to the menu and runs its handler through qdl::guarded. The items
  // appear in the order of the calls below, and the returned action is kept in a member so that
  // its state can be set later.
  const auto add = [this](QMenu* menu, const char* name, const char* caption,
                          std::function<void()> handler) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromUtf8(name));
    menu->addAction(action);
    connect(action, &QAction::triggered, this,
            [handler = std::move(handler)] { qdl::guarded(handler); });
    return action;
  };
  QMenu* tree = pmDV_Struktur;
  pmDVNewOrder =
      add(tree, "pmDVNewOrder", "Neuer &Order", [this] { ShowDocumentDialog(qdl::dkNewFolder); });
  pmDVNeuesDokument = add(tree, "pmDVNeuesDokument", "&Neues Dokument",
                          [this] { ShowDocumentDialog(qdl::dkNewFromTemplate); });
  pmDVNeuesDokumentausDatei = add(tree, "pmDVNeuesDokumentausDatei", "Neues Dokument aus Datei",
                                  [this] { ShowDocumentDialog(qdl::dkNewFromFile); });
  pmDVNeuesDokumentScannen = add(tree, "pmDVNeuesDokumentScannen", "Neues Dokument scannen",
                                 [this] { ShowDocumentDialog(qdl::dkScan); });
  pmDVAendern =
      add(tree, "pmDVAendern", "&Umbenennen", [this] { ShowDocumentDialog(qdl::dkRenameFolder); });
  pmDVLoeschen = add(tree, "pmDVLoeschen", "&Löschen", [this] { pmDVLoeschenClick(); });
  tree->addSeparator();
  pmVImWindowsExplorerffnen = add(tree, "pmVImWindowsExplorerffnen", "Im Windows-Explorer öffnen",
                                  [this] { OpenFolderInFileManager(false); });
  pmDVFullExpand =
      add(tree, "pmDVFullExpand", "Alle Ordner öffnen", [this] { cxStruktur->expandAll(); });
  pmDVFullCollapse = add(tree, "pmDVFullCollapse", "Alle Ordner schliessen", [this] {
    // The current item may lie in a branch that has just been closed, so the selection moves to
    // the top node, which remains visible.
    cxStruktur->collapseAll();
    if (cxStruktur->topLevelItemCount() > 0)
      cxStruktur->setCurrentItem(cxStruktur->topLevelItem(0));
  });
  tree->addSeparator();
  pmVStandardLaden = add(tree, "pmVStandardLaden", "Standard laden", [this] {
    // The copied standard may contain new folders. The children are deleted before they are read
    // again because LoadSubFolders only appends; then the grid is refilled for the same node.
    LoadStandard();
    if (QTreeWidgetItem* node = FocusedNode()) {
      qDeleteAll(node->takeChildren());
      LoadSubFolders(node);
      LoadFileList(node);
    }
  });
  pmVAlsStandardabspeichern = add(tree, "pmVAlsStandardabspeichern", "Als Standard abspeichern",
                                  [this] { SaveAsStandard(); });
  pmVStandardloeschen =
      add(tree, "pmVStandardloeschen", "Standard löschen", [this] { DeleteStandard(); });
  tree->addSeparator();
  pmVPapierkorb =
      add(tree, "pmVPapierkorb", "Papierkorb anzeigen", [this] { ShowRecycleFolder(); });

  QMenu* rows = pmDV_Datei;
  pmDV_Datei_Anzeige_NeuesDokument =
      add(rows, "pmDV_Datei_Anzeige_NeuesDokument", "&Neues Dokument",
          [this] { ShowDocumentDialog(qdl::dkNewFromTemplate); });
  pmDV_Datei_Anzeige_NeuesDokumentausDatei =
      add(rows, "pmDV_Datei_Anzeige_NeuesDokumentausDatei", "Neues Dokument aus Datei",
          [this] { ShowDocumentDialog(qdl::dkNewFromFile); });
  pmDV_Datei_Anzeige_NeuesDokumentscannen =
      add(rows, "pmDV_Datei_Anzeige_NeuesDokumentscannen", "Neues Dokument scannen",
          [this] { ShowDocumentDialog(qdl::dkScan); });
  // The link is created in the folder selected in the tree, not beside or inside the focused row.
  pmDV_Datei_NeuerLink = add(rows, "pmDV_Datei_NeuerLink", "Neuer &Link", [this] {
    if (QTreeWidgetItem* node = FocusedNode()) CreateLink(NodePath(node));
  });
  pmDV_Datei_Anzeige_Aendern = add(rows, "pmDV_Datei_Anzeige_Aendern", "&Umbenennen",
                                   [this] { ShowDocumentDialog(qdl::dkRenameFile); });
  pmDV_Datei_Anzeige_Loeschen = add(rows, "pmDV_Datei_Anzeige_Loeschen", "Löschen",
                                    [this] { pmDV_Datei_Anzeige_LoeschenClick(); });
  pmDV_Datei_Anzeige_Oeffnen =
      add(rows, "pmDV_Datei_Anzeige_Oeffnen", "Öffnen", [this] { OpenDocument(); });
  pmDV_Datei_Anzeige_Kopieren = add(rows, "pmDV_Datei_Anzeige_Kopieren", "Kopieren",
                                    [this] { ActionCopy(qdl::kClipboardCopy); });
  // Copying and cutting share ActionCopy and differ only in the constant they pass.
  Ausschneiden1 =
      add(rows, "Ausschneiden1", "Ausschneiden", [this] { ActionCopy(qdl::kClipboardMove); });
  pmDV_Datei_Anzeige_Einfuegen =
      add(rows, "pmDV_Datei_Anzeige_Einfuegen", "Einfügen", [this] { ActionPaste(); });
  pmDV_Datei_Speichern_unter =
      add(rows, "pmDV_Datei_Speichern_unter", "Speichern unter", [this] { SaveCopyAs(); });
  pmDV_Datei_SendenanEMailEmpfaenger =
      add(rows, "pmDV_Datei_SendenanEMailEmpfaenger", "Senden an EMail Empfänger",
          [this] { SendSelectedFiles(); });
  pmDV_ImWindowsExplorerffnen =
      add(rows, "pmDV_ImWindowsExplorerffnen", "Im Windows-Explorer öffnen",
          [this] { OpenFolderInFileManager(true); });

  // The buttons run the handlers of their menu items.
  const std::pair<QToolButton*, QAction*> buttons[] = {
      {ui_->sbNewDir, pmDVNewOrder},
      {ui_->sbNewFile, pmDV_Datei_Anzeige_NeuesDokument},
      {ui_->sbNewFromFile, pmDV_Datei_Anzeige_NeuesDokumentausDatei},
      {sbNewFromScanner, pmDV_Datei_Anzeige_NeuesDokumentscannen},
      {ui_->sbChangeDir, pmDVAendern},
      {ui_->sbChangeFile, pmDV_Datei_Anzeige_Aendern},
      {ui_->sbDelDir, pmDVLoeschen},
      {ui_->sbDelFile, pmDV_Datei_Anzeige_Loeschen},
      {ui_->sbOpenFile, pmDV_Datei_Anzeige_Oeffnen},
      {ui_->sbCopyFile, pmDV_Datei_Anzeige_Kopieren},
      {ui_->sbPastFile, pmDV_Datei_Anzeige_Einfuegen},
      {sbLadenStandard, pmVStandardLaden},
  };
  // A click triggers the action instead of calling its method, so a button and its menu item
  // cannot drift apart.
  for (const auto& [button, action] : buttons)
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
  // Goes up to the parent folder, not back through a history. On the top node, which has no
  // parent, nothing happens.
  connect(ui_->sbBack, &QToolButton::clicked, this, [this] {
    if (QTreeWidgetItem* node = FocusedNode(); node && node->parent())
      cxStruktur->setCurrentItem(node->parent());
  });
  connect(ui_->sbHome, &QToolButton::clicked, this, [this] {
    if (cxStruktur->topLevelItemCount() > 0)
      cxStruktur->setCurrentItem(cxStruktur->topLevelItem(0));
  });
  // Reads the grid again but not the tree: a folder created elsewhere appears as a row, while its
  // node is added only when the tree is next loaded.
  connect(ui_->sbRefresh, &QToolButton::clicked, this, [this] {
    if (QTreeWidgetItem* node = FocusedNode()) qdl::guarded([&] { LoadFileList(node); });
  });
}

// Fetches the translated texts once into members, where the messages find them later. The strings
// that end in a colon and a blank are put in front of a path when shown.
void TfrmDokumentenexplorer::TranslateTexts() {
  const int message = qdl::kMessageTexts;
  msgInitError_ =
      translated(QStringLiteral("Fehler bei der Initialisierung der Dokumentenverwaltung. "
                                "Kontaktieren Sie den Qdl-Support."),
                 message);
  msgDeleteFolder_ = translated(
      QStringLiteral("Wollen Sie den ausgewählten Ordner mit allen Dokumenten wirklich löschen?"),
      message);
  msgDeleteRows_ = translated(
      QStringLiteral("Wollen Sie den ausgewählten Ordner bzw. Dokumente wirklich löschen?"),
      message);
  msgDeleteFilesError_ =
      translated(QStringLiteral("Beim Löschen der Dateien ist ein Fehler aufgetreten!"), message);
  msgDeleteFolderError_ =
      translated(QStringLiteral("Beim Löschen des Ordners ist ein Fehler aufgetreten!"), message);
  msgWrongPassword_ = translated(QStringLiteral("Passwort ist ungültig"), message);
  msgRecycleInit_ =
      translated(QStringLiteral("Papierkorbordner konnte nicht initialisiert werden."), message);
  msgCopied_ = translated(
      QStringLiteral("Die folgenden Dokumente wurde in die Dokumenteverwaltung übernommen:"),
      message);
  msgAskDelete_ =
      translated(QStringLiteral("Sollen die urspünglichen Datei gelöschen werden?"), message);
  msgCopyFailed_ =
      translated(QStringLiteral("Das Dokument %s konnte nicht kopiert werden"), message);
  msgFileNotFound_ = translated(QStringLiteral("Datei konnte nicht gefunden werden."), message);
  msgCannotOpen_ = translated(QStringLiteral("Can't open file. Error: "), message);
  msgKeyRefused_ = translated(
      QStringLiteral("Der Ordnername dieses Objektes führt aus der Dokumentenverwaltung hinaus."),
      message);
  msgTargetExists_ = translated(
      QStringLiteral("Der Ordner kann nicht verschoben werden, da das Ziel bereits existiert: "),
      message);
  msgOutsideRoot_ =
      translated(QStringLiteral("Der Pfad führt aus der Dokumentenverwaltung hinaus: "), message);
  msgStandardOutside_ = translated(
      QStringLiteral("Der Standardordner führt aus der Dokumentenverwaltung hinaus: "), message);
  msgRecycleOutside_ = translated(
      QStringLiteral("Der Papierkorbordner führt aus der Dokumentenverwaltung hinaus: "), message);
  // These are not messages, hence the other kind. msgLinkPrefix_ becomes part of a file name in
  // CreateLink, and msgTopNode_ is the caption that LoadTree gives the top node, so it must be set
  // before the tree is built.
  msgCopyPrefix_ = translated(QStringLiteral("Kopie von"), qdl::kFormTexts);
  msgLinkPrefix_ = translated(QStringLiteral("Verknüpfung mit"), qdl::kFormTexts);
  msgTopNode_ = translated(QStringLiteral("Dokumente"), qdl::kFormTexts);
  if (Translator) Translator->TranslateForm(this);
}

// --- set-up for hosts ---

void TfrmDokumentenexplorer::Initialize(const QString& standardName, const QString& subDir,
                                        bool withSpecialRights, const QString& explicitPath) {
  WithSpecialRights = withSpecialRights;
  // Without the ini files nothing below is set. DocumentRoot keeps its earlier value, and as long
  // as that is empty RootMissing reports it once a folder is asked for.
  if (!OpenIniFiles()) return;
  QString documents = GlobalIniReadString(kSection, QStringLiteral("Pfad_Dokumente"), QString());
  QString templates = GlobalIniReadString(kSection, QStringLiteral("Pfad_Vorlagen"), QString());
  IgnoredExtensions = GlobalIniReadString(kSection, QStringLiteral("IgnoriereDateien"),
                                          QStringLiteral("log;bak;sik"));
  ShowExtensions = GlobalIniReadBool(kSection, QStringLiteral("DateierweiterungAnzeigen"), false);
  CreateOnOpen = GlobalIniReadBool(kSection, QStringLiteral("ErstellenDirByStart"), true);
  StandardWhenEmpty = GlobalIniReadBool(kSection, QStringLiteral("StandardBeiLeerLaden"), false);
  UseExtraDir = GlobalIniReadBool(kSection, QStringLiteral("VerwendenVonZusatzDir"), false);
  UseGroupDir = GlobalIniReadBool(kSection, QStringLiteral("VerwendenVonGruppeDir"), false);
  DeleteAfterInsert = GlobalIniReadBool(kSection, QStringLiteral("LoeschenNachEinfuegen"), true);
  DeletePassword =
      GlobalIniReadScrambled(kSection, QStringLiteral("PasswortFuerLoeschen"), QString());
  // The locked folders may be spread over three entries. Joined into one list they go to
  // IsFolderAllowed, which weighs them together with WithSpecialRights.
  LockedFolders = qdl::joinLockedFolders(
      GlobalIniReadScrambled(kSection, QStringLiteral("MitSonderrechteGesperrteOrdner"), QString()),
      GlobalIniReadScrambled(kSection, QStringLiteral("MitSonderrechteGesperrteOrdner2"),
                             QString()),
      GlobalIniReadScrambled(kSection, QStringLiteral("MitSonderrechteGesperrteOrdner3"),
                             QString()));

  // An explicit path takes precedence over the setting, but only if the folder exists or can be
  // created; otherwise the setting stands. It is not stored: the default below is written only
  // while the path is empty.
  const QString explicitRoot = explicitPath.trimmed();
  if (!explicitRoot.isEmpty() && QDir().mkpath(explicitRoot)) documents = explicitRoot;
  // The program folder is not writable here: the folders lie below the data folder.
  const QString base = qdl::withFinalSlash(qdl::dataFolder()) + QStringLiteral("Dokumente/");
  // Only the default paths use this part: a subDir of "Adressen" gives
  // "Dokumente/Adressen/Dokumente/" and "Dokumente/Adressen/Vorlagen/" below the data folder, an
  // empty one leaves the middle level out.
  const QString sub =
      subDir.trimmed().isEmpty() ? QString() : qdl::withFinalSlash(subDir.trimmed());
  // The default is written back to the ini file, so the next start reads it as an ordinary
  // setting, even if another subDir is passed then.
  if (documents.trimmed().isEmpty()) {
    documents = base + sub + QStringLiteral("Dokumente/");
    GlobalIniWriteString(kSection, QStringLiteral("Pfad_Dokumente"), documents);
  }
  if (templates.trimmed().isEmpty()) {
    templates = base + sub + QStringLiteral("Vorlagen/");
    GlobalIniWriteString(kSection, QStringLiteral("Pfad_Vorlagen"), templates);
  }
  // From here on both roots end with a slash. The other methods append names to DocumentRoot
  // directly and would build wrong paths without it.
  DocumentRoot = qdl::withFinalSlash(documents);
  TemplateRoot = qdl::withFinalSlash(templates);
  QDir().mkpath(DocumentRoot);
  QDir().mkpath(TemplateRoot);

  // A name that comes back empty switches the standard folder off: the three actions and the
  // button are disabled, and StandardFolder and LoadStandard return early.
  StandardName = qdl::safeEntryName(standardName);
  for (QAction* action : {pmVStandardLaden, pmVAlsStandardabspeichern, pmVStandardloeschen})
    action->setEnabled(!StandardName.isEmpty());
  sbLadenStandard->setEnabled(!StandardName.isEmpty());
  CloseIniFiles();
}

// Tests and reports in one: when the answer is true the message has already been shown, and the
// caller only has to stop. A root of blanks counts as missing.
bool TfrmDokumentenexplorer::RootMissing() {
  if (!DocumentRoot.trimmed().isEmpty()) return false;
  showMessage(msgInitError_, qdl::MsgDlgType::mtError);
  return true;
}

// Puts the object's folder together from cleaned parts. With both settings on, group "G", object
// "4711" and extra "Nord" give "G/4711 Nord" below the root; with both off, just "4711". An empty
// result means refusal, and the user has been told.
QString TfrmDokumentenexplorer::BuildObjectFolderPath(const QString& group,
                                                      const QString& objectFolder,
                                                      const QString& extra) {
  if (RootMissing()) return {};
  QString groupPath;
  const QString object = qdl::safeEntryName(objectFolder);
  const QString extraName = qdl::safeEntryName(extra);
  // An extra that had text but comes back empty is refused rather than dropped, since the object
  // would otherwise silently get a different folder. An extra that was blank from the start is
  // allowed.
  if (!qdl::safeGroupPath(group, groupPath) || object.isEmpty() ||
      (!extra.trimmed().isEmpty() && extraName.isEmpty())) {
    showMessage(msgKeyRefused_, qdl::MsgDlgType::mtError);
    return {};
  }
  QString path = DocumentRoot;
  if (!groupPath.isEmpty() && UseGroupDir) path += groupPath + u'/';
  path += object;
  if (!extraName.isEmpty() && UseExtraDir) path += u' ' + extraName;
  // Links in the root's folders may point anywhere; the object's folder stays below the root.
  if (!qdl::liesInside(DocumentRoot, path)) {
    showMessage(msgKeyRefused_, qdl::MsgDlgType::mtError);
    return {};
  }
  // Creates only the parent. The folder itself must stay absent, because OpenFolder and
  // RenameFolder check whether it is present to decide about moving an older one there.
  QDir().mkpath(parentOf(path));
  return path;
}

bool TfrmDokumentenexplorer::OpenFolder(const QString& group, const QString& objectFolder,
                                        const QString& extra) {
  // Cleared before anything can fail, so that after a false result the folder of the previous
  // object is not still taken for the current one.
  CurrentFolder.clear();
  PreviousFolder.clear();
  const QString path = BuildObjectFolderPath(group, objectFolder, extra);
  if (path.isEmpty()) return false;
  const QString object = qdl::safeEntryName(objectFolder);
  const QString extraName = qdl::safeEntryName(extra);
  // BuildObjectFolderPath has already accepted this group, so the answer needs no second check.
  // The path is wanted here even when UseGroupDir is off, to name older places.
  QString groupPath;
  qdl::safeGroupPath(group, groupPath);
  bool result = true;
  // Folders of older settings move to where the settings now put them.
  const auto moveOlder = [&](const QStringList& candidates) {
    // The candidates are tried in order and the first usable one is moved, then the search ends.
    // The target itself, missing folders and folders outside the root are passed over.
    for (const QString& older : candidates) {
      if (older == path || !folderExists(older) || !qdl::liesInside(DocumentRoot, older)) continue;
      // A failed move makes OpenFolder fail as well. Otherwise the step below would create an
      // empty folder while the documents still lie in the old one.
      result = ShellMoveFile(this, older, path, true);
      return;
    }
  };
  // If the extra name has been switched on since, "4711" becomes "4711 Nord", with or without the
  // group level.
  if (!extraName.isEmpty() && UseExtraDir && !isPresent(path))
    moveOlder({DocumentRoot + object, DocumentRoot + groupPath + u'/' + object});
  // If the group level has been switched on since, the folder moves from the root into the group.
  // The target is tested again because the step above may already have filled it.
  if (UseGroupDir && !groupPath.isEmpty() && !isPresent(path))
    moveOlder({DocumentRoot + object, DocumentRoot + object + u' ' + extraName});
  // With CreateOnOpen off the folder may not exist and CurrentFolder is set all the same.
  // LoadSubFolders and LoadFileList then simply find nothing to list.
  if (result && CreateOnOpen && !QDir().mkpath(path)) result = false;
  if (result) CurrentFolder = path + u'/';
  return result;
}

// OpenFolder must have set CurrentFolder before. Clearing ShownFolderNode makes LoadTree start
// without a remembered folder, so nothing is carried over from the object shown earlier.
void TfrmDokumentenexplorer::ShowFolder(bool editable) {
  Editable = editable;
  ShownFolderNode = nullptr;
  LoadTree();
}

// Brings the object's folder to the name that its current data call for. True also covers the
// cases with nothing to move: the name is unchanged or the old folder does not exist.
bool TfrmDokumentenexplorer::RenameFolder(const QString& group, const QString& objectFolder,
                                          const QString& extra, const QString& oldFolder) {
  const QString target = BuildObjectFolderPath(group, objectFolder, extra);
  if (target.isEmpty()) return false;
  // oldFolder is relative to DocumentRoot; when it is blank the folder opened last is meant. The
  // final slash is removed so that the comparison with the target, which has none, can match.
  QString old = oldFolder.trimmed().isEmpty() ? CurrentFolder : DocumentRoot + oldFolder;
  old = qdl::withoutFinalSlash(old);
  // The file system tells names apart by case, so only the very same path needs nothing.
  if (old == target || !isPresent(old)) return true;
  if (!qdl::liesInside(DocumentRoot, old)) return false;
  // An existing target is never merged or replaced. Anything under that name stops the move, a
  // dangling link included.
  if (isPresent(target)) {
    showMessage(msgTargetExists_ + target, qdl::MsgDlgType::mtError);
    return false;
  }
  bool done = false;
  // "4711" to "4712" stays in the same parent and is a rename; "4711" to "G/4711" changes the
  // parent and is a move.
  if (parentOf(old) == parentOf(target))
    done = ShellRenameFile(this, old, target, true);
  else
    done = QDir().mkpath(parentOf(target)) && ShellMoveFile(this, old, target, true);
  if (done) {
    // The two paths change only after success, so after a failure CurrentFolder still names the
    // place where the documents are. The nodes of the tree keep their old paths until ShowFolder
    // builds them anew.
    PreviousFolder = old + u'/';
    CurrentFolder = target + u'/';
  }
  return done;
}

// --- views ---

QTreeWidgetItem* TfrmDokumentenexplorer::FocusedNode() const { return cxStruktur->currentItem(); }

bool TfrmDokumentenexplorer::InsideRoot(const QString& path) const {
  return qdl::liesInside(DocumentRoot, path);
}

// InsideRoot with a message, for the steps that write or open a dialog. LoadSubFolders and
// LoadFileList use the silent form and just show nothing.
bool TfrmDokumentenexplorer::CheckInsideRoot(const QString& path) {
  if (InsideRoot(path)) return true;
  showMessage(msgOutsideRoot_ + path, qdl::MsgDlgType::mtError);
  return false;
}

// Gives the path without a final slash, or an empty text when no standard is set or it leads out
// of the root. It does not check that the folder exists; LoadStandard does so beforehand.
QString TfrmDokumentenexplorer::StandardFolder() {
  if (StandardName.isEmpty()) return {};
  const QString standard = DocumentRoot + StandardName;
  // A link there could take in a user's private files, or spread the object's elsewhere.
  if (InsideRoot(standard)) return standard;
  showMessage(msgStandardOutside_ + standard, qdl::MsgDlgType::mtError);
  return {};
}

// A null node gives an empty path, so callers may pass the result of FocusedNode unchecked.
QString TfrmDokumentenexplorer::NodePath(const QTreeWidgetItem* node) const {
  return node ? node->text(qdl::tcFullPath) : QString();
}

void TfrmDokumentenexplorer::LoadTree() {
  // The path must be taken before clear() deletes the nodes; afterwards the pointer would be
  // dangling, which is why it is also reset.
  RememberedFolder = NodePath(ShownFolderNode);
  ShownFolderNode = nullptr;
  cxStruktur->setUpdatesEnabled(false);
  {
    // Without the blocker, clear() would report changes of the current item and the grid would be
    // filled for nodes that are about to disappear.
    const QSignalBlocker blocker(cxStruktur);
    cxStruktur->clear();
  }
  // Hidden and system entries count as content, so a folder with just one hidden file does not
  // receive the standard. The copy comes before LoadSubFolders so that the new folders appear in
  // the tree at once.
  if (StandardWhenEmpty && !CurrentFolder.isEmpty() &&
      (!folderExists(CurrentFolder) ||
       QDir(CurrentFolder)
           .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
    LoadStandard();
  auto* top = new QTreeWidgetItem(cxStruktur);
  top->setText(qdl::tcName, msgTopNode_);
  top->setText(qdl::tcFullPath, CurrentFolder);
  top->setText(qdl::tcMasterPath, qdl::withoutFinalSlash(CurrentFolder));
  LoadSubFolders(top);
  cxStruktur->setUpdatesEnabled(true);
  cxStruktur->setCurrentItem(top);
  // Selecting the node normally fills the grid through currentItemChanged, which sets
  // ShownFolderNode. The direct call steps in when that signal has not done so.
  if (!ShownFolderNode) LoadFileList(top);
  SetButtonState();
}

// Appends one level of child nodes, sorted by name. It does not look for existing children, so
// callers make sure that the node has none. A folder that is missing or outside the root adds
// nothing.
void TfrmDokumentenexplorer::LoadSubFolders(QTreeWidgetItem* node) {
  const QString path = NodePath(node);
  if (!folderExists(path) || !InsideRoot(path)) return;
  // A linked folder is no node: below it everything would lie wherever the link points.
  QDirIterator entries(
      path, QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  QStringList names;
  while (entries.hasNext()) {
    entries.next();
    const QString name = entries.fileName();
    // Names beginning with "~" are left out here, in the grid and when the standard is copied.
    if (name.startsWith(u'~') || !IsFolderAllowed(name)) continue;
    names.append(name);
  }
  names.sort(Qt::CaseInsensitive);
  // The full path is the parent's path plus the name and a slash, and the master path is the
  // parent's path itself. Cutting "/d/4711/" off "/d/4711/Briefe/" leaves "Briefe/", the piece
  // that GotoDir compares.
  for (const QString& name : names) {
    auto* child = new QTreeWidgetItem(node);
    child->setText(qdl::tcName, name);
    child->setText(qdl::tcFullPath, path + name + u'/');
    child->setText(qdl::tcMasterPath, path);
  }
}

bool TfrmDokumentenexplorer::IsFolderAllowed(const QString& entry) const {
  return qdl::isFolderAllowed(entry, LockedFolders, WithSpecialRights);
}

// The key "/" stands for a folder; any other key is an extension with its dot, so ".pdf" becomes
// "PDF-Datei".
QString TfrmDokumentenexplorer::TypeText(const QString& typeKey) {
  if (typeKey == QLatin1String("/")) return QStringLiteral("Ordner");
  return typeKey.mid(1).toUpper() + QStringLiteral("-Datei");
}

// Icons are kept by type key, so a listing with many files of a type looks its icon up once. The
// "x" in front turns ".pdf" into the file name "x.pdf", since the icon depends on the extension
// and not on a real file.
QIcon TfrmDokumentenexplorer::TypeIcon(const QString& typeKey) {
  auto found = typeIcons_.constFind(typeKey);
  if (found != typeIcons_.constEnd()) return *found;
  const QIcon icon = typeKey == QLatin1String("/") ? QIcon::fromTheme(QStringLiteral("folder"))
                                                   : GetFileIcon(QStringLiteral("x") + typeKey);
  typeIcons_.insert(typeKey, icon);
  return icon;
}

// Fills the grid with one folder in three steps: filter the entries and build their sort keys,
// sort, then write the rows into the store. The node is noted first, because RowDoubleClick looks
// for the clicked folder below it.
void TfrmDokumentenexplorer::LoadFileList(QTreeWidgetItem* node) {
  ShownFolderNode = node;
  grid::MemoryModel* model = cxDateien->MemoryModel();
  const QString folder = NodePath(node);
  model->SetFields({QStringLiteral("FULLFILENAME"), QStringLiteral("TYP"),
                    QStringLiteral("CAPTION"), QStringLiteral("SIZE"), QStringLiteral("MODIFY"),
                    QStringLiteral("SORTINDEX")});
  if (folderExists(folder) && InsideRoot(folder)) {
    // Asked once per listing rather than once per file.
    const QStringList ignored = IgnoredExtensions.split(u';');
    // Sizes and dates come with the listing, the dates without a time-zone lookup per file.
    std::vector<office::FolderEntry> entries = office::listFolderEntries(folder);
    // A light record for sorting. It holds an offset into keys rather than a pointer, since that
    // buffer may move while it grows. The entry pointer and the extension view stay valid because
    // entries is not resized and no name is changed after this.
    struct Listed {
      size_t keyStart;  // the sort index case-folded once, in `keys`, compared as it stands
      size_t keySize;
      office::FolderEntry* entry;
      QStringView extension;  // in the entry's name
    };
    std::vector<Listed> listed;
    listed.reserve(entries.size());
    std::u16string keys;
    // The 32 units per entry are an estimate that spares reallocations; longer names merely let
    // the buffer grow.
    keys.reserve(entries.size() * 32);
    for (office::FolderEntry& entry : entries) {
      const QString& name = entry.Name;
      if (name.startsWith(u'~')) continue;
      // A link is a row of its own, never a folder to enter; one to a folder is listed like
      // a folder would be.
      const bool linkedFolder = entry.IsLink && entry.IsFolder;
      // A link to a folder therefore counts as kind '1': it is sorted among the files and its path
      // gets no final slash, so a double click opens it instead of entering it.
      const bool isFolder = entry.IsFolder && !entry.IsLink;
      // As qdl::fileExtension and qdl::isListedFile, on views of the name rather than copies
      // of its parts.
      const qsizetype dot = isFolder ? -1 : name.lastIndexOf(u'.');
      const QStringView extension = dot < 0 ? QStringView() : QStringView(name).sliced(dot);
      // Folders and links to folders are tested against the locked folders, everything else by
      // extension. "a.bak" is left out while "bak" is in the ignored list, where case matters. A
      // name without a dot, or with nothing after its last dot, has an extension shorter than 2
      // and is not listed either.
      if (isFolder || linkedFolder ? !IsFolderAllowed(name)
                                   : extension.size() < 2 || ignored.contains(extension.sliced(1)))
        continue;
      // '0' sorts before '1', so putting it in front of the name places folders first. The same
      // character opens the caption and the sort index below.
      const QChar kind = isFolder ? u'0' : u'1';
      const size_t keyStart = keys.size();
      keys.push_back(kind.unicode());
      appendCaseFolded(keys, name);
      listed.push_back({keyStart, keys.size() - keyStart, &entry, extension});
    }
    // In the order of the sort index, as the grid's own sort would give it (folders first, each
    // group by name, case ignored), without the grid comparing variants.
    const auto keyOf = [&keys](const Listed& row) {
      return QStringView(keys.data() + row.keyStart, static_cast<qsizetype>(row.keySize));
    };
    // The folder "Zeta" has the key "0zeta" and the file "Alpha.txt" the key "1alpha.txt", so the
    // folder comes first. Names that differ only in case have equal keys, and the stable sort
    // leaves them as the listing delivered them.
    std::stable_sort(listed.begin(), listed.end(),
                     [&keyOf](const Listed& a, const Listed& b) { return keyOf(a) < keyOf(b); });
    // Straight into the grid's rows, each text from its pieces, without a variant or a text of
    // its own for each value.
    enum Field { kFullFileName, kType, kCaption, kSize, kModify, kSortIndex };
    grid::RowStore& rows = model->Store();
    for (const Listed& row : listed) {
      office::FolderEntry& entry = *row.entry;
      const QString& name = entry.Name;
      const bool isFolder = entry.IsFolder && !entry.IsLink;
      const QChar kind = isFolder ? u'0' : u'1';
      const QStringView kindText(&kind, 1);
      const int stored = model->AppendEmptyRow();
      // The final slash marks a row as a folder. SetButtonState and RowDoubleClick tell folders
      // from files by it alone.
      if (isFolder)
        rows.SetText(stored, kFullFileName, {folder, name, u"/"});
      else
        rows.SetText(stored, kFullFileName, {folder, name});
      rows.SetText(stored, kType, {isFolder ? QStringView(u"/") : row.extension});
      // The caption without its extension: cut off where the extension stands only at the end,
      // as qdl::removeExtension would leave it, without a copy to cut.
      const QStringView extension = row.extension;
      // "Brief.pdf" becomes "1Brief", or "1Brief.pdf" when ShowExtensions is on. The kind in front
      // is needed in each case, because the presenter of the column cuts the first character off.
      if (isFolder || ShowExtensions || extension.isEmpty())
        rows.SetText(stored, kCaption, {kindText, name});
      else if (extensionOnlyAtEnd(name, extension))
        rows.SetText(stored, kCaption,
                     {kindText, QStringView(name).first(name.size() - extension.size())});
      else
        rows.SetText(stored, kCaption,
                     {kindText, qdl::removeExtension(name, extension.toString())});
      // Links to folders get no size either, since the test asks for IsFolder and not for the
      // narrower isFolder.
      if (!entry.IsFolder) rows.SetInt64(stored, kSize, entry.Size);
      // An entry without a valid date receives the current time, so the column always has a value
      // to show and to sort by.
      if (!entry.Modified.isValid()) entry.Modified = QDateTime::currentDateTime();
      rows.SetDateTime(stored, kModify, entry.Modified);
      rows.SetText(stored, kSortIndex, {kindText, name});
    }
  }
  // Called once after the last row, and also when the folder could not be listed, since the rows
  // were written to the store directly.
  model->Rebuild();
}

// Walks down from the top node, one path component per round, and selects the deepest folder it
// can reach. Nothing happens if the path does not exist or the tree is empty.
void TfrmDokumentenexplorer::GotoDir(const QString& path) {
  if (path.isEmpty() || !isPresent(path) || cxStruktur->topLevelItemCount() == 0) return;
  QTreeWidgetItem* node = cxStruktur->topLevelItem(0);
  cxStruktur->setCurrentItem(node);
  if (path != DocumentRoot) {
    const QString target = qdl::withFinalSlash(path);
    // For "/d/4711/Briefe/Alt/" at the node "/d/4711/" the rest is "Briefe/Alt/" and the component
    // "Briefe/". The loop ends on reaching the target, or at once if the target does not lie below
    // the node.
    for (;;) {
      cxStruktur->setCurrentItem(node);
      node->setExpanded(true);
      const QString nodePath = NodePath(node);
      if (target == nodePath || !target.startsWith(nodePath)) break;
      const QString rest = target.mid(nodePath.size());
      const QString component = rest.left(rest.indexOf(u'/') + 1);
      // The tree is loaded piece by piece, so this level may not have been read yet.
      if (node->childCount() == 0) LoadSubFolders(node);
      QTreeWidgetItem* next = nullptr;
      for (int i = 0; i < node->childCount() && !next; ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (NodePath(child).mid(child->text(qdl::tcMasterPath).size()) == component) next = child;
      }
      // The component has no node, for instance because it is locked or a link. The selection
      // stays on the last folder found, since each round selects its node first.
      if (!next) break;
      node = next;
    }
  }
  ShownFolderNode = node;
  if (node->childCount() == 0) LoadFileList(node);
}

// Without a file name the focused row is opened. exists() follows links, so a link whose target is
// gone ends in the message that the file was not found.
void TfrmDokumentenexplorer::OpenDocument(const QString& fileName) {
  QString file = fileName.isEmpty() ? FocusedRowPath() : fileName;
  if (file.isEmpty()) return;
  const QFileInfo info(qdl::withoutFinalSlash(file));
  if (!info.exists()) {
    showMessage(msgFileNotFound_, qdl::MsgDlgType::mtError);
    return;
  }
  // A link is opened as what it points to.
  if (info.isSymLink()) file = info.symLinkTarget();
  if (!office::shellOpenDocument(QUrl::fromLocalFile(file)))
    showMessage(
        msgCannotOpen_ + QStringLiteral("Das Programm dafür konnte nicht gestartet werden."),
        qdl::MsgDlgType::mtError);
}

// The current index belongs to the view, whose order may differ from the store after a sort.
// StoreRow translates it and gives a negative number if no stored row stands behind it.
QString TfrmDokumentenexplorer::FocusedRowPath() const {
  QAbstractItemView* rows = cxDateien->ActiveView();
  if (!rows || !rows->currentIndex().isValid()) return {};
  const int row = cxDateien->MemoryModel()->StoreRow(rows->currentIndex());
  return row < 0 ? QString() : cxDateien->MemoryModel()->Store().Value(row, 0).toString();
}

QStringList TfrmDokumentenexplorer::SelectedRowPaths() const {
  QStringList paths;
  for (int row : cxDateien->SelectedRows())
    paths.append(cxDateien->MemoryModel()->Store().Value(row, 0).toString());
  return paths;
}

// Compares the stored paths exactly, so a folder has to be passed with its final slash. False
// means that no row shows this path.
bool TfrmDokumentenexplorer::FocusRow(const QString& fullPath) {
  QAbstractItemView* rows = cxDateien->ActiveView();
  grid::MemoryModel* model = cxDateien->MemoryModel();
  for (int r = 0; r < model->rowCount(); ++r) {
    const QModelIndex index = model->index(r, 0);
    const int row = model->StoreRow(index);
    if (row >= 0 && model->Store().Value(row, 0).toString() == fullPath) {
      rows->setCurrentIndex(index);
      return true;
    }
  }
  return false;
}

void TfrmDokumentenexplorer::SelectRows(const QStringList& fullPaths) {
  QAbstractItemView* rows = cxDateien->ActiveView();
  grid::MemoryModel* model = cxDateien->MemoryModel();
  rows->clearSelection();
  bool first = true;
  for (int r = 0; r < model->rowCount(); ++r) {
    const QModelIndex index = model->index(r, 0);
    const int row = model->StoreRow(index);
    if (row < 0 || !fullPaths.contains(model->Store().Value(row, 0).toString())) continue;
    // Setting the current index can itself change the selection, so it is done once, before the
    // first row is added. The later rows only extend what is selected.
    if (first) rows->setCurrentIndex(index);
    first = false;
    rows->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  SetButtonState();
}

void TfrmDokumentenexplorer::SetButtonState() {
  const QString clipboardText = QGuiApplication::clipboard()->text();
  // The text is read as one CSV line, and only entries that are existing files are kept. Copying
  // ordinary text therefore empties the list and switches pasting off, while a clipboard without
  // any text leaves the list as it was.
  if (!clipboardText.isEmpty()) {
    QStringList entries;
    CsvLineToStrings(clipboardText, entries);
    ClipboardFiles.clear();
    for (const QString& entry : entries)
      if (QFileInfo(entry).isFile()) ClipboardFiles.append(entry);
  }
  const bool e = Editable;
  const QTreeWidgetItem* node = FocusedNode();
  const bool n = node != nullptr;
  // Two notions are kept apart: r asks for a focused row and serves opening, deleting and copying,
  // whereas renaming and saving need exactly one selected file and mailing needs files only.
  const bool r = !FocusedRowPath().isEmpty();
  const QStringList selected = SelectedRowPaths();
  const auto isFile = [](const QString& path) { return !path.endsWith(u'/'); };
  const bool oneFile = selected.size() == 1 && isFile(selected.first());
  // all_of is true for an empty list, so the test for emptiness must come first.
  const bool allFiles =
      !selected.isEmpty() && std::all_of(selected.begin(), selected.end(), isFile);

  for (QAction* action :
       {pmDVNewOrder, pmDVNeuesDokument, pmDVNeuesDokumentausDatei, pmDVNeuesDokumentScannen,
        pmDV_Datei_Anzeige_NeuesDokument, pmDV_Datei_Anzeige_NeuesDokumentausDatei,
        pmDV_Datei_Anzeige_NeuesDokumentscannen, pmDV_Datei_NeuerLink})
    action->setEnabled(e && n);
  // The top node exists even when no folder has been opened, and its path is then empty. There is
  // nothing to rename or delete in that case.
  const bool nodeHasPath = n && !NodePath(node).isEmpty();
  pmDVAendern->setEnabled(e && nodeHasPath);
  pmDVLoeschen->setEnabled(e && nodeHasPath);
  pmDV_Datei_Anzeige_Oeffnen->setEnabled(r);
  pmDV_Datei_Anzeige_Einfuegen->setEnabled(e && n && !ClipboardFiles.isEmpty());
  pmDV_Datei_Anzeige_Loeschen->setEnabled(e && r);
  pmDV_Datei_Anzeige_Kopieren->setEnabled(e && r);
  Ausschneiden1->setEnabled(e && r);
  pmDV_Datei_Anzeige_Aendern->setEnabled(e && oneFile);
  pmDV_Datei_Speichern_unter->setEnabled(e && oneFile);
  pmDV_Datei_SendenanEMailEmpfaenger->setEnabled(e && allFiles);

  // The buttons copy the state of their actions, so this part must follow the part above. The
  // three buttons for new documents share one action as their model because their actions have the
  // same condition.
  ui_->sbNewDir->setEnabled(pmDVNewOrder->isEnabled());
  for (QToolButton* button : {ui_->sbNewFile, ui_->sbNewFromFile, sbNewFromScanner})
    button->setEnabled(pmDV_Datei_Anzeige_NeuesDokument->isEnabled());
  ui_->sbChangeDir->setEnabled(pmDVAendern->isEnabled());
  ui_->sbChangeFile->setEnabled(pmDV_Datei_Anzeige_Aendern->isEnabled());
  // The two delete buttons also require the keyboard focus in their own view, so at most one of
  // them is active and it is clear whether a tree folder or the rows are meant.
  ui_->sbDelDir->setEnabled(pmDVLoeschen->isEnabled() && cxStruktur->hasFocus());
  ui_->sbDelFile->setEnabled(pmDV_Datei_Anzeige_Loeschen->isEnabled() && cxDateien->ActiveView() &&
                             cxDateien->ActiveView()->hasFocus());
  ui_->sbOpenFile->setEnabled(pmDV_Datei_Anzeige_Oeffnen->isEnabled());
  ui_->sbCopyFile->setEnabled(pmDV_Datei_Anzeige_Kopieren->isEnabled());
  ui_->sbPastFile->setEnabled(pmDV_Datei_Anzeige_Einfuegen->isEnabled());
}

void TfrmDokumentenexplorer::LoadStandard() {
  // A standard folder that does not exist is no error: the method returns quietly before
  // StandardFolder could show its message.
  if (StandardName.isEmpty() || CurrentFolder.isEmpty() ||
      !folderExists(DocumentRoot + StandardName))
    return;
  const QString standard = StandardFolder();
  // The target is created if necessary, because with CreateOnOpen off the object's folder may not
  // exist yet.
  if (standard.isEmpty() || !CheckInsideRoot(CurrentFolder) || !QDir().mkpath(CurrentFolder))
    return;
  const QFileInfoList entries = QDir(standard).entryInfoList(
      QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  // Links in the standard folder are copied as links; a folder of the object's that is a link
  // takes nothing in.
  for (const QFileInfo& entry : entries)
    if (!entry.fileName().startsWith(u'~') && InsideRoot(CurrentFolder + entry.fileName()))
      ShellCopyFile(this, entry.filePath(), CurrentFolder + entry.fileName(), false);
  // Copies may inherit write protection from the standard. The files directly in the folder,
  // whether just copied or already there, get the owner's write permission back so that they can
  // be edited; subfolders are not gone through.
  const QFileInfoList copied =
      QDir(CurrentFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& file : copied)
    if (!file.fileName().startsWith(u'~') && !file.isWritable())
      QFile::setPermissions(file.filePath(), file.permissions() | QFile::WriteOwner);
}

// --- actions that open and create ---

void TfrmDokumentenexplorer::ReloadAndGoBack() {
  // The path is kept as text because LoadTree deletes the nodes. If the folder no longer exists,
  // for example after it was renamed, GotoDir returns at once and the top node stays selected.
  const QString remembered = NodePath(FocusedNode());
  ShownFolderNode = FocusedNode();
  LoadTree();
  if (!remembered.isEmpty()) GotoDir(remembered);
}

// Opens the shared dialog for creating and renaming. The kind decides what it works on: the
// selected folder for new documents, the parent folder and the node's name for a folder, the row's
// folder and file name for a file.
void TfrmDokumentenexplorer::ShowDocumentDialog(int kind) {
  QTreeWidgetItem* node = FocusedNode();
  if (!node) return;
  QString folder = NodePath(node);
  QString item;
  if (kind == qdl::dkRenameFolder) {
    // The dialog needs the folder that contains the item, so a rename starts from the master path
    // and not from the node's own path.
    folder = qdl::withFinalSlash(node->text(qdl::tcMasterPath));
    item = node->text(qdl::tcName);
    // The top node stands for the object's folder itself, which only its host renames.
    if (!node->parent()) return;
  } else if (kind == qdl::dkRenameFile) {
    const QStringList selected = SelectedRowPaths();
    if (selected.size() != 1 || !QFileInfo(selected.first()).isFile()) return;
    item = QFileInfo(selected.first()).fileName();
    folder = QFileInfo(selected.first()).absolutePath() + u'/';
  }
  if (!CheckInsideRoot(folder)) return;
  TfmDokumentenexplorerNewEdit dialog(this);
  dialog.setWindowFlag(Qt::Window);
  dialog.Init(kind, folder, TemplateRoot, item, DeleteAfterInsert);
  // A function set in RunDocumentDialog takes the place of the modal window and has to return the
  // same result codes.
  const int result = RunDocumentDialog ? RunDocumentDialog(dialog) : dialog.ShowModal();
  if (result != qdl::mrOk) return;
  ReloadAndGoBack();
  // The file is looked up again after the reload, and a dialog that leaves ResultFile empty opens
  // nothing.
  if (!dialog.ResultFile.isEmpty() && QFileInfo::exists(dialog.ResultFile))
    OpenDocument(dialog.ResultFile);
}

void TfrmDokumentenexplorer::CreateLink(const QString& folder) {
  if (folder.isEmpty() || !CheckInsideRoot(folder) || !QDir().mkpath(folder)) return;
  const QString target = qdl::chooseDocumentFile(qdl::DocumentChoice::LinkTarget, this, folder);
  if (target.isEmpty()) return;
  // A symbolic link keeps the target's extension, so it opens with the target's program.
  const QString link =
      qdl::withFinalSlash(folder) + msgLinkPrefix_ + u' ' + QFileInfo(target).fileName();
  // isPresent also finds a dangling link of that name. For the target "Plan.pdf" the link is
  // called "Verknüpfung mit Plan.pdf", so linking the same name twice in one folder ends in this
  // message.
  if (isPresent(link) || !QFile::link(target, link))
    showMessage(QStringLiteral("Die Verknüpfung %1 konnte nicht angelegt werden.").arg(link),
                qdl::MsgDlgType::mtError);
  ReloadAndGoBack();
}

// Copies the single selected file to a place of the user's choice, which may lie outside the root.
// An existing target is removed first, unless its canonical path shows that it is the source
// itself; removing it would destroy the document.
void TfrmDokumentenexplorer::SaveCopyAs() {
  const QStringList selected = SelectedRowPaths();
  if (selected.size() != 1 || !QFileInfo(selected.first()).isFile()) return;
  const QString start = QDir::homePath() + u'/' + QFileInfo(selected.first()).fileName();
  const QString target = qdl::chooseDocumentFile(qdl::DocumentChoice::SaveAs, this, start);
  if (target.isEmpty()) return;
  // The save dialog has asked before replacing: the user wants that very name.
  if (QFileInfo(target).isFile() &&
      QFileInfo(target).canonicalFilePath() != QFileInfo(selected.first()).canonicalFilePath())
    QFile::remove(target);
  // The user's own copy of what the row shows: a link gives its target's content.
  ShellCopyFile(this, QFileInfo(selected.first()).canonicalFilePath(), target, false);
}

void TfrmDokumentenexplorer::SendSelectedFiles() {
  const QStringList selected = SelectedRowPaths();
  if (selected.isEmpty()) return;
  // The bare file names, joined by "; ", form the subject, while the full paths go along as
  // attachments.
  QStringList names;
  for (const QString& path : selected) names.append(QFileInfo(path).fileName());
  if (!SendDocumentMail(names.join(QStringLiteral("; ")), selected))
    showMessage(office::mailNotHandedOverText(), qdl::MsgDlgType::mtError);
}

void TfrmDokumentenexplorer::OpenFolderInFileManager(bool ofRow) {
  QString folder;
  if (ofRow) {
    const QString row = FocusedRowPath();
    // For a row this opens the folder that contains it, even if the row is a folder: "/d/Briefe/"
    // opens "/d". Without a focused row the path stays empty and nothing is opened.
    if (!row.isEmpty()) folder = parentOf(row);
  } else {
    folder = NodePath(FocusedNode());
  }
  if (folderExists(folder)) ShellOpen(folder);
}

void TfrmDokumentenexplorer::RowDoubleClick() {
  const QString path = FocusedRowPath();
  if (path.isEmpty()) return;
  // Files and links, whose paths lack the final slash, are opened; a folder is entered through its
  // node in the tree.
  if (!path.endsWith(u'/')) {
    OpenDocument(path);
    return;
  }
  // The grid shows the content of this node, so the clicked folder must be one of its children.
  // They are loaded first if the node was never opened.
  QTreeWidgetItem* node = ShownFolderNode;
  if (!node) return;
  if (node->childCount() == 0) LoadSubFolders(node);
  node->setExpanded(true);
  for (int i = 0; i < node->childCount(); ++i)
    if (NodePath(node->child(i)) == path) {
      // Selecting the child fires currentItemChanged, which loads the grid for the new folder, so
      // no separate call is needed.
      cxStruktur->setCurrentItem(node->child(i));
      return;
    }
}

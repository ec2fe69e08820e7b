#pragma once
// The document folder of one business object (an address, an employee), embedded in its edit
// window: a folder tree, the files and folders of the focused folder in a grid, a button bar and
// two context menus. Documents are plain files below one document root that all workstations
// share; deleted items go to the root's recycle folder "Papierkorb". The frame holds no database
// state.
//
// A host calls Initialize in its creation, OpenFolder once the record is loaded, ShowFolder
// whenever its documents page is shown, RenameFolder after a save that may have changed the key.

#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfmDokumentenexplorerNewEdit;

namespace Ui {
class TfrmDokumentenexplorer;
}

namespace grid {
class Column;
class View;
}  // namespace grid

namespace qdl {

// Columns of the folder tree: the shown name and the two hidden paths.
enum DocumentTreeColumn : int { tcName = 0, tcFullPath = 1, tcMasterPath = 2 };

// The clipboard modes of the explorer.
inline constexpr int kClipboardCopy = 7;
inline constexpr int kClipboardMove = 8;

}  // namespace qdl

class TfrmDokumentenexplorer : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmDokumentenexplorer(QWidget* parent = nullptr);
  ~TfrmDokumentenexplorer() override;

  // --- components ---
  QWidget* paNavigation = nullptr;
  // The buttons a host reaches; the bar's others stay with the designed form.
  QToolButton *sbNewFromScanner = nullptr, *sbLadenStandard = nullptr;
  QTreeWidget* cxStruktur = nullptr;
  grid::View* cxDateien = nullptr;
  grid::Column *cxDateienDataFullFilename = nullptr, *cxDateienDataTyp = nullptr,
               *cxDateienDataCaption = nullptr, *cxDateienDataSize = nullptr,
               *cxDateienDataModify = nullptr, *cxDateienDataSortindex = nullptr;
  QMenu* pmDV_Struktur = nullptr;
  QMenu* pmDV_Datei = nullptr;
  QAction *pmDVNewOrder = nullptr, *pmDVNeuesDokument = nullptr,
          *pmDVNeuesDokumentausDatei = nullptr, *pmDVNeuesDokumentScannen = nullptr,
          *pmDVAendern = nullptr, *pmDVLoeschen = nullptr, *pmVImWindowsExplorerffnen = nullptr,
          *pmDVFullExpand = nullptr, *pmDVFullCollapse = nullptr, *pmVStandardLaden = nullptr,
          *pmVAlsStandardabspeichern = nullptr, *pmVStandardloeschen = nullptr;
  // Shows the recycle folder, where deleted documents go, in the desktop's file manager.
  QAction* pmVPapierkorb = nullptr;
  // The recycle folder's button, last in the row of navigation buttons.
  QToolButton* sbPapierkorb = nullptr;
  QAction *pmDV_Datei_Anzeige_NeuesDokument = nullptr,
          *pmDV_Datei_Anzeige_NeuesDokumentausDatei = nullptr,
          *pmDV_Datei_Anzeige_NeuesDokumentscannen = nullptr, *pmDV_Datei_NeuerLink = nullptr,
          *pmDV_Datei_Anzeige_Aendern = nullptr, *pmDV_Datei_Anzeige_Loeschen = nullptr,
          *pmDV_Datei_Anzeige_Oeffnen = nullptr, *pmDV_Datei_Anzeige_Kopieren = nullptr,
          *Ausschneiden1 = nullptr, *pmDV_Datei_Anzeige_Einfuegen = nullptr,
          *pmDV_Datei_Speichern_unter = nullptr, *pmDV_Datei_SendenanEMailEmpfaenger = nullptr,
          *pmDV_ImWindowsExplorerffnen = nullptr;

  // --- state (paths end in "/") ---
  QString DocumentRoot;
  QString TemplateRoot;
  QString CurrentFolder;
  QString PreviousFolder;
  QString StandardName;
  bool Editable = false;
  bool WithSpecialRights = false;
  QString IgnoredExtensions = QStringLiteral("log;bak;sik");
  bool ShowExtensions = false;
  bool CreateOnOpen = true;
  bool StandardWhenEmpty = false;
  bool UseExtraDir = false;
  bool UseGroupDir = false;
  bool DeleteAfterInsert = true;
  QString DeletePassword;
  QString LockedFolders;
  QTreeWidgetItem* ShownFolderNode = nullptr;
  QString RememberedFolder;
  QStringList ClipboardFiles;
  int ClipboardMode = qdl::kClipboardCopy;
  QString PasteTarget;

  // Runs the document dialog; the default shows it modally (tests answer it instead).
  std::function<int(TfmDokumentenexplorerNewEdit& dialog)> RunDocumentDialog;
  // Hands a mail to the mail program; the default is SendMail.
  std::function<bool(const QString& subject, const QStringList& attachments)> SendDocumentMail;

  // --- for hosts ---
  void Initialize(const QString& standardName, const QString& subDir, bool withSpecialRights,
                  const QString& explicitPath);
  bool OpenFolder(const QString& group, const QString& objectFolder, const QString& extra);
  void ShowFolder(bool editable);
  bool RenameFolder(const QString& group, const QString& objectFolder, const QString& extra,
                    const QString& oldFolder);
  QString GetFolderPath() const { return CurrentFolder; }
  void Close() {}

  // --- views ---
  void LoadTree();
  void LoadSubFolders(QTreeWidgetItem* node);
  bool IsFolderAllowed(const QString& entry) const;
  void LoadFileList(QTreeWidgetItem* node);
  void GotoDir(const QString& path);
  void OpenDocument(const QString& fileName = QString());
  void SetButtonState();
  void LoadStandard();
  QTreeWidgetItem* FocusedNode() const;
  QString NodePath(const QTreeWidgetItem* node) const;
  // The full path of the focused grid row; empty without one.
  QString FocusedRowPath() const;
  // The full paths of the selected grid rows, in display order.
  QStringList SelectedRowPaths() const;
  // Focuses a grid row by its full path (tests and the folder double click).
  bool FocusRow(const QString& fullPath);
  void SelectRows(const QStringList& fullPaths);

  // --- actions that open and create ---
  void ShowDocumentDialog(int kind);
  void CreateLink(const QString& folder);
  void SaveCopyAs();
  void SendSelectedFiles();
  void OpenFolderInFileManager(bool ofRow);
  void ShowRecycleFolder();
  void RowDoubleClick();

  // --- copy, move and delete ---
  bool CopyDocument(const QString& source, const QString& target, bool checkIgnored);
  void DropFiles(const QStringList& paths, QTreeWidgetItem* node);
  void ReportCopiedFiles(const QStringList& files, const QStringList& folders, bool askToDelete);
  bool DeleteFileOrFolder(const QString& path);
  bool DeleteToRecycle(const QString& path);
  bool CheckDeletePassword();
  void pmDVLoeschenClick();
  void pmDV_Datei_Anzeige_LoeschenClick();
  void CopySelectionToClipboard();
  void InsertFilesOrOrder();
  void SaveAsStandard();
  void DeleteStandard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateNavigationBar();
  void CreateGrid();
  void TranslateTexts();
  // The object folder's path without its final "/"; empty with the message when the root is
  // missing or a name would leave it.
  QString BuildObjectFolderPath(const QString& group, const QString& objectFolder,
                                const QString& extra);
  bool RootMissing();
  // Whether the path, its links followed, lies inside the document root; the Check form says
  // so when not.
  bool InsideRoot(const QString& path) const;
  bool CheckInsideRoot(const QString& path);
  // The standard folder's path; empty when there is none or, with the message, when it leads
  // out of the root.
  QString StandardFolder();
  void ReloadAndGoBack();
  QIcon TypeIcon(const QString& typeKey);
  // What the type's icon stands for: "Ordner", "PDF-Datei".
  static QString TypeText(const QString& typeKey);
  void StartRowDrag();
  void ActionCopy(int mode);
  void ActionPaste();

  std::unique_ptr<Ui::TfrmDokumentenexplorer> ui_;
  QMap<QString, QIcon> typeIcons_;
  // The clipboard line this frame wrote when it cut: only those entries are moved on a paste.
  QString cutLine_;
  QPoint dragStart_;
  QString msgInitError_, msgDeleteFolder_, msgDeleteRows_, msgDeleteFilesError_,
      msgDeleteFolderError_, msgWrongPassword_, msgRecycleInit_, msgCopied_, msgAskDelete_,
      msgCopyFailed_, msgFileNotFound_, msgCannotOpen_, msgCopyPrefix_, msgLinkPrefix_, msgTopNode_,
      msgKeyRefused_, msgTargetExists_, msgRecycleFailed_, msgOutsideRoot_, msgStandardOutside_,
      msgRecycleOutside_;
};

#pragma once
// The base of the record edit windows: one record object is shown in the window's controls,
// checked, copied back and saved; its detail lists are shown as trees on further pages and edited
// row by row in the controls below each tree, each row confirmed into its list before the record
// is saved. A detail tree has a hidden column holding each row's RecordNr, which links node and
// row; a node of a row not yet confirmed has that column empty.
//
// The window is opened by its record object (TBaseVKey::ShowEditForm) through qdl::EditForm, runs
// in one of the five edit modes, frees itself when closed and then hands the record object back.

#include "framework/data/uFormInterfaces.h"
#include "framework/ui/FrameworkForm.h"
#include "framework/ui/fBaseChecks.h"

#include <functional>
#include <vector>

class QAbstractButton;
class QEventLoop;
class QHBoxLayout;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseDetail;
class TBaseStore;

namespace qdl {

// Whether Save runs for the close question (the window is about to close) or for the Save button.
enum class SaveFor { Button, Closing };
// Where InsertDetailRow puts the new node: before the focused one, or right after it.
enum class InsertAt { AfterFocused, BeforeFocused };
// Whether NewDetailRow makes the focused row the parent (recursive lists) or a sibling.
enum class NewRowAs { Sibling, Child };

// Which buttons of a detail page may be used (UpdateDetailButtons).
struct DetailButtonStates {
  bool CanNew = false;
  bool CanNewChild = false;
  bool CanInsert = false;
  bool CanCopy = false;
  bool CanMoveUp = false;
  bool CanMoveDown = false;
  bool CanDelete = false;
  bool CanSave = false;
  bool CanCancel = false;
};

// The rows a detail list shows at least.
inline constexpr int kDetailListRows = 5;

// A detail page as a window binds it: the list, its tree, the tree's RecordNr column and the
// page's buttons (any of them may be missing).
struct DetailPage {
  TBaseDetail* Detail = nullptr;
  QTreeWidget* Tree = nullptr;
  int RecordNrColumn = -1;
  QAbstractButton* New = nullptr;
  QAbstractButton* Save = nullptr;
  QAbstractButton* Cancel = nullptr;
  QAbstractButton* Delete = nullptr;
  QAbstractButton* Copy = nullptr;
};

}  // namespace qdl

class TfmBaseEdit : public qdl::FrameworkForm<TfmBaseChecks, qdl::EditForm> {
  Q_OBJECT

 public:
  explicit TfmBaseEdit(QWidget* parent = nullptr);
  ~TfmBaseEdit() override;

  QToolButton* sbSave = nullptr;
  QLabel* laBez = nullptr;
  TEnhEdit* edvKey = nullptr;

  bool AlwaysWrite = true;
  bool AskOnClose = false;
  // Set while the program's end closes the window: the question then names the window's record,
  // which may lie behind others.
  bool ClosingForExit = false;
  bool IsModal = false;

  // The virtual operations of an edit window, in the order of its design.
  virtual TBaseResult AfterSave();
  // After the save's transaction was committed: work outside the database that must not undo
  // the save (its failures are shown, the record stays saved).
  virtual void AfterCommit();
  virtual void HandleSaveError(TBaseResult& code);
  virtual TBaseResult BeforeSave();
  virtual QWidget* GetFirstDetailControl(TBaseDetail* detail);
  virtual int GetRecordNrColumn(TBaseDetail* detail);
  virtual void EnableDetailButtons(TBaseDetail* detail, const qdl::DetailButtonStates& states);
  virtual void LoadDetailControls(TBaseDetail* detail);
  virtual void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep);
  // A new node for a row of `detail` that LoadDetailTree hangs under `parent` (a top-level one
  // when null) and FillDetailNode then fills; by default an empty one.
  virtual QTreeWidgetItem* NewDetailNode(TBaseDetail* detail, QTreeWidgetItem* parent);
  // LoadDetailTree's way to fill the node of a stored row straight from its snapshot, without
  // making the row current first; false (the default) has the row made current and
  // FillDetailNode fill the node.
  virtual bool FillDetailNodeFromRow(TBaseDetail* detail, const TBaseStore& row,
                                     QTreeWidgetItem* node, bool& keep);
  virtual void LoadDetailTree(TBaseDetail* detail, QTreeWidget* tree);
  virtual void LoadControls();
  virtual bool LocateKey(QLineEdit* edit);
  // True when the window may close.
  virtual bool Save(qdl::SaveFor saveFor);
  virtual void StoreDetailControls(TBaseDetail* detail);
  virtual void StoreControls();
  virtual void SetNewDefaults();
  virtual void SetDetailDefaults(TBaseDetail* detail);
  virtual void SetReadOnlyState();
  bool IsDetailModified() const override;
  virtual bool AreDetailsModified() const;
  bool IsMasterModified() const override;

  void GetCaptionSuffix(QWidget* control, QString& text, bool& show) override;
  void InitForm() override;
  void SetDataObject(TBaseVKey* dataObject) override;

  // Binds a detail page: node changes, double click and Enter in the tree, and its buttons.
  void BindDetailPage(const qdl::DetailPage& page);
  static void KeepDetailRows(QTreeWidget* tree);
  static void FitDetailColumns(QTreeWidget* tree);

  void NewDetail(TBaseDetail* detail, QTreeWidget* tree);
  void SaveDetail(TBaseDetail* detail, QTreeWidget* tree);
  bool CancelDetail(TBaseDetail* detail, QTreeWidget* tree);
  void DeleteDetail(TBaseDetail* detail, QTreeWidget* tree);
  void CopyDetail(TBaseDetail* detail, QTreeWidget* tree);
  void ChangeDetailNode(TBaseDetail* detail, QTreeWidget* tree, QTreeWidgetItem* oldNode,
                        QTreeWidgetItem* node);
  void FocusDetail(TBaseDetail* detail);
  void EnsureDetailRow(TBaseDetail* detail, QTreeWidget* tree);
  void InsertDetailRow(TBaseDetail* detail, QTreeWidget* tree, qdl::InsertAt at);
  void NewDetailRow(TBaseDetail* detail, QTreeWidget* tree, qdl::NewRowAs as);
  bool GotoDetailRecordNr(TBaseDetail* detail, int recordNr);
  void UpdateDetailButtons(TBaseDetail* detail);
  bool ClosesAfterSave(TBaseResult code) const;
  bool ContinuesSeries(TBaseResult code) const;
  // The RecordNr a node holds; 0 for the node of a row not yet confirmed.
  int NodeRecordNr(TBaseDetail* detail, const QTreeWidgetItem* node);
  // Sorts the detail's rows and lets the tree's nodes follow them; the node of a row not yet
  // confirmed stays last and current.
  void SortDetail(TBaseDetail* detail, QTreeWidget* tree,
                  const std::function<bool(const TBaseStore&, const TBaseStore&)>& less);

  void FormCreate() override;
  void FormDestroy() override;
  // Opens the window as wide as the lists of all its pages need.
  void FormShow() override;
  // Whether the window may close (asks whether to save its changes).
  bool FormCloseQuery();
  // Enter in the key edit in view mode: loads the record of the typed key. True consumes the key.
  bool vKeyKeyPress(QLineEdit* edit, QKeyEvent* event);

  // qdl::EditForm
  void ShowNonModal() override;
  int ShowModal() override;
  void Release() override;
  bool IsBeingDestroyed() const override { return beingDestroyed_; }
  void SetEditMode(TEditMode mode) override { EditMode = mode; }
  TEditMode CurrentEditMode() const override { return EditMode; }
  void SetIsModal(bool modal) override { IsModal = modal; }

 protected:
  // Puts controls that belong to the whole record, not to one of its fields, on the key's line
  // after the key, where a window whose fields take its height keeps them in sight.
  void AddToKeyLine(QWidget* controls);
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Ends a modal run with its result (the window is closed by the caller).
  void EndModal(int result);

 private:
  const qdl::DetailPage* PageOf(const TBaseDetail* detail) const;
  QTreeWidgetItem* AppendNode(QTreeWidget* tree, QTreeWidgetItem* parent);
  // Removes a node without the tree's node change reaching ChangeDetailNode.
  void RemoveNode(QTreeWidget* tree, QTreeWidgetItem* node);
  void FocusFirstDetailControl(TBaseDetail* detail);
  // The new row's node is current: its buttons, the focus in its first control (quiet until left)
  // and its defaults.
  void StartNewDetailRow(TBaseDetail* detail);

  std::vector<qdl::DetailPage> detailPages_;
  QHBoxLayout* keyLine_ = nullptr;
  QEventLoop* modalLoop_ = nullptr;
  int* modalResult_ = nullptr;
  bool beingDestroyed_ = false;
  bool released_ = false;
};

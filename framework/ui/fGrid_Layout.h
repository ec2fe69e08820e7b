#pragma once
// "Layouts verwalten": the stored layouts of one grid view, grouped into the operator's own, the
// global ones and the view's design layout. The operator activates one (it is applied to the
// view), creates one from the view's current arrangement, renames one, marks it as the standard
// of its owner, or deletes one. Only a supervisor may touch global layouts.

#include "framework/ui/ModalLoop.h"
#include "framework/ui/fBase.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TEnhEdit;
class TGrid_Layout;

namespace grid {
class ViewState;
}

namespace Ui {
class fmGrid_Layout;
}

class TfmGrid_Layout : public TfmBase {
  Q_OBJECT

 public:
  explicit TfmGrid_Layout(QWidget* parent = nullptr);
  ~TfmGrid_Layout() override;

  // Runs the dialog modally for the view; returns the active layout's ID, changed when a layout
  // was activated or a new one saved (-1: the design layout or none).
  int ShowLayouts(grid::ViewState& View, const QStringList& DesignLayout, int ActiveLayoutID);

  void FormCreate() override;
  bool FormKeyDown(QKeyEvent* event) override;

  void sbSelectClick();
  void sbNewClick();
  void sbChangeClick();
  void sbSaveClick();
  void sbAbortClick();
  void sbDeleteClick();
  void sbCancelClick();

  // The kind of a row ("Art"): the operator's own, global, or the design layout.
  enum class LayoutKind { Own = 1, Global = 2, Design = 3 };
  QString KindText(LayoutKind kind) const;

  QStackedWidget* cxPage;
  QWidget* cxSearch;
  QWidget* cxEdit;
  QTreeWidget* cxGridDBTableView;
  QPushButton* sbSelect;
  QPushButton* sbNew;
  QPushButton* sbChange;
  QPushButton* sbDelete;
  QPushButton* sbCancel;
  QPushButton* sbSave;
  QPushButton* sbAbort;
  TEnhEdit* edLayout_Name;
  QRadioButton* rbBenutzer;
  QRadioButton* rbGlobal;
  QCheckBox* cbStandard;
  QCheckBox* cbStoreLayout;

  grid::ViewState* View = nullptr;
  QStringList DesignLayout;
  int ActiveLayoutID = -1;
  bool IsNew = false;

 protected:
  void LoadList();
  void SetEditing(bool editing);
  void ShowRecord();

 private:
  struct Row {
    int ID = -1;
    QString Name;
    QStringList Layout;
    bool Standard = false;
    LayoutKind Kind = LayoutKind::Own;
  };
  // The focused row; null on a group line or with none.
  const Row* FocusedRow() const;

  std::unique_ptr<Ui::fmGrid_Layout> ui_;
  std::unique_ptr<TGrid_Layout> layout_;
  std::vector<Row> rows_;
  qdl::ModalLoop modalLoop_;
  QString textGlobal_, textOwn_, textDesign_, textNameEmpty_, textNameNotUnique_;
  QString textDeleteFailed_;
};

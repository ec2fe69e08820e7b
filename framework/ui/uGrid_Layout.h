#pragma once
// Stored grid layouts: one row per named layout of one grid view, global (no operator) or an
// operator's own, one of each owner's marked as the standard that the view gets when it opens.
// The layout itself is the grid's layout text (GridLayout.h), one line per line.

#include "framework/data/uBase.h"

#include <functional>

namespace grid {
class ViewState;
}

class TGrid_Layout : public TBase {
  QDL_RECORD_CLASS(TGrid_Layout)
 public:
  using TBase::TBase;

  QString LayoutName;
  QString ComponentName;
  QString FormName;
  QString Operator;  // login name of the owner; empty for a global layout
  bool IsStandard = false;
  QStringList Layout;

  // The window class before the view path's first "." and the view's name after it.
  static void SplitViewPath(const grid::ViewState& View, QString& FormName, QString& ComponentName);
  // Form, view and the view's current arrangement with sorting and grouping.
  void TakeFromView(const grid::ViewState& View);
  // Opens the view's layouts the operator may use (global ones and the operator's own) for
  // stepping with Next; true when there is any.
  bool OpenForView(const grid::ViewState& View);
  // Applies the view's standard layout, the operator's own before a global one; its ID, or -1
  // when there is none.
  int LoadStandardLayout(grid::ViewState& View);
  // No other layout of the same view and owner has this name (in any case).
  bool IsNameUnique();

  // Snapshots carry the layout as its stored text.
  void WriteExtrasToStore(TBaseStore& store) const override;
  void ReadExtrasFromStore(const TBaseStore& store) override;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  void ReadFields() override;
  void SetParams() override;
  void Clear() override;
  // A standard layout takes the mark from the owner's other layouts of the view.
  TBaseResult AfterWrite() override;

 private:
  QString ViewCondition(const grid::ViewState& View) const;
  void SetLayoutText(const QString& text);
  // LAYOUT as stored, brought in step with Layout before it is written or copied.
  mutable QString layoutText_;
};

// Moves the settings file's grid layouts into the table once: the table is emptied, then each
// view's lines become the current operator's standard layout "Alte Einstellungen". Nothing
// happens while the settings file's list is not loaded. A write that fails goes to `failed`.
void MigrateIniGridLayouts(db::Connection* connection = nullptr,
                           const std::function<void(TBaseResult)>& failed = {});

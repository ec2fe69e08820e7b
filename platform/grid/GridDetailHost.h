#pragma once
// The detail levels of a grid view's master tree: owns the levels and the tree's model, and shows
// the tables of an expanded master row in its detail row, as tabs when there are several levels.
// A master row's tables are built only while it is expanded and then only when its detail row is
// asked for or comes into sight, so that a grid of thousands of masters stays light.

#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridDetailProxyModel.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <unordered_map>
#include <vector>

class QTableView;
class QTabWidget;
class QTreeView;
class QWidget;

namespace grid {

class DetailHost : public QObject {
  Q_OBJECT
 public:
  // Puts the tree onto the master rows with their detail rows.
  DetailHost(QTreeView* tree, MemoryModel* master, const ViewState* masterState,
             QObject* parent = nullptr);
  ~DetailHost() override;

  // Stops watching the tree (its paints and expansions); the owner calls this before the tree
  // goes. The tables built so far stay in the tree, no more are built.
  void ReleaseTree();

  // The level is owned by the host; its layout key is the window's class name, "." and `name`.
  DetailLevel* AddLevel(const QString& name, const QString& caption);
  const std::vector<DetailLevel*>& Levels() const { return proxy_->Levels(); }
  DetailLevel* LevelByName(const QString& name) const;  // case-insensitive
  DetailProxyModel* Model() const { return proxy_; }

  bool HasDetails(int masterStoreRow) const { return proxy_->HasDetails(masterStoreRow); }
  // Expands a stored master row; false when it has no detail rows or is filtered out.
  bool ExpandMaster(int masterStoreRow);
  void CollapseMaster(int masterStoreRow);
  bool IsExpanded(int masterStoreRow) const;
  // Group rows and masters; the masters' tables come as they come into sight.
  void ExpandAll();
  void CollapseAll();
  void ExpandGroups();
  // The tables of an expanded master (built now if need be); null while it is collapsed.
  QTabWidget* DetailWidget(int masterStoreRow);
  // The masters whose tables are built at the moment.
  int BuiltDetailWidgets() const;

  // Detail tables show at most this many rows before they scroll.
  static constexpr int MaxVisibleDetailRows = 8;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTabWidget* BuildDetailWidget(int masterStoreRow);
  QWidget* BuildLevelPage(DetailLevel* level, int masterStoreRow);
  QSize DetailSize(int masterStoreRow) const;
  // The height of a level's rows up to the visible cap; rows of automatic height as their texts
  // need it at the columns' widths.
  int LevelRowsHeight(const DetailLevel* level, const std::vector<int>& storeRows) const;
  int ContentRowHeight(const DetailLevel* level, int storeRow) const;
  void DropDetailWidget(int masterStoreRow);
  void BuildVisibleDetailWidgets();
  int RowHeight() const;
  // A column's width in a level's table: at least `width`, and room for its caption and its
  // rows' texts (a memo's by its longest line) up to the fitting limit.
  static int FittedWidth(const QTableView& table, int logical, int width);

  QPointer<QTreeView> tree_;
  // the tree's viewport as its events name it: compared without a cast, which a viewport in the
  // middle of its destruction no longer takes
  const QObject* viewport_ = nullptr;
  const ViewState* masterState_;
  DetailProxyModel* proxy_;
  std::unordered_map<int, QPointer<QTabWidget>> widgets_;  // stored master row -> its tables
  bool buildPending_ = false;
  bool expandingAll_ = false;  // expandAll() may report every row: tables come lazily then
};

}  // namespace grid

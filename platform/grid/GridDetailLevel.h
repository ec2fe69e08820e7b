#pragma once
// A detail level of an in-memory grid: a named table view ("cxGridDBAnwesend") with its own
// columns and rows, linked to the master rows by a key (detail key field = master key field).
// Its rows are indexed by key once, so that showing one master's rows costs only those rows.

#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridViewState.h"

#include <QtCore/QHash>
#include <QtCore/QObject>

#include <vector>

namespace db {
class Statement;
}

namespace grid {

class DetailLevel : public QObject {
  Q_OBJECT
 public:
  // `name` is the level's component name, the last part of its columns' layout key.
  DetailLevel(const QString& name, const QString& caption, QObject* parent = nullptr);

  QString Caption;  // the tab text
  // Set before the rows are looked up.
  QString DetailKeyField;
  QString MasterKeyField;
  bool Editable = false;  // check-box columns take input; everything else stays read-only
  // Rows as tall as their contents: texts wrap in their columns and memo lines stay lines.
  bool AutoRowHeight = false;

  ViewState& State() { return state_; }
  const ViewState& State() const { return state_; }

  // Drops all rows and takes new fields.
  void SetFields(const QStringList& fieldNames);
  // Appends a row (values in field order); call Refresh() after a batch of rows unless the
  // master is rebuilt after them anyway.
  int AppendRow(const QVariantList& values);
  void Refresh() { emit RowsChanged(); }
  // Replaces the rows by those of an open cursor. Throws db::SqlError.
  void LoadFrom(db::Statement& statement);
  void ClearRows();
  const RowStore& Store() const { return store_; }
  RowStore& Store() { return store_; }

  // The stored rows whose detail key equals `masterKey`, in stored order; NULL matches nothing.
  const std::vector<int>& RowsOf(const QVariant& masterKey) const;
  // How often the key index was built: once after each change of the rows.
  int IndexBuilds() const { return indexBuilds_; }

  // The key under which two values meet: 5, 5L and 5.0 are one key.
  static QString KeyOf(const QVariant& value);

 signals:
  void RowsChanged();

 private:
  void RowsReplaced();

  ViewState state_;
  RowStore store_;
  mutable QHash<QString, std::vector<int>> index_;
  mutable bool indexed_ = false;
  mutable int indexBuilds_ = 0;
};

}  // namespace grid

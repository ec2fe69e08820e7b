#pragma once
// Grid mode: the rows of one SELECT, fetched from a database cursor in packets as the view
// scrolls, sorted by the server (a change of the view's sorting runs the query again with a new
// ORDER BY), with one row refreshed or appended after an edit.

#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridViewState.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QAbstractTableModel>
#include <QtGui/QColor>

#include <functional>
#include <memory>

namespace grid {

class QueryModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The model's columns are the view's columns in item order, bound to result fields by name.
  QueryModel(ViewState* view, QObject* parent = nullptr);
  ~QueryModel() override;

  void SetConnection(db::Connection* connection) { connection_ = connection; }
  db::Connection* Connection() const { return connection_; }
  // The SELECT with its WHERE, without ORDER BY: the order comes from the view's sorting.
  void SetSelect(const QString& selectSql) { select_ = selectSql; }
  QString Select() const { return select_; }
  // The key column of the rows ("ID"); one of the program's own column names.
  QString KeyFieldName = QStringLiteral("ID");
  int PacketSize = 64;
  // The order expression of a column; the default is its field name, " Desc" when descending.
  std::function<QString(const Column&, bool descending)> ColumnOrder;
  // The order used while the view has no sorting (such as "ADRESSE.VKEY").
  QString DefaultOrder;
  // A row's own background (invalid colour: the view's).
  std::function<QColor(int row)> RowBackground;

  // Runs the query and fetches the first packet. Throws db::SqlError; a list that was open then
  // keeps its rows, and its select.
  void Open();
  void Close();
  bool IsOpen() const { return statement_ != nullptr; }
  // The ORDER BY clause of the last query (" order by ..."), empty when unordered.
  QString CurrentOrder() const { return order_; }
  QString CurrentSql() const;
  // Fetches the remaining rows (counting, printing, export). Throws db::SqlError.
  void FetchAll();
  // Fetches the remaining rows as scrolling does, packet by packet, asking `goOn` after each;
  // the views learn of the rows once, at the end. Where `goOn` answers false the rows so far
  // stay and the rest comes later; a failure ends the list there (a busy connection keeps it
  // open) and is the caller's to tell (FetchFailure). True once every row is there.
  bool FetchRest(const std::function<bool()>& goOn);
  // As FetchRest, up to the row with `key`: its row, -1 when the list holds none or `goOn`
  // answered false first.
  int FetchTo(const QVariant& key, const std::function<bool()>& goOn);
  bool AtEnd() const { return atEnd_; }
  // Why the last fetch failed, empty when it did not. A list that a failure ended keeps it, and
  // FetchRest and FetchTo answer false at once, until the query runs again.
  QString FetchFailure() const { return fetchFailure_; }
  // Runs the query again for a saved row, so that the list's order places it: no new filling
  // (UpdatingRow), the first packet only; the rows so far stay where it fails. Throws
  // db::SqlError.
  void Reopen();
  // Whether Reopen is under way: the views keep their columns' widths.
  bool UpdatingRow() const { return updatingRow_; }
  // Whether the query's rows hold the row with `key`, fetched or not, as far as the server can
  // tell (true for a query it cannot nest to ask). Throws db::SqlError.
  bool MayHold(const QVariant& key) const;

  const RowStore& Store() const { return store_; }
  QVariant Key(int row) const;
  int RowOfKey(const QVariant& key) const;  // among the rows fetched; -1 when absent
  // Writes `values` (field name -> value) into the row with `key`; appends a row when there is
  // none and `appendWhenMissing`. Returns the row, -1 when nothing was written.
  int UpdateRow(const QVariant& key, const QVariantMap& values, bool appendWhenMissing);
  // Reads the row with `key` again from the server. Returns its row, -1 when it is not in the
  // grid or no longer matches the query (it is then removed). Throws db::SqlError.
  int ReloadRow(const QVariant& key);
  void RemoveRowOfKey(const QVariant& key);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // A packet could not be fetched while scrolling; the rows so far stay.
  void FetchFailed(const QString& message);

 private:
  QString BuildOrder() const;
  void BindFields();
  int FetchRows(int limit);  // -1 = all; returns the number of rows fetched
  // Fetches packet by packet while `more(first row of the packet)` and `goOn` answer true; the
  // views learn of the rows once, at the end. False when `goOn` stopped it or a fetch failed.
  bool FetchPackets(const std::function<bool(int from)>& more, const std::function<bool()>& goOn);
  int RowOfKey(const QVariant& key, int from) const;
  // The query narrowed to the row with `key`, prepared.
  std::unique_ptr<db::Statement> PrepareKeyedRow(const QVariant& key) const;
  static int FetchRows(db::Statement& statement, RowStore& store, bool& atEnd, int limit);
  void Requery();
  void AnnounceRows(int first);  // tells the views about the rows fetched from `first` on
  // Ends the list at the rows fetched after a failed fetch, and keeps the failure.
  void EndAfterFailure(const std::exception& error);

  ViewState* view_;
  db::Connection* connection_ = nullptr;
  QString select_;
  QString shownSelect_;  // the select of the rows the list shows
  QString order_;
  std::unique_ptr<db::Statement> statement_;
  RowStore store_;
  std::vector<int> columnFields_;  // store field of each view column, -1 when none
  bool atEnd_ = true;
  bool endedShort_ = false;  // by a failure, before its last row
  QString fetchFailure_;
  int keyField_ = -1;
  int shownRows_ = 0;  // rows the views know of; fetched rows are announced afterwards
  bool updatingRow_ = false;
};

}  // namespace grid

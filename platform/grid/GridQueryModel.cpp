#include "platform/grid/GridQueryModel.h"

#include "platform/grid/GridCells_p.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

namespace grid {

namespace {

// " order by <order>" for a non-blank order; an order that already says "order by" keeps it once.
QString OrderByClause(const QString& order) {
  static const QRegularExpression leading(QStringLiteral("^order\\s+by\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString text = order.trimmed();
  text.remove(leading);
  return text.isEmpty() ? QString() : QStringLiteral(" order by ") + text;
}

}  // namespace

QueryModel::QueryModel(ViewState* view, QObject* parent)
    : QAbstractTableModel(parent), view_(view) {
  connect(view_, &ViewState::SortingChanged, this, [this] {
    if (IsOpen() && view_->GridMode) Requery();
  });
  connect(view_, &ViewState::Changed, this, [this] {
    beginResetModel();
    BindFields();
    endResetModel();
  });
}

QueryModel::~QueryModel() = default;

QString QueryModel::BuildOrder() const {
  QStringList parts;
  for (const SortItem& item : view_->SortItems()) {
    const QString text = ColumnOrder ? ColumnOrder(*item.Column, item.Descending)
                                     : item.Column->FieldName + (item.Descending ? " Desc" : "");
    if (!text.trimmed().isEmpty()) parts << text;
  }
  return OrderByClause(parts.isEmpty() ? DefaultOrder : parts.join(QStringLiteral(", ")));
}

QString QueryModel::CurrentSql() const { return select_ + order_; }

void QueryModel::BindFields() {
  columnFields_.clear();
  for (const Column* column : view_->Columns())
    columnFields_.push_back(column->FieldName.isEmpty() ? -1
                                                        : store_.FieldIndex(column->FieldName));
  keyField_ = store_.FieldIndex(KeyFieldName);
}

void QueryModel::Open() {
  if (!connection_) throw std::logic_error("Grid query without connection");
  // The server's work first, into rows of their own: a view that paints while the server is
  // waited for reads the rows it showed before, never a half-reset model. Where the run fails
  // or is stopped, the list stays as it was: its rows, its cursor and the select they are of.
  RowStore store;
  std::unique_ptr<db::Statement> statement;
  bool atEnd = true;
  const QString order = BuildOrder();
  try {
    statement = connection_->prepare(select_ + order);
    statement->open();
    QStringList fields;
    for (int i = 0; i < statement->fieldCount(); ++i) fields << statement->fieldName(i);
    store.SetFields(fields);
    atEnd = false;
    FetchRows(*statement, store, atEnd, PacketSize);
  } catch (...) {
    if (IsOpen()) select_ = shownSelect_;
    throw;
  }
  // The old cursor closes after the reset.
  const std::unique_ptr<db::Statement> old = std::exchange(statement_, std::move(statement));
  beginResetModel();
  shownSelect_ = select_;
  order_ = order;
  store_ = std::move(store);
  atEnd_ = atEnd;
  endedShort_ = false;
  fetchFailure_.clear();
  shownRows_ = store_.RowCount();
  BindFields();
  endResetModel();
}

void QueryModel::Requery() {
  try {
    Open();
  } catch (const std::exception& error) {
    emit FetchFailed(QString::fromUtf8(error.what()));
  }
}

void QueryModel::Close() {
  beginResetModel();
  statement_.reset();
  store_.SetFields({});
  shownRows_ = 0;
  atEnd_ = true;
  endedShort_ = false;
  fetchFailure_.clear();
  BindFields();
  endResetModel();
}

int QueryModel::FetchRows(int limit) { return FetchRows(*statement_, store_, atEnd_, limit); }

int QueryModel::FetchRows(db::Statement& statement, RowStore& store, bool& atEnd, int limit) {
  int fetched = 0;
  const int fields = store.FieldCount();
  while ((limit < 0 || fetched < limit) && !atEnd) {
    if (!statement.next()) {
      atEnd = true;
      statement.close();  // ends the cursor's transaction
      store.Squeeze();
      break;
    }
    const int row = store.AppendEmptyRow();
    for (int field = 0; field < fields; ++field) {
      const QVariant& value = statement.valueRef(field);
      if (!value.isNull()) store.SetValue(row, field, value);
    }
    ++fetched;
  }
  return fetched;
}

void QueryModel::FetchAll() {
  if (atEnd_) return;
  const int first = store_.RowCount();
  try {
    FetchRows(-1);
  } catch (...) {
    AnnounceRows(first);
    throw;
  }
  AnnounceRows(first);
}

void QueryModel::AnnounceRows(int first) {
  if (store_.RowCount() <= first) return;
  beginInsertRows({}, first, store_.RowCount() - 1);
  shownRows_ = store_.RowCount();
  endInsertRows();
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !atEnd_;
}

void QueryModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || atEnd_) return;
  const int first = store_.RowCount();
  try {
    FetchRows(PacketSize);
  } catch (const db::SqlError& error) {
    // The connection still waits for a call of its own: the rows come at the next fetch.
    if (error.kind() != db::ErrorKind::Busy) {
      EndAfterFailure(error);
      emit FetchFailed(fetchFailure_);
    }
  } catch (const std::exception& error) {
    EndAfterFailure(error);
    emit FetchFailed(fetchFailure_);
  }
  AnnounceRows(first);
}

bool QueryModel::FetchRest(const std::function<bool()>& goOn) {
  return FetchPackets([](int) { return true; }, goOn);
}

int QueryModel::FetchTo(const QVariant& key, const std::function<bool()>& goOn) {
  int row = RowOfKey(key);
  if (row < 0)
    FetchPackets(
        [&](int from) {
          row = RowOfKey(key, from);
          return row < 0;
        },
        goOn);
  return row;
}

bool QueryModel::FetchPackets(const std::function<bool(int from)>& more,
                              const std::function<bool()>& goOn) {
  if (endedShort_) return false;
  fetchFailure_.clear();
  const int first = store_.RowCount();
  bool going = true;
  try {
    while (!atEnd_ && going) {
      const int from = store_.RowCount();
      FetchRows(PacketSize);
      if (!more(from)) break;
      if (!atEnd_) going = goOn();
    }
  } catch (const db::SqlError& error) {
    // The connection still waits for a call of its own: the list keeps its rows and stays open.
    if (error.kind() == db::ErrorKind::Busy)
      fetchFailure_ = QString::fromUtf8(error.what());
    else
      EndAfterFailure(error);
    going = false;
  } catch (const std::exception& error) {
    EndAfterFailure(error);
    going = false;
  }
  AnnounceRows(first);
  return going;
}

void QueryModel::Reopen() {
  updatingRow_ = true;
  const auto updated = qScopeGuard([this] { updatingRow_ = false; });
  Open();
}

void QueryModel::EndAfterFailure(const std::exception& error) {
  atEnd_ = true;
  endedShort_ = true;
  fetchFailure_ = QString::fromUtf8(error.what());
  try {
    statement_->close();
  } catch (const std::exception&) {
    // The fetch's own failure is the one to report.
  }
}

QVariant QueryModel::Key(int row) const {
  return keyField_ < 0 || row < 0 || row >= store_.RowCount() ? QVariant()
                                                              : store_.Value(row, keyField_);
}

int QueryModel::RowOfKey(const QVariant& key) const { return RowOfKey(key, 0); }

int QueryModel::RowOfKey(const QVariant& key, int from) const {
  if (keyField_ < 0 || key.isNull()) return -1;
  const bool numeric = store_.IsNumeric(keyField_);
  for (int row = from; row < store_.RowCount(); ++row) {
    if (store_.IsNull(row, keyField_)) continue;
    if (numeric ? store_.NumberValue(row, keyField_) == key.toDouble()
                : store_.Value(row, keyField_).toString() == key.toString())
      return row;
  }
  return -1;
}

int QueryModel::UpdateRow(const QVariant& key, const QVariantMap& values, bool appendWhenMissing) {
  int row = RowOfKey(key);
  if (row < 0) {
    if (!appendWhenMissing || store_.FieldCount() == 0) return -1;
    beginInsertRows({}, store_.RowCount(), store_.RowCount());
    row = store_.AppendEmptyRow();
    if (keyField_ >= 0) store_.SetValue(row, keyField_, key);
    shownRows_ = store_.RowCount();
    endInsertRows();
  }
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const int field = store_.FieldIndex(it.key());
    if (field >= 0) store_.SetValueInKind(row, field, it.value());
  }
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  return row;
}

std::unique_ptr<db::Statement> QueryModel::PrepareKeyedRow(const QVariant& key) const {
  // the key column is one of the program's own names; the value is bound
  auto statement = connection_->prepare(QStringLiteral("select * from (") + select_ +
                                        QStringLiteral(") GRID_ROW where GRID_ROW.") +
                                        KeyFieldName + QStringLiteral(" = :GRID_KEY"));
  statement->setParam(QStringLiteral("GRID_KEY"), key);
  return statement;
}

bool QueryModel::MayHold(const QVariant& key) const {
  if (!connection_ || !IsOpen() || key.isNull()) return false;
  std::unique_ptr<db::Statement> statement;
  try {
    statement = PrepareKeyedRow(key);
  } catch (const db::SqlError& error) {
    // A query the server does not take as a derived table (two columns of one name).
    if (error.kind() == db::ErrorKind::Other) return true;
    throw;
  }
  statement->open();
  const bool found = statement->next();
  statement->close();
  return found;
}

int QueryModel::ReloadRow(const QVariant& key) {
  const int row = RowOfKey(key);
  if (row < 0 || !connection_) return -1;
  const auto statement = PrepareKeyedRow(key);
  statement->open();
  if (!statement->next()) {
    RemoveRowOfKey(key);
    return -1;
  }
  for (int i = 0; i < statement->fieldCount(); ++i) {
    const int field = store_.FieldIndex(statement->fieldName(i));
    if (field >= 0) store_.SetValue(row, field, statement->value(i));
  }
  statement->close();
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  return row;
}

void QueryModel::RemoveRowOfKey(const QVariant& key) {
  const int row = RowOfKey(key);
  if (row < 0) return;
  beginRemoveRows({}, row, row);
  store_.RemoveRow(row);
  shownRows_ = store_.RowCount();
  endRemoveRows();
}

int QueryModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownRows_;
}

int QueryModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(view_->Columns().size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= static_cast<int>(columnFields_.size())) return {};
  if (role == Qt::BackgroundRole) {
    if (RowBackground) {
      const QColor color = RowBackground(index.row());
      if (color.isValid()) return color;
    }
    return {};
  }
  return cellData(store_, index.row(), columnFields_[static_cast<size_t>(index.column())],
                  *view_->Columns()[static_cast<size_t>(index.column())], role);
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  return view_->Columns()[static_cast<size_t>(section)]->Caption;
}

}  // namespace grid

/*
 * Holds the rows of one detail level and finds those that belong to a given master key. Lookups go
 * through a hash from key text to stored row numbers, which is filled at the first lookup and
 * dropped when the rows are replaced. A single append extends a hash that is already filled but
 * sends no signal, so views learn of it through Refresh().
 */
#include "platform/grid/GridDetailLevel.h"

#include "platform/sql/SqlConnection.h"

namespace grid {

DetailLevel::DetailLevel(const QString& name, const QString& caption, QObject* parent)
    : QObject(parent), Caption(caption) {
  setObjectName(name);
  state_.setObjectName(name);
}

void DetailLevel::SetFields(const QStringList& fieldNames) {
  store_.SetFields(fieldNames);
  RowsReplaced();
}

int DetailLevel::AppendRow(const QVariantList& values) {
  const int row = store_.AppendRow(values);
  if (indexed_) {  // keep the index instead of building it again for every appended row
    const QString key = KeyOf(store_.Value(row, store_.FieldIndex(DetailKeyField)));
    if (!key.isNull()) index_[key].push_back(row);
  }
  return row;
}

void DetailLevel::LoadFrom(db::Statement& statement) {
  QStringList fields;
  for (int i = 0; i < statement.fieldCount(); ++i) fields << statement.fieldName(i);
  store_.SetFields(fields);
  store_.AppendRowsOf(statement);
  RowsReplaced();
}

void DetailLevel::ClearRows() {
  store_.Clear();
  RowsReplaced();
}

// The index goes before the signal, because a receiver may look up rows at once and must not get
// the old row numbers.
void DetailLevel::RowsReplaced() {
  indexed_ = false;
  index_.clear();
  emit RowsChanged();
}

QString DetailLevel::KeyOf(const QVariant& value) {
  if (value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
      const double number = value.toDouble();
      if (number == static_cast<double>(static_cast<qint64>(number)))
        return QString::number(static_cast<qint64>(number));
      // Seventeen significant digits keep different doubles apart: 5.0 has already left above as
      // "5", 2.5 gives "2.5" here.
      return QString::number(number, 'g', 17);
    }
    default:
      return value.toString();
  }
}

// The result refers into the index, so copy it before rows are appended or replaced.
const std::vector<int>& DetailLevel::RowsOf(const QVariant& masterKey) const {
  static const std::vector<int> none;
  if (!indexed_) {
    index_.clear();
    const int field = store_.FieldIndex(DetailKeyField);
    if (field >= 0)
      for (int row = 0; row < store_.RowCount(); ++row) {
        const QString key = KeyOf(store_.Value(row, field));
        if (!key.isNull()) index_[key].push_back(row);
      }
    // Set even when the key field is unknown, so that the next lookup does not search again.
    indexed_ = true;
    ++indexBuilds_;
  }
  const QString key = KeyOf(masterKey);
  if (key.isNull()) return none;
  const auto at = index_.constFind(key);
  return at == index_.cend() ? none : *at;
}

}  // namespace grid

/*
 * Holds rows of values under named columns. Names are looked up in upper case through a hash built
 * once in the constructor, so reading by name ends in the same checked access as reading by index.
 */
#include "platform/report/ReportRowSet.h"

#include <stdexcept>

namespace report {

RowSet::RowSet(QStringList columns) : ColumnNames(std::move(columns)) {
  // With names that differ only in case the later column wins: "Nr", "NR" gives index 1.
  for (int i = 0; i < ColumnNames.size(); ++i) IndexByName.insert(ColumnNames[i].toUpper(), i);
}

int RowSet::ColumnIndex(const QString& name) const { return IndexByName.value(name.toUpper(), -1); }

int RowSet::RequireColumn(const QString& name) const {
  const int index = ColumnIndex(name);
  if (index < 0)
    throw std::runtime_error(QStringLiteral("Das Feld %1 existiert nicht").arg(name).toStdString());
  return index;
}

void RowSet::AddRow(std::vector<QVariant> values) {
  // Short rows are filled up with invalid QVariants and long ones cut, so each row has one value
  // per column.
  values.resize(static_cast<size_t>(ColumnNames.size()));
  Rows.push_back(std::move(values));
}

const QVariant& RowSet::Value(int row, int column) const {
  return Rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

QVariant RowSet::Value(int row, const QString& column) const {
  return Value(row, RequireColumn(column));
}

}  // namespace report

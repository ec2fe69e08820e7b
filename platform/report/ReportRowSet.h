#pragma once
// The rows a report prints: named columns and rows of values that the report's own code fills.
// Rows are printed in the order they are added; group break fields must be sorted by the code.

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <initializer_list>
#include <vector>

namespace report {

class RowSet {
 public:
  RowSet() = default;
  explicit RowSet(QStringList columns);

  const QStringList& Columns() const { return ColumnNames; }
  // Index of a column (compared without case), -1 when missing.
  int ColumnIndex(const QString& name) const;
  // Throws when the column does not exist, naming it.
  int RequireColumn(const QString& name) const;

  void AddRow(std::vector<QVariant> values);
  void AddRow(std::initializer_list<QVariant> values) { AddRow(std::vector<QVariant>(values)); }
  void Clear() { Rows.clear(); }
  int RowCount() const { return static_cast<int>(Rows.size()); }
  const QVariant& Value(int row, int column) const;
  QVariant Value(int row, const QString& column) const;

 private:
  QStringList ColumnNames;
  QHash<QString, int> IndexByName;  // upper-case name
  std::vector<std::vector<QVariant>> Rows;
};

}  // namespace report

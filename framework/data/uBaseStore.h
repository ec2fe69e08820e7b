#pragma once
// A value snapshot of one record: the framework fields plus the table's own columns, taken
// through the record's column list. Detail lists keep their rows as snapshots, caches their
// hits; snapshots write themselves as XML element lines.

#include "framework/data/uBase.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <vector>

class TBaseStore : public TCustomID {
 public:
  TBaseStore() = default;
  QString ClassName() const override;

  virtual void CopyFromBase(const TCustomBase& record);
  virtual void CopyToBase(TCustomBase& record) const;
  // Appends one element line per value.
  virtual void BuildXML(QStringList& lines) const;

  // Table name and kind of the record, then CopyFromBase.
  void AssignFromBase(const TCustomBase& record);
  // Only the key.
  void CopyIDFromBase(const TCustomBase& record);

  // The value of one of the table's own columns (a null QVariant when the column is unknown).
  QVariant Value(const QString& column) const;
  // The position of one of the table's own columns (-1 when unknown), and the value at a
  // position: rows taken through the same record class share their positions, so a list finds a
  // column once instead of by name in every row.
  int ColumnIndex(const QString& column) const;
  const QVariant& ValueAt(int index) const { return values_[static_cast<std::size_t>(index)]; }
  // The column list the values were taken through (null before the first copy).
  const qdl::ColumnList* Columns() const { return columns_; }

  // Table and kind of the record the snapshot was taken from.
  const QString& TableName() const { return tableName_; }
  bool IsVKey() const { return isVKey_; }
  bool IsDetail() const { return isDetail_; }
  // The row must be written; detail lists mark rows they reorder.
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  // In-memory row number of a detail row and that of its parent row (-1: none); detail lists
  // keep them.
  int RecordNr() const { return recordNr_; }
  void SetRecordNr(int value) { recordNr_ = value; }
  int ReferenzRecordNr() const { return referenzRecordNr_; }
  void SetReferenzRecordNr(int value) { referenzRecordNr_ = value; }

  // The framework's columns: row version, visible key, sort key, parent key, audit values.
  int RVS = 0;
  QString VKey;
  int SortKey = -1;
  int ReferenceID = -1;
  QString ReferenceIDALPHA;
  QString InsertUser;
  QDateTime InsertDate;
  QString UpdateUser;
  QDateTime UpdateDate;

 private:
  QString tableName_;
  bool isVKey_ = false;
  bool isDetail_ = false;
  bool modified_ = false;
  int recordNr_ = -1;
  int referenzRecordNr_ = -1;
  // The table's own columns in the order of the record's column list.
  const qdl::ColumnList* columns_ = nullptr;
  std::vector<QVariant> values_;
};

// Snapshot of a record with a text key.
class TBaseStoreAlpha : public TBaseStore {
 public:
  TBaseStoreAlpha() { SetIsAlpha(true); }
};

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

  QString TableName;
  bool IsVKey = false;
  bool IsDetail = false;
  int RVS = 0;
  bool Modified = false;
  QString VKey;
  int RecordNr = -1;
  int ReferenzRecordNr = -1;
  int SortKey = -1;
  int ReferenceID = -1;
  QString ReferenceIDALPHA;
  QString InsertUser;
  QDateTime InsertDate;
  QString UpdateUser;
  QDateTime UpdateDate;
  // The table's own columns in the order of the record's column list.
  const TColumnList* Columns = nullptr;
  std::vector<QVariant> Values;
};

// Snapshot of a record with a text key.
class TBaseStoreAlpha : public TBaseStore {
 public:
  TBaseStoreAlpha() { IsAlpha = true; }
};

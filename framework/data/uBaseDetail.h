#pragma once
// The record class of a detail table: all rows of one master are held in memory as value
// snapshots, which an edit form walks through, changes, adds, copies, exchanges and deletes; the
// master's save writes the changes inside its own transaction, deletions first. Rows may form a
// tree (recursive details) in which a row names a parent row of the same list.
//
// The master creates its lists, loads them in its read (unless SkipDetails), saves them in its
// AfterWrite (SaveRows), deletes them in AfterDelete (DeleteWhere) and turns them into new rows
// in PrepareCopy (CopyRowsAsNew).

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class TBaseDetail : public TCustomBase {
 public:
  explicit TBaseDetail(db::Connection* connection = nullptr);
  ~TBaseDetail() override;

  // Replaces Rows by the rows matching the master condition (usually "<MASTER>_ID = <key>").
  // `order` is used only without a sort key.
  void LoadRows(const QString& masterCondition, const QString& order = {});
  // LoadRows for the rows whose `masterField` holds `masterID`, the key bound as a parameter:
  // the lists of many masters read in a row share one prepared statement.
  void LoadRowsOfMaster(const QString& masterField, int masterID, const QString& order = {});
  // Deletions, then the changed rows; parents before their children. Runs inside the
  // transaction the master's save started.
  TBaseResult SaveRows(TCustomBase* master);
  void ClearRows();
  void NewRow(int referenzRecordNr = -1);
  // Stores the current fields into their snapshot (a new row is appended).
  void PostRow();
  void GotoRow(int index);
  // Appends a copy of the current values as a new row and makes it current.
  void CopyRow(int referenzRecordNr = -1);
  // Removes a row, in recursive lists with its subtree; stored rows are deleted by SaveRows.
  void DeleteRow(int index);
  // The two rows change places; each place keeps its sort key.
  void ExchangeRows(int first, int second);
  // Puts the rows in a new display order, equal rows in their old order, the current row staying
  // current. Only for lists without a sort key: their order is not stored, so no row is marked
  // changed.
  void SortRows(const std::function<bool(const TBaseStore&, const TBaseStore&)>& less);
  int GetRowCount() const;
  int IndexOfRecordNr(int recordNr) const;
  bool IsModified() const;
  void CopyRowsAsNew();
  using TCustomBase::DeleteWhere;
  void SetBookmark();
  void GotoBookmark();
  void SetReferenzRecordNr(int value);
  void SetReferenceID(int value);
  int GetReferenceID() const;
  void SetReferenceIDAlpha(const QString& value);
  QString GetReferenceIDAlpha() const;

  // Sets the master reference column from the master's key; null when saved without a master.
  virtual void SetMaster(TCustomBase* master);

  bool IsDetailRecord() const override { return true; }
  void WriteExtrasToStore(TBaseStore& store) const override;
  void ReadExtrasFromStore(const TBaseStore& store) override;

  // The rows in display order, and the rows removed in memory that exist in the database
  // (SaveRows deletes them).
  // For reading: a row is marked changed only through the list (PostRow, ExchangeRows), which
  // keeps where rows that carry the mark may stand.
  const std::vector<std::unique_ptr<TBaseStore>>& Rows() const { return rows_; }
  const std::vector<std::unique_ptr<TBaseStore>>& DeletedRows() const { return deletedRows_; }
  // Index of the current row in Rows; -1 while the current row is new and not yet posted.
  int RowIndex() const { return rowIndex_; }
  // In-memory number of the current row (never written), and that of its parent row (-1: none).
  int RecordNr() const { return recordNr_; }
  int ReferenzRecordNr() const { return referenzRecordNr_; }

  // Sort key of the current row (column SortKeyField).
  int SortKey = 0;
  // Settings (InitSettings).
  bool Recursive = false;
  QString SortKeyField = QStringLiteral("SORTKEY");
  // Parent column of recursive rows; table name + "_ID" unless the class sets another.
  QString ReferenceField;
  // PostRow leaves Modified as the class set it.
  bool KeepModified = false;
  bool UseSortKey = true;

 protected:
  void InitNewRecord() override;
  void ReadFields() override;
  void SetParams() override;
  QStringList ExtraWriteColumns() const override;
  void AfterInitSettings() override;

 private:
  // The parent key as text: empty for none and in lists that are not recursive.
  QString ParentKeyText() const;
  void ClearParentKey();
  void SetParentKeyText(const QString& key);
  bool HasOwnColumn(const QString& name) const;
  void CheckRowIndex(int index) const;
  // LoadRows with the condition's parameters bound by `bind` (none: the condition is complete).
  void LoadRowsWith(const QString& masterCondition, const QString& order,
                    const std::function<void(db::Statement&)>& bind);
  // One row read by LoadRows; `lastSortKey` carries the sort-key repair from row to row.
  // `spare` holds snapshots of rows read before, taken again instead of new ones.
  void AddLoadedRow(int& lastSortKey, std::vector<std::unique_ptr<TBaseStore>>& spare);

  int nextRecordNr_ = 1;
  std::vector<std::unique_ptr<TBaseStore>> rows_;
  // The rows that may carry the modified mark since the list was loaded or cleared lie within
  // [markedFirst_, markedLast_] (none when first > last): a save or IsModified walks only these,
  // not every row of a long list for the one row changed.
  int markedFirst_ = 0;
  int markedLast_ = -1;
  void MarkRow(int index);
  bool AnyRowMarked() const { return markedFirst_ <= markedLast_; }
  std::vector<std::unique_ptr<TBaseStore>> deletedRows_;
  int nextSortKey_ = 1;
  // Parent key of the current row (recursive lists).
  int referenceID_ = -1;
  QString referenceIDAlpha_;
  bool bookmarkSet_ = false;
  int bookmarkIndex_ = -1;
  int bookmarkReferenzRecordNr_ = -1;
  int recordNr_ = 0;
  int referenzRecordNr_ = -1;
  int rowIndex_ = -1;
};

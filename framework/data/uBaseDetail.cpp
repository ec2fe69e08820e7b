#include "framework/data/uBaseDetail.h"

#include "base/uClock.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uSqlParams.h"

#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <algorithm>
#include <functional>

namespace {

QString keyTextOf(const TBaseStore& row) {
  return row.IsAlpha() ? row.IDAlpha : QString::number(row.ID);
}

QString parentKeyTextOf(const TBaseStore& row) {
  if (row.IsAlpha()) return row.ReferenceIDALPHA;
  return row.ReferenceID >= 0 ? QString::number(row.ReferenceID) : QString();
}

}  // namespace

TBaseDetail::TBaseDetail(db::Connection* connection) : TCustomBase(connection) {}

TBaseDetail::~TBaseDetail() = default;

void TBaseDetail::AfterInitSettings() {
  TCustomBase::AfterInitSettings();
  if (ReferenceField.isEmpty()) ReferenceField = GetTableName() + QStringLiteral("_ID");
  ClearRows();
}

bool TBaseDetail::HasOwnColumn(const QString& name) const {
  const qdl::ColumnList& columns = Columns();
  return std::any_of(columns.begin(), columns.end(), [&](const qdl::Column& column) {
    return column.name().compare(name, Qt::CaseInsensitive) == 0;
  });
}

QStringList TBaseDetail::ExtraWriteColumns() const {
  QStringList columns = TCustomBase::ExtraWriteColumns();
  if (UseSortKey && !HasOwnColumn(SortKeyField)) columns << SortKeyField;
  if (Recursive && !HasOwnColumn(ReferenceField)) columns << ReferenceField;
  return columns;
}

// ---- fields of the current row ------------------------------------------------------------

void TBaseDetail::InitNewRecord() {
  TCustomBase::InitNewRecord();
  rowIndex_ = -1;
  SortKey = 0;
  ClearParentKey();
  referenzRecordNr_ = -1;
  recordNr_ = nextRecordNr_++;
}

void TBaseDetail::ReadFields() {
  TCustomBase::ReadFields();
  SortKey = UseSortKey ? GetFieldInteger(CursorValue(SortKeyField)) : -1;
  ClearParentKey();
  if (Recursive) {
    const QVariant parent = CursorValue(ReferenceField);
    if (!parent.isNull()) {
      if (IsAlpha())
        referenceIDAlpha_ = parent.toString();
      else
        referenceID_ = parent.toInt();
    }
  }
}

void TBaseDetail::SetParams() {
  TCustomBase::SetParams();
  db::Statement& statement = *WriteQuery();
  const TServerType type = ServerType();
  // After the own columns, so that a class listing these columns itself still writes ours.
  if (UseSortKey) SetParamInteger(statement, SortKeyField, SortKey, false, false, type);
  if (Recursive) {
    if (IsAlpha())
      SetParamString(statement, ReferenceField, referenceIDAlpha_, true, type);
    else if (referenceID_ < 0)
      statement.setParam(ReferenceField, QVariant());
    else
      SetParamInteger(statement, ReferenceField, referenceID_, false, false, type);
  }
}

void TBaseDetail::WriteExtrasToStore(TBaseStore& store) const {
  TCustomBase::WriteExtrasToStore(store);
  store.SetRecordNr(recordNr_);
  store.SortKey = SortKey;
  store.SetReferenzRecordNr(referenzRecordNr_);
  if (IsAlpha())
    store.ReferenceIDALPHA = referenceIDAlpha_;
  else
    store.ReferenceID = referenceID_;
}

void TBaseDetail::ReadExtrasFromStore(const TBaseStore& store) {
  TCustomBase::ReadExtrasFromStore(store);
  recordNr_ = store.RecordNr();
  SortKey = store.SortKey;
  referenzRecordNr_ = store.ReferenzRecordNr();
  ClearParentKey();
  if (IsAlpha())
    referenceIDAlpha_ = store.ReferenceIDALPHA;
  else
    referenceID_ = store.ReferenceID;
}

void TBaseDetail::SetMaster(TCustomBase*) {}

// ---- parent keys --------------------------------------------------------------------------

void TBaseDetail::SetReferenzRecordNr(int value) {
  if (value >= 0 && !Recursive)
    throw qdl::BaseError(QStringLiteral(
        "Eine ReferenzRecordNr > 0 darf nur für rekursive Details übergeben werden"));
  referenzRecordNr_ = value;
}

void TBaseDetail::SetReferenceID(int value) {
  if (IsAlpha())
    throw qdl::BaseError(QStringLiteral("Für die Klasse %1 muss ReferenceIDALPHA verwendet werden")
                             .arg(ClassName()));
  referenceID_ = value;
}

int TBaseDetail::GetReferenceID() const {
  if (IsAlpha())
    throw qdl::BaseError(QStringLiteral("Für die Klasse %1 muss ReferenceIDALPHA verwendet werden")
                             .arg(ClassName()));
  return referenceID_;
}

void TBaseDetail::SetReferenceIDAlpha(const QString& value) {
  if (!IsAlpha())
    throw qdl::BaseError(
        QStringLiteral("Für die Klasse %1 muss ReferenceID verwendet werden").arg(ClassName()));
  referenceIDAlpha_ = value;
}

QString TBaseDetail::GetReferenceIDAlpha() const {
  if (!IsAlpha())
    throw qdl::BaseError(
        QStringLiteral("Für die Klasse %1 muss ReferenceID verwendet werden").arg(ClassName()));
  return referenceIDAlpha_;
}

QString TBaseDetail::ParentKeyText() const {
  if (!Recursive) return {};
  if (IsAlpha()) return referenceIDAlpha_;
  return referenceID_ >= 0 ? QString::number(referenceID_) : QString();
}

void TBaseDetail::ClearParentKey() {
  referenceID_ = -1;
  referenceIDAlpha_.clear();
}

void TBaseDetail::SetParentKeyText(const QString& key) {
  if (IsAlpha())
    SetReferenceIDAlpha(key);
  else
    SetReferenceID(key.toInt());
}

// ---- loading ------------------------------------------------------------------------------

void TBaseDetail::LoadRows(const QString& masterCondition, const QString& order) {
  LoadRowsWith(masterCondition, order, {});
}

void TBaseDetail::LoadRowsOfMaster(const QString& masterField, int masterID,
                                   const QString& order) {
  LoadRowsWith(masterField + QStringLiteral(" = :MASTER_ID"), order,
               [masterID](db::Statement& statement) {
                 statement.setParam(QStringLiteral("MASTER_ID"), masterID);
               });
}

void TBaseDetail::LoadRowsWith(const QString& masterCondition, const QString& order,
                               const std::function<void(db::Statement&)>& bind) {
  // A list read again fills the snapshots it had: no allocation and freeing per row.
  std::vector<std::unique_ptr<TBaseStore>> spare = std::move(rows_);
  ClearRows();
  rows_.reserve(spare.size());
  int lastSortKey = 0;
  nextSortKey_ = 0;
  const QString keyOrder = ServerType() == TServerType::stOracle && IsAlpha()
                               ? QStringLiteral("NLSSORT (%1, 'NLS_SORT = BINARY')").arg(IDField)
                               : IDField;
  const QString orderBy = BuildOrderByClause(Recursive ? ReferenceField : QString(),
                                             UseSortKey ? SortKeyField : order, keyOrder);
  // Recursive lists read the top rows first, then the children.
  const QStringList passes =
      Recursive
          ? QStringList{ReferenceField + QStringLiteral(" is null"),
                        QStringLiteral("not (") + ReferenceField + QStringLiteral(" is null)")}
          : QStringList{QString()};
  for (const QString& extra : passes) {
    const QString condition = BuildWhereClause(masterCondition, extra);
    for (bool row = bind ? OpenBound(condition, orderBy, bind) : Open(condition, orderBy); row;
         row = Next())
      AddLoadedRow(lastSortKey, spare);
  }
  ++nextSortKey_;  // a new row sorts after all others
  Close();

  if (Recursive) {
    // Parents are found after all rows are in, so that a row whose parent is itself a child
    // read later still keeps its place in the tree.
    QHash<QString, int> recordNrOfKey;
    for (const auto& row : rows_) recordNrOfKey.insert(keyTextOf(*row), row->RecordNr());
    for (const auto& row : rows_) {
      const QString parent = parentKeyTextOf(*row);
      row->SetReferenzRecordNr(parent.isEmpty() ? -1 : recordNrOfKey.value(parent, -1));
    }
  }
  NewRow(-1);
}

void TBaseDetail::AddLoadedRow(int& lastSortKey, std::vector<std::unique_ptr<TBaseStore>>& spare) {
  std::unique_ptr<TBaseStore> row;
  if (spare.empty()) {
    row = CreateStore();
  } else {
    row = std::move(spare.back());
    spare.pop_back();
  }
  recordNr_ = nextRecordNr_++;
  referenzRecordNr_ = -1;
  SetModified(false);
  if (UseSortKey) {
    // Sort keys must rise strictly; a row that does not is renumbered and written again. A key
    // below the last one (not only 0 or a repeat) is repaired too, else 0, 0, 1 became 1, 2, 1.
    if (SortKey <= lastSortKey) {
      SortKey = lastSortKey + 1;
      SetModified(true);
    }
    lastSortKey = SortKey;
    nextSortKey_ = std::max(nextSortKey_, SortKey);
  }
  row->AssignFromBase(*this);
  if (row->Modified()) MarkRow(static_cast<int>(rows_.size()));
  rows_.push_back(std::move(row));
}

// ---- saving -------------------------------------------------------------------------------

TBaseResult TBaseDetail::SaveRows(TCustomBase* master) {
  if (master) master->SetDetailsSaved(true);
  // One clock reading for all rows of the save: a reading costs a look at the system's time
  // zone, which per row outweighed the row's own writing.
  SetAuditTime(AuditActive ? qdl::currentDateTime() : QDateTime());
  const auto perWriteTime = qScopeGuard([this] { SetAuditTime({}); });

  for (const auto& row : deletedRows_) {
    row->CopyToBase(*this);
    if (State() != TRecordState::rsLoaded) continue;
    const TBaseResult code = DeleteData();
    if (code != TBaseResult::bcOK) return code;
  }

  // Row number -> key of every row written or unchanged: the parent keys of recursive rows.
  QHash<int, QString> keyOfRecordNr;
  // A tree's unchanged rows give their children their keys; other lists only write marked rows.
  const auto first = rows_.begin() + (Recursive ? 0 : markedFirst_);
  const auto last = Recursive ? rows_.end() : rows_.begin() + (markedLast_ + 1);
  // The new rows' keys in one round trip instead of one each.
  ReserveKeys(static_cast<int>(std::count_if(first, last, [](const auto& row) {
    return row->Modified() && row->State() == TRecordState::rsNew && row->IsIDEmpty();
  })));
  const auto unusedKeys = qScopeGuard([this] { DropReservedKeys(); });
  for (bool waiting = AnyRowMarked(); waiting;) {
    waiting = false;
    bool wroteAny = false;
    for (auto at = first; at != last; ++at) {
      const auto& row = *at;
      // An unchanged row writes nothing; only the rows of a tree need its key for their children.
      if (!Recursive && !row->Modified()) continue;
      row->CopyToBase(*this);
      if (Modified() && !keyOfRecordNr.contains(recordNr_)) {
        if (Recursive && referenzRecordNr_ != -1 && !keyOfRecordNr.contains(referenzRecordNr_)) {
          waiting = true;  // the parent gets its key in this pass or a later one
          continue;
        }
        SetMaster(master);
        if (Recursive) {
          if (referenzRecordNr_ == -1)
            ClearParentKey();
          else
            SetParentKeyText(keyOfRecordNr.value(referenzRecordNr_));
        }
        const TBaseResult code = WriteData();
        if (code != TBaseResult::bcOK) return code;
        if (State() == TRecordState::rsNew) row->CopyIDFromBase(*this);
        wroteAny = true;
      }
      keyOfRecordNr.insert(recordNr_, GetKeyText());
    }
    // A parent that is not in the list, or rows that name each other, would wait for ever.
    if (waiting && !wroteAny)
      throw qdl::BaseError(
          QStringLiteral(
              "Die Zeilen von %1 können nicht gespeichert werden: eine übergeordnete Zeile fehlt")
              .arg(ClassName()));
  }
  return TBaseResult::bcOK;
}

// ---- the list in memory -------------------------------------------------------------------

void TBaseDetail::ClearRows() {
  bookmarkSet_ = false;
  nextRecordNr_ = 1;
  nextSortKey_ = 1;
  rows_.clear();
  markedFirst_ = 0;
  markedLast_ = -1;
  deletedRows_.clear();
  NewRow(-1);
}

void TBaseDetail::NewRow(int referenzRecordNr) {
  Clear();
  SetReferenzRecordNr(referenzRecordNr);
}

void TBaseDetail::PostRow() {
  if (rowIndex_ == -1) {
    rows_.push_back(CreateStore());
    rowIndex_ = static_cast<int>(rows_.size()) - 1;
    SortKey = UseSortKey ? nextSortKey_++ : -1;
  }
  if (!KeepModified) SetModified(true);
  rows_[rowIndex_]->AssignFromBase(*this);
  if (Modified()) MarkRow(rowIndex_);
}

void TBaseDetail::MarkRow(int index) {
  markedFirst_ = AnyRowMarked() ? std::min(markedFirst_, index) : index;
  markedLast_ = std::max(markedLast_, index);
}

void TBaseDetail::CheckRowIndex(int index) const {
  if (index < 0 || index >= GetRowCount())
    throw qdl::BaseError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

void TBaseDetail::GotoRow(int index) {
  CheckRowIndex(index);
  rows_[index]->CopyToBase(*this);
  rowIndex_ = index;
}

void TBaseDetail::CopyRow(int referenzRecordNr) {
  PrepareCopy();
  SetReferenzRecordNr(referenzRecordNr);
  PostRow();
}

void TBaseDetail::DeleteRow(int index) {
  CheckRowIndex(index);
  // The subtree children first, depth first; a row is taken once even if rows name each other.
  std::vector<int> doomed;
  QSet<int> seen;
  const std::function<void(int)> collect = [&](int recordNr) {
    if (seen.contains(recordNr)) return;
    seen.insert(recordNr);
    if (Recursive)
      for (const auto& row : rows_)
        if (row->ReferenzRecordNr() == recordNr) collect(row->RecordNr());
    doomed.push_back(recordNr);
  };
  collect(rows_[index]->RecordNr());

  for (int recordNr : doomed) {
    const int at = IndexOfRecordNr(recordNr);
    const bool wasCurrent = at == rowIndex_;
    std::unique_ptr<TBaseStore> row = std::move(rows_[at]);
    rows_.erase(rows_.begin() + at);
    if (rowIndex_ > at) --rowIndex_;  // keeps pointing at the same row
    // The marked rows after it move up by one; the range may end up empty.
    if (at <= markedLast_) {
      --markedLast_;
      if (at < markedFirst_) --markedFirst_;
    }
    if (row->State() == TRecordState::rsLoaded) deletedRows_.push_back(std::move(row));
    if (wasCurrent) NewRow(-1);
  }
}

void TBaseDetail::ExchangeRows(int first, int second) {
  CheckRowIndex(first);
  CheckRowIndex(second);
  std::swap(rows_[first], rows_[second]);
  std::swap(rows_[first]->SortKey, rows_[second]->SortKey);
  rows_[first]->SetModified(true);
  rows_[second]->SetModified(true);
  MarkRow(first);
  MarkRow(second);
  // The current row moves with its snapshot and takes its new sort key, so that posting it
  // again neither overwrites the other row nor brings the old sort key back.
  if (rowIndex_ == first || rowIndex_ == second) {
    rowIndex_ = rowIndex_ == first ? second : first;
    SortKey = rows_[rowIndex_]->SortKey;
    SetModified(true);
  }
}

void TBaseDetail::SortRows(const std::function<bool(const TBaseStore&, const TBaseStore&)>& less) {
  if (UseSortKey)
    throw qdl::BaseError(QStringLiteral("Die Liste %1 wird über ihren Sortierschlüssel geordnet")
                             .arg(GetTableName()));
  // The current and the bookmarked row move with their snapshots.
  const auto rowAt = [this](int index) {
    return index >= 0 && index < static_cast<int>(rows_.size()) ? rows_[index].get() : nullptr;
  };
  const TBaseStore* current = rowAt(rowIndex_);
  const TBaseStore* bookmarked = bookmarkSet_ ? rowAt(bookmarkIndex_) : nullptr;
  std::stable_sort(rows_.begin(), rows_.end(),
                   [&less](const std::unique_ptr<TBaseStore>& a,
                           const std::unique_ptr<TBaseStore>& b) { return less(*a, *b); });
  // Marked rows may now stand anywhere.
  if (AnyRowMarked()) {
    markedFirst_ = 0;
    markedLast_ = GetRowCount() - 1;
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].get() == current) rowIndex_ = static_cast<int>(i);
    if (rows_[i].get() == bookmarked) bookmarkIndex_ = static_cast<int>(i);
  }
}

int TBaseDetail::GetRowCount() const { return static_cast<int>(rows_.size()); }

int TBaseDetail::IndexOfRecordNr(int recordNr) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->RecordNr() == recordNr) return static_cast<int>(i);
  return -1;
}

bool TBaseDetail::IsModified() const {
  return !deletedRows_.empty() ||
         (AnyRowMarked() && std::any_of(rows_.begin() + markedFirst_,
                                        rows_.begin() + (markedLast_ + 1),
                                        [](const auto& row) { return row->Modified(); }));
}

void TBaseDetail::CopyRowsAsNew() {
  const int current = rowIndex_;
  for (int i = 0; i < GetRowCount(); ++i) {
    GotoRow(i);
    if (IsAlpha())
      IDAlpha.clear();
    else
      ID = 0;
    SetState(TRecordState::rsNew);
    PostRow();
  }
  if (current >= 0) GotoRow(current);
}

void TBaseDetail::SetBookmark() {
  bookmarkSet_ = true;
  bookmarkIndex_ = rowIndex_;
  bookmarkReferenzRecordNr_ = referenzRecordNr_;
}

void TBaseDetail::GotoBookmark() {
  if (!bookmarkSet_) throw qdl::BaseError(QStringLiteral("Bookmark ist ungültig"));
  if (bookmarkIndex_ == -1)
    NewRow(bookmarkReferenzRecordNr_);
  else
    GotoRow(bookmarkIndex_);
}

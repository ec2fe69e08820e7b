/*
 * Passes each step in a master record's life on to its detail lists: the base class acts first,
 * then the lists follow in the order OwnLists received them. Saving and deleting stop at the first
 * code other than bcOK and hand it back, so the lists after it stay untouched. The lists are held
 * as bare pointers and must outlive their use here.
 */
#include "framework/data/RecordWithLists.h"

#include "framework/sql/uSqlConditions.h"

namespace qdl {

void RecordWithLists::OwnLists(std::initializer_list<OwnedList> lists, RowsDeleted when) {
  // Replaces the lists named before; a second call does not add to them.
  lists_.assign(lists);
  rowsDeleted_ = when;
}

void RecordWithLists::Clear() {
  TBaseVKey::Clear();
  for (const OwnedList& owned : lists_) owned.List->ClearRows();
}

void RecordWithLists::PrepareCopy() {
  TBaseVKey::PrepareCopy();
  for (const OwnedList& owned : lists_) owned.List->CopyRowsAsNew();
}

TBaseResult RecordWithLists::DeleteWhere(const QString& /*condition*/) {
  return TBaseResult::bcUnknownError;
}

void RecordWithLists::ReadFields() {
  TBaseVKey::ReadFields();
  if (SkipDetails()) return;
  // The key bound as a parameter: every record read shares the lists' statements.
  for (const OwnedList& owned : lists_)
    owned.List->LoadRowsOfMaster(QLatin1String(owned.MasterField), ID, QLatin1String(owned.Order));
}

TBaseResult RecordWithLists::AfterWrite() {
  TBaseResult code = TBaseVKey::AfterWrite();
  for (const OwnedList& owned : lists_) {
    // Tested ahead of each list, so a failure in the base class already keeps the first list from
    // being saved.
    if (code != TBaseResult::bcOK) break;
    code = owned.List->SaveRows(this);
  }
  return code;
}

TBaseResult RecordWithLists::BeforeDelete() {
  TBaseResult code = TBaseVKey::BeforeDelete();
  if (code == TBaseResult::bcOK && rowsDeleted_ == RowsDeleted::BeforeMaster) code = DeleteRows();
  return code;
}

TBaseResult RecordWithLists::AfterDelete() {
  TBaseResult code = TBaseVKey::AfterDelete();
  if (code == TBaseResult::bcOK && rowsDeleted_ == RowsDeleted::AfterMaster) code = DeleteRows();
  return code;
}

TBaseResult RecordWithLists::DeleteRows() {
  TBaseResult code = TBaseResult::bcOK;
  for (const OwnedList& owned : lists_) {
    if (code != TBaseResult::bcOK) break;
    // Reads ID even when called from AfterDelete, so the key must still be set once the master's
    // row is gone: with KURS_ID and ID 7, the rows of master 7 go.
    code = owned.List->DeleteWhere(BuildSqlEqualsInt(QLatin1String(owned.MasterField), ID));
  }
  return code;
}

}  // namespace qdl

#pragma once
// A keyed record that owns detail lists: they are read with it (unless SkipDetails), saved after
// it in its transaction, deleted with it, cleared with it and turned into new rows when it is
// copied. A class creates its lists as members and names them once, in the order they are saved
// and deleted, with the column holding the master's key:
//
//   OwnLists({{Betreuer.get(), "KURS_ID"}, {Teilnehmer.get(), "KURS_ID"}},
//            RowsDeleted::BeforeMaster);

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseVKey.h"

#include <initializer_list>
#include <vector>

namespace qdl {

class RecordWithLists : public TBaseVKey {
 public:
  using TBaseVKey::TBaseVKey;

  void Clear() override;
  void PrepareCopy() override;
  // Such records are deleted one by one, with their rows: refused.
  TBaseResult DeleteWhere(const QString& condition) override;

 protected:
  // A list, the column holding the master's key (qualified where the list's reads join tables
  // with a column of that name), and the order of its rows where it has no sort key.
  struct OwnedList {
    TBaseDetail* List;
    const char* MasterField;
    const char* Order = "";
  };
  // Rows whose foreign key refuses the master's delete go before it. The others go after it: a
  // cascade has taken them already where the server has one.
  enum class RowsDeleted { AfterMaster, BeforeMaster };

  void OwnLists(std::initializer_list<OwnedList> lists,
                RowsDeleted when = RowsDeleted::AfterMaster);

  void ReadFields() override;
  // The lists in their order; the first failure rolls the whole save back.
  TBaseResult AfterWrite() override;
  TBaseResult BeforeDelete() override;
  TBaseResult AfterDelete() override;

 private:
  TBaseResult DeleteRows();

  std::vector<OwnedList> lists_;
  RowsDeleted rowsDeleted_ = RowsDeleted::AfterMaster;
};

}  // namespace qdl

#pragma once
// The base of the look-up windows of the Quarn records: a table search whose conditions are
// written for the records' own connection, and whose record actions are off for good.

#include "accounting/QuarnSearchSupport.h"
#include "framework/ui/TableSearch.h"

namespace qdl {

class QuarnLookup : public TableSearch {
  Q_OBJECT

 public:
  // `view`: View is off as well.
  QuarnLookup(TableSearchDesign design, RecordActions actions, QWidget* parent, bool view = false);

  void EnableActions(int selectedCount) override;

 protected:
  TServerType ConditionServer() const override { return serverTypeOf(DataObject); }

 private:
  RecordActions actions_;
  bool view_;
};

}  // namespace qdl

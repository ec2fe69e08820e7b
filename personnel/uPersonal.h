#pragma once
// An employee: a key of its own, the address holding name, street, telephone, birth data and tax
// numbers, an inactive flag and a remark; below it the notes and the contracts, saved with it
// in one transaction. Its tables' foreign keys refuse deleting an employee that still has notes
// or contracts (bcForeignKey, nothing changed).

#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseStore.h"
#include "personnel/uPersonal_Notiz.h"
#include "personnel/uPersonal_Vertrag.h"

#include <memory>

class TPersonal : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TPersonal)
 public:
  explicit TPersonal(db::Connection* connection = nullptr);

  const qdl::ColumnList& Columns() const override;

  std::unique_ptr<TPersonal_Vertrag> VertragList;
  std::unique_ptr<TPersonal_Notiz> NotizList;
  // 0 is stored as NULL, which the table refuses: an employee needs an address.
  int ADRESSE_ID = 0;
  bool IS_INAKTIV = false;
  QString BEMERKUNG;

 protected:
  void InitSettings() override;
};

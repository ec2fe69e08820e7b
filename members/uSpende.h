#pragma once
// A donation received by the association: its running number, the donor's address (none for an
// anonymous donation), the date of the transfer, the amount, the campaign it answers, the
// amount as free text in euro and the way of payment. The statistics read the table too.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

#include <QtCore/QDate>

class TDBStrukturUpdateBase;
class TSchemaRegistry;

class TSpende : public TBaseVKey {
  QDL_RECORD_CLASS(TSpende)
 public:
  using TBaseVKey::TBaseVKey;

  const qdl::ColumnList& Columns() const override;

  int ADRESSE_ID = 0;  // 0: no donor, stored as NULL
  QDate DATUM;
  double BETRAG = 0;
  QString AKTION;
  QString BETRAGINEURO;
  QString ZAHLUNGSART;  // "Bar", "Bank", "Post" or empty

 protected:
  void InitSettings() override;
};

namespace qdl {

// The structure step that makes Spende.VKEY unique (the next free number after the steps the
// shell and the membership area add).
inline constexpr int kUniqueDonationKeyStep = 97;

// The unique index UK_SPENDE on Spende.VKEY. A database that already holds a number twice keeps
// working without it; the log names the numbers to clean up.
void addUniqueDonationKey(TDBStrukturUpdateBase& engine);

// The table Spende in its final and oldest forms, the reference to the donors' addresses and
// the structure step of its unique number.
void registerSpendeSchema(TSchemaRegistry& registry);

}  // namespace qdl

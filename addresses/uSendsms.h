#pragma once
// The send log of SMS messages: one row per recipient of every message the service took, with
// the block ID it answered.

#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TSchemaRegistry;

class TSendsms : public TBase {
  QDL_RECORD_CLASS(TSendsms)
 public:
  using TBase::TBase;

  QDate SENDE_DATUM;
  QString SENDE_ZEIT;  // "hh:mm"
  QString NUMMER;
  QString TEXT;
  QString RESULTTEXT;  // the service's block ID

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

namespace qdl {
// The table Sendsms in its final form (structure step 93 makes it in older databases).
void registerSendsmsSchema(TSchemaRegistry& registry);
}  // namespace qdl

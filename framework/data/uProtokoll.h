#pragma once
// The database log of executed commands: one row per command with the message it produced;
// the audit columns tell who wrote it and when.

#include "framework/data/uBase.h"

class TProtokoll : public TBase {
  QDL_RECORD_CLASS(TProtokoll)
 public:
  using TBase::TBase;
  QString BEFEHL;
  QString MELDUNG;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

namespace qdl {

// Appends one row (command cut to 100, message to 250 characters) in a transaction of its own.
// A blank command writes nothing. The result of the write is returned; callers may ignore it.
TBaseResult writeProtokoll(const QString& command, const QString& message,
                           db::Connection* connection = nullptr);

}  // namespace qdl

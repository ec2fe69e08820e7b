#include "framework/data/uProtokoll.h"

void TProtokoll::InitSettings() {
  TBase::InitSettings();
  AuditActive = true;
}

const qdl::ColumnList& TProtokoll::Columns() const {
  static const qdl::ColumnList columns{{"BEFEHL", &TProtokoll::BEFEHL},
                                       {"MELDUNG", &TProtokoll::MELDUNG}};
  return columns;
}

namespace qdl {

TBaseResult writeProtokoll(const QString& command, const QString& message,
                           db::Connection* connection) {
  if (command.trimmed().isEmpty()) return TBaseResult::bcOK;
  auto protokoll = createRecord<TProtokoll>(connection);
  protokoll->Reset();
  protokoll->BEFEHL = command.left(100);
  protokoll->MELDUNG = message.left(250);
  return protokoll->WriteData();
}

}  // namespace qdl

#include "framework/data/uProtokoll.h"

void TProtokoll::InitSettings() {
  TBase::InitSettings();
  AuditActive = true;
}

const TColumnList& TProtokoll::Columns() const {
  static const TColumnList columns{{"BEFEHL", &TProtokoll::BEFEHL},
                                   {"MELDUNG", &TProtokoll::MELDUNG}};
  return columns;
}

TBaseResult WriteProtokoll(const QString& command, const QString& message,
                           db::Connection* connection) {
  if (command.trimmed().isEmpty()) return TBaseResult::bcOK;
  auto protokoll = CreateRecord<TProtokoll>(connection);
  protokoll->Reset();
  protokoll->BEFEHL = command.left(100);
  protokoll->MELDUNG = message.left(250);
  return protokoll->WriteData();
}

/*
 * Stores the dated positions of an escort record and supplies their value and status text.
 */
#include "care/uBegleitdienst_Position.h"

#include "framework/sql/uSqlParams.h"

// Only a TBegleitdienst hands over its key; null or a master of another class leaves
// BEGLEITDIENST_ID as it was.
void TBegleitdienst_Position::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (master && master->ClassName() == QLatin1String("TBegleitdienst"))
    BEGLEITDIENST_ID = master->ID;
}

void TBegleitdienst_Position::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
}

const qdl::ColumnList& TBegleitdienst_Position::Columns() const {
  using Row = TBegleitdienst_Position;
  using qdl::Column;
  // STATUS keeps its 0, which is kErfasst and not a missing value.
  static const qdl::ColumnList columns{
      {"BEGLEITDIENST_ID", &Row::BEGLEITDIENST_ID, Column::ZeroAsNull},
      {"DATUM", &Row::DATUM},
      {"DAUER", &Row::DAUER},
      {"PREIS", &Row::PREIS},
      {"STATUS", &Row::STATUS},
      {"INFO", &Row::INFO, Column::Memo},
      {"ABRECHNUNG_DATUM", &Row::ABRECHNUNG_DATUM},
  };
  return columns;
}

namespace qdl {

// 90 minutes at 20 per hour give 1.5 × 20 = 30. The 60.0 matters: integer division would count
// those 90 minutes as one hour.
double escortPositionValue(int minutes, double pricePerHour) {
  return minutes / 60.0 * pricePerHour;
}

QString escortStatusText(int status) {
  switch (status) {
    case TBegleitdienst_Position::kErfasst:
      return QStringLiteral("erfasst");
    case TBegleitdienst_Position::kHonorarnoteAusgestellt:
      return QStringLiteral("Honorarnote ausgestellt");
    case TBegleitdienst_Position::kBezahlt:
      return QStringLiteral("bezahlt");
    default:
      return {};
  }
}

}  // namespace qdl

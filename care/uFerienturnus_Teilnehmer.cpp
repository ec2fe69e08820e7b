#include "care/uFerienturnus_Teilnehmer.h"

#include "framework/sql/uSqlParams.h"

void TFerienturnus_Teilnehmer::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (!master) return;
  if (master->ClassName() == QLatin1String("TFerienturnus"))
    FERIENTURNUS_ID = master->ID;
  else if (master->ClassName() == QLatin1String("TAdresse"))
    ADRESSE_ID = master->ID;
}

void TFerienturnus_Teilnehmer::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
  AddLobParam(QStringLiteral("INFO"), qdl::LobType::Clob);
}

const qdl::ColumnList& TFerienturnus_Teilnehmer::Columns() const {
  using Row = TFerienturnus_Teilnehmer;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"FERIENTURNUS_ID", &Row::FERIENTURNUS_ID, Column::ZeroAsNull},
      {"PREIS_PRO_TAG", &Row::PREIS_PRO_TAG},
      {"INFO", &Row::INFO, Column::Memo},
      {"ADRESSE_ID", &Row::ADRESSE_ID, Column::ZeroAsNull},
      {"STATUS", &Row::STATUS},
      {"ABRECHNUNG_DATUM", &Row::ABRECHNUNG_DATUM},
      {"BEZAHLT", &Row::BEZAHLT},
      {"PERSONALBOGEN", &Row::PERSONALBOGEN},
      {"NUMMER", &Row::NUMMER},
      {"BEZAHLT_DATUM", &Row::BEZAHLT_DATUM},
  };
  return columns;
}

namespace qdl {

ParticipantStatus participantStatusOf(int stored) {
  switch (stored) {
    case 1:
      return ParticipantStatus::Definitiv;
    case 2:
      return ParticipantStatus::Wartet;
    case 3:
      return ParticipantStatus::Storniert;
    default:
      return ParticipantStatus::Angemeldet;
  }
}

QString participantStatusText(int stored) {
  switch (participantStatusOf(stored)) {
    case ParticipantStatus::Definitiv:
      return QStringLiteral("definitv");
    case ParticipantStatus::Wartet:
      return QStringLiteral("wartet");
    case ParticipantStatus::Storniert:
      return QStringLiteral("storniert");
    case ParticipantStatus::Angemeldet:
      break;
  }
  return QStringLiteral("angemeldet");
}

}  // namespace qdl

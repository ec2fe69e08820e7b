/*
 * Stores the participants of a holiday turn and interprets their status number. The text function
 * goes through the number's conversion to the enum, so both treat unknown values alike.
 */
#include "care/uFerienturnus_Teilnehmer.h"

const TFerienturnus_Teilnehmer::MasterKeyList& TFerienturnus_Teilnehmer::MasterKeys() const {
  using Row = TFerienturnus_Teilnehmer;
  static const MasterKeyList keys{{"TFerienturnus", &Row::FERIENTURNUS_ID},
                                  {"TAdresse", &Row::ADRESSE_ID}};
  return keys;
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
  // Only 1 to 3 are named; 0 and anything else, such as 7 or -1, take the default. The conversion
  // works on a copy, so the record's STATUS keeps its number.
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
  // There is no default here, which lets a compiler warn when a new status has no text. Angemeldet
  // leaves the switch and gets its text from the last line.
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

#include "courses/SportRows.h"

#include "base/uCommon.h"
#include "base/uRoundValue.h"
#include "courses/uSport.h"

#include <QtCore/QDate>

#include <algorithm>
#include <utility>
#include <vector>

namespace qdl {

QString sportGridStatusText(int status) {
  switch (status) {
    case TSport_Teilnehmer::Definitiv:
      return QStringLiteral("definitv");
    case TSport_Teilnehmer::Wartet:
      return QStringLiteral("wartet");
    case TSport_Teilnehmer::Storniert:
      return QStringLiteral("storniert");
    default:
      return QStringLiteral("angemeldet");
  }
}

QString sportReportStatusText(int status) {
  static const char* const texts[] = {"angemeldet", "definitiv", "wartet", "storniert"};
  return status >= 0 && status <= 3 ? QString::fromLatin1(texts[status]) : QString();
}

QString sportBillingKindText(int kind) {
  static const char* const texts[] = {"Spesen", "Tageshonorar", "Halbtageshonorar", "Stundenlohn"};
  return kind >= 0 && kind <= 3 ? QString::fromLatin1(texts[kind]) : QString();
}

int sportNextNumber(const QList<int>& numbers) {
  const int highest = numbers.isEmpty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
  return highest > 0 ? highest + 1 : static_cast<int>(numbers.size()) + 1;
}

SportStatusCounts countSportStatuses(const TSport& event) {
  SportStatusCounts counts;
  for (const auto& row : event.Teilnehmer->Rows()) {
    ++counts.Total;
    switch (row->Value(QStringLiteral("STATUS")).toInt()) {
      case TSport_Teilnehmer::Definitiv:
        ++counts.Definitiv;
        break;
      case TSport_Teilnehmer::Wartet:
        ++counts.Wartet;
        break;
      case TSport_Teilnehmer::Storniert:
        ++counts.Storniert;
        break;
      default:
        ++counts.Angemeldet;
    }
  }
  return counts;
}

namespace {

double hoursOf(const QString& time) {
  try {
    return TimeTextToHours(time);
  } catch (const ConvertError&) {
    return 0;
  }
}

bool isSet(double value) { return RoundValue(rmHalfAwayFromZero, 8, value) != 0; }

}  // namespace

double sportUnitQuantity(const QString& begin, const QString& end) {
  const double hours = hoursOf(end) - hoursOf(begin);
  return hours > 0 ? hours : 1;
}

int fillSportFeeLines(TSport& event) {
  struct Unit {
    QDate Datum;
    QString Begin;
    QString Ende;
  };
  std::vector<Unit> units;
  for (const auto& row : event.Einheit->Rows())
    units.push_back({row->Value(QStringLiteral("DATUM")).toDate(),
                     row->Value(QStringLiteral("BEGIN_ZEIT")).toString(),
                     row->Value(QStringLiteral("ENDE_ZEIT")).toString()});
  std::vector<std::pair<int, QDate>> billed;
  for (const auto& row : event.Abrechnung->Rows())
    billed.emplace_back(row->Value(QStringLiteral("ADRESSE_ID")).toInt(),
                        row->Value(QStringLiteral("DATUM")).toDate());

  int added = 0;
  TSport_Abrechnung& lines = *event.Abrechnung;
  for (const auto& trainer : event.Betreuer->Rows()) {
    const int address = trainer->Value(QStringLiteral("ADRESSE_ID")).toInt();
    const double stunde = trainer->Value(QStringLiteral("HONORAR_STUNDE")).toDouble();
    const double halbtag = trainer->Value(QStringLiteral("HONORAR_HALBTAG")).toDouble();
    const double tag = trainer->Value(QStringLiteral("HONORAR_TAG")).toDouble();
    for (const Unit& unit : units) {
      const std::pair<int, QDate> key{address, unit.Datum};
      if (std::find(billed.begin(), billed.end(), key) != billed.end()) continue;
      lines.NewRow();
      lines.ADRESSE_ID = address;
      lines.DATUM = unit.Datum;
      lines.IS_ABGERECHNET = false;
      lines.ABGERECHNET_AM = QDate();
      lines.SPESEN_ART = TSport_Abrechnung::Spesen;
      lines.MENGE = 1;
      lines.PREIS = 0;
      if (isSet(stunde)) {
        lines.SPESEN_ART = TSport_Abrechnung::Stundenlohn;
        lines.MENGE = sportUnitQuantity(unit.Begin, unit.Ende);
        lines.PREIS = stunde;
      } else if (isSet(halbtag)) {
        lines.SPESEN_ART = TSport_Abrechnung::Halbtageshonorar;
        lines.PREIS = halbtag;
      } else if (isSet(tag)) {
        lines.SPESEN_ART = TSport_Abrechnung::Tageshonorar;
        lines.PREIS = tag;
      }
      lines.BETRAG = lines.PREIS * lines.MENGE;
      lines.PostRow();
      billed.push_back(key);
      ++added;
    }
  }
  return added;
}

}  // namespace qdl

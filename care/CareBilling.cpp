#include "care/CareBilling.h"

#include "base/uCommon.h"
#include "care/CareFeeNote.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QHash>

#include <algorithm>
#include <optional>
#include <type_traits>

namespace {

double careBillingRound(double value) { return RoundValue(qdl::rmHalfAwayFromZero, 2, value); }

struct CareBillingLine {
  QString Adresse;
  QString Betreuer;
  int TaetigkeitID = 0;
  QString Taetigkeit;
  std::optional<int> DauerInt;
  double Betrag = 0;
  int Art = 0;
  QString NameRechnung, StrasseRechnung, OrtRechnung;
  QString NameBetreuter, StrasseBetreuter, OrtBetreuter;
  QDate Datum;
  std::optional<double> Menge;
};

}  // namespace

namespace qdl {

QString careBillingSql(const CareBillingFilter& filter) {
  QString billed;
  if (filter.Drucken == 1 || filter.Drucken == 2)
    billed = BuildSqlConditionInt(QStringLiteral("Betreuung_meldung.Abrechnung_bt"),
                                  QStringLiteral("="), filter.Drucken == 1 ? 0 : 1);
  QString rechnung;
  if (filter.RechnungID != 0)
    rechnung = BuildSqlConditionInt(QStringLiteral("Betreuung.Adresse_id_rechnung"),
                                    QStringLiteral("="), filter.RechnungID);
  QString betreuter;
  if (filter.BetreuterID != 0)
    betreuter = BuildSqlConditionInt(QStringLiteral("Betreuung.Adresse_id_betreuter"),
                                     QStringLiteral("="), filter.BetreuterID);
  return QStringLiteral(
             "Select Betreuung.Adresse_id_betreuter, Betreuung.Adresse_id_rechnung, "
             "Betreuung.Preis1, Betreuung.Preis2, Betreuung.Preis3, Betreuung_meldung.Betreuung_id, "
             "Betreuung_meldung.id, Betreuung_meldung.Taetigkeit_id, Betreuung_meldung.Datum, "
             "Betreuung_meldung.Anzahlkm_ge, Betreuung_meldung.Anzahlkm_re, "
             "Betreuung_meldung.zeit_min, Betreuung_meldung.Menge, Betreuung_meldung.Art, "
             "Betreuung_meldung.Info from Betreuung_meldung inner join Betreuung on "
             "Betreuung_meldung.Betreuung_id = Betreuung.id ") +
         BuildWhereClause(
             BuildSqlConditionDate(QStringLiteral("Betreuung_meldung.datum"), QStringLiteral(">="),
                                   QDateTime(filter.Von, QTime(0, 0)), false),
             BuildSqlConditionDate(QStringLiteral("Betreuung_meldung.datum"), QStringLiteral("<="),
                                   QDateTime(filter.Bis, QTime(0, 0)), false),
             BuildSqlConditionInt(QStringLiteral("Betreuung_meldung.IS_ZUVERRECHNENBETREUER"),
                                  QStringLiteral("="), 1),
             // The clause takes four parts: the filters after the period come as one.
             BuildWhereClause(billed, rechnung, betreuter)) +
         QStringLiteral(
             " order by Betreuung.Adresse_id_rechnung, Betreuung.Adresse_id_betreuter, "
             "Betreuung_meldung.Taetigkeit_id ");
}

std::vector<CareBillingReport> readCareBillingReports(db::Connection& connection,
                                                      const CareBillingFilter& filter) {
  auto query =
      connection.prepare(TransformSql(careBillingSql(filter), GetServerType(connection), {}));
  query->open();
  std::vector<CareBillingReport> reports;
  while (query->next()) {
    CareBillingReport report;
    report.BetreuterID = query->value(0).toInt();
    report.RechnungID = query->value(1).toInt();
    report.Preis1 = query->value(2).toDouble();
    report.Preis2 = query->value(3).toDouble();
    report.ID = query->value(6).toInt();
    report.TaetigkeitID = query->value(7).toInt();
    report.Datum = query->value(8).toDate();
    report.ZeitMin = query->value(11).toInt();
    report.Menge = query->value(12).toDouble();
    report.Art = query->value(13).toInt();
    report.Info = query->value(14).toString();
    reports.push_back(std::move(report));
  }
  query->close();
  return reports;
}

QStringList careBillingColumns() {
  return {QStringLiteral("ID"),
          QStringLiteral("Adresse"),
          QStringLiteral("Betreuer"),
          QStringLiteral("Taetigkeit_id"),
          QStringLiteral("Taetigkeit"),
          QStringLiteral("Dauer"),
          QStringLiteral("Betrag"),
          QStringLiteral("DauerInt"),
          QStringLiteral("Art"),
          QStringLiteral("Name_Rechnung"),
          QStringLiteral("Strasse_Rechnung"),
          QStringLiteral("Ort_Rechnung"),
          QStringLiteral("Name_Betreuter"),
          QStringLiteral("Strasse_Betreuter"),
          QStringLiteral("Ort_Betreuter"),
          QStringLiteral("Datum"),
          QStringLiteral("Menge")};
}

report::RowSet careBillingRows(const std::vector<CareBillingReport>& reports, bool nurSummen,
                               const FindCareBillingAddress& findRechnung,
                               const FindCareBillingAddress& findBetreuter,
                               const FindCareBillingActivity& findActivity, QList<int>* ids) {
  std::vector<CareBillingLine> lines;
  // Each address and type is asked for once; a copy out of the caches costs more than the rest
  // of a line.
  QHash<int, std::optional<CareBillingAddress>> rechnungen, betreute;
  QHash<int, std::optional<QString>> types;
  auto lookup = [](auto& known, int id, const auto& find) {
    auto it = known.find(id);
    if (it == known.end()) {
      typename std::remove_reference_t<decltype(known)>::mapped_type::value_type value;
      it = known.insert(id, find(id, value) ? std::optional(value) : std::nullopt);
    }
    return it.value() ? &*it.value() : nullptr;
  };
  for (const CareBillingReport& report : reports) {
    const CareBillingAddress* rechnungFound = lookup(rechnungen, report.RechnungID, findRechnung);
    const QString* activityFound =
        rechnungFound ? lookup(types, report.TaetigkeitID, findActivity) : nullptr;
    const CareBillingAddress* betreuterFound =
        activityFound ? lookup(betreute, report.BetreuterID, findBetreuter) : nullptr;
    if (!betreuterFound) continue;
    const CareBillingAddress& rechnung = *rechnungFound;
    const CareBillingAddress& betreuter = *betreuterFound;
    const QString& activity = *activityFound;
    if (ids) ids->append(report.ID);
    const int minutes = careReportMinutes(report.ZeitMin, report.Menge);

    CareBillingLine* summed = nullptr;
    if (nurSummen)
      for (CareBillingLine& line : lines)
        if (line.Adresse == rechnung.VKey && line.Betreuer == betreuter.VKey &&
            line.Art == report.Art && line.TaetigkeitID == report.TaetigkeitID) {
          summed = &line;
          break;
        }
    if (summed) {
      if (report.Art == 2) {
        summed->Menge = summed->Menge.value_or(0) + report.Menge;
        summed->Betrag += careBillingRound(report.Menge * report.Preis2);
      } else {
        summed->DauerInt = summed->DauerInt.value_or(0) + minutes;
        summed->Betrag = careBillingRound(report.Preis1 * minutes / 60 + summed->Betrag);
      }
      continue;
    }
    CareBillingLine line;
    line.Adresse = rechnung.VKey;
    line.NameRechnung = rechnung.Name1 + u' ' + rechnung.Vorname;
    line.StrasseRechnung = (rechnung.Strasse + u' ' + rechnung.Hausnummer).trimmed();
    line.OrtRechnung = rechnung.Plz + u' ' + rechnung.Ort;
    line.Betreuer = betreuter.VKey;
    line.NameBetreuter = betreuter.Name1 + u' ' + betreuter.Vorname;
    line.StrasseBetreuter = (betreuter.Strasse + u' ' + betreuter.Hausnummer).trimmed();
    line.OrtBetreuter = betreuter.Plz + u' ' + betreuter.Ort;
    line.Art = report.Art;
    line.TaetigkeitID = report.TaetigkeitID;
    if (!nurSummen && report.Datum.isValid()) line.Datum = report.Datum;
    const QString kind = report.Art == 1   ? QStringLiteral("(Wochenende)")
                         : report.Art == 2 ? QStringLiteral("(Nacht)")
                                           : QStringLiteral("(Normal)");
    QString text = (kind + u' ' + activity).left(200);
    if (!report.Info.isEmpty() && !nurSummen)
      text = (text.trimmed() + QStringLiteral(" - ") + report.Info).left(200);
    line.Taetigkeit = text;
    if (report.Art == 2) {
      line.Menge = report.Menge;
      line.Betrag = careBillingRound(report.Menge * report.Preis2);
    } else {
      line.DauerInt = minutes;
      line.Betrag = careBillingRound(report.Preis1 * minutes / 60);
    }
    lines.push_back(std::move(line));
  }

  std::stable_sort(lines.begin(), lines.end(),
                   [](const CareBillingLine& a, const CareBillingLine& b) {
                     if (a.Adresse != b.Adresse) return a.Adresse < b.Adresse;
                     if (a.Betreuer != b.Betreuer) return a.Betreuer < b.Betreuer;
                     if (a.Datum != b.Datum) return a.Datum < b.Datum;
                     return a.Taetigkeit < b.Taetigkeit;
                   });
  report::RowSet table(careBillingColumns());
  for (const CareBillingLine& line : lines)
    table.AddRow({QVariant(), line.Adresse, line.Betreuer, line.TaetigkeitID, line.Taetigkeit,
                  line.DauerInt ? QVariant(MinutesToTimeText(*line.DauerInt, false)) : QVariant(),
                  line.Betrag, line.DauerInt ? QVariant(*line.DauerInt) : QVariant(), line.Art,
                  line.NameRechnung, line.StrasseRechnung, line.OrtRechnung, line.NameBetreuter,
                  line.StrasseBetreuter, line.OrtBetreuter,
                  line.Datum.isValid() ? QVariant(line.Datum) : QVariant(),
                  line.Menge ? QVariant(*line.Menge) : QVariant()});
  return table;
}

}  // namespace qdl

/*
 * Reads the chargeable service reports of a period and turns them into the priced rows of the
 * clients' billing sheet. careBillingSql builds the statement, readCareBillingReports maps its
 * columns by position, and careBillingRows resolves addresses and activities through the callbacks
 * it is given. There each report with a complete set of names becomes a line or is added to a sum
 * line; then the lines are ranked, sorted and written to the table. Lines only point at cached
 * parties, so all of this happens while the caches exist.
 */
#include "care/CareBilling.h"

#include "base/uCommon.h"
#include "care/CareFeeNote.h"
#include "framework/data/FoundOnce.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QHash>

#include <algorithm>

namespace {

// An invoice address or client as its lines print it, formatted once per build. `Rank` is the
// place of its key among all keys of the build, so the sort compares numbers.
struct CareBillingParty {
  QString VKey, Name, Strasse, Ort;
  int Rank = 0;
};

// An activity type's line text per kind of service (normal, weekend, night).
struct CareBillingActivity {
  QString Texts[3];
};

// Brings any Art into 0 to 2 so that it can index Texts: 1 and 2 stay, while 0, 3 or -1 give 0.
// Only the choice of text uses it; sums and the Art column keep the stored value.
int careBillingKind(int art) { return art == 1 || art == 2 ? art : 0; }

struct CareBillingLine : qdl::CareReportAmount {
  // Borrowed from the caches of careBillingRows, not owned; a line must not outlive them.
  const CareBillingParty* Rechnung = nullptr;
  const CareBillingParty* Betreuer = nullptr;
  int TaetigkeitID = 0;
  QString Taetigkeit;
  int Art = 0;
  // Stays invalid on a sum line, which can cover several days.
  QDate Datum;
};

// Summed lines are found by invoice address, client (their keys), kind and activity.
struct CareBillingSumKey {
  // Addresses count as the same when their VKey is the same, whatever their IDs. Such reports fall
  // on one line, which shows the address of the first.
  QString Rechnung, Betreuer;
  int Art = 0;
  int TaetigkeitID = 0;
  bool operator==(const CareBillingSumKey&) const = default;
};

size_t qHash(const CareBillingSumKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.Rechnung, key.Betreuer, key.Art, key.TaetigkeitID);
}

}  // namespace

namespace qdl {

QString careBillingSql(const CareBillingFilter& filter) {
  const QString billed =
      billedCondition(QStringLiteral("Betreuung_meldung.Abrechnung_bt"), filter.Drucken);
  const QString rechnung =
      idCondition(QStringLiteral("Betreuung.Adresse_id_rechnung"), filter.RechnungID);
  const QString betreuter =
      idCondition(QStringLiteral("Betreuung.Adresse_id_betreuter"), filter.BetreuterID);
  // readCareBillingReports takes the columns by number, counted from 0: Betreuung_meldung.id is 6,
  // Art is 13, RVS is 15. A column inserted in the middle shifts those after it, so add new ones
  // at the end or change the numbers there too.
  return QStringLiteral(
             "Select Betreuung.Adresse_id_betreuter, Betreuung.Adresse_id_rechnung, "
             "Betreuung.Preis1, Betreuung.Preis2, Betreuung.Preis3, Betreuung_meldung.Betreuung_id, "
             "Betreuung_meldung.id, Betreuung_meldung.Taetigkeit_id, Betreuung_meldung.Datum, "
             "Betreuung_meldung.Anzahlkm_ge, Betreuung_meldung.Anzahlkm_re, "
             "Betreuung_meldung.zeit_min, Betreuung_meldung.Menge, Betreuung_meldung.Art, "
             "Betreuung_meldung.Info, Betreuung_meldung.RVS from Betreuung_meldung inner join Betreuung on "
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
      connection.prepare(TransformSql(careBillingSql(filter), connection, {}));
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
    report.RVS = query->value(15).toInt();
    reports.push_back(std::move(report));
  }
  query->close();
  return reports;
}

// The order is that of the values given to AddRow at the end of careBillingRows, 17 names here and
// 17 values there. Change both together.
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
                               const FindCareActivityKey& findActivity,
                               QList<PrintedRow>* printed) {
  // Each address and type is asked for once and formatted once: the lines share the texts.
  // The lines point at their parties, which stay in place in the caches.
  FoundOnce<CareBillingParty> rechnungen, betreute;
  FoundOnce<CareBillingActivity> types;
  auto party = [](FoundOnce<CareBillingParty>& known, int id,
                  const FindCareBillingAddress& find) -> CareBillingParty* {
    // On the first request for an ID the callback fills the party; an address that is not found
    // gives a null pointer. Rank starts at 0 and is set once all parties are known.
    return known.Get(id, [&find](int key, CareBillingParty& made) {
      CareBillingAddress address;
      if (!find(key, address)) return false;
      made = {address.VKey, address.NameLine(), address.StreetLine(), address.PlaceLine(), 0};
      return true;
    });
  };
  auto activity = [&types, &findActivity](int id) -> const CareBillingActivity* {
    return types.Get(id, [&findActivity](int key, CareBillingActivity& made) {
      QString vkey;
      if (!findActivity(key, vkey)) return false;
      // All three texts are made at once, since later reports of the same type can have another
      // kind.
      for (int art = 0; art < 3; ++art)
        made.Texts[art] = (careServiceKindText(art) + u' ' + vkey).left(200);
      return true;
    });
  };
  QHash<int, QString> durations;
  auto duration = [&durations](int minutes) -> const QString& {
    auto it = durations.find(minutes);
    if (it == durations.end()) it = durations.insert(minutes, MinutesToTimeText(minutes, false));
    return it.value();
  };

  std::vector<CareBillingLine> lines;
  lines.reserve(reports.size());
  QHash<CareBillingSumKey, size_t> sums;
  for (const CareBillingReport& report : reports) {
    // Each lookup runs only if the one before it succeeded. One miss drops the report from the
    // table as well as from printed.
    CareBillingParty* rechnung = party(rechnungen, report.RechnungID, findRechnung);
    const CareBillingActivity* type = rechnung ? activity(report.TaetigkeitID) : nullptr;
    CareBillingParty* betreuter = type ? party(betreute, report.BetreuterID, findBetreuter) : nullptr;
    if (!betreuter) continue;
    // Comes before the summing, so a report that is merged into an existing line is still listed.
    if (printed)
      printed->append({report.ID, {report.RVS},
                       betreuter->Name + QStringLiteral(", ") +
                           report.Datum.toString(QStringLiteral("dd.MM.yyyy"))});
    const int minutes = careReportMinutes(report.ZeitMin, report.Menge);

    // With three reports of the same payer, client, Art and activity, the first stores position 0
    // and opens lines[0]; the second and third find 0 and are added there. A report with another
    // Art then gets position 1, the size of lines before its own line is appended.
    if (nurSummen) {
      const CareBillingSumKey key{rechnung->VKey, betreuter->VKey, report.Art, report.TaetigkeitID};
      const auto known = sums.constFind(key);
      if (known != sums.constEnd()) {
        lines[known.value()].Add(report.Art, report.Menge, minutes, report.Preis1, report.Preis2);
        continue;
      }
      sums.insert(key, lines.size());
    }
    CareBillingLine& line = lines.emplace_back();
    line.Rechnung = rechnung;
    line.Betreuer = betreuter;
    line.Art = report.Art;
    line.TaetigkeitID = report.TaetigkeitID;
    if (!nurSummen && report.Datum.isValid()) line.Datum = report.Datum;
    line.Taetigkeit = type->Texts[careBillingKind(report.Art)];
    // Added only on single lines: a sum line would show the Info of its first report for all of
    // them.
    if (!report.Info.isEmpty() && !nurSummen)
      line.Taetigkeit =
          (line.Taetigkeit.trimmed() + QStringLiteral(" - ") + report.Info).left(200);
    line.Add(report.Art, report.Menge, minutes, report.Preis1, report.Preis2);
  }

  // Lines ordered by the keys of invoice address and client, then date and text.
  std::vector<QString> keys;
  // Both caches go into one sorted list. Keys A, B, B, D give the ranks 0, 1, 1, 3, as lower_bound
  // finds the first equal entry; equal keys thus tie and the sort goes on to the next criterion.
  // IDs that were not found have no party and are passed over.
  for (auto* known : {&rechnungen, &betreute})
    for (const auto& [id, found] : *known)
      if (found) keys.push_back(found->VKey);
  std::sort(keys.begin(), keys.end());
  // Written through the cache, the rank is seen by the lines that point at the party. It must be
  // set before the sort.
  for (auto* known : {&rechnungen, &betreute})
    for (auto& [id, found] : *known)
      if (found)
        found->Rank =
            static_cast<int>(std::lower_bound(keys.begin(), keys.end(), found->VKey) - keys.begin());
  // Pointers are sorted instead of the lines, and are taken only now that lines no longer grows.
  std::vector<const CareBillingLine*> order;
  order.reserve(lines.size());
  for (const CareBillingLine& line : lines) order.push_back(&line);
  // Lines that tie in everything keep the order in which their reports came.
  std::stable_sort(order.begin(), order.end(),
                   [](const CareBillingLine* a, const CareBillingLine* b) {
                     if (a->Rechnung->Rank != b->Rechnung->Rank)
                       return a->Rechnung->Rank < b->Rechnung->Rank;
                     if (a->Betreuer->Rank != b->Betreuer->Rank)
                       return a->Betreuer->Rank < b->Betreuer->Rank;
                     // An invalid date sorts before a valid one. Sum lines have none, so among
                     // them the text decides.
                     if (a->Datum != b->Datum) return a->Datum < b->Datum;
                     return a->Taetigkeit < b->Taetigkeit;
                   });

  report::RowSet table(careBillingColumns());
  for (const CareBillingLine* line : order) {
    const CareBillingParty& rechnung = *line->Rechnung;
    const CareBillingParty& betreuter = *line->Betreuer;
    // An absent duration, quantity or date goes in as an empty QVariant, so it can be told from 0.
    // The ID column is left empty in all rows.
    table.AddRow({QVariant(), rechnung.VKey, betreuter.VKey, line->TaetigkeitID, line->Taetigkeit,
                  line->DauerInt ? QVariant(duration(*line->DauerInt)) : QVariant(), line->Betrag,
                  line->DauerInt ? QVariant(*line->DauerInt) : QVariant(), line->Art, rechnung.Name,
                  rechnung.Strasse, rechnung.Ort, betreuter.Name, betreuter.Strasse, betreuter.Ort,
                  line->Datum.isValid() ? QVariant(line->Datum) : QVariant(),
                  line->Menge ? QVariant(*line->Menge) : QVariant()});
  }
  return table;
}

}  // namespace qdl

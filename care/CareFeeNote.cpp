/*
 * Turns the care workers' service reports of a period into the priced lines of the fee note. The
 * statement built from the filter is run and read into plain structs; careFeeNoteRows then prices,
 * optionally sums and sorts them into the print table, getting workers and activity types through
 * the functions passed in. On the way it notes which reports were printed, and that list is what
 * markCareReportsBilled later takes to set the flag and date.
 */
#include "care/CareFeeNote.h"

#include "base/uCommon.h"
#include "framework/data/FoundOnce.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

#include <algorithm>

namespace {

// Two decimals, halves away from zero: 0.125 becomes 0.13.
double careFeeNoteRound(double value) { return RoundValue(qdl::rmHalfAwayFromZero, 2, value); }

// One line of the print table while it is built.
struct CareFeeNoteLine : qdl::CareReportAmount {
  QString Adresse;
  QString Betreuer;
  QString Bankdaten;
  // -1 on kilometre and expense lines, which belong to no activity type.
  int TaetigkeitID = 0;
  QString Taetigkeit;
  // The report's kind on a service line; 100, 200 or 300 on the lines for kilometres (GE),
  // kilometres (RE) and expenses.
  int Art = 0;
};

}  // namespace

namespace qdl {

QString careFeeNoteSql(const CareFeeNoteFilter& filter) {
  const QString billed =
      billedCondition(QStringLiteral("Betreuung_meldung.Abrechnung_ma"), filter.Drucken);
  const QString worker =
      idCondition(QStringLiteral("Betreuung_meldung.Adresse_id_mitarbeiter"), filter.AdresseID);
  // readCareFeeNoteReports reads these columns by position, so a column inserted in the middle
  // shifts the numbers there. The inner joins leave out a report whose case or client is missing.
  return QStringLiteral(
             "Select Betreuung_meldung.Adresse_id_mitarbeiter, Betreuung_meldung.Betreuung_id, "
             "Betreuung_meldung.id, Betreuung_meldung.Taetigkeit_id, Betreuung_meldung.Datum, "
             "Betreuung_meldung.Anzahlkm_ge, Betreuung_meldung.Anzahlkm_re, "
             "Betreuung_meldung.zeit_min, Betreuung_meldung.Spesen, Betreuung_meldung.Menge, "
             "Betreuung_meldung.Art, Betreuung_meldung.Lohn, Betreuung_meldung.Info, "
             "Betreuung.Preis3,  Adr_betreuter.name1 as betreuter, Betreuung_meldung.RVS "
             " from Betreuung_meldung "
             " inner join Betreuung on Betreuung_meldung.Betreuung_id = Betreuung.id "
             " inner join Adresse adr_betreuter on Betreuung.ADRESSE_ID_BETREUTER = "
             "Adr_betreuter.id ") +
         BuildWhereClause(
             BuildSqlConditionDate(QStringLiteral("Betreuung_meldung.datum"), QStringLiteral(">="),
                                   QDateTime(filter.Von, QTime(0, 0)), false),
             BuildSqlConditionDate(QStringLiteral("Betreuung_meldung.datum"), QStringLiteral("<="),
                                   QDateTime(filter.Bis, QTime(0, 0)), false),
             billed, worker) +
         QStringLiteral(
             " order by Betreuung_meldung.Adresse_id_mitarbeiter, Betreuung_meldung.Taetigkeit_id ");
}

std::vector<CareFeeNoteReport> readCareFeeNoteReports(db::Connection& connection,
                                                      const CareFeeNoteFilter& filter) {
  auto query =
      connection.prepare(TransformSql(careFeeNoteSql(filter), connection, {}));
  query->open();
  std::vector<CareFeeNoteReport> reports;
  while (query->next()) {
    CareFeeNoteReport report;
    // The numbers follow the select list of careFeeNoteSql, not the order of the assignments: the
    // date is position 4 although it is read near the end.
    report.MitarbeiterID = query->value(0).toInt();
    report.ID = query->value(2).toInt();
    report.TaetigkeitID = query->value(3).toInt();
    report.KmGe = query->value(5).toDouble();
    report.KmRe = query->value(6).toDouble();
    report.ZeitMin = query->value(7).toInt();
    report.Spesen = query->value(8).toDouble();
    report.Menge = query->value(9).toDouble();
    report.Art = query->value(10).toInt();
    report.Lohn = query->value(11).toDouble();
    report.Info = query->value(12).toString();
    report.Preis3 = query->value(13).toDouble();
    report.Betreuter = query->value(14).toString();
    report.Datum = query->value(4).toDate();
    report.RVS = query->value(15).toInt();
    reports.push_back(std::move(report));
  }
  query->close();
  return reports;
}

// careFeeNoteRows adds its values by position in this order; the two must change together.
QStringList careFeeNoteColumns() {
  return {QStringLiteral("ID"),       QStringLiteral("Adresse"),       QStringLiteral("Betreuer"),
          QStringLiteral("Bankdaten"), QStringLiteral("Taetigkeit_id"), QStringLiteral("Taetigkeit"),
          QStringLiteral("Dauer"),    QStringLiteral("Betrag"),        QStringLiteral("DauerInt"),
          QStringLiteral("Art"),      QStringLiteral("Menge")};
}

// Each report whose worker and type are found gives a service line and up to three more, for both
// kinds of kilometres and for expenses. With `nurSummen`, lines with the same worker key, kind and
// activity are merged into one. `printed` may be null when the caller does not need the list.
report::RowSet careFeeNoteRows(const std::vector<CareFeeNoteReport>& reports, bool nurSummen,
                               const FindCareFeeNoteWorker& findWorker,
                               const FindCareActivityKey& findActivity,
                               QList<PrintedRow>* printed) {
  std::vector<CareFeeNoteLine> lines;
  // Summed lines are found by worker, kind and activity.
  auto find = [&lines](const QString& adresse, int art, int taetigkeitID) -> CareFeeNoteLine* {
    // The pointer returned leads into the vector and holds only until the next push_back, so
    // callers use it at once.
    for (CareFeeNoteLine& line : lines)
      if (line.Adresse == adresse && line.Art == art && line.TaetigkeitID == taetigkeitID)
        return &line;
    return nullptr;
  };
  // Each worker and type is asked for once; a copy out of the caches costs more than a line.
  FoundOnce<CareFeeNoteWorker> workers;
  FoundOnce<QString> types;
  // A worker's texts and a day's date text are the same on each of their reports: made once.
  struct WorkerTexts {
    QString Name;  // "Name1 Vorname, ", what a printed report's text begins with
    CareFeeNoteLine Base;
  };
  FoundOnce<WorkerTexts> workerTexts;
  FoundOnce<QString, qint64> dayTexts;
  for (const CareFeeNoteReport& report : reports) {
    const CareFeeNoteWorker* knownWorker = workers.Get(report.MitarbeiterID, findWorker);
    // Leaving here drops the whole report, with its kilometres and expenses. It also gets no entry
    // in `printed`, so it is not marked as billed without having been printed.
    if (!knownWorker) continue;
    const QString* knownType = types.Get(report.TaetigkeitID, findActivity);
    if (!knownType) continue;
    const CareFeeNoteWorker& worker = *knownWorker;
    const QString& activity = *knownType;
    // The function passed in always returns true, which is why the result is used without a null
    // check; the same goes for the day's text below.
    const WorkerTexts& texts =
        *workerTexts.Get(report.MitarbeiterID, [&worker](int, WorkerTexts& made) {
          made.Name = worker.Name1 + u' ' + worker.Vorname + QStringLiteral(", ");
          made.Base.Adresse = worker.VKey;
          made.Base.Betreuer =
              worker.Name1 + u' ' + worker.Vorname + QStringLiteral(" (") + worker.Ort + u')';
          made.Base.Bankdaten = worker.Bankname + QStringLiteral(" IBAN: ") + worker.Iban +
                                QStringLiteral(" Swift: ") + worker.Swift;
          return true;
        });
    // One entry per report even when lines are summed, because marking works on report IDs: three
    // reports in one summed line give three entries.
    if (printed) {
      const QString& day =
          *dayTexts.Get(report.Datum.toJulianDay(), [&report](qint64, QString& text) {
            text = report.Datum.toString(QStringLiteral("dd.MM.yyyy"));
            return true;
          });
      printed->append(
          {report.ID, {report.RVS}, texts.Name + day + QStringLiteral(", ") + report.Betreuter});
    }
    const CareFeeNoteLine& base = texts.Base;

    const int minutes = careReportMinutes(report.ZeitMin, report.Menge);
    // Without `nurSummen` nothing is searched, and each report gets its own line.
    CareFeeNoteLine* summed = nurSummen ? find(worker.VKey, report.Art, report.TaetigkeitID) : nullptr;
    if (summed) {
      summed->Add(report.Art, report.Menge, minutes, report.Lohn, report.Lohn);
    } else {
      CareFeeNoteLine line = base;
      line.Art = report.Art;
      line.TaetigkeitID = report.TaetigkeitID;
      // Appended in place rather than joined by operator+, which copies at each step.
      const QString kind = careServiceKindText(report.Art);
      QString text;
      text.reserve(kind.size() + activity.size() + 8 + report.Info.size());
      text.append(kind).append(u' ').append(activity);
      // A single report's line shows the first four characters of the client's name, "Mustermann"
      // as "Must". A summed line can cover several clients and names none.
      if (!nurSummen) text.append(u" - ").append(QStringView(report.Betreuter).trimmed().left(4));
      if (!report.Info.isEmpty()) {
        // The cut to four characters can end in a blank, as "Abc Def" gives "Abc "; trimming
        // avoids a double blank before the dash.
        text = std::move(text).trimmed();
        text.append(u" - ").append(report.Info);
      }
      // Longer texts lose their end: of 412 characters the last 12 are dropped.
      line.Taetigkeit = text.size() > 400 ? text.left(400) : std::move(text);
      line.Add(report.Art, report.Menge, minutes, report.Lohn, report.Lohn);
      lines.push_back(std::move(line));
    }

    // Kilometres and expenses: a line of their own per report, one per worker when summed.
    auto extra = [&](int art, const QString& text, double menge, double betrag) {
      // The activity -1 together with the kind finds the worker's one line for this sort of extra.
      CareFeeNoteLine* found = nurSummen ? find(worker.VKey, art, -1) : nullptr;
      if (found) {
        // Expenses keep the quantity 1 however many reports are added: 10.00 and 5.50 give
        // quantity 1 and amount 15.50. Kilometres of 12 and 8 add up to 20.
        if (art != 300) found->Menge = found->Menge.value_or(0) + menge;
        found->Betrag += betrag;
        return;
      }
      CareFeeNoteLine line = base;
      line.Art = art;
      line.TaetigkeitID = -1;
      line.Taetigkeit = text;
      line.Menge = menge;
      line.Betrag = betrag;
      lines.push_back(std::move(line));
    };
    // Rounded per report before any summing, so a summed line equals the total of the single ones.
    // At a rate of 0.42, 1.3 km cost 0.546, rounded to 0.55; two such reports give 1.10, while 2.6
    // km priced at once would give 1.09.
    if (report.KmGe > 0)
      extra(100, QStringLiteral("Kilometer (GE)"), report.KmGe,
            careFeeNoteRound(report.KmGe * report.Preis3));
    if (report.KmRe > 0)
      extra(200, QStringLiteral("Kilometer (RE)"), report.KmRe,
            careFeeNoteRound(report.KmRe * report.Preis3));
    // Expenses are paid as entered, not rounded.
    if (report.Spesen > 0) extra(300, QStringLiteral("Spesen"), 1, report.Spesen);
  }

  // Kilometre and expense lines are sorted by their text among the worker's service lines. Being
  // stable, the sort keeps lines with equal key and text in the order in which the reports were
  // read.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const CareFeeNoteLine& a, const CareFeeNoteLine& b) {
                     if (a.Adresse != b.Adresse) return a.Adresse < b.Adresse;
                     return a.Taetigkeit < b.Taetigkeit;
                   });
  report::RowSet table(careFeeNoteColumns());
  // The ID column stays null. Kilometre and expense lines set no duration, so both Dauer and
  // DauerInt are null there rather than 0.
  for (const CareFeeNoteLine& line : lines)
    table.AddRow({QVariant(), line.Adresse, line.Betreuer, line.Bankdaten, line.TaetigkeitID,
                  line.Taetigkeit,
                  line.DauerInt ? QVariant(MinutesToTimeText(*line.DauerInt, false)) : QVariant(),
                  line.Betrag, line.DauerInt ? QVariant(*line.DauerInt) : QVariant(), line.Art,
                  line.Menge ? QVariant(*line.Menge) : QVariant()});
  return table;
}

// Only puts the request together; the transaction and the comparison with the printed state are
// left to markRows. As the caller names the columns, one function serves both the worker's and the
// client's settlement.
MarkRowsResult markCareReportsBilled(db::Connection& connection, const QList<PrintedRow>& printed,
                                     const QString& flagColumn, const QString& dateColumn,
                                     const QDate& today) {
  MarkRowsRequest request;
  request.Table = QStringLiteral("BETREUUNG_MELDUNG");
  request.Printed = printed;
  request.Activity = QStringLiteral("abgerechnet");
  request.FlagColumn = flagColumn;
  request.FlagValue = 1;
  request.DateColumn = dateColumn;
  request.DateValue = today;
  return markRows(connection, request);
}

}  // namespace qdl

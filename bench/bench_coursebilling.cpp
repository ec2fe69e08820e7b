// Cost of the course participants' bill over a term: 20,000 attendances of 400 courses (five
// participants each, ten dates; a fiftieth of the courses in a short run), through platform/sql
// against the same work bare.
//   "billing": the bill's rows (its dialog's build, fresh caches, the dialog made beforehand)
//              against the same statements bare (the attendances, their addresses and course
//              types by ID lists in chunks, the printed courses' helpers) and the same rows
//              built; target at most 1.5;
//   "marking": marking the 20,000 printed attendances billed against the same chunked UPDATEs
//              run bare in one transaction; target at most 1.2.

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "courses/CourseBilling.h"
#include "courses/CoursesService.h"
#include "courses/rDruckAbrechnung_Kurs.h"
#include "framework/sql/uIdLists.h"
#include "framework/ui/uEnhEdit.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtWidgets/QComboBox>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double kBillingTarget = 1.5;
constexpr double kMarkingTarget = 1.2;
const int kCourses = bench::sized(400);
const int kAttendances = kCourses * 5 * 10;
const QDate kFrom(2025, 9, 1);
const QDate kTo(2026, 1, 31);

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_coursebilling")) {
    bench::createBenchSchema(*connection, [](TSchemaRegistry& registry) {
      qdl::registerAddressesSchema(registry);
      qdl::registerCoursesSchema(registry);
    });
    bench::useForRecords(*connection);
    // Participants from 1 on, helpers from 3001 on; four course types, the first charging the
    // insurance; course c has participants 5c+1 to 5c+5 and one helper, ten dates each.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare a integer = 1; declare c integer = 0; declare p integer; "
            "declare d integer; declare t integer = 0; begin "
            "while (a <= 3000 + %1) do begin "
            "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, PLZ, STRASSE, HAUSNUMMER, "
            "    VERSICHERUNGSPRAEMIE, VERSICHERUNG_VERRECHNET) values (:a, 0, 'A' || :a, "
            "    'Name' || :a, 'Vorname', 'Bozen', '39100', 'Weg', '1', 15, 0); "
            "  a = a + 1; end "
            "a = 1; while (a <= 4) do begin "
            "  insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
            "    IS_SET_VERSICH_VERR, IS_INAKTIV) values (10 + :a, 0, 'T' || :a, 0, 10, 0, "
            "    mod(:a, 3), iif(:a = 1, 1, 0), 0); "
            "  a = a + 1; end "
            "insert into FUNKTION (ID, RVS, VKEY, PFERDEWART) values (20, 0, 'Trainer', 0); "
            "while (c < %1) do begin "
            "  insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE, UHRZEIT_VON, "
            "    UHRZEIT_BIS, EINHEITEN, PREIS_PRO_EINHEIT) values (100000 + :c, 0, :c + 1, "
            "    11 + mod(:c, 4), 'Halle', date '2025-09-01', date '2026-01-31', 540, 630, 10, "
            "12.5); "
            "  insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, PREIS_PRO_EINHEIT, "
            "    FUNKTION_ID) values (200000 + :c, 0, 100000 + :c, 3001 + :c, 30, 20); "
            "  p = 1; while (p <= 5) do begin "
            "    insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
            "      (300000 + :c * 10 + :p, 0, 100000 + :c, :c * 5 + :p); "
            "    d = 0; while (d < 10) do begin "
            "      t = t + 1; "
            "      insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, VKEY, KURS_TEILNEHMER_ID, DATUM, "
            "        UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN) values (1000000 + :t, 0, 'Info', "
            "        300000 + :c * 10 + :p, dateadd(:d * 14 day to date '2025-09-01'), 540, 630, "
            "0); "
            "      d = d + 1; end "
            "    p = p + 1; end "
            "  c = c + 1; end end")
            .arg(kCourses));
  }
  void resetMarks() {
    connection->executeImmediate(QStringLiteral(
        "update KURS_TEILNEHMER_ANWESEND set ABGERECHNET_TN = 0, ABGERECHNET_TN_DATUM = null, "
        "RVS = 0"));
  }
};

Database& database() {
  static Database instance;
  return instance;
}

// A new dialog (fresh caches) with the term chosen, all attendances.
std::unique_ptr<TrptDruckAbrechnung_Kurs> billingDialog() {
  database();
  auto dialog = std::make_unique<TrptDruckAbrechnung_Kurs>();
  dialog->InitForm();
  dialog->edDatum_von->SetDateValue(kFrom);
  dialog->edDatum_bis->SetDateValue(kTo);
  dialog->cbDrucken->setCurrentIndex(0);
  return dialog;
}

// Each side prepares its statements afresh, as a first print does: neither finds the address
// look-ups the other (or its own run before) left in the connection's pool.
void forgetPreparedStatements() { database().connection->statementPool()->clear(); }

// The build up to the row sets: the attendances it prints.
QList<qdl::PrintedRow> build(TrptDruckAbrechnung_Kurs& dialog) {
  bool again = false;
  QString overrideFile;
  if (!dialog.BuildReport(again, overrideFile) || dialog.Print.Printed.size() != kAttendances)
    std::abort();
  // Printed as the marking finds them after each reset.
  QList<qdl::PrintedRow> printed = dialog.Print.Printed;
  for (qdl::PrintedRow& row : printed) row.Versions = {0};
  return printed;
}

// Rows of `table` by ID lists in chunks, every column read once as the record layer reads them;
// calls `take` with the values of `names` (their positions found once per statement). As the
// record layer does, a statement comes from the connection's pool and goes back to it.
template <typename Take>
void readByIDs(db::Connection& connection, const QString& table, const QList<int>& ids,
               const QStringList& names, Take take) {
  for (qsizetype start = 0; start < ids.size(); start += 1500) {
    auto rows = connection.preparePooled(
        QStringLiteral("select * from ") + table + QStringLiteral(" where ") +
        qdl::buildIdListCondition(table + QStringLiteral(".ID"), ids.mid(start, 1500)));
    rows->open();
    std::vector<int> positions;
    for (const QString& name : names) positions.push_back(rows->fieldIndex(name));
    std::vector<QVariant> values(rows->fieldCount());
    std::vector<QVariant> taken(names.size());
    while (rows->next()) {
      for (int field = 0; field < rows->fieldCount(); ++field) values[field] = rows->value(field);
      for (size_t i = 0; i < positions.size(); ++i) taken[i] = values[positions[i]];
      take(taken);
    }
    rows->close();
    connection.statementPool()->give(std::move(rows));
  }
}

QString dateText(const QDate& date) {
  return QString::asprintf("%02d.%02d.%04d", date.day(), date.month(), date.year());
}

QString timeText(int minutes) { return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60); }

// The bill of every attendance (none billed yet, not summed) as hand-written code builds it:
// the statement read, the addresses and course types read ahead, one row per attendance in the
// bill's order, the printed courses' helpers. Returns the rows.
report::RowSet billBare(const QString& sql) {
  db::Connection& connection = *database().connection;
  struct Attendance {
    int Kurs, KursartID, Von, Bis, AdresseID, ID, KursID;
    QString Seminarort, VKey, Info;
    QDate Datum;
    double Preis;
  };
  std::vector<Attendance> attendances;
  QList<int> adressen, kursarten;
  QSet<int> seenAdressen, seenKursarten;
  auto rows = connection.prepare(sql);
  rows->open();
  while (rows->next()) {
    Attendance a{rows->value(0).toInt(),     rows->value(1).toInt(),    rows->value(4).toInt(),
                 rows->value(5).toInt(),     rows->value(6).toInt(),    rows->value(8).toInt(),
                 rows->value(11).toInt(),    rows->value(2).toString(), rows->value(9).toString(),
                 rows->value(10).toString(), rows->value(3).toDate(),   rows->value(7).toDouble()};
    if (!seenAdressen.contains(a.AdresseID)) {
      seenAdressen.insert(a.AdresseID);
      adressen << a.AdresseID;
    }
    if (!seenKursarten.contains(a.KursartID)) {
      seenKursarten.insert(a.KursartID);
      kursarten << a.KursartID;
    }
    attendances.push_back(std::move(a));
  }
  rows->close();

  struct Person {
    QString VKey, Name, Strasse, Ort, Mwstnr;
  };
  QHash<int, Person> people;
  readByIDs(connection, QStringLiteral("ADRESSE"), adressen,
            {QStringLiteral("ID"), QStringLiteral("VKEY"), QStringLiteral("NAME1"),
             QStringLiteral("VORNAME"), QStringLiteral("STRASSE"), QStringLiteral("HAUSNUMMER"),
             QStringLiteral("PLZ"), QStringLiteral("ORT"), QStringLiteral("PIVA"),
             QStringLiteral("COFI")},
            [&people](const std::vector<QVariant>& row) {
              const QString piva = row[8].toString();
              const QString cofi = row[9].toString();
              people.insert(row[0].toInt(),
                            {row[1].toString(), row[2].toString() + u' ' + row[3].toString(),
                             row[4].toString().trimmed() + u' ' + row[5].toString(),
                             row[6].toString() + u' ' + row[7].toString(),
                             !piva.isEmpty()   ? QStringLiteral("MwSt. Nr.: ") + piva
                             : !cofi.isEmpty() ? QStringLiteral("Steuernr.: ") + cofi
                                               : QString()});
            });
  struct Type {
    QString VKey;
    int Faktor, Art;
  };
  QHash<int, Type> types;
  readByIDs(connection, QStringLiteral("KURSART"), kursarten,
            {QStringLiteral("ID"), QStringLiteral("VKEY"), QStringLiteral("STUNDENFAKTOR"),
             QStringLiteral("ABRECHNUNGSART")},
            [&types](const std::vector<QVariant>& row) {
              types.insert(row[0].toInt(), {row[1].toString(), row[2].toInt(), row[3].toInt()});
            });

  struct Line {
    const QString* Adresse;
    int Kurs;
    QDate Datum;
    std::vector<QVariant> Values;
  };
  std::vector<Line> lines;
  lines.reserve(attendances.size());
  QList<int> ids, courses;
  QSet<int> seenCourses;
  for (const Attendance& a : attendances) {
    const auto person = people.constFind(a.AdresseID);
    const auto type = types.constFind(a.KursartID);
    if (person == people.constEnd() || type == types.constEnd()) continue;
    const int minutes = a.Bis - a.Von;
    const double units = type->Faktor == 0   ? minutes / 60.0
                         : type->Faktor == 1 ? minutes / 30.0
                                             : 1.0;
    ids << a.ID;
    if (!seenCourses.contains(a.KursID)) {
      seenCourses.insert(a.KursID);
      courses << a.KursID;
    }
    lines.push_back(
        {&person->VKey,
         a.Kurs,
         a.Datum,
         {a.ID, a.AdresseID, person->VKey, timeText(minutes), minutes,
          std::round(a.Preis * units * 100) / 100, person->Name, person->Strasse, person->Ort,
          dateText(a.Datum) + u' ' + timeText(a.Von) + QStringLiteral(" - ") + timeText(a.Bis) +
              u' ' + a.VKey,
          a.Datum, a.Kurs,
          u' ' + QString::number(a.Kurs) + QStringLiteral(" - ") + type->VKey +
              QStringLiteral(" Ort: ") + a.Seminarort,
          minutes / 60.0, units, type->Art, a.Info, person->Mwstnr}});
  }
  std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    if (*a.Adresse != *b.Adresse) return *a.Adresse < *b.Adresse;
    if (a.Kurs != b.Kurs) return a.Kurs < b.Kurs;
    return a.Datum < b.Datum;
  });
  report::RowSet print(qdl::courseBillingColumns());
  for (Line& line : lines) print.AddRow(std::move(line.Values));
  benchmark::DoNotOptimize(ids);

  report::RowSet helpers(qdl::courseBillingHelperColumns());
  auto helperRows = connection.prepare(
      QStringLiteral("Select Kurs.id as kurs_id, Kurs.Vkey as kurs, Adresse.id as Adresse_id, "
                     "Adresse.Name1, Adresse.Vorname, Funktion.Vkey as Funktion "
                     " from Kurs "
                     " inner join Kurs_betreuer on Kurs.Id = Kurs_betreuer.Kurs_id "
                     " inner join Adresse on Adresse.Id = Kurs_betreuer.Adresse_id "
                     " left outer join Funktion on Funktion.Id = Kurs_betreuer.Funktion_id "
                     " where ") +
      qdl::buildIdListCondition(QStringLiteral("Kurs_betreuer.Kurs_id"), courses) +
      QStringLiteral(" order by Kurs.Vkey, Adresse.Name1 "));
  helperRows->open();
  while (helperRows->next())
    helpers.AddRow({helperRows->value(1).toInt(),
                    helperRows->value(3).toString() + u' ' + helperRows->value(4).toString(),
                    helperRows->value(5).toString(), helperRows->value(0).toInt(),
                    helperRows->value(2).toInt()});
  helperRows->close();
  if (helpers.RowCount() != kCourses) std::abort();
  return print;
}

void BM_Billing(benchmark::State& state) {
  const auto ours = [] {
    const std::unique_ptr<TrptDruckAbrechnung_Kurs> dialog = billingDialog();
    forgetPreparedStatements();
    return bench::secondsOf([&dialog] { build(*dialog); });
  };
  qdl::CourseReportFilter filter;
  filter.Von = kFrom;
  filter.Bis = kTo;
  filter.Drucken = 0;
  filter.Kursarten = {11, 12, 13, 14};
  const QString sql = qdl::courseBillingSql(filter);
  // The pair is fair only while both build the same rows.
  {
    const std::unique_ptr<TrptDruckAbrechnung_Kurs> dialog = billingDialog();
    build(*dialog);
    const report::RowSet bareRows = billBare(sql);
    const report::RowSet& rows = dialog->Print.Rows;
    for (int row = 0; row < rows.RowCount(); ++row)
      for (int column = 0; column < int(rows.Columns().size()); ++column)
        if (rows.Value(row, column) != bareRows.Value(row, column)) {
          std::fprintf(stderr, "billing: row %d column %d differs: %s against %s\n", row, column,
                       qPrintable(rows.Value(row, column).toString()),
                       qPrintable(bareRows.Value(row, column).toString()));
          std::abort();
        }
  }
  const auto bare = [&sql] {
    forgetPreparedStatements();
    return bench::secondsOf([&sql] {
      if (billBare(sql).RowCount() != kAttendances) std::abort();
    });
  };
  bench::measurePairs(state, "billing", kBillingTarget, ours, bare);
}

void BM_Marking(benchmark::State& state) {
  Database& data = database();
  const QList<qdl::PrintedRow> ids = build(*billingDialog());
  const auto ours = [&data, &ids] {
    data.resetMarks();
    return bench::secondsOf([&data, &ids] {
      const qdl::CourseBillingMarks marks = qdl::markCourseBilling(*data.connection, ids, {}, kTo);
      if (!marks.Complete() || marks.Attendances.Marked != kAttendances) std::abort();
    });
  };
  const auto bare = [&data, &ids] {
    data.resetMarks();
    return bench::secondsOf([&data, &ids] {
      db::Connection& connection = *data.connection;
      connection.startTransaction();
      int marked = 0;
      // One row at a time: only the row's own version tells whether it is still the printed.
      auto update = connection.prepare(
          QStringLiteral("update KURS_TEILNEHMER_ANWESEND set ABGERECHNET_TN = :F, "
                         "ABGERECHNET_TN_DATUM = :D, RVS = RVS + 1, UPDATEUSER = :U, "
                         "UPDATEDATE = :T where ID = :ID and coalesce(RVS, 0) = :V"
                         " and (ABGERECHNET_TN <> :F or ABGERECHNET_TN is null)"));
      for (const qdl::PrintedRow& row : ids) {
        update->setParam(QStringLiteral("F"), 1);
        update->setParam(QStringLiteral("D"), kTo);
        update->setParam(QStringLiteral("U"), QStringLiteral("BENCH"));
        update->setParam(QStringLiteral("T"), QDateTime(kTo, QTime(12, 0)));
        update->setParam(QStringLiteral("ID"), row.ID);
        update->setParam(QStringLiteral("V"), row.Versions.value(0));
        marked += update->execute();
      }
      connection.commit();
      if (marked != kAttendances) std::abort();
    });
  };
  bench::measurePairs(state, "marking", kMarkingTarget, ours, bare);
}

}  // namespace

BENCHMARK(BM_Billing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Marking)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  qdl::registerAddressesArea();
  qdl::registerCoursesArea();
  return bench::runBenchmarks(argc, argv);
}

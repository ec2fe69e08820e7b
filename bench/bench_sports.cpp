// Cost of "Füllen" and the save of a sports event through its record class: an event with 300
// athletes, 20 trainers with an hourly wage and 60 units gets its 1,200 fee lines and is saved with
// all its rows in one transaction; against the same inserts bound bare through platform/sql
// ("fill and save"). Target: at most 1.5.
// The trainers' fee note of a year's 20,000 billing lines up to its print table (the statement,
// the trainers from the address cache, the lines described and sorted) against the same work bare
// through platform/sql: the SELECT read, each trainer's address read once by its ID, the same rows
// built and sorted, checked equal to ours ("fee note"). Both sides prepare their statements
// afresh, as at a first print. Target: at most 1.5.

#include "addresses/AddressesService.h"
#include "base/uNumberFormat.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "courses/CoursesService.h"
#include "courses/SportReports.h"
#include "courses/SportRows.h"
#include "framework/data/uBaseConfig.h"
#include "platform/sql/SqlConnection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kFillTarget = 1.5;
// Addresses 1 to 300 serve as athletes and 301 to 320 as trainers, so kAthletes + kTrainers must
// stay within the 400 addresses that Database inserts.
constexpr int kAthletes = 300;
constexpr int kTrainers = 20;
constexpr int kUnits = 60;
constexpr double kFeeNoteTarget = 1.5;
constexpr int kYearLines = 20000;
constexpr int kFeeNoteTrainers = 50;

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_sports")) {
    bench::createBenchSchema(*connection, [](TSchemaRegistry& registry) {
      qdl::registerAddressesSchema(registry);
      qdl::registerCoursesSchema(registry);
    });
    bench::useForRecords(*connection);
    // Addresses 1 to 400 with bank data; a year's billing lines of 50 trainers over 100 events.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare n integer = 1; begin "
            "while (n <= 400) do begin "
            "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, STRASSE, HAUSNUMMER, PLZ, ORT, "
            "    BANKNAME, IBAN, SWIFT) values (:n, 0, 'A' || :n, 'Name ' || :n, 'Vorname', "
            "    'Lauben', :n, '39100', 'Bozen', 'Raika', 'IT60X0542811101000000' || :n, "
            "'RZSBIT'); "
            "  n = n + 1; end "
            "n = 0; while (n < 100) do begin "
            "  insert into SPORT (ID, RVS, VKEY, DATUM_VON, DATUM_BIS) values (10000 + :n, 0, "
            "    'Event ' || :n, date '2025-01-01', date '2025-12-31'); "
            "  n = n + 1; end "
            "n = 0; while (n < %1) do begin "
            "  insert into SPORT_ABRECHNUNG (ID, RVS, SPORT_ID, ADRESSE_ID, DATUM, SPESEN_ART, "
            "MENGE, "
            "    PREIS, BETRAG, IS_ABGERECHNET) values (100000 + :n, 0, 10000 + mod(:n, 100), "
            "    1 + mod(:n, %2), dateadd(mod(:n, 365) day to date '2025-01-01'), mod(:n, 4), 2.5, "
            "    20, 50, 0); "
            "  n = n + 1; end end")
            .arg(kYearLines)
            .arg(kFeeNoteTrainers));
    // The rows above carry fixed IDs, the highest being 119,999. Raising the generator past them
    // keeps the keys that gen_id draws later from colliding with them.
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 1000000"));
  }
};

// Built at the first call and shared by both benchmarks, so the events saved by BM_FillAndSave
// stay in the tables BM_FeeNote reads. Their fee lines are dated 2026, outside the 2025 range of
// the fee note's filter; moving them into 2025 would upset the check for exactly kYearLines rows.
Database& database() {
  static Database instance;
  return instance;
}

// Counts for both sides together, so no two events of a run get the same VKEY: "Bench 1", then
// "Bare 2", and so on.
int events = 0;

// The event as the window holds it before "Füllen".
std::unique_ptr<TSport> newEvent() {
  auto event = qdl::createRecord<TSport>();
  event->VKey = QStringLiteral("Bench %1").arg(++events);
  event->DATUM_VON = QDate(2026, 1, 1);
  event->DATUM_BIS = QDate(2026, 3, 31);
  for (int n = 1; n <= kAthletes; ++n) {
    TSport_Teilnehmer& row = *event->Teilnehmer;
    row.NewRow();
    row.NUMMER = n;
    row.ADRESSE_ID = n;
    // The bare athlete insert has this amount as a literal; change both together.
    row.BETRAG = 45.5;
    row.PostRow();
  }
  for (int n = 1; n <= kTrainers; ++n) {
    TSport_Betreuer& row = *event->Betreuer;
    row.NewRow();
    row.NUMMER = n;
    row.ADRESSE_ID = kAthletes + n;
    // Only the hourly wage is set. With units from 09:00 to 11:30 a fee line comes to 2.5 hours x
    // 20 = 50, the figures written as literals in the bare insertLine.
    row.HONORAR_STUNDE = 20;
    row.PostRow();
  }
  // One unit a day from 1 January; the sixtieth falls on 1 March, inside the event's period that
  // ends on 31 March.
  for (int n = 0; n < kUnits; ++n) {
    TSport_Einheit& row = *event->Einheit;
    row.NewRow();
    row.DATUM = QDate(2026, 1, 1).addDays(n);
    row.BEGIN_ZEIT = QStringLiteral("09:00");
    row.ENDE_ZEIT = QStringLiteral("11:30");
    row.PostRow();
  }
  event->SetModified(true);
  return event;
}

void BM_FillAndSave(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  // The event is built before the clock starts, so only filling the fee lines and writing the
  // record are timed. Each run needs a new event, because the previous one is already filled and
  // saved.
  const auto ours = [] {
    auto event = newEvent();
    return bench::secondsOf([&event] {
      // 20 trainers x 60 units must give 1,200 lines. Any other count would compare unequal work,
      // so the run ends instead of reporting a ratio.
      if (qdl::fillSportFeeLines(*event) != kTrainers * kUnits) std::abort();
      if (event->WriteData() != TBaseResult::bcOK) std::abort();
    });
  };

  // Put into each insert as SQL text, not bound as a value: the server draws the key while it
  // inserts, with no extra query for it.
  const QString id = QStringLiteral("gen_id(G_COMMON_ID, 1)");
  // The only insert that returns its key, since all the other rows need it as their SPORT_ID. That
  // is why it is run with open and next, where the others use execute.
  auto insertSport = connection.prepare(
      QStringLiteral("insert into SPORT (ID, RVS, VKEY, INSERTUSER, INSERTDATE, DATUM_VON, "
                     "DATUM_BIS) values (%1, 0, :VKEY, 'BENCH', :INSERTDATE, :VON, :BIS) "
                     "returning ID")
          .arg(id));
  auto insertTrainer = connection.prepare(
      QStringLiteral("insert into SPORT_BETREUER (ID, RVS, NUMMER, SPORT_ID, ADRESSE_ID, "
                     "FUNKTION_ID, HONORAR_STUNDE, HONORAR_HALBTAG, HONORAR_TAG, ART_ANSTELLUNG) "
                     "values (%1, 0, :NUMMER, :SPORT_ID, :ADRESSE_ID, null, 20, 0, 0, '')")
          .arg(id));
  auto insertUnit = connection.prepare(
      QStringLiteral("insert into SPORT_EINHEIT (ID, RVS, SPORT_ID, DATUM, BEGIN_ORT, BEGIN_ZEIT, "
                     "ENDE_ORT, ENDE_ZEIT) values (%1, 0, :SPORT_ID, :DATUM, '', '09:00', '', "
                     "'11:30')")
          .arg(id));
  auto insertAthlete = connection.prepare(
      QStringLiteral("insert into SPORT_TEILNEHMER (ID, RVS, NUMMER, SPORT_ID, ADRESSE_ID, DATUM, "
                     "BETRAG, IS_BEZAHLT, BEZAHLT_AM, STATUS, IS_ANMELDEFORMULAR, "
                     "IS_AERZTLICHESZEUGNIS, INFO, ANZAHL_BEGLEITPERSONEN) values (%1, 0, :NUMMER, "
                     ":SPORT_ID, :ADRESSE_ID, null, 45.5, 0, null, 0, 0, 0, '', 0)")
          .arg(id));
  // Kind, quantity, price and amount are the same on every line, so they stand in the statement
  // and only event, trainer and date are bound.
  auto insertLine = connection.prepare(
      QStringLiteral("insert into SPORT_ABRECHNUNG (ID, RVS, SPORT_ID, ADRESSE_ID, DATUM, "
                     "SPESEN_ART, MENGE, PREIS, BETRAG, IS_ABGERECHNET, ABGERECHNET_AM) values "
                     "(%1, 0, :SPORT_ID, :ADRESSE_ID, :DATUM, 3, 2.5, 20, 50, 0, null)")
          .arg(id));
  // Writes the same number of rows as our side: 1 event, 20 trainers, 60 units, 300 athletes and
  // 1,200 fee lines, from the start of the transaction to its commit inside the clock. The
  // statements are prepared once outside and reused by every run.
  const auto bare = [&] {
    return bench::secondsOf([&] {
      connection.startTransaction();
      insertSport->setParam(QStringLiteral("VKEY"), QStringLiteral("Bare %1").arg(++events));
      insertSport->setParam(QStringLiteral("INSERTDATE"), QDateTime::currentDateTime());
      insertSport->setParam(QStringLiteral("VON"), QDate(2026, 1, 1));
      insertSport->setParam(QStringLiteral("BIS"), QDate(2026, 3, 31));
      insertSport->open();
      if (!insertSport->next()) std::abort();
      // Kept as a copy before the cursor is closed; every insert below binds it.
      const QVariant sport = insertSport->value(0);
      insertSport->close();
      for (int n = 1; n <= kTrainers; ++n) {
        insertTrainer->setParam(QStringLiteral("NUMMER"), n);
        insertTrainer->setParam(QStringLiteral("SPORT_ID"), sport);
        insertTrainer->setParam(QStringLiteral("ADRESSE_ID"), kAthletes + n);
        insertTrainer->execute();
      }
      for (int n = 0; n < kUnits; ++n) {
        insertUnit->setParam(QStringLiteral("SPORT_ID"), sport);
        // An empty time beside a valid date makes QDateTime take midnight.
        insertUnit->setParam(QStringLiteral("DATUM"), QDateTime(QDate(2026, 1, 1).addDays(n), {}));
        insertUnit->execute();
      }
      for (int n = 1; n <= kAthletes; ++n) {
        insertAthlete->setParam(QStringLiteral("NUMMER"), n);
        insertAthlete->setParam(QStringLiteral("SPORT_ID"), sport);
        insertAthlete->setParam(QStringLiteral("ADRESSE_ID"), n);
        insertAthlete->execute();
      }
      for (int trainer = 1; trainer <= kTrainers; ++trainer)
        for (int n = 0; n < kUnits; ++n) {
          insertLine->setParam(QStringLiteral("SPORT_ID"), sport);
          insertLine->setParam(QStringLiteral("ADRESSE_ID"), kAthletes + trainer);
          insertLine->setParam(QStringLiteral("DATUM"),
                               QDateTime(QDate(2026, 1, 1).addDays(n), {}));
          insertLine->execute();
        }
      connection.commit();
    });
  };
  // One pair outside the count: both sides prepare their statements on first use.
  ours();
  bare();
  bench::measurePairs(state, "fill and save", kFillTarget, ours, bare);
}

void forgetPreparedStatements() { database().connection->statementPool()->clear(); }

// The fee note bare: the lines read, each trainer's address read by its ID on first sight (every
// column, as the record layer reads them), the rows described, sorted and put in a print table.
report::RowSet feeNoteBare(db::Connection& connection, const QString& sql) {
  // Filled below by position, so the order of the members and the order of the values in push_back
  // belong together. The numbers passed to value() are column positions in the statement from
  // sportFeeNoteSql; a changed select list there means changing them here.
  struct Line {
    int ID, SportID, AdresseID, SpesenArt, IsAbgerechnet;
    QString Sport;
    QDate Datum;
    double Menge, Betrag, Preis;
  };
  // Complete before the rows are built: Row keeps pointers to its elements, and a later push_back
  // could move them.
  std::vector<Line> lines;
  auto query = connection.prepare(sql);
  query->open();
  while (query->next())
    lines.push_back({query->value(3).toInt(), query->value(1).toInt(), query->value(2).toInt(),
                     query->value(5).toInt(), query->value(8).toInt(), query->value(0).toString(),
                     query->value(4).toDate(), query->value(6).toDouble(),
                     query->value(7).toDouble(), query->value(10).toDouble()});
  query->close();

  struct Person {
    QString VKey, Name, Strasse, Ort, Bank, Iban, Swift;
  };
  // Node-based: the rows keep pointers to the persons.
  std::unordered_map<int, Person> people;
  // Prepared once and opened again for each new trainer, so 20,000 lines cost 50 address reads.
  auto address =
      connection.prepare(QStringLiteral("select * from ADRESSE where ADRESSE.ID = :FIND_ID"));
  std::vector<QVariant> values;
  // Returns the known person or reads the address and remembers it. A missing address ends the
  // run, since a line without its trainer could not match our side. The reference stays valid
  // while further persons are added, as the map does not move its elements when it grows.
  const auto person = [&](int id) -> const Person& {
    const auto known = people.find(id);
    if (known != people.end()) return known->second;
    address->setParam(QStringLiteral("FIND_ID"), id);
    address->open();
    if (!address->next()) std::abort();
    values.resize(address->fieldCount());
    for (int field = 0; field < address->fieldCount(); ++field)
      values[field] = address->value(field);
    const auto text = [&](const char* name) {
      return values[address->fieldIndex(QString::fromLatin1(name))].toString();
    };
    // The values follow the member order of Person. Address 7 becomes "Name 7 Vorname", "Lauben 7"
    // and "39100 Bozen"; trimming leaves no stray blank when the street or the house number is
    // empty.
    Person found{text("VKEY"),
                 text("NAME1") + u' ' + text("VORNAME"),
                 (text("STRASSE") + u' ' + text("HAUSNUMMER")).trimmed(),
                 text("PLZ") + u' ' + text("ORT"),
                 text("BANKNAME"),
                 text("IBAN"),
                 text("SWIFT")};
    address->close();
    return people.emplace(id, std::move(found)).first->second;
  };

  struct Row {
    const Person* Trainer;
    const Line* Source;
    QString Beschreibung;
  };
  std::vector<Row> rows;
  rows.reserve(lines.size());
  // Our side also hands back a list of the printed rows, so the bare side collects the line IDs to
  // carry a like cost.
  QList<int> ids;
  // Formatting is done once per combination of kind, quantity and price. The seeded lines have
  // only four, the kinds 0 to 3 at 2.5 x 20, so each text is built once and then shared by 5,000
  // rows.
  std::map<std::tuple<int, double, double>, QString> descriptions;
  for (const Line& line : lines) {
    const Person& trainer = person(line.AdresseID);
    ids << line.ID;
    // operator[] adds an empty text for a new key, and emptiness then marks a description not yet
    // built.
    QString& text = descriptions[{line.SpesenArt, line.Menge, line.Preis}];
    if (text.isEmpty())
      text = qdl::sportBillingKindText(line.SpesenArt) + u' ' +
             qdl::formatFloat(QStringLiteral("0,.#"), line.Menge) + QStringLiteral(" x ") +
             qdl::formatFloat(QStringLiteral("0,.00"), line.Preis);
    rows.push_back({&trainer, &line, text});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    // Keys compare as text, so "A10" comes before "A2".
    if (a.Trainer->VKey != b.Trainer->VKey) return a.Trainer->VKey < b.Trainer->VKey;
    // The event's key, then the date, as the fee note orders a trainer's lines.
    if (a.Source->SportID != b.Source->SportID) return a.Source->SportID < b.Source->SportID;
    return a.Source->Datum < b.Source->Datum;
  });
  report::RowSet table(qdl::sportFeeNoteColumns());
  for (const Row& row : rows) {
    const Line& line = *row.Source;
    const Person& trainer = *row.Trainer;
    // The values must follow the order of sportFeeNoteColumns, and quantity and amount are rounded
    // to two decimals, because BM_FeeNote compares the two tables cell by cell.
    table.AddRow({line.SportID, line.Sport, trainer.VKey, QString::number(line.AdresseID),
                  trainer.Name, trainer.Strasse, trainer.Ort, trainer.Bank, trainer.Iban,
                  trainer.Swift, row.Beschreibung, line.Datum, std::round(line.Menge * 100) / 100,
                  std::round(line.Betrag * 100) / 100, line.IsAbgerechnet});
  }
  // Nothing reads the list, so without this the compiler could drop the work of filling it.
  benchmark::DoNotOptimize(ids);
  return table;
}

void BM_FeeNote(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  qdl::SportReportFilter filter;
  filter.Von = QDate(2025, 1, 1);
  filter.Bis = QDate(2025, 12, 31);
  filter.Drucken = qdl::ssAlle;
  // Made from the same filter that our side passes to readSportBillingLines, so both select the
  // same lines.
  const QString sql = qdl::sportFeeNoteSql(filter);

  // Our side of the pair: reads the billing lines, then lets sportFeeNoteRows fetch each trainer
  // through the find callback from the given address buffer. The count check runs at every call,
  // so a timed run that loses lines ends the program.
  const auto build = [&connection, &filter](TAdresseBuffer& addresses) {
    // Returns false for ID 0 without asking the buffer, and for an ID the buffer does not find.
    // The person is filled by position, so the list has to keep the member order of SportPerson.
    auto find = [&addresses](int id, qdl::SportPerson& person) {
      if (id == 0 || !addresses.FindByID(id)) return false;
      const TAdresse& found = addresses.GetRecord();
      person = {found.VKey,       found.NAME1, found.VORNAME, found.STRASSE,
                found.HAUSNUMMER, found.PLZ,   found.ORT,     found.BANKNAME,
                found.IBAN,       found.SWIFT, found.PIVA,    found.COFI};
      return true;
    };
    QList<qdl::PrintedRow> ids;
    report::RowSet rows =
        qdl::sportFeeNoteRows(qdl::readSportBillingLines(connection, filter), filter, find, &ids);
    if (rows.RowCount() != kYearLines || ids.size() != kYearLines) std::abort();
    return rows;
  };
  // The pair is fair only while both build the same rows.
  {
    const report::RowSet rows = build(*qdl::createBuffer<TAdresseBuffer>(&connection));
    const report::RowSet bareRows = feeNoteBare(connection, sql);
    // Checked first because the loop below takes its bounds from our table alone; extra bare rows
    // would go unnoticed and missing ones would be read past the end.
    if (bareRows.RowCount() != rows.RowCount()) std::abort();
    for (int row = 0; row < rows.RowCount(); ++row)
      for (int column = 0; column < int(rows.Columns().size()); ++column)
        if (rows.Value(row, column) != bareRows.Value(row, column)) {
          std::fprintf(stderr, "fee note: row %d column %d differs: %s against %s\n", row, column,
                       qPrintable(rows.Value(row, column).toString()),
                       qPrintable(bareRows.Value(row, column).toString()));
          std::abort();
        }
  }
  const auto ours = [&connection, &build] {
    // A dialog's cache lives as long as the dialog: a new one per print.
    const auto addresses = qdl::createBuffer<TAdresseBuffer>(&connection);
    // Emptied before the clock starts, so that the preparing itself falls inside the timed part,
    // here as on the bare side.
    forgetPreparedStatements();
    return bench::secondsOf([&build, &addresses] { build(*addresses); });
  };
  // Needs no new cache of its own: feeNoteBare keeps its persons in a local map and so starts
  // without any at each call.
  const auto bare = [&connection, &sql] {
    forgetPreparedStatements();
    return bench::secondsOf([&connection, &sql] {
      if (feeNoteBare(connection, sql).RowCount() != kYearLines) std::abort();
    });
  };
  bench::measurePairs(state, "fee note", kFeeNoteTarget, ours, bare);
}

}  // namespace

BENCHMARK(BM_FillAndSave)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));
BENCHMARK(BM_FeeNote)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10));

// The callback makes the first call to database(), which creates and fills it there and not within
// a timed section.
int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv, [] { database(); });
}

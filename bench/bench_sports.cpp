// Cost of "Füllen" and the save of a sports event through its record class: an event with 300
// athletes, 20 trainers with an hourly wage and 60 units gets its 1,200 fee lines and is saved with
// all its rows in one transaction; against the same inserts bound bare through platform/sql
// ("fill and save"). Target: at most 1.5.
// The trainers' fee note of a year's 20,000 billing lines up to its print table (the statement,
// the trainers from the address cache, the lines described and sorted) against reading the same
// SELECT bare to its end ("fee note"). Target: at most 1.5.

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "courses/CoursesService.h"
#include "courses/SportReports.h"
#include "courses/SportRows.h"
#include "framework/data/uBaseConfig.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kFillTarget = 1.5;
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
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 1000000"));
  }
};

Database& database() {
  static Database instance;
  return instance;
}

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
    row.BETRAG = 45.5;
    row.PostRow();
  }
  for (int n = 1; n <= kTrainers; ++n) {
    TSport_Betreuer& row = *event->Betreuer;
    row.NewRow();
    row.NUMMER = n;
    row.ADRESSE_ID = kAthletes + n;
    row.HONORAR_STUNDE = 20;
    row.PostRow();
  }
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
  const auto ours = [] {
    auto event = newEvent();
    return bench::secondsOf([&event] {
      if (qdl::fillSportFeeLines(*event) != kTrainers * kUnits) std::abort();
      if (event->WriteData() != TBaseResult::bcOK) std::abort();
    });
  };

  const QString id = QStringLiteral("gen_id(G_COMMON_ID, 1)");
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
  auto insertLine = connection.prepare(
      QStringLiteral("insert into SPORT_ABRECHNUNG (ID, RVS, SPORT_ID, ADRESSE_ID, DATUM, "
                     "SPESEN_ART, MENGE, PREIS, BETRAG, IS_ABGERECHNET, ABGERECHNET_AM) values "
                     "(%1, 0, :SPORT_ID, :ADRESSE_ID, :DATUM, 3, 2.5, 20, 50, 0, null)")
          .arg(id));
  const auto bare = [&] {
    return bench::secondsOf([&] {
      connection.startTransaction();
      insertSport->setParam(QStringLiteral("VKEY"), QStringLiteral("Bare %1").arg(++events));
      insertSport->setParam(QStringLiteral("INSERTDATE"), QDateTime::currentDateTime());
      insertSport->setParam(QStringLiteral("VON"), QDate(2026, 1, 1));
      insertSport->setParam(QStringLiteral("BIS"), QDate(2026, 3, 31));
      insertSport->open();
      if (!insertSport->next()) std::abort();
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

void BM_FeeNote(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  qdl::SportReportFilter filter;
  filter.Von = QDate(2025, 1, 1);
  filter.Bis = QDate(2025, 12, 31);
  filter.Drucken = qdl::ssAlle;
  const QString sql = qdl::sportFeeNoteSql(filter);

  const auto ours = [&] {
    // A dialog's cache lives as long as the dialog: a new one per print.
    auto addresses = qdl::createBuffer<TAdresseBuffer>(&connection);
    return bench::secondsOf([&] {
      auto find = [&addresses](int id, qdl::SportPerson& person) {
        if (id == 0 || !addresses->FindByID(id)) return false;
        const TAdresse& found = addresses->GetRecord();
        person = {found.VKey,       found.NAME1, found.VORNAME, found.STRASSE,
                  found.HAUSNUMMER, found.PLZ,   found.ORT,     found.BANKNAME,
                  found.IBAN,       found.SWIFT, found.PIVA,    found.COFI};
        return true;
      };
      QList<int> ids;
      const report::RowSet rows =
          qdl::sportFeeNoteRows(qdl::readSportBillingLines(connection, filter), filter, find, &ids);
      if (rows.RowCount() != kYearLines) std::abort();
    });
  };
  const auto bare = [&] {
    return bench::secondsOf([&] {
      if (bench::readAll(connection, sql) != kYearLines) std::abort();
    });
  };
  ours();
  bare();
  bench::measurePairs(state, "fee note", kFeeNoteTarget, ours, bare);
}

}  // namespace

BENCHMARK(BM_FillAndSave)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FeeNote)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv, [] { database(); });
}

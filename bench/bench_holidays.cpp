// Cost of the holiday turns' windows: 2,000 turns with 20,000 participant rows of 5,000 addresses
// (every second address a member with a due of the year) and three carers per turn; the first
// turn has 300 participants. A short run takes a fiftieth of each count.
//   "participants": the participant overview filled and shown against its SELECT read bare and
//                   one membership query per distinct address, through platform/sql;
//   "turn":         the turn of 300 participants opened in its edit window against the turn's,
//                   the carers' and the participants' SELECTs and both membership queries per
//                   distinct participant, bare.
// Target: at most 1.5 each.

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchOverview.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "bench/CareBenchDatabase.h"
#include "care/CareService.h"
#include "care/HolidayOverviewSql.h"
#include "care/fFerienturnusEdit.h"
#include "care/fFerienturnus_TeilnehmerUebersicht.h"
#include "framework/data/uBaseConfig.h"
#include "members/MembersService.h"

#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using bench::readAll;

constexpr double kTarget = 1.5;
// The four counts depend on each other. kParticipants is four times kAddresses, so the generated
// rows name each address four times, and kTurnParticipants has to stay at or below kAddresses for
// the first turn's addresses to be distinct. The checks that abort further down rely on both. A
// short run keeps the proportions: 100 addresses, 400 participants, 40 turns, 6 participants in
// the first turn.
const int kAddresses = bench::sized(5000);
const int kParticipants = bench::sized(20000);
const int kTurns = bench::sized(2000);
const int kTurnParticipants = bench::sized(300);
// ID the script gives the turn with t = 1 (400000 + 1); the participants' insert spells the same
// number out, so the two change together.
constexpr int kFirstTurn = 400001;

// Fills the database once with computed rows, so that both sides of a pair read the same data and
// the expected counts are known beforehand. The latest turn starts 357 days after 1 January, on 24
// December, and so still ends on 31 December 2025. Participant rows beyond the first turn go to
// 400002 + mod(r, kTurns - 1), which is 400002 to 402000 in a full run and leaves the first turn's
// count alone.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_holidays")) {
    bench::createBenchSchema(*connection, [](TSchemaRegistry& registry) {
      qdl::registerAddressesSchema(registry);
      qdl::registerMembersSchema(registry);
      qdl::registerCareSchema(registry);
    });
    // The connection stays owned by this object; BaseConfig gets the bare pointer, which holds as
    // long as the static instance below lives.
    BaseConfig.Connection = connection.get();
    BaseConfig.OperatorName = QStringLiteral("BENCH");
    // The seeded dues run over this same year, and the bare side of the turn asks about it too;
    // keep the three alike.
    BaseConfig.CurrentYear = 2025;
    // Addresses whose names do not follow their IDs; every odd one a member with a due of 2025,
    // every third of those paid.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare a integer = 1; begin "
            "while (a <= %1) do begin "
            "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, PLZ, ORT, STRASSE, HAUSNUMMER, "
            "    TELEFON, TELEFON2, EMAIL) values (:a, 0, 'A' || :a, 'Name' || mod(:a * 7919, %1), "
            "    'Vorname' || mod(:a, 97), '39100', 'Bozen', 'Weg', :a, '0471 ' || :a, "
            "    iif(mod(:a, 5) = 0, '', '333 ' || :a), 'a' || :a || '@example.org'); "
            "  if (mod(a, 2) = 1) then begin "
            "    insert into MITGLIEDSCHAFT (ID, RVS, VKEY, AUFNAHMEDATUM) values (100000 + :a, 0, "
            "      :a, date '2020-01-01'); "
            "    insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, ADRESSE_ID) "
            "values "
            "      (200000 + :a, 0, 100000 + :a, :a); "
            "    insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, GUELTIG_VON, "
            "      GUELTIG_BIS, BEZAHLT) values (300000 + :a, 0, 100000 + :a, date '2025-01-01', "
            "      date '2025-12-31', iif(mod(:a, 3) = 0, 1, 0)); "
            "  end "
            "  a = a + 1; end end")
            .arg(kAddresses));
    // The turns over the year, three carers each; the first turn's participants are as many
    // addresses, the other rows spread over the other turns, each address four times in all.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare t integer = 1; declare k integer; declare r integer = 1; "
            "begin "
            "while (t <= %1) do begin "
            "  insert into FERIENTURNUS (ID, RVS, VKEY, DATUM_VON, DATUM_BIS, MAX_TEILNEHMER, "
            "    MIN_BETREUER, BEGIN_ORT, BEGIN_ZEIT, ENDE_ORT, ENDE_ZEIT) values (400000 + :t, 0, "
            "    'Turnus ' || :t, dateadd(day, mod(:t, 358), date '2025-01-01'), "
            "    dateadd(day, mod(:t, 358) + 7, date '2025-01-01'), 30, 3, 'Bozen', '08:00', "
            "    'Bozen', '18:00'); "
            "  k = 0; while (k < 3) do begin "
            "    insert into FERIENTURNUS_BETREUER (ID, RVS, FERIENTURNUS_ID, ADRESSE_ID, "
            "      TAGESHONORAR, NUMMER) values (600000 + :t * 3 + :k, 0, 400000 + :t, "
            "      mod(:t * 13 + :k, %2) + 1, 40, :k + 1); "
            "    k = k + 1; end "
            "  t = t + 1; end "
            "while (r <= %3) do begin "
            "  insert into FERIENTURNUS_TEILNEHMER (ID, RVS, FERIENTURNUS_ID, PREIS_PRO_TAG, INFO, "
            "    ADRESSE_ID, STATUS, BEZAHLT, PERSONALBOGEN, NUMMER) values (700000 + :r, 0, "
            "    iif(:r <= %4, 400001, 400002 + mod(:r, %1 - 1)), 35.5, "
            "    iif(mod(:r, 10) = 0, 'Diät', null), mod(:r * 37, %2) + 1, mod(:r, 4), "
            "    mod(:r, 2), mod(:r, 3), :r); "
            "  r = r + 1; end end")
            .arg(kTurns)
            .arg(kAddresses)
            .arg(kParticipants)
            .arg(kTurnParticipants));
    // Past the highest seeded ID, 720000 for the last participant, so a key drawn from the
    // generator cannot meet a seeded row.
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 1000000"));
  }
};

// Built on the first call. Both benchmarks call it in their first line, ahead of measurePairs, so
// creating and filling the database is not timed.
Database& database() {
  static Database instance;
  return instance;
}


// The two membership questions, each prepared once, with the address (and the year) bound.
struct BareMembership {
  // A count returns one row even when nothing matches, so an address without a membership reads as
  // 0 and not as an empty result.
  std::unique_ptr<db::Statement> active;
  // Sorted with paid dues first and nulls last, so the first row alone tells whether some due of
  // the period is paid.
  std::unique_ptr<db::Statement> paid;

  explicit BareMembership(db::Connection& connection)
      : active(connection.prepare(QStringLiteral(
            "select count(MITGLIEDSCHAFT_ADRESSE.ID) from MITGLIEDSCHAFT inner join "
            "MITGLIEDSCHAFT_ADRESSE on MITGLIEDSCHAFT.ID = "
            "MITGLIEDSCHAFT_ADRESSE.MITGLIEDSCHAFT_ID "
            "where MITGLIEDSCHAFT_ADRESSE.ADRESSE_ID = :A and (MITGLIEDSCHAFT.AUSTRITTSDATUM is "
            "null or MITGLIEDSCHAFT.AUSTRITTSDATUM > :D)"))),
        paid(connection.prepare(QStringLiteral(
            "select MITGLIEDSCHAFT_FAELLIGKEIT.BEZAHLT from MITGLIEDSCHAFT inner join "
            "MITGLIEDSCHAFT_ADRESSE on MITGLIEDSCHAFT.ID = "
            "MITGLIEDSCHAFT_ADRESSE.MITGLIEDSCHAFT_ID "
            "inner join MITGLIEDSCHAFT_FAELLIGKEIT on MITGLIEDSCHAFT_FAELLIGKEIT.MITGLIEDSCHAFT_ID "
            "= "
            "MITGLIEDSCHAFT_ADRESSE.MITGLIEDSCHAFT_ID where MITGLIEDSCHAFT_ADRESSE.ADRESSE_ID = :A "
            "and (MITGLIEDSCHAFT.AUSTRITTSDATUM is null or MITGLIEDSCHAFT.AUSTRITTSDATUM > :D) and "
            "MITGLIEDSCHAFT_FAELLIGKEIT.GUELTIG_VON >= :V and "
            "MITGLIEDSCHAFT_FAELLIGKEIT.GUELTIG_BIS "
            "<= :B order by MITGLIEDSCHAFT_FAELLIGKEIT.BEZAHLT desc nulls last"))) {}

  // No seeded membership has a leaving date, so the null branch decides: address 7 counts 1 and is
  // a member, address 8 counts 0 and is not. The answer is stored before the close, which frees
  // the statement for the next address.
  bool isActive(int address) {
    active->setParam(QStringLiteral("A"), address);
    active->setParam(QStringLiteral("D"), QDate::currentDate());
    active->open();
    const bool member = active->next() && active->value(0).toInt() > 0;
    active->close();
    return member;
  }
  // A due counts when its whole period lies inside the year, both end days included. Address 9 has
  // a due with BEZAHLT 1 and gives true; address 7 has one with 0 and address 8 has none, and both
  // give false.
  bool isPaid(int address, int year) {
    paid->setParam(QStringLiteral("A"), address);
    paid->setParam(QStringLiteral("D"), QDate::currentDate());
    paid->setParam(QStringLiteral("V"), QDate(year, 1, 1));
    paid->setParam(QStringLiteral("B"), QDate(year, 12, 31));
    paid->open();
    const bool yes = paid->next() && paid->value(0).toInt() == 1;
    paid->close();
    return yes;
  }
};

void BM_Participants(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  const auto ours = [] {
    return bench::overviewShownSeconds<TfmFerienturnus_TeilnehmerUebersicht>(kParticipants);
  };
  // The row check below needs this date to let every participant through; in a full run the
  // earliest turn starts on 1 January 2025 itself, where mod(t, 358) is 0.
  qdl::HolidayOverviewFilter filter;
  filter.Von = QDate(2025, 1, 1);
  const QString sql = qdl::holidayParticipantOverviewSql(filter);
  const auto bare = [&connection, &sql] {
    return bench::secondsOf([&connection, &sql] {
      // Preparing this SELECT and both membership statements lies inside the timed span, so the
      // bare figure includes it.
      auto cursor = connection.prepare(sql);
      BareMembership membership(connection);
      QHash<int, bool> members;
      int rows = 0;
      cursor->open();
      const int address = cursor->fieldIndex(QStringLiteral("ADRESSE_ID"));
      while (cursor->next()) {
        bench::readRow(*cursor);
        const int id = cursor->value(address).toInt();
        // The test comes first because the call to insert would run the query before it could
        // notice a known address. In this way 20,000 rows lead to 5,000 queries.
        if (!members.contains(id)) members.insert(id, membership.isActive(id));
        ++rows;
      }
      cursor->close();
      // 37 and 5,000 have no common factor, so mod(r * 37, 5000) runs through each address once
      // per 5,000 rows. Other counts would mean that the bare side did different work, and the run
      // ends without a ratio.
      if (rows != kParticipants || members.size() != kAddresses) std::abort();
    });
  };
  bench::measurePairs(state, "participants", kTarget, ours, bare);
}

void BM_Turn(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  const auto ours = [] {
    return bench::secondsOf([] {
      auto turn = qdl::createRecord<TFerienturnus>();
      if (!turn->FindByID(kFirstTurn)) std::abort();
      // The call has to come back with the window still open, since the lines after it deliver the
      // events and inspect the form.
      turn->ShowEditForm(TEditMode::emChange, false);
      auto* form = dynamic_cast<TfmFerienturnusEdit*>(turn->fmEditForm());
      QApplication::processEvents();
      // The cast gives null for a window of another class, so that is tested before the form is
      // used. A window that came up with an empty list would be quick and flatter the ratio, hence
      // the count.
      if (!form || !form->isVisible() ||
          form->dxTeilnehmer->topLevelItemCount() != kTurnParticipants)
        std::abort();
      form->close();
      // Deletions posted with deleteLater wait for an event loop; sending them here puts that work
      // inside the timed span.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
  };
  const auto bare = [&connection] {
    return bench::secondsOf([&connection] {
      auto master = connection.prepare(QStringLiteral("select * from FERIENTURNUS where ID = :ID"));
      auto carers = connection.prepare(
          QStringLiteral("select * from FERIENTURNUS_BETREUER where FERIENTURNUS_ID = :ID"));
      auto participants = connection.prepare(
          QStringLiteral("select * from FERIENTURNUS_TEILNEHMER where FERIENTURNUS_ID = :ID"));
      // The participants are left out of this loop because their rows must be looked at one by one
      // for the address.
      for (db::Statement* statement : {master.get(), carers.get()}) {
        statement->setParam(QStringLiteral("ID"), kFirstTurn);
        readAll(*statement);
      }
      BareMembership membership(connection);
      const int year = 2025;
      QSet<int> asked;
      participants->setParam(QStringLiteral("ID"), kFirstTurn);
      participants->open();
      const int address = participants->fieldIndex(QStringLiteral("ADRESSE_ID"));
      while (participants->next()) {
        for (int field = 0; field < participants->fieldCount(); ++field)
          benchmark::DoNotOptimize(participants->value(field));
        const int id = participants->value(address).toInt();
        // No address repeats within the seeded turn, so both questions are asked 300 times; the
        // skip keeps it at one pair of queries per address if the data changes.
        if (asked.contains(id)) continue;
        asked.insert(id);
        benchmark::DoNotOptimize(membership.isActive(id));
        benchmark::DoNotOptimize(membership.isPaid(id, year));
      }
      participants->close();
      if (asked.size() != kTurnParticipants) std::abort();
    });
  };
  bench::measurePairs(state, "turn", kTarget, ours, bare);
}

}  // namespace

BENCHMARK(BM_Participants)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Turn)->Unit(benchmark::kMillisecond)->Iterations(1);

// Qt needs the application object before the first widget. No setup function is passed, so the
// database comes into being inside the first benchmark that runs.
int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  bench::registerCareWindows();
  return bench::runBenchmarks(argc, argv);
}

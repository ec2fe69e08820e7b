// Cost of the membership area on 20,000 memberships of 1 to 4 persons and five dues each. "list
// first rows": the membership list's search with its default filter until the first packet of
// rows is in its grid, against the same SELECT on a bare cursor reading its first packet
// (target: at most 1.5). "data step 4": every membership saved through TMitgliedschaft (five dues
// each), against the same statements run raw: the membership cursor, per membership its persons and
// dues, one address query per person and the update in a transaction of its own (target: at
// most 1.5).

#include "bench/BenchApplication.h"
#include "bench/MembersBenchSupport.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/sql/uSqlConditions.h"
#include "members/MembersDataSteps.h"
#include "members/fMitgliedschaftSearch.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using bench::readAll;

using bench::kMemberships;
// Number of rows the bare cursor reads. It has to match the packet the list fetches, or the two
// sides do different amounts of work.
constexpr int kPacket = 64;
constexpr double kListTarget = 1.5;
constexpr double kDataStepTarget = 1.5;

struct Database : bench::MembershipsDatabase {
  Database() : MembershipsDatabase(QStringLiteral("bench_memberships")) {}
};

// Built on the first call and shared by both benchmarks. That call comes from a benchmark body, so
// the construction runs after main has created the application and registered the members area.
Database& database() {
  static Database instance;
  return instance;
}


// Runs one search and shows the form before measuring, so creating the window stays out of the
// figures. The SQL for the bare side comes from the form itself and so follows changes to its
// default filter.
void BM_ListFirstRows(benchmark::State& state) {
  database();
  auto membership = qdl::createRecord<TMitgliedschaft>(database().connection.get());
  TfmMitgliedschaftSearch form;
  form.FormCreate();
  form.SetDataObject(membership.get());
  form.StartSearch(QString(), QString());
  form.show();
  QApplication::processEvents();
  const QString sql = form.GetSelectSQL(BuildWhereClause(form.GetDefaultFilter()), QString());
  const auto viaList = [&form] {
    const double seconds = bench::secondsOf([&form] { form.StartSearch(QString(), QString()); });
    QApplication::processEvents();  // the painting, the same for any rows, is left out
    return seconds;
  };
  const auto viaCursor = [&sql] {
    return bench::firstPacketSeconds(*database().connection, sql, kPacket);
  };
  bench::measurePairs(state, "list first rows", kListTarget, viaList, viaCursor);
  // The form holds a plain pointer to the record, so it is detached before both locals are
  // destroyed.
  form.SetDataObject(nullptr);
}

void BM_DataStep4(benchmark::State& state) {
  database();
  db::Connection& connection = *database().connection;
  const auto ours = [&] {
    TDBStrukturUpdate engine(&connection, QStringLiteral("Version"));
    return bench::secondsOf([&] { qdl::saveEveryMembership(engine, 4); });
  };
  const auto bare = [&] {
    // These four statements are prepared once per run, before the clock starts. The membership
    // cursor below is prepared inside the timed part.
    auto persons = connection.prepare(QStringLiteral(
        "Select Mitgliedschaft_Adresse.* from Mitgliedschaft_Adresse where MITGLIEDSCHAFT_ID = "
        ":ID order by ID"));
    auto dues = connection.prepare(
        QStringLiteral("Select Mitgliedschaft_Faelligkeit.* from Mitgliedschaft_Faelligkeit where "
                       "MITGLIEDSCHAFT_ID = :ID order by GUELTIG_VON DESC, ID"));
    auto names = connection.prepare(QStringLiteral(
        "select Name1, Name2, Vorname, Anrede, Briefanrede, Dokumentsprache from Adresse inner "
        "join Sprache on Adresse.Sprache_id = Sprache.id where Adresse.id = :ID"));
    // RVS guards the row: with 3 read, the update matches while 3 is still stored and leaves 4. A
    // NULL passes through the second condition and stays NULL, since NULL + 1 is NULL.
    auto update = connection.prepare(QStringLiteral(
        "Update Mitgliedschaft set RVS = RVS + 1, VKEY = :VKEY, INSERTUSER = :INSERTUSER, "
        "INSERTDATE = :INSERTDATE, UPDATEUSER = :UPDATEUSER, UPDATEDATE = :UPDATEDATE, "
        "AUFNAHMEDATUM = :AUFNAHMEDATUM, AUSTRITTSDATUM = :AUSTRITTSDATUM, BEZIRK_ID = "
        ":BEZIRK_ID, INFO = :INFO, ART_MITGLIEDSCHAFT = :ART_MITGLIEDSCHAFT, EXPORT_NAMEN = "
        ":EXPORT_NAMEN, EXPORT_ANREDE = :EXPORT_ANREDE, EXPORT_BRIEFANREDE = :EXPORT_BRIEFANREDE "
        "where ID = :ID and (RVS = :RVS or RVS is NULL)"));
    return bench::secondsOf([&] {
      auto memberships = connection.prepare(
          QStringLiteral("Select Mitgliedschaft.* from Mitgliedschaft order by ID"));
      memberships->open();
      int count = 0;
      while (memberships->next()) {
        // Keyed by column name, so the update's parameters can be filled from it by name further
        // down.
        QVariantMap row;
        for (int i = 0; i < memberships->fieldCount(); ++i)
          row.insert(memberships->fieldName(i), memberships->value(i));
        const int id = row.value(QStringLiteral("ID")).toInt();
        persons->setParam(QStringLiteral("ID"), id);
        std::vector<int> addresses;
        persons->open();
        const int address = persons->fieldIndex(QStringLiteral("ADRESSE_ID"));
        while (persons->next()) {
          // Every column is fetched, though one is used, so that the cost of reading whole rows
          // counts.
          for (int i = 0; i < persons->fieldCount(); ++i)
            benchmark::DoNotOptimize(persons->value(i));
          addresses.push_back(persons->value(address).toInt());
        }
        persons->close();
        dues->setParam(QStringLiteral("ID"), id);
        readAll(*dues);
        connection.startTransaction();
        QString text;
        for (const int person : addresses) {
          names->setParam(QStringLiteral("ID"), person);
          names->open();
          // Persons are joined without a separator: Rossi, Anna and Rossi, Karl give "Rossi
          // AnnaRossi Karl". The inner join yields no row for an address without a matching
          // language, which then adds nothing.
          if (names->next()) text += names->value(0).toString() + u' ' + names->value(2).toString();
          names->close();
        }
        // Fills every parameter from the row as read, including ID and the old RVS for the where
        // clause. The three values set next must come after this loop, or it would overwrite them.
        for (const QString& param : update->paramNames()) update->setParam(param, row.value(param));
        update->setParam(QStringLiteral("EXPORT_NAMEN"), text);
        update->setParam(QStringLiteral("UPDATEUSER"), QStringLiteral("BENCH"));
        update->setParam(QStringLiteral("UPDATEDATE"), QDateTime::currentDateTime());
        // Anything but one updated row means the save did not happen, and the timing would be
        // worthless.
        if (update->execute() != 1) std::abort();
        connection.commit();
        ++count;
      }
      memberships->close();
      if (count != kMemberships) std::abort();
    });
  };
  bench::measurePairs(state, "data step 4", kDataStepTarget, ours, bare);
}

}  // namespace

// With the count fixed at one, the library does not call the function repeatedly to find a
// suitable number of iterations, which would repeat the setup and all the pairs.
BENCHMARK(BM_ListFirstRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DataStep4)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // Comes first because the list benchmark creates widgets, which need an application object.
  bench::OffscreenApplication app(argc, argv);
  qdl::registerMembersArea();
  return bench::runBenchmarks(argc, argv);
}

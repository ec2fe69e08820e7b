// Cost of the donations on 100,000 donations of 10,000 donors. "list shown": the donation list's
// search until every row is in its in-memory grid with the footer sum, against the same SELECT
// on a bare cursor reading every value (target: at most 1.5). "statistics <kind>": the rows of the
// statistics of each kind (the donations with their donors, grouping and ordering), against one
// bare cursor over the donations left-joined with their donors' names and places (target: at
// most 1.5 each).

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/MembersBenchSupport.h"
#include "bench/BenchSupport.h"
#include "framework/sql/uSqlConditions.h"
#include "members/DonationStatistics.h"
#include "members/MembersService.h"
#include "members/fSpendeSearch.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using bench::readAll;

const int kDonations = bench::sized(100000);
constexpr double kListTarget = 1.5;
constexpr double kStatisticsTarget = 1.5;

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_donations")) {
    bench::createMembersTables(*connection);

    // Ten donations per donor over four years, in five campaigns and three ways of payment.
    connection->executeImmediate(QStringLiteral(
        "execute block as declare a integer = 1; declare d integer; declare n integer = 0; "
        "begin while (a <= %1) do begin "
        "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, PLZ, ORT, STRASSE, HAUSNUMMER, "
        "    IS_VERSTORBEN, IS_MITGLIED) values (:a, 0, 'A' || :a, 'Rossi' || mod(:a, 977), "
        "    'Anna', '39100', 'Bozen', 'Via Roma', '1', 0, mod(:a, 2)); "
        "  d = 0; "
        "  while (d < 10) do begin "
        "    n = n + 1; "
        "    insert into SPENDE (ID, RVS, VKEY, ADRESSE_ID, DATUM, BETRAG, AKTION, ZAHLUNGSART, "
        "      INSERTUSER, INSERTDATE) values (1000000 + :n, 0, :n, :a, "
        "      dateadd(day, -mod(:n * 7, 1460), date '2024-12-31'), mod(:n, 200) + 0.5, "
        "      'Aktion ' || mod(:n, 5), iif(mod(:n, 3) = 0, 'Bar', 'Bank'), 'BENCH', "
        "      current_timestamp); "
        "    d = d + 1; end "
        "  a = a + 1; end end").arg(kDonations / 10));
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 5000000"));
  }
};

Database& database() {
  static Database instance;
  return instance;
}


void BM_ListShown(benchmark::State& state) {
  database();
  auto donation = qdl::createRecord<TSpende>(database().connection.get());
  TfmSpendeSearch form;
  form.FormCreate();
  form.SetDataObject(donation.get());
  form.StartSearch(QString(), QString());
  form.show();
  QApplication::processEvents();
  grid::Column* amount = nullptr;
  for (grid::Column* column : form.dxDBGrid->State().Columns())
    if (column->FieldName == QLatin1String("BETRAG")) amount = column;
  const QString sql = form.GetSelectSQL(QString(), QString());
  const auto viaList = [&] {
    const double seconds = bench::secondsOf([&] {
      form.StartSearch(QString(), QString());
      benchmark::DoNotOptimize(form.dxDBGrid->MemoryModel()->TotalSummary(amount));
    });
    if (form.dxDBGrid->MemoryModel()->FilteredRowCount() != kDonations) std::abort();
    QApplication::processEvents();  // the painting, the same for any rows, is left out
    return seconds;
  };
  const auto viaCursor = [&sql] {
    return bench::secondsOf([&sql] {
      auto statement = database().connection->prepare(sql);
      if (readAll(*statement) != kDonations) std::abort();
    });
  };
  bench::measurePairs(state, "list shown", kListTarget, viaList, viaCursor);
  form.SetDataObject(nullptr);
}

void BM_Statistics(benchmark::State& state) {
  database();
  db::Connection& connection = *database().connection;
  const auto kind = qdl::donationListKindOf(static_cast<int>(state.range(0)));
  const auto ours = [&] {
    return bench::secondsOf([&] {
      const auto donations = qdl::readDonations(connection, QString());
      const auto rows = qdl::buildDonationStatistics(donations, kind);
      if (donations.size() != static_cast<size_t>(kDonations) || rows.empty()) std::abort();
    });
  };
  const auto bare = [&] {
    return bench::secondsOf([&] {
      auto statement = connection.prepare(QStringLiteral(
          "select Spende.ADRESSE_ID, Spende.DATUM, Spende.BETRAG, Spende.AKTION, Adresse.NAME1, "
          "Adresse.VORNAME, Adresse.PLZ, Adresse.ORT from Spende left outer join Adresse on "
          "Adresse.ID = Spende.ADRESSE_ID"));
      if (readAll(*statement) != kDonations) std::abort();
    });
  };
  const char* const names[] = {"detailed", "by donor", "by donor and year", "by year",
                               "by campaign"};
  const std::string name = std::string("statistics ") + names[state.range(0)];
  bench::measurePairs(state, name, kStatisticsTarget, ours, bare);
}

}  // namespace

BENCHMARK(BM_ListShown)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Statistics)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  qdl::registerMembersArea();
  return bench::runBenchmarks(argc, argv);
}

// Cost of the address record. "read": 10,000 addresses read one after the other with their
// eight detail lists through TAdresse, against the same nine statements run straight on the
// database layer (the address cursor and, per address, the eight list selects; the lists' texts
// name the address, so both sides prepare them per address) (target: at most 1.3). "due dates":
// the work of data step 7 over 20,000 addresses, against the same reads and one update per
// address in a transaction of its own (target: at most 1.5).

#include "addresses/AddressDataSteps.h"
#include "addresses/AddressesService.h"
#include "addresses/uAdresse.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The addresses get the IDs 1 to kAddresses without gaps, so a condition "ID <= n" picks exactly n
// of them. kReadAddresses must therefore not be larger than kAddresses, or the counts checked in
// BM_ReadAddresses do not come out.
const int kAddresses = bench::sized(20000);
const int kReadAddresses = bench::sized(10000);
constexpr double kReadTarget = 1.3;
constexpr double kDueDatesTarget = 1.5;

// The lists as TAdresse loads them: table, column naming the address, order.
struct ListSelect {
  // What follows "from"; it may hold a join, as for the properties, where the select part then
  // limits the columns to those of the link table.
  const char* from;
  const char* select;
  const char* addressColumn;
  // Ends with ID in each entry, so that rows with equal dates still come in a fixed order.
  const char* order;
};
const ListSelect kLists[] = {
    {"Adresse_eigenschaft inner join Eigenschaft on Eigenschaft.Id = "
     "Adresse_eigenschaft.Eigenschaft_id",
     "Adresse_Eigenschaft.*", "ADRESSE_ID", "ID"},
    {"Adresse_Ehrenamtliche", "Adresse_Ehrenamtliche.*", "ADRESSE_EHRENAMTLICHE.ADRESSE_ID",
     "DATUM_VON, ID"},
    {"Adresse_Brandschutz", "Adresse_Brandschutz.*", "ADRESSE_BRANDSCHUTZ.ADRESSE_ID",
     "DATUM_BESUCHT desc, ID"},
    {"Adresse_Defibrillator", "Adresse_Defibrillator.*", "ADRESSE_DEFIBRILLATOR.ADRESSE_ID",
     "DATUM_BESUCHT desc, ID"},
    {"Adresse_Erstehilfe", "Adresse_Erstehilfe.*", "ADRESSE_ERSTEHILFE.ADRESSE_ID",
     "DATUM_BESUCHT desc, ID"},
    {"Adresse_Arbeitsmedizin", "Adresse_Arbeitsmedizin.*", "ADRESSE_ARBEITSMEDIZIN.ADRESSE_ID",
     "DATUM_BESUCHT desc, ID"},
    {"Adresse_Arbeitssicherheit", "Adresse_Arbeitssicherheit.*",
     "ADRESSE_ARBEITSSICHERHEIT.ADRESSE_ID", "DATUM_BESUCHT desc, ID"},
    {"Adresse_Strafauszug", "Adresse_Strafauszug.*", "ADRESSE_STRAFAUSZUG.ADRESSE_ID", "ID"},
};

// Creates the tables, makes the connection the records' default and fills three tables in one
// transaction. Both benchmarks use the same rows.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_addresses")) {
    TSchemaRegistry registry;
    qdl::registerAddressesSchema(registry);
    QString script = QStringLiteral("create generator G_COMMON_ID;\n");
    // LAND and, below it, EIGENSCHAFT are written by hand just when the registry does not bring
    // them; creating a table twice would fail.
    if (!registry.FindTable(QStringLiteral("Land")))
      script += QStringLiteral(
          "create table LAND (ID integer not null primary key, RVS integer, VKEY varchar(10));\n");
    if (!registry.FindTable(QStringLiteral("Eigenschaft")))
      script += QStringLiteral(
          "create table EIGENSCHAFT (ID integer not null primary key, RVS integer, "
          "VKEY varchar(20));\n");
    for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
    for (const QString& statement : qdl::splitSqlScript(script))
      connection->executeImmediate(statement);

    bench::useForRecords(*connection);

    // Every address has a volunteer function and a fire-safety certificate; the other lists
    // are empty, as they are for most addresses.
    connection->startTransaction();
    // The statement names :NAME1 twice, for NAME1 and NAME, and the loop sets it once.
    auto address = connection->prepare(QStringLiteral(
        "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, STRASSE, PLZ, ORT, NAME) values "
        "(:ID, 0, :VKEY, :NAME1, 'Anna', 'Via Roma 12', '39100', 'Bozen', :NAME1)"));
    auto function = connection->prepare(QStringLiteral(
        "insert into ADRESSE_EHRENAMTLICHE (ID, RVS, ADRESSE_ID, BESCHREIBUNG_FUNKTION, "
        "DATUM_VON) values (:ID, 0, :ADRESSE_ID, 'Kassier', '2020-02-01')"));
    auto certificate = connection->prepare(QStringLiteral(
        "insert into ADRESSE_BRANDSCHUTZ (ID, RVS, ADRESSE_ID, DATUM_BESUCHT, DATUM_FAELLIG) "
        "values (:ID, 0, :ADRESSE_ID, '2023-06-30', '2025-06-30')"));
    // The three tables share one range of IDs, cut into blocks. With 20,000 addresses these are 1
    // to 20000, the functions 20001 to 40000 and the certificates 40001 to 60000; for i = 1 the
    // rows get 1, 20001 and 40001.
    for (int i = 1; i <= kAddresses; ++i) {
      address->setParam(QStringLiteral("ID"), i);
      address->setParam(QStringLiteral("VKEY"), QStringLiteral("A%1").arg(i));
      address->setParam(QStringLiteral("NAME1"), QStringLiteral("Rossi %1").arg(i));
      address->execute();
      function->setParam(QStringLiteral("ID"), kAddresses + i);
      function->setParam(QStringLiteral("ADRESSE_ID"), i);
      function->execute();
      certificate->setParam(QStringLiteral("ID"), 2 * kAddresses + i);
      certificate->setParam(QStringLiteral("ADRESSE_ID"), i);
      certificate->execute();
    }
    connection->commit();
    // Moves the generator to the last ID given out above, 60000 with 20,000 addresses, so that new
    // IDs do not meet existing ones.
    connection->executeImmediate(
        QStringLiteral("set generator G_COMMON_ID to %1").arg(3 * kAddresses));
  }
};

Database& database() {
  // Filled on the first call. The benchmarks make that call before any clock starts.
  static Database instance;
  return instance;
}

// Reads every value of every row, as a snapshot takes them; returns the rows.
int readRows(db::Statement& statement) {
  int rows = 0;
  statement.open();
  // One buffer is sized after opening and overwritten row by row, so fetching and converting the
  // values is counted but not the growth of a result list.
  std::vector<QVariant> values(static_cast<std::size_t>(statement.fieldCount()));
  while (statement.next()) {
    for (int i = 0; i < statement.fieldCount(); ++i)
      values[static_cast<std::size_t>(i)] = statement.value(i);
    ++rows;
  }
  statement.close();
  return rows;
}

// The address cursor and, per address, its eight lists, straight on the database layer; `each`
// sees every address on the cursor.
int readBare(const QString& condition, const std::function<void(db::Statement&)>& each = {}) {
  // Works with two levels of statements: the address cursor stays open while the eight selects for
  // its current row are prepared, read and closed.
  db::Connection& connection = *database().connection;
  // The condition is put in as it stands, including the word "where"; an empty one reads the whole
  // table.
  auto addresses = connection.prepare(QStringLiteral("Select Adresse.* from Adresse ") + condition +
                                      QStringLiteral(" order by ID"));
  addresses->open();
  const int id = addresses->fieldIndex(QStringLiteral("ID"));
  std::vector<QVariant> values(static_cast<std::size_t>(addresses->fieldCount()));
  int count = 0;
  while (addresses->next()) {
    // The whole address row is copied out, although the function itself needs just the ID, because
    // a record takes all its columns too.
    for (int i = 0; i < addresses->fieldCount(); ++i)
      values[static_cast<std::size_t>(i)] = addresses->value(i);
    const int key = addresses->value(id).toInt();
    for (const ListSelect& list : kLists) {
      // The first arg call fills %1 to %3 together, the next two the key and the order. For
      // address 7 the last list reads "where ADRESSE_STRAFAUSZUG.ADRESSE_ID = 7 order by ID".
      auto select =
          connection.prepare(QStringLiteral("Select %1 from %2 where %3 = %4 order by %5")
                                 .arg(QLatin1String(list.select), QLatin1String(list.from),
                                      QLatin1String(list.addressColumn))
                                 .arg(key)
                                 .arg(QLatin1String(list.order)));
      readRows(*select);
    }
    // Called while the cursor still stands on the address, so the callback can read its columns.
    // The test is needed because calling an empty std::function throws.
    if (each) each(*addresses);
    ++count;
  }
  addresses->close();
  return count;
}

void BM_ReadAddresses(benchmark::State& state) {
  database();
  const QString condition = QStringLiteral("where ID <= %1").arg(kReadAddresses);
  const auto ours = [&] {
    int count = 0;
    const double seconds = bench::secondsOf([&] {
      // Creating the record is inside the clock, just as the bare side prepares its cursor inside
      // it.
      auto address = qdl::createRecord<TAdresse>(database().connection.get());
      // Open goes to the first match and Next to the following one; both return false when there
      // is none, which ends the loop.
      for (bool found = address->Open(QStringLiteral("ADRESSE.ID <= %1").arg(kReadAddresses),
                                      QStringLiteral("order by ID"));
           found; found = address->Next())
        count += address->Adresse_Ehrenamtliche->GetRowCount();
    });
    // Each address has exactly one volunteer function, so the sum of the list's rows must equal
    // the number of addresses. The check fails if addresses are skipped or if their lists are not
    // loaded.
    if (count != kReadAddresses) std::abort();
    return seconds;
  };
  const auto bare = [&] {
    int count = 0;
    // Here the count comes from the cursor itself, so it confirms the number of addresses, not the
    // contents of the lists.
    const double seconds = bench::secondsOf([&] { count = readBare(condition); });
    if (count != kReadAddresses) std::abort();
    return seconds;
  };
  bench::measurePairs(state, "read", kReadTarget, ours, bare);
}

void BM_DueDates(benchmark::State& state) {
  database();
  db::Connection& connection = *database().connection;
  const auto ours = [&] {
    // The engine is set up before the clock starts; what is timed is the data step over all
    // addresses.
    TDBStrukturUpdate engine(&connection, QStringLiteral("Version"));
    return bench::secondsOf([&] { qdl::fillDueDates(engine); });
  };
  // The update of every column the address saves, bound with the values it read.
  const auto bare = [&] {
    QStringList assignments{QStringLiteral("RVS = RVS + 1"), QStringLiteral("VKEY = :VKEY")};
    for (const char* audit : {"INSERTUSER", "INSERTDATE", "UPDATEUSER", "UPDATEDATE"})
      assignments << QStringLiteral("%1 = :%1").arg(QLatin1String(audit));
    // Supplies the column names alone; the values come later from the cursor row.
    const auto probe = qdl::createRecord<TAdresse>(&connection);
    for (const qdl::Column& column : probe->Columns())
      assignments << column.name() + QStringLiteral(" = :") + column.name();
    // The row is updated just when its RVS is still the one read from the cursor, or when it has
    // none. Prepared once outside the clock and used again for all addresses.
    auto update = connection.prepare(QStringLiteral("Update Adresse set ") +
                                     assignments.join(QStringLiteral(", ")) +
                                     QStringLiteral(" where ID = :ID and (RVS = :RVS or RVS is "
                                                    "NULL)"));
    // Fetched once, because the list is walked again for each address.
    const QStringList params = update->paramNames();
    return bench::secondsOf([&] {
      // The empty condition makes readBare visit all addresses, and the callback runs after the
      // eight lists of an address have been read.
      readBare({}, [&](db::Statement& address) {
        // Started and committed within the callback, so each address has a transaction of its own
        // and 20,000 addresses mean 20,000 commits.
        connection.startTransaction();
        // Parameters are named like the columns, so the cursor row can fill them by name, ID and
        // the RVS of the condition included.
        for (const QString& param : params) update->setParam(param, address.value(param));
        // User and date have to be set after the loop, which has just bound the old values to
        // them.
        update->setParam(QStringLiteral("UPDATEUSER"), QStringLiteral("BENCH"));
        update->setParam(QStringLiteral("UPDATEDATE"), QDateTime::currentDateTime());
        // Zero rows would mean that the ID or the RVS no longer matched, and the time would then
        // be that of an update that changed nothing.
        if (update->execute() != 1) std::abort();
        connection.commit();
      });
    });
  };
  bench::measurePairs(state, "due dates", kDueDatesTarget, ours, bare);
}

}  // namespace

// A fixed single iteration keeps the library from calling the function several times to settle on
// a count.
BENCHMARK(BM_ReadAddresses)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DueDates)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // The value returned becomes the program's exit code. The tables are not built here but by the
  // first benchmark that runs.
  return bench::runBenchmarks(argc, argv);
}

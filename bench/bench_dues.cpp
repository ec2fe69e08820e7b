// Cost of the dues on 20,000 memberships of 1 to 4 persons and five dues each
// (MembersBenchSupport.h). "year change": qdl::changeYear with the company read through TFirma,
// against the same statements run raw in one transaction: the company's row, the two resets, the
// membership cursor, per membership its persons and dues, the new due's key and insert, one
// address query per person and the membership's update, and the company's update. "year change
// dues": its dues step alone (qdl::addYearDues in a transaction) against the same raw statements
// without resets and company. "member overview shown" and "dues overview shown": each overview's
// search with its default filter until every row is in its in-memory grid, against its
// statements run raw reading every value (the member overview's count, its SELECT and the main
// person's keys per membership; the dues overview's SELECT). Target: at most 1.5 each.

#include "base/uClock.h"
#include "bench/BenchApplication.h"
#include "bench/MembersBenchSupport.h"
#include "framework/sql/uSqlConditions.h"
#include "members/fFaelligkeitSearch.h"
#include "members/fJahreswechsel.h"
#include "members/fMitgliedschaftUebersicht.h"
#include "members/uMitgliedView.h"
#include "platform/grid/GridView.h"
#include "shell/uFirma.h"

#include <QtCore/QSet>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using bench::readAll;

using bench::kMemberships;
constexpr double kTarget = 1.5;
// The date literals in undoYearChange and newYearDues and the 2024 in the company's row are tied
// to this year. Change it and they must change with it, or the undo step leaves the new dues in
// place and the counts no longer match.
constexpr int kYear = 2025;
// Handed to the program's clock in main. It lies in the year before kYear, as the company's row
// does.
const QDate kToday(2024, 6, 15);

// Adds the company's table and its single row to the memberships that the base class has already
// set up, since the year change reads and advances that row.
struct Database : bench::MembershipsDatabase {
  Database() : MembershipsDatabase(QStringLiteral("bench_dues")) {
    TSchemaRegistry registry;
    qdl::registerCompanySchema(registry);
    // A table's script may hold several statements, so it is split and each one is executed by
    // itself.
    for (const QString& table : registry.FinalScripts())
      for (const QString& statement : qdl::splitSqlScript(table))
        connection->executeImmediate(statement);
    // The years stand one before kYear: the raw side computes 2024 + 1 = 2025 from them, the same
    // year that qdl::changeYear is given.
    connection->executeImmediate(QStringLiteral(
        "insert into FIRMA (ID, RVS, VKEY, LFDJAHR, BHJAHR, LFDDATUM) values (3, 0, 'VEREIN', "
        "2024, 2024, '2024-01-01')"));
  }
};

// Built on the first call and then shared by all benchmarks of the program. Each benchmark calls
// it before it measures, so that filling the tables is not timed. Whatever one benchmark leaves
// behind the next one finds, hence undoYearChange.
Database& database() {
  static Database instance;
  return instance;
}


// Takes the dues of the new year away again and the company back, then lets the engine collect
// the old record versions, so that every run starts from the same state.
void undoYearChange() {
  db::Connection& connection = *database().connection;
  connection.executeImmediate(QStringLiteral(
      "delete from MITGLIEDSCHAFT_FAELLIGKEIT where GUELTIG_VON >= '2025-01-01'"));
  // RVS is not put back and grows with each run. That does no harm to the updates, because each
  // run reads the current RVS before it compares with it.
  connection.executeImmediate(
      QStringLiteral("update FIRMA set LFDJAHR = 2024, BHJAHR = 2024, LFDDATUM = '2024-01-01'"));
  // The tables that the year change writes to row by row. Firebird keeps the old versions of
  // changed and deleted rows until a later reader passes over them, and count(*) visits every row.
  for (const char* table :
       {"MITGLIEDSCHAFT_FAELLIGKEIT", "MITGLIEDSCHAFT", "MITGLIEDSCHAFT_ADRESSE", "ADRESSE"}) {
    auto count = connection.prepare(QStringLiteral("select count(*) from ") +
                                    QString::fromLatin1(table));
    readAll(*count);
  }
}

// Run after the timing and before undoYearChange to prove that a side did its whole work: one new
// due for each membership. The result of next() needs no check, as count(*) without grouping
// returns exactly one row.
int newYearDues() {
  auto count = database().connection->prepare(QStringLiteral(
      "select count(*) from MITGLIEDSCHAFT_FAELLIGKEIT where GUELTIG_VON >= '2025-01-01'"));
  count->open();
  count->next();
  const int dues = count->value(0).toInt();
  count->close();
  return dues;
}

// The dues step run raw: per membership its persons and dues, and for one without a due of the
// year the key, the insert, the names of its persons and the membership's update.
class RawDuesStep {
 public:
  // Prepares each statement once; run() then only changes the parameters. Both benchmarks
  // construct the object inside the timed part, so the preparing counts as part of the raw cost.
  explicit RawDuesStep(db::Connection& connection)
      : memberships_(connection.prepare(QStringLiteral("Select Mitgliedschaft.* from Mitgliedschaft"))),
        persons_(connection.prepare(QStringLiteral(
            "Select Mitgliedschaft_Adresse.* from Mitgliedschaft_Adresse where "
            "MITGLIEDSCHAFT_ID = :ID order by ID"))),
        dues_(connection.prepare(QStringLiteral(
            "Select Mitgliedschaft_Faelligkeit.* from Mitgliedschaft_Faelligkeit where "
            "MITGLIEDSCHAFT_ID = :ID order by GUELTIG_VON DESC, ID"))),
        key_(connection.prepare(QStringLiteral("SELECT GEN_ID(G_COMMON_ID, 1) ID FROM RDB$DATABASE"))),
        insert_(connection.prepare(QStringLiteral(
            "insert into Mitgliedschaft_Faelligkeit (ID, RVS, INSERTUSER, INSERTDATE, "
            "MITGLIEDSCHAFT_ID, BESCHREIBUNG, GUELTIG_VON, GUELTIG_BIS, FAELLIGKEITSDATUM, "
            "FAELLIGKEITSBETRAG, BEZAHLT_DATUM, BEZAHLTER_BETRAG, BEZAHLT, DOKID, "
            "KONTEN_ID_AKTIVAQUARN) values (:ID, 0, :INSERTUSER, :INSERTDATE, :MITGLIEDSCHAFT_ID, "
            ":BESCHREIBUNG, :GUELTIG_VON, :GUELTIG_BIS, :FAELLIGKEITSDATUM, :FAELLIGKEITSBETRAG, "
            "null, 0, 0, '', :KONTO)"))),
        names_(connection.prepare(QStringLiteral(
            "select Name1, Name2, Vorname, Anrede, Briefanrede, Dokumentsprache from Adresse "
            "inner join Sprache on Adresse.Sprache_id = Sprache.id where Adresse.id = :ID"))),
        update_(connection.prepare(QStringLiteral(
            "Update Mitgliedschaft set RVS = RVS + 1, VKEY = :VKEY, INSERTUSER = :INSERTUSER, "
            "INSERTDATE = :INSERTDATE, UPDATEUSER = :UPDATEUSER, UPDATEDATE = :UPDATEDATE, "
            "AUFNAHMEDATUM = :AUFNAHMEDATUM, AUSTRITTSDATUM = :AUSTRITTSDATUM, BEZIRK_ID = "
            ":BEZIRK_ID, INFO = :INFO, ART_MITGLIEDSCHAFT = :ART_MITGLIEDSCHAFT, EXPORT_NAMEN = "
            ":EXPORT_NAMEN, EXPORT_ANREDE = :EXPORT_ANREDE, EXPORT_BRIEFANREDE = "
            ":EXPORT_BRIEFANREDE where ID = :ID and (RVS = :RVS or RVS is NULL)"))) {}

  // Neither starts nor commits a transaction; the caller does both around it. It expects that no
  // membership has a due of kYear yet, so undoYearChange must have run since the last year change,
  // otherwise the count at the end aborts the program.
  void run() {
    memberships_->open();
    int count = 0;
    // The whole row is kept by field name, because the update at the end of the loop writes most
    // of its columns back unchanged and looks them up by parameter name.
    while (memberships_->next()) {
      QVariantMap row;
      for (int i = 0; i < memberships_->fieldCount(); ++i)
        row.insert(memberships_->fieldName(i), memberships_->value(i));
      const int id = row.value(QStringLiteral("ID")).toInt();
      persons_->setParam(QStringLiteral("ID"), id);
      persons_->open();
      const int address = persons_->fieldIndex(QStringLiteral("ADRESSE_ID"));
      std::vector<int> addresses;
      while (persons_->next()) {
        // Only the address is needed further on, but every value is read so that the raw side
        // bears the full cost of fetching the row. DoNotOptimize keeps the compiler from dropping
        // the reads.
        for (int i = 0; i < persons_->fieldCount(); ++i)
          benchmark::DoNotOptimize(persons_->value(i));
        addresses.push_back(persons_->value(address).toInt());
      }
      persons_->close();
      dues_->setParam(QStringLiteral("ID"), id);
      dues_->open();
      const int from = dues_->fieldIndex(QStringLiteral("GUELTIG_VON"));
      bool hasDue = false;
      while (dues_->next()) {
        for (int i = 0; i < dues_->fieldCount(); ++i) benchmark::DoNotOptimize(dues_->value(i));
        // A due belongs to the year in which its validity starts: one from 2025-01-01 counts for
        // 2025, one from 2024-01-01 does not. The loop goes on after a match, so all dues are read
        // in any case.
        hasDue = hasDue || dues_->value(from).toDate().year() == kYear;
      }
      dues_->close();
      // Both inner cursors are closed by now, so they can be opened again for the next membership.
      // A membership skipped here is not counted.
      if (hasDue) continue;

      // A query of its own for each key. Firebird generators stand outside transactions, so
      // undoing a year change does not give keys back and later runs simply get higher ones.
      key_->open();
      key_->next();
      const int key = key_->value(0).toInt();
      key_->close();
      // Chooses between the two amounts that the measured side passes as 20 and 35: a value of 1
      // gives a due of 20.0, a value of 0 or null gives 35.0.
      const bool single = row.value(QStringLiteral("ART_MITGLIEDSCHAFT")).toInt() != 0;
      insert_->setParam(QStringLiteral("ID"), key);
      insert_->setParam(QStringLiteral("INSERTUSER"), QStringLiteral("BENCH"));
      insert_->setParam(QStringLiteral("INSERTDATE"), QDateTime::currentDateTime());
      insert_->setParam(QStringLiteral("MITGLIEDSCHAFT_ID"), id);
      insert_->setParam(QStringLiteral("BESCHREIBUNG"),
                        QStringLiteral("Mitgliedsbeitrag ") + QString::number(kYear));
      // The due covers the whole calendar year, here 2025-01-01 to 2025-12-31. This start date is
      // also what newYearDues and undoYearChange search for.
      insert_->setParam(QStringLiteral("GUELTIG_VON"), QDateTime(QDate(kYear, 1, 1), QTime(0, 0)));
      insert_->setParam(QStringLiteral("GUELTIG_BIS"), QDateTime(QDate(kYear, 12, 31), QTime(0, 0)));
      insert_->setParam(QStringLiteral("FAELLIGKEITSDATUM"), QDate(kYear, 2, 28));
      insert_->setParam(QStringLiteral("FAELLIGKEITSBETRAG"), single ? 20.0 : 35.0);
      insert_->setParam(QStringLiteral("KONTO"), QStringLiteral("K-1"));
      if (insert_->execute() != 1) std::abort();

      QString text;
      // One query per person, as many as the membership has addresses. The inner join with Sprache
      // means that an address without a matching language yields no row and adds nothing to the
      // text.
      for (const int person : addresses) {
        names_->setParam(QStringLiteral("ID"), person);
        names_->open();
        if (names_->next()) text += names_->value(0).toString() + u' ' + names_->value(2).toString();
        names_->close();
      }
      // First every parameter gets the value read from the row, then the changed ones are set over
      // it; the other way round the old values would win. RVS is bound as read: a row read with 3
      // is matched only while it still has 3, and then becomes 4.
      for (const QString& param : update_->paramNames()) update_->setParam(param, row.value(param));
      update_->setParam(QStringLiteral("EXPORT_NAMEN"), text);
      update_->setParam(QStringLiteral("UPDATEUSER"), QStringLiteral("BENCH"));
      update_->setParam(QStringLiteral("UPDATEDATE"), QDateTime::currentDateTime());
      // Anything but one row means that the membership was gone or its RVS had changed since it
      // was read.
      if (update_->execute() != 1) std::abort();
      ++count;
    }
    memberships_->close();
    // Guards the comparison: had memberships been skipped, the raw side would look faster than it
    // is.
    if (count != kMemberships) std::abort();
  }

 private:
  // Declared in the order in which the constructor's list fills them.
  std::unique_ptr<db::Statement> memberships_, persons_, dues_, key_, insert_, names_, update_;
};

// Both sides return only the seconds of the change itself; checking the new dues and undoing them
// follow outside the timing. The undo at the start makes sure that the first run also finds no
// dues of kYear.
void BM_YearChange(benchmark::State& state) {
  database();
  db::Connection& connection = *database().connection;
  undoYearChange();
  const auto ours = [&] {
    const double seconds = bench::secondsOf([&] {
      auto company = qdl::createRecord<TFirma>(&connection);
      if (!company->ReadCurrentCompany()) std::abort();
      if (qdl::changeYear(*company, kYear, 20, 35, QStringLiteral("K-1")) != TBaseResult::bcOK)
        std::abort();
    });
    if (newYearDues() != kMemberships) std::abort();
    undoYearChange();
    return seconds;
  };
  const auto bare = [&] {
    const double seconds = bench::secondsOf([&] {
      // Prepared before the transaction starts, but within the timing.
      RawDuesStep dues(connection);
      auto company = connection.prepare(QStringLiteral("Select FIRMA.* from FIRMA order by ID"));
      company->open();
      if (!company->next()) std::abort();
      // Copied out so that the cursor can be closed before the changes; ID, RVS and both years are
      // needed again for the update at the end.
      QVariantMap firma;
      for (int i = 0; i < company->fieldCount(); ++i)
        firma.insert(company->fieldName(i), company->value(i));
      company->close();
      // The resets, the dues and the company's update share this one transaction.
      connection.startTransaction();
      connection.executeImmediate(QStringLiteral("Update ADRESSE set VERSICHERUNG_VERRECHNET = 0"));
      connection.executeImmediate(QStringLiteral(
          "update Mitgliedschaft_adresse set Is_druckmitgliedskarte = 0, "
          "Datum_druckmitgliedskarte = null"));
      dues.run();
      auto advance = connection.prepare(QStringLiteral(
          "update FIRMA set RVS = RVS + 1, LFDJAHR = :LFDJAHR, BHJAHR = :BHJAHR, LFDDATUM = "
          ":LFDDATUM where ID = :ID and (RVS = :RVS or RVS is NULL)"));
      // Counts up from the row just read, which gives kYear only because undoYearChange has set
      // the company back to 2024.
      advance->setParam(QStringLiteral("LFDJAHR"), firma.value(QStringLiteral("LFDJAHR")).toInt() + 1);
      advance->setParam(QStringLiteral("BHJAHR"), firma.value(QStringLiteral("BHJAHR")).toInt() + 1);
      advance->setParam(QStringLiteral("LFDDATUM"), QDate(kYear, 1, 1));
      advance->setParam(QStringLiteral("ID"), firma.value(QStringLiteral("ID")));
      advance->setParam(QStringLiteral("RVS"), firma.value(QStringLiteral("RVS")));
      if (advance->execute() != 1) std::abort();
      connection.commit();
    });
    if (newYearDues() != kMemberships) std::abort();
    undoYearChange();
    return seconds;
  };
  bench::measurePairs(state, "year change", kTarget, ours, bare);
}

// Here the benchmark itself opens and commits the transaction around qdl::addYearDues, exactly as
// it does around the raw step, so both sides pay for one commit. The company is neither read nor
// written by the raw side.
void BM_YearChangeDues(benchmark::State& state) {
  database();
  db::Connection& connection = *database().connection;
  undoYearChange();
  const auto ours = [&] {
    const double seconds = bench::secondsOf([&] {
      connection.startTransaction();
      if (qdl::addYearDues(&connection, kYear, 20, 35, QStringLiteral("K-1")) != TBaseResult::bcOK)
        std::abort();
      connection.commit();
    });
    if (newYearDues() != kMemberships) std::abort();
    undoYearChange();
    return seconds;
  };
  const auto bare = [&] {
    const double seconds = bench::secondsOf([&] {
      RawDuesStep dues(connection);
      connection.startTransaction();
      dues.run();
      connection.commit();
    });
    if (newYearDues() != kMemberships) std::abort();
    undoYearChange();
    return seconds;
  };
  bench::measurePairs(state, "year change dues", kTarget, ours, bare);
}

// The overviews remember what their last search read, for the bare side to read the same.
class MemberOverview : public TfmMitgliedschaftUebersicht {
 public:
  // Keeps the two clauses apart, since the raw side needs the statement once without and once with
  // the order. They are stored before the base class runs the search with them unchanged.
  void OpenQuery(const QString& where, const QString& order) override {
    Where = where;
    Order = order;
    TfmMitgliedschaftUebersicht::OpenQuery(where, order);
  }
  QString Where, Order;
};

// One finished statement is enough here, because the raw side reads it just once. Building it a
// second time falls within the measured search, a small cost on our side.
class DuesOverview : public TfmFaelligkeitSearch {
 public:
  void OpenQuery(const QString& where, const QString& order) override {
    Statement = SelectStatement(where, order);
    TfmFaelligkeitSearch::OpenQuery(where, order);
  }
  QString Statement;
};

// The member view's select list, which the raw side reads as the view does.
class ViewText : public TMitgliedView {
 public:
  using TMitgliedView::TMitgliedView;
  using TMitgliedView::GetSelectFields;
};

// Times the filter button's handler alone. The row count is checked afterwards: it shows that the
// grid already held every row when the handler returned, so the time covers the complete loading.
// The form must have been created before.
template <typename Form>
double searchUntilShown(Form& form, int rows) {
  const double seconds = bench::secondsOf([&] { form.sbStartFilterClick(); });
  if (form.dxDBGrid->MemoryModel()->FilteredRowCount() != rows) std::abort();
  QApplication::processEvents();  // the painting, the same for any rows, is left out
  return seconds;
}

// The number of links between memberships and persons, which is the number of rows the member
// overview is expected to show.
int persons() {
  auto count = database().connection->prepare(
      QStringLiteral("select count(*) from MITGLIEDSCHAFT_ADRESSE"));
  count->open();
  count->next();
  const int result = count->value(0).toInt();
  count->close();
  return result;
}

void BM_MemberOverview(benchmark::State& state) {
  database();
  db::Connection& connection = *database().connection;
  MemberOverview form;
  form.FormCreate();
  form.StartSearch(QString(), QString());
  form.show();
  QApplication::processEvents();
  const int rows = persons();
  // An untimed first search whose time is dropped. It leaves the default filter's clauses in
  // form.Where and form.Order, from which the raw statements below are put together, so it has to
  // come before them.
  searchUntilShown(form, rows);
  ViewText view(&connection);
  const QString from = QStringLiteral(" from ") + view.GetFromClause() + u' ' +
                       BuildWhereClause(form.Where, QString());
  // Despite its name this is no count(*): it is the full select list without an order, and the raw
  // side counts by reading all its rows.
  const QString count = QStringLiteral("Select ") + view.GetSelectFields() + from;
  const QString select = count + u' ' + form.Order;
  const auto ours = [&] { return searchUntilShown(form, rows); };
  const auto bare = [&] {
    return bench::secondsOf([&] {
      auto counting = connection.prepare(count);
      if (readAll(*counting) != rows) std::abort();
      auto statement = connection.prepare(select);
      // Prepared once per run, then executed for each membership with a new ID.
      auto mainPerson = connection.prepare(QStringLiteral(
          "Select adresse.vkey as adresse_vkey, Bezirk.Vkey as bezirk from adresse  inner join "
          "Mitgliedschaft_adresse on Mitgliedschaft_adresse.Adresse_id = Adresse.id  inner join "
          "Bezirk on Adresse.Bezirk_id = Bezirk.id where Mitgliedschaft_adresse.Mitgliedschaft_id "
          "= :ID and Mitgliedschaft_adresse.Hauptadresse = 1"));
      statement->open();
      const int membership = statement->fieldIndex(QStringLiteral("MITGLIEDSCHAFT_ID"));
      QSet<int> known;
      int read = 0;
      while (statement->next()) {
        for (int i = 0; i < statement->fieldCount(); ++i)
          benchmark::DoNotOptimize(statement->value(i));
        const int id = statement->value(membership).toInt();
        // The main person is fetched once per membership, not per row: a membership of three
        // persons gives three rows but a single query.
        if (!known.contains(id)) {
          known.insert(id);
          mainPerson->setParam(QStringLiteral("ID"), id);
          readAll(*mainPerson);
        }
        ++read;
      }
      statement->close();
      if (read != rows) std::abort();
    });
  };
  bench::measurePairs(state, "member overview shown", kTarget, ours, bare);
}

// The expected rows are the five dues that each membership has from the start, 100,000 for 20,000
// memberships. Dues left over from a year change could upset that number, so they are removed
// first.
void BM_DuesOverview(benchmark::State& state) {
  database();
  db::Connection& connection = *database().connection;
  undoYearChange();
  DuesOverview form;
  form.FormCreate();
  form.StartSearch(QString(), QString());
  form.show();
  QApplication::processEvents();
  const int rows = kMemberships * 5;  // every due of the last five years
  // Fills form.Statement before the raw side prepares it. Later searches set it anew from the same
  // filter.
  searchUntilShown(form, rows);
  const auto ours = [&] { return searchUntilShown(form, rows); };
  const auto bare = [&] {
    return bench::secondsOf([&] {
      auto statement = connection.prepare(form.Statement);
      if (readAll(*statement) != rows) std::abort();
    });
  };
  bench::measurePairs(state, "dues overview shown", kTarget, ours, bare);
}

}  // namespace

// These functions hold no loop over the state but pass it to measurePairs, so a single iteration
// is asked for. All of them work on the one shared database.
BENCHMARK(BM_YearChange)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_YearChangeDues)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemberOverview)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DuesOverview)->Unit(benchmark::kMillisecond)->Iterations(1);

// The application object comes first, as Qt widgets cannot exist without it. The clock and the
// members area are set up before the benchmarks run, since the database and the forms are created
// only inside them.
int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  // A fixed time, so that whatever asks the program's clock gets the same answer on any day the
  // benchmark runs. The raw side's insert and update stamps use the system's time instead.
  qdl::setClock([] { return QDateTime(kToday, QTime(10, 0)); });
  qdl::registerMembersArea();
  return bench::runBenchmarks(argc, argv);
}

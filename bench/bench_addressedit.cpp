// Cost of the address window. "open": loading an address with 100 rows in each of its eight
// lists into the window and showing the overview, against the statements that takes run straight
// on the database layer (the address, one select per list, the property names once, the lookups
// and their checks, the key's uniqueness and the ten overview statements) (target: at most 1.5).
// "save": one changed volunteer function saved through the window, against the statements of that
// save run straight: the address's update, the property names its text needs, the row's update,
// in one transaction (target: at most 1.5).

#include "addresses/AddressesService.h"
#include "addresses/fAdresseEdit.h"
#include "addresses/uAdresse.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "framework/data/uBaseDetail.h"
#include "framework/data/uClassCollector.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>

namespace {

// Rows put into each of the address's eight lists. The property loop in BM_SaveOneRow and the
// check in Window::load count on the same number.
constexpr int kRows = 100;
// The single address that is filled, loaded and saved. The bare statements and the overview
// selects spell the 1 out in their text, so a change here has to be made there too.
constexpr int kAddressID = 1;
constexpr double kOpenTarget = 1.5;
constexpr double kSaveTarget = 1.5;

// The shell's countries and currencies, made by their class names.
class TLand : public TBaseVKey {
  // Adds nothing to TBaseVKey, which is enough because the table LAND made below has just ID, RVS
  // and VKEY.
  QDL_RECORD_CLASS(TLand)
 public:
  using TBaseVKey::TBaseVKey;
};
class TWaehrung : public TBaseVKey {
  QDL_RECORD_CLASS(TWaehrung)
 public:
  using TBaseVKey::TBaseVKey;
};

// The six lists that share one row layout apart from the name of their first date column. Filling
// and bare reading both loop over this array, so the two sides stay in step.
const char* const kListTables[] = {"ADRESSE_BRANDSCHUTZ", "ADRESSE_DEFIBRILLATOR",
                                   "ADRESSE_ERSTEHILFE", "ADRESSE_ARBEITSMEDIZIN",
                                   "ADRESSE_ARBEITSSICHERHEIT", "ADRESSE_STRAFAUSZUG"};

// The tables of other areas that the overview reads, as far as it reads them.
const char* const kOverviewTables[] = {
    "create table MITGLIEDSCHAFT_ADRESSE (ID integer, ADRESSE_ID integer, MITGLIEDSNUMMER "
    "integer, AUFNAHMEDATUM date, AUSTRITTSDATUM date)",
    "create table BEGLEITDIENST (ID integer, ADRESSE_ID integer, VKEY varchar(20), LINIE "
    "varchar(20), DATUM_VON date, DATUM_BIS date)",
    "create table FERIENTURNUS (ID integer, VKEY varchar(20), DATUM_VON date, DATUM_BIS date, "
    "ADRESSE_ID_HOTEL integer)",
    "create table FERIENTURNUS_TEILNEHMER (ID integer, FERIENTURNUS_ID integer, ADRESSE_ID "
    "integer, STATUS integer)",
    "create table FERIENTURNUS_BETREUER (ID integer, FERIENTURNUS_ID integer, ADRESSE_ID integer)",
    "create table BETREUUNG (ID integer, ADRESSE_ID_BETREUTER integer, BEEINTRAECHTIGUNG "
    "varchar(100), UNTERSTUETZUNG varchar(100))",
    "create table KURSART (ID integer, VKEY varchar(20))",
    "create table KURS (ID integer, KURSART_ID integer, SEMINARORT varchar(50), BEGINN date, ENDE "
    "date)",
    "create table KURS_TEILNEHMER (ID integer, KURS_ID integer, ADRESSE_ID integer)",
    "create table KURS_BETREUER (ID integer, KURS_ID integer, ADRESSE_ID integer)",
    "create table SPORT (ID integer, VKEY varchar(20), DATUM_VON date, DATUM_BIS date)",
    "create table SPORT_TEILNEHMER (ID integer, SPORT_ID integer, ADRESSE_ID integer, STATUS "
    "integer)",
    "create table SPORT_BETREUER (ID integer, SPORT_ID integer, ADRESSE_ID integer)"};

// The overview's statements, each with its condition on the address.
const char* const kOverviewSelects[] = {
    "select Mitgliedschaft_adresse.Mitgliedsnummer, Mitgliedschaft_adresse.Aufnahmedatum, "
    "Mitgliedschaft_adresse.Austrittsdatum from Mitgliedschaft_adresse where Adresse_id = 1",
    "Select Begleitdienst.Vkey, Begleitdienst.Linie, Begleitdienst.Datum_von, "
    "Begleitdienst.Datum_bis from Begleitdienst where Adresse_id = 1 order by Datum_von desc",
    "select Ferienturnus.Vkey, Ferienturnus.Datum_von, Ferienturnus.Datum_bis, "
    "Ferienturnus_teilnehmer.Status from Ferienturnus_teilnehmer inner join Ferienturnus on "
    "Ferienturnus.Id = Ferienturnus_teilnehmer.Ferienturnus_id where "
    "Ferienturnus_teilnehmer.Adresse_id = 1 order by Ferienturnus.Datum_von desc",
    "select Ferienturnus.Vkey, Ferienturnus.Datum_von, Ferienturnus.Datum_bis from "
    "Ferienturnus_Betreuer inner join Ferienturnus on Ferienturnus.Id = "
    "Ferienturnus_Betreuer.Ferienturnus_id where Ferienturnus_Betreuer.Adresse_id = 1 order by "
    "Ferienturnus.Datum_von desc",
    "select Ferienturnus.Vkey, Ferienturnus.Datum_von, Ferienturnus.Datum_bis from Ferienturnus "
    "where Ferienturnus.ADRESSE_ID_HOTEL = 1 order by Ferienturnus.Datum_von desc",
    "select Betreuung.Beeintraechtigung, Betreuung.Unterstuetzung from Betreuung where "
    "Adresse_id_betreuter = 1",
    "select Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kursart.vkey Kursart from Kurs_teilnehmer "
    "inner join Kurs on Kurs.Id = Kurs_teilnehmer.Kurs_id inner join Kursart on Kursart.id = "
    "Kurs.Kursart_id where Kurs_teilnehmer.Adresse_id = 1 order by Kurs.Beginn desc",
    "select Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kursart.vkey Kursart from Kurs_Betreuer "
    "inner join Kurs on Kurs.Id = Kurs_Betreuer.Kurs_id inner join Kursart on Kursart.id = "
    "Kurs.Kursart_id where Kurs_Betreuer.Adresse_id = 1 order by Kurs.Beginn desc",
    "select Sport.Vkey, Sport.Datum_von, Sport.Datum_bis, Sport_teilnehmer.Status from "
    "Sport_teilnehmer inner join Sport on Sport.Id = Sport_teilnehmer.Sport_id where "
    "Sport_teilnehmer.Adresse_id = 1 order by Sport.Datum_von desc",
    "select Sport.Vkey, Sport.Datum_von, Sport.Datum_bis from Sport_Betreuer inner join Sport on "
    "Sport.Id = Sport_Betreuer.Sport_id where Sport_Betreuer.Adresse_id = 1 order by "
    "Sport.Datum_von desc"};

// Builds the database in a fixed order: tables first, then the connection as the records' default,
// then the rows, and last the generator. The row IDs follow a fixed pattern that BM_SaveOneRow
// relies on.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_addressedit")) {
    // This registry is filled just to take the table Sprache out of it; the framework's other
    // tables are not created here.
    TSchemaRegistry framework;
    RegisterFrameworkSchema(framework);
    TSchemaRegistry registry;
    qdl::registerAddressesSchema(registry);
    // LAND and WAEHRUNG have exactly three columns in this order, because the inserts below give
    // their values without naming columns.
    QString script = QStringLiteral(
        "create generator G_COMMON_ID;\n"
        "create table LAND (ID integer not null primary key, RVS integer, VKEY varchar(10));\n"
        "create table WAEHRUNG (ID integer not null primary key, RVS integer, VKEY "
        "varchar(3));\n");
    script += framework.FindTable(QStringLiteral("Sprache"))->FinalScript + QStringLiteral(";\n");
    // BEZIRK and EIGENSCHAFT are not written out by hand here, so they have to come from this
    // registry, or the inserts below fail.
    for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
    // These tables stay empty. The overview's statements are prepared and run on both sides but
    // find no rows.
    for (const char* table : kOverviewTables) script += QString::fromLatin1(table) + QStringLiteral(";\n");
    // The script is cut into single statements, which are executed one by one in the order they
    // were appended.
    for (const QString& statement : qdl::splitSqlScript(script))
      connection->executeImmediate(statement);
    // Has to happen before the first window() call, since Window creates its TAdresse without
    // naming a connection.
    bench::useForRecords(*connection);

    // The looked-up rows get the IDs 2 to 5 and come before the address that refers to them.
    // LAND_ID and LAND_ID_ZA both point to country 2, which is why the bare side of BM_Open reads
    // LAND twice for each kind of check.
    for (const char* row :
         {"insert into LAND values (2, 0, 'IT')", "insert into WAEHRUNG values (3, 0, 'EUR')",
          "insert into SPRACHE (ID, RVS, VKEY) values (4, 0, 'DE')",
          "insert into BEZIRK (ID, RVS, VKEY) values (5, 0, 'BZ')",
          "insert into ADRESSE (ID, RVS, VKEY, NAME1, ORT, HAUSNUMMER, LAND_ID, SPRACHE_ID, "
          "WAEHRUNG_ID, BEZIRK_ID, LAND_ID_ZA) values (1, 0, 'ROSSI', 'Rossi', 'Bozen', '1', 2, "
          "4, 3, 5, 2)"})
      connection->executeImmediate(QString::fromLatin1(row));
    // Running ID for the rows below. Each pass of the loop uses nine: the property, its link to
    // the address, the volunteer function and one row in each of the six list tables. The first
    // pass takes 101 to 109, the second 110 to 118.
    int id = 100;
    // One transaction around all 900 inserts, so that they are committed once and not row by row.
    connection->startTransaction();
    for (int i = 0; i < kRows; ++i) {
      auto run = [&](const QString& sql) {
        auto statement = connection->prepare(sql);
        statement->execute();
      };
      // Kept in a variable because the link row below needs it after the counter has moved on. It
      // is 101 + 9 * i, the formula BM_SaveOneRow uses to find the properties again.
      const int property = ++id;
      run(QStringLiteral("insert into EIGENSCHAFT (ID, RVS, VKEY, BESCHREIBUNG_1, IS_INAKTIV) "
                         "values (%1, 0, 'E%1', 'Eigenschaft %1', 0)")
              .arg(property));
      run(QStringLiteral("insert into ADRESSE_EIGENSCHAFT (ID, RVS, ADRESSE_ID, EIGENSCHAFT_ID) "
                         "values (%1, 0, 1, %2)")
              .arg(++id)
              .arg(property));
      // In the first pass this row gets ID 103, the one the bare save updates. An insert added
      // before it would shift that number.
      run(QStringLiteral("insert into ADRESSE_EHRENAMTLICHE (ID, RVS, ADRESSE_ID, "
                         "BESCHREIBUNG_FUNKTION, DATUM_VON) values (%1, 0, 1, 'Funktion %1', "
                         "'2020-01-01')")
              .arg(++id));
      // The two-argument arg call fills %1 and %2 together, and the next one fills %3. The table
      // name is wrapped in a QByteArray so that == compares the text and not the pointers.
      for (const char* table : kListTables)
        run(QStringLiteral("insert into %1 (ID, RVS, ADRESSE_ID, %2, DATUM_FAELLIG, NOTIZ) "
                           "values (%3, 0, 1, '2023-01-01', '2025-01-01', 'Notiz')")
                .arg(QLatin1String(table),
                     QLatin1String(QByteArray(table) == "ADRESSE_STRAFAUSZUG" ? "DATUM_AUSGESTELLT"
                                                                             : "DATUM_BESUCHT"))
                .arg(++id));
    }
    connection->commit();
    // After 100 passes the counter stands at 1000, so IDs drawn from the generator start above the
    // rows inserted with fixed IDs.
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to %1").arg(id));
  }
};

Database& database() {
  // Built on the first call and kept for the whole run. The benchmarks call it before they
  // measure, so that filling the tables is not timed.
  static Database instance;
  return instance;
}

void readAll(const QString& sql) { bench::readAll(*database().connection, sql); }

// The window on the address, opened once; each measure loads the address into it again.
struct Window {
  // The window is reached through this record, so the record is kept as long as the window is
  // used. The form pointer beside it is a plain pointer that this struct does not delete.
  std::unique_ptr<TAdresse> address = qdl::createRecord<TAdresse>();
  TfmAdresseEdit* form = nullptr;
  Window() {
    // Without the address there is nothing to measure, so a failed search ends the program rather
    // than giving a time for an empty window.
    if (!address->FindByID(kAddressID)) std::abort();
    address->ShowEditForm(TEditMode::emChange, false);
    // The record hands out its edit form under a general type; the cast gives access to the
    // address window's own lists and fields, and a null result ends the run.
    form = dynamic_cast<TfmAdresseEdit*>(address->fmEditForm());
    if (!form) std::abort();
    // The overview page is made current once. load() does not change the page, so it is still the
    // current one in each measured load.
    form->pc->setCurrentWidget(form->tsUebersicht);
  }
  void load() {
    // Reads the address again, so that a load starts from what the database holds and not from
    // what an earlier round left in the record.
    if (!address->FindByID(kAddressID)) std::abort();
    form->InitForm();
    // Checks that the load really filled the window: the property list must show its 100 rows. A
    // load that showed less would otherwise pass as a fast one.
    if (form->dxEigenschaft->topLevelItemCount() != kRows) std::abort();
  }
};

Window& window() {
  // The constructor needs the default connection, so database() has to have been called before the
  // first call of this function.
  static Window instance;
  return instance;
}

void BM_Open(benchmark::State& state) {
  // Both calls build their static objects here, so that neither creating the tables nor opening
  // the window falls into the measured time.
  database();
  window();
  const auto ours = [] { return bench::secondsOf([] { window().load(); }); };
  // The counterpart runs 31 statements: the address, its eight lists, the property names, eleven
  // lookups and checks, and the ten overview selects. If the window comes to run more or fewer
  // statements, this list has to follow, or the ratio no longer compares like with like.
  const auto bare = [] {
    return bench::secondsOf([] {
      readAll(QStringLiteral("select * from ADRESSE where ADRESSE.ID = 1"));
      readAll(QStringLiteral("select Adresse_Eigenschaft.* from Adresse_eigenschaft inner join "
                             "Eigenschaft on Eigenschaft.Id = Adresse_eigenschaft.Eigenschaft_id "
                             "where ADRESSE_ID = 1 order by ID"));
      readAll(QStringLiteral("select * from ADRESSE_EHRENAMTLICHE where ADRESSE_ID = 1 order by "
                             "DATUM_VON, ID"));
      for (const char* table : kListTables)
        readAll(QStringLiteral("select * from %1 where ADRESSE_ID = 1 order by ID")
                    .arg(QLatin1String(table)));
      // All property names are read in one statement, not one per row of the list.
      readAll(QStringLiteral("select * from EIGENSCHAFT"));
      // The five lookups, their checks by key and the key's uniqueness.
      for (const char* lookup : {"LAND where ID = 2", "SPRACHE where ID = 4",
                                 "WAEHRUNG where ID = 3", "BEZIRK where ID = 5", "LAND where ID = 2",
                                 "LAND where VKEY = 'IT'", "SPRACHE where VKEY = 'DE'",
                                 "WAEHRUNG where VKEY = 'EUR'", "BEZIRK where VKEY = 'BZ'",
                                 "LAND where VKEY = 'IT'",
                                 "ADRESSE where upper(VKEY) = 'ROSSI' and ID <> 1"})
        readAll(QStringLiteral("select * from ") + QLatin1String(lookup));
      for (const char* select : kOverviewSelects) readAll(QString::fromLatin1(select));
    });
  };
  // Both closures return their own seconds, so whatever they do outside secondsOf does not count
  // towards the ratio.
  bench::measurePairs(state, "open", kOpenTarget, ours, bare);
}

void BM_SaveOneRow(benchmark::State& state) {
  database();
  window();
  db::Connection& connection = *database().connection;
  // Counts the saves, so that the text differs from the previous one: "Neu 1", then "Neu 2". With
  // a constant text the second save would have no change to write.
  int round = 0;
  const auto ours = [&] {
    // The load, the edit and SaveDetail stay outside the clock; the measured part is Save alone.
    window().load();
    TfmAdresseEdit& form = *window().form;
    form.dxEhrenamtliche->setCurrentItem(form.dxEhrenamtliche->topLevelItem(0));
    form.cbEhrenamtliche_Beschreibung_Funktion->setEditText(QStringLiteral("Neu %1").arg(++round));
    // Has to come before Save, because the new text was entered in the window's field and is
    // handed on to the volunteer list here.
    form.SaveDetail(window().address->Adresse_Ehrenamtliche.get(), form.dxEhrenamtliche);
    return bench::secondsOf([&] {
      // A refused save ends the run, since it would otherwise be counted as a very quick one.
      if (!form.Save(qdl::SaveFor::Button)) std::abort();
    });
  };
  // The address's update with every column it saves, bound with the values it holds.
  QStringList assignments{QStringLiteral("RVS = RVS + 1"), QStringLiteral("VKEY = :VKEY")};
  // The one argument replaces both places marked %1, giving for example "INSERTUSER =
  // :INSERTUSER".
  for (const char* audit : {"INSERTUSER", "INSERTDATE", "UPDATEUSER", "UPDATEDATE"})
    assignments << QStringLiteral("%1 = :%1").arg(QLatin1String(audit));
  // This record loads no address; it is asked for its column list alone, so the bare update
  // follows the class when columns are added.
  const auto probe = qdl::createRecord<TAdresse>(&connection);
  for (const qdl::Column& column : probe->Columns())
    assignments << column.name() + QStringLiteral(" = :") + column.name();
  // The condition names just the ID. The values are read once below while RVS rises with every
  // save, so a comparison with that stored RVS would miss the row after the first round.
  const QString updateSql = QStringLiteral("Update Adresse set ") +
                            assignments.join(QStringLiteral(", ")) +
                            QStringLiteral(" where ID = :ID");
  // The address's present values by parameter name, read once before the measuring, so that the
  // bare save has no read of the address in its time.
  std::map<QString, QVariant> values;
  {
    auto row = connection.prepare(QStringLiteral("select * from ADRESSE where ID = 1"));
    row->open();
    row->next();
    // The update is prepared here just to learn its parameter names. Each parameter is named like
    // its column, so the name also finds the field in the row.
    for (const QString& param : connection.prepare(updateSql)->paramNames())
      values[param] = row->value(row->fieldIndex(param));
    row->close();
  }
  // A save is a single one: each statement is prepared once in it.
  const auto bare = [&] {
    // Preparing the three statements lies inside the clock on purpose, as does the commit at the
    // end.
    return bench::secondsOf([&] {
      auto update = connection.prepare(updateSql);
      auto property =
          connection.prepare(QStringLiteral("select * from EIGENSCHAFT where ID = :ID"));
      // ID 103 is the volunteer function inserted in the first pass of the filling loop: 101 is
      // the property, 102 its link, 103 this row.
      auto function = connection.prepare(QStringLiteral(
          "update ADRESSE_EHRENAMTLICHE set RVS = RVS + 1, ADRESSE_ID = 1, BESCHREIBUNG_FUNKTION = "
          ":B, DATUM_VON = :V, DATUM_BIS = null where ID = 103"));
      // Both updates and the property reads share one transaction, so the bare side pays for a
      // single commit.
      connection.startTransaction();
      for (const auto& [param, value] : values) update->setParam(param, value);
      update->setParam(QStringLiteral("ID"), 1);
      // Set after the loop over the stored values, which would otherwise put the old date back.
      update->setParam(QStringLiteral("UPDATEDATE"), QDateTime::currentDateTime());
      // Exactly one row must be hit; anything else means that the comparison is not doing the
      // save's work.
      if (update->execute() != 1) std::abort();
      // The property text names every property of the address.
      for (int i = 0; i < kRows; ++i) {
        // Properties lie nine IDs apart, because a filling pass uses nine IDs: i = 0 gives 101, i
        // = 1 gives 110, i = 99 gives 992. The factor has to change with the number of rows per
        // pass.
        property->setParam(QStringLiteral("ID"), 101 + 9 * i);
        bench::readAll(*property);
      }
      function->setParam(QStringLiteral("B"), QStringLiteral("Bare"));
      function->setParam(QStringLiteral("V"), QDate(2020, 1, 1));
      function->execute();
      connection.commit();
    });
  };
  bench::measurePairs(state, "save", kSaveTarget, ours, bare);
}

}  // namespace

// One iteration is fixed so that the library does not call the function again to find a count of
// its own; the repeating is left to measurePairs.
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveOneRow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // Qt needs the application object before the first widget, so it is made ahead of everything
  // that may open a window.
  bench::OffscreenApplication app(argc, argv);
  // The document root of the window's folder, as an installation names it.
  const QTemporaryDir settings;
  // The folder has to be set before the ini files are initialized. It is a temporary one, which
  // QTemporaryDir removes when main ends, after finalizeIniFiles has run.
  qdl::setIniConfigFolder(settings.path());
  qdl::initializeIniFiles();
  // Leaves an empty Setting.Ini behind: opening for writing creates the file, and the unnamed
  // QFile closes it at the end of the statement.
  QFile(QDir(settings.path()).filePath(QStringLiteral("Setting.Ini"))).open(QIODevice::WriteOnly);
  QFile global(QDir(settings.path()).filePath(GlobalIniFileName()));
  if (!global.open(QIODevice::WriteOnly)) std::abort();
  global.write("[Dokumentexplorer]\nPfad_Dokumente=" + QFile::encodeName(settings.path()) +
               "/Dokumente/\n");
  // Closing writes out the buffered text, so the entry is on disk before a window can ask for it.
  global.close();
  // The registrations come before the benchmarks, because the window and its lookups find their
  // classes through them. TLand and TWaehrung are added by hand since they are defined in this
  // program.
  qdl::registerSearchForms();
  qdl::registerAddressesArea();
  auto& classes = qdl::RecordClassRegistry::Instance();
  classes.Register(qdl::RecordClass::Of<TLand>());
  classes.Register(qdl::RecordClass::Of<TWaehrung>());
  // The result is kept so that the ini files can be finalized after the last benchmark and before
  // the program returns it.
  const int result = bench::runBenchmarks(argc, argv);
  qdl::finalizeIniFiles();
  return result;
}

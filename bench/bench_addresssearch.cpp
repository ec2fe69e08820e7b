// Cost of the address list and the address import on 100,000 addresses. "list first rows": the
// list's filter run over the living, active addresses until the first packet of rows is in its
// grid, against the same SELECT on a bare cursor reading its first packet; "list resort": a click
// on the name column's header against the bare cursor for the resorted SELECT (targets: at most
// 1.5). "import": an import file of 100,000 lines read and written through TAdresse, against the
// same INSERTs run raw, one transaction each (target: at most 1.5).

#include "addresses/AddressImport.h"
#include "addresses/AddressesService.h"
#include "addresses/fAdresseSearch.h"
#include "base/uCodePage.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uSqlConditions.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const int kAddresses = bench::sized(100000);
const int kImportLines = bench::sized(100000);
constexpr int kPacket = 64;
constexpr double kListTarget = 1.5;
constexpr double kImportTarget = 1.5;

// The shell's company, as the import finds it by class name.
class TFirma : public TBaseVKey {
  QDL_RECORD_CLASS(TFirma)
 public:
  using TBaseVKey::TBaseVKey;
  int LAND_ID = 0;
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"LAND_ID", &TFirma::LAND_ID}};
    return columns;
  }
};

// The address's own INSERT, for the raw side.
class InsertOfAdresse : public TAdresse {
 public:
  using TAdresse::TAdresse;
  QString InsertSql() const { return BuildInsertSQL(); }
};

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_addresssearch")) {
    TSchemaRegistry registry;
    RegisterFrameworkSchema(registry);
    qdl::registerAddressesSchema(registry);
    QString script = QStringLiteral(
        "create generator G_COMMON_ID;\n"
        "create table LAND (ID integer not null primary key, RVS integer, VKEY varchar(10));\n"
        "create table FIRMA (ID integer not null primary key, RVS integer, VKEY varchar(20), "
        "LAND_ID integer);\n");
    for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
    for (const QString& statement : qdl::splitSqlScript(script))
      connection->executeImmediate(statement);

    bench::useForRecords(*connection);
    qdl::RecordClassRegistry::Instance().Register(qdl::RecordClass::Of<TFirma>());

    connection->executeImmediate(QStringLiteral(
        "insert into SPRACHE (ID, RVS, VKEY, DOKUMENTSPRACHE) values (1, 0, 'DE', 0)"));
    connection->executeImmediate(
        QStringLiteral("insert into LAND (ID, RVS, VKEY) values (2, 0, 'IT')"));
    connection->executeImmediate(
        QStringLiteral("insert into FIRMA (ID, RVS, VKEY, LAND_ID) values (3, 0, '1', 2)"));
    connection->executeImmediate(
        QStringLiteral("insert into BEZIRK (ID, RVS, VKEY) values (4, 0, 'NORD')"));
    // Every tenth address has died or left; names repeat so that a sort by name has work.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare i integer = 1; begin "
            "while (i <= %1) do begin "
            "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, STRASSE, HAUSNUMMER, PLZ, ORT, "
            "    TELEFON, EMAIL, LAND_ID, SPRACHE_ID, BEZIRK_ID, INAKTIV, IS_VERSTORBEN, "
            "IS_MITGLIED, "
            "    INFO) values (:i + 100, 0, 'A' || lpad(:i, 6, '0'), 'Name ' || mod(:i * 7919, "
            "5000), "
            "    'Vorname', 'Via Roma', mod(:i, 200), '39100', 'Bozen', '0471 ' || :i, "
            "    'a' || :i || '@example.org', 2, 1, 4, iif(mod(:i, 10) = 3, 1, 0), "
            "    iif(mod(:i, 10) = 7, 1, 0), mod(:i, 2), 'Notiz zu ' || :i); "
            "  i = i + 1; end end")
            .arg(kAddresses));
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 1000000"));
  }
};

Database& database() {
  static Database instance;
  return instance;
}

double bareFirstPacket(const QString& sql) {
  return bench::firstPacketSeconds(*database().connection, sql, kPacket);
}

struct OpenList {
  std::unique_ptr<TAdresse> address = qdl::createRecord<TAdresse>(database().connection.get());
  TfmAdresseSearch form;
  OpenList() {
    form.FormCreate();
    form.SetDataObject(address.get());
    form.StartSearch(QString(), QString());
    form.show();
    QApplication::processEvents();
  }
  ~OpenList() { form.SetDataObject(nullptr); }
  QString currentSql() { return form.GetSelectSQL(form.CurrentWhere, form.CurrentOrder); }
};

void BM_ListFirstRows(benchmark::State& state) {
  database();
  OpenList list;
  list.form.sbStartFilterClick();
  const QString sql = list.currentSql();
  const auto viaList = [&list] {
    const double seconds = bench::secondsOf([&list] { list.form.sbStartFilterClick(); });
    QApplication::processEvents();  // the painting, the same for any rows, is left out
    return seconds;
  };
  const auto viaCursor = [&sql] { return bareFirstPacket(sql); };
  bench::measurePairs(state, "list first rows", kListTarget, viaList, viaCursor);
}

void BM_ListResort(benchmark::State& state) {
  database();
  OpenList list;
  list.form.sbStartFilterClick();
  grid::Column* name = nullptr;
  for (grid::Column* column : list.form.dxDBGrid->State().Columns())
    if (column->FieldName == QLatin1String("NAME1")) name = column;
  if (!name) std::abort();
  // Each click turns the direction; the bare side reads the order the list then asked for.
  QString sql;
  const auto viaList = [&] {
    const double seconds = bench::secondsOf([&] { list.form.dxDBGrid->SortByColumn(name, false); });
    sql = list.currentSql();
    QApplication::processEvents();
    return seconds;
  };
  const auto viaCursor = [&] { return bareFirstPacket(sql.isEmpty() ? list.currentSql() : sql); };
  bench::measurePairs(state, "list resort", kListTarget, viaList, viaCursor);
}

// The data lines of an import file, their line numbers (and so their keys) starting at `first`.
QStringList importLines(int first) {
  QStringList lines;
  lines.reserve(kImportLines);
  for (int i = 0; i < kImportLines; ++i) {
    QStringList fields(49);
    fields[0] = QString::number(first + i);
    fields[1] = QStringLiteral("Herr");
    fields[3] = QStringLiteral("Müller");
    fields[7] = QStringLiteral("Jörg");
    fields[8] = QStringLiteral("\"Via Roma; 3\"");
    fields[9] = QStringLiteral("IT");
    fields[10] = QStringLiteral("39100");
    fields[11] = QStringLiteral("Bozen");
    fields[12] = QStringLiteral("Nord");
    fields[14] = QStringLiteral("5.3.85");
    fields[16] = QStringLiteral("D");
    fields[19] = QStringLiteral("333 1234");
    fields[32] = QStringLiteral("WAHR");
    lines << fields.join(u';');
  }
  return lines;
}

QByteArray importFile(const QStringList& lines) {
  return qdl::unicodeToCp850(QStringLiteral("Nr;Anrede;Briefanrede;Name\r\n") +
                             lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The values the address binds for a line of importLines(), as its SetParams binds them: a zero
// reference and an empty text of an EmptyAsNull column are NULL, other texts (memos too) are
// written even when empty, flags as 0 or 1.
QVariantMap boundValues() {
  auto sample = qdl::createRecord<TAdresse>(database().connection.get());
  sample->ANREDE = QStringLiteral("Herr");
  sample->NAME1 = QStringLiteral("Müller");
  sample->VORNAME = QStringLiteral("Jörg");
  sample->STRASSE = QStringLiteral("Via Roma; 3");
  sample->LAND_ID = 2;
  sample->PLZ = QStringLiteral("39100");
  sample->ORT = QStringLiteral("Bozen");
  sample->BEZIRK_ID = 4;
  sample->GEBURTS_DATUM = QDate(1985, 3, 5);
  sample->SPRACHE_ID = 1;
  sample->TELEFON2 = QStringLiteral("333 1234");
  sample->BEHINDERUNG = 1;
  sample->NAME = qdl::addressDisplayName(sample->NAME1, sample->NAME2, sample->VORNAME);
  QVariantMap values{{QStringLiteral("RVS"), 0},
                     {QStringLiteral("INSERTUSER"), QStringLiteral("BENCH")},
                     {QStringLiteral("INSERTDATE"), QDateTime::currentDateTime()},
                     {QStringLiteral("UPDATEUSER"), QString()},
                     {QStringLiteral("UPDATEDATE"), QVariant(QMetaType::fromType<QDateTime>())}};
  for (const qdl::Column& column : sample->Columns()) {
    QVariant value = column.get(*sample);
    switch (column.type()) {
      case qdl::ColumnType::Integer:
        if (column.has(qdl::Column::ZeroAsNull) && value.toInt() == 0) value = QVariant();
        break;
      case qdl::ColumnType::Boolean:
        value = value.toBool() ? 1 : 0;
        break;
      case qdl::ColumnType::String:
        if (column.has(qdl::Column::EmptyAsNull) && value.toString().isEmpty())
          value = QVariant();
        else if (value.toString().isNull())
          value = QStringLiteral("");
        break;
      default:
        break;
    }
    values.insert(column.name(), value);
  }
  return values;
}

void BM_Import(benchmark::State& state) {
  database();
  db::Connection& connection = *database().connection;
  int run = 0;
  const auto ours = [&] {
    const QByteArray file = importFile(importLines(++run * kImportLines));
    return bench::secondsOf([&] {
      const qdl::AddressImportResult result = qdl::importAddresses(
          file, &connection, [](const QString&) { return qdl::ImportDistrictChoice{4}; });
      if (result.Imported != kImportLines) std::abort();
    });
  };
  // The same INSERT the address writes, with the values of a line bound (the whole line as its
  // info), each in a transaction of its own after its new key was drawn.
  auto address = qdl::createRecord<InsertOfAdresse>(&connection);
  const QString insertSql = address->InsertSql();
  QStringList parameters;
  static const QRegularExpression parameter(QStringLiteral(":([A-Za-z_0-9]+)"));
  for (const QRegularExpressionMatch& match : parameter.globalMatch(insertSql))
    if (!parameters.contains(match.captured(1))) parameters << match.captured(1);
  const QVariantMap values = boundValues();
  int rawRun = 0;
  const auto bare = [&] {
    const QStringList lines = importLines(++rawRun * kImportLines);
    return bench::secondsOf([&] {
      auto next =
          connection.prepare(QStringLiteral("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE"));
      auto insert = connection.prepare(insertSql);
      for (int i = 0; i < kImportLines; ++i) {
        connection.startTransaction();
        next->open();
        next->next();
        const int id = next->value(0).toInt();
        next->close();
        for (const QString& name : parameters) {
          if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            insert->setParam(name, id);
          else if (name.compare(QLatin1String("VKEY"), Qt::CaseInsensitive) == 0)
            insert->setParam(name, QStringLiteral("RAW ") + lines[i].section(u';', 0, 0));
          else if (name.compare(QLatin1String("INFO"), Qt::CaseInsensitive) == 0)
            insert->setParam(name, lines[i]);
          else
            insert->setParam(name, values.value(name.toUpper()));
        }
        insert->execute();
        connection.commit();
      }
    });
  };
  bench::measurePairs(state, "import", kImportTarget, ours, bare);
}

}  // namespace

BENCHMARK(BM_ListFirstRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ListResort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  qdl::registerAddressesArea();
  return bench::runBenchmarks(argc, argv);
}

// Cost of the Quarn records and the customer look-up on the accounting system's Firebird
// stand-in, each against the same work bare through platform/sql:
// - 5,000 customers inserted (key from the key function, every column bound) and then each read
//   by key and updated, through TKunden against prepared statements of the same texts (target
//   1.3);
// - the customer look-up's first rows over 50,000 customers against its SELECT on a bare cursor
//   reading the same first packet of 64 rows (target 1.5).
// Ours and bare take turns; afterwards prints each figure's median ratio.

#include "accounting/AccountingService.h"
#include "accounting/fKundenSearch.h"
#include "accounting/uKunden.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/SearchForms.h"
#include "platform/grid/GridView.h"
#include "tests/support/QuarnStandInScript.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

const int kCustomers = bench::sized(5000);
const int kLookupCustomers = bench::sized(50000);
constexpr int kPacket = 64;

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_quarn")) {
    for (const QString& statement : testsupport::quarnStandInStatements()) {
      if (statement.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive))
        connection->prepare(statement)->execute();
      else
        connection->executeImmediate(statement);
    }
    // The stand-in's key functions run only on a connection that carries the mark.
    db::ConnectionParams params = connection->params();
    params.dualKeyFunctions = true;
    connection->close();
    connection->setParams(params);
    connection->open();
  }
  void fillLookup() {
    if (filled) return;
    filled = true;
    connection->executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
            "  WHILE (I <= %1) DO BEGIN\n"
            "    INSERT INTO ADRESSEN (ADRID, FIRMAID, ADRBEZEICHNUNG, ADRSUCHBEGRIFF, ADRSTRASSE, "
            "ADRPLZ, ADRORT, ADRTELEFON, UPDATECNT) VALUES ('002' || LPAD(:I, 11, '0'), '001', "
            "'Name ' || MOD(:I * 7919, %1), 'SUCH' || :I, 'Weg ' || MOD(:I, 311), "
            "LPAD(MOD(:I, 9000) + 1000, 5, '0'), DECODE(MOD(:I, 3), 0, 'Bozen', 1, 'Meran', "
            "'Brixen'), '0471 ' || :I, 0);\n"
            "    INSERT INTO KUNDEN (KUNID, FIRMAID, KUNNUMMER, ADRID, KUNINAKTIV, UPDATECNT) "
            "VALUES "
            "('002' || LPAD(:I, 11, '0'), '001', 100000 + :I, '002' || LPAD(:I, 11, '0'), "
            "MOD(:I, 7), 0);\n"
            "    I = I + 1;\n"
            "  END\n"
            "END")
            .arg(kLookupCustomers));
  }
  bool filled = false;
};

Database& database() {
  static Database instance;
  return instance;
}

// The values a customer gets on both sides.
void fill(TKunden& customer, int number) {
  customer.VKey = QString::number(number);
  customer.ADRID = QStringLiteral("00100000000902");
  customer.KUNKUERZEL = QStringLiteral("K%1").arg(number);
  customer.KUNKREDITLIMIT = 1000 + number;
  customer.KUNBEMERKUNG = QStringLiteral("Kunde %1").arg(number);
}

double throughRecord(int round) {
  auto customer = qdl::createRecord<TKunden>(database().connection.get());
  QStringList keys;
  keys.reserve(kCustomers);
  return bench::secondsOf([&] {
    for (int i = 0; i < kCustomers; ++i) {
      customer->Reset();
      fill(*customer, round * kCustomers + i);
      if (customer->WriteData() != TBaseResult::bcOK) std::abort();
      keys << customer->IDAlpha;
    }
    for (const QString& key : keys) {
      if (!customer->FindByIDAlpha(key)) std::abort();
      customer->KUNBEMERKUNG += QStringLiteral(" geändert");
      if (customer->WriteData() != TBaseResult::bcOK) std::abort();
    }
  });
}

// The same statements bare: the key query, the INSERT and UPDATE texts the record writes (taken
// from a record once), every column bound by name, one transaction per write.
double bare(int round) {
  db::Connection& connection = *database().connection;
  static QString insertSql;
  static QString updateSql;
  static QStringList columns;
  if (insertSql.isEmpty()) {
    auto probe = qdl::createRecord<TKunden>(&connection);
    probe->Reset();
    fill(*probe, -1);
    if (probe->WriteData() != TBaseResult::bcOK) std::abort();
    insertSql = probe->WriteQuery()->sql();
    if (!probe->FindByIDAlpha(probe->IDAlpha) || probe->WriteData() != TBaseResult::bcOK)
      std::abort();
    updateSql = probe->WriteQuery()->sql();
    const QString list = insertSql.section(u'(', 1, 1).section(u')', 0, 0);
    for (const QString& column : list.split(QStringLiteral(", "))) columns << column;
  }
  auto key = connection.prepare(QStringLiteral("SELECT KUNDEN_SEQ_VO ID FROM dual"));
  auto insert = connection.prepare(insertSql);
  auto select =
      connection.prepare(QStringLiteral("select Kunden.* from Kunden where (Kunden.kunid = :K) and "
                                        "(Kunden.FIRMAID = '001')"));
  auto update = connection.prepare(updateSql);
  QStringList keys;
  keys.reserve(kCustomers);
  const QDateTime now = QDateTime::currentDateTime();
  return bench::secondsOf([&] {
    for (int i = 0; i < kCustomers; ++i) {
      const int number = round * kCustomers + i + kCustomers * 1000;
      connection.startTransaction();
      key->open();
      key->next();
      const QString id = QStringLiteral("001") + key->value(0).toString();
      key->close();
      for (const QString& column : columns) insert->setParam(column, QVariant());
      insert->setParam(QStringLiteral("KUNID"), id);
      insert->setParam(QStringLiteral("FIRMAID"), QStringLiteral("001"));
      insert->setParam(QStringLiteral("KUNNUMMER"), QString::number(number));
      insert->setParam(QStringLiteral("ADRID"), QStringLiteral("00100000000902"));
      insert->setParam(QStringLiteral("KUNKUERZEL"), QStringLiteral("K%1").arg(number));
      insert->setParam(QStringLiteral("KUNKREDITLIMIT"), 1000.0 + number);
      insert->setParam(QStringLiteral("KUNBEMERKUNG"), QStringLiteral("Kunde %1").arg(number));
      insert->setParam(QStringLiteral("UPDATECNT"), 0);
      insert->setParam(QStringLiteral("CREATEUSER"), QStringLiteral("BENCH"));
      insert->setParam(QStringLiteral("CREATEDATE"), now);
      insert->execute();
      connection.commit();
      keys << id;
    }
    for (const QString& id : keys) {
      select->setParam(QStringLiteral("K"), id);
      select->open();
      if (!select->next()) std::abort();
      QVariantList values;
      for (int field = 0; field < select->fieldCount(); ++field) values << select->value(field);
      const int version = select->value(QStringLiteral("UPDATECNT")).toInt();
      select->close();
      connection.startTransaction();
      for (int field = 0; field < columns.size(); ++field)
        update->setParam(columns[field], values.value(field));
      update->setParam(QStringLiteral("KUNBEMERKUNG"),
                       values.value(columns.indexOf(QStringLiteral("KUNBEMERKUNG"))).toString() +
                           QStringLiteral(" geändert"));
      update->setParam(QStringLiteral("UPDATECNT"), version);
      update->setParam(QStringLiteral("UPDATEUSER"), QStringLiteral("BENCH"));
      update->setParam(QStringLiteral("UPDATEDATE"), now);
      if (update->execute() != 1) std::abort();
      connection.commit();
    }
  });
}

void BM_CustomersInsertedAndUpdated(benchmark::State& state) {
  int round = 0;
  const auto ours = [&round] { return throughRecord(++round); };
  const auto theirs = [&round] { return bare(round + 100); };
  bench::measurePairs(state, "customers inserted and updated", 1.3, ours, theirs);
}

// The customer look-up as the address window opens it, on a preset that lists every customer.
const QString kPreset = QStringLiteral("Kunden.Kunnummer > 100000");

void BM_CustomerLookupFirstRows(benchmark::State& state) {
  database().fillLookup();
  auto customers = qdl::createRecord<TKunden>(database().connection.get());
  TfmKundenSearch form;
  form.FormCreate();
  form.SetDataObject(customers.get());
  form.SetSelectMode(true);
  form.StartSearch(kPreset, customers->GetDefaultWhere());
  form.show();
  QApplication::processEvents();
  // The same text the list runs, its default order (the customer number) included.
  const QString sql = form.GetSelectSQL(form.CurrentWhere, QString());
  const auto ours = [&] {
    const double seconds =
        bench::secondsOf([&] { form.StartSearch(kPreset, customers->GetDefaultWhere()); });
    QApplication::processEvents();  // the painting, the same for any rows, is left out
    return seconds;
  };
  const auto theirs = [&sql] {
    return bench::firstPacketSeconds(*database().connection, sql, kPacket);
  };
  bench::measurePairs(state, "customer look-up first rows", 1.5, ours, theirs);
  form.SetDataObject(nullptr);
}

}  // namespace

BENCHMARK(BM_CustomersInsertedAndUpdated)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::minTime(1));
BENCHMARK(BM_CustomerLookupFirstRows)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv, [] {
    BaseConfig.Connection = database().connection.get();
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    BaseConfig.OperatorName = QStringLiteral("BENCH");
    qdl::registerSearchForms();
    qdl::registerAccountingClasses();
  });
}

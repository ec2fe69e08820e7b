// Cost of the course participants' bill over a term: 20,000 attendances of 400 courses (five
// participants each, ten dates), through platform/sql against the same work bare.
//   "billing": the bill's rows (its dialog's build, fresh caches, the dialog made beforehand)
//              against the bare cursor over its statement; target at most 1.5;
//   "marking": marking the 20,000 printed attendances billed against the same chunked UPDATEs
//              run bare in one transaction; target at most 1.2.

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "courses/CourseBilling.h"
#include "courses/CoursesService.h"
#include "courses/rDruckAbrechnung_Kurs.h"
#include "framework/sql/uIdLists.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QComboBox>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kBillingTarget = 1.5;
constexpr double kMarkingTarget = 1.2;
constexpr int kAttendances = 20000;
const QDate kFrom(2025, 9, 1);
const QDate kTo(2026, 1, 31);

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_coursebilling")) {
    bench::createBenchSchema(*connection, [](TSchemaRegistry& registry) {
      qdl::registerAddressesSchema(registry);
      qdl::registerCoursesSchema(registry);
    });
    bench::useForRecords(*connection);
    // Participants 1 to 2000, helpers 3001 to 3400; four course types, the first charging the
    // insurance; course c has participants 5c+1 to 5c+5 and one helper, ten dates each.
    connection->executeImmediate(QStringLiteral(
        "execute block as declare a integer = 1; declare c integer = 0; declare p integer; "
        "declare d integer; declare t integer = 0; begin "
        "while (a <= 3400) do begin "
        "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, PLZ, STRASSE, HAUSNUMMER, "
        "    VERSICHERUNGSPRAEMIE, VERSICHERUNG_VERRECHNET) values (:a, 0, 'A' || :a, "
        "    'Name' || :a, 'Vorname', 'Bozen', '39100', 'Weg', '1', 15, 0); "
        "  a = a + 1; end "
        "a = 1; while (a <= 4) do begin "
        "  insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
        "    IS_SET_VERSICH_VERR, IS_INAKTIV) values (10 + :a, 0, 'T' || :a, 0, 10, 0, "
        "    mod(:a, 3), iif(:a = 1, 1, 0), 0); "
        "  a = a + 1; end "
        "insert into FUNKTION (ID, RVS, VKEY, PFERDEWART) values (20, 0, 'Trainer', 0); "
        "while (c < 400) do begin "
        "  insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE, UHRZEIT_VON, "
        "    UHRZEIT_BIS, EINHEITEN, PREIS_PRO_EINHEIT) values (100000 + :c, 0, :c + 1, "
        "    11 + mod(:c, 4), 'Halle', date '2025-09-01', date '2026-01-31', 540, 630, 10, 12.5); "
        "  insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, PREIS_PRO_EINHEIT, "
        "    FUNKTION_ID) values (200000 + :c, 0, 100000 + :c, 3001 + :c, 30, 20); "
        "  p = 1; while (p <= 5) do begin "
        "    insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
        "      (300000 + :c * 10 + :p, 0, 100000 + :c, :c * 5 + :p); "
        "    d = 0; while (d < 10) do begin "
        "      t = t + 1; "
        "      insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, VKEY, KURS_TEILNEHMER_ID, DATUM, "
        "        UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN) values (1000000 + :t, 0, 'Info', "
        "        300000 + :c * 10 + :p, dateadd(:d * 14 day to date '2025-09-01'), 540, 630, 0); "
        "      d = d + 1; end "
        "    p = p + 1; end "
        "  c = c + 1; end end"));
  }
  void resetMarks() {
    connection->executeImmediate(QStringLiteral(
        "update KURS_TEILNEHMER_ANWESEND set ABGERECHNET_TN = 0, ABGERECHNET_TN_DATUM = null"));
  }
};

Database& database() {
  static Database instance;
  return instance;
}

// A new dialog (fresh caches) with the term chosen, all attendances.
std::unique_ptr<TrptDruckAbrechnung_Kurs> billingDialog() {
  database();
  auto dialog = std::make_unique<TrptDruckAbrechnung_Kurs>();
  dialog->InitForm();
  dialog->edDatum_von->SetDateValue(kFrom);
  dialog->edDatum_bis->SetDateValue(kTo);
  dialog->cbDrucken->setCurrentIndex(0);
  return dialog;
}

// The build up to the row sets: the attendances it prints.
QList<int> build(TrptDruckAbrechnung_Kurs& dialog) {
  bool again = false;
  QString overrideFile;
  if (!dialog.BuildReport(again, overrideFile) || dialog.Print.IDs.size() != kAttendances)
    std::abort();
  return dialog.Print.IDs;
}

void BM_Billing(benchmark::State& state) {
  const auto ours = [] {
    const std::unique_ptr<TrptDruckAbrechnung_Kurs> dialog = billingDialog();
    return bench::secondsOf([&dialog] { build(*dialog); });
  };
  qdl::CourseReportFilter filter;
  filter.Von = kFrom;
  filter.Bis = kTo;
  filter.Drucken = 0;
  filter.Kursarten = {11, 12, 13, 14};
  const QString sql = qdl::courseBillingSql(filter);
  const auto bare = [&sql] {
    return bench::secondsOf([&sql] {
      if (bench::readAll(*database().connection, sql) != kAttendances) std::abort();
    });
  };
  bench::measurePairs(state, "billing", kBillingTarget, ours, bare);
}

void BM_Marking(benchmark::State& state) {
  Database& data = database();
  const QList<int> ids = build(*billingDialog());
  const auto ours = [&data, &ids] {
    data.resetMarks();
    return bench::secondsOf([&data, &ids] {
      const qdl::CourseBillingMarks marks = qdl::markCourseBilling(*data.connection, ids, {}, kTo);
      if (!marks.Complete() || marks.Attendances.Marked != kAttendances) std::abort();
    });
  };
  const auto bare = [&data, &ids] {
    data.resetMarks();
    return bench::secondsOf([&data, &ids] {
      db::Connection& connection = *data.connection;
      connection.startTransaction();
      int marked = 0;
      for (qsizetype start = 0; start < ids.size(); start += 1500) {
        auto update = connection.prepare(
            QStringLiteral("update KURS_TEILNEHMER_ANWESEND set ABGERECHNET_TN = :F, "
                           "ABGERECHNET_TN_DATUM = :D, RVS = RVS + 1, UPDATEUSER = :U, "
                           "UPDATEDATE = :T where ") +
            qdl::buildIdListCondition(QStringLiteral("ID"), ids.mid(start, 1500)) +
            QStringLiteral(" and (ABGERECHNET_TN <> :F or ABGERECHNET_TN is null)"));
        update->setParam(QStringLiteral("F"), 1);
        update->setParam(QStringLiteral("D"), kTo);
        update->setParam(QStringLiteral("U"), QStringLiteral("BENCH"));
        update->setParam(QStringLiteral("T"), QDateTime(kTo, QTime(12, 0)));
        marked += update->execute();
      }
      connection.commit();
      if (marked != kAttendances) std::abort();
    });
  };
  bench::measurePairs(state, "marking", kMarkingTarget, ours, bare);
}

}  // namespace

BENCHMARK(BM_Billing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Marking)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  qdl::registerAddressesArea();
  qdl::registerCoursesArea();
  return bench::runBenchmarks(argc, argv);
}

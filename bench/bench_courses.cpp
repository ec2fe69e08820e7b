// Cost of a course read and saved through its record class: a course with 60 participants and
// 6 helpers, found by its ID (as its windows find it) with both lists, every row changed as the
// edit window changes it, and saved in one transaction; against the same SELECTs read bare and
// the same UPDATEs bound bare through platform/sql, writing the same values: the same changes,
// the operator and time of the save, the participant's number left out ("course").
// Target: at most 1.3.
// The course list's first rows over 20,000 courses filtered by a participant (who takes part in
// every tenth), shown in the list after its search starts, against opening the cursor on the
// same SELECT and reading its first packet of 64 rows ("course list"). Target: at most 1.5.

#include "addresses/AddressesService.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "courses/CoursesService.h"
#include "courses/fKursSearch.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr double kTarget = 1.3;
constexpr int kCourse = 500000;
constexpr int kParticipants = 60;
constexpr int kHelpers = 6;
constexpr double kListTarget = 1.5;
constexpr int kListCourses = 20000;
constexpr int kPacket = 64;
// The participant of every tenth listed course.
constexpr int kListParticipant = 900000;

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_courses")) {
    // The address tables too: the sports tables, made with the courses', refer to them.
    bench::createBenchSchema(*connection, [](TSchemaRegistry& registry) {
      qdl::registerAddressesSchema(registry);
      qdl::registerCoursesSchema(registry);
    });
    bench::useForRecords(*connection);
    // 200 other courses with rows of their own, so the lists are found by their key.
    connection->executeImmediate(QStringLiteral(
        "execute block as declare c integer = 0; declare r integer; begin "
        "insert into KURSART (ID, RVS, VKEY, ABRECHNUNGSART, EINHEITEN, TYP, STUNDENFAKTOR, "
        "  IS_SET_VERSICH_VERR, IS_INAKTIV) values (1, 0, 'Reiten', 0, 10, 0, 0, 0, 0); "
        "insert into FUNKTION (ID, RVS, VKEY, PFERDEWART) values (2, 0, 'Trainer', 0); "
        "while (c <= 200) do begin "
        "  insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE, UHRZEIT_VON, "
        "    UHRZEIT_BIS, EINHEITEN, PREIS_PRO_EINHEIT, INFO) values (500000 + :c, 0, :c + 1, 1, "
        "    'Reithalle', date '2025-03-01', date '2025-06-30', 540, 630, 10, 12.5, 'Helm'); "
        "  r = 0; while (r < 60) do begin "
        "    insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID, ANMELDEFORMULAR, INFO, "
        "      UHRZEIT_VON, UHRZEIT_BIS, ATTEST_ARZT) values (600000 + :c * 100 + :r, 0, "
        "      500000 + :c, :r + 1, 1, iif(mod(:r, 5) = 0, 'Diät', null), 540, 630, 1); "
        "    r = r + 1; end "
        "  r = 0; while (r < 6) do begin "
        "    insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, PREIS_PRO_EINHEIT, "
        "      FUNKTION_ID, KILOMETER, IS_KM_HINFAHRT, IS_KM_RUECKFAHRT, "
        "      BETRAG_SONSTIGER_PRO_STUNDE) values (700000 + :c * 10 + :r, 0, 500000 + :c, "
        "      :r + 100, 30, 2, 12.5, 1, 1, 0); "
        "    r = r + 1; end "
        "  c = c + 1; end end"));
    // The list's courses, from 2,000,000 on, with three participants each.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare c integer = 0; begin "
            "while (c < %1) do begin "
            "  insert into KURS (ID, RVS, VKEY, KURSART_ID, SEMINARORT, BEGINN, ENDE) values "
            "    (2000000 + :c, 0, 10000 + :c, 1, 'Halle ' || mod(:c, 50), "
            "    dateadd(mod(:c, 700) day to date '2024-01-01'), "
            "    dateadd(mod(:c, 700) + 90 day to date '2024-01-01')); "
            "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
            "    (3000000 + :c * 3, 0, 2000000 + :c, iif(mod(:c, 10) = 0, %2, 1 + mod(:c, 500))); "
            "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
            "    (3000000 + :c * 3 + 1, 0, 2000000 + :c, 501 + mod(:c, 500)); "
            "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values "
            "    (3000000 + :c * 3 + 2, 0, 2000000 + :c, 1001 + mod(:c, 500)); "
            "  c = c + 1; end end")
            .arg(kListCourses)
            .arg(kListParticipant));
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 5000000"));
  }
};

Database& database() {
  static Database instance;
  return instance;
}

const QString kCourseSelect = QStringLiteral("Select Kurs.* from Kurs where (ID = :ID)");
const QString kHelperSelect = QStringLiteral(
    "Select Kurs_Betreuer.* from Kurs_Betreuer where (KURS_ID = :KURS_ID) order by ID");
const QString kParticipantSelect = QStringLiteral(
    "Select Kurs_Teilnehmer.* from Kurs_Teilnehmer where (KURS_ID = :KURS_ID) order by ID");
// The participant's number, which the record class leaves as it is.
const QString kParticipantNumber = QStringLiteral("VKEY");
// A row read bare: every value by its column name, as the update binds them again.
struct BareRow {
  std::vector<QString> names;
  std::vector<QVariant> values;
};

std::vector<BareRow> readRows(db::Statement& select) {
  std::vector<BareRow> rows;
  select.open();
  std::vector<QString> names;
  for (int i = 0; i < select.fieldCount(); ++i) names.push_back(select.fieldName(i));
  while (select.next()) {
    BareRow row{names, {}};
    for (int i = 0; i < select.fieldCount(); ++i) row.values.push_back(select.value(i));
    rows.push_back(std::move(row));
  }
  select.close();
  return rows;
}

// "Update T set RVS = RVS + 1, C = :C, ... where ID = :ID and (RVS = :RVS or RVS is NULL)" for
// every column of the row but ID, RVS and `skipped`.
QString updateOf(const QString& table, const BareRow& row, const QString& skipped = {}) {
  QStringList sets{QStringLiteral("RVS = RVS + 1")};
  for (const QString& name : row.names)
    if (name != QLatin1String("ID") && name != QLatin1String("RVS") && name != skipped)
      sets << name + QStringLiteral(" = :") + name;
  return QStringLiteral("Update %1 set %2 where ID = :ID and (RVS = :RVS or RVS is NULL)")
      .arg(table, sets.join(QStringLiteral(", ")));
}

void bindRow(db::Statement& update, const BareRow& row, const QString& skipped = {}) {
  for (std::size_t i = 0; i < row.names.size(); ++i)
    if (row.names[i] != skipped) update.setParam(row.names[i], row.values[i]);
}

std::size_t columnOf(const std::vector<BareRow>& rows, const char* name) {
  const std::vector<QString>& names = rows.front().names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == QLatin1String(name)) return i;
  std::abort();
}

// The operator and time of the save, as the record classes stamp every row they write.
void stampRows(std::vector<BareRow>& rows, const QDateTime& now) {
  const std::size_t user = columnOf(rows, "UPDATEUSER");
  const std::size_t date = columnOf(rows, "UPDATEDATE");
  for (BareRow& row : rows) {
    row.values[user] = QStringLiteral("BENCH");
    row.values[date] = now;
  }
}

// Adds `step` to the integer or double column of every row.
void addToColumn(std::vector<BareRow>& rows, const char* name, int step) {
  const std::size_t column = columnOf(rows, name);
  for (BareRow& row : rows) {
    QVariant& value = row.values[column];
    value = value.typeId() == QMetaType::Double ? QVariant(value.toDouble() + step)
                                                : QVariant(value.toInt() + step);
  }
}

void BM_Course(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  auto course = qdl::createRecord<TKurs>();

  const auto ours = [&] {
    return bench::secondsOf([&] {
      if (!course->FindByID(kCourse)) std::abort();
      if (course->Teilnehmer->GetRowCount() != kParticipants ||
          course->Betreuer->GetRowCount() != kHelpers)
        std::abort();
      for (int i = 0; i < kParticipants; ++i) {
        course->Teilnehmer->GotoRow(i);
        course->Teilnehmer->UHRZEIT_BIS += 1;
        course->Teilnehmer->PostRow();
      }
      for (int i = 0; i < kHelpers; ++i) {
        course->Betreuer->GotoRow(i);
        course->Betreuer->KILOMETER += 1;
        course->Betreuer->PostRow();
      }
      course->SetModified(true);
      if (course->WriteData() != TBaseResult::bcOK) std::abort();
    });
  };

  auto selectCourse = connection.prepare(kCourseSelect);
  auto selectHelpers = connection.prepare(kHelperSelect);
  auto selectParticipants = connection.prepare(kParticipantSelect);
  std::unique_ptr<db::Statement> updateCourse;
  std::unique_ptr<db::Statement> updateHelper;
  std::unique_ptr<db::Statement> updateParticipant;
  const auto bare = [&] {
    return bench::secondsOf([&] {
      selectCourse->setParam(QStringLiteral("ID"), kCourse);
      std::vector<BareRow> master = readRows(*selectCourse);
      if (master.size() != 1) std::abort();
      const QVariant id = master.front().values.front();
      selectHelpers->setParam(QStringLiteral("KURS_ID"), id);
      std::vector<BareRow> helpers = readRows(*selectHelpers);
      selectParticipants->setParam(QStringLiteral("KURS_ID"), id);
      std::vector<BareRow> participants = readRows(*selectParticipants);
      addToColumn(participants, "UHRZEIT_BIS", 1);
      addToColumn(helpers, "KILOMETER", 1);
      const QDateTime now = QDateTime::currentDateTime();
      stampRows(master, now);
      stampRows(helpers, now);
      stampRows(participants, now);
      if (!updateCourse) {
        updateCourse = connection.prepare(updateOf(QStringLiteral("Kurs"), master.front()));
        updateHelper =
            connection.prepare(updateOf(QStringLiteral("Kurs_Betreuer"), helpers.front()));
        updateParticipant = connection.prepare(
            updateOf(QStringLiteral("Kurs_Teilnehmer"), participants.front(), kParticipantNumber));
      }
      connection.startTransaction();
      bindRow(*updateCourse, master.front());
      if (updateCourse->execute() != 1) std::abort();
      for (BareRow& row : helpers) {
        bindRow(*updateHelper, row);
        if (updateHelper->execute() != 1) std::abort();
      }
      for (BareRow& row : participants) {
        bindRow(*updateParticipant, row, kParticipantNumber);
        if (updateParticipant->execute() != 1) std::abort();
      }
      connection.commit();
    });
  };
  // One pair outside the count: both sides prepare their statements on first use.
  ours();
  bare();
  bench::measurePairs(state, "course", kTarget, ours, bare);
}

void BM_CourseList(benchmark::State& state) {
  auto course = qdl::createRecord<TKurs>();
  TfmKursSearch form;
  form.SetDataObject(course.get());
  form.FormCreate();
  form.edBeginndatum_von->clear();
  form.edTeilnehmer->setText(QStringLiteral("Teilnehmer"));
  form.edTeilnehmer->LookupID = kListParticipant;
  form.show();
  form.sbStartFilterClick();
  QApplication::processEvents();
  // The participant's 2,000 courses, never the whole table.
  if (form.CurrentWhere.isEmpty() || form.dxDBGrid->QueryModel()->rowCount() == 0) std::abort();
  const QString sql = form.GetSelectSQL(form.CurrentWhere, QString());

  const auto viaList = [&form] {
    const double seconds = bench::secondsOf([&form] { form.sbStartFilterClick(); });
    QApplication::processEvents();  // the painting, the same for any rows, is left out
    return seconds;
  };
  const auto viaCursor = [&sql] {
    return bench::firstPacketSeconds(*database().connection, sql, kPacket);
  };
  bench::measurePairs(state, "course list", kListTarget, viaList, viaCursor);
  form.SetDataObject(nullptr);
}

}  // namespace

BENCHMARK(BM_Course)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20));
BENCHMARK(BM_CourseList)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv, [] { database(); });
}

// Cost of the care case windows on the care plan of 500 cases with three planned activities each.
//   "edit":  a care case with 1,000 service reports, 100 planned activities and 10 further
//            services opened in its edit window (made beforehand; its making is shown apart as
//            "window"), trees filled, against its four SELECTs and one read per distinct address
//            and activity type, bare through platform/sql, every value;
//   "board": the planning board for 31 days into a 1600 × 1000 image against the same SELECT
//            read bare and the same grid and boxes drawn with a bare QPainter.
// Target: at most 1.5 each.

#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "bench/CareBenchDatabase.h"
#include "care/PlanningBoard.h"
#include "care/fBetreuungEdit.h"

#include <QtCore/QSet>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr double kTarget = 1.5;
constexpr int kCase = 900001;
constexpr int kReports = 1000;
constexpr int kActivities = 100;
constexpr int kServices = 10;
constexpr int kBoardDays = 31;
const QDate kBoardStart(2024, 6, 1);
const QSize kBoardSize(1600, 1000);

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_careforms")) {
    bench::createCareTables(*connection);
    bench::addCarePlan(*connection);
    // The case the edit window opens: client 1001, its activities and reports by the twenty
    // workers and four types of the plan, its services by workers too. Its activities ended
    // before the board's first day, so the board reads the plan's 1,500 alone.
    connection->executeImmediate(
        QStringLiteral(
            "execute block as declare n integer = 0; begin "
            "insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, ADRESSE_ID_RECHNUNG, "
            "  PREIS1, PREIS2, PREIS3) values (%1, 0, 9001, 1001, 1001, 20, 55, 0.35); "
            "while (n < %2) do begin "
            "  insert into BETREUUNG_TAETIGKEIT (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, "
            "    TAETIGKEIT_ID, SERIENTYP, BEGINN, ENDE, UHRZEIT_VON, UHRZEIT_BIS, NACHT, "
            "    ST_T_TAGE, ST_W_WOCHE, ST_W_MONTAG, ST_W_DIENSTAG, ST_W_MITTWOCH, "
            "    ST_W_DONNERSTAG, ST_W_FREITAG, ST_W_SAMSTAG, ST_W_SONNTAG, LOHN) values ("
            "    910000 + :n, 0, %1, mod(:n, 20) + 1, 101 + mod(:n, 4), 2, "
            "    dateadd(day, -:n, date '2024-05-01'), date '2024-05-31', 480, 570, 0, 0, "
            "    1 + mod(:n, 2), 1, 0, 1, 0, 1, 0, 0, 15); "
            "  n = n + 1; end "
            "n = 0; while (n < %3) do begin "
            "  insert into BETREUUNG_MELDUNG (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, "
            "    TAETIGKEIT_ID, DATUM, ZEIT_MIN, MENGE, ART, LOHN, ANZAHLKM_GE, ANZAHLKM_RE, "
            "    SPESEN, IS_ZUVERRECHNENBETREUER, ABRECHNUNG_MA, ABRECHNUNG_BT, UHRZEIT_VON, "
            "    UHRZEIT_BIS, INFO) values (920000 + :n, 0, %1, mod(:n, 20) + 1, 101 + mod(:n, 4), "
            "    dateadd(day, -mod(:n, 365), date '2024-06-01'), 60, 0, mod(:n, 2), "
            "    15, mod(:n, 20), 0, 0, 1, 0, 0, 480, 540, 'Bericht ' || :n); "
            "  n = n + 1; end "
            "n = 0; while (n < %4) do begin "
            "  insert into BETREUUNG_DIENST (ID, RVS, BETREUUNG_ID, ADRESSE_ID_DIENST, INFO) "
            "    values (930000 + :n, 0, %1, mod(:n, 20) + 1, 'Dienst ' || :n); "
            "  n = n + 1; end end")
            .arg(kCase)
            .arg(kActivities)
            .arg(kReports)
            .arg(kServices));
  }
};

Database& database() {
  static Database instance;
  return instance;
}

void readAll(db::Statement& statement, int expected) {
  int rows = 0;
  while (statement.next()) {
    for (int field = 0; field < statement.fieldCount(); ++field)
      benchmark::DoNotOptimize(statement.value(field));
    ++rows;
  }
  statement.close();
  if (expected >= 0 && rows != expected) std::abort();
}

void BM_Edit(benchmark::State& state) {
  db::Connection& connection = *database().connection;
  // The window's widgets are made before the clock starts (as the registry hands a window out);
  // what is timed is what opening a case costs: reading it, the lookups and the trees.
  double creation = 0;
  int windows = 0;
  const auto ours = [&creation, &windows] {
    auto record = qdl::createRecord<TBetreuung>();
    qdl::BaseForm* made = nullptr;
    creation += bench::secondsOf([&made] { made = qdl::createForm<TfmBetreuungEdit>(); });
    ++windows;
    qdl::FormRegistry::Instance().Register(QStringLiteral("TfmBetreuungEdit"),
                                           [made] { return made; });
    const double seconds = bench::secondsOf([&record] {
      // As the care case list opens its current row.
      record->SetID(kCase);
      record->ShowEditForm(TEditMode::emChange, false);
      auto* form = dynamic_cast<TfmBetreuungEdit*>(record->fmEditForm());
      if (!form || form->dxMeldung->topLevelItemCount() != kReports ||
          form->dxTaetigkeit->topLevelItemCount() != kActivities)
        std::abort();
    });
    if (auto* form = dynamic_cast<QWidget*>(record->fmEditForm())) form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seconds;
  };
  const auto bare = [&connection] {
    return bench::secondsOf([&connection] {
      const QString key = QString::number(kCase);
      auto master = connection.prepare(QStringLiteral("select * from BETREUUNG where ID = ") + key);
      master->open();
      readAll(*master, 1);
      QSet<int> addresses{1001};
      QSet<int> types;
      for (const char* table : {"BETREUUNG_TAETIGKEIT", "BETREUUNG_MELDUNG", "BETREUUNG_DIENST"}) {
        auto details = connection.prepare(QStringLiteral("select * from %1 where BETREUUNG_ID = %2")
                                              .arg(QString::fromLatin1(table), key));
        details->open();
        const int person = details->fieldIndex(table == std::string("BETREUUNG_DIENST")
                                                   ? QStringLiteral("ADRESSE_ID_DIENST")
                                                   : QStringLiteral("ADRESSE_ID_MITARBEITER"));
        const int type = details->fieldIndex(QStringLiteral("TAETIGKEIT_ID"));
        while (details->next()) {
          for (int field = 0; field < details->fieldCount(); ++field)
            benchmark::DoNotOptimize(details->value(field));
          addresses.insert(details->value(person).toInt());
          if (type >= 0) types.insert(details->value(type).toInt());
        }
        details->close();
      }
      auto address = connection.prepare(QStringLiteral("select * from ADRESSE where ID = :ID"));
      for (int id : addresses) {
        address->setParam(QStringLiteral("ID"), id);
        address->open();
        readAll(*address, 1);
      }
      auto type = connection.prepare(QStringLiteral("select * from TAETIGKEIT where ID = :ID"));
      for (int id : types) {
        type->setParam(QStringLiteral("ID"), id);
        type->open();
        readAll(*type, 1);
      }
    });
  };
  bench::measurePairs(state, "edit", kTarget, ours, bare);
  state.counters["window"] = creation / windows;
}

// The condition the board window puts on the activities: not ended before the first day.
QString boardWhere() {
  return QStringLiteral(" where ") +
         BuildSqlConditionDate(QStringLiteral("Betreuung_taetigkeit.Ende"), QStringLiteral(">="),
                               kBoardStart.startOfDay(), false) +
         QStringLiteral(" or (Betreuung_taetigkeit.Ende is null)");
}

void BM_Board(benchmark::State& state) {
  database();
  qdl::PlanningBoard board;
  QImage image(kBoardSize, QImage::Format_RGB32);
  const QString where = boardWhere();
  const auto ours = [&] {
    return bench::secondsOf([&] {
      board.BoardStartDate = kBoardStart;
      QPainter canvas(&image);
      board.DrawPlanningBoard(kBoardDays, 0, canvas, image.width(), image.height(), where);
      if (board.RowTotal == 0) std::abort();
    });
  };
  ours();
  // The boxes the board drew, for the bare painter to draw again.
  std::vector<std::pair<QRect, QColor>> boxes;
  for (const qdl::Appointment& a : *board.Appointments)
    if (a.Left)
      boxes.emplace_back(QRect(QPoint(*a.Left, *a.Top), QPoint(*a.Right - 1, *a.Bottom - 1)),
                         QColor(0, 255, 0));
  const QString sql = bench::appointmentSelect(where);
  QImage bareImage(kBoardSize, QImage::Format_RGB32);
  const auto bare = [&] {
    return bench::secondsOf([&] {
      auto statement = database().connection->prepare(sql);
      statement->open();
      readAll(*statement, 1500);
      QPainter canvas(&bareImage);
      canvas.fillRect(bareImage.rect(), Qt::white);
      const int width = board.BoardColumnWidth;
      canvas.setPen(QPen(QColor(128, 128, 128), 1));
      for (int x = qdl::kBoardLabelWidth + width; x < bareImage.width(); x += width)
        canvas.drawLine(x, 35, x, bareImage.height());
      for (int y = qdl::kBoardFirstRowLine; y < bareImage.height() - 4; y += qdl::kBoardRowHeight)
        canvas.drawLine(0, y, bareImage.width(), y);
      for (const auto& [rect, colour] : boxes) canvas.fillRect(rect, colour);
    });
  };
  bench::measurePairs(state, "board", kTarget, ours, bare);
  state.counters["appointments"] = static_cast<double>(board.Appointments->size());
  state.counters["boxes"] = static_cast<double>(boxes.size());
}

}  // namespace

// Opening a case takes some 20 ms, so that one pair slowed by another process moved a median of
// five by a tenth; 21 pairs cost a second and hold it to a few hundredths.
BENCHMARK(BM_Edit)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(21));
BENCHMARK(BM_Board)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  bench::registerCareWindows();
  return bench::runBenchmarks(argc, argv);
}

// Cost of the search list over the bare cursor on 100,000 address rows: the first rows in the
// shown list after it starts its search, and the rows again after a click on a column header
// (sorted by the server), each against opening the cursor on the same SELECT and reading the
// same first packet of 64 rows. The list's time ends when its grid holds the rows and knows the
// selection; the painting that follows (a page of rows, whatever they are) is left out. List and
// cursor take turns; afterwards prints each figure's median ratio (targets: at most 1.5).

#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseVKey.h"
#include "framework/ui/fBaseSearch.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

const int kRows = bench::sized(100000);  // a fiftieth in a short run
constexpr int kPacket = 64;
constexpr double kTargetRatio = 1.5;

class TAdresse : public TBaseVKey {
  QDL_RECORD_CLASS(TAdresse)
 public:
  using TBaseVKey::TBaseVKey;
  QString Name1;
  QString Ort;

 protected:
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"NAME1", &TAdresse::Name1}, {"ORT", &TAdresse::Ort}};
    return columns;
  }
};

struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_search")) {
    connection->executeImmediate(
        "CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY, RVS INTEGER, "
        "VKEY VARCHAR(20) NOT NULL UNIQUE, NAME1 VARCHAR(40), VORNAME VARCHAR(30), "
        "STRASSE VARCHAR(40), PLZ VARCHAR(10), ORT VARCHAR(30), TELEFON VARCHAR(30))");
    connection->executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
            "  WHILE (I <= %1) DO BEGIN\n"
            "    INSERT INTO ADRESSE VALUES (:I, 1, LPAD(:I, 8, '0'), "
            "      'Name ' || MOD(:I * 7919, %1), 'Vorname ' || MOD(:I, 97), "
            "      'Weg ' || MOD(:I, 311), LPAD(MOD(:I, 9000) + 1000, 5, '0'), "
            "      DECODE(MOD(:I, 5), 0, 'Bozen', 1, 'Meran', 2, 'Brixen', 3, 'Bruneck', 'Lana'), "
            "      '0471 ' || :I);\n"
            "    I = I + 1;\n"
            "  END\n"
            "END")
            .arg(kRows));
  }
};

Database& database() {
  static Database instance;
  return instance;
}

const QString kSelect = QStringLiteral(
    "select ADRESSE.ID, ADRESSE.VKEY, ADRESSE.NAME1, ADRESSE.VORNAME, ADRESSE.STRASSE, "
    "ADRESSE.PLZ, ADRESSE.ORT, ADRESSE.TELEFON from ADRESSE ");

// The address search list: its columns and SELECT.
class TfmAdresseSearch : public TfmBaseSearch {
  Q_OBJECT
 public:
  TfmAdresseSearch() {
    setObjectName(QStringLiteral("fmAdresseSearch"));
    grid::ViewState& state = dxDBGrid->State();
    for (const char* field : {"VKEY", "NAME1", "VORNAME", "STRASSE", "PLZ", "ORT", "TELEFON"})
      state.AddColumn(QStringLiteral("dxDBGrid") + field, field, field);
    state.NotifyChanged();
    FormCreate();
  }
  QString GetSelectSQL(const QString& where, const QString& order) override {
    return kSelect + where + u' ' + BuildOrderBy(order);
  }
};

double CursorSeconds(const QString& sql) {
  return bench::firstPacketSeconds(*database().connection, sql, kPacket);
}

struct SearchList {
  std::unique_ptr<TAdresse> adresse = qdl::createRecord<TAdresse>(database().connection.get());
  TfmAdresseSearch form;
  SearchList() {
    form.SetDataObject(adresse.get());
    form.StartSearch(QString(), QString());
    form.show();
    QApplication::processEvents();
  }
  ~SearchList() { form.SetDataObject(nullptr); }
};

void BM_FirstRowsShown(benchmark::State& state) {
  SearchList list;
  const auto viaList = [&list] {
    const double seconds =
        bench::secondsOf([&list] { list.form.StartSearch(QString(), QString()); });
    QApplication::processEvents();  // the painting, the same for any rows, is left out
    return seconds;
  };
  const QString sql = kSelect + QStringLiteral(" order by ADRESSE.VKEY");
  bench::measurePairs(state, "search list first rows", kTargetRatio, viaList,
                      [&sql] { return CursorSeconds(sql); });
}

void BM_HeaderResort(benchmark::State& state) {
  SearchList list;
  grid::Column* name = list.form.dxDBGrid->State().ColumnByName(QStringLiteral("dxDBGridNAME1"));
  // Each click turns the direction: the cursor side runs the order the click gives.
  bool descending = false;
  const auto viaList = [&] {
    descending = !list.form.dxDBGrid->State().SortItems().empty() &&
                 !list.form.dxDBGrid->State().SortItems().front().Descending;
    const double seconds = bench::secondsOf([&] { list.form.dxDBGrid->SortByColumn(name, false); });
    QApplication::processEvents();
    return seconds;
  };
  const auto viaCursor = [&] {
    return CursorSeconds(kSelect + (descending ? QStringLiteral(" order by NAME1 Desc")
                                               : QStringLiteral(" order by NAME1")));
  };
  bench::measurePairs(state, "search list re-sort by header", kTargetRatio, viaList, viaCursor);
}

}  // namespace

BENCHMARK(BM_FirstRowsShown)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));
BENCHMARK(BM_HeaderResort)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(4));

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  return bench::runBenchmarks(argc, argv,
                              [] { BaseConfig.Connection = database().connection.get(); });
}

#include "bench_search.moc"

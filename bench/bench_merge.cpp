// Cost of the mail merge: the data file of 100,000 rows written from the data source's SQL
// against a bare cursor reading the same rows on an attachment of its own, as the data source
// does (target: at most 1.5), and one merge of 5,000 rows
// against ten merges of 500 (target: at most 1.2, the merge grows with its rows and nothing
// else). Each side takes turns; afterwards prints each figure's median ratio.

#include "addresses/MailMergeQuery.h"
#include "base/uDebugLog.h"
#include "bench/BenchSupport.h"
#include "platform/office/DocxMerge.h"
#include "platform/office/HtmlDataFile.h"
#include "tests/support/DocxFixtures.h"

#include <QtCore/QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const int kDataRows = bench::sized(100000);
constexpr int kMergeRows = 5000;
constexpr int kMergeParts = 10;

const char* const kSourceSql = "select ID, NAME1, VORNAME, STRASSE, PLZ, ORT from ADRESSE";

void fillAddresses(db::Connection& connection) {
  connection.executeImmediate(QStringLiteral(
      "create table ADRESSE (ID integer not null primary key, NAME1 varchar(60), VORNAME "
      "varchar(60), STRASSE varchar(60), PLZ varchar(8), ORT varchar(60))"));
  connection.startTransaction();
  auto insert = connection.prepare(
      QStringLiteral("insert into ADRESSE values (:ID, :NAME1, :VORNAME, :STRASSE, :PLZ, :ORT)"));
  for (int id = 1; id <= kDataRows; ++id) {
    insert->setParam(QStringLiteral("ID"), id);
    insert->setParam(QStringLiteral("NAME1"), QStringLiteral("Müller & Söhne %1").arg(id));
    insert->setParam(QStringLiteral("VORNAME"), QStringLiteral("Jürgen"));
    insert->setParam(QStringLiteral("STRASSE"), QStringLiteral("Bahnhofstraße %1").arg(id % 200));
    insert->setParam(QStringLiteral("PLZ"), QStringLiteral("39100"));
    insert->setParam(QStringLiteral("ORT"), QStringLiteral("Bozen"));
    insert->execute();
  }
  connection.commit();
}

// One database for every run of the benchmark: the client library keeps its first root.
bench::BenchDatabase& addressDatabase() {
  static bench::BenchDatabase database(QStringLiteral("bench_merge"));
  static const bool filled = (fillAddresses(*database.connection), true);
  (void)filled;
  return database;
}

void BM_DataFile(benchmark::State& state) {
  bench::BenchDatabase& database = addressDatabase();
  const QString file = database.folder.filePath(QStringLiteral("daten.htm"));
  const auto ours = [&] {
    return bench::costOf([&] {
      qdl::MailMergeQuery query(database.connection.get());
      benchmark::DoNotOptimize(query.ExportHtml(QString::fromLatin1(kSourceSql), file, -1));
    });
  };
  // The data source reads on an attachment of its own, opened for the run: under the server
  // mode of the program's databases each attachment has a page cache of its own, which starts
  // empty, reads every page from the file and is unmapped again at the end. That costs some
  // machines several times what it costs others (a virtual machine's unmapping, its file
  // system in memory), so the bare side reads through an attachment of its own as well.
  const auto bare = [&] {
    return bench::costOf([&] {
      const auto reader = db::createConnection(database.connection->params());
      reader->open();
      db::TransactionOptions options;
      options.readOnly = true;
      reader->startTransaction(options);
      bench::readAll(*reader, QString::fromLatin1(kSourceSql));
      reader->close();
    });
  };
  // CPU time: the engine reads on this thread, the file goes to a folder in memory.
  bench::measurePairs(state, "data file of 100,000 rows", 1.5, bench::Clock::Cpu, ours, bare);
}

office::MergeData mergeRows(int count) {
  office::MergeData data;
  data.fields =
      QStringList{QStringLiteral("NAME1"), QStringLiteral("VORNAME"), QStringLiteral("STRASSE"),
                  QStringLiteral("ORT"), QStringLiteral("ZUSATZ")};
  for (int row = 0; row < count; ++row)
    data.rows.append({QStringLiteral("Müller & Söhne %1").arg(row), QStringLiteral("Jürgen"),
                      QStringLiteral("Bahnhofstraße %1").arg(row), QStringLiteral("Bozen"),
                      row % 2 ? QString() : QStringLiteral("c/o Hof")});
  return data;
}

QByteArray field(const char* name) {
  return QByteArray(
             "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
             "xml:space=\"preserve\"> MERGEFIELD ") +
         name +
         " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>x</w:t>"
         "</w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

void BM_Merge(benchmark::State& state) {
  QTemporaryDir dir(bench::BenchDatabase::folderTemplate(QStringLiteral("bench_merge")));
  const QString letter = dir.filePath(QStringLiteral("Brief.docx"));
  QByteArray body = "<w:p>" + field("VORNAME") + "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>" +
                    field("NAME1") + "</w:p><w:p>" + field("ZUSATZ") + "</w:p><w:p>" +
                    field("STRASSE") + "</w:p><w:p>" + field("ORT") + "</w:p>";
  for (int i = 0; i < 20; ++i)
    body += "<w:p><w:r><w:t>Wir laden Sie herzlich zu unserer Versammlung ein.</w:t></w:r></w:p>";
  testsupport::writeDocx(letter, body);
  const QString target = dir.filePath(QStringLiteral("Serienbrief.docx"));
  const office::MergeData whole = mergeRows(kMergeRows);
  const office::MergeData part = mergeRows(kMergeRows / kMergeParts);
  const auto ours = [&] {
    return bench::secondsOf(
        [&] { benchmark::DoNotOptimize(office::mergeDocx(letter, whole, target)); });
  };
  const auto bare = [&] {
    return bench::secondsOf([&] {
      for (int i = 0; i < kMergeParts; ++i)
        benchmark::DoNotOptimize(office::mergeDocx(letter, part, target));
    });
  };
  bench::measurePairs(state, "merge of 5,000 rows against ten of 500", 1.2, ours, bare);
}

}  // namespace

BENCHMARK(BM_DataFile)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bench::keepFreedMemory();
  // As in the program with its debug log switched off.
  qdl::setDebugLogSink([](const QString&, const QString&) {});
  return bench::runBenchmarks(argc, argv);
}

// Cost of the personnel area's two heavy steps, each against the same work done bare: 200
// contract documents generated from their template against reading the contracts on a bare
// cursor and writing the template's archive 200 times, its main part passed through Qt's XML
// stream reader and writer with the placeholders replaced (target 1.5), and the contract overview
// of 20,000 contracts against its statement on a bare cursor (target 1.5). Each side takes turns;
// afterwards prints each figure's median ratio. Besides, the fill of one paragraph of 15,000 to
// 60,000 placeholders, which is to grow in step with them. A short run takes a
// fiftieth of each count.

#include "addresses/AddressesService.h"
#include "base/uDebugLog.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSchema.h"
#include "personnel/ContractGeneration.h"
#include "personnel/PersonnelService.h"
#include "personnel/fPersonal_VertragUebersicht.h"
#include "platform/office/DocxFill.h"
#include "platform/zip/ZipArchive.h"
#include "tests/support/DocxFixtures.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>
#include <QtWidgets/QComboBox>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

const int kDocuments = bench::sized(200);
const int kEmployees = bench::sized(2000);
const int kOverviewContracts = kEmployees * 10;

void registerTables(TSchemaRegistry& registry) {
  qdl::registerAddressesSchema(registry);
  qdl::registerPersonnelSchema(registry);
}

// 200 employees with one contract each on the template, and 20,000 contracts without one for
// the overview, spread over 2,000 employees.
struct Database : bench::BenchDatabase {
  Database() : BenchDatabase(QStringLiteral("bench_personnel")) {
    bench::createBenchSchema(*connection, registerTables);
    bench::useForRecords(*connection);
    vorlage = folder.filePath(QStringLiteral("Vorlage.docx"));
    QByteArray body;
    for (const QString& placeholder : qdl::contractPlaceholders()) {
      QByteArray escaped = placeholder.toUtf8();
      escaped.replace("<", "&lt;").replace(">", "&gt;");
      body += "<w:p><w:r><w:t xml:space=\"preserve\">" + escaped + "</w:t></w:r></w:p>";
    }
    for (int i = 0; i < 40; ++i)
      body += "<w:p><w:r><w:t>Zwischen dem Verein und der Mitarbeiterin wird vereinbart.</w:t>"
              "</w:r></w:p>";
    testsupport::writeDocx(vorlage, body);
    connection->executeImmediate(
        QStringLiteral("execute block as declare p integer = 1; declare c integer = 0; begin "
                       "while (p <= %1) do begin "
                       "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, STRASSE, PLZ, ORT) "
                       "    values (:p, 0, 'A' || :p, 'Name' || :p, 'Anna', 'Via Roma', '39100', "
                       "    'Bozen'); "
                       "  insert into PERSONAL (ID, RVS, VKEY, ADRESSE_ID, IS_INAKTIV) values "
                       "    (100000 + :p, 0, 'P' || :p, :p, 0); "
                       "  c = 0; while (c < 10) do begin "
                       "    insert into PERSONAL_VERTRAG (ID, RVS, PERSONAL_ID, DATUM, DATUM_VON, "
                       "      BESCHREIBUNG, MATRIKELNUMMER) values (200000 + :p * 10 + :c, 0, "
                       "      100000 + :p, dateadd(day, :c, date '2024-01-01'), date '2024-01-01', "
                       "      'Vertrag', 'M' || :p); "
                       "    c = c + 1; end "
                       "  p = p + 1; end end")
            .arg(kEmployees));
    // The documents: one contract of each of the first kDocuments employees names the template.
    auto update = connection->prepare(
        QStringLiteral("update PERSONAL_VERTRAG set WORDVORLAGE = :V where ID - 200000 < :N and "
                       "mod(ID, 10) = 0"));
    update->setParam(QStringLiteral("V"), vorlage);
    update->setParam(QStringLiteral("N"), kDocuments * 10 + 10);
    update->execute();
  }
  QString vorlage;
};

Database& database() {
  static Database db;
  return db;
}

void BM_ContractDocuments(benchmark::State& state) {
  Database& db = database();
  const QString where = QStringLiteral("Personal_vertrag.WORDVORLAGE is not null");
  // The bare side does the same work without our layer: the contracts read on a bare cursor, and
  // for each one the template read, its main part passed from Qt's XML stream reader to its
  // writer with the placeholders replaced in the texts (by values of the row), and the archive
  // written. Like ours, it writes each document into a folder of its own, over the one the round
  // before wrote: both make and replace as many files, whose cost differs more between file
  // systems than that of rewriting one file.
  QStringList copies;
  for (int i = 0; i < kDocuments; ++i) {
    const QString folder = db.folder.filePath(QStringLiteral("Kopien/%1").arg(i));
    QDir().mkpath(folder);
    copies << folder + QStringLiteral("/Vertrag.docx");
  }
  auto contracts =
      db.connection->prepare(qdl::createRecord<TPersonal_vertragView>(db.connection.get())
                                 ->SelectStatement(QStringLiteral("where ") + where));
  const QStringList placeholders = qdl::contractPlaceholders();
  const auto filled = [&placeholders](const QByteArray& xml, const QStringList& values) {
    QByteArray out;
    QXmlStreamReader reader(xml);
    QXmlStreamWriter writer(&out);
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::Characters) {
        writer.writeCurrentToken(reader);
        continue;
      }
      QString text = reader.text().toString();
      for (qsizetype i = 0; i < placeholders.size(); ++i)
        text.replace(placeholders[i], values[i % values.size()], Qt::CaseInsensitive);
      writer.writeCharacters(text);
    }
    return out;
  };
  const auto ours = [&] {
    return bench::costOf([&] {
      qdl::ContractGenerator generator(db.connection.get());
      // Each round writes the same documents again, as before the documents were numbered.
      generator.ConfirmReplace = [](const QString&) { return true; };
      if (generator.Run(where).size() != kDocuments) std::abort();
    });
  };
  const auto bare = [&] {
    return bench::costOf([&] {
      int written = 0;
      contracts->open();
      for (; contracts->next(); ++written) {
        QStringList values;
        for (int i = 0; i < contracts->fieldCount(); ++i) values << contracts->value(i).toString();
        QList<archive::Entry> entries;
        archive::readEntries(db.vorlage, &entries, nullptr);
        for (archive::Entry& entry : entries)
          if (entry.name == u"word/document.xml") entry.data = filled(entry.data, values);
        archive::writeEntries(copies[written], entries, 6, nullptr);
      }
      contracts->close();
      if (written != kDocuments) std::abort();
    });
  };
  // CPU time: reading, zipping and writing into a folder in memory wait on nothing.
  bench::measurePairs(state, "200 contract documents", 1.5, bench::Clock::Cpu, ours, bare);
}

void BM_ContractOverview(benchmark::State& state) {
  Database& db = database();
  auto view = qdl::createRecord<TPersonal_vertragView>(db.connection.get());
  const QString sql = view->SelectStatement(QString());
  const auto ours = [&] {
    return bench::secondsOf([&] {
      auto* window = new TfmPersonal_VertragUebersicht;
      window->cbIs_Inaktiv->setCurrentIndex(2);
      window->sbStartFilterClick();
      benchmark::DoNotOptimize(window->ListedIDs().size() == kOverviewContracts);
      delete window;
    });
  };
  const auto bare = [&] {
    return bench::secondsOf([&] { bench::readAll(*db.connection, sql); });
  };
  bench::measurePairs(state, "contract overview of 20,000 contracts", 1.5, ours, bare);
}

// One paragraph of n placeholders (every other one split over two runs) filled with the 24
// contract values. When each replacement rewrote the paragraph's text, 15,000 / 30,000 / 60,000
// took 8.3 / 34 / 306 s of CPU here; one rewrite per placeholder: 0.9 / 0.9 / 2.3 s (load 22),
// about what reading and writing the part's XML takes without any placeholder.
void BM_FillOneParagraph(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QTemporaryDir folder;
  const QString vorlage = folder.filePath(QStringLiteral("Vorlage.docx"));
  const QString target = folder.filePath(QStringLiteral("Vertrag.docx"));
  QByteArray runs;
  for (int i = 0; i < count; ++i)
    runs += i % 2 ? "<w:r><w:t>&lt;Name1&gt;" + QByteArray::number(i) + "</w:t></w:r>"
                  : "<w:r><w:t>&lt;Vor</w:t></w:r><w:r><w:t>name&gt;" + QByteArray::number(i) +
                        "</w:t></w:r>";
  testsupport::writeDocx(vorlage, "<w:p>" + runs + "</w:p>");
  QList<office::Placeholder> placeholders;
  for (const QString& placeholder : qdl::contractPlaceholders())
    placeholders.append({placeholder, QStringLiteral("Wert")});
  for (auto _ : state) {
    const office::FillOutcome outcome = office::fillDocx(vorlage, placeholders, target);
    if (!outcome.ok) state.SkipWithError(outcome.error.toStdString().c_str());
  }
}

}  // namespace

BENCHMARK(BM_ContractDocuments)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));
BENCHMARK(BM_ContractOverview)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));
// Last: its large paragraphs leave the heap grown, after which the bare side of the pairs above
// got far faster than ours (allocation, not the work measured, decided their ratio).
BENCHMARK(BM_FillOneParagraph)
    ->Arg(bench::sized(15000))
    ->Arg(bench::sized(30000))
    ->Arg(bench::sized(60000))
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->MinTime(bench::minTime(0.5));

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  bench::keepFreedMemory();
  // As in the program with its debug log switched off.
  qdl::setDebugLogSink([](const QString&, const QString&) {});
  qdl::registerPersonnelArea();
  return bench::runBenchmarks(argc, argv);
}

// Cost of the document folders over the file system's own work: the file list of a folder of
// 10,000 documents of 20 types against readdir with one stat per entry (target: at most 1.5), and
// a dropped folder of 2,000 files, and one of 20,000 (the full run only), against copying them
// with QFile::copy (target: at most 1.5 for both: the drop's cost grows as its work does). Each
// side takes turns; afterwards prints each figure's median ratio.

#include "addresses/fDokumentenexplorer.h"
#include "addresses/uDocumentFolders.h"
#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "bench/BenchApplication.h"
#include "bench/BenchSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QTreeWidget>

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <vector>

namespace {

constexpr int kListedFiles = 10000;
constexpr int kTypes = 20;
constexpr int kDroppedFiles = 2000;
constexpr int kManyDroppedFiles = 20000;

void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

// A temporary folder in memory where the machine offers it, so disk waits do not drown the
// difference.
QString scratchFolder(QTemporaryDir& dir) { return dir.path() + u'/'; }

// The file list against the system's own work for it: readdir and one stat per entry, the names
// decoded, the times left as numbers. Qt's own listing (QDir::entryInfoList with each entry's size
// and local time) is no fair bare side: it looks the time zone up for every date, which ours does
// once per stretch between two time changes.
void BM_LoadFileList(benchmark::State& state) {
  QTemporaryDir dir(bench::BenchDatabase::folderTemplate(QStringLiteral("bench_documents")));
  const QString root = scratchFolder(dir) + QStringLiteral("root/");
  const QString folder = root + QStringLiteral("4711/");
  QDir().mkpath(folder);
  for (int i = 0; i < kListedFiles; ++i)
    writeFile(folder + QStringLiteral("Dokument %1.t%2").arg(i).arg(i % kTypes), "x");
  TfrmDokumentenexplorer frame;
  frame.DocumentRoot = root;
  frame.CurrentFolder = folder;
  frame.ShowFolder(true);
  QTreeWidgetItem* node = frame.cxStruktur->topLevelItem(0);
  const auto ours = [&] { return bench::costOf([&] { frame.LoadFileList(node); }); };
  const auto bare = [&] {
    return bench::costOf([&] {
      struct Entry {
        QString name;
        qint64 size;
        qint64 modified;
      };
      std::vector<Entry> entries;
      DIR* listing = ::opendir(QFile::encodeName(folder).constData());
      if (!listing) return;
      while (const dirent* entry = ::readdir(listing)) {
        if (entry->d_name[0] == '.') continue;
        struct stat status {};
        if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) != 0) continue;
        entries.push_back(
            {QFile::decodeName(entry->d_name), static_cast<qint64>(status.st_size),
             static_cast<qint64>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000});
      }
      ::closedir(listing);
      benchmark::DoNotOptimize(entries);
    });
  };
  // CPU time: listing a folder in memory is system time, no waiting for a disk.
  bench::measurePairs(state, "file list of 10,000 documents", 1.5, bench::Clock::Cpu, ours, bare);
}

void BM_DropFolder(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  QTemporaryDir dir(bench::BenchDatabase::folderTemplate(QStringLiteral("bench_documents")));
  const QString base = scratchFolder(dir);
  const QString source = base + QStringLiteral("desktop/Akte/");
  for (int i = 0; i < files; ++i) {
    const QString sub = source + QStringLiteral("teil%1/").arg(i % 20);
    QDir().mkpath(sub);
    writeFile(sub + QStringLiteral("Dokument %1.pdf").arg(i), QByteArray(4096, 'p'));
  }
  const QString root = base + QStringLiteral("root/");
  TfrmDokumentenexplorer frame;
  frame.DocumentRoot = root;
  frame.DeleteAfterInsert = false;
  int run = 0;
  const auto ours = [&] {
    const QString folder = root + QStringLiteral("ours%1/").arg(run);
    QDir().mkpath(folder);
    frame.CurrentFolder = folder;
    frame.ShowFolder(true);
    QTreeWidgetItem* node = frame.cxStruktur->topLevelItem(0);
    const bench::Cost cost =
        bench::costOf([&] { frame.DropFiles({qdl::withoutFinalSlash(source)}, node); });
    QDir(folder).removeRecursively();
    return cost;
  };
  const auto bare = [&] {
    const QString folder = root + QStringLiteral("bare%1/Akte/").arg(run++);
    const bench::Cost cost = bench::costOf([&] {
      for (int i = 0; i < files; ++i) {
        const QString part = QStringLiteral("teil%1/").arg(i % 20);
        QDir().mkpath(folder + part);
        const QString name = part + QStringLiteral("Dokument %1.pdf").arg(i);
        QFile::copy(source + name, folder + name);
      }
    });
    QDir(folder).removeRecursively();
    return cost;
  };
  // CPU time: the copies go from one folder in memory to another, on this thread, nothing synced.
  const std::string count = files == kDroppedFiles ? "2,000" : "20,000";
  bench::measurePairs(state, "dropped folder of " + count + " files", 1.5, bench::Clock::Cpu, ours,
                      bare);
}

}  // namespace

BENCHMARK(BM_LoadFileList)->Unit(benchmark::kMillisecond)->MinTime(bench::minTime(2));
// 20,000 files only in the full run: the tests' short run shows that the drop runs at all.
BENCHMARK(BM_DropFolder)
    ->Apply([](benchmark::internal::Benchmark* drop) {
      drop->Arg(kDroppedFiles);
      if (!bench::shortRun()) drop->Arg(kManyDroppedFiles);
    })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(bench::minTime(2));

// The program shows its report of the copied files; here nobody reads it.
class SilentDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString&, qdl::MsgDlgType, std::uint32_t) override { return qdl::mrNo; }
};

int main(int argc, char** argv) {
  bench::OffscreenApplication app(argc, argv);
  bench::keepFreedMemory();
  // As in the program with its debug log switched off.
  qdl::setDebugLogSink([](const QString&, const QString&) {});
  qdl::setMessageDialogService(std::make_shared<SilentDialogs>());
  return bench::runBenchmarks(argc, argv);
}

// The folders of the program's runs below the private temporary folder: a start removes those of
// runs that have ended, and nothing of a run that lives (a backup's .bak in it), on one machine's
// disk and where the cache lies on a share that two machines reach, each through a mount of its
// own (a file lock taken through one is not seen through the other). Another machine's ended
// run keeps its folder until it is older than the age.

#include "platform/office/uPrivateFolders.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/OtherSeat.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace test_run_folders {

using testsupport::OtherSeat;

// The names of the files the runs left in `cache`, each run's in its own folder.
QStringList FilesOfRuns(const QString& cache) {
  QStringList found;
  QDirIterator each(cache, {QStringLiteral("*.bak")}, QDir::Files, QDirIterator::Subdirectories);
  while (each.hasNext()) found << QFileInfo(each.next()).fileName();
  found.sort();
  return found;
}

// A start of the program with its cache in `cache`; `bak`, where given, is what the run then
// puts into its own folder, as a backup puts its .bak.
OtherSeat::Step Start(const QString& cache, const QString& bak = QString()) {
  return [cache, bak] {
    office::setPrivateTempFolder(cache);
    if (!office::claimRunTempFolder()) return false;
    if (bak.isEmpty()) return true;
    QFile file(QDir(office::privateTempFolder()).filePath(bak));
    return file.open(QIODevice::WriteOnly) && file.write("gbak") == 4;
  };
}

TEST(RunFolders, AStartRemovesTheFoldersOfEndedRunsOnlyAndAnotherMachinesAfterTheirAge) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const testsupport::TwoMachinesShare machines(dir.path());
  struct Place {
    const char* name;
    QString cache;      // where the cache lies, for every run but the last
    QString laterView;  // the same for the start that comes later
    QString folder;     // the cache's own folder
  };
  std::vector<Place> places{{"one machine's disk", dir.filePath("lokal/tmp"),
                             dir.filePath("lokal/tmp"), dir.filePath("lokal/tmp")}};
  if (machines)
    places.push_back({"a share two machines reach", dir.filePath("a/tmp"), dir.filePath("b/tmp"),
                      machines.Shared + QStringLiteral("/tmp")});
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    OtherSeat living(OtherSeat::ThisMachine, {Start(place.cache, QStringLiteral("lebt.bak"))});
    OtherSeat elsewhere(OtherSeat::AnotherMachine,
                        {Start(place.cache, QStringLiteral("lebt-anderswo.bak"))});
    if (!elsewhere) GTEST_SKIP() << elsewhere.Reason().toStdString();
    OtherSeat ended(OtherSeat::ThisMachine, {Start(place.cache, QStringLiteral("beendet.bak"))});
    OtherSeat endedElsewhere(OtherSeat::AnotherMachine,
                             {Start(place.cache, QStringLiteral("beendet-anderswo.bak"))});
    for (OtherSeat* seat : {&living, &elsewhere, &ended, &endedElsewhere})
      ASSERT_TRUE(seat->Next());
    const QString endedElsewhereLock =
        QFileInfo(QDirIterator(place.folder, {QStringLiteral("beendet-anderswo.bak")}, QDir::Files,
                               QDirIterator::Subdirectories)
                      .next())
            .dir()
            .filePath(QStringLiteral("lock"));
    ended.Kill();
    endedElsewhere.Kill();

    OtherSeat start(OtherSeat::ThisMachine, {Start(place.laterView)});
    ASSERT_TRUE(start.Next());
    EXPECT_EQ(FilesOfRuns(place.folder),
              (QStringList{QStringLiteral("beendet-anderswo.bak"),
                           QStringLiteral("lebt-anderswo.bak"), QStringLiteral("lebt.bak")}));

    // Older than the age: the other machine is taken for gone.
    const testsupport::LeftoverAgeScope age(std::chrono::hours(1));
    EXPECT_TRUE(testsupport::AgeFile(endedElsewhereLock, 2 * 3600));
    OtherSeat later(OtherSeat::ThisMachine, {Start(place.laterView)});
    EXPECT_TRUE(later.Next());
    EXPECT_EQ(FilesOfRuns(place.folder),
              (QStringList{QStringLiteral("lebt-anderswo.bak"), QStringLiteral("lebt.bak")}));
  }
  if (places.size() == 1) GTEST_SKIP() << "no share: " << machines.Reason().toStdString();
}

}  // namespace test_run_folders

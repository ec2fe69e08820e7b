/*
 * Runs one open, load, save and close cycle of the settings files in a temporary folder and checks
 * that a view's layout, saved without naming a list, is written out as text lines.
 */
#include "framework/config/uIniFiles.h"
#include "framework/ui/GridLayoutSettings.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridViewState.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace qdl;

// Without a registered list the layouts go to the settings file's list and reach Setting.Ini.
TEST(GridLayoutSettings, NullListReachesSettingIni) {
  installGridLayoutSettings();
  grid::ViewState view;
  view.SetPathProvider([] { return QStringLiteral("TfmAdresseSearch.dxDBGrid"); });
  view.AddColumn("dxDBGridID", "ID", "ID");
  view.AddColumn("dxDBGridORT", "ORT", "Ort");
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  qdl::setIniConfigFolder(folder.path());
  qdl::initializeIniFiles();
  for (const QString& fileName : {QStringLiteral("Setting.Ini"), GlobalIniFileName()}) {
    // Each file is created empty and closed again at the end of its round, before OpenIniFiles
    // reads it.
    QFile file(QDir(folder.path()).filePath(fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(OpenIniFiles());
  LoadLayoutSettings();
  SaveGridViewLayout(view, 0, nullptr);
  SaveLayoutSettings();
  ASSERT_TRUE(CloseIniFiles());
  qdl::finalizeIniFiles();
  qdl::setIniConfigFolder({});
  grid::setLayoutSettingsList({});
  QFile setting(QDir(folder.path()).filePath(QStringLiteral("Setting.Ini")));
  ASSERT_TRUE(setting.open(QIODevice::ReadOnly));
  // The path provider gives the front of the key. ORT was added second and Index counts from 0,
  // hence 1.
  EXPECT_TRUE(setting.readAll().contains("TfmAdresseSearch.dxDBGrid.dxDBGridORT.Index=1"));
}

#pragma once
// Shared by the translation, multi-language control and dialog tests: one QApplication for the
// whole test program, and a data folder of its own for each test.

#include "base/uDataPaths.h"
#include "base/uFormatSettings.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace uitest {

// Created on first use and kept to the end of the process (no widget outlives the tests, and a
// QApplication destroyed during static destruction would tear down Qt too late).
inline void EnsureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_framework_ui";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

inline QByteArray ReadBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& fileName, const QByteArray& bytes) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
  file.write(bytes);
}

// Each test gets an empty data folder and German formats.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(folder_.isValid());
    qdl::setDataFolder(folder_.path());
    qdl::setFormatSettings(qdl::germanFormatSettings());
  }
  void TearDown() override { qdl::setDataFolder(QString()); }

  QString FilePath(const QString& name) const { return folder_.filePath(name); }

 private:
  QTemporaryDir folder_;
};

}  // namespace uitest

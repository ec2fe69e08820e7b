#pragma once
// Shared by the report tests: the application object, layouts of this folder, PDFs read back
// with poppler's tools, and folders where writing fails (read only, or on a full file system).

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "tests/support/FileSystemFaults.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <vector>

namespace report_test {

// Widgets and fonts need an application; one for the whole test run, created on first use.
inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "test_platform_report";
  static char* argv[] = {name, nullptr};
  static QApplication* application =
      QApplication::instance() ? nullptr : new QApplication(argc, argv);
  Q_UNUSED(application);
}

inline QString LayoutPath(const QString& name) {
  return QStringLiteral(REPORT_TEST_LAYOUTS) + u'/' + name;
}

inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page (1-based), in reading order.
inline QString PdfPageText(const QString& file, int page) {
  return RunTool(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                  QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
}

inline QString PdfInfo(const QString& file) { return RunTool(QStringLiteral("pdfinfo"), {file}); }

inline int PdfPageCount(const QString& file) {
  for (const QString& line : PdfInfo(file).split(u'\n'))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

using testsupport::FillUp;
using testsupport::ReadOnlyFolder;
using testsupport::SmallFileSystem;

// Reports written to files: German formats, a fixed clock (printed dates and times stay the
// same from run to run) and a temporary folder.
class ReportFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 30)); });
    ASSERT_TRUE(Dir.isValid());
  }
  void TearDown() override { qdl::setClock({}); }

  QTemporaryDir Dir;
};

}  // namespace report_test

#pragma once
// The company tests' database (countries, currencies and the company table), settings files of
// their own in an installation folder, recorded message dialogs and a fixed clock.

#include "accounting/AccountingService.h"
#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uSchemaRegistry.h"
#include "shell/uFirma.h"
#include "shell/uLand.h"
#include "tests/shell/ShellTestDatabase.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace companytest {

using shelltest::TestApplication;

using RecordingDialogs = testsupport::RecordingMessages;

inline const QDate kToday(2024, 3, 5);

class CompanyTest : public testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    // Countries and currencies are passed to the accounting export, which has no worker here.
    qdl::registerAccountingClasses();

    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("inst")));
    QCoreApplication::setApplicationName(QStringLiteral("Quendorlast"));
    qdl::setIniConfigFolder(Folder());
    qdl::initializeIniFiles();
    qdl::setGlobalIniFileName(QStringLiteral("Quendorlast.ini"));
    WriteFile(InFolder(QStringLiteral("Setting.Ini")), {});
    WriteFile(InFolder(QStringLiteral("Quendorlast.ini")), SourceIni("Programm"));

    qdl::setMessageDialogService(dialogs);
    // The program's dates and numbers as the German installations write them.
    qdl::setFormatSettings(qdl::germanFormatSettings());
    qdl::setClock([] { return QDateTime(kToday, QTime(10, 0)); });
  }
  void TearDown() override {
    qdl::setClock({});
    qdl::setMessageDialogService(nullptr);
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder({});
    BaseConfig = TBaseConfig{};
  }

  // An installation INI whose letter-templates folder tells which file was read.
  static QByteArray SourceIni(const char* source) {
    return QByteArray("[Allgemein]\nVerzeichnisVorlagenPersonalbrief=") + source + '\n';
  }
  QString Folder() const { return QDir(root.path()).filePath(QStringLiteral("inst")); }
  QString InFolder(const QString& name) const { return QDir(Folder()).filePath(name); }
  static void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
  }

  // A company row; `fill` sets its fields before the write.
  int AddCompany(const std::function<void(TFirma&)>& fill) {
    auto firma = qdl::createRecord<TFirma>();
    firma->Reset();
    firma->NAME1 = QStringLiteral("Verein");
    fill(*firma);
    firma->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, firma->WriteData(), *firma);
    return firma->ID;
  }
  template <class Record>
  int AddKeyed(const QString& key) {
    auto record = qdl::createRecord<Record>();
    record->Reset();
    record->VKey = key;
    record->SetModified(true);
    EXPECT_PRED_FORMAT2(testsupport::recordOk, record->WriteData(), *record);
    return record->ID;
  }

  QString Row(const QString& sql) const { return shelltest::FirstRow(*connection, sql); }

  testsupport::TestDatabase database{shelltest::kShellSchema, &shelltest::BuildShellSchema};
  std::unique_ptr<db::Connection> connection;
  QTemporaryDir root;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

}  // namespace companytest

/*
 * Sets up what a mail merge test needs: catalogue tables with three addresses, two settings files,
 * and recorders in place of the message dialogs and the document opener. SetUp names the folders
 * before it starts the settings files, and connects the records before it registers the classes.
 * Tests change the settings through writeSettings(), load them with settings(), and look at the
 * tables through rows() and at the opened paths in the list. TearDown takes the global services
 * back, so that none of them points into a finished test.
 */
#pragma once
// The mail merge's fixture: a database with the three catalogue tables and a few addresses with
// their memberships (copied from one made once per run), the settings files pointing the
// mail-merge and data folders into a temporary folder, dialogs and the desktop recorded.

#include "addresses/MailMerge.h"
#include "addresses/MailMergeDocuments.h"
#include "addresses/MailMergeFiles.h"
#include "base/uDataPaths.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/SearchForms.h"
#include "platform/office/uPrivateFolders.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace mergetest {

inline void BuildMailMergeSchema(const testsupport::TestDatabase& database) {
  TSchemaRegistry registry;
  qdl::registerMailMergeSchema(registry);
  database.execute(QStringLiteral("create sequence G_COMMON_ID"));
  // Generated keys start far above the fixed ones used below (1 to 3, 10 and 11, 100 and 101), so
  // a record made by a test cannot collide with them.
  database.execute(QStringLiteral("alter sequence G_COMMON_ID restart with 1000"));
  for (const QString& script : registry.FinalScripts())
    for (const QString& statement : qdl::splitSqlScript(script)) database.execute(statement);
  // Cut down to a handful of columns and written by hand, apart from the scripts of the merge's
  // own schema.
  database.execute(
      QStringLiteral("create table ADRESSE (ID integer not null primary key, NAME1 varchar(60), "
                     "VORNAME varchar(60), ORT varchar(60), TELEFON2 varchar(30))"));
  database.execute(
      QStringLiteral("create table MITGLIEDSCHAFT_ADRESSE (ID integer not null primary key, "
                     "ADRESSE_ID integer, MITGLIEDSCHAFT_ID integer)"));
  // The names carry umlauts and an ampersand to try the encoding and the escaping. Address 2 has
  // no TELEFON2.
  for (const char* row :
       {"1, 'Müller & Söhne', 'Anna', 'Brixen', '3331234567'", "2, 'Öttl', 'Jürgen', 'Meran', null",
        "3, 'Groß', 'Eva', 'Bozen', '3401111111'"})
    database.execute(QStringLiteral("insert into ADRESSE values (%1)").arg(QString::fromUtf8(row)));
  // Address 1 belongs to membership 100 and address 3 to 101; address 2 has none, so a choice by
  // membership has something to leave out.
  database.execute(QStringLiteral("insert into MITGLIEDSCHAFT_ADRESSE values (10, 1, 100)"));
  database.execute(QStringLiteral("insert into MITGLIEDSCHAFT_ADRESSE values (11, 3, 101)"));
}

using RecordingDialogs = testsupport::RecordingMessages;

inline void writeFile(const QString& path, const QByteArray& content) {
  // WriteOnly empties an existing file, so a second call replaces the content. The folder must
  // already exist.
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

class MergeFixture : public testing::Test {
 protected:
  void SetUp() override {
    if (!qApp) {
      // QApplication keeps references to argc and argv, so they must outlive this call. The
      // application stays for the rest of the process, hence the test for qApp.
      static int argc = 1;
      static char name[] = "test_addresses";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
    ASSERT_TRUE(temp.isValid());
    config = temp.filePath(QStringLiteral("config"));
    // The trailing slash belongs to the setting. This folder and the next are just named here, not
    // created.
    mergeFolder = temp.filePath(QStringLiteral("Seriendruck")) + u'/';
    dataFolder = temp.filePath(QStringLiteral("html")) + u'/';
    QDir().mkpath(config);
    qdl::setDataFolder(temp.filePath(QStringLiteral("data")));
    qdl::setIniConfigFolder(config);
    office::setPrivateTempFolder(temp.filePath(QStringLiteral("private")));
    qdl::initializeIniFiles();
    // Even with no extra lines this writes both files, so the two folders are set for each test.
    writeSettings("", "");
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    qdl::setMessageDialogService(dialogs);
    // Returning true reports the document as opened, while nothing is started on the desktop.
    qdl::setMailMergeOpener([this](const QString& path) {
      opened << path;
      return true;
    });
    qdl::registerSearchForms();
    // Deletes look up the references the area registers.
    qdl::registerMailMergeSchema(qdl::schemaRegistry());
    qdl::registerMailMergeClasses();
  }
  void TearDown() override {
    // Closed windows are deleted while the dialogs, settings and connection they may use are still
    // in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qdl::setMailMergeOpener({});
    qdl::setMessageDialogService(nullptr);
    office::setPrivateTempFolder(QString());
    qdl::finalizeIniFiles();
    BaseConfig.Connection = nullptr;
  }

  // [Seriendruck] of both files: the folders of the fixture plus the lines given.
  void writeSettings(const QByteArray& local, const QByteArray& global) {
    // The data folder goes into the local file and the merge folder into the global one. The
    // caller's lines follow in the same section, so they need no heading.
    writeFile(QDir(config).filePath(QStringLiteral("Setting.Ini")),
              "[Seriendruck]\nTempHTMLPath=" + QFile::encodeName(dataFolder) + "\n" + local);
    writeFile(QDir(config).filePath(GlobalIniFileName()),
              "[Seriendruck]\nSeriendruck-Pfad=" + QFile::encodeName(mergeFolder) + "\n" + global);
  }

  qdl::MailMergeSettings settings() {
    qdl::MailMergeSettings result;
    QString error;
    // A failed load marks the test as failed, but the settings are returned as they are and the
    // test goes on.
    EXPECT_TRUE(qdl::loadMailMergeSettings(&result, &error)) << error.toStdString();
    return result;
  }

  // Every row of the query, columns joined by "|", NULL as "NULL".
  QStringList rows(const QString& sql) const {
    auto query = connection->prepare(sql);
    query->open();
    QStringList result;
    while (query->next()) {
      QStringList values;
      for (int i = 0; i < query->fieldCount(); ++i)
        values << (query->value(i).isNull() ? QStringLiteral("NULL") : query->value(i).toString());
      result << values.join(u'|');
    }
    return result;
  }

  // Members are destroyed in reverse order: the connection goes before its database, and the
  // temporary folder last.
  QTemporaryDir temp;
  QString config, mergeFolder, dataFolder;
  testsupport::TestDatabase database{QStringLiteral("mailmerge"), &BuildMailMergeSchema};
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
  QStringList opened;
};

}  // namespace mergetest
